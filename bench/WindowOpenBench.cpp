// Opening a window while N others are open: making it, ordering it front
// as the key window, one pass of the main loop (layout and display) and
// closing it again. The work must not grow with N: the exponent
// log(t1000 / t10) / log(100) should stay near zero: a pass visits only
// the windows that asked for display and the pointer's window, and the
// window under the pointer is kept across orderings that cannot change it.
#include "ns/Application.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/Window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void runOnePass()
{
    ns::RunLoop::main().async([] {});
    ns::RunLoop::main().runUntilIdle();
}

void BM_OpenWindowAmongOpenOnes(benchmark::State& state)
{
    ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
    ns::Application::resetForTesting();
    ns::Screen::resetForTesting();
    std::vector<ns::Ref<ns::Window>> open;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto window = ns::make<ns::Window>(ns::Rect(double(i % 50) * 10, double(i % 40) * 10, 300, 200),
                                           ns::WindowStyleMask::Titled);
        window->orderFront();
        open.push_back(window);
    }
    runOnePass();
    for (auto _ : state) {
        auto window = ns::make<ns::Window>(ns::Rect(100, 100, 400, 300), ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
        runOnePass();
        window->close();
        runOnePass();
    }
    open.clear();
    ns::Application::resetForTesting();
    ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
}
BENCHMARK(BM_OpenWindowAmongOpenOnes)->Arg(10)->Arg(100)->Arg(1000);

} // namespace
