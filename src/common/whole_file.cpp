#include "common/whole_file.h"

#include "common/system_reason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

WholeFile::WholeFile(const QString &path)
{
    // Through a link to a file, the file is what gets replaced, as a save in place does.
    const QFileInfo info(path);
    target_ = info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

WholeFile::~WholeFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.isEmpty() && !committed_)
        ::unlink(temporary_.constData());
}

bool WholeFile::open()
{
    const QFileInfo info(target_);
    QByteArray name =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0)
        return failed(true);
    temporary_ = name;
    // The permissions a file at the target has, or those a new file gets.
    struct stat existing {};
    mode_t mode;
    if (::stat(QFile::encodeName(target_).constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0)
        return failed();
    return true;
}

bool WholeFile::write(const QByteArray &data)
{
    const char *at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed();
        at += n;
        left -= n;
    }
    return true;
}

bool WholeFile::commit()
{
    if (::fsync(fd_) != 0)
        return failed();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return failed();
    if (::rename(temporary_.constData(), QFile::encodeName(target_).constData()) != 0)
        return failed();
    committed_ = true;
    return true;
}

QString WholeFile::reason() const
{
    if (folderFailed_) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(target_).absolutePath());
        if (error_ == EACCES || error_ == EPERM)
            return QStringLiteral("permesso negato sulla cartella «%1»").arg(folder);
        if (error_ == ENOENT)
            return QStringLiteral("la cartella «%1» non esiste").arg(folder);
    }
    return systemReason(error_);
}

bool WholeFile::failed(bool inFolder)
{
    error_ = errno;
    folderFailed_ = inFolder;
    return false;
}

} // namespace files
