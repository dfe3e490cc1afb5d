// The module's icon buttons: hover states and what they draw, the custom
// tooltip's place and lifetime, keyboard use, and the button that shows
// only while hovered or focused.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLHoverShowButton.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLNotices.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Image.h"

#include <algorithm>
#include <cmath>

namespace {

// Exercises icon buttons by moving a simulated pointer, pressing keys and reading back recorded
// drawing, screen positions and the shared tooltip manager. The pointer moves in two ways:
// moveMouseTo delivers enter and exit events, while setMouseLocation changes the position
// silently, and several tests rest on that difference. A spy set as the button's target records
// hover calls in order. Tooltips live in one manager shared by the buttons, so TearDown closes
// whatever is showing before the base fixture goes, or the next test would start with it.
class IMButtonsTest : public widgets_test::WidgetsTest {
protected:
    void TearDown() override
    {
        KLTooltipMgr::sharedMgr().closeToolTip();
        WidgetsTest::TearDown();
    }
    static ns::Ref<ns::Image> image(double w, double h)
    {
        // The handler paints nothing and reports success; the tests need only the image's size and
        // its identity in the recorded drawing.
        return ns::Image::withSize({w, h}, false, [](ns::Rect) { return true; });
    }
    // The tests count on this point lying outside every button and container they place.
    static ns::Point outside() { return {1300, 850}; }
};

// Being an ns::Object lets the spy be set as a button's target, and the hover interface is what
// the button calls on it. Keeping the calls in order lets a test check the first, the last and the
// count.
class HoverSpy : public ns::Object, public KLIMButtonHoverTarget {
public:
    void onMouseEntered(KLIMBaseButton*) override { events.push_back("entered"); }
    void onMouseExited(KLIMBaseButton*) override { events.push_back("exited"); }
    std::vector<std::string> events;
};

TEST_F(IMButtonsTest, TooltipGoesBelowTheButtonAndStaysOnTheScreen)
{
    struct Case {
        const char* what;
        ns::Point windowOrigin;
        // Only x is read, and only in rows with absoluteX set; the vertical place follows from
        // aboveInstead.
        ns::Point expected;  // offsets: x from the button's left (or an absolute screen x when absoluteX)
        bool aboveInstead;
        bool absoluteX;
    };
    const double bw = 30;
    // With a button 30 wide, a tip that would start off the left is put at 30 + 10 = 40, and one
    // off the right at 1440 - 30 - 10 = 1400. A window origin of -70 leaves no room underneath, so
    // that tip goes above.
    const Case cases[] = {
        {"in the middle", {300, 400}, {0, 0}, false, false},
        {"near the bottom", {300, -70}, {0, 0}, true, false},
        {"left of the screen", {-200, 400}, {0 + bw + 10, 0}, false, true},
        {"right of the screen", {1420, 400}, {1440 - bw - 10, 0}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->setFrameOrigin(c.windowOrigin);
        auto button = show(ns::make<KLIMOnlyImageButton>(), ns::Rect(10, 10, bw, 20));
        const ns::Rect r = button->convertRectToScreen(button->bounds());
        const ns::Rect anchor = button->getRectInScreen();
        EXPECT_EQ(anchor.size, r.size);
        // Below means 30 points under the button's lower edge; above means its height of 20 plus a
        // gap of 10.
        EXPECT_EQ(anchor.origin.y, c.aboveInstead ? r.origin.y + 20 + 10 : r.origin.y - 30);
        EXPECT_EQ(anchor.origin.x, c.absoluteX ? c.expected.x : r.origin.x);
        // The next row shows a new button in the same place, so the old one has to go.
        button->removeFromSuperview();
    }
}

TEST_F(IMButtonsTest, TooltipStaysWhileThePointerRestsAndClosesWhenItLeaves)
{
    auto spy = ns::make<HoverSpy>();
    auto button = show(ns::make<KLIMOnlyImageButton>(), ns::Rect(40, 40, 24, 24));
    button->setTarget(spy.get());
    button->setCustomTooltip("Send a file");
    KLTooltipMgr& tips = KLTooltipMgr::sharedMgr();

    app().moveMouseTo(centreOf(*button));
    EXPECT_TRUE(button->entered());
    EXPECT_TRUE(tips.isTooltipShowingWith("Send a file"));
    ASSERT_TRUE(tips.tooltipWindow());
    const ns::Point anchor = button->getRectInScreen().origin;
    const ns::Rect shown = tips.tooltipWindow()->frame();
    // Screen frames start at the lower left, so the top edge is y plus height. The anchor fixes
    // the top, and a taller tooltip grows downwards.
    EXPECT_EQ(ns::Point(shown.origin.x, shown.origin.y + shown.size.height), anchor) << "top-left at the anchor";

    runFor(3.0);
    EXPECT_TRUE(tips.isTooltipShowingWith("Send a file")) << "kept while the pointer rests";

    // The pointer jumps away without an event: the next check closes it.
    app().setMouseLocation(outside());
    // No exit event was sent, so only the button's periodic look at the pointer can close the
    // tooltip, at the latest after one interval.
    runFor(KLIMBaseButton::kTooltipCheckInterval);
    EXPECT_FALSE(tips.isShowing());

    // Leaving through an event closes it at once.
    app().moveMouseTo(centreOf(*button));
    EXPECT_TRUE(tips.isShowing());
    app().moveMouseTo(outside());
    EXPECT_FALSE(tips.isShowing());
    EXPECT_FALSE(button->entered());
    // How many calls the silent jump causes is left open, so only the first and the last are
    // checked.
    ASSERT_GE(spy->events.size(), 2u);
    EXPECT_EQ(spy->events.front(), "entered");
    EXPECT_EQ(spy->events.back(), "exited");

    // Pressing closes it too; another owner's tooltip is left alone.
    app().moveMouseTo(centreOf(*button));
    // The pointer is still over the button, so it is the press and not an exit that closes the
    // tooltip.
    app().postMouseEvent(ns::EventType::LeftMouseDown, centreOf(*button));
    EXPECT_FALSE(tips.isShowing());
    app().postMouseEvent(ns::EventType::LeftMouseUp, centreOf(*button));
    // The other tooltip appears while this button still counts as hovered, so the exit that
    // follows must check whose tooltip is showing before closing it.
    tips.showTooltipWithString("Someone else's", {500, 500});
    app().moveMouseTo(outside());
    EXPECT_TRUE(tips.isTooltipShowingWith("Someone else's"));
}

TEST_F(IMButtonsTest, CleanUpClosesItsTooltipAndStopsFollowingThePointer)
{
    auto spy = ns::make<HoverSpy>();
    auto button = show(ns::make<KLIMOnlyImageButton>(), ns::Rect(40, 40, 24, 24));
    button->setTarget(spy.get());
    button->setCustomTooltip("Emoji");
    app().moveMouseTo(centreOf(*button));
    ASSERT_TRUE(KLTooltipMgr::sharedMgr().isShowing());
    // Cleaning up must close the tooltip itself, as the pointer has not moved and no exit event
    // will do it.
    button->cleanUp();
    EXPECT_FALSE(KLTooltipMgr::sharedMgr().isShowing());
    EXPECT_EQ(button->target(), nullptr);
    // Counted after cleanUp, so anything it reports while finishing does not matter.
    const size_t told = spy->events.size();
    app().moveMouseTo(outside());
    app().moveMouseTo(centreOf(*button));
    EXPECT_EQ(spy->events.size(), told);
    // The target is already cleared, so the spy would stay silent in any case; that no tooltip
    // returns is what shows the button no longer follows the pointer.
    EXPECT_FALSE(KLTooltipMgr::sharedMgr().isShowing());
}

TEST_F(IMButtonsTest, EachStateDrawsItsBackgroundAndImagePressedWinning)
{
    auto button = show(ns::make<KLIMOnlyImageButton>(), ns::Rect(40, 40, 32, 28));
    // Three separate images of equal size: the pointer tells which was drawn, and one expected
    // rectangle fits all three.
    auto normal = image(16, 16);
    auto hover = image(16, 16);
    auto pressed = image(16, 16);
    button->setImage(normal);
    button->setHoverImage(hover);
    button->setAlternateImage(pressed);
    button->setNormalBackgroundColor(ns::Color::fromHex(0xFFFFFF));
    button->setHoverBackgroundColor(ns::Color::fromHex(0xEEEEEE));
    button->setHighlightBackgroundColor(ns::Color::fromHex(0xDDDDDD));

    struct Case {
        const char* what;
        bool pointerIn;
        bool pressedDown;
        const char* background;
        ns::Image* image;
    };
    const Case cases[] = {
        {"normal", false, false, "#FFFFFF", normal.get()},
        {"hover", true, false, "#EEEEEE", hover.get()},
        {"pressed while hovered", true, true, "#DDDDDD", pressed.get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app().moveMouseTo(c.pointerIn ? centreOf(*button) : outside());
        // Sets the pressed look directly. In the last row the button is hovered as well, so the
        // pressed colour and image have to win over the hover ones.
        button->highlight(c.pressedDown);
        auto fills = drawn<ns::DrawOp::FillPath>(*button);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].color->hexString(), c.background);
        auto images = drawn<ns::DrawOp::Image>(*button);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].image.get(), c.image);
        // A 16-point image in a 32 by 28 button leaves (32 - 16) / 2 = 8 and (28 - 16) / 2 = 6.
        EXPECT_EQ(images[0].rect, ns::Rect(8, 6, 16, 16)) << "centred, rounded up";
        EXPECT_TRUE(images[0].respectFlipped);
        button->highlight(false);
    }

    // Hidden while hovered, shown again after the pointer went: normal.
    app().moveMouseTo(centreOf(*button));
    button->setHidden(true);
    // Hiding has to clear the hover state itself. The pointer then leaves silently, so a state
    // kept here would bring the button back in its hover colour.
    EXPECT_FALSE(button->entered());
    app().setMouseLocation(outside());
    button->setHidden(false);
    auto fills = drawn<ns::DrawOp::FillPath>(*button);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color->hexString(), "#FFFFFF");

    // No colour for a state: clear; a border strokes the same path.
    button->setNormalBackgroundColor(nullptr);
    button->setBorderColor(ns::Color::fromHex(0x747487));
    fills = drawn<ns::DrawOp::FillPath>(*button);
    ASSERT_EQ(fills.size(), 1u);
    // A state without a colour still records one fill, with alpha 0, so code that counts fills
    // sees the same number either way.
    EXPECT_EQ(fills[0].color->alphaComponent(), 0);
    auto strokes = drawn<ns::DrawOp::StrokePath>(*button);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].color->hexString(), "#747487");
}

