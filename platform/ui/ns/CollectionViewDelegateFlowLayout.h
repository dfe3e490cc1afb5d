#pragma once
// ns::CollectionViewDelegateFlowLayout: what a collection view's delegate
// may tell a flow layout per item and per section. Every answer is
// optional; nullopt (the default) means "use the layout's property". The
// layout asks for the size of a section's first item: when that is nullopt
// it takes every item of the section to be of itemSize and asks no more.

#include "ns/CollectionViewDelegate.h"
#include "ns/Geometry.h"

#include <cstddef>
#include <optional>

namespace ns {

class CollectionViewLayout;

class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView*, CollectionViewLayout*, const IndexPath&)
    {
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView*, CollectionViewLayout*, size_t)
    {
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView*, CollectionViewLayout*, size_t)
    {
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView*, CollectionViewLayout*,
                                                                           size_t)
    {
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView*, CollectionViewLayout*, size_t)
    {
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView*, CollectionViewLayout*, size_t)
    {
        return std::nullopt;
    }
};

} // namespace ns
