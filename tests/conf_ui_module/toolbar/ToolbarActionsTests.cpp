// The toolbar's buttons at work in a ready meeting over the simulated core:
// each click reaches its feature, an arrow opens and closes its menu, a
// mouse-down outside an open menu closes it, shortcut changes refresh the
// buttons, the microphone level animates and Chat and Participants flash.

#include "conf_ui_module/toolbar/ToolbarMenuFixture.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "chat/KXConfChatMgr.h"
#include "participants/KXHCWindowController.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfButtonContainer.h"

#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLUIInterfaceBridge.h"

#include "ns/Color.h"
#include "ns/NotificationCenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace confuitest {
namespace toolbaractionstest {

// Notes the join-audio window's requests, which has no window of its own yet.
class AudioInfoHeard : public KLAudioMgr {
public:
    // Counts the request and opens nothing, so a test can tell from the number how often a click
    // fell through to the audio window.
    void showAudioInfoWindow() override { ++infoWindows; }
    int infoWindows = 0;
};

// Adds two helpers to the menu fixture: a check by name on the recorded core calls, and a swap of
// the audio manager for the counting one above.
class ToolbarActionsTest : public ToolbarMenuTest {
protected:
    // Matches the end of a recorded name together with the space before it, so "MuteMyAudio"
    // matches "X MuteMyAudio" but not "X UnMuteMyAudio". It looks through all names callNames()
    // returns, so clear the calls before the step under test.
    bool called(const std::string& name) const
    {
        // Kept in a local so that begin() and end() come from the same container.
        const auto names = callNames();
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& n) { return n.size() >= name.size() && n.ends_with(" " + name); });
    }
    // The returned pointer owns nothing. Once the local reference goes, it is good just as long as
    // the registry holds on to this manager.
    AudioInfoHeard* installAudioInfoHeard()
    {
        auto heard = ns::make<AudioInfoHeard>();
        registry()->setAudioMgr(heard);
        return heard.get();
    }
};

