/*
 * Presents a level as a view by passing its properties through to the cell installed at
 * construction, which holds the range, zones, colours and tick marks and does the geometry.
 * Getters read from that cell; setters write to it and then ask for a redraw. The cell is looked
 * up afresh on each access, so nothing here is cached that could disagree with it. The natural
 * size and the debug summary are worked out from the same cell.
 */
#include "ns/LevelIndicator.h"

#include "ns/Color.h"
#include "ns/String.h"

namespace ns {

LevelIndicator::LevelIndicator(Rect frame) : Control(frame)
{
    setCell(make<LevelIndicatorCell>());
}

// Gives null when the control holds no cell or one of another type, which is why the callers below
// test the result before using it.
LevelIndicatorCell* LevelIndicator::levelIndicatorCell() const
{
    return dynamic_cast<LevelIndicatorCell*>(cell());
}

#define NS_LEVEL_GETTER(Type, name, fallback)        \
    Type LevelIndicator::name() const                \
    {                                                \
        if (LevelIndicatorCell* c = levelIndicatorCell()) \
            return c->name();                        \
        return fallback;                             \
    }
#define NS_LEVEL_SETTER(Type, setter)                \
    void LevelIndicator::setter(Type value)          \
    {                                                \
        if (LevelIndicatorCell* c = levelIndicatorCell()) \
            c->setter(value);                        \
        setNeedsDisplay(true);                       \
    }

// The fallbacks only answer when there is no level cell. With a fresh cell maxValue() is 1, not
// the 0 given here.
NS_LEVEL_GETTER(LevelIndicatorStyle, levelIndicatorStyle, LevelIndicatorStyle::ContinuousCapacity)
NS_LEVEL_SETTER(LevelIndicatorStyle, setLevelIndicatorStyle)
NS_LEVEL_GETTER(double, minValue, 0)
NS_LEVEL_SETTER(double, setMinValue)
NS_LEVEL_GETTER(double, maxValue, 0)
NS_LEVEL_SETTER(double, setMaxValue)
NS_LEVEL_GETTER(double, warningValue, 0)
NS_LEVEL_SETTER(double, setWarningValue)
NS_LEVEL_GETTER(double, criticalValue, 0)
NS_LEVEL_SETTER(double, setCriticalValue)
NS_LEVEL_GETTER(bool, drawsTieredCapacityLevels, false)
NS_LEVEL_SETTER(bool, setDrawsTieredCapacityLevels)
NS_LEVEL_GETTER(Ref<Color>, fillColor, nullptr)
NS_LEVEL_SETTER(Ref<Color>, setFillColor)
NS_LEVEL_GETTER(Ref<Color>, warningFillColor, nullptr)
NS_LEVEL_SETTER(Ref<Color>, setWarningFillColor)
NS_LEVEL_GETTER(Ref<Color>, criticalFillColor, nullptr)
NS_LEVEL_SETTER(Ref<Color>, setCriticalFillColor)
NS_LEVEL_GETTER(size_t, numberOfTickMarks, 0)
NS_LEVEL_SETTER(size_t, setNumberOfTickMarks)
NS_LEVEL_GETTER(size_t, numberOfMajorTickMarks, 0)
NS_LEVEL_SETTER(size_t, setNumberOfMajorTickMarks)
NS_LEVEL_GETTER(TickMarkPosition, tickMarkPosition, TickMarkPosition::Below)
NS_LEVEL_SETTER(TickMarkPosition, setTickMarkPosition)

#undef NS_LEVEL_GETTER
#undef NS_LEVEL_SETTER

double LevelIndicator::tickMarkValueAtIndex(size_t index) const
{
    return levelIndicatorCell() ? levelIndicatorCell()->tickMarkValueAtIndex(index) : 0;
}

// Passes this view's bounds, so the rectangle comes back in the view's own coordinates.
Rect LevelIndicator::rectOfTickMarkAtIndex(size_t index) const
{
    return levelIndicatorCell() ? levelIndicatorCell()->rectOfTickMarkAtIndex(index, bounds()) : Rect();
}

Size LevelIndicator::intrinsicContentSize() const
{
    const LevelIndicatorCell* c = levelIndicatorCell();
    // The height is 18 without tick marks and 25 with them, 18 plus the band of 7.
    return Size(ViewNoIntrinsicMetric, c ? c->cellSize().height : LevelIndicatorCell::kMaxLevelThickness);
}

std::string LevelIndicator::dumpSummary() const
{
    std::string summary = "value=" + str::fromDouble(doubleValue()) + " min=" + str::fromDouble(minValue()) +
                          " max=" + str::fromDouble(maxValue());
    // Equal warning and critical values switch the zones off, as the initial 0 and 0 do, so they
    // are left out of the summary.
    if (warningValue() != criticalValue())
        summary += " warning=" + str::fromDouble(warningValue()) + " critical=" + str::fromDouble(criticalValue());
    if (levelIndicatorStyle() == LevelIndicatorStyle::DiscreteCapacity)
        summary += " discrete";
    if (!isEnabled())
        summary += " disabled";
    return summary;
}

} // namespace ns
