#pragma once
// The program's current printer: the system's default when the program starts, then whichever
// installed printer the user picks. The choice lives only as long as the program and never
// touches the system's own default.

#include <QStringList>

#include <functional>

namespace printing {

class PrinterChoice {
public:
    using Lister = std::function<QStringList()>;

    // The installed printers as the system lists them, the current one its default.
    PrinterChoice();
    // For tests: a fixed list of printers and a current one.
    PrinterChoice(Lister installed, QString current);

    // The device names of the installed printers, in the system's order; asked anew each time,
    // so that a printer removed meanwhile is no longer there.
    QStringList installed() const { return installed_(); }
    // Empty when no printer was installed when the program started and none was picked since.
    QString current() const { return current_; }
    void setCurrent(const QString &name) { current_ = name; }

private:
    Lister installed_;
    QString current_;
};

} // namespace printing
