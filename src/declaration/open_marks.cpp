#include "declaration/open_marks.h"

#include "common/whole_file.h"
#include "declaration/recovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <atomic>

namespace declaration {

namespace {

constexpr char16_t kPrefix[] = u"aperto-";
constexpr char16_t kLockSuffix[] = u".lock";
constexpr char16_t kNoteSuffix[] = u".file";

// The same file however it was named: through links, "..", a relative path.
QString sameFile(const QString &path)
{
    const QFileInfo info(path);
    // The canonical path is empty for a file that does not exist, hence the fall back to the
    // absolute one.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString noteOf(const QString &lock)
{
    return lock.chopped(int(std::char_traits<char16_t>::length(kLockSuffix))) + QString::fromUtf16(kNoteSuffix);
}

} // namespace

OpenMark::OpenMark() = default;

OpenMark::~OpenMark()
{
    clear();
}

// The note goes while the lock is still held. Left without its lock it would stay for good, since
// otherRunsWith finds notes only through their locks.
void OpenMark::clear()
{
    if (!note_.isEmpty())
        QFile::remove(note_);
    note_.clear();
    lock_.reset(); // unlocks, and so removes the lock
}

void OpenMark::set(const QString &path)
{
    clear();
    if (path.isEmpty() || !makeRecoveryFolder())
        return;
    // Tells apart the marks one process makes within the same millisecond.
    static std::atomic_int made{0};
    const QString base = QStringLiteral("%1/%2%3-%4-%5")
                             .arg(recoveryFolder(), QString::fromUtf16(kPrefix),
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                             .arg(QCoreApplication::applicationPid())
                             .arg(++made);
    auto lock = std::make_unique<QLockFile>(base + QString::fromUtf16(kLockSuffix));
    // With 0 a lock never goes stale by age, so a run open for days keeps its mark.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return;
    // The note only once the lock is held: a note without a live lock is never believed.
    files::WholeFile note(base + QString::fromUtf16(kNoteSuffix), files::WholeFile::Link::Replace);
    note.makePrivate();
    // On failure the local lock is destroyed on return and so released; the members are filled
    // only once both files are in place.
    if (!note.open() || !note.write(sameFile(path).toUtf8()) || !note.commit())
        return;
    lock_ = std::move(lock);
    note_ = base + QString::fromUtf16(kNoteSuffix);
}

QVector<qint64> otherRunsWith(const QString &path)
{
    QVector<qint64> runs;
    const QString wanted = sameFile(path);
    const QDir folder(recoveryFolder());
    const QStringList locks = folder.entryList({QString::fromUtf16(kPrefix) + u'*' + QString::fromUtf16(kLockSuffix)},
                                               QDir::Files | QDir::Hidden);
    for (const QString &name : locks) {
        const QString lockPath = folder.filePath(name);
        QLockFile lock(lockPath);
        lock.setStaleLockTime(0);
        if (lock.tryLock(0)) {
            // Its run is gone: the mark with it.
            QFile::remove(noteOf(lockPath));
            lock.unlock();
            continue;
        }
        qint64 pid = 0;
        QString host, application;
        if (!lock.getLockInfo(&pid, &host, &application) || pid == QCoreApplication::applicationPid())
            continue;
        QFile note(noteOf(lockPath));
        if (!note.open(QIODevice::ReadOnly))
            continue;
        // By its name, or as the same file on disk under another: a second hard link.
        const QString noted = QString::fromUtf8(note.read(64 * 1024));
        if (noted == wanted || files::sameFile(noted, path))
            runs << pid;
    }
    return runs;
}

} // namespace declaration
