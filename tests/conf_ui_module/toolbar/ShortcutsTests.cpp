// The meeting's keyboard shortcuts by injected keys: the accessibility
// setting decides whether the system-wide bindings act, each command's
// guard, push-to-talk held, tapped, repeated and refused, Esc for the
// hidden share controls, and the keys the meeting takes from other
// applications.
#include "conf_ui_module/video/VideoFixture.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KXHCWindowController.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KLShortcuts.h"

#include "KCommonUI/KLHotkeyCombo.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace shortcutstest {

using namespace ns::EventModifier;

// Starts a ready meeting in an active application, sends keys to it or to another application, and
// reads from the simulated core's recorded calls which commands came through.
class ShortcutsTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        startReadyMeeting();
        // My camera is there, not sending.
        setVideo(kMe, false, k720p);
        speaker(kAnn);
        ASSERT_NE(shortcuts(), nullptr);
        // Application shortcuts need the application active and a window with the keyboard.
        // Checking it here keeps a refused shortcut in a test from being nothing more than a key
        // that went nowhere.
        ns::Application::shared().activateIgnoringOtherApps();
        window()->makeKeyAndOrderFront();
        ASSERT_EQ(ns::Application::shared().keyWindow(), window());
    }
    void TearDown() override
    {
        // The combinations are static state of KLHotkeyCombo and outlast the meeting, so a test's
        // own keys would otherwise stay bound in the next test.
        KLHotkeyCombo::restoreDefaults();
        VideoTest::TearDown();
    }
    KLShortcuts* shortcuts() const { return registry()->shortCutsMgr(); }
    KLAudioMgr* audio() const { return registry()->audioMgr(); }
    // The user's system-wide meeting shortcuts setting, then the bridge's
    // reset as the main-window module asks for it.
    void setGlobalSetting(bool on)
    {
        // Writing the setting alone changes nothing for the bindings; the reset after it reads the
        // value and pauses or resumes the system-wide ones.
        KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(KLShortcuts::kGlobalShortcutsSettingKey, on);
        shortcuts()->resetShortcutRegistration();
    }
    // A shortcut the user gave a combination (and system-wide scope).
    static void configure(const char* identifier, KLHotkeyCombo combo, bool global)
    {
        KLHotkeyCombo::setHotkeyCombo(identifier, combo);
        KLHotkeyCombo::setGlobal(identifier, global);
    }
    static void key(ns::EventType type, const KLHotkeyCombo& combo, bool repeat = false)
    {
        // The event takes the application's normal path, so what has the keyboard and which
        // bindings are active both decide where it ends.
        ns::Application::shared().postKeyEvent(type, 0, combo.key, combo.modifierFlags, repeat);
    }
    static void press(const KLHotkeyCombo& combo)
    {
        key(ns::EventType::KeyDown, combo);
        key(ns::EventType::KeyUp, combo);
    }
    // The same keys in another application.
    static void pressElsewhere(const KLHotkeyCombo& combo)
    {
        for (ns::EventType type : {ns::EventType::KeyDown, ns::EventType::KeyUp})
            ns::Application::shared().postEventForOtherApplication(
                *ns::Event::keyEvent(type, 0, combo.key, nullptr, combo.modifierFlags));
    }
    size_t userCommands(int command)
    {
        size_t count = 0;
        // Commands share one call and differ in its first argument. The tests below use 36 for
        // raising the hand, 37 for lowering it and 50 for unmuting all.
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 16))
            count += call.arguments.at(0).toInt64() == command ? 1 : 0;
        return count;
    }
    // My video started or stopped.
    size_t myVideoStarts()
    {
        // Starting and stopping are separate calls, and the sum counts either, so a test need not
        // follow which way the toggle goes.
        return core().recorder().count("IRnxVideoAPI", 1, 46) + core().recorder().count("IRnxVideoAPI", 1, 47);
    }
    // Joined by computer audio, muted or not.
    void joinAudio(bool muted)
    {
        // Audio type 0 is computer audio. In the user's attribute 15 the third element is the
        // muted flag, so joinAudio(true) stores {0, 0, 1, 0}.
        core().setAnswer("IRnxAudioAPI", 0, 8, 0);
        conf().user(kMe)->set(15, ns::Array{0, 0, muted ? 1 : 0, 0});
    }
    std::vector<std::string> muteCalls()
    {
        // The calls are listed in the order made, "0" for unmuting and "1" for muting. One talk
        // therefore reads {"0", "1"}, and a repeated or missing call shows at once.
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxAudioAPI", 0, 37))
            out.push_back(call.arguments.at(0).toString());
        return out;
    }
};

