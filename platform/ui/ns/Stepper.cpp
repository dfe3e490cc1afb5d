/*
 * Turns mouse presses and key commands into value steps and forwards the range settings to the
 * cell. Mouse and keyboard input meet in step(), which takes the next value from the cell, stores
 * it, asks for a redraw and sends the action. While an arrow is held, pressed_ and onPressedPart_
 * carry the state from mouseDown through mouseDragged to the repeat timer, and mouseUp clears
 * them.
 */
#include "ns/Stepper.h"

#include "ns/Accessibility.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/Timer.h"

namespace ns {

Stepper::Stepper(Rect frame) : Control(frame)
{
    setCell(make<StepperCell>());
}

Stepper::~Stepper()
{
    // The timer's callback holds a bare this, so the timer must end before the control does.
    stopRepeating();
}

StepperCell* Stepper::stepperCell() const
{
    // Null when the cell is of another kind; callers check for that.
    return dynamic_cast<StepperCell*>(cell());
}

#define NS_STEPPER_GETTER(Type, name, fallback)      \
    Type Stepper::name() const                       \
    {                                                \
        if (StepperCell* c = stepperCell())          \
            return c->name();                        \
        return fallback;                             \
    }
// The redraw is requested even when there is no StepperCell to take the value.
#define NS_STEPPER_SETTER(Type, setter)              \
    void Stepper::setter(Type value)                 \
    {                                                \
        if (StepperCell* c = stepperCell())          \
            c->setter(value);                        \
        setNeedsDisplay(true);                       \
    }

NS_STEPPER_GETTER(double, minValue, 0)
NS_STEPPER_SETTER(double, setMinValue)
NS_STEPPER_GETTER(double, maxValue, 0)
NS_STEPPER_SETTER(double, setMaxValue)
NS_STEPPER_GETTER(double, increment, 0)
NS_STEPPER_SETTER(double, setIncrement)
NS_STEPPER_GETTER(bool, valueWraps, false)
NS_STEPPER_SETTER(bool, setValueWraps)
NS_STEPPER_GETTER(bool, autorepeat, false)
NS_STEPPER_SETTER(bool, setAutorepeat)

#undef NS_STEPPER_GETTER
#undef NS_STEPPER_SETTER

void Stepper::step(int direction)
{
    StepperCell* c = stepperCell();
    if (!c || !isEnabled())
        return;
    auto protect = ns::protect(this);
    // The cell has already wrapped or limited this value: with the defaults, 59 stepped up gives
    // 0.
    c->setDoubleValue(c->valueAfterStep(direction));
    setNeedsDisplay(true);
    accessibilityPostNotification(this, AccessibilityValueChangedNotification);
    sendAction();
}

void Stepper::stepUp()
{
    step(1);
}

void Stepper::stepDown()
{
    step(-1);
}

void Stepper::stopRepeating()
{
    if (!repeat_)
        return;
    repeat_->invalidate();
    repeat_.reset();
}

void Stepper::mouseDown(Event& event)
{
    StepperCell* c = stepperCell();
    if (!c || !isEnabled())
        return;
    // The part number doubles as the step direction: 1 for up, -1 for down.
    const int part = c->partAtPoint(locationOf(event), bounds());
    if (part == 0)
        return;
    pressed_ = part;
    onPressedPart_ = true;
    c->setPressedPart(part);
    step(part);
    if (!c->autorepeat())
        return;
    // A press that follows another without a release must not leave two timers stepping.
    stopRepeating();
    repeat_ = Timer::timer(kRepeatInterval, true, this, [this](Timer&) {
        // Off the arrow the timer keeps running but does nothing, so stepping resumes at the next
        // tick after the pointer returns, without the initial delay.
        if (onPressedPart_)
            step(pressed_);
    });
    // Repeats come about 0.5, 0.6 and 0.7 seconds after the timer is set up.
    repeat_->setFireDate(RunLoop::now() + kInitialDelay);
    RunLoop::main().addTimer(repeat_, RunLoopMode::Common);
}

void Stepper::mouseDragged(Event& event)
{
    StepperCell* c = stepperCell();
    if (!c || pressed_ == 0)
        return;
    // Sliding onto the opposite arrow counts as leaving: -1 is not the pressed 1.
    onPressedPart_ = c->partAtPoint(locationOf(event), bounds()) == pressed_;
    c->setPressedPart(onPressedPart_ ? pressed_ : 0);
}

void Stepper::mouseUp(Event&)
{
    stopRepeating();
    pressed_ = 0;
    onPressedPart_ = false;
    if (StepperCell* c = stepperCell())
        c->setPressedPart(0);
}

void Stepper::keyDown(Event& event)
{
    interpretKeyEvents(event);
}

void Stepper::doCommandBySelector(const std::string& selector)
{
    if (selector == "moveUp:")
        stepUp();
    else if (selector == "moveDown:")
        stepDown();
    else
        Control::doCommandBySelector(selector);
}

std::string Stepper::dumpSummary() const
{
    std::string summary = "value=" + str::fromDouble(doubleValue());
    if (!isEnabled())
        summary += " disabled";
    return summary;
}

} // namespace ns
