#include "archive_ui/archive_commands.h"

#include "archive_ui/archive_csv_export.h"
#include "archive_ui/archive_desk.h"
#include "archive_ui/archive_import.h"
#include "archive_ui/archive_settings_dialog.h"

#include <QAction>
#include <QMessageBox>

namespace archive_ui {

ArchiveCommands::ArchiveCommands(QWidget *window)
    : QObject(window), window_(window), desk_(new ArchiveDesk(window)), import_(new QAction(QStringLiteral("Importa fi&le…"), this)),
      csv_(new QAction(QStringLiteral("Esporta CS&V…"), this)),
      settings_(new QAction(QStringLiteral("Imposta&zioni dell'archivio…"), this))
{
    import_->setObjectName(QStringLiteral("mnuImport"));
    connect(import_, &QAction::triggered, this, [this] {
        if (ready(QStringLiteral("Importa file")))
            importIntoArchive(window_, desk_->front(), import_);
    });
    csv_->setObjectName(QStringLiteral("mnuExportCsv"));
    connect(csv_, &QAction::triggered, this, [this] {
        if (!ready(QStringLiteral("Esporta CSV")))
            return;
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
    if (!desk_->lastError().isEmpty()) {
        // Not waited for: it only tells what happened, and the window goes on answering.
        auto *box = new QMessageBox(QMessageBox::Warning, what, desk_->lastError(), QMessageBox::Ok, window_);
        box->setObjectName(QStringLiteral("archiveError"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    return false;
}

void ArchiveCommands::showSearch(OpenFromArchive open, ExportFromArchive exportPdf)
{
    if (ready(QStringLiteral("Archivio")))
        showArchiveSearch(window_, desk_->front(), std::move(open), std::move(exportPdf));
}

} // namespace archive_ui
