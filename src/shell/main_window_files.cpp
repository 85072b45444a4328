// The main window's side of the declaration's life (session.h): the File menu's commands, the
// archive's among them, and recent files, the title, and what the session tells shown on the
// status bar, the panel of problems and the boxes that say what went wrong. Its questions are
// asked in message boxes (questions_box.h).

#include "archive_ui/archive_commands.h"
#include "shell/main_window.h"
#include "shell/questions_box.h"
#include "shell/recent_menu.h"
#include "shell/rule_changes.h"

#include <QMenu>
#include <QStatusBar>

namespace shell {

namespace {

// Stands alone in the title bar while the declaration has no store title, and after the store's
// title otherwise; see updateTitle().
const QString kTitle = QStringLiteral("Dichiarazione di variazione");

} // namespace

void MainWindow::buildFileCommands(QMenu *file)
{
    auto add = [this, file](const char *caption, const char *name, const QKeySequence &keys, auto run) {
        QAction *a = file->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    // "Nuovo" is the toolbar's "Cancella Modulo".
    file->addAction(commands_.newDeclaration);
    add("&Apri…", "mnuOpen", QKeySequence::Open, [this] { askToOpen(); });
    saveAction_ = add("&Salva", "mnuSave", QKeySequence::Save, [this] { session_->save(); });
    add("Salva &con nome…", "mnuSaveAs", QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this] { session_->saveAs(); });
    file->addSeparator();
    // The toolbar's Archivio, with its key: one command wherever it is chosen; the archive's own
    // commands after it.
    file->addAction(commands_.archive);
    QAction *enter = file->addAction(QStringLiteral("Re&gistra nell'archivio"));
    enter->setObjectName(QStringLiteral("mnuRegister"));
    connect(enter, &QAction::triggered, this, [this] { session_->registerInArchive(); });
    archive_ = new archive_ui::ArchiveCommands(this);
    file->addActions(archive_->actions());
    connect(archive_, &archive_ui::ArchiveCommands::said, this,
            [this](const QString &message) { statusBar()->showMessage(message); });
    file->addSeparator();
    recentMenu_ = new RecentMenu(file, [this](const declaration::Locator &where) { session_->openAsking(where); });
    file->addMenu(recentMenu_);
    file->addSeparator();
}

void MainWindow::updateTitle()
{
    // Built from the store's title. With "X" for a store that may only be read, the window gets "X
    // (sola lettura)[*] - Dichiarazione di variazione"; with no store title the program's title
    // stands alone, after a space.
    QString where = document_.storeTitle();
    if (document_.readOnly())
        where += QStringLiteral(" (sola lettura)");
    // "[*]" is where the window shows its modified mark.
    title_ = where.isEmpty() ? QStringLiteral(" %1[*]").arg(kTitle) : QStringLiteral("%1[*] - %2").arg(where, kTitle);
    setWindowTitle(title_);
    // The frame hands its own mark to the page it maximises, and back: the declaration's state
    // is put back over whatever a page switch left.
    setWindowModified(document_.isModified());
}

void MainWindow::connectDocument()
{
    archive_->addStores(session_->stores());
    connect(&document_, &declaration::Document::modifiedChanged, this, &MainWindow::updateTitle);
    connect(&document_, &declaration::Document::fileNameChanged, this, &MainWindow::updateTitle);
    connect(&document_, &declaration::Document::storeChanged, this, [this] {
        updateTitle();
        applyReadOnly();
    });
    connect(&document_, &declaration::Document::recoveryUnavailable, this,
            [this](const QString &message) { statusBar()->showMessage(message); });
    connect(&document_, &declaration::Document::recoveryAvailable, this, [this] { statusBar()->clearMessage(); });
    session::Session *s = session_.get();
    connect(s, &session::Session::settling, this, &MainWindow::settleEditedFields);
    connect(s, &session::Session::replacing, this, [this] { placing_.emplace(); });
    connect(s, &session::Session::replaced, this, [this] {
        showPage(0);
        placing_.reset();
    });
    connect(s, &session::Session::opened, this,
            [this](const QVector<declaration::Warning> &found, const QVector<declaration::RuleChange> &changes,
                   session::ReadFrom from) {
                // What the checks find is listed when there is anything.
                checks_->showFound(found);
                showRuleChanges(this, changes, from);
            });
    connect(s, &session::Session::checked, this,
            [this](const QVector<declaration::Warning> &found) { checks_->list(found); });
    connect(s, &session::Session::warningsWanted, this, [this] { checks_->showWithKeyboard(); });
    connect(s, &session::Session::failed, this, [this](const session::Failure &f) {
        using Of = session::Failure::Of;
        inform(this,
               f.of == Of::Archive    ? QStringLiteral("archiveError")
               : f.of == Of::Recovery ? QStringLiteral("recoveryUnreadable")
                                      : QStringLiteral("fileError"),
               f.title, f.message, QMessageBox::Warning);
    });
    connect(s, &session::Session::said, this, [this](const QString &text, int ms) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text, ms);
    });
    connect(s, &session::Session::recentChanged, recentMenu_, &RecentMenu::fill);
    connect(s, &session::Session::ending, this, [this] {
        ending_ = true;
        mdi_->stop();
    });
}

void MainWindow::askToOpen()
{
    if (!session_->maySaveChanges())
        return;
    const QString path = questions_->askWhichToOpen();
    if (!path.isEmpty() && session_->open(declaration::Locator::ofFile(path)))
        QuestionsBox::rememberOpened(path);
}

void MainWindow::applyReadOnly()
{
    mdi_->applyReadOnly();
    // Save follows in the actions' state.
    pagesChanged();
}

} // namespace shell
