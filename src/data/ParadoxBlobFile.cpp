/*
 * Fetches a blob from the record's own bytes when it fits there, otherwise from the open file.
 * Open fixes the file's size, and ReadAt measures each access against it before seeking. Read goes
 * from the field's trailing bytes to a block, and on to a slot if the block is shared, and
 * compares the length found there with the record's before it copies the data.
 */
#include "data/ParadoxBlobFile.h"

#include <sys/stat.h>

namespace {

constexpr std::size_t kBlockSize = 4096;
constexpr std::size_t kLeaderTail = 10; // offset and index, length, modification number
constexpr std::size_t kSingleHeader = 9;
constexpr std::size_t kSlotTable = 12; // the slot table follows the suballocated block's header
constexpr std::size_t kSlotEntry = 5;
constexpr unsigned kSlots = 64;

std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

} // namespace

ParadoxBlobFile::~ParadoxBlobFile() {
    Close();
}

bool ParadoxBlobFile::Open(const std::filesystem::path& path) {
    Close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        return false;
    struct stat info {};
    // On Linux fopen can open a directory for reading; a regular file is required because its size
    // is the limit for the bounds checks.
    if (fstat(fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        return false;
    }
    size_ = std::uint64_t(info.st_size);
    return true;
}

void ParadoxBlobFile::Close() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    size_ = 0;
}

bool ParadoxBlobFile::ReadAt(std::uint64_t offset, void* into, std::size_t size) const {
    // Subtracting only once offset is known to be within size_ keeps the unsigned difference from
    // wrapping.
    if (!file_ || offset > size_ || size > size_ - offset)
        return false;
    if (fseeko(file_, off_t(offset), SEEK_SET) != 0)
        return false;
    return std::fread(into, 1, size, file_) == size;
}

std::optional<std::vector<unsigned char>>
ParadoxBlobFile::Read(std::span<const unsigned char> field) const {
    if (field.size() < kLeaderTail)
        return std::nullopt;
    const std::size_t leader = field.size() - kLeaderTail;
    const unsigned char* tail = field.data() + leader;
    const std::uint32_t where = Le32(tail);
    const std::uint32_t length = Le32(tail + 4);
    if (length == 0)
        return std::vector<unsigned char>{};
    if (length <= leader)
        return std::vector<unsigned char>(field.begin(), field.begin() + length);

    // 0x00003005 means slot 5 of the block at 0x3000; 0x000030FF means the blob has the block at
    // 0x3000 to itself.
    const std::uint64_t block = where & 0xFFFFFF00u;
    const unsigned index = where & 0xFFu;
    // Block 0 is the file's header; a blob never starts there.
    if (block == 0 || block % kBlockSize != 0)
        return std::nullopt;
    unsigned char head[kSlotTable] = {};
    if (!ReadAt(block, head, 3))
        return std::nullopt;
    std::uint64_t start = 0;
    if (head[0] == 2) {
        if (index != 0xFF || !ReadAt(block, head, kSingleHeader) || Le32(head + 3) != length)
            return std::nullopt;
        start = block + kSingleHeader;
    } else if (head[0] == 3) {
        // Length units 3 with remainder 5 stand for (3 - 1) * 16 + 5 = 37 bytes, and 2 with
        // remainder 16 for exactly 32.
        unsigned char entry[kSlotEntry] = {};
        if (index >= kSlots || !ReadAt(block + kSlotTable + index * kSlotEntry, entry, kSlotEntry))
            return std::nullopt;
        // entry: offset / 16, length / 16 rounded up, modification number, length % 16 (16 for 0)
        if (entry[1] == 0 || std::uint32_t(entry[1] - 1) * 16 + entry[4] != length)
            return std::nullopt;
        // The slot table ends at 12 + 64 * 5 = 332, so the lowest offset that passes is 21 * 16 =
        // 336.
        const std::size_t offset = std::size_t(entry[0]) * 16;
        const std::size_t tableEnd = kSlotTable + kSlots * kSlotEntry;
        if (offset < tableEnd || offset + length > kBlockSize)
            return std::nullopt;
        start = block + offset;
    } else {
        return std::nullopt; // the header block, a free block or no block at all
    }
    // Checked before the vector is allocated, so a damaged length near 4 GiB fails here instead of
    // claiming that much memory.
    if (start > size_ || length > size_ - start)
        return std::nullopt;
    std::vector<unsigned char> blob(length);
    if (!ReadAt(start, blob.data(), blob.size()))
        return std::nullopt;
    return blob;
}
