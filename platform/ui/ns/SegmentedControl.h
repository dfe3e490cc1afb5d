#pragma once
// ns::SegmentedControl: a row of segments (through its SegmentedCell) that
// the user clicks to select one, several, or none lastingly (momentary).
// Pressing an enabled segment shows it pressed while the pointer stays on
// it; releasing on the same segment applies the tracking mode and sends the
// action (a momentary segment is selected during the action only).
// Releasing elsewhere, or on a disabled segment, does nothing.
// To assistive technology each segment is an element of its own (a radio
// button named by the segment's accessibility label, else its label, else
// its tool tip; its help, else its tool tip, as hint; whether it is
// selected as value); pressing one clicks that segment.

#include "ns/AccessibilityElement.h"
#include "ns/Control.h"
#include "ns/SegmentedCell.h"

#include <string>
#include <vector>

namespace ns {

class SegmentedControl : public Control {
public:
    explicit SegmentedControl(Rect frame = {});
    static Ref<SegmentedControl> segmentedControlWithLabels(const std::vector<std::string>& labels,
                                                            SegmentSwitchTracking trackingMode,
                                                            ActionHandler action = {});

    SegmentedCell* segmentedCell() const;

    size_t segmentCount() const;
    void setSegmentCount(size_t count);
    std::string labelForSegment(size_t segment) const;
    void setLabel(std::string label, size_t segment);
    Ref<Image> imageForSegment(size_t segment) const;
    void setImage(Ref<Image> image, size_t segment);
    ImageScaling imageScalingForSegment(size_t segment) const;
    void setImageScaling(ImageScaling scaling, size_t segment);
    double widthForSegment(size_t segment) const;
    void setWidth(double width, size_t segment);
    int64_t tagForSegment(size_t segment) const;
    void setTag(int64_t tag, size_t segment);
    using View::setTag;
    std::string toolTipForSegment(size_t segment) const;
    void setToolTip(std::string toolTip, size_t segment);
    using View::setToolTip;
    // Per segment, what assistive technology reads (see SegmentedCell).
    std::string accessibilityLabelForSegment(size_t segment) const;
    void setAccessibilityLabel(std::string label, size_t segment);
    using View::setAccessibilityLabel;
    std::string accessibilityHelpForSegment(size_t segment) const;
    void setAccessibilityHelp(std::string help, size_t segment);
    using View::setAccessibilityHelp;
    bool isEnabledForSegment(size_t segment) const;
    void setEnabled(bool enabled, size_t segment);
    using Control::setEnabled;
    bool isSelectedForSegment(size_t segment) const;
    void setSelected(bool selected, size_t segment);
    int64_t selectedSegment() const;
    void setSelectedSegment(int64_t segment);
    bool selectSegmentWithTag(int64_t tag);
    SegmentSwitchTracking trackingMode() const;
    void setTrackingMode(SegmentSwitchTracking mode);
    SegmentStyle segmentStyle() const;
    void setSegmentStyle(SegmentStyle style);
    SegmentDistribution segmentDistribution() const;
    void setSegmentDistribution(SegmentDistribution distribution);
    Rect rectForSegment(size_t segment) const;

    void mouseDown(Event& event) override;
    void mouseDragged(Event& event) override;
    void mouseUp(Event& event) override;

    // The segments' elements, unless explicit children were set.
    std::vector<Ref<Object>> accessibilityChildren() const override;

    std::string dumpSummary() const override;

private:
    // As a click released on the segment; false when nothing happened.
    bool clickSegmentAndSendAction(size_t segment);

    int64_t pressed_ = -1;
    // Kept so that an element stays the same object while its segment exists.
    mutable std::vector<Ref<AccessibilityElement>> segmentElements_;
};

} // namespace ns
