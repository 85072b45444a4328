#include "shell/output_commands.h"

#include "archive_ui/archive_commands.h"
#include "common/program_settings.h"
#include "declaration/keyed_values.h"
#include "pages/field_rules.h"
#include "printing/pdf_export.h"
#include "printing/run_progress.h"
#include "shell/focus_kept.h"
#include "shell/main_window.h"
#include "shell/questions_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QUrl>

namespace shell {

namespace {

const QString kPdfFolders = QStringLiteral("pdf");

// The drawing takes a moment; the pointer says so.
class Busy {
public:
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
};

// The toolkit's file dialog speaks English unless told otherwise: its labels are set here, its
// list shows names only (no English column heads), and replacing a file is asked in Italian.
void italian(QFileDialog &ask)
{
    ask.setLabelText(QFileDialog::LookIn, QStringLiteral("Cerca in:"));
    ask.setLabelText(QFileDialog::FileName, QStringLiteral("Nome del file:"));
    ask.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo di file:"));
    ask.setLabelText(QFileDialog::Accept, QStringLiteral("Salva"));
    ask.setLabelText(QFileDialog::Reject, QStringLiteral("Annulla"));
    ask.setViewMode(QFileDialog::List);
    ask.setSidebarUrls({QUrl::fromLocalFile(QDir::homePath())});
    ask.setOption(QFileDialog::DontConfirmOverwrite);
}

bool replaceConfirmed(QWidget *over, const QString &path)
{
    return question(over, QStringLiteral("exportReplace"), QMessageBox::Question, QStringLiteral("Esporta PDF"),
                    QStringLiteral("Il file «%1» esiste già.\nSostituirlo?").arg(QDir::toNativeSeparators(path)), {},
                    {{QStringLiteral("&Sostituisci"), QMessageBox::AcceptRole},
                     {QStringLiteral("&Annulla"), QMessageBox::RejectRole}},
                    1, 1)
           == 0;
}

} // namespace

QString proposedName(declaration::Document &d)
{
    // Named after the taxpayer, as typed on the front.
    QString name = declaration::taxpayerName(d.capture());
    // Nothing of a name that would make another path or an unreadable file name.
    name.replace(u'/', u' ').remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    name = name.simplified();
    if (name.isEmpty() || name.startsWith(u'.'))
        name = QStringLiteral("Dichiarazione ICI");
    return name;
}

QString proposedPdfPath(MainWindow &window)
{
    const QString file = window.currentFile();
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        return info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".pdf");
    }
    // A declaration never saved is named after its taxpayer, as typed on the front.
    return files::rememberedFolder(kPdfFolders) + u'/' + proposedName(window.document()) + QStringLiteral(".pdf");
}

void exportPdf(MainWindow &window, const printing::RunChoice &choice)
{
    if (!window.mayOutput(MainWindow::Output::Export))
        return;
    const FocusKept focus;
    window.settleEditedFields();
    const QFileInfo proposed(proposedPdfPath(window));
    QFileDialog ask(&window, QStringLiteral("Esporta PDF"), proposed.absolutePath(),
                    QStringLiteral("Documenti PDF (*.pdf)"));
    ask.setObjectName(QStringLiteral("exportPdfDialog"));
    ask.setAcceptMode(QFileDialog::AcceptSave);
    ask.setFileMode(QFileDialog::AnyFile);
    ask.setDefaultSuffix(QStringLiteral("pdf"));
    // The toolkit's own dialog, which takes the check box below.
    ask.setOption(QFileDialog::DontUseNativeDialog);
    italian(ask);
    ask.selectFile(proposed.fileName());
    auto *together = new QCheckBox(QStringLiteral("Fronte e retro insieme"), &ask);
    together->setObjectName(QStringLiteral("frontAndBackTogether"));
    together->setToolTip(
        QStringLiteral("Ogni copia con il suo retro subito dopo il fronte, per stampare su due facciate"));
    together->setChecked(choice.frontAndBackTogether);
    if (auto *grid = qobject_cast<QGridLayout *>(ask.layout()))
        grid->addWidget(together, grid->rowCount(), 0, 1, -1);
    // A file not to be replaced sends the user back to the choice of a name.
    QString path;
    while (path.isEmpty() && ask.exec() == QDialog::Accepted && !ask.selectedFiles().isEmpty()) {
        const QString chosen = ask.selectedFiles().constFirst();
        if (!QFileInfo::exists(chosen) || replaceConfirmed(&window, chosen))
            path = chosen;
    }
    focus.restore();
    if (path.isEmpty())
        return;
    printing::RunChoice chosen = choice;
    chosen.frontAndBackTogether = together->isChecked();
    if (exportPdfTo(window, path, printing::chosenRun(chosen, window.document())))
        files::rememberFolder(kPdfFolders, path);
}

