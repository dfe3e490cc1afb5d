// The session context menu through the Chats tab and the simulated core:
// which items each kind of object offers and in what order, what every
// item does when chosen through the real menu, the contact-group pickers
// and a group's notification settings as sub-windows, and that opening
// and closing the menu many times leaves nothing behind.
#include "pt_ui_module/channels/ShownChannelSheet.h"
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatAlertWindowController.h"
#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/menu/KLAddToBuddyGroupView.h"
#include "chats/menu/KLBuddyGroupListCellView.h"
#include "main_window/widgets/KLKeyDownTableView.h"
#include "ns/Color.h"
#include "ns/TextField.h"
#include "contacts/KLCreateContactGroupViewController.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "channels/KLChannelManager.h"
#include "channels/KLChannelModule.h"
#include "contacts/KLUserModule.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserManager.h"
#include "ns/Event.h"
#include "frame/KLCallbackImpl.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLStickCheckButton.h"
#include "settings/KLNotificationSettingHelper.h"

#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/Font.h"
#include "ns/Matrix.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
using Menu = KLSessionMenuImpl;
using Tags = std::vector<int64_t>;
using Ids = std::vector<std::string>;

// shownTags() writes this value for each separator, so an expected menu can be written as one flat
// list such as {1, kSep, 11}.
constexpr int64_t kSep = 0;

// Searches depth first and returns the first match, with the root itself tested before its
// children. The result is a borrowed pointer into the tree and is null when no view has the
// identifier.
ns::View* withIdentifier(ns::View* root, const std::string& id)
{
    // One return serves two cases: a null root comes back as null, and a matching root comes back
    // as the result.
    if (!root || root->identifier() == id)
        return root;
    for (const auto& child : root->subviews())
        if (ns::View* found = withIdentifier(child.get(), id))
            return found;
    return nullptr;
}  // a separator in a tag list
constexpr const char* kGroupChat = "team@conference.x";
constexpr const char* kChannel = "news@conference.x";

// Fixture for the session menu. SetUp() fills the simulated core with two contacts, a group chat
// and a channel, then opens the Chats tab. The tests show a menu with showInList(), read it with
// shownTags() or pick from it with choose(), and then look at the recorded core calls. The helpers
// are public because the table rows are lambdas outside the class that reach the fixture through a
// reference.
class ChatSessionMenuTest : public NewCommonAPITest {
public:
    // The tables' rows reach the fixture through a reference.
    using NewCommonAPITest::core;
    using NewCommonAPITest::fire;
    using NewCommonAPITest::takePosted;
    using NewCommonAPITest::unreadContactRequests;

protected:
    // The order matters: the base fixture brings up the core, the contacts and sessions are fed in
    // next, and the tab is opened once they exist. The menu is taken from the list view, so it
    // comes last.
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        for (const auto& [jid, name] : {std::pair{"ann@x", "Ann Lee"}, {"bob@x", "Bob Stone"}}) {
            line({"buddy", jid, std::string("name=") + name});
            line({"session", jid, std::string("peer=") + jid});
        }
        line({"group", kGroupChat, "name=Team", "in-group=1", "flag=16"});
        line({"session", kGroupChat, "group=1"});
        line({"group", kChannel, "name=News", "in-group=1", "channel=1", "flag=8"});
        line({"session", kChannel, "group=1"});
        line({"messenger", "connected=1"});
        // Contacts start as not removable, so the delete item is absent by default. Tests that
        // want it set removable=1 themselves.
        for (const char* jid : {"ann@x", "bob@x"})
            line({"buddy", jid, "removable=0"});
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
        // Selecting the tab and then running the loop gives the switch time to finish before the
        // list view controller is read.
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        run(0.6);
        list_ = chats_->listViewCtrl();
        ASSERT_TRUE(list_);
        // The four sessions are added by hand under the recent group and then drawn by one reload.
        // The close test relies on this, since it checks that the node of ann@x has gone from the
        // list.
        ns::TreeNode* recent = list_->addGroupCellWithType(List::kGroupRecent, false);
        for (const char* id : {kChannel, kGroupChat, "bob@x", "ann@x"})
            list_->addCellWithSessionID(id, recent, false);
        list_->reloadList();
        menu_ = list_->sessionMenuImpl();
        ASSERT_TRUE(menu_ && menu_->isSession());
        // Drops the core calls and posted items caused by the setup, so that a test sees what it
        // caused itself.
        core().recorder().clear();
        takePosted();
    }
    // Runs even when an ASSERT in SetUp() failed, so menu_ may still be null. An open menu is
    // closed before the base fixture takes the application apart.
    void TearDown() override
    {
        if (menu_)
            menu_->closeMenu();
        NewCommonAPITest::TearDown();
    }

