// The application's Meeting and View menus during a meeting: inserted once
// at meeting ready, revalidated each time they open (titles, visibility and
// enabled states for the roles and modes that shape them), carrying the hot
// keys' key equivalents, acting through the features, and gone with the
// meeting.

#include "conf_ui_module/toolbar/ToolbarMenuFixture.h"

#include "chat/KXConfChatMgr.h"
#include "toolbar/KLMeetingMenuMgr.h"
#include "toolbar/KLMeetingViewMenuMgr.h"
#include "toolbar/KLViewMenuMgr.h"

#include "KCommonUI/KLHotkeyCombo.h"

#include "ns/Application.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace confuitest {
namespace meetingviewmenutest {

using Rows = std::vector<std::string>;

// Gives each test a small main menu of its own, into which the meeting's menus are inserted, and
// reads a menu as plain rows of text. Tests change the meeting or the core's answers, call open()
// to have the menu revalidated as on a real opening, and then compare the rows or choose an item
// by its title.
class MeetingViewMenuTest : public ToolbarMenuTest {
protected:
    void SetUp() override
    {
        ToolbarMenuTest::SetUp();
        // The main menu belongs to the shared application object, so the previous one is held by a
        // reference and put back in TearDown.
        previous_ = ns::refOf(ns::Application::shared().mainMenu());
        mainMenu_ = ns::make<ns::Menu>("Main");
        // The order counts: the meeting's menus are expected right behind the first entry and
        // before "Edit".
        for (const char* title : {"Corvane", "Edit", "Window", "Help"}) {
            auto item = ns::make<ns::MenuItem>(title);
            item->setSubmenu(ns::make<ns::Menu>(title));
            mainMenu_->addItem(item);
        }
        ns::Application::shared().setMainMenu(mainMenu_);
    }
    void TearDown() override
    {
        // The base fixture goes first, while the test's menu is still the main menu, so that
        // whatever it removes is taken from there and not from the restored one.
        ToolbarMenuTest::TearDown();
        ns::Application::shared().setMainMenu(previous_);
        // Shortcuts are set through static calls and outlive the meeting; without this a test that
        // changes one would affect those after it.
        KLHotkeyCombo::restoreDefaults();
    }
    Rows topTitles() const
    {
        Rows out;
        for (const auto& item : mainMenu_->itemArray())
            out.push_back(item->title());
        return out;
    }
    KLMeetingMenuMgr* meetingMgr() const { return registry()->meetingViewMenuMgr()->meetingMenuMgr(); }
    KLViewMenuMgr* viewMgr() const { return registry()->meetingViewMenuMgr()->viewMenuMgr(); }
    // The menu as the user sees it on opening: filled and validated; hidden
    // items left out, disabled ones marked.
    static Rows open(ns::Menu* menu)
    {
        // The delegate must run before update(): it fills and adapts the items, and update() then
        // works out which of them are enabled. A menu without a delegate is only validated.
        if (auto* delegate = menu->delegate())
            delegate->menuNeedsUpdate(menu);
        menu->update();
        Rows out;
        for (const auto& item : menu->itemArray()) {
            // Tested before the separator, so that a hidden separator leaves no "---" row.
            if (item->isHidden())
                continue;
            if (item->isSeparatorItem()) {
                out.push_back("---");
                continue;
            }
            // The marks follow the title in a fixed order: a checked and disabled item "A" reads
            // "A [x] (off)".
            std::string row = item->title();
            if (item->state() == ns::MenuItemState::On)
                row += " [x]";
            if (!item->isEnabled())
                row += " (off)";
            out.push_back(row);
        }
        return out;
    }
    static void choose(ns::Menu* menu, const std::string& title)
    {
        // The search uses the bare title without the marks of open(). Titles change when a menu is
        // opened, so the title to pass is the one from the latest open(). If there is none, the
        // assertion ends only this helper and no action is performed.
        const int64_t index = menu->indexOfItemWithTitle(title);
        ASSERT_GE(index, 0) << title;
        menu->performActionForItemAtIndex(index);
    }
    // The answer 2 makes me count as sending a share, 0 as not sending.
    void sending(bool on) { core().setAnswer("IRnxShareAPI", 0, 5, on ? 2 : 0); }

