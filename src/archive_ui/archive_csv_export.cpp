/*
 * Asks for a year and a file, has the archive front write the CSV, and returns the sentence for
 * the status bar. exportArchiveCsv() runs the dialog, whose accept() lets through only a path in
 * an existing folder, then passes path and year to runCsvExport(). That function waits on the job
 * from csvJob(), which turns the front's exported and failed signals into a single future, matched
 * by ticket. The front must stay alive throughout, as dialog and job hold it by reference.
 */
#include "archive_ui/archive_csv_export.h"

#include "archive_ui/archive_years.h"
#include "common/program_settings.h"
#include "progress/job_progress.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace archive_ui {

using files::rememberedFolder;
using files::rememberFolder;

namespace {

// The key for the remembered folder. proposeFile() reads with it and exportArchiveCsv() writes
// with it, so both must use the same one.
const QString kCsvFolders = QStringLiteral("csv");

} // namespace

CsvExportDialog::CsvExportDialog(archive::ArchiveFront &front, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("csvExport"));
    setWindowTitle(QStringLiteral("Esporta CSV"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Una riga per ogni immobile dichiarato, dall'ultima revisione di ogni "
                                            "dichiarazione; campi separati da «;», in UTF-8."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    year_ = new QComboBox(this);
    year_->setObjectName(QStringLiteral("year"));
    fillReceiptYears(year_, front);
    form->addRow(QStringLiteral("&Anno di ricezione:"), year_);
    auto *fileRow = new QHBoxLayout;
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("file"));
    file_->setMinimumWidth(file_->fontMetrics().horizontalAdvance(u'M') * 30);
    auto *browse = new QPushButton(QStringLiteral("S&foglia…"), this);
    // Without this, Enter in the dialog could press the browse button instead of the export
    // button.
    browse->setAutoDefault(false);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    auto *fileLabel = new QLabel(QStringLiteral("Fil&e:"), this);
    fileLabel->setBuddy(file_);
    form->addRow(fileLabel, fileRow);
    layout->addLayout(form);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(message_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Esporta"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CsvExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the years are filled in, so filling the list does not trigger proposals. The
    // call to proposeFile() below makes the first one.
    connect(year_, &QComboBox::currentIndexChanged, this, &CsvExportDialog::proposeFile);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Esporta CSV"), path(),
                                                          QStringLiteral("CSV (*.csv);;Tutti i file (*)"));
        // Cancelling the file dialog gives an empty name and leaves the field as it was.
        if (!file.isEmpty())
            file_->setText(QDir::toNativeSeparators(file));
    });
    proposeFile();
    year_->setFocus();
}

QString CsvExportDialog::proposedName(int year)
{
    return year > 0 ? QStringLiteral("archivio-%1.csv").arg(year) : QStringLiteral("archivio.csv");
}

int CsvExportDialog::year() const
{
    return chosenYear(year_);
}

QString CsvExportDialog::path() const
{
    const QString text = file_->text().trimmed();
    // An empty field stays an empty path, which accept() relies on to ask for a file. Other text
    // becomes absolute, so a relative name is resolved against the program's current folder.
    return text.isEmpty() ? QString() : QFileInfo(QDir::fromNativeSeparators(text)).absoluteFilePath();
}

void CsvExportDialog::proposeFile()
{
    const QString text = file_->text().trimmed();
    if (!text.isEmpty() && text != proposed_)
        return;
    const QString folder = text.isEmpty() ? rememberedFolder(kCsvFolders) : QFileInfo(text).absolutePath();
    proposed_ = QDir::toNativeSeparators(folder + u'/' + proposedName(year()));
    file_->setText(proposed_);
}

