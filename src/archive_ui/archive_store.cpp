/*
 * Connects the declaration on screen with the archive: ArchiveStores opens, registers or
 * reattaches a declaration, and the ArchiveStore it hands back saves later revisions. Requests go
 * through the window's ArchiveDesk, whose ask() gives back an answer to be checked for failure
 * before its value is read. Each store remembers its archive and its revision, and save() depends
 * on both: the first must match the archive in use, the second is the base of the new revision.
 */
#include "archive_ui/archive_store.h"

#include "archive_ui/archive_desk.h"

#include <QLocale>
#include <QTimeZone>

namespace archive_ui {

// The desk is held by reference and must outlive the store.
ArchiveStore::ArchiveStore(ArchiveDesk &desk, const archive::Protocol &protocol, int revision, const QString &archive,
                           bool readOnly)
    : desk_(desk), protocol_(protocol), revision_(revision), archive_(archive), readOnly_(readOnly)
{}

QString ArchiveStore::title() const
{
    return QStringLiteral("Archivio %1, revisione %2").arg(protocol_.toString()).arg(revision_);
}

// Follows revision_, so after a save it names the new revision.
declaration::Locator ArchiveStore::locator() const
{
    return declaration::Locator::ofArchive(archive_, protocol_.toString(), revision_);
}

// The checks that need no request come first. On any outcome but Saved, revision_ stays as it was,
// so a second try, forced or not, starts from the same base.
declaration::SaveOutcome ArchiveStore::save(const declaration::Declaration &d, bool force)
{
    using Kind = declaration::SaveOutcome::Kind;
    if (readOnly_)
        return {Kind::Failed, QStringLiteral("La revisione è aperta in sola lettura.")};
    if (!desk_.ready())
        return {Kind::Failed, desk_.lastError()};
    // The same protocol number in another archive is another declaration.
    if (desk_.openLocation() != archive_)
        return {Kind::Failed, QStringLiteral("La dichiarazione %1 viene dall'archivio «%2», non da quello in uso ora "
                                             "(«%3»): salvarla in un file, o tornare a quell'archivio.")
                                  .arg(protocol_.toString(), archive_, desk_.openLocation())};
    const ArchiveDesk::Answer a = desk_.ask(desk_.front().saveRevision(protocol_, d, revision_, force),
                                            QStringLiteral("Salvataggio nell'archivio…"));
    if (a.failed)
        return {Kind::Failed, a.message};
    // A failed answer has been returned already; std::get needs the value to be of the type this
    // request gives.
    const archive::SaveResult &result = std::get<archive::SaveResult>(a.value);
    if (!result.saved) {
        const QLocale italian(QLocale::Italian);
        const QDateTime when = result.revision.saved.toLocalTime();
        // The last three values go into one arg() call, which replaces them together, so a "%4"
        // inside an author's name is not taken for a placeholder.
        return {Kind::Changed,
                QStringLiteral("La dichiarazione %1 è stata modificata nell'archivio dopo l'apertura: la revisione %2 "
                               "è stata salvata da %3 il %4 alle %5.")
                    .arg(protocol_.toString())
                    .arg(result.revision.number)
                    .arg(result.revision.author, italian.toString(when.date(), QStringLiteral("d MMMM yyyy")),
                         italian.toString(when.time(), QStringLiteral("HH:mm")))};
    }
    // Opened at revision 3 and saved as 4, the next save starts from 4. Without this, the desk's
    // own revision would look like somebody else's change.
    revision_ = result.revision.number;
    return {Kind::Saved, {}};
}

session::Opened ArchiveStores::open(const declaration::Locator &where, bool readOnly)
{
    ArchiveDesk &desk = desk_();
    // An empty archive in the locator means the one in use, so only a named one is compared.
    if (!desk.ready())
        return {std::nullopt, nullptr, desk.lastError()};
    // The same protocol number in another archive is another declaration.
    if (!where.archive.isEmpty() && where.archive != desk.openLocation())
        return {std::nullopt, nullptr,
                QStringLiteral("La dichiarazione %1 è nell'archivio «%2», non in quello in uso ora («%3»).")
                    .arg(where.protocol, where.archive, desk.openLocation())};
    const std::optional<archive::Protocol> protocol = archive::Protocol::parse(where.protocol);
    if (!protocol)
        return {std::nullopt, nullptr, QStringLiteral("«%1» non è un numero di protocollo.").arg(where.protocol)};
    const ArchiveDesk::Answer a =
        desk.ask(desk.front().load(*protocol, where.revision), QStringLiteral("Lettura dall'archivio…"));
    if (a.failed)
        return {std::nullopt, nullptr, a.message};
    const archive::StoredDeclaration &stored = std::get<archive::StoredDeclaration>(a.value);
    // The store takes the revision number that was loaded, not the one asked for: a request for 0,
    // the latest, may come back as 5, and saving needs the 5.
    return {stored.declaration,
            std::make_unique<ArchiveStore>(desk, stored.revision.protocol, stored.revision.number, desk.openLocation(),
                                           readOnly),
            {}};
}

// Builds the store from the locator alone, without loading anything or checking that the
// declaration is there. The locator's archive is kept, so a mismatch with the one in use comes out
// at save(). Null when the protocol cannot be parsed.
std::unique_ptr<declaration::Store> ArchiveStores::reattach(const declaration::Locator &where)
{
    const std::optional<archive::Protocol> protocol = archive::Protocol::parse(where.protocol);
    if (!protocol)
        return nullptr;
    return std::make_unique<ArchiveStore>(desk_(), *protocol, where.revision, where.archive);
}

session::Opened ArchiveStores::enter(const declaration::Declaration &d)
{
    ArchiveDesk &desk = desk_();
    if (!desk.ready())
        return {std::nullopt, nullptr, desk.lastError()};
    const ArchiveDesk::Answer a =
        desk.ask(desk.front().registerDeclaration(d), QStringLiteral("Registrazione nell'archivio…"));
    if (a.failed)
        return {std::nullopt, nullptr, a.message};
    const archive::Revision &r = std::get<archive::Revision>(a.value);
    // The declaration goes back as it was given; the protocol and revision number come from the
    // archive's answer.
    return {d, std::make_unique<ArchiveStore>(desk, r.protocol, r.number, desk.openLocation()), {}};
}

} // namespace archive_ui
