// The gallery of a real meeting through the simulated core: who shows on
// which page, the page buttons a user sees, cells kept and reused as pages
// and grids change, the first page kept steady while new talkers replace
// the longest silent, departures and the 49-video setting coalesced.
#include "conf_ui_module/video/VideoFixture.h"

#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "video/KLConfWallVideoView.h"
#include "video/KLConfWallView.h"
#include "video/KLConfWallViewController.h"
#include "video/KLWallViewLayoutHelper.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace confuitest {
namespace gallery {

using Ids = std::vector<uint32_t>;

class GalleryTest : public VideoTest {
protected:
    KLConfWallViewController* gallery() const { return main() ? main()->wallViewController() : nullptr; }
    KLConfWallView* wall() const { return gallery() ? gallery()->wallView() : nullptr; }
    Ids cellUsers() const { return wall() ? wall()->getUserIDsForReceive() : Ids(); }
    KLButton* button(int tag) const { return wall() ? wall()->pageButton(tag) : nullptr; }
    // The user's audio record: talking or not, and when they last spoke.
    void setSpeaking(uint32_t user, bool talking, int64_t lastSpoke, bool muted = false)
    {
        ASSERT_NE(conf().user(user), nullptr);
        conf().user(user)->set(15, ns::Array{0, 0, muted ? 1 : 0, talking ? 1 : 0, lastSpoke});
    }
    // The core reports a new active audio; the coalescer posts it.
    void activeAudio(uint32_t user)
    {
        confUI({"6", "12", std::to_string(user)});
        runFor(0.3);
    }
    // The window's content resized so that the gallery is that large.
    void resizeGallery(ns::Size size)
    {
        ns::Rect frame = window()->frame();
        const ns::Size now = wall()->frame().size;
        frame.size.width += size.width - now.width;
        frame.size.height += size.height - now.height;
        window()->setFrame(frame, true);
        runFor(0.1);
    }
};

TEST_F(GalleryTest, TwentySixUsersOnPagesOfTwentyFive)
{
    galleryMeeting(24);
    recordRefreshes();
    ASSERT_EQ(gallery()->getTotalUsersCount(), 26u);
    ASSERT_EQ(gallery()->getMaxCountPerPage(), 25u);
    EXPECT_EQ(gallery()->getTotalPageCount(), 2u);
    EXPECT_TRUE(gallery()->isFirstPage());
    const Ids all = gallery()->getTotalVideoViewIDs();
    // I come second.
    EXPECT_EQ(all.at(1), kMe);

    struct PageCase {
        const char* name;
        int buttonToClick;
        size_t firstShown;
        bool previousEnabled;
        bool nextEnabled;
        const char* title;
    };
    const PageCase pages[] = {
        {"page 1", 0, 0, false, true, "1/2"},
        // Page 2 is a full page ending with the last user: users 2 to 26.
        {"page 2", KLConfWallView::kNextSideButtonTag, 1, true, false, "2/2"},
        {"back to page 1", KLConfWallView::kPreviousSideButtonTag, 0, false, true, "1/2"},
    };
    std::vector<ns::Ref<KLConfWallVideoView>> before;
    for (const PageCase& c : pages) {
        SCOPED_TRACE(c.name);
        before = wall()->videoViews();
        refreshes.calls.clear();
        if (c.buttonToClick != 0) {
            ASSERT_NE(button(c.buttonToClick), nullptr);
            button(c.buttonToClick)->performClick();
            // The recording follows the page.
            EXPECT_EQ(refreshes.calls, std::vector<std::string>{"record 0"});
        }
        EXPECT_EQ(cellUsers(), Ids(all.begin() + long(c.firstShown), all.begin() + long(c.firstShown) + 25));
        EXPECT_EQ(wall()->videoViews().size(), 25u);
        ASSERT_NE(button(KLConfWallView::kPreviousSideButtonTag), nullptr);
        EXPECT_FALSE(button(KLConfWallView::kPreviousSideButtonTag)->isHidden());
        EXPECT_FALSE(button(KLConfWallView::kNextSideButtonTag)->isHidden());
        EXPECT_TRUE(button(KLConfWallView::kPreviousTriangleButtonTag)->isHidden());
        EXPECT_EQ(button(KLConfWallView::kPreviousSideButtonTag)->isEnabled(), c.previousEnabled);
        EXPECT_EQ(button(KLConfWallView::kNextSideButtonTag)->isEnabled(), c.nextEnabled);
        EXPECT_EQ(button(KLConfWallView::kNextSideButtonTag)->title(), c.title);
        if (c.buttonToClick == 0)
            continue;
        // The 24 users on both pages keep their cells, moved; one cell was
        // recycled and came back for the new user.
        size_t kept = 0;
        for (const auto& cell : wall()->videoViews())
            kept += std::count(before.begin(), before.end(), cell);
        EXPECT_EQ(kept, 25u);
        EXPECT_EQ(wall()->videoViewPoolCount(), 0u);
    }
    EXPECT_EQ(main()->getWallViewAttendeesCount(), 25u);
}

TEST_F(GalleryTest, EveryCellCoversItsGridCellAndTheActiveSpeakerIsFramed)
{
    galleryMeeting(4);
    const auto rects = gallery()->getVideoViewRects();
    ASSERT_TRUE(rects);
    ASSERT_EQ(rects->size(), wall()->videoViews().size());
    for (size_t i = 0; i < rects->size(); ++i) {
        const auto& cell = wall()->videoViews()[i];
        // The 4-point ring belongs to the cell; its video fills the grid cell.
        EXPECT_EQ(cell->frame(), KLConfWallVideoView::getWallViewFrameFromOriginal((*rects)[i]));
        EXPECT_EQ(cell->videoItem()->frame(), ns::Rect(4, 4, (*rects)[i].size.width, (*rects)[i].size.height));
        EXPECT_EQ(cell->superview(), wall());
    }
    // One page: no page buttons.
    for (int tag : {213, 241, 242, 243})
        EXPECT_TRUE(button(tag)->isHidden()) << tag;

    // A new active speaker: only the old and the new cell change.
    registry()->videoMgr()->setActiveVideoID(int32_t(kAnn));
    wall()->updateActiveVideoView(kAnn);
    ASSERT_NE(wall()->getVideoByUserId(kAnn), nullptr);
    EXPECT_TRUE(wall()->getVideoByUserId(kAnn)->isActiveVideo());
    window()->displayIfNeeded();
    for (const auto& cell : wall()->videoViews())
        EXPECT_FALSE(cell->needsDisplay());
    registry()->videoMgr()->setActiveVideoID(int32_t(kFirstOther));
    wall()->updateActiveVideoView(kFirstOther);
    std::set<uint32_t> redrawn;
    for (const auto& cell : wall()->videoViews())
        if (cell->needsDisplay())
            redrawn.insert(cell->userID());
    EXPECT_EQ(redrawn, (std::set<uint32_t>{kAnn, kFirstOther}));
    EXPECT_FALSE(wall()->getVideoByUserId(kAnn)->isActiveVideo());
}

TEST_F(GalleryTest, ADoubleClickTogglesFullScreenAndTheMeetingWindowRemembersIt)
{
    galleryMeeting(2);
    ASSERT_FALSE(wall()->videoViews().empty());
    KLUserMeetingPreferences* preferences = registry()->userMeetingPreferences();
    ASSERT_NE(preferences, nullptr);
    const bool before = main()->isFullScreen();
    auto doubleClick = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point(), window(), 0, 2);
    // On a cell: the cell passes it on to the gallery.
    wall()->videoViews().front()->mouseDown(*doubleClick);
    runFor(1);
    EXPECT_NE(main()->isFullScreen(), before);
    EXPECT_EQ(preferences->meetingMainWindowFullscreenStatusByUser(), !before);
}

