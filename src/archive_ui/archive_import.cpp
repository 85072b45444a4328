#include "shell/archive_import.h"

#include "shell/archive_waiting.h"
#include "shell/remembered.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace shell {

namespace {

QString countOf(int n, const QString &one, const QString &many)
{
    return n == 1 ? one : many.arg(n);
}

// How long an ending program waits for the file being imported to be committed.
constexpr int kImportEndWaitMs = 30000;

} // namespace

std::optional<archive::ImportResult> runImport(QWidget *parent, archive::ArchiveFront &front, const QStringList &files)
{
    QProgressDialog progress(QString(), QStringLiteral("Annulla"), 0, int(files.size()), parent);
    progress.setObjectName(QStringLiteral("importProgress"));
    progress.setWindowTitle(QStringLiteral("Importa file"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(kArchiveBusyAfterMs);
    progress.setLabelText(QStringLiteral("Importazione di %1 file…").arg(files.size()));
    // QProgressDialog shows itself only from setValue; a first file that takes long must show too.
    QTimer show;
    show.setSingleShot(true);
    QObject::connect(&show, &QTimer::timeout, &progress, [&progress] {
        if (!progress.wasCanceled())
            progress.show();
    });
    show.start(kArchiveBusyAfterMs);

    QEventLoop loop;
    quint64 ticket = 0;
    std::optional<ArchiveFailure> failure;
    std::optional<archive::ImportResult> result;
    endOnFailure(loop, front, &ticket, failure);
    QObject::connect(&front, &archive::ArchiveFront::importProgress, &loop,
                     [&](quint64 t, int n, int total, const QString &file) {
                         if (t != ticket || progress.wasCanceled())
                             return;
                         progress.setLabelText(QStringLiteral("%1/%2 %3").arg(n).arg(total).arg(QFileInfo(file).fileName()));
                         progress.setValue(n - 1);
                     });
    QObject::connect(&front, &archive::ArchiveFront::imported, &loop, [&](quint64 t, const archive::ImportResult &r) {
        if (t != ticket)
            return;
        result = r;
        loop.quit();
    });
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        front.cancelImport();
        // The file under way finishes (it is whole or not there); the window says so meanwhile.
        progress.setLabelText(QStringLiteral("Interruzione dopo il file in corso…"));
        progress.show();
    });
    ticket = front.importFiles(files);
    loop.exec();
    show.stop();
    progress.hide();
    if (!result && !failure) {
        // The program is being ended from outside, its loops with it: the file in hand is
        // finished, and what was registered said where whoever ended the program reads it.
        if (const std::optional<archive::ImportResult> sofar = front.stopImport(kImportEndWaitMs)) {
            const QString line = QStringLiteral("dichiarazione-ici: %1.").arg(sofar->summary(int(files.size())));
            std::fprintf(stderr, "%s\n", qPrintable(line));
        }
        return std::nullopt;
    }
    if (failure) {
        QMessageBox::warning(parent, QStringLiteral("Importa file"), failure->message);
        return std::nullopt;
    }
    return result;
}

ImportSummaryDialog::ImportSummaryDialog(const archive::ImportResult &result, int asked, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("importSummary"));
    setWindowTitle(QStringLiteral("Importa file"));
    auto *layout = new QVBoxLayout(this);
    const int registered = int(result.registered.size());
    const int refused = int(result.refused.size());
    headline_ = countOf(registered, QStringLiteral("Registrata 1 dichiarazione"),
                        QStringLiteral("Registrate %1 dichiarazioni"))
                + QStringLiteral(" su %1 file").arg(asked);
    if (refused > 0)
        headline_ += countOf(refused, QStringLiteral("; 1 file rifiutato"), QStringLiteral("; %1 file rifiutati"));
    if (result.changes() > 0)
        headline_ += countOf(result.changes(), QStringLiteral("; 1 valore cambiato dalle regole del modulo"),
                             QStringLiteral("; %1 valori cambiati dalle regole del modulo"));
    // Stopped, it says what the command line says of an import stopped.
    if (result.cancelled) {
        headline_ = result.summary(asked);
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
    for (const archive::ImportResult::Registered &r : result.registered)
        for (const declaration::RuleChange &c : r.changes)
            changed_->addItem(QStringLiteral("%1 (%2): %3: %4")
                                  .arg(r.protocol.toString(), QFileInfo(r.file).fileName(), c.field(), c.change()));
    layout->addWidget(changedLabel);
    layout->addWidget(changed_, 1);
    changedLabel->setVisible(changed_->count() > 0);
    changed_->setVisible(changed_->count() > 0);
    registeredLabel->setVisible(registered > 0);
    registered_->setVisible(registered > 0);
    refusedLabel->setVisible(refused > 0);
    refused_->setVisible(refused > 0);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Chiudi"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(buttons);
    (refused > 0 ? refused_ : registered_)->setFocus();
    resize(720, 440);
}

QString ImportSummaryDialog::headline() const
{
    return headline_;
}

void importIntoArchive(QWidget *parent, archive::ArchiveFront &front)
{
    const QStringList files = QFileDialog::getOpenFileNames(parent, QStringLiteral("Importa file"),
                                                            rememberedFolder(QStringLiteral("dichiarazioni")),
                                                            QStringLiteral("Dichiarazioni ICI (*.ici);;Tutti i file (*)"));
    if (files.isEmpty())
        return;
    rememberFolder(QStringLiteral("dichiarazioni"), files.constFirst());
    const std::optional<archive::ImportResult> result = runImport(parent, front, files);
    if (!result)
        return;
    ImportSummaryDialog summary(*result, int(files.size()), parent);
    summary.exec();
}

} // namespace shell
