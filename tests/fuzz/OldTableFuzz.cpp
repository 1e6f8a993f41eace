// libFuzzer target of the readers of the earlier Paradox format: the table reader over pxlib and
// the program's own blob file reader. The input is split into a table file and a blob file (the
// first two bytes give the table file's length); every field of every record is read in every
// way. Built and run by scripts/fuzz-import, never by the test suite.

#include "data/ParadoxTable.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path f =
            std::filesystem::temp_directory_path() / ("pexil-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

void Write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    std::size_t tableSize = std::size_t(data[0]) << 8 | data[1];
    data += 2;
    size -= 2;
    if (tableSize > size)
        tableSize = size;
    const std::filesystem::path table = Folder() / "FUZZ.DB";
    const std::filesystem::path blobs = Folder() / "FUZZ.MB";
    Write(table, data, tableSize);
    Write(blobs, data + tableSize, size - tableSize);

    ParadoxTable reader;
    if (!reader.OpenFiles(table, blobs))
        return 0;
    const int count = std::min(reader.RecordCount(), 64);
    static const char* const names[] = {"ID", "Name", "Data", "Created", "Weight", "Jump1Data"};
    for (int i = 0; i < count; ++i) {
        if (!reader.ReadRecord(i))
            continue;
        for (const char* name : names) {
            try {
                (void)reader.Text(name);
            } catch (const ParadoxTable::Error&) {
            }
            try {
                (void)reader.Number(name);
                (void)reader.DateTime(name);
            } catch (const ParadoxTable::Error&) {
            }
            try {
                (void)reader.Blob(name);
            } catch (const ParadoxTable::Error&) {
            }
        }
    }
    return 0;
}
