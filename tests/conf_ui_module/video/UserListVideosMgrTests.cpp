// The video user-list manager behind the thumbnail strip, driven through the
// simulated core: the active speaker the core names for the strip, the
// selection that takes the mark away, a new speaker reordering the users
// without walking the meeting, departures, and where the strip goes when I
// share with one or two screens.
#include "conf_ui_module/video/StripFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KLThumbnailVideoView.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/Screen.h"
#include "ns/Window.h"
#include "rnx/Policy.h"

#include <algorithm>
#include <string>
#include <vector>

namespace confuitest {
namespace userlistvideos {

class UserListVideosMgrTest : public StripTest {
protected:
    // The core names the strip's active speaker ("Noti_User_ActiveVideo_For_Deck").
    void deckSpeaker(uint32_t user)
    {
        confUI({"6", "6", std::to_string(user)});
        runFor(0.05);
    }
    // The tiles drawing the active border.
    Ids bordered() const
    {
        Ids ids;
        for (const auto& view : views()) {
            if (view->isActiveVideo())
                ids.push_back(int(view->userID()));
        }
        return ids;
    }
    // The strip's users as the order rules give them for the active user.
    Ids orderedFor(int active) const
    {
        KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
        return helper.getVideoUserListWithActiveId(active, helper.isShowNoVideoUser(), helper.isShowMySelfVideo())
            .value_or(Ids{});
    }
};

TEST_F(UserListVideosMgrTest, TheCoresSpeakerForTheStripGetsTheBorderAndASelectionTakesItAway)
{
    startWithVideoUsers(0);
    // The core reports the videos; the hub updates the strip after a while.
    fire("video", {std::to_string(kAnn), "on"});
    runFor(1);
    ASSERT_EQ(mgr()->getTotalUsersIDs().size(), 3u);
    // Three video users: tiles can be selected and the speaker is marked.
    EXPECT_TRUE(panel()->isVideoItemSelectable());
    deckSpeaker(kAnn);
    EXPECT_EQ(mgr()->activeVideoForUserList(), int(kAnn));
    EXPECT_EQ(bordered(), Ids{int(kAnn)});
    deckSpeaker(kBob);
    EXPECT_EQ(bordered(), Ids{int(kBob)});

    // Selecting a tile takes the border away; clearing it puts it back.
    mgr()->setSelectedByID(int(kAnn), true);
    EXPECT_EQ(mgr()->getSelectedUserID(), int(kAnn));
    EXPECT_TRUE(bordered().empty());
    mgr()->cleanSelectedUser();
    EXPECT_EQ(mgr()->getSelectedUserID(), 0);
    EXPECT_EQ(bordered(), Ids{int(kBob)});

    // Bob leaves while selected: the selection goes, and the border is not
    // put back (one video user left in the list: me, while Ann fills the
    // big view).
    mgr()->setSelectedByID(int(kBob), true);
    conf().removeUser(kBob);
    confUI({"7", "2", "1", std::to_string(kBob) + ":3"});
    runFor(0.05);
    EXPECT_EQ(mgr()->getSelectedUserID(), 0);
    EXPECT_TRUE(bordered().empty());
    // Fewer than three once the hub passes the video users on: the tiles
    // are not selectable any more.
    fire("video", {std::to_string(kAnn), "on"});
    runFor(1);
    EXPECT_FALSE(panel()->isVideoItemSelectable());
}

TEST_F(UserListVideosMgrTest, ANewSpeakerOnTheFirstPageReordersTheUsersWithoutWalkingTheMeeting)
{
    startWithVideoUsers(10);
    ASSERT_TRUE(mgr()->isFirstPage());
    ASSERT_FALSE(mgr()->isLastPage());
    // The first notice counts the meeting's video users once.
    deckSpeaker(kBob);
    // Speakers from the end of the list, in turn: each goes last, the one
    // before takes its place back, exactly as building the list afresh
    // would order them, and the core is not asked about every participant.
    for (const int speaker : {29, 25, 29, int(kAnn)}) {
        SCOPED_TRACE(speaker);
        clearCalls();
        deckSpeaker(uint32_t(speaker));
        const auto names = callNames();
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [](const std::string& name) { return name.ends_with(" GetUserAt"); }),
                  0);
        ASSERT_EQ(mgr()->getTotalUsersIDs(), orderedFor(speaker));
        EXPECT_EQ(mgr()->getTotalUsersIDs().back(), speaker);
        EXPECT_EQ(shownUsers().size(), mgr()->getDisplayingUserIDs().size());
    }
    // Something else changed (my video starts): the list is built again.
    setVideo(kMe, true, k720p);
    clearCalls();
    deckSpeaker(25);
    const auto names = callNames();
    EXPECT_GT(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.ends_with(" GetUserAt"); }),
              0);
    EXPECT_EQ(mgr()->getTotalUsersIDs(), orderedFor(25));

    // On a later page a new speaker leaves the order alone.
    mgr()->scrollRight();
    ASSERT_FALSE(mgr()->isFirstPage());
    const Ids before = mgr()->getTotalUsersIDs();
    deckSpeaker(21);
    EXPECT_EQ(mgr()->getTotalUsersIDs(), before);
}

