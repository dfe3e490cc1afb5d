// The unread badge and the plain text badge, drawn in a window.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLHBadgeView.h"
#include "main_window/widgets/KLUnreadView.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"

#include <string>

namespace {

// Supplies a badge with the tab buttons' settings and a way to collect the strings a badge draws,
// so the tests can compare both size and output.
class KLBadgeViewsTest : public widgets_test::WidgetsTest {
protected:
    // A badge set up as the tab buttons set theirs.
    ns::Ref<KLUnreadView> tabBadge(uint64_t style, uint64_t count)
    {
        // The frame starts with no size, so any size seen later was worked out by the badge
        // itself.
        auto badge = show(ns::make<KLUnreadView>(), ns::Rect(10, 10, 0, 0));
        badge->setCornerRadius(6);
        // The height and insets are set before the style and count because a new height is not
        // applied until the badge next resizes, and a change of style or count brings that about.
        badge->setIntrinsicHeight(18);
        badge->setInsetSize({12, 0});
        badge->setBorderWidth(2);
        badge->setBorderColor(ns::Color::white());
        badge->setStyle(style);
        badge->setUnreadCount(count);
        return badge;
    }
    static std::vector<std::string> texts(KLUnreadView& view)
    {
        std::vector<std::string> out;
        // drawn gives the operations of one kind, here text, so fills do not get in the way.
        for (auto& op : drawn<ns::DrawOp::Text>(view))
            out.push_back(op.text->string());
        return out;
    }
};

TEST_F(KLBadgeViewsTest, CountBadgeShowsTheCountUpTo99AndSizesForIt)
{
    // Bold 11-point digits are 7.26 wide, "+" 6.05; the text is 13.2 high.
    struct Case {
        uint64_t count;
        std::string label;
        // The width is the text plus the inset of 12, rounded up: 7.26 + 12 = 19.26 gives 20,
        // 14.52 + 12 = 26.52 gives 27, and "99+" with 20.57 + 12 = 32.57 gives 33. The height is
        // the fixed 18.
        ns::Size size;
    } cases[] = {
        {1, "1", {20, 18}},
        {9, "9", {20, 18}},
        {10, "10", {27, 18}},
        {99, "99", {27, 18}},
        {100, "99+", {33, 18}},
        {12345, "99+", {33, 18}},
    };
    for (const auto& c : cases) {
        auto badge = tabBadge(KLUnreadView::kStyleCount, c.count);
        EXPECT_EQ(badge->label(), c.label) << c.count;
        // The badge resizes its own frame, so this must agree with the intrinsic size that layout
        // asks for.
        EXPECT_EQ(badge->frame().size, c.size) << c.count;
        EXPECT_EQ(badge->intrinsicContentSize(), c.size) << c.count;
        EXPECT_EQ(texts(*badge), std::vector<std::string>{c.label}) << c.count;
    }
}

TEST_F(KLBadgeViewsTest, CountBadgeDrawsRedWithATwoPointWhiteRing)
{
    auto badge = tabBadge(KLUnreadView::kStyleCount, 5);
    ASSERT_EQ(badge->frame().size, ns::MakeSize(20, 18));
    EXPECT_TRUE(badge->needDrawBorder());

    auto fills = drawn<ns::DrawOp::FillPath>(*badge);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color->hexString(), "#E02828");
    // The border of 2 is taken off every side, so 20 x 18 leaves 16 x 14 starting at (2, 2).
    EXPECT_EQ(fills[0].path->shapeDescription(), "roundedRect {{2, 2}, {16, 14}} 6 6");
    // The ring: between the bounds (radius 8) and the badge, 2 points wide.
    EXPECT_EQ(fills[1].color->hexString(), "#FFFFFF");
    EXPECT_EQ(fills[1].path->bounds(), ns::Rect(0, 0, 20, 18));
    // The first two points lie in the 2-point band at the left and the top. The centre and (3, 9)
    // lie within the inner edge, so the ring has a hole and does not paint over the red.
    EXPECT_TRUE(fills[1].path->containsPoint({1, 9}));
    EXPECT_TRUE(fills[1].path->containsPoint({10, 1}));
    EXPECT_FALSE(fills[1].path->containsPoint({10, 9}));
    EXPECT_FALSE(fills[1].path->containsPoint({3, 9}));

