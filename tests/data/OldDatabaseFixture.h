/*
 * Column lists, row builders with fixed default values and a set of five row lists together make
 * an old database on disk. A test fills the lists with rows from the builders, may overwrite or
 * erase single fields, and then calls Write, which pairs each list with its column list. Rows are
 * keyed by field name, so a key in a builder has to match a name in the column list of its table.
 * The tests compare imported data with the builders' constants, so a changed constant needs the
 * same change there.
 */
#pragma once

// A database of the earlier Paradox format written with pxlib's writer into a temporary folder,
// table by table, and a conversion form that records what the import reports.

#include "common/TempDir.h"
#include "data/CaKyvConvertForm.h"
#include "data/ParadoxWriter.h"
#include "data/SeriesBlob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace olddb {

using namespace pxtest;

// Lets a braced list stand for a blob at the call. The tests count four bytes to a value, so {9,
// 9.5} makes 8 bytes.
inline std::vector<unsigned char> Floats(std::vector<float> values) {
    return FloatSeriesBlob(values);
}

// The list is built at the first call and handed out by reference, so callers share one object
// that lives until the program ends. The other column functions work the same way.
inline const std::vector<Column>& GroupColumns() {
    static const std::vector<Column> c = {{"ID", pxfLong, 4},
                                          {"Name", pxfAlpha, 40},
                                          {"ContactFirstName", pxfAlpha, 30},
                                          {"ContactLastName", pxfAlpha, 30},
                                          {"ContactPhone", pxfAlpha, 20},
                                          {"AdditionalInfo", pxfAlpha, 60},
                                          {"ContactEmail", pxfAlpha, 40},
                                          {"Created", pxfTimestamp, 8}};
    return c;
}

// Person fills no StreetAddress, PostCode, Phone or AdditionalInfo, so rows with absent fields are
// part of the ordinary case. Weight can hold a fraction, Height cannot.
inline const std::vector<Column>& PersonColumns() {
    static const std::vector<Column> c = {{"ID", pxfLong, 4},
                                          {"GroupID", pxfLong, 4},
                                          {"FirstName", pxfAlpha, 30},
                                          {"LastName", pxfAlpha, 30},
                                          {"StreetAddress", pxfAlpha, 40},
                                          {"PostCode", pxfAlpha, 10},
                                          {"Town", pxfAlpha, 30},
                                          {"Country", pxfAlpha, 30},
                                          {"Phone", pxfAlpha, 20},
                                          {"Email", pxfAlpha, 40},
                                          {"Sex", pxfAlpha, 1},
                                          {"DateOfBirth", pxfDate, 4},
                                          {"Weight", pxfNumber, 8},
                                          {"Height", pxfShort, 2},
                                          {"AdditionalInfo", pxfAlpha, 60},
                                          {"Created", pxfTimestamp, 8}};
    return c;
}

// The recordings' blob fields hold no leader: every blob goes to the blob file.
inline const std::vector<Column>& JumpColumns() {
    // A blob field's size counts 10 bytes of bookkeeping besides its leader, so 10 leaves 0 bytes
    // for data in the record. That is why even a 4-byte recording depends on the blob file.
    static const std::vector<Column> c = {{"ID", pxfLong, 4},
                                          {"PersonID", pxfLong, 4},
                                          {"Created", pxfTimestamp, 8},
                                          {"TestName", pxfAlpha, 40},
                                          {"TestType", pxfShort, 2},
                                          {"TestInfo", pxfAlpha, 60},
                                          {"PersonTestWeight", pxfNumber, 8},
                                          {"DropHeight", pxfLong, 4},
                                          {"SampleRate", pxfLong, 4},
                                          {"Supervisor", pxfAlpha, 30},
                                          {"Jump1Data", pxfBLOb, 10},
                                          {"Jump2Data", pxfBLOb, 10}};
    return c;
}

inline const std::vector<Column>& ElasticityColumns() {
    // An elasticity row has no recordings of its own: CounterID and SquatID refer to rows of the
    // jump table by their old IDs.
    static const std::vector<Column> c = {
        {"ID", pxfLong, 4},         {"PersonID", pxfLong, 4},   {"Created", pxfTimestamp, 8},
        {"TestName", pxfAlpha, 40}, {"TestInfo", pxfAlpha, 60}, {"Supervisor", pxfAlpha, 30},
        {"CounterID", pxfLong, 4},  {"SquatID", pxfLong, 4}};
    return c;
}

// The sensors' blob fields keep a 10-byte leader: a blob that short stays in the record.
inline const std::vector<Column>& GDAColumns() {
    // Size 20 less 10 bytes of bookkeeping gives the 10-byte leader. The two floats Acquisition
    // writes per sensor take 8 bytes and so fit into the record, which covers the storage path
    // that JumpColumns does not.
    static const std::vector<Column> c = {
        {"ID", pxfLong, 4},         {"PersonID", pxfLong, 4},   {"Created", pxfTimestamp, 8},
        {"TestName", pxfAlpha, 40}, {"TestInfo", pxfAlpha, 60}, {"Supervisor", pxfAlpha, 30},
        {"TestType", pxfShort, 2},  {"SampleRate", pxfLong, 4}, {"DataType", pxfShort, 2},
        {"Sensor1", pxfBLOb, 20},   {"Sensor2", pxfBLOb, 20},   {"Sensor3", pxfBLOb, 20},
        {"Sensor4", pxfBLOb, 20},   {"SumOfAll", pxfBLOb, 20}};
    return c;
}