TEST_F(IMButtonsTest, RadiusBelowOneDrawsThePlainBoundsElseARoundedInsetShape)
{
    auto button = show(ns::make<KLIMOnlyImageButton>(), ns::Rect(40, 40, 32, 28));
    button->setNormalBackgroundColor(ns::Color::white());
    button->setRadius(0.5f);
    auto square = drawn<ns::DrawOp::FillPath>(*button);
    ASSERT_EQ(square.size(), 1u);
    // Radius 0.5 fills the full 32 by 28 bounds; radius 1 switches to a shape inset by one point
    // on each side, 30 by 26.
    EXPECT_EQ(square[0].path->bounds(), ns::Rect(0, 0, 32, 28));
    button->setRadius(1);
    auto rounded = drawn<ns::DrawOp::FillPath>(*button);
    ASSERT_EQ(rounded.size(), 1u);
    EXPECT_EQ(rounded[0].path->bounds(), ns::Rect(1, 1, 30, 26));
    // Equal counts would mean the second path was only a smaller rectangle without rounded
    // corners.
    EXPECT_NE(rounded[0].path->elementCount(), square[0].path->elementCount());
}

TEST_F(IMButtonsTest, WithoutAnImageTheTitleIsCentredInSmallBlackText)
{
    auto button = show(ns::make<KLIMOnlyImageButton>(), ns::Rect(40, 40, 60, 24));
    button->setTitle("Aa");
    auto texts = drawn<ns::DrawOp::Text>(*button);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_TRUE(texts[0].text);
    const ns::Size size = texts[0].text->size();
    // One point is added to the measured width, up to the button's 60. A text 15.2 wide gets 16.2,
    // and its left edge is 21.9 rounded up to 22; the vertical offset is rounded down instead.
    const double width = std::min(size.width + 1, 60.0);
    EXPECT_EQ(texts[0].rect, ns::Rect(std::ceil((60 - width) / 2), std::floor((24 - size.height) / 2), width,
                                      size.height));
    EXPECT_EQ(texts[0].text->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()->hexString(),
              "#000000");

    // A title wider than the button is cut to the button's width.
    button->setTitle("A much longer title than fits");
    texts = drawn<ns::DrawOp::Text>(*button);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect.size.width, 60);
}

