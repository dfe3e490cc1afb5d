// The rows of the channel list and of the Contacts tree with the module
// signed in: what a channel row shows for its channel (count, public mark,
// lock, avatar kind, the buttons under the pointer and the room kept for
// them), the section headers, the contact-group row (section look, count,
// badge, more button and its menu, the 165-point title) and the
// connect-contact-book row.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "channels/KLChannelCellView.h"
#include "channels/KLChannelInfo.h"
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSection.h"
#include "channels/KLChannelSectionCellView.h"
#include "contacts/KLChatGroupCellView.h"
#include "contacts/KLChatSipContactsCellView.h"
#include "contacts/KLContactActionItem.h"
#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLIMAvatarView.h"
#include "contacts/KLContactGroupAddMembersViewController.h"
#include "contacts/KLContactGroupRenameViewController.h"
#include "contacts/KLUserManager.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"
#include "frame/KLPTUIMgr.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLAccessibilityTextField.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"
#include "main_window/widgets/KLUnreadView.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"
#include "ns/UserDefaults.h"
#include "simcore/SimMessenger.h"

#include <string>

namespace ptuitest {
namespace {

std::string channelRowsText(const char* key) { return KXBundleHelper::localizedString(key); }

// Rows are tested by themselves, without the list around them. A test builds the row's info
// object, lays the row out in a small window, changes the info or a global switch and calls
// updateUI, the way the row learns of a change.
class ChannelRowsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        // The rows need a real window for layout and for the keyboard focus that the connect row
        // takes. It is as wide as a channel row, 400 points.
        window_ = ns::make<KLInvisiblePlainWindow>(ns::Rect(0, 0, 400, 60));
        window_->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        // VoiceOver and the account switches are set through static functions and not on a row, so
        // a test that changes them would affect the next one if they were not put back here.
        KLAXHelper::setVoiceOverOn(false);
        KLNewCommonAPI::setAccountSwitches({});
        // TearDown also runs when SetUp stopped at the failed sign-in, and then the window was
        // never made.
        if (window_)
            window_->close();
        window_ = nullptr;
        MainWindowTest::TearDown();
    }

    // A group of the core, as the channel module reads it.
    ns::Ref<KLSessionGroupAdapter> group(const std::string& id, const std::vector<std::string>& words)
    {
        // Builds the core event from the kind, the id and the given words. An empty word list
        // changes nothing about a group that already exists, so a test can fetch the same group
        // again by its id alone.
        std::vector<std::string> arguments{"group", id};
        arguments.insert(arguments.end(), words.begin(), words.end());
        std::string error;
        // Non-fatal on purpose of the language: GoogleTest's fatal assertions need a function that
        // returns void, and this one returns the adapter.
        EXPECT_TRUE(core().fireEvent("im-set", arguments, error)) << error;
        ns::Ref<KLSessionGroupAdapter> adapter = KLChannelModule::shareInstance()->getChannelById(id, true);
        EXPECT_NE(adapter, nullptr) << id;
        return adapter;
    }
    ns::Ref<KLChannelCellView> channelRow(ns::Ref<KLSessionGroupAdapter> channel)
    {
        auto cell = ns::make<KLChannelCellView>(ns::Rect(0, 0, 400, 32));
        // The row takes part in showing the chat, meet and more buttons only with this switched
        // on, so it is set before the first updateUI.
        cell->setNeedShowToolButtons(true);
        // The row does not take the channel directly but an info object around it, which also
        // carries the hover state that hover() changes.
        cell->setObjectValue(ns::Value(ns::Ref<ns::Object>(ns::make<KLChannelInfo>(std::move(channel)))));
        window_->contentView()->addSubview(cell);
        cell->updateUI();
        // Layout comes after updateUI, because the texts and the hidden parts set there decide the
        // constraints.
        window_->layoutIfNeeded();
        return cell;
    }
    // Hover is a flag on the info object, so no pointer is simulated. The row must have been given
    // a KLChannelInfo, as channelRow does, since the cast is not checked.
    static void hover(KLChannelCellView& cell, bool on)
    {
        static_cast<KLChannelInfo*>(cell.objectValue().objectPointer())->isHoverSelected = on;
        cell.updateUI();
    }
    static std::string shownButtons(KLChannelCellView& cell)
    {
        // A dash means that the whole button container is hidden. An empty string would mean a
        // visible container with no button in it, which is a different state.
        if (cell.buttonsContainarView()->isHidden())
            return "-";
        std::string out;
        // The names come out in this fixed order, not by position on screen: with chat hidden the
        // result is "meet more".
        for (const auto& [name, button] : {std::pair<const char*, KLButton*>{"chat", cell.chatButton()},
                                           {"meet", cell.meetButton()}, {"more", cell.moreButton()}})
            if (!button->isHidden())
                out += std::string(out.empty() ? "" : " ") + name;
        return out;
    }
    // The row and the test share the info object, so a test can change it later and call updateUI.
    // The default width of 280 is the starting point of the title width worked out in the badge
    // test.
    ns::Ref<KLChatGroupCellView> groupRow(ns::Ref<KLContactsGroupInfo> info, double width = 280)
    {
        auto cell = ns::make<KLChatGroupCellView>(ns::Rect(0, 0, width, 32));
        cell->setObjectValue(ns::Value(ns::Ref<ns::Object>(info)));
        window_->contentView()->addSubview(cell);
        cell->updateUI();
        window_->layoutIfNeeded();
        return cell;
    }
    static ns::Ref<KLContactsGroupInfo> groupInfo(const char* name, int64_t type, int64_t count)
    {
        auto info = ns::make<KLContactsGroupInfo>();
        info->name = name;
        info->type = type;
        info->contactsCount = count;
        // The group id is derived from the name, so Friends becomes xg-Friends. The menu test
        // looks for that id in the sheets it opens.
        info->xmppGroupID = std::string("xg-") + name;
        return info;
    }

