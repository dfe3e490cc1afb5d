/*
 * Turns a list of candidates into reusable cards. New entries trigger a reload, which asks this
 * object, as data source, for the item count and for a card at each path it needs. A card is taken
 * from the pool or made, filled with its candidate, and then given the chosen state the item
 * delegate reports. The grid stores no choice itself, so the delegate's answer must be up to date
 * before a reload.
 */
#include "home/KLInviteContentCollectionView.h"

#include "home/KLInviteContentCollectionViewItem.h"
#include "main_window/widgets/KLTokenItem.h"

#include "ns/CollectionViewFlowLayout.h"
#include "ns/IndexPath.h"

namespace {

// A null object or one of another type gives an empty identifier.
std::string cardIdentifierOf(const ns::Object* object)
{
    const auto* candidate = dynamic_cast<const KLInviteModelObject*>(object);
    return candidate ? candidate->identifier() : std::string();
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
    // The data source base is destroyed before ns::CollectionView, so the link to it is cut while
    // both still exist.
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
    shownEntries_.clear();
    // The set holds plain pointers, used only for comparison; entries_ keeps the objects alive. It
    // must be rebuilt before reloadData, because choosing a pooled card consults it.
    for (const ns::Ref<ns::Object>& entry : entries_)
        shownEntries_.insert(entry.get());
    reloadData();
}

KLInviteContentCollectionViewItem* KLInviteContentCollectionView::cardAtIndex(size_t index) const
{
    return dynamic_cast<KLInviteContentCollectionViewItem*>(itemAtIndexPath(ns::IndexPath::forItem(index, 0)));
}

void KLInviteContentCollectionView::deselectObject(const ns::Object* candidate)
{
    const std::string identifier = cardIdentifierOf(candidate);
    for (size_t index = 0; index < entries_.size(); ++index) {
        // Matching goes by identifier, not by pointer, so another object for the same candidate
        // also finds the entry.
        if (cardIdentifierOf(entries_[index].get()) != identifier)
            continue;
        // An entry out of view has no card to change; it asks the delegate for its state when a
        // card is next made for it.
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
    // Each typed key shows the grid afresh, mostly with the candidates it
    // showed, in other places once the list narrows: a candidate gets back
    // the card that showed it, else one whose candidate has gone, so that
    // fewer cards are filled with another title (which is measured anew).
    const std::string kind = KLInviteContentCollectionViewItem::kInterfaceName;
    const ns::Object* wanted = object.objectValue().get();
    auto shownObject = [](const ns::CollectionViewItem& item) { return item.representedObject().objectValue().get(); };
    ns::Ref<ns::CollectionViewItem> made;
    // Going from A, B, C to C, D, candidate C looks for its own old card here, while D falls to
    // the next search and may take the card of A or B, but not C's.
    if (wanted)
        made = takePooledItem(kind, [&](const ns::CollectionViewItem& item) { return shownObject(item) == wanted; });
    if (!made)
        made = takePooledItem(kind, [&](const ns::CollectionViewItem& item) {
            return shownEntries_.count(shownObject(item)) == 0;
        });
    if (!made)
        made = makeItemWithIdentifier(kind, ns::IndexPath::forItem(0, 0));
    auto* card = dynamic_cast<KLInviteContentCollectionViewItem*>(made.get());
    if (!card)
        return nullptr;
    card->setDelegate(itemDelegate());
    // The candidate is set before the delegate is asked, since the delegate receives the card and
    // needs it to tell whose state is wanted. The answer is written even when it is false, so a
    // reused card keeps no earlier choice.
    card->initWithRepresentedObject(object, type_);
    KLInviteContentCollectionViewItemDelegate* delegate = itemDelegate();
    card->setSelected(delegate && delegate->collectionViewItemIsSelectedWhenCreated(card));
    return made;
}
