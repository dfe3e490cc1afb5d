// The segmented switch: items by tag and their order, the width, the
// segment shapes and state colours, what each image position draws, and
// the mouse and keyboard on its items.

#include "ControlsFixture.h"

#include "controls/KLSegmentItem.h"
#include "controls/KLSegmentView.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <gtest/gtest.h>

namespace {

using conf_controls_test::ActionRecorder;

// Holds one empty segment view in the window. Tests fill it with items from segment() and read the
// result back from its subviews, whose order is the order of the segments.
class KLSegmentViewTest : public conf_controls_test::ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        segments = ns::make<KLSegmentView>();
        segments->init();
        // Only the origin is set; the view works out its own size from its items.
        segments->setFrameOrigin({20, 20});
        window->contentView()->addSubview(segments);
    }
    void TearDown() override
    {
        // The last test has already cleaned up by itself, so cleanUp must also work on a view that
        // is empty.
        segments->cleanUp();
        segments.reset();
        ControlsTest::TearDown();
    }
    // Makes an item that belongs to no view yet. The tag is its identity inside a segment view, so
    // a test that reuses one does so on purpose.
    static ns::Ref<KLSegmentItem> segment(int64_t tag, double width, const std::string& title = "")
    {
        auto item = ns::make<KLSegmentItem>(ns::Rect(0, 0, width, 30));
        item->setTag(tag);
        item->setTitle(title);
        item->setFont(ns::Font::systemFont(12));
        return item;
    }
    // Reads the order from the subviews themselves, so it shows what is really laid out.
    std::vector<int64_t> tags() const
    {
        std::vector<int64_t> out;
        for (const auto& view : segments->subviews())
            out.push_back(view->tag());
        return out;
    }
    std::vector<double> xs() const
    {
        std::vector<double> out;
        for (const auto& view : segments->subviews())
            out.push_back(view->frame().origin.x);
        return out;
    }

    ns::Ref<KLSegmentView> segments;
};

TEST_F(KLSegmentViewTest, ItemsSitSideBySideAndSetTheWidth)
{
    // Without items the view is 50 wide, and getNeededWidth agrees.
    EXPECT_EQ(segments->frame().size, (ns::Size{50, 30}));
    EXPECT_EQ(segments->getNeededWidth(), 50.0f);
    // These two static functions return no view; a usable one comes from ns::make and init, as in
    // SetUp.
    EXPECT_EQ(KLSegmentView::initWithSegmentCount(2), nullptr);
    EXPECT_EQ(KLSegmentView::initWithTitle("On"), nullptr);

    segments->addItem(segment(1, 60));
    segments->addItem(segment(2, 80));
    segments->addItem(segment(3, 70));
    // The widths add up to 210, and the two gaps of 1 between three items make 212. The origin
    // stays where SetUp put it.
    EXPECT_EQ(segments->frame(), ns::Rect(20, 20, 212, 30));
    // Each item starts one point after the end of the one before: 60 + 1 = 61, then 61 + 80 + 1 =
    // 142.
    EXPECT_EQ(xs(), (std::vector<double>{0, 61, 142}));

    // Tags decide: a different item with a used tag is refused, as is null.
    segments->addItem(segment(2, 40));
    segments->addItem(nullptr);
    EXPECT_EQ(segments->getSegmentCount(), 3);
    // Width 80 shows that the first item with tag 2 was kept and not replaced by the one 40 wide.
    EXPECT_EQ(segments->itemWithTag(2)->frame().size.width, 80);
    // The item passed in is a new one that was never added; it counts as present because only its
    // tag is compared. An unused tag gives the index -1.
    EXPECT_TRUE(segments->isItemExisted(segment(3, 10).get()));
    EXPECT_EQ(segments->indexForItem(segment(9, 10).get()), -1);
    EXPECT_EQ(segments->indexForItem(segments->itemWithTag(3)), 2);

    segments->removeItemWithTag(2);
    // An unknown tag changes nothing; the new width comes from the removal before it, 60 + 1 + 70.
    segments->removeItemWithTag(42);
    EXPECT_EQ(segments->frame().size.width, 131);
    // The third item closes the gap and moves from 142 to 61.
    EXPECT_EQ(xs(), (std::vector<double>{0, 61}));
}

