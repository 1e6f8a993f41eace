#pragma once

#include "classlib/DateTime.h"

#include <filesystem>
#include <string>
#include <vector>

namespace classlib {

// An INI file held in memory: "[Section]" lines, each followed by "key=value" lines.
//
// Section and key names match without regard to (ASCII) case; the spelling met first is the one
// saved. Keys may contain blanks; blanks and tabs around keys and values are dropped. Other lines
// (comments, lines without "=") and every section and key the program does not know are kept in
// their place and order when the file is saved. Values are UTF-8 bytes, passed through, except
// that every value is one line: a CR or LF, whether written or read (beyond the line's end), is
// a blank in the value's text.
//
// Changes stay in memory until Save, which replaces the whole file at once: a failed save leaves
// the old file as it was.
class IniFile {
public:
    // The longest value text a read gives; longer values are cut.
    static constexpr std::size_t MaxValueLength = 2047;

    // Reads the file; a missing file gives an empty ini file.
    explicit IniFile(std::filesystem::path fileName);

    const std::filesystem::path& FileName() const { return fileName_; }

    // Reads the file again, dropping unsaved changes. A missing file gives an empty ini file and
    // true; a file that exists but cannot be read, or holds no text (a NUL byte), gives false
    // (and an empty ini file).
    bool Load();
    // Writes the whole file (creating its folder when needed); false when not every byte could
    // be written, and the old file then stays as it was. A new file is readable and writable by
    // its owner only (0600); a file that exists keeps its mode.
    bool Save() const;
    // Why the last Load or Save failed, in the system's words; empty after a success.
    const std::string& ErrorText() const { return error_; }

    // The value of the key; the default when the section or key is missing. A key present with
    // an empty value gives the empty text.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Integers with the class library's conversion (decimal, or hexadecimal after "$", "0x",
    // "0X"); a missing key or a value that does not convert gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // Read as an integer: any value other than 0 is true.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // Reals with "." or "," as decimal separator; unconvertible values give the default.
    double ReadFloat(const std::string& section, const std::string& key, double defaultValue) const;
    DateTime ReadDateTime(const std::string& section, const std::string& key,
                          DateTime defaultValue) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    // "1" or "0".
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // General format, 15 significant digits, "." as decimal separator whatever the locale.
    // An infinite or not-a-number value has no text that reads back: it is refused (false) and
    // the key keeps its value.
    bool WriteFloat(const std::string& section, const std::string& key, double value);
    bool WriteDateTime(const std::string& section, const std::string& key, DateTime value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // The keys of the section in file order; empty when the section is missing.
    std::vector<std::string> ReadSection(const std::string& section) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

private:
    struct Line {
        bool isEntry = false;
        std::string key;   // entries
        std::string value; // entries
        std::string text;  // other lines, as they stand
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    const Section* FindSection(const std::string& name) const;
    Section* FindSection(const std::string& name);
    const Line* FindEntry(const std::string& section, const std::string& key) const;
    void Parse(const std::string& contents);

    std::filesystem::path fileName_;
    std::vector<std::string> preamble_; // lines before the first section
    std::vector<Section> sections_;
    mutable std::string error_;
};

} // namespace classlib
