/*
 * Finds a declaration's store in two steps: the locator is sorted as archive or file, then the one
 * StoreKind held for that sort does the work. A DeclarationError from a file becomes the text of
 * an Opened without declaration or store, so callers look at the result. A registry begins with
 * files alone; until add() brings an archive kind, opening an archive locator gives only an error.
 */
#include "session/store_registry.h"

#include "declaration/file_store.h"

namespace session {

StoreKindOf kindOf(const declaration::Locator &where)
{
    return where.fromArchive() ? StoreKindOf::Archive : StoreKindOf::File;
}

Opened StoreKind::enter(const declaration::Declaration &)
{
    return {std::nullopt, nullptr, QStringLiteral("Questo tipo di archiviazione non registra dichiarazioni.")};
}

Opened FileStores::open(const declaration::Locator &where, bool)
{
    try {
        auto [d, store] = declaration::FileStore::open(where.file);
        return {std::move(d), std::move(store), {}};
    } catch (const declaration::DeclarationError &e) {
        return {std::nullopt, nullptr, e.message()};
    }
}

std::unique_ptr<declaration::Store> FileStores::reattach(const declaration::Locator &where)
{
    if (where.file.isEmpty())
        return nullptr;
    return std::make_unique<declaration::FileStore>(where.file);
}

StoreRegistry::StoreRegistry()
{
    add(std::make_unique<FileStores>());
}

void StoreRegistry::add(std::unique_ptr<StoreKind> kind)
{
    const StoreKindOf of = kind->kind();
    // At most one kind per value stays, so the order of the list never matters; a pointer kind()
    // gave earlier for the replaced one dangles after this.
    std::erase_if(kinds_, [of](const std::unique_ptr<StoreKind> &k) { return k->kind() == of; });
    kinds_.push_back(std::move(kind));
}

StoreKind *StoreRegistry::kind(StoreKindOf of) const
{
    for (const std::unique_ptr<StoreKind> &k : kinds_)
        if (k->kind() == of)
            return k.get();
    return nullptr;
}

Opened StoreRegistry::open(const declaration::Locator &where, bool readOnly) const
{
    if (StoreKind *k = kind(kindOf(where)))
        return k->open(where, readOnly);
    return {std::nullopt, nullptr, QStringLiteral("L'archivio non è disponibile.")};
}

std::unique_ptr<declaration::Store> StoreRegistry::reattach(const declaration::Locator &where) const
{
    if (where.isEmpty())
        return nullptr;
    // A missing kind and one that returns nullptr both fall through: an archive locator that also
    // names a file then ends at that file.
    if (StoreKind *k = kind(kindOf(where)))
        if (std::unique_ptr<declaration::Store> store = k->reattach(where))
            return store;
    // A copy of an earlier edition may name its file beside an archive it cannot go back to.
    if (where.fromArchive() && !where.file.isEmpty())
        return kind(StoreKindOf::File)->reattach(declaration::Locator::ofFile(where.file));
    return nullptr;
}

} // namespace session
