#pragma once
// Where a window's tracking areas lie, for finding the areas under the
// pointer without visiting all of them. Built by the pointer tracking from a
// window's tracking nodes; it describes the geometry of the moment it was
// built, so its owner rebuilds it after a change of the window's areas, its
// view tree or any view's geometry.
//
// Lookups are conservative: they may name an area whose exact test then
// fails, never miss one that contains the point. Results come in the order
// of the tracking nodes (drawing order), each view's areas in their order.

#include "ns/Geometry.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ns {

class TrackingArea;
class View;
struct ViewTreeNode;

class TrackingAreaIndex {
public:
    struct Hit {
        int node;               // index in the tracking nodes
        size_t area;            // index in the view's trackingAreas()
        const TrackingArea* areaPtr;
        bool operator<(const Hit& other) const
        {
            return node != other.node ? node < other.node : area < other.area;
        }
    };

    // Indexes the areas of the visible views of `nodes` in a content area of
    // `contentSize` (window coordinates).
    void build(const std::vector<ViewTreeNode>& nodes, Size contentSize);
    // The areas whose window rect may contain the point.
    std::vector<Hit> areasAt(Point pointInWindow) const;
    // The node of a view in the nodes indexed; -1 when it is not there.
    int nodeOf(const View* view) const;

    // What the index was built from; its owner compares these.
    uint64_t nodesGeneration = 0;
    uint64_t geometryEpoch = 0;
    Size contentSize;
    bool valid = false;

private:
    struct Entry {
        Rect rect;  // window coordinates
        Hit hit;
    };
    size_t cellIndex(int column, int row) const { return size_t(row) * size_t(columns_) + size_t(column); }
    void cellRange(const Rect& r, int& c0, int& c1, int& r0, int& r1) const;

    std::vector<Entry> entries_;
    std::vector<size_t> large_;  // entries spanning many cells, always tested
    std::vector<std::vector<size_t>> cells_;
    int columns_ = 1;
    int rows_ = 1;
    Size content_;
    std::unordered_map<const View*, int> nodeOfView_;
};

} // namespace ns
