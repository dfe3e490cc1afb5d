#pragma once
// ns::Slider: a control that picks a number by dragging a knob along a bar
// (through its SliderCell). A press moves the knob to the pointer and
// dragging follows it, even outside the slider; a continuous slider (the
// default) sends its action on the press and at each change while
// dragging, and every slider sends it when the mouse goes up. With full
// keyboard access the arrow keys step the value and send the action.

#include "ns/Control.h"
#include "ns/SliderCell.h"

namespace ns {

class Slider : public Control {
public:
    explicit Slider(Rect frame = {});
    static Ref<Slider> sliderWithValue(double value, double minValue, double maxValue, ActionHandler action = {});

    SliderCell* sliderCell() const;

    double minValue() const;
    void setMinValue(double value);
    double maxValue() const;
    void setMaxValue(double value);
    double altIncrementValue() const;
    void setAltIncrementValue(double value);
    bool isVertical() const;
    void setVertical(bool vertical);
    SliderType sliderType() const;
    void setSliderType(SliderType type);
    double knobThickness() const;
    size_t numberOfTickMarks() const;
    void setNumberOfTickMarks(size_t count);
    TickMarkPosition tickMarkPosition() const;
    void setTickMarkPosition(TickMarkPosition position);
    bool allowsTickMarkValuesOnly() const;
    void setAllowsTickMarkValuesOnly(bool on);
    double tickMarkValueAtIndex(size_t index) const;
    double closestTickMarkValueToValue(double value) const;
    Rect rectOfTickMarkAtIndex(size_t index) const;
    size_t indexOfTickMarkAtPoint(Point point) const;

    // The long side stretches; the short one fits the knob (and ticks).
    Size intrinsicContentSize() const override;

    void mouseDown(Event& event) override;
    void mouseDragged(Event& event) override;
    void mouseUp(Event& event) override;
    void keyDown(Event& event) override;
    void doCommandBySelector(const std::string& selector) override;

    std::string dumpSummary() const override;

private:
    void trackTo(Point point, bool first);
    void step(double delta);

    bool dragging_ = false;
};

} // namespace ns
