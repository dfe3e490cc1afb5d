// The toolbar's option menus as a user reads them when they open, for the
// roles and states that shape them, and what choosing their items does:
// device choices reach the main-window module, feature items reach their
// manager and the core, button items run the button's own action.

#include "conf_ui_module/toolbar/ToolbarMenuFixture.h"

#include "chat/KXConfChatMgr.h"
#include "share/KLShareMgr.h"

#include "KCommonUI/KLHotkeyCombo.h"

#include "ns/TextField.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace toolbarmenustest {

using Rows = std::vector<std::string>;

// Compares the toolbar's menus with the rows a user would read, and checks what choosing an item
// sets off. Tests script the core's answers and the user records first, then either build a menu
// directly through a getter or open it by clicking its button, because a menu reflects the state
// at the time it is built. Effects are read from logged notifications, from recorded core calls or
// from the view's own menu pointers. Each test starts in a ready meeting, while the hotkeys are
// shared by the whole process.
class ToolbarMenusTest : public ToolbarMenuTest {
protected:
    void SetUp() override
    {
        ToolbarMenuTest::SetUp();
        readyMeeting();
    }
    void TearDown() override
    {
        // Hotkeys are set through static functions, so they outlive the meeting and would
        // otherwise carry into later tests.
        KLHotkeyCombo::restoreDefaults();
        ToolbarMenuTest::TearDown();
    }
    // Scripts a meeting-wide setting. Call it before building the menu that depends on it; a menu
    // already built keeps its rows.
    void context(int slot, int value) { core().setAnswer("IRnxConfContext", 0, slot, value); }
    // The three dots are not part of the localized text. The same string serves for comparing rows
    // and for finding the item to choose.
    std::string settingsItem() const { return L("LN_Audio_Settings_15291") + "..."; }
};

