// Companion mode in the real meeting window: the core reports the mode, and
// the window shows the meeting's topic; a double click switches full screen.

#include "conf_ui_module/video/VideoFixture.h"

#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLCompanionMgr.h"
#include "frame/second_window/KLCompanionView.h"
#include "frame/second_window/KLCompanionViewController.h"

#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace confuitest {
namespace {

// The second-monitor manager, counting its window's full-screen switches.
class CompanionModeAuxUIMgr : public KLAuxUIMgr {
public:
    // Counts without calling the base class, so a switch asked of this manager leaves its window
    // as it is and shows up only in the number.
    void toggleFullScreen() override { ++toggles; }
    int toggles = 0;
};

class CompanionModeTest : public VideoTest {
protected:
    // These two setters change only what the core answers when asked. Nothing is announced by
    // them, so in a running meeting set the answer first and then send modeChanged() or
    // topicChanged().
    void setCompanion(bool on) { core().setAnswer("IRnxConfContext", 0, 224, on ? 1 : 0); }
    void setTopic(const std::string& topic) { core().setAnswer("ICVMeetingItem", 0, 20, topic); }
    // Conference status 154: the companion mode changed; 158: the topic.
    void modeChanged() { confUI({"8", "154", "0"}); }
    void topicChanged() { confUI({"8", "158", "0"}); }

    // Each accessor passes a null on: without a controller, view() and topic() are null and
    // shown() is false. doubleClick() and expectTopicCentred() dereference them unchecked, so the
    // view must exist before those are called.
    KLCompanionViewController* companion() const { return main()->companionViewController(); }
    KLCompanionView* view() const { return companion() ? companion()->companionModeView() : nullptr; }
    ns::TextField* topic() const { return view() ? view()->meetingTopic() : nullptr; }
    bool shown() const { return companion() && companion()->isCompanionViewShowing(); }
    void doubleClick(int clicks)
    {
        // The event goes straight to the view's mouseDown, not through the window's dispatch; the
        // last argument is the click count that tells a double click from a single one.
        auto event = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {50, 50}, window(), 0, clicks);
        view()->mouseDown(*event);
    }
    // The field is centred, 5 points inside each side of the view.
    void expectTopicCentred()
    {
        const ns::Rect area = view()->bounds();
        const ns::Rect field = topic()->frame();
        // kTopicMargin is both sides together. At 5 points a side, a view 400 wide gives a field
        // at x 5 with width 390.
        EXPECT_EQ(field.size.width, area.size.width - KLCompanionView::kTopicMargin);
        EXPECT_EQ(field.origin.x, KLCompanionView::kTopicMargin / 2);
        EXPECT_EQ(field.origin.y, (area.size.height - field.size.height) / 2);
        // A field of no height would still satisfy the centring sum above, so the height is
        // checked on its own.
        EXPECT_GT(field.size.height, 0);
    }
};

TEST_F(CompanionModeTest, JoiningAsACompanionShowsTheTopicCentredInPlaceOfTheVideos)
{
    startMeeting();
    setTopic("Weekly sync");
    setCompanion(true);
    ASSERT_NE(view(), nullptr);
    ASSERT_NE(topic(), nullptr);
    // The view is already built before the meeting is ready, but not showing. No modeChanged() is
    // sent in this test, so becoming ready must be enough to bring the mode up.
    EXPECT_FALSE(shown());
    meetingReady();
    runFor(0.01);
    ASSERT_TRUE(shown());
    // It fills the window's main view and follows its size.
    ns::View* mainView = view()->superview();
    ASSERT_NE(mainView, nullptr);
    EXPECT_EQ(view()->frame(), mainView->bounds());
    // 18 is 2 + 16, the AppKit bits for a flexible width and a flexible height.
    EXPECT_EQ(view()->autoresizingMask(), 18u);
    EXPECT_EQ(topic()->stringValue(), "Weekly sync");
    EXPECT_EQ(topic()->font()->pointSize(), KLCompanionView::kTopicFontSize);
    EXPECT_EQ(topic()->alignment(), ns::TextAlignment::Center);
    EXPECT_EQ(topic()->lineBreakMode(), ns::LineBreakMode::TruncatingTail);
    EXPECT_FALSE(topic()->isEditable());
    expectTopicCentred();

    // A new topic follows while in the mode.
    setTopic("Planning");
    topicChanged();
    EXPECT_EQ(topic()->stringValue(), "Planning");
    expectTopicCentred();
}

