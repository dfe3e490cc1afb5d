#pragma once
// ns::Stepper: a control with an up and a down arrow (through its
// StepperCell). Pressing an arrow steps the value at once and sends the
// action; with autorepeat, holding it steps again after kInitialDelay and
// then every kRepeatInterval on the main run loop while the pointer stays
// on that arrow (in every run-loop mode). With full keyboard access the up
// and down keys step too.

#include "ns/Control.h"
#include "ns/StepperCell.h"

namespace ns {

class Timer;

class Stepper : public Control {
public:
    static constexpr double kInitialDelay = 0.5;
    static constexpr double kRepeatInterval = 0.1;

    explicit Stepper(Rect frame = {});
    ~Stepper() override;

    StepperCell* stepperCell() const;

    double minValue() const;
    void setMinValue(double value);
    double maxValue() const;
    void setMaxValue(double value);
    double increment() const;
    void setIncrement(double value);
    bool valueWraps() const;
    void setValueWraps(bool on);
    bool autorepeat() const;
    void setAutorepeat(bool on);

    // One step as the user's click makes it: the value changes and the
    // action goes.
    void stepUp();
    void stepDown();

    void mouseDown(Event& event) override;
    void mouseDragged(Event& event) override;
    void mouseUp(Event& event) override;
    void keyDown(Event& event) override;
    void doCommandBySelector(const std::string& selector) override;

    std::string dumpSummary() const override;

private:
    void step(int direction);
    void stopRepeating();

    int pressed_ = 0;
    bool onPressedPart_ = false;
    Ref<Timer> repeat_;
};

} // namespace ns
