#pragma once

#include <QTemporaryDir>

#include <filesystem>
#include <string>

namespace testing_support {

// A temporary folder removed with its contents at the end of the test.
class TempDir {
public:
    TempDir() : dir_(QDir::tempPath() + "/pexil-test-XXXXXX") {}
    std::filesystem::path Path() const { return dir_.path().toStdString(); }
    std::filesystem::path operator/(const std::string& name) const { return Path() / name; }

private:
    QTemporaryDir dir_;
};

} // namespace testing_support
