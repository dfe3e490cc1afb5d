/*
 * Computes where items, headers and footers of a collection view go, working in line coordinates
 * so that one set of formulas serves both scroll directions. prepareLayout walks the sections in
 * order, each starting where the one before ended, and leaves the result in sections_, across_ and
 * along_. The queries only read that state, so they depend on a prepare having run since the last
 * change. They turn an incoming rect with toLine, find the first section by binary search and turn
 * each frame back with toView. Uniform sections compute frames on demand, while sized ones look
 * them up.
 */
#include "ns/CollectionViewFlowLayout.h"

#include "ns/CollectionView.h"
#include "ns/CollectionViewDelegateFlowLayout.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

// Swaps the axes of both origin and size: x 10, y 20, 30 wide, 40 high becomes x 20, y 10, 40
// wide, 30 high.
Rect flowTransposed(Rect r)
{
    return Rect(r.origin.y, r.origin.x, r.size.height, r.size.width);
}

} // namespace

void CollectionViewFlowLayout::setItemSize(Size size)
{
    itemSize_ = size;
    // The new value is not compared with the old one, so setting the same size again invalidates
    // too.
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    interitem_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    lineSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(EdgeInsets inset)
{
    inset_ = inset;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(Size size)
{
    headerSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(Size size)
{
    footerSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction)
{
    direction_ = direction;
    // sections_ was measured along the old axes while toView already turns by the new direction,
    // so the stored sections are of no use until the next prepareLayout.
    invalidateLayout();
}

Rect CollectionViewFlowLayout::toView(Rect lineRect) const
{
    return direction_ == CollectionViewScrollDirection::Vertical ? lineRect : flowTransposed(lineRect);
}

Rect CollectionViewFlowLayout::toLine(Rect viewRect) const
{
    return toView(viewRect);  // the swap is its own inverse
}

Size CollectionViewFlowLayout::toLine(Size size) const
{
    return direction_ == CollectionViewScrollDirection::Vertical ? size : Size(size.height, size.width);
}

// Gives the view's width when scrolling vertically and its height when horizontally; without a
// view it is 0.
double CollectionViewFlowLayout::acrossExtent() const
{
    CollectionView* view = collectionView();
    if (!view)
        return 0;
    return toLine(view->layoutSize()).width;
}

void CollectionViewFlowLayout::prepareLayout()
{
    // Sections keep their vectors' room from the last prepare: a reload of a
    // long collection then writes over memory it already has.
    across_ = acrossExtent();
    along_ = 0;
    CollectionView* view = collectionView();
    if (!view) {
        sections_.clear();
        return;
    }
    // A delegate that does not derive from the flow layout's interface gives null here, and the
    // layout's own properties then apply throughout.
    auto* delegate = dynamic_cast<CollectionViewDelegateFlowLayout*>(view->delegate());
    const size_t count = view->numberOfSections();
    sections_.resize(count);
    double start = 0;
    for (size_t s = 0; s < count; ++s) {
        layOutSection(sections_[s], s, start, delegate);
        // The end of one section is the start of the next, which keeps the ends in ascending order
        // for the search in sectionAt.
        start = sections_[s].end;
    }
    along_ = start;
}

// Fills one section from its start offset. The section may be reused from an earlier prepare, so
// each path must set the fields that the queries will read for it. Delegate answers win over the
// layout's properties, value by value.
void CollectionViewFlowLayout::layOutSection(Section& section, size_t index, double start,
                                             CollectionViewDelegateFlowLayout* delegate)
{
    CollectionView* view = collectionView();
    section.count = view->numberOfItemsInSection(index);
    section.start = start;
    EdgeInsets inset = inset_;
    double interitem = interitem_;
    section.lineSpacing = lineSpacing_;
    Size header = headerSize_;
    Size footer = footerSize_;
    std::optional<Size> firstSize;
    if (delegate) {
        inset = delegate->insetForSectionAtIndex(view, this, index).value_or(inset);
        interitem = delegate->minimumInteritemSpacingForSectionAtIndex(view, this, index).value_or(interitem);
        section.lineSpacing = delegate->minimumLineSpacingForSectionAtIndex(view, this, index).value_or(lineSpacing_);
        header = delegate->referenceSizeForHeaderInSection(view, this, index).value_or(header);
        footer = delegate->referenceSizeForFooterInSection(view, this, index).value_or(footer);
        // An empty section has no item 0 to ask about. The answer for item 0 also picks the path
        // below: with no size the section is uniform, and the delegate is not asked about its
        // other items.
        if (section.count > 0)
            firstSize = delegate->sizeForItemAtIndexPath(view, this, IndexPath{index, 0});
    }
    // Insets arrive in view terms. When scrolling horizontally, top and bottom bound the line, and
    // left and right come before the first line and after the last.
    const bool vertical = direction_ == CollectionViewScrollDirection::Vertical;
    const double insetAcrossStart = vertical ? inset.left : inset.top;
    const double insetAcrossEnd = vertical ? inset.right : inset.bottom;
    const double insetAlongStart = vertical ? inset.top : inset.left;
    const double insetAlongEnd = vertical ? inset.bottom : inset.right;
    section.header = std::max(0.0, toLine(header).height);
    section.footer = std::max(0.0, toLine(footer).height);
    section.insetAcrossStart = insetAcrossStart;
    const double room = std::max(0.0, across_ - insetAcrossStart - insetAcrossEnd);

    double along = start + section.header;
    // An empty section takes up just its header and footer; its insets are dropped. The line data
    // may still be from an earlier prepare, which is harmless because the queries check count
    // first.
    if (section.count == 0) {
        section.itemsStart = along;
        section.end = along + section.footer;
        return;
    }
    along += insetAlongStart;
    section.itemsStart = along;

    if (!firstSize) {
        section.uniform = true;
        section.lines.clear();
        section.frames.clear();
        section.uniform_ = toLine(itemSize_);
        const double width = std::max(0.0, section.uniform_.width);
        // Each item but the first costs width plus spacing, so the spacing is added to the room
        // once to even this out. With room 320, width 50 and spacing 10, 330 / 60 gives 5 items.
        const double fits = width + interitem > 0 ? std::floor((room + interitem) / (width + interitem)) : 0;
        // A section shorter than a line still keeps the columns of a full one.
        section.perLine = fits < 1 ? 1 : fits >= double(section.count) ? section.count : size_t(fits);
        // The pitch comes from the number that would fit, not from the section's count. Five items
        // of 50 in a room of 320 leave 70 for four gaps, so the pitch is 67.5 and the fifth item
        // ends at 270 + 50 = 320. A section of three items uses the same 67.5. With a single
        // column the pitch is 0, which also avoids dividing by zero.
        const double perLine = std::clamp(fits, 1.0, 1e9);
        section.pitch = perLine > 1 ? width + (room - perLine * width) / (perLine - 1) : 0;
        const size_t lines = (section.count + section.perLine - 1) / section.perLine;
        const double thickness = std::max(0.0, section.uniform_.height);
        // Spacing lies between lines only. The count is at least 1 here, so lines - 1 cannot wrap
        // around.
        along += double(lines) * thickness + double(lines - 1) * section.lineSpacing;
        section.end = along + insetAlongEnd + section.footer;
        return;
    }

    section.uniform = false;
    section.frames.resize(section.count);
    section.lines.clear();
    // Sizes first, into the frames; the greedy pass below then places them.
    for (size_t i = 0; i < section.count; ++i) {
        // Item 0 was already asked for above, so its answer is reused. A later item without a size
        // falls back to itemSize_ without making the section uniform.
        std::optional<Size> size = i == 0 ? firstSize : delegate->sizeForItemAtIndexPath(view, this, IndexPath{index, i});
        Size s = toLine(size.value_or(itemSize_));
        section.frames[i].size = Size(std::max(0.0, s.width), std::max(0.0, s.height));
    }
    auto sizes = [&section](size_t i) -> const Size& { return section.frames[i].size; };
    size_t i = 0;
    while (i < section.count) {
        // Fill a line greedily; a line holds at least one item.
        size_t end = i + 1;
        double used = sizes(i).width;
        double thickness = sizes(i).height;
        // An item wider than the room still gets a line of its own, because the first item is
        // taken without a test.
        while (end < section.count && used + interitem + sizes(end).width <= room) {
            used += interitem + sizes(end).width;
            thickness = std::max(thickness, sizes(end).height);
            ++end;
        }
        // The first line follows the inset directly; spacing is added only before later ones.
        if (!section.lines.empty())
            along += section.lineSpacing;
        section.lines.push_back(Line{i, along, thickness});
        const size_t n = end - i;
        const bool last = end == section.count;
        // Spare room is shared among the gaps of a full line. Three items of 90 with spacing 10
        // use 290 of 320, so each gap is 10 + 30 / 2 = 25. The n > 1 test keeps a lone item from
        // dividing by zero.
        const double gap = (!last && n > 1) ? interitem + (room - used) / double(n - 1) : interitem;
        double across = insetAcrossStart;
        for (size_t k = i; k < end; ++k) {
            Rect& frame = section.frames[k];
            frame.origin = Point(across, along + (thickness - frame.size.height) / 2);
            across += frame.size.width + gap;
        }
        along += thickness;
        i = end;
    }
    section.end = along + insetAlongEnd + section.footer;
}

// Across, the content is just the extent the lines were laid out for, even if an item is wider
// than that.
Size CollectionViewFlowLayout::collectionViewContentSize() const
{
    return toLine(Size(across_, along_));
}

Rect CollectionViewFlowLayout::itemFrame(const Section& section, size_t item) const
{
    if (!section.uniform)
        return section.frames[item];
    const size_t line = item / section.perLine;
    const size_t column = item % section.perLine;
    const double along = section.itemsStart + double(line) * (section.uniform_.height + section.lineSpacing);
    return Rect(section.insetAcrossStart + double(column) * section.pitch, along, section.uniform_.width,
                section.uniform_.height);
}

size_t CollectionViewFlowLayout::sectionAt(double along) const
{
    // A section that ends exactly at the given offset is passed over. When none reaches beyond it
    // the result is sections_.size(), which ends the caller's loop at once.
    auto it = std::upper_bound(sections_.begin(), sections_.end(), along,
                               [](double value, const Section& section) { return value < section.end; });
    return size_t(it - sections_.begin());
}

void CollectionViewFlowLayout::appendItemsIn(const Section& section, size_t index, Rect lineRect,
                                             std::vector<CollectionViewLayoutAttributes>& out) const
{
    if (section.count == 0)
        return;
    const double from = minY(lineRect);
    const double to = maxY(lineRect);
    // Frames are tested one by one, as the line search only narrows the along axis and may start
    // on a line whose trailing gap holds the rect's edge.
    auto emit = [&](size_t item) {
        Rect frame = itemFrame(section, item);
        if (intersectsRect(frame, lineRect))
            out.push_back({IndexPath{index, item}, CollectionElementCategory::Item, {}, toView(frame)});
    };
    if (section.uniform) {
        const double step = section.uniform_.height + section.lineSpacing;
        const size_t lines = (section.count + section.perLine - 1) / section.perLine;
        size_t first = 0;
        if (step > 0 && from > section.itemsStart)
            first = size_t(std::floor((from - section.itemsStart) / step));
        for (size_t line = first; line < lines; ++line) {
            if (section.itemsStart + double(line) * step >= to)
                break;
            const size_t end = std::min(section.count, (line + 1) * section.perLine);
            for (size_t item = line * section.perLine; item < end; ++item)
                emit(item);
        }
        return;
    }
    // Finds the first line that ends beyond the rect's near edge, relying on the lines being
    // stored in ascending order.
    auto it = std::upper_bound(section.lines.begin(), section.lines.end(), from,
                               [](double value, const Line& line) { return value < line.offset + line.thickness; });
    for (; it != section.lines.end() && it->offset < to; ++it) {
        // A line does not store its item count; it runs up to the first item of the next line, or
        // to the section's count for the last.
        const size_t end = (it + 1) == section.lines.end() ? section.count : (it + 1)->firstItem;
        for (size_t item = it->firstItem; item < end; ++item)
            emit(item);
    }
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(Rect rect) const
{
    std::vector<CollectionViewLayoutAttributes> out;
    const Rect lineRect = toLine(rect);
    // Sections overlapping the rect along the scroll axis are visited in order, and each adds its
    // header, then its items, then its footer.
    for (size_t s = sectionAt(minY(lineRect)); s < sections_.size() && sections_[s].start < maxY(lineRect); ++s) {
        const Section& section = sections_[s];
        const Rect header(0, section.start, across_, section.header);
        if (section.header > 0 && intersectsRect(header, lineRect))
            out.push_back({IndexPath{s, 0}, CollectionElementCategory::SupplementaryView,
                           CollectionElementKindSectionHeader, toView(header)});
        appendItemsIn(section, s, lineRect, out);
        const Rect footer(0, section.end - section.footer, across_, section.footer);
        if (section.footer > 0 && intersectsRect(footer, lineRect))
            out.push_back({IndexPath{s, 0}, CollectionElementCategory::SupplementaryView,
                           CollectionElementKindSectionFooter, toView(footer)});
    }
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& path) const
{
    // The checks run in this order so that sections_ is indexed only after the section number has
    // been found in range.
    if (path.length() != 2 || path.section() >= sections_.size() || path.item() >= sections_[path.section()].count)
        return std::nullopt;
    return CollectionViewLayoutAttributes{path, CollectionElementCategory::Item, {},
                                          toView(itemFrame(sections_[path.section()], path.item()))};
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const IndexPath& path) const
{
    // Only the section of the path matters; the result carries item 0 whatever item was asked for,
    // matching what the rect query reports.
    if (path.length() < 1 || path.section() >= sections_.size())
        return std::nullopt;
    const Section& section = sections_[path.section()];
    if (kind == CollectionElementKindSectionHeader && section.header > 0)
        return CollectionViewLayoutAttributes{IndexPath{path.section(), 0}, CollectionElementCategory::SupplementaryView,
                                              kind, toView(Rect(0, section.start, across_, section.header))};
    if (kind == CollectionElementKindSectionFooter && section.footer > 0)
        return CollectionViewLayoutAttributes{
            IndexPath{path.section(), 0}, CollectionElementCategory::SupplementaryView, kind,
            toView(Rect(0, section.end - section.footer, across_, section.footer))};
    return std::nullopt;
}

// The origin is not looked at, so scrolling alone keeps the layout. Going from 320 x 400 to 320 x
// 500 keeps it when scrolling vertically but not when horizontally.
bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(Rect newBounds) const
{
    return toLine(newBounds.size).width != toLine(preparedFor()).width;
}

} // namespace ns
