/*
 * Writes the log line for a failed assertion, unless the minimum log level is set above fatal.
 */
#include "ModuleLog.h"

#include "rnx/Logging.h"

namespace moduleshared {

void LogAssertFailed(const char* source, int line, const char* expression)
{
    if (logging::GetMinLogLevel() > logging::LOG_FATAL)
        return;
    logging::LogMessage(source, line, logging::LOG_FATAL) << "Assert failed: " << expression << ". ";
}

} // namespace moduleshared
