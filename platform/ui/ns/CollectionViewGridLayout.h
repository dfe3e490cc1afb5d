#pragma once
// ns::CollectionViewGridLayout: items in a grid of equal tiles, row after
// row, in index-path order across sections (sections are not set apart).
//
// The number of columns is as many tiles of minimumItemSize as fit the
// width between the margins, at least one, and at most
// maximumNumberOfColumns when that is set. Tiles then widen to share the
// width, up to maximumItemSize; room left over widens the gaps between
// columns. Tiles are minimumItemSize high (maximumItemSize when the minimum
// is zero, square when both are). With maximumNumberOfRows set, items past
// the last row have no place and are not shown. Everything is arithmetic.

#include "ns/CollectionViewLayout.h"

#include <cstddef>
#include <vector>

namespace ns {

class CollectionViewGridLayout : public CollectionViewLayout {
public:
    // Properties (changing one invalidates the layout) ---------------------------
    size_t maximumNumberOfRows() const { return maxRows_; }  // 0: no limit
    void setMaximumNumberOfRows(size_t rows);
    size_t maximumNumberOfColumns() const { return maxColumns_; }  // 0: no limit
    void setMaximumNumberOfColumns(size_t columns);
    Size minimumItemSize() const { return minItem_; }
    void setMinimumItemSize(Size size);
    Size maximumItemSize() const { return maxItem_; }  // 0 in a dimension: no limit
    void setMaximumItemSize(Size size);
    EdgeInsets margins() const { return margins_; }
    void setMargins(EdgeInsets margins);
    double minimumInteritemSpacing() const { return interitem_; }
    void setMinimumInteritemSpacing(double spacing);
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double spacing);

    // Results of the last prepare.
    size_t numberOfColumns() const { return columns_; }
    Size tileSize() const { return tile_; }

    // CollectionViewLayout ---------------------------------------------------------
    void prepareLayout() override;
    Size collectionViewContentSize() const override { return content_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(Rect rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& path) const override;
    // From the row and column under the point: a constant number of frames
    // is looked at, however many items there are.
    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const override;
    // Only a change of width calls for a new layout.
    bool shouldInvalidateLayoutForBoundsChange(Rect newBounds) const override;

private:
    Rect frameAt(size_t flatIndex) const;
    // The index path of a flat index, and back; NotFound-free: callers pass
    // indexes below the item count.
    IndexPath pathOf(size_t flatIndex) const;
    std::optional<size_t> flatIndexOf(const IndexPath& path) const;

    size_t maxRows_ = 0;
    size_t maxColumns_ = 0;
    Size minItem_;
    Size maxItem_;
    EdgeInsets margins_;
    double interitem_ = 0;
    double lineSpacing_ = 0;

    std::vector<size_t> sectionStarts_;  // flat index of each section's first item
    size_t shown_ = 0;                   // items that have a place
    size_t columns_ = 1;
    Size tile_;
    double pitch_ = 0;                   // column to column
    Size content_;
};

} // namespace ns
