/*
 * Draws each copy into a PDF held in memory and submits it to a print queue. The factory looks the
 * queues up once per run and gives every job that same snapshot; begin() checks the queue against
 * it and opens the PDF, the caller draws, and finish() closes the document before sending it from
 * another thread. Accepted job numbers gather in a list shared by the factory and its jobs.
 */
#include "printing/printer_jobs.h"

#include "common/job.h"
#include "printing/painter_surface.h"
#include "printing/queue_paper.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>

namespace printing {

namespace {

constexpr int kDotsPerInch = 1200;

class QueueJob : public PrintJob {
public:
    // media_ is worked out from the members queue_ and queues_, not from the moved-from
    // parameters, so both must stay declared before it.
    QueueJob(std::shared_ptr<const PrinterChoice> choice, QString queue, QueueList queues, QString documentName,
             const CupsTimeouts &timeouts, std::shared_ptr<QList<int>> accepted)
        : choice_(std::move(choice)),
          queue_(std::move(queue)),
          queues_(std::move(queues)),
          document_(std::move(documentName)),
          timeouts_(timeouts),
          media_(sheetMedia(queues_.media.value(queue_), queues_.paper.value(queue_))),
          accepted_(std::move(accepted))
    {}

    PrintSurface *begin() override
    {
        if (!ready())
            return nullptr;
        buffer_.open(QIODevice::WriteOnly);
        writer_.emplace(&buffer_);
        writer_->setResolution(kDotsPerInch);
        writer_->setTitle(document_);
        writer_->setCreator(QStringLiteral("Dichiarazione ICI"));
        // A4 where the queue has it; else the queue's own paper, the sheet fitted to it.
        const QPageSize paper = paperNamed(media_);
        // With no valid paper for the medium, the writer keeps its default page size.
        if (paper.isValid())
            writer_->setPageSize(paper);
        if (!painter_.begin(&*writer_)) {
            error_ = QStringLiteral("il documento da stampare non si è potuto preparare");
            return nullptr;
        }
        // A point is 20 twips, so a sheet 595 points wide is 11900 twips; the writer's width and
        // height are its drawable area in device dots.
        const QSizeF sheet = writer_->pageLayout().fullRect(QPageLayout::Point).size() * 20.0;
        surface_ = std::make_unique<PainterSurface>(painter_, sheet, QSizeF(writer_->width(), writer_->height()));
        return surface_.get();
    }

    // The copy goes out when the scheduler accepts its document, on a thread of its own; it is
    // waited for as the printer choice says (the window answering meanwhile).
    bool finish() override
    {
        // The order matters: the surface draws through the painter, and the painter must end
        // before its writer goes. Ending it completes the PDF, so the buffer is read only
        // afterwards. An inactive painter, as after a failed begin(), ends here with nothing
        // submitted.
        surface_.reset();
        if (!painter_.isActive() || !painter_.end()) {
            error_ = QStringLiteral("il documento da stampare non si è potuto preparare");
            return false;
        }
        writer_.reset();
        const QByteArray pdf = buffer_.data();
        // The worker gets its own copies and never touches this job, whose members stay with the
        // waiting thread.
        const QString queue = queue_, title = document_, media = media_;
        const CupsTimeouts timeouts = timeouts_;
        const QFuture<Submission> answer = work::elsewhere<Submission>(
            [queue, title, pdf, media, timeouts] { return submitPdf(queue, title, pdf, media, timeouts); });
        choice_->wait(QFuture<void>(answer));
        const Submission s = answer.result();
        if (!s.accepted)
            error_ = s.reason;
        else
            accepted_->append(s.jobId);
        // Lets the run tell a refused copy from one that may be on paper although no answer came.
        unanswered_ = s.unanswered;
        return s.accepted;
    }

    QString error() const override { return error_; }
    bool mayHavePrinted() const override { return unanswered_; }

private:
    bool ready()
    {
        // Checked before the names: a list from an unreached scheduler cannot show whether a
        // printer is installed.
        if (!queues_.reached) {
            error_ =
                queue_.isEmpty()
                    ? queues_.reason
                    : QStringLiteral("la coda di stampa \"%1\" non è raggiungibile (%2)").arg(queue_, queues_.reason);
            return false;
        }
        if (queue_.isEmpty()) {
            error_ = queues_.names.isEmpty() ? QStringLiteral("nessuna stampante installata")
                                             : QStringLiteral("nessuna stampante scelta "
                                                              "(menu File, \"Scelta Stampante\")");
            return false;
        }
        if (!queues_.names.contains(queue_)) {
            error_ = QStringLiteral("la stampante \"%1\" non è più installata").arg(queue_);
            return false;
        }
        return true;
    }

    std::shared_ptr<const PrinterChoice> choice_;
    QString queue_;
    QueueList queues_;
    QString document_;
    CupsTimeouts timeouts_;
    QString media_; // what the job asks the queue for
    std::shared_ptr<QList<int>> accepted_;
    bool unanswered_ = false;
    // Buffer, writer, painter and surface each rely on the one before. Destruction runs backwards,
    // so a job dropped halfway takes them down in a valid order.
    QBuffer buffer_;
    std::optional<QPdfWriter> writer_;
    QPainter painter_;
    std::unique_ptr<PainterSurface> surface_;
    QString error_;
};

} // namespace

QueueJobFactory::QueueJobFactory(std::shared_ptr<const PrinterChoice> choice, const CupsTimeouts &timeouts)
    : choice_(std::move(choice)), timeouts_(timeouts)
{}

void QueueJobFactory::runStarting()
{
    // Replaces the previous run's snapshot, so printers added or removed since then are noticed.
    queues_ = choice_->look();
}

std::unique_ptr<PrintJob> QueueJobFactory::create(const QString &documentName)
{
    // Covers a job created without a run. A snapshot that did not reach the scheduler still counts
    // as one: it is not asked again, and each job's begin() reports the reason.
    if (!queues_)
        runStarting();
    return std::make_unique<QueueJob>(choice_, choice_->current(), *queues_, documentName, timeouts_, accepted_);
}

} // namespace printing
