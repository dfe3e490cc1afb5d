/*
 * Creates an item's view on demand and resets its state for reuse, while referring to its
 * collection view only weakly.
 */
#include "ns/CollectionViewItem.h"

#include "ns/CollectionView.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/View.h"

namespace ns {

CollectionViewItem::CollectionViewItem() = default;
CollectionViewItem::~CollectionViewItem() = default;

View* CollectionViewItem::view()
{
    if (!view_) {
        auto protect = ns::protect(this);  // loadView and viewDidLoad are a subclass's
        loadView();
        // Covers an override of loadView that sets no view; viewDidLoad is not called from here.
        if (!view_)
            view_ = make<View>(Rect(0, 0, 50, 50));
    }
    return view_.get();
}

void CollectionViewItem::setView(Ref<View> view)
{
    view_ = std::move(view);
}

void CollectionViewItem::loadView()
{
    setView(make<View>(Rect(0, 0, 50, 50)));
    viewDidLoad();
}

void CollectionViewItem::prepareForReuse()
{
    // Goes through the virtual setters so that overrides update their look too.
    setSelected(false);
    setHighlightState(CollectionViewItemHighlightState::None);
}

CollectionView* CollectionViewItem::collectionView() const
{
    // Null once the collection view is gone.
    return collectionView_.lock().get();
}

void CollectionViewItem::setCollectionView(CollectionView* view)
{
    collectionView_ = weakRef(view);
}

} // namespace ns
