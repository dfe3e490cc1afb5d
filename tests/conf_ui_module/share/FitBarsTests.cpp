// The share bars of the meeting windows and their status windows, through
// the real registry, windows and simulated core: the kinds' sizes and
// levels, placement against the meeting window (narrow, resized, dragged
// to an edge), the bars' look-ups, attach rules and recording indicator,
// the 5 s auto-hide and what keeps a bar, and the computer-sound share as
// the core reports it (mine and others', view-only and unknown users), and
// Tab and Shift-Tab between a sharing bar and the toolbar window.

#include "conf_ui_module/share/ShareFixture.h"

#include "annotation/KLAnnotationMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusView.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLFitToolbarWindow.h"
#include "share/KLShareAudioMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfToolbarController.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace {

class FitBarsTest : public ShareTest {
protected:
    void SetUp() override
    {
        ShareTest::SetUp();
        pointerAt(ns::Point(5, 5));
    }

    static void pointerAt(ns::Point point) { ns::Application::shared().setMouseLocation(point); }
    static ns::Point centreOf(ns::Rect r)
    {
        return ns::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    // A visible plain window to hang status windows from.
    static ns::Ref<ns::Window> parentWindow(ns::Rect frame, uint64_t style = ns::WindowStyleMask::Titled)
    {
        auto window = ns::make<ns::Window>(frame, style);
        window->setFrame(frame, false);
        window->orderFront();
        return window;
    }
    bool attached(KLFitBar* bar) const
    {
        const auto children = window()->childWindows();
        return bar && std::any_of(children.begin(), children.end(),
                                  [bar](const ns::Ref<ns::Window>& w) { return w.get() == bar->fitWindow(); });
    }
    // Centred on the meeting window's top edge, hanging inside it.
    ns::Rect centredAtTop(KLFitStatusWindow* status) const
    {
        const ns::Rect f = window()->frame();
        const double w = status->getWindowWidth();
        const double h = status->frame().size.height;
        return ns::Rect(float(f.origin.x + (f.size.width - w) / 2), float(ns::maxY(f) - h), float(w), float(h));
    }
    void receiveAnnsShare()
    {
        line("share 7 on 2");
        line("share-content 7 1920 1080");
        ASSERT_NE(main()->receiveShareFitBar(), nullptr);
    }
    bool recordingShown(KLFitBar* bar) const
    {
        ns::View* indicator = bar->fitWindow()->statusView()->viewWithTag(KLFitStatusView::kRecordingTag);
        return indicator && !indicator->isHidden();
    }
    // What was announced since the last look, leaving out the bars' own
    // labels (the status view reads a changed label out itself).
    std::vector<std::string> newSaid()
    {
        const std::vector<std::string> all = said();
        std::vector<std::string> out;
        for (size_t i = std::min(heard_, all.size()); i < all.size(); ++i) {
            if (all[i].rfind("You are ", 0) != 0)
                out.push_back(all[i]);
        }
        heard_ = all.size();
        return out;
    }

    size_t heard_ = 0;
};

// Buttons take the keyboard focus only with full keyboard access, as a
// person moving by Tab has it on.
class FullKeyboardAccess {
public:
    FullKeyboardAccess() : was_(ns::Control::isFullKeyboardAccessEnabled()) { ns::Control::setFullKeyboardAccessEnabled(true); }
    ~FullKeyboardAccess() { ns::Control::setFullKeyboardAccessEnabled(was_); }
    FullKeyboardAccess(const FullKeyboardAccess&) = delete;
    FullKeyboardAccess& operator=(const FullKeyboardAccess&) = delete;

private:
    bool was_;
};

TEST_F(FitBarsTest, KindsTakeTheirHeightAndTheLevelFollowsTheParent)
{
    // (type) -> content height: the sound kinds are shorter.
    const struct {
        int type;
        double height;
    } kinds[] = {{0, 28}, {1, 22}, {2, 28}, {3, 22}};
    auto normal = parentWindow(ns::Rect(100, 100, 800, 600));
    normal->setLevel(3);
    auto fullScreen =
        parentWindow(ns::Rect(0, 0, 1440, 900), ns::WindowStyleMask::Titled | ns::WindowStyleMask::FullScreen);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.type);
        auto status = ns::make<KLFitStatusWindow>(kind.type);
        EXPECT_EQ(status->frame().size.height, kind.height);
        EXPECT_TRUE(status->canBecomeKeyWindow());
        // (attached window) -> level: none 0, its own, above the status bar
        // over a full-screen one.
        status->setLevel(5);
        status->updateWindowLevel();
        EXPECT_EQ(status->level(), ns::WindowLevel::Normal);
        status->setAttachedWindow(normal.get());
        status->updateWindowLevel();
        EXPECT_EQ(status->level(), 3);
        status->setAttachedWindow(fullScreen.get());
        status->updateWindowLevel();
        EXPECT_EQ(status->level(), 26);
        status->cleanUp();
    }
}

