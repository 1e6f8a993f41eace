#include "classlib/WholeFile.h"

#include <QSaveFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace classlib {

namespace {

bool Fail(QSaveFile& file, std::string* reason, const QString& why) {
    if (reason)
        *reason = why.isEmpty() ? std::strerror(EIO) : why.toStdString();
    if (file.isOpen())
        file.cancelWriting();
    return false;
}

} // namespace

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes,
                    std::optional<mode_t> mode, std::string* reason) {
    QSaveFile file(QString::fromStdString(path.string()));
    // Unbuffered: a write the disk refuses fails at once, before anything is committed. A
    // buffered write that fails only in the commit's flush would still be renamed over the old
    // file, empty or cut.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(file, reason, file.errorString());
    if (mode && ::fchmod(file.handle(), *mode) != 0)
        return Fail(file, reason, QString::fromLocal8Bit(std::strerror(errno)));
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.flush() ||
        file.error() != QFileDevice::NoError)
        return Fail(file, reason, file.errorString());
    // Space the file system promised but cannot give shows here at the latest.
    if (::fsync(file.handle()) != 0)
        return Fail(file, reason, QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit()) {
        if (reason)
            *reason = file.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace classlib
