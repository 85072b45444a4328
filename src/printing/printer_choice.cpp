/*
 * Gets the queue list through a stored function and settles the current printer from the first
 * answer that reached the scheduler, unless one was set before.
 */
#include "printing/printer_choice.h"

#include "printing/off_thread.h"

namespace printing {

PrinterChoice::PrinterChoice()
    : look_([] { return awaitOffThread<QueueList>([] { return listQueues(); }); })
{
}

PrinterChoice::PrinterChoice(Lister installed, QString current)
    : look_([installed = std::move(installed)] {
          QueueList list;
          list.reached = true;
          list.names = installed();
          return list;
      }),
      current_(std::move(current))
{
}

QueueList PrinterChoice::look() const
{
    QueueList list = look_();
    // An empty default is stored too and counts as settled, so later answers do not replace it.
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
