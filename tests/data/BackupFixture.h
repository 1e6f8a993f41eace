#pragma once

// A database folder with files to back up, a progress form that records what the backup shows
// (and runs its modal wait in a nested event loop), and a reader of the archives made.

#include "common/TempDir.h"
#include "data/CaKyvBackupForm.h"

#include <QEventLoop>

#include <unzip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace backuptest {

class RecordingBackupForm final : public CaKyvBackupForm {
public:
    void SetFullMaximum(std::uint64_t bytes) override { fullMaximum = bytes; }
    void ShowFile(const std::string& name, std::uint64_t length) override {
        files.push_back(name + " " + std::to_string(length));
        current = name;
    }
    void SetFileProgress(std::uint64_t written) override {
        ++progressCalls;
        if (onProgress)
            onProgress(current, written);
    }
    void SetFullProgress(std::uint64_t written) override { fullProgress = written; }
    bool ShowModal() override {
        ++shown;
        if (!ended_)
            loop_.exec();
        return ok_;
    }
    void EndModal(bool ok) override {
        ended_ = true;
        ok_ = ok;
        loop_.quit();
    }

    std::uint64_t fullMaximum = 0;
    std::uint64_t fullProgress = 0;
    std::vector<std::string> files;
    std::string current;
    int progressCalls = 0;
    int shown = 0;
    // Runs during each progress call, while the writer waits for it.
    std::function<void(const std::string& name, std::uint64_t written)> onProgress;

private:
    QEventLoop loop_;
    bool ended_ = false;
    bool ok_ = false;
};

struct Entry {
    std::string name;
    std::string bytes;
    unsigned long crc = 0;
    unsigned long dosDate = 0;
    unsigned long flag = 0;   // the general purpose flag
    unsigned long madeBy = 0; // the "version made by": system in the high byte
    unsigned long externalAttributes = 0;
};

// Every entry of the archive, in order; an empty list when it cannot be read.
inline std::vector<Entry> ReadArchive(const std::filesystem::path& archive) {
    std::vector<Entry> entries;
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip)
        return entries;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[512] = {};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        Entry entry{name, {}, info.crc, info.dosDate, info.flag, info.version, info.external_fa};
        if (unzOpenCurrentFile(zip) == UNZ_OK) {
            char chunk[65536];
            for (int n; (n = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0;)
                entry.bytes.append(chunk, std::size_t(n));
            unzCloseCurrentFile(zip); // checks the CRC of what was read
        }
        entries.push_back(std::move(entry));
    }
    unzClose(zip);
    return entries;
}

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void Spit(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Bytes that deflate only a little, so that a file of n bytes takes several chunks.
inline std::string Noise(std::size_t n, unsigned seed) {
    std::string bytes(n, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    return bytes;
}

// The names of everything in the folder, sorted.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The archives in the folder.
inline std::vector<std::filesystem::path> Archives(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".zip")
            found.push_back(it->path());
    return found;
}

} // namespace backuptest