public:
    static void run(double seconds) { ns::RunLoop::main().runFor(seconds); }
    void line(std::vector<std::string> words) { imSetRefreshed(std::move(words)); }
    simcore::SimMessenger& im() { return core().messenger(); }
    // The answer stays in force until core().clearAnswers(), so a table row that sets it must be
    // followed by that call.
    void setCallStatus(int64_t status) { core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(status)); }
    ns::View* anchor() const { return list_->outlineView(); }

    // Opens the chat list's menu of the id.
    void showInList(const std::string& id, bool canClose = true) { menu_->showSession(id, anchor(), {10, 10}, canClose); }

    // The tags of the shown menu, 0 for a separator; empty when not shown.
    Tags shownTags() const
    {
        // Stays empty when the menu is not shown, so an expected {} means that no menu came up at
        // all.
        Tags tags;
        KLHMenu* menu = menu_->sessionMenu();
        if (!menu->shown())
            return tags;
        // Separators are recognised by their kind, and whatever tag they carry themselves is
        // ignored.
        for (const auto& item : menu->itemArray())
            tags.push_back(item->isSeparatorItem() ? kSep : item->tag());
        return tags;
    }
    // Returns the match after passing over the given number of earlier ones, or null. With tags
    // 100, 100, 15 and skip 1, the first 100 lowers skip to 0 and the second is returned. The
    // counter moves on matching tags alone, because && stops early on the others.
    ns::MenuItem* itemWithTag(int64_t tag, int skip = 0) const
    {
        for (const auto& item : menu_->sessionMenu()->itemArray())
            if (item->tag() == tag && skip-- == 0)
                return item.get();
        return nullptr;
    }
    // Chooses the item as a user does: through the shown menu.
    void choose(int64_t tag, int skip = 0)
    {
        // The ASSERTs below leave choose() but not the calling test, which goes on to its own
        // checks. The trace of the row then tells which choice failed.
        KLHMenu* menu = menu_->sessionMenu();
        ASSERT_TRUE(menu->shown()) << tag;
        ns::MenuItem* item = itemWithTag(tag, skip);
        ASSERT_TRUE(item) << tag << " in " << ::testing::PrintToString(shownTags());
        // Goes through the menu's own choosing by index instead of calling the item's action, so
        // the closing of the menu is exercised as well.
        menu->chooseItemAtIndex(menu->indexOfItem(item));
    }
    Ids callNames()
    {
        Ids out;
        for (const simcore::RecordedCall& call : core().recorder().calls())
            out.push_back(call.name);
        return out;
    }
    bool called(const std::string& name)
    {
        // The names are held in one local vector because begin() and end() must come from the same
        // container. Two calls of callNames() would give two different ones.
        const Ids names = callNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Describes the first recorded call of that name, and is empty when there was none. A search
    // in the empty text finds nothing, so a check for an argument also fails when the call is
    // missing.
    std::string recordedArgs(const std::string& name)
    {
        for (const simcore::RecordedCall& call : core().recorder().calls())
            if (call.name == name)
                return call.description();
        return {};
    }
    // Adds or refreshes a contact group of type 500. The default "-" means no members, and sending
    // the same id with type=0 takes the group away again.
    void addCustomGroup(const std::string& id, const std::string& name, const std::string& members = "-")
    {
        fire("im-buddy-group", {id, "type=500", "name=" + name, "members=" + members});
    }
    KLToastCoordinator* toasts() { return KLPTMainWindowMgr::sharedMgr()->toastCoordinator(); }
    std::string lastToast()
    {
        // Toasts pile up in the coordinator, so the newest is at the back. With none at all the
        // result is an empty string.
        const auto& all = toasts()->toasts();
        return all.empty() ? std::string() : all.back()->information();
    }
    static std::string text(const char* key) { return KXBundleHelper::localizedString(key); }

    // Borrowed pointers, filled in by SetUp() and never deleted here. They remain null if SetUp()
    // stops early.
    KLChatsMgr* chats_ = nullptr;
    List* list_ = nullptr;
    Menu* menu_ = nullptr;
};

// --- Which items each kind of object offers -------------------------------------------------------

TEST_F(ChatSessionMenuTest, EachKindOfObjectGetsItsItemsInOrder)
{
    // One kind of object: how to prepare the core, how to open the menu, and the exact tags
    // expected. The preparation comes first because the menu's items depend on the state at the
    // moment it is shown.
    struct Row {
        const char* kind;
        std::function<void(ChatSessionMenuTest&)> arrange;
        std::function<void(ChatSessionMenuTest&)> show;
        Tags tags;
    };
    const std::string me = KLNewCommonAPI::myJID();
    // The id is captured by copy, since the returned function runs later, when the argument no
    // longer exists.
    auto inList = [](const std::string& id, bool canClose = true) {
        return [id, canClose](ChatSessionMenuTest& t) { t.showInList(id, canClose); };
    };
    // Shows the same menu as seen outside the chat list. The flag has to be cleared before
    // showing, and the loop below sets it again for the next row.
    auto elsewhere = [](const std::string& id) {
        return [id](ChatSessionMenuTest& t) {
            t.menu_->setIsSession(false);
            t.menu_->showSession(id, t.anchor(), {10, 10});
        };
    };
    auto nothing = [](ChatSessionMenuTest&) {};
    // The rows share one core and run in this order. Any state a row changes must therefore be put
    // back at the end of the loop, and a new kind of change needs its own line there.
    const Row rows[] = {
        {"my notes", nothing, inList(me), {22}},
        {"contact requests (starred at first), none unread", nothing,
         inList(KLNewCommonAPIKeys::kContactRequestSessionID), {1, kSep, 11}},
        {"contact requests, unread ones", [](ChatSessionMenuTest& t) { t.unreadContactRequests(2); },
         inList(KLNewCommonAPIKeys::kContactRequestSessionID), {11}},
        {"one-to-one chat", nothing, inList("ann@x"), {1, kSep, 3, 4, kSep, 30, kSep, 8, 9, 10, kSep, 20, 22}},
        {"one-to-one chat with unread messages, in a meeting",
         [](ChatSessionMenuTest& t) {
             // Two effects meet in this row. Unread messages take away tag 1 and bring 16, while
             // the call status replaces the pair 3 and 4 with the single tag 2.
             t.line({"session", "ann@x", "unread=2"});
             t.setCallStatus(2);
         },
         inList("ann@x"), {2, kSep, 16, 30, kSep, 8, 9, 10, kSep, 20, 22}},
        {"bot", [](ChatSessionMenuTest& t) { t.line({"buddy", "ann@x", "robot=1"}); }, inList("ann@x"),
         {1, kSep, 30, kSep, 10, kSep, 20, 22}},
        {"room-system contact, auto answer on",
         [](ChatSessionMenuTest& t) {
             // Compared with the plain one-to-one chat, tags 30, 8, 9, 20 and 22 are gone and 18
             // closes the menu.
             t.line({"buddy", "ann@x", "room=1"});
             t.core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, 164, ns::Value(true));
         },
         inList("ann@x"), {1, kSep, 3, 4, kSep, 10, kSep, 18}},
        {"pending contact outside the chat list",
         [](ChatSessionMenuTest& t) { t.line({"buddy", "ann@x", "pending=1", "removable=1"}); }, elsewhere("ann@x"),
         {23}},
        {"blocked contact with groups to add to, removable",
         [](ChatSessionMenuTest& t) {
             // Blocking turns 20 into 21 and drops 3, 4, 30 and 8. The custom group brings the
             // picker, tag 100, and removable=1 brings 23.
             t.im().blocked.push_back("ann@x");
             t.line({"buddy", "ann@x", "removable=1"});
             t.addCustomGroup("cg1", "Friends");
         },
         inList("ann@x"), {1, kSep, 9, 10, 100, kSep, 21, 22, 23}},
        {"chat whose last text can be marked unread (kept below), alert off",
         [](ChatSessionMenuTest& t) {
             // This message is not removed by the reset below. The later rows for ann@x open the
             // menu outside the chat list, where 31 does not appear. A new row that shows ann@x in
             // the list belongs above this one, or has to expect 31.
             t.line({"message", "ann@x", "m1", "body=hi", "guid=g-m1"});
             t.line({"buddy", "ann@x", "alert=1"});
         },
         inList("ann@x", false), {3, 4, kSep, 31, 30, kSep, 8, 9, 10, kSep, 20, 22}},
        {"contact not yet mine", [](ChatSessionMenuTest& t) { t.line({"buddy", "ann@x", "contact=0"}); },
         elsewhere("ann@x"), {3, 4, kSep, 30, kSep, 8, 9, 10, kSep, 17, 20, 22}},
        {"contact in my own contact group",
         [](ChatSessionMenuTest& t) { t.addCustomGroup("cg1", "Friends", "ann@x"); },
         [](ChatSessionMenuTest& t) {
             // Opened from a contact group, the menu holds two pickers, which is why 100 appears
             // twice: the first copies the contact to another group and the second moves it. Tag
             // 15, which removes it from the group, follows them.
             t.menu_->setIsSession(false);
             t.menu_->showContactBuddyGroupId("ann@x", "cg1", t.anchor(), {10, 10});
         },
         {3, 4, kSep, 30, kSep, 8, 10, kSep, 100, 100, 15, kSep, 20, 22}},
        {"contact in a channel I administer",
         [me](ChatSessionMenuTest& t) { t.line({"group", kChannel, "owner=" + me}); },
         [](ChatSessionMenuTest& t) {
             // Tag 24 needs the channel as context, so this row uses the call that passes the
             // channel id along with the contact.
             t.menu_->setIsSession(false);
             t.menu_->showContactChannelId("ann@x", kChannel, t.anchor(), {10, 10});
         },
         {3, 4, kSep, 30, kSep, 8, 9, 10, kSep, 20, 22, 24}},
        {"group chat in the chat list, unread, I am admin",
         [me](ChatSessionMenuTest& t) {
             // Unread messages again remove 1 and add 16. Being the owner adds 26, 27 and 29,
             // which the next row lacks because the channel no longer belongs to me.
             t.line({"session", kGroupChat, "unread=1"});
             t.line({"group", kGroupChat, "owner=" + me});
         },
         inList(kGroupChat), {3, 4, kSep, 16, kSep, 8, 10, kSep, 25, kSep, 26, 27, 22, 28, 29}},
        {"channel elsewhere, in a meeting", [](ChatSessionMenuTest& t) { t.setCallStatus(2); }, elsewhere(kChannel),
         {2, kSep, 8, 10, kSep, 25, kSep, 22, 28}},
        {"unknown id", nothing, inList("nobody@x"), {}},
    };
    // Each pass prepares, shows, compares and closes, then resets the core. The comparison covers
    // order and separators as well as the set of items.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        row.arrange(*this);
        row.show(*this);
        EXPECT_EQ(shownTags(), row.tags);
        menu_->closeMenu();
        // Back to the neutral state for the next row.
        menu_->setIsSession(true);
        // Removes the canned answers for call status and auto answer, which would otherwise change
        // the menus of the rows that follow.
        core().clearAnswers();
        unreadContactRequests(0);
        im().blocked.clear();
        // Names each contact flag that some row changes and gives it its starting value. A flag
        // used by a new row has to be added here.
        line({"buddy", "ann@x", "robot=0", "room=0", "pending=0", "removable=0", "contact=1", "alert=0"});
        line({"session", "ann@x", "unread=0"});
        line({"session", kGroupChat, "unread=0"});
        // The "-" clears the owner, so the rows that made me administrator do not affect later
        // ones.
        line({"group", kChannel, "owner=-"});
        line({"group", kGroupChat, "owner=-"});
        // Sent after each row, including those that never added cg1. Without it the picker would
        // also turn up in later menus.
        fire("im-buddy-group", {"cg1", "type=0"});
    }
}

