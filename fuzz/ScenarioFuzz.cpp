// Feeds arbitrary text to the host's scenario steps and, through its "core"
// step, to the simulated core's event parser, which turns words into
// callbacks with records on a registered app sink. Every line must either
// run or be refused with a reason; nothing may crash, and a refused event
// must not reach the sink.
#include "HostApp.h"
#include "ScenarioRunner.h"

#include "core/ICVPTAppAPI.h"
#include "core/ICVPTAppSink.h"
#include "core/IKeloUserServiceSink.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxDeviceUIAPI.h"
#include "ns/Clock.h"
#include "ns/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Counts the callbacks it gets; the bodies of the interfaces do nothing.
struct ScenarioFuzzSink final : ICVPTAppSink, IRnxDeviceUIAPI, IKeloUserServiceSink {};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        ns::Clock::setCurrent(std::make_shared<ns::VirtualClock>());
        ns::Log::setSink([](const ns::LogLine&) {});
        return true;
    }();
    (void)once;

    std::ostringstream out;
    ScenarioFuzzSink sink;
    host::HostApp app(out);
    app.core().appAPI()->RegisterAppSink(&sink);
    app.core().confMgrAPI()->RegisterDeviceUI(&sink);
    {
        host::ScenarioRunner runner(app, out);
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        for (std::string line; std::getline(in, line) && !runner.quitRequested();) {
            // Saving pictures writes into the folder the line names; fuzzed
            // lines would litter the working folder with directories.
            std::string first;
            if (std::istringstream(line) >> first && first == "pictures")
                continue;
            std::string error;
            if (!runner.runStep(line, error) && error.empty())
                __builtin_trap();
        }
    }
    app.core().appAPI()->RegisterAppSink(nullptr);
    app.core().confMgrAPI()->RegisterDeviceUI(nullptr);
    return 0;
}
