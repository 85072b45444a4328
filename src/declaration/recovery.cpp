#include "declaration/recovery.h"

#include "common/system_reason.h"
#include "common/whole_file.h"
#include "declaration/declaration_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace declaration {

namespace {

constexpr char16_t kLockSuffix[] = u".lock";

// "ripristino-20261216-104512-034-4711.ici": when the run started, and its process; the name
// an earlier version of the program gave its one copy is still recognised.
const QRegularExpression &copyName()
{
    static const QRegularExpression name(
        QStringLiteral("^ripristino(-\\d{8}-\\d{6}-\\d{3}-\\d+)?\\.ici$"));
    return name;
}

std::unique_ptr<QLockFile> lockFor(const QString &copy)
{
    auto lock = std::make_unique<QLockFile>(copy + QString::fromUtf16(kLockSuffix));
    // A lock is the run's for as long as its process lives, however long that is: only a run
    // that is gone gives its copy up.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace

QString recoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/dichiarazione-ici");
}

bool makeRecoveryFolder()
{
    const QString folder = recoveryFolder();
    const QFileInfo info(folder);
    if (!info.exists()) {
        if (!QDir().mkpath(QFileInfo(folder).path()))
            return false;
        // Made private to the user at once: the copies hold a taxpayer's particulars.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    } else if (info.isDir() && !info.isSymLink() && info.ownerId() == ::getuid()) {
        // A folder an earlier version made open to others is closed.
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    return QFileInfo(folder).isDir();
}

RecoveryCopy::RecoveryCopy(QString path, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path)), lock_(std::move(lock))
{
}

RecoveryCopy::~RecoveryCopy() = default;

std::unique_ptr<RecoveryCopy> RecoveryCopy::createForThisRun()
{
    if (!makeRecoveryFolder())
        return nullptr;
    const QString path = QStringLiteral("%1/ripristino-%2-%3.ici")
                             .arg(recoveryFolder(),
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                             .arg(QCoreApplication::applicationPid());
    auto lock = lockFor(path);
    if (!lock)
        return nullptr;
    return std::make_unique<RecoveryCopy>(path, std::move(lock));
}

std::optional<QString> RecoveryCopy::write(const Declaration &d) const
{
    files::WholeFile file(path_, files::WholeFile::Link::Replace);
    if (!file.open() || !file.write(toJson(d)) || !file.commit())
        return file.reason();
    return std::nullopt;
}

void RecoveryCopy::remove() const
{
    QFile::remove(path_);
}

std::vector<LeftCopy> leftCopies()
{
    std::vector<LeftCopy> left;
    const QDir folder(recoveryFolder());
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (!copyName().match(entry.fileName()).hasMatch() || entry.isSymLink() || !entry.isFile())
            continue;
        auto lock = lockFor(entry.absoluteFilePath());
        if (!lock)
            continue; // a live run's copy
        LeftCopy c;
        c.written = entry.lastModified();
        c.copy = std::make_unique<RecoveryCopy>(entry.absoluteFilePath(), std::move(lock));
        try {
            c.declaration = readFile(entry.absoluteFilePath());
        } catch (const DeclarationError &e) {
            c.error = e.message();
        }
        left.push_back(std::move(c));
    }
    std::sort(left.begin(), left.end(),
              [](const LeftCopy &a, const LeftCopy &b) { return a.written > b.written; });
    return left;
}

QString setAside(const RecoveryCopy &copy)
{
    const QString aside = QStringLiteral("%1/ripristino-illeggibile-%2.ici")
                              .arg(recoveryFolder(),
                                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    return QFile::rename(copy.path(), aside) ? aside : QString();
}

} // namespace declaration
