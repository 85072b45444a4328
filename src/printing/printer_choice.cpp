#include "printing/printer_choice.h"

#include <QPrinterInfo>

namespace printing {

PrinterChoice::PrinterChoice() : installed_([] { return QPrinterInfo::availablePrinterNames(); }) {}

PrinterChoice::PrinterChoice(Lister installed, QString current)
    : installed_(std::move(installed)), current_(std::move(current))
{
}

QString PrinterChoice::current() const
{
    if (!current_)
        current_ = QPrinterInfo::defaultPrinterName();
    return *current_;
}

} // namespace printing
