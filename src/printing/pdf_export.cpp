#include "printing/pdf_export.h"

#include "common/whole_file.h"
#include "parametri.h"
#include "printing/paged_run.h"
#include "printing/painter_surface.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>

#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>

namespace printing {

QString documentTitle()
{
    return QStringLiteral("Dichiarazione ICI - Comune di ") + Parametri::NomeComune;
}

QPageLayout documentLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Point);
}

namespace {

// The resolution copies are drawn at, as for a print queue.
constexpr int kDotsPerInch = 1200;

// Why the system refused, in words for the user. The toolkit's own messages are English, and
// the system's follow the machine's language: the reason is named here, in Italian, from the
// error number itself.
QString systemReason(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Permesso negato");
    case ENOENT:
        return QStringLiteral("La cartella non esiste");
    case ENOTDIR:
        return QStringLiteral("Una parte del percorso non è una cartella");
    case EISDIR:
        return QStringLiteral("Esiste già una cartella con questo nome");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Spazio su disco esaurito");
    case EROFS:
        return QStringLiteral("Il disco è in sola lettura");
    case ENAMETOOLONG:
        return QStringLiteral("Nome del file troppo lungo");
    case EIO:
        return QStringLiteral("Errore di lettura o scrittura sul disco");
    default:
        break;
    }
    return QStringLiteral("Errore di sistema %1 (%2)").arg(err).arg(QString::fromLocal8Bit(std::strerror(err)));
}

// Draws the copies into an A4 PDF document in memory; nothing when that went through,
// otherwise why not.
std::optional<QString> draw(QBuffer &out, const QVector<JobSpec> &jobs, PageSource &pages)
{
    QPdfWriter writer(&out);
    writer.setResolution(kDotsPerInch);
    writer.setPageLayout(documentLayout());
    writer.setTitle(documentTitle());
    writer.setCreator(QStringLiteral("Dichiarazione ICI"));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("il documento PDF non si è potuto preparare");
    RunResult result;
    {
        PainterSurface surface(painter, writer);
        result = printPages(jobs, pages, surface);
    }
    if (!painter.end())
        return QStringLiteral("il documento PDF non si è potuto completare");
    if (!result.ok)
        return QStringLiteral("la %1 del %2 non si è potuta disegnare (%3)")
            .arg(copyCaption(result.failed.copy),
                 result.failed.side == Side::Front ? QStringLiteral("fronte") : QStringLiteral("retro"),
                 result.reason);
    return std::nullopt;
}

} // namespace

bool exportPdf(const QString &path, const QVector<JobSpec> &jobs, PageSource &pages, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere «%1»: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    if (QFileInfo(path).fileName().isEmpty())
        return fail(QStringLiteral("Nome del file mancante"));
    if (jobs.isEmpty())
        return fail(QStringLiteral("nessuna copia da esportare"));
    files::WholeFile file(path);
    if (!file.open())
        return fail(systemReason(file.error()));
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    // Whatever goes wrong on the way must end the export, not the program: the declaration
    // exists only in the fields on screen.
    try {
        if (const std::optional<QString> reason = draw(document, jobs, pages))
            return fail(*reason);
    } catch (const std::exception &e) {
        return fail(QStringLiteral("errore interno (%1)").arg(QString::fromLocal8Bit(e.what())));
    }
    if (!file.write(document.data()) || !file.commit())
        return fail(systemReason(file.error()));
    return true;
}

} // namespace printing