bool exportPdfTo(MainWindow &window, const QString &path)
{
    return exportPdfTo(window, path, printing::fullRun(window.document()));
}

bool exportPdfTo(MainWindow &window, const QString &path, const QVector<printing::JobSpec> &jobs)
{
    window.settleEditedFields();
    declaration::Document &pages = window.document();
    QString error;
    bool written;
    bool stopped;
    // The one guard of every output: never the archive's files, nor the declaration's own.
    if (const std::optional<QString> refusal = archive_ui::ArchiveCommands::outputRefused(
            path, window.currentFile().isEmpty() ? QStringList() : QStringList{window.currentFile()})) {
        error = *refusal;
        written = stopped = false;
    } else {
        const Busy busy;
        // The declaration's own file is never replaced by its PDF.
        const QStringList readFrom = window.currentFile().isEmpty() ? QStringList() : QStringList{window.currentFile()};
        progress::JobProgress progress(&window, printing::runLook(QStringLiteral("Esporta PDF"),
                                                                  QStringLiteral("Esportazione"), int(jobs.size())));
        printing::PdfExport exporting(path, jobs, pages, readFrom,
                                      printing::runControl(progress, QStringLiteral("Esportazione"),
                                                           [&window] { return window.endRequested(); }));
        // Nothing when the program is being ended meanwhile: nothing is written then.
        const std::optional<bool> done = progress.wait(printing::runJob(exporting.start()));
        written = done.value_or(false);
        error = exporting.error();
        stopped = !written && (!done || progress.cancelled() || window.endRequested());
    }
    // Stopped on purpose: nothing was written, and nothing went wrong to tell of.
    if (stopped) {
        if (!window.endRequested())
            window.statusBar()->showMessage(QStringLiteral("Esportazione annullata: nessun file scritto."), 10000);
        return false;
    }
    if (written) {
        // Where it went, and a way to look at it in the desktop's viewer.
        auto *done = window.findChild<QLabel *>(QStringLiteral("exportDone"));
        if (!done) {
            done = new QLabel(&window);
            done->setObjectName(QStringLiteral("exportDone"));
            done->setTextFormat(Qt::RichText);
            done->setOpenExternalLinks(true);
            done->setTextInteractionFlags(Qt::TextBrowserInteraction);
            window.statusBar()->addWidget(done, 1);
        }
        const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        done->setText(QStringLiteral("PDF esportato in «%1» — <a href=\"%2\">Apri il PDF</a>")
                          .arg(shown.toHtmlEscaped(), QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())
                                                          .toString(QUrl::FullyEncoded)
                                                          .toHtmlEscaped()));
        done->show();
        return true;
    }
    // Not waited for: the export is over, and the box only tells what happened.
    inform(&window, QStringLiteral("exportFailure"), QStringLiteral("Esporta PDF"), error, QMessageBox::Warning);
    return false;
}

printing::PreviewDialog *showPrintPreview(MainWindow &window)
{
    if (!window.mayOutput(MainWindow::Output::Preview))
        return nullptr;
    window.settleEditedFields();
    const FocusKept focus;
    auto *preview = new printing::PreviewDialog(printing::fullRun(window.document()), window.document(), &window);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setEndingAsked([&window] { return window.endRequested(); });
    QObject::connect(preview, &printing::PreviewDialog::printRequested, preview,
                     [&window, preview](const QVector<printing::JobSpec> &jobs) {
                         const printing::RunResult result = window.print(jobs, preview);
                         // A run that stopped short leaves the preview open under its message.
                         if (result.ok && result.printed == jobs.size())
                             preview->accept();
                     });
    QObject::connect(preview, &QDialog::finished, &window, [focus] { focus.restore(); });
    preview->open();
    return preview;
}

} // namespace shell
