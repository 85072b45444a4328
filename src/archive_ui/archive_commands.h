#pragma once
// The archive's commands as the window shows them: built and owned here, with the window's way
// to the archive (ArchiveDesk) they work through. The window puts the actions in its File menu,
// adds the archive to its session's kinds of store, hands over what is its own (opening a
// declaration found), and shows what they say in its status bar; everything else about the
// archive's screens stays in this folder.
//
//   auto *archive = new archive_ui::ArchiveCommands(this);
//   archive->addStores(session->stores());
//   fileMenu->addActions(archive->actions());
//   connect(archive, &archive_ui::ArchiveCommands::said, statusBar(), [this](const QString &s) {
//       statusBar()->showMessage(s);
//   });

#include "archive_ui/archive_search_dialog.h"
#include "declaration/locator.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace session {
class StoreRegistry;
} // namespace session

namespace archive_ui {

class ArchiveDesk;

class ArchiveCommands : public QObject {
    Q_OBJECT
public:
    // `window`: what the screens and their progress stand over.
    explicit ArchiveCommands(QWidget *window);
    ~ArchiveCommands() override;

    // The archive as a kind of store of `stores`: "archivio:…" locators open through the desk.
    void addStores(session::StoreRegistry &stores);
    // For the File menu, in order: "Importa file…", "Esporta CSV…", "Impostazioni dell'archivio…".
    QList<QAction *> actions() const { return {import_, csv_, settings_}; }

    // Whether the archive is open (opened now if need be); when not, why is said in a box
    // titled `what` (nothing when the user cancelled the password).
    bool ready(const QString &what);
    // "Archivio": the search over the window; a declaration chosen is the window's to open (the
    // archive's locator of the revision, and whether it may only be read), its PDF is written
    // here.
    using Open = std::function<void(const declaration::Locator &where, bool readOnly)>;
    void showArchive(Open open);
    // Revision `revision` of the archive's declaration `protocol` written as a PDF file the user
    // names, every copy, without touching the declaration shown.
    void exportArchivedPdf(const archive::Protocol &protocol, int revision);

    // The one guard of every output: why `path` may not be written (it is one of the archive's
    // files, or one of `inputs`), or nothing.
    static std::optional<QString> outputRefused(const QString &path, const QStringList &inputs = {});
    // The archive --archivio named (already read and checked) for this run only.
    static void useArchiveNamed(const QString &named);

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
