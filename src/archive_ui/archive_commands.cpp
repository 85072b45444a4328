/*
 * Connects the window's archive actions to the screens and jobs that carry them out, all through
 * one ArchiveDesk. Import, CSV export, search and PDF export first pass ready(), which opens the
 * archive or tells why it could not, and only then use the desk's front. Results travel back as
 * the said() signal or through the callback given to showArchive(), while failures are shown in
 * message boxes. The settings action skips ready(), so the archive can be changed even when the
 * present one does not open.
 */
#include "archive_ui/archive_commands.h"

#include "archive_ui/archive_csv_export.h"
#include "archive_ui/archive_desk.h"
#include "archive_ui/archive_import.h"
#include "archive_ui/archive_place.h"
#include "archive_ui/archive_settings_dialog.h"
#include "archive_ui/archive_store.h"
#include "cli/command_line.h"
#include "common/program_settings.h"
#include "declaration/document.h"
#include "printing/pdf_export.h"
#include "printing/print_run.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace archive_ui {

ArchiveCommands::ArchiveCommands(QWidget *window)
    : QObject(window),
      window_(window),
      desk_(new ArchiveDesk(window)),
      import_(new QAction(QStringLiteral("Importa fi&le…"), this)),
      csv_(new QAction(QStringLiteral("Esporta CS&V…"), this)),
      settings_(new QAction(QStringLiteral("Imposta&zioni dell'archivio…"), this))
{
    import_->setObjectName(QStringLiteral("mnuImport"));
    connect(import_, &QAction::triggered, this, [this] {
        // ready() comes first because front() hands out the front whether or not an archive is
        // open on it.
        if (ready(QStringLiteral("Importa file")))
            importIntoArchive(window_, desk_->front(), import_);
    });
    csv_->setObjectName(QStringLiteral("mnuExportCsv"));
    connect(csv_, &QAction::triggered, this, [this] {
        if (!ready(QStringLiteral("Esporta CSV")))
            return;
        // An empty result means cancelled or already reported, so nothing is said in that case.
        if (const std::optional<QString> done = exportArchiveCsv(window_, desk_->front(), csv_))
            emit said(*done);
    });
    settings_->setObjectName(QStringLiteral("mnuArchiveSettings"));
    connect(settings_, &QAction::triggered, this, [this] {
        // The desk opens the archive chosen the next time it is needed.
        if (const std::optional<archive::Location> chosen = showArchiveSettings(window_))
            emit said(QStringLiteral("Archivio: %1").arg(chosen->toString()));
    });
}

ArchiveCommands::~ArchiveCommands() = default;

bool ArchiveCommands::ready(const QString &what)
{
    if (desk_->ready())
        return true;
    // An empty lastError() after a failed ready() means the user cancelled the password, which
    // needs no box.
    if (!desk_->lastError().isEmpty()) {
        // Not waited for: it only tells what happened, and the window goes on answering.
        auto *box = new QMessageBox(QMessageBox::Warning, what, desk_->lastError(), QMessageBox::Ok, window_);
        box->setObjectName(QStringLiteral("archiveError"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    return false;
}

void ArchiveCommands::addStores(session::StoreRegistry &stores)
{
    // The stores get a way to reach the desk, not an opened archive: adding them opens nothing.
    // The function captures this, so it must not be called after this object is gone.
    stores.add(std::make_unique<ArchiveStores>([this]() -> ArchiveDesk & { return *desk_; }));
}

void ArchiveCommands::showArchive(Open open)
{
    if (!ready(QStringLiteral("Archivio")))
        return;
    showArchiveSearch(
        window_, desk_->front(),
        [open = std::move(open)](const archive::Protocol &p, int revision, bool readOnly) {
            // In the archive in use.
            open(declaration::Locator::ofArchive({}, p.toString(), revision), readOnly);
        },
        [this](const archive::Protocol &p, int revision) { exportArchivedPdf(p, revision); });
}

void ArchiveCommands::exportArchivedPdf(const archive::Protocol &protocol, int revision)
{
    // Asked again although showArchive() has already done so: this method is public, and the
    // archive's location may have changed while the search was open.
    if (!ready(QStringLiteral("Esporta PDF")))
        return;
    // Read as any opening is, but into a declaration of its own (below), away from the one on
    // screen and from its recovery copy.
    ArchiveStores stores([this]() -> ArchiveDesk & { return *desk_; });
    const session::Opened stored =
        stores.open(declaration::Locator::ofArchive({}, protocol.toString(), revision), true);
    // Over the search when it is still open, so that the answer is seen where it was asked.
    QWidget *over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window_.data();
    // No declaration means the opening failed. This must be tested before stored.store is used
    // below.
    if (!stored.declaration) {
        QMessageBox::warning(over, QStringLiteral("Esporta PDF"), stored.error);
        return;
    }
    const int number = stored.store->locator().revision;
    // A slash in the protocol would be read as a folder separator in the file name. A protocol
    // text of 12/2004 at revision 2 gives "Archivio 12-2004 revisione 2.pdf".
    const QString name = QStringLiteral("Archivio %1 revisione %2.pdf")
                             .arg(QString(protocol.toString()).replace(u'/', u'-'))
                             .arg(number);
    const QString path = QFileDialog::getSaveFileName(over, QStringLiteral("Esporta PDF"),
                                                      files::rememberedFolder(QStringLiteral("pdf")) + u'/' + name,
                                                      QStringLiteral("Documenti PDF (*.pdf)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // Never over the archive it was read from.
    if (const std::optional<QString> refusal = outputRefused(path)) {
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
    // Reached only after the PDF was written, so a refused or failed export does not change the
    // folder proposed next time.
    files::rememberFolder(QStringLiteral("pdf"), path);
    // Protocol and path are filled in by one arg() call, so a % sequence in either is not taken
    // for a place still to be filled.
    emit said(QStringLiteral("Revisione %1 di %2 esportata in «%3».")
                  .arg(number)
                  .arg(protocol.toString(), QDir::toNativeSeparators(path)));
}

std::optional<QString> ArchiveCommands::outputRefused(const QString &path, const QStringList &inputs)
{
    // The archive's location is read at each call, so the guard follows a change of archive made
    // during the run.
    return cli::outputRefused(path, inputs, archiveLocation());
}

void ArchiveCommands::useArchiveNamed(const QString &named)
{
    setRunArchiveLocation(archive::Location::parse(named));
}

} // namespace archive_ui
