#include "declaration/declaration_file.h"

#include "common/system_reason.h"
#include "common/whole_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <optional>

#include <sys/stat.h>

namespace declaration {

namespace {

// Far more than two pages of fields can hold: a bigger file is something else, not read whole.
constexpr qint64 kLargestFile = 16 * 1024 * 1024;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The limit named, so that whoever has such a file knows it is its size that is refused.
QString tooLarge(qint64 size)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    return QStringLiteral("il file è di %1 MB, oltre i %2 MB che una dichiarazione ICI può occupare: non è una "
                          "dichiarazione ICI")
        .arg((size + kMegabyte - 1) / kMegabyte)
        .arg(kLargestFile / kMegabyte);
}

[[noreturn]] void cannotOpen(const QString &path, const QString &why, bool unreadable = false)
{
    throw DeclarationError(QStringLiteral("Impossibile aprire «%1»: %2.").arg(shown(path), why), unreadable);
}

// The file cannot be read at all: nothing of it could be looked at.
[[noreturn]] void cannotRead(const QString &path, const QString &why)
{
    cannotOpen(path, why, true);
}

[[noreturn]] void cannotSave(const QString &path, const QString &why)
{
    throw DeclarationError(QStringLiteral("Impossibile salvare «%1»: %2.").arg(shown(path), why));
}

// Writes `bytes` to `path` whole or not at all; the reason when it could not.
std::optional<QString> writeWhole(const QString &path, const QByteArray &bytes)
{
    files::WholeFile file(path);
    if (!file.open() || !file.write(bytes) || !file.commit())
        return file.reason();
    return std::nullopt;
}

} // namespace

Declaration readFile(const QString &path, QByteArray *read)
{
    // Asked of the system itself, so that a loop of links is told apart from a file not there.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        cannotRead(path, errno == ENOENT ? QStringLiteral("il file non esiste") : files::systemReason(errno));
    // A FIFO or a device would hold the program, waiting to be read.
    if (!S_ISREG(st.st_mode))
        cannotRead(path, S_ISDIR(st.st_mode) ? QStringLiteral("è una cartella") : QStringLiteral("non è un file"));
    if (st.st_size > kLargestFile)
        cannotOpen(path, tooLarge(st.st_size));
    QFile file(path);
    const auto why = [&file] { return errno != 0 ? files::systemReason(errno) : file.errorString(); };
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        cannotRead(path, why());
    const QByteArray bytes = file.read(kLargestFile + 1);
    if (file.error() != QFileDevice::NoError)
        cannotRead(path, why());
    // Grown since it was looked at.
    if (bytes.size() > kLargestFile)
        cannotOpen(path, tooLarge(bytes.size()));
    if (read)
        *read = bytes;
    try {
        return fromJson(bytes);
    } catch (const DeclarationError &e) {
        cannotOpen(path, e.message());
    }
}

QByteArray writeFile(const QString &path, const Declaration &d)
{
    Declaration saved = d;
    saved.origin = {};
    const QByteArray bytes = toJson(saved);
    if (const auto why = writeWhole(path, bytes))
        cannotSave(path, *why);
    return bytes;
}

} // namespace declaration