// A view that takes the keyboard and counts the key presses reaching it.
class KeyRecorder : public ns::View {
public:
    using ns::View::View;
    // Without this the window would refuse to make the view its first responder. keyDown keeps the
    // event and does not pass it further.
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(ns::Event&) override { ++downs; }
    int downs = 0;
};

// The raise-hand keys are never configured in the test that presses them, so they stand for the
// binding the application starts with.
const KLHotkeyCombo kRaiseHand{"y", Option};
const KLHotkeyCombo kVideo{"v", Command | Shift};

TEST_F(ShortcutsTest, WithTheSettingOffOnlyTheApplicationsBindingsAct)
{
    configure(kKLHotkeyOnOffVideo, kVideo, true);
    // Drops what the meeting's start recorded, so the counts below hold only the calls made by the
    // keys.
    clearCalls();
    // Absent setting: off from the meeting's start.
    EXPECT_TRUE(shortcuts()->isPaused(true));
    // The argument picks the group: true asks about the system-wide bindings, false about those of
    // the application. Only the first group follows the setting.
    EXPECT_FALSE(shortcuts()->isPaused(false));
    press(kVideo);
    press(kRaiseHand);
    // A system-wide binding stays quiet even with the meeting's own window in front while the
    // setting is off.
    EXPECT_EQ(myVideoStarts(), 0u);
    EXPECT_EQ(userCommands(36), 1u) << "raise hand is the application's";
    EXPECT_TRUE(shortcuts()->globalShortcutSymbols().empty());

    // Switched on: the next reset resumes the system-wide bindings, which
    // act in other applications too.
    setGlobalSetting(true);
    EXPECT_FALSE(shortcuts()->isPaused(true));
    press(kVideo);
    EXPECT_EQ(myVideoStarts(), 1u);
    ns::Application::shared().deactivate();
    pressElsewhere(kVideo);
    pressElsewhere(kRaiseHand);
    // The counts run on through the test: one start from the press in the application and one from
    // the press elsewhere make two, while raise hand stays at the one from before.
    EXPECT_EQ(myVideoStarts(), 2u);
    EXPECT_EQ(userCommands(36), 1u) << "raise hand is not global unless the user makes it so";
    ns::Application::shared().activateIgnoringOtherApps();
    // The list holds the active system-wide combinations as the user would read them, Shift before
    // Command and the letter in upper case. Raise hand is absent because it is the application's
    // own.
    EXPECT_EQ(shortcuts()->globalShortcutSymbols(), (std::vector<std::string>{"\u21E7\u2318V"}));

    setGlobalSetting(false);
    press(kVideo);
    EXPECT_EQ(myVideoStarts(), 2u);
}

