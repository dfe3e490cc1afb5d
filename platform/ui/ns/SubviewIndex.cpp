#include "ns/SubviewIndex.h"

#include "ns/View.h"

#include <algorithm>

namespace ns {

SubviewIndex::SubviewIndex(const std::vector<View*>& subviews)
{
    entries_.reserve(subviews.size());
    for (View* v : subviews) {
        if (isEmpty(v->frame()))
            sizeless_.push_back(v);
        else
            entries_.push_back({v->frame(), v});
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return minY(a.frame) < minY(b.frame); });
    reach_.reserve(entries_.size());
    double reach = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        reach = i == 0 ? maxY(entries_[i].frame) : std::max(reach, maxY(entries_[i].frame));
        reach_.push_back(reach);
    }
}

std::vector<View*> SubviewIndex::viewsMeeting(const Rect& area) const
{
    std::vector<View*> out = sizeless_;
    if (isEmpty(area))
        return out;
    // Entries before the first whose reach passes the area's top all end
    // above it; entries from the first starting below its bottom start
    // below it.
    auto first = std::upper_bound(reach_.begin(), reach_.end(), minY(area));
    for (size_t i = size_t(first - reach_.begin()); i < entries_.size() && minY(entries_[i].frame) < maxY(area); ++i)
        if (intersectsRect(entries_[i].frame, area))
            out.push_back(entries_[i].view);
    return out;
}

} // namespace ns
