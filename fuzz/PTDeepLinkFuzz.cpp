// Feeds deep-link records and chat-event numbers, as the core would hand
// them over, through the app sink's deep-link event into the dispatcher,
// with the module loaded through its real entry points against the
// simulated core, signed in or out, with or without messaging and the
// add-contact policy, and with the prompts it opens confirmed now and
// then; each input one life of the module as the host gives it
// (ModuleFuzzProcess.h). Whatever the record, what reaches the sign-in window and the
// request kept for after sign-in must have passed the checks: a filled-in
// name is a valid address and a kept request has usable ids.
//
// Links that open a session reach the Chats tab with ids and e-mails that
// are random or name a colleague, a contact, a terminated account, a group
// or a public channel, while the messenger connects and fails, the channel
// search answers and the join prompt is pressed. The add-contact window
// only ever gets a valid address, no link is held while online, and a join
// prompt only names a listed channel.
//
// The Contacts tab is also handed the add-contact link directly, with
// random or valid e-mails and session ids, as the UI manager and the Chats
// tab hand it over; and it opens the app marketplace and the contact-book
// authorisation page from random addresses the core gives: the browser
// only ever gets a plain https address (or a page of the service).
#include "chats/KLChatsMgr.h"
#include "contacts/KLContactsMgr.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/KLPTDropboxMgr.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXDeeplinkAlertHelper.h"
#include "frame/ModuleEntry.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "utility/KLWebPageGuard.h"
#include "login/KLLoginMgr.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/AppSinkRecords.h"
#include "core/ICVPTAppSink.h"
#include "ns/Button.h"
#include "ns/Format.h"
#include "ns/ModalResponder.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"
#include "ns/Workspace.h"
#include "ns/Value.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// Who a link may name: people of each kind, a group and public channels.
constexpr std::array<const char*, 7> kLinkTargets = {
    "colleague@xmpp.corvane.example", "friend@xmpp.corvane.example", "gone@xmpp.corvane.example",
    "stranger@xmpp.corvane.example",  "team@conference.corvane.example", "open@conference.corvane.example",
    "hidden@conference.corvane.example"};
constexpr std::array<const char*, 2> kPublicChannelNames = {"Open Plan", "Hidden"};

bool fireCore(simcore::SimCore& core, const std::string& event, std::vector<std::string> words)
{
    std::string error;
    return core.fireEvent(event, std::move(words), error);
}

void seedPeopleAndChannels(simcore::SimCore& core)
{
    const std::vector<std::vector<std::string>> lines = {
        {"buddy", kLinkTargets[0], "name=Colleague", "same-org=1", "contact=0"},
        {"buddy", kLinkTargets[1], "name=Friend", "contact=1"},
        {"buddy", kLinkTargets[2], "name=Gone", "contact=1", "account=2"},
        {"buddy", kLinkTargets[3], "name=Stranger", "contact=0"},
        {"group", kLinkTargets[4], "name=Team", "in-group=1", "members=friend@xmpp.corvane.example"},
        {"public-room", kLinkTargets[5], std::string("name=") + kPublicChannelNames[0]},
        {"public-room", kLinkTargets[6], std::string("name=") + kPublicChannelNames[1]},
    };
    for (const auto& line : lines) {
        if (!fireCore(core, "im-set", line))
            __builtin_trap();
    }
}

// A session id or an e-mail: random text, or now and then one of the
// targets or a valid address.
std::string sessionText(fuzzbytes::FuzzBytes& in, bool known)
{
    return known ? std::string(kLinkTargets[in.pick(kLinkTargets.size())]) : linkText(in);
}

std::string emailText(fuzzbytes::FuzzBytes& in, bool valid)
{
    if (!valid)
        return linkText(in);
    return in.byte() % 2 ? "new.person@example.com" : "friend@corvane.example";
}

// The messenger signs in, connects or fails, the channel search or a join
// is answered, the join prompt is pressed, or the Chat tab is opened (its
// controller hears of the connection only once its view is there).
void chatEventStep(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    const uint8_t kind = in.byte() % 7;
    switch (kind) {
    case 6:
        // The messenger signed in: its callbacks are bound.
        fireCore(core, "app-event", {"0", "0"});
        break;
    case 5:
        if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr(); ui && ui->chatMgr())
            ui->chatMgr()->view();
        break;
    case 0:
        fireCore(core, "im-connect", {in.byte() % 3 ? "0" : "5"});
        break;
    case 1:
        fireCore(core, "im-callback", {"164", std::to_string(in.byte() % 4 ? 0 : in.byte()),
                                       std::to_string(in.byte() % 3), std::to_string(in.byte() % 4)});
        break;
    case 2:
        fireCore(core, "im-callback", {"165", sessionText(in, in.byte() % 2), std::to_string(in.byte() % 3)});
        break;
    default: {
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr;
        KLPopupAlertViewController* prompt = chats ? chats->joinChannelAlertViewController() : nullptr;
        ns::Button* button = !prompt ? nullptr : kind == 3 ? prompt->cancelButton() : prompt->confirmButton();
        if (button && prompt->isShown())
            button->performClick(nullptr);
        break;
    }
    }
}

