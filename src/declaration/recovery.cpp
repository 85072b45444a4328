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
// Beside a declaration file a copy is hidden, and named so that nobody takes it for theirs.
constexpr char16_t kHiddenPrefix[] = u".dichiarazione-ici-";

// "ripristino-20261216-104512-034-4711.ici": when the run started, and its process; the name
// an earlier version of the program gave its one copy is still recognised. Beside a declaration
// file the same name, hidden: ".dichiarazione-ici-ripristino-20261216-104512-034-4711.ici".
const QRegularExpression &copyName()
{
    static const QRegularExpression name(QStringLiteral("^ripristino(-\\d{8}-\\d{6}-\\d{3}-\\d+)?\\.ici$"));
    return name;
}

const QRegularExpression &hiddenCopyName()
{
    static const QRegularExpression name(
        QStringLiteral("^\\.dichiarazione-ici-ripristino-\\d{8}-\\d{6}-\\d{3}-\\d+\\.ici$"));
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

// A folder of this user's own: copies found there may be offered to this user.
bool ownFolder(const QString &folder)
{
    struct stat st {};
    return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// Makes `folder` (mode 0700) when it is missing; false when it cannot be had.
bool privateFolder(const QString &folder)
{
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return ownFolder(folder);
}

QString stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

std::unique_ptr<RecoveryCopy> newCopy(const QString &path)
{
    auto lock = lockFor(path);
    if (!lock)
        return nullptr;
    return std::make_unique<RecoveryCopy>(path, std::move(lock));
}

// The copies left in `folder` whose run is gone, named as `name` says, this user's only. The
// program's own folders must be the user's too; a declaration's folder may be an office's.
void collect(const QString &folder, const QRegularExpression &name, bool ownedFolder, std::vector<LeftCopy> &left)
{
    if (folder.isEmpty() || (ownedFolder && !ownFolder(folder)))
        return;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        // A lock whose copy is gone and whose run is gone too: taken, and so cleared.
        if (path.endsWith(QString::fromUtf16(kLockSuffix))) {
            const QString copy = path.chopped(int(std::char_traits<char16_t>::length(kLockSuffix)));
            if (name.match(QFileInfo(copy).fileName()).hasMatch() && !QFileInfo::exists(copy))
                lockFor(copy);
            continue;
        }
        if (!name.match(entry.fileName()).hasMatch() || entry.isSymLink() || !entry.isFile()
            || entry.ownerId() != ::getuid())
            continue;
        auto lock = lockFor(path);
        if (!lock)
            continue; // a live run's copy
        LeftCopy c;
        c.written = entry.lastModified();
        c.copy = std::make_unique<RecoveryCopy>(path, std::move(lock));
        try {
            c.declaration = readFile(path);
        } catch (const DeclarationError &e) {
            c.error = e.message();
        }
        left.push_back(std::move(c));
    }
}

} // namespace

QString recoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/dichiarazione-ici");
}

bool makeRecoveryFolder(QString *why)
{
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QString folder = recoveryFolder();
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        // Made private to the user at once, with the folders above it that were missing: the
        // copies hold a taxpayer's particulars.
        if (!files::makePrivateFolders(folder))
            return fail(QStringLiteral("la cartella non si può creare: %1").arg(files::systemReason(errno)));
    } else if (S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) {
        // Made read-only by its owner: a choice that is the user's, said rather than undone.
        if ((st.st_mode & S_IWUSR) == 0)
            return fail(QStringLiteral("la cartella è in sola lettura e resta così"));
        // A folder an earlier version made open to others is closed.
        if ((st.st_mode & 077) != 0)
            ::chmod(name.constData(), st.st_mode & 0700);
    }
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("non è una cartella"));
    return true;
}

QString runtimeRecoveryFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime))
        return {};
    return runtime + QStringLiteral("/dichiarazione-ici");
}

RecoveryCopy::RecoveryCopy(QString path, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path)), lock_(std::move(lock))
{}

RecoveryCopy::~RecoveryCopy() = default;

std::unique_ptr<RecoveryCopy> RecoveryCopy::createForThisRun(QString *why)
{
    if (!makeRecoveryFolder(why))
        return nullptr;
    const QString path = QStringLiteral("%1/ripristino-%2-%3.ici")
                             .arg(recoveryFolder(), stamp())
                             .arg(QCoreApplication::applicationPid());
    std::unique_ptr<RecoveryCopy> copy = newCopy(path);
    if (!copy && why)
        *why = QStringLiteral("la cartella non è scrivibile");
    return copy;
}

std::unique_ptr<RecoveryCopy> RecoveryCopy::createElsewhere(const QString &declarationFile)
{
    const QString name = QStringLiteral("ripristino-%1-%2.ici").arg(stamp()).arg(QCoreApplication::applicationPid());
    if (!declarationFile.isEmpty()) {
        const QString folder = QFileInfo(declarationFile).absolutePath();
        return newCopy(folder + u'/' + QString::fromUtf16(kHiddenPrefix) + name);
    }
    const QString runtime = runtimeRecoveryFolder();
    if (runtime.isEmpty() || !ownFolder(QFileInfo(runtime).path()) || !privateFolder(runtime))
        return nullptr;
    return newCopy(runtime + u'/' + name);
}

bool RecoveryCopy::hidden() const
{
    return QFileInfo(path_).fileName().startsWith(QString::fromUtf16(kHiddenPrefix));
}

std::optional<QString> RecoveryCopy::write(const Declaration &d) const
{
    files::WholeFile file(path_, files::WholeFile::Link::Replace);
    file.makePrivate();
    if (!file.open() || !file.write(toJson(d)) || !file.commit())
        return file.reason();
    return std::nullopt;
}

void RecoveryCopy::remove() const
{
    QFile::remove(path_);
}

std::vector<LeftCopy> leftCopies(const QStringList &declarationFolders)
{
    std::vector<LeftCopy> left;
    collect(recoveryFolder(), copyName(), true, left);
    collect(runtimeRecoveryFolder(), copyName(), true, left);
    QStringList seen;
    for (const QString &folder : declarationFolders) {
        const QString absolute = QFileInfo(folder).absoluteFilePath();
        if (!seen.contains(absolute))
            collect(absolute, hiddenCopyName(), false, left);
        seen << absolute;
    }
    std::sort(left.begin(), left.end(), [](const LeftCopy &a, const LeftCopy &b) { return a.written > b.written; });
    return left;
}

QString setAside(const RecoveryCopy &copy)
{
    const QString aside =
        QStringLiteral("%1/%2ripristino-illeggibile-%3.ici")
            .arg(QFileInfo(copy.path()).path(), copy.hidden() ? QString::fromUtf16(kHiddenPrefix) : QString(), stamp());
    return QFile::rename(copy.path(), aside) ? aside : QString();
}

} // namespace declaration
