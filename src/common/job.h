#pragma once
// Slow work under way: the future it answers through, and how to ask it to stop. Stopping is
// asked, never forced, and the work still answers, saying what became of it (what an archive
// stored, which copies went out): so the answer is read from the future after a stop too,
// rather than through QFuture::cancel(), which would throw it away.
//
//   const work::Job<int> job{work::elsewhere<int>([] { return count(); }), {}};
//   if (const std::optional<int> n = progress.wait(job)) ...

#include "common/queued_handoff.h"

#include <QFuture>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace work {

template<class T>
struct Job {
    QFuture<T> future;
    // Asks the work to stop; empty when it cannot be stopped.
    std::function<void()> cancel;
};

// Runs `task` on a thread of the pool: for calls that may wait on another program (the print
// scheduler) without holding up the thread that asked.
template<class T>
QFuture<T> elsewhere(std::function<T()> task)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    // Made whole before it is handed over: the pool's queue orders the two threads inside Qt,
    // and the hand-over says so where the sanitizer sees it (queued_handoff.h), through a place
    // the task knows before it reads anything of its own.
    static const char handOver = 0;
    QRunnable *run = QRunnable::create([promise, task = std::move(task)] {
        queued::takenOver(&handOver);
        promise->addResult(task());
        promise->finish();
    });
    queued::handedOver(&handOver);
    QThreadPool::globalInstance()->start(run);
    return future;
}

} // namespace work
