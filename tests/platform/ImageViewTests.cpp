/*
 * Checks where an image view places its image, what it draws, and how it deletes and animates. The
 * layout tests ask the cell for the image rectangle in a view of 100 by 60, which keeps the sums
 * easy to do by hand, and the drawing test reads recorded operations. The animation test calls the
 * cell's timer callback directly, so no time has to pass. The last two tests work on objects that
 * are in no window.
 */
#include "ControlFixture.h"

#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/ProgressIndicator.h"

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::ImageAlignment;
using ns::ImageScaling;
using ns::Rect;

class ImageViewTest : public ControlTest {};

TEST_F(ImageViewTest, AlignmentPlacesTheImageInTheFlippedView)
{
    auto view = add(ns::make<ns::ImageView>(), Rect(0, 0, 100, 60));
    view->setImage(ns::make<ns::Image>(ns::Size{40, 20}));
    // The image leaves 100 - 40 = 60 points free across and 60 - 20 = 40 down. An alignment puts
    // none, half or the whole of that before the image, so Center is {30, 20}. In a flipped view y
    // grows downwards, which is why Top has y 0 and Bottom has 40.
    const std::pair<ImageAlignment, ns::Point> cases[] = {
        {ImageAlignment::Center, {30, 20}},   {ImageAlignment::Top, {30, 0}},
        {ImageAlignment::TopLeft, {0, 0}},    {ImageAlignment::TopRight, {60, 0}},
        {ImageAlignment::Left, {0, 20}},      {ImageAlignment::Bottom, {30, 40}},
        {ImageAlignment::BottomLeft, {0, 40}}, {ImageAlignment::BottomRight, {60, 40}},
        {ImageAlignment::Right, {60, 20}},
    };
    for (const auto& [alignment, origin] : cases) {
        view->setImageAlignment(alignment);
        EXPECT_EQ(view->cell()->imageRectForBounds(view->bounds()), Rect(origin, {40, 20})) << int(alignment);
    }
}

TEST_F(ImageViewTest, ScalingFitsOrFillsTheRoom)
{
    auto view = add(ns::make<ns::ImageView>(), Rect(0, 0, 100, 60));
    struct Case {
        ns::Size image;
        ImageScaling scaling;
        Rect expected;
    };
    // 200 by 100 is limited by the width: half size is 100 by 50, with (60 - 50) / 2 = 5 above it.
    // ProportionallyDown leaves the small image alone, while UpOrDown enlarges it 2.5 times. None
    // lets a large image hang over evenly: (100 - 200) / 2 = -50 and (60 - 100) / 2 = -20.
    const Case cases[] = {
        {{200, 100}, ImageScaling::ProportionallyDown, Rect(0, 5, 100, 50)},
        {{40, 20}, ImageScaling::ProportionallyDown, Rect(30, 20, 40, 20)},
        {{40, 20}, ImageScaling::ProportionallyUpOrDown, Rect(0, 5, 100, 50)},
        {{200, 100}, ImageScaling::AxesIndependently, Rect(0, 0, 100, 60)},
        {{200, 100}, ImageScaling::None, Rect(-50, -20, 200, 100)},
    };
    for (const auto& c : cases) {
        view->setImage(ns::make<ns::Image>(c.image));
        view->setImageScaling(c.scaling);
        EXPECT_EQ(view->cell()->imageRectForBounds(view->bounds()), c.expected) << int(c.scaling);
    }
    // A photo frame takes 4 points on each side.
    view->setImageFrameStyle(ns::ImageFrameStyle::Photo);
    view->setImageScaling(ImageScaling::AxesIndependently);
    EXPECT_EQ(view->cell()->imageRectForBounds(view->bounds()), Rect(4, 4, 92, 52));
    // The wanted size comes from the last image set, 200 by 100, and not from its scaled size,
    // plus 4 points on each side.
    EXPECT_EQ(view->intrinsicContentSize(), (ns::Size{208, 108}));
}