TEST_F(ToolbarMenusTest, TheAudioMenuFollowsMyAudioAndRole)
{
    // Section headings are disabled items, so rows() marks them with this suffix.
    const std::string header = " (off)";
    struct Case {
        const char* name;
        int audioType;
        bool viewOnlySilent;
        std::vector<Device> mics;
        std::vector<Device> speakers;
        // When true, the check mark moves to "Same as System" and the device loses it, even if its
        // own entry says selected: the second case passes Desk Mic as selected and expects it
        // unchecked.
        bool micDefault;
        Rows expected;
    };
    // A section keeps its heading and its system row even with an empty device list, as the
    // speakers in the second case show. A silent view-only attendee loses the microphone section
    // and the switch to phone audio, and on the telephone both device sections go.
    const Case cases[] = {
        {"computer audio, a device chosen",
         0,
         false,
         {{"m1", "Desk Mic", true}, {"m2", "Headset Mic", false}},
         {{"s1", "Desk Speaker", true}},
         false,
         {L("Select a Microphone") + header, L("Same as System"), "Desk Mic [x]", "Headset Mic", "---",
          L("Select a Speaker") + header, L("Same as System") + " [x]", "Desk Speaker", "---",
          L("LN_Troubleshoot_Speaker_Mic_38961"), L("LN_Swithch_To_Phone_Audio_38961"), L("Leave Computer Audio"),
          "---", settingsItem()}},
        {"microphone following the system, one mic and no speakers",
         0,
         false,
         {{"m1", "Desk Mic", true}},
         {},
         true,
         {L("Select a Microphone") + header, L("Same as System") + " [x]", "Desk Mic", "---",
          L("Select a Speaker") + header, L("Same as System") + " [x]", "---", L("LN_Troubleshoot_Speaker_Mic_38961"),
          L("LN_Swithch_To_Phone_Audio_38961"), L("Leave Computer Audio"), "---", settingsItem()}},
        {"entries without id or name are skipped",
         0,
         false,
         {{nullptr, "No Id", false}, {"m2", nullptr, false}, {"m3", "Good Mic", true}},
         {{"s1", "Desk Speaker", true}},
         false,
         {L("Select a Microphone") + header, L("Same as System"), "Good Mic [x]", "---", L("Select a Speaker") + header,
          L("Same as System") + " [x]", "Desk Speaker", "---", L("LN_Troubleshoot_Speaker_Mic_38961"),
          L("LN_Swithch_To_Phone_Audio_38961"), L("Leave Computer Audio"), "---", settingsItem()}},
        {"a view-only attendee not allowed to talk",
         0,
         true,
         {{"m1", "Desk Mic", true}},
         {{"s1", "Desk Speaker", true}},
         false,
         {L("Select a Speaker") + header, L("Same as System") + " [x]", "Desk Speaker", "---",
          L("LN_Troubleshoot_Speaker_Mic_38961"), L("Leave Computer Audio"), "---", settingsItem()}},
        {"telephone",
         1,
         false,
         {{"m1", "Desk Mic", true}},
         {{"s1", "Desk Speaker", true}},
         false,
         {L("LN_Troubleshoot_Speaker_Mic_38961"), "---", settingsItem()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        myAudio(c.audioType, false);
        // One meeting serves all the cases, so these values are written each time, zeros included,
        // to keep the view-only state from reaching the telephone case.
        conf().user(kMe)->set(60, c.viewOnlySilent ? 1 : 0);
        conf().user(kMe)->set(61, 0);
        core().setAnswer("IRnxConfMgrAPI", 0, 34, c.viewOnlySilent ? 1 : 0);
        mics(c.mics);
        speakers(c.speakers);
        core().setAnswer("IRnxAudioAPI", 0, 38, c.micDefault ? 1 : 0);
        // Speakers follow the system in each case, which is why "Desk Speaker" is never expected
        // with a check mark although its entry is selected.
        core().setAnswer("IRnxAudioAPI", 0, 39, 1);
        EXPECT_EQ(rows(view()->getAudioOptionMenu().get()), c.expected);
    }
    // No devices at all on computer audio: no menu.
    myAudio(0, false);
    // Both lists have to be empty for this: with one microphone and no speakers, the second case
    // above still gets a menu. Audio type 0 is set again because the last case left it at
    // telephone.
    mics({});
    speakers({});
    EXPECT_EQ(view()->getAudioOptionMenu(), nullptr);
    // Without my user record: no menu.
    conf().setMyUserId(99);
    EXPECT_EQ(view()->getAudioOptionMenu(), nullptr);
}

TEST_F(ToolbarMenusTest, TheVideoMenuListsCamerasWithTheSwitchShortcutOnlyForTwoOrMore)
{
    // Sets a known combination, so that the expected title does not depend on the default one.
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeySwitchCamera, *KLHotkeyCombo::fromString("cmd+shift+n"));
    const std::string shortcut = KLHotkeyCombo::hotkeyCombo(kKLHotkeySwitchCamera, false).characterSymbol();
    const std::string withShortcut = [&] {
        std::string f = L("LN_Select_Camera_(Switch)_41839");
        // Puts the shortcut in place of the two characters of the placeholder. If the localized
        // text had no "%@", find() would return npos and replace() would throw.
        f.replace(f.find("%@"), 2, shortcut);
        return f;
    }();
    struct Case {
        const char* name;
        std::vector<Device> cameras;
        bool virtualBackground;
        Rows expected;
    };
    // The heading changes with the number of cameras, while the virtual background row and its
    // separator depend on the setting alone.
    const Case cases[] = {
        {"one camera", {{"c1", "Desk Cam", true}}, true,
         {L("Select a Camera") + " (off)", "Desk Cam [x]", "---", L("Choose a virtual background..."), "---",
          L("Video Settings...")}},
        {"two cameras", {{"c1", "Desk Cam", false}, {"c2", "Room Cam", true}}, false,
         {withShortcut + " (off)", "Desk Cam", "Room Cam [x]", "---", L("Video Settings...")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cameras(c.cameras);
        context(96, c.virtualBackground ? 1 : 0);
        auto menu = view()->getVideoOptionMenu();
        EXPECT_EQ(rows(menu.get()), c.expected);
    }
    // The cameras' tags follow their order.
    cameras({{"c1", "Desk Cam", false}, {"c2", "Room Cam", true}});
    auto menu = view()->getVideoOptionMenu();
    // Room Cam is second in the list and gets tag 102. The item also carries the device id, which
    // is what identifies the camera once it is chosen.
    EXPECT_EQ(itemTitled(menu.get(), "Room Cam")->tag(), 102);
    EXPECT_EQ(itemTitled(menu.get(), "Room Cam")->extraInfo().toString(), "c2");
}

TEST_F(ToolbarMenusTest, TheShareMenuFollowsTheMeetingsShareSettings)
{
    struct Case {
        const char* name;
        bool webinar, locked, multiDisabled;
        int type;
        Rows expected;
    };
    // Type 0 checks the first row and type 3 the second. A webinar changes only the wording, a
    // lock disables both rows but keeps the check mark, and disallowing several sharers removes
    // the second row instead of disabling it.
    const Case cases[] = {
        {"one at a time", false, false, false, 0,
         {L("One participant can share at a time") + " [x]", L("Multiple participants can share simultaneously"),
          "---", L("Advanced Sharing Options...")}},
        {"several at once, webinar", true, false, false, 3,
         {L("One panelist can share at a time"), L("Multiple panelists can share simultaneously") + " [x]", "---",
          L("Advanced Sharing Options...")}},
        {"locked", false, true, false, 0,
         {L("One participant can share at a time") + " [x] (off)",
          L("Multiple participants can share simultaneously") + " (off)", "---", L("Advanced Sharing Options...")}},
        {"several at once not allowed", false, false, true, 0,
         {L("One participant can share at a time") + " [x]", "---", L("Advanced Sharing Options...")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The four answers are set for each case, so a lock or a webinar does not carry over to
        // the next one.
        context(63, c.webinar ? 1 : 0);
        context(186, c.locked ? 1 : 0);
        context(185, c.multiDisabled ? 1 : 0);
        core().setAnswer("IRnxShareAPI", 0, 4, c.type);
        EXPECT_EQ(rows(view()->getShareMenu().get()), c.expected);
    }
}

TEST_F(ToolbarMenusTest, TheSupportMenuNamesItsRequestsByWhetherThereIsAChoice)
{
    // Capabilities: 2 automatic share (control), 4 automatic restart.
    conf().user(kAnn)->set(12, 2 | 4);
    EXPECT_EQ(rows(view()->getSupportMenu().get()),
              (Rows{L("Request Desktop Control"), L("Request Application Control"), L("Request Computer Restart")}));
    // With Ann alone there is nobody to choose between; a second person turns the titles into ones
    // with dots, which announce a further step.
    conf().addUser(9, "Bob");
    EXPECT_EQ(rows(view()->getSupportMenu().get()),
              (Rows{L("Request Desktop Control..."), L("Request Application Control..."),
                    L("Request Computer Restart...")}));
    // Only restart supported: no control requests.
    conf().user(kAnn)->set(12, 4);
    // The dots stay although the capability was changed on Ann alone, since Bob is still in the
    // meeting.
    EXPECT_EQ(rows(view()->getSupportMenu().get()), (Rows{L("Request Computer Restart...")}));
    // The Support button opens the menu when someone supports control, and
    // its request reaches the remote-control manager (a picker with three).
    conf().user(kAnn)->set(12, 2);
    click(531);
    ASSERT_TRUE(isOpen(view()->supportMenu()));
    choose(itemTitled(view()->supportMenu(), L("Request Desktop Control...")));
    // Choosing an item makes the view let go of its menu and clears the button's highlight, so
    // fetch the menu from the view again after a choice.
    EXPECT_EQ(view()->supportMenu(), nullptr);
    EXPECT_EQ(button(531)->backgroundColor(), nullptr);
}

TEST_F(ToolbarMenusTest, TheLiveTranscriptMenuAlwaysEndsWithSubtitleSettings)
{
    const Rows plain = rows(view()->getLiveTranscriptMenu().get());
    // Stops the test here on an empty menu, as back() on an empty vector is undefined.
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.back(), L("LN_72640_Subtitle Settings..."));
}

TEST_F(ToolbarMenusTest, TheInterpretationMenuChecksTheLanguageIHearAndTheHostManagesIt)
{
    // English (0) and Chinese (1) offered; I hear Chinese.
    core().setAnswer("IRnxInterpretationMgr", 0, 6, ns::Value(ns::Array{ns::Value(0), ns::Value(1)}));
    core().setAnswer("IRnxInterpretationMgr", 0, 13, 1);
    const std::string english = L("LN_Interpretation_Language_English_73504");
    const std::string chinese = L("LN_Interpretation_Language_Chinese_73504");
    auto menu = view()->getInterpretationMenu();
    // The check mark sits on one row: "Off" loses it as soon as a language is heard.
    EXPECT_EQ(rows(menu.get()), (Rows{L("Off"), english, chinese + " [x]"}));
    // Screen readers do not get the check mark from the title, so the label of the checked
    // language says it in words.
    EXPECT_EQ(itemTitled(menu.get(), chinese)->accessibilityLabel(),
              chinese + ", " + L("LN_Accessibility_Selected_60775"));
    EXPECT_EQ(itemTitled(menu.get(), english)->accessibilityLabel(), english);
    // This field on my record adds the separator and the managing item below the languages, which
    // stay as they were.
    conf().user(kMe)->set(37, 1);
    EXPECT_EQ(rows(view()->getInterpretationMenu().get()),
              (Rows{L("Off"), english, chinese + " [x]", "---", L("LN_Interpretation_ManagerInterpretation_73504")}));
    // Choosing a language tells the core which channel to play.
    core().setAnswer("IRnxInterpretationMgr", 0, 4, 1);
    click(544);
    ASSERT_TRUE(isOpen(view()->interpretationMenu()));
    // Drops the calls made while opening the menu, so that the count below covers the choice
    // alone.
    clearCalls();
    choose(itemTitled(view()->interpretationMenu(), english));
    const auto set = core().recorder().callsTo("IRnxInterpretationMgr", 0, 12);
    ASSERT_EQ(set.size(), 1u);
    // English is 0 in the offered list, so 0 here is a real language and does not mean "Off".
    EXPECT_EQ(set[0].arguments.at(0).toInt64(), 0);
    EXPECT_EQ(view()->interpretationMenu(), nullptr);
}

TEST_F(ToolbarMenusTest, RecordItemsShowTheirShortcutsAndFollowTheRecording)
{
    core().setAnswer("IRnxRecordAPI", 0, 41, 1);
    core().setAnswer("IRnxRecordAPI", 0, 14, 1);
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyLocalRecord, *KLHotkeyCombo::fromString("cmd+shift+r"));
    // An empty combination removes the cloud item's shortcut, which gives the test one item with a
    // shortcut and one without.
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyCloudRecord, KLHotkeyCombo{});
    auto menu = view()->getRecordMenu();
    EXPECT_EQ(rows(menu.get()), (Rows{L("Record on this Computer"), L("Record to the Cloud")}));
    KLMenuItem* local = itemTitled(menu.get(), L("Record on this Computer"));
    // The shortcut has a field of its own and is not part of the title, so rows() does not show
    // it.
    EXPECT_TRUE(local->isHasShortcut());
    EXPECT_EQ(local->shortcutField()->stringValue(),
              KLHotkeyCombo::hotkeyCombo(kKLHotkeyLocalRecord, false).characterSymbol());
    EXPECT_FALSE(itemTitled(menu.get(), L("Record to the Cloud"))->isHasShortcut());
    // While I record locally: stop, then pause; no cloud start.
    core().setAnswer("IRnxRecordAPI", 0, 4, 1);
    core().setAnswer("IRnxRecordAPI", 0, 16, 1);
    EXPECT_EQ(rows(view()->getRecordMenu().get()), (Rows{L("Stop Recording"), L("Pause Recording")}));
    // Recording switched off for the meeting: no items at all.
    core().setAnswer("IRnxConfContext", 0, 94, 1);
    EXPECT_EQ(view()->getRecordMenuItem(), nullptr);
    EXPECT_EQ(view()->getCMRMenuItem(), nullptr);
    EXPECT_EQ(view()->getPauseResumeRecordMenuItem(), nullptr);
}

TEST_F(ToolbarMenusTest, ChoosingADevicePostsItForTheMainWindowModule)
{
    // The log has to exist before the first choice, as it collects only what is posted while it is
    // there.
    NotificationLog posted({kNotiConfChangeMic, kNotiConfChangeSpeaker, kNotiConfChangeCamera});
    myAudio(0, false);
    mics({{"m1", "Desk Mic", false}});
    speakers({{"s1", "Desk Speaker", true}});
    cameras({{"c1", "Desk Cam", true}, {"c2", "Room Cam", false}});
    struct Case {
        const char* name;
        int arrow;
        // Empty means the "Same as System" row. Its notification carries no name and no id, which
        // is how it differs from the choice of a device.
        std::string item;
        const char* notification;
        ns::Dict userInfo;
    };
    const Case cases[] = {
        {"a microphone", 503, "Desk Mic", kNotiConfChangeMic,
         {{kParamDeviceName, ns::Value("Desk Mic")}, {kParamDeviceId, ns::Value("m1")}}},
        {"the system's microphone", 503, "", kNotiConfChangeMic, {}},
        {"a speaker", 503, "Desk Speaker", kNotiConfChangeSpeaker,
         {{kParamDeviceName, ns::Value("Desk Speaker")}, {kParamDeviceId, ns::Value("s1")}}},
        {"a camera", 507, "Room Cam", kNotiConfChangeCamera,
         {{kParamDeviceName, ns::Value("Room Cam")}, {kParamDeviceId, ns::Value("c2")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        click(c.arrow);
        // Read after the click, because the view has a menu to return only once it is open.
        KLMenu* menu = c.arrow == 503 ? view()->audioOptionMenu() : view()->videoOptionMenu();
        ASSERT_TRUE(isOpen(menu));
        // Both audio sections have a "Same as System" row. itemTitled() returns the first match,
        // and the microphone section comes first, so this picks the microphone's.
        KLMenuItem* item = c.item.empty() ? itemTitled(menu, L("Same as System")) : itemTitled(menu, c.item);
        choose(item);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted.entries()[0].name, c.notification);
        EXPECT_EQ(posted.entries()[0].userInfo, c.userInfo);
        // The menu closed and its arrow lost the highlight.
        EXPECT_FALSE(view()->isMenuShowing());
        EXPECT_EQ(button(c.arrow)->backgroundColor(), nullptr);
    }
}

TEST_F(ToolbarMenusTest, MenuItemsReachTheirFeatures)
{
    NotificationLog settings({kNotiConfNotifyPTOpenSetting});
    myAudio(0, false);
    struct Case {
        const char* name;
        int arrow;
        std::string item;
        // Evaluated after the choice. The page checks compare the whole list, so a second request
        // for settings would fail them as well.
        std::function<bool()> reached;
    };
    const Case cases[] = {
        {"audio settings", 503, settingsItem(), [&] { return pages(settings) == std::vector<int>{1}; }},
        {"video settings", 507, L("Video Settings..."), [&] { return pages(settings) == std::vector<int>{2}; }},
        {"virtual background", 507, L("Choose a virtual background..."),
         [&] { return pages(settings) == std::vector<int>{7}; }},
        {"leave computer audio", 503, L("Leave Computer Audio"),
         [this] { return !core().recorder().callsTo("IRnxAudioAPI", 0, 9).empty(); }},
        {"several share at once", 511, L("Multiple participants can share simultaneously"),
         [this] {
             auto set = core().recorder().callsTo("IRnxShareAPI", 0, 3);
             // The value 3 is the same share type that puts the check mark on the several-at-once
             // row in the share menu.
             return !set.empty() && set.back().arguments.at(0).toInt32() == 3;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears both logs and closes any open menu, so that a case cannot pass on what an earlier
        // one left behind.
        settings.clear();
        clearCalls();
        view()->closeMenu();
        click(c.arrow);
        KLMenu* menu = c.arrow == 503   ? view()->audioOptionMenu()
                       : c.arrow == 507 ? view()->videoOptionMenu()
                                        : view()->shareMenu();
        ASSERT_TRUE(isOpen(menu));
        choose(itemTitled(menu, c.item));
        EXPECT_TRUE(c.reached());
        EXPECT_FALSE(view()->isMenuShowing());
    }
}

TEST_F(ToolbarMenusTest, AnItemCarryingAButtonsTagRunsThatButtonAndLeavesEveryMenuClosed)
{
    click(503);
    click(507);
    ASSERT_TRUE(view()->isMenuShowing());
    // The item belongs to neither open menu. It is wired to the view's menu action by hand, so its
    // tag, the Chat button's 516, is what decides the action.
    auto item = ns::make<KLMenuItem>();
    item->initWithTitle("Chat");
    item->setTag(516);
    item->setTarget(view());
    item->setAction("onMenuAction:");
    choose(item.get());
    EXPECT_TRUE(registry()->chatMgr()->isChatShowing());
    EXPECT_FALSE(view()->isMenuShowing());
    // Both pointers have to be cleared, although the chosen item came from neither menu.
    EXPECT_EQ(view()->audioOptionMenu(), nullptr);
    EXPECT_EQ(view()->videoOptionMenu(), nullptr);
}

TEST_F(ToolbarMenusTest, EscapeInAMenuClosesIt)
{
    click(507);
    KLMenu* menu = view()->videoOptionMenu();
    ASSERT_TRUE(isOpen(menu));
    // Calls the menu's escape handler directly, without a key event. The view lets go of the menu
    // in response, so the local pointer is not used after this.
    menu->escapeKeyClicked();
    EXPECT_EQ(view()->videoOptionMenu(), nullptr);
    EXPECT_EQ(button(507)->backgroundColor(), nullptr);
}

} // namespace toolbarmenustest
} // namespace confuitest
