#pragma once
// The main window: a multi-document frame holding the two declaration pages, with the toolbar
// that switches, clears and prints them, and the File menu.

#include "pages/page_factory.h"
#include "printing/print_run.h"
#include "printing/printer_selection_dialog.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QToolBar>

namespace shell {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Loads page 2 hidden, shows page 1 maximised, then shows the frame maximised.
    void initialise();

    // The pages, created anew (empty, loaded) when they are not open.
    pages::PageWindow *page1();
    pages::PageWindow *page2();
    // The page currently shown, or nullptr.
    pages::PageWindow *visiblePage() const;

    // The toolbar's command dispatch: "Ava", "Die", "Dell", "Print"; any other key does nothing.
    void command(const QString &key);

    // Prints `jobs` on the current printer, showing how far the run is with a way to stop it.
    // A run that fails or is stopped shows one message over `over` (the main window when
    // null), without waiting for it to be read; the outcome comes back as well. While a run is
    // going the print commands are off, and a second call does nothing.
    printing::RunResult print(const QVector<printing::JobSpec> &jobs, QWidget *over = nullptr);
    // "Opzioni di Stampa": the print options, modal; returns when they are closed.
    void openPrintOptions();
    // "Scelta Stampante": the printer choice, modeless; nullptr when no printer is installed.
    printing::PrinterSelectionDialog *openPrinterSelection();
    // The current printer: the system's default until the user picks another.
    const std::shared_ptr<printing::PrinterChoice> &printerChoice() const { return printer_; }
    // Where print jobs go; a queue of the current printer unless replaced (tests count jobs).
    void setJobFactory(std::unique_ptr<printing::PrintJobFactory> factory);

    QMdiArea *mdiArea() const { return mdi_; }
    QToolBar *toolbar() const { return toolbar_; }
    QAction *toolbarAction(const QString &key) const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    pages::PageWindow *page(pages::PageId id);
    void showOnly(pages::PageId shown);
    void buildToolbar();
    void buildMenu();
    // The commands that start a run: off while one is going.
    void setPrintCommandsEnabled(bool enabled);

    QMdiArea *mdi_;
    QToolBar *toolbar_ = nullptr;
    QPointer<pages::PageWindow> page1_, page2_;
    bool ending_ = false;
    bool busy_ = false;
    bool printing_ = false;
    QAction *printOptions_ = nullptr;
    std::shared_ptr<printing::PrinterChoice> printer_;
    std::unique_ptr<printing::PrintJobFactory> jobs_;
    QPointer<printing::PrinterSelectionDialog> printerDialog_;
};

} // namespace shell
