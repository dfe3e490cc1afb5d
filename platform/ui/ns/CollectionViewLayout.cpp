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

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(Rect newBounds) const
{
    return newBounds.size != preparedFor_;
}

void CollectionViewLayout::invalidateLayout()
{
    valid_ = false;
    if (CollectionView* view = collectionView())
        view->layoutDidInvalidate();
}

} // namespace ns
