#pragma once
// The main window: a multi-document frame showing the declaration's pages (the front, one back
// sheet per model), one at a time, with the toolbar that walks, clears, adds to and prints them,
// and the menus.

#include "declaration/declaration_checks.h"
#include "declaration/document.h"
#include "pages/field_rules.h"
#include "pages/window_factory.h"
#include "session/session.h"
#include "shell/checks_panel.h"
#include "shell/page_frame.h"
#include "shell/print_commands.h"
#include "shell/toolbar_commands.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QToolBar>

#include <memory>
#include <optional>

namespace archive_ui {
class ArchiveCommands;
} // namespace archive_ui

namespace shell {

class QuestionsBox;
class RecentMenu;

// The declaration's life is the session's (session.h); the window shows the declaration, routes
// the commands to it and to the archive's and printing's own (archive_commands.h,
// print_commands.h), and answers the session's questions (questions_box.h).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Shows the front maximised, then the frame maximised; the first back sheet's window is
    // made, hidden, right after.
    void initialise();

    // The declaration's pages as the frame shows them (page_frame.h).
    pages::PageWindow *pageWindow(int index) { return mdi_->pageWindow(index); }
    pages::PageWindow *visiblePage() const { return mdi_->visiblePage(); }
    int shownPage() const { return mdi_->shownPage(); }
    void showPage(int index) { mdi_->showPage(index); }

    // "Aggiungi modello": a back sheet more, after the last, shown with the focus in its first
    // field.
    void addModel();
    // "Elimina modello": takes out the model of the back sheet shown, after asking when it holds
    // anything typed. False when nothing was removed.
    bool removeShownModel();

    // "Controlla dichiarazione": every check of the declaration run now, the fields marked, and
    // the problems listed in the panel beside the page, which is shown.
    QVector<declaration::Warning> checkDeclaration();
    using Output = session::Output;
    // Before printing, previewing, exporting or registering a declaration with problems, asks
    // once: "Mostra avvisi" (the panel; nothing goes out), "Stampa comunque" / "Esporta comunque"
    // / "Registra comunque", "Annulla". True when the output may go ahead; always with no problems.
    bool mayOutput(Output what) { return session_->mayOutput(what); }
    // Shows the page at `page` with the keyboard in its field `element`.
    void showField(int page, int element);
    ChecksPanel *checksPanel() const { return checks_; }
    // The status bar says the checks found nothing (the panel is not opened on an empty list).
    void sayNoWarnings();

    // Prints `jobs` on the current printer (PrintCommands::print); while a run is going the
    // print commands are off.
    printing::RunResult print(const QVector<printing::JobSpec> &jobs, QWidget *over = nullptr)
    {
        return prints_->print(jobs, over);
    }
    // The field being edited on each open page settled as leaving it would, the focus left
    // where it is: what paper shows is never an amount as typed.
    void settleEditedFields() { mdi_->settleEditedFields(); }
    // "Opzioni di stampa…": the print options, modal; returns when they are closed.
    void openPrintOptions();
    // "Scelta Stampante", the current printer and where print jobs go (print_commands.h).
    printing::PrinterSelectionDialog *openPrinterSelection() { return prints_->openPrinterSelection(); }
    const std::shared_ptr<printing::PrinterChoice> &printerChoice() const { return prints_->printerChoice(); }
    void setJobFactory(std::unique_ptr<printing::PrintJobFactory> factory)
    {
        prints_->setJobFactory(std::move(factory));
    }

    // The declaration's life, and the declaration shown: its pages, its store, its changes not
    // saved, its recovery copy.
    session::Session &session() { return *session_; }
    declaration::Document &document() { return document_; }
    // The declaration file shown; empty for a declaration never saved or not in a file.
    QString currentFile() const { return document_.fileName(); }
    bool isModified() const { return document_.isModified(); }
    // The program is being ended from outside (a logout, a shutdown, Ctrl+C), whatever it is
    // doing, a question or a run included (Session::endFromOutside).
    void endFromOutside() { session_->endFromOutside(); }
    // Whether the program is ending: closed, or ended from outside (Session::endRequested).
    // Long runs ask it between their steps.
    bool endRequested() { return ending_ || session_->endRequested(); }
    // The exit code an ending from outside leaves: 0 with the work kept, 1 when it was lost.
    int endCode() const { return session_->endCode(); }
    // After a dialog of the window's own: the window active again and the keyboard in the
    // page's field, as a window manager would leave them (a bare display has none).
    void giveKeyboardBack();

    QMdiArea *mdiArea() const { return mdi_; }
    QToolBar *toolbar() const { return toolbar_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void buildMenu();
    void buildPagesMenu();
    void fillPagesMenu();
    // The status line, the model and page commands: after any change of the pages or of the page
    // shown.
    void pagesChanged();
    // Every command's state from the window's: whether the declaration may only be read, a run
    // going or just asked for, the pages and the page shown, the field with the keyboard.
    void updateActions();
    // The commands of the toolbar, the menus and the keys, one slot each. A field left while a
    // command switches pages may ask for a switch itself: `run` is dropped while another
    // command is going, or once the program is ending.
    void runCommand(const std::function<void()> &run);
    void newDeclaration(); // "Cancella Modulo", the File menu's "Nuovo"
    void previousPage();   // "Indietro", F1
    void nextPage();       // "Avanti", F2, and a field whose leave rule shows the other page
    void addModelAsked();  // "Aggiungi modello", Ctrl+M
    void checkAsked();     // "Controlla", F7
    void printAsked();     // "Stampa", Ctrl+P: the full run, after the question about problems
    void exportAsked();    // "PDF", "Esporta PDF…", Ctrl+E
    void archiveAsked();   // "Archivio", Ctrl+Shift+O

    // The File menu's declaration commands, and the archive's: Archivio, Registra, Importa
    // file…, Esporta CSV… and the choice of the archive.
    void buildFileCommands(QMenu *file);
    void askToOpen();
    void updateTitle();
    // The fields, Save and the page commands follow whether the declaration may only be read.
    void applyReadOnly();
    // The window follows the session: the pages shown, the title, what the status bar and the
    // panel say, the failures told.
    void connectDocument();

    PageFrame *mdi_;
    QToolBar *toolbar_ = nullptr;
    ToolbarCommands commands_;
    QAction *removeModel_ = nullptr;
    QAction *calculateValue_ = nullptr;
    QMetaObject::Connection focusWatch_;
    QMenu *pagesMenu_ = nullptr;
    QLabel *pageShown_ = nullptr;
    ChecksPanel *checks_ = nullptr;
    bool ending_ = false;
    bool busy_ = false;
    QAction *printOptions_ = nullptr;
    PrintCommands *prints_ = nullptr;
    archive_ui::ArchiveCommands *archive_ = nullptr;
    // The title updateTitle() gave: the frame, maximising a page, puts back one it kept from
    // earlier, and this one goes back over it.
    QString title_;
    QAction *saveAction_ = nullptr;
    RecentMenu *recentMenu_ = nullptr;
    // The session asks through these, so they come first and go last.
    std::unique_ptr<QuestionsBox> questions_;
    std::unique_ptr<session::Session> session_;
    declaration::Document &document_;
    // The focus placed by the program while the session replaces the pages.
    std::optional<pages::ProgramFocus> placing_;
};

} // namespace shell
