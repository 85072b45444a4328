#pragma once
// The print scheduler, spoken to through libcups: the installed queues with their default
// paper and the system's default queue, and the submission of a document as a job. Every call
// may wait on the scheduler, within bounded times, and so belongs off the user-interface
// thread (common/job.h, work::elsewhere). A refusal, a dropped connection or a scheduler that does not
// answer comes back as a reason in words for the user, never as success.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace printing {

// How long the scheduler may take to accept a connection, and to answer once asked.
struct CupsTimeouts {
    int connectMs = 3000;
    int answerMs = 5000;
};

struct QueueList {
    bool reached = false;              // the scheduler answered
    QString reason;                    // why it did not, in words for the user
    QStringList names;                 // the installed queues, in the scheduler's order
    QString defaultName;               // the system's default queue, or empty
    QHash<QString, QString> paper;     // each queue's default media name, where it states one
    QHash<QString, QStringList> media; // each queue's media names, where it states them
    QStringList stopped;               // the queues paused: they take jobs and hold them
};

QueueList listQueues(const CupsTimeouts &timeouts = {});

struct Submission {
    bool accepted = false; // the scheduler took the document: the copy is on its way
    // The whole document went out but no answer came back: the scheduler may have made a job
    // of it all the same, so the copy may be printed.
    bool unanswered = false;
    int jobId = 0;
    QString reason; // why not, in words for the user
};

// Creates a job named `title` on `queue` and sends it `pdf`, asking for the given media (a
// media name as the queue states it; none for the queue's own) and for colour.
Submission submitPdf(const QString &queue, const QString &title, const QByteArray &pdf, const QString &media,
                     const CupsTimeouts &timeouts = {});

// For each of the jobs `ids`, whether the scheduler still holds it unprinted (waiting, held,
// being printed, stopped with its queue); nothing when the scheduler could not tell.
std::optional<QList<bool>> jobsWaiting(const QList<int> &ids, const CupsTimeouts &timeouts = {});

} // namespace printing
