/*
 * Keeps the pages of a declaration and tracks what is not yet saved. A change to a field's text or
 * list choice reaches changed(), which sets the modified flag and starts the write timer; when it
 * fires, write() captures the pages and hands them to the recovery writer, whose result comes back
 * through written() or failed(). Loading and numbering run with loading_ set, so that they do not
 * count as typing. A successful save ends in markSaved(), which stops the timer and drops the
 * recovery copy.
 */
#include "declaration/document.h"

#include "declaration/file_store.h"
#include "pages/model_factory.h"
#include "pages/page_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>

namespace declaration {

Document::Document(QObject *parent) : QObject(parent)
{
    // Single shot, because scheduleWrite() takes an active timer to mean that a write is already
    // due.
    writeTimer_.setSingleShot(true);
    connect(&writeTimer_, &QTimer::timeout, this, [this] { write(); });
    connect(&writer_, &RecoveryWriter::written, this, &Document::written);
    connect(&writer_, &RecoveryWriter::failed, this, &Document::failed);
    for (const pages::PageKind &kind : pages::pageKinds())
        pages_.push_back(make(kind));
}

// A run that ends leaves its recovery copy where it is: only a save, an open or a clear, or the
// user's own choice to discard, removes it.
Document::~Document() = default;

Document::Page Document::make(const pages::PageKind &kind)
{
    // Only the address of `kind` is kept, so it must outlive the page.
    Page page{&kind, pages::createModel(kind)};
    pages::PageModel *model = page.model.get();
    connect(model, &pages::PageModel::changed, this, [this, model](int element, pages::Property what) {
        if (!loading_ && (what == pages::Property::Text || what == pages::Property::ListIndex)
            && model->at(element).isField())
            changed();
    });
    return page;
}

void Document::retire(std::unique_ptr<pages::PageModel> model)
{
    // Cut off before anyone is told, so that whatever happens to a page on its way out no longer
    // marks the declaration as modified.
    QObject::disconnect(model.get(), nullptr, this, nullptr);
    emit pageRetiring(model.get());
    // A parent given during the signal now owns the model, and releasing it avoids a second
    // deletion; without one, the model is deleted when this function returns.
    if (model->parent())
        (void)model.release();
}

int Document::indexOf(const pages::PageModel *model) const
{
    // Only addresses are compared, so a model already taken out can be asked about and gives -1.
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].model.get() == model)
            return int(i);
    return -1;
}

void Document::renumber()
{
    // The rollback restores the earlier value rather than false, so a call from load() leaves
    // loading_ set until load() itself ends.
    const QScopedValueRollback<bool> loading(loading_, true);
    const int total = models();
    for (int i = 0; i < pageCount(); ++i)
        if (kindOf(i).perModel)
            pages::rulesFor(page(i).definition()).numberSheet(page(i), modelOf(i), total);
}

Declaration Document::capture()
{
    return declaration::capture(*this);
}

QVector<RuleChange> Document::load(const Declaration &d)
{
    emit pagesAboutToBeReset();
    const QScopedValueRollback<bool> loading(loading_, true);
    // The old pages are moved aside first, so that during each pageRetiring signal the declaration
    // has no pages and none of the old ones can be found in it.
    std::vector<Page> old = std::move(pages_);
    pages_.clear();
    for (Page &page : old)
        retire(std::move(page.model));
    const int models = d.models();
    for (const pages::PageKind &kind : pages::pageKinds())
        for (int sheet = 0; sheet < (kind.perModel ? models : 1); ++sheet)
            pages_.push_back(make(kind));
    // Numbered first: the numbers are the program's, and a file cannot put others there.
    renumber();
    const QVector<RuleChange> changed = apply(d, *this);
    // loading_ is still set here, so changes that listeners make to the new pages do not count as
    // the user's either.
    emit pagesReset();
    return changed;
}

void Document::clear()
{
    load(emptyDeclaration());
}