void CsvExportDialog::accept()
{
    const QString file = path();
    if (file.isEmpty()) {
        message_->setText(QStringLiteral("Indicare il file in cui scrivere il CSV."));
        return;
    }
    const QFileInfo info(file);
    // Tested before the question about replacing, because a folder exists too and would otherwise
    // be offered for replacement.
    if (info.isDir()) {
        message_->setText(QStringLiteral("«%1» è una cartella: indicare un file.").arg(QDir::toNativeSeparators(file)));
        return;
    }
    if (!info.absoluteDir().exists()) {
        message_->setText(
            QStringLiteral("La cartella «%1» non esiste.").arg(QDir::toNativeSeparators(info.absolutePath())));
        return;
    }
    // No is the default, and closing the box counts as No. The dialog then stays open with its
    // fields unchanged, so another name can be given.
    if (info.exists()
        && QMessageBox::question(this, QStringLiteral("Esporta CSV"),
                                 QStringLiteral("«%1» esiste già. Sostituirlo?").arg(info.fileName()),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    QDialog::accept();
}

namespace {

// What an export answers: the rows written, or why none were.
struct CsvAnswer {
    std::optional<int> rows;
    QString failure;
};

// Starts the export and returns its future together with the function that cancels it. The promise
// is shared because QPromise cannot be copied and both signal handlers need it; whichever handler
// matches first disconnects both, so the promise is finished once.
work::Job<CsvAnswer> csvJob(archive::ArchiveFront &front, const QString &path, int year, QObject *context)
{
    auto promise = std::make_shared<QPromise<CsvAnswer>>();
    promise->start();
    // Holds 0 until exportCsv() returns the real ticket. The handlers share this value since they
    // are connected before the request is made, and they compare it when a signal arrives, so the
    // answer has to be delivered after exportCsv() has returned.
    auto ticket = std::make_shared<quint64>(0);
    auto connections = std::make_shared<QList<QMetaObject::Connection>>();
    const auto answer = [promise, connections](CsvAnswer a) {
        for (const QMetaObject::Connection &c : *connections)
            QObject::disconnect(c);
        promise->addResult(std::move(a));
        promise->finish();
    };
    *connections << QObject::connect(&front, &archive::ArchiveFront::exported, context,
                                     [ticket, answer](quint64 t, int written) {
                                         if (t == *ticket)
                                             answer({written, {}});
                                     });
    *connections << QObject::connect(&front, &archive::ArchiveFront::failed, context,
                                     [ticket, answer](quint64 t, archive::ErrorKind, const QString &message) {
                                         if (t == *ticket)
                                             answer({std::nullopt, message});
                                     });
    *ticket = front.exportCsv(path, year);
    return {promise->future(), [&front, ticket] { front.cancel(*ticket); }};
}

} // namespace

std::optional<int> runCsvExport(QWidget *parent, archive::ArchiveFront &front, const QString &path, int year,
                                QString *error, QAction *command)
{
    // Annulla leaves no file: the archive writes it whole or not at all, in one read.
    QObject context;
    progress::JobProgress shown(parent,
                                {QStringLiteral("csvProgress"), QStringLiteral("Esporta CSV"),
                                 QStringLiteral("Esportazione in corso: %1").arg(QFileInfo(path).fileName()),
                                 QStringLiteral("Annullamento dell'esportazione…")},
                                command);
    const std::optional<CsvAnswer> answer = shown.wait(csvJob(front, path, year, &context));
    // The caller may pass a null error. It is written only when an answer came that carries no
    // rows.
    if (answer && !answer->rows && error)
        *error = answer->failure;
    return answer ? answer->rows : std::nullopt;
}

std::optional<QString> exportArchiveCsv(QWidget *parent, archive::ArchiveFront &front, QAction *command)
{
    CsvExportDialog dialog(front, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString path = dialog.path();
    // Remembered before the export runs, so the folder is proposed again even if writing there
    // fails.
    rememberFolder(kCsvFolders, path);
    QString error;
    const std::optional<int> rows = runCsvExport(parent, front, path, dialog.year(), &error, command);
    if (!rows) {
        QMessageBox::warning(parent, QStringLiteral("Esporta CSV"), error);
        return std::nullopt;
    }
    const QString where = QDir::toNativeSeparators(path);
    // The path is filled in last, so a %1 or %2 inside a file name is not replaced. 1 row takes
    // the singular sentence; 0 or 120 rows take the plural.
    return *rows == 1 ? QStringLiteral("Esportata 1 riga in %1.").arg(where)
                      : QStringLiteral("Esportate %1 righe in %2.").arg(*rows).arg(where);
}

} // namespace archive_ui
