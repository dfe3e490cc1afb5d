// The gradient button: which gradient each state draws through the rounded
// shape, the border over it, and the colour fallbacks.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLGradientButton.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Gradient.h"

namespace {

using GradientButtonTest = kcommonui_fixture::WindowTest;

// Gradient buttons are placed in the fixture's window, put into a state, and judged by the drawing
// operations they produce. A gradient is recognised by its first colour stop, so each state is
// given a different start colour. What payloadsOf returns describes the state at that moment, so
// it is asked again after every change. The first test covers a button with a gradient for each
// state, the second what is drawn when one or all of them are missing.
ns::Ref<ns::Gradient> gradient(uint32_t from, uint32_t to)
{
    return ns::Gradient::create(ns::Color::fromHex(from), ns::Color::fromHex(to));
}

// The start colour of the one gradient drawn; "" when none.
std::string drawnGradient(const std::vector<ns::DrawOp::Gradient>& ops)
{
    // The order of the checks matters: the size guards ops[0], and the pointer guards the call on
    // it. Two or more gradients also give "", so a state that painted one gradient over another
    // would fail the comparison.
    if (ops.size() != 1 || !ops[0].gradient || ops[0].gradient->numberOfColorStops() == 0)
        return "";
    return ops[0].gradient->colorStop(0).color->hexString();
}

TEST_F(GradientButtonTest, EachStateDrawsItsGradientThroughTheRoundedShapeUnderTheBorder)
{
    auto button = add(ns::make<KLGradientButton>(), ns::Rect(20, 20, 120, 36));
    button->setTitle("Admit");
    button->setTitleColor(ns::Color::fromHex(0xF8F8F8));
    button->setCornerRadius(3);
    button->setBorder(ns::Color::fromHex(0x43A148), 1);
    button->setNormalGradient(gradient(0x74C278, 0x63B568));
    button->setPressedGradient(gradient(0x27932D, 0x27932D));
    button->setDisabledGradient(gradient(0xE8E8EF, 0xE8E8EF));

    auto normal = payloadsOf<ns::DrawOp::Gradient>(*button);
    EXPECT_EQ(drawnGradient(normal), "#74C278");
    ASSERT_EQ(normal.size(), 1u);
    // No angle has been set yet, so 90 is the default.
    EXPECT_EQ(normal[0].geometry.angle, 90);
    ASSERT_TRUE(normal[0].clipPath);
    // The clip covers the whole 120 by 36 button in its own coordinates, not at the window
    // position 20, 20.
    EXPECT_EQ(normal[0].clipPath->bounds(), ns::Rect(0, 0, 120, 36));
    auto strokes = payloadsOf<ns::DrawOp::StrokePath>(*button);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].color->hexString(), "#43A148");
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillPath>(*button).empty()) << "no flat fill under the gradient";

    button->setHighlighted(true);
    EXPECT_EQ(drawnGradient(payloadsOf<ns::DrawOp::Gradient>(*button)), "#27932D");
    // The highlight is taken off before disabling, so the next gradient is due to the disabled
    // state alone.
    button->setHighlighted(false);
    button->setEnabled(false);
    EXPECT_EQ(drawnGradient(payloadsOf<ns::DrawOp::Gradient>(*button)), "#E8E8EF");

    button->setGradientAngle(0);
    button->setEnabled(true);
    auto turned = payloadsOf<ns::DrawOp::Gradient>(*button);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0].geometry.angle, 0);
}

TEST_F(GradientButtonTest, StatesWithoutAGradientFallBackAsAButtonDoes)
{
    auto button = add(ns::make<KLGradientButton>(), ns::Rect(20, 20, 120, 24));
    button->setNormalGradient(gradient(0x2D9BFF, 0x2D8CFF));
    // One row is a state of the button together with the gradient and flat fill it must give; in
    // each row one of the two is "".
    struct Case {
        const char* what;
        bool enabled;
        bool pressed;
        bool disabledColour;
        const char* gradient;  // "" when a colour is drawn
        const char* fill;      // the flat fill, "" for none
    };
    const Case cases[] = {
        {"pressed without a pressed gradient", true, true, false, "#2D9BFF", ""},
        {"disabled without a disabled gradient", false, false, false, "#2D9BFF", ""},
        {"disabled with a disabled colour", false, false, true, "", "#808080"},
    };
    // The same button goes through all rows, so every property a row depends on is set again each
    // time. The null colour in the first two rows means no disabled colour, which lets the normal
    // gradient show; in the third the colour 0x808080 takes its place, though the normal gradient
    // is still set.
    for (const auto& c : cases) {
        button->setDisableBackgroundColor(c.disabledColour ? ns::Color::fromHex(0x808080) : nullptr);
        button->setEnabled(c.enabled);
        button->setHighlighted(c.pressed);
        EXPECT_EQ(drawnGradient(payloadsOf<ns::DrawOp::Gradient>(*button)), c.gradient) << c.what;
        auto fills = payloadsOf<ns::DrawOp::FillPath>(*button);
        // The conditional yields a std::string on both sides, so the comparison is by text and not
        // by pointer.
        EXPECT_EQ(fills.empty() ? "" : fills[0].color->hexString(), c.fill) << c.what;
    }
    // No gradient at all: the plain button's background colour.
    auto plain = add(ns::make<KLGradientButton>(), ns::Rect(20, 60, 120, 24));
    plain->setBackgroundColor(ns::Color::fromHex(0x123456));
    EXPECT_FALSE(plain->currentGradient());
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*plain);
    // Stops the test before fills[0] is read from an empty list.
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].color->hexString(), "#123456");
}

} // namespace
