#pragma once
// Delayed performs: run a block on the main loop after a delay, keyed by a
// target, a name and an argument so that they can be cancelled later.
//
// A pending perform keeps its target and its argument alive until it has run
// or is cancelled, so an object whose only owner is its own pending perform
// (a toast that dismisses itself) still runs it. Hence a destructor is never
// a cancel path for its own performs: whoever tears an object down cancels
// them (cancelPerforms). A target not owned by a Ref is not kept. A perform
// with a null target does nothing (a message to nil). Performs due
// at the same moment run in the order they were requested. A perform runs
// only while the loop runs in one of its modes (the default mode unless
// named).

#include "ns/Object.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"

#include <functional>
#include <string>
#include <string_view>

namespace ns {

void perform(const Object* target, std::string name, double delay, std::function<void()> fn, Value argument = {},
             RunLoopMode modes = RunLoopMode::Default);
// The block receives the argument.
void perform(const Object* target, std::string name, double delay, std::function<void(const Value&)> fn,
             Value argument = {}, RunLoopMode modes = RunLoopMode::Default);

// Cancels every pending perform of the target.
void cancelPerforms(const Object* target);
// Cancels the target's pending performs with this name and an equal argument
// (equal as values are; a nil argument matches only nil).
void cancelPerforms(const Object* target, std::string_view name, const Value& argument = {});

// Pending performs of the target (tests and diagnostics).
size_t pendingPerformCount(const Object* target);
// Pending performs of every target.
size_t pendingPerformCount();

namespace perform_detail {
// Each pending perform's target and block, for ns::HeldObjects.
void visitPendingPerforms(const std::function<void(const void*, const std::string&)>& visitor);
} // namespace perform_detail

} // namespace ns