TEST_F(FitBarsTest, PlacementHangsFromTheTopInsideTheParentAndKeepsItsPlace)
{
    auto parent = parentWindow(ns::Rect(100, 100, 800, 600));
    auto status = ns::make<KLFitStatusWindow>(0);
    status->setAttachedWindow(parent.get());
    status->setNeedAttachShareWnd(true);
    status->showAsChildWnd();
    ASSERT_EQ(status->parentWindow(), parent.get());
    const double w = status->frame().size.width;
    const double h = status->frame().size.height;
    EXPECT_EQ(status->frame(), ns::Rect(500 - w / 2, 700 - h, w, h));

    // Dragged to the right edge: the centre's place is kept as a fraction
    // of the width, against which a resized parent places it again.
    status->setFrameOrigin(ns::Point(900 - w, 700 - h));
    status->saveLocation(parent->frame());
    const double k = (900 - w / 2 - 100) / 800;
    EXPECT_DOUBLE_EQ(status->relativePosition(), k);
    parent->setFrame(ns::Rect(100, 100, 1000, 500), false);
    status->updatePositionByParentWnd();
    EXPECT_EQ(status->frame(), ns::Rect(100 + k * 1000 - w / 2, 600 - h, w, h));
    parent->setFrame(ns::Rect(100, 100, 600, 500), false);
    status->updatePositionByParentWnd();
    EXPECT_EQ(status->frame(), ns::Rect(700 - w, 600 - h, w, h)) << "kept inside";

    // Hiding remembers the place; showing again puts it back there.
    status->setFrameOrigin(ns::Point(100, 600 - h));
    status->hideAsChildWnd(false);
    ASSERT_FALSE(status->isVisible());
    status->showAsChildWnd();
    EXPECT_EQ(status->frame(), ns::Rect(100, 600 - h, w, h));

    // A parent narrower than the bar: its right edge wins.
    parent->setFrame(ns::Rect(100, 100, w - 20, 300), false);
    status->updatePositionByParentWnd();
    EXPECT_EQ(status->frame().origin, ns::Point(80, 400 - h));

    // Attaching again centres it.
    status->setNeedAttachShareWnd(true);
    EXPECT_EQ(status->relativePosition(), 0.5);

    // A width change keeps the centre.
    status->attach2Parent(nullptr);
    const double needed = status->getWindowWidth();
    status->setFrame(ns::Rect(300, 50, needed + 40, h), false);
    status->updateWindowFrame();
    EXPECT_EQ(status->frame(), ns::Rect(320, 50, needed, h));
    status->cleanUp();
    EXPECT_EQ(status->parentWindow(), nullptr);
}

