#include "shell/output_commands.h"

#include "pages/field_rules.h"
#include "printing/pdf_export.h"
#include "shell/focus_kept.h"
#include "shell/main_window.h"
#include "shell/window_pages.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace shell {

namespace {

// Where the last file was written this session: the next export starts there.
QString &lastFolder()
{
    static QString folder = QDir::homePath();
    return folder;
}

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
    QMessageBox box(QMessageBox::Question, QStringLiteral("Esporta PDF"),
                    QStringLiteral("Il file «%1» esiste già.\nSostituirlo?").arg(QDir::toNativeSeparators(path)),
                    QMessageBox::NoButton, over);
    box.setObjectName(QStringLiteral("exportReplace"));
    QPushButton *replace = box.addButton(QStringLiteral("Sostituisci"), QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == replace;
}

} // namespace

void exportPdf(MainWindow &window)
{
    const FocusKept focus;
    QFileDialog ask(&window, QStringLiteral("Esporta PDF"), lastFolder(),
                    QStringLiteral("Documenti PDF (*.pdf)"));
    ask.setObjectName(QStringLiteral("exportPdfDialog"));
    ask.setAcceptMode(QFileDialog::AcceptSave);
    ask.setFileMode(QFileDialog::AnyFile);
    ask.setDefaultSuffix(QStringLiteral("pdf"));
    italian(ask);
    ask.selectFile(QStringLiteral("Dichiarazione ICI.pdf"));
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
    if (exportPdfTo(window, path))
        lastFolder() = QFileInfo(path).absolutePath();
}

bool exportPdfTo(MainWindow &window, const QString &path)
{
    window.settleEditedFields();
    WindowPages pages(window);
    QString error;
    bool written;
    {
        const Busy busy;
        written = printing::exportPdf(path, printing::fullRun(), pages, &error);
    }
    if (written)
        return true;
    // Not waited for: the export is over, and the box only tells what happened.
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Esporta PDF"), error,
                                QMessageBox::Ok, &window);
    box->setObjectName(QStringLiteral("exportFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return false;
}

printing::PreviewDialog *showPrintPreview(MainWindow &window)
{
    window.settleEditedFields();
    const FocusKept focus;
    auto *preview = new printing::PreviewDialog(printing::fullRun(),
                                                std::make_unique<WindowPages>(window), &window);
    preview->setAttribute(Qt::WA_DeleteOnClose);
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
