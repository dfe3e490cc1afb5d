#pragma once
// ns::StepperCell: a number changed in steps by an up and a down arrow,
// between a minimum and a maximum; past either end it wraps round to the
// other (valueWraps) or stops there. Defaults as the platform's: 0 to 59
// by 1, wrapping, repeating while held.
//
// Geometry (the one place it lives): 13 x 22 points (11 x 18 small, 9 x 15
// mini, 15 x 26 large); the upper half is the up arrow.

#include "ns/ActionCell.h"

namespace ns {

class StepperCell : public ActionCell {
public:
    StepperCell();

    double minValue() const { return min_; }
    void setMinValue(double value);
    double maxValue() const { return max_; }
    void setMaxValue(double value);
    double increment() const { return increment_; }
    void setIncrement(double value) { increment_ = value; }
    bool valueWraps() const { return wraps_; }
    void setValueWraps(bool on) { wraps_ = on; }
    bool autorepeat() const { return autorepeat_; }
    void setAutorepeat(bool on) { autorepeat_ = on; }

    // The value after one step up (+1) or down (-1).
    double valueAfterStep(int direction) const;
    Rect upButtonRectForBounds(Rect bounds) const;
    Rect downButtonRectForBounds(Rect bounds) const;
    // +1 over the up arrow, -1 over the down arrow, 0 elsewhere.
    int partAtPoint(Point point, Rect bounds) const;
    // The arrow shown pressed (0: none).
    int pressedPart() const { return pressed_; }
    void setPressedPart(int part);

    // Kept in range.
    void setObjectValue(Value value) override;
    Size cellSize() const override;
    void drawWithFrame(Rect frame, View* view) override;
    std::string accessibilityRole() const override { return "AXIncrementor"; }
    std::string accessibilityRoleDescription() const override { return "stepper"; }
    Value accessibilityValue() const override { return Value(doubleValue()); }

private:
    double min_ = 0;
    double max_ = 59;
    double increment_ = 1;
    bool wraps_ = true;
    bool autorepeat_ = true;
    int pressed_ = 0;
};

} // namespace ns
