#pragma once
// Work that may wait on another program (the print scheduler) runs on a thread of its own; the
// user-interface thread keeps serving events (repaints, a Cancel button) until it is done.

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <functional>
#include <optional>
#include <thread>

namespace printing {

template <class Result>
Result awaitOffThread(const std::function<Result()> &work)
{
    // Without an application there are no events to serve: the work is simply done.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return work();
    std::optional<Result> result;
    QEventLoop loop;
    std::thread worker([&] {
        result = work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Should the work end before the loop starts, the queued quit still ends it.
    loop.exec(QEventLoop::ExcludeSocketNotifiers);
    worker.join();
    return std::move(*result);
}

} // namespace printing