// The Contacts tab's outside-fed commands: the add-contact link, the
// marketplace address and the contact-book authorisation page.
void contactsTabStep(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLContactsMgr* tab = ui ? ui->contactsMgr() : nullptr;
    if (!tab)
        return;
    const uint8_t kind = in.byte();
    switch (kind % 3) {
    case 0: {
        const std::string email = emailText(in, (kind & 8) != 0);
        tab->openAddContactWithEmail(email, sessionText(in, (kind & 16) != 0));
        break;
    }
    case 1:
        fireCore(core, "im-set", {"messenger", "marketplace=" + linkText(in)});
        tab->onAddAnApp(nullptr);
        break;
    default:
        core.setAnswer("ISCVPTUserProfile", 0, 107, ns::Value(linkText(in)));
        tab->connectContact();
        break;
    }
}

void checkOpenedAddresses()
{
    auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    if (!backend)
        return;
    for (const std::string& url : backend->openedURLs()) {
        if (!kl_web_page_guard::isPlainHttpsAddress(url) && !kl_web_page_guard::isServicePage(url))
            __builtin_trap();
    }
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
    if (KLContactsMgr* contacts = ui->contactsMgr()) {
        const std::string& email = contacts->addContactRequest().first;
        if (!email.empty() && !KLUtil::isValidEmail(email))
            __builtin_trap();
    }
    KLChatsMgr* chats = ui->chatMgr();
    if (!chats)
        return;
    if (chats->isOnline() && (!chats->deepLinkChannelJid().empty() || !chats->deepLinkEmail().empty()))
        __builtin_trap();
    if (KLPopupAlertViewController* prompt = chats->joinChannelAlertViewController(); prompt && prompt->isShown()) {
        bool listed = false;
        for (const char* name : kPublicChannelNames)
            listed = listed || prompt->contentString() ==
                                   ns::str::formatv(KXBundleHelper::localizedString(
                                                        KXDeeplinkAlertHelper::kJoinChannelInfoKey),
                                                    std::string(name));
        if (!listed)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    // The first byte sets up the life this input starts; an input goes on in
    // the life that runs.
    modulefuzz::LifeStart start;
    start.kind = in.byte();
    start.anyKindGoesOn = true;
    start.answer = ns::ModalResponder::always(ns::ModalResponse::FirstButton);
    start.beforeInit = [setup = start.kind](simcore::SimCore& core) {
        ns::Workspace::shared().resetForTesting();
        if (setup & 1)
            core.setAnswer("ICVPTAppAPI", 1, 67, ns::Value(false));
        KLNewCommonAPI::setIMEnableForTesting((setup & 2) != 0);
        if (setup & 4)
            core.setAnswer("IKeloMessenger", 0, 215, ns::Value(int64_t(2)));
        if (setup & 8)
            core.setAnswer("IKeloMessenger", 0, 208, ns::Value(int64_t(0)));
        seedPeopleAndChannels(core);
    };
    start.afterInit = [](simcore::SimCore&, Rnx::IRnxMessageQueueClient*) { ns::RunLoop::main().runFor(0); };
    start.afterStop = [](simcore::SimCore& core) {
        if (core.appSink())
            __builtin_trap();
        KLNewCommonAPI::setIMEnableForTesting(std::nullopt);
    };
    start = modulefuzz::keepingNoCalls(std::move(start));
    modulefuzz::runInLife(modulefuzz::ptModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        for (int step = 0; step < 32 && !in.empty(); ++step) {
            const uint8_t op = in.byte();
            if (op >= 185 && op < 200) {
                contactsTabStep(core, in);
            } else if (op < 200) {
                DataLunchRequest_s record;
                const int32_t event = chatEvent(in);
                record.strEmail = linkText(in).c_str();
                record.nSnsType = int32_t(int8_t(in.byte())) + (op & 1 ? 100 : 0);
                record.strSessionID = sessionText(in, (op & 2) != 0).c_str();
                record.strTargetEmail = emailText(in, (op & 4) != 0).c_str();
                record.strUserID = linkText(in).c_str();
                if (ICVPTAppSink* sink = core.appSink())
                    sink->OnDeepLinkRequest(event, record);
            } else if (op < 215) {
                // The user confirms the switch-account prompt.
                KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
                KLLoginMgr* login = ui ? ui->loginMgr() : nullptr;
                KLPopupAlertViewController* prompt = login ? login->popupAlertViewController() : nullptr;
                if (prompt && prompt->confirmButton())
                    prompt->confirmButton()->performClick(nullptr);
            } else if (op < 225) {
                chatEventStep(core, in);
            } else if (op < 240) {
                if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr())
                    ui->isLogin() ? ui->didLogout() : ui->didLogin();
            } else {
                modulefuzz::passTime(double(in.byte()) / 250);
            }
            checkWhatTheLinkReached();
            checkOpenedAddresses();
        }
        ns::RunLoop::main().runFor(1);
        checkWhatTheLinkReached();
        checkOpenedAddresses();
    });
    return 0;
}