    ns::Ref<ns::Menu> previous_;
    ns::Ref<ns::Menu> mainMenu_;
};

TEST_F(MeetingViewMenuTest, MeetingReadyInsertsTheMenusOnceAndTheMeetingsEndTakesOnlyThemAway)
{
    startMeeting();
    // Starting the meeting is not enough; the menus come only once it is ready.
    EXPECT_EQ(topTitles(), (Rows{"Corvane", "Edit", "Window", "Help"}));
    meetingReady();
    runFor(0.01);
    EXPECT_EQ(topTitles(), (Rows{"Corvane", L("Meeting"), L("LN_Home_View_NewIM"), "Edit", "Window", "Help"}));
    EXPECT_TRUE(meetingMgr()->isMeetingMenuAppended());
    EXPECT_TRUE(viewMgr()->isViewMenuAppended());
    // A repeated ready event must not insert the menus again: four entries of the test and two of
    // the meeting make six.
    registry()->meetingViewMenuMgr()->onConfReady();
    EXPECT_EQ(topTitles().size(), 6u);
    // Another module's menu goes in before them meanwhile.
    auto other = ns::make<ns::MenuItem>("Other");
    // Inserting at index 1 moves the meeting's menus from 1 and 2 to 2 and 3. Removing them by
    // remembered positions would take "Other" away, so they have to be found by their items.
    mainMenu_->insertItem(other, 1);
    registry()->meetingViewMenuMgr()->cleanup();
    EXPECT_EQ(topTitles(), (Rows{"Corvane", "Other", "Edit", "Window", "Help"}));
}

TEST_F(MeetingViewMenuTest, TheItemsCarryTheHotKeysKeyEquivalents)
{
    // This shortcut is set before the meeting, so the item must pick it up when it is made; the
    // later change checks that an existing item is updated too.
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyOnOffAudio, *KLHotkeyCombo::fromString("cmd+shift+a"));
    startMeeting();
    meetingReady();
    ns::Menu* meeting = meetingMgr()->meetingMenu();
    ns::MenuItem* mute = meetingMgr()->outlet(KLMeetingMenuMgr::kMuteAudio);
    EXPECT_EQ(mute->keyEquivalent(), "a");
    EXPECT_EQ(mute->keyEquivalentModifierMask(), ns::EventModifier::Command | ns::EventModifier::Shift);
    // A change of the shortcut reaches the item.
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyOnOffAudio, *KLHotkeyCombo::fromString("cmd+ctrl+m"));
    // `mute` is still the item fetched before the change, which shows that it is altered in place
    // and not replaced.
    EXPECT_EQ(mute->keyEquivalent(), "m");
    // Keep on top has no hot key.
    EXPECT_EQ(meetingMgr()->outlet(KLMeetingMenuMgr::kFloatOnTop)->keyEquivalent(), "");
    ASSERT_NE(meeting, nullptr);
    ns::Menu* view = viewMgr()->viewMenu();
    struct Case {
        int tag;
        const char* hotkey;
    };
    for (const Case& c : {Case{100, kKLHotkeyParticipants}, Case{101, kKLHotkeyOnOffChat},
                          Case{104, kKLHotkeyShowHideFitbar}}) {
        SCOPED_TRACE(c.tag);
        // The expected key is read from the current shortcut and not written out, so the test does
        // not depend on what the defaults are.
        const KLHotkeyCombo combo = KLHotkeyCombo::hotkeyCombo(c.hotkey, false);
        EXPECT_EQ(view->itemWithTag(c.tag)->keyEquivalent(), combo.key);
    }
    EXPECT_EQ(view->itemWithTag(103)->keyEquivalent(), "");
}

TEST_F(MeetingViewMenuTest, TheMeetingMenuFollowsTheRoleAndModeWhenItOpens)
{
    startMeeting();
    meetingReady();
    runFor(0.01);
    ns::Menu* meeting = meetingMgr()->meetingMenu();
    myAudio(0, true);
    // A participant with computer audio, muted, video off.
    const Rows participant = open(meeting);
    ASSERT_FALSE(participant.empty());
    EXPECT_EQ(participant.front(), L("Unmute Audio"));
    EXPECT_NE(std::find(participant.begin(), participant.end(), L("Start Video")), participant.end());
    EXPECT_NE(std::find(participant.begin(), participant.end(), L("Switch Camera") + " (off)"), participant.end());
    EXPECT_NE(std::find(participant.begin(), participant.end(), L("Enter Full Screen")), participant.end());
    EXPECT_NE(std::find(participant.begin(), participant.end(), L("Invite")), participant.end());
    EXPECT_EQ(std::find(participant.begin(), participant.end(), L("LN_Hotkey_Revoke_Remote_Control_41839")),
              participant.end());
    // Telephone audio names the telephone.
    myAudio(1, false);
    const Rows telephone = open(meeting);
    ASSERT_FALSE(telephone.empty());
    EXPECT_EQ(telephone.front(), L("Mute Telephone"));
    // A view-only attendee: audio, video and camera off, Invite and the
    // recording items gone.
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    const Rows viewOnly = open(meeting);
    ASSERT_FALSE(viewOnly.empty());
    // The audio and video rows stay in the menu but are disabled, while Invite and the recording
    // items are hidden and so missing from the rows.
    EXPECT_EQ(viewOnly.front(), L("Mute Telephone") + " (off)");
    EXPECT_NE(std::find(viewOnly.begin(), viewOnly.end(), L("Start Video") + " (off)"), viewOnly.end());
    EXPECT_EQ(std::find(viewOnly.begin(), viewOnly.end(), L("Invite")), viewOnly.end());
    for (const char* record : {"Record", "Record on this Computer", "Record to the Cloud", "Pause Recording"})
        EXPECT_EQ(std::find(viewOnly.begin(), viewOnly.end(), L(record)), viewOnly.end()) << record;
    // The view-only answer is taken back so that the minimal view is checked for an ordinary
    // participant.
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 0);
    // In minimal view: keep on top is gone, the item offers to leave it.
    main()->enterMinimalViewMode();
    runFor(0.01);
    const Rows minimal = open(meeting);
    EXPECT_EQ(std::find(minimal.begin(), minimal.end(), L("LN_Keep_On_Top_35039")), minimal.end());
    EXPECT_NE(std::find(minimal.begin(), minimal.end(), L("Exit Minimal View")), minimal.end());
    main()->exitMinimalViewMode();
    runFor(0.01);
}