TEST_F(FitBarsTest, BarsAreFoundByWindowAndTypeAndOnlyReceivedShareBarsShowRecording)
{
    startReadyMeeting();
    KLFitBarMgr* bars = registry()->fitbarMgr();
    KLFitBar* share = bars->getFitBar(window());
    KLFitBar* sound = bars->getViewingFitBar(window(), 3);
    KLFitBar* sending = bars->getSharingFitBar(window());
    ASSERT_NE(share, nullptr);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sending, nullptr);
    EXPECT_EQ(share->fitWindow()->fitbarType(), 2);
    EXPECT_EQ(sound->fitWindow()->fitbarType(), 3);
    EXPECT_EQ(sending->fitWindow()->fitbarType(), 1);
    EXPECT_EQ(bars->getViewingFitBar(window(), 1), nullptr);
    auto other = parentWindow(ns::Rect(0, 0, 400, 300));
    EXPECT_EQ(bars->getFitBar(other.get()), nullptr);
    EXPECT_EQ(bars->getSharingFitBar(other.get()), nullptr);
    EXPECT_FALSE(bars->addViewingFitBar(nullptr, 2));

    bars->showRecordingIndicator();
    EXPECT_TRUE(recordingShown(share));
    EXPECT_FALSE(recordingShown(sound));
    EXPECT_FALSE(recordingShown(sending));
    bars->hideRecordingIndicator();
    EXPECT_FALSE(recordingShown(share));

    // The frame: centred on the top edge, inside the meeting window.
    window()->setFrame(ns::Rect(100, 100, 800, 600), false);
    for (KLFitBar* bar : {share, sound, sending}) {
        const double w = bar->fitWindow()->getWindowWidth();
        const double h = bar->fitWindow()->frame().size.height;
        EXPECT_EQ(bar->getStatusWindowFrame(), ns::Rect(float(100 + (800 - w) / 2), float(700 - h), float(w), float(h)));
    }

    // A manager's own bars go with its cleanUp, their windows closed.
    auto mine = ns::make<KLFitBarMgr>();
    ASSERT_TRUE(mine->addViewingFitBar(other.get(), 2));
    ASSERT_TRUE(mine->addSharingFitBar(other.get()));
    auto status = ns::protect(mine->getFitBar(other.get())->fitWindow());
    mine->cleanUp();
    EXPECT_EQ(mine->getFitBar(other.get()), nullptr);
    EXPECT_EQ(mine->getSharingFitBar(other.get()), nullptr);
    EXPECT_EQ(status->statusView(), nullptr);
}

TEST_F(FitBarsTest, SoundBarsAttachOnlyWhileTheirSoundRunsAndOnce)
{
    startReadyMeeting();
    KLFitBar* sound = main()->receiveAudioFitBar();
    KLFitBar* sending = main()->sendingFitBar();
    // Neither sound runs: a request changes nothing.
    for (KLFitBar* bar : {sound, sending}) {
        EXPECT_FALSE(bar->canAttachStatusWndWithType(bar->fitWindow()->fitbarType()));
        bar->attachStatusWnd();
        EXPECT_FALSE(attached(bar));
    }
    line("share-sound start 9");
    line("share-sound start 1");
    for (KLFitBar* bar : {sound, sending}) {
        SCOPED_TRACE(bar->fitWindow()->fitbarType());
        ASSERT_TRUE(attached(bar));
        EXPECT_EQ(bar->fitWindow()->frame(), centredAtTop(bar->fitWindow()));
        EXPECT_EQ(bar->fitWindow()->level(), window()->level());
        // Attached already: attaching again leaves it where it was moved.
        EXPECT_FALSE(bar->canAttachStatusWndWithType(bar->fitWindow()->fitbarType()));
        const ns::Point moved(window()->frame().origin.x + 10, bar->fitWindow()->frame().origin.y);
        bar->fitWindow()->setFrameOrigin(moved);
        bar->attachStatusWnd();
        EXPECT_EQ(bar->fitWindow()->frame().origin, moved);
        // The sound kinds never hide by themselves.
        EXPECT_FALSE(bar->fitWindow()->hasAutoHideTimer());
    }
    runFor(6);
    EXPECT_TRUE(attached(sound));
    EXPECT_TRUE(attached(sending));
    main()->receiveShareFitBar()->attachStatusWnd();
    EXPECT_FALSE(attached(main()->receiveShareFitBar())) << "no share is shown";
}

