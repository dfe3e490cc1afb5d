// The search-hit row model's copy and equality, the link-preview expand
// triangle and the drawn drop-down button, as they are drawn.
#include "chats/message_view/KLChatExpandableButton.h"
#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatMoreButton.h"
#include "im_bridge/KLMessageAdapter.h"
#include "search/KLChatSearchMessageInfo.h"

#include "ns/BezierPath.h"
#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace search_hit_model {

// Checks the search-hit row model and two small buttons without a window or a running app. The
// model tests build items around hits from this helper, which returns a new object on each call,
// so two hits for "m1" can match by content but not by address. The button tests send the view
// through drawn(), which records its drawing operations, and compare the recorded rectangles,
// paths and colours with fixed values. They also call the buttons' static point functions, because
// a path's bounds alone do not tell which way a shape points.
ns::Ref<KLChatSearchMessageInfo> hit(const std::string& msgID)
{
    auto info = ns::make<KLChatSearchMessageInfo>();
    info->msgID = msgID;
    info->sessionID = "s@x";
    return info;
}

// What the view drew, recorded.
ns::Ref<ns::GraphicsContext> drawn(ns::View& view)
{
    // Size and flippedness come from the view, so recorded coordinates can be compared directly
    // with the view's own.
    auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
    // The scope is declared after the context and so ends before it; drawing has to happen while
    // both are alive.
    ns::GraphicsContext::Scope scope(context);
    view.drawRect(view.bounds());
    return context;
}

// Only b gets heights, the context flag and a context message, so a comparison that looked at row
// state would fail here. Equality is asked in both directions, and the hashes must agree because
// equal objects with different hashes break hashed containers.
TEST(SearchHitModelTest, EqualHitsMakeEqualModelsWhateverTheirRowState)
{
    auto a = ns::make<KLChatMessageItemInfo>(hit("m1"));
    auto b = ns::make<KLChatMessageItemInfo>(hit("m1"));
    b->height = 40;
    b->showContextHeight = 90;
    b->isShowContext = true;
    b->contextInfo.push_back(ns::make<KLMessageAdapter>());
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_TRUE(b->isEqual(a.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(ns::make<KLChatMessageItemInfo>(hit("m2")).get()));
    // Another class, even the hit itself, never equals a model.
    EXPECT_FALSE(a->isEqual(a->messageInfo.get()));
    EXPECT_FALSE(a->isEqual(nullptr));
    // Without a hit a model equals only itself.
    auto empty = ns::make<KLChatMessageItemInfo>();
    EXPECT_TRUE(empty->isEqual(empty.get()));
    EXPECT_FALSE(empty->isEqual(ns::make<KLChatMessageItemInfo>().get()));
    EXPECT_FALSE(empty->isEqual(a.get()));
}

// The copy is shallow: the hit and the context messages are compared by address, not by content.
// The height of 52 is carried over, while the unfolded height of 180 becomes 0 in the copy.
TEST(SearchHitModelTest, ACopySharesTheHitAndContextAndStartsWithoutTheUnfoldedHeight)
{
    auto item = ns::make<KLChatMessageItemInfo>(hit("m1"));
    item->contextInfo.push_back(ns::make<KLMessageAdapter>());
    item->isShowContext = true;
    item->requestID = "req-7";
    item->isWaiting = true;
    item->height = 52;
    item->showContextHeight = 180;
    ns::Ref<KLChatMessageItemInfo> copy = item->copy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), item.get());
    EXPECT_EQ(copy->messageInfo.get(), item->messageInfo.get());
    ASSERT_EQ(copy->contextInfo.size(), 1u);
    EXPECT_EQ(copy->contextInfo[0].get(), item->contextInfo[0].get());
    EXPECT_TRUE(copy->isShowContext);
    EXPECT_EQ(copy->requestID, "req-7");
    EXPECT_TRUE(copy->isWaiting);
    EXPECT_EQ(copy->height, 52.f);
    EXPECT_EQ(copy->showContextHeight, 0.f);
    // Losing the unfolded height does not affect equality, since both models hold the same hit.
    EXPECT_TRUE(copy->isEqual(item.get()));
}

