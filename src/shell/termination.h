#pragma once
// The end of the program asked from outside: SIGTERM (a shutdown, `kill`) and SIGHUP (the
// session closing, a logout). The signal only wakes the event loop; what the program does about
// it runs there, as any other event does.

#include <QObject>
#include <QSocketNotifier>

namespace shell {

class Termination : public QObject {
    Q_OBJECT
public:
    // Catches SIGTERM and SIGHUP for as long as it lives; one at a time in a program.
    explicit Termination(QObject *parent = nullptr);
    ~Termination() override;

signals:
    void requested(int signal);

private:
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace shell
