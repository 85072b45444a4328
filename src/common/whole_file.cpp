#include "common/whole_file.h"

#include "common/system_reason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <limits>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// The new file's name beside the target: ".dici-tmp-83e1c0f5-4711-Ab12Cd", a fixed mark no person
// would give a file, the writer's process and what mkstemp fills in. A leftover is known for one
// of ours by the whole name, never by a prefix a user's own file may share (".dici-README"), and
// its process tells whether its writer may still be at work. Short, so that a target whose name
// is as long as the system allows still has room beside it.
constexpr char kTemporaryMark[] = ".dici-tmp-83e1c0f5-";
constexpr int kTemporaryRandom = 6; // the X's mkstemp fills in

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAlphanumeric(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The process that made the temporary named `name`, or 0 when the name is not one of ours.
pid_t writerOf(const char *name)
{
    const size_t mark = sizeof kTemporaryMark - 1;
    if (std::strncmp(name, kTemporaryMark, mark) != 0)
        return 0;
    const char *c = name + mark;
    // A process number as the system writes it: no sign, no leading zero, within pid_t.
    if (!isDigit(*c) || *c == '0')
        return 0;
    long long pid = 0;
    for (; isDigit(*c); ++c) {
        pid = pid * 10 + (*c - '0');
        if (pid > std::numeric_limits<pid_t>::max())
            return 0;
    }
    if (*c++ != '-')
        return 0;
    for (int i = 0; i < kTemporaryRandom; ++i, ++c)
        if (!isAlphanumeric(*c))
            return 0;
    return *c == '\0' ? pid_t(pid) : 0;
}

// The temporaries this process is writing, where a signal handler may read them: plain memory
// and lock-free flags, nothing it would have to allocate or lock.
struct NotedTemporary {
    std::atomic_bool taken{false};
    std::atomic_bool ready{false};
    char path[PATH_MAX] = {};
};
constexpr int kNotedTemporaries = 32;
NotedTemporary noted[kNotedTemporaries];

// The slot `path` is noted in, or -1: without one, a later run still clears the file away.
int note(const QByteArray &path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kNotedTemporaries; ++i) {
        bool free = false;
        if (!noted[i].taken.compare_exchange_strong(free, true))
            continue;
        std::memcpy(noted[i].path, path.constData(), size_t(path.size()) + 1);
        noted[i].ready.store(true);
        return i;
    }
    return -1;
}

void forget(int slot)
{
    if (slot < 0)
        return;
    noted[slot].ready.store(false);
    noted[slot].taken.store(false);
}

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only what a handler may do: unlink, then the signal's own end (the handler was a one-shot, so
// the signal raised again, once this returns, ends the process as if never caught).
void onEndingSignal(int signal)
{
    const int saved = errno;
    for (NotedTemporary &t : noted)
        if (t.ready.load())
            ::unlink(t.path);
    ::raise(signal);
    errno = saved;
}

// Where `path` is once links and ".." are resolved, also for a file not there yet (its folder's
// place and its name).
QString placeOf(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

// A process that is gone cannot be writing; one that lives, or may (another user's), is
// left its file.
bool processGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool inGroup(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(size_t(count), 0);
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[size_t(i)] == group)
            return true;
    return false;
}

// Whether the file's permissions let the effective user write it. The superuser may write
// anything, but a file nobody may write was set so on purpose: it is not replaced either.
bool permitsWriting(const struct stat &st)
{
    const uid_t user = ::geteuid();
    if (user == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (st.st_uid == user)
        return (st.st_mode & S_IWUSR) != 0;
    if (inGroup(st.st_gid))
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}

QString notAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("è una cartella");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("è un dispositivo, non un file: non viene sostituito");
    if (S_ISFIFO(mode))
        return QStringLiteral("è una FIFO, non un file: non viene sostituita");
    if (S_ISSOCK(mode))
        return QStringLiteral("è un socket, non un file: non viene sostituito");
    return QStringLiteral("non è un file ordinario: non viene sostituito");
}

} // namespace

WholeFile::WholeFile(const QString &path, Link link) : link_(link), named_(path)
{
    // Through a link to a file, the file is what gets replaced, as a save in place does.
    const QFileInfo info(path);
    target_ =
        link == Link::Follow && info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

WholeFile::~WholeFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.isEmpty() && !committed_)
        ::unlink(temporary_.constData());
    forget(slot_);
}

