// The main tabs: which tabs show and which is chosen, the remembered tab,
// the tab row in the header or along the bottom, the header's search
// field, tip and avatar button, and the banner strip.
#include "MainWindowFixture.h"

#include "chats/KLChatsMgr.h"
#include "contacts/KLAvatarButton.h"
#include "contacts/KLContactsMgr.h"
#include "home/KLHomeMgr.h"
#include "home/KLMeetingListMgr.h"
#include "login/KLProfileMenuController.h"
#include "main_window/KLBannerItem.h"
#include "main_window/KLMainTabsMgr.h"
#include "KCommonUI/KLHMenu.h"
#include "search/KLSearchManager.h"
#include "main_window/widgets/KLTabItem.h"
#include "main_window/widgets/KLTabItemView.h"
#include "main_window/widgets/KLTabWidgets.h"
#include "phone/KLCallMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "search/KLPTSearchField.h"

#include "ns/AttributedString.h"
#include "ca/Layer.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Bundle.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Event.h"
#include "ns/MenuItem.h"
#include "ns/TextField.h"
#include "ns/WindowTreeDump.h"

namespace ptuitest {
namespace {

// Signs in to the app against a recording core and checks the main tabs from outside: what they
// show, where they sit and what they store. A test sets switches, defaults or core answers first,
// then signs in, because the tab list and the first tab are settled during sign-in. It then drives
// the tabs manager, the window or single views, and calls runUntilIdle where layout or a form
// change finishes later. Tests that need a second launch terminate and reset the module and the
// application, while the saved defaults carry over.
class MainTabsTest : public MainWindowTest {
protected:
    // The profile menu controller is reached through a shared instance, so it is reset here, ahead
    // of the base class, and no menu state passes to the next test.
    void TearDown() override
    {
        KLProfileMenuController::resetForTesting();
        MainWindowTest::TearDown();
    }

