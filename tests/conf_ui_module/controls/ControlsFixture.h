#pragma once
// The meeting controls' tests: the framework's UI fixture (virtual time, a
// fresh application and screens, pointer and keys as a user gives them) with
// one visible window to put controls in, and a target that records the
// named actions it receives.

#include "kcommonui/KCommonUIFixture.h"

#include "ns/Object.h"
#include "ns/Value.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace conf_controls_test {

// Answers the named actions it was given and records each call's argument.
class ActionRecorder : public ns::Object {
public:
    void answer(const std::string& name)
    {
        registerAction(name, [this, name](const ns::Value& argument) { calls.push_back({name, argument}); });
    }

    struct Call {
        std::string name;
        ns::Value argument;
    };
    std::vector<Call> calls;
};

class ControlsTest : public kcommonui_fixture::WindowTest {
protected:
    ControlsTest() : WindowTest(ns::Rect(100, 100, 500, 300)) {}
    static void click(const ns::View& view)
    {
        app().postMouseEvent(ns::EventType::LeftMouseDown, centreOf(view));
        app().postMouseEvent(ns::EventType::LeftMouseUp, centreOf(view));
    }
    static void pressKey(uint16_t keyCode, const std::string& characters)
    {
        app().postKeyEvent(ns::EventType::KeyDown, keyCode, characters);
        app().postKeyEvent(ns::EventType::KeyUp, keyCode, characters);
    }
};

} // namespace conf_controls_test
