#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

// The blob file (.MB) beside a table of the earlier Paradox format, read by this program itself:
// a file of 4 KiB blocks, each blob either in a block of its own (a run of blocks headed by 9
// bytes: type 2, block count, length, modification number) or in a slot of a suballocated block
// (type 3, a table of 64 five-byte entries: slot offset and length in 16-byte units, the
// length's remainder). A blob field of a record holds the blob's first bytes (the leader) and
// ten bytes after it: the block's offset with the slot index in its lowest byte, the length and
// the modification number, all little-endian; a blob no longer than the leader lives in the
// record alone.
//
// Every read is checked against the file's size and the block's bounds: a damaged leader, block
// or slot reads as no blob at all, never past the file. Created by the table reader that owns
// it; one thread.
class ParadoxBlobFile {
public:
    ParadoxBlobFile() = default;
    ParadoxBlobFile(const ParadoxBlobFile&) = delete;
    ParadoxBlobFile& operator=(const ParadoxBlobFile&) = delete;
    ~ParadoxBlobFile();

    // False when the file cannot be opened; blobs that need it then cannot be read.
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // The blob of a blob field: `field` is the field's bytes in the record (leader and the ten
    // bytes after it). Empty for a NULL blob; nullopt for one that cannot be read (damaged, or
    // not in the record and the file not open).
    std::optional<std::vector<unsigned char>> Read(std::span<const unsigned char> field) const;

private:
    bool ReadAt(std::uint64_t offset, void* into, std::size_t size) const;

    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
};
