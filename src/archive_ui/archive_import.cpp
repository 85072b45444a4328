/*
 * Carries an import from the choice of files to the closing summary. importIntoArchive asks for
 * the files and passes them to runImport, which turns the front's signals into a job through
 * importJob and waits for it behind a progress window. The slots of that job share one promise and
 * one ticket, and the first final signal with that ticket settles the outcome as a result or a
 * failure text. A wait that ends without an outcome means the program is ending, so the import is
 * stopped and reported on standard error instead of in a dialog.
 */
#include "archive_ui/archive_import.h"

#include "common/program_settings.h"
#include "progress/job_progress.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace archive_ui {

using files::rememberedFolder;
using files::rememberFolder;

namespace {

QString countOf(int n, const QString &one, const QString &many)
{
    // The singular text carries its own number and is used as it is; every other count goes into
    // %1, zero included: 0 gives "Registrate 0 dichiarazioni".
    return n == 1 ? one : many.arg(n);
}

// How long an ending program waits for the file being imported to be committed.
constexpr int kImportEndWaitMs = 30000;

} // namespace

namespace {

// What an import answers: what it did, or why it could not start.
struct ImportAnswer {
    // Empty when the import failed, and then `failure` has the text to show; otherwise `failure`
    // stays empty.
    std::optional<archive::ImportResult> result;
    QString failure;
};

// The import of `files` as a job: each file begun is a step of its progress; stopping it lets
// the file under way finish (it is whole or not there).
work::Job<ImportAnswer> importJob(archive::ArchiveFront &front, const QStringList &files, QObject *context)
{
    // A QPromise can be moved but not copied, and several slots need this one, so they share it.
    auto promise = std::make_shared<QPromise<ImportAnswer>>();
    promise->start();
    promise->setProgressRange(0, int(files.size()));
    // The slots are connected before the ticket exists, so they read it through this shared value,
    // filled in once importFiles returns. A signal sent before that return would not match.
    auto ticket = std::make_shared<quint64>(0);
    auto connections = std::make_shared<QList<QMetaObject::Connection>>();
    const auto answer = [promise, connections](ImportAnswer a) {
        // The connections go first, so that no later signal reaches a promise already finished.
        for (const QMetaObject::Connection &c : *connections)
            QObject::disconnect(c);
        promise->addResult(std::move(a));
        promise->finish();
    };
    *connections << QObject::connect(
        &front, &archive::ArchiveFront::importProgress, context,
        [promise, ticket](quint64 t, int n, int total, const QString &file) {
            // `n` counts from 1 and names the file just begun, so the bar stands at the files done
            // before it: with the text at 3/40 the value is 2.
            if (t == *ticket)
                promise->setProgressValueAndText(
                    n - 1, QStringLiteral("%1/%2 %3").arg(n).arg(total).arg(QFileInfo(file).fileName()));
        });
    *connections << QObject::connect(&front, &archive::ArchiveFront::imported, context,
                                     [ticket, answer](quint64 t, const archive::ImportResult &r) {
                                         if (t == *ticket)
                                             answer({r, {}});
                                     });
    *connections << QObject::connect(&front, &archive::ArchiveFront::failed, context,
                                     [ticket, answer](quint64 t, archive::ErrorKind, const QString &message) {
                                         // Searches and revision lists report their failures by
                                         // this same signal; the ticket alone says that this one
                                         // is the import's.
                                         if (t == *ticket)
                                             answer({std::nullopt, message});
                                     });
    *ticket = front.importFiles(files);
    // Cancelling only asks the front to stop. The future still ends through `imported` or
    // `failed`, so the front must outlive the job.
    return {promise->future(), [&front] { front.cancelImport(); }};
}

} // namespace

std::optional<archive::ImportResult> runImport(QWidget *parent, archive::ArchiveFront &front, const QStringList &files,
                                               QAction *command)
{
    // Receiver of the job's three connections: when it goes at the end of this function they go
    // too, even if the wait ended with no answer and nothing disconnected them.
    QObject context;
    progress::JobProgress shown(parent,
                                {QStringLiteral("importProgress"), QStringLiteral("Importa file"),
                                 QStringLiteral("Importazione di %1 file…").arg(files.size()),
                                 QStringLiteral("Interruzione dopo il file in corso…"), int(files.size()),
                                 QStringLiteral("Annulla")},
                                command);
    const std::optional<ImportAnswer> answer = shown.wait(importJob(front, files, &context));
    if (!answer) {
        // The program is being ended from outside, its loops with it: the file in hand is
        // finished, and what was registered said where whoever ended the program reads it.
        if (const std::optional<archive::ImportResult> sofar = front.stopImport(kImportEndWaitMs)) {
            const QString line = QStringLiteral("dichiarazione-ici: %1.").arg(sofar->summary(int(files.size())));
            std::fprintf(stderr, "%s\n", qPrintable(line));
        }
        // Nothing returned also keeps importIntoArchive from opening a summary while the program
        // ends.
        return std::nullopt;
    }
    if (!answer->result) {
        QMessageBox::warning(parent, QStringLiteral("Importa file"), answer->failure);
        return std::nullopt;
    }
    // Not necessarily a whole import: `cancelled` may be set in it, and ImportSummaryDialog then
    // words its headline differently.
    return answer->result;
}