int Document::addModel()
{
    if (models() >= pages::kMostModels)
        return -1;
    int first = -1;
    for (const pages::PageKind &kind : pages::pageKinds()) {
        if (!kind.perModel)
            continue;
        // After the kind's last sheet.
        int at = 0;
        // Ends one past the last page whose kind does not come after this one: with kind indexes
        // 0, 1, 1, a new sheet of kind 1 goes in at 3.
        for (int i = 0; i < pageCount(); ++i)
            if (kindOf(i).index <= kind.index)
                at = i + 1;
        pages_.insert(pages_.begin() + at, make(kind));
        pages::PageModel &added = page(at);
        pages::rulesFor(added.definition()).startSheet(added, page(pageOf(kind, 1)));
        if (first < 0)
            first = at;
        // Sent before renumber(), so a listener sees the sheet started from the first one but not
        // yet numbered.
        emit pageInserted(at);
    }
    renumber();
    changed();
    return first;
}

void Document::removeModel(int model)
{
    if (models() < 2 || model < 1 || model > models())
        return;
    // Walked from the end, so that erasing a page does not shift the positions still to be
    // visited.
    for (int i = pageCount() - 1; i >= 0; --i) {
        if (modelOf(i) != model)
            continue;
        emit pageAboutToBeRemoved(i);
        // Taken out of the vector before the erase, which would otherwise delete the model before
        // retire() can offer it to a new parent.
        std::unique_ptr<pages::PageModel> old = std::move(pages_[size_t(i)].model);
        pages_.erase(pages_.begin() + i);
        retire(std::move(old));
        emit pageRemoved(i);
    }
    renumber();
    changed();
}

bool Document::modelHoldsInput(int model)
{
    for (int i = 0; i < pageCount(); ++i)
        if (modelOf(i) == model && holdsInput(i))
            return true;
    return false;
}

bool Document::holdsInput(int index)
{
    // Compared with a fresh sheet numbered and started as this one: the numbers, and what a new
    // sheet takes from the first, are not the user's.
    const pages::PageKind &kind = kindOf(index);
    const std::unique_ptr<pages::PageModel> fresh = pages::createModel(kind);
    if (kind.perModel) {
        const pages::PageRules &rules = pages::rulesFor(fresh->definition());
        rules.numberSheet(*fresh, modelOf(index), models());
        // The first sheet is not started from itself: its own typed values would pass to the fresh
        // one and no difference would show.
        if (const int first = pageOf(kind, 1); first != index)
            rules.startSheet(*fresh, page(first));
    }
    const pages::PageModel &m = page(index);
    for (int i = 0; i < m.size(); ++i)
        if (m.at(i).isField() && m.at(i).currentText() != fresh->at(i).currentText())
            return true;
    return false;
}

QString Document::fileName() const
{
    const auto *file = dynamic_cast<const FileStore *>(store_.get());
    return file ? file->path() : QString();
}

void Document::setStore(std::unique_ptr<Store> store)
{
    // Read before the store is replaced; a new store with the same path sends storeChanged but not
    // fileNameChanged.
    const QString before = fileName();
    store_ = std::move(store);
    emit storeChanged();
    if (fileName() != before)
        emit fileNameChanged(fileName());
}

void Document::setFileName(const QString &path)
{
    setStore(path.isEmpty() ? nullptr : std::make_unique<FileStore>(path));
}

SaveOutcome Document::save(bool force)
{
    if (!store_)
        return {SaveOutcome::Kind::Failed, QStringLiteral("La dichiarazione non ha ancora un file.")};
    if (store_->readOnly())
        return {SaveOutcome::Kind::Failed, QStringLiteral("La dichiarazione è aperta in sola lettura.")};
    const SaveOutcome outcome = store_->save(capture(), force);
    if (outcome.kind == SaveOutcome::Kind::Saved) {
        // Comes before storeChanged, so that listeners already find the declaration unmodified.
        markSaved();
        // The store may name itself anew (a revision more).
        emit storeChanged();
    }
    return outcome;
}

SaveOutcome Document::saveTo(std::unique_ptr<Store> store, bool force)
{
    // `store` must not be null. The present store is not asked whether it is read-only, so a
    // declaration opened that way can still be saved elsewhere; unless the outcome is Saved, the
    // present store stays.
    const SaveOutcome outcome = store->save(capture(), force);
    if (outcome.kind == SaveOutcome::Kind::Saved) {
        setStore(std::move(store));
        markSaved();
    }
    return outcome;
}

