#pragma once
// Shared by the tests of the main window's widgets: virtual time, a fresh
// application and screen, one shown window to put views in, and helpers
// to read what a view draws and to act on it as a user does.

#include "support/VirtualTime.h"

#include "KCommonUI/KLAXHelper.h"

#include "ns/Application.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/WindowTreeDump.h"

#include <gtest/gtest.h>

#include <vector>

namespace widgets_test {

class WidgetsTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        resetUI();
        window = ns::make<ns::Window>(ns::Rect(100, 100, 600, 400), ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        window.reset();
        resetUI();
        VirtualTimeTest::TearDown();
    }
    static void resetUI()
    {
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        ns::Control::setFullKeyboardAccessEnabled(false);
        KLAXHelper::setVoiceOverOn(false);
    }

    template <class T>
    ns::Ref<T> show(ns::Ref<T> view, ns::Rect frame)
    {
        view->setFrame(frame);
        window->contentView()->addSubview(view);
        return view;
    }

    // What the view draws (with its subviews), in its own coordinates.
    static std::vector<ns::DrawOp> drawnOps(ns::View& view, ns::DrawOp::Kind kind)
    {
        auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
        ns::GraphicsContext::Scope scope(context);
        view.display();
        return context->opsOfKind(kind);
    }
    // The same, of one kind (a DrawOp payload type).
    template <class Payload>
    static std::vector<Payload> drawn(ns::View& view)
    {
        auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
        ns::GraphicsContext::Scope scope(context);
        view.display();
        return context->payloadsOf<Payload>();
    }

    static ns::Application& app() { return ns::Application::shared(); }
    static ns::Point centreOf(const ns::View& view) { return view.convertPointToScreen(ns::center(view.bounds())); }
    static void click(const ns::View& view)
    {
        ns::Point p = centreOf(view);
        app().postMouseEvent(ns::EventType::LeftMouseDown, p);
        app().postMouseEvent(ns::EventType::LeftMouseUp, p);
    }
    static void pressKey(uint16_t keyCode, const std::string& characters, uint64_t modifiers = 0)
    {
        app().postKeyEvent(ns::EventType::KeyDown, keyCode, characters, modifiers);
        app().postKeyEvent(ns::EventType::KeyUp, keyCode, characters, modifiers);
    }

    ns::Ref<ns::Window> window;
};

} // namespace widgets_test
