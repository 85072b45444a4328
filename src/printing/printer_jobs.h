#pragma once
// Print jobs on the current printer's queue. Each copy is drawn into a PDF document of its own
// and handed to the print scheduler as a job under its document name; a copy has gone out once
// the scheduler accepted its document, and a refusal is reported, never taken for success.

#include "printing/print_run.h"
#include "printing/printer_choice.h"

#include <optional>

namespace printing {

// Jobs on the queue of the printer current when the run starts.
class QueueJobFactory : public PrintJobFactory {
public:
    explicit QueueJobFactory(std::shared_ptr<const PrinterChoice> choice, const CupsTimeouts &timeouts = {});
    // The scheduler is asked once for the run: the installed queues, the current one's paper.
    void runStarting() override;
    std::unique_ptr<PrintJob> create(const QString &documentName) override;
    // The scheduler's numbers of the jobs it accepted, in the order they were sent.
    const QList<int> &accepted() const { return *accepted_; }

private:
    std::shared_ptr<const PrinterChoice> choice_;
    CupsTimeouts timeouts_;
    std::optional<QueueList> queues_;
    std::shared_ptr<QList<int>> accepted_ = std::make_shared<QList<int>>();
};

} // namespace printing
