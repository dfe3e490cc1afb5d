#pragma once
// ns::LevelIndicator: a control that shows a level (a capacity, a signal,
// a sound level) through its LevelIndicatorCell, continuous or in
// discrete segments, coloured by its warning and critical values, with
// optional tick marks. It only shows: a click changes nothing. Screen
// readers read it as a level indicator whose value is the level.

#include "ns/Control.h"
#include "ns/LevelIndicatorCell.h"

namespace ns {

class LevelIndicator : public Control {
public:
    explicit LevelIndicator(Rect frame = {});

    LevelIndicatorCell* levelIndicatorCell() const;

    LevelIndicatorStyle levelIndicatorStyle() const;
    void setLevelIndicatorStyle(LevelIndicatorStyle style);
    double minValue() const;
    void setMinValue(double value);
    double maxValue() const;
    void setMaxValue(double value);
    double warningValue() const;
    void setWarningValue(double value);
    double criticalValue() const;
    void setCriticalValue(double value);
    bool drawsTieredCapacityLevels() const;
    void setDrawsTieredCapacityLevels(bool on);
    Ref<Color> fillColor() const;
    void setFillColor(Ref<Color> color);
    Ref<Color> warningFillColor() const;
    void setWarningFillColor(Ref<Color> color);
    Ref<Color> criticalFillColor() const;
    void setCriticalFillColor(Ref<Color> color);

    size_t numberOfTickMarks() const;
    void setNumberOfTickMarks(size_t count);
    size_t numberOfMajorTickMarks() const;
    void setNumberOfMajorTickMarks(size_t count);
    TickMarkPosition tickMarkPosition() const;
    void setTickMarkPosition(TickMarkPosition position);
    double tickMarkValueAtIndex(size_t index) const;
    Rect rectOfTickMarkAtIndex(size_t index) const;

    // The width stretches; the height fits the level and its ticks.
    Size intrinsicContentSize() const override;
    std::string dumpSummary() const override;

protected:
    void advanceStateForClick() override {}
};

} // namespace ns
