#pragma once
// ns::LevelIndicatorCell: a value between a minimum and a maximum shown as
// a level: a continuous bar, or a row of discrete segments, one for each
// whole unit of the range, lit up to the value. A warning and a critical
// value colour the level: when the critical value lies above the warning
// value, values above the warning value are drawn in the warning colour
// and values above the critical value in the critical colour (a meter
// nearing its top); when it lies below, values below the warning value
// take the warning colour and values below the critical value the critical
// colour (a charge running out); when the two are equal neither applies.
// The whole level takes the colour of the value's zone, or, with tiered
// levels, each part of it the colour of the zone it lies in. Tick marks,
// minor and major, run along one side.
//
// Geometry (the one place it lives): tick marks take a band of 7 points
// below or above the level, each 1 point wide, 3 long (7 for a major one);
// the level is at most 18 points high, centred in what remains; discrete
// segments are 2 points apart.

#include "ns/ActionCell.h"
#include "ns/SliderCell.h"

#include <cstddef>

namespace ns {

class Color;

// Numeric values as on the platform.
enum class LevelIndicatorStyle : int { ContinuousCapacity = 1, DiscreteCapacity = 2 };

class LevelIndicatorCell : public ActionCell {
public:
    static constexpr double kTickBand = 7;
    static constexpr double kMinorTickLength = 3;
    static constexpr double kMajorTickLength = 7;
    static constexpr double kMaxLevelThickness = 18;
    static constexpr double kSegmentGap = 2;

    explicit LevelIndicatorCell(LevelIndicatorStyle style = LevelIndicatorStyle::ContinuousCapacity);

    LevelIndicatorStyle levelIndicatorStyle() const { return style_; }
    void setLevelIndicatorStyle(LevelIndicatorStyle style) { style_ = style; }

    // Range and zones ----------------------------------------------------------------
    double minValue() const { return min_; }
    void setMinValue(double value);
    double maxValue() const { return max_; }
    void setMaxValue(double value);
    double warningValue() const { return warning_; }
    void setWarningValue(double value) { warning_ = value; }
    double criticalValue() const { return critical_; }
    void setCriticalValue(double value) { critical_ = value; }
    // Each part of the level in its own zone's colour.
    bool drawsTieredCapacityLevels() const { return tiered_; }
    void setDrawsTieredCapacityLevels(bool on) { tiered_ = on; }

    // Colours: the level's, and the warning and critical zones'; null
    // restores the system's green, yellow and red.
    Ref<Color> fillColor() const;
    void setFillColor(Ref<Color> color) { fill_ = std::move(color); }
    Ref<Color> warningFillColor() const;
    void setWarningFillColor(Ref<Color> color) { warningFill_ = std::move(color); }
    Ref<Color> criticalFillColor() const;
    void setCriticalFillColor(Ref<Color> color) { criticalFill_ = std::move(color); }
    // The colour a level reaching value is drawn in.
    Ref<Color> fillColorForValue(double value) const;

    // Tick marks -----------------------------------------------------------------------
    size_t numberOfTickMarks() const { return ticks_; }
    void setNumberOfTickMarks(size_t count) { ticks_ = count; }
    // Major ticks are spread evenly among the ticks, the first and last
    // included (one alone is the middle tick); never more than the ticks.
    size_t numberOfMajorTickMarks() const { return majorTicks_; }
    void setNumberOfMajorTickMarks(size_t count) { majorTicks_ = count; }
    TickMarkPosition tickMarkPosition() const { return tickPosition_; }
    void setTickMarkPosition(TickMarkPosition position) { tickPosition_ = position; }
    // Ticks run evenly from the minimum to the maximum (one alone is the
    // middle).
    double tickMarkValueAtIndex(size_t index) const;
    bool isMajorTickMarkAtIndex(size_t index) const;
    Rect rectOfTickMarkAtIndex(size_t index, Rect bounds) const;

    // Value and geometry -----------------------------------------------------------------
    // A number kept in range; NaN is the minimum.
    void setObjectValue(Value value) override;
    // Where the level is drawn in bounds.
    Rect levelRectForBounds(Rect bounds) const;
    // Discrete: one segment for each whole unit of the range (at least
    // one), and the segments lit: those whose upper end the value reached.
    size_t numberOfSegments() const;
    size_t numberOfLitSegments() const;
    Rect rectOfSegmentAtIndex(size_t index, Rect bounds) const;

    Size cellSize() const override;
    void drawWithFrame(Rect frame, View* view) override;
    std::string accessibilityRole() const override { return "AXLevelIndicator"; }
    std::string accessibilityRoleDescription() const override { return "level indicator"; }
    Value accessibilityValue() const override { return Value(doubleValue()); }

private:
    bool isControlViewFlipped() const;
    // The value's place along the level, 0 at the minimum and 1 at the
    // maximum.
    double fractionOf(double value) const;
    void drawContinuous(Rect level);
    void drawDiscrete(Rect level, Rect bounds);

    LevelIndicatorStyle style_;
    double min_ = 0;
    double max_ = 1;
    double warning_ = 0;
    double critical_ = 0;
    bool tiered_ = false;
    Ref<Color> fill_;
    Ref<Color> warningFill_;
    Ref<Color> criticalFill_;
    size_t ticks_ = 0;
    size_t majorTicks_ = 0;
    TickMarkPosition tickPosition_ = TickMarkPosition::Below;
};

} // namespace ns
