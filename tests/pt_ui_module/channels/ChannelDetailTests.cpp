// The channel pane of the Contacts tab and its member rows, with the module
// signed in: the order of the members, the count, the public mark, Edit for
// an administrator, Chat and Meet, the star, the same channel again, an
// unknown channel, and the "(Admin)" tag of a row.
#include "pt_ui_module/channels/ShownChannelSheet.h"
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "channels/KLChannelDetailViewController.h"
#include "channels/KLChannelManager.h"
#include "channels/KLChannelMemberCellView.h"
#include "channels/KLChannelModule.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsMgr.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Image.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "simcore/SimMessenger.h"

#include <string>

namespace ptuitest {
namespace {

// Expected texts are looked up by key and not typed out, so the checks compare with the bundle's
// strings and don't depend on their wording.
std::string channelPaneText(const char* key) { return KXBundleHelper::localizedString(key); }
constexpr const char* kPaneGarden = "garden@conference.x";

// Puts a real channel pane in a window of its own over the simulated core. A test describes a
// channel with setGroup, shows it with setChannelId, acts on the pane's buttons and then reads the
// controls, the member records or the cells.
class ChannelDetailTest : public MainWindowTest {
protected:
    // The base set-up and the sign-in come first because the contacts, the group and the pane all
    // need a running core and module. An ASSERT that fails here ends SetUp early, so window_ and
    // pane_ may still be null when TearDown runs.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        // The names mix capitals and small letters so that the sort rule shows: in byte order
        // "Fig" would come before "apple", ignoring case it comes after.
        for (const auto& [jid, name] : {std::pair<const char*, const char*>{"zed@x", "zed"}, {"kiwi@x", "Kiwi"},
                                        {"apple@x", "apple"}, {"fig@x", "Fig"}})
            core().messenger().contact(jid).screenName = name;
        // The members are listed in none of the expected orders, so a pane that skipped sorting
        // would be noticed. The signed-in account is neither owner nor admin here, which is why
        // Edit starts hidden.
        setGroup(kPaneGarden, {"name=Garden", "channel=1", "in-group=1", "flag=14", "owner=zed@x", "admins=kiwi@x",
                               "members=fig@x,zed@x,apple@x,kiwi@x"});
        window_ = ns::make<KLInvisiblePlainWindow>(ns::Rect(0, 0, 600, 600));
        window_->makeKeyAndOrderFront();
        pane_ = ns::make<KLChannelDetailViewController>();
        pane_->view()->setFrame(window_->contentView()->bounds());
        window_->contentView()->addSubview(pane_->viewRef());
    }
    // The pane is cleaned up and released while its window and the signed-in module still exist;
    // the base class ends the session last. The null checks cover a SetUp that stopped halfway,
    // since TearDown runs even then.
    void TearDown() override
    {
        if (pane_)
            pane_->cleanUp();
        pane_ = nullptr;
        if (window_)
            window_->close();
        window_ = nullptr;
        MainWindowTest::TearDown();
    }
    // Sends the words as an "im-set" event for the group. A later call may carry just the words
    // that change, as the Edit test does with "admins=". A failed ASSERT returns from this helper
    // alone, so the calling test goes on.
    void setGroup(const std::string& id, const std::vector<std::string>& words)
    {
        std::vector<std::string> arguments{"group", id};
        arguments.insert(arguments.end(), words.begin(), words.end());
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-set", arguments, error)) << error;
    }
    // Reads the pane's member records and not its cells, so the order can be checked without any
    // row having been laid out.
    std::vector<std::string> shownNames()
    {
        std::vector<std::string> names;
        for (const auto& member : pane_->channelMembers())
            names.push_back(member->m_screenName);
        return names;
    }
    // Lays the window out first, then asks the table to make the cell if the row has none yet. The
    // result is null when there is no view or it is of another class, so callers check it before
    // use.
    KLChannelMemberCellView* rowView(long row)
    {
        window_->layoutIfNeeded();
        return dynamic_cast<KLChannelMemberCellView*>(pane_->channelMemberTableView()->viewAtColumn(0, row, true));
    }