TEST_F(IMButtonsTest, KeyboardSizingAndAccessibility)
{
    // Push buttons take keyboard focus only with full keyboard access on, so this comes before the
    // button is made first responder.
    ns::Control::setFullKeyboardAccessEnabled(true);
    auto button = show(ns::make<KLIMOnlyImageButton>(), ns::Rect(40, 40, 32, 28));
    int clicks = 0;
    button->setActionHandler([&](ns::Object*) { ++clicks; });
    ASSERT_TRUE(window->makeFirstResponder(button.get()));
    pressKey(ns::KeyCode::Space, " ");
    pressKey(ns::KeyCode::Return, "\r");
    pressKey(0, "a");
    // Space and Return each click once; the letter must not.
    EXPECT_EQ(clicks, 2);

    button->setImage(image(18, 12));
    button->sizeToFit();
    // The width is the image's 18 plus 8.
    EXPECT_EQ(button->intrinsicContentSize(), ns::Size(26, 28));
    EXPECT_EQ(button->frame().size, ns::Size(32, 28)) << "sizing sets the intrinsic size only";

    EXPECT_EQ(button->accessibilityRoleDescription(), "button");
    button->setKlAccessibilityLabel("Close");
    button->setKlAccessibilityRoleDescription("close button");
    EXPECT_EQ(button->accessibilityLabel(), "Close");
    EXPECT_EQ(button->accessibilityRoleDescription(), "close button");
    // Read before the override is set, so the last check can show that an empty rectangle brings
    // the computed frame back.
    const ns::Rect normalFrame = button->accessibilityFrame();
    button->setKlAccessibilityFrame(ns::Rect(1, 2, 3, 4));
    EXPECT_EQ(button->accessibilityFrame(), ns::Rect(1, 2, 3, 4));
    button->setKlAccessibilityFrame({});
    EXPECT_EQ(button->accessibilityFrame(), normalFrame);
}

