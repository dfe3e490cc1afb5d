#pragma once
// Shared by the menu, modal-session, alert and pop-up button tests: virtual
// time, a fresh application, screens and status bar, no modal responder
// unless the test installs one, and the log captured.

#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/Log.h"
#include "ns/ModalResponder.h"
#include "ns/Screen.h"
#include "ns/StatusBar.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace modal_fixture {

class ModalTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        resetWorld();
        previousSink_ = ns::Log::setSink([this](const ns::LogLine& line) { logLines.push_back(line.message); });
    }
    void TearDown() override
    {
        ns::Log::setSink(previousSink_);
        resetWorld();
        VirtualTimeTest::TearDown();
    }

    ns::Application& app() { return ns::Application::shared(); }
    // A titled window shown at the given content rect.
    ns::Ref<ns::Window> showWindow(ns::Rect content = ns::Rect(100, 100, 400, 300), std::string title = "w")
    {
        auto w = ns::make<ns::Window>(content, ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
        w->setTitle(std::move(title));
        w->makeKeyAndOrderFront();
        return w;
    }
    bool logged(const std::string& fragment) const
    {
        for (auto& line : logLines)
            if (line.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> logLines;

private:
    static void resetWorld()
    {
        ns::ModalResponder::set(nullptr);
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        ns::StatusBar::resetForTesting();
    }

    ns::Log::Sink previousSink_;
};

} // namespace modal_fixture
