// The invite window's call-out and pairing events with fuzzed codes,
// through the simulated core as the core sends them: phone call-out
// statuses (IPC event 22), room call statuses (schedule event 8), pairing
// results for any meeting and joined rooms with any id and name. The
// module runs through its real entry points (ModuleFuzzProcess.h) with the
// window open on the Phone or Room System tab. Whatever the codes, the
// buttons read Invite, Call or Cancel, every status text is one the tabs
// know (or empty for an unknown phone status), the phone fields are
// locked only while a call is placed, and a joined room's name is shown
// only when it is plain text.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/KLPTUIMgr.h"
#include "frame/ModuleEntry.h"
#include "home/KLInviteCalloutInput.h"
#include "home/KLInviteCalloutTextField.h"
#include "home/KLInviteMgr.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLTextField.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

int32_t code(fuzzbytes::FuzzBytes& in)
{
    static const int32_t kEdges[] = {0, 1, 2, 3, 11, 16, 17, -1, INT32_MIN, INT32_MAX, 3001, 3021};
    if (in.byte() & 1)
        return kEdges[in.pick(std::size(kEdges))];
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | in.byte();
    return static_cast<int32_t>(value);
}

void fire(simcore::SimCore& core, const char* event, const std::vector<std::string>& words)
{
    std::string error;
    core.fireEvent(event, words, error);
}

void runInput(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (!ui)
        return;
    ui->showInvite();
    modulefuzz::passTime(0.1);
    KLInviteMgr* invite = ui->inviteMgr();
    if (!invite || !invite->calloutButton())
        return;
    invite->resetWindowLevel(3, "meeting-845123456", 845123456);
    const std::set<std::string> phoneTexts = {"", "Calling...", "Ringing...", "Call accepted", "Busy", "Failed to Call",
                                              "Success", "Disconnection Call", "Failed to disconnect call",
                                              "You cannot call any international phone numbers from this meeting "
                                              "until the host joins.",
                                              "The number you dialed is not supported.",
                                              "The number you dialed to join the meeting is not responding"};
    const std::set<std::string> roomTexts = {"", "Calling...", "Ringing...", "Call accepted", "Time out",
                                             "Failed to Call", "Enter a valid H.323 or SIP address."};
    const std::set<std::string> titles = {"Invite", "Call", "Cancel"};
    for (int step = 0; step < 24 && !in.empty(); ++step) {
        const int32_t value = code(in);
        switch (in.byte() % 5) {
        case 0:
            fire(core, "ipc-event", {"22", std::to_string(value)});
            break;
        case 1:
            fire(core, "schedule-event", {"8", std::to_string(value)});
            break;
        case 2:
            fire(core, "pairing-result", {(in.byte() & 1) ? "845123456" : std::to_string(value), std::to_string(code(in))});
            break;
        case 3: {
            std::string name = in.text();
            std::string record = "callout:" + std::to_string(value) + ":" + name;
            fire(core, "schedule-event", {"22", "0", record});
            break;
        }
        default:
            invite->klTabView()->selectTabViewItem(
                invite->tabItem(in.byte() & 1 ? KLInviteMgr::kPhoneTab : KLInviteMgr::kRoomSystemTab));
            break;
        }
        modulefuzz::passTime(0);
        check(titles.count(invite->calloutButton()->title()) == 1);
        check(titles.count(invite->h323CalloutButton()->title()) == 1);
        check(phoneTexts.count(invite->calloutStatusTextField()->stringValue()) == 1);
        check(roomTexts.count(invite->h323CalloutStatusTextField()->stringValue()) == 1);
        const bool locked = !invite->phoneNumberTextField()->isEnabled();
        check(locked == !invite->inviteeTextField()->isEnabled());
        if (locked)
            check(invite->calloutButton()->isEnabled());
        const std::string result = invite->h323PairingResultField()->stringValue();
        check(ns::str::isValidUtf8(result));
        if (!invite->inviteDialInNameField()->isHidden()) {
            const std::string shown = invite->inviteDialInNameField()->stringValue();
            const std::string name = shown.substr(0, shown.find('\n'));
            check(KLInviteCalloutInput::displayableName(name).has_value());
        }
    }
    // Closed now and then; else the next input of the life finds it open.
    if (in.byte() & 1) {
        invite->window()->close();
        modulefuzz::passTime(0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::LifeStart start;
    start.beforeInit = [](simcore::SimCore& core) {
        core.setAnswer("ICVPTAppAPI", 3, 3, ns::Value(int64_t{845123456}));
        // The meeting's extended information is there: no loading cover.
        core.setAnswer("ICVPTAppAPI", 2, 45, ns::Value(int64_t{1}));
    };
    start.afterInit = [](simcore::SimCore&, Rnx::IRnxMessageQueueClient*) { modulefuzz::passTime(1.0); };
    modulefuzz::runInLife(modulefuzz::ptModule(), modulefuzz::keepingNoCalls(start),
                          [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) { runInput(core, in); });
    return 0;
}
