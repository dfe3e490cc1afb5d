// The thumbnail strip's controller and its video user-list manager: the
// strip view's place in the meeting window, its relayout, the strip's users
// from the meeting's video user list, their pages and the selected user.
#include "conf_ui_module/loader/MeetingUIFixture.h"
#include "conf_ui_module/GeometryPrinting.h"

#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace confuitest {
namespace thumbnailbar {

using Ids = std::vector<int>;

class ThumbnailBarTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
    }
    // Me, Ann and fourteen more, all sending video.
    void fillMeeting()
    {
        for (uint32_t id = 20; id < 34; ++id)
            conf().addUser(id, "U");
        for (const auto& user : conf().users())
            user->set(16, ns::Array{1, 1});
    }
};

TEST_F(ThumbnailBarTest, TheStripSitsBelowTheActiveSpeakerAndFollowsTheWindow)
{
    // The registry's controller made its manager, whose strip is its view.
    KXConfVideoThumbnailViewBarController* registryStrip = registry()->thumbnailController();
    ASSERT_NE(registryStrip, nullptr);
    ASSERT_NE(registryStrip->videosMgr(), nullptr);
    EXPECT_EQ(registryStrip->view(), static_cast<ns::View*>(registryStrip->videosMgr()->userList()));

    // Made once the meeting window exists, the strip goes into its main view
    // just below the active speaker.
    auto strip = ns::make<KXConfVideoThumbnailViewBarController>();
    strip->init();
    ns::View* stripView = strip->view();
    ASSERT_NE(stripView, nullptr);
    ns::View* mainView = main()->mainViewController()->view();
    ns::View* activeView = main()->activeVideoController()->view();
    ASSERT_EQ(stripView->superview(), mainView);
    const auto& subviews = mainView->subviews();
    const auto stripAt = std::find_if(subviews.begin(), subviews.end(), [&](auto& v) { return v.get() == stripView; });
    ASSERT_NE(stripAt, subviews.end());
    ASSERT_NE(stripAt + 1, subviews.end());
    EXPECT_EQ((stripAt + 1)->get(), activeView);

    strip->relayoutUI();
    EXPECT_EQ(stripView->frame(), layout()->getThumbViewResizingRect(window()));
    EXPECT_EQ(strip->getThumbViewCurrentRect(), stripView->frame());
    // While I send a share the strip keeps its frame.
    stripView->setFrame(ns::Rect(1, 2, 3, 4));
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    strip->relayoutUI();
    EXPECT_EQ(stripView->frame(), ns::Rect(1, 2, 3, 4));

    auto held = ns::protect(stripView);
    strip->cleanUp();
    EXPECT_EQ(held->superview(), nullptr);
    EXPECT_EQ(strip->videosMgr(), nullptr);
    EXPECT_EQ(strip->view(), nullptr);
    // Commands after clean-up change nothing.
    strip->updateVideoUsers();
    strip->relayoutUI();
}

TEST_F(ThumbnailBarTest, TheStripsUsersComeInPagesAndTheLastPageIsFilledFromTheEnd)
{
    fillMeeting();
    KXConfVideoThumbnailViewBarController* strip = registry()->thumbnailController();
    ASSERT_NE(strip, nullptr);
    KXUserListVideosMgr* mgr = strip->videosMgr();
    ASSERT_NE(mgr, nullptr);
    strip->updateVideoUsers();
    EXPECT_EQ(mgr->getTotalUsersIDs(), (Ids{1, 7, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}));
    // The strip fits six videos of the meeting window's strip.
    ASSERT_EQ(mgr->pageSize(), 6);
    EXPECT_EQ(mgr->pageCount(), 3);
    EXPECT_TRUE(mgr->isFirstPage());
    EXPECT_FALSE(mgr->needScrollPageLeft());
    EXPECT_EQ(mgr->getDisplayingUserIDs(), (Ids{1, 7, 20, 21, 22, 23}));

    struct Step {
        const char* what;
        std::function<void()> act;
        int page;
        Ids shown;
    };
    const Step steps[] = {
        {"next page", [&] { mgr->scrollRight(); }, 1, {24, 25, 26, 27, 28, 29}},
        {"last page, filled from the end", [&] { mgr->scrollRight(); }, 2, {28, 29, 30, 31, 32, 33}},
        {"no page beyond the last", [&] { mgr->scrollRight(); }, 2, {28, 29, 30, 31, 32, 33}},
        {"the same size again", [&] { EXPECT_FALSE(mgr->setMaxCountPerPage(6)); }, 2, {28, 29, 30, 31, 32, 33}},
        {"size 0", [&] { EXPECT_FALSE(mgr->setMaxCountPerPage(0)); }, 2, {28, 29, 30, 31, 32, 33}},
        {"back to the first", [&] { mgr->scrollLeft(); mgr->scrollLeft(); }, 0, {1, 7, 20, 21, 22, 23}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(mgr->currentPage(), s.page);
        EXPECT_EQ(mgr->getDisplayingUserIDs(), s.shown);
        EXPECT_EQ(mgr->needScrollPageRight(), !mgr->isLastPage());
    }

    // Hiding users without video and fewer users: the page stays within the pages.
    mgr->scrollRight();
    mgr->scrollRight();
    for (uint32_t id = 20; id < 34; ++id)
        conf().user(id)->set(16, ns::Array{1, 0});
    core().setAnswer("IRnxVideoAPI", 2, 20, ns::Array{1, 0});
    strip->toggleNoVideoUsers();
    EXPECT_EQ(mgr->getTotalUsersIDs(), (Ids{1, 7}));
    EXPECT_EQ(mgr->pageCount(), 1);
    EXPECT_EQ(mgr->currentPage(), 0);
    EXPECT_EQ(mgr->getDisplayingUserIDs(), (Ids{1, 7}));
}

TEST_F(ThumbnailBarTest, OneSelectedUserUntilThePinIsCancelled)
{
    KXConfVideoThumbnailViewBarController* strip = registry()->thumbnailController();
    ASSERT_NE(strip, nullptr);
    KXUserListVideosMgr* mgr = strip->videosMgr();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->getSelectedUserID(), 0);
    mgr->setSelectedByID(int(kAnn), true);
    EXPECT_EQ(mgr->getSelectedUserID(), int(kAnn));
    EXPECT_TRUE(mgr->isSelectedByID(int(kAnn)));
    EXPECT_FALSE(mgr->isSelectedByID(int(kMe)));
    strip->cancelPinnedVideo();
    EXPECT_EQ(mgr->getSelectedUserID(), 0);
    mgr->setSelectedByID(int(kAnn), true);
    strip->cleanSelectedUser();
    EXPECT_EQ(mgr->getSelectedUserID(), 0);
    // Selecting nobody, or unselecting, clears the selection.
    mgr->setSelectedByID(int(kAnn), true);
    mgr->setSelectedByID(int(kAnn), false);
    EXPECT_EQ(mgr->getSelectedUserID(), 0);
    mgr->setSelectedByID(0, true);
    EXPECT_EQ(mgr->getSelectedUserID(), 0);
    EXPECT_FALSE(mgr->isSelectedByID(0));
}

} // namespace thumbnailbar
} // namespace confuitest
