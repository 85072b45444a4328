#include "shell/termination.h"

#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shell {

namespace {

int pipeEnds[2] = {-1, -1};

// All a signal handler may safely do: tell the event loop which signal came.
void onSignal(int signal)
{
    const char which = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &which, 1);
}

constexpr int kSignals[] = {SIGTERM, SIGHUP};

} // namespace

Termination::Termination(QObject *parent) : QObject(parent)
{
    // One catcher at a time: a second one leaves the signals to the first.
    if (pipeEnds[0] >= 0)
        return;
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
    // Default handling returns before the descriptors close, so the handler cannot write to a
    // closed one.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
    delete notifier_;
    for (int &fd : pipeEnds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace shell
