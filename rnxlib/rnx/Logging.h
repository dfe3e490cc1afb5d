#pragma once
// The common library's logger. A LogMessage collects the text streamed into
// it and, when destroyed, hands it to the platform's log sink (ns::Log) with
// its severity, under a category named after its source (the file name
// without folders and extension). Lines below GetMinLogLevel() are dropped;
// callers usually test the level first so that they do not build the text.

#include <ostream>
#include <sstream>
#include <string>

namespace logging {

// Severities used by the callers; 5 is the "Assert failed" level.
enum LogSeverity : int {
    LOG_VERBOSE = 0,
    LOG_INFO = 2,
    LOG_WARNING = 3,
    LOG_ERROR = 4,
    LOG_FATAL = 5,
};

// The minimum severity that is emitted; 0 (everything) until set.
int GetMinLogLevel();
void SetMinLogLevel(int level);

class LogMessage {
public:
    // The line is accepted for the callers' macros; the category is enough
    // to find a line's source.
    LogMessage(const char* file, int line, int severity);
    LogMessage(const LogMessage&) = delete;
    LogMessage& operator=(const LogMessage&) = delete;
    // Emits the collected text, once.
    ~LogMessage();

    std::ostream& stream() { return stream_; }
    template <class T>
    LogMessage& operator<<(const T& value)
    {
        stream_ << value;
        return *this;
    }
    // Null C strings stream as nothing rather than crashing the stream.
    LogMessage& operator<<(const char* text)
    {
        if (text)
            stream_ << text;
        return *this;
    }

    // The category a source file name gives: "a/b/CVPTUI.mm" -> "CVPTUI".
    static std::string CategoryForFile(const char* file);

private:
    std::string category_;
    int severity_;
    std::ostringstream stream_;
};

} // namespace logging