    auto text = drawn<ns::DrawOp::Text>(*badge);
    ASSERT_EQ(text.size(), 1u);
    // ceil((20 - ceil(7.26)) / 2), ceil((18 - ceil(13.2)) / 2)
    EXPECT_EQ(text[0].point, ns::MakePoint(6, 2));
    auto attributes = text[0].text->attributesAt(0);
    EXPECT_EQ(attributes[ns::ForegroundColorAttributeName], ns::Value(ns::Color::white()));

    // Without a colour (or with width 0) there is no ring and the badge
    // fills the bounds.
    badge->setBorderColor(nullptr);
    // The badge must be drawn again, because the earlier list describes the drawing made with the
    // ring.
    fills = drawn<ns::DrawOp::FillPath>(*badge);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].path->shapeDescription(), "roundedRect {{0, 0}, {20, 18}} 6 6");
}

TEST_F(KLBadgeViewsTest, ZeroCountDrawsNothingButKeepsItsSize)
{
    auto badge = tabBadge(KLUnreadView::kStyleCount, 0);
    EXPECT_EQ(badge->frame().size, ns::MakeSize(20, 18));  // sized for "0"
    // Drawing into a context of its own lets the test look at the operations of every kind, where
    // drawn would return a single one.
    auto context = ns::GraphicsContext::create(badge->bounds().size);
    {
        ns::GraphicsContext::Scope scope(context);
        badge->display();
    }
    // Groups are just containers, so they may remain; any other kind would mean that something was
    // painted.
    for (auto& op : context->flattenedOps())
        EXPECT_EQ(op.kind(), ns::DrawOp::Kind::Group) << op.describe();
}

TEST_F(KLBadgeViewsTest, DotStylesAreRoundAndSizedByTheirRules)
{
    // The small dot is 8 x 8 whatever the text.
    auto small = show(ns::make<KLUnreadView>(), ns::Rect(0, 0, 0, 0));
    // The insets are set to show that the small dot ignores them.
    small->setInsetSize({12, 4});
    small->setStyle(KLUnreadView::kStyleSmallDot);
    EXPECT_EQ(small->frame().size, ns::MakeSize(8, 8));
    auto fills = drawn<ns::DrawOp::FillPath>(*small);
    ASSERT_EQ(fills.size(), 1u);
    // A radius of 4 is half of 8, which makes the rounded rectangle a circle.
    EXPECT_EQ(fills[0].path->shapeDescription(), "roundedRect {{0, 0}, {8, 8}} 4 4");
    EXPECT_TRUE(drawn<ns::DrawOp::Text>(*small).empty());

    // Style 0: as high as "!" plus the inset height, and as wide as high.
    auto dot = show(ns::make<KLUnreadView>(), ns::Rect(0, 0, 0, 0));
    dot->setInsetSize({12, 4});
    // Going through the small dot makes the next call a real change, since setting a style the
    // badge already has does not resize it.
    dot->setStyle(KLUnreadView::kStyleSmallDot);
    dot->setStyle(KLUnreadView::kStyleDot);
    EXPECT_EQ(dot->frame().size, ns::MakeSize(18, 18));  // ceil(13.2 + 4)
    EXPECT_TRUE(drawn<ns::DrawOp::Text>(*dot).empty());

    // The exclamation mark: a rounded badge with "!".
    auto error = tabBadge(KLUnreadView::kStyleExclamation, 0);
    EXPECT_EQ(error->frame().size, ns::MakeSize(18, 18));
    // The mark is drawn although the count is 0, which in the count style would leave the badge
    // empty.
    EXPECT_EQ(texts(*error), std::vector<std::string>{"!"});

    // Fixed width and height win over every style.
    auto fixed = show(ns::make<KLUnreadView>(), ns::Rect(0, 0, 0, 0));
    fixed->setIntrinsicWidth(30);
    fixed->setIntrinsicHeight(12);
    fixed->setStyle(KLUnreadView::kStyleSmallDot);
    // The small dot would be 8 x 8 by its own rule, so 30 x 12 can only come from the fixed sizes.
    EXPECT_EQ(fixed->frame().size, ns::MakeSize(30, 12));
}

TEST_F(KLBadgeViewsTest, MinimumWidthHoldsForShortCounts)
{
    auto badge = show(ns::make<KLUnreadView>(), ns::Rect(0, 0, 0, 0));
    badge->setMinWidth(16);
    badge->setIntrinsicHeight(16);
    badge->setInsetSize({8, 0});
    badge->setStyle(KLUnreadView::kStyleCount);
    badge->setUnreadCount(3);
    EXPECT_EQ(badge->frame().size, ns::MakeSize(16, 16));  // 7.26 + 8 -> 16
    badge->setUnreadCount(42);
    // 14.52 + 8 = 22.52, rounded up to 23: the minimum is a lower bound and does not hold back
    // wider text.
    EXPECT_EQ(badge->frame().size, ns::MakeSize(23, 16));
}

