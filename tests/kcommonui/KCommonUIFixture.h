#pragma once
// Shared by the framework's view, window and notice tests: virtual time, a
// fresh application and screen, and the pointer and keys as a user gives
// them, plus helpers to read what a view draws.

#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace kcommonui_fixture {

class UITest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        reset();
    }
    void TearDown() override
    {
        reset();
        VirtualTimeTest::TearDown();
    }
    static void reset()
    {
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
    }

    static ns::Application& app() { return ns::Application::shared(); }
    static ns::Point centreOf(const ns::View& view) { return view.convertPointToScreen(ns::center(view.bounds())); }
    static ns::Point outsideOf(const ns::View& view) { return view.convertPointToScreen({-60, -60}); }
    static void pressEscape()
    {
        app().postKeyEvent(ns::EventType::KeyDown, ns::KeyCode::Escape, "\x1b");
        app().postKeyEvent(ns::EventType::KeyUp, ns::KeyCode::Escape, "\x1b");
    }

    static std::vector<ns::DrawOp> opsOf(ns::View& view, ns::DrawOp::Kind kind)
    {
        auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
        ns::GraphicsContext::Scope scope(context);
        view.display();
        return context->opsOfKind(kind);
    }
    // What the view draws of one kind (a DrawOp payload type).
    template <class Payload>
    static std::vector<Payload> payloadsOf(ns::View& view)
    {
        auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
        ns::GraphicsContext::Scope scope(context);
        view.display();
        return context->payloadsOf<Payload>();
    }
};

// The UI fixture with one key window to put views in.
class WindowTest : public UITest {
protected:
    explicit WindowTest(ns::Rect frame = ns::Rect(100, 100, 400, 300)) : frame_(frame) {}
    void SetUp() override
    {
        UITest::SetUp();
        window = ns::make<ns::Window>(frame_, ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        window.reset();
        UITest::TearDown();
    }
    // Puts the view into the window at the frame.
    template <class T>
    ns::Ref<T> add(ns::Ref<T> view, ns::Rect frame)
    {
        view->setFrame(frame);
        window->contentView()->addSubview(view);
        return view;
    }

    ns::Ref<ns::Window> window;

private:
    ns::Rect frame_;
};

} // namespace kcommonui_fixture
