/*
 * Puts a mouse-driven and accessible front on a SegmentedCell, which holds the segments, the
 * selection and the geometry. The accessors look the cell up on each call and forward to it, or
 * answer a neutral value when the control holds no such cell. A press runs through mouseDown,
 * mouseDragged and mouseUp, which share pressed_, and ends in clickSegmentAndSendAction. The
 * accessibility elements' press handlers end there too, so both routes change the selection and
 * send the action in the same order.
 */
#include "ns/SegmentedControl.h"

#include "ns/Event.h"
#include "ns/Image.h"

namespace ns {

SegmentedControl::SegmentedControl(Rect frame) : Control(frame)
{
    setCell(make<SegmentedCell>());
}

Ref<SegmentedControl> SegmentedControl::segmentedControlWithLabels(const std::vector<std::string>& labels,
                                                                   SegmentSwitchTracking trackingMode,
                                                                   ActionHandler action)
{
    auto control = make<SegmentedControl>();
    // The count comes first because setLabel addresses a segment by its index.
    control->setSegmentCount(labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
        control->setLabel(labels[i], i);
    control->setTrackingMode(trackingMode);
    // An empty handler is skipped, so the control's own handler setting is left as it was.
    if (action)
        control->setActionHandler(std::move(action));
    // Comes last so that the size is measured with the labels in place.
    control->sizeToFit();
    return control;
}

SegmentedCell* SegmentedControl::segmentedCell() const
{
    // Null when the control holds a cell of another class, which is why the callers test the
    // result before using it.
    return dynamic_cast<SegmentedCell*>(cell());
}

// The same name serves as the method defined here and the one called on the cell, so both classes
// must spell it alike. The index is passed on unchecked; the fallback covers a missing cell only.
#define NS_SEGCTL_GETTER(Type, name, fallback)       \
    Type SegmentedControl::name(size_t segment) const \
    {                                                \
        if (SegmentedCell* c = segmentedCell())      \
            return c->name(segment);                 \
        return fallback;                             \
    }
// Layout and drawing are invalidated after each call, even when the value did not change, since a
// label, image or width can alter the fitted size.
#define NS_SEGCTL_SETTER(Type, setter)               \
    void SegmentedControl::setter(Type value, size_t segment) \
    {                                                \
        if (SegmentedCell* c = segmentedCell())      \
            c->setter(std::move(value), segment);    \
        invalidateIntrinsicContentSize();            \
        setNeedsDisplay(true);                       \
    }

// Each line defines a member declared in the header, so type and name must match that declaration.
// A type containing a comma would be split into two macro arguments.
NS_SEGCTL_GETTER(std::string, labelForSegment, std::string())
NS_SEGCTL_SETTER(std::string, setLabel)
NS_SEGCTL_GETTER(Ref<Image>, imageForSegment, nullptr)
NS_SEGCTL_SETTER(Ref<Image>, setImage)
NS_SEGCTL_GETTER(ImageScaling, imageScalingForSegment, ImageScaling::ProportionallyDown)
NS_SEGCTL_SETTER(ImageScaling, setImageScaling)
NS_SEGCTL_GETTER(double, widthForSegment, 0)
NS_SEGCTL_SETTER(double, setWidth)
NS_SEGCTL_GETTER(int64_t, tagForSegment, 0)
NS_SEGCTL_SETTER(int64_t, setTag)
NS_SEGCTL_GETTER(std::string, toolTipForSegment, std::string())
NS_SEGCTL_SETTER(std::string, setToolTip)
NS_SEGCTL_GETTER(std::string, accessibilityLabelForSegment, std::string())
NS_SEGCTL_SETTER(std::string, setAccessibilityLabel)
NS_SEGCTL_GETTER(std::string, accessibilityHelpForSegment, std::string())
NS_SEGCTL_SETTER(std::string, setAccessibilityHelp)
NS_SEGCTL_GETTER(bool, isEnabledForSegment, false)
NS_SEGCTL_SETTER(bool, setEnabled)
NS_SEGCTL_GETTER(bool, isSelectedForSegment, false)
NS_SEGCTL_SETTER(bool, setSelected)

#undef NS_SEGCTL_GETTER
#undef NS_SEGCTL_SETTER

size_t SegmentedControl::segmentCount() const
{
    return segmentedCell() ? segmentedCell()->segmentCount() : 0;
}

void SegmentedControl::setSegmentCount(size_t count)
{
    if (SegmentedCell* c = segmentedCell())
        c->setSegmentCount(count);
    invalidateIntrinsicContentSize();
}

int64_t SegmentedControl::selectedSegment() const
{
    return segmentedCell() ? segmentedCell()->selectedSegment() : -1;
}

void SegmentedControl::setSelectedSegment(int64_t segment)
{
    if (SegmentedCell* c = segmentedCell())
        c->setSelectedSegment(segment);
}

bool SegmentedControl::selectSegmentWithTag(int64_t tag)
{
    return segmentedCell() && segmentedCell()->selectSegmentWithTag(tag);
}

SegmentSwitchTracking SegmentedControl::trackingMode() const
{
    return segmentedCell() ? segmentedCell()->trackingMode() : SegmentSwitchTracking::SelectOne;
}

void SegmentedControl::setTrackingMode(SegmentSwitchTracking mode)
{
    if (SegmentedCell* c = segmentedCell())
        c->setTrackingMode(mode);
}

SegmentStyle SegmentedControl::segmentStyle() const
{
    return segmentedCell() ? segmentedCell()->segmentStyle() : SegmentStyle::Automatic;
}

void SegmentedControl::setSegmentStyle(SegmentStyle style)
{
    if (SegmentedCell* c = segmentedCell())
        c->setSegmentStyle(style);
}

SegmentDistribution SegmentedControl::segmentDistribution() const
{
    return segmentedCell() ? segmentedCell()->segmentDistribution() : SegmentDistribution::Fill;
}

void SegmentedControl::setSegmentDistribution(SegmentDistribution distribution)
{
    if (SegmentedCell* c = segmentedCell())
        c->setSegmentDistribution(distribution);
}

Rect SegmentedControl::rectForSegment(size_t segment) const
{
    // Uses the same bounds as the hit tests in the mouse methods, so a segment's rectangle and its
    // clickable area agree.
    return segmentedCell() ? segmentedCell()->rectForSegment(segment, bounds()) : Rect();
}

// Tracking --------------------------------------------------------------------------------------------------

void SegmentedControl::mouseDown(Event& event)
{
    SegmentedCell* c = segmentedCell();
    // Reset before the early returns, so that after a refused press mouseDragged and mouseUp find
    // -1 and do nothing.
    pressed_ = -1;
    if (!c || !isEnabled())
        return;
    const int64_t segment = c->segmentAtPoint(locationOf(event), bounds());
    // The sign is tested before the cast, because -1 as a size_t would become a huge index.
    if (segment < 0 || !c->isEnabledForSegment(size_t(segment)))
        return;
    pressed_ = segment;
    c->setHighlightedSegment(segment);
}

void SegmentedControl::mouseDragged(Event& event)
{
    SegmentedCell* c = segmentedCell();
    if (!c || pressed_ < 0)
        return;
    // Only the segment first pressed can light up: after a press on segment 1, dragging over
    // segment 2 gives -1, and returning to segment 1 highlights it again.
    const bool onIt = c->segmentAtPoint(locationOf(event), bounds()) == pressed_;
    c->setHighlightedSegment(onIt ? pressed_ : -1);
}

void SegmentedControl::mouseUp(Event& event)
{
    SegmentedCell* c = segmentedCell();
    // Copied and cleared at once, so every way out ends the press and code run by the action finds
    // none pending.
    const int64_t pressed = pressed_;
    pressed_ = -1;
    if (!c || pressed < 0)
        return;
    // Held until return, because the action sent below may release the control.
    auto protect = ns::protect(this);
    // Cleared before the hit test, so that releasing elsewhere also removes the pressed look.
    c->setHighlightedSegment(-1);
    if (c->segmentAtPoint(locationOf(event), bounds()) != pressed)
        return;
    clickSegmentAndSendAction(size_t(pressed));
}

bool SegmentedControl::clickSegmentAndSendAction(size_t segment)
{
    // The selection changes first, so the action reads the new state; endMomentaryClick follows
    // it, so a momentary segment still counts as selected while the action runs. A refused click
    // returns false and sends nothing.
    SegmentedCell* c = segmentedCell();
    if (!c || !c->clickSegment(segment))
        return false;
    auto protect = ns::protect(this);
    sendAction();
    c->endMomentaryClick();
    return true;
}

// Accessibility ---------------------------------------------------------------------------------------------

std::vector<Ref<Object>> SegmentedControl::accessibilityChildren() const
{
    if (hasExplicitAccessibilityChildren())
        return Control::accessibilityChildren();
    // Resizing keeps the elements already made: going from 3 to 5 segments leaves 0 to 2 alone and
    // adds two null entries, which the loop fills; shrinking drops the last ones.
    segmentElements_.resize(segmentCount());
    std::vector<Ref<Object>> children;
    for (size_t i = 0; i < segmentElements_.size(); ++i) {
        auto& element = segmentElements_[i];
        // Role, parent and press handler are set once per index, while the texts and states below
        // are refreshed on every call.
        if (!element) {
            element = make<AccessibilityElement>();
            element->setAccessibilityRole(AccessibilityRole::RadioButton);
            auto* self = const_cast<SegmentedControl*>(this);
            element->setAccessibilityParent(self);
            // The control owns its elements, so a strong reference captured in the handler would
            // form a cycle and keep both alive.
            Weak<SegmentedControl> weakSelf = weakRef(self);
            element->pressHandler = [weakSelf, i] {
                auto control = weakSelf.lock();
                // Enabled states are checked at the time of the press, as they may have changed
                // since the element was handed out; a control already gone answers false.
                return control && control->isEnabled() && control->isEnabledForSegment(i) &&
                       control->clickSegmentAndSendAction(i);
            };
        }
        std::string label = accessibilityLabelForSegment(i);
        if (label.empty())
            label = labelForSegment(i);
        element->setAccessibilityLabel(label.empty() ? toolTipForSegment(i) : label);
        const std::string help = accessibilityHelpForSegment(i);
        element->setAccessibilityHelp(help.empty() ? toolTipForSegment(i) : help);
        element->setAccessibilityValue(Value(int64_t(isSelectedForSegment(i) ? 1 : 0)));
        element->setAccessibilityEnabled(isEnabled() && isEnabledForSegment(i));
        const Rect rect = rectForSegment(i);
        // Without a window there is no screen position, so the rectangle stays in the control's
        // own coordinates.
        element->setAccessibilityFrame(window() ? convertRectToScreen(rect) : rect);
        children.push_back(element);
    }
    return children;
}

std::string SegmentedControl::dumpSummary() const
{
    std::string summary = "segments=[";
    for (size_t i = 0; i < segmentCount(); ++i) {
        if (i > 0)
            summary += ", ";
        // Marks follow the label they belong to, a star for selected and then the word disabled;
        // the same word after the closing bracket concerns the whole control.
        summary += dumpQuoted(labelForSegment(i));
        if (isSelectedForSegment(i))
            summary += "*";
        if (!isEnabledForSegment(i))
            summary += " disabled";
    }
    summary += "]";
    if (!isEnabled())
        summary += " disabled";
    return summary;
}

} // namespace ns
