/*
 * Parses an INI file into a preamble and an ordered list of sections, answers lookups from that
 * model and writes it back whole. Load fills the model through Parse; the typed reads convert the
 * text that ReadString finds, and the typed writes end in WriteString. The finders return pointers
 * into the vectors, which hold only until a section or line is added or removed. Writes change
 * memory alone until Save joins the lines and hands them to WriteWholeFile.
 */
#include "classlib/IniFile.h"

#include "classlib/NumberText.h"
#include "classlib/WholeFile.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace classlib {

namespace {

// CR and LF are not counted: Parse and WriteString turn them into blanks with OneLine before they
// trim.
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string Trim(const std::string& s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && IsSpace(s[begin]))
        ++begin;
    while (end > begin && IsSpace(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

// A line break in a value would start a line of its own in the file: every CR and LF becomes a
// blank, so a value stays one entry however it reached the ini file.
std::string OneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

// Folds A to Z only, whatever the locale: "Key" equals "KEY", but "Ä" and "ä" differ. Names of
// different length never match, because both ranges are given with their ends.
bool SameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Cuts after MaxValueLength characters, counting UTF-8 sequences as one, never inside one.
std::string CutValue(const std::string& value) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        bool continuation = (static_cast<unsigned char>(value[i]) & 0xC0) == 0x80;
        // A UTF-8 continuation byte has the bits 10xxxxxx, so in "é" (C3 A9) only C3 counts. The
        // cut falls before the first byte of character 2048, which leaves the 2047 before it
        // whole.
        if (!continuation && ++characters > IniFile::MaxValueLength)
            return value.substr(0, i);
    }
    return value;
}

QString ToQ(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

IniFile::IniFile(std::filesystem::path fileName) : fileName_(std::move(fileName)) {
    Load();
}

bool IniFile::Load() {
    // Emptied before anything can fail, so each early return leaves an empty model and not the old
    // one.
    preamble_.clear();
    sections_.clear();
    error_.clear();
    QFile file(ToQ(fileName_));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = file.errorString().toStdString();
        return false;
    }
    QByteArray contents = file.readAll();
    // readAll returns what it got before an error. Without this check a partly read file would
    // pass as complete, and a later Save would drop the rest.
    if (file.error() != QFileDevice::NoError) {
        error_ = file.errorString().toStdString();
        return false;
    }
    // Lines of text never hold a NUL byte: such a file is something else, and saving the
    // entries read from it would replace it.
    if (contents.contains('\0')) {
        error_ = "The file is not a text file.";
        return false;
    }
    // A byte-order mark that some editors write before the text is no part of the first line.
    if (contents.startsWith("\xEF\xBB\xBF"))
        contents.remove(0, 3);
    Parse(contents.toStdString());
    return true;
}

void IniFile::Parse(const std::string& contents) {
    std::size_t current = 0; // index + 1 of the section being read; 0 before the first
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos)
            end = contents.size();
        std::string text = contents.substr(start, end - start);
        // After a final line break start equals the size and the loop ends, so "a\n" gives one
        // line and repeated loading and saving adds none.
        start = end + 1;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        text = OneLine(std::move(text));

        std::string trimmed = Trim(text);
        if (!trimmed.empty() && trimmed.front() == '[') {
            // "[ Main ]" gives "Main"; without a closing bracket the rest of the line is the name.
            std::size_t close = trimmed.find(']');
            std::string name =
                Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // A section met again continues the first one of that name.
            auto it = std::find_if(sections_.begin(), sections_.end(),
                                   [&](const Section& s) { return SameName(s.name, name); });
            if (it == sections_.end())
                it = sections_.insert(sections_.end(), Section{name, {}});
            // Kept as an index because adding a section may move the vector's elements, which
            // would leave a pointer dangling.
            current = std::size_t(it - sections_.begin()) + 1;
            continue;
        }
        // Lines before the first section are kept for Save only; even "key=value" is not found by
        // a read here.
        if (current == 0) {
            preamble_.push_back(text);
            continue;
        }
        Line line;
        // The first "=" divides the line: "a = b = c" gives the key "a" and the value "b = c". A
        // line that starts with ";" stays a comment even when it holds "=".
        std::size_t equals = trimmed.find('=');
        bool comment = !trimmed.empty() && trimmed.front() == ';';
        if (equals != std::string::npos && !comment) {
            line.isEntry = true;
            line.key = Trim(trimmed.substr(0, equals));
            line.value = Trim(trimmed.substr(equals + 1));
        } else {
            line.text = text;
        }
        sections_[current - 1].lines.push_back(std::move(line));
    }
}

