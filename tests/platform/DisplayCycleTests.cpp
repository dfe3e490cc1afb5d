#include "ns/AffineTransform.h"
#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

class Swatch : public ns::View {
public:
    using View::View;
    std::string className() const override { return "Swatch"; }
    void drawRect(ns::Rect) override
    {
        ns::Color::fromHex(0xFF0000)->setFill();
        ns::rectFill(ns::Rect(0, 0, 10, 5));
    }
};

class FlippedSwatch : public Swatch {
public:
    using Swatch::Swatch;
    bool isFlipped() const override { return true; }
};

using DisplayCycleTest = testsupport::VirtualTimeTest;

TEST_F(DisplayCycleTest, ViewsDrawInTheirOwnCoordinatesMappedToTheWindow)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    auto plain = ns::make<Swatch>(ns::Rect(20, 30, 40, 20));
    auto flipped = ns::make<FlippedSwatch>(ns::Rect(100, 50, 40, 20));
    window->contentView()->addSubview(plain);
    window->contentView()->addSubview(flipped);
    window->display();
    auto* store = window->backingStore();
    ASSERT_TRUE(store);
    auto fills = store->opsOfKind(ns::DrawOp::Kind::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    // The unflipped view's (0, 0) is its bottom-left at window (20, 30).
    EXPECT_EQ(fills[0].state.transform.transformRect(std::get<ns::DrawOp::FillRect>(fills[0].payload).rect),
              ns::Rect(20, 30, 10, 5));
    // The flipped view's (0, 0) is its top-left, at window y 70: the rect
    // covers y 65 to 70.
    EXPECT_EQ(fills[1].state.transform.transformRect(std::get<ns::DrawOp::FillRect>(fills[1].payload).rect),
              ns::Rect(100, 65, 10, 5));
    // Each view is clipped to its own bounds, in window space.
    ASSERT_TRUE(fills[1].state.clipBounds.has_value());
    EXPECT_EQ(*fills[1].state.clipBounds, ns::Rect(100, 50, 40, 20));
}

TEST_F(DisplayCycleTest, TheEndOfEachPassRedrawsOnlyViewsThatAskedForIt)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    auto a = ns::make<Swatch>(ns::Rect(0, 0, 40, 20));
    auto b = ns::make<Swatch>(ns::Rect(50, 0, 40, 20));
    window->contentView()->addSubview(a);
    window->contentView()->addSubview(b);
    window->orderFront();
    runUntilIdle();
    EXPECT_EQ(a->drawCount(), 1u);
    EXPECT_EQ(b->drawCount(), 1u);
    uint64_t displays = window->displayCount();

    runUntilIdle();
    EXPECT_EQ(window->displayCount(), displays);  // nothing asked, nothing drawn

    b->setNeedsDisplay(true);
    loop().async([] {});
    runUntilIdle();
    EXPECT_EQ(a->drawCount(), 1u);
    EXPECT_EQ(b->drawCount(), 2u);
    // The new backing store still holds both views' drawings.
    EXPECT_EQ(window->backingStore()->opsOfKind(ns::DrawOp::Kind::FillRect).size(), 2u);

    // Hidden windows are not drawn.
    window->orderOut();
    a->setNeedsDisplay(true);
    loop().async([] {});
    runUntilIdle();
    EXPECT_EQ(a->drawCount(), 1u);
}

} // namespace
