#pragma once
// The Qt application the editing engine needs, made in this process on
// first use and kept for the life of the process. It runs on Qt's
// offscreen platform, so it needs no display and shows nothing.

#include "ns/Object.h"

#include <functional>

namespace code_editor {

// Makes the application when there is none yet; main thread only.
void ensureEngineRuntime();

// Runs the engine's due work (posted events, timers such as idle styling);
// never waits.
void pumpEngineEvents();

// An observer of the main run loop that pumps the engine at the end of each
// pass, then calls after, for as long as the token lives.
[[nodiscard]] ns::Ref<ns::Object> pumpEngineFromMainRunLoop(std::function<void()> after);

} // namespace code_editor
