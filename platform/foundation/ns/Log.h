#pragma once
// The process-wide log sink of the stand-in frameworks. The common library's
// logger and the modules' "Assert failed" lines end here. By default lines go
// to standard error; tests and the host can replace the sink to capture them.

#include <functional>
#include <string>
#include <string_view>

namespace ns {

enum class LogSeverity : int {
    Verbose = 0,
    Debug = 1,
    Info = 2,
    Warning = 3,
    Error = 4,
    Fatal = 5,
};

struct LogLine {
    int severity;
    std::string category;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void write(int severity, std::string_view category, std::string_view message);
    static void write(LogSeverity severity, std::string_view category, std::string_view message)
    {
        write(int(severity), category, message);
    }
    // Replaces the sink; an empty sink restores standard error. Returns the
    // previous one so a test can put it back.
    static Sink setSink(Sink sink);
    // Lines below this severity are dropped before reaching the sink.
    static void setMinSeverity(int severity);
    static int minSeverity();
};

} // namespace ns
