// The main UI manager when the meeting becomes ready: the window's parts
// hear of it in order, and in a share-only meeting without videos the
// quick-start panel takes the window's content until somebody's video
// starts. Driven by the core's conference status, as the module gets it.

#include "conf_ui_module/video/VideoFixture.h"

#include "participants/KXHCWindowController.h"
#include "toolbar/KLQuickStartHelper.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfInfoViewController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KXConfVideoMainViewController.h"

#include "KCommonUI/KLButtons.h"

#include "ns/View.h"

#include <string>
#include <vector>

namespace confuitest {
namespace {

struct ReadyCalls {
    std::vector<std::string> calls;
};

// The participants list, noting what the meeting toolbar shows when the
// list hears of the ready meeting: whether it is up and its Leave button.
class ReadyPlist : public KXHCWindowController {
public:
    ReadyPlist(ReadyCalls& out, KXConfToolbarController* toolbar) : out_(out), toolbar_(toolbar) {}
    void onConfReady() override
    {
        KLButton* leave = toolbar_->toolbarView()->buttonWithTag(KXConfToolbarView::kTagLeave);
        out_.calls.push_back(std::string("participants, toolbar ") + (toolbar_->isToolbarHidden() ? "hidden" : "shown") +
                             " with '" + leave->title() + "'");
    }

private:
    ReadyCalls& out_;
    KXConfToolbarController* toolbar_;
};

class ReadyInfo : public KXConfInfoViewController {
public:
    explicit ReadyInfo(ReadyCalls& out) : out_(out) {}
    void onConfReady() override { out_.calls.push_back("info line"); }

private:
    ReadyCalls& out_;
};

class MainUIMgrReadyTest : public VideoTest {
protected:
    void setShareOnly(bool on) { core().setAnswer("IRnxConfContext", 0, 58, on ? 1 : 0); }
    ns::View* quickStartView() const { return main()->quickStartMgr() ? main()->quickStartMgr()->view() : nullptr; }
    bool quickStartShown() const { return quickStartView() && !quickStartView()->isHidden(); }
};

TEST_F(MainUIMgrReadyTest, ThePartsHearOfTheReadyMeetingInOrderAndTheTitleFollows)
{
    startMeeting();
    ReadyCalls ready;
    KXConfToolbarController* toolbar = main()->toolbarController();
    main()->setPlistMgr(ns::make<ReadyPlist>(ready, toolbar));
    // A stale title shows whether the toolbar refreshed its buttons first.
    toolbar->toolbarView()->buttonWithTag(KXConfToolbarView::kTagLeave)->setTitle("stale");
    ASSERT_TRUE(toolbar->isToolbarHidden());
    main()->setConfInfoViewController(ns::make<ReadyInfo>(ready));
    window()->setTitle("before");
    EXPECT_FALSE(main()->isAble2EnterFullscreen()) << "no full screen before the meeting is ready";
    meetingReady();
    EXPECT_TRUE(main()->isAble2EnterFullscreen());
    // The event hub tells the information line once more, after the window.
    EXPECT_EQ(ready.calls, (std::vector<std::string>{"participants, toolbar shown with 'Leave Meeting'", "info line",
                                                     "info line"}));
    EXPECT_TRUE(toolbar->isToolbarEnabled());
    EXPECT_NE(window()->title(), "before");
}

TEST_F(MainUIMgrReadyTest, TheQuickStartPanelIsBuiltInTheMainViewAndReleasedWithIt)
{
    startMeeting();
    ASSERT_NE(quickStartView(), nullptr);
    ASSERT_NE(main()->quickStartHelper(), nullptr);
    EXPECT_EQ(quickStartView()->superview(), main()->mainViewController()->view());
    EXPECT_EQ(quickStartView()->identifier(), "quickStartView");
    EXPECT_TRUE(quickStartView()->isHidden());
    ns::Ref<ns::View> view = ns::protect(quickStartView());
    main()->cleanup();
    EXPECT_EQ(main()->quickStartMgr(), nullptr);
    EXPECT_EQ(main()->quickStartHelper(), nullptr);
    EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(MainUIMgrReadyTest, AShareOnlyMeetingWithoutVideosStartsWithQuickStart)
{
    struct Case {
        const char* name;
        bool shareOnly;
        bool annSendsVideo;
        bool viewOnly;
        bool quickStart;
    };
    const Case cases[] = {
        {"share-only, no video", true, false, false, true},
        {"share-only, Ann's video", true, true, false, false},
        {"ordinary meeting, no video", false, false, false, false},
        {"share-only, view-only attendee", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setShareOnly(c.shareOnly);
        core().setAnswer("IRnxConfMgrAPI", 0, 34, c.viewOnly ? 1 : 0);
        startMeeting();
        setVideo(kAnn, c.annSendsVideo, 0x00B400F0u);
        setVideo(kMe, false);
        meetingReady();
        runFor(0.01);
        EXPECT_EQ(main()->isWindowShowQuickStart(), c.quickStart);
        EXPECT_EQ(quickStartShown(), c.quickStart);
        TearDown();
        SetUp();
    }
}

TEST_F(MainUIMgrReadyTest, QuickStartGivesWayWhenAVideoStartsInAShareOnlyMeeting)
{
    setShareOnly(true);
    startMeeting();
    setVideo(kAnn, false);
    setVideo(kMe, false);
    meetingReady();
    runFor(0.01);
    ASSERT_TRUE(quickStartShown());

    // Ann starts her video: the core reports it for the share-only meeting.
    setVideo(kAnn, true, 0x00B400F0u);
    confUI({"8", "18", "7"});
    runFor(1);
    EXPECT_FALSE(quickStartShown());
    EXPECT_TRUE(main()->isWindowShowingActiveVideo());

    // She stops again: quick start comes back.
    setVideo(kAnn, false);
    confUI({"8", "18", "7"});
    runFor(1);
    EXPECT_TRUE(quickStartShown());
    EXPECT_TRUE(main()->isWindowShowQuickStart());
}

} // namespace
} // namespace confuitest
