#pragma once

#include <string>

class CKyvDatabase_SQLite;

// Opening a database file the way every command of the shell does.
namespace database_opening {

// Opens the file and reads its schema; false when it cannot be read with the key set.
bool OpenReadable(CKyvDatabase_SQLite& database, const std::string& path);

// Opens the file as it is, or else with the key of the setting [Database] "Cipher Key". False
// when neither reads it; the database then has no key set.
bool OpenWithSettingsKey(CKyvDatabase_SQLite& database, const std::string& path);

// Whether the file may be an enciphered database (rather than none, or a damaged one).
bool LooksEnciphered(const std::string& path);

// The message for a file that cannot be opened as the program's database: an enciphered file is
// named as such, anything else is no valid database file.
std::string RefusedDatabaseText(const std::string& path);

} // namespace database_opening
