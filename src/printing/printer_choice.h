#pragma once
// The program's current printer: the system's default, looked up when first needed, then
// whichever installed printer the user picks. The choice lives only as long as the program and
// never touches the system's own default. Looking printers up asks the print scheduler, on a
// thread of its own; whoever asks waits for the answer as it says (setWaiting): the window as
// for any slow work, answering meanwhile; the command line simply waits.

#include "printing/cups_client.h"

#include <QFuture>
#include <QStringList>

#include <functional>
#include <optional>

namespace printing {

class PrinterChoice {
public:
    // Waits until the scheduler's answer, on its way on another thread, is there.
    using Waiting = std::function<void(const QFuture<void> &)>;

    // The installed printers as the print scheduler lists them, the current one its default.
    PrinterChoice();

    // The installed queues as the scheduler lists them now, with their paper and the default;
    // asked anew each time, so that a printer removed meanwhile is no longer there. The first
    // answer also makes the system's default the current printer, unless one was picked.
    QueueList look() const;
    // The device names of the installed printers, in the scheduler's order.
    QStringList installed() const { return look().names; }
    // Empty when no printer was installed (or the scheduler could not tell) when it was first
    // needed, and none was picked since.
    QString current() const;
    void setCurrent(const QString &name) { current_ = name; }

    // How the scheduler's answers are waited for, the print jobs' included; by default the
    // asking thread blocks until they come (the scheduler's time limits bound the wait).
    void setWaiting(Waiting waiting) { waiting_ = std::move(waiting); }
    // Waits for `answer` as set above.
    void wait(const QFuture<void> &answer) const { waiting_(answer); }

private:
    // Empty for the scheduler's list.
    std::function<QueueList()> look_;
    Waiting waiting_ = [](QFuture<void> answer) { answer.waitForFinished(); };
    mutable std::optional<QString> current_;
};

} // namespace printing
