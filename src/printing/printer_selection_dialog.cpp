#include "printing/printer_selection_dialog.h"

#include "pages/twips.h"

namespace printing {

PrinterSelectionDialog::PrinterSelectionDialog(std::shared_ptr<PrinterChoice> choice)
    : ToolDialog(nullptr, QStringLiteral("frmset"), QStringLiteral("Scelta Stampante"), QSizeF(4680, 420)),
      choice_(std::move(choice))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A tool window would not keep the program running; this one must, once the main window
    // has been closed with the dialog still open.
    setAttribute(Qt::WA_QuitOnClose);
    const pages::Twips t = pages::Twips::of(this);
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("Combo1"));
    list_->setEditable(false);
    list_->setGeometry(t.toPxRect(QRectF(90, 60, 3735, 315)));
    set_ = new QPushButton(QStringLiteral("Setta"), this);
    set_->setObjectName(QStringLiteral("Command1"));
    set_->setAutoDefault(false);
    set_->setGeometry(t.toPxRect(QRectF(3930, 60, 735, 345)));
    connect(set_, &QPushButton::clicked, this, &PrinterSelectionDialog::setta);
}

bool PrinterSelectionDialog::fill()
{
    list_->clear();
    const QStringList installed = choice_->installed();
    list_->addItems(installed);
    if (installed.isEmpty())
        return false;
    list_->setCurrentIndex(0);
    const int current = installed.indexOf(choice_->current());
    if (current >= 0)
        list_->setCurrentIndex(current);
    return true;
}

// The printer is looked up again: one removed while the dialog was open is not made current.
// Every match counts, so of printers bearing the same name the last one wins.
void PrinterSelectionDialog::setta()
{
    const QString chosen = list_->currentText();
    for (const QString &name : choice_->installed())
        if (name == chosen)
            choice_->setCurrent(name);
    close();
}

PrinterSelectionDialog *PrinterSelectionDialog::openOrRaise(QPointer<PrinterSelectionDialog> &open,
                                                            std::shared_ptr<PrinterChoice> choice)
{
    if (open) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto *dialog = new PrinterSelectionDialog(std::move(choice));
    if (!dialog->fill()) {
        delete dialog;
        return nullptr;
    }
    open = dialog;
    dialog->QDialog::show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

} // namespace printing
