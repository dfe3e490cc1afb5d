/*
 * Drives a stepper with simulated clicks, holds and keys, and compares the values its action
 * reports. The handler appends the value to a log at each action, and take() is compared with the
 * entries gathered since the previous call. Time moves through runFor, so the repeat tests depend
 * on the order of presses, waits and drags.
 */
#include "ControlFixture.h"

#include "ns/Stepper.h"

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Rect;

class StepperTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        stepper = add(ns::make<ns::Stepper>(), Rect(10, 10, 13, 22));
        stepper->setActionHandler([this](ns::Object*) { log.push_back(ns::str::fromDouble(stepper->doubleValue())); });
    }
    // In the 13 by 22 control, y 5 falls on the up arrow and y 16 on the down arrow.
    ns::Point up() const { return onScreen(*stepper, {6, 5}); }
    ns::Point down() const { return onScreen(*stepper, {6, 16}); }

    ns::Ref<ns::Stepper> stepper;
};

TEST_F(StepperTest, ArrowsStepAndWrapOrStopAtTheEnds)
{
    EXPECT_EQ(stepper->maxValue(), 59);
    stepper->setAutorepeat(false);
    click(up());
    click(down());
    click(down());
    // From 0 the value goes to 1, back to 0, then wraps below the minimum to 59.
    EXPECT_EQ(take(), (Log{"1", "0", "59"}));

    stepper->setValueWraps(false);
    stepper->setIncrement(5);
    click(up());
    stepper->setDoubleValue(2);
    click(down());
    click(down());
    // 59 + 5 stops at 59 and 2 - 5 stops at 0. The last click changes nothing but still sends the
    // action.
    EXPECT_EQ(take(), (Log{"59", "0", "0"}));
    stepper->setDoubleValue(-3);
    EXPECT_EQ(stepper->doubleValue(), 0);
    EXPECT_EQ(stepper->dumpSummary(), "value=0");
}

TEST_F(StepperTest, HoldingAnArrowRepeatsWhileThePointerStaysOnIt)
{
    press(up());
    EXPECT_EQ(take(), Log{"1"});
    // Stops just short of the first repeat; the next 0.05 seconds cross it and give one step.
    runFor(ns::Stepper::kInitialDelay - 0.01);
    EXPECT_EQ(take(), Log{});
    runFor(0.05);
    EXPECT_EQ(take(), Log{"2"});
    runFor(3 * ns::Stepper::kRepeatInterval);
    EXPECT_EQ(take(), (Log{"3", "4", "5"}));
    EXPECT_EQ(stepper->stepperCell()->pressedPart(), 1);

    drag(down());  // off the pressed arrow: paused
    EXPECT_EQ(stepper->stepperCell()->pressedPart(), 0);
    runFor(1);
    EXPECT_EQ(take(), Log{});
    drag(up());
    // Coming back resumes at the repeat interval, without a new initial delay.
    runFor(ns::Stepper::kRepeatInterval);
    EXPECT_EQ(take(), Log{"6"});
    release(up());
    runFor(1);
    EXPECT_EQ(take(), Log{});
    // Release must leave no repeat scheduled on the loop.
    EXPECT_EQ(loop().scheduledCount(), 0u);
}

TEST_F(StepperTest, KeysStepWithFullKeyboardAccessAndDisabledSteppersIgnoreInput)
{
    ns::Control::setFullKeyboardAccessEnabled(true);
    ASSERT_TRUE(window->makeFirstResponder(stepper.get()));
    // The strings are U+F700 and U+F701 in UTF-8, the characters for the up and down arrow keys.
    key(ns::KeyCode::UpArrow, "\xef\x9c\x80");
    key(ns::KeyCode::DownArrow, "\xef\x9c\x81");
    key(ns::KeyCode::DownArrow, "\xef\x9c\x81");
    EXPECT_EQ(take(), (Log{"1", "0", "59"}));

    stepper->setEnabled(false);
    click(up());
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(stepper->accessibilityRole(), "AXIncrementor");
}

} // namespace
