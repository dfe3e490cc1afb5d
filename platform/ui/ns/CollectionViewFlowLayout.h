#pragma once
// ns::CollectionViewFlowLayout: items flow in lines across the collection
// view (rows when it scrolls vertically, columns when horizontally), line
// after line, section after section, each section framed by its insets and
// an optional header and footer that span the line's whole extent.
//
// Sizes come from the layout's properties or, per item and per section,
// from a delegate that derives from CollectionViewDelegateFlowLayout. A
// section whose first item has no size of its own from the delegate has all
// its items at itemSize: its lines are arithmetic and nothing per item is
// stored. Otherwise every item is asked once per prepare, and the section
// keeps its line offsets in order, so a rect query is a binary search.
//
// Full lines spread their spare room evenly between their items; the last
// line of a section of sized items keeps the minimum spacing. Items of one
// line are centred across the line's thickness.

#include "ns/CollectionViewLayout.h"

#include <cstddef>
#include <vector>

namespace ns {

class CollectionViewDelegateFlowLayout;

enum class CollectionViewScrollDirection : long { Vertical = 0, Horizontal = 1 };

class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    // Properties ------------------------------------------------------------
    // Changing one invalidates the layout.
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size size);
    double minimumInteritemSpacing() const { return interitem_; }
    void setMinimumInteritemSpacing(double spacing);
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    EdgeInsets sectionInset() const { return inset_; }
    void setSectionInset(EdgeInsets inset);
    // Only the height (vertical) or the width (horizontal) counts; a zero
    // extent means no header or footer.
    Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(Size size);
    Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(Size size);
    CollectionViewScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(CollectionViewScrollDirection direction);

    // CollectionViewLayout ----------------------------------------------------
    void prepareLayout() override;
    Size collectionViewContentSize() const override;
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(Rect rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& path) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& path) const override;
    // Only a change of the extent the lines fill calls for a new layout.
    bool shouldInvalidateLayoutForBoundsChange(Rect newBounds) const override;

private:
    // Everything below is in line coordinates: "across" is the axis a line
    // fills (x when scrolling vertically), "along" the axis lines stack on.
    struct Line {
        size_t firstItem;
        double offset;     // along
        double thickness;  // along
    };
    struct Section {
        size_t count = 0;
        double start = 0;         // along: where the header begins
        double end = 0;           // along: where the footer ends
        double header = 0;        // header thickness
        double footer = 0;
        double itemsStart = 0;    // along: the first line's offset
        double insetAcrossStart = 0;
        double lineSpacing = 0;
        // Uniform sections: every item at `uniform`, `perLine` to a line,
        // `pitch` apart across.
        bool uniform = true;
        Size uniform_;  // across x along
        size_t perLine = 1;
        double pitch = 0;
        // Sized sections.
        std::vector<Line> lines;
        std::vector<Rect> frames;  // line coordinates, per item
    };

    Rect toView(Rect lineRect) const;
    Rect toLine(Rect viewRect) const;
    Size toLine(Size size) const;
    double acrossExtent() const;
    Rect itemFrame(const Section& section, size_t item) const;
    void layOutSection(Section& section, size_t index, double start, CollectionViewDelegateFlowLayout* delegate);
    // First section whose end lies beyond `along`.
    size_t sectionAt(double along) const;
    void appendItemsIn(const Section& section, size_t index, Rect lineRect,
                       std::vector<CollectionViewLayoutAttributes>& out) const;

    Size itemSize_ = {50, 50};
    double interitem_ = 10;
    double lineSpacing_ = 10;
    EdgeInsets inset_;
    Size headerSize_;
    Size footerSize_;
    CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::Vertical;

    std::vector<Section> sections_;
    double across_ = 0;
    double along_ = 0;
};

} // namespace ns
