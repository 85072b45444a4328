#pragma once
// The window's archive: one ArchiveFront, opened the first time it is needed on the archive
// archive_place.h names (and again when that changes), and the waiting for its answers. The
// database works on the front's thread; while the window waits for an answer its event loop
// goes on (it repaints, a signal still ends the program), the keys and clicks meant for it are
// held back, and after half a second (or at the first key held back) a modal progress window
// says what it is waiting for, with "Annulla". The answer always comes: the archive gives up
// on a server that does not answer (answer_limit.h), and Annulla ends the job. When the
// server wants a password it is asked for, kept in memory for the run, and never written
// anywhere.

#include "archive/archive_front.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <variant>

class QEventLoop;
class QWidget;

namespace shell {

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
    // Waits for the answer to `ticket` as said above; `doing` names the work in the progress
    // window ("Salvataggio nell'archivio…"). Annulla cancels the job (ArchiveFront::cancel()),
    // whose answer then says what was stored. An answer that never came (the program being
    // ended) is a failure.
    Answer wait(quint64 ticket, const QString &doing);
    template<class T>
    static Answer of(T value)
    {
        Answer a;
        a.value = std::move(value);
        return a;
    }

    // The message of the last failure of ready().
    const QString &lastError() const { return lastError_; }

    // How long a wait goes unseen before the progress window shows.
    static constexpr int kProgressDelayMs = 500;

private:
    void answer(quint64 ticket, const Answer &a);

    QPointer<QWidget> window_;
    archive::ArchiveFront front_;
    QString opened_;
    // Kept for the run only, given to the server when the archive is opened again.
    QString password_;
    QString lastError_;
    QList<quint64> awaited_;
    QEventLoop *loop_ = nullptr;
    QHash<quint64, Answer> answers_;
};

} // namespace shell