    ns::Ref<KLInvisiblePlainWindow> window_;
    ns::Ref<KLChannelDetailViewController> pane_;
};

TEST_F(ChannelDetailTest, AdminsComeFirstThenNamesIgnoringCase)
{
    pane_->setChannelId(kPaneGarden);
    // zed is the owner and Kiwi an admin; both count as admins and are sorted among themselves, k
    // before z. The plain members follow, a before f. Rows 0 and 2 below are therefore an admin
    // and a plain member.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Kiwi", "zed", "apple", "Fig"}));
    EXPECT_EQ(pane_->channelMemberTableView()->numberOfRows(), 4);
    EXPECT_EQ(pane_->groupNameTextField()->stringValue(), "Garden");
    EXPECT_EQ(pane_->groupNumberTextField()->stringValue(), "4 " + channelPaneText("Members"));
    EXPECT_FALSE(pane_->markTextField()->isHidden());
    // The name moves 10 points off the centre line when the public mark is shown; without the mark
    // the constant is 0, as the next test checks.
    EXPECT_DOUBLE_EQ(pane_->nameCenterYConstraint()->constant(), -10);
    KLChannelMemberCellView* first = rowView(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nameTextField()->stringValue(), "Kiwi");
    EXPECT_FALSE(first->adminTextField()->isHidden());
    ASSERT_NE(rowView(2), nullptr);
    EXPECT_TRUE(rowView(2)->adminTextField()->isHidden());
    EXPECT_FALSE(core().recorder().callsTo("IKeloMessenger", 0, 61).empty()) << "cards of the rows in view";
}

TEST_F(ChannelDetailTest, TheCountReadsMemberOrMembers)
{
    struct Case {
        const char* members;
        std::string text;
    };
    // One member takes the singular, two the plural, and an empty list shows the plural word with
    // no number before it, not "0 Members".
    const Case cases[] = {{"members=apple@x", "1 " + channelPaneText("Member")},
                          {"members=-", channelPaneText("Members")},
                          {"members=apple@x,fig@x", "2 " + channelPaneText("Members")}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        // Each case gets its own id, count1 to count3, because setChannelId with the id already
        // shown reloads nothing and the count would stay that of the case before.
        const std::string id = "count" + std::to_string(++n) + "@conference.x";
        setGroup(id, {"name=Plain", "flag=16", "in-group=1", c.members});
        pane_->setChannelId(id);
        EXPECT_EQ(pane_->groupNumberTextField()->stringValue(), c.text);
        EXPECT_TRUE(pane_->markTextField()->isHidden()) << "a group chat has no mark";
        EXPECT_DOUBLE_EQ(pane_->nameCenterYConstraint()->constant(), 0);
    }
}

TEST_F(ChannelDetailTest, EditIsForAdminsAndOpensTheEditor)
{
    pane_->setChannelId(kPaneGarden);
    EXPECT_TRUE(pane_->editButton()->isHidden());
    EXPECT_FALSE(pane_->chatButton()->isHidden());
    setGroup(kPaneGarden, {std::string("admins=kiwi@x,") + simcore::SimMessenger::kDemoJid});
    // The pane must pick up the new admin list from this notice, without a second setChannelId.
    KLChannelModule::shareInstance()->didChannelInfoUpdate(kPaneGarden);
    EXPECT_FALSE(pane_->editButton()->isHidden());
    pane_->editButton()->performClick(nullptr);
    EXPECT_EQ(shownChannelSheet(mainMgr()->window()), std::string("edit ") + kPaneGarden);

    KLNewCommonAPI::AccountSwitches switches;
    switches.chatDisabledByPolicy = true;
    KLNewCommonAPI::setAccountSwitches(switches);
    // The switches were changed behind the pane's back, so it is told to read its state again
    // before Chat is checked.
    pane_->showChannelInfo();
    EXPECT_TRUE(pane_->chatButton()->isHidden());
    // The switches are set through a static call and are not part of the pane, so the defaults go
    // back here. The check before uses EXPECT, so this line is reached even when it fails.
    KLNewCommonAPI::setAccountSwitches({});
}

TEST_F(ChannelDetailTest, MeetInvitesWhileInAMeeting)
{
    pane_->setChannelId(kPaneGarden);
    EXPECT_EQ(pane_->meetButton()->toolTip(), channelPaneText("LN_GroupVideoCallBtn_ToolTip_NewIM"));
    EXPECT_EQ(pane_->meetButton()->title(), channelPaneText("Meet"));
    // Makes the core answer 2 to this call, which the pane must take as being in a meeting. A set
    // answer announces nothing, hence the direct updateMeetingButton call.
    core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{2}));
    pane_->updateMeetingButton();
    EXPECT_EQ(pane_->meetButton()->toolTip(), channelPaneText("Invite to Meeting"));
    EXPECT_EQ(pane_->meetButton()->image()->name(), "NewUI_contacts_video");
    EXPECT_EQ(pane_->meetButton()->accessibilityValue(), ns::Value(channelPaneText("Invite to Meeting")));
}

