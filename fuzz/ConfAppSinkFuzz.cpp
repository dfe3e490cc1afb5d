// Drives the meeting module's core callbacks the way the meeting core makes
// them: the module is loaded through its real entry points, registered with
// the service and bound to the simulated core; the input then has the core
// create, show and stop the meeting UI, call the callback object (its
// device callbacks and every other slot), change the participants and what the
// core's getters answer (the records the module reads back), with host
// messages and run-loop time in between, in a life of the module as the
// host gives it (ModuleFuzzProcess.h), ending with its termination, after
// which the platform holds nothing of the module's. Nothing may crash or
// leak.
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ModuleEntry.h"

#include "ConfModuleFuzz.h"
#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"

#include "core/ICVUIProvider.h"
#include "core/IRnxConfUIAPI.h"
#include "ns/ModalResponder.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"
#include "simcore/SimConfObjects.h"
#include "simcore/SimConfUIEvents.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

// What a getter of the core answers: a number, a flag, a text or nothing.
ns::Value fuzzAnswer(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 5) {
    case 0:
        return ns::Value(int64_t(in.pick(1u << 16)) - 2);
    case 1:
        return ns::Value(bool(in.byte() & 1));
    case 2:
        return ns::Value(in.text());
    case 3:
        return ns::Value(int64_t(int32_t(uint32_t(in.byte()) << 24 | uint32_t(in.byte()) << 16 | in.byte())));
    default:
        return ns::Value();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const interfaces[] = {
        simcore::SimRnxConfMgrAPI::kInterface, simcore::SimConfUser::kInterface,  "IRnxConfStatus",
        "IRnxConfContext", "IRnxShareSource", "IRnxShareAPI", "IRnxVideoAPI", "IRnxRecordAPI",
        "IRnxAnnotationAPI", "IRnxBOMgrAPI", "IRnxAttentionTrackMgrAPI", "ICVMeetingItem",
    };
    fuzzbytes::FuzzBytes in(data, size);
    const modulefuzz::LifeStart start = modulefuzz::keepingNoCalls(modulefuzz::confLifeStart());
    const modulefuzz::ModuleEntry& module = modulefuzz::confModule();
    modulefuzz::runInLife(module, start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient* client) {
        auto* provider = dynamic_cast<Rnx::ICVUIProvider*>(client);
        auto* callbacks = static_cast<IRnxConfUIAPI*>(client->QueryInterface(kRnxConfUIAPIClassName));
        simcore::SimRnxConfMgrAPI& conf = core.confApp();

        for (int step = 0; step < 256 && !in.empty(); ++step) {
            std::string reason;
            switch (in.byte() % 16) {
            case 0:
            case 1:
                core.fireEvent("meeting-ui", {}, reason);
                break;
            case 2:
                if (provider)
                    provider->StopUI();
                break;
            case 3:
                if (provider)
                    provider->ShowUI(in.pick(8), int32_t(in.pick(8)) - 1);
                break;
            case 4:
                if (callbacks)
                    callbacks->OnDeviceStatusChanged(int32_t(in.pick(64)) - 1, int32_t(in.pick(1024)) - 1,
                                                     int32_t(in.pick(8)));
                break;
            case 5:
                if (callbacks)
                    callbacks->OnAudioLevelChanged(in.pick(1024), 0, in.byte() & 1);
                break;
            case 6: {
                if (callbacks) {
                    callbacks->OexNotify();
                    callbacks->OexQuery();
                }
                // Any slot of the callback interface, with words of any kind.
                const int slot = int(in.pick(82));
                std::vector<std::string> words;
                for (uint32_t i = 0, count = in.pick(5); i < count; ++i)
                    words.push_back(in.byte() & 1 ? std::to_string(int64_t(in.pick(1u << 16)) - 2) : in.text());
                int64_t result = 0;
                simcore::fireConfUISlot(core, slot, words, result, reason);
                break;
            }
            case 7:
            case 8:
                conf.addUser(in.pick(16), in.text());
                break;
            case 9:
                conf.removeUser(in.pick(16));
                break;
            case 10:
                conf.setMyUserId(in.pick(16));
                break;
            case 11:
                if (auto* user = conf.user(in.pick(16)))
                    user->set(int(in.pick(48)), fuzzAnswer(in));
                break;
            case 12:
            case 13: {
                const char* interface = interfaces[in.pick(uint32_t(std::size(interfaces)))];
                const int slot = int(in.pick(256));
                core.setAnswer(interface, int(in.pick(3)), slot, fuzzAnswer(in));
                break;
            }
            case 14:
                modulefuzz::passTime(double(in.byte()) / 250);
                break;
            default: {
                const uint8_t which = in.byte();
                const std::string value = which & 4 ? std::string(CCVConfUIModuleClient::kClientName) : in.text();
                modulefuzz::sendAnyHostMessage(client, which, value.c_str());
                break;
            }
            }
        }
        ns::RunLoop::main().runFor(1);
    });
    return 0;
}