TEST_F(KLSegmentViewTest, InsertingPlacesByIndex)
{
    for (int64_t tag : {1, 2, 3})
        segments->addItem(segment(tag, 40));
    struct Case {
        int64_t tag;
        long index;
        std::vector<int64_t> order;
    };
    // The rows build on each other, each starting from the order the previous one left. With four
    // items, index 2 puts tag 5 after the item at index 1. With five, index 4 is the last existing
    // place, yet tag 6 goes behind that item and not before it. Too large an index means last, a
    // negative one first.
    const Case cases[] = {
        {4, 0, {4, 1, 2, 3}},
        {5, 2, {4, 1, 5, 2, 3}},     // below count - 1: after the item at index - 1
        {6, 4, {4, 1, 5, 2, 3, 6}},  // count - 1: last
        {7, 99, {4, 1, 5, 2, 3, 6, 7}},
        {8, -2, {8, 4, 1, 5, 2, 3, 6, 7}},
        {1, 0, {8, 4, 1, 5, 2, 3, 6, 7}},  // tag already used
    };
    for (const auto& c : cases) {
        segments->insetItem(segment(c.tag, 40), c.index);
        EXPECT_EQ(tags(), c.order) << "tag " << c.tag;
    }
    // Eight items of 40 and seven gaps make 327; the refused second item with tag 1 adds nothing.
    EXPECT_EQ(segments->frame().size.width, 8 * 40 + 7);
}

TEST_F(KLSegmentViewTest, RetitlingFitsTheItemUnlessNothingChanges)
{
    segments->addItem(segment(1, 60, "Off"));
    segments->addItem(segment(2, 60, "On"));
    // Moved by hand, so that a relayout would show.
    segments->itemWithTag(2)->setFrameOrigin({300, 0});
    // An empty title, the title already shown and an unknown tag are all ignored, so none of the
    // three calls may trigger a layout.
    segments->changeTitle("", 2);
    segments->changeTitle("On", 2);
    segments->changeTitle("Original Sound", 42);
    // Still at 300, where it was put by hand: a layout would have moved it back to 61.
    EXPECT_EQ(segments->itemWithTag(2)->frame(), ns::Rect(300, 0, 60, 30));

    segments->changeTitle("Original Sound", 2);
    KLSegmentItem* item = segments->itemWithTag(2);
    EXPECT_EQ(item->title(), "Original Sound");
    // The exact width depends on the font, so only growth is checked, and the total below is
    // worked out from the width found.
    EXPECT_GT(item->frame().size.width, 60);
    // The real change lays the row out again, which undoes the move by hand: 60 + 1 = 61.
    EXPECT_EQ(item->frame().origin, (ns::Point{61, 0}));
    EXPECT_EQ(segments->frame().size.width, 61 + item->frame().size.width);
}

