#pragma once
// Shared by the control tests: virtual time, a fresh application with a key
// window, and input the way a user gives it (clicks and drags at a view's
// points in screen terms, typing and special keys sent to the key window),
// plus a recording target for named actions and helpers to read drawing.

#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Pasteboard.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace control_fixture {

using Log = std::vector<std::string>;

// Records the named actions it performs, with the sender's class.
class ActionTarget : public ns::Object {
public:
    explicit ActionTarget(Log* log)
    {
        for (const char* name : {"clicked:", "changed:", "search:"})
            registerAction(name, [this, log, name](const ns::Value& sender) {
                lastSender = sender.objectValue();
                log->push_back(std::string(name));
            });
    }
    ns::Ref<ns::Object> lastSender;
};

class ControlTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        reset();
        window = ns::make<ns::Window>(ns::Rect(100, 100, 400, 300), ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
    }

    void TearDown() override
    {
        window.reset();
        reset();
        VirtualTimeTest::TearDown();
    }

    static void reset()
    {
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        ns::Pasteboard::resetForTesting();
        ns::Control::setFullKeyboardAccessEnabled(false);
    }

    static ns::Application& app() { return ns::Application::shared(); }
    ns::View* content() const { return window->contentView(); }

    template <class T>
    ns::Ref<T> add(ns::Ref<T> view, ns::Rect frame)
    {
        view->setFrame(frame);
        content()->addSubview(view);
        return view;
    }

    // A point of a view (in its own coordinates) on the screen.
    static ns::Point onScreen(const ns::View& view, ns::Point p) { return view.convertPointToScreen(p); }
    static ns::Point centreOf(const ns::View& view) { return onScreen(view, ns::center(view.bounds())); }

    void press(ns::Point screen) { app().postMouseEvent(ns::EventType::LeftMouseDown, screen); }
    void release(ns::Point screen) { app().postMouseEvent(ns::EventType::LeftMouseUp, screen); }
    void drag(ns::Point screen) { app().moveMouseTo(screen); }
    void click(ns::Point screen)
    {
        press(screen);
        release(screen);
        // Clicks that follow each other are separate single clicks.
        runFor(1);
    }
    void click(const ns::View& view) { click(centreOf(view)); }

    // Keys as the keyboard sends them to the key window.
    void key(uint16_t code, std::string characters, uint64_t modifiers = 0)
    {
        app().postKeyEvent(ns::EventType::KeyDown, code, characters, modifiers);
        app().postKeyEvent(ns::EventType::KeyUp, code, characters, modifiers);
    }
    void type(const std::string& text)
    {
        for (size_t i = 0; i < text.size();) {
            size_t start = i;
            ns::str::decodeUtf8(text, i);
            key(0, text.substr(start, i - start));
        }
    }
    void pressReturn() { key(ns::KeyCode::Return, "\r"); }
    void pressTab() { key(ns::KeyCode::Tab, "\t"); }
    void pressBacktab() { key(ns::KeyCode::Tab, "\x19", ns::EventModifier::Shift); }
    void pressEscape() { key(ns::KeyCode::Escape, "\x1b"); }
    void pressDelete() { key(ns::KeyCode::Delete, "\x7f"); }
    void pressLeft(uint64_t modifiers = 0) { key(ns::KeyCode::LeftArrow, "\xef\x9c\x82", modifiers); }
    void pressCommand(const std::string& letter) { key(0, letter, ns::EventModifier::Command); }

    // What a view draws on its own, as dump lines.
    static std::string drawingOf(ns::View& view)
    {
        auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
        ns::GraphicsContext::Scope scope(context);
        view.display();
        return context->dump();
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
    static std::vector<std::string> textsOf(ns::View& view)
    {
        std::vector<std::string> texts;
        for (const auto& drawn : payloadsOf<ns::DrawOp::Text>(view))
            texts.push_back(drawn.text->string());
        return texts;
    }

    // The colour of the first character of a drawn text, as hex.
    static std::string textColorOf(const ns::DrawOp::Text& drawn)
    {
        auto color = drawn.text->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>();
        return color ? color->hexString() : "none";
    }

    Log take() { return std::exchange(log, {}); }

    ns::Ref<ns::Window> window;
    Log log;
};

} // namespace control_fixture
