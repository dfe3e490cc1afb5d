#pragma once
// Shared by the layer, animation and animation-context tests: virtual time,
// a fresh application, no open transactions or recorded animated changes,
// and a delegate that writes down what it hears, with the time.

#include "ca/Animation.h"
#include "ca/Transaction.h"
#include "ns/AnimationContext.h"
#include "ns/Application.h"
#include "ns/Screen.h"

#include "support/VirtualTime.h"

#include <string>
#include <vector>

namespace layertest {

using LayerFixture = testsupport::VirtualTimeTest;

// Events read "start <key>", "stop <key>" (finished) or "cancel <key>"
// (stopped unfinished); `at` holds the test time of each.
class AnimationEventLog : public ns::Object, public ca::AnimationDelegate {
public:
    void animationDidStart(ca::Animation* animation) override { note("start " + animation->key()); }
    void animationDidStop(ca::Animation* animation, bool finished) override
    {
        note((finished ? "stop " : "cancel ") + animation->key());
    }

    std::vector<std::string> events;
    std::vector<double> at;

private:
    void note(std::string event)
    {
        events.push_back(std::move(event));
        at.push_back(ns::RunLoop::now() - ns::VirtualClock::kDefaultStart);
    }
};

} // namespace layertest
