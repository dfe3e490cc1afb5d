// The registry's sharing queries and actions with the real windows and the
// simulated core: the breakout broadcast dialog's position, the annotation
// managers of a share, the floating single video, the projector mode for an
// optimised screen share, and the split view's divider over annotations.

#include "conf_ui_module/video/VideoFixture.h"

#include "annotation/KLAnnotationMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KLSplitView.h"
#include "video/KLSplitViewOnMainViewController.h"
#include "video/KXConfVideoMgr.h"

#include "ns/GraphicsContext.h"
#include "ns/NotificationCenter.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

class RegistrySharingTest : public VideoTest {
protected:
    // The base set-up has to come first; after it, each test begins in a meeting that is already
    // running.
    void SetUp() override
    {
        VideoTest::SetUp();
        startReadyMeeting();
    }
    // Only changes what the core answers; no share is started, so tests can switch it back and
    // forth freely.
    void setSending(bool sending) { core().setAnswer("IRnxShareAPI", 0, 5, sending ? 2 : 0); }
    KXConfSharingMainViewController* sharing() const { return main()->sharingViewController(); }
};

TEST_F(RegistrySharingTest, TheBreakoutBroadcastDialogsPosition)
{
    // One 1440 x 900 screen at the origin; screen coordinates, y upwards.
    struct Case {
        const char* name;
        bool sending;
        bool windowShown;
        ns::Rect frame;  // the meeting window's, or the status window's while sending
        ns::Size dialog;
        ns::Point position;
    };
    // The dialog is centred on the window, 40 below its top: x = 500 - 150 = 350, y = 700 - 100 -
    // 40 = 560. While sending, it goes 20 below the status window's bottom: y = 700 - 100 - 20 =
    // 580. If y would fall below the screen, as with 100 - 140 = -40, it moves to the screen's top
    // centre with the same gap, 760 or 780.
    const Case cases[] = {
        {"below the window's top", false, true, {100, 100, 800, 600}, {300, 100}, {350, 560}},
        {"window too low: top centre of the screen", false, true, {100, -500, 800, 600}, {300, 100}, {570, 760}},
        {"past the screen's right edge", false, true, {1100, 100, 600, 600}, {600, 100}, {840, 560}},
        {"wider than the screen", false, true, {100, 100, 800, 600}, {1600, 100}, {0, 560}},
        {"window hidden", false, false, {100, 100, 800, 600}, {300, 100}, {570, 760}},
        {"below the status window", true, true, {500, 700, 400, 40}, {300, 100}, {550, 580}},
        {"status window too low", true, true, {500, 50, 400, 40}, {300, 100}, {570, 780}},
    };
    auto fit = ns::make<KLFitMgr>();
    registry()->shareMgr()->setFitMgr(fit);
    // Sideways the dialog is held on the screen: the third row's x of 1100 would end at 1700, so
    // it becomes 1440 - 600 = 840, and the fourth row's -300 becomes 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSending(c.sending);
        if (c.sending) {
            auto status = ns::make<KLFitStatusWindow>(c.frame);
            status->setFrame(c.frame, false);
            fit->setStatusWindow(status);
        } else {
            // Takes away the status window of an earlier row, so that the meeting window alone
            // decides the position.
            fit->setStatusWindow(nullptr);
            window()->setFrame(c.frame, false);
            main()->showMainWindow(c.windowShown);
        }
        EXPECT_EQ(registry()->getBOBroadCastingDlgPosition(c.dialog), c.position);
    }
    // Sending without a status window: nothing to place it against but the
    // zero rectangle.
    fit->setStatusWindow(nullptr);
    setSending(true);
    // The sums are the same on an empty rectangle: x = 0 - 150 is held at 0 and y = 0 - 100 - 20 =
    // -120. Here the low position is kept, without the move to the top centre.
    EXPECT_EQ(registry()->getBOBroadCastingDlgPosition(ns::Size(300, 100)), ns::Point(0, -120));
    EXPECT_EQ(KXConfUIMgr::getScreenOriginInQuartz(), ns::Point(0, 900));
}

TEST_F(RegistrySharingTest, TheAnnotationManagersOfAShare)
{
    ns::View* shareView = sharing()->sharingVideo();
    ASSERT_NE(shareView, nullptr);
    // Fetched before any share arrives. The manager belongs to the view, and the lookup by user
    // below has to return this same object.
    KLAnnotationMgr* annotation = registry()->getAnnotationMgrWithShareView(shareView);
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(annotation->shareView(), shareView);

    core().setAnswer("IRnxShareAPI", 0, 20, 1);
    registry()->startReceivingShareWithUserId(kAnn);
    ASSERT_EQ(sharing()->getShareViewUserId(), kAnn);
    const auto ann = registry()->getAnnotationMgrArrayWithShareSourceId(kAnn);
    ASSERT_EQ(ann.size(), 1u);
    EXPECT_EQ(ann.front(), annotation);
    EXPECT_TRUE(registry()->getAnnotationMgrArrayWithShareSourceId(kBob).empty());
    EXPECT_TRUE(registry()->getAnnotationMgrArrayWithShareSourceId(kMe).empty()) << "my own share";

    // A share that changes hands closes the tools shown over it.
    annotation->setIsAnnoToolWindowShowing(true);
    registry()->startReceivingShareWithUserId(kBob);
    EXPECT_FALSE(annotation->isAnnoToolWindowShowing());
}