TEST_F(ChannelDetailTest, TheStarFollowsItsOwnChannelOnly)
{
    pane_->setChannelId(kPaneGarden);
    EXPECT_EQ(pane_->favButton()->toolTip(), channelPaneText("LN_Starred_StarChannel_NewIM"));
    pane_->favButton()->performClick(nullptr);
    // The button is read only after pending work has run, so the star change has had time to come
    // back to the pane.
    runUntilIdle();
    EXPECT_TRUE(KLNewCommonAPI::isSessionStarred(kPaneGarden));
    EXPECT_EQ(pane_->favButton()->toolTip(), channelPaneText("LN_Starred_UnStarChannel_NewIM"));
    EXPECT_EQ(pane_->favButton()->image()->name(), "NewUI_Chats_Session_Star_Normal");

    // Another channel's star change leaves the button alone.
    KLNewCommonAPI::starSession(kPaneGarden, false);
    // The call above unstars this very channel, to bring the button back to its unstarred state
    // before the other channel's notice is posted.
    runUntilIdle();
    EXPECT_EQ(pane_->favButton()->toolTip(), channelPaneText("LN_Starred_StarChannel_NewIM"));
    core().setAnswer("IKeloMessenger", 0, 163, ns::Value(true));
    // The notice says starred while the button shows unstarred, so a pane that didn't compare the
    // session id would change its tooltip here.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        KLNewCommonAPIKeys::kIM_ChatsStarredSessions, nullptr,
        ns::Dict{{"sessionID", ns::Value("other@conference.x")}, {"isStarred", ns::Value(true)}});
    EXPECT_EQ(pane_->favButton()->toolTip(), channelPaneText("LN_Starred_StarChannel_NewIM"));
}

TEST_F(ChannelDetailTest, TheSameChannelAgainReloadsNothingAndAnUnknownOneEmptiesThePane)
{
    pane_->setChannelId(kPaneGarden);
    KLBuddyAdapter* first = pane_->channelMembers().front().get();
    pane_->setChannelId(kPaneGarden);
    EXPECT_EQ(pane_->channelMembers().front().get(), first) << "not sorted again";

    // An unknown id must clear what Garden left behind: no members, no name, the bare plural word
    // as for an empty channel, and no Edit.
    pane_->setChannelId("nobody@conference.x");
    EXPECT_TRUE(pane_->channelMembers().empty());
    EXPECT_EQ(pane_->groupNameTextField()->stringValue(), "");
    EXPECT_EQ(pane_->groupNumberTextField()->stringValue(), channelPaneText("Members"));
    EXPECT_TRUE(pane_->editButton()->isHidden());
}

TEST_F(ChannelDetailTest, ABuddyUpdateRedrawsItsRow)
{
    pane_->setChannelId(kPaneGarden);
    ASSERT_NE(rowView(2), nullptr);
    EXPECT_EQ(rowView(2)->nameTextField()->stringValue(), "apple");
    // The cached record changed; the buddy cache tells its listeners.
    pane_->channelMembers()[2]->m_screenName = "apple pie";
    // The name was changed in the record the pane already holds, so only a redraw is needed.
    // "apple pie" still sorts before "Fig", so row 2 is the right row whether or not the list is
    // sorted again.
    KLUserModule::shareInstance()->notifyBuddiesUpdate({"apple@x"});
    EXPECT_EQ(rowView(2)->nameTextField()->stringValue(), "apple pie");
    EXPECT_DOUBLE_EQ(pane_->heightOfRow(pane_->channelMemberTableView(), 0), 41);
}

