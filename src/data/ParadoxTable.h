#pragma once

#include "data/ParadoxBlobFile.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct px_doc;

// One table of a database in the earlier Paradox format, read only: pxlib reads the table file
// (.DB) and its records, this class decodes the fields of the current record by name and takes
// blobs from the blob file (.MB) through its own reader. The table and blob files are found in
// their folder whatever the case of their names.
//
// Field values: texts are decoded with DecodeStoredText; numbers of every numeric type read as
// numbers and as texts (whole numbers without a fraction); dates and timestamps become this
// program's date-time (days since 30 December 1899). A field that is empty in the record (NULL)
// reads as an empty text, 0 or an empty blob.
//
// Errors: a field the table does not have, or a record that cannot be read, throws
// ParadoxTable::Error; a damaged blob reads as an empty one. Created on the stack by the import;
// one thread.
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
    // there is no such file or pxlib cannot open it.
    bool Open(const std::filesystem::path& folder, const std::string& name);
    // The table in exactly these files (the blob file may be missing).
    bool OpenFiles(const std::filesystem::path& table, const std::filesystem::path& blobs);
    void Close();

    int RecordCount() const;
    // Makes record `index` (from 0) the current record; false when it cannot be read.
    bool ReadRecord(int index);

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
    // The number of a numeric, date or time field; nullopt for a NULL.
    std::optional<double> RawNumber(const Field& field) const;

    px_doc* doc_ = nullptr;
    std::vector<Field> fields_;
    std::vector<char> record_;
    bool haveRecord_ = false;
    ParadoxBlobFile blobs_;
};