TEST_F(KLBadgeViewsTest, SettingTheSameValueNeitherResizesNorRedraws)
{
    auto badge = tabBadge(KLUnreadView::kStyleCount, 7);
    // Drawing once clears the pending redraw, so any later request can be put down to the setters
    // under test.
    window->displayIfNeeded();
    const uint64_t draws = badge->drawCount();
    ASSERT_FALSE(badge->needsDisplay());

    badge->setIntrinsicHeight(30);  // takes effect only at the next resize
    // The new height of 30 is still waiting, so a resize by any of these calls would show at once
    // as a frame 30 high.
    badge->setUnreadCount(7);
    badge->setStyle(KLUnreadView::kStyleCount);
    badge->setInsetSize({12, 0});
    badge->setCornerRadius(6);
    EXPECT_FALSE(badge->needsDisplay());
    EXPECT_EQ(badge->frame().size, ns::MakeSize(20, 18));
    window->displayIfNeeded();
    EXPECT_EQ(badge->drawCount(), draws);

    badge->setUnreadCount(8);
    EXPECT_TRUE(badge->needsDisplay());
    // A real change of count resizes the badge, and the waiting height of 30 takes effect with it.
    EXPECT_EQ(badge->frame().size, ns::MakeSize(20, 30));
    window->displayIfNeeded();
    EXPECT_EQ(badge->drawCount(), draws + 1);
}

TEST_F(KLBadgeViewsTest, BadgeTextAppearsInTheWindowTree)
{
    tabBadge(KLUnreadView::kStyleCount, 250);
    // The dump holds the label as drawn, "99+", not the count of 250, along with the frame and
    // style, so a badge can be recognised from the window's text.
    EXPECT_NE(ns::dumpWindow(*window).find("KLUnreadView frame={{10, 10}, {33, 18}} style=1 \"99+\""),
              std::string::npos)
        << ns::dumpWindow(*window);
}

TEST_F(KLBadgeViewsTest, TextBadgeDrawsItsStringOnARoundedBadge)
{
    auto badge = show(ns::make<KLHBadgeView>(), ns::Rect(5, 5, 16, 16));
    EXPECT_EQ(badge->cornerRadius(), 6);
    badge->setString("1");
    // A radius of 0 is not accepted, and the default of 6 stays.
    badge->setCornerRadius(0);
    EXPECT_EQ(badge->cornerRadius(), 6);
    // Setting the string also supplies the label for accessibility.
    EXPECT_EQ(badge->accessibilityLabel(), "1");

    auto fills = drawn<ns::DrawOp::FillPath>(*badge);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].path->shapeDescription(), "roundedRect {{0, 0}, {16, 16}} 6 6");
    EXPECT_EQ(fills[0].color->hexString(), "#E02828");
    auto text = drawn<ns::DrawOp::Text>(*badge);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].text->string(), "1");
    // A digit of 7.26 x 13.2, rounded up to 8 x 14 and centred in 16 x 16, lands at (16 - 8) / 2 =
    // 4 and (16 - 14) / 2 = 1.
    EXPECT_EQ(text[0].point, ns::MakePoint(4, 1));
    EXPECT_EQ(text[0].text->attributesAt(0)[ns::ForegroundColorAttributeName], ns::Value(ns::Color::white()));

    badge->setForegroundColor(ns::Color::fromHex(0x112233));
    badge->setKl_backgroundColor(ns::Color::fromHex(0x00AA00));
    badge->setCornerRadius(3);
    fills = drawn<ns::DrawOp::FillPath>(*badge);
    EXPECT_EQ(fills[0].color->hexString(), "#00AA00");
    EXPECT_EQ(fills[0].path->shapeDescription(), "roundedRect {{0, 0}, {16, 16}} 3 3");

    // Nil colours fall back to white text on the framework red.
    badge->setForegroundColor(nullptr);
    badge->setKl_backgroundColor(nullptr);
    // The getters return the fallback colours too, so a caller does not get null after setting
    // null.
    EXPECT_EQ(badge->foregroundColor()->hexString(), "#FFFFFF");
    EXPECT_EQ(badge->kl_backgroundColor()->hexString(), "#E02828");

    // An empty string draws the badge alone.
    badge->setString("");
    EXPECT_TRUE(drawn<ns::DrawOp::Text>(*badge).empty());
}

} // namespace
