#pragma once
// The window's archive: one ArchiveFront, opened the first time it is needed on the archive
// archive_place.h names (and again when that changes), and its answers as futures. The
// database works on the front's thread; the window waits for an answer as for any slow work
// (progress/job_progress.h: shown after half a second, "Annulla", input held). The answer
// always comes: the archive gives up on a server that does not answer (answer_limit.h), and
// Annulla ends the job. When the server wants a password it is asked for, kept in memory for
// the run, and never written anywhere.

#include "archive/archive_front.h"
#include "common/job.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <variant>

class QWidget;

namespace archive_ui {

class ArchiveDesk : public QObject {
    Q_OBJECT
public:
    // `window`: what the questions and the progress stand over, and whose input is held.
    explicit ArchiveDesk(QWidget *window);
    ~ArchiveDesk() override;

    // The front, for the archive's dialogs; open it first with ready().
    archive::ArchiveFront &front() { return front_; }

    // Opens the archive when it is not open yet, or archiveLocation() changed since, asking for
    // the password when the server wants one. False when it could not be opened: why is in
    // lastError() (the user cancelled the password: empty).
    bool ready();
    // Where the open archive is (Location::toString()), empty before ready().
    const QString &openLocation() const { return opened_; }

    // An answer of the front.
    struct Answer {
        std::variant<std::monostate, QString, archive::Revision, archive::SaveResult, archive::StoredDeclaration> value;
        bool failed = false;
        archive::ErrorKind kind = archive::ErrorKind::Failed;
        QString message;
    };
    // The answer to `ticket` to come; stopping it cancels the job (ArchiveFront::cancel()),
    // whose answer then says what was stored.
    work::Job<Answer> job(quint64 ticket);
    // The answer to `ticket`, waited for as said above; `doing` names the work in the progress
    // window ("Salvataggio nell'archivio…"). An answer that never came (the program being
    // ended) is a failure.
    Answer ask(quint64 ticket, const QString &doing);
    template<class T>
    static Answer of(T value)
    {
        Answer a;
        a.value = std::move(value);
        return a;
    }

    // The message of the last failure of ready().
    const QString &lastError() const { return lastError_; }

private:
    void answer(quint64 ticket, Answer a);

    QPointer<QWidget> window_;
    archive::ArchiveFront front_;
    QString opened_;
    // Kept for the run only, given to the server when the archive is opened again.
    QString password_;
    QString lastError_;
    // The answers awaited, by ticket: the dialogs' own work is theirs to hear of.
    QHash<quint64, std::shared_ptr<QPromise<Answer>>> awaited_;
};

} // namespace archive_ui
