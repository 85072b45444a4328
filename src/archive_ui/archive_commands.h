#pragma once
// The archive's commands as the window shows them: built and owned here, with the window's way
// to the archive (ArchiveDesk) they work through. The window puts the actions in its File menu,
// hands over what is its own (opening a declaration found, its PDF), and shows what they say in
// its status bar; everything else about the archive's screens stays in this folder.
//
//   auto *archive = new archive_ui::ArchiveCommands(this);
//   fileMenu->addActions(archive->actions());
//   connect(archive, &archive_ui::ArchiveCommands::said, statusBar(), [this](const QString &s) {
//       statusBar()->showMessage(s);
//   });

#include "archive_ui/archive_search_dialog.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace archive_ui {

class ArchiveDesk;

class ArchiveCommands : public QObject {
    Q_OBJECT
public:
    // `window`: what the screens and their progress stand over.
    explicit ArchiveCommands(QWidget *window);
    ~ArchiveCommands() override;

    // The window's archive, opened on first use, for the declaration's store.
    ArchiveDesk &desk() { return *desk_; }
    // For the File menu, in order: "Importa file…", "Esporta CSV…", "Impostazioni dell'archivio…".
    QList<QAction *> actions() const { return {import_, csv_, settings_}; }

    // Whether the archive is open (opened now if need be); when not, why is said in a box
    // titled `what` (nothing when the user cancelled the password).
    bool ready(const QString &what);
    // "Archivio": the search over the window; what is chosen is the window's to open or export.
    void showSearch(OpenFromArchive open, ExportFromArchive exportPdf);

signals:
    // A sentence for the window's status bar ("Esportate 120 righe in …").
    void said(const QString &message);

private:
    QPointer<QWidget> window_;
    ArchiveDesk *desk_;
    QAction *import_;
    QAction *csv_;
    QAction *settings_;
};

} // namespace archive_ui