    ns::Ref<KLInvisiblePlainWindow> window_;
};

TEST_F(ChannelRowsTest, AChannelRowShowsItsCountMarkLockAndAvatarKind)
{
    struct Case {
        const char* what;
        std::vector<std::string> words;
        bool count;
        // Checked even when the count is hidden: a channel with no members loaded still has the
        // label "0 Member". Zero and one take the singular, two and more the plural.
        std::string countLabel;
        bool mark;
        bool lock;
        // The rows set up with channel=1 expect 5, the group chat expects 4.
        uint64_t avatar;
    };
    const std::string member = channelRowsText("Member");
    const std::string members = channelRowsText("Members");
    // Each case differs from the plain channel in one respect. Among the channels, flag 14 brings
    // the public mark and flag 9 the lock, while 8 brings neither.
    const Case cases[] = {
        {"no members loaded", {"name=Empty", "channel=1", "flag=8"}, false, "0 " + member, false, false, 5},
        {"one member", {"name=One", "channel=1", "flag=8", "members=a@x"}, true, "1 " + member, false, false, 5},
        {"two members, public", {"name=Two", "channel=1", "flag=14", "members=a@x,b@x"}, true, "2 " + members, true,
         false, 5},
        {"forced encryption", {"name=Lock", "channel=1", "flag=9", "members=a@x,b@x"}, true, "2 " + members, false,
         true, 5},
        {"a group chat", {"name=Chat", "flag=16", "members=a@x,b@x"}, true, "2 " + members, false, false, 4},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives the groups the ids g1 to g5 in table order. The checks after the loop
        // rely on this: g2 is the channel One and g3 the channel Two.
        ns::Ref<KLChannelCellView> cell = channelRow(group("g" + std::to_string(++n) + "@conference.x", c.words));
        EXPECT_EQ(!cell->numberTextField()->isHidden(), c.count);
        EXPECT_EQ(cell->numberTextField()->accessibilityLabel(), c.countLabel);
        EXPECT_EQ(!cell->markTextField()->isHidden(), c.mark);
        EXPECT_EQ(!cell->e2eImageView()->isHidden(), c.lock);
        EXPECT_EQ(cell->avatarImageView()->type(), c.avatar);
        // Takes the row out of the window again, so the next case is laid out without it.
        cell->removeFromSuperview();
    }
    // No words are passed, so the group keeps what the loop gave it. The label joins name and
    // count with a comma; for the public channel below, the mark stands between them in brackets.
    EXPECT_EQ(channelRow(group("g2@conference.x", {}))->accessibilityLabel(), "One,1 " + member);
    EXPECT_EQ(channelRow(group("g3@conference.x", {}))->accessibilityLabel(),
              "Two, (" + channelRowsText("LN_Channel_Public_NewIM") + "),2 " + members);
}

