#pragma once
// The recovery copy written off the typing thread. Capturing the declaration is cheap and
// happens where it is typed; turning it into text and waiting for the disk (a slow or network
// home folder) happens on a thread of its own, so that no key waits for it. At most one write
// is in flight; a declaration handed over meanwhile waits, and a newer one takes its place. The
// copy itself, and its lock, belong to the writer: the thread touches them only while it
// writes, everybody else only when it does not.

#include "declaration/recovery.h"

#include <QObject>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace declaration {

class RecoveryWriter : public QObject {
    Q_OBJECT
public:
    explicit RecoveryWriter(QObject *parent = nullptr);
    // Waits for the write in flight; one still waiting is dropped.
    ~RecoveryWriter() override;

    // Hands `d` over to be written on the writer's thread, in place of any still waiting.
    void submit(Declaration d);
    // Waits for the write in flight, drops any still waiting, and writes `d` here and now: what
    // an ending program does. The reason when it could not.
    std::optional<QString> writeNow(const Declaration &d);
    // Waits for the write in flight and drops any still waiting: the copy as it now is.
    void settle();
    // No copy any more: waits for the write in flight, drops any still waiting, removes the copy
    // and gives its lock up.
    void discard();
    // Makes `copy` the one written from now on (a copy restored from an earlier run); the one
    // there was goes.
    void adopt(std::unique_ptr<RecoveryCopy> copy);
    // Takes `copy` in place of the one there was, without removing it: a copy written elsewhere
    // when the data folder could not be written.
    void replace(std::unique_ptr<RecoveryCopy> copy);
    // Where the copy lies, once there is one.
    QString copyPath();

signals:
    // The outcome of a write handed over, told on the thread the writer lives on; none for a
    // write whose outcome a later call made moot.
    void written();
    void failed(const QString &reason);

private:
    void work();
    // Writes `d` into the copy, made first when there is none. Called with the copy to itself.
    std::optional<QString> writeCopy(const Declaration &d);
    // Waits until no write is in flight, drops the one waiting; with the lock held.
    void quiet(std::unique_lock<std::mutex> &lock);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Declaration> waiting_;
    bool busy_ = false;
    bool stopping_ = false;
    // Told apart so that an outcome that arrives after a later call is not told.
    quint64 generation_ = 0;
    std::unique_ptr<RecoveryCopy> copy_;
    std::thread thread_;
};

} // namespace declaration
