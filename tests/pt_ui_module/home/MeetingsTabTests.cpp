// The Meetings tab's details pane in the main window: it leaves the window
// while the window is compressed and comes back with the wide form; the
// Home tab's banner leads to the tab with nothing chosen.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "home/KLHomeUpcomingBannerView.h"
#include "home/KLMeetingDetailView.h"
#include "home/KLMeetingListBriefViewController.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListMgr.h"
#include "main_window/KLMainTabsMgr.h"

#include "KCommonUI/KLSpeecher.h"

#include "ns/OutlineView.h"

namespace ptuitest {
namespace {

class MeetingsTabTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        KLSpeecher::resetForTesting();
        MainWindowTest::TearDown();
    }
};

TEST_F(MeetingsTabTest, TheDetailsLeaveTheCompressedWindowAndComeBack)
{
    KLMasterWindow* window = signIn([] { uiMgr()->setMeetingListMgr(ns::make<KLMeetingListMgr>()); });
    ASSERT_NE(window, nullptr);
    KLMeetingListMgr* meetings = uiMgr()->meetingListMgr();
    ASSERT_NE(meetings, nullptr);

    // The banner's button: the Meetings tab, said aloud; with no meeting to
    // come the first row (the personal meeting) is chosen.
    auto banner = ns::make<KLHomeUpcomingBannerView>(ns::Rect(0, 0, 320, 36));
    banner->awakeFromNib();
    banner->onShowMeetingsTab(nullptr);
    runUntilIdle();
    EXPECT_EQ(mainMgr()->mainTabsMgr()->currentMgr(), meetings);
    KLMeetingDetailView* details = meetings->detailView();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->window(), window);
    EXPECT_EQ(meetings->briefList()->outlineView()->selectedRow(), 0);
    EXPECT_EQ(details->item(), KLMeetingListHelper::sharedHelper()->PMIItem());
    ASSERT_FALSE(KLSpeecher::spokenStrings().empty());
    EXPECT_EQ(KLSpeecher::spokenStrings().back(), "Meetings");

    window->setCompressed(true);
    runFor(2);
    ASSERT_TRUE(window->isCompressed());
    EXPECT_EQ(details->window(), nullptr);
    EXPECT_EQ(details->superview(), nullptr);
    window->setCompressed(false);
    runFor(2);
    EXPECT_EQ(details->window(), window);
}

} // namespace
} // namespace ptuitest
