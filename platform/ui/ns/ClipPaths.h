#pragma once
// ns::ClipPaths: the clip paths in force when an op was recorded (in base
// space, intersected). A value whose copies share one immutable array, so
// that every op recorded under the same clip holds that one array rather
// than a vector of its own: a view's recording then costs a few heap
// objects, not one more per op. Reads like a const vector; a list built
// path by path is assigned whole.

#include "ns/Object.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace ns {

class BezierPath;

class ClipPaths {
public:
    using const_iterator = const Ref<BezierPath>*;

    ClipPaths() = default;
    // Takes the paths in order; implicit, so that a list can be assigned.
    ClipPaths(const std::vector<Ref<BezierPath>>& paths);

    // ---- Reading ----
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    const_iterator begin() const { return paths_.get(); }
    const_iterator end() const { return paths_.get() + size_; }
    const Ref<BezierPath>& operator[](size_t index) const { return paths_[index]; }
    const Ref<BezierPath>& front() const { return paths_[0]; }
    const Ref<BezierPath>& back() const { return paths_[size_ - 1]; }

    // True when this holds exactly `paths` (the same path objects, in order).
    bool holds(const std::vector<Ref<BezierPath>>& paths) const;

private:
    std::shared_ptr<const Ref<BezierPath>[]> paths_;  // one allocation; null: no clip
    size_t size_ = 0;
};

} // namespace ns