    // Signs in with every tab manager in place.
    KLMasterWindow* signInWithAllTabs()
    {
        // The managers are installed inside signIn's callback, before the tab list is read. Phone
        // needs no entry here: a plain signIn() already gives Home, Chat, Phone and Meetings, and
        // only Contacts depends on this helper.
        return signIn([] {
            uiMgr()->setChatMgr(ns::make<KLChatsMgr>());
            uiMgr()->setContactsMgr(ns::make<KLContactsMgr>());
            uiMgr()->setMeetingListMgr(ns::make<KLMeetingListMgr>());
        });
    }
    // Asked afresh at each call instead of being stored, so it still gives the right manager after
    // a test has terminated and signed in again.
    static KLMainTabsMgr* tabs() { return mainMgr()->mainTabsMgr(); }
    static std::vector<std::string> titles()
    {
        // Titles are taken in the tab view's own order, so comparing the result checks order as
        // well as presence.
        std::vector<std::string> out;
        for (const auto& item : tabs()->tabView()->tabItems())
            out.push_back(item->text());
        return out;
    }
    // Bar order, which is not the order of the type numbers: Phone is type 8 and stands before
    // Meetings, type 4.
    static std::vector<std::string> all() { return {"Home", "Chat", "Phone", "Meetings", "Contacts"}; }
};

TEST_F(MainTabsTest, TheFiveTabsInBarOrderWithTheirTypes)
{
    KLMasterWindow* window = signInWithAllTabs();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(titles(), all());
    struct Case {
        unsigned type;
        KLTabItemMgr* mgr;
    };
    // Each tab's type is a single bit. The last two rows hold values that name no tab, 0 and the
    // combination 3, and both must fall back to Home.
    const Case cases[] = {
        {1, tabs()->homeMgr()}, {2, uiMgr()->chatMgr()}, {4, uiMgr()->meetingListMgr()},
        {8, uiMgr()->callMgr()}, {16, uiMgr()->contactsMgr()}, {0, tabs()->homeMgr()}, {3, tabs()->homeMgr()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tabs()->mgrWithType(c.type), c.mgr) << c.type;
        // The fallback rows stop here: they return the Home manager, whose own type is 1, so
        // comparing it with 0 or 3 would fail.
        if (c.type == 1 || c.type == 2 || c.type == 4 || c.type == 8 || c.type == 16) {
            EXPECT_EQ(c.mgr->type(), c.type);
            EXPECT_EQ(c.mgr->tabItem(), tabs()->tabItemForAssociatedMgr(c.mgr));
        }
    }
    // A tab needs two different pictures, or the chosen one could not be told from the rest by its
    // image.
    for (const auto& item : tabs()->tabView()->tabItems()) {
        EXPECT_NE(item->image(), nullptr) << item->text();
        EXPECT_NE(item->highlightImage(), nullptr) << item->text();
        EXPECT_NE(item->image(), item->highlightImage());
    }
    // First launch: Home, remembered as the shown tab; Home shows the
    // upcoming meetings, so the Meetings view is loaded too.
    EXPECT_EQ(tabs()->currentType(), 1u);
    EXPECT_TRUE(uiMgr()->meetingListMgr()->isViewLoaded());
    // The tab picked by default is saved as well, not just one the user picks.
    EXPECT_EQ(defaults()->integerForKey(kKLUserDefaultSelectedTabType), 1);
    const std::string dump = ns::dumpWindowTree();
    EXPECT_NE(dump.find("KLHTabView"), std::string::npos);
    // The dump gives the position in the bar, counted from 0, so Home is 0 here although its type
    // is 1.
    EXPECT_NE(dump.find("tabs=5 selected=0"), std::string::npos);
    EXPECT_NE(dump.find("KLTabWidgets"), std::string::npos);
    EXPECT_NE(dump.find("KLAvatarButton"), std::string::npos);
}

TEST_F(MainTabsTest, FirstLaunchTabFollowsTheMessengerSettingThenTheLastTabIsRemembered)
{
    auto switches = KLNewCommonAPI::accountSwitches();
    // Must be set before sign-in, when the first tab is chosen. With no saved tab, this switch
    // makes it Chat, type 2, where the default is Home.
    switches.defaultChatTabForFirstTimeUsers = true;
    KLNewCommonAPI::setAccountSwitches(switches);
    ASSERT_NE(signInWithAllTabs(), nullptr);
    EXPECT_EQ(tabs()->currentType(), 2u);

    // The user picks Meetings; the next sign-in opens it.
    core().recorder().clear();
    // The recorder has just been emptied, so the calls counted below come from this selection and
    // not from sign-in.
    tabs()->selectItemWithAssociatedMgr(uiMgr()->meetingListMgr());
    EXPECT_EQ(tabs()->currentType(), 4u);
    // Showing the Meetings tab is an event the core's web service records.
    const auto events = core().recorder().callsTo("IEventTrackRecord", 0, 5);
    ASSERT_EQ(events.size(), 1u);
    // The whole argument list is compared, in order, so an added, dropped or swapped argument
    // fails here.
    EXPECT_EQ(events[0].arguments, (ns::Array{int64_t{0}, int64_t{9}, int64_t{38}, int64_t{61}}));
    EXPECT_EQ(core().recorder().count("IEventTrackService", 0, 3), 1u);
    EXPECT_EQ(defaults()->integerForKey(kKLUserDefaultSelectedTabType), 4);
    // Acts out quitting and launching again: the module and the application are rebuilt, but the
    // defaults keep the saved type 4 for the next sign-in to read.
    terminate();
    ResetPTUIModuleForTesting();
    ns::Application::resetForTesting();
    ASSERT_NE(signInWithAllTabs(), nullptr);
    EXPECT_EQ(tabs()->currentType(), 4u);
    // Checks that the restored tab is really on screen: its content view must be inside the tab
    // view, not just marked as selected.
    EXPECT_EQ(tabs()->tabView()->selectedTabItem()->contentViewMgr()->view()->superview(), tabs()->tabView());
}

TEST_F(MainTabsTest, FirstLaunchWithoutTheChatSettingOpensHome)
{
    ASSERT_NE(signInWithAllTabs(), nullptr);
    EXPECT_EQ(tabs()->currentMgr(), tabs()->homeMgr());
}

TEST_F(MainTabsTest, ASavedTabThatIsAbsentLeavesTheFirstTab)
{
    // Type 16 is Contacts. The plain signIn() below installs no Contacts manager, so the saved
    // type matches no tab.
    defaults()->setInteger(16, kKLUserDefaultSelectedTabType);
    ASSERT_NE(signIn(), nullptr);
    // No Contacts manager: no Contacts tab.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Home", "Chat", "Phone", "Meetings"}));
    EXPECT_EQ(tabs()->currentType(), 1u);
    // The fallback is saved too: the stored 16 is overwritten with 1, so a later launch starts
    // from Home even if Contacts is there again.
    EXPECT_EQ(defaults()->integerForKey(kKLUserDefaultSelectedTabType), 1);
}

TEST_F(MainTabsTest, ChatTabFollowsThePolicyAndTheAccount)
{
    // Read from the bundle under the same key, so the test follows the localized text instead of
    // holding a copy of it.
    const std::string tip = ns::Bundle::mainBundle()->localizedString("LN_DisableChat_ToolTip_83180");
    struct Case {
        const char* name;
        KLNewCommonAPI::AccountSwitches switches;
        bool chatManager;
        bool present;
        bool enabled;
    };
    // The policy alone leaves the tab visible but disabled. Policy and account together remove it,
    // unless a visible chat manager keeps it, still disabled. Without messaging it is gone
    // whatever the rest says.
    const Case cases[] = {
        {"enabled, no manager", {true, false, false, false}, false, true, true},
        {"policy only", {true, true, false, false}, false, true, false},
        {"policy and account, no manager", {true, true, true, false}, false, false, false},
        {"policy and account, visible manager", {true, true, true, false}, true, true, false},
        {"no messaging", {false, false, false, false}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KLNewCommonAPI::setAccountSwitches(c.switches);
        // Chat is saved as the last tab in every case, so the tab that opens shows whether sign-in
        // was able to choose Chat.
        defaults()->setInteger(2, kKLUserDefaultSelectedTabType);
        ASSERT_NE(signIn([&] {
                      if (c.chatManager)
                          uiMgr()->setChatMgr(ns::make<KLChatsMgr>());
                  }),
                  nullptr);
        // Found by title, because in the cases without a chat manager there is no manager to look
        // the item up by. The plain pointer is used only until terminate() below.
        KLTabItem* chat = nullptr;
        for (const auto& item : tabs()->tabView()->tabItems())
            if (item->text() == "Chat")
                chat = item.get();
        // Also guards the checks below: the rows where the tab is absent leave the pointer null
        // and skip them.
        ASSERT_EQ(chat != nullptr, c.present);
        if (chat) {
            // Being disabled does not stop a tab from being restored: in the visible manager case
            // the item is off and still ends up as the current tab.
            EXPECT_EQ(chat->enable(), c.enabled);
            EXPECT_EQ(chat->toolTip(), c.enabled ? "" : tip);
            // Without a visible manager the saved Chat type chooses nothing.
            EXPECT_EQ(tabs()->currentType(), c.chatManager ? 2u : 1u);
        }
        // Each case needs a launch of its own, since the switches and the manager take effect at
        // sign-in.
        terminate();
        ResetPTUIModuleForTesting();
        ns::Application::resetForTesting();
    }
}

TEST_F(MainTabsTest, HidingATabRebuildsTheListAndKeepsTheOtherItems)
{
    ASSERT_NE(signInWithAllTabs(), nullptr);
    // This is a copy of the list, so it keeps the old items for comparison after the tab view has
    // rebuilt its own.
    const auto before = tabs()->tabView()->tabItems();
    uiMgr()->callMgr()->setVisible(false);
    const auto after = tabs()->tabView()->tabItems();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Home", "Chat", "Meetings", "Contacts"}));
    // The sizes are asserted first because the indexing below would otherwise read past the end.
    ASSERT_GE(before.size(), 5u);
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    // Phone stood at index 2, so Meetings moves from 3 to 2 and Contacts from 4 to 3. The same
    // item objects must be reused, not new ones with equal titles.
    EXPECT_EQ(after[2], before[3]);
    EXPECT_EQ(after[3], before[4]);
    EXPECT_EQ(tabs()->widgets()->arrangedSubviews().size(), 4u);
    // Each tab takes 72 points, so the row shrinks from 360 to 288 while its height stays 50.
    EXPECT_EQ(tabs()->widgets()->frame().size, ns::MakeSize(4 * 72, 50));
    // Hiding a tab that is already hidden must change nothing.
    uiMgr()->callMgr()->setVisible(false);
    EXPECT_EQ(tabs()->tabView()->tabItems().size(), 4u);
    uiMgr()->callMgr()->setVisible(true);
    // Phone returns to its place between Chat and Meetings and is not added at the end.
    EXPECT_EQ(titles(), all());
}

TEST_F(MainTabsTest, TheRowSitsInTheHeaderClearOfTheSearchField)
{
    KLMasterWindow* window = signInWithAllTabs();
    ASSERT_NE(window, nullptr);
    KLTabWidgets* row = tabs()->widgets();
    ns::View* header = tabs()->headerView();
    ASSERT_EQ(row->superview(), header);
    // Five tabs of 72 points each make 360.
    EXPECT_EQ(row->frame().size, ns::MakeSize(360, 50));
    EXPECT_EQ(row->autoresizingMask(), 45u);
    // 960 wide: centred, clear of the search field.
    EXPECT_EQ(ns::midX(row->frame()), ns::midX(header->bounds()));
    EXPECT_LT(ns::maxX(row->frame()), tabs()->searchField()->frame().origin.x - 8);
    // The field may grow leftwards from its fixed right edge until it is 12 points from the row,
    // so its limit depends on where the row ends.
    EXPECT_EQ(tabs()->searchFieldMaxWidth(), ns::maxX(tabs()->searchField()->frame()) - ns::maxX(row->frame()) - 12);

    // Narrower: the row is pushed left, at least 8 points short of the
    // search field.
    window->setFrame(ns::Rect(100, 100, 760, 660), true);
    // Resizing only marks the row for an update, and the run loop does the work. Reading the row's
    // frame before runUntilIdle could give the old position.
    EXPECT_TRUE(tabs()->isWidgetUpdatePending());
    runUntilIdle();
    EXPECT_FALSE(tabs()->isWidgetUpdatePending());
    EXPECT_LE(ns::maxX(row->frame()), tabs()->searchField()->frame().origin.x - 8);
}

TEST_F(MainTabsTest, CompressedFormMovesTheRowToTheBottomOfTheTabs)
{
    KLMasterWindow* window = signInWithAllTabs();
    ASSERT_NE(window, nullptr);
    KLTabWidgets* row = tabs()->widgets();
    // The row is one view that moves between two parents, so the pointer taken above stays good
    // through both switches.
    window->toggleCompress(nullptr);
    // Faded out while the window changes form.
    EXPECT_EQ(row->alphaValue(), 0);
    runUntilIdle();
    EXPECT_EQ(row->superview(), tabs()->tabView());
    // The tab view must also know the row as its own, not merely hold it as a subview. Going back
    // to the full form clears this again.
    EXPECT_EQ(tabs()->tabView()->widgets(), row);
    EXPECT_EQ(row->alphaValue(), 1);
    // With the row out of the header nothing there limits the search field, so the fixed default
    // applies in place of the measured width.
    EXPECT_EQ(tabs()->searchFieldMaxWidth(), KLMainTabsMgr::kSearchFieldDefaultMaxWidth);

    window->toggleCompress(nullptr);
    runUntilIdle();
    EXPECT_EQ(row->superview(), tabs()->headerView());
    EXPECT_EQ(tabs()->tabView()->widgets(), nullptr);
}

TEST_F(MainTabsTest, NextTabMenuAndPhoneKeypadKeys)
{
    KLMasterWindow* window = signInWithAllTabs();
    ASSERT_NE(window, nullptr);
    // Leaving a tab closes the alert view over it.
    window->setAlertView(ns::make<ns::View>());
    // The step follows bar order: Home, Chat, then Phone, which gives the types 1, 2 and 8.
    mainMgr()->onSelectNextTab(nullptr);
    EXPECT_EQ(window->alertView(), nullptr);
    EXPECT_EQ(tabs()->currentType(), 2u);
    mainMgr()->onSelectNextTab(nullptr);
    EXPECT_EQ(tabs()->currentType(), 8u);

    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    // A keypad digit reaches the call only when a call is on and the Phone tab is showing. Both
    // hold for the first key press below.
    sip->setInSIPCall(true);
    auto digit = ns::Event::keyEvent(ns::EventType::KeyDown, 19, "2", window);
    window->sendEvent(*digit);
    EXPECT_EQ(sip->dtmfDigits(), "2");
    // Moves from Phone to Meetings with the call still on. The same key press must now add no
    // digit, so the string stays "2".
    mainMgr()->onSelectNextTab(nullptr);
    window->sendEvent(*digit);
    EXPECT_EQ(sip->dtmfDigits(), "2");
    // Wrapping round from the last tab.
    mainMgr()->onSelectNextTab(nullptr);
    // The step before this one went from Meetings to Contacts, the last tab, and this one passes
    // the end and lands on Home.
    mainMgr()->onSelectNextTab(nullptr);
    EXPECT_EQ(tabs()->currentType(), 1u);
}

TEST_F(MainTabsTest, HeaderTipSearchFieldAndAvatarButton)
{
    ASSERT_NE(signIn(), nullptr);
    ns::TextField* tip = tabs()->txtHearderTip();
    EXPECT_TRUE(tip->isHidden());
    tabs()->setHeaderTip("Connecting...", nullptr);
    EXPECT_FALSE(tip->isHidden());
    EXPECT_EQ(tip->stringValue(), "Connecting...");
    // An empty text is the way to take the tip away: it hides the field instead of showing a blank
    // one.
    tabs()->setHeaderTip("", nullptr);
    EXPECT_TRUE(tip->isHidden());

    EXPECT_FALSE(tabs()->searchField()->isHidden());
    KLAvatarButton* avatar = tabs()->btnUser();
    EXPECT_TRUE(avatar->isDropDown());
    EXPECT_TRUE(avatar->ignoresMultiClick());
    EXPECT_NE(avatar->image(), nullptr);
    // The click goes through the button's own action, so this also checks that the button is wired
    // to the shared menu controller.
    avatar->performClick(nullptr);
    auto* menu = KLProfileMenuController::sharedController();
    ASSERT_TRUE(menu->shown());
    // Anchored by its top-right corner at the button's bottom-right corner.
    const ns::Rect button = avatar->window()->convertRectToScreen(avatar->convertRectToView(avatar->bounds(), nullptr));
    const ns::Rect popped = menu->profileMenu()->window()->frame();
    EXPECT_EQ(ns::maxX(popped), ns::maxX(button));
    // Vertical coordinates grow upwards, so the button's origin.y is its lower edge and the menu's
    // maxY its upper one. Equal values mean the menu hangs directly below the button.
    EXPECT_EQ(ns::maxY(popped), button.origin.y);
    menu->close();
    // The demo profile has no picture: the initials of its name.
    EXPECT_FALSE(menu->hasAvatar());
    std::string initials;
    ASSERT_NE(avatar->image(), nullptr);
    // The image keeps a record of its drawing operations. The text pieces are joined in order, so
    // it does not matter whether the initials were drawn as one string or letter by letter.
    if (auto ops = avatar->image()->recordedOps()) {
        for (const auto& op : *ops)
            if (const auto* text = std::get_if<ns::DrawOp::Text>(&op.payload); text && text->text)
                initials += text->text->string();
    }
    EXPECT_EQ(initials, "DU");
}

TEST_F(MainTabsTest, SignInRegistersTheSearchFieldAndShowsTheProfilesPicture)
{
    // A picture from the app's own bundle is used, so the path handed to the profile names a file
    // that exists.
    const auto picture = ns::Bundle::mainBundle()->pathForResource("Avatar_Default", "png", "images");
    ASSERT_TRUE(picture.has_value());
    // The answer has to be in place before sign-in, because the picture is looked up while signing
    // in.
    core().setAnswer("ISCVPTUserProfile", 0, 43, ns::Value(*picture));
    ASSERT_NE(signIn([] { KLPTUIMgr::UIMgr()->didLogin(); }), nullptr);
    // The header's field is the one the search manager trusts.
    ASSERT_NE(KLSearchManager::sharedManager(), nullptr);
    EXPECT_EQ(KLSearchManager::sharedManager()->trustSearchField(), tabs()->searchField());
    // The counterpart of the demo profile, for which hasAvatar() is false and the button shows
    // initials.
    EXPECT_TRUE(KLProfileMenuController::sharedController()->hasAvatar());
    EXPECT_NE(tabs()->btnUser()->image(), nullptr);
}

// The avatar button draws through its layers: the user's picture (here the
// initials) clipped to a rounded square, a shade while the pointer is over
// it, and the presence in its tool tip and accessibility label.
TEST_F(MainTabsTest, TheAvatarButtonShowsThePictureAndThePresence)
{
    ASSERT_NE(signIn(), nullptr);
    runUntilIdle();
    KLAvatarButton* avatar = tabs()->btnUser();
    ASSERT_NE(avatar->window(), nullptr);
    ASSERT_NE(avatar->avatarLayer(), nullptr) << "the layers are made when the button enters a window";
    EXPECT_TRUE(avatar->wantsUpdateLayer());
    // The picture sits 2 points in from the button's left and lower edges.
    EXPECT_EQ(avatar->avatarLayer()->frame(), ns::Rect(2, 2, 28, 28));
    EXPECT_EQ(avatar->avatarLayer()->cornerRadius(), 8);
    EXPECT_TRUE(avatar->avatarLayer()->masksToBounds());
    ASSERT_NE(avatar->image(), nullptr);
    // The layer shows the very image object the button holds, not a redrawn copy.
    EXPECT_EQ(avatar->avatarLayer()->contents(), avatar->image());
    EXPECT_TRUE(avatar->maskLayer()->isHidden());

    auto entered = ns::Event::trackingEvent(ns::EventType::MouseEntered, {}, avatar->window(), nullptr);
    // The event is handed straight to the button, so the test does not depend on where the pointer
    // is or on tracking areas.
    avatar->mouseEntered(*entered);
    runUntilIdle();
    EXPECT_FALSE(avatar->maskLayer()->isHidden()) << "hovered: the shade covers the picture";
    EXPECT_EQ(avatar->maskLayer()->frame(), avatar->avatarLayer()->frame());

    struct Case {
        int64_t presence;
        int64_t status;
        const char* text;
    };
    // The status refines presence 2 only: 3, 2 and 4 each have a text of their own, and 0 gives
    // the general meeting text. An unknown presence such as 9 reads as offline, like 0.
    const Case cases[] = {{1, 0, "Away"},
                          {2, 3, "LN_In_Call_Label_64477"},
                          {2, 2, "LN_In_Calendar_Event_69117"},
                          {2, 4, "LN_Presenting_93139"},
                          {2, 0, "LN_In_Kelo_Meeting_Label_19901"},
                          {3, 0, "Available"},
                          {4, 0, "LN_Do_Not_Disturb_19901"},
                          {0, 0, "LN_Offline_19901"},
                          {9, 0, "LN_Offline_19901"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The status goes in before the presence, so the text is read only once both values of the
        // pair are in place.
        avatar->setPresenceStatus(c.status);
        avatar->setPresence(c.presence);
        const std::string text = KXBundleHelper::localizedString(c.text);
        // A key without a translation would show up here as text still holding its "LN_" prefix.
        EXPECT_EQ(text.find("LN_"), std::string::npos) << "the presence has English words";
        EXPECT_EQ(avatar->toolTip(), text);
        EXPECT_NE(avatar->accessibilityLabel().find(", " + text + ", "), std::string::npos)
            << avatar->accessibilityLabel();
        // rfind with start position 0 tries only the beginning of the string, so a result of 0
        // means the label starts with this text.
        EXPECT_EQ(avatar->accessibilityLabel().rfind("Corvane, ", 0), 0u) << avatar->accessibilityLabel();
        EXPECT_EQ(avatar->presence(), c.presence);
    }

    // The account's type is asked of the core each time the presence is shown.
    const bool paid[] = {false, true};
    for (bool isPaid : paid) {
        core().setAnswer("ICVPTAppAPI", 1, 168, ns::Value(isPaid));
        // Emptied in each pass, so exactly one question must come from this pass alone.
        core().recorder().clear();
        // The second pass sets the same presence, 3, again. The core must still be asked, so
        // neither an unchanged presence nor the earlier answer may cut the update short.
        avatar->setPresence(3);
        const std::string label = avatar->accessibilityLabel();
        EXPECT_NE(label.find(isPaid ? ", Pro account" : ", Basic account"), std::string::npos) << label;
        const auto asked = core().recorder().callsTo("ICVPTAppAPI", 1, 168);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].arguments.at(0).toInt64(), 1);
    }
}

TEST_F(MainTabsTest, SearchFieldIsHiddenWithoutMessaging)
{
    KLNewCommonAPI::setAccountSwitches({false, false, false, false});
    KLMasterWindow* window = signIn();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(tabs()->searchField()->isHidden());

    // The hidden field still bounds the row: at 650 wide it stops 8 short.
    if (window->isCompressed()) {
        // The row is in the header only in the full form, so a window that came up compressed is
        // expanded first.
        window->setCompressed(false);
        runUntilIdle();
    }
    // 650 is the narrowest width that keeps the full form.
    window->setFrame(ns::Rect(100, 100, 650, 660), true);
    runUntilIdle();
    ASSERT_FALSE(window->isCompressed());
    KLTabWidgets* row = tabs()->widgets();
    // The comparison below makes sense only while the row and the field share the header's
    // coordinates. In the compressed form the row belongs to the tab view.
    ASSERT_EQ(row->superview(), tabs()->headerView());
    EXPECT_LE(ns::maxX(row->frame()), tabs()->searchField()->frame().origin.x - 8);
}

TEST_F(MainTabsTest, TheAvailableBannerOfHighestPriorityShows)
{
    KLMasterWindow* window = signInWithAllTabs();
    ASSERT_NE(window, nullptr);
    // The heights 30 and 44 differ, so the height of the strip tells which banner it is showing.
    auto low = KLBannerItem::itemWithContentView(ns::make<ns::View>(ns::Rect(0, 0, 100, 30)), 1);
    // A banner may carry a condition that is asked with the window's form. This one accepts only
    // the full form.
    auto high = KLBannerItem::itemWithContentView(ns::make<ns::View>(ns::Rect(0, 0, 100, 44)), 5,
                                                  [](unsigned, bool compressed) { return !compressed; });
    tabs()->addBannerItem(low);
    tabs()->addBannerItem(high);
    // Adding the same item twice or adding null must have no effect: two items here and Home's two
    // make four.
    tabs()->addBannerItem(high);
    tabs()->addBannerItem(nullptr);
    // Beside the Home tab's own new-version banner, which stays away
    // until a new version is known, and its upcoming-meeting banner, which
    // stays away while the window is wide.
    EXPECT_EQ(tabs()->bannerItems().size(), 4u);
    EXPECT_EQ(tabs()->preferredBannerItem(), high.get());
    EXPECT_TRUE(high->isActive());
    EXPECT_FALSE(low->isActive());
    ns::View* strip = tabs()->bannerView();
    const ns::Rect bounds = tabs()->view()->bounds();
    EXPECT_FALSE(strip->isHidden());
    // The strip takes the top 44 points across the full width, and the tab view gets exactly what
    // is left below it.
    EXPECT_EQ(strip->frame(), ns::Rect(0, bounds.size.height - 44, bounds.size.width, 44));
    EXPECT_EQ(high->contentView()->superview(), strip);
    EXPECT_EQ(tabs()->tabView()->frame(), ns::Rect(0, 0, bounds.size.width, bounds.size.height - 44));

    // Compressed, the high banner declines: the low one shows.
    window->toggleCompress(nullptr);
    runUntilIdle();
    EXPECT_EQ(tabs()->preferredBannerItem(), low.get());
    EXPECT_EQ(low->contentView()->superview(), strip);
    // A banner that loses its place must have its view taken out of the strip, or the two contents
    // would lie on top of each other.
    EXPECT_EQ(high->contentView()->superview(), nullptr);
    EXPECT_EQ(strip->frame().size.height, 30);

    // The showing banner goes first. The high one still declines the compressed form, so the strip
    // must end up empty and the tab view must get its full height back.
    tabs()->removeBannerItem(low.get());
    tabs()->removeBannerItem(high.get());
    EXPECT_TRUE(strip->isHidden());
    EXPECT_TRUE(strip->subviews().empty());
    EXPECT_EQ(tabs()->tabView()->frame(), tabs()->view()->bounds());
}

TEST_F(MainTabsTest, CleanUpLeavesNothingObserved)
{
    ASSERT_NE(signIn(), nullptr);
    // Holds the manager past its cleanUp, so its state can still be read below.
    auto tabsRef = ns::refOf(tabs());
    // A settings menu whose item points back at its owner.
    auto menu = ns::make<KLHMenu>();
    int chosen = 0;
    auto item = ns::make<ns::MenuItem>("Settings");
    item->setActionHandler([&](ns::Object*) { ++chosen; });
    menu->addItem(item);
    tabsRef->setMenuSetting(menu);
    // Counted after the menu is set and just before cleanUp, so the difference is what cleanUp
    // itself removes.
    const size_t before = ns::NotificationCenter::defaultCenter().observerCount();
    tabsRef->cleanUp();
    // The tabs' three, the Home tab's two (start type, new version) and
    // the three of its upcoming list's scrolling table.
    EXPECT_EQ(ns::NotificationCenter::defaultCenter().observerCount(), before - 8);
    EXPECT_EQ(tabsRef->homeMgr(), nullptr);
    EXPECT_EQ(tabsRef->widgets(), nullptr);
    EXPECT_EQ(tabsRef->menuSetting(), nullptr);
    // The test still holds the menu, so it outlives cleanUp. It must have been emptied, not merely
    // let go.
    EXPECT_EQ(menu->numberOfItems(), 0);
    // The item is alive through the test's own reference, which makes it possible to prove that
    // its handler was dropped along with the link back to the owner.
    item->sendAction();
    EXPECT_EQ(chosen, 0) << "the item no longer reaches its action";
}

} // namespace
} // namespace ptuitest
