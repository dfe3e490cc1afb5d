// The live display: a full redraw of a window the main window's size, and
// a person's click to the redrawn pixels on the display with 20 windows
// open. Runs against an X server of its own (Xvfb on a free display); where
// none can start, the benchmarks say so and skip.
//
// The click enters where the display's button events enter the application
// (Application::postMouseEvent); the time runs until the pixels its redraw
// changed have reached the server. Each window is a form
// of buttons and fields; the front one's button swaps the colour of the
// panel behind everything, so the whole window is drawn and sent again.
#include "live/X11Display.h"

#include "../tests/live/PrivateXServer.h"

#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Button.h"
#include "ns/Clock.h"
#include "ns/Color.h"
#include "ns/RunLoop.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A panel filling its window in one of two colours.
class Backdrop : public ns::View {
public:
    using ns::View::View;
    void drawRect(ns::Rect) override
    {
        (dark ? ns::Color::rgb(0.2, 0.3, 0.5) : ns::Color::rgb(0.95, 0.96, 0.98))->setFill();
        ns::BezierPath::fillRect(bounds());
    }
    bool dark = false;
};

// Xvfb on a display it picks itself, for the life of the program.
class Server {
public:
    static Server& shared()
    {
        static Server server;
        return server;
    }
    const std::string& error() const { return error_; }

private:
    Server() : error_(xserver_.start()) {}
    PrivateXServer xserver_;
    std::string error_;
};

struct LiveWindows {
    explicit LiveWindows(int count, ns::Size mainSize)
    {
        // Xvfb names its display a moment before it takes connections.
        for (int tries = 0; tries < 100 && !display; ++tries) {
            display = live::X11Display::open(nullptr, error);
            if (!display)
                ::usleep(50000);
        }
        if (!display)
            return;
        display->setFailureHandler([this](const std::string& message) { error = message; });
        for (int i = 0; i < count; ++i) {
            const bool main = i == count - 1;
            const ns::Size size = main ? mainSize : ns::Size(400, 300);
            auto window = ns::make<ns::Window>(ns::Rect(40 + i * 12, 60 + i * 8, size.width, size.height),
                                               ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
            window->setTitle("Window " + std::to_string(i));
            auto backdrop = ns::make<Backdrop>(ns::Rect(0, 0, size.width, size.height));
            window->contentView()->addSubview(backdrop);
            // A form: rows of fields and buttons down the window.
            for (double y = size.height - 50; y > 20; y -= 44) {
                for (double x = 20; x + 200 < size.width; x += 220) {
                    auto field = ns::make<ns::TextField>(ns::Rect(x, y, 120, 24));
                    field->setStringValue("Field " + std::to_string(int(x + y)));
                    backdrop->addSubview(field);
                    auto button = ns::make<ns::Button>(ns::Rect(x + 128, y, 80, 24));
                    button->setTitle("Action");
                    backdrop->addSubview(button);
                }
            }
            if (main) {
                auto toggle = ns::make<ns::Button>(ns::Rect(20, 10, 100, 24));
                toggle->setTitle("Swap");
                Backdrop* panel = backdrop.get();
                toggle->setActionHandler([panel](ns::Object*) {
                    panel->dark = !panel->dark;
                    panel->setNeedsDisplay(true);
                });
                backdrop->addSubview(toggle);
                front = window;
                this->backdrop = backdrop.get();
            }
            window->makeKeyAndOrderFront();
            windows.push_back(window);
        }
        display->syncNow();
    }
    ~LiveWindows()
    {
        for (auto& window : windows)
            window->close();
        windows.clear();
        if (display)
            display->syncNow();
    }

    std::unique_ptr<live::X11Display> display;
    std::string error;
    std::vector<ns::Ref<ns::Window>> windows;
    ns::Ref<ns::Window> front;
    Backdrop* backdrop = nullptr;
};

bool ready(benchmark::State& state)
{
    if (!Server::shared().error().empty()) {
        state.SkipWithError(Server::shared().error().c_str());
        return false;
    }
    return true;
}

void BM_LiveFullRedrawOfAMainWindowSizedWindow(benchmark::State& state)
{
    if (!ready(state))
        return;
    LiveWindows live(1, ns::Size(1020, 650));
    if (!live.display) {
        state.SkipWithError(live.error.c_str());
        return;
    }
    for (auto _ : state) {
        live.backdrop->dark = !live.backdrop->dark;
        live.backdrop->setNeedsDisplay(true);
        live.front->display();
        live.display->syncNow();
    }
    state.counters["pixels_sent_per_redraw"] =
        double(live.display->presentedPixels()) / double(std::max<uint64_t>(1, live.display->presentedFrames()));
}
BENCHMARK(BM_LiveFullRedrawOfAMainWindowSizedWindow)->Unit(benchmark::kMillisecond);

void BM_LiveClickToRedrawnPixelsWith20Windows(benchmark::State& state)
{
    if (!ready(state))
        return;
    LiveWindows live(20, ns::Size(1020, 650));
    if (!live.display) {
        state.SkipWithError(live.error.c_str());
        return;
    }
    // The Swap button's middle on the screen.
    const ns::Point press = live.front->convertPointToScreen(ns::Point(70, 22));
    std::vector<double> latencies;
    auto& app = ns::Application::shared();
    for (auto _ : state) {
        const uint64_t before = live.display->presentedFrames();
        const auto start = std::chrono::steady_clock::now();
        app.postMouseEvent(ns::EventType::LeftMouseDown, press);
        app.postMouseEvent(ns::EventType::LeftMouseUp, press);
        while (live.display->presentedFrames() == before && live.error.empty()) {
            ns::RunLoop::main().runFor(0.0005);
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5))
                live.error = "a click drew nothing within 5 s";
        }
        // The pixels have reached the server once it answers after them.
        live.display->syncNow();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        latencies.push_back(ms);
        state.SetIterationTime(ms / 1000);
        // The next click waits out the refresh the redraws are held to.
        ns::RunLoop::main().runFor(1.0 / 60);
    }
    if (!live.error.empty()) {
        state.SkipWithError(live.error.c_str());
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p95_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 95 / 100)];
        state.counters["max_ms"] = latencies.back();
    }
    if (std::getenv("CORVANE_BENCH_LATENCIES")) {
        for (double ms : latencies)
            std::fprintf(stderr, "%.2f ", ms);
        std::fprintf(stderr, "\n");
    }
}
BENCHMARK(BM_LiveClickToRedrawnPixelsWith20Windows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
