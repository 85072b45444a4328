#pragma once
// The main window: a multi-document frame showing the declaration's pages (the front, one back
// sheet per model), one at a time, with the toolbar that walks, clears, adds to and prints them,
// and the menus.

#include "declaration/declaration_checks.h"
#include "archive/search_text.h"
#include "declaration/document.h"
#include "shell/checks_panel.h"
#include "shell/page_frame.h"
#include "shell/rule_changes.h"
#include "pages/field_rules.h"
#include "pages/window_factory.h"
#include "printing/print_run.h"
#include "printing/printer_selection_dialog.h"
#include "session/session.h"

#include <QMainWindow>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QToolBar>

#include <memory>
#include <optional>
#include <vector>

namespace archive_ui {
class ArchiveCommands;
class ArchiveDesk;
} // namespace archive_ui

namespace shell {

// What a run sent, as the status bar says it once the run is over: "12 copie inviate a
// ufficio", or how many of how many.
QString printedMessage(const printing::RunResult &result, int total, const QString &printer);

// The declaration's life is the session's (session.h); the window shows the declaration, routes
// the commands to it and answers its questions.
class MainWindow : public QMainWindow, private session::Questions {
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

    // Prints `jobs` on the current printer, showing how far the run is with a way to stop it.
    // A run that fails or is stopped shows one message over `over` (the main window when
    // null), without waiting for it to be read; the outcome comes back as well. While a run is
    // going the print commands are off, and a second call does nothing.
    printing::RunResult print(const QVector<printing::JobSpec> &jobs, QWidget *over = nullptr);
    // The field being edited on each open page settled as leaving it would, the focus left
    // where it is: what paper shows is never an amount as typed.
    void settleEditedFields() { mdi_->settleEditedFields(); }
    // "Opzioni di stampa…": the print options, modal; returns when they are closed.
    void openPrintOptions();
    // "Scelta Stampante": the printer choice, modeless; nullptr when no printer is installed.
    printing::PrinterSelectionDialog *openPrinterSelection();
    // The current printer: the system's default until the user picks another.
    const std::shared_ptr<printing::PrinterChoice> &printerChoice() const { return printer_; }
    // Where print jobs go; a queue of the current printer unless replaced (tests count jobs).
    void setJobFactory(std::unique_ptr<printing::PrintJobFactory> factory);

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
    // Shows revision `revision` (0: the latest) of the archive's declaration `protocol`, after
    // asking whether to save the changes of the one shown; `readOnly`: it cannot be typed in or
    // saved over ("Salva con nome…" and the PDF still work).
    bool openFromArchive(const archive::Protocol &protocol, int revision = 0, bool readOnly = false);
    // The window's archive, opened on first use (archive_desk.h), for the archive's dialogs.
    archive_ui::ArchiveDesk &archiveDesk();
    // The archive's commands and screens, made on first use.
    archive_ui::ArchiveCommands &archiveCommands();
    // "Archivio" (Ctrl+Shift+O, the toolbar): the search, whose choice is opened here.
    void showArchive();
    // Revision `revision` of the archive's declaration `protocol` written as a PDF file the user
    // names, every copy, without touching the declaration shown.
    void exportArchivedPdf(const archive::Protocol &protocol, int revision);

    QMdiArea *mdiArea() const { return mdi_; }
    QToolBar *toolbar() const { return toolbar_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void buildToolbar();
    void buildMenu();
    void buildPagesMenu();
    void fillPagesMenu();
    // The status line, the model and page commands: after any change of the pages or of the page
    // shown.
    void pagesChanged();
    // After field `left` of `page` was left: the checks across pages again when they read it,
    // and the list of problems as the pages hold them now.
    void refreshWarnings(const pages::PageModel *page, int left);
    // Every command's state from the window's: whether the declaration may only be read, a run
    // going or just asked for, the pages and the page shown, the field with the keyboard.
    void updateActions();
    // "Stampa" asked for: the command off from now on, for one request at a time.
    void holdPrinting();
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

    void buildFileCommands(QMenu *file);
    // Archivio, Importa file…, Esporta CSV… and the choice of the archive, in the File menu.
    void buildArchiveCommands(QMenu *file);
    // The archive opened for `what`, or false with the reason shown.
    bool archiveReady(const QString &what);
    void askToOpen();
    void updateTitle();
    // The fields, Save and the page commands follow whether the declaration may only be read.
    void applyReadOnly();
    // The window follows the session: the pages shown, the title, what the status bar and the
    // panel say, the failures told.
    void connectDocument();
    // After a dialog of the window's own: the window active again and the keyboard in the
    // page's field, as a window manager would leave them (a bare display has none).
    void giveKeyboardBack();
    void fillRecentMenu();
    void inform(const QString &objectName, const QString &title, const QString &text,
                QMessageBox::Icon icon);
    // The one question box, modal: `choices` as its buttons, the one at `byDefault` taken by
    // Enter and the one at `escape` by Esc; the index of the one chosen, or -1.
    struct Choice {
        QString text;
        QMessageBox::ButtonRole role;
    };
    int question(const QString &objectName, QMessageBox::Icon icon, const QString &title, const QString &text,
                 const QString &details, const QVector<Choice> &choices, int byDefault, int escape);
    // The session's questions (questions.h), each a question box.
    SaveChanges askSaveChanges() override;
    ChangedElsewhere askChangedElsewhere(const QString &message, bool fromArchive) override;
    bool askOpenElsewhere(const QString &path) override;
    Restore askRestore(const session::RecoveryOffer &offer) override;
    DespiteWarnings askOutputDespiteWarnings(Output what, const QVector<declaration::Warning> &found) override;
    QString askWhereToSave(const QString &proposed) override;

    PageFrame *mdi_;
    QToolBar *toolbar_ = nullptr;
    QAction *newAction_ = nullptr;
    QAction *previousAction_ = nullptr;
    QAction *nextAction_ = nullptr;
    QAction *addModel_ = nullptr;
    QAction *checkAction_ = nullptr;
    QAction *printAction_ = nullptr;
    QAction *pdfAction_ = nullptr;
    QAction *archiveAction_ = nullptr;
    QAction *removeModel_ = nullptr;
    QAction *calculateValue_ = nullptr;
    QMetaObject::Connection focusWatch_;
    QMenu *pagesMenu_ = nullptr;
    QLabel *pageShown_ = nullptr;
    ChecksPanel *checks_ = nullptr;
    bool ending_ = false;
    bool busy_ = false;
    bool printing_ = false;
    bool printHeld_ = false; // a request for a run was just made
    QAction *printOptions_ = nullptr;
    std::shared_ptr<printing::PrinterChoice> printer_;
    std::unique_ptr<printing::PrintJobFactory> jobs_;
    QPointer<printing::PrinterSelectionDialog> printerDialog_;

    QPointer<archive_ui::ArchiveCommands> archive_;
    // The title updateTitle() gave: the frame, maximising a page, puts back one it kept from
    // earlier, and this one goes back over it.
    QString title_;
    QAction *saveAction_ = nullptr;
    QMenu *recentMenu_ = nullptr;
    std::unique_ptr<session::Session> session_;
    declaration::Document &document_;
    // The focus placed by the program while the session replaces the pages.
    std::optional<pages::ProgramFocus> placing_;
};

} // namespace shell
