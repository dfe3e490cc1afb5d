#include "ns/Thread.h"

#include "ns/Log.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace ns {

namespace {

// Set while the library is being loaded, which happens on the main thread.
const std::thread::id g_mainThreadIdentity = std::this_thread::get_id();

struct OffMainThreadState {
    std::mutex mutex;
    Thread::OffMainThreadHandler handler;
};

OffMainThreadState& offMainThreadState()
{
    // Never destroyed: a background thread may report while the process exits.
    static auto* state = new OffMainThreadState;
    return *state;
}

} // namespace

bool Thread::isMainThread()
{
    return std::this_thread::get_id() == g_mainThreadIdentity;
}

Thread::OffMainThreadHandler Thread::setOffMainThreadHandler(OffMainThreadHandler handler)
{
    auto& state = offMainThreadState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return std::exchange(state.handler, std::move(handler));
}

void Thread::reportOffMainThread(const char* call)
{
    OffMainThreadHandler handler;
    {
        auto& state = offMainThreadState();
        std::lock_guard<std::mutex> lock(state.mutex);
        handler = state.handler;
    }
    if (handler) {
        handler(call);
        return;
    }
    Log::write(LogSeverity::Fatal, "thread", std::string(call) + " called off the main thread");
    std::abort();
}

} // namespace ns