// Runs one table of clicks in a single meeting. The state carries over from row to row, so the
// second click on chat or participants has to undo the first.
TEST_F(ToolbarActionsTest, EachButtonReachesItsFeature)
{
    readyMeeting();
    // Audio on the computer and not muted, which is why the click on 501 below has to end in a
    // mute call.
    myAudio(0, false);
    // My camera is there, my video off.
    conf().user(kMe)->set(16, ns::Value(ns::Array{ns::Value(1), ns::Value(0)}));
    // Starts listening before the first click, as the audio settings row is judged by the page
    // number in the notification.
    NotificationLog settings({kNotiConfNotifyPTOpenSetting});
    struct Case {
        const char* name;
        int tag;
        // A function rather than a value, because the state has to be read after the click and not
        // while the table is built.
        std::function<bool()> reached;
    };
    // The order matters: swapping the two rows of a pair, such as chat docks and chat closes
    // again, would make both fail.
    const Case cases[] = {
        {"chat docks", 516, [this] { return registry()->chatMgr()->isChatShowing(); }},
        {"chat closes again", 516, [this] { return !registry()->chatMgr()->isChatShowing(); }},
        {"participants open", 525, [this] { return main()->plistMgr()->isPlistViewShowing(); }},
        {"participants close again", 525, [this] { return !main()->plistMgr()->isPlistViewShowing(); }},
        {"audio mutes me", 501, [this] { return called("MuteMyAudio"); }},
        {"video starts mine", 506, [this] { return called("StartMyVideo"); }},
        {"share offers the selection window", 510, [this] { return registry()->shareMgr()->isSelectShareWindowShowing(); }},
        {"hand goes up", 528, [this] { return called("RaiseHand"); }},
        {"hand comes down", 528, [this] { return called("LowerHand"); }},
        {"audio settings open the main-window settings on the Audio page", 500,
         [&] { return pages(settings) == std::vector<int>{1}; }},
        {"leave asks for confirmation", 520,
         [] { return KXLeaveConfConfirmWindowController::sharedLeaveWindow() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls and settings requests are emptied before each click, so one left by an earlier row
        // cannot satisfy this one.
        clearCalls();
        settings.clear();
        click(c.tag);
        EXPECT_TRUE(c.reached());
    }
}

// Covers both refusals with one button: first with Ann in the meeting, then with me alone. Each
// time the alert's text tells the reason and no menu may exist.
TEST_F(ToolbarActionsTest, SupportAloneOrUnavailableSaysSoInsteadOfAMenu)
{
    readyMeeting();
    KXAlertManager* alerts = registry()->alertManager();
    click(531);
    // Has to stop the test when there is no alert, since the next check reads through the pointer.
    ASSERT_NE(alerts->normalAlert(), nullptr);
    EXPECT_EQ(alerts->normalAlert()->alertContent(),
              L("Support session is not available to the current participant."));
    EXPECT_EQ(view()->supportMenu(), nullptr);
    conf().removeUser(kAnn);
    click(531);
    EXPECT_EQ(alerts->normalAlert()->alertContent(),
              L("No one is available to support, you are the only participant in the meeting."));
    EXPECT_EQ(view()->supportMenu(), nullptr);
}

// Goes through three states of the same arrow: computer audio with devices, telephone audio, and
// computer audio without devices. The first toggles a menu, the other two ask for the audio
// window.
TEST_F(ToolbarActionsTest, TheAudioArrowTogglesItsMenuButOnTelephoneOpensTheAudioWindow)
{
    readyMeeting();
    // Replaces the manager before any click, so the count starts at 0 and each fallback below adds
    // exactly one.
    AudioInfoHeard* audio = installAudioInfoHeard();
    myAudio(0, false);
    click(503);
    ASSERT_TRUE(isOpen(view()->audioOptionMenu()));
    // The reference keeps the panel alive after the menu is dropped, so its visibility can still
    // be asked once audioOptionMenu() is null.
    ns::Ref<KLMenuWindow> panel = ns::refOf(view()->audioOptionMenu()->window());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_NE(itemTitled(view()->audioOptionMenu(), L("Same as System")), nullptr);
    // The menu opens above the arrow, which keeps the highlight meanwhile.
    const ns::Rect arrow = view()->buttonFrameWithTag(503);
    // Screen y grows upwards, so the panel's origin is its lower edge. An arrow at y 10 with
    // height 40 needs a panel starting at 50 or higher.
    EXPECT_GE(panel->frame().origin.y, arrow.origin.y + arrow.size.height);
    // The highlight is read as a background colour that is set while the menu is open and null
    // again after it closes.
    ASSERT_NE(button(503)->backgroundColor(), nullptr);
    // Clicking the arrow again closes the menu and opens nothing.
    click(503);
    EXPECT_EQ(view()->audioOptionMenu(), nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(button(503)->backgroundColor(), nullptr);
    // Still 0, so the second click just closed the menu and did not go on to the audio window.
    EXPECT_EQ(audio->infoWindows, 0);
    // On telephone audio: the audio window, never a menu.
    myAudio(1, false);
    click(503);
    EXPECT_EQ(view()->audioOptionMenu(), nullptr);
    EXPECT_EQ(audio->infoWindows, 1);
    // No devices at all: no menu, the audio window instead.
    myAudio(0, false);
    // Audio is back on the computer here, so the empty device lists, not the telephone, are what
    // sends the click to the audio window. The count goes from 1 to 2.
    mics({});
    speakers({});
    click(503);
    EXPECT_EQ(view()->audioOptionMenu(), nullptr);
    EXPECT_EQ(audio->infoWindows, 2);
}

// With an empty camera list there is nothing to choose from, so the click has to post a settings
// request for page 2 and leave no menu behind.
TEST_F(ToolbarActionsTest, TheVideoArrowWithoutCamerasOpensTheVideoSettings)
{
    readyMeeting();
    NotificationLog settings({kNotiConfNotifyPTOpenSetting});
    cameras({});
    click(507);
    EXPECT_EQ(view()->videoOptionMenu(), nullptr);
    EXPECT_EQ(pages(settings), std::vector<int>{2});
}

// Checks both the place and the kind of the event: a press of any of the three buttons elsewhere
// closes the menu, while a release, or a press on the arrow or the menu, does not.
TEST_F(ToolbarActionsTest, AMouseDownOutsideAnOpenMenuAndItsButtonClosesIt)
{
    readyMeeting();
    myAudio(0, false);
    struct Case {
        const char* name;
        // Worked out when the row runs, because the menu's frame exists only once the menu is
        // open.
        std::function<ns::Point()> where;
        ns::EventType type;
        bool closes;
    };
    const Case cases[] = {
        {"left down elsewhere", [this] { return windowMiddle(); }, ns::EventType::LeftMouseDown, true},
        {"right down elsewhere", [this] { return windowMiddle(); }, ns::EventType::RightMouseDown, true},
        {"other down elsewhere", [this] { return windowMiddle(); }, ns::EventType::OtherMouseDown, true},
        {"left up elsewhere", [this] { return windowMiddle(); }, ns::EventType::LeftMouseUp, false},
        {"down on the arrow itself", [this] { return middleOf(view()->buttonFrameWithTag(503)); },
         ns::EventType::LeftMouseDown, false},
        {"down on the menu", [this] { return middleOf(view()->audioOptionMenu()->window()->frame()); },
         ns::EventType::LeftMouseDown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The arrow toggles, so clicking it while the menu is open would close it. The first four
        // rows open the menu here; the release in the fourth leaves it open, and the last two
        // reuse it.
        if (!isOpen(view()->audioOptionMenu()))
            click(503);
        ASSERT_TRUE(isOpen(view()->audioOptionMenu()));
        mouseAt(c.where(), c.type);
        // A press on the arrow must leave the menu to the click that follows. If the press closed
        // it, that click would find no menu and open it again.
        EXPECT_EQ(isOpen(view()->audioOptionMenu()), !c.closes);
    }
}

// One button with several outcomes: the recording state and the kinds on offer choose between
// menu, cloud, local, pause and stop. Log lines, core calls and menu rows show which way was
// taken.
TEST_F(ToolbarActionsTest, TheRecordButtonOpensItsMenuOrStartsAndItsHalvesPauseOrStop)
{
    readyMeeting();
    // Collects the second argument of each matching call whose first is "RecordUI". The size is
    // tested before the arguments are indexed, so calls of another shape are passed over.
    auto monitorLines = [this] {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 37))
            if (call.arguments.size() == 2 && call.arguments[0].toString() == "RecordUI")
                out.push_back(call.arguments[1].toString());
        return out;
    };
    // Sets all the answers together on every row, so nothing from the row before shines through.
    // The last three answers follow recordingLocally and must agree.
    auto recordState = [this](bool cloud, bool localDisabled, bool recordingLocally) {
        core().setAnswer("IRnxRecordAPI", 0, 41, cloud ? 1 : 0);
        core().setAnswer("IRnxRecordAPI", 0, 14, 1);
        core().setAnswer("IRnxConfContext", 0, 97, localDisabled ? 1 : 0);
        core().setAnswer("IRnxRecordAPI", 0, 4, recordingLocally ? 1 : 0);
        core().setAnswer("IRnxRecordAPI", 0, 16, recordingLocally ? 1 : 0);
        core().setAnswer("IRnxRecordAPI", 0, 12, recordingLocally ? 1 : 0);
    };
    const ns::Rect frame = view()->buttonFrameWithTag(521);
    // Quarter points keep well away from the middle, where the halves meet: on a button 80 wide
    // they lie 20 and 60 from its left edge.
    const ns::Point leftHalf(frame.origin.x + frame.size.width / 4, frame.origin.y + 5);
    const ns::Point rightHalf(frame.origin.x + frame.size.width * 3 / 4, frame.origin.y + 5);
    struct Case {
        const char* name;
        bool cloud, localDisabled, recording;
        ns::Point pointer;
        std::vector<std::string> log;
        const char* coreCall;  // null: none expected
        std::vector<std::string> menu;
    };
    // Cloud with local recording allowed gives the menu, and a single remaining kind starts at
    // once. While recording, the pointer's half decides instead.
    const Case cases[] = {
        {"both kinds: the menu", true, false, false, leftHalf, {"onRecordButtonClicked, open record menu"}, nullptr,
         {L("Record on this Computer"), L("Record to the Cloud")}},
        {"cloud only: starts in the cloud", true, true, false, leftHalf, {"onRecordButtonClicked, onCMRRecord"},
         nullptr, {}},
        {"local only: starts here", false, false, false, leftHalf, {"onRecordButtonClicked, onRecord"}, nullptr, {}},
        {"recording, left half: pauses", false, false, true, leftHalf, {}, "PauseLocalRecording", {}},
        {"recording, right half: stops", false, false, true, rightHalf, {}, "StopRecording", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row leaves its menu open, and a click would then close it instead of acting on
        // the new state.
        view()->closeMenu();
        recordState(c.cloud, c.localDisabled, c.recording);
        clearCalls();
        // click() is given just a tag, so the pointer has to be in the right half beforehand for
        // the button to tell pause from stop.
        ns::Application::shared().moveMouseTo(c.pointer);
        click(521);
        const auto lines = monitorLines();
        // Looks for each expected line anywhere among the collected ones, so further log lines do
        // not fail the row.
        for (const auto& line : c.log)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        if (c.coreCall) {
            EXPECT_TRUE(called(c.coreCall));
        }
        // An empty list in the table means that no menu rows may be there after the click.
        EXPECT_EQ(rows(view()->recordMenu()), c.menu);
    }
    // Clicking again closes the open record menu.
    view()->closeMenu();
    // The same state as the first row, so this click opens the menu that the next one has to
    // close.
    recordState(true, false, false);
    click(521);
    ASSERT_TRUE(isOpen(view()->recordMenu()));
    // Drops the lines of the opening click, so the close line found below belongs to the second
    // one.
    clearCalls();
    click(521);
    EXPECT_EQ(view()->recordMenu(), nullptr);
    const auto lines = monitorLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "onRecordButtonClicked, close record menu"), lines.end());
}

// Clears the view's state bits, posts the change and compares what came back. A full refresh
// restores the earlier value, while one limited to a named shortcut does not.
TEST_F(ToolbarActionsTest, AShortcutChangeRefreshesTheButtonsItNamesOrAllWhenItNamesNone)
{
    readyMeeting();
    myAudio(0, false);
    struct Case {
        const char* name;
        // The last two rows have the key but no usable name in it: empty text and a number. Both
        // must be treated like no user info at all.
        ns::Dict userInfo;
        bool everyButton;
    };
    const Case cases[] = {
        {"the audio shortcut", {{kKLHotkeyName, ns::Value(kKLHotkeyOnOffAudio)}}, false},
        {"another shortcut", {{kKLHotkeyName, ns::Value(kKLHotkeyJumpToChat)}}, false},
        {"no user info", {}, true},
        {"an empty name", {{kKLHotkeyName, ns::Value("")}}, true},
        {"a name that is not text", {{kKLHotkeyName, ns::Value(42)}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken while the buttons are fully up to date, as it is the measure of a complete
        // refresh.
        const uint64_t before = view()->buttonState();
        view()->setButtonState(0);
        ns::NotificationCenter::defaultCenter().postNotification(
            ns::Notification(kKLHotkeyValueDidChanged, nullptr, c.userInfo));
        if (c.everyButton)
            EXPECT_EQ(view()->buttonState(), before);
        else
            EXPECT_NE(view()->buttonState(), before);
        // Fills the state again after a partial refresh; otherwise the next row would take an
        // incomplete value as its measure.
        view()->updateAllButtons();
    }
    // The audio shortcut's change reaches the audio button's tooltip.
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyOnOffAudio, *KLHotkeyCombo::fromString("cmd+shift+y"));
    // Nothing is posted by hand this time, so setting the combination has to announce the change
    // itself for the tooltip to show the new key.
    EXPECT_NE(button(501)->toolTip().find("Y"), std::string::npos) << button(501)->toolTip();
    // The combinations are set through static calls and would outlast this test, so later ones
    // would otherwise meet cmd+shift+y.
    KLHotkeyCombo::restoreDefaults();
}

// Feeds levels through the core's answer and lets the timer run one period at a time, reading the
// button's image after each.
TEST_F(ToolbarActionsTest, TheMicrophoneLevelAnimatesOnTheTenthSecondTimer)
{
    readyMeeting();
    myAudio(0, false);
    core().setAnswer("IRnxAudioAPI", 0, 10, 3);
    // This call starts the timer, given audio that is on and not muted; setting the level alone is
    // not relied on here.
    view()->activeSpeakerChanged();
    ASSERT_TRUE(view()->isAudioTimerRunning());
    runFor(0.1);
    EXPECT_EQ(button(501)->image()->name(), "toolbar_mic_active3");
    struct Tick {
        int level;
        const char* image;
    };
    // Level 0 has no numbered image but falls back to the plain one, so the row after it shows
    // that the animation picks up again.
    for (const Tick& t : {Tick{7, "toolbar_mic_active7"}, Tick{0, "toolbar_mute_voip_normal"},
                          Tick{1, "toolbar_mic_active1"}}) {
        SCOPED_TRACE(t.level);
        core().setAnswer("IRnxAudioAPI", 0, 10, t.level);
        runFor(0.1);
        EXPECT_EQ(button(501)->image()->name(), t.image);
    }
    // A level the bundle has no image for leaves the last one.
    core().setAnswer("IRnxAudioAPI", 0, 10, 999);
    // The image looked up for 999 does not exist, so the button keeps the one for level 1 from the
    // last row.
    runFor(0.1);
    EXPECT_EQ(button(501)->image()->name(), "toolbar_mic_active1");
    // Muting stops the timer and brings back the mute button's own image.
    myAudio(0, true);
    view()->activeSpeakerChanged();
    EXPECT_FALSE(view()->isAudioTimerRunning());
    // rfind with position 0 gives 0 exactly when the name starts with the prefix:
    // "toolbar_mic_active1" gives 0, "toolbar_mute_voip_normal" gives npos.
    EXPECT_NE(button(501)->image()->name().rfind("toolbar_mic_active", 0), 0u);
}

TEST_F(ToolbarActionsTest, ChatAndParticipantsFlashOnOddTicksAndMoreStandsInForAHiddenChat)
{
    readyMeeting();
    const auto orange = ns::Color::deviceRGB(1.0, 0.431, 0.0);
    // A button without a normal background counts as not orange, so the null test has to come
    // before the comparison.
    auto isOrange = [&](KLButton* b) {
        auto c = b->normalBackgroundColor();
        return c && c->isEqual(orange.get());
    };
    struct Tick {
        int ticket;
        bool odd;
    };
    // Ticket 3 shows that the flash comes on again after an even tick, and 0 counts as even, so
    // the loop ends with plain buttons.
    for (const Tick& t : {Tick{1, true}, Tick{2, false}, Tick{3, true}, Tick{0, false}}) {
        SCOPED_TRACE(t.ticket);
        view()->flashChatButtonWithTimerTicket(t.ticket);
        view()->flashParticipantButtonWithTimerTicket(t.ticket);
        EXPECT_EQ(isOrange(button(516)), t.odd);
        EXPECT_EQ(isOrange(button(525)), t.odd);
        EXPECT_EQ(button(516)->image()->name(), t.odd ? "toolbar_chat_flash_normal" : "toolbar_chat_normal");
        // Chat is on the toolbar: More stays as it is.
        EXPECT_FALSE(isOrange(button(526)));
    }
    // Chat hidden under More: More flashes in its place, without images.
    window()->setFrame(ns::Rect(window()->frame().origin, ns::Size(500, 600)), true);
    // Lets the loop run briefly so the narrower layout is in place before the overflow is asked
    // for.
    runFor(0.01);
    ASSERT_TRUE(view()->isOverflowed(516));
    for (const Tick& t : {Tick{1, true}, Tick{2, false}}) {
        SCOPED_TRACE(t.ticket);
        view()->flashChatButtonWithTimerTicket(t.ticket);
        // The same chat call as before now colours button 526, because 516 is overflowed.
        EXPECT_EQ(isOrange(button(526)), t.odd);
        EXPECT_EQ(button(526)->image()->name(), "toolbar_more_normal");
    }
}

// Hands events straight to the container's receiveEvent() and checks both sides: the container
// forgets the menu, and the menu itself goes off the screen.
TEST_F(ToolbarActionsTest, TheButtonContainersMenuClosesOnAMouseDownOutsideIt)
{
    readyMeeting();
    KXConfButtonContainer* container = toolbar()->buttonContainer();
    ASSERT_NE(container, nullptr);
    struct Case {
        const char* name;
        bool onMenu;
        ns::EventType type;
        bool closes;
    };
    const Case cases[] = {
        {"left down elsewhere", false, ns::EventType::LeftMouseDown, true},
        {"right down elsewhere", false, ns::EventType::RightMouseDown, true},
        {"left up elsewhere", false, ns::EventType::LeftMouseUp, false},
        {"down on the menu", true, ns::EventType::LeftMouseDown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh menu for each row, as the container lets go of the last one when it closes.
        auto menu = ns::make<KLMenu>();
        menu->init();
        auto item = ns::make<KLMenuItem>();
        item->initWithTitle("Ann");
        menu->addItem(item);
        menu->setMenuDelegate(container);
        menu->popUpMenuAtLocation(windowMiddle());
        container->setNoVideoUserMenu(menu);
        // The menu pops up in the middle of the window, so a point outside the window is sure to
        // miss it.
        const ns::Point where = c.onMenu ? middleOf(menu->window()->frame()) : outsideWindow();
        // Pointer and event name the same place, so the result does not depend on which of them is
        // consulted.
        ns::Application::shared().moveMouseTo(where);
        container->receiveEvent(*ns::Event::mouseEvent(c.type, where, nullptr));
        EXPECT_EQ(container->noVideoUserMenu() == nullptr, c.closes);
        // The local reference keeps the menu alive after the container dropped it, so it can still
        // be asked.
        EXPECT_EQ(menu->isShowing(), !c.closes);
        // Rows that expect no closing leave their menu up; this takes it away before the next one
        // opens.
        container->closeMenu();
    }
}

// Needs no meeting, as both the edition and the question are static. The edition set last stays in
// force after the test.
TEST_F(ToolbarActionsTest, ThePartnerBuildOffersNoTelephone)
{
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::Brontel);
    EXPECT_FALSE(KXConfToolbarView::isSupportTelephonyOEX());
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
    EXPECT_TRUE(KXConfToolbarView::isSupportTelephonyOEX());
}

} // namespace toolbaractionstest
} // namespace confuitest
