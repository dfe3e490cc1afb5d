#pragma once
// ns::CollectionViewDataSource: where a collection view's sections and items
// come from. Counts are read on reloadData and after updates, and kept; an
// item is asked for only when it comes into view, and should be made with
// CollectionView::makeItemWithIdentifier so that it is reused.

#include "ns/IndexPath.h"
#include "ns/Object.h"

#include <cstddef>
#include <string>

namespace ns {

class CollectionView;
class CollectionViewItem;
class View;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    virtual size_t numberOfSectionsInCollectionView(CollectionView*) { return 1; }
    virtual size_t numberOfItemsInSection(CollectionView*, size_t section)
    {
        (void)section;
        return 0;
    }
    // Null leaves the place empty.
    virtual Ref<CollectionViewItem> itemForRepresentedObjectAtIndexPath(CollectionView*, const IndexPath&)
    {
        return nullptr;
    }
    // A header or footer view, made with makeSupplementaryViewOfKind; null
    // shows none.
    virtual Ref<View> viewForSupplementaryElementOfKind(CollectionView*, const std::string& kind, const IndexPath&)
    {
        (void)kind;
        return nullptr;
    }
};

} // namespace ns
