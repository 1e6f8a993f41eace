#pragma once

#include "data/ParadoxBlobFile.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct px_doc;

// One table of a database in the earlier Paradox format, read only: pxlib reads the table file
// (.DB) and its records, this class decodes the fields of the current record by name and takes
// blobs from the blob file (.MB) through its own reader. The table and blob files are found in
// their folder whatever the case of their names.
//
// The files are opened for reading only: nothing is ever written to them, and an old database on
// a read-only medium reads as any other.
//
// Field values: texts are decoded with the code page the table's header names (437, 850, 1252
// and the other code pages of Utf8FromCodePage); a table that names none, or one this program
// does not know, has its texts decoded with DecodeStoredText. Numbers of every numeric type read as
// numbers and as texts (whole numbers without a fraction); dates and timestamps become this
// program's date-time (days since 30 December 1899). A field that is empty in the record (NULL)
// reads as an empty text, 0 or an empty blob.
//
// Errors: a field the table does not have, a record that cannot be read, and a blob that cannot
// be read (damaged, or its blob file missing) throw ParadoxTable::Error. The readers note each
// record they had to skip (SkipRecord); DamageReport then tells what of the table was lost.
// Created on the stack by the import; one thread.
class ParadoxTable {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    ParadoxTable();
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    // The file of the table name + ".DB" in the folder, and the blob file beside it; false when
    // there is no such file or it cannot be read as a table.
    bool Open(const std::filesystem::path& folder, const std::string& name);
    // The table in exactly these files (the blob file may be missing).
    bool OpenFiles(const std::filesystem::path& table, const std::filesystem::path& blobs);
    void Close();

    // The records that can be asked for: every record the table's data blocks hold, whatever
    // the header counts (a program killed before it closed the table leaves the header behind
    // its blocks).
    int RecordCount() const;
    // Makes record `index` (from 0) the current record; false when it cannot be read.
    bool ReadRecord(int index);
    // The code page the table's header names; 0 when it names none.
    int CodePage() const { return codePage_; }

    // Notes that a reader had to leave record `index` out; each record counts once, however
    // often it is read.
    void SkipRecord(int index);
    // The records left out: those noted.
    int SkippedCount() const;
    // What of the table `name` could not be read, as one line for the user, and a header whose
    // count differs from what the data blocks hold, with both numbers; empty when the table was
    // opened whole and its header agrees with it.
    std::string DamageReport(const std::string& name) const;

    bool HasField(const std::string& name) const;
    std::string Text(const std::string& field) const;
    double Number(const std::string& field) const;
    // The number truncated toward zero to a whole number, kept within the range of int.
    int WholeNumber(const std::string& field) const;
    double DateTime(const std::string& field) const;
    std::vector<unsigned char> Blob(const std::string& field) const;

    // The file in the folder whose name equals `name` but for case; empty when there is none.
    static std::filesystem::path FindFile(const std::filesystem::path& folder,
                                          const std::string& name);

private:
    struct Field {
        std::string name;
        int type = 0;
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    const Field& FieldNamed(const std::string& name) const;
    std::string Decoded(std::string_view bytes) const;
    // The number of a numeric, date or time field; nullopt for a NULL.
    std::optional<double> RawNumber(const Field& field) const;

    px_doc* doc_ = nullptr;
    std::FILE* file_ = nullptr; // the table file, read by pxlib through this handle
    std::string openError_;     // why the last Open or OpenFiles failed
    int records_ = 0;
    int headerCount_ = 0; // the records the header counts
    int codePage_ = 0;
    bool blobFileMissing_ = false; // the table has blob fields and their file cannot be read
    std::set<int> skipped_;
    std::vector<Field> fields_;
    std::vector<char> record_;
    bool haveRecord_ = false;
    ParadoxBlobFile blobs_;
};