void WholeFile::keepApart(const QStringList &paths, const QString &why)
{
    for (const QString &path : paths)
        apart_.append(
            {path, why.isEmpty() ? QStringLiteral("è il file da cui si legge: non viene sovrascritto") : why});
}

bool WholeFile::targetRefused()
{
    struct stat existing {};
    // A link at a name the program keeps for itself is replaced, whatever it points to.
    if (link_ == Link::Replace && ::lstat(QFile::encodeName(target_).constData(), &existing) == 0
        && S_ISLNK(existing.st_mode))
        return false;
    // What a link names may be nowhere by that name (/dev/stdout names "pipe:[…]"): what the name
    // reaches through its links is what would be replaced.
    if (link_ == Link::Follow && ::stat(QFile::encodeName(named_).constData(), &existing) == 0
        && !S_ISREG(existing.st_mode))
        return !refused(notAFile(existing.st_mode));
    const bool there = ::stat(QFile::encodeName(target_).constData(), &existing) == 0;
    if (!there && errno != ENOENT)
        return !failed();
    if (there && !S_ISREG(existing.st_mode))
        return !refused(notAFile(existing.st_mode));
    for (const Apart &apart : apart_)
        if (sameFile(target_, apart.path))
            return !refused(apart.why);
    if (there && !permitsWriting(existing))
        return !refused(QStringLiteral("il file è in sola lettura"));
    return false;
}

bool WholeFile::open()
{
    if (targetRefused())
        return false;
    const QString folder = QFileInfo(target_).absolutePath();
    removeLeftoverTemporaries(folder);
    QByteArray name = QFile::encodeName(folder + u'/') + kTemporaryMark + QByteArray::number(::getpid()) + '-'
                      + QByteArray(kTemporaryRandom, 'X');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0)
        return failed(true);
    temporary_ = name;
    slot_ = note(name);
    // Held until the file is closed, or the process ends however it ends: a file under a lock
    // is being written, one without is a leftover.
    if (::flock(fd_, LOCK_EX) != 0)
        return failed();
    // The permissions a file at the target has; a new one is its owner's alone, whatever the
    // mask would allow, since what the program writes holds taxpayers' particulars.
    struct stat existing {};
    mode_t mode = S_IRUSR | S_IWUSR;
    if (!private_ && ::lstat(QFile::encodeName(target_).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 07777;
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
    forget(slot_);
    slot_ = -1;
    return true;
}

QString WholeFile::reason() const
{
    if (!refusal_.isEmpty())
        return refusal_;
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

bool WholeFile::refused(const QString &why)
{
    error_ = 0;
    refusal_ = why;
    return false;
}

void removeLeftoverTemporaries(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int at = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const pid_t writer = writerOf(entry->d_name);
        if (writer == 0 || writer == ::getpid() || !processGone(writer))
            continue;
        // Looked at without following a link or opening a device; only this user's own.
        struct stat seen {};
        if (::fstatat(at, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)
            || seen.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        // The lock taken means no writer holds the file; and it is still the file looked at.
        if (::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

void removeTemporariesOnSignal()
{
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int s : kEndingSignals)
        ::sigaction(s, &action, nullptr);
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat first {
    }, second{};
    const bool firstThere = ::stat(QFile::encodeName(a).constData(), &first) == 0;
    const bool secondThere = ::stat(QFile::encodeName(b).constData(), &second) == 0;
    if (firstThere && secondThere)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return !firstThere && !secondThere && placeOf(a) == placeOf(b);
}

bool makePrivateFolders(const QString &folder)
{
    // The folders missing, from the top down.
    QStringList missing;
    for (QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());; at = QFileInfo(at).path()) {
        struct stat st {};
        if (::stat(QFile::encodeName(at).constData(), &st) == 0)
            break;
        if (errno != ENOENT)
            return false;
        missing.prepend(at);
        if (at == QFileInfo(at).path())
            break;
    }
    for (const QString &at : missing) {
        const QByteArray name = QFile::encodeName(at);
        if (::mkdir(name.constData(), 0700) != 0) {
            if (errno == EEXIST) // made meanwhile by another: as it was made
                continue;
            return false;
        }
        // A mask may take even the owner's bits away.
        if (::chmod(name.constData(), 0700) != 0)
            return false;
    }
    return true;
}

void makePrivateFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 || !makePrivateFolders(QFileInfo(path).absolutePath()))
        return;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
}

} // namespace files