TEST_F(RegistrySharingTest, TheFloatingSingleVideo)
{
    // With Bob as the speaker, the two possible answers, my video and the speaker's, can be told
    // apart.
    speaker(kBob);
    KLMeetingDisplayStrategyProtocol* single = registry()->displayStyle();
    ASSERT_NE(single, nullptr);
    // The window shows videos and I send nothing: my own video floats.
    EXPECT_EQ(registry()->getFloatSingleVideoID(), int(kMe));
    EXPECT_EQ(single->getFloatingSingleVideoID(), int(kMe));
    setSending(true);
    EXPECT_EQ(registry()->getFloatSingleVideoID(), int(kBob));
    // Stops sending again, so that the window no longer showing videos is the only reason left for
    // Bob's video to float.
    setSending(false);
    main()->setIsWindowShowingVideo(false);
    EXPECT_EQ(single->getFloatingSingleVideoID(), int(kBob));
}

TEST_F(RegistrySharingTest, AnOptimisedScreenShareTurnsProjectorModeOnAndOff)
{
    // Listens through the whole test, so the sizes checked below are running totals, not counts
    // per step.
    NotificationLog posted({"Noti_Video_Share_Hide_Floating_Video"});
    KXConfSendingSharingController* sending = registry()->sharingSendingController();
    KXConfVideoMgr* video = registry()->videoMgr();
    ASSERT_NE(video, nullptr);
    sending->startShareWithWindowID(0, 1, KXConfSendingSharingController::kSharingTypeDesktop, true);
    // This is what makes the running share an optimised one; the registry's update then reads that
    // state and switches projector mode to match.
    sending->enableVideoShare(true, false);
    registry()->updateProjectModeForOptimizeScreenShare();
    EXPECT_TRUE(video->isProjectMode());
    EXPECT_TRUE(video->isAutoHideFloatingVideo());
    EXPECT_EQ(posted.size(), 1u);
    registry()->updateProjectModeForOptimizeScreenShare();
    // Still one: calling the update again with nothing changed must not post a second
    // notification.
    EXPECT_EQ(posted.size(), 1u) << "already in projector mode";

    sending->enableVideoShare(false, false);
    registry()->updateProjectModeForOptimizeScreenShare();
    // Projector mode that the update itself turned on is turned off again once the share stops
    // being optimised, unlike the user's own choice below.
    EXPECT_FALSE(video->isProjectMode());

    // Projector mode the user chose stays when the share is not optimised.
    video->setProjectMode(true, false);
    registry()->updateProjectModeForOptimizeScreenShare();
    EXPECT_TRUE(video->isProjectMode());
}

TEST_F(RegistrySharingTest, MyShareEndingOnTheSecondWindowRestoresTheSpeakerView)
{
    speaker(kAnn);
    // Dual mode has to be set before the share ends, since the strategy for the current style
    // decides whether the speaker view comes back.
    registry()->displayStyleHelper()->setStyleMask(KLMeetingDisplayStyleHelper::kStyleDualMonitor);
    main()->onSendingSharingStartedOnAuxWindow();
    // Confirms that the start really hid the speaker view; without this, the check after the stop
    // could pass with nothing restored.
    EXPECT_TRUE(activeFrame()->view()->isHidden());
    registry()->onSendingSharingStopped();
    EXPECT_EQ(main()->windowContentType(), KLMainUIMgr::kContentActiveVideo);
    EXPECT_FALSE(activeFrame()->view()->isHidden());

    // On one monitor the strategy has nothing to restore.
    registry()->displayStyleHelper()->setStyleMask(KLMeetingDisplayStyleHelper::kStyleSingleMonitor);
    main()->onSendingSharingStartedOnAuxWindow();
    registry()->onSendingSharingStopped();
    // The same start and stop as above, but the view stays hidden, so the restoring belongs to
    // dual mode alone.
    EXPECT_TRUE(activeFrame()->view()->isHidden());
}

TEST_F(RegistrySharingTest, TheSplitViewsDividerDrawsOverAnnotationsOnTheShare)
{
    // Set before the share arrives, so that receiving it brings up the split view; the assertion
    // that it is not hidden depends on this.
    KXConfHelper::sharedConfHelper()->setShouldSharingWithSplitView(true);
    core().setAnswer("IRnxShareAPI", 0, 20, 1);
    registry()->startReceivingShareWithUserId(kAnn);
    auto* split = dynamic_cast<KLSplitView*>(main()->sharingVideoSplitViewController()->view());
    ASSERT_NE(split, nullptr);
    ASSERT_FALSE(split->isHidden());
    KLAnnotationMgr* annotation = registry()->getAnnotationMgrWithShareView(sharing()->sharingVideo());
    ASSERT_NE(annotation, nullptr);

    // The grip shows while the toolbar shows, unless annotation tools sit
    // over the share: then the divider is plain black.
    auto fills = [split] {
        // Each call draws into a fresh context, so the number of operations belongs to a single
        // drawing of the divider.
        auto context = ns::GraphicsContext::create(ns::Size(6, 100), false);
        ns::GraphicsContext::Scope scope(context);
        split->drawDividerInRect(ns::Rect(0, 0, 6, 100));
        return context->ops().size();
    };
    const size_t normal = fills();
    annotation->setIsAnnotating(true);
    annotation->setIsAnnoToolWindowShowing(true);
    // Fewer drawing operations mean the grip was left out. Comparing with the normal count avoids
    // fixing how many operations a grip takes.
    EXPECT_LT(fills(), normal);
    // Annotating stays on and only the tool window goes, which shows that annotating by itself
    // does not remove the grip.
    annotation->setIsAnnoToolWindowShowing(false);
    EXPECT_EQ(fills(), normal) << "annotating without the tools shown";
}

} // namespace
} // namespace confuitest
