/*
 * Carries a signal out of its handler over a socket pair: the handler writes the number as one
 * byte, and the notifier on the other end emits it from the event loop. The first number also
 * stays in a flag, which pending() reads without that loop. Both live at file level because the
 * handler receives no object.
 */
#include "session/termination.h"

#include <QCoreApplication>
#include <QPointer>

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace session {

namespace {

int pipeEnds[2] = {-1, -1};
volatile std::sig_atomic_t first = 0;

// All a signal handler may safely do: note the first signal, and tell the event loop which came.
void onSignal(int signal)
{
    if (first == 0)
        first = signal;
    const char which = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &which, 1);
}

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

} // namespace

Termination &Termination::instance()
{
    // Lives as long as the application object, its parent.
    static QPointer<Termination> catcher;
    if (!catcher)
        catcher = new Termination;
    return *catcher;
}

int Termination::pending()
{
    return first;
}

Termination::Termination() : QObject(QCoreApplication::instance())
{
    // Non-blocking, so the read loop below stops once drained and a full buffer cannot stall the
    // handler. On failure no handler is installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char which = 0;
        while (::read(pipeEnds[0], &which, 1) == 1)
            emit requested(int(which));
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

Termination::~Termination()
{
    if (!notifier_)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Default actions come back before the ends close, so that a late signal does not write to a
    // closed descriptor.
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
    delete notifier_;
    for (int &fd : pipeEnds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace session