// Losing focus hides the button unless the pointer is over its container or VoiceOver is running.
// Each row changes just one of these two conditions, starting from neither.
TEST_F(IMButtonsTest, HoverShowButtonHidesOnLosingFocusUnlessPointedAtOrVoiceOver)
{
    struct Case {
        const char* what;
        bool pointerInContainer;
        bool voiceOver;
        bool hiddenAfter;
    };
    const Case cases[] = {
        {"pointer outside", false, false, true},
        {"pointer over the container", true, false, false},
        {"VoiceOver running", false, true, false},
    };
    ns::Control::setFullKeyboardAccessEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto container = show(ns::make<ns::View>(), ns::Rect(20, 20, 200, 100));
        // The button sits inside the container because the pointer is judged against the
        // container's area, not the button's own.
        auto button = ns::make<KLHoverShowButton>(ns::Rect(10, 10, 40, 20));
        container->addSubview(button);
        auto other = show(ns::make<ns::Button>(), ns::Rect(300, 20, 60, 20));
        button->setHidden(true);

        // This query has a side effect: it reveals a hidden button so that it can take focus. It
        // must therefore come before makeFirstResponder, which the rest of the row depends on.
        EXPECT_TRUE(button->canBecomeKeyView());
        EXPECT_FALSE(button->isHidden()) << "asking reveals it";
        ASSERT_TRUE(window->makeFirstResponder(button.get()));
        KLAXHelper::setVoiceOverOn(c.voiceOver);
        // Pointer and VoiceOver are set before focus moves on, so they are in place when the
        // button decides whether to hide.
        app().setMouseLocation(c.pointerInContainer ? centreOf(*container) : outside());
        window->makeFirstResponder(other.get());
        // Hiding need not happen within the focus change itself, so time is run on before looking.
        runFor(1.0);
        EXPECT_EQ(button->isHidden(), c.hiddenAfter);
        // The VoiceOver switch is shared; left on, it would keep the button visible in later rows
        // and tests.
        KLAXHelper::setVoiceOverOn(false);
        container->removeFromSuperview();
        other->removeFromSuperview();
    }

    auto lone = show(ns::make<KLHoverShowButton>(), ns::Rect(10, 10, 40, 20));
    EXPECT_EQ(lone->accessibilityLabel(), "Change background image");
    EXPECT_EQ(lone->accessibilityRole(), "AXStaticText");
    ns::Control::setFullKeyboardAccessEnabled(false);
    // With full keyboard access off the button must refuse focus, even though it is visible.
    EXPECT_FALSE(lone->canBecomeKeyView());
}

} // namespace
