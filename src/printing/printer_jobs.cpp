#include "printing/printer_jobs.h"

#include "printing/painter_surface.h"
#include "printing/queue_paper.h"

#include <QPageLayout>
#include <QPrinter>

namespace printing {

namespace {

QString unreachable(const QString &name)
{
    return QStringLiteral("la coda di stampa \"%1\" non è raggiungibile "
                          "(il servizio di stampa non risponde)")
        .arg(name);
}

QString refused()
{
    return QStringLiteral("il lavoro di stampa non è stato accettato");
}

// A job dropped between begin() and finish() (only when drawing threw) is still ended by its
// painter, and what was drawn goes out.
class QueueJob : public PrintJob {
public:
    QueueJob(std::shared_ptr<const PrinterChoice> choice, QStringList installed, QPageSize paper,
             QString documentName)
        : choice_(std::move(choice)), installed_(std::move(installed)), paper_(std::move(paper)),
          name_(choice_->current()), document_(std::move(documentName)),
          printer_(QPrinter::HighResolution)
    {
    }

    PrintSurface *begin() override
    {
        if (!ready())
            return nullptr;
        if (!painter_.begin(&printer_)) {
            error_ = refused();
            return nullptr;
        }
        // Points to twips; the device's own metrics give the printable area in dots.
        const QSizeF paper = printer_.pageLayout().fullRect(QPageLayout::Point).size() * 20.0;
        surface_ = std::make_unique<PainterSurface>(painter_, paper,
                                                    QSizeF(printer_.width(), printer_.height()));
        return surface_.get();
    }

    bool finish() override
    {
        surface_.reset();
        if (!painter_.isActive() || !painter_.end()) {
            error_ = refused();
            return false;
        }
        return handedOver();
    }

    QString error() const override { return error_; }

private:
    bool ready()
    {
        const QStringList &installed = installed_;
        if (name_.isEmpty()) {
            error_ = installed.isEmpty()
                         ? QStringLiteral("nessuna stampante installata")
                         : QStringLiteral("nessuna stampante scelta "
                                          "(menu File, \"Scelta Stampante\")");
            return false;
        }
        if (installed.isEmpty()) {
            error_ = unreachable(name_);
            return false;
        }
        if (!installed.contains(name_)) {
            error_ = QStringLiteral("la stampante \"%1\" non è più installata").arg(name_);
            return false;
        }
        // A printer the toolkit cannot open leaves the previous one in place: printing there
        // would send the copy to the wrong printer.
        printer_.setPrinterName(name_);
        if (printer_.outputFormat() != QPrinter::NativeFormat || printer_.printerName() != name_) {
            error_ = unreachable(name_);
            return false;
        }
        printer_.setDocName(document_);
        // The queue's own paper, not the toolkit's A4 of every job; and colour, which a
        // printer without it turns to grey by itself.
        if (paper_.isValid())
            printer_.setPageSize(paper_);
        printer_.setColorMode(QPrinter::Color);
        return true;
    }

    // The toolkit hands the document to the scheduler without saying whether it was taken; a
    // scheduler that went away meanwhile no longer lists the printer. This is the one look-up
    // left for each job.
    bool handedOver()
    {
        if (choice_->installed().contains(name_))
            return true;
        error_ = QStringLiteral("la coda di stampa \"%1\" ha smesso di rispondere durante la "
                                "stampa; la copia potrebbe non essere arrivata")
                     .arg(name_);
        return false;
    }

    std::shared_ptr<const PrinterChoice> choice_;
    QStringList installed_;
    QPageSize paper_;
    QString name_;
    QString document_;
    QPrinter printer_;
    QPainter painter_;
    std::unique_ptr<PainterSurface> surface_;
    QString error_;
};

} // namespace

QueueJobFactory::QueueJobFactory(std::shared_ptr<const PrinterChoice> choice)
    : choice_(std::move(choice))
{
}

void QueueJobFactory::runStarting()
{
    installed_ = choice_->installed();
    paper_ = installed_->contains(choice_->current()) ? queueDefaultPaper(choice_->current()) : QPageSize();
}

std::unique_ptr<PrintJob> QueueJobFactory::create(const QString &documentName)
{
    if (!installed_)
        runStarting();
    return std::make_unique<QueueJob>(choice_, *installed_, paper_, documentName);
}

} // namespace printing
