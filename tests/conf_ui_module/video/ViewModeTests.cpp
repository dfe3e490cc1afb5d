// The meeting window's view modes through the real registry, display
// strategies, window and simulated core: speaker and gallery, minimal video,
// full screen and its memory, float on top, silent mode, the gallery left
// and re-entered as videos stop and start, a view-only attendee following
// the host, and the single- and dual-monitor strategies.

#include "conf_ui_module/video/VideoFixture.h"


#include "alerts/KXAlertManager.h"
#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLCompanionViewController.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "interpretation/KLInterpretationMgr.h"
#include "participants/KXHCWindowController.h"
#include "participants/KXMenuWindowController.h"
#include "participants/KLSilentModeHelper.h"
#include "share/KXConfSendingSharingController.h"
#include "recording/KLLiveStreamMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KLQuickStartHelper.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KLMeetingInfoTextView.h"
#include "toolbar/KLMeetingInfoWindow.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfFullScreenTipWindowController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KLConfMinimalVideoMgr.h"
#include "video/KLConfWallViewController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "rnx/Policy.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace {

// The strip also tells the recording of its own relayouts; these checks
// follow the order of everything else and that the recording was told.
std::vector<std::string> viewModeCallsWithoutRecording(const std::vector<std::string>& calls)
{
    // The order of the remaining calls is kept, because the tests compare the result with an exact
    // list. A vector of "record 0", "live 1", "record 0" comes back as just "live 1".
    std::vector<std::string> others;
    for (const std::string& call : calls) {
        // The whole string has to match, so a recording call with another content, such as "record
        // 1", stays in the list and makes an exact comparison fail.
        if (call != "record 0")
            others.push_back(call);
    }
    return others;
}

// What the toolbar, the live streams and the recording are told of the modes.
// The regions that follow full screen add through add, which first lets the
// test note what changed on screen since the last call.
struct ModeCalls {
    // Shared by the doubles of one test, so calls to different managers end up in one sequence and
    // their relative order can be checked. Tests clear it before a step whose calls they want to
    // see alone.
    std::vector<std::string> calls;
    // Empty unless a test sets it. A function stored here may refer to locals of the test body, so
    // it has to be reset before those locals go out of scope.
    std::function<void()> observe;
    void add(std::string call)
    {
        // Calling an empty std::function throws, and most tests set no observer, hence the check.
        if (observe)
            observe();
        // Pushed after the observer has run, so what the observer notes stands in front of the
        // call during which it was noticed. A menu found closed when "side will enter" arrives is
        // listed before "side will enter".
        calls.push_back(std::move(call));
    }
};

// Writes straight into the list without running the observer, as the recording double does. Only
// the doubles for the regions that follow full screen go through add.
class ModeLiveStream : public KLLiveStreamMgr {
public:
    // Keeps a reference, not a copy. The ModeCalls object therefore has to outlive the double,
    // which is why the tests pass the fixture's own member.
    explicit ModeLiveStream(ModeCalls& out) : out_(out) {}
    void setLayoutMode(int mode) override { out_.calls.push_back("live " + std::to_string(mode)); }

private:
    ModeCalls& out_;
};

class ModeRecord : public KLRecordMgr {
public:
    explicit ModeRecord(ModeCalls& out) : out_(out) {}
    // The content number goes into the text as it is. The tests look for "record 0" on its own and
    // filter it out of the ordered lists.
    void setRecordContent(int content) override { out_.calls.push_back("record " + std::to_string(content)); }

private:
    ModeCalls& out_;
};

// My share's controller, as silent mode reaches it, noting whether the
// meeting toolbar still shows by then.
class ViewModeSendingSharing : public KXConfSendingSharingController {
public:
    // Takes the toolbar as a plain pointer and asks it at the moment of the call, so each entry
    // tells the toolbar's state then, not its state at construction.
    ViewModeSendingSharing(ModeCalls& out, KXConfToolbarController* toolbar) : out_(out), toolbar_(toolbar) {}
    void stopSharing() override { out_.calls.push_back("sending stop" + toolbarState()); }
    void onSharingStopped() override { out_.calls.push_back("sending stopped" + toolbarState()); }

private:
    // The suffix puts order into the text itself: "sending stop, toolbar shown" can only be
    // written if the share is stopped before the toolbar is hidden.
    std::string toolbarState() const { return toolbar_->isToolbarHidden() ? ", toolbar hidden" : ", toolbar shown"; }
    ModeCalls& out_;
    KXConfToolbarController* toolbar_;
};

// What the regions that follow full screen are told, in order.
class FullScreenSidePanel : public KLSidePanelMgr {
public:
    // Goes through add for each of its three notifications, so whatever changed on screen
    // beforehand is noted first. No entry exists for a coming exit; the exit list holds just "side
    // did exit".
    explicit FullScreenSidePanel(ModeCalls& out) : out_(out) {}
    void windowWillEnterFullScreen() override { out_.add("side will enter"); }
    void windowDidEnterFullScreen() override { out_.add("side did enter"); }
    void windowDidExitFullScreen() override { out_.add("side did exit"); }

private:
    ModeCalls& out_;
};

class FullScreenPlist : public KXHCWindowController {
public:
    explicit FullScreenPlist(ModeCalls& out) : out_(out) {}
    // A fixed answer: the participant list counts as showing although the test opens none, and its
    // updates then appear as "plist" in the list.
    bool isPlistViewShowing() const override { return true; }
    void updateUI() override { out_.add("plist"); }

private:
    ModeCalls& out_;
};

class FullScreenCaptions : public KLClosedCaptionMgr {
public:
    explicit FullScreenCaptions(ModeCalls& out) : out_(out) {}
    void updateCCRecvWndPosition() override { out_.add("captions"); }

private:
    ModeCalls& out_;
};

class FullScreenInterpretation : public KLInterpretationMgr {
public:
    explicit FullScreenInterpretation(ModeCalls& out) : out_(out) {}
    void mainWindowDidEnterFullScreen() override { out_.add("interpretation enter"); }
    void mainWindowDidExitFullScreen() override { out_.add("interpretation exit"); }

private:
    ModeCalls& out_;
};