TEST_F(MeetingViewMenuTest, TheViewMenuShowsTheSharingItemsOnlyWhileISendAShare)
{
    startMeeting();
    meetingReady();
    runFor(0.01);
    ns::Menu* view = viewMgr()->viewMenu();
    EXPECT_EQ(open(view), (Rows{L("Show Manage Participants"), L("Show Chat")}));
    sending(true);
    const Rows sharing = open(view);
    // At least four rows: the two that are there without a share, the separator, and one or more
    // sharing items. The assertion also protects the access to sharing[2].
    ASSERT_GE(sharing.size(), 4u);
    EXPECT_EQ(sharing[2], "---");
    EXPECT_EQ(sharing.back(), L("LN_Meeting_Fit_Show_Floating_Meeting_Controls_63634"));
    // With the share ended, the later comparisons can again expect exactly the two plain rows.
    sending(false);
    // The chat item follows the chat and goes when chat is off.
    choose(view, L("Show Chat"));
    EXPECT_TRUE(registry()->chatMgr()->isChatShowing());
    EXPECT_EQ(open(view), (Rows{L("Show Manage Participants"), L("Close Chat")}));
    choose(view, L("Close Chat"));
    EXPECT_FALSE(registry()->chatMgr()->isChatShowing());
    // Choosing acts on the item at once, but its title turns to "Close" only when the menu is
    // opened again.
    choose(view, L("Show Manage Participants"));
    const Rows participantsShown = open(view);
    ASSERT_FALSE(participantsShown.empty());
    EXPECT_EQ(participantsShown.front(), L("Close Manage Participants"));
}

TEST_F(MeetingViewMenuTest, TheMeetingMenusCommandsReachTheCore)
{
    startMeeting();
    meetingReady();
    runFor(0.01);
    ns::Menu* meeting = meetingMgr()->meetingMenu();
    // Computer audio that is not muted, so that the first row reads "Mute Audio", the title the
    // first case looks for.
    myAudio(0, false);
    conf().user(kMe)->set(16, ns::Value(ns::Array{ns::Value(1), ns::Value(0)}));
    struct Case {
        std::string item;
        const char* interface;
        int base;
        int slot;
    };
    const Case cases[] = {
        {L("Mute Audio"), "IRnxAudioAPI", 0, 37},
        {L("Start Video"), "IRnxVideoAPI", 1, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Opening the menu brings its titles up to date and may ask the core for things itself.
        // The calls are therefore cleared after it, leaving only those made by the chosen command.
        open(meeting);
        clearCalls();
        choose(meeting, c.item);
        EXPECT_FALSE(core().recorder().callsTo(c.interface, c.base, c.slot).empty());
    }
    // Gallery view from the menu: the window switches and the item offers
    // the way back.
    const Rows before = open(meeting);
    // This part runs only when the menu offers the item; otherwise the test ends here without
    // checking the switch.
    if (std::find(before.begin(), before.end(), L("Gallery View")) != before.end()) {
        choose(meeting, L("Gallery View"));
        runFor(0.1);
        EXPECT_TRUE(main()->isWallViewMode());
        const Rows after = open(meeting);
        EXPECT_NE(std::find(after.begin(), after.end(), L("Speaker View")), after.end());
    }
}

TEST_F(MeetingViewMenuTest, EnterFullScreenPutsTheMeetingWindowAtItsScreensFrame)
{
    startMeeting();
    meetingReady();
    runFor(0.01);
    ns::Menu* meeting = meetingMgr()->meetingMenu();
    const Rows before = open(meeting);
    ASSERT_NE(std::find(before.begin(), before.end(), L("Enter Full Screen")), before.end());
    choose(meeting, L("Enter Full Screen"));
    // Two seconds of virtual time let the change to full screen finish before the frame is read.
    runFor(2.0);
    ASSERT_NE(window()->screen(), nullptr);
    // The comparison is with the whole frame of the screen, not with the part left free by the
    // menu bar and the Dock.
    EXPECT_TRUE(ns::equalRects(window()->frame(), window()->screen()->frame()));
    const Rows after = open(meeting);
    EXPECT_NE(std::find(after.begin(), after.end(), L("Exit Full Screen")), after.end());
    choose(meeting, L("Exit Full Screen"));
    runFor(2.0);
    EXPECT_FALSE(ns::equalRects(window()->frame(), window()->screen()->frame()));
}

} // namespace meetingviewmenutest
} // namespace confuitest
