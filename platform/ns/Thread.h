#pragma once
// Which thread is the main one: the thread that loaded this library, which
// is the process's first thread in the host and in tests. Main-thread-only
// services (shared timers, windows) check it before handing themselves out.

namespace ns {

namespace Thread {

// True on the main thread.
bool isMainThread();

} // namespace Thread

} // namespace ns
