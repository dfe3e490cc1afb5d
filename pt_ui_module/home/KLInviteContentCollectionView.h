#pragma once
// KLInviteContentCollectionView: the invite picker's grid of candidate
// cards. It is its own data source: it holds the candidates shown (the
// `entries`), lays them out as cards of one fixed size, and makes cards only
// for the entries in view, reusing those that left it; each new card asks
// the item delegate (the picker) whether it starts chosen. Owned by the
// picker's scroll view; main thread only.

#include "ns/CollectionView.h"
#include "ns/CollectionViewDataSource.h"
#include "ns/Delegate.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace ns {
class CollectionViewFlowLayout;
}
class KLInviteContentCollectionViewItem;
class KLInviteContentCollectionViewItemDelegate;

class KLInviteContentCollectionView : public ns::CollectionView, public ns::CollectionViewDataSource {
public:
    explicit KLInviteContentCollectionView(ns::Rect frame = {});
    ~KLInviteContentCollectionView() override;

    // --- Settings --------------------------------------------------------------
    // The kind handed to every card (1 contacts, 0 rooms).
    unsigned long type() const { return type_; }
    void setType(unsigned long type) { type_ = type; }
    KLInviteContentCollectionViewItemDelegate* itemDelegate() const { return itemDelegate_.get(); }
    void setItemDelegate(KLInviteContentCollectionViewItemDelegate* delegate) { itemDelegate_.set(delegate); }
    // Every card is exactly this size.
    void setCardSize(ns::Size size);

    // --- Entries -----------------------------------------------------------------
    // The candidates shown, in order; setting them shows them afresh.
    const std::vector<ns::Ref<ns::Object>>& entries() const { return entries_; }
    void setEntries(std::vector<ns::Ref<ns::Object>> entries);
    // The live card of an entry (null when it is out of view).
    KLInviteContentCollectionViewItem* cardAtIndex(size_t index) const;
    // Un-chooses the card of the first entry with the candidate's
    // identifier (no delegate call); nothing when none has it.
    void deselectObject(const ns::Object* candidate);

    // --- Data source --------------------------------------------------------------
    size_t numberOfItemsInSection(ns::CollectionView*, size_t section) override;
    ns::Ref<ns::CollectionViewItem> itemForRepresentedObjectAtIndexPath(ns::CollectionView*,
                                                                        const ns::IndexPath& path) override;
    // A card for the candidate, of the grid's kind, with the item delegate's
    // chosen state.
    ns::Ref<ns::CollectionViewItem> newItemForRepresentedObject(const ns::Value& object) override;

private:
    unsigned long type_ = 1;
    ns::WeakDelegate<KLInviteContentCollectionViewItemDelegate> itemDelegate_;
    std::vector<ns::Ref<ns::Object>> entries_;
    // entries_, to find a pooled card whose candidate is no longer shown.
    std::unordered_set<const ns::Object*> shownEntries_;
    ns::Ref<ns::CollectionViewFlowLayout> cardLayout_;
};
