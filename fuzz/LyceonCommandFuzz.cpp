// Feeds partner URL commands, as the host delivers them, into the
// main-window module loaded through its real entry points against the
// simulated core: command words of the protocol and others, parameters
// built from the input (repeated, escaped, empty), from the partner or an
// unverified sender, signed in or out, in a meeting or not, with the
// questions to the user answered now and then and the first meeting window
// appearing at some point. Each input is one life of the module.
// Whatever the command, every URL the client opens is a well-formed reply
// of the partner's scheme, the parameter lookup agrees with the parser, and
// nothing at all is sent once the partner ordered the exit.
#include "home/KLLyceonInteractionMgr.h"
#include "home/KLLyceonURL.h"

#include "FuzzBytes.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/StringObject.h"
#include "ns/Workspace.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void lyceonCommandCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

const char* const kLyceonFuzzWords[] = {
    "start", "join", "request", "display", "exit", "authenticate", "setConfigurationOptions", "set",
    "pairing", "roomCallOut", "dialOut", "meetingCmd", "joinNow", "Join", "",
};
const char* const kLyceonFuzzKeys[] = {
    "id", "DisplayName", "Encrypted", "DirectoryNumber", "VanityURL", "Screen", "Data", "hold", "pairingCode",
    "roomName", "roomIP", "e164Num", "roomType", "action", "number", "username", "autoCopyURL", "fitToWindow",
    "audioPlaybackVolume", "recordingsPath", "hideNonVideoParticipants", "paid",
};
const char* const kLyceonFuzzValues[] = {
    "1", "123", "settings", "scheduler", "meeting", "scheduled", "recorded", "meetingState", "call", "cancel",
    "true", "false", "TRUE", "Ann+Lee%20B", "%zz", "%00", "https%3A%2F%2Fx.example", "101", "", "/tmp",
};

std::string lyceonFuzzCommand(fuzzbytes::FuzzBytes& in)
{
    std::string url = in.byte() < 240 ? lyceonurl::kCommandScheme : "lyceonmeeting:/";
    url += kLyceonFuzzWords[in.pick(std::size(kLyceonFuzzWords))];
    const size_t count = in.byte() % 6;
    if (count > 0 || in.byte() & 1)
        url += '?';
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            url += '&';
        const uint8_t how = in.byte();
        url += how < 200 ? std::string(kLyceonFuzzKeys[in.pick(std::size(kLyceonFuzzKeys))]) : in.text();
        if (how % 7 != 0)
            url += '=';
        url += how % 3 == 0 ? in.text() : std::string(kLyceonFuzzValues[in.pick(std::size(kLyceonFuzzValues))]);
    }
    return url;
}

void runInput(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    ns::Workspace& workspace = ns::Workspace::shared();
    workspace.resetForTesting();
    workspace.registerApplication({kLyceonPartnerBundleIdentifier, "/opt/lyceon/communicator", ""});
    workspace.setHandlersForURLScheme("lyceoncommunicator", {kLyceonPartnerBundleIdentifier});
    auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(workspace.backend());
    if (in.byte() & 1)
        KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::LyceonMeeting);
    std::string error;
    core.fireEvent("partner-meeting-status", {"0", "0"}, error);
    KLLyceonInteractionMgr* mgr = KLLyceonInteractionMgr::existingLyceonMgr();
    lyceonCommandCheck(mgr != nullptr);
    const uint8_t answers = in.byte();
    auto previous = ns::ModalResponder::set([answers](const ns::ModalRequest&) -> std::optional<int64_t> {
        if (answers % 3 == 0)
            return std::nullopt;
        return answers % 3 == 1 ? ns::ModalResponder::kDefaultButton : int64_t{1};
    });
    for (int steps = 0; steps < 12 && !in.empty(); ++steps) {
        const uint8_t what = in.byte();
        if (what < 170) {
            const std::string url = lyceonFuzzCommand(in);
            // The lookup answers what the parser reads.
            auto split = lyceonurl::splitCommand(url);
            lyceonurl::Pairs pairs;
            if (split && lyceonurl::parseQuery(split->query, {"DisplayName", "username"}, pairs) ==
                             lyceonurl::QueryError::None) {
                for (const auto& [key, value] : pairs)
                    lyceonCommandCheck(KLLyceonInteractionMgr::getValueByKey(key + "=", url) == value);
            }
            ns::Dict info;
            if (what & 1)
                info.emplace(kKeloAMURLSenderKey, ns::Value(kLyceonPartnerBundleIdentifier));
            ns::NotificationCenter::defaultCenter().postNotificationName(
                kNoti_KeloAM_URL_Command, ns::StringObject::withString(url).get(), info);
        } else if (what < 190) {
            ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_ConferenceUIDidCreate);
        } else if (what < 205) {
            core.setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{in.byte() & 1 ? 2 : 0}));
            core.setAnswer("ICVPTAppAPI", 3, 3, ns::Value(int64_t{in.byte()}));
        } else if (what < 220) {
            core.setAnswer("ICVPTAppAPI", 1, 63, ns::Value(bool(in.byte() & 1)));
            core.setAnswer("ICVPTAppAPI", 1, 95, ns::Value(bool(in.byte() & 1)));
        } else if (what < 235) {
            mgr->handleURLActionAfterLogin();
        } else {
            modulefuzz::passTime(double(in.byte() % 4) / 10);
        }
        for (const std::string& url : recorder->openedURLs()) {
            std::string path;
            lyceonurl::Pairs reply;
            lyceonCommandCheck(lyceonurl::parseReply(url, path, reply));
        }
        const size_t before = recorder->openedURLs().size();
        if (mgr->isExitingByAPI()) {
            mgr->reportErrorToLyceon("a", "b", "c");
            lyceonCommandCheck(recorder->openedURLs().size() == before);
        }
        recorder->clearEvents();
    }
    ns::ModalResponder::set(previous);
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
    workspace.resetForTesting();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    // Signed in or not for the life this input starts; an input goes on in
    // the life that runs.
    modulefuzz::LifeStart start = modulefuzz::ptLifeStart(in.byte() & 1);
    start.anyKindGoesOn = true;
    modulefuzz::runInLife(modulefuzz::ptModule(), modulefuzz::keepingNoCalls(start),
                          [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) { runInput(core, in); });
    return 0;
}