bool IniFile::Save() const {
    std::string contents;
    for (const std::string& text : preamble_)
        contents += text + '\n';
    for (const Section& section : sections_) {
        contents += '[' + section.name + "]\n";
        for (const Line& line : section.lines)
            contents += (line.isEntry ? line.key + '=' + line.value : line.text) + '\n';
    }

    error_.clear();
    // Passing an error code keeps create_directories from throwing. The code is not examined: the
    // result of the write decides what Save returns.
    std::error_code error;
    if (fileName_.has_parent_path())
        std::filesystem::create_directories(fileName_.parent_path(), error);
    // The file may hold a key: a new one is the user's alone (0600); an existing one keeps the
    // mode it has, whatever the renamed copy would otherwise get.
    mode_t mode = S_IRUSR | S_IWUSR;
    // The mask drops the file-type bits and keeps the permission bits: 0100644 gives 0644.
    if (struct stat existing{}; ::stat(fileName_.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;
    return WriteWholeFile(fileName_, contents, mode, &error_);
}

const IniFile::Section* IniFile::FindSection(const std::string& name) const {
    auto it = std::find_if(sections_.begin(), sections_.end(),
                           [&](const Section& s) { return SameName(s.name, name); });
    return it == sections_.end() ? nullptr : &*it;
}

IniFile::Section* IniFile::FindSection(const std::string& name) {
    // as_const selects the const overload; without it this function would call itself. Casting the
    // result back is sound because this object is not const here.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const IniFile::Line* IniFile::FindEntry(const std::string& section, const std::string& key) const {
    const Section* s = FindSection(section);
    if (!s)
        return nullptr;
    auto it = std::find_if(s->lines.begin(), s->lines.end(), [&](const Line& line) {
        return line.isEntry && SameName(line.key, key);
    });
    return it == s->lines.end() ? nullptr : &*it;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    const Line* line = FindEntry(section, key);
    // Only the returned text is cut. The stored value stays whole, and Save writes it in full.
    return line ? CutValue(line->value) : defaultValue;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key,
                         int defaultValue) const {
    return StrToIntDef(ReadString(section, key, ""), defaultValue);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key,
                       bool defaultValue) const {
    // The default travels as 1 or 0 and so survives the comparison: "2" gives true, "0" gives
    // false, and "yes", which does not convert, gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key,
                          double defaultValue) const {
    return StrToFloatDef(ReadString(section, key, ""), defaultValue);
}

DateTime IniFile::ReadDateTime(const std::string& section, const std::string& key,
                               DateTime defaultValue) const {
    return ReadFloat(section, key, defaultValue);
}

void IniFile::WriteString(const std::string& sectionName, const std::string& keyName,
                          const std::string& valueText) {
    // Line breaks become blanks before the trimming below, so one at the end disappears: "abc\n"
    // is stored as "abc".
    const std::string section = OneLine(sectionName);
    const std::string key = OneLine(keyName);
    const std::string value = OneLine(valueText);
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back(Section{Trim(section), {}});
        s = &sections_.back();
    }
    // end() means that no entry has been met yet. The loop inserts nothing, so the iterator is
    // still valid at the insert below.
    auto lastEntry = s->lines.end();
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (!it->isEntry)
            continue;
        if (SameName(it->key, key)) {
            it->value = Trim(value);
            return;
        }
        lastEntry = it;
    }
    Line line;
    line.isEntry = true;
    line.key = Trim(key);
    line.value = Trim(value);
    // A new key follows the section's last key, before any blank or comment lines after it.
    auto where = lastEntry == s->lines.end() ? s->lines.begin() : lastEntry + 1;
    // With the lines "a=1", blank, comment, the new entry goes to index 1. A section without
    // entries gets it at the top, before its comments.
    s->lines.insert(where, std::move(line));
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, IntToStr(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool IniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    // "INF" and "NAN" would not read back as numbers.
    if (!std::isfinite(value))
        return false;
    WriteString(section, key, FloatToStr(value, "."));
    return true;
}

bool IniFile::WriteDateTime(const std::string& section, const std::string& key, DateTime value) {
    return WriteFloat(section, key, value);
}

bool IniFile::SectionExists(const std::string& section) const {
    return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
    return FindEntry(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    if (const Section* s = FindSection(section)) {
        for (const Line& line : s->lines) {
            // A key that the file holds twice is listed once, in the spelling met first.
            bool seen = std::any_of(keys.begin(), keys.end(),
                                    [&](const std::string& k) { return SameName(k, line.key); });
            if (line.isEntry && !seen)
                keys.push_back(line.key);
        }
    }
    return keys;
}

void IniFile::EraseSection(const std::string& section) {
    std::erase_if(sections_, [&](const Section& s) { return SameName(s.name, section); });
}

// Removes every entry of that name, not just the first: a duplicate left behind would supply the
// value at the next read.
void IniFile::DeleteKey(const std::string& section, const std::string& key) {
    if (Section* s = FindSection(section))
        std::erase_if(s->lines,
                      [&](const Line& line) { return line.isEntry && SameName(line.key, key); });
}

} // namespace classlib
