#pragma once
// ns::SegmentedCell: a row of segments, each with a label and/or image, a
// width (0: fitted to its content), a tag, a tool tip and its own enabled
// and selected states, and how clicks select them (the tracking mode):
// one at a time, any number, or momentarily (selected only while pressed).
//
// Geometry (the one place it lives): a fitted segment is its content plus
// 8 points on each side (an image and a label 4 apart); the row is 21
// points high (18 small, 15 mini, 24 large). With the Fill distribution
// (the default) fitted segments share any room the fixed ones leave;
// FillEqually gives every segment the same width; Fit keeps the natural
// widths.

#include "ns/ActionCell.h"

#include <string>
#include <vector>

namespace ns {

// Numeric values as on the platform.
enum class SegmentSwitchTracking : int { SelectOne = 0, SelectAny = 1, Momentary = 2, MomentaryAccelerator = 3 };
enum class SegmentStyle : int {
    Automatic = 0,
    Rounded = 1,
    TexturedRounded = 2,
    RoundRect = 3,
    TexturedSquare = 4,
    Capsule = 5,
    SmallSquare = 6,
    Separated = 8,
};
enum class SegmentDistribution : int { Fit = 0, Fill = 1, FillEqually = 2, FillProportionally = 3 };

class SegmentedCell : public ActionCell {
public:
    SegmentedCell();

    // Segments --------------------------------------------------------------------------
    size_t segmentCount() const { return segments_.size(); }
    // Adds empty segments or drops the last ones.
    void setSegmentCount(size_t count);
    std::string labelForSegment(size_t segment) const;
    void setLabel(std::string label, size_t segment);
    Ref<Image> imageForSegment(size_t segment) const;
    using Cell::setImage;
    void setImage(Ref<Image> image, size_t segment);
    ImageScaling imageScalingForSegment(size_t segment) const;
    void setImageScaling(ImageScaling scaling, size_t segment);
    // 0 when the segment fits its content.
    double widthForSegment(size_t segment) const;
    void setWidth(double width, size_t segment);
    int64_t tagForSegment(size_t segment) const;
    using Cell::setTag;
    void setTag(int64_t tag, size_t segment);
    std::string toolTipForSegment(size_t segment) const;
    void setToolTip(std::string toolTip, size_t segment);
    // What assistive technology calls the segment, where its label (or an
    // image alone) does not say it; empty: the label speaks for it.
    std::string accessibilityLabelForSegment(size_t segment) const;
    void setAccessibilityLabel(std::string label, size_t segment);
    // The hint read after the segment's name; empty: its tool tip.
    std::string accessibilityHelpForSegment(size_t segment) const;
    void setAccessibilityHelp(std::string help, size_t segment);
    bool isEnabledForSegment(size_t segment) const;
    using Cell::setEnabled;
    void setEnabled(bool enabled, size_t segment);
    bool isSelectedForSegment(size_t segment) const;
    // Selecting one segment in SelectOne deselects the others.
    void setSelected(bool selected, size_t segment);

    // Selection and behaviour --------------------------------------------------------------
    // SelectOne: the selected segment; SelectAny: the last one selected that
    // still is (else the first selected); momentary: the last one clicked;
    // -1 for none.
    int64_t selectedSegment() const;
    // -1 deselects every segment.
    void setSelectedSegment(int64_t segment);
    // Selects the first segment with the tag; false when there is none.
    bool selectSegmentWithTag(int64_t tag);
    SegmentSwitchTracking trackingMode() const { return trackingMode_; }
    void setTrackingMode(SegmentSwitchTracking mode);
    SegmentStyle segmentStyle() const { return style_; }
    void setSegmentStyle(SegmentStyle style);
    SegmentDistribution segmentDistribution() const { return distribution_; }
    void setSegmentDistribution(SegmentDistribution distribution);
    // The segment being pressed (-1 none), drawn pressed.
    int64_t highlightedSegment() const { return highlighted_; }
    void setHighlightedSegment(int64_t segment);
    // What a click on a segment does to the selection; false when the
    // segment cannot be clicked.
    bool clickSegment(size_t segment);
    // After a momentary click's action: the segment is no longer selected.
    void endMomentaryClick();

    // Geometry ----------------------------------------------------------------------------------
    // Natural width of a segment (its width, or its fitted width).
    double naturalWidthForSegment(size_t segment) const;
    Rect rectForSegment(size_t segment, Rect bounds) const;
    // -1 outside every segment.
    int64_t segmentAtPoint(Point point, Rect bounds) const;

    Value objectValue() const override { return Value(selectedSegment()); }
    void setObjectValue(Value value) override { setSelectedSegment(value.toInt64()); }
    Size cellSize() const override;
    void drawWithFrame(Rect frame, View* view) override;
    virtual void drawSegment(size_t segment, Rect frame, View* view);
    std::string accessibilityRole() const override { return "AXRadioGroup"; }
    std::string accessibilityRoleDescription() const override { return "segmented control"; }

private:
    struct Segment {
        std::string label;
        Ref<Image> image;
        ImageScaling scaling = ImageScaling::ProportionallyDown;
        double width = 0;
        int64_t tag = 0;
        std::string toolTip;
        std::string accessibilityLabel;
        std::string accessibilityHelp;
        bool enabled = true;
        bool selected = false;
    };
    std::vector<double> segmentWidths(Rect bounds) const;
    double fittedWidth(const Segment& segment) const;
    Segment* at(size_t segment);
    const Segment* at(size_t segment) const;

    std::vector<Segment> segments_;
    SegmentSwitchTracking trackingMode_ = SegmentSwitchTracking::SelectOne;
    SegmentStyle style_ = SegmentStyle::Automatic;
    SegmentDistribution distribution_ = SegmentDistribution::Fill;
    int64_t lastSelected_ = -1;
    int64_t highlighted_ = -1;
};

} // namespace ns