// Goes through details that tags alone do not show: titles, enabled state, the data an item
// carries, and what the menu remembers. The parts run on one fixture, so a change such as the star
// is undone before the next part.
TEST_F(ChatSessionMenuTest, TitlesStatesAndTheCloseItemFollowTheObject)
{
    // A starred chat never offers close, even when allowed.
    KLNewCommonAPI::starSession("ann@x", true);
    showInList("ann@x");
    // showInList() passes canClose as true, so the missing item is due to the star alone.
    EXPECT_FALSE(itemWithTag(Menu::kTagClose));
    EXPECT_EQ(itemWithTag(Menu::kTagUnstar)->title(), text("LN_Starred_UnStarContact_NewIM"));
    KLNewCommonAPI::starSession("ann@x", false);

    // Close: its title, the key the main menu binds (none) and room beside it.
    showInList("bob@x");
    // The right-hand text and the minimum width belong to KLHMenuItem, hence the cast. A missing
    // item gives null here too, and the ASSERT stops the test in both cases.
    auto* close = dynamic_cast<KLHMenuItem*>(itemWithTag(Menu::kTagClose));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->title(), text("LN_CloseThisChat_NewIM"));
    EXPECT_EQ(close->rightText(), Menu::closeSessionKeyText());
    // The title's width is rounded up before 100 points are added for the key text. A title 87.3
    // points wide would give 88 + 100 = 188.
    EXPECT_EQ(close->minimumWidth(), std::ceil(ns::Font::systemFont(13)->widthOfString(close->title())) + 100);
    // The item carries the contact it was built for, so its action does not have to look the
    // contact up from the title or the list.
    EXPECT_EQ(close->representedObject().objectAs<KLBuddyAdapter>()->m_jID, "bob@x");

    // Available on a desktop: the alert item shows but cannot be chosen.
    line({"buddy", "bob@x", "presence=3", "desktop=1"});
    showInList("bob@x");
    ASSERT_TRUE(itemWithTag(Menu::kTagAvailableAlert));
    EXPECT_FALSE(itemWithTag(Menu::kTagAvailableAlert)->isEnabled());
    EXPECT_EQ(itemWithTag(Menu::kTagAvailableAlert)->title(), text("LN_AlertWhenAvailable_65418"));

    // Group chats and channels are named as such.
    showInList(kGroupChat);
    EXPECT_EQ(itemWithTag(Menu::kTagStar)->title(), text("LN_Starred_StarChat_NewIM"));
    EXPECT_EQ(itemWithTag(Menu::kTagLeaveGroup)->title(), "Leave Chat");
    // Showing a group also records it as the current channel, which the check for an unknown id
    // further down expects to be cleared.
    EXPECT_EQ(menu_->currentChannel()->m_gID, kGroupChat);
    showInList(kChannel);
    EXPECT_EQ(itemWithTag(Menu::kTagStar)->title(), text("LN_Starred_StarChannel_NewIM"));
    EXPECT_EQ(itemWithTag(Menu::kTagLeaveGroup)->title(), "Leave Channel");

    // Mark read and unread need the connection.
    line({"session", "bob@x", "unread=1"});
    // The chat has an unread message at this point, so mark as read would be offered if the
    // connection were up.
    line({"messenger", "connected=0"});
    showInList("bob@x");
    EXPECT_FALSE(itemWithTag(Menu::kTagMarkAsRead));
    EXPECT_FALSE(itemWithTag(Menu::kTagAvailableAlert));

    // Nothing shown keeps the last anchor and clears the group.
    menu_->closeMenu();
    menu_->showSession("nobody@x", anchor(), {1, 1}, true);
    EXPECT_FALSE(menu_->sessionMenu()->shown());
    EXPECT_FALSE(menu_->currentChannel());
    EXPECT_EQ(menu_->currentSessionId(), "nobody@x");
    EXPECT_EQ(menu_->postionView(), anchor());
    // An empty id and a null anchor are both refused before anything is stored, so the id from the
    // previous call is still there afterwards.
    menu_->showSession("", anchor(), {1, 1}, true);
    menu_->showSession("bob@x", nullptr, {1, 1}, true);
    EXPECT_EQ(menu_->currentSessionId(), "nobody@x");
}

