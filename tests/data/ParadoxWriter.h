#pragma once

// Tables of the earlier Paradox format written with pxlib's own writer, for the tests of the
// import and the seeds of its fuzzer: columns by name, type and length, rows of cells, a .DB file
// and, when a column holds blobs, the .MB file beside it.

extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pxtest {

struct Column {
    std::string name;
    char type; // pxfAlpha, pxfShort, pxfLong, pxfNumber, pxfDate, pxfTimestamp, pxfBLOb ...
    int length;
};

struct Cell {
    enum Kind { Null, Text, Integer, Real, Stamp, Day, Bytes } kind = Null;
    std::string text;
    double number = 0;
    std::vector<unsigned char> bytes;
};

inline Cell T(std::string text) {
    return {Cell::Text, std::move(text), 0, {}};
}
inline Cell I(long value) {
    return {Cell::Integer, {}, double(value), {}};
}
inline Cell R(double value) {
    return {Cell::Real, {}, value, {}};
}
// A timestamp at this program's date-time (days since 30 December 1899).
inline Cell S(double dateTime) {
    return {Cell::Stamp, {}, dateTime, {}};
}
inline Cell D(double dateTime) {
    return {Cell::Day, {}, dateTime, {}};
}
inline Cell B(std::vector<unsigned char> bytes) {
    return {Cell::Bytes, {}, 0, std::move(bytes)};
}

using Row = std::map<std::string, Cell>;

// Days from 1 January of the year 1 to 30 December 1899.
constexpr double kDaysBefore1899 = 693594.0;

// Writes the table `stem`.DB (and `stem`.MB) into the folder; false when pxlib fails. The header
// names the code page given, or pxlib's own (1252) when it is not positive; texts are written as
// the cells' bytes stand.
inline bool WriteTable(const std::filesystem::path& folder, const std::string& stem,
                       const std::vector<Column>& columns, const std::vector<Row>& rows,
                       const std::string& blobStem = {}, int codePage = -1) {
    pxdoc_t* px = PX_new();
    if (!px)
        return false;
    // pxlib takes the field descriptions over and frees them with the document.
    auto* fields = static_cast<pxfield_t*>(std::calloc(columns.size(), sizeof(pxfield_t)));
    bool blobs = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        fields[i].px_fname = strdup(columns[i].name.c_str());
        fields[i].px_ftype = columns[i].type;
        fields[i].px_flen = columns[i].length;
        blobs = blobs || columns[i].type == pxfBLOb || columns[i].type == pxfMemoBLOb;
    }
    const std::string db = (folder / (stem + ".DB")).string();
    if (PX_create_file(px, fields, int(columns.size()), db.c_str(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(px);
        return false;
    }
    if (codePage > 0 && PX_set_value(px, "codepage", float(codePage)) < 0) {
        PX_close(px);
        PX_delete(px);
        return false;
    }
    const std::string mb = (folder / ((blobStem.empty() ? stem : blobStem) + ".MB")).string();
    if (blobs && PX_set_blob_file(px, mb.c_str()) < 0) {
        PX_close(px);
        PX_delete(px);
        return false;
    }
    std::vector<char> record(std::size_t(PX_get_recordsize(px)));
    bool ok = true;
    for (const Row& row : rows) {
        std::fill(record.begin(), record.end(), 0);
        std::size_t offset = 0;
        for (const Column& column : columns) {
            char* at = record.data() + offset;
            offset += std::size_t(column.length);
            const auto found = row.find(column.name);
            if (found == row.end() || found->second.kind == Cell::Null)
                continue;
            const Cell& cell = found->second;
            switch (column.type) {
            case pxfAlpha: {
                std::string text = cell.text;
                PX_put_data_alpha(px, at, column.length, text.data());
                break;
            }
            case pxfShort:
                PX_put_data_short(px, at, column.length, short(cell.number));
                break;
            case pxfLong:
                PX_put_data_long(px, at, column.length, int(cell.number));
                break;
            case pxfDate:
                PX_put_data_long(px, at, column.length, int(cell.number + kDaysBefore1899));
                break;
            case pxfTimestamp:
                PX_put_data_double(px, at, column.length,
                                   (cell.number + kDaysBefore1899) * 86400000.0);
                break;
            case pxfBLOb:
            case pxfMemoBLOb: {
                std::vector<unsigned char> bytes = cell.bytes;
                if (!bytes.empty())
                    PX_put_data_blob(px, at, column.length, reinterpret_cast<char*>(bytes.data()),
                                     int(bytes.size()));
                break;
            }
            default:
                PX_put_data_double(px, at, column.length, cell.number);
            }
        }
        ok = ok && PX_put_record(px, record.data()) >= 0;
    }
    PX_close(px);
    PX_delete(px);
    return ok;
}

} // namespace pxtest
