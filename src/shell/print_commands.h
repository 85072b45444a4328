#pragma once
// The window's printing: the current printer, where its jobs go, and the run of copies with how
// far it is and a way to stop it. The window routes "Stampa", "Opzioni di stampa…" and "Scelta
// Stampante" here, and sets its print commands from running() and held().

#include "printing/print_run.h"
#include "printing/printer_jobs.h"
#include "printing/printer_selection_dialog.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace shell {

class MainWindow;

// What a run sent, as the status bar says it once the run is over: "12 copie inviate a
// ufficio", or how many of how many.
QString printedMessage(const printing::RunResult &result, int total, const QString &printer);

class PrintCommands : public QObject {
    Q_OBJECT
public:
    // `window`: what is printed, what the progress and the messages stand over, whose status bar
    // says what a run sent; `closing`: whether the window is going, when a failure is no longer
    // told.
    PrintCommands(MainWindow &window, std::function<bool()> closing);
    ~PrintCommands() override;

    // Prints `jobs` on the current printer, showing how far the run is with a way to stop it.
    // A run that fails or is stopped shows one message over `over` (the window when null),
    // without waiting for it to be read; the outcome comes back as well. While a run is going a
    // second call does nothing.
    printing::RunResult print(const QVector<printing::JobSpec> &jobs, QWidget *over = nullptr);
    // "Stampa" asked for. A double click, or a second impatient one, is one request: false while
    // a run is going or was just asked for; else true, and held() from now on until the run is
    // over and the time of a double click has passed since the request, whichever comes last.
    bool hold();
    bool running() const { return printing_; }
    bool held() const { return held_; }

    // "Opzioni di stampa…": the print options, modal; returns when they are closed. `mayPrint`
    // is asked once, at the first print of the dialog; its export goes to `exportChosen`.
    void openOptions(const std::function<bool()> &mayPrint,
                     const std::function<void(const printing::RunChoice &)> &exportChosen);
    // "Scelta Stampante": the printer choice, modeless; nullptr when no printer is installed.
    printing::PrinterSelectionDialog *openPrinterSelection();
    // The current printer: the system's default until the user picks another.
    const std::shared_ptr<printing::PrinterChoice> &printerChoice() const { return printer_; }
    // Where print jobs go; a queue of the current printer unless replaced (tests count jobs).
    void setJobFactory(std::unique_ptr<printing::PrintJobFactory> factory);

signals:
    // running() or held() changed: the print commands follow.
    void stateChanged();

private:
    MainWindow &window_;
    std::function<bool()> closing_;
    bool printing_ = false;
    bool held_ = false;
    std::shared_ptr<printing::PrinterChoice> printer_;
    std::unique_ptr<printing::PrintJobFactory> jobs_;
    QPointer<printing::PrinterSelectionDialog> printerDialog_;
};

} // namespace shell
