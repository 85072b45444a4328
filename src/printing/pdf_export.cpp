/*
 * Turns a list of copies into a PDF file in two stages: the whole document is drawn into memory,
 * then its bytes are written and committed to the target. The target is opened before the drawing,
 * so a path that cannot be used costs no drawing time. Every failure, an exception while drawing
 * included, leaves through one helper that words the message and returns false.
 */
#include "printing/pdf_export.h"

#include "common/whole_file.h"
#include "parametri.h"
#include "printing/paged_run.h"
#include "printing/painter_surface.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>

#include <exception>
#include <optional>

namespace printing {

QString documentTitle()
{
    return QStringLiteral("Dichiarazione ICI - Comune di ") + Parametri::NomeComune;
}

QPageLayout documentLayout()
{
    // The margins are points: an A4 sheet of 595 by 842 leaves 575 by 822 to draw on.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Point);
}

namespace {

// The resolution copies are drawn at, as for a print queue.
constexpr int kDotsPerInch = 1200;

// Draws the copies into an A4 PDF document in memory; nothing when that went through,
// otherwise why not.
std::optional<QString> draw(QBuffer &out, const QVector<JobSpec> &jobs, PageSource &pages, const RunControl &control)
{
    QPdfWriter writer(&out);
    writer.setResolution(kDotsPerInch);
    writer.setPageLayout(documentLayout());
    writer.setTitle(documentTitle());
    writer.setCreator(QStringLiteral("Dichiarazione ICI"));
    // Declared after the writer so that it is destroyed first, also when drawing throws.
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("il documento PDF non si è potuto preparare");
    RunResult result;
    {
        // The surface refers to the painter, so its scope closes before the painter ends.
        PainterSurface surface(painter, writer);
        result = printPages(jobs, pages, surface, control);
    }
    // Ended even after a stopped run, before the result is looked at.
    if (!painter.end())
        return QStringLiteral("il documento PDF non si è potuto completare");
    // Asked before ok, because a cancelled run is not ok either and has no reason to quote.
    if (result.cancelled)
        return QStringLiteral("esportazione annullata");
    if (!result.ok)
        return QStringLiteral("la %1 del %2 non si è potuta disegnare (%3)")
            .arg(copyCaption(result.failed.copy), result.failedPage, result.reason);
    return std::nullopt;
}

} // namespace

bool exportPdf(const QString &path, const QVector<JobSpec> &jobs, PageSource &pages, QString *error,
               const QStringList &readFrom, const RunControl &control)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere «%1»: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    if (QFileInfo(path).fileName().isEmpty())
        return fail(QStringLiteral("nome del file mancante"));
    if (jobs.isEmpty())
        return fail(QStringLiteral("nessuna copia da esportare"));
    files::WholeFile file(path);
    // Named before open(), which is where a refusal is reported.
    file.keepApart(readFrom);
    if (!file.open())
        return fail(file.reason());
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    // Whatever goes wrong on the way must end the export, not the program: the declaration
    // exists only in the fields on screen.
    try {
        if (const std::optional<QString> reason = draw(document, jobs, pages, control))
            return fail(*reason);
    } catch (const std::exception &e) {
        return fail(QStringLiteral("errore interno (%1)").arg(QString::fromLocal8Bit(e.what())));
    }
    // The commit is tried only once all the bytes are written.
    if (!file.write(document.data()) || !file.commit())
        return fail(file.reason());
    return true;
}

} // namespace printing
