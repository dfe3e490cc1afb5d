/*
 * Sorts a window's tracking areas into a grid of cells, so that a lookup tests only the areas near
 * the point. build turns each area's visible part into a slightly enlarged window rect and files
 * it under the cells it touches, or in large_ when there are too many. areasAt tests large_ and
 * the point's one cell, then restores drawing order. Entries keep plain pointers to the areas, so
 * the index must be rebuilt before it is used once an area is gone.
 */
#include "ns/TrackingAreaIndex.h"

#include "ns/AffineTransform.h"
#include "ns/PointerTracker.h"
#include "ns/TrackingArea.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

// An area covering more cells than this is tested on every lookup instead.
constexpr int kTrackingIndexMaxCells = 64;
constexpr int kTrackingIndexMaxSide = 512;
// Rounding in the conversions must never make a lookup miss an area.
constexpr double kTrackingIndexSlack = 0.5;

} // namespace

// Starts from nothing each time. Hidden views are still entered in nodeOfView_, but their areas
// are not indexed.
void TrackingAreaIndex::build(const std::vector<ViewTreeNode>& nodes, Size contentSize)
{
    entries_.clear();
    large_.clear();
    cells_.clear();
    nodeOfView_.clear();
    content_ = contentSize;
    // Visible rects and hidden states as the exact test computes them. The
    // images of three window points in each view give the map from the
    // window into the view, and so its inverse, in one walk each.
    const auto probes = PointerTracker::probe(nodes, Point{0, 0});
    const auto probesX = PointerTracker::probe(nodes, Point{1, 0});
    const auto probesY = PointerTracker::probe(nodes, Point{0, 1});
    const Rect everywhere(0, 0, contentSize.width, contentSize.height);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const ViewProbe& p = probes[i];
        if (!p.view)
            continue;
        nodeOfView_[p.view.get()] = int(i);
        if (p.hidden)
            continue;
        const Point o = p.point, ex = probesX[i].point, ey = probesY[i].point;
        // The columns are the steps one window unit makes in the view. For an unscaled view at
        // (100, 50) the origin maps to (-100, -50) and (1, 0) to (-99, -50), so the first column
        // is (1, 0), and the inverse takes the view's origin back to (100, 50).
        const AffineTransform fromWindow{ex.x - o.x, ex.y - o.y, ey.x - o.x, ey.y - o.y, o.x, o.y};
        AffineTransform toWindow = fromWindow;
        const bool invertible = toWindow.invert();
        const auto& areas = p.view->trackingAreas();
        for (size_t k = 0; k < areas.size(); ++k) {
            const TrackingArea& area = *areas[k];
            const Rect r = area.hasOption(TrackingAreaOption::InVisibleRect) ? p.visible
                                                                             : intersectionRect(area.rect(), p.visible);
            if (r.size.width < 0 || r.size.height < 0)
                continue;
            // Without an inverse the area's place is unknown, so it is filed as covering the whole
            // content and no lookup misses it.
            Rect w = invertible ? toWindow.transformRect(r) : everywhere;
            w = Rect(w.origin.x - kTrackingIndexSlack, w.origin.y - kTrackingIndexSlack,
                     w.size.width + 2 * kTrackingIndexSlack, w.size.height + 2 * kTrackingIndexSlack);
            entries_.push_back({w, {int(i), k, &area}});
        }
    }
    // About two entries per cell, cells about square.
    const double cells = std::max(1.0, double(entries_.size()) / 2);
    const double aspect = contentSize.width > 0 && contentSize.height > 0 ? contentSize.width / contentSize.height : 1;
    // With 100 entries in an 800 by 200 content, cells is 50 and aspect 4, giving 14 columns (the
    // root of 200) and 50 / 14 = 3 rows. Both are at least 1, so cellRange never divides by zero.
    columns_ = std::clamp(int(std::sqrt(cells * aspect)), 1, kTrackingIndexMaxSide);
    rows_ = std::clamp(int(cells / columns_), 1, kTrackingIndexMaxSide);
    cells_.assign(size_t(columns_) * size_t(rows_), {});
    for (size_t e = 0; e < entries_.size(); ++e) {
        int c0, c1, r0, r1;
        cellRange(entries_[e].rect, c0, c1, r0, r1);
        if (c1 < c0 || r1 < r0)
            continue;  // outside the content: the pointer is never there
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > kTrackingIndexMaxCells) {
            large_.push_back(e);
            continue;
        }
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                cells_[cellIndex(c, r)].push_back(e);
    }
    // The generation, epoch and public contentSize are not set here; the owner records them to
    // compare later.
    valid = true;
}

void TrackingAreaIndex::cellRange(const Rect& r, int& c0, int& c1, int& r0, int& r1) const
{
    const double cw = content_.width > 0 ? content_.width / columns_ : 1;
    const double ch = content_.height > 0 ? content_.height / rows_ : 1;
    auto clampCell = [](double v, int n) { return int(std::clamp(std::floor(v), 0.0, double(n - 1))); };
    const double x1 = r.origin.x + r.size.width, y1 = r.origin.y + r.size.height;
    if (x1 < 0 || y1 < 0 || r.origin.x > content_.width || r.origin.y > content_.height) {
        // An inverted range means no cells, which build and areasAt check before they use it. A
        // point exactly on the far edge is still inside and is clamped to the last cell.
        c0 = r0 = 1;
        c1 = r1 = 0;
        return;
    }
    c0 = clampCell(r.origin.x / cw, columns_);
    c1 = clampCell(x1 / cw, columns_);
    r0 = clampCell(r.origin.y / ch, rows_);
    r1 = clampCell(y1 / ch, rows_);
}

// Needs build to have run, as cells_ is empty before that. An entry is filed either in large_ or
// in cells, so no area is reported twice.
std::vector<TrackingAreaIndex::Hit> TrackingAreaIndex::areasAt(Point p) const
{
    std::vector<Hit> out;
    auto test = [&](size_t e) {
        const Rect& r = entries_[e].rect;
        if (p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
            p.y <= r.origin.y + r.size.height)
            out.push_back(entries_[e].hit);
    };
    for (size_t e : large_)
        test(e);
    int c0, c1, r0, r1;
    cellRange(Rect(p.x, p.y, 0, 0), c0, c1, r0, r1);
    if (c0 <= c1 && r0 <= r1)
        for (size_t e : cells_[cellIndex(c0, r0)])
            test(e);
    // Large entries were collected first, so sorting by node and area brings back the promised
    // order.
    std::sort(out.begin(), out.end());
    return out;
}

int TrackingAreaIndex::nodeOf(const View* view) const
{
    auto it = nodeOfView_.find(view);
    return it == nodeOfView_.end() ? -1 : it->second;
}

} // namespace ns