TEST_F(FitBarsTest, AnAttachedShareBarHidesAfterFiveSecondsUnlessSomethingKeepsIt)
{
    startReadyMeeting();
    receiveAnnsShare();
    KLFitBar* bar = main()->receiveShareFitBar();
    KLFitStatusWindow* status = bar->fitWindow();
    KXConfToolbarController* toolbar = main()->toolbarController();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLAnnotationMgr* annotation =
        registry()->getAnnotationMgrWithShareView(main()->sharingViewController()->sharingVideo());
    ASSERT_NE(annotation, nullptr);
    ns::Ref<ns::Event> press;
    struct Case {
        const char* name;
        std::function<void()> keep;
        std::function<void()> undo;
        bool stays;
        ns::RunLoopMode mode = ns::RunLoopMode::Default;
    };
    const Case cases[] = {
        {"pointer away", [] {}, [] {}, false},
        {"pointer away, in a modal session", [] {}, [] {}, false, ns::RunLoopMode::ModalPanel},
        {"pointer away, in a drag", [] {}, [] {}, false, ns::RunLoopMode::EventTracking},
        {"pointer over it", [&] { pointerAt(centreOf(status->frame())); }, [] { pointerAt(ns::Point(5, 5)); }, true},
        {"its menu open", [&] { status->statusView()->onMoreButtonClicked(nullptr); },
         [&] { status->closeAllMenus(); }, true},
        {"dragged",
         [&] {
             press = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point(5, 5), status);
             status->mouseDown(*press);
         },
         [&] {
             auto up = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, ns::Point(5, 5), status);
             status->mouseUp(*up);
         },
         true},
        {"the synced toolbar shown", [&] { toolbar->showToolbar(0); }, [&] { toolbar->hideToolbar(); }, true},
        {"the setting that keeps controls",
         [&] { helper->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, true); },
         [&] { helper->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, false); }, true},
        {"in remote control", [&] { line("share-rc 7 control"); }, [&] { line("share-rc 7 release"); }, true},
        // With the annotation tools out, the pointer no longer keeps it.
        {"annotating, pointer over it",
         [&] {
             annotation->setIsAnnotating(true);
             annotation->setIsAnnoToolWindowShowing(true);
             pointerAt(centreOf(status->frame()));
         },
         [&] {
             annotation->setIsAnnotating(false);
             annotation->setIsAnnoToolWindowShowing(false);
             pointerAt(ns::Point(5, 5));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toolbar->hideToolbar();
        runFor(1);
        // The repeating check keeps its phase across a hide; each case
        // starts one afresh, 5 s from the show.
        status->stopTimer();
        bar->showStatusWnd();
        ASSERT_TRUE(attached(bar));
        ASSERT_TRUE(status->hasAutoHideTimer());
        c.keep();
        ns::RunLoop::main().runFor(4.9, c.mode);
        EXPECT_TRUE(status->isVisible()) << "not before 5 s";
        ns::RunLoop::main().runFor(0.2, c.mode);
        EXPECT_EQ(status->isVisible(), c.stays);
        EXPECT_EQ(attached(bar), c.stays);
        if (!c.stays) {
            EXPECT_FALSE(status->hasAutoHideTimer());
        }
        c.undo();
        bar->hideStatusWnd();
    }
}

TEST_F(FitBarsTest, NoShareBarShowsInTheWaitingRoomOrOverAnnotationTools)
{
    startReadyMeeting();
    receiveAnnsShare();
    KLFitBar* bar = main()->receiveShareFitBar();
    KLAnnotationMgr* annotation =
        registry()->getAnnotationMgrWithShareView(main()->sharingViewController()->sharingVideo());
    ASSERT_NE(annotation, nullptr);
    bar->detachStatusWnd();
    ASSERT_FALSE(attached(bar));

    core().setAnswer("IRnxConfContext", 0, 117, 1);
    bar->attachStatusWnd();
    EXPECT_FALSE(bar->isStatusWndVisible()) << "silent mode";
    core().setAnswer("IRnxConfContext", 0, 117, 0);

    annotation->setIsAnnotating(true);
    annotation->setIsAnnoToolWindowShowing(true);
    bar->showStatusWnd();
    EXPECT_FALSE(bar->isStatusWndVisible()) << "annotating with the tools";
    annotation->setIsAnnoToolWindowShowing(false);
    bar->showStatusWnd();
    EXPECT_TRUE(attached(bar));
    annotation->setIsAnnotating(false);
}

