/*
 * Lays out rows and pages of views in a stack in two ways and reads the frames back straight away.
 * The frame calculation takes the sizes the views have now and fits the stack around them, while
 * the constraint relayout goes back to the sizes the views ask for themselves. Both take spacing,
 * insets, orientation and alignment from the stack, so the tests set these before the relayout
 * call. When the stack changes size, its alignment decides which edge stays put.
 */
#include "KCommonUI/KLStackView.h"

#include "KCommonUIFixture.h"

#include "ns/Button.h"
#include "ns/LayoutConstraint.h"

#include <gtest/gtest.h>

namespace {

using ns::Rect;

class KLStackViewTest : public kcommonui_fixture::WindowTest {
protected:
    // A plain view is enough here, since the layout only needs a frame of a given size.
    ns::Ref<ns::View> button(double width, double height)
    {
        return ns::make<ns::View>(Rect(0, 0, width, height));
    }
};

TEST_F(KLStackViewTest, AFrameRelayoutClosesTheRowUpAroundHiddenButtonsAndFitsTheStackToIt)
{
    auto chat = button(30, 20);
    auto meet = button(50, 24);
    auto call = button(40, 20);
    // The stack starts with no size, so the size read later can only come from the relayout.
    auto row = add(ns::make<KLStackView>(), Rect(10, 10, 0, 0));
    row->setSpacing(6);
    for (const auto& b : {chat, meet, call})
        row->addArrangedSubview(b);
    row->relayoutUsingFrameCalculation();
    // Read at once, without a display pass.
    EXPECT_EQ(row->frame(), Rect(10, 10, 30 + 6 + 50 + 6 + 40, 24));
    // The second view starts after the first one's 30 and a gap of 6.
    EXPECT_EQ(meet->frame().origin.x, 36);
    // x is 30 + 6 + 50 + 6 = 92, and y is (24 - 20) / 2 = 2 in a row as high as its tallest view.
    EXPECT_EQ(call->frame(), Rect(92, 2, 40, 20));  // centred across

    // A hidden view gives up its gap along with its width, so the row is 30 + 6 + 70 = 106 wide
    // with one gap, not two.
    meet->setHidden(true);
    call->setFrameSize(ns::Size(70, 20));  // resized by hand, as to fit a title
    row->relayoutUsingFrameCalculation();
    EXPECT_EQ(row->frame().size.width, 30 + 6 + 70);
    EXPECT_EQ(call->frame().origin.x, 36);
    EXPECT_EQ(call->frame().size.width, 70);
}

TEST_F(KLStackViewTest, TheKeptEdgeFollowsTheAlignment)
{
    struct Case {
        ns::LayoutAttribute alignment;
        double x;
    };
    // The stack starts 100 wide at x 100 and shrinks to 40.
    const Case cases[] = {
        {ns::LayoutAttribute::Trailing, 160},
        {ns::LayoutAttribute::CenterX, 130},
        {ns::LayoutAttribute::CenterY, 100},
    };
    // Trailing keeps the right edge, 200 - 40 = 160. CenterX keeps the middle, 150 - 20 = 130.
    // CenterY says nothing about the x direction, so the left edge stays at 100.
    for (const auto& c : cases) {
        SCOPED_TRACE(long(c.alignment));
        auto row = add(ns::make<KLStackView>(), Rect(100, 50, 100, 20));
        row->addArrangedSubview(button(40, 20));
        row->setAlignment(c.alignment);
        row->relayoutUsingFrameCalculation();
        EXPECT_EQ(row->frame(), Rect(c.x, 50, 40, 20));
        // Takes the row out so the next case starts with a window free of earlier stacks.
        row->removeFromSuperview();
    }
}

TEST_F(KLStackViewTest, AConstraintRelayoutGoesBackToIntrinsicSizesInAVerticalPage)
{
    // A page of rows: vertical, leading, insets of 2 on every side.
    auto title = ns::make<ns::Button>(Rect(0, 0, 10, 10));
    // The button's 10 x 10 frame is deliberately unlike what this title needs, so a relayout that
    // kept the frame would show.
    title->setTitle("Mute my microphone");
    auto plain = button(80, 16);
    auto page = add(ns::make<KLStackView>(), Rect(0, 0, 300, 200));
    page->setEdgeInsets(ns::EdgeInsets{2, 2, 2, 2});
    page->setOrientation(ns::UserInterfaceLayoutOrientation::Vertical);
    page->setAlignment(ns::LayoutAttribute::Leading);
    page->setViews({title, plain});
    page->relayoutUsingLayoutConstrains();
    const ns::Size natural = title->intrinsicContentSize();
    EXPECT_EQ(title->frame(), Rect(2, 2, natural.width, natural.height));
    // The plain view keeps its 80 x 16. It comes after the title's height and the stack's own
    // default spacing, with y counted from the page's top.
    EXPECT_EQ(plain->frame(), Rect(2, 2 + natural.height + page->spacing(), 80, 16));
    EXPECT_FALSE(page->usesFrameCalculation());

    // From frames, the page keeps its top in its unflipped superview.
    title->setFrameSize(ns::Size(120, 30));
    // The same page now switches methods, and the 120 x 30 set by hand must win over the title's
    // intrinsic size.
    page->relayoutUsingFrameCalculation();
    // Top inset, title, gap, plain view and bottom inset. The page's top was at 200, so its origin
    // drops to 200 minus this height, and the wider title sets the width, 2 + 120 + 2 = 124.
    const double height = 2 + 30 + page->spacing() + 16 + 2;
    EXPECT_EQ(page->frame(), Rect(0, 200 - height, 2 + 120 + 2, height));
    EXPECT_EQ(title->frame(), Rect(2, 2, 120, 30));
}

} // namespace
