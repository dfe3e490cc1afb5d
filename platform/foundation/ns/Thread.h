#pragma once
// Which thread is the main one: the thread that loaded this library, which
// is the process's first thread in the host and in tests. Main-thread-only
// services (shared timers, windows) check it before handing themselves out.
//
// In debug builds the main-thread-only calls of the frameworks (timers,
// performs, delayed blocks, posting to the default centre and queue, view,
// window and application changes) check where they run with
// NS_ASSERT_MAIN_THREAD; a call from another thread goes to the off-main
// handler, which by default logs it and aborts. Release builds check nothing.

#include <functional>

namespace ns {

namespace Thread {

// True on the main thread.
bool isMainThread();

// Receives the name of a main-thread-only call made on another thread.
using OffMainThreadHandler = std::function<void(const char* call)>;
// Replaces the handler; an empty one restores log-and-abort. Returns the
// previous handler so a test can put it back.
OffMainThreadHandler setOffMainThreadHandler(OffMainThreadHandler handler);
// Hands `call` to the handler. Any thread.
void reportOffMainThread(const char* call);

} // namespace Thread

} // namespace ns

#ifdef NDEBUG
#define NS_ASSERT_MAIN_THREAD(call) ((void)0)
#else
#define NS_ASSERT_MAIN_THREAD(call) \
    (::ns::Thread::isMainThread() ? (void)0 : ::ns::Thread::reportOffMainThread(call))
#endif
