/*
 * Places the items of all sections in one grid by numbering them with a single flat index.
 * prepareLayout derives the column count, tile size, pitch and content size from the view's width,
 * and records in sectionStarts_ where each section begins in the flat numbering. frameAt turns a
 * flat index into a frame by arithmetic, while pathOf and flatIndexOf convert between flat indexes
 * and index paths. The queries combine these and depend on the last prepare; shown_ bounds what
 * they return.
 */
#include "ns/CollectionViewGridLayout.h"

#include "ns/CollectionView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ns {

namespace {
// Tile width used when neither the minimum nor the maximum item size gives one.
constexpr double kGridDefaultTile = 50;
}

void CollectionViewGridLayout::setMaximumNumberOfRows(size_t rows)
{
    maxRows_ = rows;
    invalidateLayout();
}

void CollectionViewGridLayout::setMaximumNumberOfColumns(size_t columns)
{
    maxColumns_ = columns;
    invalidateLayout();
}

void CollectionViewGridLayout::setMinimumItemSize(Size size)
{
    minItem_ = size;
    invalidateLayout();
}

void CollectionViewGridLayout::setMaximumItemSize(Size size)
{
    maxItem_ = size;
    invalidateLayout();
}

void CollectionViewGridLayout::setMargins(EdgeInsets margins)
{
    margins_ = margins;
    invalidateLayout();
}

void CollectionViewGridLayout::setMinimumInteritemSpacing(double spacing)
{
    interitem_ = spacing;
    invalidateLayout();
}

void CollectionViewGridLayout::setMinimumLineSpacing(double spacing)
{
    lineSpacing_ = spacing;
    invalidateLayout();
}

// Later steps build on earlier ones: columns from the room, tile width from the columns, pitch
// from what is left, then rows and content size. Without a view the width and item total are 0, so
// nothing is shown.
void CollectionViewGridLayout::prepareLayout()
{
    sectionStarts_.clear();
    shown_ = 0;
    CollectionView* view = collectionView();
    const double width = view ? view->layoutSize().width : 0;
    size_t total = 0;
    if (view) {
        for (size_t s = 0, n = view->numberOfSections(); s < n; ++s) {
            // Stored before adding the section's own items: sections of 3, 0 and 4 items give
            // starts 0, 3 and 3.
            sectionStarts_.push_back(total);
            total += view->numberOfItemsInSection(s);
        }
    }
    const double room = std::max(0.0, width - margins_.left - margins_.right);
    double minWidth = minItem_.width > 0 ? minItem_.width : (maxItem_.width > 0 ? maxItem_.width : kGridDefaultTile);
    const double fits = std::floor((room + interitem_) / (minWidth + interitem_));
    // At least one column is kept because columns_ is a divisor here and in frameAt. The upper cap
    // keeps the conversion to size_t in range.
    columns_ = fits >= 1 ? size_t(std::min(fits, 1e9)) : 1;
    if (maxColumns_ > 0)
        columns_ = std::min(columns_, maxColumns_);
    // With room 320, spacing 10 and a minimum width of 50, five columns fit and each tile widens
    // to (320 - 40) / 5 = 56.
    double tileWidth = (room - double(columns_ - 1) * interitem_) / double(columns_);
    if (maxItem_.width > 0)
        tileWidth = std::min(tileWidth, maxItem_.width);
    // The minimum is applied last, so it wins over a smaller maximum and over a room too narrow
    // for one tile.
    tileWidth = std::max(tileWidth, minWidth);
    const double tileHeight = minItem_.height > 0 ? minItem_.height : (maxItem_.height > 0 ? maxItem_.height : tileWidth);
    tile_ = Size(tileWidth, tileHeight);
    const double spare = room - double(columns_) * tileWidth - double(columns_ - 1) * interitem_;
    // Room left by a maximum width goes into the gaps. Five tiles held to 52 leave 320 - 260 - 40
    // = 20, so the pitch is 52 + 10 + 5 = 67 and the last tile ends at 320.
    pitch_ = tileWidth + interitem_ + (columns_ > 1 && spare > 0 ? spare / double(columns_ - 1) : 0);

    shown_ = total;
    // A limit of 2 rows with 5 columns shows 10 items, however many there are.
    if (maxRows_ > 0)
        shown_ = std::min(shown_, maxRows_ * columns_);
    const size_t rows = (shown_ + columns_ - 1) / columns_;
    const double height = rows == 0 ? 0 : double(rows) * tileHeight + double(rows - 1) * lineSpacing_;
    // Tiles kept at their minimum can be wider than the view, and the content then grows past its
    // width.
    content_ = Size(std::max(width, margins_.left + double(columns_) * tileWidth + margins_.right),
                    margins_.top + height + margins_.bottom);
}

