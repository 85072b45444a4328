#pragma once
// "Scelta Stampante": picks, among the installed printers, the one the program prints on. The
// dialog is modeless and a window of its own: the pages stay usable while it is open, and it
// stays open when the main window is closed.

#include "printing/printer_choice.h"

#include "printing/tool_dialog.h"
#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace printing {

class PrinterSelectionDialog : public ToolDialog {
    Q_OBJECT
public:
    // Shows the dialog held in `open`, brought to the front as it is when it is already open;
    // otherwise a new one filled with the installed printers. With no printer installed nothing
    // is shown and nullptr comes back.
    static PrinterSelectionDialog *openOrRaise(QPointer<PrinterSelectionDialog> &open,
                                               std::shared_ptr<PrinterChoice> choice);

private:
    explicit PrinterSelectionDialog(std::shared_ptr<PrinterChoice> choice);
    // False when no printer is installed.
    bool fill();
    void setta();

    std::shared_ptr<PrinterChoice> choice_;
    QComboBox *list_;
    QPushButton *set_;
};

} // namespace printing
