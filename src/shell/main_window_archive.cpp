// The archive's commands of the File menu and the toolbar: finding a declaration, registering
// many files, the CSV for the tax system, and which archive the desk works with. The dialogs
// are the archive's own (archive_*.h); here they meet the window's archive and its declaration.

#include "declaration/document.h"
#include "printing/pdf_export.h"
#include "printing/print_run.h"
#include "archive_ui/archive_commands.h"
#include "archive_ui/archive_desk.h"
#include "archive_ui/archive_place.h"
#include "shell/main_window.h"
#include "cli/command_line.h"
#include "shell/remembered.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>

namespace shell {

void MainWindow::buildArchiveCommands(QMenu *file)
{
    // The toolbar's Archivio, with its key: one command wherever it is chosen.
    file->addAction(archiveAction_);
    QAction *enter = file->addAction(QStringLiteral("Re&gistra nell'archivio"));
    enter->setObjectName(QStringLiteral("mnuRegister"));
    connect(enter, &QAction::triggered, this, [this] { session_->registerInArchive(); });
    file->addActions(archiveCommands().actions());
    connect(&archiveCommands(), &archive_ui::ArchiveCommands::said, this,
            [this](const QString &message) { statusBar()->showMessage(message); });
}

bool MainWindow::archiveReady(const QString &what)
{
    return archiveCommands().ready(what);
}

void MainWindow::showArchive()
{
    archiveCommands().showSearch(
        [this](const archive::Protocol &p, int revision, bool readOnly) { openFromArchive(p, revision, readOnly); },
        [this](const archive::Protocol &p, int revision) { exportArchivedPdf(p, revision); });
}

void MainWindow::exportArchivedPdf(const archive::Protocol &protocol, int revision)
{
    if (!archiveReady(QStringLiteral("Esporta PDF")))
        return;
    // Read as any opening is, but into a declaration of its own (below), away from the one on
    // screen and from its recovery copy.
    const session::Opened stored =
        session_->stores().open(declaration::Locator::ofArchive({}, protocol.toString(), revision), true);
    // Over the search when it is still open, so that the answer is seen where it was asked.
    QWidget *over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    if (!stored.declaration) {
        QMessageBox::warning(over, QStringLiteral("Esporta PDF"), stored.error);
        return;
    }
    const int number = stored.store->locator().revision;
    const QString name =
        QStringLiteral("Archivio %1 revisione %2.pdf").arg(QString(protocol.toString()).replace(u'/', u'-')).arg(number);
    const QString path = QFileDialog::getSaveFileName(over, QStringLiteral("Esporta PDF"),
                                                      rememberedFolder(QStringLiteral("pdf")) + u'/' + name,
                                                      QStringLiteral("Documenti PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // Never over the archive it was read from.
    if (const std::optional<QString> refusal = cli::outputRefused(path, {}, archive_ui::archiveLocation())) {
        QMessageBox::warning(over, QStringLiteral("Esporta PDF"), *refusal);
        return;
    }
    declaration::Document d;
    d.load(*stored.declaration);
    QString error;
    if (!printing::exportPdf(path, printing::fullRun(d), d, &error)) {
        QMessageBox::warning(over, QStringLiteral("Esporta PDF"), error);
        return;
    }
    rememberFolder(QStringLiteral("pdf"), path);
    statusBar()->showMessage(QStringLiteral("Revisione %1 di %2 esportata in «%3».")
                                 .arg(number)
                                 .arg(protocol.toString(), QDir::toNativeSeparators(path)));
}

} // namespace shell
