#pragma once
// A declaration of the archive as the store of the declaration on screen: its protocol and the
// revision it was opened from or last saved as. Saving stores a new revision made from that one;
// when another desk stored one after it, nothing is stored and the question says who and when.
// The check and the insert are one transaction of the archive (Archive::saveRevision).

#include "archive/search_text.h"
#include "declaration/store.h"
#include "session/store_registry.h"

#include <functional>

namespace archive_ui {

class ArchiveDesk;

class ArchiveStore : public declaration::Store {
public:
    // Revision `revision` of the declaration `protocol` in the archive at `archive`
    // (Location::toString()); `readOnly`: opened to be looked at, never saved over.
    ArchiveStore(ArchiveDesk &desk, const archive::Protocol &protocol, int revision, const QString &archive,
                 bool readOnly = false);

    const archive::Protocol &protocol() const { return protocol_; }
    int revision() const { return revision_; }

    // "Archivio 2004/000123, revisione 3"
    QString title() const override;
    declaration::Locator locator() const override;
    bool readOnly() const override { return readOnly_; }
    declaration::SaveOutcome save(const declaration::Declaration &d, bool force) override;

private:
    ArchiveDesk &desk_;
    archive::Protocol protocol_;
    int revision_;
    QString archive_;
    bool readOnly_;
};

// The archive as a kind of store of the session: a locator "archivio:…?protocollo=…" opened,
// reattached or entered anew through the window's archive, waited for as the desk waits.
class ArchiveStores : public session::StoreKind {
public:
    // `desk`: the window's archive, made on first use.
    explicit ArchiveStores(std::function<ArchiveDesk &()> desk) : desk_(std::move(desk)) {}

    session::StoreKindOf kind() const override { return session::StoreKindOf::Archive; }
    // Revision `where.revision` (0: the latest) of the declaration `where.protocol`, in the
    // archive in use; a locator naming another archive is refused.
    session::Opened open(const declaration::Locator &where, bool readOnly) override;
    std::unique_ptr<declaration::Store> reattach(const declaration::Locator &where) override;
    // Registered with a new protocol number, revision 1.
    session::Opened enter(const declaration::Declaration &d) override;

private:
    std::function<ArchiveDesk &()> desk_;
};

} // namespace archive_ui
