#include "shell/toolbar_commands.h"

#include "pages/twips.h"
#include "shell/toolbar_pictures.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QToolBar>

namespace shell {

namespace {

// Swallows the tooltip of a button that has none (a tool button would show its caption).
class NoToolTip : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::ToolTip; }
};

} // namespace

QToolBar *buildToolbar(QMainWindow &window, ToolbarCommands &commands)
{
    QToolBar *toolbar = window.addToolBar(QStringLiteral("Toolbar1"));
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(32, 32));
    const pages::Twips t = pages::Twips::of(&window);
    toolbar->setFixedHeight(qRound(t.toPxY(870)));
    // One action a command, shared by this toolbar, the menus and its key. Left to right,
    // captions exactly as shown, blanks included. The page buttons answer the function keys
    // their captions promise, "Stampa" the usual Ctrl+P; "Cancella Modulo" is the File menu's
    // "Nuovo" (Ctrl+N), "PDF" its "Esporta PDF…" (Ctrl+E), "Aggiungi modello" and "Controlla"
    // the Pagine menu's.
    struct Command {
        QAction *ToolbarCommands::*action;
        const char *name;
        const char *caption;
        const char *toolTip; // nullptr: the button has no tooltip
        Picture picture;
        QKeySequence shortcut; // the key the caption names, or the usual one
        const char *menuText;  // as a menu item too: its text there, with its letter
    };
    const Command table[] = {
        {&ToolbarCommands::newDeclaration, "mnuNew", "Cancella Modulo", nullptr, Picture::BlankSheet, QKeySequence::New,
         "&Nuovo"},
        {&ToolbarCommands::previousPage, "mnuPrevious", "  Indietro   F1", "Pagina Precedente", Picture::ArrowLeft,
         Qt::Key_F1, nullptr},
        {&ToolbarCommands::nextPage, "mnuNext", "Avanti   F2", "Pagina successiva", Picture::ArrowRight, Qt::Key_F2,
         nullptr},
        {&ToolbarCommands::addModel, "mnuAddModel", "Aggiungi modello", "Aggiungi un modello (un altro retro)",
         Picture::AddSheet, Qt::CTRL | Qt::Key_M, "&Aggiungi modello"},
        {&ToolbarCommands::check, "mnuCheck", "Controlla", "Controlla dichiarazione (F7)", Picture::CheckedSheet,
         Qt::Key_F7, "&Controlla dichiarazione"},
        {&ToolbarCommands::print, "mnuPrint", "Stampa", "Stampa Documento", Picture::Printer, Qt::CTRL | Qt::Key_P,
         "Sta&mpa"},
        {&ToolbarCommands::exportPdf, "mnuExportPdf", "PDF", "Esporta PDF", Picture::Pdf, Qt::CTRL | Qt::Key_E,
         "&Esporta PDF…"},
        {&ToolbarCommands::archive, "mnuArchive", "Archivio", "Cerca nell'archivio (Ctrl+Maiusc+O)", Picture::Cabinet,
         Qt::CTRL | Qt::SHIFT | Qt::Key_O, "Arc&hivio…"},
    };
    for (const Command &c : table) {
        QAction *a = toolbar->addAction(picture(c.picture), QString::fromUtf8(c.caption));
        // In a menu a command is chosen by its underlined letter; the button shows its caption.
        if (c.menuText) {
            a->setIconText(a->text());
            a->setText(QString::fromUtf8(c.menuText));
        }
        a->setObjectName(QString::fromLatin1(c.name));
        a->setShortcut(c.shortcut);
        if (c.toolTip)
            a->setToolTip(QString::fromUtf8(c.toolTip));
        else
            toolbar->widgetForAction(a)->installEventFilter(new NoToolTip(a));
        commands.*c.action = a;
    }
    // In the menus these read as the items they were, without the button's picture.
    for (QAction *a : {commands.newDeclaration, commands.addModel, commands.check, commands.exportPdf})
        a->setIconVisibleInMenu(false);
    return toolbar;
}

} // namespace shell
