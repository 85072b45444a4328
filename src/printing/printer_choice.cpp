#include "printing/printer_choice.h"

#include "printing/off_thread.h"

namespace printing {

PrinterChoice::PrinterChoice()
    : look_([] { return awaitOffThread<QueueList>([] { return listQueues(); }); })
{
}

QueueList PrinterChoice::look() const
{
    QueueList list = look_();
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
