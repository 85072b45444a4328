#pragma once
// How long the archive waits for the database, on both engines, and what ends a wait that is
// too long. On PostgreSQL the server ends a statement that runs too long itself (statement
// timeout) and TCP keepalives find a server that went away; but a server that stops answering
// altogether (its process stopped, its machine frozen) answers neither, so the desk keeps a
// limit of its own: an AnswerWatch cuts the connection's socket when a piece of work has had no
// answer within the limit, or when the user cancels it. The cut connection fails at once; what
// was not committed on it never will be, since the server rolls back a session whose client has
// gone. SQLite waits for another writer at most the busy timeout.
//
// DICHIARAZIONE_ICI_LIMITE_ARCHIVIO_MS, when set to a number of milliseconds, replaces the
// statement limit (and the desk's with it): for trying the limits without waiting for them.

#include "archive/archive_error.h"
#include "archive/location.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace archive {

// The longest a statement may run on the server.
inline constexpr int kStatementTimeoutMs = 30000;
// The longest a desk waits for another that is writing to an SQLite archive.
inline constexpr int kBusyTimeoutMs = 10000;
// TCP keepalives: first probe after this idle time, then one every interval, and the
// connection is given up after `count` unanswered.
inline constexpr int kKeepaliveIdleSeconds = 30;
inline constexpr int kKeepaliveIntervalSeconds = 10;
inline constexpr int kKeepaliveCount = 3;

// The statement limit in force (kStatementTimeoutMs unless the variable above says otherwise).
int statementTimeoutMs();
// How long the desk waits for the answer to one piece of work before it cuts the connection:
// half as long again as the server's own limit, which ends first when the server still works.
int answerTimeoutMs();
// answerTimeoutMs() in whole seconds, rounded up, for the messages.
int answerTimeoutSeconds();

// The time limits as the Qt driver's connection options of `engine` ("key=value", joined by
// ';'): the busy timeout on SQLite; statement timeout, keepalives and the TCP user timeout on
// PostgreSQL. The connect timeout is the location's own (Location::connectTimeout).
QStringList timeLimitOptions(Engine engine);

// The watch over one connection's work. arm() before the work, disarm() after it, on the
// connection's thread; interrupt() from any thread.
class AnswerWatch {
public:
    enum class End { None, TimedOut, Interrupted };

    AnswerWatch();
    ~AnswerWatch();
    AnswerWatch(const AnswerWatch &) = delete;
    AnswerWatch &operator=(const AnswerWatch &) = delete;

    // The work starting now, on a connection whose socket is `socket` (-1: one that cannot be
    // cut, SQLite's, whose work ends at its next statement); an interruption asked since the
    // last clear() ends it at once.
    void arm(int socket);
    void disarm();
    // A statement of the work starts: the limit runs again from now, so that it bounds the wait
    // for each answer rather than the whole work.
    void restart();
    // Ends the work under way, cutting its connection, and every work after it until clear().
    void interrupt();
    void clear();

    // Why the work was ended, or End::None.
    End ended() const { return ended_.load(); }
    // The error that ends the work, for the reason it was ended.
    ArchiveError error() const;
    // Whether the work sent its COMMIT: from then on only the database knows whether it holds.
    bool commitSent() const { return commitSent_; }
    void noteCommit() { commitSent_ = true; }

    // Arms `watch` for as long as it lives.
    class Armed {
    public:
        Armed(AnswerWatch &watch, int socket) : watch_(watch) { watch_.arm(socket); }
        ~Armed() { watch_.disarm(); }
        Armed(const Armed &) = delete;
        Armed &operator=(const Armed &) = delete;

    private:
        AnswerWatch &watch_;
    };

private:
    void run();
    // Cuts the socket armed, with the mutex held.
    void cut(End why);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool armed_ = false;
    bool stopping_ = false;
    bool interruptAsked_ = false;
    int socket_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<End> ended_{End::None};
    bool commitSent_ = false;
    std::thread thread_;
};

} // namespace archive
