// Plays random message and session events at the Chats tab controller of
// the signed-in module (loaded through its real entry points, its view
// loaded): the routed "kIM_" notifications with random user information
// (right keys with wrong types, stray keys, nested lists and dictionaries),
// and the direct calls of the messenger sink wrapper with random ids and
// message types. Whatever arrives, nothing crashes, the new-chat row stays
// first, and no session has two rows in the recent chats.
#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// Stops the process at the first broken rule, which ties the failure to the input being played.
void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The step's byte picks a name by remainder, so adding, removing or moving an entry changes what
// saved inputs play.
const char* const kRoutedNames[] = {
    "kIM_RecallMessage",           "kIM_SyncHistoryMessages_back", "kIM_EditMessageResult",
    "kIM_ChatsCreateNewChat",      "kIM_NotificationTypeChange",   "SettingGroupNotification",
    "kIM_ChatSessionUnreadUpdate", "kIM_JumpToSearchModeSession",  "kIM_ChatsUpdateUnreadTip",
    "kIM_ChatSessionResetUnreadCount", "kIM_ChatSessionNotification", "kIM_OpenChatSessionInfo",
    "kIM_EditMsgBlockedByContact",
};
const char* const kRoutedKeys[] = {"sessionID", "xmppGuid", "requestID", "chatInfo", "data", "sessionIDList",
                                   "msgID", "searchedItemInfo", "notifyType", "autoHide", "param", "buddyJid",
                                   "name", "jids"};
// Ids that mostly name sessions the core knows.
const char* const kRoutedIds[] = {"ann@x", "bob@x", "team@conference.x", "##new_chat##", "##kKLChatsStarMessages##",
                                  ""};

std::string routedId(fuzzbytes::FuzzBytes& in)
{
    const uint8_t pick = in.byte();
    return pick < 200 ? kRoutedIds[pick % std::size(kRoutedIds)] : in.text();
}

// Declared ahead because dictionaries and values build each other recursively.
ns::Value routedValue(fuzzbytes::FuzzBytes& in, int depth);

ns::Dict routedDict(fuzzbytes::FuzzBytes& in, int depth)
{
    ns::Dict dict;
    const size_t count = in.byte() % 5;
    // Also stops when the input runs out, so a dictionary may end up with fewer entries than its
    // count.
    for (size_t i = 0; i < count && !in.empty(); ++i) {
        const uint8_t key = in.byte();
        // The right side of an assignment is evaluated first, so the bytes of the value are read
        // before those of a stray key's text. Splitting this statement the other way round would
        // change how saved inputs decode.
        dict[key < 220 ? kRoutedKeys[key % std::size(kRoutedKeys)] : in.text()] = routedValue(in, depth + 1);
    }
    return dict;
}

ns::Value routedValue(fuzzbytes::FuzzBytes& in, int depth)
{
    // Lists and dictionaries are cases 5 and 6, so the remainder by 5 leaves only plain values
    // once the depth passes 2. From the outer dictionary at depth 0, values at depths 1 and 2 may
    // still nest and those at depth 3 may not, which bounds the recursion whatever the input says.
    switch (in.byte() % (depth > 2 ? 5 : 7)) {
    case 0:
        return ns::Value();
    case 1:
        return ns::Value(routedId(in));
    case 2:
        // Half the time the 32-bit number is scaled by 2^30 to go beyond the 32-bit range. The
        // largest magnitude is 2^31 * 2^30 = 2^61, so the product still fits in 64 bits.
        return ns::Value(int64_t(int32_t(in.pick(0xFFFFFFFFu))) * (in.byte() & 1 ? 1 : 1 << 30));
    case 3:
        return ns::Value(bool(in.byte() & 1));
    case 4:
        // Gives about -42.7 to 42.3, mostly fractions, for handlers that expect a whole number or
        // a text.
        return ns::Value(double(int8_t(in.byte())) / 3);
    case 5: {
        ns::Array items;
        const size_t count = in.byte() % 4;
        for (size_t i = 0; i < count; ++i)
            items.push_back(routedValue(in, depth + 1));
        return ns::Value(items);
    }
    default:
        return ns::Value(routedDict(in, depth));
    }
}