TEST_F(ImageViewTest, DrawsTheImageInsideItsFrame)
{
    auto view = add(ns::make<ns::ImageView>(), Rect(0, 0, 50, 50));
    view->setImage(ns::make<ns::Image>(ns::Size{20, 20}));
    view->setImageFrameStyle(ns::ImageFrameStyle::GrayBezel);
    auto strokes = payloadsOf<ns::DrawOp::StrokePath>(*view);
    ASSERT_EQ(strokes.size(), 1u);
    // Half a point inside the bounds on each side: 50 - 2 * 0.5 = 49.
    EXPECT_EQ(strokes[0].path->shapeDescription(), "rect {{0.5, 0.5}, {49, 49}}");
    auto images = payloadsOf<ns::DrawOp::Image>(*view);
    ASSERT_EQ(images.size(), 1u);
    // Centred, (50 - 20) / 2 = 15. The bezel does not shift the middle.
    EXPECT_EQ(images[0].rect, Rect(15, 15, 20, 20));
    EXPECT_TRUE(images[0].respectFlipped);
    EXPECT_EQ(view->dumpSummary(), "image={20, 20}");

    view->setImage(nullptr);
    EXPECT_TRUE(payloadsOf<ns::DrawOp::Image>(*view).empty());
    EXPECT_EQ(view->dumpSummary(), "image=none");
    // Without an image there is no natural width, which is a different answer from a width of
    // zero.
    EXPECT_EQ(view->intrinsicContentSize().width, ns::ViewNoIntrinsicMetric);
}

TEST_F(ImageViewTest, AnEditableImageViewLetsTheUserDeleteTheImage)
{
    auto view = add(ns::make<ns::ImageView>(), Rect(10, 10, 50, 50));
    view->setImage(ns::make<ns::Image>(ns::Size{20, 20}));
    view->setActionHandler([this](ns::Object*) { log.push_back("changed"); });

    // Not editable: no focus, keys do nothing.
    click(*view);
    EXPECT_NE(window->firstResponder(), view.get());
    EXPECT_EQ(view->accessibilityRole(), "AXImage");

    view->setEditable(true);
    click(*view);
    // Asserted, because the key press below is meant for the focused view and would prove nothing
    // elsewhere.
    ASSERT_EQ(window->firstResponder(), view.get());
    pressDelete();
    EXPECT_EQ(view->image(), nullptr);
    // take() also empties the log, so the next check sees just what came after it.
    EXPECT_EQ(take(), Log{"changed"});
    pressDelete();  // nothing left to delete
    EXPECT_EQ(take(), Log{});
}

} // namespace

namespace {

class ImageCellAnimationTest : public control_fixture::ControlTest {};

TEST_F(ImageCellAnimationTest, AnimatedImagesAdvanceOnlyInAVisibleWindow)
{
    auto view = add(ns::make<ns::ImageView>(), ns::Rect(0, 0, 40, 40));
    ns::ImageCell* cell = view->imageCell();
    // Sets the number of frames by hand, so the callback can be tested without an animated file.
    cell->setAnimationFrameCount(3);

    cell->animationTimerCallback();
    EXPECT_EQ(cell->currentAnimationFrame(), 1);
    cell->animationTimerCallback();
    cell->animationTimerCallback();
    EXPECT_EQ(cell->currentAnimationFrame(), 0);  // wraps

    // From here on the callback meets a hidden window, a view without a parent and a cell without
    // a view. In each case the frame must stay where it was.
    window->orderOut();
    cell->animationTimerCallback();
    EXPECT_EQ(cell->currentAnimationFrame(), 0);

    window->makeKeyAndOrderFront();
    cell->animationTimerCallback();
    EXPECT_EQ(cell->currentAnimationFrame(), 1);

    // The local reference keeps the view alive after its removal, so the cell can still be used.
    view->removeFromSuperview();
    cell->animationTimerCallback();
    EXPECT_EQ(cell->currentAnimationFrame(), 1);

    ns::ImageCell loose;
    loose.setAnimationFrameCount(2);
    loose.animationTimerCallback();
    EXPECT_EQ(loose.currentAnimationFrame(), 0);
}

// One flag drives both answers, which must stay opposite: an ignored cell is not an element.
TEST(ImageCellAccessibilityTest, IgnoredFlagDecidesElementhood)
{
    ns::ImageCell cell;
    EXPECT_FALSE(cell.theAccessibilityIgnored());
    EXPECT_FALSE(cell.accessibilityIsIgnored());
    EXPECT_TRUE(cell.isAccessibilityElement());
    cell.setTheAccessibilityIgnored(true);
    EXPECT_TRUE(cell.accessibilityIsIgnored());
    EXPECT_FALSE(cell.isAccessibilityElement());
}

TEST(ProgressIndicatorItemTest, AnswersNoItem)
{
    EXPECT_EQ(ns::make<ns::ProgressIndicator>()->item(), nullptr);
}

} // namespace
