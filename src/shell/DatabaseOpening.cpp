#include "shell/DatabaseOpening.h"

#include "data/CKyvDatabase_SQLite.h"
#include "data/Settings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace database_opening {

bool OpenReadable(CKyvDatabase_SQLite& database, const std::string& path) {
    return database.Open(path) && database.IsReadable();
}

// Whether the file may be an enciphered database: the pages of one are whole multiples of 512
// bytes, and its first page, header included, looks like random bytes. A plain database starts
// with its header text; a text, a picture or a cut-off file is rarely sized in whole pages and
// seldom has that many different byte values in its first 512 bytes (random bytes have about
// 220 of the 256).
bool LooksEnciphered(const std::string& path) {
    constexpr std::size_t Page = 512;
    constexpr std::string_view PlainHeader("SQLite format 3\0", 16);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size < Page || size % Page != 0)
        return false;
    std::ifstream in(path, std::ios::binary);
    std::array<char, Page> page{};
    if (!in.read(page.data(), std::streamsize(page.size())))
        return false;
    if (std::string_view(page.data(), PlainHeader.size()) == PlainHeader)
        return false;
    std::array<bool, 256> seen{};
    int distinct = 0;
    for (const char c : page) {
        bool& b = seen[static_cast<unsigned char>(c)];
        distinct += b ? 0 : 1;
        b = true;
    }
    return distinct >= 160;
}

bool OpenWithSettingsKey(CKyvDatabase_SQLite& database, const std::string& path) {
    database.ClearKey();
    if (OpenReadable(database, path))
        return true;
    std::vector<std::uint8_t> key;
    int length = 0;
    if (Settings::Instance().GetDatabaseKey(key, length)) {
        database.SetKey(key.data(), length);
        if (OpenReadable(database, path))
            return true;
        database.ClearKey();
    }
    return false;
}

std::string RefusedDatabaseText(const std::string& path) {
    if (LooksEnciphered(path))
        return "File:\n" + path +
               "\nis an enciphered database that the key of the settings (\"Cipher Key\") does "
               "not open.";
    return "File:\n" + path + "\nis not valid path for Balance Database!";
}

} // namespace database_opening