class ViewModeTest : public VideoTest {
protected:
    // A ready meeting whose toolbar, live streams and recording write down
    // what the modes tell them.
    void startModes()
    {
        // The meeting is made ready before the doubles are installed, so the calls made while it
        // starts are not recorded. Choosing the speaker comes after them, and whatever that
        // reports is still in the list when the test body begins.
        startMeeting();
        readyWithVideos();
        registry()->setLiveStreamMgr(ns::make<ModeLiveStream>(modes));
        registry()->setRecordMgr(ns::make<ModeRecord>(modes));
        speaker(kAnn);
    }
    // Opens the meeting information, then renames the meeting in the core
    // without telling the module.
    void openInfoAndRename(const std::string& topic)
    {
        // A failed ASSERT here returns from this helper only, not from the test that called it, so
        // the caller goes on with its own checks.
        KXConfButtonContainer* box = main()->toolbarController()->buttonContainer();
        ASSERT_NE(box, nullptr);
        // The button is clicked just when the information is closed, so a second use in the same
        // test leaves the open window alone and merely changes the topic.
        if (!box->isMeetingInfoShow())
            box->onMeetingInfoButtonClicked(nullptr);
        ASSERT_TRUE(box->isMeetingInfoShow());
        // Only the core's answer changes here. The open window goes on showing the old topic until
        // something makes it read the topic again, which lets a test tell whether resetTopic
        // reached it.
        core().setAnswer("ICVMeetingItem", 0, 20, topic);
    }
    // The topic the open meeting information shows.
    std::string shownTopic() const
    {
        // The container, the window and the text view may each be missing. The result is then an
        // empty string, so comparing it with an expected topic fails cleanly instead of crashing.
        KXConfButtonContainer* box = main()->toolbarController()->buttonContainer();
        KLMeetingInfoWindow* info = box ? box->meetingInfoWindow() : nullptr;
        return info && info->topicTextView() ? info->topicTextView()->string() : std::string();
    }
    // A notice with that text is on screen over the meeting.
    bool noticeShown(const std::string& text) const
    {
        // A tip counts when it is showing, carries exactly this text and sits in a visible window.
        // A tip that is still in the running list but already hidden is passed over.
        KXConfToolbarTipsMgr* tips = main()->toolbarController()->tipsMgr();
        if (!tips)
            return false;
        for (const auto& tip : tips->runningTips()) {
            if (tip->isShowing() && tip->textField() && tip->textField()->stringValue() == text &&
                tip->window() && tip->window()->isVisible())
                return true;
        }
        return false;
    }
    // Two screens and the dual-monitor setting: the meeting starts on two
    // monitors (call before startMeeting).
    void useTwoMonitors()
    {
        Rnx::SetPolicyValue(kPolicyDualMonitorMode, 1);
        // The second screen begins at x 1440, where the first one ends, so the two lie side by
        // side without overlap.
        ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1280, 800))});
    }
    // Everybody else leaves (the video list counts participants).
    void othersLeave()
    {
        // Changes the simulated meeting only. A test that wants the window to react also fires a
        // video event and lets some time pass.
        conf().removeUser(kAnn);
        conf().removeUser(kBob);
    }

    // These setters replace what the core answers when asked; they do not notify the module. A
    // test either queries a condition that reads the answer afresh or calls the registry or window
    // method that acts on it, such as switchSilentModeUI after setSilent.
    void setSending(bool sending) { core().setAnswer("IRnxShareAPI", 0, 5, sending ? 2 : 0); }
    void setReceiving(bool receiving) { core().setAnswer("IRnxShareAPI", 0, 20, receiving ? 1 : 0); }
    void setSilent(bool silent) { core().setAnswer("IRnxConfContext", 0, 117, silent ? 1 : 0); }
    void setViewOnly(bool viewOnly) { core().setAnswer("IRnxConfMgrAPI", 0, 34, viewOnly ? 1 : 0); }
    void setViewOnlyOnMMR(bool mmr) { core().setAnswer("IRnxConfMgrAPI", 0, 35, mmr ? 1 : 0); }
    void setCompanion(bool on) { core().setAnswer("IRnxConfContext", 0, 224, on ? 1 : 0); }
    void setGalleryPerformance(bool enough)
    {
        // Only the second of the four numbers depends on the argument; the other three stay 1 in
        // both cases.
        core().setAnswer("IRnxVideoAPI", 1, 22, ns::Array{1, enough ? 1 : 0, 1, 1});
    }
    void setAttendeeControl(int mode, int hostLayout)
    {
        // Two separate answers: the control says which rule applies, and the host's layout matters
        // just for the rule that follows the host. Both are set together so that no value from an
        // earlier step lingers.
        core().setAnswer("IRnxConfStatus", 0, 50, mode);
        core().setAnswer("IRnxConfStatus", 0, 45, hostLayout);
    }
    void setDual(bool dual)
    {
        // Sets the mask directly instead of configuring screens, so a running meeting can change
        // strategy in the middle of a test. The dual strategy also needs the second window's
        // manager, which is created right after the mask is set.
        registry()->displayStyleHelper()->setStyleMask(dual ? KLMeetingDisplayStyleHelper::kStyleDualMonitor
                                                             : KLMeetingDisplayStyleHelper::kStyleSingleMonitor);
        if (dual)
            registry()->initAuxUI();
    }
    // Toggles full screen and lets the window's transition end.
    void toggleFullScreen()
    {
        main()->toggleFullScreen();
        runFor(2);
    }

    // The controller may not exist yet, so galleryShown treats a missing one as not shown. It asks
    // the view controller itself, independently of the window's own isWallViewMode, and tests
    // check both to see that they agree.
    KLConfWallViewController* gallery() const { return main()->wallViewController(); }
    bool galleryShown() const { return gallery() && gallery()->isWallViewMode(); }
    // Needs a frame with a view that is not itself hidden. A hidden ancestor is not looked at, so
    // this tells what the view modes did to the speaker view and not whether it is on screen.
    bool speakerShown() const { return activeFrame() && activeFrame()->view() && !activeFrame()->view()->isHidden(); }
    KLConfMinimalVideoMgr* minimal() const { return main()->minimalVideoMgr(); }
    // The gallery preference the core was asked to keep (slot 5), in order.
    std::vector<int64_t> keptPreferences() const
    {
        // Filters the recorded core calls down to the one that stores the preference and takes its
        // first argument. Entering and then leaving the gallery on one monitor gives 1, 0. The
        // list grows from the last clearCalls.
        std::vector<int64_t> out;
        for (const auto& call : calls()) {
            if (call.interface == "IRnxVideoAPI" && call.base == 2 && call.slot == 5 && !call.arguments.empty())
                out.push_back(call.arguments.at(0).toInt64());
        }
        return out;
    }
    // A fresh module and core for the next case of a table.
    void restart()
    {
        // The framework runs SetUp and TearDown once per test, so a table with several cases
        // repeats them by hand. After the last case a fresh module is left standing for the
        // framework's own TearDown. The fixture object stays the same, so lambdas in the table
        // that captured it remain valid.
        TearDown();
        SetUp();
        // The list belongs to the fixture and survives the new SetUp; without clearing, the next
        // case would begin with the calls of the previous one.
        modes.calls.clear();
    }
    bool hasAlert(KXAlert* alert, const std::string& text) const { return alert && alert->alertContent() == text; }

    // Lives as long as the fixture object, which the doubles rely on because they hold references
    // to it.
    ModeCalls modes;
};

