#pragma once
// The modules' log helper. A broken assumption is logged, never fatal:
// MODULE_ASSERT(source, expression) writes "Assert failed: <expression>. "
// at severity 5 under the category `source` when the expression is false,
// and only when the common library's minimum log level admits severity 5.
// Execution always goes on.

namespace moduleshared {

// Writes the "Assert failed" line for the expression's text.
void LogAssertFailed(const char* source, int line, const char* expression);

} // namespace moduleshared

#define MODULE_ASSERT(source, expression)                                    \
    do {                                                                     \
        if (!(expression))                                                   \
            ::moduleshared::LogAssertFailed(source, __LINE__, #expression);  \
    } while (0)
