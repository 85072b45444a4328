/*
 * Maps an errno value to a short Italian phrase through one switch, with numbers that mean the
 * same to the user sharing a phrase. It keeps no state: WholeFile::reason() passes the number that
 * failed() saved.
 */
#include "common/system_reason.h"

#include <cerrno>
#include <cstring>

namespace files {

QString systemReason(int error)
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
    case ELOOP:
        return QStringLiteral("i collegamenti simbolici del percorso formano un ciclo");
    case ENOSPC:
        return QStringLiteral("spazio esaurito sul disco");
    // The user's quota can run out while the disk still has room, hence a phrase apart from that
    // of ENOSPC.
    case EDQUOT:
        return QStringLiteral("spazio concesso sul disco esaurito");
    case EROFS:
        return QStringLiteral("il disco è in sola lettura");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura sul disco");
    case ENAMETOOLONG:
        return QStringLiteral("nome del file troppo lungo");
    case EFBIG:
        return QStringLiteral("file troppo grande");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("il file è in uso");
    default:
        break;
    }
    // The number stays in the message because strerror() words its text in the locale's language,
    // not necessarily in Italian.
    return QStringLiteral("errore di sistema %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace files
