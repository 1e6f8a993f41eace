#pragma once

#include "common/TempDir.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

// A small file system of its own (tmpfs) mounted on a temporary folder for the test, which a
// test fills to the last byte to see what a full disk does. Mounting needs the superuser (or a
// namespace that allows it); where it cannot be mounted, Mounted() is false and the test skips.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& size = "256k") {
        std::filesystem::create_directories(Path());
        const std::string options = "size=" + size + ",mode=0700";
        if (::mount("tmpfs", Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted_)
            ::umount2(Path().c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    // Why it could not be mounted.
    const std::string& Why() const { return why_; }
    std::filesystem::path Path() const { return dir_ / "fs"; }
    std::filesystem::path operator/(const std::string& name) const { return Path() / name; }

    // Takes every free byte with a file of its own; true when the file system is then full.
    bool Fill() {
        std::ofstream filler(Path() / "filler", std::ios::binary | std::ios::app);
        const std::string chunk(4096, 'f');
        for (int i = 0; i < 1 << 20 && filler; ++i)
            filler.write(chunk.data(), std::streamsize(chunk.size())).flush();
        // Whatever was left over is smaller than a chunk: byte by byte.
        filler.clear();
        for (int i = 0; i < 4096 && filler; ++i)
            filler.put('f').flush();
        std::error_code error;
        return std::filesystem::space(Path(), error).available == 0 && !error;
    }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

} // namespace testing_support

// Skips the running test where no small file system can be mounted.
#define SKIP_WITHOUT_SMALL_FILE_SYSTEM(fs)                                                         \
    do {                                                                                           \
        if (!(fs).Mounted())                                                                       \
            GTEST_SKIP() << "no small file system can be mounted here: " << (fs).Why();            \
    } while (false)