ImportSummaryDialog::ImportSummaryDialog(const archive::ImportResult &result, int asked, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("importSummary"));
    setWindowTitle(QStringLiteral("Importa file"));
    auto *layout = new QVBoxLayout(this);
    const int registered = int(result.registered.size());
    const int refused = int(result.refused.size());
    // With 40 files asked, 38 registered, 2 refused and 1 value changed, the pieces join as
    // "Registrate 38 dichiarazioni su 40 file; 2 file rifiutati; 1 valore cambiato dalle regole
    // del modulo." A count of zero refused or changed adds no piece.
    headline_ =
        countOf(registered, QStringLiteral("Registrata 1 dichiarazione"), QStringLiteral("Registrate %1 dichiarazioni"))
        + QStringLiteral(" su %1 file").arg(asked);
    if (refused > 0)
        headline_ += countOf(refused, QStringLiteral("; 1 file rifiutato"), QStringLiteral("; %1 file rifiutati"));
    if (result.changes() > 0)
        headline_ += countOf(result.changes(), QStringLiteral("; 1 valore cambiato dalle regole del modulo"),
                             QStringLiteral("; %1 valori cambiati dalle regole del modulo"));
    // Stopped, it says what the command line says of an import stopped.
    if (result.cancelled) {
        headline_ = result.summary(asked);
        // On standard error this text follows a prefix, here it opens the sentence, hence the
        // capital. The summary must not be empty.
        headline_[0] = headline_.at(0).toUpper();
    }
    headline_ += u'.';
    auto *headline = new QLabel(headline_, this);
    headline->setObjectName(QStringLiteral("headline"));
    headline->setWordWrap(true);
    layout->addWidget(headline);

    auto *registeredLabel = new QLabel(QStringLiteral("&Registrate:"), this);
    registered_ = new QListWidget(this);
    registered_->setObjectName(QStringLiteral("registered"));
    registeredLabel->setBuddy(registered_);
    for (const archive::ImportResult::Registered &r : result.registered)
        registered_->addItem(QStringLiteral("%1  %2").arg(r.protocol.toString(), QDir::toNativeSeparators(r.file)));
    layout->addWidget(registeredLabel);
    layout->addWidget(registered_, 1);

    auto *refusedLabel = new QLabel(QStringLiteral("Ri&fiutati:"), this);
    refused_ = new QListWidget(this);
    refused_->setObjectName(QStringLiteral("refused"));
    refused_->setWordWrap(true);
    refusedLabel->setBuddy(refused_);
    for (const archive::ImportResult::Refused &r : result.refused) {
        auto *item = new QListWidgetItem(r.reason, refused_);
        item->setToolTip(QDir::toNativeSeparators(r.file));
    }
    layout->addWidget(refusedLabel);
    layout->addWidget(refused_, 1);
    // Each value the rules changed, named as the sheet captions it: the declaration was
    // stored as the sheet shows it, not as the file gave it.
    auto *changedLabel = new QLabel(QStringLiteral("Valori &cambiati dalle regole del modulo:"), this);
    changed_ = new QListWidget(this);
    changed_->setObjectName(QStringLiteral("changed"));
    changedLabel->setBuddy(changed_);
    // One row for each change, not for each declaration: three values changed in one file give
    // three rows with the same protocol number.
    for (const archive::ImportResult::Registered &r : result.registered)
        for (const declaration::RuleChange &c : r.changes)
            changed_->addItem(QStringLiteral("%1 (%2): %3: %4")
                                  .arg(r.protocol.toString(), QFileInfo(r.file).fileName(), c.field(), c.change()));
    layout->addWidget(changedLabel);
    layout->addWidget(changed_, 1);
    // Decided after the lists are filled: a label is hidden together with its empty list, and the
    // other lists take the room.
    changedLabel->setVisible(changed_->count() > 0);
    changed_->setVisible(changed_->count() > 0);
    registeredLabel->setVisible(registered > 0);
    registered_->setVisible(registered > 0);
    refusedLabel->setVisible(refused > 0);
    refused_->setVisible(refused > 0);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Chiudi"));
    // Close has the reject role in a button box, so its signal is `rejected`; here it ends the
    // dialog as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(buttons);
    (refused > 0 ? refused_ : registered_)->setFocus();
    resize(720, 440);
}

QString ImportSummaryDialog::headline() const
{
    return headline_;
}

void importIntoArchive(QWidget *parent, archive::ArchiveFront &front, QAction *command)
{
    const QStringList files =
        QFileDialog::getOpenFileNames(parent, QStringLiteral("Importa file"),
                                      rememberedFolder(QStringLiteral("dichiarazioni")),
                                      QStringLiteral("Dichiarazioni ICI (*.ici);;Tutti i file (*)"));
    if (files.isEmpty())
        return;
    // Kept before the import starts, so the folder is remembered even if the import fails. The
    // return above guarantees a first file.
    rememberFolder(QStringLiteral("dichiarazioni"), files.constFirst());
    const std::optional<archive::ImportResult> result = runImport(parent, front, files, command);
    if (!result)
        return;
    ImportSummaryDialog summary(*result, int(files.size()), parent);
    summary.exec();
}

} // namespace archive_ui