// --- What each item does --------------------------------------------------------------------------

TEST_F(ChatSessionMenuTest, EveryContactItemReachesItsTarget)
{
    KLUserManager* users = KLPTUIMgr::UIMgr()->userManager();
    KLChannelManager* channels = KLPTUIMgr::UIMgr()->channelManager();
    // One menu item: the state that makes it appear, and the proof that choosing it reached its
    // target. The proof may be a core call, a panel, a toast or a changed setting.
    struct Row {
        int64_t tag;
        std::function<void(ChatSessionMenuTest&)> arrange;
        std::function<void(ChatSessionMenuTest&)> check;
    };
    auto nothing = [](ChatSessionMenuTest&) {};
    // The first rows depend on their order. The star row leaves ann@x starred and the loop does
    // not undo that; the unstar row then clears it. The close row needs this, because a starred
    // chat does not offer close.
    const Row rows[] = {
        {Menu::kTagStar, nothing,
         [](ChatSessionMenuTest& t) {
             // The posted items were emptied just before the choice, so anything found here comes
             // from the starring.
             EXPECT_TRUE(KLNewCommonAPI::isSessionStarred("ann@x"));
             EXPECT_FALSE(t.takePosted().empty());
         }},
        {Menu::kTagUnstar, [](ChatSessionMenuTest&) { KLNewCommonAPI::starSession("ann@x", true); },
         [](ChatSessionMenuTest&) { EXPECT_FALSE(KLNewCommonAPI::isSessionStarred("ann@x")); }},
        {Menu::kTagClose, nothing, [](ChatSessionMenuTest& t) { EXPECT_FALSE(t.list_->getNodeByID("ann@x")); }},
        {Menu::kTagMarkAsRead, [](ChatSessionMenuTest& t) { t.line({"session", "ann@x", "unread=2"}); },
         [](ChatSessionMenuTest& t) { EXPECT_TRUE(t.called("CleanUnreadMessageCount")); }},
        {Menu::kTagMarkUnread,
         [](ChatSessionMenuTest& t) { t.line({"message", "ann@x", "m1", "body=hi", "guid=g-m1"}); },
         [](ChatSessionMenuTest& t) { EXPECT_TRUE(t.called("MarkMessageAsUnread")); }},
        {Menu::kTagClearHistory, nothing,
         [](ChatSessionMenuTest& t) {
             // Clearing asks first, and the popup must name the right contact. It is left open
             // here, since the end of the loop dismisses the popup of the chats manager.
             ASSERT_TRUE(t.chats_->popupAlertViewController());
             EXPECT_NE(t.chats_->popupAlertViewController()->contentString().find("Ann Lee"), std::string::npos);
         }},
        {Menu::kTagBlock, nothing,
         [users](ChatSessionMenuTest&) {
             // This panel belongs to the user manager, so the loop's own clean-up does not reach
             // it and the check has to dismiss it.
             ASSERT_TRUE(users->alertPanel());
             EXPECT_TRUE(users->alertPanel()->isShown());
             EXPECT_NE(users->alertPanel()->titleString().find("Ann Lee"), std::string::npos);
             users->alertPanel()->dismiss();
         }},
        {Menu::kTagUnblock, [](ChatSessionMenuTest& t) { t.im().blocked.push_back("ann@x"); },
         [](ChatSessionMenuTest& t) { EXPECT_TRUE(t.called("UnblockUsers")); }},
        {Menu::kTagDeleteContact, [](ChatSessionMenuTest& t) { t.line({"buddy", "ann@x", "removable=1"}); },
         [users](ChatSessionMenuTest&) {
             // Blocking uses the same panel, so being shown is not enough proof. The confirm title
             // tells that this is the question about deleting.
             ASSERT_TRUE(users->alertPanel());
             EXPECT_TRUE(users->alertPanel()->isShown());
             EXPECT_EQ(users->alertPanel()->confirmTitle(), KXBundleHelper::localizedString("Remove"));
             users->alertPanel()->dismiss();
         }},
        {Menu::kTagAddContact, [](ChatSessionMenuTest& t) { t.line({"buddy", "ann@x", "contact=0"}); },
         [](ChatSessionMenuTest& t) { EXPECT_TRUE(t.called("AddBuddy")); }},
        {Menu::kTagAddAutoAnswer,
         [](ChatSessionMenuTest& t) { t.core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, 164, ns::Value(true)); },
         [](ChatSessionMenuTest& t) { EXPECT_NE(t.recordedArgs("AddBuddy").find("AutoAccept"), std::string::npos); }},
        {Menu::kTagAvailableAlert, nothing,
         [](ChatSessionMenuTest& t) {
             // Two results are expected: the request to the core and a toast that names the
             // contact.
             EXPECT_TRUE(t.called("AddAvailableAlertBuddy"));
             EXPECT_EQ(t.lastToast(), "You will be alerted when Ann Lee is available");
         }},
        {Menu::kTagInviteOthers, nothing,
         [channels](ChatSessionMenuTest&) {
             // The sheet is described as text, with the channel id between the action and the
             // contact. Nothing was opened from a channel here, so that place is empty and two
             // spaces remain.
             EXPECT_EQ(shownChannelSheet(KLPTMainWindowMgr::sharedMgr()->window()), "invite  ann@x");
             channels->inviteChannelMembersViewController()->dismiss();
         }},
        {Menu::kTagViewProfile, nothing,
         [users](ChatSessionMenuTest&) { EXPECT_EQ(users->shownProfileUserId(), "ann@x"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        row.arrange(*this);
        showInList("ann@x");
        // Emptied after showing and before choosing, so calls made while the menu was being built
        // cannot satisfy a check.
        core().recorder().clear();
        takePosted();
        choose(row.tag);
        // Choosing an item closes the menu by itself, and this is tested before the row looks at
        // the result.
        EXPECT_FALSE(menu_->sessionMenu()->shown());
        row.check(*this);
        core().clearAnswers();
        im().blocked.clear();
        line({"buddy", "ann@x", "removable=0", "contact=1"});
        // Most rows open no popup, in which case the pointer is null and there is nothing to
        // dismiss.
        if (KLPopupAlertViewController* popup = chats_->popupAlertViewController())
            popup->dismiss();
    }
}

TEST_F(ChatSessionMenuTest, EveryGroupItemReachesItsTarget)
{
    const std::string me = KLNewCommonAPI::myJID();
    line({"group", kChannel, "owner=" + me, "members=ann@x,bob@x"});
    KLChannelManager* channels = KLPTUIMgr::UIMgr()->channelManager();
    // Each text is the beginning of the expected description. What follows it, such as the rest of
    // the invitation or of the disband panel, is left open.
    const std::pair<int64_t, std::string> panels[] = {
        {Menu::kTagInviteOthers, std::string("invite ") + kChannel + " "},
        {Menu::kTagEditGroup, std::string("edit ") + kChannel},
        {Menu::kTagAssignAdmin, std::string("assign-admin ") + kChannel + " leave=0"},
        {Menu::kTagLeaveGroup, std::string("leave ") + kChannel},
        {Menu::kTagDeleteGroup, std::string("disband ")},
    };
    for (const auto& [tag, panel] : panels) {
        SCOPED_TRACE(panel);
        showInList(kChannel);
        choose(tag);
        const std::string shown = shownChannelSheet(KLPTMainWindowMgr::sharedMgr()->window());
        // Compares as many characters as the expected text has. If the description is shorter or
        // empty, substr() returns what there is and the comparison fails normally.
        EXPECT_EQ(shown.substr(0, panel.size()), panel);
    }
    // The last panel may still have its alert open, so it is dismissed before the menu is used
    // again.
    if (KLPopupAlertViewController* alert = channels->alertViewController())
        alert->dismiss();
    // Starring the channel sets the opposite state.
    showInList(kChannel);
    choose(Menu::kTagStar);
    EXPECT_TRUE(KLNewCommonAPI::isSessionStarred(kChannel));
    // A meeting with the channel asks first (kind 4).
    showInList(kChannel);
    choose(Menu::kTagMeetWithVideo);
    EXPECT_EQ(KLChatAlertWindowController::sharedAlert()->alertType(), 4u);
}

// Runs the removal twice, first cancelled and then confirmed, so the cancelled pass takes place
// before anything has been removed.
TEST_F(ChatSessionMenuTest, AMemberLeavesTheChannelOnlyAfterTheConfirmation)
{
    line({"group", kChannel, "owner=" + KLNewCommonAPI::myJID(), "members=ann@x,bob@x"});
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        menu_->setIsSession(false);
        menu_->showContactChannelId("ann@x", kChannel, anchor(), {5, 5});
        // Cleared in each pass, so the second one cannot pass on calls left from the first.
        core().recorder().clear();
        choose(Menu::kTagRemoveFromChannel);
        KLChatAlertWindowController* alert = KLChatAlertWindowController::sharedAlert();
        EXPECT_EQ(alert->alertType(), KLChatAlertWindowController::kTypeRemoveFromChannel);
        // Choosing the item must do no more than ask. No call may have gone out before the answer.
        EXPECT_FALSE(called("RemoveBuddiesFromGroup"));
        if (confirm)
            alert->onAlertConfirmed(nullptr);
        else
            alert->onCancel(nullptr);
        // Gives delayed work time to happen. In the cancelled pass this also lets a late, unwanted
        // call show up.
        run(0.1);
        // One comparison covers both passes: no call after cancelling, a call after confirming.
        EXPECT_EQ(called("RemoveBuddiesFromGroup"), confirm);
    }
}

// --- Sub-windows -------------------------------------------------------------------------------------

TEST_F(ChatSessionMenuTest, TheGroupPickerIsSizedByItsGroupsAndAddsTheContact)
{
    // Twelve groups make the picker only 192 points taller than three do, so the height alone does
    // not prove that all are listed. The group count is therefore checked as well.
    for (const auto& [groups, height] : {std::pair{12, 328.0}, {3, 136.0}}) {
        SCOPED_TRACE(groups);
        // Both passes send all twelve ids. In the second, i <= 3 keeps cg1 to cg3, and cg4 to cg12
        // get type=0, which removes the groups added by the first pass.
        for (int i = 1; i <= 12; ++i)
            fire("im-buddy-group", {"cg" + std::to_string(i), i <= groups ? "type=500" : "type=0",
                                    "name=Group " + std::to_string(i)});
        showInList("ann@x");
        choose(Menu::kTagGroupPicker);
        KLHMenu* sub = menu_->sessionMenu()->openSubmenu();
        ASSERT_TRUE(sub && sub->shown());
        // The picker is the view of the sub-window's first item, so an empty item list must stop
        // the test before index 0 is read.
        ASSERT_FALSE(sub->itemArray().empty());
        ns::View* picker = sub->itemArray()[0]->view();
        ASSERT_TRUE(dynamic_cast<KLAddToBuddyGroupView*>(picker));
        EXPECT_EQ(picker->frame().size, ns::Size(206, height));
        EXPECT_EQ(static_cast<KLAddToBuddyGroupView*>(picker)->groupCount(), size_t(groups));
        menu_->closeMenu();
    }
    // Choosing a group closes the menu and adds the contact to it.
    showInList("ann@x");
    choose(Menu::kTagGroupPicker);
    ASSERT_FALSE(menu_->sessionMenu()->openSubmenu()->itemArray().empty());
    auto* picker = static_cast<KLAddToBuddyGroupView*>(menu_->sessionMenu()->openSubmenu()->itemArray()[0]->view());
    core().recorder().clear();
    // Three groups are left from the loop and the index starts at 0, so 1 stands for cg2.
    picker->chooseGroupAtIndex(1);
    EXPECT_FALSE(menu_->sessionMenu()->shown());
    EXPECT_NE(recordedArgs("AddBuddiesToCustomGroup").find("cg2"), std::string::npos);
    // The request id outlives the closing that the choice caused, since the answer of the core is
    // still to come.
    ASSERT_FALSE(menu_->lastRequestId().empty());
    // The new-group row asks for a new group holding the contact.
    showInList("ann@x");
    choose(Menu::kTagGroupPicker);
    ASSERT_FALSE(menu_->sessionMenu()->openSubmenu()->itemArray().empty());
    static_cast<KLAddToBuddyGroupView*>(menu_->sessionMenu()->openSubmenu()->itemArray()[0]->view())->chooseNewGroup();
    KLCreateContactGroupViewController* sheet =
        KLPTUIMgr::UIMgr()->userManager()->existingCreateGroupViewController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->buddyJid(), "ann@x");
    // Empty because the menu was opened for a chat. There is no contact group from which the
    // contact would have to be removed.
    EXPECT_EQ(sheet->removeFromBuddyGroupId(), "");
}

