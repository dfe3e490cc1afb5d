#pragma once
// ns::IndexPath is the design's NSIndexPath: a path of indexes into nested
// arrays, in collections a (section, item) pair. Paths order by their
// indexes in turn, a path before any longer path it begins. Two-index paths,
// the common case, keep their indexes inline.

#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace ns {

class IndexPath {
public:
    IndexPath() = default;
    IndexPath(std::initializer_list<size_t> indexes);
    explicit IndexPath(const std::vector<size_t>& indexes);
    static IndexPath forItem(size_t item, size_t section) { return IndexPath{section, item}; }

    size_t length() const { return length_; }
    // NotFound past the end.
    size_t indexAtPosition(size_t position) const;
    size_t section() const { return indexAtPosition(0); }
    size_t item() const { return indexAtPosition(1); }

    IndexPath byAddingIndex(size_t index) const;
    IndexPath byRemovingLastIndex() const;

    std::strong_ordering operator<=>(const IndexPath& other) const;
    bool operator==(const IndexPath& other) const { return (*this <=> other) == 0; }
    size_t hash() const;
    std::string toString() const;

private:
    size_t inline_[2] = {0, 0};
    std::vector<size_t> more_;  // positions 2 and on
    size_t length_ = 0;
};

} // namespace ns

template <>
struct std::hash<ns::IndexPath> {
    size_t operator()(const ns::IndexPath& path) const noexcept { return path.hash(); }
};
