/*
 * Builds and feeds one tile of the share grid. Setting the represented object stores the model and
 * then copies its image and name into the tile, which is loaded at that point if need be.
 * Selection runs from the item to the tile's look and on to the grid's manager, and a double click
 * goes to the grid, which starts the share. Queries and cleanup use shareView, which never loads a
 * tile by itself.
 */
#include "share/KXShareSelectCollectionViewItem.h"

#include "share/KXShareSelectCollectionView.h"
#include "share/KXShareSelectView.h"
#include "share/KXShareSelectWindowModel.h"

#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"

namespace {
// The picture's box is the thumbnail's (220 x 110), the name under it.
constexpr double kImageInset = 10;
constexpr double kImageWidth = 220;
constexpr double kImageHeight = 110;
// The picture ends at 10 + 110 = 120, so the name starts 6 points below it and ends at 144.
constexpr double kNameTop = 126;
constexpr double kNameHeight = 18;
}

KXShareSelectWindowModel* KXShareSelectCollectionViewItem::model() const
{
    // Gives null when nothing is set or the object is of another type; callers treat that as an
    // empty tile.
    return dynamic_cast<KXShareSelectWindowModel*>(representedObject().objectPointer());
}

KXShareSelectView* KXShareSelectCollectionViewItem::shareView() const
{
    // Asking for view() would load the tile, so the loaded state is tested first.
    return isViewLoaded() ? dynamic_cast<KXShareSelectView*>(const_cast<KXShareSelectCollectionViewItem*>(this)->view())
                          : nullptr;
}

void KXShareSelectCollectionViewItem::loadView()
{
    auto tile = ns::make<KXShareSelectView>(ns::Rect(0, 0, kItemWidth, kItemHeight));
    auto picture = ns::make<ns::ImageView>(ns::Rect(kImageInset, kImageInset, kImageWidth, kImageHeight));
    picture->setTag(kShareSelectImageViewTag);
    picture->setImageScaling(ns::ImageScaling::ProportionallyDown);
    auto name = ns::TextField::labelWithString("");
    name->setTag(kShareSelectNameFieldTag);
    name->setFrame(ns::Rect(kImageInset, kNameTop, kImageWidth, kNameHeight));
    name->setAlignment(ns::TextAlignment::Center);
    name->setLineBreakMode(ns::LineBreakMode::TruncatingMiddle);
    tile->addSubview(picture);
    tile->addSubview(name);
    // The item owns the tile through setView, so the way back is weak; a strong one would keep
    // both alive for good.
    tile->collectionViewItem = ns::weakRef(this);
    setImageView(picture);
    setTextField(name);
    setView(tile);
}

void KXShareSelectCollectionViewItem::setRepresentedObject(const ns::Value& object)
{
    ns::CollectionViewItem::setRepresentedObject(object);
    refreshFromModel();
}

void KXShareSelectCollectionViewItem::refreshFromModel()
{
    KXShareSelectWindowModel* item = model();
    // Called for its side effect: it makes sure the tile is loaded, so the image view and text
    // field exist below. Without a model both are cleared, so a reused tile shows nothing of its
    // former item.
    view();
    if (imageView())
        imageView()->setImage(item ? item->image : nullptr);
    if (textField())
        textField()->setStringValue(item ? item->name : std::string());
    if (KXShareSelectView* tile = shareView())
        tile->setNeedsDisplay(true);
}

void KXShareSelectCollectionViewItem::setSelected(bool selected)
{
    ns::CollectionViewItem::setSelected(selected);
    // The manager's reaction may release this item, so it is held until the end. An item outside a
    // grid updates its tile and tells nobody.
    auto protect = ns::protect(this);
    if (KXShareSelectView* tile = shareView()) {
        tile->selected = selected;
        tile->applyTitleColor();
        tile->setNeedsDisplay(true);
    }
    if (auto* grid = dynamic_cast<KXShareSelectCollectionView*>(collectionView()))
        if (auto* manager = grid->mgrDelegate())
            manager->collectionViewItemSelectionDidChange(grid);
}

void KXShareSelectCollectionViewItem::prepareForReuse()
{
    ns::CollectionViewItem::prepareForReuse();
    if (KXShareSelectView* tile = shareView()) {
        // The flag is written directly instead of through setSelected, so recycling a tile does
        // not reach the manager as a selection change.
        tile->selected = false;
        tile->setHovered(false);
    }
}

void KXShareSelectCollectionViewItem::mouseDown(ns::Event& event)
{
    // The test is for exactly two, so the third click of a quick series does not start the share
    // again.
    if (event.clickCount() != 2)
        return;
    if (auto grid = ns::protect(dynamic_cast<KXShareSelectCollectionView*>(collectionView())))
        grid->doubleClickView();
}

std::string KXShareSelectCollectionViewItem::combineAXTitle(const std::string& name) const
{
    KXShareSelectWindowModel* item = model();
    return KXShareSelectView::combineAXTitle(name, sharingType, item ? item->toolTip : std::string());
}

void KXShareSelectCollectionViewItem::cleanUp()
{
    // A tile that was never loaded is not created just to be cleaned up.
    if (KXShareSelectView* tile = shareView())
        tile->cleanUp();
}
