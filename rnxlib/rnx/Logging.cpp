/*
 * Buffers streamed text and writes it from the destructor, so a temporary LogMessage emits its
 * line at the end of its statement. The severity threshold is one shared atomic, read at
 * destruction rather than at construction.
 */
#include "rnx/Logging.h"

#include "ns/Log.h"

#include <atomic>

namespace logging {

namespace {

std::atomic<int>& rnxMinLogLevel()
{
    static std::atomic<int> level{0};
    return level;
}

} // namespace

int GetMinLogLevel()
{
    return rnxMinLogLevel().load(std::memory_order_relaxed);
}

void SetMinLogLevel(int level)
{
    rnxMinLogLevel().store(level, std::memory_order_relaxed);
}

LogMessage::LogMessage(const char* file, int /*line*/, int severity)
    : category_(CategoryForFile(file)), severity_(severity)
{
}

LogMessage::~LogMessage()
{
    if (severity_ < GetMinLogLevel())
        return;
    ns::Log::write(severity_, category_, stream_.str());
}

std::string LogMessage::CategoryForFile(const char* file)
{
    if (!file || !*file)
        return "rnxlib";
    std::string name(file);
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // Cuts at the first dot, so "x/Foo.test.cpp" gives "Foo". A leading dot is kept: ".hidden"
    // stays whole rather than becoming empty.
    const size_t dot = name.find('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name.empty() ? std::string("rnxlib") : name;
}

} // namespace logging
