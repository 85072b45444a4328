#include "declaration/declaration_file.h"

#include "common/whole_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <optional>

namespace declaration {

namespace {

// Far more than two pages of fields can hold: a bigger file is something else, not read whole.
constexpr qint64 kLargestFile = 16 * 1024 * 1024;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The reason for a failed file operation in the user's language, from the system's error
// number where there is one.
QString reason(int error, const QString &otherwise)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case ENOENT:
        return QStringLiteral("il file o la cartella non esiste");
    case ENOTDIR:
        return QStringLiteral("una parte del percorso non è una cartella");
    case EISDIR:
        return QStringLiteral("è una cartella");
    case ENOSPC:
        return QStringLiteral("spazio esaurito sul disco");
    case EDQUOT:
        return QStringLiteral("spazio concesso sul disco esaurito");
    case EROFS:
        return QStringLiteral("il disco è in sola lettura");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura sul disco");
    case ENAMETOOLONG:
        return QStringLiteral("nome troppo lungo");
    default:
        return otherwise;
    }
}

[[noreturn]] void cannotOpen(const QString &path, const QString &why)
{
    throw DeclarationError(QStringLiteral("Impossibile aprire «%1»: %2.").arg(shown(path), why));
}

[[noreturn]] void cannotSave(const QString &path, const QString &why)
{
    throw DeclarationError(QStringLiteral("Impossibile salvare «%1»: %2.").arg(shown(path), why));
}

// Writes `bytes` to `path` whole or not at all; the reason when it could not.
std::optional<QString> writeWhole(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo(path).isDir())
        return QStringLiteral("è una cartella");
    files::WholeFile file(path);
    if (!file.open() || !file.write(bytes) || !file.commit())
        return reason(file.error(), QString::fromLocal8Bit(std::strerror(file.error())));
    return std::nullopt;
}

} // namespace

Declaration readFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        cannotOpen(path, QStringLiteral("il file non esiste"));
    // A FIFO or a device would hold the program, waiting to be read.
    if (!info.isFile())
        cannotOpen(path, QStringLiteral("non è un file"));
    if (info.size() > kLargestFile)
        cannotOpen(path, QStringLiteral("non è una dichiarazione ICI"));
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        cannotOpen(path, reason(errno, file.errorString()));
    const QByteArray bytes = file.read(kLargestFile + 1);
    if (file.error() != QFileDevice::NoError)
        cannotOpen(path, reason(errno, file.errorString()));
    try {
        return fromJson(bytes);
    } catch (const DeclarationError &e) {
        cannotOpen(path, e.message());
    }
}

void writeFile(const QString &path, const Declaration &d)
{
    Declaration saved = d;
    saved.origin.clear();
    if (const auto why = writeWhole(path, toJson(saved)))
        cannotSave(path, *why);
}

} // namespace declaration
