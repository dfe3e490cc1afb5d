#pragma once
// ns::SubviewIndex: finds the subviews of one view whose frames meet an
// area, in time that follows the number found rather than the number of
// subviews (for subviews laid out along y, as rows are; overlapping tall
// subviews make it look at more).
//
// Made from a snapshot of the subviews and their frames; the view that
// owns it drops it when either changes. It holds raw pointers, valid for
// as long as that snapshot is.

#include "ns/Geometry.h"

#include <vector>

namespace ns {

class View;

class SubviewIndex {
public:
    explicit SubviewIndex(const std::vector<View*>& subviews);

    // The subviews whose frames intersect area (in the superview's bounds
    // coordinates), plus those of no size, which may show subviews of
    // their own anywhere; in no particular order.
    std::vector<View*> viewsMeeting(const Rect& area) const;

private:
    struct Entry {
        Rect frame;
        View* view;
    };
    std::vector<Entry> entries_;  // by the frames' minimum y
    std::vector<double> reach_;   // the largest maximum y up to each entry
    std::vector<View*> sizeless_;
};

} // namespace ns
