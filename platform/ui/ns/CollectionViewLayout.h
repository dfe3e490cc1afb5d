#pragma once
// ns::CollectionViewLayout: decides where a collection view's items and
// supplementary views (section headers and footers) go. The collection view
// owns its layout and asks it, after prepareLayout(), for the size of the
// whole content and for the elements that meet a rect; it never walks every
// item to find those, so a layout must answer rect queries in logarithmic
// time or better (see CollectionViewFlowLayout and CollectionViewGridLayout).
//
// Frames are in the collection view's (flipped) coordinates. A layout is
// invalidated when the data or the collection view's size changes; the
// collection view then prepares it again before its next query.

#include "ns/Geometry.h"
#include "ns/IndexPath.h"
#include "ns/Object.h"

#include <optional>
#include <string>
#include <vector>

namespace ns {

class CollectionView;

extern const char* const CollectionElementKindSectionHeader;  // "UICollectionElementKindSectionHeader"
extern const char* const CollectionElementKindSectionFooter;  // "UICollectionElementKindSectionFooter"

enum class CollectionElementCategory : long { Item = 0, SupplementaryView = 1 };

// Where one element goes. Supplementary views carry their kind and the path
// (section, 0).
struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    CollectionElementCategory category = CollectionElementCategory::Item;
    std::string elementKind;  // empty for items
    Rect frame;
};

class CollectionViewLayout : public Object {
public:
    CollectionView* collectionView() const;

    // Computes what the queries need from the collection view's counts and
    // size. Called by the collection view when the layout is invalid.
    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() const { return {}; }
    // Every element whose frame meets `rect`, items in index-path order then
    // supplementary views.
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(Rect rect) const
    {
        (void)rect;
        return {};
    }
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& path) const
    {
        (void)path;
        return std::nullopt;
    }
    // The first item, in index-path order, whose frame holds the point (half
    // open, as pointInRect); by default from the rect query around it.
    virtual std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& path) const
    {
        (void)kind;
        (void)path;
        return std::nullopt;
    }
    // Whether the collection view's new bounds (after a resize) call for a
    // new layout; scrolling alone never does for the built-in layouts.
    virtual bool shouldInvalidateLayoutForBoundsChange(Rect newBounds) const;

    // Marks the layout for preparing again before the next query.
    void invalidateLayout();
    bool isValid() const { return valid_; }

    // Internal: the collection view that owns this layout (null detaches).
    void setCollectionView(CollectionView* view);
    // Internal: called by the collection view around prepareLayout().
    void didPrepare(Size preparedFor)
    {
        valid_ = true;
        preparedFor_ = preparedFor;
    }

protected:
    // The size the layout was last prepared for.
    Size preparedFor() const { return preparedFor_; }

private:
    Weak<CollectionView> collectionView_;
    bool valid_ = false;
    Size preparedFor_;
};

} // namespace ns