// Gallery and full screen: the gallery needs others' video, the performance
// and the window's content; full screen is refused only while a share is sent
// without my windows and in minimal video.
TEST_F(ViewModeTest, GalleryAndFullScreenEntryConditions)
{
    // A row changes one thing from the same starting point, a ready meeting in which two others
    // send video, so a wrong result points to that one condition. The two expected columns are
    // independent: with nobody else present the gallery is refused while full screen stays
    // possible.
    struct Case {
        const char* name;
        std::function<void()> change;
        bool able;
        bool fullScreen;
    };
    const Case cases[] = {
        {"two others send video", [] {}, true, true},
        {"nobody else in the meeting", [this] { othersLeave(); }, false, true},
        {"companion mode", [this] { setCompanion(true); }, false, true},
        {"not enough performance", [this] { setGalleryPerformance(false); }, false, true},
        {"silent mode", [this] { setSilent(true); }, false, true},
        {"sending a share without my windows", [this] { setSending(true); }, false, false},
        {"sending a share with my windows",
         [this] {
             // The same sending state as the row above, plus my own windows being part of the
             // share. That alone turns both answers from refused to allowed.
             setSending(true);
             shareOwnWindows(true);
         },
         true, true},
        {"quick start is the content",
         [this] { main()->setWindowContentType(KLMainUIMgr::kContentQuickStart); }, false, true},
        {"a share alone in the window", [this] { main()->setIsWindowShowingVideo(false); }, false, true},
        {"a share received into the window",
         [this] { main()->sharingViewController()->startSharingViewWithUserId(kAnn); }, false, true},
        {"minimal video", [this] { main()->setIsMinimalVideoMode(true); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startModes();
        // Runs after startModes, since several changes reach into the main window or its
        // controllers, which have to exist by then.
        c.change();
        EXPECT_EQ(main()->isAble2EnterWallViewMode(), c.able);
        EXPECT_EQ(main()->isAble2EnterFullscreen(), c.fullScreen);
        restart();
    }
}

// All three conditions have to hold together. The first row meets them all and each later row
// drops exactly one, so none of them can stand in for another.
TEST_F(ViewModeTest, ViewOnlyAttendeesNeedTheMediaRouterVideoAndSomeoneElse)
{
    struct Case {
        const char* name;
        bool mmr;
        bool performance;
        bool othersSendVideo;
        bool able;
    };
    const Case cases[] = {
        {"on the media router with videos", true, true, true, true},
        {"not on the media router", false, true, true, false},
        {"not enough performance", true, false, true, false},
        {"nobody sends video", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startModes();
        setViewOnly(true);
        setViewOnlyOnMMR(c.mmr);
        setGalleryPerformance(c.performance);
        // Both others are switched together. If one of them went on sending, the row without
        // videos would still have somebody to show.
        setVideo(kAnn, c.othersSendVideo);
        setVideo(kBob, c.othersSendVideo);
        EXPECT_EQ(main()->isAble2EnterWallViewMode(), c.able);
        restart();
    }
}

TEST_F(ViewModeTest, SpeakerAndGallerySwitchThroughTheRegistry)
{
    startModes();
    ASSERT_TRUE(speakerShown());
    ASSERT_FALSE(galleryShown());
    // Forgets the calls made while the meeting started, so the kept preferences checked below come
    // from this test's switches alone.
    clearCalls();
    // Stale items under the toolbar show whether the switch refreshed them:
    // the gallery has no spotlight item and no "show my video".
    KXConfButtonContainer* buttons = main()->toolbarController()->buttonContainer();
    ASSERT_NE(buttons, nullptr);
    // Puts the items into a state that does not belong to the gallery. The check after the switch
    // then proves that they were updated, which it could not do if they had been hidden from the
    // start.
    buttons->showLeaderModeButton();
    ns::View* spotlight = buttons->viewWithTag(KXConfButtonContainer::kCancelSpotlightTag);
    ns::View* selfView = buttons->viewWithTag(KXConfButtonContainer::kShowSelfViewTag);
    ASSERT_NE(spotlight, nullptr);
    ASSERT_NE(selfView, nullptr);
    selfView->setHidden(false);

    main()->enterWallViewMode();
    EXPECT_TRUE(main()->isWallViewMode());
    EXPECT_TRUE(main()->isWindowShowingWallView());
    EXPECT_TRUE(galleryShown());
    EXPECT_FALSE(speakerShown());
    // The gallery allows a smaller window than the speaker view does. The minimum is checked again
    // after leaving, because a window left with the small one could be shrunk below what the
    // speaker view accepts.
    EXPECT_EQ(window()->minSize(), ns::Size(160, 100));
    EXPECT_TRUE(gallery()->isShowVideoAsWallView());
    EXPECT_EQ(viewModeCallsWithoutRecording(modes.calls), (std::vector<std::string>{"live 1"}));
    EXPECT_TRUE(spotlight->isHidden());
    EXPECT_TRUE(selfView->isHidden());
    // The filtered list above has dropped these entries, so the recording is checked separately.
    // Only their presence matters, not their number, since relayouts add a varying count.
    EXPECT_NE(std::find(modes.calls.begin(), modes.calls.end(), "record 0"), modes.calls.end());

    // Entering again changes nothing.
    modes.calls.clear();
    // The list was cleared just before and is compared unfiltered, so even a further "record 0"
    // would count as a change.
    main()->enterWallViewMode();
    EXPECT_TRUE(modes.calls.empty());

    main()->exitWallViewMode();
    EXPECT_FALSE(main()->isWallViewMode());
    EXPECT_TRUE(main()->isWindowShowingActiveVideo());
    EXPECT_FALSE(galleryShown());
    EXPECT_TRUE(speakerShown());
    // Leaving the gallery gives the window its own minimum again.
    EXPECT_EQ(window()->minSize(), ns::Size(KXConfMainWindow::kMinWidth, KXConfMainWindow::kMinHeight));
    // Entering stored 1 and leaving stored 0. The repeated entry in between added nothing,
    // otherwise the list would read 1, 1, 0.
    EXPECT_EQ(keptPreferences(), (std::vector<int64_t>{1, 0}));
    // Leaving a gallery that is not open stores nothing, so the count stays at two.
    main()->exitWallViewMode();
    EXPECT_EQ(keptPreferences().size(), 2u);

    // Quick start stays the content when the gallery is left under it.
    main()->enterWallViewMode();
    // Quick start becomes the content while the gallery mode is still on. Leaving the gallery then
    // must not put the active video in its place.
    main()->setWindowContentType(KLMainUIMgr::kContentQuickStart);
    main()->exitTypeGalleryVideo();
    EXPECT_TRUE(main()->isWindowShowQuickStart());
}

TEST_F(ViewModeTest, TheSpeakerViewKeepsQuickStartWhileAShareOnlyMeetingMayShowIt)
{
    // A meeting for sharing only in which nobody sends video: quick start
    // is the content and the speaker view starts under it.
    startModes();
    // Marks the meeting as one for sharing only. Both others also have to stop their video before
    // quick start may be the content, which the assertion below confirms before the real check.
    core().setAnswer("IRnxConfContext", 0, 58, 1);
    setVideo(kAnn, false);
    setVideo(kBob, false);
    ASSERT_TRUE(main()->quickStartHelper()->isAble2ShowContentQS());
    main()->setWindowContentType(KLMainUIMgr::kContentQuickStart);
    // The speaker view is started but does not claim the content: its view is unhidden while the
    // content type stays quick start. The same call after Bob sends video does change the content
    // type.
    main()->startNormalViewMode();
    EXPECT_TRUE(main()->isWindowShowQuickStart());
    EXPECT_TRUE(speakerShown());
    // Once somebody sends video, the speaker view is the content.
    setVideo(kBob, true, k720p);
    ASSERT_FALSE(main()->quickStartHelper()->isAble2ShowContentQS());
    main()->startNormalViewMode();
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentActiveVideo);
}

TEST_F(ViewModeTest, OnTwoMonitorsTheGalleryPreferenceIsKept)
{
    startModes();
    // Switched before the calls are cleared, so that anything stored while the second window is
    // set up does not count.
    setDual(true);
    clearCalls();
    main()->enterWallViewMode();
    EXPECT_TRUE(galleryShown());
    // On one monitor the same step stores 1. With two monitors the gallery opens but the stored
    // preference is left as it was.
    EXPECT_TRUE(keptPreferences().empty());
}

TEST_F(ViewModeTest, GalleryIsLeftWhenVideosStopAndEnteredAgainWhenTheyReturn)
{
    startModes();
    main()->enterWallViewMode();
    ASSERT_TRUE(main()->isWallViewMode());

    // Removing the users and firing the event are both needed here: the first changes what the
    // core reports, the second makes the module look again. The second of waiting leaves room for
    // the reaction.
    othersLeave();
    fire("video", {"1", "off"});
    runFor(1);
    EXPECT_FALSE(main()->isWallViewMode());
    // This memory means that the gallery was left because the videos ended, and it is separate
    // from the one kept for minimal video or a share. It is what allows the gallery to return
    // without the user asking.
    EXPECT_TRUE(main()->isWallViewModeBeforeMulti2Single());
    EXPECT_TRUE(speakerShown());

    // Only Bob returns and Ann stays away, so on one monitor a single other video is enough to
    // bring the gallery back. The memory is used up by that, as the second expectation shows.
    conf().addUser(kBob, "Bob");
    fire("video", {"9", "on"});
    runFor(1);
    EXPECT_TRUE(main()->isWallViewMode());
    EXPECT_FALSE(main()->isWallViewModeBeforeMulti2Single());
    EXPECT_TRUE(galleryShown());
}

// Both states are turned on first, so that leaving minimal video has two things to restore. The
// checks in the middle show that they are really off and only remembered, and those at the end
// that both memories are cleared once used.
TEST_F(ViewModeTest, MinimalVideoRemembersGalleryAndFullScreen)
{
    startModes();
    main()->enterWallViewMode();
    toggleFullScreen();
    ASSERT_TRUE(main()->isFullScreen());
    // Full screen is no way into minimal video, but the minimise path leaves it.
    EXPECT_FALSE(main()->isAble2EnterMinimalVideo());
    // The toolbar closes the share selection, whose window would be left
    // over the hidden meeting window.
    registry()->shareMgr()->showSelectShareWindow();
    ASSERT_TRUE(registry()->shareMgr()->isSelectShareWindowShowing());

    // Works although isAble2EnterMinimalVideo has just answered false: this path first leaves full
    // screen by itself. The wait that follows gives that transition time to finish.
    main()->enterMinimalViewMode();
    runFor(2);
    EXPECT_TRUE(main()->isMinimalVideoMode());
    EXPECT_FALSE(main()->isWallViewMode());
    EXPECT_FALSE(main()->isFullScreen());
    EXPECT_TRUE(main()->isWallViewModeBeforeExiting());
    EXPECT_TRUE(main()->isFullscreenBeforeExiting());
    EXPECT_FALSE(window()->isVisible());
    // The hidden main window has no content at all during minimal video; the small floating window
    // has taken over.
    EXPECT_TRUE(main()->isWindowShowingNone());
    ASSERT_NE(minimal(), nullptr);
    EXPECT_TRUE(minimal()->isMinimalVideoShowing());
    EXPECT_EQ(minimal()->window()->frame().size, ns::Size(242, 137));
    EXPECT_EQ(minimal()->window()->level(), ns::WindowLevel::Floating);
    // Full screen waits for the normal window.
    main()->toggleFullScreen();
    runFor(2);
    EXPECT_FALSE(main()->isFullScreen());

    // The gallery and full screen come back in one call, but full screen needs its transition, so
    // the checks wait before they look.
    main()->exitMinimalViewMode();
    runFor(2);
    EXPECT_FALSE(main()->isMinimalVideoMode());
    EXPECT_FALSE(minimal()->isMinimalVideoShowing());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(main()->isWallViewMode());
    EXPECT_TRUE(galleryShown());
    EXPECT_TRUE(main()->isFullScreen());
    EXPECT_FALSE(main()->isWallViewModeBeforeExiting());
    EXPECT_FALSE(main()->isFullscreenBeforeExiting());
    EXPECT_FALSE(registry()->shareMgr()->isSelectShareWindowShowing());
}

// The two refusals show up in different places: sharing raises the common alert and recording the
// normal one. Each is checked with its own text, so one cannot be mistaken for the other.
TEST_F(ViewModeTest, MinimalVideoIsRefusedWhileSharingOrRecordingHere)
{
    startModes();
    setSending(true);
    main()->toggleMinimalVideo();
    EXPECT_FALSE(main()->isMinimalVideoMode());
    EXPECT_TRUE(hasAlert(registry()->alertManager()->commonAlert(),
                         KXBundleHelper::localizedString("You cannot minimize Kelo when you are sharing Kelo windows")));

    // Sharing is cleared before recording is turned on, so the second refusal can come only from
    // the recording.
    setSending(false);
    core().setAnswer("IRnxRecordAPI", 0, 12, 1);
    main()->enterMinimalViewMode();
    EXPECT_FALSE(main()->isMinimalVideoMode());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(hasAlert(registry()->alertManager()->normalAlert(),
                         KXBundleHelper::localizedString("You cannot minimize Kelo when you are recording this meeting.")));

    // Deminiaturising or bringing the window forward leaves minimal video.
    core().setAnswer("IRnxRecordAPI", 0, 12, 0);
    // With neither obstacle left, minimal video is entered again before each way out, so both
    // deminiaturising and bringing to front are tested from the same state.
    main()->enterMinimalViewMode();
    ASSERT_TRUE(main()->isMinimalVideoMode());
    main()->windowDidDeminiaturize();
    EXPECT_FALSE(main()->isMinimalVideoMode());
    EXPECT_TRUE(window()->isVisible());
    main()->enterMinimalViewMode();
    ASSERT_TRUE(main()->isMinimalVideoMode());
    main()->bringWindowToFront();
    EXPECT_FALSE(main()->isMinimalVideoMode());
    EXPECT_TRUE(window()->isVisible());
}

TEST_F(ViewModeTest, TheMinimiseButtonShrinksIntoMinimalVideo)
{
    startModes();
    ns::Button* minimise = window()->standardWindowButton(ns::WindowButton::Miniaturize);
    ASSERT_NE(minimise, nullptr);
    // The standard button carries the window's own action instead of the system's miniaturise,
    // which is how a click can lead to minimal video.
    EXPECT_EQ(minimise->action(), KXConfMainWindow::kOnMinimizedButtonClicked);
    minimise->performClick();
    EXPECT_TRUE(main()->isMinimalVideoMode());
    // Minimal video hides the window but does not send it to the Dock, so the two states have to
    // be told apart.
    EXPECT_FALSE(window()->isMiniaturized());
    main()->exitMinimalViewMode();

    // In silent mode the button sends the window to the Dock.
    setSilent(true);
    // The same button and action now take the other route: no minimal video, and a window that is
    // miniaturised.
    minimise->performClick();
    EXPECT_FALSE(main()->isMinimalVideoMode());
    EXPECT_TRUE(window()->isMiniaturized());
}

TEST_F(ViewModeTest, SilentModeShowsTheWaitingViewAndRestoresTheGallery)
{
    startModes();
    main()->enterWallViewMode();
    toggleFullScreen();
    ASSERT_TRUE(main()->isFullScreen());

    registry()->alertManager()->showNormalAlertWithString("A notice");
    registry()->shareMgr()->showSelectShareWindow();
    ASSERT_TRUE(registry()->shareMgr()->isSelectShareWindowShowing());
    KXConfToolbarController* toolbar = main()->toolbarController();
    // Shown on purpose, so that finding it hidden later is the effect of silent mode and not the
    // state it happened to be in.
    toolbar->showToolbar(0);
    ASSERT_FALSE(toolbar->isToolbarHidden());
    // First the core's answer, then the switch: switchSilentModeUI takes no argument and is called
    // in the same way for entering and leaving.
    setSilent(true);
    registry()->switchSilentModeUI();
    runFor(2);
    EXPECT_TRUE(main()->isWindowShowSilentMode());
    // The toolbar goes, with the share selection.
    EXPECT_TRUE(toolbar->isToolbarHidden());
    EXPECT_FALSE(registry()->shareMgr()->isSelectShareWindowShowing());
    // Nothing is left open to act on in the waiting room.
    EXPECT_EQ(registry()->alertManager()->normalAlert(), nullptr);
    ns::View* waiting = registry()->silentModeHelper()->silentView();
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->isHidden());
    // The gallery is left but not forgotten, as its return at the end shows. Neither the gallery
    // nor the speaker view may remain visible beside the waiting view.
    EXPECT_FALSE(main()->isWallViewMode());
    EXPECT_FALSE(galleryShown());
    EXPECT_FALSE(speakerShown());
    // Silent mode does not leave full screen.
    EXPECT_TRUE(main()->isFullScreen());
    EXPECT_FALSE(main()->isAble2EnterWallViewMode());

    // Back from the waiting room the toolbar's buttons follow the meeting
    // again (the stale title shows whether they were refreshed).
    KLButton* video = toolbar->toolbarView()->buttonWithTag(KXConfToolbarView::kTagVideo);
    ASSERT_NE(video, nullptr);
    // A title that the toolbar would not produce itself. If it is still there after the return,
    // the buttons were not refreshed.
    video->setTitle("stale");
    setSilent(false);
    registry()->switchSilentModeUI();
    runFor(2);
    EXPECT_TRUE(waiting->isHidden());
    EXPECT_TRUE(main()->isWallViewMode());
    EXPECT_TRUE(galleryShown());
    EXPECT_TRUE(main()->isFullScreen());
    EXPECT_EQ(video->title(), "Start Video");
}

TEST_F(ViewModeTest, PutOnHoldWhileSendingAShareStopsIt)
{
    startModes();
    KXConfToolbarController* toolbar = main()->toolbarController();
    // Installed in place of the real sending controller, so that the two share calls are recorded
    // together with the toolbar's state at the time of each.
    auto sending = ns::make<ViewModeSendingSharing>(modes, toolbar);
    registry()->setSharingSendingController(sending);
    toolbar->showToolbar(0);
    ASSERT_FALSE(toolbar->isToolbarHidden());
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    // Sending is already on when silent mode begins; that combination is what makes the switch
    // stop the share.
    setSilent(true);
    registry()->switchSilentModeUI();
    // The share stops before the toolbar turns to the waiting room, whose
    // status row hides with it.
    EXPECT_EQ(viewModeCallsWithoutRecording(modes.calls),
              (std::vector<std::string>{"sending stop, toolbar shown", "sending stopped, toolbar shown"}));
    // Hidden by the end of the switch, while both recorded entries say "toolbar shown". Together
    // these give the order: stop the share, then hide the toolbar.
    EXPECT_TRUE(toolbar->isToolbarHidden());
    EXPECT_TRUE(toolbar->buttonContainer()->isHidden());
    // The core is told that sending has ended before silent mode is left, so the return does not
    // start from a share that is already stopped.
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    setSilent(false);
    registry()->switchSilentModeUI();
}

// The main window is hidden in minimal video, so a waiting view placed in it would not be seen.
// Minimal video therefore ends first, and the window is visible again with the silent content.
TEST_F(ViewModeTest, SilentModeLeavesMinimalVideoFirst)
{
    startModes();
    main()->enterMinimalViewMode();
    ASSERT_TRUE(main()->isMinimalVideoMode());
    setSilent(true);
    registry()->switchSilentModeUI();
    EXPECT_FALSE(main()->isMinimalVideoMode());
    EXPECT_FALSE(minimal()->isMinimalVideoShowing());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(main()->isWindowShowSilentMode());
}

// Checks two results per row: whether the gallery returns, and whether its memory survives. Silent
// mode and a received share are passing obstacles and leave the memory for a later attempt.
TEST_F(ViewModeTest, GalleryComesBackAfterAShareOnlyWhenItMay)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        bool back;
    };
    const Case cases[] = {
        {"nothing in the way", [] {}, true},
        {"silent mode", [this] { setSilent(true); }, false},
        {"a share is received", [this] { setReceiving(true); }, false},
        {"nobody else in the meeting", [this] { othersLeave(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startModes();
        main()->enterWallViewMode();
        // Stores that the gallery was open and leaves it. The change under test comes afterwards,
        // so it affects the restoring and not the saving.
        main()->saveCurrentWallViewStatusThenExit();
        ASSERT_FALSE(main()->isWallViewMode());
        c.change();
        main()->restorePreviousWallViewStatus();
        EXPECT_EQ(main()->isWallViewMode(), c.back);
        // Without other videos the memory is still used up.
        const bool used = c.back || std::string(c.name) == "nobody else in the meeting";
        // For silent mode, back and used are both false, so the memory must still be set. With
        // nobody else in the meeting, back is false but used is true, so the memory must be gone
        // although no gallery opened.
        EXPECT_EQ(main()->isWallViewModeBeforeExiting(), !used);
        restart();
    }
}

TEST_F(ViewModeTest, FullScreenNeedsAReadyMeetingAndRemembersTheUsersChoice)
{
    // Started but not yet ready, hence no startModes here, which would also make the meeting
    // ready.
    startMeeting();
    main()->toggleFullScreen();
    runFor(2);
    EXPECT_FALSE(main()->isFullScreen());
    meetingReady();
    runFor(0.01);

    // With my windows left out of my share, sending blocks full screen.
    setSending(true);
    main()->enterFullScreen();
    runFor(2);
    EXPECT_FALSE(main()->isFullScreen());
    // Sending is still on; including my windows is the one thing that changed since the refused
    // attempt.
    shareOwnWindows(true);
    main()->enterFullScreen();
    runFor(2);
    EXPECT_TRUE(main()->isFullScreen());
    setSending(false);

    // The user's saved choice wins.
    registry()->userMeetingPreferences()->setMeetingMainWindowFullscreenStatusByUser(false);
    main()->restoreMeetingMainWindowUserStatus();
    runFor(2);
    EXPECT_FALSE(main()->isFullScreen());
    registry()->userMeetingPreferences()->setMeetingMainWindowFullscreenStatusByUser(true);
    main()->restoreMeetingMainWindowUserStatus();
    runFor(2);
    EXPECT_TRUE(main()->isFullScreen());
}

TEST_F(ViewModeTest, FullScreenReachesTheRegionsThatFollowIt)
{
    startModes();
    // What the toolbar does is noted as the other regions see it: the
    // participant menu it closes before the window changes, and its buttons
    // refreshed (a stale title gone) once the window has.
    KLButton* video = main()->toolbarController()->toolbarView()->buttonWithTag(KXConfToolbarView::kTagVideo);
    ASSERT_NE(video, nullptr);
    KXMenuWindowController* menu = KXMenuWindowController::sharedMenuWindowController();
    // What the observer saw last. A change is noted when the earlier look and the present one
    // differ, so each closing or refresh is written once.
    bool menuShown = false;
    bool titleStale = false;
    modes.observe = [&] {
        if (menuShown && !menu->isMenuShowing())
            modes.calls.push_back("toolbar closed the menu");
        // Any title other than the planted one counts as a refresh; the check does not depend on
        // which text the toolbar sets.
        if (titleStale && video->title() != "stale")
            modes.calls.push_back("toolbar refreshed");
        menuShown = menu->isMenuShowing();
        titleStale = video->title() == "stale";
    };
    // The observer holds references to locals of this test, while the list it hangs on belongs to
    // the fixture and is still in use afterwards. The destructor also runs when an ASSERT returns
    // early. Being declared after those locals, it is destroyed before them.
    struct StopObserving {
        ModeCalls& modes;
        ~StopObserving() { modes.observe = nullptr; }
    } stopObserving{modes};
    auto openMenuAndStaleTitle = [&] {
        menu->setUserId(kAnn);
        menu->postMenuEvent(ns::Point(100, 100));
        runFor(0.2);
        ASSERT_TRUE(menu->isMenuShowing());
        video->setTitle("stale");
        // Run by hand at the end to take the open menu and the stale title as the starting state.
        // Without this look the next call would find nothing to compare with, and the closing of
        // the menu would go unnoticed.
        modes.observe();
    };
    openMenuAndStaleTitle();
    // The four doubles are installed after the menu has been opened, so what opening it causes
    // does not reach the list through them.
    main()->setSidePanelMgr(ns::make<FullScreenSidePanel>(modes));
    main()->setPlistMgr(ns::make<FullScreenPlist>(modes));
    registry()->setClosedCaptionMgr(ns::make<FullScreenCaptions>(modes));
    registry()->setInterpretationMgr(ns::make<FullScreenInterpretation>(modes));
    const std::string tip = "Press ESC or double-click to exit full screen mode";

    toggleFullScreen();
    ASSERT_TRUE(main()->isFullScreen());
    EXPECT_NE(std::find(modes.calls.begin(), modes.calls.end(), "record 0"), modes.calls.end());
    // The list is exact, so the number of caption updates counts as well as their place. "toolbar
    // refreshed" in front of "plist" means that the new titles were already there when the
    // participant list was updated.
    EXPECT_EQ(viewModeCallsWithoutRecording(modes.calls),
              (std::vector<std::string>{"toolbar closed the menu", "side will enter",
                                        // The window's delegate: the frame moved and
                                        // resized, the video area laid out anew.
                                        "captions", "captions", "captions", "side did enter",
                                        // The registry's relayout.
                                        "captions", "toolbar refreshed", "plist",
                                        "captions",
                                        "interpretation enter", "captions"}));
    EXPECT_TRUE(noticeShown(tip));
    openMenuAndStaleTitle();
    // Cleared after the menu is open again, so the list holds the calls of leaving full screen
    // alone.
    modes.calls.clear();
    toggleFullScreen();
    ASSERT_FALSE(main()->isFullScreen());
    EXPECT_NE(std::find(modes.calls.begin(), modes.calls.end(), "record 0"), modes.calls.end());
    // The end differs from entering: here the interpretation is told before the participant list,
    // there after it. The side panel hears once that full screen has ended.
    EXPECT_EQ(viewModeCallsWithoutRecording(modes.calls),
              (std::vector<std::string>{"toolbar closed the menu", "captions", "captions", "captions", "captions",
                                        "side did exit", "captions", "toolbar refreshed", "interpretation exit", "plist"}));
    EXPECT_FALSE(noticeShown(tip));
}

TEST_F(ViewModeTest, QuickStartTakesTheContentUntilTheVideosReturn)
{
    startModes();
    KLQuickStartMgr* quickStart = main()->quickStartMgr();
    ASSERT_NE(quickStart, nullptr);
    ns::View* panel = quickStart->view();
    // Quick start replaces the speaker view as the content, so the speaker view has to be hidden
    // as well as the panel shown. The panel's ancestors are checked too, since a visible panel
    // inside a hidden parent would not be seen.
    main()->showContentQuickStart();
    EXPECT_TRUE(main()->isWindowShowQuickStart());
    EXPECT_TRUE(quickStart->isShowingQuickStart());
    EXPECT_FALSE(panel->isHiddenOrHasHiddenAncestor());
    EXPECT_FALSE(speakerShown());
    // No gallery over quick start; asking again changes nothing.
    EXPECT_FALSE(main()->isAble2EnterWallViewMode());
    main()->showQuickStart();
    EXPECT_TRUE(quickStart->isShowingQuickStart());

    main()->showContentVideo();
    EXPECT_TRUE(main()->isWindowShowingActiveVideo());
    EXPECT_TRUE(speakerShown());
    EXPECT_FALSE(quickStart->isShowingQuickStart());
    EXPECT_TRUE(panel->isHidden());

    // A view-only attendee gets no quick start.
    setViewOnly(true);
    main()->showQuickStart();
    EXPECT_TRUE(main()->isWindowShowingActiveVideo());
    EXPECT_TRUE(panel->isHidden());
}

// The wish and the window level are two things. In full screen the toggle is remembered but the
// level stays normal, and leaving full screen then applies it: Normal + 1, Normal, Normal, and at
// last Normal + 1.
TEST_F(ViewModeTest, FloatOnTopRaisesTheWindowOutsideFullScreen)
{
    startModes();
    main()->toggleFloatOnTop();
    EXPECT_TRUE(main()->isFloatOnTop());
    EXPECT_EQ(window()->level(), ns::WindowLevel::Normal + 1);
    main()->toggleFloatOnTop();
    EXPECT_EQ(window()->level(), ns::WindowLevel::Normal);

    toggleFullScreen();
    ASSERT_TRUE(main()->isFullScreen());
    main()->toggleFloatOnTop();
    EXPECT_EQ(window()->level(), ns::WindowLevel::Normal);
    toggleFullScreen();
    EXPECT_EQ(window()->level(), ns::WindowLevel::Normal + 1);
}

TEST_F(ViewModeTest, AViewOnlyAttendeeFollowsTheAttendeeVideoControl)
{
    struct Case {
        const char* name;
        int control;     // slot 50
        int hostLayout;  // slot 45
        bool able;
        bool gallery;
    };
    // The host's layout is deliberately set against the expected result in the first two rows,
    // which shows that it is ignored there. It decides just for control 2. Control 7 ends in the
    // speaker view even though the host is in the gallery.
    const Case cases[] = {
        {"attendees see the speaker", 0, 1, true, false},
        {"attendees see the gallery", 1, 0, true, true},
        {"following the host in the gallery", 2, 1, true, true},
        {"following the host in the speaker view", 2, 0, true, false},
        {"following the host, gallery not possible", 2, 1, false, false},
        {"an unknown control", 7, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startModes();
        setViewOnly(true);
        setViewOnlyOnMMR(true);
        // Only the row in which the gallery is not possible lacks the performance; the others
        // differ in nothing but the two answers set next.
        if (!c.able)
            setGalleryPerformance(false);
        setAttendeeControl(c.control, c.hostLayout);
        // With false the layout is settled within the call, so the result is read without waiting.
        main()->updateAttendeeVideoLayoutMode(false);
        EXPECT_EQ(main()->isWallViewMode(), c.gallery);
        restart();
    }
}

// The argument true postpones the evaluation by about a second. The core's answers are read when
// it runs, so what counts is the state at that time and not the one at the request.
TEST_F(ViewModeTest, TheDelayedAttendeeLayoutRunsOnceASecondLater)
{
    startModes();
    setViewOnly(true);
    setAttendeeControl(1, 0);
    // Not on the media router: nothing at all.
    main()->updateAttendeeVideoLayoutMode(true);
    // Longer than the delay, so an evaluation that had been scheduled would have run by now.
    runFor(1.5);
    EXPECT_FALSE(main()->isWallViewMode());

    setViewOnlyOnMMR(true);
    main()->updateAttendeeVideoLayoutMode(true);
    // Half a second is before the delay ends, and the further 0.7 makes 1.2 seconds, just past it.
    // Together they place the evaluation between the two checks.
    runFor(0.5);
    EXPECT_FALSE(main()->isWallViewMode());
    runFor(0.7);
    EXPECT_TRUE(main()->isWallViewMode());

    // A user-list change evaluates at once and drops a pending evaluation.
    setAttendeeControl(0, 0);
    main()->updateAttendeeVideoLayoutMode(true);
    // Evaluates at once with control 0, so the gallery is left here and not a second later.
    main()->onConfUserUpdated();
    EXPECT_FALSE(main()->isWallViewMode());
    // If the postponed evaluation were still pending, it would now read control 1 and open the
    // gallery again. Remaining in the speaker view for 1.5 seconds shows that it was dropped.
    setAttendeeControl(1, 0);
    runFor(1.5);
    EXPECT_FALSE(main()->isWallViewMode());
}

TEST_F(ViewModeTest, MeetingReadyEntersTheGalleryTheUserPrefers)
{
    struct Case {
        const char* name;
        bool preference;
        bool dual;
        bool gallery;
    };
    // Me, Ann and Bob: three users, enough on two monitors too.
    const Case cases[] = {
        {"gallery preferred", true, false, true},
        {"speaker preferred", false, false, false},
        {"gallery preferred, two monitors", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before startMeeting, because the screens and the setting are looked at when
        // the meeting starts.
        if (c.dual)
            useTwoMonitors();
        startMeeting();
        conf().addUser(kBob, "Bob");
        setVideo(kAnn, true, k720p);
        setVideo(kBob, true, k720p);
        // The preference is in the core before the meeting is ready, since becoming ready is the
        // moment at which it is followed.
        conf().videoSim().SetShowVideoAsWallView(c.preference ? 1 : 0);
        meetingReady();
        runFor(0.01);
        EXPECT_EQ(registry()->isDualMode(), c.dual);
        EXPECT_EQ(main()->isWallViewMode(), c.gallery);
        EXPECT_EQ(galleryShown(), c.gallery);
        restart();
    }
}

// Follows the same requests through both strategies, first on one monitor and then with a second
// window, in one running meeting. The renamed topic serves as the marker: it changes on screen
// only if resetTopic got through.
TEST_F(ViewModeTest, StrategiesPassTheModesToTheirWindows)
{
    startModes();
    // One monitor: there is no second window to reach.
    registry()->forceUpdateAllVideos(4);
    openInfoAndRename("Topic one");
    registry()->resetTopic();
    EXPECT_EQ(registry()->auxUIMgr(), nullptr);
    EXPECT_EQ(shownTopic(), "Topic one");

    setDual(true);
    KLAuxUIMgr* aux = registry()->auxUIMgr();
    ASSERT_NE(aux, nullptr);
    ASSERT_NE(aux->auxWindow(), nullptr);
    KLCompanionViewController* companion = aux->companionViewController();
    ASSERT_NE(companion, nullptr);
    registry()->forceUpdateAllVideos(4);
    // The information is still open from the first part, so just the core's topic changes, and the
    // old one is shown until resetTopic.
    openInfoAndRename("Topic two");
    registry()->resetTopic();
    EXPECT_EQ(shownTopic(), "Topic two");
    // The answer is set before the switch is announced, so the registry and whatever asks the core
    // during the switch see the same state.
    setCompanion(true);
    registry()->onSwitch2VideoCompanionMode(true);
    EXPECT_TRUE(companion->isCompanionViewShowing());
    setCompanion(false);
    registry()->onSwitch2VideoCompanionMode(false);
    EXPECT_FALSE(companion->isCompanionViewShowing());
    EXPECT_TRUE(aux->isWindowVisible()) << "leaving companion mode shows the second window";
    main()->enterMinimalViewMode();
    EXPECT_FALSE(aux->isWindowVisible()) << "minimal video hides the second window";
    main()->exitMinimalViewMode();
    EXPECT_TRUE(aux->isWindowVisible());
    fire("video", {"7", "off"});
    runFor(1);
    // The second window was visible until now, so its disappearance can be put down to the switch
    // to silent mode.
    setSilent(true);
    registry()->switchSilentModeUI();
    EXPECT_FALSE(aux->isWindowVisible()) << "the waiting room hides the second window";
    // The gallery is main's either way; the active speaker the strategy's window's.
    EXPECT_EQ(registry()->getWallViewController(), gallery());
    EXPECT_EQ(registry()->getActiveVideoMgr(), aux->activeVideoController());
    EXPECT_NE(registry()->getActiveVideoMgr(), nullptr);
    setDual(false);
    EXPECT_EQ(registry()->getActiveVideoMgr(), activeFrame());
}

TEST_F(ViewModeTest, AStyleMaskOtherThanOneOrTwoMonitorsDoesNothing)
{
    startModes();
    openInfoAndRename("Topic one");
    // The masks in use are 0 for one monitor and 1 for two. For 2 there is no strategy, so the
    // registry has no display style, and the calls below have to cope with that.
    registry()->displayStyleHelper()->setStyleMask(2);
    EXPECT_EQ(registry()->displayStyle(), nullptr);
    registry()->switchWallViewAction();
    registry()->switchMinimalVideoAction();
    registry()->resetTopic();
    EXPECT_FALSE(main()->isWallViewMode());
    EXPECT_FALSE(main()->isMinimalVideoMode());
    EXPECT_EQ(registry()->getWallViewController(), nullptr);
    EXPECT_FALSE(main()->isAble2EnterWallViewMode());
    // The core already has the new topic, but without a strategy resetTopic passes nothing on, so
    // the information keeps the earlier one.
    EXPECT_NE(shownTopic(), "Topic one");
}

// With two monitors the automatic gallery needs two other users, where one is enough to bring it
// back on a single monitor. It happens once per meeting, so that a user who leaves the gallery is
// not sent back by the next video event.
TEST_F(ViewModeTest, TwoMonitorsEnterTheGalleryOnceWhenTwoOthersSendVideo)
{
    useTwoMonitors();
    startMeeting();
    ASSERT_TRUE(registry()->isDualMode());
    setVideo(kAnn, true, k720p);
    meetingReady();
    runFor(0.01);
    ASSERT_NE(registry()->auxUIMgr(), nullptr);
    // One other user: not yet.
    fire("video", {"7", "on"});
    runFor(1);
    EXPECT_FALSE(main()->isWallViewMode());

    // Bob is the second other user; the event after it makes the module count again.
    conf().addUser(kBob, "Bob");
    fire("video", {"9", "on"});
    runFor(1);
    EXPECT_TRUE(main()->isWallViewMode());

    // Once per meeting: left by hand, it is not entered again.
    main()->exitWallViewMode();
    // The same event that opened the gallery a moment ago, with the same people present. The only
    // difference is that the automatic entry has been used.
    fire("video", {"9", "on"});
    runFor(1);
    EXPECT_FALSE(main()->isWallViewMode());
}

TEST_F(ViewModeTest, DisplayStyleIsChosenFromScreensSettingAndRole)
{
    struct Case {
        const char* name;
        int screens;
        bool setting;
        bool viewOnly;
        int32_t mask;
    };
    // The first row has everything that two monitors need; each of the others takes away one
    // requirement and falls back to mask 0.
    const Case cases[] = {
        {"two screens, setting on", 2, true, false, 1},
        {"one screen", 1, true, false, 0},
        {"setting off", 2, false, false, 0},
        {"a view-only attendee", 2, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is off at 2, not at 0, so both states are explicit values of the policy.
        Rnx::SetPolicyValue(kPolicyDualMonitorMode, c.setting ? 1 : 2);
        std::vector<ns::ScreenDescription> screens{screen(ns::Rect(0, 0, 1440, 900))};
        if (c.screens == 2)
            screens.push_back(screen(ns::Rect(1440, 0, 1280, 800)));
        ns::Screen::configure(screens);
        start();
        setViewOnly(c.viewOnly);
        // A helper of its own, apart from the registry's. It is initialised after the view-only
        // answer is in place, because init is what chooses the mask.
        auto helper = ns::make<KLMeetingDisplayStyleHelper>();
        helper->init();
        EXPECT_EQ(helper->styleMask(), c.mask);
        // Cleaning up drops the display style, so nothing of the chosen strategy is left when the
        // next case begins.
        helper->cleanup();
        EXPECT_EQ(helper->currentDisplayStyle(), nullptr);
        restart();
    }
}

TEST_F(ViewModeTest, AutomaticFullScreenAtReadyIsSkippedInSilentModeOnOneMonitorOnly)
{
    struct Case {
        const char* name;
        bool dual;
        bool fullScreen;
    };
    const Case cases[] = {{"one monitor", false, false}, {"two monitors", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rnx::SetPolicyValue(kPolicyFullScreenWhenVideoStarts, 1);
        if (c.dual)
            useTwoMonitors();
        startMeeting();
        // Silent mode is set before the meeting becomes ready, because readiness triggers the
        // automatic full screen and the answer has to be there by then.
        setSilent(true);
        meetingReady();
        runFor(2);
        // Read after two seconds, enough for the transition. On one monitor nothing happens; with
        // two the main window and the second one both go to full screen.
        EXPECT_EQ(main()->isFullScreen(), c.fullScreen);
        if (c.dual) {
            ASSERT_NE(registry()->auxUIMgr(), nullptr);
            EXPECT_TRUE(registry()->auxUIMgr()->isFullScreen()) << "the second window follows";
        }
        restart();
    }
}

TEST_F(ViewModeTest, InCompanionModeAShareUncoversTheWindowAndItsEndCoversItAgain)
{
    startModes();
    KLCompanionViewController* companion = main()->companionViewController();
    ASSERT_NE(companion, nullptr);
    setCompanion(true);
    registry()->onSwitch2VideoCompanionMode(true);
    ASSERT_TRUE(companion->isCompanionViewShowing());

    // The companion answer stays on throughout. The share merely uncovers the window for its
    // duration, and ending it brings the companion view back without another companion switch.
    main()->switchWindowVideo2Sharing(true);
    EXPECT_FALSE(companion->isCompanionViewShowing());
    main()->switchContentFromSharing(false);
    EXPECT_TRUE(companion->isCompanionViewShowing());
    setCompanion(false);
    registry()->onSwitch2VideoCompanionMode(false);
}

// The gallery was not open before companion mode, so its appearance at the end comes from the
// preference set meanwhile and not from a restored earlier view.
TEST_F(ViewModeTest, CompanionModeCoversTheVideosAndReturnsToThePreferredGallery)
{
    startModes();
    KLCompanionViewController* companion = main()->companionViewController();
    ASSERT_NE(companion, nullptr);
    setCompanion(true);
    registry()->onSwitch2VideoCompanionMode(true);
    EXPECT_TRUE(companion->isCompanionViewShowing());

    conf().videoSim().SetShowVideoAsWallView(1);
    setCompanion(false);
    registry()->onSwitch2VideoCompanionMode(false);
    EXPECT_FALSE(companion->isCompanionViewShowing());
    EXPECT_TRUE(main()->isWallViewMode());
    // The registry tells the recording at each switch (the strip may too).
    EXPECT_GE(std::count(modes.calls.begin(), modes.calls.end(), "record 0"), 3);
}

TEST_F(ViewModeTest, LeavingCompanionModeBesideAShareBringsTheSplitViewBack)
{
    startModes();
    // Set on a helper that is shared beyond this test, so it is put back to false at the end;
    // otherwise later tests would start with the split view wanted.
    KXConfHelper::sharedConfHelper()->setShouldSharingWithSplitView(true);
    setCompanion(true);
    registry()->onSwitch2VideoCompanionMode(true);
    // A share arrives while the companion view covers the window.
    setReceiving(true);
    conf().shareSim().setUserSharing(kAnn, true);
    // The share is there and the split view is wanted, yet companion mode holds it back.
    ASSERT_FALSE(main()->isShowSharingWithSplitView());
    setCompanion(false);
    // The condition is met as soon as the core's answer changes, but the window still has to be
    // told. The switch in the next line is what actually brings the split view.
    ASSERT_TRUE(main()->shouldShowSplitView());
    registry()->onSwitch2VideoCompanionMode(false);
    EXPECT_TRUE(main()->isShowSharingWithSplitView());
    EXPECT_TRUE(main()->isWindowShowingVideo());
    KXConfHelper::sharedConfHelper()->setShouldSharingWithSplitView(false);
}

} // namespace
} // namespace confuitest