TEST_F(ChannelRowsTest, TheNameReadsOnOneLineAndAGroupChatListsItsMembersAsTip)
{
    // The screen names are given to the core before the group is read, so that the member tip has
    // names to list.
    core().messenger().contact("a@x").screenName = "Ann";
    core().messenger().contact("b@x").screenName = "Bob";
    ns::Ref<KLChannelCellView> channel = channelRow(group("n@conference.x", {"name=Line\none", "channel=1", "flag=8"}));
    // A line break in the name must turn into a space, or the second half would drop out of a row
    // that is one line high.
    EXPECT_EQ(channel->nameTextField()->stringValue(), "Line one");
    EXPECT_FALSE(channel->nameTextField()->isDisabledAutoCheckToolTip());

    ns::Ref<KLSessionGroupAdapter> chat = group("c@conference.x", {"name=Ann, Bob", "flag=16", "members=a@x,b@x"});
    ns::Ref<KLChannelCellView> row = channelRow(chat);
    // Makes sure there is a tip at all; otherwise the comparison below could pass with two empty
    // strings.
    ASSERT_FALSE(chat->getMucMemberListToolTip().empty());
    // A group chat's tip is its member list, so the field's own tip check is switched off. For the
    // channel above it stays on.
    EXPECT_TRUE(row->nameTextField()->isDisabledAutoCheckToolTip());
    EXPECT_EQ(row->nameTextField()->toolTip(), chat->getMucMemberListToolTip());
}

TEST_F(ChannelRowsTest, ButtonsShowUnderThePointerAndTheNameKeepsRoomForThem)
{
    ns::Ref<KLChannelCellView> cell = channelRow(group("h@conference.x", {"name=H", "channel=1", "flag=8", "members=a@x,b@x"}));
    // The count's width depends on the font, so it is measured and added to the expected distance
    // instead of being written as a number.
    const double count = cell->numberTextField()->intrinsicContentSize().width;
    EXPECT_EQ(shownButtons(*cell), "-");
    // 20 points are kept free when no button shows. The constraint itself adds the width of the
    // count on top.
    EXPECT_DOUBLE_EQ(cell->nameTrailingConstraint(), 20);
    EXPECT_DOUBLE_EQ(cell->nameTrailConstraint()->constant(), 20 + count);

    hover(*cell, true);
    EXPECT_EQ(shownButtons(*cell), "chat meet more");
    // Three buttons of 24 points plus 35 make 107. When the policy takes the chat button away, two
    // buttons leave 83.
    EXPECT_DOUBLE_EQ(cell->nameTrailingConstraint(), 3 * 24 + 35);
    EXPECT_EQ(cell->meetButton()->toolTip(), channelRowsText("LN_GroupVideoCallBtn_ToolTip_NewIM"));

    KLNewCommonAPI::AccountSwitches switches;
    switches.chatDisabledByPolicy = true;
    KLNewCommonAPI::setAccountSwitches(switches);
    // The row does not follow the account switches by itself; the new setting shows after the next
    // updateUI.
    cell->updateUI();
    EXPECT_EQ(shownButtons(*cell), "meet more");
    EXPECT_DOUBLE_EQ(cell->nameTrailingConstraint(), 2 * 24 + 35);
    EXPECT_DOUBLE_EQ(cell->nameTrailConstraint()->constant(), 2 * 24 + 35 + count);

    // In a meeting the tip invites, whatever the video default.
    ns::UserDefaults::standardUserDefaults()->setBool(false, kKLUserDefaultMeetingStartWithVideo);
    // With the video default off, the meet button changes both its tip and its image.
    cell->updateUI();
    EXPECT_EQ(cell->meetButton()->toolTip(), channelRowsText("LN_GroupNoVideoCallBtn_ToolTip_NewIM"));
    EXPECT_EQ(cell->meetButton()->image()->name(), "NewUI_contacts_without_video");
    // From here the core reports a meeting. The video default stays off, so the invite text has to
    // win over the no-video text checked just before.
    core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{2}));
    cell->updateUI();
    EXPECT_EQ(cell->meetButton()->toolTip(), channelRowsText("Invite to Meeting"));
    // The tip is also given as the accessibility value, so a screen reader has to hear the same
    // change.
    EXPECT_EQ(cell->meetButton()->accessibilityValue(), ns::Value(channelRowsText("Invite to Meeting")));

    // With VoiceOver the selected row shows them, not the hovered one.
    KLAXHelper::setVoiceOverOn(true);
    // The hover flag is still set from above, so the dash shows that hovering no longer counts
    // once VoiceOver runs.
    cell->updateUI();
    EXPECT_EQ(shownButtons(*cell), "-");
    // No updateUI follows: selecting the row has to refresh the buttons by itself.
    cell->setSelected(true);
    EXPECT_EQ(shownButtons(*cell), "meet more");
    EXPECT_EQ(cell->moreButton()->image()->name(), "NewUI_contacts_more_selected");
}

