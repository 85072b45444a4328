#pragma once
// The end of the program asked from outside: SIGTERM (a shutdown, `kill`), SIGHUP (the session
// closing, a logout) and SIGINT (Ctrl+C in the terminal that started the window), all three
// alike. The signal only wakes the event loop; what the program does about it runs there, as any
// other event does. Work that runs without the event loop for a while (a print run waiting on
// the scheduler, a document being drawn) asks pending() between its steps.

#include <QObject>
#include <QSocketNotifier>

namespace session {

class Termination : public QObject {
    Q_OBJECT
public:
    // The one catcher of the process, made (and the signals caught from then on) at the first
    // call; the application object must exist.
    static Termination &instance();
    ~Termination() override;

    // The first signal that asked for the end, or 0: readable at any moment, whether or not the
    // event loop has heard of it yet.
    static int pending();

signals:
    // Emitted from the event loop, once per signal received.
    void requested(int signal);

private:
    Termination();
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace session
