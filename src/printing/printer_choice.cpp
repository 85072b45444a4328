/*
 * Looks up the queues on another thread, waits in the configured way and lets the first answer
 * that reached the scheduler settle the current printer.
 */
#include "printing/printer_choice.h"

#include "common/job.h"

namespace printing {

PrinterChoice::PrinterChoice() = default;

QueueList PrinterChoice::look() const
{
    QueueList list;
    if (look_) {
        list = look_();
    } else {
        const QFuture<QueueList> answer = work::elsewhere<QueueList>([] { return listQueues(); });
        wait(QFuture<void>(answer));
        list = answer.result();
    }
    // An unreached scheduler leaves it unset, so the next look() can still settle it.
    if (!current_ && list.reached)
        current_ = list.defaultName;
    return list;
}

QString PrinterChoice::current() const
{
    if (!current_)
        look();
    return current_.value_or(QString());
}

} // namespace printing
