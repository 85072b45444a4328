#include "shell/print_commands.h"

#include "printing/print_options_dialog.h"
#include "printing/run_progress.h"
#include "progress/job_progress.h"
#include "shell/focus_kept.h"
#include "shell/main_window.h"
#include "shell/questions_box.h"

#include <QApplication>
#include <QStatusBar>
#include <QTimer>

namespace shell {

QString printedMessage(const printing::RunResult &result, int total, const QString &printer)
{
    const QString where = printer.isEmpty() ? QStringLiteral("alla stampante") : QStringLiteral("a %1").arg(printer);
    const int sent = result.printed;
    if (sent == total)
        return total == 1 ? QStringLiteral("1 copia inviata %1").arg(where)
                          : QStringLiteral("%1 copie inviate %2").arg(total).arg(where);
    QString text = sent == 1 ? QStringLiteral("1 copia di %1 inviata %2").arg(total).arg(where)
                             : QStringLiteral("%1 copie di %2 inviate %3").arg(sent).arg(total).arg(where);
    if (result.unconfirmed > 0)
        text += QStringLiteral(" (%1 forse stampate)").arg(result.unconfirmed);
    return text;
}

PrintCommands::PrintCommands(MainWindow &window, std::function<bool()> closing)
    : QObject(&window),
      window_(window),
      closing_(std::move(closing)),
      printer_(std::make_shared<printing::PrinterChoice>()),
      jobs_(std::make_unique<printing::QueueJobFactory>(printer_))
{
    // The scheduler's answers are waited for as any slow work (inside a run, the run's progress
    // stands for them).
    printer_->setWaiting([this](const QFuture<void> &answer) {
        progress::JobProgress shown(&window_,
                                    {QStringLiteral("printerProgress"), QStringLiteral("Stampa"),
                                     QStringLiteral("In attesa del sistema di stampa…"), QString(), 0, QString()});
        shown.wait(work::Job<void>{answer, {}});
    });
}

PrintCommands::~PrintCommands() = default;

bool PrintCommands::hold()
{
    // The command goes off at the first request, and a click queued meanwhile finds it off.
    if (held_ || printing_)
        return false;
    held_ = true;
    emit stateChanged();
    QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] {
        held_ = false;
        emit stateChanged();
    });
    return true;
}

printing::RunResult PrintCommands::print(const QVector<printing::JobSpec> &jobs, QWidget *over)
{
    // One run at a time: a Stampa clicked while one is going is dropped, not queued.
    if (printing_)
        return {};
    printing_ = true;
    emit stateChanged();
    const FocusKept focus;
    window_.settleEditedFields();
    // While the scheduler takes the copies the window keeps answering, its input held; this
    // says how far the run is, and Annulla stops it before the next copy.
    printing::RunResult result;
    {
        progress::JobProgress progress(over ? over : &window_,
                                       {QStringLiteral("printProgress"), QStringLiteral("Stampa"),
                                        QStringLiteral("Stampa in corso: copia 1 di %1").arg(jobs.size()), QString(),
                                        int(jobs.size()), QStringLiteral("Annulla")});
        printing::RunControl control;
        control.progress = [&progress](int done, int total) {
            progress.tell(done, QStringLiteral("Stampa in corso: copia %1 di %2").arg(done + 1).arg(total));
        };
        // A signal to end the program ends the run too, before the next copy.
        control.cancelled = [this, &progress] { return progress.cancelled() || window_.endRequested(); };
        printing::SteppedRun run(jobs, window_.document(), *jobs_, control);
        // Nothing when the program is being ended meanwhile: the run stops where it is.
        if (const std::optional<printing::RunResult> done = progress.wait(printing::runJob(run.start()))) {
            result = *done;
        } else {
            result.ok = false;
            result.cancelled = true;
        }
    }
    printing_ = false;
    emit stateChanged();
    focus.restore();
    // What went where, until the next thing the user does says something else.
    window_.statusBar()->showMessage(printedMessage(result, int(jobs.size()), printer_->current()));
    // Not waited for: the run is over, and the box only tells what happened.
    if (!result.ok && !closing_())
        inform(over ? over : &window_, QStringLiteral("printFailure"), QStringLiteral("Stampa"),
               printing::failureMessage(result), QMessageBox::Warning);
    return result;
}

void PrintCommands::openOptions(const std::function<bool()> &mayPrint,
                                const std::function<void(const printing::RunChoice &)> &exportChosen)
{
    // Made afresh each time, so it always opens with every box checked.
    auto *dialog = new printing::PrintOptionsDialog(&window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &printing::PrintOptionsDialog::printRequested, this,
            [this, dialog, mayPrint, asked = false](const printing::RunChoice &choice) mutable {
                // Asked about the problems once, at the first print of the dialog.
                if (!asked && !mayPrint())
                    return;
                asked = true;
                print(printing::chosenRun(choice, window_.document()), dialog);
            });
    connect(dialog, &printing::PrintOptionsDialog::exportRequested, this, exportChosen);
    dialog->exec();
}

printing::PrinterSelectionDialog *PrintCommands::openPrinterSelection()
{
    printing::PrinterSelectionDialog *dialog = printing::PrinterSelectionDialog::openOrRaise(printerDialog_, printer_);
    if (!dialog) {
        // Nothing to choose from: said, not a dialog that never shows.
        const printing::QueueList queues = printer_->look();
        inform(&window_, QStringLiteral("noPrinter"), QStringLiteral("Scelta Stampante"),
               queues.reached ? QStringLiteral("Nessuna stampante installata.")
                              : QStringLiteral("Impossibile elencare le stampanti: %1.").arg(queues.reason),
               QMessageBox::Information);
    }
    return dialog;
}

void PrintCommands::setJobFactory(std::unique_ptr<printing::PrintJobFactory> factory)
{
    jobs_ = std::move(factory);
}

} // namespace shell