TEST_F(ShortcutsTest, EachShortcutActsOnlyWhereItsCommandApplies)
{
    setGlobalSetting(true);
    // The helpers change only the simulated core's state, which the guards read when the key
    // arrives, so no event has to follow.
    auto setRole = [this](bool host, bool coHost) {
        conf().user(kMe)->set(37, host ? 1 : 0);
        conf().user(kMe)->set(38, coHost ? 1 : 0);
    };
    auto setBreakoutModerator = [this](bool on) {
        // Both answers change together, so the core never reports a half-set state of the breakout
        // moderator.
        core().setAnswer("IRnxBOMgrAPI", 0, 8, on ? 1 : 0);
        core().setAnswer("IRnxBOMgrAPI", 0, 15, on ? 1 : 0);
    };
    auto setViewOnly = [this](bool on) { core().setAnswer("IRnxConfMgrAPI", 0, 34, on ? 1 : 0); };
    auto setSilent = [this](bool on) { core().setAnswer("IRnxConfContext", 0, 117, on ? 1 : 0); };
    // refuse sets a state where the command must not act, allow one where it must. acted is read
    // after each press and has to go from 0 to exactly 1.
    struct Case {
        const char* name;
        const char* identifier;
        bool global;
        std::function<void()> refuse;
        std::function<void()> allow;
        std::function<size_t()> acted;
    };
    // Some commands are counted by their call to the core, others by what they bring up, such as
    // the mute-all alert or the participant list. The latter answer 0 or 1, so both kinds fit the
    // same checks.
    const Case cases[] = {
        {"mute all, participant then host", kKLHotkeyOffAllAudio, true, [&] { setRole(false, false); },
         [&] { setRole(true, false); },
         [this] {
             KXAlertManager* alerts = registry()->alertManager();
             return size_t(alerts && alerts->muteAllAlert() ? 1 : 0);
         }},
        {"unmute all, participant then breakout moderator", kKLHotkeyOnAllAudio, true,
         [&] { setRole(false, false); }, [&] { setBreakoutModerator(true); }, [this] { return userCommands(50); }},
        {"video, view-only then not", kKLHotkeyOnOffVideo, true, [&] { setViewOnly(true); },
         [&] { setViewOnly(false); }, [this] { return myVideoStarts(); }},
        {"video, waiting room then not", kKLHotkeyOnOffVideo, true, [&] { setSilent(true); },
         [&] { setSilent(false); }, [this] { return myVideoStarts(); }},
        {"raise hand, host then participant", kKLHotkeyToggleHand, false, [&] { setRole(true, false); },
         [&] { setRole(false, false); }, [this] { return userCommands(36); }},
        {"raise hand, co-host then participant", kKLHotkeyToggleHand, false, [&] { setRole(false, true); },
         [&] { setRole(false, false); }, [this] { return userCommands(36); }},
        {"lower hand once raised", kKLHotkeyToggleHand, false, [&] { setRole(true, false); },
         [&] {
             setRole(false, false);
             conf().user(kMe)->set(55, 1);
         },
         [this] { return userCommands(37); }},
        {"participants, waiting room then not", kKLHotkeyParticipants, true, [&] { setSilent(true); },
         [&] { setSilent(false); },
         [this] { return size_t(main()->plistMgr() && main()->plistMgr()->isPlistViewShowing() ? 1 : 0); }},
        {"invite, view-only then not", kKLHotkeyOnInvite, true, [&] { setViewOnly(true); },
         [&] { setViewOnly(false); }, [this] { return core().recorder().count("IRnxConfMgrAPI", 0, 13); }},
        {"full screen", kKLHotkeyFullScreen, true, [] {}, [] {},
         [this] { return size_t(main()->isFullScreen() ? 1 : 0); }},
    };
    // One combination serves all cases, so only the identifier it is given to decides what a press
    // does.
    const KLHotkeyCombo combo{"k", Control | Option | Command};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.identifier, combo, c.global);
        clearCalls();
        c.refuse();
        // Full screen has no state that refuses it. A first press would already switch it on, and
        // the second would switch it off again.
        if (std::string(c.name) != "full screen") {
            press(combo);
            runFor(1);
            EXPECT_EQ(c.acted(), 0u) << "refused";
        }
        c.allow();
        press(combo);
        runFor(1);
        EXPECT_EQ(c.acted(), 1u) << "allowed";
        // The empty combination unbinds the command. Left bound, it would share the keys with the
        // next case's command and act along with it.
        KLHotkeyCombo::setHotkeyCombo(c.identifier, {});
        // Role, moderator and raised hand go back to a plain participant, so a case starts without
        // rights left from the one before. View-only and waiting room are already taken back by
        // the cases' own allow step.
        setRole(false, false);
        setBreakoutModerator(false);
        conf().user(kMe)->set(55, 0);
    }
}

