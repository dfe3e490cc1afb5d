#pragma once
// ns::AnimationContext: the animation groups of views and windows, as the
// platform's animation context. A group is a ca::Transaction: its duration
// (0.25 s unless set), timing function and completion handler are those of
// the innermost open transaction, so layer animations added inside a group
// also count towards its completion. allowsImplicitAnimation is kept per
// group.
//
// Completion: the handler runs on the main run loop once every animated
// change and layer animation started inside the group (or a group nested in
// it) has run its duration; at once on the next pass when nothing was
// animated or the durations were 0. Nested groups complete before the
// groups around them when they end at the same moment.
//
// Animated changes are not played: the animator proxies (ns::ViewAnimator,
// ns::WindowAnimator) and animated window resizes set final values at once
// and record the change here (object, property, from, to, duration, timing,
// time), so tests and the window-tree dump can tell that an animated change
// was asked for and how long it takes. The latest 1000 changes are kept.

#include "ca/MediaTimingFunction.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

struct AnimatedChange {
    Weak<Object> target;          // empty once the object died
    const Object* targetAddress;  // for matching, never dereferenced
    std::string property;         // "frame", "frameOrigin", "alphaValue", ...
    Value from;
    Value to;
    double duration = 0;
    ca::MediaTimingFunction timing;
    double beginTime = 0;         // clock time it was asked for
};

class AnimationContext {
public:
    // The context of the innermost open group (or of the implicit one
    // outside any group).
    static AnimationContext& currentContext();

    // Opens a group (ca::Transaction::begin).
    static void beginGrouping();
    // Closes the innermost group; its completion handler now waits for what
    // it animated.
    static void endGrouping();
    // Opens a group, sets its completion handler, runs changes with the
    // group's context, and closes it.
    static void runAnimationGroup(const std::function<void(AnimationContext&)>& changes,
                                  std::function<void()> completionHandler = {});

    // The innermost group's settings.
    double duration() const;
    void setDuration(double seconds);
    ca::MediaTimingFunction timingFunction() const;
    void setTimingFunction(ca::MediaTimingFunction function);
    bool allowsImplicitAnimation() const;
    void setAllowsImplicitAnimation(bool allows);
    std::function<void()> completionHandler() const;
    // Animated changes made from now on are what the handler waits for.
    void setCompletionHandler(std::function<void()> handler);

    // Recording ------------------------------------------------------------------------
    // Records a change with the current context's duration and timing; the
    // open groups wait for it.
    static void recordAnimatedChange(Object* target, std::string property, Value from, Value to);
    // Records a change with its own duration; the open groups wait for it
    // only when joinsGroups (a window's own animated resize does not: it is
    // over when the call returns on the platform).
    static void recordAnimatedChange(Object* target, std::string property, Value from, Value to, double duration,
                                     bool joinsGroups);
    static const std::deque<AnimatedChange>& recordedChanges();
    // The changes of one object, oldest first.
    static std::vector<AnimatedChange> recordedChangesOf(const Object* target);
    // The latest change of a property of an object, or null.
    static const AnimatedChange* lastChange(const Object* target, std::string_view property);
    static void clearRecordedChanges();

    // Drops the recorded changes and every open group (ca::Transaction).
    static void resetForTesting();

private:
    AnimationContext() = default;
};

} // namespace ns
