#pragma once
// The main window: a multi-document frame showing the declaration's pages (the front, one back
// sheet per model), one at a time, with the toolbar that walks, clears, adds to and prints them,
// and the menus.

#include "declaration/declaration_checks.h"
#include "archive/search_text.h"
#include "declaration/document.h"
#include "shell/checks_panel.h"
#include "shell/rule_changes.h"
#include "pages/window_factory.h"
#include "printing/print_run.h"
#include "printing/printer_selection_dialog.h"

#include <QMainWindow>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QToolBar>

#include <functional>
#include <memory>
#include <vector>

namespace archive_ui {
class ArchiveCommands;
class ArchiveDesk;
} // namespace archive_ui

namespace shell {

// What a run sent, as the status bar says it once the run is over: "12 copie inviate a
// ufficio", or how many of how many.
QString printedMessage(const printing::RunResult &result, int total, const QString &printer);

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Shows the front maximised, then the frame maximised; the first back sheet's window is
    // made, hidden, right after.
    void initialise();

    // The window of the page at `index` of the declaration, made when it has none (a page keeps
    // its window, and so its scroll position and last field, until the user closes it).
    pages::PageWindow *pageWindow(int index);
    // The page currently shown, or nullptr.
    pages::PageWindow *visiblePage() const;
    // The position of the page shown in the declaration.
    int shownPage() const { return shown_; }
    // Shows the page at `index`, maximised, with the focus in its last field; the windows of
    // the pages before and after it are made, hidden, once it is on screen.
    void showPage(int index);

    // The toolbar's command dispatch: "Ava", "Die", "Dell", "AddModel", "Check", "Print",
    // "Pdf"; any other key does nothing.
    void command(const QString &key);
    // "Aggiungi modello": a back sheet more, after the last, shown with the focus in its first
    // field.
    void addModel();
    // "Elimina modello": takes out the model of the back sheet shown, after asking when it holds
    // anything typed. False when nothing was removed.
    bool removeShownModel();

    // "Controlla dichiarazione": every check of the declaration run now, the fields marked, and
    // the problems listed in the panel beside the page, which is shown.
    QVector<declaration::Warning> checkDeclaration();
    // What is about to go out of the program: printed, previewed, exported or registered in the
    // archive, where a protocol number makes it the office's record.
    enum class Output { Print, Preview, Export, Register };
    // Before printing, previewing, exporting or registering a declaration with problems, asks
    // once: "Mostra avvisi" (the panel; nothing goes out), "Stampa comunque" / "Esporta comunque"
    // / "Registra comunque", "Annulla". True when the output may go ahead; always with no problems.
    bool mayOutput(Output what);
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
    void settleEditedFields();
    // "Opzioni di stampa…": the print options, modal; returns when they are closed.
    void openPrintOptions();
    // "Scelta Stampante": the printer choice, modeless; nullptr when no printer is installed.
    printing::PrinterSelectionDialog *openPrinterSelection();
    // The current printer: the system's default until the user picks another.
    const std::shared_ptr<printing::PrinterChoice> &printerChoice() const { return printer_; }
    // Where print jobs go; a queue of the current printer unless replaced (tests count jobs).
    void setJobFactory(std::unique_ptr<printing::PrintJobFactory> factory);

    // The declaration shown: its pages, its file, its changes not saved, its recovery copy.
    declaration::Document &document() { return document_; }
    // The declaration file shown; empty for a declaration never saved or not in a file.
    QString currentFile() const { return document_.fileName(); }
    // Whether the declaration holds changes not saved, on any page (the title shows it too).
    bool isModified() const { return document_.isModified(); }
    // Shows the declaration of `path` in place of the one shown, without asking first. A file
    // that is refused changes nothing on screen: false, and a message says why.
    bool openFile(const QString &path);
    // The same, after asking whether to save the changes of the declaration shown.
    bool openFileAsking(const QString &path);
    // Saves the declaration to `path`, which becomes its file; false, with a message, when it
    // could not be written.
    bool saveTo(const QString &path);
    // "Salva": to its store (its file, a new revision in the archive), or to a file the user
    // names when it has none or may only be read. When somebody else stored it after it was
    // opened here, asks first: "Sovrascrivi" / "Salva come nuova revisione comunque", "Salva con
    // nome…" / "Salva in un file…", "Annulla".
    bool save();
    // "Salva con nome…".
    bool saveAs();
    // When the declaration holds changes not saved, asks whether to save them (Salva, Non
    // salvare, Annulla). True when the declaration may be discarded.
    bool maySaveChanges();
    // At start-up: offers to restore each declaration that a run which ended without saving
    // left in a recovery copy, newest first: in the data folder, the runtime folder, and beside
    // the recent files and `fileToOpen`. A copy is removed only when the user discards it; one
    // restored becomes this run's own.
    void offerRecovery(const QString &fileToOpen = {});
    // The program is being ended from outside (a logout, a shutdown, Ctrl+C), whatever it is
    // doing, a question or a run included: the changes not saved go to the recovery copy, or to a
    // second place when its folder cannot be written, offered at the next start; every loop is
    // asked to end, and the program ends without asking. When no copy could be written anywhere,
    // one line on standard error says what was lost, and the program's exit code is 1.
    void endFromOutside();
    // Whether the program is ending: ended from outside, or asked to be by a signal the event
    // loop has not heard yet (then it is ended from outside here and now). Long runs ask it
    // between their steps.
    bool endRequested();
    // The exit code an ending from outside leaves: 0 with the work kept, 1 when it was lost.
    int endCode() const { return endCode_; }
    // "Registra nell'archivio": the declaration shown stored in the archive as a new declaration,
    // with a protocol number and revision 1; from now on it comes from the archive. False, with
    // a message, when it could not be.
    bool registerInArchive();
    // Shows revision `revision` (0: the latest) of the archive's declaration `protocol`, after
    // asking whether to save the changes of the one shown. Read-only, it cannot be typed in or
    // saved over ("Salva con nome…" and the PDF still work). False, with a message, when it
    // could not be read; what was shown stays.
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

