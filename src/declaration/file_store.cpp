/*
 * Guards a declaration file against being saved over another program's changes. Opening,
 * constructing and saving each leave a stamp in the store; save() takes a fresh one through
 * changedOnDisk() and stops when the two differ, unless forced. A successful write renews the
 * stamp, so the next save compares with this run's own output.
 */
#include "declaration/file_store.h"

#include "declaration/declaration_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace declaration {

namespace {

// Far more than a declaration file holds: past it the contents are not compared, only their size.
constexpr qint64 kLargestCompared = 64 * 1024 * 1024;

std::optional<FileStamp> stat(const QString &path, QByteArray hash)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    FileStamp s;
    // Whole nanoseconds, so two writes within one second can still differ: 5 s and 20 ns give
    // 5000000020.
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.size = st.st_size;
    s.hash = std::move(hash);
    return s;
}

} // namespace

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return of(path, file.read(kLargestCompared));
}

std::optional<FileStamp> FileStamp::of(const QString &path, const QByteArray &bytes)
{
    return stat(path, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

FileStore::FileStore(const QString &path) : FileStore(path, FileStamp::of(path)) {}

FileStore::FileStore(const QString &path, std::optional<FileStamp> stamp)
    : path_(QFileInfo(path).absoluteFilePath()), stamp_(std::move(stamp))
{
    mark_.set(path_);
}

std::pair<Declaration, std::unique_ptr<FileStore>> FileStore::open(const QString &path)
{
    QByteArray bytes;
    Declaration d = readFile(path, &bytes);
    // The hash comes from the very bytes that were parsed, so contents replaced between the read
    // and the stat still show as a change later.
    return {std::move(d), std::unique_ptr<FileStore>(new FileStore(path, FileStamp::of(path, bytes)))};
}

QString FileStore::title() const
{
    return QFileInfo(path_).fileName();
}

Locator FileStore::locator() const
{
    Locator o;
    o.file = path_;
    return o;
}

bool FileStore::changedOnDisk() const
{
    if (!stamp_)
        return false;
    const std::optional<FileStamp> now = FileStamp::of(path_);
    // All three parts must match: a file rewritten with identical contents but a new time counts
    // as changed.
    return now && *now != *stamp_;
}

SaveOutcome FileStore::save(const Declaration &d, bool force)
{
    if (!force && changedOnDisk())
        return {SaveOutcome::Kind::Changed,
                QStringLiteral("Il file è stato modificato da un altro programma dopo l'apertura")};
    try {
        const QByteArray bytes = writeFile(path_, d);
        // Reached only when writeFile did not throw; after a failure the earlier stamp stays in
        // force.
        stamp_ = FileStamp::of(path_, bytes);
    } catch (const DeclarationError &e) {
        return {SaveOutcome::Kind::Failed, e.message()};
    }
    return {SaveOutcome::Kind::Saved, {}};
}

} // namespace declaration
