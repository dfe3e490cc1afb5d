// Feeds deep-link records and chat-event numbers, as the core would hand
// them over, through the app sink's deep-link event into the dispatcher,
// with the module loaded through its real entry points against the
// simulated core, signed in or out, with or without messaging and the
// add-contact policy, and with the prompts it opens confirmed now and
// then; each input one life of the module as the host gives it
// (ModuleFuzzProcess.h). Whatever the record, what reaches the sign-in window and the
// request kept for after sign-in must have passed the checks: a filled-in
// name is a valid address and a kept request has usable ids.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/KLPTDropboxMgr.h"
#include "frame/KLPTUIMgr.h"
#include "frame/ModuleEntry.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "login/KLLoginMgr.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KLUtil.h"
#include "core/AppSinkRecords.h"
#include "core/ICVPTAppSink.h"
#include "ns/Button.h"
#include "ns/ModalResponder.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"
#include "ns/Value.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// Short texts mostly; now and then one long enough to pass the id limit.
std::string linkText(fuzzbytes::FuzzBytes& in)
{
    std::string text = in.text();
    const uint8_t repeat = in.byte();
    if (repeat >= 240 && !text.empty()) {
        const std::string unit = text;
        while (text.size() < 200 + size_t(repeat))
            text += unit;
    }
    return text;
}

int32_t chatEvent(fuzzbytes::FuzzBytes& in)
{
    const uint8_t kind = in.byte();
    if (kind < 200)
        return int32_t(kind % 5) - 1;
    uint32_t raw = 0;
    for (int i = 0; i < 4; ++i)
        raw = raw << 8 | in.byte();
    return int32_t(raw);
}

void checkWhatTheLinkReached()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (!ui)
        return;
    if (KXDropBoxDeepLink* kept = ui->deepLinkInfo()) {
        if (!KLPTDropboxMgr::isServableRequest(*kept))
            __builtin_trap();
    }
    if (KLLoginMgr* login = ui->loginMgr()) {
        const std::string& name = login->userNameField();
        if (!name.empty() && !KLUtil::isValidEmail(name))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    modulefuzz::startProcess();
    fuzzbytes::FuzzBytes in(data, size);
    {
        ns::ModalResponder::Scope answer(ns::ModalResponder::always(ns::ModalResponse::FirstButton));
        simcore::SimCore core;
        if (!core.attach())
            __builtin_trap();
        const uint8_t setup = in.byte();
        if (setup & 1)
            core.setAnswer("ICVPTAppAPI", 1, 67, ns::Value(false));
        KLNewCommonAPI::setIMEnableForTesting((setup & 2) != 0);
        if (setup & 4)
            core.setAnswer("IKeloMessenger", 0, 215, ns::Value(int64_t(2)));
        Rnx::IRnxMessageQueueClient* client =
            modulefuzz::startModule(&InitModule, CCVPTUIModuleClient::kClientName, "Corvane");
        ns::RunLoop::main().runFor(0);

        for (int step = 0; step < 32 && !in.empty(); ++step) {
            const uint8_t op = in.byte();
            if (op < 200) {
                DataLunchRequest_s record;
                const int32_t event = chatEvent(in);
                record.strEmail = linkText(in).c_str();
                record.nSnsType = int32_t(int8_t(in.byte())) + (op & 1 ? 100 : 0);
                record.strSessionID = linkText(in).c_str();
                record.strTargetEmail = linkText(in).c_str();
                record.strUserID = linkText(in).c_str();
                if (ICVPTAppSink* sink = core.appSink())
                    sink->OnDeepLinkRequest(event, record);
            } else if (op < 225) {
                // The user confirms the switch-account prompt.
                KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
                KLLoginMgr* login = ui ? ui->loginMgr() : nullptr;
                KLPopupAlertViewController* prompt = login ? login->popupAlertViewController() : nullptr;
                if (prompt && prompt->confirmButton())
                    prompt->confirmButton()->performClick(nullptr);
            } else if (op < 240) {
                if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr())
                    ui->isLogin() ? ui->didLogout() : ui->didLogin();
            } else {
                modulefuzz::passTime(double(in.byte()) / 250);
            }
            checkWhatTheLinkReached();
        }
        ns::RunLoop::main().runFor(1);
        checkWhatTheLinkReached();
        modulefuzz::stopModule(client, &TermModule, CCVPTUIModuleClient::kClientName, "Corvane");
        if (core.appSink())
            __builtin_trap();
    }
    KLNewCommonAPI::setIMEnableForTesting(std::nullopt);
    modulefuzz::checkNothingLeftBehind(reinterpret_cast<const void*>(&TermModule));
    modulefuzz::unloadPTModule();
    return 0;
}
