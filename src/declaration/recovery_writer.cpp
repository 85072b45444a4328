/*
 * Passes the newest submitted declaration to one background thread through a single slot, and
 * reports each outcome back through the event loop. The mutex guards the slot, the flags and the
 * generation, but is released during the thread's write; while busy_ is set, copy_ belongs to the
 * thread. Calls that touch copy_ from outside go through quiet() first and keep the mutex until
 * they finish.
 */
#include "declaration/recovery_writer.h"

#include "common/queued_handoff.h"

#include <QPointer>

namespace declaration {

RecoveryWriter::RecoveryWriter(QObject *parent) : QObject(parent) {}

RecoveryWriter::~RecoveryWriter()
{
    {
        std::unique_lock lock(mutex_);
        quiet(lock);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void RecoveryWriter::submit(Declaration d)
{
    {
        const std::lock_guard lock(mutex_);
        // Three declarations submitted during one write lead to one more write, of the third.
        waiting_ = std::move(d);
        // Started at the first write: a run that never changes anything has no thread for it.
        if (!thread_.joinable())
            thread_ = std::thread([this] { work(); });
    }
    wake_.notify_all();
}

void RecoveryWriter::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || waiting_.has_value(); });
        if (stopping_)
            return;
        const Declaration d = std::move(*waiting_);
        waiting_.reset();
        busy_ = true;
        // Read before the write: if it starts at generation 4 and settle() waits for it, the
        // counter becomes 5 and the queued outcome, still carrying 4, is dropped.
        const quint64 generation = generation_;
        lock.unlock();
        const std::optional<QString> failure = writeCopy(d);
        lock.lock();
        busy_ = false;
        wake_.notify_all();
        // Told where the writer lives, unless a later call made the outcome moot meanwhile.
        queued::handedOver(this);
        QMetaObject::invokeMethod(
            this,
            [this, generation, failure] {
                queued::takenOver(this);
                {
                    const std::lock_guard current(mutex_);
                    if (generation != generation_)
                        return;
                }
                // The mutex is free again here, so a connected slot may call submit() or settle()
                // without deadlock.
                if (failure)
                    emit this->failed(*failure);
                else
                    emit this->written();
            },
            Qt::QueuedConnection);
    }
}

std::optional<QString> RecoveryWriter::writeCopy(const Declaration &d)
{
    // A failed creation leaves copy_ null, so the next write tries again.
    if (!copy_) {
        QString why;
        copy_ = RecoveryCopy::createForThisRun(&why);
        if (!copy_)
            return why;
    }
    return copy_->write(d);
}

void RecoveryWriter::quiet(std::unique_lock<std::mutex> &lock)
{
    // Emptied before waiting, or the thread could start on it once its current write ends.
    waiting_.reset();
    wake_.wait(lock, [this] { return !busy_; });
    ++generation_;
}

std::optional<QString> RecoveryWriter::writeNow(const Declaration &d)
{
    std::unique_lock lock(mutex_);
    quiet(lock);
    return writeCopy(d);
}

void RecoveryWriter::settle()
{
    std::unique_lock lock(mutex_);
    quiet(lock);
}

void RecoveryWriter::discard()
{
    std::unique_lock lock(mutex_);
    quiet(lock);
    // Removed while its lock is still held.
    if (copy_)
        copy_->remove();
    copy_.reset();
}

void RecoveryWriter::adopt(std::unique_ptr<RecoveryCopy> copy)
{
    std::unique_lock lock(mutex_);
    quiet(lock);
    if (copy_ && copy_ != copy)
        copy_->remove();
    copy_ = std::move(copy);
}

void RecoveryWriter::replace(std::unique_ptr<RecoveryCopy> copy)
{
    std::unique_lock lock(mutex_);
    quiet(lock);
    copy_ = std::move(copy);
}

QString RecoveryWriter::copyPath()
{
    std::unique_lock lock(mutex_);
    // The thread may be just creating copy_.
    quiet(lock);
    return copy_ ? copy_->path() : QString();
}

} // namespace declaration
