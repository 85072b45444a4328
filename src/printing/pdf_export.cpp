#include "printing/pdf_export.h"

#include "common/whole_file.h"
#include "parametri.h"
#include "printing/paged_run.h"
#include "printing/painter_surface.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPdfWriter>
#include <QPromise>

#include <exception>
#include <memory>
#include <optional>

namespace printing {

QString documentTitle()
{
    return QStringLiteral("Dichiarazione ICI - Comune di ") + Parametri::NomeComune;
}

QPageLayout documentLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Point);
}

namespace {

// The resolution copies are drawn at, as for a print queue.
constexpr int kDotsPerInch = 1200;

} // namespace

// What an export holds from its start to its end: the file it writes, the A4 PDF document
// drawn in memory first, and the painter on it.
class PdfDrawing {
public:
    PdfDrawing(const QString &path, const QStringList &readFrom) : path_(path), file_(path)
    {
        file_.keepApart(readFrom);
    }

    // Checks the file and starts the document; nothing when ready, otherwise the message.
    std::optional<QString> begin(const QVector<JobSpec> &jobs)
    {
        if (QFileInfo(path_).fileName().isEmpty())
            return message(QStringLiteral("nome del file mancante"));
        if (jobs.isEmpty())
            return message(QStringLiteral("nessuna copia da esportare"));
        if (!file_.open())
            return message(file_.reason());
        document_.open(QIODevice::WriteOnly);
        writer_.emplace(&document_);
        writer_->setResolution(kDotsPerInch);
        writer_->setPageLayout(documentLayout());
        writer_->setTitle(documentTitle());
        writer_->setCreator(QStringLiteral("Dichiarazione ICI"));
        if (!painter_.begin(&*writer_))
            return message(QStringLiteral("il documento PDF non si è potuto preparare"));
        surface_ = std::make_unique<PainterSurface>(painter_, *writer_);
        return std::nullopt;
    }
    PainterSurface &surface() { return *surface_; }

    // Ends the document the run drew and writes the file; nothing when written, otherwise the
    // message.
    std::optional<QString> end(const RunResult &result)
    {
        surface_.reset();
        if (!painter_.end())
            return message(QStringLiteral("il documento PDF non si è potuto completare"));
        if (result.cancelled)
            return message(QStringLiteral("esportazione annullata"));
        if (!result.ok)
            return message(QStringLiteral("la %1 del %2 non si è potuta disegnare (%3)")
                               .arg(copyCaption(result.failed.copy), result.failedPage, result.reason));
        if (!file_.write(document_.data()) || !file_.commit())
            return message(file_.reason());
        return std::nullopt;
    }

    QString message(const QString &reason) const
    {
        return QStringLiteral("Impossibile scrivere «%1»: %2").arg(QDir::toNativeSeparators(path_), reason);
    }

private:
    QString path_;
    files::WholeFile file_;
    QBuffer document_;
    std::optional<QPdfWriter> writer_;
    QPainter painter_;
    std::unique_ptr<PainterSurface> surface_;
};

namespace {

// Whatever goes wrong on the way must end the export, not the program: the declaration exists
// only in the fields on screen.
template<class Step>
std::optional<QString> guarded(const PdfDrawing &drawing, Step step)
{
    try {
        return step();
    } catch (const std::exception &e) {
        return drawing.message(QStringLiteral("errore interno (%1)").arg(QString::fromLocal8Bit(e.what())));
    }
}

bool said(const std::optional<QString> &failure, QString *error)
{
    if (failure && error)
        *error = *failure;
    return !failure;
}

} // namespace

bool exportPdf(const QString &path, const QVector<JobSpec> &jobs, PageSource &pages, QString *error,
               const QStringList &readFrom, const RunControl &control)
{
    PdfDrawing drawing(path, readFrom);
    return said(guarded(drawing,
                        [&]() -> std::optional<QString> {
                            if (std::optional<QString> failure = drawing.begin(jobs))
                                return failure;
                            return drawing.end(printPages(jobs, pages, drawing.surface(), control));
                        }),
                error);
}

struct PdfExport::State {
    State(const QString &path, const QStringList &readFrom) : drawing(path, readFrom) {}
    PdfDrawing drawing;
    std::unique_ptr<SteppedPages> run;
    QFutureWatcher<RunResult> drawn;
    QPromise<bool> promise;
    QString error;
};

PdfExport::PdfExport(QString path, QVector<JobSpec> jobs, PageSource &pages, QStringList readFrom, RunControl control)
    : state_(std::make_unique<State>(path, readFrom)),
      jobs_(std::move(jobs)),
      pages_(pages),
      control_(std::move(control))
{}

PdfExport::~PdfExport() = default;

QFuture<bool> PdfExport::start()
{
    State &s = *state_;
    QFuture<bool> future = s.promise.future();
    s.promise.start();
    const auto answer = [&s](const std::optional<QString> &failure) {
        s.promise.addResult(said(failure, &s.error));
        s.promise.finish();
    };
    if (std::optional<QString> failure = guarded(s.drawing, [&s, this] { return s.drawing.begin(jobs_); })) {
        answer(failure);
        return future;
    }
    s.run = std::make_unique<SteppedPages>(jobs_, pages_, s.drawing.surface(), control_);
    // The watcher goes with the export: a run left unfinished answers nothing.
    QObject::connect(&s.drawn, &QFutureWatcher<RunResult>::finished, &s.drawn, [&s, answer] {
        const RunResult result = s.drawn.result();
        // The pages are given back before the document is ended.
        s.run.reset();
        answer(guarded(s.drawing, [&s, &result] { return s.drawing.end(result); }));
    });
    s.drawn.setFuture(s.run->start());
    return future;
}

const QString &PdfExport::error() const
{
    return state_->error;
}

} // namespace printing
