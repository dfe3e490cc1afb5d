/*
 * Drops lines below a minimum severity and passes the rest to the installed sink, or to standard
 * error without one. One mutex guards both settings. Each is a function-local static, so logging
 * works even during static initialisation.
 */
#include "ns/Log.h"

#include <cstdio>
#include <mutex>

namespace ns {

namespace {

std::mutex& logMutex()
{
    static std::mutex m;
    return m;
}

Log::Sink& currentSink()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Log::Sink& sink = *new Log::Sink;
    return sink;
}

int& currentMin()
{
    static int min = 0;
    return min;
}

const char* severityName(int severity)
{
    static const char* names[] = {"VERBOSE", "DEBUG", "INFO", "WARNING", "ERROR", "FATAL"};
    // Any int can arrive here: 3 gives "WARNING", while 6 or -1 gives "LOG" instead of indexing
    // outside the table.
    return severity >= 0 && severity <= 5 ? names[severity] : "LOG";
}

} // namespace

void Log::write(int severity, std::string_view category, std::string_view message)
{
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        if (severity < currentMin())
            return;
        // Copied so the call below runs unlocked: a sink that logs or calls setSink would
        // otherwise deadlock on this non-recursive mutex.
        sink = currentSink();
    }
    LogLine line{severity, std::string(category), std::string(message)};
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "[%s] %s: %s\n", severityName(severity), line.category.c_str(),
                 line.message.c_str());
}

Log::Sink Log::setSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(logMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void Log::setMinSeverity(int severity)
{
    std::lock_guard<std::mutex> lock(logMutex());
    currentMin() = severity;
}

int Log::minSeverity()
{
    std::lock_guard<std::mutex> lock(logMutex());
    return currentMin();
}

} // namespace ns
