#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace testing_support {

// Points the configuration and data folders at fresh temporary ones for the whole run: nothing
// a test writes may reach the user's own settings or database. Removed with the object.
class ScratchFolders {
public:
    ScratchFolders() : scratch_(QDir::tempPath() + "/pexil-tests-XXXXXX") {
        const std::string root = scratch_.path().toStdString();
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        QDir().mkpath(scratch_.path() + "/config");
        QDir().mkpath(scratch_.path() + "/data");
    }

private:
    QTemporaryDir scratch_;
};

} // namespace testing_support