TEST_F(GalleryTest, SideBySideSharingShowsTheTriangles)
{
    galleryMeeting(24);
    KXConfHelper::sharedConfHelper()->setShouldSharingWithSplitView(true);
    fire("share", {std::to_string(kAnn), "on"});
    runFor(0.2);
    ASSERT_TRUE(main()->isShowSharingWithSplitView());
    wall()->updatePageButton();
    EXPECT_TRUE(button(213)->isHidden());
    EXPECT_TRUE(button(241)->isHidden());
    ASSERT_FALSE(button(243)->isHidden());
    EXPECT_FALSE(button(242)->isHidden());
    EXPECT_FALSE(button(242)->isEnabled());
    EXPECT_TRUE(button(243)->isEnabled());
    const ns::Rect bounds = wall()->bounds();
    const ns::Rect up = button(242)->frame();
    const ns::Rect down = button(243)->frame();
    // Centred at the top and at the bottom of the gallery.
    EXPECT_EQ(up.origin.x, std::ceil((bounds.size.width - up.size.width) / 2));
    EXPECT_EQ(up.origin.y, 10);
    EXPECT_EQ(down.origin.y, std::floor(bounds.size.height - down.size.height) - 10);
    KXConfHelper::sharedConfHelper()->setShouldSharingWithSplitView(false);
}

