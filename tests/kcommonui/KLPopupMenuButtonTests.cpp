// The pop-up menu button: its triangle points where the menu opens, on
// screen, whichever way the button's y grows; no direction draws none.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLPopupMenuButton.h"

#include "ns/BezierPath.h"
#include "ns/GraphicsContext.h"

#include <gtest/gtest.h>

namespace {

using KLPopupMenuButtonTest = kcommonui_fixture::WindowTest;

TEST_F(KLPopupMenuButtonTest, TheTrianglePointsTheWayTheMenuOpens)
{
    auto button = add(ns::make<KLPopupMenuButton>(), ns::Rect(0, 0, 36, 28));
    const double s = KLPopupMenuButton::kTriangleSize;
    const double cx = 36 - KLPopupMenuButton::kTriangleInset - s / 2;
    const double cy = 14;
    // Screen-up is smaller y in a flipped view.
    const double up = button->isFlipped() ? -1 : 1;
    struct Case {
        int direction;
        // A point just inside the triangle's wide end, and one at the same
        // side of its narrow end, which lies outside.
        ns::Point inside;
        ns::Point outside;
    };
    const Case cases[] = {
        {KLPopupMenuButton::kTriangleDown, ns::Point(cx - s / 2 + 0.6, cy + up * (s / 4 - 0.3)),
         ns::Point(cx - s / 2 + 0.6, cy - up * (s / 4 - 0.3))},
        {KLPopupMenuButton::kTriangleUp, ns::Point(cx - s / 2 + 0.6, cy - up * (s / 4 - 0.3)),
         ns::Point(cx - s / 2 + 0.6, cy + up * (s / 4 - 0.3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        button->setTriangleDirection(c.direction);
        const auto fills = payloadsOf<ns::DrawOp::FillPath>(*button);
        ASSERT_FALSE(fills.empty());
        const ns::Ref<ns::BezierPath>& mark = fills.back().path;
        EXPECT_TRUE(mark->containsPoint(c.inside));
        EXPECT_FALSE(mark->containsPoint(c.outside));
    }
    const size_t withTriangle = payloadsOf<ns::DrawOp::FillPath>(*button).size();
    button->setTriangleDirection(9);
    EXPECT_EQ(button->triangleDirection(), KLPopupMenuButton::kTriangleNone);
    EXPECT_EQ(payloadsOf<ns::DrawOp::FillPath>(*button).size() + 1, withTriangle);
}

} // namespace
