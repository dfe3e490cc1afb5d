#pragma once
// A module-internal trace of the helpers' lifecycles. The loader's and the
// UI manager's helpers write one line when they are made ("new X"), when
// their teardown message arrives ("X.cleanUp" or "X.cleanup") and when they
// are destroyed ("delete X"), so the fixed start and teardown orders can be
// checked from outside. Off unless turned on (tests do); main thread only.

#include <string>
#include <vector>

namespace pttrace {

void record(const std::string& line);
void setEnabled(bool enabled);
// The lines since the last clear.
const std::vector<std::string>& lines();
void clear();

} // namespace pttrace
