#pragma once
// The program's current printer: the system's default when the program starts, then whichever
// installed printer the user picks. The choice lives only as long as the program and never
// touches the system's own default.

#include <QStringList>

#include <functional>
#include <optional>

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
    // The system's default until a printer is picked, looked up when first asked for, so that
    // creating the choice does not wait for the printing system. Empty when no printer was
    // installed then and none was picked since.
    QString current() const;
    void setCurrent(const QString &name) { current_ = name; }

private:
    Lister installed_;
    mutable std::optional<QString> current_;
};

} // namespace printing