// Drives the picker through its own methods with one group that holds Ann and one that does not.
// Two rows are enough to have a different first and last row on either side of the new-group row.
TEST_F(ChatSessionMenuTest, TheGroupPickerMarksGroupsHoldingTheContactAndItsKeysCrossToTheNewGroupRow)
{
    addCustomGroup("cg1", "Design", "ann@x");
    addCustomGroup("cg2", "Work");
    showInList("ann@x");
    choose(Menu::kTagGroupPicker);
    ASSERT_FALSE(menu_->sessionMenu()->openSubmenu()->itemArray().empty());
    auto* picker = static_cast<KLAddToBuddyGroupView*>(menu_->sessionMenu()->openSubmenu()->itemArray()[0]->view());
    ASSERT_EQ(picker->groupCount(), 2u);
    EXPECT_EQ(picker->titleAtIndex(0), "Design(" + KXBundleHelper::localizedString("Added") + ")");
    EXPECT_TRUE(picker->isGroupHoldingBuddy(0));
    EXPECT_EQ(picker->titleAtIndex(1), "Work");
    EXPECT_FALSE(picker->isGroupHoldingBuddy(1));
    std::vector<std::string> chosen;
    int newGroups = 0;
    // These replace the handlers that the menu installed. A chosen group is now merely noted and
    // the menu stays open, so the same picker can take one key after another.
    picker->setSelectGroupId([&chosen](const std::string& id) { chosen.push_back(id); });
    picker->setSelectNewGroup([&newGroups] { ++newGroups; });
    // A click on the group holding Ann is ignored; space on it still reports it.
    picker->chooseGroupAtIndex(0);
    EXPECT_TRUE(chosen.empty());
    // The new-group row is a view of its own, so the key goes to it while it is highlighted and to
    // the picker otherwise. This is decided anew for each press.
    const auto press = [picker](uint16_t code) {
        ns::Ref<ns::Event> key = ns::Event::keyEvent(ns::EventType::KeyDown, code, "", picker->window());
        if (picker->isNewGroupHighlighted())
            picker->addGroupView()->keyDown(*key);
        else
            picker->keyDown(*key);
    };
    using V = KLAddToBuddyGroupView;
    press(V::kDownArrowKeyCode);
    // With nothing highlighted yet, the first press of down lands on row 0.
    EXPECT_EQ(picker->highlightedRow(), std::optional<size_t>(0));
    press(V::kSpaceKeyCode);
    EXPECT_EQ(chosen, (std::vector<std::string>{"cg1"}));
    // Down from the last row reaches the new-group row, down there the first row.
    press(V::kDownArrowKeyCode);
    // From row 0 the first press reaches row 1, the last one, and this second press leaves the
    // list for the new-group row.
    press(V::kDownArrowKeyCode);
    EXPECT_TRUE(picker->isNewGroupHighlighted());
    EXPECT_FALSE(picker->highlightedRow().has_value());
    press(V::kDownArrowKeyCode);
    EXPECT_EQ(picker->highlightedRow(), std::optional<size_t>(0));
    // Up from the first row reaches it too, up there the last row.
    press(V::kUpArrowKeyCode);
    EXPECT_TRUE(picker->isNewGroupHighlighted());
    press(V::kUpArrowKeyCode);
    EXPECT_EQ(picker->highlightedRow(), std::optional<size_t>(1));
    press(V::kUpArrowKeyCode);
    // The same way backwards: from row 1 to row 0, then on to the new-group row.
    press(V::kUpArrowKeyCode);
    ASSERT_TRUE(picker->isNewGroupHighlighted());
    press(V::kSpaceKeyCode);
    EXPECT_EQ(newGroups, 1);
    // The handlers refer to local variables of this test, so the menu is closed while those still
    // exist.
    menu_->closeMenu();
}

