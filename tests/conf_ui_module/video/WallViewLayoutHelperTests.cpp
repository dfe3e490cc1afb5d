// The gallery's grid: rows and columns for a number of videos, the cell
// size and the cells' places, with the geometry the layout manager gives
// for the window the gallery sits in.
#include "conf_ui_module/loader/MeetingUIFixture.h"
#include "conf_ui_module/GeometryPrinting.h"

#include "video/KLConfWallViewController.h"
#include "video/KLWallViewLayoutHelper.h"

#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace confuitest {
namespace wallhelper {

// A gallery of 1184 x 723 on a 1080-point screen: margins 40 at top and
// bottom, a 5 x 5 largest grid and a smallest cell of 229 x 128, so at most
// 5 columns and 4 rows fit.
class WallViewLayoutHelperTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        ns::Screen::configure({screen(ns::Rect(0, 0, 1920, 1080))});
        startMeeting();
        conf().addUser(9, "Bo");
        galleryWindow_ = ns::make<ns::Window>(ns::Rect(10, 10, 1184, 723), ns::WindowStyleMask::Titled);
        controller_ = ns::make<KLConfWallViewController>();
        auto root = ns::make<ns::View>(ns::Rect(0, 0, 1184, 723));
        galleryWindow_->contentView()->addSubview(root);
        controller_->setView(root);
        helper_ = ns::make<KLWallViewLayoutHelper>(controller_.get());
    }
    void TearDown() override
    {
        helper_->cleanUp();
        controller_->cleanUp();
        helper_.reset();
        controller_.reset();
        galleryWindow_.reset();
        MeetingUITest::TearDown();
    }

    ns::Ref<ns::Window> galleryWindow_;
    ns::Ref<KLConfWallViewController> controller_;
    ns::Ref<KLWallViewLayoutHelper> helper_;
};

TEST_F(WallViewLayoutHelperTest, GridCellAndPlacesForEachNumberOfVideos)
{
    ASSERT_EQ(controller_->getCurrentWindow(), galleryWindow_.get());
    const KLWallViewGeometry g = helper_->geometry();
    ASSERT_EQ(g.rect, ns::Rect(0, 0, 1184, 723));
    ASSERT_EQ(g.minCell, ns::Size(229, 128));
    ASSERT_EQ(g.top, 40);

    struct Case {
        uint64_t videos;
        uint32_t rows;
        uint32_t cols;
        ns::Size cell;
        // The places of the first and the last video shown, when checked.
        std::optional<ns::Rect> first;
        std::optional<ns::Rect> last;
    };
    const Case cases[] = {
        {1, 1, 1, {1120, 630}, ns::Rect(32, 46, 1120, 630), ns::Rect(32, 46, 1120, 630)},
        // 1 x 2 cells (576 wide) beat 2 x 1 (544 wide).
        {2, 1, 2, {576, 324}, ns::Rect(13, 199, 576, 324), ns::Rect(595, 199, 576, 324)},
        // The third video is centred alone on the second row.
        {3, 2, 2, {544, 306}, ns::Rect(45, 52, 544, 306), ns::Rect(320, 364, 544, 306)},
        {5, 2, 3, {384, 216}, ns::Rect(10, 142, 384, 216), ns::Rect(595, 364, 384, 216)},
        {10, 3, 4, {288, 162}, std::nullopt, std::nullopt},
        // No grid of at most 4 rows holds 25: the largest that fits.
        {25, 4, 5, {224, 126}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.videos);
        EXPECT_EQ(helper_->calRowsAndCols(c.videos), c.rows * c.cols);
        EXPECT_EQ(helper_->rows(), c.rows);
        EXPECT_EQ(helper_->cols(), c.cols);
        EXPECT_EQ(helper_->calVideoSize(int32_t(c.rows), int32_t(c.cols)), c.cell);
        const uint64_t shown = std::min<uint64_t>(c.videos, c.rows * c.cols);
        const auto rects = helper_->getRectsForWallViews(shown);
        ASSERT_TRUE(rects.has_value());
        ASSERT_EQ(rects->size(), shown);
        if (c.first) {
            EXPECT_EQ(rects->front(), *c.first);
        }
        if (c.last) {
            EXPECT_EQ(rects->back(), *c.last);
        }
    }
    // The five-video page: the last row of two is centred.
    helper_->calRowsAndCols(5);
    const auto five = helper_->getRectsForWallViews(5);
    ASSERT_TRUE(five.has_value());
    ASSERT_EQ(five->size(), 5u);
    EXPECT_EQ((*five)[3], ns::Rect(205, 364, 384, 216));
    // A single row that is not full is not centred.
    helper_->calRowsAndCols(2);
    const auto one = helper_->getRectsForWallViews(1);
    ASSERT_TRUE(one.has_value());
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ(one->front(), ns::Rect(13, 199, 576, 324));

    // No videos: nothing changes and there are no places.
    EXPECT_EQ(helper_->calRowsAndCols(0), 0u);
    EXPECT_EQ(helper_->rows(), 1u);
    EXPECT_EQ(helper_->cols(), 2u);
    EXPECT_FALSE(helper_->getRectsForWallViews(0).has_value());
    EXPECT_EQ(helper_->calVideoSize(0, 3), ns::Size());
}

TEST_F(WallViewLayoutHelperTest, AnyNumberOfVideosGetsNonOverlappingSixteenByNineCellsInsideTheGallery)
{
    const ns::Rect gallery(0, 0, 1184, 723);
    for (uint64_t videos = 1; videos <= 60; ++videos) {
        SCOPED_TRACE(videos);
        const uint32_t capacity = helper_->calRowsAndCols(videos);
        ASSERT_GT(capacity, 0u);
        EXPECT_LE(helper_->rows(), 4u);
        EXPECT_LE(helper_->cols(), 5u);
        // Every page holds as many as fit, up to the largest grid that fits.
        EXPECT_GE(capacity, std::min<uint64_t>(videos, 20));
        const uint64_t shown = std::min<uint64_t>(videos, capacity);
        const auto rects = helper_->getRectsForWallViews(shown);
        ASSERT_TRUE(rects.has_value());
        ASSERT_EQ(rects->size(), shown);
        for (size_t i = 0; i < rects->size(); ++i) {
            const ns::Rect& r = (*rects)[i];
            EXPECT_EQ(r.size.width * 9, r.size.height * 16);
            EXPECT_GE(r.size.width, 160);
            EXPECT_TRUE(ns::containsRect(gallery, r)) << r;
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(ns::intersectsRect((*rects)[j], r)) << (*rects)[j] << " and " << r;
        }
    }
}

TEST_F(WallViewLayoutHelperTest, AGalleryOutsideAnyWindowGetsOneEmptyCell)
{
    // Out of its window the layout manager gives the zero rectangle: no
    // column or row fits, which leaves a grid of one, and no room for a cell.
    controller_->view()->removeFromSuperview();
    EXPECT_EQ(controller_->getCurrentWindow(), nullptr);
    EXPECT_EQ(helper_->calRowsAndCols(3), 1u);
    EXPECT_EQ(helper_->calVideoSize(1, 1), ns::Size());
    const auto rects = helper_->getRectsForWallViews(3);
    ASSERT_TRUE(rects.has_value());
    ASSERT_EQ(rects->size(), 3u);
    EXPECT_EQ(rects->back().size, ns::Size());
    // Without its owner the helper answers the same way.
    helper_->cleanUp();
    EXPECT_EQ(helper_->wallViewController(), nullptr);
    EXPECT_EQ(helper_->calRowsAndCols(4), 1u);
}

} // namespace wallhelper
} // namespace confuitest