// The triangle's box is 8 by 4 when expanded and 4 by 8 when folded, centred with its origin
// rounded down. For 31x17 expanded, (31 - 8) / 2 = 11.5 gives 11 and (17 - 4) / 2 = 6.5 gives 6;
// the apex is half the box width across and its full height down, at (15, 10).
TEST(ExpandButtonTest, TheTriangleIsCentredGreyAndPointsDownOrRight)
{
    auto button = ns::make<KLChatExpandableButton>(ns::Rect{0, 0, 24, 20});
    EXPECT_TRUE(button->isBordered());
    EXPECT_EQ(button->bezelStyle(), ns::BezelStyle::RegularSquare);
    EXPECT_TRUE(button->isExpanded());
    struct Case {
        double width, height;
        bool expanded;
        ns::Rect bounds;
        // The apex: down (larger y) or right (larger x).
        ns::Point apex;
    };
    const Case cases[] = {
        {24, 20, true, {8, 8, 8, 4}, {12, 12}},
        {24, 20, false, {10, 6, 4, 8}, {14, 10}},
        {31, 17, true, {11, 6, 8, 4}, {15, 10}},
        {31, 17, false, {13, 4, 4, 8}, {17, 8}},
        {8, 4, true, {0, 0, 8, 4}, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.expanded ? " expanded" : " folded"));
        // One button serves all cases, so each must set both the size and the state; whatever a
        // case leaves unset carries over from the one before.
        button->setFrameSize({c.width, c.height});
        button->setIsExpanded(c.expanded);
        ns::Ref<ns::GraphicsContext> context = drawn(*button);
        // The dirty area is cleared first, then the triangle filled.
        const auto clears = context->payloadsOf<ns::DrawOp::FillRect>();
        // Stops the test before front() is called on an empty list, which would be undefined.
        ASSERT_FALSE(clears.empty());
        EXPECT_EQ(clears.front().rect, button->bounds());
        const auto fills = context->payloadsOf<ns::DrawOp::FillPath>();
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].path->bounds(), c.bounds);
        EXPECT_EQ(fills[0].color->hexString(), "#333333");
        const std::vector<ns::Point> points = KLChatExpandableButton::trianglePoints({c.width, c.height}, c.expanded);
        ASSERT_EQ(points.size(), 3u);
        // The third point is the apex by convention, so reordering the returned points breaks this
        // check even if the shape stays the same.
        EXPECT_EQ(points[2], c.apex);
    }
}

TEST(MoreButtonTest, ItDrawsAPaleBoxWithAGreyChevronAndADarkOneWhilePressed)
{
    auto button = ns::make<KLChatMoreButton>(ns::Rect{0, 0, 20, 15});
    // In an unflipped view y grows upwards, which is what makes the smallest y of the chevron its
    // lowest point.
    EXPECT_FALSE(button->isFlipped());
    // The tip (cx, cy - 2.5) is the lowest point: the chevron points down.
    const std::vector<ns::Point> chevron = KLChatMoreButton::chevronPoints({20, 15});
    ASSERT_EQ(chevron.size(), 6u);
    EXPECT_EQ(chevron[0], (ns::Point{10, 8}));
    EXPECT_EQ(chevron[3], (ns::Point{10, 5.5}));
    for (const ns::Point& p : chevron)
        EXPECT_GE(p.y, chevron[3].y);
    // The fills are listed in drawing order, box first and chevron second, because the later fill
    // covers the earlier one.
    struct Case {
        bool pressed;
        std::vector<std::string> fills;
        size_t strokes;
    };
    const Case cases[] = {
        {false, {"#FAFAFA", "#B4B4B4"}, 1},
        {true, {"#555555", "#FFFFFF"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed ? "pressed" : "up");
        // The pressed look is read from the cell's highlight, so no click is needed and no action
        // is sent.
        button->cell()->setHighlighted(c.pressed);
        ns::Ref<ns::GraphicsContext> context = drawn(*button);
        const auto background = context->payloadsOf<ns::DrawOp::FillRect>();
        ASSERT_EQ(background.size(), 1u);
        EXPECT_EQ(background[0].color->hexString(), "#FFFFFF");
        EXPECT_EQ(background[0].rect, button->bounds());
        std::vector<std::string> fills;
        for (const auto& fill : context->payloadsOf<ns::DrawOp::FillPath>())
            fills.push_back(fill.color->hexString());
        EXPECT_EQ(fills, c.fills);
        const auto strokes = context->payloadsOf<ns::DrawOp::StrokePath>();
        ASSERT_EQ(strokes.size(), c.strokes);
        if (c.strokes) {
            // The border path is inset by one point on each side: 20 - 2 = 18 wide and 13 high. It
            // is stroked only while the button is up.
            EXPECT_EQ(strokes[0].path->bounds(), (ns::Rect{1, 1, 18, 13}));
        }
    }
}

} // namespace search_hit_model