Rect CollectionViewGridLayout::frameAt(size_t flatIndex) const
{
    const size_t row = flatIndex / columns_;
    const size_t column = flatIndex % columns_;
    return Rect(margins_.left + double(column) * pitch_, margins_.top + double(row) * (tile_.height + lineSpacing_),
                tile_.width, tile_.height);
}

IndexPath CollectionViewGridLayout::pathOf(size_t flatIndex) const
{
    // Takes the last section starting at or before the index, which skips empty ones: with starts
    // 0, 3 and 3, index 3 is item 0 of section 2. The first start is 0, so the subtraction cannot
    // go below zero for a valid index.
    auto it = std::upper_bound(sectionStarts_.begin(), sectionStarts_.end(), flatIndex);
    const size_t section = size_t(it - sectionStarts_.begin()) - 1;
    return IndexPath{section, flatIndex - sectionStarts_[section]};
}

std::optional<size_t> CollectionViewGridLayout::flatIndexOf(const IndexPath& path) const
{
    if (path.length() != 2 || path.section() >= sectionStarts_.size())
        return std::nullopt;
    // The next section's start bounds this one, so an item number past the section's end is
    // refused instead of landing in its neighbour. The last section is bounded by shown_ alone.
    const size_t end = path.section() + 1 < sectionStarts_.size() ? sectionStarts_[path.section() + 1] : SIZE_MAX;
    const size_t flat = sectionStarts_[path.section()] + path.item();
    if (flat >= end || flat >= shown_)
        return std::nullopt;
    return flat;
}

std::vector<CollectionViewLayoutAttributes> CollectionViewGridLayout::layoutAttributesForElementsInRect(Rect rect) const
{
    std::vector<CollectionViewLayoutAttributes> out;
    if (shown_ == 0 || isEmpty(rect))
        return out;
    const double step = tile_.height + lineSpacing_;
    const size_t rows = (shown_ + columns_ - 1) / columns_;
    size_t first = 0;
    // A rect starting above the first row keeps row 0, so no negative value is converted to
    // size_t.
    if (step > 0 && minY(rect) > margins_.top)
        first = size_t(std::floor((minY(rect) - margins_.top) / step));
    for (size_t row = first; row < rows; ++row) {
        if (margins_.top + double(row) * step >= maxY(rect))
            break;
        // The last row may be partly filled, so it stops at shown_.
        const size_t end = std::min(shown_, (row + 1) * columns_);
        for (size_t flat = row * columns_; flat < end; ++flat) {
            const Rect frame = frameAt(flat);
            if (intersectsRect(frame, rect))
                out.push_back({pathOf(flat), CollectionElementCategory::Item, {}, frame});
        }
    }
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewGridLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& path) const
{
    const std::optional<size_t> flat = flatIndexOf(path);
    if (!flat)
        return std::nullopt;
    return CollectionViewLayoutAttributes{path, CollectionElementCategory::Item, {}, frameAt(*flat)};
}

std::optional<IndexPath> CollectionViewGridLayout::indexPathForItemAtPoint(Point point) const
{
    // NaN would slip through the range test below, since comparisons with it are false.
    if (shown_ == 0 || !std::isfinite(point.x) || !std::isfinite(point.y))
        return std::nullopt;
    const double step = tile_.height + lineSpacing_;
    const double rowGuess = step > 0 ? std::floor((point.y - margins_.top) / step) : 0;
    const double columnGuess = pitch_ > 0 ? std::floor((point.x - margins_.left) / pitch_) : 0;
    const double rows = double((shown_ + columns_ - 1) / columns_);
    if (rowGuess < -1 || rowGuess > rows || columnGuess < -1 || columnGuess > double(columns_))
        return std::nullopt;  // far outside (and the loops below stay short)
    // The guessed tile and its neighbours (rounding at an edge, tiles wider
    // than their pitch), in index order so the first that holds it wins.
    for (double row = rowGuess - 1; row <= rowGuess + 1; ++row) {
        // The counters are doubles so that a guess of -1 can be held and skipped here before the
        // conversion to size_t.
        if (row < 0 || row >= rows)
            continue;
        for (double column = columnGuess - 1; column <= columnGuess + 1; ++column) {
            if (column < 0 || column >= double(columns_))
                continue;
            const size_t flat = size_t(row) * columns_ + size_t(column);
            if (flat < shown_ && pointInRect(point, frameAt(flat)))
                return pathOf(flat);
        }
    }
    return std::nullopt;
}

// Height plays no part in prepareLayout, so a change of height or origin keeps the grid.
bool CollectionViewGridLayout::shouldInvalidateLayoutForBoundsChange(Rect newBounds) const
{
    return newBounds.size.width != preparedFor().width;
}

} // namespace ns