TEST_F(ShortcutsTest, GalleryPagingActsOnlyInAGalleryOfSeveralPages)
{
    configure(kKLHotkeyNextGallery, {"]", Command}, false);
    configure(kKLHotkeyPreGallery, {"[", Command}, false);
    // Outside the gallery: nothing.
    press({"]", Command});
    // The key must not open the gallery either, so the mode is checked and not just the page.
    EXPECT_FALSE(main()->isWallViewMode());
    main()->enterWallViewMode();
    fire("video", {std::to_string(kAnn), "on"});
    runFor(1);
    KLConfWallViewController* gallery = main()->wallViewController();
    ASSERT_NE(gallery, nullptr);
    // With a single page there is no next one, and the index has to stay at 0 after the press.
    ASSERT_EQ(gallery->getTotalPageCount(), 1u);
    press({"]", Command});
    EXPECT_EQ(gallery->getCurrentPageIndex(), 0u);
    // Room for two per page: the three of us take two pages.
    ASSERT_TRUE(gallery->setMaxCountPerPage(2));
    ASSERT_GE(gallery->getTotalPageCount(), 2u);
    // Three people at two per page make two pages, so the key moves from index 0 to 1, and the
    // other key takes it back to 0.
    press({"]", Command});
    EXPECT_EQ(gallery->getCurrentPageIndex(), 1u);
    press({"[", Command});
    EXPECT_EQ(gallery->getCurrentPageIndex(), 0u);
}

