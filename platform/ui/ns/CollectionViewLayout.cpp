/*
 * Ties a layout to its collection view through a weak reference, tells that view of each
 * invalidation, and answers point queries through the virtual rect query.
 */
#include "ns/CollectionViewLayout.h"

#include "ns/CollectionView.h"

namespace ns {

const char* const CollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
const char* const CollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

CollectionView* CollectionViewLayout::collectionView() const
{
    return collectionView_.lock().get();
}

void CollectionViewLayout::setCollectionView(CollectionView* view)
{
    collectionView_ = weakRef(view);
    invalidateLayout();
}

std::optional<IndexPath> CollectionViewLayout::indexPathForItemAtPoint(Point point) const
{
    // The 1 by 1 rect can also meet neighbouring frames, so pointInRect() decides; the first match
    // wins.
    for (const auto& attributes : layoutAttributesForElementsInRect(Rect(point, Size(1, 1)))) {
        if (attributes.category == CollectionElementCategory::Item && pointInRect(point, attributes.frame))
            return attributes.indexPath;
    }
    return std::nullopt;
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(Rect newBounds) const
{
    // Compares the size alone, so a scroll that moves just the origin keeps the layout.
    return newBounds.size != preparedFor_;
}

void CollectionViewLayout::invalidateLayout()
{
    valid_ = false;
    if (CollectionView* view = collectionView())
        view->layoutDidInvalidate();
}

} // namespace ns
