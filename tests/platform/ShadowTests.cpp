/*
 * Checks a shadow's default values, the copy it leaves in the graphics state, and equality. set()
 * acts on the current context, so that test makes one current for its scope and looks at the state
 * directly.
 */
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Shadow.h"

#include <gtest/gtest.h>

namespace {

TEST(ShadowTest, DefaultsToBlackAtOneThird)
{
    ns::Shadow shadow;
    EXPECT_EQ(shadow.shadowOffset(), (ns::Size{0, 0}));
    EXPECT_EQ(shadow.shadowBlurRadius(), 0);
    ASSERT_TRUE(shadow.shadowColor());
    EXPECT_EQ(shadow.shadowColor()->hexString(), "#000000");
    EXPECT_DOUBLE_EQ(shadow.shadowColor()->alphaComponent(), 1.0 / 3.0);
    // A negative radius is raised to 0.
    shadow.setShadowBlurRadius(-2);
    EXPECT_EQ(shadow.shadowBlurRadius(), 0);
}

TEST(ShadowTest, SetAppliesACopyUntilTheStateIsRestored)
{
    auto context = ns::GraphicsContext::create();
    ns::GraphicsContext::Scope scope(context);
    auto shadow = ns::make<ns::Shadow>();
    shadow->setShadowOffset({0, 3});
    shadow->setShadowBlurRadius(4);
    shadow->setShadowColor(ns::Color::fromHex(0x232333, 0.3));

    context->saveGraphicsState();
    shadow->set();
    // Changing the shadow after set() must not reach the state, which still has the offset {0, 3}.
    shadow->setShadowOffset({9, 9});
    ASSERT_TRUE(context->state().shadow);
    EXPECT_EQ(context->state().shadow->shadowOffset(), (ns::Size{0, 3}));
    // The alpha of 0.3 becomes 0.3 * 255 = 76.5, rounded up to 77, or 4D in hex.
    EXPECT_EQ(context->state().shadow->description(), "{0, 3} blur 4 #2323334D");
    context->restoreGraphicsState();
    EXPECT_FALSE(context->state().shadow);
}

TEST(ShadowTest, EqualityComparesEveryPart)
{
    ns::Shadow a, b;
    EXPECT_TRUE(a.isEqual(&b));
    b.setShadowColor(nullptr);
    EXPECT_FALSE(a.isEqual(&b));
    // Both colours are now null, so the offset alone makes the difference.
    a.setShadowColor(nullptr);
    a.setShadowOffset({1, 0});
    EXPECT_FALSE(a.isEqual(&b));
}

} // namespace
