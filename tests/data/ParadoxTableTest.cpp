#include "OldDatabaseFixture.h"

#include "data/ParadoxBlobFile.h"
#include "data/ParadoxTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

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
    EXPECT_EQ(blobs.Read(Leader(0x1000 + 63, 10)), std::vector<unsigned char>(10, 7));
    EXPECT_EQ(blobs.Read(Leader(0x2000 + 0xFF, 24000)), std::vector<unsigned char>(24000, 9));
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
        EXPECT_TRUE(blobs.Read(Leader(d.where, d.length)).empty());
    }
    // A blob no longer than its leader lives in the record alone.
    std::vector<unsigned char> inRecord = {1, 2, 3, 4, 5};
    inRecord.resize(10, 0);
    const std::vector<unsigned char> tail = Leader(0, 3);
    inRecord.insert(inRecord.end(), tail.begin(), tail.end());
    EXPECT_EQ(blobs.Read(inRecord), (std::vector<unsigned char>{1, 2, 3}));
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

} // namespace
