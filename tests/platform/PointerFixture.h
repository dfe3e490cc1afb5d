#pragma once
// Shared by the event and tracking-area tests: a fresh application and
// screen for each test, windows placed in screen coordinates, and views
// that log what reaches them.

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Screen.h"
#include "ns/TrackingArea.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pointer_fixture {

// Logs tracking events to `tracking` as "name>" (entered), "name<" (exited),
// "name~" (moved) and "name^" (cursor update), and other input to `input`
// as "name:what".
class LoggingView : public ns::View {
public:
    LoggingView(std::string name, ns::Rect frame, std::vector<std::string>* tracking, std::vector<std::string>* input)
        : View(frame), name(std::move(name)), tracking_(tracking), input_(input)
    {
    }

    // Adds an area owned by this view; rect is ignored with InVisibleRect.
    ns::Ref<ns::TrackingArea> track(unsigned options, ns::Rect rect = {})
    {
        auto area = ns::make<ns::TrackingArea>(rect, options, this);
        addTrackingArea(area);
        return area;
    }

    bool acceptsFirstResponder() const override { return acceptsFirst; }
    void mouseEntered(ns::Event&) override { tracking_->push_back(name + ">"); }
    void mouseExited(ns::Event&) override { tracking_->push_back(name + "<"); }
    void mouseMoved(ns::Event&) override { tracking_->push_back(name + "~"); }
    void cursorUpdate(ns::Event&) override
    {
        tracking_->push_back(name + "^");
        if (cursorOnUpdate)
            ns::Application::shared().setCurrentCursor(*cursorOnUpdate);
    }
    void mouseDown(ns::Event& e) override { record("down", e); }
    void mouseUp(ns::Event& e) override { record("up", e); }
    void mouseDragged(ns::Event& e) override { record("dragged", e); }
    void rightMouseDown(ns::Event& e) override
    {
        if (handlesRight)
            record("rightDown", e);
        else
            View::rightMouseDown(e);
    }
    void otherMouseDown(ns::Event& e) override { record("otherDown", e); }
    void scrollWheel(ns::Event& e) override { record("scroll", e); }
    void keyDown(ns::Event& e) override
    {
        if (handlesKeys)
            record("keyDown", e);
        else
            View::keyDown(e);
    }
    bool performKeyEquivalent(ns::Event& e) override
    {
        input_->push_back(name + ":equivalent");
        if (consumesEquivalent)
            return true;
        return View::performKeyEquivalent(e);
    }

    std::string name;
    bool acceptsFirst = false;
    bool handlesRight = true;
    bool handlesKeys = true;
    bool consumesEquivalent = false;
    const ns::CursorKind* cursorOnUpdate = nullptr;
    ns::Ref<ns::Event> lastEvent;

private:
    void record(const char* what, ns::Event& e)
    {
        input_->push_back(name + ":" + what);
        lastEvent = ns::refOf(&e);
    }

    std::vector<std::string>* tracking_;
    std::vector<std::string>* input_;
};

class PointerTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override { ProcessStateTest::SetUp(); reset(); }
    void TearDown() override { reset(); ProcessStateTest::TearDown(); }

    void reset()
    {
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        tracking.clear();
        input.clear();
    }

    // A titled window whose content area is contentRect on the screen,
    // ordered front and made key.
    ns::Ref<ns::Window> showWindow(ns::Rect contentRect, std::string title = "w")
    {
        auto window = ns::make<ns::Window>(contentRect, ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
        window->setTitle(std::move(title));
        window->makeKeyAndOrderFront();
        return window;
    }

    ns::Ref<LoggingView> addView(ns::View* parent, std::string name, ns::Rect frame)
    {
        auto view = ns::make<LoggingView>(std::move(name), frame, &tracking, &input);
        parent->addSubview(view);
        return view;
    }

    static ns::Application& app() { return ns::Application::shared(); }
    static void moveTo(double x, double y) { app().moveMouseTo({x, y}); }

    // What was logged since the last take.
    std::vector<std::string> takeTracking() { return std::exchange(tracking, {}); }
    std::vector<std::string> takeInput() { return std::exchange(input, {}); }

    std::vector<std::string> tracking;
    std::vector<std::string> input;
};

using Log = std::vector<std::string>;

} // namespace pointer_fixture