// Passes without checking when there is no list or no recent group. A missing new-chat row is
// accepted too; if there is one, it has to be at index 0.
void checkRecentChats(KLChatsMainListViewController* list)
{
    ns::TreeNode* recent = list ? list->getGroupNodeByType(KLChatsMainListViewController::kGroupRecent) : nullptr;
    if (!recent)
        return;
    std::set<std::string> seen;
    const auto rows = recent->childNodes();
    for (size_t i = 0; i < rows.size(); ++i) {
        const KLChatsSessionHeadInfo* info = KLChatsMainListViewController::infoOf(rows[i]);
        check(info != nullptr);
        // insert reports false for an id already seen, so a second row for the same session traps
        // here.
        check(seen.insert(info->sessionID).second);
        if (info->type == KLChatsSessionHeadInfo::kNewChatRow)
            check(i == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) {
        std::string error;
        // The peers and the group are set up before the view is asked for, with the same ids as in
        // kRoutedIds, so that most random events hit sessions the core knows.
        modulefuzz::addPeerChats(core, {"ann@x", "bob@x"});
        core.fireEvent("im-set", {"group", "team@conference.x", "name=Team", "in-group=yes"}, error);
        core.fireEvent("im-set", {"session", "team@conference.x", "group=yes"}, error);
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        if (!chats)
            return;
        // Called for its effect of loading the view; the result is not needed.
        chats->view();
        KLChatsMainListViewController* list = chats->listViewCtrl();
        // About half of the inputs start with a new-chat row, so its place at the top is tested
        // against the events that follow.
        if (list && in.byte() & 1)
            list->newChatAndShouldSelect(true);
        // At most 48 steps, fewer when the input ends, which keeps a long input from making a slow
        // run.
        for (int step = 0; step < 48 && !in.empty(); ++step) {
            // The ranges below set the weights: 150 of the 256 values post a notification, the
            // next 95 call the controller directly, and the last 11 let time pass.
            const uint8_t kind = in.byte();
            if (kind < 150) {
                ns::NotificationCenter::defaultCenter().postNotificationName(
                    kRoutedNames[kind % std::size(kRoutedNames)], nullptr, routedDict(in, 0));
            } else if (kind < 180) {
                const std::string session = routedId(in);
                chats->onMessageRecieved(session, routedId(in), in.text());
            } else if (kind < 200) {
                auto message = ns::make<KLMessageAdapter>();
                message->sessionID = routedId(in);
                message->m_msgID = in.text();
                // Ranges from -8 to 247, which includes negative types.
                message->m_msgType = int32_t(in.byte()) - 8;
                chats->onSystemMessageReceived(message.get(), in.byte() & 1);
            } else if (kind < 215) {
                chats->addTempMessageWithContent(in.text(), routedId(in));
            } else if (kind < 230) {
                // The two ids are drawn independently, so the same one may appear twice in the
                // list.
                chats->onOutdatedHistoryRemoved({routedId(in), routedId(in)});
                chats->onChatSessionUnreadCountReady({routedId(in)});
            } else if (kind < 245) {
                chats->onSendErrorMessageStatusChangedWithJid(routedId(in), in.byte() % 4);
                chats->onMessageSentConfirm(routedId(in), in.text(), in.byte());
            } else {
                // Runs the main loop for 0 to 0.7 seconds, so deferred work gets its turn between
                // events. Steps without this branch pile up on one another first.
                ns::RunLoop::main().runFor(double(in.byte() % 8) / 10);
            }
            // Checked after each step, so a failure points to the event just played or to work
            // that ran during it.
            checkRecentChats(list);
        }
        // Gives work still waiting after the last step time to run, then checks the rows once more
        // on a list asked for afresh.
        ns::RunLoop::main().runFor(0.6);
        checkRecentChats(chats->listViewCtrl());
    });
    return 0;
}
