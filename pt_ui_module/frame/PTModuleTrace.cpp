/*
 * Collects trace lines in one function-local static that is built on first use, so even an early
 * caller finds it ready. Lines are added only while enabled; turning the trace off keeps those
 * already there.
 */
#include "frame/PTModuleTrace.h"

namespace {

struct PTModuleTraceState {
    bool enabled = false;
    std::vector<std::string> lines;
};

PTModuleTraceState& ptModuleTraceState()
{
    static PTModuleTraceState state;
    return state;
}

} // namespace

namespace pttrace {

void record(const std::string& line)
{
    PTModuleTraceState& state = ptModuleTraceState();
    if (state.enabled)
        state.lines.push_back(line);
}

void setEnabled(bool enabled)
{
    ptModuleTraceState().enabled = enabled;
}

const std::vector<std::string>& lines()
{
    return ptModuleTraceState().lines;
}

void clear()
{
    ptModuleTraceState().lines.clear();
}

} // namespace pttrace
