#include "home/KLInviteContentCollectionView.h"

#include "home/KLInviteContentCollectionViewItem.h"
#include "main_window/widgets/KLTokenItem.h"

#include "ns/CollectionViewFlowLayout.h"
#include "ns/IndexPath.h"

#include <optional>
#include <unordered_map>

namespace {

std::string cardIdentifierOf(const ns::Object* object)
{
    const auto* candidate = dynamic_cast<const KLInviteModelObject*>(object);
    return candidate ? candidate->identifier() : std::string();
}

// The paths to delete (old places) and insert (new places) that turn one
// list of entries into the other, when the entries both hold appear in the
// same order in each and none is listed twice; none otherwise.
struct EntryChanges {
    ns::IndexPathSet deleted;
    ns::IndexPathSet inserted;
    size_t kept = 0;
};

std::optional<EntryChanges> entryChanges(const std::vector<ns::Ref<ns::Object>>& before,
                                         const std::vector<ns::Ref<ns::Object>>& after)
{
    std::unordered_map<const ns::Object*, size_t> oldPlaces;
    oldPlaces.reserve(before.size());
    for (size_t index = 0; index < before.size(); ++index)
        if (!oldPlaces.emplace(before[index].get(), index).second)
            return std::nullopt;
    EntryChanges changes;
    std::vector<bool> stays(before.size(), false);
    size_t lastKept = 0;
    std::unordered_map<const ns::Object*, size_t> newPlaces;
    newPlaces.reserve(after.size());
    for (size_t index = 0; index < after.size(); ++index) {
        if (!newPlaces.emplace(after[index].get(), index).second)
            return std::nullopt;
        const auto found = oldPlaces.find(after[index].get());
        if (found == oldPlaces.end()) {
            changes.inserted.insert(ns::IndexPath::forItem(index, 0));
            continue;
        }
        if (changes.kept > 0 && found->second < lastKept)
            return std::nullopt;
        lastKept = found->second;
        stays[found->second] = true;
        ++changes.kept;
    }
    for (size_t index = 0; index < before.size(); ++index)
        if (!stays[index])
            changes.deleted.insert(ns::IndexPath::forItem(index, 0));
    return changes;
}

} // namespace

KLInviteContentCollectionView::KLInviteContentCollectionView(ns::Rect frame) : ns::CollectionView(frame)
{
    registerClassForItemWithIdentifier([] { return ns::make<KLInviteContentCollectionViewItem>(); },
                                       KLInviteContentCollectionViewItem::kInterfaceName);
    setDataSource(this);
}

KLInviteContentCollectionView::~KLInviteContentCollectionView()
{
    setDataSource(nullptr);
}

void KLInviteContentCollectionView::setCardSize(ns::Size size)
{
    // The layout is made here, once the grid is owned: a layout keeps a
    // weak reference to its collection view.
    if (!cardLayout_) {
        cardLayout_ = ns::make<ns::CollectionViewFlowLayout>();
        cardLayout_->setMinimumInteritemSpacing(10);
        cardLayout_->setMinimumLineSpacing(10);
        cardLayout_->setItemSize(size);
        setCollectionViewLayout(cardLayout_);
        return;
    }
    cardLayout_->setItemSize(size);
}

void KLInviteContentCollectionView::setEntries(std::vector<ns::Ref<ns::Object>> entries)
{
    entries_ = std::move(entries);
    reloadData();
}

void KLInviteContentCollectionView::updateEntries(std::vector<ns::Ref<ns::Object>> entries)
{
    const std::optional<EntryChanges> changes = entryChanges(entries_, entries);
    entries_ = std::move(entries);
    if (!changes || changes->kept == 0) {
        reloadData();
        return;
    }
    if (!changes->deleted.empty() || !changes->inserted.empty())
        performBatchUpdates([&] {
            if (!changes->deleted.empty())
                deleteItemsAtIndexPaths(changes->deleted);
            if (!changes->inserted.empty())
                insertItemsAtIndexPaths(changes->inserted);
        });
    // A kept card shows what a new one would: its candidate may have
    // changed in place, or been chosen or given up meanwhile.
    for (ns::CollectionViewItem* item : visibleItems()) {
        auto* card = dynamic_cast<KLInviteContentCollectionViewItem*>(item);
        const std::optional<ns::IndexPath> path = card ? indexPathForItem(card) : std::nullopt;
        if (path && changes->inserted.count(*path) == 0)
            card->refreshKeptCard();
    }
}

KLInviteContentCollectionViewItem* KLInviteContentCollectionView::cardAtIndex(size_t index) const
{
    return dynamic_cast<KLInviteContentCollectionViewItem*>(itemAtIndexPath(ns::IndexPath::forItem(index, 0)));
}

void KLInviteContentCollectionView::deselectObject(const ns::Object* candidate)
{
    const std::string identifier = cardIdentifierOf(candidate);
    for (size_t index = 0; index < entries_.size(); ++index) {
        if (cardIdentifierOf(entries_[index].get()) != identifier)
            continue;
        if (KLInviteContentCollectionViewItem* card = cardAtIndex(index))
            card->setSelected(false);
        return;
    }
}

size_t KLInviteContentCollectionView::numberOfItemsInSection(ns::CollectionView*, size_t section)
{
    return section == 0 ? entries_.size() : 0;
}

ns::Ref<ns::CollectionViewItem> KLInviteContentCollectionView::itemForRepresentedObjectAtIndexPath(
    ns::CollectionView*, const ns::IndexPath& path)
{
    if (path.section() != 0 || path.item() >= entries_.size())
        return nullptr;
    return newItemForRepresentedObject(ns::Value(entries_[path.item()]));
}

ns::Ref<ns::CollectionViewItem> KLInviteContentCollectionView::newItemForRepresentedObject(const ns::Value& object)
{
    ns::Ref<ns::CollectionViewItem> made =
        makeItemWithIdentifier(KLInviteContentCollectionViewItem::kInterfaceName, ns::IndexPath::forItem(0, 0));
    auto* card = dynamic_cast<KLInviteContentCollectionViewItem*>(made.get());
    if (!card)
        return nullptr;
    card->setDelegate(itemDelegate());
    card->initWithRepresentedObject(object, type_);
    KLInviteContentCollectionViewItemDelegate* delegate = itemDelegate();
    card->setSelected(delegate && delegate->collectionViewItemIsSelectedWhenCreated(card));
    return made;
}
