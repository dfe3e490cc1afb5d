#pragma once
// ns::CollectionViewDelegate: what a collection view tells and asks its
// delegate. Every method has a default body; the should-questions answer
// with the index paths they allow (all of them by default). They are asked
// only for changes the user makes; selecting from code asks nothing.

#include "ns/IndexPath.h"

#include <set>
#include <string>

namespace ns {

class CollectionView;
class CollectionViewItem;
class View;

using IndexPathSet = std::set<IndexPath>;

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;

    // Selection -------------------------------------------------------------
    virtual IndexPathSet shouldSelectItemsAtIndexPaths(CollectionView*, const IndexPathSet& paths) { return paths; }
    virtual IndexPathSet shouldDeselectItemsAtIndexPaths(CollectionView*, const IndexPathSet& paths) { return paths; }
    virtual void didSelectItemsAtIndexPaths(CollectionView*, const IndexPathSet&) {}
    virtual void didDeselectItemsAtIndexPaths(CollectionView*, const IndexPathSet&) {}

    // Display ------------------------------------------------------------------
    virtual void willDisplayItem(CollectionView*, CollectionViewItem*, const IndexPath&) {}
    virtual void didEndDisplayingItem(CollectionView*, CollectionViewItem*, const IndexPath&) {}
    virtual void willDisplaySupplementaryView(CollectionView*, View*, const std::string&, const IndexPath&) {}
    virtual void didEndDisplayingSupplementaryView(CollectionView*, View*, const std::string&, const IndexPath&) {}
};

} // namespace ns
