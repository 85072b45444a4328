#pragma once
// The declaration being worked on: its pages in order (the front, then one back sheet per
// model), its file, whether it holds changes not saved — whichever page they were typed on and
// whichever page is on screen — and the recovery copy kept while it does. The main window shows
// it and hosts its commands; the command line loads, prints and exports it without a window.
// Nobody else keeps a modified flag or a page of the declaration.

#include "declaration/recovery_writer.h"
#include "declaration/store.h"
#include "pages/page_kind.h"
#include "pages/page_model.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace declaration {

class Document : public QObject, public pages::PageList {
    Q_OBJECT
public:
    // A declaration of one model with nothing typed.
    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    int pageCount() const override { return int(pages_.size()); }
    pages::PageModel &page(int index) override { return *pages_.at(index).model; }
    const pages::PageKind &kindOf(int index) const override { return *pages_.at(index).kind; }
    // The position of `model` among the pages, -1 when it is none of them.
    int indexOf(const pages::PageModel *model) const;

    // The declaration as it stands.
    Declaration capture();
    // Puts `d` in place of every page, as many sheets as it has: the fields whose value the
    // pages' rules changed (see apply). Not a change by the user: file and modified state are
    // the caller's to set.
    QVector<RuleChange> load(const Declaration &d);
    // Every page anew: one model, nothing typed. Neither is a change by the user.
    void clear();
    // A model more: a fresh sheet of each kind that has one per model, after the last. Returns
    // the position of the first page added; -1, and nothing added, with pages::kMostModels
    // models already.
    int addModel();
    // Takes model `model` (1-based) out, its sheets and what they hold; the last model stays.
    void removeModel(int model);
    // Whether anything was typed or picked on the page.
    bool holdsInput(int index);
    // Whether anything was typed or picked on any sheet of model `model` (1-based).
    bool modelHoldsInput(int model);

    // Where the declaration lives: a file, the archive; nullptr for one never saved.
    Store *store() const { return store_.get(); }
    // Takes `store` as where the declaration lives from now on (nullptr: nowhere yet).
    void setStore(std::unique_ptr<Store> store);
    // How the store names the declaration, empty when it has none.
    QString storeTitle() const { return store_ ? store_->title() : QString(); }
    // Whether the declaration may only be read: never saved over, never typed in.
    bool readOnly() const { return store_ && store_->readOnly(); }

    // The declaration file, absolute; empty for a declaration never saved or not in a file.
    QString fileName() const;
    // A file as the declaration's store, as that file now is on disk; empty: no store.
    void setFileName(const QString &path);

    // Saves the declaration, as it stands, to its store; saved, it no longer holds changes. A
    // store that refuses (changed meanwhile by somebody else, unless `force`) or fails leaves
    // it as it was.
    SaveOutcome save(bool force = false);
    // Saves it to `store` (a file named with "Salva con nome…"), which becomes its store once
    // the declaration is stored there.
    SaveOutcome saveTo(std::unique_ptr<Store> store, bool force = false);

    bool isModified() const { return modified_; }
    // A field changed by the user: the declaration now differs from its file.
    void changed();
    // Saved, opened or cleared: nothing differs from the file any more, and this run's recovery
    // copy goes.
    void markSaved();
    // Restored from a recovery copy left by an earlier run: the copy becomes this run's, and
    // the declaration holds changes not saved.
    void adopt(std::unique_ptr<RecoveryCopy> copy);

    // Writes the recovery copy at once when there are changes not saved, after the write in
    // flight. False when there were changes and they could not be written.
    bool writeRecoveryNow();

    // What became of the changes not saved when the program was ended from outside.
    struct Ending {
        bool unsaved = false; // there were changes not saved
        QString copy;         // where they were written, for the next start; empty: nowhere
        QString reason;       // why the data folder did not take them, when it did not
    };
    // The program is being ended from outside: the changes not saved are written at once to
    // the recovery copy or, when the data folder cannot be written, to a second place — beside
    // the declaration's own file, then in the user's runtime folder — that the next start looks
    // in too.
    Ending keepForNextStart();

    // The recovery copy is written this long after the first change it does not hold...
    static constexpr int kFirstWriteMs = 2000;
    // ...and, while the typing goes on, at most this long after the copy written before.
    static constexpr int kWriteSpacingMs = 5000;

signals:
    // Every page is about to be replaced (a clear, a load) or was.
    void pagesAboutToBeReset();
    void pagesReset();
    void pageInserted(int index);
    void pageAboutToBeRemoved(int index);
    void pageRemoved(int index);
    // A page leaves the declaration. A window may still show it: whoever gives it a parent
    // keeps it alive until that parent goes; otherwise it goes at once.
    void pageRetiring(pages::PageModel *model);
    void modifiedChanged(bool modified);
    void fileNameChanged(const QString &path);
    // Another store, or the same one saying something else of itself (a revision more).
    void storeChanged();
    // The recovery copy cannot be kept: said once per run, naming the folder, until a copy is
    // written again.
    void recoveryUnavailable(const QString &message);
    void recoveryAvailable();
    // A recovery copy was written.
    void recoveryWritten();

private:
    struct Page {
        const pages::PageKind *kind;
        std::unique_ptr<pages::PageModel> model;
    };
    Page make(const pages::PageKind &kind);
    void retire(std::unique_ptr<pages::PageModel> model);
    // Each sheet of a kind with one per model told its number and the total.
    void renumber();
    void setModified(bool modified);
    void scheduleWrite();
    // The declaration as the recovery copy holds it.
    Declaration recoverable();
    void write();
    // What came of a write: the status line told once of a copy that cannot be written, and
    // again once one is.
    void written();
    void failed(const QString &reason);

    std::vector<Page> pages_;
    bool loading_ = false; // pages changed by the program, not by the user
    std::unique_ptr<Store> store_;
    bool modified_ = false;
    QTimer writeTimer_;
    QElapsedTimer sinceWrite_;
    RecoveryWriter writer_;
    bool unavailableSaid_ = false;
};

// `d` as its pages hold it once loaded (see Document::load): the one form in which a declaration
// that was not typed — a file imported — is stored, so that nothing holds a value the sheet
// would not show. The values the rules changed in `changes`, when given.
Declaration settled(const Declaration &d, QVector<RuleChange> *changes = nullptr);

} // namespace declaration
