#include "OldDatabaseFixture.h"

#include "data/ParadoxBlobFile.h"
#include "data/ParadoxTable.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <fstream>
#include <iterator>
#include <optional>

namespace {

using namespace olddb;
using testing_support::TempDir;

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Spit(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

unsigned U16(const std::string& b, std::size_t at) {
    return unsigned(static_cast<unsigned char>(b[at])) |
           unsigned(static_cast<unsigned char>(b[at + 1])) << 8;
}

void Put16(std::string& b, std::size_t at, unsigned v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// Headers that pxlib would follow into an endless loop, a division by zero or blocks that are not
// there are refused before pxlib reads them.
TEST(ParadoxTable, RefusesTableFilesWhoseHeaderOrBlockChainIsUnsound) {
    TempDir dir;
    ASSERT_TRUE(WriteTable(dir.Path(), "T", GroupColumns(), {Group(1, "A"), Group(2, "B")}));
    const std::string sound = Slurp(dir / "T.DB");
    const std::size_t header = U16(sound, 2);
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"the first block names itself as the next", [&](std::string& b) { Put16(b, header, 1); }},
        {"the header counts blocks the file lacks", [](std::string& b) { Put16(b, 0x0C, 40); }},
        {"a record size of 0", [](std::string& b) { Put16(b, 0x00, 0); }},
        {"a header size beyond the file", [](std::string& b) { Put16(b, 0x02, 0xFFF0); }},
        {"the fields do not make up the record", [](std::string& b) { Put16(b, 0x00, 7); }},
        {"enciphered", [](std::string& b) { b[0x25] = 0x11; }},
    };
    ParadoxTable table;
    ASSERT_TRUE(table.OpenFiles(dir / "T.DB", {}));
    EXPECT_EQ(table.RecordCount(), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = sound;
        c.damage(bytes);
        Spit(dir / "D.DB", bytes);
        EXPECT_FALSE(table.OpenFiles(dir / "D.DB", {}));
        EXPECT_EQ(table.RecordCount(), 0);
    }
}

// A blob field's ten bytes after the leader: block offset with slot index, length, number.
std::vector<unsigned char> Leader(std::uint32_t where, std::uint32_t length) {
    std::vector<unsigned char> field(10, 0);
    for (int i = 0; i < 4; ++i) {
        field[i] = static_cast<unsigned char>(where >> (8 * i));
        field[4 + i] = static_cast<unsigned char>(length >> (8 * i));
    }
    return field;
}

TEST(ParadoxBlobFile, ReadsBothKindsOfBlockAndNothingPastTheFileOrTheBlock) {
    TempDir dir;
    std::vector<Row> rows = {
        {{"ID", I(1)}, {"Jump1Data", B(std::vector<unsigned char>(10, 7))}},
        {{"ID", I(2)}, {"Jump1Data", B(std::vector<unsigned char>(24000, 9))}}};
    ASSERT_TRUE(WriteTable(dir.Path(), "T", JumpColumns(), rows));
    ParadoxBlobFile blobs;
    ASSERT_TRUE(blobs.Open(dir / "T.MB"));
    const std::uint64_t size = std::filesystem::file_size(dir / "T.MB");
    // pxlib's writer: the short blob in slot 63 of the suballocated block 1, the long one in
    // a run of blocks from block 2.
    EXPECT_EQ(blobs.Read(Leader(0x1000 + 63, 10)),
              std::optional(std::vector<unsigned char>(10, 7)));
    EXPECT_EQ(blobs.Read(Leader(0x2000 + 0xFF, 24000)),
              std::optional(std::vector<unsigned char>(24000, 9)));
    const struct {
        const char* what;
        std::uint32_t where, length;
    } damaged[] = {
        {"a length other than the block's", 0x2000 + 0xFF, 24001},
        {"a single blob's block with a slot index", 0x2000 + 3, 24000},
        {"a slot that is empty", 0x1000 + 5, 10},
        {"a slot length other than the leader's", 0x1000 + 63, 11},
        {"the header block", 0x0000 + 0xFF, 100},
        {"a block past the file", std::uint32_t((size / 4096 + 2) * 4096) + 0xFF, 100},
        {"an offset inside a block", 0x1010 + 63, 10},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        EXPECT_FALSE(blobs.Read(Leader(d.where, d.length)).has_value());
    }
    // A blob no longer than its leader lives in the record alone.
    std::vector<unsigned char> inRecord = {1, 2, 3, 4, 5};
    inRecord.resize(10, 0);
    const std::vector<unsigned char> tail = Leader(0, 3);
    inRecord.insert(inRecord.end(), tail.begin(), tail.end());
    EXPECT_EQ(blobs.Read(inRecord), std::optional(std::vector<unsigned char>{1, 2, 3}));
    // A NULL blob is empty, not damaged.
    EXPECT_EQ(blobs.Read(std::vector<unsigned char>(20, 0)),
              std::optional(std::vector<unsigned char>{}));
}

// Blob files are whole 4 KiB blocks, as real ones are (pxlib's own blob reader is not used:
// it aborts on such files).
TEST(ParadoxTable, ReadsABlobFromABlobFileOfWholeBlocks) {
    TempDir dir;
    std::vector<unsigned char> blob(400);
    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<unsigned char>(i);
    ASSERT_TRUE(WriteTable(dir.Path(), "FTests", JumpColumns(),
                           {{{"ID", I(1)}, {"PersonID", I(11)}, {"Jump1Data", B(blob)}}}));
    ASSERT_EQ(std::filesystem::file_size(dir / "FTests.MB"), 8192u);
    ParadoxTable table;
    ASSERT_TRUE(table.Open(dir.Path(), "FTests"));
    ASSERT_TRUE(table.ReadRecord(0));
    EXPECT_EQ(table.Blob("Jump1Data"), blob);
    EXPECT_TRUE(table.Blob("Jump2Data").empty());
    EXPECT_EQ(table.Text("PersonID"), "11");
    EXPECT_THROW(table.Text("NoSuchField"), ParadoxTable::Error);
}

// The open mode of every descriptor of this process that refers to the file.
std::vector<int> OpenModes(const std::filesystem::path& file) {
    std::vector<int> modes;
    std::error_code error;
    const std::filesystem::path wanted = std::filesystem::canonical(file, error);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(fd.path(), linkError) != wanted)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        for (std::string key; info >> key;) {
            if (key == "flags:") {
                std::string octal;
                info >> octal;
                modes.push_back(int(std::stol(octal, nullptr, 8)) & O_ACCMODE);
            }
        }
    }
    return modes;
}

