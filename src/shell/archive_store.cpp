/*
 * Ties an open declaration to its protocol number, its archive and the revision it was read from,
 * and writes it back there as a new revision. A save first passes the local refusals, then goes
 * through the desk to the archive, and its answer becomes an outcome the caller can show. The
 * revision number links one save to the next: it is sent as the base and replaced only on success.
 */
#include "shell/archive_store.h"

#include "archive_ui/archive_desk.h"

#include <QLocale>
#include <QTimeZone>

namespace shell {

ArchiveStore::ArchiveStore(archive_ui::ArchiveDesk &desk, const archive::Protocol &protocol, int revision, const QString &archive,
                           bool readOnly)
    : desk_(desk), protocol_(protocol), revision_(revision), archive_(archive), readOnly_(readOnly)
{
}

QString ArchiveStore::title() const
{
    return QStringLiteral("Archivio %1, revisione %2").arg(protocol_.toString()).arg(revision_);
}

declaration::Origin ArchiveStore::origin() const
{
    declaration::Origin o;
    o.archive = archive_;
    o.protocol = protocol_.toString();
    o.revision = revision_;
    return o;
}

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
    // The revision held here goes along so that the archive can tell whether another was saved
    // since; `force` is passed on unchanged.
    const archive_ui::ArchiveDesk::Answer a = desk_.ask(desk_.front().saveRevision(protocol_, d, revision_, force),
                                             QStringLiteral("Salvataggio nell'archivio…"));
    if (a.failed)
        return {Kind::Failed, a.message};
    // Read only after the failure test, since std::get throws when the answer holds another type.
    const archive::SaveResult &result = std::get<archive::SaveResult>(a.value);
    if (!result.saved) {
        const QLocale italian(QLocale::Italian);
        const QDateTime when = result.revision.saved.toLocalTime();
        // The last three values go in with one call, so a "%4" inside an author's name is not
        // taken for a placeholder.
        return {Kind::Changed,
                QStringLiteral("La dichiarazione %1 è stata modificata nell'archivio dopo l'apertura: la revisione %2 "
                               "è stata salvata da %3 il %4 alle %5.")
                    .arg(protocol_.toString())
                    .arg(result.revision.number)
                    .arg(result.revision.author, italian.toString(when.date(), QStringLiteral("d MMMM yyyy")),
                         italian.toString(when.time(), QStringLiteral("HH:mm")))};
    }
    // The next save starts from the revision just written; keeping the old number would make this
    // program's own save look like someone else's change.
    revision_ = result.revision.number;
    return {Kind::Saved, {}};
}

} // namespace shell
