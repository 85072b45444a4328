#pragma once
// The toolbar of the window and the commands on it: one action a command, shared by the
// toolbar, the menus and its key, made here from one table; the window connects each to its
// slot and sets their state.

class QAction;
class QMainWindow;
class QToolBar;

namespace shell {

struct ToolbarCommands {
    QAction *newDeclaration = nullptr; // "Cancella Modulo", the File menu's "Nuovo"
    QAction *previousPage = nullptr;   // "Indietro", F1
    QAction *nextPage = nullptr;       // "Avanti", F2
    QAction *addModel = nullptr;       // "Aggiungi modello", Ctrl+M
    QAction *check = nullptr;          // "Controlla", F7
    QAction *print = nullptr;          // "Stampa", Ctrl+P
    QAction *exportPdf = nullptr;      // "PDF", "Esporta PDF…", Ctrl+E
    QAction *archive = nullptr;        // "Archivio", Ctrl+Shift+O
};

// The toolbar "Toolbar1" added to `window`, with the commands' actions on it.
QToolBar *buildToolbar(QMainWindow &window, ToolbarCommands &commands);

} // namespace shell