TEST_F(FitBarsTest, OthersComputerSoundShowsTheReceivedSoundBarAndIsAnnounced)
{
    startReadyMeeting();
    KLFitBar* sound = main()->receiveAudioFitBar();
    // A view-only attendee: no bar, nothing said.
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    line("share-sound start 9");
    EXPECT_FALSE(attached(sound));
    line("share-sound stop 9");
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 0);
    EXPECT_TRUE(newSaid().empty());

    line("share-sound start 9");
    EXPECT_TRUE(attached(sound));
    EXPECT_EQ(sound->fitWindow()->frame(), centredAtTop(sound->fitWindow()));
    EXPECT_EQ(newSaid(), std::vector<std::string>{"Bob has started sharing computer sound."});
    line("share-sound stop 9");
    EXPECT_FALSE(attached(sound));
    EXPECT_EQ(newSaid(), std::vector<std::string>{"Bob has stopped sharing computer sound."});
    EXPECT_TRUE(monitorLog().empty()) << "only my own share is logged";

    // A participant without a name: the bar, no announcement.
    conf().addUser(12, "");
    line("share-sound start 12");
    EXPECT_TRUE(attached(sound));
    EXPECT_TRUE(newSaid().empty());
    line("share-sound stop 12");

    // The core names a user the meeting does not know: nothing happens.
    share()->onStartViewPureComputerAudio(55);
    EXPECT_FALSE(attached(sound));
    EXPECT_TRUE(newSaid().empty());

    // Lines the core would never send.
    EXPECT_NE(refusal("share-sound", {"start", "55"}), "");
    EXPECT_NE(refusal("share-sound", {"begin", "9"}), "");
    EXPECT_NE(refusal("share-sound", {"start"}), "");
    EXPECT_NE(refusal("share-sound", {"start", "nine"}), "");
}

TEST_F(FitBarsTest, MyComputerSoundStartsAndStopsThroughTheCoreWithItsBar)
{
    startReadyMeeting();
    KLFitBar* sending = main()->sendingFitBar();
    KLShareAudioMgr* audio = share()->shareAudioMgr();
    ASSERT_NE(audio, nullptr);

    audio->startPureComputerAudioShare();
    EXPECT_EQ(shareCalls(72).size(), 1u);
    EXPECT_FALSE(attached(sending)) << "the core reports the start later";
    runFor(0.1);
    EXPECT_TRUE(attached(sending));
    EXPECT_EQ(sending->fitWindow()->frame(), centredAtTop(sending->fitWindow()));
    EXPECT_EQ(newSaid(), std::vector<std::string>{"You have started sharing computer sound."});
    EXPECT_EQ(monitorLog(), std::vector<std::string>{"start send computer audio"});

    // Stop Share while only sound is shared stops the sound.
    share()->stopShare();
    EXPECT_EQ(shareCalls(73).size(), 1u);
    runFor(0.1);
    EXPECT_FALSE(attached(sending));
    EXPECT_FALSE(sending->fitWindow()->isVisible());
    EXPECT_EQ(newSaid(), std::vector<std::string>{"You have stopped sharing computer sound."});
    EXPECT_EQ(monitorLog(), (std::vector<std::string>{"start send computer audio", "stop send computer audio"}));

    // Asking Bob to stop his.
    line("share-sound start 9");
    share()->requestStopShare(kBob);
    EXPECT_EQ(shareCalls(74), std::vector<std::vector<int64_t>>{{kBob}});
}