// The old files are never written: they are opened for reading only, so that a database on a
// read-only medium (where opening for writing fails) reads as any other.
TEST(ParadoxTable, OpensItsFilesForReadingOnly) {
    TempDir dir;
    ASSERT_TRUE(WriteTable(dir.Path(), "FTests", JumpColumns(),
                           {{{"ID", I(1)}, {"Jump1Data", B(std::vector<unsigned char>(400, 1))}}}));
    ParadoxTable table;
    ASSERT_TRUE(table.Open(dir.Path(), "FTests"));
    for (const char* file : {"FTests.DB", "FTests.MB"}) {
        SCOPED_TRACE(file);
        const std::vector<int> modes = OpenModes(dir / file);
        ASSERT_FALSE(modes.empty());
        for (int mode : modes)
            EXPECT_EQ(mode, O_RDONLY);
    }
    ASSERT_TRUE(table.ReadRecord(0));
    EXPECT_EQ(table.Blob("Jump1Data").size(), 400u);
}

// Texts are decoded with the code page the header names; a header that names none, or one this
// program does not know, keeps the rule of the stored texts (UTF-8, else Windows-1252).
TEST(ParadoxTable, DecodesTextsWithTheCodePageItsHeaderNames) {
    const struct {
        int codePage; // 0: the header names none
        const char* bytes;
        const char* text;
    } cases[] = {
        {437, "M\x81ller \x9B \xE1", "Müller ¢ ß"},
        {850, "M\x81ller \x9B \xE1", "Müller ø ß"},
        {1252,
         "Gr\xF6\xDF"
         "e \x80 \xC3\xBC",
         "Größe € Ã¼"},
        {0, "M\xC3\xBCller", "Müller"},
        {0,
         "Gr\xF6\xDF"
         "e",
         "Größe"},
        {9999, "M\xC3\xBCller", "Müller"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.codePage) + " " + c.text);
        std::filesystem::remove(dir / "PERSONS.DB");
        ASSERT_TRUE(WriteTable(dir.Path(), "PERSONS", PersonColumns(),
                               {{{"ID", I(1)}, {"LastName", T(c.bytes)}}}, {},
                               c.codePage == 0 ? 1252 : c.codePage));
        if (c.codePage == 0 || c.codePage == 9999) {
            std::string bytes = Slurp(dir / "PERSONS.DB");
            Put16(bytes, 0x6A, unsigned(c.codePage));
            Spit(dir / "PERSONS.DB", bytes);
        }
        ParadoxTable table;
        ASSERT_TRUE(table.Open(dir.Path(), "PERSONS"));
        EXPECT_EQ(table.CodePage(), c.codePage);
        ASSERT_TRUE(table.ReadRecord(0));
        EXPECT_EQ(table.Text("LastName"), c.text);
    }
}