TEST_F(UserListVideosMgrTest, PagesTurnWithinTheirBoundsAndTheLastIsFull)
{
    startWithVideoUsers(10);
    const int size = mgr()->pageSize();
    const Ids all = mgr()->getTotalUsersIDs();
    ASSERT_EQ(mgr()->pageCount(), int((all.size() + size_t(size) - 1) / size_t(size)));
    mgr()->scrollLeft();
    EXPECT_EQ(mgr()->currentPage(), 0);
    EXPECT_FALSE(mgr()->needScrollPageLeft());
    while (mgr()->needScrollPageRight())
        mgr()->scrollRight();
    EXPECT_TRUE(mgr()->isLastPage());
    mgr()->scrollRight();
    EXPECT_EQ(mgr()->currentPage(), mgr()->pageCount() - 1);
    // The last page ends with the last user and is a whole page; the strip
    // shows it.
    const Ids page = mgr()->getDisplayingUserIDs();
    EXPECT_EQ(page, Ids(all.end() - size, all.end()));
    Ids shown = shownUsers();
    Ids sortedPage = page;
    std::sort(shown.begin(), shown.end());
    std::sort(sortedPage.begin(), sortedPage.end());
    EXPECT_EQ(shown, sortedPage);
}

// I send a share and stop: the strip goes into the floating window (one
// screen) or the second window (two screens, that window not in full
// screen and showing no share), and back into the meeting window.
class StripShareTest : public UserListVideosMgrTest {
protected:
    void TearDown() override
    {
        Rnx::SetPolicyValue(kPolicyDualMonitorMode, 0);
        ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900))});
        UserListVideosMgrTest::TearDown();
    }
    void shareAndStop(bool dual)
    {
        std::vector<ns::ScreenDescription> screens = {screen(ns::Rect(0, 0, 1440, 900))};
        if (dual) {
            Rnx::SetPolicyValue(kPolicyDualMonitorMode, 1);
            screens.push_back(screen(ns::Rect(1440, 0, 1280, 800)));
        }
        ns::Screen::configure(screens);
        startWithVideoUsers(6);
        ASSERT_EQ(registry()->isDualMode(), dual);
        ns::Window* second = registry()->auxUIMgr() ? registry()->auxUIMgr()->auxWindow() : nullptr;
        ASSERT_EQ(second != nullptr, dual);

        core().setAnswer("IRnxShareAPI", 0, 5, 2);
        strip()->switch2Sharing(true, true);
        if (dual) {
            EXPECT_EQ(panel()->window(), second);
            EXPECT_FALSE(strip()->isUserListFloating());
        } else {
            EXPECT_EQ(panel()->window(), floatingWindow());
            EXPECT_TRUE(floatingWindow()->isVisible());
            EXPECT_EQ(floating()->displayingVideoType(), KLFloatingVideoMgr::kFloatingUserList);
        }

        core().setAnswer("IRnxShareAPI", 0, 5, 0);
        strip()->onSharingStopped(true);
        EXPECT_EQ(panel()->window(), window());
        EXPECT_EQ(panel()->superview(), main()->mainViewController()->view());
        EXPECT_FALSE(floatingWindow()->isVisible());
    }
};

TEST_F(StripShareTest, WithOneScreenTheStripFloats)
{
    shareAndStop(false);
}

TEST_F(StripShareTest, WithTwoScreensTheStripGoesToTheSecondWindow)
{
    shareAndStop(true);
}

} // namespace userlistvideos
} // namespace confuitest