TEST_F(ChannelDetailTest, AMembersMoreButtonOpensItsMenuInThisChannelAndPausesTheHover)
{
    pane_->setChannelId(kPaneGarden);
    KLChannelMemberCellView* apple = rowView(2);
    ASSERT_NE(apple, nullptr);
    // The handler is called directly with the button and its cell, so the test needs no mouse over
    // the row.
    pane_->moreButtonClick(apple->moreButton(), apple);
    KLSessionMenuImpl* menu = pane_->sessionMenuImpl();
    ASSERT_TRUE(menu->isMenuOpen());
    // The menu keeps two ids apart: the member is its session, and the channel the member was
    // picked in is passed beside it.
    EXPECT_EQ(menu->currentSessionId(), "apple@x");
    EXPECT_EQ(menu->channelId(), kPaneGarden);
    EXPECT_EQ(menu->postionView(), apple->moreButton());
    EXPECT_TRUE(pane_->scrollView()->isStopForMenuPopup());
    menu->closeMenu();
    EXPECT_FALSE(menu->isMenuOpen());
    // Closing the menu must clear the flag that opening it set; otherwise the list's hover would
    // stay paused.
    EXPECT_FALSE(pane_->scrollView()->isStopForMenuPopup());

    // No view, or no contact: no menu.
    menu->showContactChannelId("apple@x", kPaneGarden, nullptr, {0, 0});
    menu->showContactChannelId("", kPaneGarden, apple->moreButton(), {0, 0});
    EXPECT_FALSE(menu->isMenuOpen());
    pane_->moreButtonClick(apple->moreButton(), nullptr);
    EXPECT_FALSE(menu->isMenuOpen());
}

// --- Member rows ---------------------------------------------------------------------------------

TEST_F(ChannelDetailTest, TheAdminTagFollowsThePendingTagAndNeedsAChannel)
{
    // The contact is marked pending before its buddy record is fetched, so that the cell has a
    // pending tag for the admin tag to follow.
    core().messenger().contact("pend@x").pending = true;
    setGroup(kPaneGarden, {"owner=pend@x"});
    ns::Ref<KLBuddyAdapter> zed = KLUserModule::shareInstance()->getBuddyByJId("pend@x");
    ASSERT_NE(zed, nullptr);
    // The cell is built by hand, outside any table, so its channel id and its two switches can be
    // changed one at a time.
    auto cell = ns::make<KLChannelMemberCellView>(ns::Rect(0, 0, 400, 41));
    cell->needShowPending = true;
    cell->setObjectValue(ns::Value(ns::Ref<ns::Object>(zed)));
    window_->contentView()->addSubview(cell);
    cell->updateUI();
    // Admin is a role within a channel, so without a channel id the tag stays hidden even though
    // this contact owns Garden.
    EXPECT_TRUE(cell->adminTextField()->isHidden()) << "no channel";

    cell->setChannelId(kPaneGarden);
    cell->updateUI();
    ASSERT_FALSE(cell->namePendingTextField()->isHidden());
    EXPECT_FALSE(cell->adminTextField()->isHidden());
    window_->layoutIfNeeded();
    // The frames are valid only after the layout above. The admin tag starts 5 points after the
    // pending tag ends: if that ends at 120, the admin tag starts at 125.
    const double pendingEnd = cell->namePendingTextField()->frame().origin.x + cell->namePendingTextField()->frame().size.width;
    EXPECT_DOUBLE_EQ(cell->adminTextField()->frame().origin.x, pendingEnd + 5);

    // Channel and role are unchanged, so it is this switch alone that hides the tag.
    cell->needShowAdmin = false;
    cell->updateUI();
    EXPECT_TRUE(cell->adminTextField()->isHidden()) << "turned off by a subclass";
}

} // namespace
} // namespace ptuitest