TEST_F(ShortcutsTest, PushToTalkStartsOnceAfterTheHoldAndEndsOnRelease)
{
    const KLHotkeyCombo space{" ", 0};
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyPushToTalk, space);
    KLHotkeyCombo::setHotkeyState(kKLHotkeyPushToTalk, false, true);
    joinAudio(true);
    clearCalls();
    // The key goes down and stays down while the clock runs. At 0.1 s the talk has not begun; at
    // 0.3 s it has.
    key(ns::EventType::KeyDown, space);
    runFor(0.1);
    EXPECT_FALSE(audio()->isUsingPushToTalk()) << "not held long enough yet";
    runFor(0.2);
    EXPECT_TRUE(audio()->isUsingPushToTalk());
    // The simulated core only records the unmute call and does not change my state, so the test
    // sets me unmuted as a real core would. The release then finds someone to mute.
    conf().user(kMe)->set(15, ns::Array{0, 0, 0, 0});
    // A held key sends repeats. They must start nothing new, which the list of two mute calls
    // below shows.
    for (int i = 0; i < 3; ++i)
        key(ns::EventType::KeyDown, space, true);
    key(ns::EventType::KeyUp, space);
    EXPECT_FALSE(audio()->isUsingPushToTalk());
    EXPECT_EQ(muteCalls(), (std::vector<std::string>{"0", "1"})) << "unmuted once, muted on release";

    // A short tap still talks, and ends at once: the core unmuted me, so
    // the release mutes me again.
    joinAudio(true);
    clearCalls();
    // No time passes between press and release, so the tap ends before the hold is reached. The
    // calls are still one unmute and one mute.
    press(space);
    EXPECT_EQ(muteCalls(), (std::vector<std::string>{"0", "1"}));
    EXPECT_FALSE(audio()->isUsingPushToTalk());

    // Refused: while typing, without audio, unmuted, in the waiting room;
    // the key then goes on to whatever has the keyboard.
    struct Case {
        const char* name;
        // Called with true to enter the state that refuses the talk and with false to leave it
        // again, so the next case starts from a talk that would be allowed.
        std::function<void(bool on)> state;
    };
    auto field = ns::make<ns::TextField>(ns::Rect(0, 0, 100, 20));
    auto keys = ns::make<KeyRecorder>(ns::Rect(0, 0, 10, 10));
    // A view has to be in the window before it can take the keyboard.
    window()->contentView()->addSubview(keys);
    const Case cases[] = {
        {"typing",
         [&](bool on) {
             if (on) {
                 window()->contentView()->addSubview(field);
                 window()->makeFirstResponder(field.get());
             } else {
                 field->removeFromSuperview();
                 window()->makeFirstResponder(window()->contentView());
             }
         }},
        {"no audio", [this](bool on) { core().setAnswer("IRnxAudioAPI", 0, 8, on ? 2 : 0); }},
        {"unmuted", [this](bool on) { joinAudio(!on); }},
        {"waiting room", [this](bool on) { core().setAnswer("IRnxConfContext", 0, 117, on ? 1 : 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        joinAudio(true);
        // The recorder gets the keyboard before the state is entered. The typing case then hands
        // it to the text field, while the other cases leave it where it is.
        window()->makeFirstResponder(keys.get());
        keys->downs = 0;
        c.state(true);
        clearCalls();
        key(ns::EventType::KeyDown, space);
        // Well past the time after which a permitted hold would be talking.
        runFor(0.5);
        EXPECT_FALSE(audio()->isUsingPushToTalk());
        key(ns::EventType::KeyUp, space);
        EXPECT_TRUE(muteCalls().empty());
        // In the typing case the field has the keyboard, so the recorder has nothing to count. In
        // the others the single key press must arrive there once; its release is not counted.
        if (window()->firstResponder() == keys.get()) {
            EXPECT_EQ(keys->downs, 1) << "the key is passed on";
        }
        c.state(false);
    }
    keys->removeFromSuperview();

    // Changing the key while talking ends the talk.
    joinAudio(true);
    key(ns::EventType::KeyDown, space);
    runFor(0.5);
    ASSERT_TRUE(audio()->isUsingPushToTalk());
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyPushToTalk, {"t", Control});
    EXPECT_FALSE(audio()->isUsingPushToTalk());
}

TEST_F(ShortcutsTest, EscShowsTheHiddenShareControlsButIsNeverTakenFromOtherApplications)
{
    setGlobalSetting(true);
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    KLFitMgr* fit = registry()->shareMgr()->getFitMgr();
    ASSERT_NE(fit, nullptr);
    // The meeting window steps aside while I share; another window of the
    // application has the keyboard.
    if (auto meetingWindow = ns::protect(KXConfUIMgr::sharedMainWindow()))
        meetingWindow->orderOut();
    auto other = ns::make<ns::Window>(ns::Rect(100, 100, 300, 200), ns::WindowStyleMask::Titled);
    // The reference already owns the window. Released on closing as well, it would be given up
    // twice.
    other->setReleasedWhenClosed(false);
    other->makeKeyAndOrderFront();
    // Esc is claimed only while the controls are hidden, so they are shown first and then hidden
    // to reach that state.
    fit->showFitWindow();
    fit->hideFitWindow();
    ASSERT_TRUE(shortcuts()->isEscHKForFitWindowsRegistered());
    EXPECT_FALSE(shortcuts()->isBoundGlobally(kKLHotkeyShowHideFitbarEscGlobal));
    const KLHotkeyCombo esc = KLHotkeyCombo::keyComboWithKeyCode(ns::KeyCode::Escape, 0);
    // The system-wide setting is on, yet Esc does not appear in the list, because its binding is
    // the application's only.
    EXPECT_TRUE(shortcuts()->globalShortcutSymbols().empty());

    ns::Application::shared().deactivate();
    pressElsewhere(esc);
    EXPECT_FALSE(fit->isToolbarShowing());
    ns::Application::shared().activateIgnoringOtherApps();
    // The same key that did nothing from the other application works as soon as this one is
    // active, though the keyboard is with a window other than the meeting's.
    press(esc);
    // The toolbar slides in.
    runFor(0.6);
    EXPECT_TRUE(fit->isToolbarShowing());
    // Shown: Esc is no longer claimed.
    EXPECT_FALSE(shortcuts()->isEscHKForFitWindowsRegistered());

    // A plain key the user made system-wide acts only in this application.
    configure(kKLHotkeyShowHideFitbar, {"f5", 0}, true);
    // The key has no modifier. Taken system-wide it would be lost to each other application, so
    // the user's choice of scope is not followed for it.
    ns::Application::shared().deactivate();
    pressElsewhere({"f5", 0});
    // The toolbar was already showing, so a key that got through would have hidden it. The press
    // in this application then does exactly that.
    EXPECT_TRUE(fit->isToolbarShowing());
    ns::Application::shared().activateIgnoringOtherApps();
    press({"f5", 0});
    EXPECT_FALSE(fit->isToolbarShowing());
    EXPECT_TRUE(shortcuts()->globalShortcutSymbols().empty());
    fit->cleanUp();
    other->close();
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
}

} // namespace shortcutstest
} // namespace confuitest
