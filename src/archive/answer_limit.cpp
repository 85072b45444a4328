#include "archive/answer_limit.h"

#include <sys/socket.h>

namespace archive {

int statementTimeoutMs()
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("DICHIARAZIONE_ICI_LIMITE_ARCHIVIO_MS", &ok);
    return ok && set > 0 ? set : kStatementTimeoutMs;
}

int answerTimeoutMs()
{
    return statementTimeoutMs() + statementTimeoutMs() / 2;
}

int answerTimeoutSeconds()
{
    return (answerTimeoutMs() + 999) / 1000;
}

QStringList timeLimitOptions(Engine engine)
{
    if (engine == Engine::SQLite)
        return {QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs)};
    // `options` sets the statement timeout for the session at its start, a reconnection
    // included; its value holds no space, so the driver's option text needs no quoting.
    return {QStringLiteral("options=-cstatement_timeout=%1").arg(statementTimeoutMs()), QStringLiteral("keepalives=1"),
            QStringLiteral("keepalives_idle=%1").arg(kKeepaliveIdleSeconds),
            QStringLiteral("keepalives_interval=%1").arg(kKeepaliveIntervalSeconds),
            QStringLiteral("keepalives_count=%1").arg(kKeepaliveCount),
            // Data sent and never acknowledged (the server's machine gone) gives up as soon.
            QStringLiteral("tcp_user_timeout=%1").arg(answerTimeoutMs())};
}

AnswerWatch::AnswerWatch() : thread_([this] { run(); }) {}

AnswerWatch::~AnswerWatch()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AnswerWatch::arm(int socket)
{
    {
        const std::lock_guard lock(mutex_);
        armed_ = true;
        socket_ = socket;
        commitSent_ = false;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerTimeoutMs());
        ended_ = End::None;
        // Nothing more goes to the server on a connection whose work was ended.
        if (interruptAsked_)
            cut(End::Interrupted);
    }
    wake_.notify_all();
}

void AnswerWatch::restart()
{
    const std::lock_guard lock(mutex_);
    if (armed_)
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerTimeoutMs());
}

void AnswerWatch::disarm()
{
    const std::lock_guard lock(mutex_);
    // Taken under the mutex: once disarmed, the socket (which the connection may close and the
    // system give to another file) is never cut.
    armed_ = false;
    socket_ = -1;
}

void AnswerWatch::interrupt()
{
    const std::lock_guard lock(mutex_);
    interruptAsked_ = true;
    if (armed_)
        cut(End::Interrupted);
}

void AnswerWatch::clear()
{
    const std::lock_guard lock(mutex_);
    interruptAsked_ = false;
}

void AnswerWatch::cut(End why)
{
    if (ended_ == End::None)
        ended_ = why;
    // Not closed: the descriptor stays the connection's, which fails at once on it.
    if (socket_ >= 0)
        ::shutdown(socket_, SHUT_RDWR);
}

ArchiveError AnswerWatch::error() const
{
    if (ended_ == End::Interrupted)
        return {ErrorKind::Cancelled, QStringLiteral("operazione annullata")};
    return {ErrorKind::TimedOut,
            QStringLiteral("il server dell'archivio non ha risposto entro %1 secondi").arg(answerTimeoutSeconds())};
}

void AnswerWatch::run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!armed_ || ended_ != End::None) {
            wake_.wait(lock);
            continue;
        }
        if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && ended_ == End::None
            && std::chrono::steady_clock::now() >= deadline_)
            cut(End::TimedOut);
    }
}

} // namespace archive
