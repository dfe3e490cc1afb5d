// Another process asks my share to stop ("KeloStartNewSendSharingAndStopOldOne"
// on the distributed centre) with a "ProcessID" of any type: numbers of
// both signs and widths around this process's id, doubles, digit strings,
// data, nested lists and dictionaries, objects, geometry, or none at all,
// sent with any credentials or none. The meeting module runs through its
// real entry points (ModuleFuzzProcess.h) with my desktop share confirmed
// by the simulated core. Whatever arrives, my share stops exactly when the
// id is an integer other than mine and the sender is this user's own client
// in another process, and only while I am sending.
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ModuleEntry.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KXConfSendingSharingController.h"

#include "ConfModuleFuzz.h"
#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"

#include "KCommonUI/KLShareWindowMonitor.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/LocalConnection.h"
#include "ns/ModalResponder.h"
#include "ns/Object.h"
#include "ns/ProcessInfo.h"
#include "ns/Value.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimConfObjects.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

constexpr const char* kStopOldShare = "KeloStartNewSendSharingAndStopOldOne";

int64_t ownPid()
{
    return ns::ProcessInfo::processInfo().processIdentifier();
}

// A process id near mine, or far from it.
int64_t nearPid(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 6) {
    case 0:
        return ownPid();
    case 1:
        return ownPid() + int64_t(in.byte() % 5) - 2;
    case 2:
        return int64_t(in.pick(1u << 16)) - 2;
    case 3:
        return std::numeric_limits<int64_t>::min() + in.byte();
    case 4:
        return std::numeric_limits<int64_t>::max() - in.byte();
    default:
        // Mine with high bits set: equal only after a narrowing.
        return ownPid() + (int64_t(1 + in.byte() % 3) << 32);
    }
}

ns::Value processId(fuzzbytes::FuzzBytes& in, int depth = 0)
{
    switch (in.byte() % 14) {
    case 0:
    case 1:
        return ns::Value(nearPid(in));
    case 2:
        return ns::Value(uint64_t(nearPid(in)));
    case 3: {
        const double values[] = {double(ownPid()), double(ownPid()) + 0.5, double(nearPid(in)),
                                 std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -1e300};
        return ns::Value(values[in.byte() % std::size(values)]);
    }
    case 4:
        return ns::Value(in.byte() & 1 ? std::to_string(nearPid(in)) : in.text());
    case 5:
        return ns::Value(bool(in.byte() & 1));
    case 6: {
        const std::string bytes = in.text();
        return ns::Value(ns::Data(bytes.begin(), bytes.end()));
    }
    case 7:
    case 8: {
        ns::Array list;
        for (uint32_t i = 0, count = in.pick(4); i < count && depth < 3; ++i)
            list.push_back(processId(in, depth + 1));
        return ns::Value(std::move(list));
    }
    case 9: {
        ns::Dict dict;
        for (uint32_t i = 0, count = in.pick(4); i < count && depth < 3; ++i)
            dict[in.byte() & 1 ? std::string("ProcessID") : in.text()] = processId(in, depth + 1);
        return ns::Value(std::move(dict));
    }
    case 10:
        return ns::Value(ns::make<ns::Object>());
    case 11:
        return ns::Value(ns::Point(double(nearPid(in)), 0));
    case 12:
        return ns::Value(ns::Rect(0, 0, double(in.byte()), double(in.byte())));
    default:
        return ns::Value();
    }
}

// Who posted: nobody known, or a process of some user and executable.
std::optional<ns::PeerCredentials> sender(fuzzbytes::FuzzBytes& in)
{
    const uint8_t how = in.byte();
    if (how % 5 == 0)
        return std::nullopt;
    ns::PeerCredentials peer;
    peer.pid = pid_t(how & 8 ? ownPid() : nearPid(in));
    peer.uid = how & 16 ? ::getuid() + 1 + in.byte() : ::getuid();
    switch ((how >> 5) % 4) {
    case 0:
        peer.executable = in.text();
        break;
    case 1:
        peer.executable = ns::LocalConnectionServer::selfExecutable() + (in.byte() & 1 ? "/" : "x");
        break;
    default:
        peer.executable = ns::LocalConnectionServer::selfExecutable();
        break;
    }
    return peer;
}

// What the stop request must do: only an integer id other than mine, from
// this user's own client in another process.
bool honoured(const ns::Dict& userInfo, const std::optional<ns::PeerCredentials>& peer)
{
    const auto found = userInfo.find("ProcessID");
    if (found == userInfo.end())
        return false;
    const ns::Value& id = found->second;
    bool other = false;
    if (id.type() == ns::Value::Type::Int)
        other = id.toInt64() != ownPid();
    else if (id.type() == ns::Value::Type::UInt)
        other = id.toUInt64() != uint64_t(ownPid());
    return other && peer && peer->uid == ::getuid() && peer->executable == ns::LocalConnectionServer::selfExecutable() &&
           int64_t(peer->pid) != ownPid();
}

size_t stopCalls(simcore::SimCore& core)
{
    return core.recorder().count("IRnxShareAPI", 0, 24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::LifeStart start = modulefuzz::confLifeStart({}, &KLShareWindowMonitor::resetForTesting);
    // The meeting is ready once per life; the inputs share it.
    start.afterInit = [](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        modulefuzz::readyMeetingWith(core, 2, "Bob");
    };
    modulefuzz::runInLife(modulefuzz::confModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        auto sending = ns::protect(registry ? registry->sharingSendingController() : nullptr);
        if (!sending)
            return;
        for (int step = 0; step < 16 && !in.empty(); ++step) {
            // Mostly while my share runs; now and then with none.
            const uint8_t how = in.byte();
            if (how % 4 && core.confApp().shareSim().myStatus() != 2) {
                sending->startShareWithWindowID(0, 1, KXConfSendingSharingController::kSharingTypeDesktop, false);
                modulefuzz::passTime(0.05);
            }
            ns::Dict userInfo;
            if (how & 4)
                userInfo["ProcessID"] = processId(in);
            if (how & 8)
                userInfo[in.text()] = processId(in);
            const std::optional<ns::PeerCredentials> peer = sender(in);
            const bool wasSending = KXConfHelper::sharedConfHelper()->isSendingSharing();
            const size_t before = stopCalls(core);
            const bool expected = wasSending && honoured(userInfo, peer);
            ns::DistributedNotificationCenter::defaultCenter().postFromOtherProcess(
                kStopOldShare, std::nullopt, std::move(userInfo), peer, how & 16);
            modulefuzz::passTime(0.05);
            check(stopCalls(core) - before == (expected ? 1u : 0u));
        }
    });
    return 0;
}