TEST_F(ChannelRowsTest, ButtonsRunTheirBlocksWithTheChannel)
{
    ns::Ref<KLSessionGroupAdapter> channel = group("b@conference.x", {"name=B", "channel=1", "flag=8"});
    ns::Ref<KLChannelCellView> cell = channelRow(channel);
    // One list for the three blocks, so that the order and the number of runs are checked along
    // with the channel each block received.
    std::vector<std::string> ran;
    cell->chatToChannel = [&ran](KLSessionGroupAdapter* g) { ran.push_back("chat " + g->m_gID); };
    cell->meetToChannel = [&ran](KLSessionGroupAdapter* g) { ran.push_back("meet " + g->m_gID); };
    // The row is captured by reference. A copied Ref inside a block that the row itself holds
    // would keep the row alive.
    cell->moreButtonAction = [&ran, &cell](KLChannelCellView* c, ns::Button* b) {
        ran.push_back(std::string("more ") + (c == cell.get() && b == cell->moreButton() ? "here" : "elsewhere"));
    };
    // Brings the buttons on screen first, so that they are clicked in the state in which a user
    // can reach them.
    hover(*cell, true);
    cell->chatButton()->performClick(nullptr);
    cell->meetButton()->performClick(nullptr);
    cell->moreButton()->performClick(nullptr);
    EXPECT_EQ(ran, (std::vector<std::string>{"chat b@conference.x", "meet b@conference.x", "more here"}));
}

TEST_F(ChannelRowsTest, SectionHeadersNameStarredAndAllChannels)
{
    auto starred = KLChannelSectionCellView::cellViewWithObjectValue(
        ns::Value(ns::Ref<ns::Object>(KLChannelSection::starredSection())));
    EXPECT_EQ(starred->identifier(), "kStarredCellView");
    EXPECT_EQ(starred->frame().size, ns::Size(100, 30));
    EXPECT_EQ(starred->btnTitle()->title(), channelRowsText("LN_Starred_NewIM"));
    // The title is a button that only carries the text. Being disabled it takes no click, and the
    // row's own mouseUp runs the block.
    EXPECT_FALSE(starred->btnTitle()->isEnabled());
    auto all = KLChannelSectionCellView::cellViewWithObjectValue(
        ns::Value(ns::Ref<ns::Object>(KLChannelSection::nonStarredSection())));
    EXPECT_EQ(all->btnTitle()->title(), channelRowsText("LN_Channel_AllChannel_NewIM"));
    int clicks = 0;
    all->clickAction = [&clicks](const ns::Value& section) {
        // A wrong object counts as 100, so the expected total of 1 means one run with a real
        // section, not just some run.
        clicks += dynamic_cast<KLChannelSection*>(section.objectPointer()) ? 1 : 100;
    };
    const ns::Ref<ns::Event> up = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, ns::Point{5, 5}, nullptr);
    all->mouseUp(*up);
    EXPECT_EQ(clicks, 1);
}

// --- Contact-group rows ---------------------------------------------------------------------------

TEST_F(ChannelRowsTest, ASectionRowIsABoldTitleAlone)
{
    // Count and unread number are set to values that an ordinary row would show. That they stay
    // hidden is then due to the section flag and not to zeros.
    auto info = groupInfo("Company", 5, 12);
    info->isGroupSection = true;
    info->unreadCount = 3;
    ns::Ref<KLChatGroupCellView> cell = groupRow(info);
    EXPECT_TRUE(cell->expandImageView()->isHidden());
    EXPECT_TRUE(cell->numberTextField()->isHidden());
    EXPECT_TRUE(cell->unreadView()->isHidden());
    EXPECT_TRUE(cell->dropDownButton()->isHidden());
    EXPECT_TRUE(cell->titleTextField()->font()->isBold());
    // The title starts at 24 points here and at 44 in a group row, where the arrow stands before
    // it.
    EXPECT_DOUBLE_EQ(cell->titleLeadingLayout()->constant(), 24);
    EXPECT_TRUE(cell->accessibilityChildren().empty());
    EXPECT_EQ(cell->accessibilityLabel(), "Company");
}