    // The files opened or saved last, most recent first.
    QStringList recentFiles() const;

    QMdiArea *mdiArea() const { return mdi_; }
    QToolBar *toolbar() const { return toolbar_; }
    QAction *toolbarAction(const QString &key) const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void buildToolbar();
    void buildMenu();
    void buildPagesMenu();
    void fillPagesMenu();
    // The windows follow the declaration's pages as they come and go.
    void connectPages();
    // The status line, the model and page commands: after any change of the pages or of the page
    // shown.
    void pagesChanged();
    // After field `left` of `page` was left: the checks across pages again when they read it,
    // and the list of problems as the pages hold them now.
    void refreshWarnings(const pages::PageModel *page, int left);
    // Makes the windows of the pages next to the one shown, ready to be shown, once `shown` has
    // been painted.
    void prepareNeighbours(pages::PageWindow *shown);
    QPointer<QObject> preparing_; // the wait for that paint, while it lasts
    // The sheet shown drawn whole, and the windows of the pages next to it made and ready.
    void prepareAround();
    // The commands that start a run: off while one is going.
    void setPrintCommandsEnabled(bool enabled);
    // "Stampa" asked for: the commands off from now on, for one request at a time.
    void holdPrinting();

    // Every page anew, one model, nothing typed, the front shown; no file and no changes.
    void clearDeclaration();
    // Puts `d` in place of the pages, the front shown; the fields whose value the rules changed.
    QVector<declaration::RuleChange> showDeclaration(const declaration::Declaration &d);
    // After a declaration was opened from a file or the archive, or restored: its problems listed
    // and the values the rules changed as it was put on the pages, the same on every way in.
    void reportOpened(const QVector<declaration::RuleChange> &changes, ReadFrom from);
    void buildFileCommands(QMenu *file);
    // Archivio, Importa file…, Esporta CSV… and the choice of the archive, in the File menu.
    void buildArchiveCommands(QMenu *file);
    // The archive opened for `what`, or false with the reason shown.
    bool archiveReady(const QString &what);
    void askToOpen();
    void updateTitle();
    // The fields, Save and the page commands follow whether the declaration may only be read.
    void applyReadOnly();
    void setFieldsReadOnly(pages::PageWindow *page, bool readOnly);
    // What came of a save to the declaration's store: a question when somebody else stored it
    // meanwhile (`again` saves with force), a message when it failed. True when saved.
    bool saved(declaration::SaveOutcome outcome, const std::function<declaration::SaveOutcome(bool force)> &again,
               bool fromArchive);
    void connectDocument();
    // After a dialog of the window's own: the window active again and the keyboard in the
    // page's field, as a window manager would leave them (a bare display has none).
    void giveKeyboardBack();
    void rememberRecent(const QString &path);
    void fillRecentMenu();
    void inform(const QString &objectName, const QString &title, const QString &text,
                QMessageBox::Icon icon);

    QMdiArea *mdi_;
    QToolBar *toolbar_ = nullptr;
    // One slot per page of the declaration, empty while the page has no window.
    std::vector<QPointer<pages::PageWindow>> windows_;
    int shown_ = 0;
    QAction *addModel_ = nullptr;
    QAction *removeModel_ = nullptr;
    QAction *calculateValue_ = nullptr;
    QMetaObject::Connection focusWatch_;
    QMenu *pagesMenu_ = nullptr;
    QLabel *pageShown_ = nullptr;
    ChecksPanel *checks_ = nullptr;
    bool ending_ = false;
    int endCode_ = 0;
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
    declaration::Document document_;
    QMenu *recentMenu_ = nullptr;
};

} // namespace shell
