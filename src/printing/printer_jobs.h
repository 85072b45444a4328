#pragma once
// Print jobs on the current printer's queue: each job reaches the scheduler as a document of
// its own, under its document name.

#include "printing/print_run.h"
#include "printing/printer_choice.h"

namespace printing {

// Jobs on the queue of the printer current when each job starts.
class QueueJobFactory : public PrintJobFactory {
public:
    explicit QueueJobFactory(std::shared_ptr<const PrinterChoice> choice);
    std::unique_ptr<PrintJob> create(const QString &documentName) override;

private:
    std::shared_ptr<const PrinterChoice> choice_;
};

} // namespace printing
