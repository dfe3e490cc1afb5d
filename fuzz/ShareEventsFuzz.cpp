// Drives the meeting module's share manager the way the meeting core and
// the windows around it do: in one life of the module per input (a ready
// meeting with a few participants), the input has participants start and
// stop sharing, calls share event sink operations in random order with
// random ids and flags, posts shareable-window change dictionaries whose
// values are of any kind, and offers web links to cloud files with random
// names and vendors. Whatever arrives, nothing may crash or leak, no
// window filter names window 0, and the sink is gone from the core once
// the module has ended.
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ModuleEntry.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"

#include "ConfModuleFuzz.h"
#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"

#include "KCommonUI/KLShareWindowMonitor.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimConfObjects.h"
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

// A change dictionary's value: window numbers in and out of range, and
// values that are no number at all.
ns::Value changeValue(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 7) {
    case 0:
        return ns::Value(int64_t(in.pick(200)));
    case 1:
        return ns::Value(-int64_t(in.pick(1u << 20)));
    case 2:
        return ns::Value(uint64_t(in.pick(0xFFFFFFFFu)) << (in.byte() % 34));
    case 3:
        return ns::Value(in.text());
    case 4:
        return ns::Value(double(in.byte()) / 7);
    case 5:
        return ns::Value(ns::Array{ns::Value(int64_t(in.pick(100)))});
    default:
        return ns::Value();
    }
}

// A sink argument: an id near the participants', a flag, or any word.
std::string argument(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 4) {
    case 0:
        return std::to_string(in.pick(16));
    case 1:
        return std::to_string(in.byte() & 1);
    case 2:
        return std::to_string(int64_t(in.pick(1u << 16)) - 2);
    default:
        return in.text();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kOperations[] = {
        "OnShareSettingTypeChanged", "OnActiveShareSourceChanged", "OnShareSourceContentSizeChanged",
        "OnShareSourceSendStatusChanged", "OnShareSourceContentTypeChanged",
        "OnShareSourceRemoteControlSupportPropertyChanged", "OnShareSourceAnnotationSupportPropertyChanged",
        "OnShareSourceAudioSharingPropertyChanged", "OnShareSourceVideoSharingPropertyChanged",
        "OnShareSourceScreenListChanged", "OnShareFileStorageRequested", "OnMyShareStarted", "OnMyShareStopped",
        "OnShareCapturerStatusChanged", "OnCaptureWindowChanged", "OnCableShareTrustChanged", "OnReserved",
        "OnStopShareRequestReceived", "OnNewShareSourceStarted", "OnShareSourceStopped",
        "OnShareSourceContentReceived", "OnRemoteControlRequestReceived", "OnRemoteControlPrivilegeChanged",
        "OnRemoteControllingStatusChanged", "OnDeclineRemoteControlResponseReceived", "OnGotRemoteControlPrivilege",
        "OnLostRemoteControlPrivilege", "OnEnterRemoteControllingStatus", "OnLeaveRemoteControllingStatus",
        "OnStartSendPureComputerAudio", "OnStopSendPureComputerAudio", "OnStartViewPureComputerAudio",
        "OnStopViewPureComputerAudio",
    };
    fuzzbytes::FuzzBytes in(data, size);
    const modulefuzz::LifeStart start = modulefuzz::confLifeStart(
        [](simcore::SimCore& core) {
            // The module took its sink back before it went.
            check(core.confApp().shareSim().eventSink() == nullptr);
            for (const auto& call : core.recorder().callsTo("IRnxShareAPI", 0, 27))
                check(call.arguments.at(0).toInt64() > 0);
        },
        &KLShareWindowMonitor::resetForTesting);
    modulefuzz::runInLife(modulefuzz::confModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        simcore::SimRnxConfMgrAPI& conf = core.confApp();
        std::string reason;
        if (modulefuzz::meetingSetUpDue()) {
            conf.addUser(1, "Me");
            conf.setMyUserId(1);
            for (uint32_t id = 2; id < 8; ++id)
                conf.addUser(id, "P" + std::to_string(id));
            core.fireEvent("meeting-ui", {}, reason);
            core.fireEvent("conf-ui", {"8", "8", "0"}, reason);
            modulefuzz::passTime(0.1);
        }

        for (int step = 0; step < 256 && !in.empty(); ++step) {
            switch (in.byte() % 8) {
            case 0:
            case 1: {
                const std::string user = std::to_string(in.pick(10));
                core.fireEvent("share", {user, in.byte() & 1 ? "on" : "off"}, reason);
                break;
            }
            case 2:
            case 3: {
                std::vector<std::string> words{kOperations[in.pick(uint32_t(std::size(kOperations)))]};
                for (uint32_t i = 0, count = in.pick(4); i < count; ++i)
                    words.push_back(argument(in));
                core.fireEvent("share-event", words, reason);
                break;
            }
            case 4: {
                ns::Dict change;
                if (in.byte() & 1)
                    change[kKLShareableWindowsChangeOldKey] = changeValue(in);
                if (in.byte() & 1)
                    change[kKLShareableWindowsChangeNewKey] = changeValue(in);
                ns::NotificationCenter::defaultCenter().postNotificationName(kKLShareableWindowsDidChanged, nullptr,
                                                                             std::move(change));
                break;
            }
            case 5: {
                // A web link to a cloud file: the core's two texts, then the
                // share-ready moment that reads them.
                core.setAnswer("IRnxConfContext", 0, 225, ns::Array{in.text(), in.text()});
                KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
                if (auto share = ns::protect(registry ? registry->shareMgr() : nullptr))
                    share->shareDeeplinkFromWeb();
                break;
            }
            case 6:
                core.fireEvent("share-setting", {std::to_string(in.pick(4))}, reason);
                break;
            default:
                modulefuzz::passTime(double(in.byte()) / 100);
                break;
            }
        }
        ns::RunLoop::main().runFor(1);
    });
    return 0;
}
