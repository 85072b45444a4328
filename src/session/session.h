#pragma once
// The declaration's life, apart from any window: the document being worked on and the store it
// lives in; new, open, save, save as, register in the archive, restore a recovery copy, close.
// Every question goes to the user through `Questions`; what happened is told by the signals
// below, for the window to show. Every way in — a file, the archive, a recovery copy — is one
// path: the declaration put on the pages, its store taken, the checks run, and the values the
// pages' rules changed reported.

#include "declaration/declaration_checks.h"
#include "declaration/document.h"
#include "declaration/locator.h"
#include "session/questions.h"
#include "session/store_registry.h"

#include <QObject>

#include <functional>
#include <memory>

namespace session {

// Where a declaration just put on the pages was read from.
enum class ReadFrom { File, Archive, Recovery };

// Something the user is to be told went wrong: with what, under which title, and the sentence.
struct Failure {
    enum class Of { File, Archive, Recovery };
    Of of = Of::File;
    QString title;
    QString message;
};

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(Questions &ask, QObject *parent = nullptr);
    ~Session() override;

    declaration::Document &document() { return document_; }
    StoreRegistry &stores() { return stores_; }
    // The declaration's file, absolute; empty when it is in none.
    QString fileName() const { return document_.fileName(); }
    bool isModified() const { return document_.isModified(); }

    // A fresh declaration in place of the one there: one model, nothing typed, no store.
    void clear();
    // "Nuovo": the same, after asking whether to save the changes of the one there.
    bool newDeclaration();
    // The declaration `where` names in place of the one there, without asking first; a file
    // another copy of the program has open is asked about. What cannot be read changes
    // nothing: false, and `failed` says why.
    bool open(const declaration::Locator &where, bool readOnly = false);
    // The same, after asking whether to save the changes of the one there.
    bool openAsking(const declaration::Locator &where, bool readOnly = false);
    // "Salva": to its store, or to a file the user names when it has none or may only be read.
    // When somebody else stored it after it was opened here, asks first.
    bool save();
    // "Salva con nome…".
    bool saveAs();
    // Saves it to the file `path`, which becomes its store.
    bool saveTo(const QString &path);
    // "Registra nell'archivio": stored as a new declaration of the archive, revision 1, after
    // asking about what the checks found; from now on it comes from the archive.
    bool registerInArchive();
    // When the declaration holds changes not saved, asks whether to save them. True when the
    // declaration may be put away.
    bool maySaveChanges();
    // The program is closing: true when it may, after asking about the changes not saved,
    // which go with this run's recovery copy.
    bool close();
    // At start-up: offers each declaration that a run which ended without saving left in a
    // recovery copy, newest first — in the data folder, the runtime folder, and beside the
    // recent files and `fileToOpen`. A copy is removed only when the user discards it; one
    // restored becomes this run's own, and its declaration goes back to the store it came from.
    void offerRecovery(const QString &fileToOpen = {});
    // Before printing, previewing, exporting or registering: every check run now and listed;
    // with problems, asked once. True when the output may go ahead.
    bool mayOutput(Output what);

    // The program is being ended from outside: the changes not saved kept for the next start,
    // or one line on standard error saying what was lost (and an exit code of 1); every loop is
    // asked to end.
    void endFromOutside();
    // Whether the program is ending: ended from outside, or asked to be by a signal the event
    // loop has not heard yet (then it is ended from outside here and now).
    bool endRequested();
    int endCode() const { return endCode_; }

signals:
    // The declaration is about to be read as it stands: the views settle the field being
    // edited, as leaving it would.
    void settling();
    // Its pages are about to be replaced, and were (a clear, an opening, a restore).
    void replacing();
    void replaced();
    // Put on the pages from `from`: what the checks found and the values the rules changed.
    void opened(const QVector<declaration::Warning> &found, const QVector<declaration::RuleChange> &changes,
                ReadFrom from);
    // The checks run before an output found `found` (maybe nothing); the user asked to see them.
    void checked(const QVector<declaration::Warning> &found);
    void warningsWanted();
    void failed(const session::Failure &failure);
    // A line for the status bar, for `ms` (0: until the next); an empty one clears it.
    void said(const QString &text, int ms);
    // The list of recent stores changed.
    void recentChanged();
    // The program is ending from outside.
    void ending();

private:
    // The one way in: `d` on the pages, `store` as where it lives, and either saved as it is
    // or, restored, holding the changes of `copy`.
    void show(const declaration::Declaration &d, std::unique_ptr<declaration::Store> store,
              std::unique_ptr<declaration::RecoveryCopy> copy, ReadFrom from);
    // What came of a save: a question when somebody else stored it meanwhile (`again` saves
    // with force), a message when it failed. True when saved.
    bool saved(declaration::SaveOutcome outcome, const std::function<declaration::SaveOutcome(bool force)> &again,
               bool fromArchive);
    void remember();

    Questions &ask_;
    StoreRegistry stores_;
    declaration::Document document_;
    bool ending_ = false;
    int endCode_ = 0;
};

} // namespace session
