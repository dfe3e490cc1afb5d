#pragma once
// KLButtonsContainarView: places its visible buttons in a row, left to
// right in subview order, wrapping into further lines of equal height when
// they do not fit, and reports the height those lines need. Hidden views
// and views marked with the stackViewEscape flag take no space.
//
// Flipped: line 0 is at the top. Owned by its superview; it lays out when
// the platform asks it to (layout), and asks its superview again when the
// number of lines changes.

#include "ns/View.h"

#include <cstdint>
#include <vector>

class KLButtonsContainarView : public ns::View {
public:
    // Height reported on systems that cannot wrap (before 10.12).
    static constexpr double kLegacyHeight = 32;

    explicit KLButtonsContainarView(ns::Rect frame = {});

    bool isFlipped() const override { return true; }

    // Gap between neighbouring buttons and between lines; setting it does
    // not lay out.
    double spacing() const { return spacing_; }
    void setSpacing(double spacing) { spacing_ = spacing; }
    // Line breaks made by the last layout (lines - 1).
    uint64_t lineNumber() const { return lineNumber_; }

    void layout() override;
    // The current width, and the height of the lines of the last layout.
    ns::Size intrinsicContentSize() const override;

private:
    std::vector<ns::View*> arrangedViews() const;
    static bool wrapsLines();

    double spacing_ = 0;
    uint64_t lineNumber_ = 0;
};
