// The key window rings its first responder along the view's focus ring
// mask; views without a mask, controls that turned the ring off and
// windows that are not key show none.
#include "ns/AffineTransform.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/FocusRing.h"
#include "ns/GraphicsContext.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes the focus; `masked` gives it a rounded mask inset by 2.
class Focusable : public ns::View {
public:
    Focusable(ns::Rect frame, bool masked) : ns::View(frame), masked_(masked) {}
    bool acceptsFirstResponder() const override { return true; }
    ns::Rect focusRingMaskBounds() const override
    {
        return masked_ ? ns::insetRect(bounds(), 2, 2) : ns::View::focusRingMaskBounds();
    }
    void drawFocusRingMask() const override { ns::BezierPath::withRoundedRect(focusRingMaskBounds(), 6, 6)->fill(); }

private:
    bool masked_;
};

// A text field that rings its bounds.
class RingedField : public ns::TextField {
public:
    using ns::TextField::TextField;
    ns::Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask() const override { ns::BezierPath::fillRect(bounds()); }
};

class FocusRingTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        window = ns::make<ns::Window>(ns::Rect(0, 0, 300, 200), ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        if (other)
            other->close();
        window->close();
        window.reset();
        other.reset();
        VirtualTimeTest::TearDown();
    }
    // Each ring's path in window coordinates.
    std::vector<ns::Ref<ns::BezierPath>> rings()
    {
        window->display();
        std::vector<ns::Ref<ns::BezierPath>> found;
        const std::string colour = ns::Color::keyboardFocusIndicatorColor()->hexString();
        for (const auto& op : window->backingStore()->flattenedOps())
            if (const auto* stroke = op.as<ns::DrawOp::StrokePath>();
                stroke && stroke->color && stroke->color->hexString() == colour) {
                EXPECT_EQ(stroke->line.width, ns::FocusRing::kWidth);
                auto placed = stroke->path->copy();
                placed->transform(op.state.transform);
                found.push_back(placed);
            }
        return found;
    }

    ns::Ref<ns::Window> window;
    ns::Ref<ns::Window> other;
};

TEST_F(FocusRingTest, TheRingFollowsTheMasksShape)
{
    auto view = ns::make<Focusable>(ns::Rect(40, 30, 100, 50), true);
    window->contentView()->addSubview(view);
    EXPECT_TRUE(rings().empty()) << "nothing has the focus";
    ASSERT_TRUE(window->makeFirstResponder(view.get()));
    const auto found = rings();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->bounds(), ns::Rect(42, 32, 96, 46));
    EXPECT_EQ(found[0]->elementCount(), ns::BezierPath::withRoundedRect(ns::Rect(2, 2, 96, 46), 6, 6)->elementCount());

    // Another key window takes the ring away.
    other = ns::make<ns::Window>(ns::Rect(400, 0, 100, 100), ns::WindowStyleMask::Titled);
    other->makeKeyAndOrderFront();
    EXPECT_TRUE(rings().empty());
}

TEST_F(FocusRingTest, NoMaskOrNoRingTypeShowsNone)
{
    auto plain = ns::make<Focusable>(ns::Rect(10, 10, 50, 20), false);
    auto field = ns::make<RingedField>(ns::Rect(10, 50, 80, 22));
    field->setRefusesFirstResponder(false);
    window->contentView()->addSubview(plain);
    window->contentView()->addSubview(field);
    ASSERT_TRUE(window->makeFirstResponder(plain.get()));
    EXPECT_TRUE(rings().empty());

    // The ring of a field is its own, not its editor's: ask it directly.
    EXPECT_EQ(ns::FocusRing::recordFor(*field).size(), 1u);
    field->setFocusRingType(ns::FocusRingType::None);
    EXPECT_TRUE(ns::FocusRing::recordFor(*field).empty());

    // Any view may refuse the ring, not only a control.
    auto masked = ns::make<Focusable>(ns::Rect(10, 80, 50, 20), true);
    window->contentView()->addSubview(masked);
    ASSERT_TRUE(window->makeFirstResponder(masked.get()));
    EXPECT_EQ(rings().size(), 1u);
    masked->setFocusRingType(ns::FocusRingType::None);
    EXPECT_TRUE(ns::FocusRing::recordFor(*masked).empty());
    masked->setFocusRingType(ns::FocusRingType::Exterior);
    EXPECT_EQ(ns::FocusRing::recordFor(*masked).size(), 1u);
}

} // namespace
