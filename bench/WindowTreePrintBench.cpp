// The host's window-tree check at the end of every run-loop pass, with many
// windows open: an idle pass must cost next to nothing however many windows
// there are, and a pass after one window changed must not remake the text of
// the others. Each pass runs with the host's scenario runner watching (it
// prints into a stream that discards), against the same pass without it.
#include "HostApp.h"
#include "ScenarioRunner.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Takes whatever the host prints and keeps only its length.
class DiscardingBuffer : public std::streambuf {
public:
    size_t written = 0;

protected:
    int overflow(int c) override
    {
        ++written;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        written += size_t(n);
        return n;
    }
};

// n windows on screen, each a small form: a header with a title field, a
// row of buttons and a few plain views named by identifier.
struct OpenWindows {
    explicit OpenWindows(int64_t n, bool withHost)
    {
        ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        for (int64_t i = 0; i < n; ++i) {
            auto window = ns::make<ns::Window>(ns::Rect(double(i % 40) * 10, double(i % 30) * 10, 400, 300),
                                               ns::WindowStyleMask::Titled);
            window->setTitle("Window " + std::to_string(i));
            ns::View* content = window->contentView();
            auto header = ns::make<ns::View>(ns::Rect(0, 260, 400, 40));
            header->setIdentifier("header");
            content->addSubview(header);
            auto field = ns::make<ns::TextField>(ns::Rect(10, 8, 200, 24));
            field->setStringValue("Topic " + std::to_string(i));
            header->addSubview(field);
            auto body = ns::make<ns::View>(ns::Rect(0, 40, 400, 220));
            body->setIdentifier("body");
            content->addSubview(body);
            for (int b = 0; b < 4; ++b) {
                auto button = ns::make<ns::Button>(ns::Rect(10 + b * 90, 10, 80, 24));
                button->setTitle("Action " + std::to_string(b));
                body->addSubview(button);
                auto slot = ns::make<ns::View>(ns::Rect(10 + b * 90, 50, 80, 80));
                slot->setIdentifier("slot" + std::to_string(b));
                body->addSubview(slot);
            }
            window->orderFront();
            windows.push_back(window);
        }
        if (withHost) {
            app.emplace(out);
            runner.emplace(*app, out);
        }
        runOnePass();
    }
    ~OpenWindows()
    {
        runner.reset();
        app.reset();
        for (auto& window : windows)
            window->orderOut();
    }

    static void runOnePass()
    {
        ns::RunLoop::main().async([] {});
        ns::RunLoop::main().runUntilIdle();
    }

    DiscardingBuffer buffer;
    std::ostream out{&buffer};
    std::vector<ns::Ref<ns::Window>> windows;
    std::optional<host::HostApp> app;
    std::optional<host::ScenarioRunner> runner;
};

void idlePass(benchmark::State& state, bool withHost)
{
    OpenWindows open(state.range(0), withHost);
    for (auto _ : state)
        OpenWindows::runOnePass();
    benchmark::DoNotOptimize(open.buffer.written);
}

void BM_IdlePassWithoutHost(benchmark::State& state)
{
    idlePass(state, false);
}

void BM_IdlePassWithHost(benchmark::State& state)
{
    idlePass(state, true);
}

// One window's title changes before each pass; the host prints the tree.
void BM_PassOneTitleChangedWithHost(benchmark::State& state)
{
    OpenWindows open(state.range(0), true);
    ns::Window& changing = *open.windows[open.windows.size() / 2];
    bool other = false;
    for (auto _ : state) {
        other = !other;
        changing.setTitle(other ? "Renamed" : "Window");
        OpenWindows::runOnePass();
    }
    benchmark::DoNotOptimize(open.buffer.written);
}

} // namespace

BENCHMARK(BM_IdlePassWithoutHost)->Arg(10)->Arg(1000);
BENCHMARK(BM_IdlePassWithHost)->Arg(10)->Arg(1000);
BENCHMARK(BM_PassOneTitleChangedWithHost)->Arg(10)->Arg(1000);
