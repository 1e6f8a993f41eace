// Writes the seeds of the Paradox reader's fuzzer: small tables with texts, numbers, dates and
// blobs of the three kinds of storage (in the record, in a suballocated block, in blocks of their
// own), each as one input in the fuzzer's format (table file length, table file, blob file).

#include "data/ParadoxWriter.h"

#include <fstream>
#include <iterator>

using namespace pxtest;

namespace {

std::vector<unsigned char> Bytes(std::size_t n) {
    std::vector<unsigned char> b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<unsigned char>(i * 7);
    return b;
}

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::filesystem::path out = argv[1];
    const std::filesystem::path work = out / "work";
    std::filesystem::create_directories(work);
    const std::vector<Column> columns = {{"ID", pxfLong, 4},       {"Name", pxfAlpha, 20},
                                         {"Data", pxfBLOb, 20},    {"Created", pxfTimestamp, 8},
                                         {"Weight", pxfNumber, 8}, {"Jump1Data", pxfBLOb, 10}};
    const std::size_t sizes[][2] = {{0, 0}, {10, 10}, {400, 3000}, {8, 24000}};
    int n = 0;
    for (const auto& size : sizes) {
        std::vector<Row> rows;
        for (int i = 0; i < 3; ++i)
            rows.push_back({{"ID", I(i + 1)},
                            {"Name", T("Name " + std::to_string(i))},
                            {"Data", B(Bytes(size[0]))},
                            {"Created", S(38000.25 + i)},
                            {"Weight", R(72.9 - i)},
                            {"Jump1Data", B(Bytes(size[1]))}});
        std::filesystem::remove(work / "T.MB");
        if (!WriteTable(work, "T", columns, rows))
            return 1;
        const std::string table = Slurp(work / "T.DB");
        const std::string blobs = Slurp(work / "T.MB");
        std::ofstream seed(out / ("seed" + std::to_string(n++)), std::ios::binary);
        seed.put(char(table.size() >> 8)).put(char(table.size() & 0xFF));
        seed << table << blobs;
    }
    std::filesystem::remove_all(work);
    return 0;
}
