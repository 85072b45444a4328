/*
 * Turns the archive front's signals into answers that callers can wait for, and opens the archive
 * on demand. A request to the front yields a ticket; job() files a promise under it, and the
 * signal handlers set up in the constructor all end in answer(), which finishes that promise.
 * ask() adds the progress window and the waiting, and ready() uses it to open the archive, asking
 * for a password as often as the server denies access.
 */
#include "archive_ui/archive_desk.h"

#include "archive_ui/archive_place.h"

#include "progress/job_progress.h"

#include <QInputDialog>
#include <QLineEdit>

namespace archive_ui {

ArchiveDesk::ArchiveDesk(QWidget *window) : QObject(window), window_(window)
{
    using archive::ArchiveFront;
    connect(&front_, &ArchiveFront::opened, this,
            [this](quint64 t, const QString &location, const QString &) { answer(t, of(location)); });
    connect(&front_, &ArchiveFront::registered, this,
            [this](quint64 t, const archive::Revision &r) { answer(t, of(r)); });
    connect(&front_, &ArchiveFront::saved, this, [this](quint64 t, const archive::SaveResult &r) { answer(t, of(r)); });
    connect(&front_, &ArchiveFront::loaded, this,
            [this](quint64 t, const archive::StoredDeclaration &s) { answer(t, of(s)); });
    connect(&front_, &ArchiveFront::failed, this, [this](quint64 t, archive::ErrorKind kind, const QString &message) {
        Answer a;
        a.failed = true;
        a.kind = kind;
        a.message = message;
        answer(t, a);
    });
}

ArchiveDesk::~ArchiveDesk() = default;

void ArchiveDesk::answer(quint64 ticket, Answer a)
{
    // take() also removes the entry, so a second signal for the same ticket is ignored. Tickets
    // never filed here, such as those of a CSV export, give a null pointer and are passed over.
    const std::shared_ptr<QPromise<Answer>> promise = awaited_.take(ticket);
    if (!promise)
        return;
    promise->addResult(std::move(a));
    promise->finish();
}

work::Job<ArchiveDesk::Answer> ArchiveDesk::job(quint64 ticket)
{
    auto promise = std::make_shared<QPromise<Answer>>();
    promise->start();
    // The request has already been made by now. Call job() straight after getting the ticket,
    // before signals can be handled, or the answer would find no promise and be dropped.
    awaited_.insert(ticket, promise);
    return {promise->future(), [this, ticket] { front_.cancel(ticket); }};
}

ArchiveDesk::Answer ArchiveDesk::ask(quint64 ticket, const QString &doing)
{
    progress::JobProgress shown(window_,
                                {QStringLiteral("archiveProgress"), QStringLiteral("Archivio"), doing,
                                 doing + QStringLiteral("\nAnnullamento: si verifica che cosa è stato scritto…")});
    const work::Job<Answer> asked = job(ticket);
    if (std::optional<Answer> a = shown.wait(asked))
        return std::move(*a);
    // The wait ended without an answer, so the promise is dropped and a late one is ignored.
    awaited_.remove(ticket);
    Answer none;
    none.failed = true;
    none.kind = archive::ErrorKind::Failed;
    none.message = QStringLiteral("Operazione sull'archivio interrotta.");
    return none;
}

bool ArchiveDesk::ready()
{
    const archive::Location where = archiveLocation();
    // The location is compared on each call, so a change in the settings leads to a new opening
    // the next time the archive is needed.
    if (!opened_.isEmpty() && opened_ == where.toString())
        return true;
    // Cleared before trying, so after a failure the old location does not count as open.
    opened_.clear();
    lastError_.clear();
    for (;;) {
        const Answer a = ask(front_.open(where, password_), QStringLiteral("Apertura dell'archivio…"));
        if (!a.failed) {
            opened_ = std::get<QString>(a.value);
            return true;
        }
        // Only a denial by PostgreSQL leads to the password question. Other failures end the loop,
        // since a new password would not help.
        if (a.kind != archive::ErrorKind::Denied || where.engine != archive::Engine::PostgreSQL) {
            lastError_ = a.message;
            return false;
        }
        // The server wants a password: asked, kept for this run only.
        QInputDialog ask(window_);
        ask.setObjectName(QStringLiteral("archivePassword"));
        ask.setWindowTitle(QStringLiteral("Archivio"));
        ask.setLabelText(password_.isEmpty()
                             ? QStringLiteral("Password per l'archivio «%1»:").arg(where.toString())
                             : QStringLiteral("Il server non ha accettato la password. Password per l'archivio «%1»:")
                                   .arg(where.toString()));
        ask.setTextEchoMode(QLineEdit::Password);
        ask.setOkButtonText(QStringLiteral("&Accedi"));
        ask.setCancelButtonText(QStringLiteral("&Annulla"));
        // lastError_ is still empty here, which tells the caller that the user cancelled.
        if (ask.exec() != QDialog::Accepted)
            return false;
        // The loop tries again with this password. If it is denied too, the non-empty password_
        // selects the label saying it was not accepted.
        password_ = ask.textValue();
    }
}

} // namespace archive_ui
