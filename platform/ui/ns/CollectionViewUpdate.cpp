/*
 * Turns the recorded changes of a batch into a mapping from old positions to new ones. prepare()
 * checks the changes against the item counts and fills the section map and the per-section change
 * sets; newSection() and newPath() then read these, so they are of use only after prepare() has
 * returned true. Reloads count as changes in empty() but do not affect the mapping.
 */
#include "ns/CollectionViewUpdate.h"

namespace ns {

bool CollectionViewUpdate::empty() const
{
    return insertedSections_.empty() && deletedSections_.empty() && movedSections_.empty() &&
           insertedItems_.empty() && deletedItems_.empty() && reloadedItems_.empty() && movedItems_.empty();
}

bool CollectionViewUpdate::prepare(const std::vector<size_t>& oldCounts, const std::vector<size_t>& newCounts)
{
    const size_t oldSections = oldCounts.size();
    const size_t newSections = newCounts.size();
    // Sections: those deleted or moved away leave gaps; the rest fill, in
    // order, the places not taken by insertions and move targets.
    IndexSet gone = deletedSections_;
    // Example: of four sections, 1 is deleted and a new one is inserted at 0. Place 0 is taken, so
    // old 0, 2 and 3 become 1, 2 and 3.
    IndexSet taken = insertedSections_;
    for (auto [from, to] : movedSections_) {
        gone.add(from);
        taken.add(to);
    }
    // Indexes must exist on their own side, and as many sections must survive as there are places
    // left for them. The fill below relies on this to stay within the new sections.
    if ((!gone.empty() && gone.lastIndex() >= oldSections) || (!taken.empty() && taken.lastIndex() >= newSections) ||
        oldSections - gone.count() != newSections - taken.count())
        return false;
    sectionMap_.assign(oldSections, std::nullopt);
    sectionMoved_.assign(oldSections, false);
    size_t next = 0;
    for (size_t s = 0; s < oldSections; ++s) {
        if (gone.contains(s))
            continue;
        while (taken.contains(next))
            ++next;
        sectionMap_[s] = next++;
    }
    // Done after the fill, which skipped moved sections as gone. What is still nullopt afterwards
    // was deleted.
    for (auto [from, to] : movedSections_) {
        sectionMap_[from] = to;
        sectionMoved_[from] = true;
    }

    // Items, per section.
    for (const IndexPath& path : deletedItems_)
        oldSectionChanges_[path.section()].removed.add(path.item());
    for (const IndexPath& path : insertedItems_)
        newSectionChanges_[path.section()].added.add(path.item());
    // A move is a removal on the old side and an addition on the new side, so one within a section
    // cancels out in the count check.
    for (auto& [from, to] : movedItems_) {
        oldSectionChanges_[from.section()].removed.add(from.item());
        newSectionChanges_[to.section()].added.add(to.item());
        itemMoves_[from] = to;
    }
    for (const auto& [section, changes] : oldSectionChanges_) {
        if (section >= oldSections || (!changes.removed.empty() && changes.removed.lastIndex() >= oldCounts[section]))
            return false;
    }
    // Every new section that an old one became must hold what is left of it
    // plus what came in.
    for (size_t s = 0; s < oldSections; ++s) {
        // Deleted sections have no new count to compare with, and moved sections carry their items
        // over unchanged.
        if (!sectionMap_[s] || sectionMoved_[s])
            continue;
        const size_t t = *sectionMap_[s];
        auto removed = oldSectionChanges_.find(s);
        auto added = newSectionChanges_.find(t);
        const size_t out = removed == oldSectionChanges_.end() ? 0 : removed->second.removed.count();
        const size_t in = added == newSectionChanges_.end() ? 0 : added->second.added.count();
        // For example, 5 old items with 2 removed and 1 added must leave 4.
        if (oldCounts[s] - out + in != newCounts[t])
            return false;
        if (added != newSectionChanges_.end() && !added->second.added.empty() &&
            added->second.added.lastIndex() >= newCounts[t])
            return false;
    }
    // The map is ordered by section, so checking its last key covers them all.
    return newSectionChanges_.empty() || newSectionChanges_.rbegin()->first < newSections;
}

std::optional<size_t> CollectionViewUpdate::newSection(size_t oldSection) const
{
    if (oldSection >= sectionMap_.size())
        return std::nullopt;
    return sectionMap_[oldSection];
}

std::optional<IndexPath> CollectionViewUpdate::newPath(const IndexPath& oldPath) const
{
    const size_t section = oldPath.section();
    const std::optional<size_t> target = newSection(section);
    if (!target)
        return std::nullopt;
    // Items of a moved section keep their item index; changes to single items are not applied to
    // them.
    if (sectionMoved_[section])
        return IndexPath{*target, oldPath.item()};
    // Must come before the removal test, because a moved item is also listed in `removed`.
    if (auto move = itemMoves_.find(oldPath); move != itemMoves_.end())
        return move->second;
    size_t item = oldPath.item();
    if (auto removed = oldSectionChanges_.find(section); removed != oldSectionChanges_.end()) {
        if (removed->second.removed.contains(item))
            return std::nullopt;
        item -= removed->second.removed.countOfIndexesInRange(Range{0, item});
    }
    // The item's rank among the survivors becomes the same rank among the
    // places no addition took.
    if (auto added = newSectionChanges_.find(*target); added != newSectionChanges_.end()) {
        // Each added range at or before the item pushes it along. With old item 1 removed and
        // items added at 0 and 2, old item 3 has rank 2 among the survivors; the first range makes
        // it 3, the second 4.
        for (const Range& range : added->second.added.ranges()) {
            if (range.location > item)
                break;
            item += range.length;
        }
    }
    return IndexPath{*target, item};
}

} // namespace ns
