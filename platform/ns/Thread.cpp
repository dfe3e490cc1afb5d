#include "ns/Thread.h"

#include <thread>

namespace ns {

namespace {

// Set while the library is being loaded, which happens on the main thread.
const std::thread::id g_mainThreadIdentity = std::this_thread::get_id();

} // namespace

bool Thread::isMainThread()
{
    return std::this_thread::get_id() == g_mainThreadIdentity;
}

} // namespace ns