// Covers the same picker from the outside: real cells in a table, pointer events with positions in
// the window, and keys sent to the window's first responder.
TEST_F(ChatSessionMenuTest, TheGroupPickerRowsAreTableCellsHighlightedByThePointerAndTheWindowsKeys)
{
    addCustomGroup("cg1", "Design", "ann@x");
    addCustomGroup("cg2", "Work");
    showInList("ann@x");
    choose(Menu::kTagGroupPicker);
    ASSERT_FALSE(menu_->sessionMenu()->openSubmenu()->itemArray().empty());
    auto* picker = static_cast<KLAddToBuddyGroupView*>(menu_->sessionMenu()->openSubmenu()->itemArray()[0]->view());
    KLKeyDownTableView* table = picker->tableView();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->numberOfRows(), 2);
    ns::Window* host = picker->window();
    ASSERT_NE(host, nullptr);
    // The table has the focus as soon as the sub-window opens, so keys work without a click first.
    EXPECT_EQ(host->firstResponder(), table);
    // Looks the cell up for each check, so no cell pointer is kept across a change of highlight.
    // The result is null if the row has a cell of another class.
    const auto cellAt = [table](long row) {
        return dynamic_cast<KLBuddyGroupListCellView*>(table->viewAtColumn(0, row, true));
    };
    ASSERT_NE(cellAt(0), nullptr);
    EXPECT_EQ(cellAt(0)->titleTextField()->stringValue(), "Design(" + KXBundleHelper::localizedString("Added") + ")");
    // The row that already holds the contact is drawn at half opacity. The comparison has to
    // include alpha, because the colour itself would not show the difference.
    EXPECT_EQ(cellAt(0)->titleTextField()->textColor()->hexStringWithAlpha(), ns::Color::fromHex(0x232333, 0.5)->hexStringWithAlpha());
    EXPECT_EQ(cellAt(1)->titleTextField()->stringValue(), "Work");
    std::vector<std::string> chosen;
    picker->setSelectGroupId([&chosen](const std::string& id) { chosen.push_back(id); });
    // Gives a point 20 from the row's left edge and halfway down, in window coordinates, because
    // mouse events carry positions in the window. A row at y 30 with a height of 30 gives y 45
    // before the conversion.
    const auto centre = [table](long row) {
        const ns::Rect rect = table->rectOfRow(row);
        return table->convertPointToView(ns::Point(rect.origin.x + 20, rect.origin.y + rect.size.height / 2), nullptr);
    };
    // The pointer's row is the highlight, white on blue; leaving clears it.
    ns::Ref<ns::Event> move = ns::Event::mouseEvent(ns::EventType::MouseMoved, centre(1), host);
    picker->updateWhenMouseMove(move.get());
    EXPECT_EQ(picker->highlightedRow(), std::optional<size_t>(1));
    EXPECT_EQ(cellAt(1)->titleTextField()->textColor()->hexString(), ns::Color::white()->hexString());
    picker->updateWhenMouseExited(move.get());
    EXPECT_FALSE(picker->highlightedRow().has_value());
    // Keys reach the table as the window's first responder.
    const auto press = [host](uint16_t code) {
        ns::Ref<ns::Event> key = ns::Event::keyEvent(ns::EventType::KeyDown, code, "", host);
        if (auto* responder = host->firstResponder())
            responder->keyDown(*key);
    };
    using V = KLAddToBuddyGroupView;
    // With no highlight, up starts from the end and reaches the new-group row. The next press goes
    // to row 1, the last group, which is why space then reports cg2.
    press(V::kUpArrowKeyCode);
    EXPECT_TRUE(picker->isNewGroupHighlighted());
    press(V::kUpArrowKeyCode);
    EXPECT_EQ(picker->highlightedRow(), std::optional<size_t>(1));
    press(V::kSpaceKeyCode);
    EXPECT_EQ(chosen, (std::vector<std::string>{"cg2"}));
    // A click on the row holding Ann is ignored; one on Work reports it.
    for (long row : {0L, 1L}) {
        // A click needs both halves, so each row gets a press and a release at the same point.
        for (ns::EventType type : {ns::EventType::LeftMouseDown, ns::EventType::LeftMouseUp}) {
            ns::Ref<ns::Event> click = ns::Event::mouseEvent(type, centre(row), host);
            if (type == ns::EventType::LeftMouseDown)
                table->mouseDown(*click);
            else
                table->mouseUp(*click);
        }
    }
    // The first entry came from the space key and the second from the click on Work. The click on
    // the row holding Ann added nothing.
    EXPECT_EQ(chosen, (std::vector<std::string>{"cg2", "cg2"}));
    menu_->closeMenu();
}

