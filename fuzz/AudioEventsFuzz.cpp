// Drives the meeting module's audio manager the way the main-window module
// and the meeting core do: in one life of the module per input (a ready
// meeting with a few participants), the input sends audio bridge events
// (type 2) with random subtypes and parameters of any kind, device
// statuses, changes of my audio and of others', mutings by others and
// random device statuses with names, and asks the device diagnosis of
// random status codes. Whatever arrives, nothing may crash or leak; a
// diagnosis that answers YES has a message and a type of 0 or 1, and one
// of a switch (type 1) names no failing device.
#include "Audio/KLAudioMgr.h"
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ModuleEntry.h"

#include "ConfModuleFuzz.h"
#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/ModalResponder.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// A bridge parameter: numbers the subtypes know, others, and values of
// every other kind.
ns::Value audioParam(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 8) {
    case 0:
        return ns::Value(int64_t(in.pick(6)));
    case 1:
        return ns::Value(int64_t(in.byte() % 2 ? 102 : in.pick(200)) - 50);
    case 2:
        return ns::Value(in.text());
    case 3:
        return ns::Value(in.byte() & 1);
    case 4:
        return ns::Value(double(in.byte()) / 3);
    case 5: {
        ns::Dict tip;
        if (in.byte() & 1)
            tip["Param_ConfPoppingUpTipMessage"] = in.byte() & 1 ? ns::Value(in.text()) : audioParam(in);
        if (in.byte() & 1)
            tip["Param_ConfPoppingUpTipType"] = in.byte() & 1 ? ns::Value(int64_t(in.pick(12))) : audioParam(in);
        return ns::Value(std::move(tip));
    }
    case 6:
        return ns::Value(ns::Array{ns::Value(int64_t(in.pick(4)))});
    default:
        return ns::Value();
    }
}

std::string audioStatus(fuzzbytes::FuzzBytes& in)
{
    std::string status = std::to_string(int64_t(in.pick(8)) - 1);
    if (in.byte() & 1)
        status += ":" + in.text();
    return status;
}

void diagnose(fuzzbytes::FuzzBytes& in)
{
    const int speaker = int(in.pick(9)) - 2;
    const int mic = int(in.pick(9)) - 2;
    const std::string speakerName = in.text();
    const std::string micName = in.text();
    std::string message;
    std::string tip;
    int type = -1;
    if (!KLAudioMgr::diagnoseAudioDevices(speaker, speakerName, mic, micName, &message, &tip, &type))
        return;
    check(!message.empty());
    check(type == 0 || type == 1);
    if (type == 1)
        check(speaker != 4 && mic != 4 && mic != 5 && speaker != 1 && speaker != 2 && mic != 1 && mic != 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kTypes[] = {"computer", "phone", "none"};
    fuzzbytes::FuzzBytes in(data, size);
    const modulefuzz::LifeStart start = modulefuzz::keepingNoCalls(modulefuzz::confLifeStart());
    modulefuzz::runInLife(modulefuzz::confModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        simcore::SimRnxConfMgrAPI& conf = core.confApp();
        std::string reason;
        if (modulefuzz::meetingSetUpDue()) {
            conf.addUser(1, "Me");
            conf.setMyUserId(1);
            for (uint32_t id = 2; id < 5; ++id)
                conf.addUser(id, "P" + std::to_string(id));
            core.fireEvent("meeting-ui", {}, reason);
            core.fireEvent("conf-ui", {"8", "8", "0"}, reason);
            modulefuzz::passTime(0.1);
        }

        for (int step = 0; step < 256 && !in.empty(); ++step) {
            switch (in.byte() % 9) {
            case 0:
            case 1: {
                const int subType = in.byte() % 2 ? int(in.pick(40)) : int(in.byte()) - 128;
                const ns::Value param = audioParam(in);
                if (auto hub = KLUIInterfaceBridge::sharedBridge()->klpMTData())
                    hub->eventChangedWithType(2, subType, param);
                break;
            }
            case 2:
                core.fireEvent("device-status",
                               {std::to_string(in.pick(16)), std::to_string(int64_t(in.pick(12)) - 1),
                                std::to_string(in.pick(4))},
                               reason);
                break;
            case 3:
                core.fireEvent("audio-join", {std::to_string(in.pick(5)), kTypes[in.pick(3)]}, reason);
                break;
            case 4:
                core.fireEvent("audio-mute", {std::to_string(in.pick(5)), in.byte() & 1 ? "on" : "off"}, reason);
                break;
            case 5:
                core.fireEvent("audio-muted-by", {std::to_string(in.pick(12))}, reason);
                break;
            case 6:
                core.fireEvent("audio-set",
                               {std::string(in.byte() & 1 ? "mic-status=" : "speaker-status=") + audioStatus(in)},
                               reason);
                break;
            case 7:
                diagnose(in);
                break;
            default:
                modulefuzz::passTime(double(in.byte()) / 100);
                break;
            }
        }
        ns::RunLoop::main().runFor(1.5);
    });
    return 0;
}
