#include "printing/printer_choice.h"

#include <QPrinterInfo>

namespace printing {

PrinterChoice::PrinterChoice()
    : installed_([] { return QPrinterInfo::availablePrinterNames(); }),
      current_(QPrinterInfo::defaultPrinterName())
{
}

PrinterChoice::PrinterChoice(Lister installed, QString current)
    : installed_(std::move(installed)), current_(std::move(current))
{
}

} // namespace printing