// A header that counts more records than the data blocks hold: the records that are there can
// be read, the others count as skipped, each record once however often it is noted.
TEST(ParadoxTable, CountsTheRecordsTheHeaderPromisesButTheBlocksLackAsSkipped) {
    TempDir dir;
    ASSERT_TRUE(WriteTable(dir.Path(), "GROUPS", GroupColumns(),
                           {Group(1, "A"), Group(2, "B"), Group(3, "C")}));
    std::string bytes = Slurp(dir / "GROUPS.DB");
    Put16(bytes, 0x06, 5);
    Spit(dir / "GROUPS.DB", bytes);
    ParadoxTable table;
    ASSERT_TRUE(table.Open(dir.Path(), "GROUPS"));
    EXPECT_EQ(table.RecordCount(), 3);
    ASSERT_TRUE(table.ReadRecord(2));
    EXPECT_EQ(table.Text("Name"), "C");
    EXPECT_EQ(table.SkippedCount(), 2);
    table.SkipRecord(1);
    table.SkipRecord(1);
    EXPECT_EQ(table.SkippedCount(), 3);
    EXPECT_EQ(table.DamageReport("GROUPS"),
              "Table GROUPS: 3 of 5 records could not be read and were skipped.");
}

// A blob that cannot be read is an error of its record, not an empty recording; a NULL blob is
// empty.
TEST(ParadoxTable, ABlobThatCannotBeReadIsAnErrorAndTheMissingBlobFileIsNamed) {
    TempDir dir;
    ASSERT_TRUE(WriteTable(dir.Path(), "FTests", JumpColumns(),
                           {{{"ID", I(1)}, {"Jump1Data", B(std::vector<unsigned char>(400, 1))}}}));
    std::filesystem::remove(dir / "FTests.MB");
    ParadoxTable table;
    ASSERT_TRUE(table.Open(dir.Path(), "FTests"));
    ASSERT_TRUE(table.ReadRecord(0));
    EXPECT_THROW(table.Blob("Jump1Data"), ParadoxTable::Error);
    EXPECT_TRUE(table.Blob("Jump2Data").empty());
    table.SkipRecord(0);
    EXPECT_EQ(table.DamageReport("FTests"),
              "Table FTests: 1 of 1 records could not be read and were skipped (its blob file "
              "FTests.MB could not be read).");
    EXPECT_FALSE(table.Open(dir.Path(), "PfGDA"));
    EXPECT_EQ(table.DamageReport("PfGDA"),
              "Table PfGDA could not be read (not found): nothing of it was imported.");
}

} // namespace