TEST_F(ChannelRowsTest, AGroupRowShowsArrowCountAndBadge)
{
    // With one contact the label uses the singular. The expand flag and the unread count are left
    // untouched, which gives the collapsed arrow and no badge.
    auto one = groupInfo("Solo", 2, 1);
    ns::Ref<KLChatGroupCellView> cell = groupRow(one);
    EXPECT_EQ(cell->numberTextField()->stringValue(), "1");
    EXPECT_EQ(cell->numberTextField()->accessibilityLabel(), "1 " + channelRowsText("Member"));
    EXPECT_FALSE(cell->titleTextField()->font()->isBold());
    EXPECT_DOUBLE_EQ(cell->titleLeadingLayout()->constant(), 44);
    EXPECT_EQ(cell->expandImageView()->image()->name(), "NewUI_chats_collapsed");
    EXPECT_TRUE(cell->unreadView()->isHidden());

    // The counterpart to the row above: two contacts give the plural, the set flag the expanded
    // arrow, and four unread requests the badge.
    auto two = groupInfo("Pair", 2, 2);
    two->isExpand = true;
    two->unreadCount = 4;
    ns::Ref<KLChatGroupCellView> other = groupRow(two);
    EXPECT_EQ(other->numberTextField()->accessibilityLabel(), "2 " + channelRowsText("Members"));
    EXPECT_EQ(other->expandImageView()->image()->name(), "NewUI_chats_expanded");
    EXPECT_FALSE(other->unreadView()->isHidden());
    EXPECT_EQ(other->unreadView()->unreadCount(), 4u);
    EXPECT_EQ(other->unreadView()->accessibilityLabel(), "4 " + channelRowsText("LN_Unread_Request_61304"));

    // A long name stops before a 30-point badge: 280 - 40 - 43 - 32.
    other->unreadView()->setIntrinsicWidth(30);
    // The badge's width is fixed by hand so that the result does not depend on font measurements.
    // The size has to be worked out before layout() uses it for the title: 165 points remain of
    // the row's 280.
    other->unreadView()->calculateSize();
    other->layout();
    EXPECT_DOUBLE_EQ(other->titleWidthLayout()->constant(), 165);
}

TEST_F(ChannelRowsTest, TheMoreButtonShowsOnAHoveredCustomGroupAndOpensTheGroupMenu)
{
    // Hovered but of another type, so that hovering alone is shown not to be enough for the
    // button.
    auto directory = groupInfo("Directory", 5, 3);
    directory->isHoverSelected = true;
    EXPECT_TRUE(groupRow(directory)->dropDownButton()->isHidden()) << "not a custom group";

    auto custom = groupInfo("Friends", KLContactsGroupInfo::kCustomGroupType, 3);
    ns::Ref<KLChatGroupCellView> cell = groupRow(custom);
    EXPECT_TRUE(cell->dropDownButton()->isHidden());
    custom->isHoverSelected = true;
    // The changed hover flag takes effect here. The button then stands where the count was, so the
    // count has to go.
    cell->updateUI();
    EXPECT_FALSE(cell->dropDownButton()->isHidden());
    EXPECT_TRUE(cell->numberTextField()->isHidden()) << "the button takes the count's place";

    // With VoiceOver the selected group shows it, and the count stays.
    custom->isHoverSelected = false;
    // Hover has just been switched off, which leaves the selection as the one thing that can bring
    // up the button.
    KLAXHelper::setVoiceOverOn(true);
    cell->setSelected(true);
    EXPECT_FALSE(cell->dropDownButton()->isHidden());
    EXPECT_FALSE(cell->numberTextField()->isHidden());
    EXPECT_EQ(cell->dropDownButton()->image()->name(), "NewUI_contacts_more_selected");

    // Collects what the row reports about its menu: true when it opens and false when it has
    // closed, in that order and once each.
    std::vector<bool> told;
    cell->willShowMenu = [&told](bool show) { told.push_back(show); };
    cell->dropDownButton()->performClick(nullptr);
    ASSERT_NE(cell->actionMenu(), nullptr);
    ASSERT_TRUE(cell->actionMenu()->shown());
    const auto& items = cell->actionMenu()->itemArray();
    // Fatal, because the lines below index into the array. The separator counts as an item, so
    // three commands make four.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->title(), channelRowsText("LN_Add_Contact_43362"));
    EXPECT_EQ(items[1]->title(), channelRowsText("LN_Rename_Group_43362"));
    EXPECT_TRUE(items[2]->isSeparatorItem());
    EXPECT_EQ(items[3]->title(), channelRowsText("LN_Delete_Group_43362"));
    // Index 1 is Rename. The loop has to run afterwards, before the closing report and the rename
    // sheet are checked.
    cell->actionMenu()->chooseItemAtIndex(1);
    runUntilIdle();
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // The two other commands are run through their handlers, which saves opening the menu again
    // for each.
    cell->onAddContact(nullptr);
    cell->onDeleteGroup(nullptr);
    KLUserManager* users = uiMgr()->userManager();
    ASSERT_NE(users->existingRenameGroupViewController(), nullptr);
    // The sheet must have been given the id of this row's group, xg-Friends as groupInfo built it,
    // and not its name.
    EXPECT_EQ(users->existingRenameGroupViewController()->groupId(), "xg-Friends");
    ASSERT_NE(users->existingAddGroupMembersViewController(), nullptr);
    EXPECT_EQ(users->existingAddGroupMembersViewController()->groupId(), "xg-Friends");
    ASSERT_NE(users->alertPanel(), nullptr);
    // The contacts module does not know this group: the plain title.
    EXPECT_EQ(users->alertPanel()->titleString(), KXBundleHelper::localizedString(KLUserManager::kDeleteGroupKey));
    // Closes the confirmation, so that it is not left open when the fixture takes down the window.
    users->alertPanel()->dismiss();
}

