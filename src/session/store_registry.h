#pragma once
// The kinds of store a declaration can live in — files, the archive — each opening what its
// locators name. The session asks the registry, never a kind by name: a store of a new kind is
// a kind more added here.

#include "declaration/declaration.h"
#include "declaration/store.h"

#include <memory>
#include <optional>
#include <vector>

namespace session {

// Which kind of store a locator names.
enum class StoreKindOf { File, Archive };
StoreKindOf kindOf(const declaration::Locator &where);

// What opening a locator, or entering a declaration anew, gave: the declaration and its store,
// or why not.
struct Opened {
    std::optional<declaration::Declaration> declaration;
    std::unique_ptr<declaration::Store> store;
    // Why it could not be had; empty when nobody needs telling (the user gave up on the way).
    QString error;
};

class StoreKind {
public:
    virtual ~StoreKind() = default;
    virtual StoreKindOf kind() const = 0;
    // Reads what `where` names; `readOnly`: to be looked at, never saved over.
    virtual Opened open(const declaration::Locator &where, bool readOnly) = 0;
    // The store `where` names, not read: where a declaration restored from its recovery copy
    // goes back to. Nothing when `where` names none this kind can have.
    virtual std::unique_ptr<declaration::Store> reattach(const declaration::Locator &where) = 0;
    // `d` entered as a new entry of its own (the archive gives it a protocol number): its store.
    // Only the archive has entries to make; a file is named by the user instead.
    virtual Opened enter(const declaration::Declaration &d);
};

// Declaration files, which every registry knows.
class FileStores : public StoreKind {
public:
    StoreKindOf kind() const override { return StoreKindOf::File; }
    Opened open(const declaration::Locator &where, bool readOnly) override;
    std::unique_ptr<declaration::Store> reattach(const declaration::Locator &where) override;
};

class StoreRegistry {
public:
    // Knowing files.
    StoreRegistry();
    // `kind` in place of the one of its kind known so far.
    void add(std::unique_ptr<StoreKind> kind);
    // The kind of store named `of`; nullptr when none was added.
    StoreKind *kind(StoreKindOf of) const;

    Opened open(const declaration::Locator &where, bool readOnly = false) const;
    std::unique_ptr<declaration::Store> reattach(const declaration::Locator &where) const;

private:
    std::vector<std::unique_ptr<StoreKind>> kinds_;
};

} // namespace session
