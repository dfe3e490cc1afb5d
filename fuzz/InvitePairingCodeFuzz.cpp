// The Room System tab's pairing code typed with fuzzed keys (letters,
// digits, symbols, bytes of any kind, Delete and the arrows) into the five
// one-character fields, and Connect pressed when it allows. The module runs
// through its real entry points (ModuleFuzzProcess.h). Whatever is typed,
// each field holds at most one ASCII letter or digit, Connect is never
// enabled for less than a whole code, and what reaches the core is always
// a whole code of five letters or digits.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/KLPTUIMgr.h"
#include "frame/ModuleEntry.h"
#include "home/KLInviteCalloutInput.h"
#include "home/KLInviteMgr.h"
#include "home/KLInvitePairingCodeTextField.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KLButtons.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void press(uint16_t keyCode, const std::string& characters)
{
    ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, keyCode, characters);
    ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, keyCode, characters);
}

void runInput(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (!ui)
        return;
    ui->showInvite();
    ns::RunLoop::main().runFor(0.1);
    KLInviteMgr* invite = ui->inviteMgr();
    if (!invite || !invite->pairingField(0))
        return;
    invite->klTabView()->selectTabViewItem(invite->tabItem(KLInviteMgr::kRoomSystemTab));
    invite->window()->makeFirstResponder(invite->pairingField(in.byte() % 5));
    for (int step = 0; step < 32 && !in.empty(); ++step) {
        const uint8_t what = in.byte();
        switch (what % 6) {
        case 0:
            press(ns::KeyCode::Delete, {});
            break;
        case 1:
            press(what & 8 ? ns::KeyCode::LeftArrow : ns::KeyCode::RightArrow, {});
            break;
        case 2:
            invite->window()->makeFirstResponder(invite->pairingField(in.byte() % 5));
            break;
        case 3:
            if (invite->h323ConnectButton()->isEnabled())
                invite->h323ConnectButton()->performClick();
            break;
        default: {
            const std::string text = in.text();
            for (size_t i = 0; i < text.size(); ++i)
                press(0, text.substr(i, 1 + (what & 1 && i + 1 < text.size())));
            break;
        }
        }
        // The fields are drawn once, at the input's end.
        ns::RunLoop::main().runFor(0);
        std::string code;
        for (size_t index = 0; index < 5; ++index) {
            const std::string field = invite->pairingField(index)->stringValue();
            check(field.size() <= 1);
            check(field == KLInviteCalloutInput::pairingCharacter(field));
            code += field;
        }
        check(code == invite->getPairingCode());
        if (invite->h323ConnectButton()->isEnabled())
            check(KLInviteCalloutInput::isValidPairingCode(code));
    }
    for (const simcore::RecordedCall& call : core.recorder().callsTo("IRnxConfMgrAPI", 0, 196))
        check(KLInviteCalloutInput::isValidPairingCode(call.arguments.at(0).toString()));
    modulefuzz::passTime(0);
    // Closed now and then; else the next input of the life finds it open.
    if (in.byte() & 1) {
        invite->window()->close();
        ns::RunLoop::main().runFor(0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::LifeStart start;
    // The meeting's extended information is there: no loading cover.
    start.beforeInit = [](simcore::SimCore& core) { core.setAnswer("ICVPTAppAPI", 2, 45, ns::Value(int64_t{1})); };
    start.afterInit = [](simcore::SimCore&, Rnx::IRnxMessageQueueClient*) { modulefuzz::passTime(1.0); };
    modulefuzz::runInLife(modulefuzz::ptModule(), start,
                          [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) { runInput(core, in); });
    return 0;
}