TEST_F(KLSegmentViewTest, SegmentShapesDependOnThePosition)
{
    // As the only segment it is both first and last, so all four corners are rounded, with radii
    // of 4.
    auto single = segment(1, 60);
    single->setBorder(NSColorFromHex(0x444444), 1);
    single->setBackgroundColor(NSColorFromHex(0x222222));
    segments->addItem(single);
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*single);
    auto strokes = payloadsOf<ns::DrawOp::StrokePath>(*single);
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(fills[0].path->shapeDescription(), "roundedRect {{0, 0}, {60, 30}} 4 4");
    EXPECT_EQ(strokes[0].line.width, 1);
    EXPECT_EQ(strokes[0].color->hexString(), "#444444");

    auto middle = segment(2, 50);
    auto last = segment(3, 40);
    for (const auto& item : {middle, last}) {
        item->setBorder(NSColorFromHex(0x444444), 1);
        item->setBackgroundColor(NSColorFromHex(0x222222));
        segments->addItem(item);
    }
    struct Case {
        ns::Ref<KLSegmentItem> item;
        bool closed;
        ns::Rect bounds;
    };
    // The first item is drawn again now that it has neighbours: its shape comes from its present
    // position, not from the one it had when it was added.
    for (const Case& c : {Case{single, true, {0, 0, 60, 30}}, Case{middle, false, {0, 0, 50, 30}},
                          Case{last, false, {0, 0, 40, 30}}}) {
        auto strokes = payloadsOf<ns::DrawOp::StrokePath>(*c.item);
        ASSERT_EQ(strokes.size(), 1u);
        const std::string path = strokes[0].path->pathDescription();
        // Only the first segment strokes its left edge: the others leave
        // their path open there.
        EXPECT_EQ(path.find('Z') != std::string::npos, c.closed) << path;
        // The outline reaches the item's full bounds; it is not set in by half the line's width.
        EXPECT_EQ(strokes[0].path->bounds(), c.bounds) << path;
    }
    // The path goes along one side, down the right edge and back, and stops at (0, 30). The edge
    // at x = 0 is left to the right edge of the segment before it, which avoids a double line.
    EXPECT_EQ(payloadsOf<ns::DrawOp::StrokePath>(*middle)[0].path->pathDescription(),
              "path[M 0 0 L 50 0 L 50 30 L 0 30]");
    // Only the starting point is compared: the last segment, too, begins at its left edge and
    // leaves that side open.
    EXPECT_EQ(payloadsOf<ns::DrawOp::StrokePath>(*last)[0].path->elementAt(0).points[0], (ns::Point{0, 0}));

    // Outside a segment view an item draws no background.
    auto loose = add(segment(9, 40), ns::Rect(300, 20, 40, 30));
    // The colour is set, so the missing fill can only come from the item having no segment view
    // around it.
    loose->setBackgroundColor(NSColorFromHex(0x222222));
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillPath>(*loose).empty());
}

TEST_F(KLSegmentViewTest, FillFollowsTheStateFromMouseAndSelection)
{
    // Six different colours, one for each setter, so the fill that is drawn tells which of them
    // was chosen.
    auto item = segment(1, 60, "Original Sound");
    item->setBackgroundColor(NSColorFromHex(0x000000));
    item->setNormalBackgroundColor(NSColorFromHex(0x111111));
    item->setHoverBackgroundColor(NSColorFromHex(0x222222));
    item->setPressBackgoundColor(NSColorFromHex(0x333333));
    item->setSelectBackgroundColor(NSColorFromHex(0x444444));
    item->setDisableBackgroundColor(NSColorFromHex(0x555555));
    segments->addItem(item);
    segments->addItem(segment(2, 60, "Off"));
    // Draws the item anew on each call, so it reports the state at that moment.
    auto fill = [&] {
        auto fills = payloadsOf<ns::DrawOp::FillPath>(*item);
        return fills.empty() ? std::string("none") : fills[0].color->hexString();
    };

    EXPECT_EQ(fill(), "#111111");
    // Takes the new state first and then the tag. The second item is there but is not selected.
    segments->changeSelectStatus(true, 1);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(fill(), "#444444");
    app().moveMouseTo(centreOf(*item));
    // The item is still selected, so hover comes before selection. Pressing then comes before
    // hover.
    EXPECT_EQ(fill(), "#222222");
    app().postMouseEvent(ns::EventType::LeftMouseDown, centreOf(*item));
    EXPECT_EQ(fill(), "#333333");
    app().postMouseEvent(ns::EventType::LeftMouseUp, centreOf(*item));
    item->setEnabled(false);
    // The mouse still rests on the item, so the disabled colour also comes before hover.
    EXPECT_EQ(fill(), "#555555");
    // Enabled again under the resting mouse, the item is back in its hover state, which the
    // fallback check needs.
    item->setEnabled(true);

    // An unset colour falls back to the background colour.
    item->setHoverBackgroundColor(nullptr);
    // The fallback is the plain background colour, not the normal or the selected one, although
    // both are set.
    EXPECT_EQ(fill(), "#000000");
}

