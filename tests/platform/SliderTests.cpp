/*
 * Drives a slider with mouse and key events and checks the value it settles on, the actions it
 * sends and the shapes it draws. Each test gets its slider from addSlider, whose handler adds the
 * current value to the fixture's log on each action. take() hands over what has gathered, so an
 * expected Log covers just the steps since the one before.
 */
#include "ControlFixture.h"

#include "ns/Slider.h"

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Rect;

class SliderTest : public ControlTest {
protected:
    // 0 to 100 on a 200-point bar (the knob's half, 10, at each end).
    ns::Ref<ns::Slider> addSlider(Rect frame = Rect(10, 10, 220, 21))
    {
        auto slider = add(ns::Slider::sliderWithValue(0, 0, 100), frame);
        slider->setActionHandler([this](ns::Object* sender) {
            log.push_back(ns::str::fromDouble(static_cast<ns::Slider*>(sender)->doubleValue()));
        });
        return slider;
    }
};

TEST_F(SliderTest, DraggingMovesTheKnobAndSendsTheActionContinuously)
{
    auto slider = addSlider();
    EXPECT_FALSE(slider->isVertical());
    // The bar runs from x 10 to 210, so x 110 is (110 - 10) / 200 of the range, 50, and x 160 is
    // 75.
    press(onScreen(*slider, {110, 10}));
    EXPECT_TRUE(slider->isHighlighted());
    drag(onScreen(*slider, {160, 10}));
    drag(onScreen(*slider, {160, 40}));  // off the slider: the value stays
    drag(onScreen(*slider, {400, 40}));  // past the end: the maximum
    release(onScreen(*slider, {400, 40}));
    // Four entries for five events: the drag that leaves the value at 75 sends nothing, while the
    // release sends 100 again.
    EXPECT_EQ(take(), (Log{"50", "75", "100", "100"}));
    EXPECT_EQ(slider->doubleValue(), 100);
    EXPECT_FALSE(slider->isHighlighted());
    runFor(1);

    // Not continuous: only the release sends.
    slider->setContinuous(false);
    press(onScreen(*slider, {10, 10}));
    drag(onScreen(*slider, {60, 10}));
    release(onScreen(*slider, {60, 10}));
    EXPECT_EQ(take(), Log{"25"});
    EXPECT_EQ(slider->dumpSummary(), "value=25 min=0 max=100");

    slider->setEnabled(false);
    click(onScreen(*slider, {210, 10}));
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(slider->doubleValue(), 25);
}

TEST_F(SliderTest, ValuesStayInRangeAndOnTicksWhenAsked)
{
    auto slider = addSlider(Rect(10, 10, 220, 28));
    slider->setDoubleValue(140);
    EXPECT_EQ(slider->doubleValue(), 100);
    slider->setNumberOfTickMarks(5);
    // Five ticks, ends included, stand 25 apart. 60 is 10 from 50 but 15 from 75; 63 is 12 from 75
    // but 13 from 50.
    EXPECT_EQ(slider->tickMarkValueAtIndex(1), 25);
    EXPECT_EQ(slider->closestTickMarkValueToValue(60), 50);
    slider->setAllowsTickMarkValuesOnly(true);
    slider->setDoubleValue(63);
    EXPECT_EQ(slider->doubleValue(), 75);
    press(onScreen(*slider, {75, 8}));  // 32.5: the tick at 25
    release(onScreen(*slider, {75, 8}));
    // Only the press and the release are logged: setting the value from code sent no action.
    EXPECT_EQ(take(), (Log{"25", "25"}));

    // Ticks hang below the bar (the slider is flipped: below is down).
    EXPECT_EQ(slider->rectOfTickMarkAtIndex(2), Rect(109.5, 21, 1, 6));
    EXPECT_EQ(slider->indexOfTickMarkAtPoint({111, 24}), 2u);
    EXPECT_EQ(slider->indexOfTickMarkAtPoint({115, 24}), ns::NotFound);
    slider->setTickMarkPosition(ns::TickMarkPosition::Above);
    EXPECT_EQ(slider->rectOfTickMarkAtIndex(2), Rect(109.5, 1, 1, 6));
    EXPECT_EQ(slider->intrinsicContentSize(), (ns::Size{ns::ViewNoIntrinsicMetric, 28}));
}

TEST_F(SliderTest, AVerticalSliderHasItsMinimumAtTheBottom)
{
    auto slider = addSlider(Rect(300, 10, 21, 200));
    EXPECT_TRUE(slider->isVertical());
    click(onScreen(*slider, {10, 190}));
    click(onScreen(*slider, {10, 10}));
    // The bar runs from y 190 up to 10, so this is (190 - 55) / 180 of the range, 75.
    click(onScreen(*slider, {10, 55}));
    EXPECT_EQ(take(), (Log{"0", "0", "100", "100", "75", "75"}));
}

TEST_F(SliderTest, ArrowKeysStepWithFullKeyboardAccess)
{
    auto slider = addSlider();
    EXPECT_FALSE(slider->acceptsFirstResponder());
    ns::Control::setFullKeyboardAccessEnabled(true);
    // The slider refuses to be first responder until full keyboard access is on.
    ASSERT_TRUE(window->makeFirstResponder(slider.get()));
    key(ns::KeyCode::RightArrow, "\xef\x9c\x83");
    key(ns::KeyCode::RightArrow, "\xef\x9c\x83");
    pressLeft();
    EXPECT_EQ(take(), (Log{"5", "10", "5"}));
    slider->setAltIncrementValue(30);
    key(ns::KeyCode::UpArrow, "\xef\x9c\x80");
    EXPECT_EQ(take(), Log{"35"});
}

TEST_F(SliderTest, DrawsTheBarItsFilledPartAndTheKnob)
{
    auto slider = addSlider();
    slider->setDoubleValue(50);
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*slider);
    ASSERT_EQ(fills.size(), 3u);
    // In drawing order: the knob comes last, over the bar, and centres on x 110, the end of the
    // filled part.
    EXPECT_EQ(fills[0].path->shapeDescription(), "roundedRect {{10, 8.5}, {200, 4}} 2 2");
    EXPECT_EQ(fills[1].path->shapeDescription(), "roundedRect {{10, 8.5}, {100, 4}} 2 2");
    EXPECT_EQ(fills[2].path->shapeDescription(), "oval {{100.5, 1}, {19, 19}}");
    EXPECT_EQ(slider->accessibilityRole(), "AXSlider");
    EXPECT_EQ(slider->accessibilityValue(), ns::Value(50.0));
}

} // namespace