TEST_F(ChannelRowsTest, AClickRunsTheClickBlockAndSelectsNothing)
{
    auto info = groupInfo("Friends", 2, 3);
    ns::Ref<KLChatGroupCellView> cell = groupRow(info);
    int clicks = 0;
    // Adds one only if the block receives the very info object that was put into the row, so the
    // total checks the argument too.
    cell->clickAction = [&clicks, &info](const ns::Value& value) { clicks += value.objectPointer() == info.get(); };
    const ns::Ref<ns::Event> down = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point{5, 5}, nullptr);
    cell->mouseDown(*down);
    // An accessibility press has to take the same way as a mouse click. One of each makes the
    // expected 2, and neither may select the row.
    EXPECT_TRUE(cell->accessibilityPerformPress());
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(cell->isSelected());
}

TEST_F(ChannelRowsTest, TheConnectRowRunsItsItemAndTakesTheFocusOnHover)
{
    auto cell = ns::make<KLChatSipContactsCellView>(ns::Rect(0, 0, 280, 34));
    // This row is set up with an explicit init() before it gets its item; the button that the
    // item's title goes to is used right after.
    cell->init();
    window_->contentView()->addSubview(cell);
    auto item = ns::make<KLContactActionItem>();
    item->title = "Connect your contacts";
    auto target = ns::make<ns::Object>();
    int ran = 0;
    // The item does not keep its target alive. The test holds the one reference, which the last
    // step gives up.
    item->setTarget(target);
    item->setAction([&ran](ns::Object*, KLContactActionItem*) { ++ran; });
    cell->setToActionItem(item);
    EXPECT_EQ(cell->creatBtn()->title(), "Connect your contacts");
    // The spoken label adds to the title that this is a link and that it opens the browser,
    // neither of which the title says.
    EXPECT_EQ(cell->creatBtn()->accessibilityLabel(),
              "Connect your contacts " + channelRowsText("LN_Accessibility_Link_39412") + " " +
                  channelRowsText("LN_Accessibility_OpenDefaultBrowser_39412"));
    cell->creatBtn()->performClick(nullptr);
    EXPECT_EQ(ran, 1);

    // The outline's keyboard hover reaches the link with full keyboard access.
    const bool fullAccess = ns::Control::isFullKeyboardAccessEnabled();
    ns::Control::setFullKeyboardAccessEnabled(true);
    // The hover flag sits on the item and not on the row; updateUI turns it into the window's
    // focus, and gives the focus up again when it is cleared.
    item->isHover = true;
    cell->updateUI();
    EXPECT_EQ(window_->firstResponder(), cell->creatBtn());
    item->isHover = false;
    cell->updateUI();
    EXPECT_NE(window_->firstResponder(), cell->creatBtn());
    ns::Control::setFullKeyboardAccessEnabled(fullAccess);

    // Releasing the target leaves the item with an action but nobody to run it for. The click must
    // then do nothing, and the count stays at 1.
    target.reset();
    cell->creatBtn()->performClick(nullptr);
    EXPECT_EQ(ran, 1) << "no target, no action";
}

} // namespace
} // namespace ptuitest
