#pragma once
// What one thread hands another through Qt's event queue (a queued call) is ordered by the
// queue's lock, inside Qt. ThreadSanitizer does not see into Qt, which is built without it: the
// sending side says handedOver(channel) before it queues the call, the receiving side
// takenOver(channel) when the call runs, so that the sanitizer orders the two as the queue does.
// Without the sanitizer both are nothing.

namespace queued {

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUEUED_HANDOFF_SEEN_BY_TSAN 1
#endif
#endif

#ifdef QUEUED_HANDOFF_SEEN_BY_TSAN
extern "C" void __tsan_release(void *addr);
extern "C" void __tsan_acquire(void *addr);
inline void handedOver(const void *channel)
{
    __tsan_release(const_cast<void *>(channel));
}
inline void takenOver(const void *channel)
{
    __tsan_acquire(const_cast<void *>(channel));
}
#else
inline void handedOver(const void *) {}
inline void takenOver(const void *) {}
#endif

} // namespace queued
