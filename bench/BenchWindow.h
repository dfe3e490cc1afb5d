#pragma once
// The scrolling benchmarks' common start: the process state reset on a
// virtual clock, and a titled window whose content is a scroll view filling
// a square page.

#include "ns/Application.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/Window.h"

#include <memory>

namespace bench_window {

struct ScrollingWindow {
    explicit ScrollingWindow(double page)
    {
        ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        window = ns::make<ns::Window>(ns::Rect(0, 0, page, page), ns::WindowStyleMask::Titled);
        scroll = ns::make<ns::ScrollView>(ns::Rect(0, 0, page, page));
        window->contentView()->addSubview(scroll);
    }

    ns::Ref<ns::Window> window;
    ns::Ref<ns::ScrollView> scroll;
};

// One pass of the main loop, so layout and display run.
inline void runOnePass()
{
    ns::RunLoop::main().async([] {});
    ns::RunLoop::main().runUntilIdle();
}

} // namespace bench_window
