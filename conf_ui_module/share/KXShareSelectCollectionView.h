#pragma once
// KXShareSelectCollectionView: the grid of the share selection window. It
// tells its manager (the window controller, not owned) when the selection
// changes and when the selected item is to be shared (a double click,
// Return or Enter, a screen reader's press), and keeps the one tile that
// shows hover.

#include "ns/CollectionView.h"
#include "ns/Delegate.h"

class KXShareSelectCollectionView;
class KXShareSelectView;

class KXShareSelectCollectionViewDelegate {
public:
    virtual ~KXShareSelectCollectionViewDelegate() = default;
    virtual void collectionViewSelectedItemDidChange(KXShareSelectCollectionView*) {}
    virtual void collectionViewStartShareSelectedItem(KXShareSelectCollectionView*) {}
    // An item's selected state changed (its Share button follows).
    virtual void collectionViewItemSelectionDidChange(KXShareSelectCollectionView*) {}
};

class KXShareSelectCollectionView : public ns::CollectionView {
public:
    explicit KXShareSelectCollectionView(ns::Rect frame = {});
    ~KXShareSelectCollectionView() override;

    KXShareSelectCollectionViewDelegate* mgrDelegate() const { return mgrDelegate_.get(); }
    void setMgrDelegate(KXShareSelectCollectionViewDelegate* delegate) { mgrDelegate_.set(delegate); }
    // The tile showing hover; owned.
    ns::Ref<KXShareSelectView> lastHoveredView;

    // Starts the share of the selected item.
    void doubleClickView();
    // Selects the first index's item (only one), without scrolling, and
    // tells the manager; an empty set deselects all.
    void setSelectionIndexes(const ns::IndexSet& indexes);
    void keyDown(ns::Event& event) override;
    bool acceptsFirstMouse(ns::Event*) const override { return true; }

    std::string accessibilityRole() const override;
    std::string className() const override { return "KXShareSelectCollectionView"; }

    // Detaches the delegate and the manager and lets go of the hovered tile.
    void cleanUp();

private:
    ns::WeakDelegate<KXShareSelectCollectionViewDelegate> mgrDelegate_;
};