// Two groups from here differ only in ID and name. A test that stores an equal group beforehand
// has to repeat these contact values exactly.
inline Row Group(long id, const std::string& name) {
    return {{"ID", I(id)},
            {"Name", T(name)},
            {"ContactFirstName", T("Ana")},
            {"ContactLastName", T("Coach")},
            {"ContactPhone", T("555")},
            {"ContactEmail", T("c@x.org")},
            {"AdditionalInfo", T("info")},
            {"Created", S(36000.5)}};
}

// The group is an old ID and is not checked, so a test can name a group that does not exist.
// Weight 72.9 has a fraction on purpose: the import is expected to store 72.
inline Row Person(long id, long group, const std::string& first, const std::string& last) {
    return {{"ID", I(id)},         {"GroupID", I(group)},     {"FirstName", T(first)},
            {"LastName", T(last)}, {"Town", T("Graz")},       {"Country", T("Austria")},
            {"Sex", T("F")},       {"DateOfBirth", D(33000)}, {"Weight", R(72.9)},
            {"Height", I(171)},    {"Email", T("p@x.org")},   {"Created", S(37000.25)}};
}

// The id also goes into the name and the time of creation, so rows with different ids are told
// apart: id 1 gives "Jump 1" created at 38001.5. A test that wants alike rows has to overwrite
// both fields. The blobs are taken by value and moved into the row.
inline Row Jump(long id, long person, int oldType, std::vector<unsigned char> first,
                std::vector<unsigned char> second) {
    return {{"ID", I(id)},
            {"PersonID", I(person)},
            {"Created", S(38000.5 + id)},
            {"TestName", T("Jump " + std::to_string(id))},
            {"TestType", I(oldType)},
            {"TestInfo", T("info")},
            {"PersonTestWeight", R(700.6)},
            {"DropHeight", I(40)},
            {"SampleRate", I(1000)},
            {"Supervisor", T("Sup")},
            {"Jump1Data", B(std::move(first))},
            {"Jump2Data", B(std::move(second))}};
}

// The counter and squat arguments are old IDs of jump rows. Nothing here checks them, so a row can
// point to a jump that is missing.
inline Row Elastic(long id, long person, long counter, long squat) {
    return {{"ID", I(id)},
            {"PersonID", I(person)},
            {"Created", S(38100.5 + id)},
            {"TestName", T("Elastic " + std::to_string(id))},
            {"TestInfo", T("e")},
            {"Supervisor", T("Sup")},
            {"CounterID", I(counter)},
            {"SquatID", I(squat)}};
}

// Sensor k holds {k, k + 0.5}; the sum {9, 9.5}.
inline Row Acquisition(long id, long person, int oldType) {
    // All five blobs are filled whatever oldType says. Since their values differ, a test can see
    // from the imported numbers which of them the import picked.
    Row row = {{"ID", I(id)},
               {"PersonID", I(person)},
               {"Created", S(38200.5 + id)},
               {"TestName", T("GDA " + std::to_string(id))},
               {"TestInfo", T("g")},
               {"Supervisor", T("Sup")},
               {"TestType", I(oldType)},
               {"SampleRate", I(500)},
               {"DataType", I(2)}};
    for (int k = 1; k <= 4; ++k)
        row["Sensor" + std::to_string(k)] = B(Floats({float(k), float(k) + 0.5f}));
    row["SumOfAll"] = B(Floats({9.0f, 9.5f}));
    return row;
}

// The tables of one old database; Write puts them into the folder under the given names.
struct OldDatabase {
    // A list left empty still produces its table, so a table is absent only when a test removes
    // the file after Write.
    std::vector<Row> groups, persons, jumps, elasticity, gda;

    // A failed ASSERT_TRUE returns from Write but not from the calling test, which goes on with
    // the tables written so far.
    void Write(const std::filesystem::path& folder, bool lowerCase = false) const {
        // Works on a copy of the name, so "FTests" becomes "ftests" when lowerCase is set. The
        // cast is needed because tolower is undefined for negative char values.
        const auto name = [lowerCase](std::string n) {
            if (lowerCase)
                for (char& c : n)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
            return n;
        };
        // Creates missing parent folders as well, so a test can pass a nested path.
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(WriteTable(folder, name("GROUPS"), GroupColumns(), groups));
        ASSERT_TRUE(WriteTable(folder, name("PERSONS"), PersonColumns(), persons));
        ASSERT_TRUE(WriteTable(folder, name("FTests"), JumpColumns(), jumps));
        ASSERT_TRUE(WriteTable(folder, name("ETests"), ElasticityColumns(), elasticity));
        ASSERT_TRUE(WriteTable(folder, name("PfGDA"), GDAColumns(), gda));
    }
};

// Records every status text and progress call, in order.
class RecordingConvertForm final : public CaKyvConvertForm {
public:
    // Status texts and progress share one list, which lets a test check how the two kinds of call
    // interleave.
    void ShowConversionStatus(const std::string& text) override { calls.push_back(text); }
    void ShowConversionProgress(int position, int maximum) override {
        calls.push_back(std::to_string(position) + "/" + std::to_string(maximum));
    }
    // Problems are kept apart from the calls, so their order relative to the progress is not
    // recorded. Neither list is ever cleared: a form used for two imports holds the reports of
    // both.
    void ReportConversionProblem(const std::string& text) override { problems.push_back(text); }
    std::vector<std::string> calls;
    std::vector<std::string> problems;
};

} // namespace olddb
