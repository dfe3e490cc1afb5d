#pragma once
// ns::CollectionViewUpdate: the changes of one batch of collection view
// updates, and where they take each element. Deletions and reloads name
// index paths as they were before the batch, insertions as they are after,
// moves both; elements that nothing names keep their order. Used by
// ns::CollectionView to carry its selection and live items across a batch;
// mapping a path costs the number of changed ranges in its section, never
// the number of items.

#include "ns/CollectionViewDelegate.h"
#include "ns/IndexPath.h"
#include "ns/IndexSet.h"

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace ns {

class CollectionViewUpdate {
public:
    // Recording ---------------------------------------------------------------
    void insertSections(const IndexSet& sections) { insertedSections_.add(sections); }
    void deleteSections(const IndexSet& sections) { deletedSections_.add(sections); }
    void moveSection(size_t from, size_t to) { movedSections_.emplace_back(from, to); }
    void insertItems(const IndexPathSet& paths) { insertedItems_.insert(paths.begin(), paths.end()); }
    void deleteItems(const IndexPathSet& paths) { deletedItems_.insert(paths.begin(), paths.end()); }
    void reloadItems(const IndexPathSet& paths) { reloadedItems_.insert(paths.begin(), paths.end()); }
    void moveItem(const IndexPath& from, const IndexPath& to) { movedItems_.emplace_back(from, to); }
    bool empty() const;

    // Mapping ---------------------------------------------------------------------
    // Works out the mapping from the item counts before and after; false when
    // the counts disagree with the changes.
    bool prepare(const std::vector<size_t>& oldCounts, const std::vector<size_t>& newCounts);
    std::optional<size_t> newSection(size_t oldSection) const;
    // Where an element goes; nullopt when it was deleted.
    std::optional<IndexPath> newPath(const IndexPath& oldPath) const;
    bool isReloaded(const IndexPath& oldPath) const { return reloadedItems_.count(oldPath) > 0; }

private:
    struct SectionChanges {
        IndexSet removed;  // old items deleted or moved away
        IndexSet added;    // new items inserted or moved in
    };

    IndexSet insertedSections_;
    IndexSet deletedSections_;
    std::vector<std::pair<size_t, size_t>> movedSections_;
    IndexPathSet insertedItems_;
    IndexPathSet deletedItems_;
    IndexPathSet reloadedItems_;
    std::vector<std::pair<IndexPath, IndexPath>> movedItems_;

    std::vector<std::optional<size_t>> sectionMap_;      // old section -> new
    std::vector<bool> sectionMoved_;                     // by old section
    std::map<size_t, SectionChanges> oldSectionChanges_;  // removals, by old section
    std::map<size_t, SectionChanges> newSectionChanges_;  // additions, by new section
    std::map<IndexPath, IndexPath> itemMoves_;
};

} // namespace ns