TEST_F(KLSegmentViewTest, ContentFollowsTheImagePosition)
{
    auto item = segment(1, 120, "Original");
    // The qualified name selects KLButton's own setter, whatever the segment item declares under
    // the same name.
    item->KLButton::setTitleColor(NSColorFromHex(0xFFFFFF));
    item->setImage(ns::make<ns::Image>(ns::Size{14, 10}));
    segments->addItem(item);

    item->setImagePosition(ns::CellImagePosition::NoImage);
    auto texts = payloadsOf<ns::DrawOp::Text>(*item);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text->string(), "Original");
    EXPECT_TRUE(payloadsOf<ns::DrawOp::Image>(*item).empty());

    item->setImagePosition(ns::CellImagePosition::ImageOnly);
    auto images = payloadsOf<ns::DrawOp::Image>(*item);
    ASSERT_EQ(images.size(), 1u);
    // Centred in the 120 by 30 item: (120 - 14) / 2 = 53 and (30 - 10) / 2 = 10.
    EXPECT_EQ(images[0].rect, ns::Rect(53, 10, 14, 10));
    EXPECT_TRUE(payloadsOf<ns::DrawOp::Text>(*item).empty());

    item->setImagePosition(ns::CellImagePosition::ImageRight);
    texts = payloadsOf<ns::DrawOp::Text>(*item);
    images = payloadsOf<ns::DrawOp::Image>(*item);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(images.size(), 1u);
    const double titleWidth = texts[0].text->size().width;
    // The content starts 12 from the left instead of being centred across. Upright it is centred:
    // (30 - 17) / 2 = 6.5.
    EXPECT_EQ(texts[0].rect, ns::Rect(12, 6.5, titleWidth, 17));
    // The image follows 10 after the title: a title 50 wide would put it at x = 72.
    EXPECT_EQ(images[0].rect, ns::Rect(12 + titleWidth + 10, 10, 14, 10));
    // The item's coordinates are flipped, and without this flag the image would be drawn upside
    // down.
    EXPECT_TRUE(images[0].respectFlipped);
    // An empty title takes up no width and drops the gap of 10 as well, so the image moves to the
    // left margin.
    item->setTitle("");
    images = payloadsOf<ns::DrawOp::Image>(*item);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect.origin.x, 12);

    item->setTitle("Original");
    // For these four positions the item draws neither title nor image, even though it has both.
    for (auto position : {ns::CellImagePosition::ImageLeft, ns::CellImagePosition::ImageBelow,
                          ns::CellImagePosition::ImageAbove, ns::CellImagePosition::ImageOverlaps}) {
        item->setImagePosition(position);
        EXPECT_TRUE(payloadsOf<ns::DrawOp::Text>(*item).empty());
        EXPECT_TRUE(payloadsOf<ns::DrawOp::Image>(*item).empty());
        EXPECT_EQ(payloadsOf<ns::DrawOp::FillPath>(*item).size(), 0u);  // no colour set
    }
}

TEST_F(KLSegmentViewTest, ClicksAndSpaceSendTheItemsAction)
{
    auto target = ns::make<ActionRecorder>();
    target->answer("onOriginalSound:");
    auto on = segment(1, 60, "On");
    auto off = segment(2, 60, "Off");
    for (const auto& item : {on, off}) {
        item->setTarget(target.get());
        item->setAction("onOriginalSound:");
        segments->addItem(item);
    }
    click(*off);
    ASSERT_EQ(target->calls.size(), 1u);
    // The item itself is the argument, so a shared action can tell the segments apart.
    EXPECT_EQ(target->calls[0].argument.objectAs<KLSegmentItem>(), off);

    // The setting is shared by all controls, so its old value is kept and put back after the key
    // press. On macOS a button takes the keyboard focus only while full keyboard access is on.
    const bool fullKeyboardAccess = ns::Control::isFullKeyboardAccessEnabled();
    ns::Control::setFullKeyboardAccessEnabled(true);
    ASSERT_TRUE(window->makeFirstResponder(on.get()));
    pressKey(ns::KeyCode::Space, " ");
    ns::Control::setFullKeyboardAccessEnabled(fullKeyboardAccess);
    ASSERT_EQ(target->calls.size(), 2u);
    EXPECT_EQ(target->calls[1].argument.objectAs<KLSegmentItem>(), on);

    // After clean-up the items are gone and send nothing.
    segments->cleanUp();
    EXPECT_EQ(segments->getSegmentCount(), 0);
    // The test's own reference keeps the item alive, which shows that cleaning up also cleared its
    // target and action and did not just remove it from the view.
    EXPECT_EQ(off->target(), nullptr);
    EXPECT_EQ(off->action(), "");
}

} // namespace
