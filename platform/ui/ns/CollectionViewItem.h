#pragma once
// ns::CollectionViewItem: the controller of one item of a collection view,
// in the manner of a view controller: it owns the item's view (made by
// loadView() on first use), carries the represented object, and learns its
// selection and highlight from the collection view.
//
// Items made by identifier belong to the collection view while they show
// and wait in its reuse pool after; prepareForReuse() runs before one is
// handed out again. Subclasses override setSelected / setHighlightState to
// change their look; the collection view calls them only on a change.

#include "ns/Object.h"
#include "ns/Value.h"

#include <string>

namespace ns {

class CollectionView;
class View;
class ImageView;
class TextField;

enum class CollectionViewItemHighlightState : long {
    None = 0,
    ForSelection = 1,
    ForDeselection = 2,
    AsDropTarget = 3,
};

class CollectionViewItem : public Object {
public:
    CollectionViewItem();
    ~CollectionViewItem() override;

    // View ----------------------------------------------------------------------
    // Made by loadView() on first use.
    View* view();
    void setView(Ref<View> view);
    bool isViewLoaded() const { return view_ != nullptr; }
    // Makes the view (a plain 50 x 50 one by default) and calls viewDidLoad.
    virtual void loadView();
    virtual void viewDidLoad() {}
    // Outlets a subclass may fill; not made by default.
    ImageView* imageView() const { return imageView_.get(); }
    void setImageView(Ref<ImageView> view) { imageView_ = std::move(view); }
    TextField* textField() const { return textField_.get(); }
    void setTextField(Ref<TextField> field) { textField_ = std::move(field); }

    // Model ---------------------------------------------------------------------
    const Value& representedObject() const { return representedObject_; }
    virtual void setRepresentedObject(const Value& object) { representedObject_ = object; }

    // State set by the collection view --------------------------------------------
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    CollectionViewItemHighlightState highlightState() const { return highlight_; }
    virtual void setHighlightState(CollectionViewItemHighlightState state) { highlight_ = state; }
    // Clears the selection and highlight; subclasses reset what they show.
    virtual void prepareForReuse();

    // The collection view showing the item (null while pooled or alone).
    CollectionView* collectionView() const;
    // The identifier the item was made with (empty for items made otherwise).
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    // Internal: set by the collection view.
    void setCollectionView(CollectionView* view);
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }

private:
    Ref<View> view_;
    Ref<ImageView> imageView_;
    Ref<TextField> textField_;
    Value representedObject_;
    bool selected_ = false;
    CollectionViewItemHighlightState highlight_ = CollectionViewItemHighlightState::None;
    Weak<CollectionView> collectionView_;
    std::string reuseIdentifier_;
};

} // namespace ns
