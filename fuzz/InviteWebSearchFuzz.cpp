// The invite window's web search of contacts with fuzzed people: names,
// addresses and JIDs of any bytes, some of them only the web search finds,
// with the flags that make a person uninvitable. The module runs through
// its real entry points (ModuleFuzzProcess.h), the window opens on
// Contacts, a key of three or more letters is typed, and the simulated
// core's search answers half a second later. Whatever the people hold, the
// local matches stay first and in their order; what the search adds is
// invitable, not the user, not already listed and listed once; every
// invitable person the search found is there; all text is well-formed;
// and a search overtaken by a longer key adds nothing of its own.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/KLPTUIMgr.h"
#include "frame/ModuleEntry.h"
#include "home/KLInviteContentCollectionView.h"
#include "home/KLInviteMgr.h"
#include "home/KLInviteView.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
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

// A fuzzed text that holds the key somewhere when the input says so.
std::string withKey(fuzzbytes::FuzzBytes& in, const std::string& key)
{
    std::string text = in.text();
    const uint8_t how = in.byte();
    if (how & 1) {
        const size_t at = in.pick(uint32_t(text.size() + 1));
        text.insert(at, how & 2 ? ns::str::uppercase(key) : key);
    }
    return text;
}

void type(const std::string& text)
{
    for (char c : text) {
        ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, 0, std::string(1, c));
        ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, 0, std::string(1, c));
    }
    ns::RunLoop::main().runFor(0);
}

std::vector<ns::Ref<KLBuddyAdapter>> shown(KLInviteView* picker)
{
    std::vector<ns::Ref<KLBuddyAdapter>> out;
    for (const auto& entry : picker->collectionView()->entries()) {
        auto buddy = std::dynamic_pointer_cast<KLBuddyAdapter>(entry);
        check(buddy != nullptr);
        out.push_back(std::move(buddy));
    }
    return out;
}

bool invitable(const KLBuddyAdapter& b)
{
    return !b.isPending && !b.isRobot && !b.isDeactivated && !b.isRoomDevice &&
           (!b.m_screenName.empty() || !b.m_email.empty());
}

// A few inputs' worth of people besides the account's own contacts: every
// key typed lists the matches again, so the life's later inputs cost more
// with each person kept.
constexpr size_t kMostPeople = 32;

void runInput(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    // The key: three to five lower-case letters, so that it is typed as
    // keys and the web search starts.
    std::string key;
    for (size_t length = 3 + in.byte() % 3; key.size() < length;)
        key += char('a' + in.byte() % 4);
    simcore::SimMessenger& model = core.messenger();
    std::vector<std::string> jids;
    // Past a bound the people of earlier inputs of the life are searched
    // instead, so that the list does not grow for the rest of the life.
    for (int person = 0; person < 12 && !in.empty() && model.contactCount() < kMostPeople; ++person) {
        const std::string jid = withKey(in, key);
        if (jid.empty() || model.findContact(jid))
            continue;
        jids.push_back(jid);
        simcore::SimBuddy& buddy = model.contact(jid);
        model.change(buddy, [&](simcore::SimBuddy& b) {
            b.screenName = withKey(in, key);
            b.email = withKey(in, key);
            const uint8_t flags = in.byte();
            b.listed = !(flags & 1);  // only the web search finds the others
            b.pending = flags & 2;
            b.robot = flags & 4;
            b.roomDevice = flags & 8;
            b.keloRoom = flags & 16;
            b.accountStatus = flags & 32 ? 1 : 0;
            b.presenceStatus = int32_t(flags >> 6);
        });
    }
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (!ui)
        return;
    ui->showInvite();
    // The window is drawn once an input, with the merged list: every
    // drawing before it would only be replaced.
    ns::RunLoop::main().runFor(1.1);
    KLInviteMgr* invite = ui->inviteMgr();
    KLInviteView* picker = invite ? invite->inviteContactView() : nullptr;
    if (!picker)
        return;

    // Maybe a shorter key first, overtaken before its search runs.
    const bool overtaken = in.byte() & 1;
    type(overtaken ? key.substr(0, key.size() - 1) : key);
    if (overtaken) {
        ns::RunLoop::main().runFor(0.3);
        type(key.substr(key.size() - 1));
    }
    const auto local = shown(picker);
    modulefuzz::passTime(0.6);
    const auto merged = shown(picker);

    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string myJID = messenger ? messenger->getMySelfJID() : std::string();
    check(invite->lastWebSearchKey().empty());
    // The local matches stay first, in their order.
    check(merged.size() >= local.size());
    for (size_t index = 0; index < local.size(); ++index)
        check(merged[index].get() == local[index].get());
    const std::string needle = ns::str::lowercase(key);
    const auto holds = [&needle](const std::string& text) {
        return ns::str::lowercase(text).find(needle) != std::string::npos;
    };
    std::set<std::string> listed;
    for (size_t index = 0; index < merged.size(); ++index) {
        const KLBuddyAdapter& buddy = *merged[index];
        check(ns::str::isValidUtf8(buddy.m_jID) && ns::str::isValidUtf8(buddy.m_screenName) &&
              ns::str::isValidUtf8(buddy.m_email));
        // The local matches are the core's; what the search adds is new.
        const bool added = listed.insert(buddy.m_jID).second;
        if (index < local.size())
            continue;
        check(added);
        check(invitable(buddy) && !buddy.m_jID.empty() && buddy.m_jID != myJID);
        // Found for the whole key, not for the overtaken one.
        if (simcore::SimBuddy* person = model.findContact(buddy.m_jID))
            check(holds(person->jid) || holds(person->screenName) || holds(person->email));
    }
    // Everyone invitable whom the search matched is there.
    KLUserModule* users = KLUserModule::shareInstance();
    for (const std::string& jid : jids) {
        simcore::SimBuddy* person = model.findContact(jid);
        if (!person || !users)
            continue;
        if (!holds(person->jid) && !holds(person->screenName) && !holds(person->email))
            continue;
        ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(jid);
        if (buddy && invitable(*buddy) && buddy->m_jID != myJID)
            check(listed.count(buddy->m_jID) == 1);
    }
    invite->window()->close();
    ns::RunLoop::main().runFor(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    // The demo account signs in; then the messenger's callbacks are heard.
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) {
        runInput(core, in);
    });
    return 0;
}