TEST_F(FitBarsTest, TabAndShiftTabCrossBetweenTheSharingBarAndTheToolbarWindow)
{
    const FullKeyboardAccess keyboard;
    startReadyMeeting();
    registry()->sharingSendingController()->startShareWithWindowID(
        0, 1, KXConfSendingSharingController::kSharingTypeDesktop, true);
    runFor(0.05);
    KLFitMgr* fit = share()->getFitMgr();
    ASSERT_NE(fit, nullptr);
    KLFitStatusWindow* bar = fit->statusWindow();
    KLFitToolbarWindow* toolbar = fit->toolbarWindow();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(toolbar->isVisible());
    // Keys as the user types them: sent to the key window, travelling from
    // its first responder.
    auto press = [](ns::Window* window, bool shift) {
        auto tab = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Tab, "\t", window,
                                       shift ? ns::EventModifier::Shift : 0);
        window->sendEvent(*tab);
    };

    // The bar's first and last buttons.
    bar->makeKeyAndSelectLastKeyView();
    ns::Responder* barLast = bar->firstResponder();
    bar->makeKeyAndSelectFirstKeyView();
    ns::Responder* barFirst = bar->firstResponder();
    ASSERT_NE(dynamic_cast<ns::Button*>(barFirst), nullptr);
    ASSERT_NE(dynamic_cast<ns::Button*>(barLast), nullptr);
    ASSERT_NE(barFirst, barLast);
    toolbar->makeKeyAndSelectLastKeyView();
    ns::Responder* toolbarLast = toolbar->firstResponder();
    toolbar->makeKeyAndSelectFirstKeyView();
    ns::Responder* toolbarFirst = toolbar->firstResponder();
    ASSERT_NE(toolbarFirst, toolbar);
    ASSERT_NE(toolbarFirst, toolbarLast);

    // Tab off the bar's last button: into the toolbar at its first control.
    bar->makeKeyAndSelectLastKeyView();
    press(bar, false);
    EXPECT_TRUE(toolbar->isKeyWindow());
    EXPECT_EQ(toolbar->firstResponder(), toolbarFirst);
    // Shift-Tab off the toolbar's first control: back on the bar's last.
    press(toolbar, true);
    EXPECT_TRUE(bar->isKeyWindow());
    EXPECT_EQ(bar->firstResponder(), barLast);
    // Shift-Tab off the bar's first button: the toolbar's last control.
    bar->makeKeyAndSelectFirstKeyView();
    press(bar, true);
    EXPECT_TRUE(toolbar->isKeyWindow());
    EXPECT_EQ(toolbar->firstResponder(), toolbarLast);
    // Tab off the toolbar's last control: the bar's first button.
    press(toolbar, false);
    EXPECT_TRUE(bar->isKeyWindow());
    EXPECT_EQ(bar->firstResponder(), barFirst);
    // Tab from the first button stays inside the bar.
    press(bar, false);
    EXPECT_TRUE(bar->isKeyWindow());
    EXPECT_FALSE(toolbar->isKeyWindow());
}

TEST_F(FitBarsTest, TabOffAnAttachedViewingBarStaysWithItsMeetingWindow)
{
    const FullKeyboardAccess keyboard;
    startReadyMeeting();
    receiveAnnsShare();
    KLFitStatusWindow* bar = main()->receiveShareFitBar()->fitWindow();
    ASSERT_TRUE(bar->isVisible());
    bar->makeKeyAndSelectLastKeyView();
    ns::Responder* last = bar->firstResponder();
    ASSERT_NE(dynamic_cast<ns::Button*>(last), nullptr);
    // No toolbar window belongs to a received share: the key stays here.
    auto tab = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Tab, "\t", bar);
    bar->sendEvent(*tab);
    EXPECT_TRUE(bar->isKeyWindow());
    EXPECT_EQ(share()->getFitMgr()->toolbarWindow() && share()->getFitMgr()->toolbarWindow()->isKeyWindow(), false);
}

} // namespace
} // namespace confuitest
