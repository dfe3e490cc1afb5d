/*
 * Turns mouse and keyboard input into a value held by a SliderCell and sends the control's action.
 * The cell does the arithmetic and geometry; the slider passes its bounds, asks for redraws and
 * decides when the action goes out. A press sets dragging_, drags are followed while it is set,
 * and the release clears it and sends a last action. Forwarded properties fall back to fixed
 * values when the cell is of another kind.
 */
#include "ns/Slider.h"

#include "ns/Event.h"
#include "ns/String.h"

namespace ns {

Slider::Slider(Rect frame) : Control(frame)
{
    setCell(make<SliderCell>());
}

Ref<Slider> Slider::sliderWithValue(double value, double minValue, double maxValue, ActionHandler action)
{
    // The range goes in before the value because the cell holds its value to the range in force:
    // 50 set while that is still 0 to 1 would become 1.
    auto slider = make<Slider>();
    slider->setMinValue(minValue);
    slider->setMaxValue(maxValue);
    slider->setDoubleValue(value);
    if (action)
        slider->setActionHandler(std::move(action));
    return slider;
}

SliderCell* Slider::sliderCell() const
{
    // Null when there is no cell or it is not a SliderCell, so callers have to check.
    return dynamic_cast<SliderCell*>(cell());
}

#define NS_SLIDER_GETTER(Type, name, fallback)       \
    Type Slider::name() const                        \
    {                                                \
        if (SliderCell* c = sliderCell())            \
            return c->name();                        \
        return fallback;                             \
    }
// The redraw is requested even when no slider cell takes the value.
#define NS_SLIDER_SETTER(Type, setter)               \
    void Slider::setter(Type value)                  \
    {                                                \
        if (SliderCell* c = sliderCell())            \
            c->setter(value);                        \
        setNeedsDisplay(true);                       \
    }

NS_SLIDER_GETTER(double, minValue, 0)
NS_SLIDER_SETTER(double, setMinValue)
NS_SLIDER_GETTER(double, maxValue, 0)
NS_SLIDER_SETTER(double, setMaxValue)
NS_SLIDER_GETTER(double, altIncrementValue, 0)
NS_SLIDER_SETTER(double, setAltIncrementValue)
NS_SLIDER_GETTER(bool, isVertical, false)
NS_SLIDER_SETTER(bool, setVertical)
NS_SLIDER_GETTER(SliderType, sliderType, SliderType::Linear)
NS_SLIDER_SETTER(SliderType, setSliderType)
NS_SLIDER_GETTER(double, knobThickness, 0)
NS_SLIDER_GETTER(size_t, numberOfTickMarks, 0)
NS_SLIDER_SETTER(size_t, setNumberOfTickMarks)
NS_SLIDER_GETTER(TickMarkPosition, tickMarkPosition, TickMarkPosition::Below)
NS_SLIDER_SETTER(TickMarkPosition, setTickMarkPosition)
NS_SLIDER_GETTER(bool, allowsTickMarkValuesOnly, false)
NS_SLIDER_SETTER(bool, setAllowsTickMarkValuesOnly)

#undef NS_SLIDER_GETTER
#undef NS_SLIDER_SETTER

double Slider::tickMarkValueAtIndex(size_t index) const
{
    return sliderCell() ? sliderCell()->tickMarkValueAtIndex(index) : 0;
}

double Slider::closestTickMarkValueToValue(double value) const
{
    return sliderCell() ? sliderCell()->closestTickMarkValueToValue(value) : value;
}

Rect Slider::rectOfTickMarkAtIndex(size_t index) const
{
    return sliderCell() ? sliderCell()->rectOfTickMarkAtIndex(index, bounds()) : Rect();
}

size_t Slider::indexOfTickMarkAtPoint(Point point) const
{
    return sliderCell() ? sliderCell()->indexOfTickMarkAtPoint(point, bounds()) : NotFound;
}

Size Slider::intrinsicContentSize() const
{
    if (!cell())
        return View::intrinsicContentSize();
    // The cell's length along the bar is only one knob, so that side is reported as having no
    // natural size and layout may stretch it.
    Size size = cell()->cellSize();
    if (isVertical())
        size.height = ViewNoIntrinsicMetric;
    else
        size.width = ViewNoIntrinsicMetric;
    return size;
}

// Tracking ---------------------------------------------------------------------------------------------------

void Slider::trackTo(Point point, bool first)
{
    SliderCell* c = sliderCell();
    if (!c)
        return;
    // Read before tracking, which overwrites the value.
    const double before = c->doubleValue();
    const bool tracking = first ? c->startTrackingAt(point, this) : c->continueTracking(point, point, this);
    if (!tracking)
        return;
    setNeedsDisplay(true);
    // A press sends the action even if the value stays put. A drag sends it only on a change, so
    // moving the pointer about near one tick of a snapping slider sends nothing.
    if (isContinuous() && (first || c->doubleValue() != before))
        sendAction();
}

void Slider::mouseDown(Event& event)
{
    if (!sliderCell() || !isEnabled())
        return;
    // The action handler may drop the last outside reference to the slider while this method still
    // runs.
    auto protect = ns::protect(this);
    dragging_ = true;
    cell()->setHighlighted(true);
    trackTo(locationOf(event), true);
}

void Slider::mouseDragged(Event& event)
{
    if (!dragging_)
        return;
    auto protect = ns::protect(this);
    trackTo(locationOf(event), false);
}

void Slider::mouseUp(Event& event)
{
    if (!dragging_)
        return;
    auto protect = ns::protect(this);
    // Cleared before the action goes out, so a handler that looks at or re-enters the slider finds
    // the drag finished.
    dragging_ = false;
    if (SliderCell* c = sliderCell()) {
        // The release point sets the final value first, so the action below reports where the
        // mouse went up.
        c->continueTracking(locationOf(event), locationOf(event), this);
        c->stopTracking(locationOf(event), locationOf(event), this, true);
        c->setHighlighted(false);
    }
    sendAction();
}

void Slider::keyDown(Event& event)
{
    interpretKeyEvents(event);
}

void Slider::step(double delta)
{
    if (!isEnabled())
        return;
    setDoubleValue(doubleValue() + delta);
    // Sent whether or not the value moved, for example at the end of the range.
    sendAction();
}

void Slider::doCommandBySelector(const std::string& selector)
{
    SliderCell* c = sliderCell();
    // The step has the sign of maximum minus minimum unless an alternate increment is set, so
    // right and up lead towards the maximum even when the range runs backwards.
    const double unit = c ? c->keyboardStep() : 0;
    if (selector == "moveRight:" || selector == "moveUp:")
        step(unit);
    else if (selector == "moveLeft:" || selector == "moveDown:")
        step(-unit);
    else
        Control::doCommandBySelector(selector);
}

std::string Slider::dumpSummary() const
{
    std::string summary = "value=" + str::fromDouble(doubleValue()) + " min=" + str::fromDouble(minValue()) +
                          " max=" + str::fromDouble(maxValue());
    if (!isEnabled())
        summary += " disabled";
    return summary;
}

} // namespace ns