void Document::setModified(bool modified)
{
    if (modified_ == modified)
        return;
    modified_ = modified;
    emit modifiedChanged(modified_);
}

void Document::changed()
{
    setModified(true);
    scheduleWrite();
}

// The first change not yet in the copy is written within kFirstWriteMs; while the typing goes
// on, copies follow each other kWriteSpacingMs apart, never on every key.
void Document::scheduleWrite()
{
    // The running timer is left alone: restarting it on every key would put the write off for as
    // long as the typing lasts.
    if (writeTimer_.isActive())
        return;
    qint64 delay = kFirstWriteMs;
    // With the last write 1 s ago the delay is max(2000, 4000) = 4000 ms; with it 4.5 s ago,
    // max(2000, 500) = 2000 ms.
    if (sinceWrite_.isValid())
        delay = std::max<qint64>(kFirstWriteMs, kWriteSpacingMs - sinceWrite_.elapsed());
    writeTimer_.start(int(delay));
}

void Document::markSaved()
{
    writeTimer_.stop();
    // With no earlier write to keep a distance from, the next change waits only kFirstWriteMs.
    sinceWrite_.invalidate();
    setModified(false);
    writer_.discard();
}

void Document::adopt(std::unique_ptr<RecoveryCopy> copy)
{
    writer_.adopt(std::move(copy));
    setModified(true);
    scheduleWrite();
}

Declaration Document::recoverable()
{
    Declaration d = capture();
    // The copy carries the store's locator as its origin, whereas writeFile() empties that field
    // in a declaration's own file.
    if (store_)
        d.origin = store_->locator();
    return d;
}

// Captured here, written on the writer's thread: the keyboard never waits for the disk.
void Document::write()
{
    if (!modified_)
        return;
    writer_.submit(recoverable());
    sinceWrite_.start();
}

bool Document::writeRecoveryNow()
{
    writeTimer_.stop();
    if (!modified_)
        return true;
    const std::optional<QString> failure = writer_.writeNow(recoverable());
    sinceWrite_.start();
    // writeNow() hands its result back directly, so the two handlers are called from here.
    if (failure)
        failed(*failure);
    else
        written();
    return !failure;
}

Document::Ending Document::keepForNextStart()
{
    writeTimer_.stop();
    Ending ending;
    if (!modified_)
        return ending;
    ending.unsaved = true;
    const Declaration d = recoverable();
    const std::optional<QString> failure = writer_.writeNow(d);
    if (!failure) {
        ending.copy = writer_.copyPath();
        return ending;
    }
    ending.reason = *failure;
    // Beside the declaration's own file, when it has one; then the user's runtime folder.
    QStringList beside;
    if (const QString file = fileName(); !file.isEmpty())
        beside << file;
    beside << QString();
    for (const QString &file : std::as_const(beside)) {
        std::unique_ptr<RecoveryCopy> copy = RecoveryCopy::createElsewhere(file);
        // A true result from write() means that this place did not take the copy, and the next one
        // is tried.
        if (!copy || copy->write(d))
            continue;
        ending.copy = copy->path();
        writer_.replace(std::move(copy));
        return ending;
    }
    // No place took it: `unsaved` is true, `copy` is empty and `reason` is the one given by the
    // first attempt.
    return ending;
}

void Document::written()
{
    emit recoveryWritten();
    // Clearing the flag lets a later failure be announced again.
    if (unavailableSaid_) {
        unavailableSaid_ = false;
        emit recoveryAvailable();
    }
}

void Document::failed(const QString &reason)
{
    // The work goes on regardless; the next change tries again. The user hears it once.
    if (unavailableSaid_)
        return;
    unavailableSaid_ = true;
    emit recoveryUnavailable(QStringLiteral("Attenzione: la copia di ripristino non si può scrivere in «%1» (%2); "
                                            "salvare spesso la dichiarazione.")
                                 .arg(QDir::toNativeSeparators(recoveryFolder()), reason));
}

Declaration settled(const Declaration &d, QVector<RuleChange> *changes)
{
    // A temporary document without a store: load() does not mark it modified, so no recovery write
    // is scheduled for it.
    Document pages;
    const QVector<RuleChange> changed = pages.load(d);
    if (changes)
        *changes = changed;
    return pages.capture();
}

} // namespace declaration