TEST_F(CompanionModeTest, TheModeComesAndGoesWithTheCore)
{
    startReadyMeeting();
    speaker(kAnn);
    setTopic("");
    EXPECT_FALSE(shown());
    setCompanion(true);
    modeChanged();
    ASSERT_TRUE(shown());
    // Without a topic the view is empty, the field still placed.
    EXPECT_EQ(topic()->stringValue(), "");
    expectTopicCentred();

    setCompanion(false);
    modeChanged();
    // Hiding is given 0.2 seconds of run loop before it is checked, while showing was checked
    // directly after its event.
    runFor(0.2);
    EXPECT_FALSE(shown());
    // Outside the mode a new topic leaves the hidden view alone.
    setTopic("Later");
    topicChanged();
    // The field still holds the empty topic from before; "Later" here would mean the event had
    // reached the hidden view.
    EXPECT_EQ(topic()->stringValue(), "");
}

TEST_F(CompanionModeTest, ALongTopicStaysInsideTheWindow)
{
    startMeeting();
    setCompanion(true);
    setTopic(std::string(400, 'W'));
    meetingReady();
    runFor(0.01);
    ASSERT_TRUE(shown());
    expectTopicCentred();
    // A wider window gives the topic more room on the next showing.
    window()->setFrame(ns::Rect(0, 0, 1200, 700), false);
    // Showing again while already shown must be allowed, and it places the field from the view's
    // present bounds.
    companion()->showCompanionView();
    expectTopicCentred();
}

TEST_F(CompanionModeTest, ADoubleClickSwitchesFullScreenAndRecordsTheChoice)
{
    startMeeting();
    setCompanion(true);
    meetingReady();
    runFor(0.01);
    ASSERT_TRUE(shown());
    KLUserMeetingPreferences* prefs = registry()->userMeetingPreferences();
    ASSERT_NE(prefs, nullptr);
    doubleClick(1);
    // Two seconds leave time for a full-screen switch to finish, so finding none after a single
    // click means that none was started.
    runFor(2);
    EXPECT_FALSE(main()->isFullScreen());
    EXPECT_FALSE(prefs->meetingMainWindowFullscreenStatusByUser());

    doubleClick(2);
    runFor(2);
    EXPECT_TRUE(main()->isFullScreen());
    EXPECT_TRUE(prefs->meetingMainWindowFullscreenStatusByUser());
    // The same gesture leads back out, and the recorded choice must follow it to false, not just
    // stay set after the first switch.
    doubleClick(2);
    runFor(2);
    EXPECT_FALSE(main()->isFullScreen());
    EXPECT_FALSE(prefs->meetingMainWindowFullscreenStatusByUser());
}

TEST_F(CompanionModeTest, ADoubleClickInTheSecondWindowSwitchesOnlyThatWindow)
{
    startMeeting();
    meetingReady();
    runFor(0.01);
    auto aux = ns::make<CompanionModeAuxUIMgr>();
    auto auxWindow = ns::make<ns::Window>(ns::Rect(0, 0, 640, 480), ns::WindowStyleMask::Titled);
    aux->setAuxWindow(auxWindow);
    // The counting manager has to be registered before the click, so that the switch can be
    // counted on it. The controller below is a separate one, built on the second window's content
    // view, not the main window's own.
    registry()->setAuxUIMgr(aux);
    auto controller = ns::make<KLCompanionViewController>();
    controller->initWithParentView(auxWindow->contentView());
    controller->showCompanionView();
    KLCompanionView* companionView = controller->companionModeView();
    ASSERT_NE(companionView, nullptr);
    EXPECT_EQ(companionView->getCurrentWindow(), auxWindow.get());
    auto event = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {50, 50}, auxWindow.get(), 0, 2);
    companionView->mouseDown(*event);
    runFor(2);
    EXPECT_EQ(aux->toggles, 1);
    // The main window and the stored preference must both stay untouched, since that preference
    // records the choice for the main window only.
    EXPECT_FALSE(main()->isFullScreen());
    EXPECT_FALSE(registry()->userMeetingPreferences()->meetingMainWindowFullscreenStatusByUser());
    controller->cleanUp();
    // The test registered this manager itself, so it takes it out again, after the controller that
    // was shown in its window is cleaned up.
    registry()->setAuxUIMgr(nullptr);
}

TEST_F(CompanionModeTest, TheCleanedUpControllerLeavesNoTopicBehind)
{
    startMeeting();
    auto controller = ns::make<KLCompanionViewController>();
    auto parent = ns::make<ns::View>(ns::Rect(0, 0, 400, 300));
    controller->initWithParentView(parent.get());
    KLCompanionView* companionView = controller->companionModeView();
    ASSERT_NE(companionView, nullptr);
    // Initialising sizes the view to the parent's bounds at once but keeps it hidden until it is
    // shown.
    EXPECT_EQ(companionView->frame(), ns::Rect(0, 0, 400, 300));
    EXPECT_TRUE(companionView->isHidden());
    controller->cleanUp();
    EXPECT_EQ(controller->companionModeView(), nullptr);
    // Calls after the clean-up do nothing.
    controller->showCompanionView();
    controller->resetTopic();
    EXPECT_FALSE(controller->isCompanionViewShowing());
}

} // namespace
} // namespace confuitest
