#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace testing_support {

// Points the configuration and data folders at fresh temporary ones for the whole run: nothing a
// test writes may reach the user's own settings or database. Where no runtime folder is set (a
// shell without a session), a fresh one too, the owner's alone as Qt asks of it; a session's own
// stays, as a window platform other than the offscreen one finds its display there. So a test
// program needs no environment of its own. Removed with the object.
class ScratchFolders {
public:
    ScratchFolders() : scratch_(QDir::tempPath() + "/pexil-tests-XXXXXX") {
        const std::string root = scratch_.path().toStdString();
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        QDir().mkpath(scratch_.path() + "/config");
        QDir().mkpath(scratch_.path() + "/data");
        if (!std::getenv("XDG_RUNTIME_DIR")) {
            setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
            QDir().mkpath(scratch_.path() + "/runtime");
            QFile::setPermissions(scratch_.path() + "/runtime",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

private:
    QTemporaryDir scratch_;
};

} // namespace testing_support
