#pragma once
// Print jobs on the current printer's queue: each job reaches the scheduler as a document of
// its own, under its document name.

#include "printing/print_run.h"
#include "printing/printer_choice.h"

#include <QPageSize>

#include <optional>

namespace printing {

// Jobs on the queue of the printer current when each job starts.
class QueueJobFactory : public PrintJobFactory {
public:
    explicit QueueJobFactory(std::shared_ptr<const PrinterChoice> choice);
    // The installed printers are listed, and the current one's paper read, once for the run.
    void runStarting() override;
    std::unique_ptr<PrintJob> create(const QString &documentName) override;

private:
    std::shared_ptr<const PrinterChoice> choice_;
    std::optional<QStringList> installed_;
    QPageSize paper_;
};

} // namespace printing
