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
#include "ns/Event.h"
#include "ns/NotificationCenter.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace confuitest {
namespace gallery {

using Ids = std::vector<uint32_t>;

class GalleryTest : public VideoTest {
protected:
    static constexpr uint32_t kFirstOther = 100;

    // Me, Ann and `others` more (ids from 100), everybody sending video,
    // the meeting ready and shown as a gallery.
    void galleryMeeting(uint32_t others)
    {
        startMeeting();
        for (uint32_t i = 0; i < others; ++i)
            conf().addUser(kFirstOther + i, "User " + std::to_string(i));
        for (uint32_t id : everybody())
            setVideo(id, true, k720p);
        meetingReady();
        runFor(0.01);
        main()->enterWallViewMode();
        ASSERT_TRUE(main()->isWallViewMode());
        // The core reports the videos: the event hub tells the gallery 0.5 s
        // later, which rebuilds 0.01 s after that.
        fire("video", {std::to_string(kAnn), "on"});
        runFor(1);
        ASSERT_NE(gallery(), nullptr);
        ASSERT_TRUE(gallery()->isWallViewMode());
    }
    Ids everybody()
    {
        Ids ids;
        for (const auto& user : conf().users())
            ids.push_back(user->userId());
        return ids;
    }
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

} // namespace gallery
} // namespace confuitest
