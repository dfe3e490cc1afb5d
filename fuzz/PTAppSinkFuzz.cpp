// Drives the main-window module's core callbacks (app sink, device UI, user
// service, messaging) the way the core makes them: the module is loaded
// through its real entry points and binds the simulated core, and the input
// picks events, their arguments (mostly as each event's usage says, now and
// then raw) and the records the core builds from them, with host messages
// and run-loop time in between, in a life of the module as the host gives
// it (ModuleFuzzProcess.h), ending with its termination, after which the
// core must hold none of its sinks and the platform nothing of the
// module's. Nothing may crash or leak.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"
#include "SinkEventWords.h"

#include "ns/ModalResponder.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::map<std::string, std::vector<std::string>> forms =
        sinkwords::formsByEvent(simcore::SimCore::eventUsage());
    fuzzbytes::FuzzBytes in(data, size);
    // Signed in by the core at start, or left signed out, for the life this
    // input starts; the user takes the default answer of every alert and
    // sheet. An input goes on in the life that runs.
    modulefuzz::LifeStart start;
    start.kind = in.byte() & 1;
    start.anyKindGoesOn = true;
    start.answer = ns::ModalResponder::answerDefault();
    if (start.kind)
        start.beforeInit = [](simcore::SimCore& core) { core.setAnswer("ICVPTAppAPI", 1, 67, ns::Value(false)); };
    start.afterStop = [](simcore::SimCore& core) {
        if (core.appSink() || core.deviceUI())
            __builtin_trap();
    };
    modulefuzz::runInLife(modulefuzz::ptModule(), modulefuzz::keepingNoCalls(start), [&](simcore::SimCore& core,
                                                             Rnx::IRnxMessageQueueClient* client) {
        // Every simulated core has the same events.
        static const std::vector<std::string> events = core.eventNames();
        const sinkwords::Pick pick = [&](uint32_t n) { return in.pick(n); };
        const sinkwords::OwnWord own = [&] { return in.text(); };
        for (int step = 0; step < 256 && !in.empty(); ++step) {
            const uint8_t op = in.byte();
            if (op < 208) {
                const std::string& name = events[in.pick(uint32_t(events.size()))];
                const auto found = forms.find(name);
                const std::string form =
                    found == forms.end() ? std::string() : found->second[in.pick(uint32_t(found->second.size()))];
                const std::vector<std::string> words = sinkwords::wordsFor(form, pick, own);
                std::string reason;
                core.fireEvent(name, words, reason);
            } else if (op < 240) {
                modulefuzz::passTime(double(in.byte()) / 250);
            } else {
                const uint8_t which = in.byte();
                const std::string value = which & 4 ? std::string(CCVPTUIModuleClient::kClientName) : in.text();
                modulefuzz::sendAnyHostMessage(client, which, value.c_str());
            }
        }
        ns::RunLoop::main().runFor(1);
    });
    return 0;
}
