// Under ThreadSanitizer only. Qt starts a child process (QProcess) by a clone() that shares the
// parent's memory until the child runs its program, as vfork() does; clang 14's ThreadSanitizer
// takes every clone() for a fork(), and the child's bookkeeping, written into the parent's
// memory, stops the parent on a failed check of the sanitizer at its next step. Such a clone is
// made a fork() here, which the sanitizer knows (it makes a vfork() one as well): the child runs
// the same function and leaves with its value; the parent gets the child's process id and, when
// it was asked for, a descriptor of the child as clone() gives it.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)

#include <cstdarg>

#include <dlfcn.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...) noexcept
{
    va_list more;
    va_start(more, arg);
    int *parentTid = va_arg(more, int *);
    void *tls = va_arg(more, void *);
    int *childTid = va_arg(more, int *);
    va_end(more);
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK)) {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(fn(arg));
        if (pid > 0 && (flags & CLONE_PIDFD))
            *parentTid = int(::syscall(SYS_pidfd_open, pid, 0));
        return pid;
    }
    using Clone = int (*)(int (*)(void *), void *, int, void *, ...);
    static const auto next = reinterpret_cast<Clone>(::dlsym(RTLD_NEXT, "clone"));
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}

#endif
#endif