// Uses a picker made directly, without a menu or window, to test the variant that lists groups
// alone.
TEST_F(ChatSessionMenuTest, WithoutTheNewGroupRowTheKeysStayOnTheGroups)
{
    addCustomGroup("cg1", "Design");
    auto picker = ns::make<KLAddToBuddyGroupView>();
    picker->setNeedShowNewGroup(false);
    picker->reload();
    ASSERT_EQ(picker->groupCount(), 1u);
    picker->hoverNext();
    // With a single group the second step has nowhere else to go. It must end on row 0 again and
    // not on the hidden new-group row.
    picker->hoverNext();
    EXPECT_FALSE(picker->isNewGroupHighlighted());
    EXPECT_EQ(picker->highlightedRow(), std::optional<size_t>(0));
    picker->hoverPrevious();
    EXPECT_FALSE(picker->isNewGroupHighlighted());
    // One group and no extra row means a height of exactly one row, with nothing reserved for the
    // separator.
    EXPECT_EQ(picker->preferredHeight(), KLAddToBuddyGroupView::kGroupRowHeight);
    // The list reaches the bottom of the view; no separator shows.
    picker->setFrame(ns::Rect(0, 0, KLAddToBuddyGroupView::kWidth, picker->preferredHeight()));
    EXPECT_EQ(picker->scrollView()->frame().size.height, KLAddToBuddyGroupView::kGroupRowHeight);
    EXPECT_TRUE(picker->lineView()->isHidden());
    EXPECT_TRUE(picker->addGroupView()->isHidden());
    picker->cleanUp();
}