// Gallery sizes that hold 3 x 3 and 4 x 4 cells.
constexpr ns::Size kNineCells(800, 496);
constexpr ns::Size kSixteenCells(1000, 620);

Ids firstOf(const Ids& ids, size_t count)
{
    return Ids(ids.begin(), ids.begin() + long(std::min(count, ids.size())));
}

// The order the core lists users in, me second: the gallery's filtered list.
Ids filteredOrder()
{
    const KXUserIDArray ids = KXConfHelper::sharedConfHelper()->getWallViewUserListShowPureCallInUser(true, true, true);
    return ids ? Ids(ids->begin(), ids->end()) : Ids();
}

TEST_F(GalleryTest, AGrownGridKeepsTheOldFirstPageInFront)
{
    struct Case {
        const char* name;
        uint32_t others;
        uint32_t grownPageSize;
        bool reordered;
    };
    const Case cases[] = {
        {"30 users: the old first page stays in front", 28, 16, true},
        // The grown grid is the smallest that holds them all.
        {"12 users fit on one page: the filtered list as it is", 10, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        galleryMeeting(c.others);
        resizeGallery(kNineCells);
        ASSERT_EQ(gallery()->getMaxCountPerPage(), 9u);
        // A talker from the last page joins the first page.
        const Ids before = gallery()->getTotalVideoViewIDs();
        ASSERT_FALSE(before.empty());
        const uint32_t talker = before.back();
        setSpeaking(talker, true, 5);
        activeAudio(talker);
        const Ids firstPage = firstOf(gallery()->getTotalVideoViewIDs(), 9);
        ASSERT_NE(std::find(firstPage.begin(), firstPage.end(), talker), firstPage.end());
        recordRefreshes();

        resizeGallery(kSixteenCells);
        ASSERT_EQ(gallery()->getMaxCountPerPage(), c.grownPageSize);
        Ids expected = filteredOrder();
        if (c.reordered) {
            Ids rest;
            for (uint32_t id : expected)
                if (std::find(firstPage.begin(), firstPage.end(), id) == firstPage.end())
                    rest.push_back(id);
            expected = firstPage;
            expected.insert(expected.end(), rest.begin(), rest.end());
        }
        EXPECT_EQ(gallery()->getTotalVideoViewIDs(), expected);
        // The recording follows the new grid.
        EXPECT_GE(std::count(refreshes.calls.begin(), refreshes.calls.end(), "record 0"), 1);
        EXPECT_EQ(wall()->videoViews().size(), std::min<size_t>(c.grownPageSize, expected.size()));
        TearDown();
        SetUp();
    }
}

TEST_F(GalleryTest, ANewTalkerReplacesTheLongestSilentOnTheFirstPage)
{
    // First-page places 0 and 2 to 8 (1 is mine) with their last-speaking
    // times; the talker comes from the last page.
    struct Case {
        const char* name;
        std::vector<int64_t> times;  // for places 0, 2, 3, ..., 8
        bool talkerVideo;
        int64_t talkerTime;
        int departedPlace;  // -1: nobody left
        int replacedPlace;  // -1: nothing changes
    };
    const Case cases[] = {
        {"the longest silent", {30, 40, 2, 50, 60, 70, 80, 90}, true, 100, -1, 3},
        {"a departed user first", {30, 40, 2, 50, 60, 70, 80, 90}, true, 100, 6, 6},
        {"equal silence, video on: the first of them", {30, 0, 40, 0, 60, 70, 80, 90}, true, 100, -1, 2},
        {"equal silence, video off: the last of them", {30, 0, 40, 0, 60, 70, 80, 90}, false, 100, -1, 4},
        {"nobody spoke longer ago than the talker", {30, 40, 20, 50, 60, 70, 80, 90}, true, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        galleryMeeting(28);
        resizeGallery(kNineCells);
        ASSERT_EQ(gallery()->getMaxCountPerPage(), 9u);
        Ids order = gallery()->getTotalVideoViewIDs();
        ASSERT_EQ(order.at(1), kMe);
        // I spoke never: I am never replaced.
        setSpeaking(kMe, false, 0);
        std::vector<size_t> places = {0, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_GT(order.size(), places.back());
        ASSERT_EQ(c.times.size(), places.size());
        for (size_t i = 0; i < places.size(); ++i)
            setSpeaking(order[places[i]], false, c.times[i]);
        if (c.departedPlace >= 0)
            conf().removeUser(order[size_t(c.departedPlace)]);
        const uint32_t talker = order.back();
        setVideo(talker, c.talkerVideo, k720p);
        setSpeaking(talker, true, c.talkerTime);
        activeAudio(talker);

        Ids expected = firstOf(order, 9);
        if (c.replacedPlace >= 0)
            expected[size_t(c.replacedPlace)] = talker;
        EXPECT_EQ(firstOf(gallery()->getTotalVideoViewIDs(), 9), expected);
        EXPECT_EQ(gallery()->getTotalVideoViewIDs().at(1), kMe);
        if (c.replacedPlace >= 0) {
            EXPECT_EQ(cellUsers(), expected);
        } else {
            EXPECT_EQ(gallery()->getTotalVideoViewIDs(), order);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GalleryTest, EveryTalkerOffTheFirstPageComesOntoIt)
{
    // Several people on later pages talk at once; the core names only one
    // of them as the active audio. Each talker takes one of the longest
    // silent places; one who stopped talking stays where he is.
    struct Case {
        const char* name;
        std::vector<size_t> talkersFromEnd;  // 0: the last of the list
        size_t stoppedFromEnd;               // a talker who fell silent; SIZE_MAX: none
    };
    const Case cases[] = {
        {"two talkers", {0, 5}, SIZE_MAX},
        {"three talkers", {0, 5, 12}, SIZE_MAX},
        {"three talkers, one fell silent", {0, 5, 12}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        galleryMeeting(28);
        resizeGallery(kNineCells);
        ASSERT_EQ(gallery()->getMaxCountPerPage(), 9u);
        const Ids order = gallery()->getTotalVideoViewIDs();
        ASSERT_GT(order.size(), 20u);
        std::vector<uint32_t> talkers;
        for (size_t fromEnd : c.talkersFromEnd) {
            const uint32_t user = order[order.size() - 1 - fromEnd];
            talkers.push_back(user);
            fire("audio", {std::to_string(user), "computer", "talking"});
        }
        if (c.stoppedFromEnd != SIZE_MAX)
            fire("audio", {std::to_string(order[order.size() - 1 - c.stoppedFromEnd]), "computer"});
        runFor(0.1);
        activeAudio(talkers.front());

        const Ids first = firstOf(gallery()->getTotalVideoViewIDs(), 9);
        for (size_t i = 0; i < talkers.size(); ++i) {
            const bool stopped = c.stoppedFromEnd == c.talkersFromEnd[i];
            EXPECT_EQ(std::find(first.begin(), first.end(), talkers[i]) != first.end(), !stopped)
                << "talker " << talkers[i];
        }
        EXPECT_EQ(first.at(1), kMe);
        EXPECT_EQ(cellUsers(), first);
        TearDown();
        SetUp();
    }
}

TEST_F(GalleryTest, ATalkerOffTheFirstPageWaitsWhileAnotherPageIsShown)
{
    galleryMeeting(28);
    resizeGallery(kNineCells);
    gallery()->nextPage();
    const Ids order = gallery()->getTotalVideoViewIDs();
    ASSERT_FALSE(order.empty());
    setSpeaking(order.back(), true, 5);
    activeAudio(order.back());
    EXPECT_EQ(gallery()->getTotalVideoViewIDs(), order);
}

TEST_F(GalleryTest, DeparturesCloseTogetherCauseOneRebuild)
{
    galleryMeeting(6);
    const Ids before = gallery()->getTotalVideoViewIDs();
    const Ids leaving = {kFirstOther, kFirstOther + 1, kFirstOther + 2};
    // Three leave 0.004 s apart; each notice puts the rebuild off again.
    for (uint32_t id : leaving) {
        conf().removeUser(id);
        confUI({"7", "2", "1", std::to_string(id) + ":3"});
        runFor(0.004);
    }
    // 0.012 s after the first left, its rebuild would have run.
    EXPECT_EQ(gallery()->getTotalVideoViewIDs(), before);
    runFor(0.01);
    Ids after = before;
    for (uint32_t id : leaving)
        after.erase(std::find(after.begin(), after.end(), id));
    EXPECT_EQ(gallery()->getTotalVideoViewIDs(), after);
    EXPECT_EQ(cellUsers(), after);
}

TEST_F(GalleryTest, TheFortyNineVideoSettingRelaysOutOnceHalfASecondLater)
{
    galleryMeeting(50);
    resizeGallery(ns::Size(1400, 830));
    ASSERT_EQ(gallery()->getMaxCountPerPage(), 25u);
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloEnableShow49WallViewKey, true);
    // The main-window module reports the change twice in a row.
    auto meeting = KLUIInterfaceBridge::sharedBridge()->klpMTData();
    ASSERT_NE(meeting, nullptr);
    meeting->eventChangedWithType(3, 22, {});
    runFor(0.3);
    meeting->eventChangedWithType(3, 22, {});
    runFor(0.3);
    EXPECT_EQ(gallery()->getMaxCountPerPage(), 25u);
    runFor(0.3);
    EXPECT_EQ(gallery()->getMaxCountPerPage(), 49u);
    EXPECT_EQ(wall()->videoViews().size(), 49u);
    EXPECT_FALSE(KLTimerMgr::shareTimer_0_1()->isExistTimer(gallery(), KLConfWallViewController::kTopCountTimerName));
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloEnableShow49WallViewKey, false);
}

TEST_F(GalleryTest, AnEmptyListShowsNoCellsAndNoPages)
{
    galleryMeeting(2);
    // Nobody to show: the core's user list is gone.
    hideSlot("IRnxConfMgrAPI", 99);
    gallery()->updateWallViewList();
    EXPECT_EQ(gallery()->getTotalPageCount(), 0u);
    EXPECT_TRUE(gallery()->isFirstPage());
    EXPECT_TRUE(gallery()->isLastPage());
    EXPECT_TRUE(wall()->videoViews().empty());
    for (int tag : {213, 241, 242, 243})
        EXPECT_TRUE(button(tag)->isHidden()) << tag;
}

} // namespace gallery
} // namespace confuitest

namespace confuitest {
namespace gallery {

// Rosters and gallery sizes at random, down to a gallery smaller than one
// cell: the pages always follow the roster, the cells the page, and a
// gallery without room shows no cell.
TEST_F(GalleryTest, AnyRosterAndGallerySizeKeepCellsAndPagesConsistent)
{
    galleryMeeting(40);
    uint32_t seed = 777;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    const ns::Size sizes[] = {{10, 8}, {1, 1}, {300, 200}, {800, 496}, {1000, 620}, {1120, 740}};
    std::set<uint32_t> present;
    for (const auto& user : conf().users())
        present.insert(user->userId());
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        if (next(2) == 0) {
            resizeGallery(sizes[next(std::size(sizes))]);
        } else {
            // Somebody other than me leaves or comes back.
            const uint32_t id = kFirstOther + next(40);
            if (present.count(id)) {
                conf().removeUser(id);
                present.erase(id);
            } else {
                conf().addUser(id, "Back " + std::to_string(id));
                setVideo(id, true, k720p);
                present.insert(id);
            }
            gallery()->updateWallViewList();
        }
        const uint32_t size = gallery()->getMaxCountPerPage();
        ASSERT_GT(size, 0u);
        const uint64_t n = gallery()->getTotalUsersCount();
        EXPECT_EQ(n, present.size());
        EXPECT_EQ(gallery()->getTotalPageCount(), (n + size - 1) / size);
        const Ids page = gallery()->getVideoViewIDs();
        EXPECT_EQ(page.size(), std::min<uint64_t>(n, size));
        const auto rects = gallery()->getVideoViewRects();
        const bool room = rects && !rects->empty();
        EXPECT_EQ(cellUsers(), room ? page : Ids());
        for (const auto& cell : wall()->videoViews()) {
            EXPECT_GT(cell->frame().size.width, 0);
            EXPECT_GT(cell->frame().size.height, 0);
        }
    }
}

} // namespace gallery
} // namespace confuitest