// Follows a request past the life of the menu that sent it. The completion waits in the contacts
// module under the request id, so the answer still finds it after the menu has been used for
// someone else.
TEST_F(ChatSessionMenuTest, AContactGroupFailureIsToldAfterTheMenuClosed)
{
    // Ann is in cg1 and the menu is opened from there, so the pickers offer the other two groups,
    // cg2 at index 0 and cg3 at index 1.
    addCustomGroup("cg1", "Friends", "ann@x");
    addCustomGroup("cg2", "Work");
    addCustomGroup("cg3", "Club");
    KLCallbackImpl& waiting = KLContactsModule::shareInstance()->callbackImpl();
    struct Row {
        const char* kind;
        int pick;  // which picker of the menu
        size_t group;  // which group of the picker
        int32_t result;
        const char* call;
    };
    const Row rows[] = {
        {"copy, fails", 0, 0, 1, "AddBuddiesToCustomGroup"},
        {"move, succeeds", 1, 1, 0, "MoveBuddiesToCustomGroup"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        menu_->setIsSession(false);
        menu_->showContactBuddyGroupId("ann@x", "cg1", anchor(), {5, 5});
        // Both pickers have the same tag, so the row's number says how many to pass over: 0 takes
        // the one that copies, 1 the one that moves.
        choose(Menu::kTagGroupPicker, row.pick);
        ASSERT_FALSE(menu_->sessionMenu()->openSubmenu()->itemArray().empty());
        auto* picker =
            static_cast<KLAddToBuddyGroupView*>(menu_->sessionMenu()->openSubmenu()->itemArray()[0]->view());
        // The contact's own group is not listed.
        ASSERT_EQ(picker->groupCount(), 2u);
        core().recorder().clear();
        picker->chooseGroupAtIndex(row.group);
        ASSERT_TRUE(called(row.call));
        // Copied now, because the next showing and closing empties the menu's own record of the
        // id.
        const std::string request = menu_->lastRequestId();
        ASSERT_FALSE(request.empty());
        // Another showing and closing keeps the request's completion.
        showInList("bob@x");
        menu_->closeMenu();
        EXPECT_TRUE(menu_->lastRequestId().empty());
        // The menu has forgotten the request but the module still holds one completion for it.
        EXPECT_EQ(waiting.callbackCount(request), 1u);
        // Toasts from earlier rows may still be there, so the test counts the increase and not the
        // total.
        const size_t before = toasts()->toasts().size();
        fire("im-callback", {"148", "action=4", "group=cg2", "request=" + request,
                             "result=" + std::to_string(row.result), "members=ann@x"});
        EXPECT_EQ(waiting.callbackCount(request), 0u);
        // The comparison adds 1 or 0: result 1 expects one more toast, while result 0 expects the
        // same number, since success is silent.
        EXPECT_EQ(toasts()->toasts().size(), before + (row.result != 0));
        if (row.result != 0) {
            EXPECT_EQ(lastToast(), text("LN_ContactGroup_Failed_43362"));
        }
    }
    // Removing from this group goes to the core with the group shown.
    menu_->showContactBuddyGroupId("ann@x", "cg1", anchor(), {5, 5});
    core().recorder().clear();
    choose(Menu::kTagRemoveFromGroup);
    EXPECT_NE(recordedArgs("RemoveBuddiesFromCustomGroup").find("cg1"), std::string::npos);
}

// Opens the settings as a sub-window, checks that they start from the stored values, and then
// changes each one and listens for the notification it sends.
TEST_F(ChatSessionMenuTest, TheNotificationSettingsChangeTheGroupAndTellTheApp)
{
    // Starts from type 1, so the selected row can be predicted and the later choice of row 2 is a
    // real change.
    KLNotificationSettingHelper::sharedHelper()->settingGroupNotification(kGroupChat, 1);
    showInList(kGroupChat);
    choose(Menu::kTagNotifications);
    KLHMenu* sub = menu_->sessionMenu()->openSubmenu();
    ASSERT_TRUE(sub && sub->shown());
    ASSERT_FALSE(sub->itemArray().empty());
    ns::View* view = sub->itemArray()[0]->view();
    EXPECT_EQ(view->frame().size, ns::Size(263, 215));
    auto* matrix = dynamic_cast<ns::Matrix*>(withIdentifier(view, "groupNotifyMatrix"));
    auto* check = dynamic_cast<KLStickCheckButton*>(withIdentifier(view, "showUnreadBadgeCheck"));
    ASSERT_TRUE(matrix && check);
    const Ids rows{text("LN_GROUP_NOTIFY_SETTING_ALL_19895"), text("LN_GROUP_NOTIFY_SETTING_MENTION_ 19895"),
                   text("LN_GROUP_NOTIFY_SETTING_NOTHING_19895")};
    for (size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(matrix->cellAtRow(row, 0)->title(), rows[row]);
        // The tag equals the row number, and that number is also the notification type: choosing
        // row 2 stores type 2.
        EXPECT_EQ(matrix->cellAtRow(row, 0)->tag(), int64_t(row));
    }
    EXPECT_EQ(matrix->selectedRow(), 1);
    EXPECT_EQ(check->state(), ns::ControlStateValue::On);

    std::vector<ns::Notification> heard;
    // Serves as the identity under which both observers are registered, so a single call can
    // remove them at the end.
    ns::Object listener;
    for (const char* name : {kIM_NotificationTypeChange, kKXSettingOnlyShowUnreadForPrivateAndMentions})
        ns::NotificationCenter::defaultCenter().addObserver(&listener, name, nullptr,
                                                            [&heard](const ns::Notification& n) { heard.push_back(n); });
    // Selects the row and then sends the matrix's action, as a click by the user would. Exactly
    // one notification may result from the two steps.
    matrix->selectCellAtRow(2, 0);
    matrix->sendAction();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name(), kIM_NotificationTypeChange);
    // The notification carries the new type under the id of the group, so a listener can tell
    // which chat changed.
    EXPECT_EQ(heard[0][kGroupChat], ns::Value(2));
    EXPECT_EQ(KLNewCommonAPI::notificationTypeForSession(kGroupChat), 2);

    check->performClick();
    // The total of two shows that the click on the badge box sent its own notification and did not
    // repeat the one about the type.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].name(), kKXSettingOnlyShowUnreadForPrivateAndMentions);
    EXPECT_FALSE(KLNotificationSettingHelper::sharedHelper()->sessionShowUnreadBadge(kGroupChat));
    // The observers write into a local vector, so they must be removed before it goes out of
    // scope.
    ns::NotificationCenter::defaultCenter().removeObserver(&listener);
}

// --- Lifetime ------------------------------------------------------------------------------------------

TEST_F(ChatSessionMenuTest, AThousandShowingsLeaveNoSubWindowOrCallbackBehind)
{
    // The picker item needs at least one custom group. Without this line the first pass would find
    // nothing to choose.
    addCustomGroup("cg1", "Friends");
    KLCallbackImpl& waiting = KLContactsModule::shareInstance()->callbackImpl();
    // Counted before the first showing, so the menu's own window may not be included yet.
    const size_t windowsBefore = ns::Application::shared().windows().size();
    int opens = 0;
    int closes = 0;
    menu_->setMenuWillShowOrClose([&](bool open) { (open ? opens : closes)++; });
    // Even passes open the group picker and odd ones the notification settings, which gives 500
    // rounds for each kind of sub-window.
    for (int i = 0; i < 1000; ++i) {
        if (i % 2 == 0) {
            showInList("ann@x");
            choose(Menu::kTagGroupPicker);
        } else {
            showInList(kGroupChat);
            choose(Menu::kTagNotifications);
        }
        // Proves that there is a sub-window to clean up in this pass. An ASSERT is used so that a
        // failure ends the test instead of being repeated for the remaining passes.
        ASSERT_TRUE(menu_->sessionMenu()->openSubmenu());
        menu_->closeMenu();
    }
    // Lets closing work that was put off finish before anything is counted.
    run(0.1);
    EXPECT_EQ(opens, 1000);
    EXPECT_EQ(closes, 1000);
    EXPECT_FALSE(menu_->isMenuOpen());
    // The menu's own window stays for reuse; every sub-window went.
    EXPECT_LE(ns::Application::shared().windows().size(), windowsBefore + 1);
    // Counting by class finds a leftover menu window even if some other window has gone and the
    // total still looks right.
    EXPECT_EQ(ns::Application::shared().windowsOfClass(KLHMenuWindow::kClassName).size(), 1u);
    // No group was chosen in any pass, so no completion may be waiting in the contacts module.
    EXPECT_FALSE(waiting.hasTableKey(menu_->lastRequestId()));
}

} // namespace
} // namespace ptuitest
