/*
 * Builds and refills a candidate card whose chosen state lives in its clickable box. The grid sets
 * the kind and candidate; if the view is loaded the card is laid out at once, otherwise loadView
 * does it after creating the parts. Refills reuse the same views and layers and replace only their
 * content. A click travels from the box to this card and on to the delegate, while a presence
 * refresh redraws the badge alone.
 */
#include "home/KLInviteContentCollectionViewItem.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "main_window/widgets/KLTokenItem.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ca/Layer.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/View.h"

namespace {

// One row of the badge table. The rows must stay in the order of the Status enum, since the code
// is used directly as the index.
struct BadgeGeometry {
    // Frame of the badge view inside the box; it replaces the one given in loadView.
    ns::Rect imageView;
    double backingRadius;
    // Placed inside the white backing, whose uncovered edge forms a rim: an 8 by 8 icon at 2, 2 in
    // a 12 by 12 backing leaves 2 points on each side.
    ns::Rect icon;
    const char* image;
};

// Indexed by status code; unknown codes show as offline.
const BadgeGeometry kBadges[] = {
    {{36, 37, 12, 12}, 6, {2, 2, 8, 8}, "NewUI_Chats_Presence_Active_Light"},
    {{36, 35, 11, 14}, 3, {1.5, 1.5, 8, 11}, "NewUI_Chats_Presence_Mobile_Light"},
    {{36, 37, 12, 12}, 6, {2, 2, 8, 8}, "NewUI_Chats_Presence_Offline_Light"},
    {{32, 37, 16, 12}, 4, {2, 2, 12, 8}, "NewUI_Chats_Presence_InMeeting_Light"},
    {{36, 37, 12, 12}, 6, {2, 2, 8, 8}, "NewUI_Chats_Presence_DND_Light"},
    {{36, 37, 12, 12}, 6, {2, 2, 8, 8}, "NewUI_Chats_Presence_Away_Light"},
    {{36, 37, 12, 12}, 6, {2, 2, 8, 8}, "NewUI_Chats_Presence_Call_Light"},
};
// The phone icon is drawn larger once the presence is refreshed.
const ns::Rect kRefreshedCallIcon{1, 1, 10, 10};

// The card's images are the bundle's named ones and the avatar store's,
// which hand out a new image for new content and never change one handed
// out: an image the layer already holds shows as it did, and setting it
// again would only draw the card again (each typed key refills every card).
void showImage(ca::Layer& layer, ns::Ref<ns::Image> image)
{
    if (layer.contents() != image)
        layer.setContents(std::move(image));
}

// One object each: the box redraws only for a colour that is not the one it
// holds, and every refill of a card sets them again.
const ns::Ref<ns::Color>& idleFill()
{
    static const ns::Ref<ns::Color> color = ns::Color::srgb(243 / 255.0, 245 / 255.0, 249 / 255.0, 0.85);
    return color;
}
const ns::Ref<ns::Color>& chosenFill()
{
    static const ns::Ref<ns::Color> color = ns::Color::srgb(195 / 255.0, 215 / 255.0, 1.0, 0.85);
    return color;
}
const ns::Ref<ns::Color>& hoverBorder()
{
    static const ns::Ref<ns::Color> color = ns::Color::srgb(191 / 255.0, 214 / 255.0, 1.0, 1.0);
    return color;
}
const ns::Ref<ns::Color>& noBorder()
{
    static const ns::Ref<ns::Color> color = ns::Color::clear();
    return color;
}

} // namespace

KLInviteContentCollectionViewItem::KLInviteContentCollectionViewItem() = default;

KLInviteContentCollectionViewItem::~KLInviteContentCollectionViewItem()
{
    // Someone else may still hold the box after this card is gone, so its link back is cleared.
    if (box_)
        box_->setDelegate(nullptr);
}

void KLInviteContentCollectionViewItem::initWithRepresentedObject(const ns::Value& object, unsigned long type)
{
    // The kind goes first: setting the object can run initial() at once, and that reads type_.
    type_ = type;
    setRepresentedObject(object);
}

KLInviteModelObject* KLInviteContentCollectionViewItem::candidate() const
{
    return dynamic_cast<KLInviteModelObject*>(representedObject().objectValue().get());
}

std::string KLInviteContentCollectionViewItem::candidateIdentifier() const
{
    const KLInviteModelObject* object = candidate();
    return object ? object->identifier() : std::string();
}

bool KLInviteContentCollectionViewItem::isSelected() const
{
    if (box_)
        return box_->selected();
    return pendingSelected_.value_or(false);
}

void KLInviteContentCollectionViewItem::setSelected(bool selected)
{
    // The grid's own selection stays empty (the choice lives in the box), so
    // the grid never resets a chosen card.
    if (!box_) {
        // With no box yet, the choice waits here until initial() passes it on.
        pendingSelected_ = selected;
        return;
    }
    box_->setSelected(selected);
    updateDescriptionColor();
}

void KLInviteContentCollectionViewItem::loadView()
{
    auto root = ns::make<ns::View>(ns::Rect(0, 0, 168, standardHeight()));
    root->setIdentifier(kInterfaceName);
    box_ = ns::make<KLMouseDetectBox>(root->bounds());
    // The box keeps filling the root view when the grid gives the card another size than the 168
    // points assumed here.
    box_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    root->addSubview(box_);
    avatarView_ = ns::make<ns::ImageView>(ns::Rect(12, 16, 32, 32));
    box_->addSubview(avatarView_);
    auto badge = ns::make<ns::ImageView>(ns::Rect(36, 37, 12, 12));
    box_->addSubview(badge);
    setImageView(badge);
    txtTitle_ = ns::TextField::labelWithString({});
    txtTitle_->setFrame(ns::Rect(54, 18, 80, 20));
    box_->addSubview(txtTitle_);
    txtDescription_ = ns::TextField::labelWithString({});
    txtDescription_->setFrame(ns::Rect(54, 6, 80, 14));
    box_->addSubview(txtDescription_);
    setView(root);
    // Runs last because it uses the root view, the badge set as imageView and both labels.
    initial();
}

void KLInviteContentCollectionViewItem::setRepresentedObject(const ns::Value& object)
{
    // The base stores the object first, since initial() reads the candidate back from it. Before
    // the view is loaded nothing is laid out; loadView will pick up the stored object.
    ns::CollectionViewItem::setRepresentedObject(object);
    if (isViewLoaded())
        initial();
}

void KLInviteContentCollectionViewItem::prepareForReuse()
{
    ns::CollectionViewItem::prepareForReuse();
    // Choice and hover belong to the previous candidate and are dropped. The represented object is
    // not cleared here, because the grid searches pooled cards by it.
    pendingSelected_.reset();
    if (box_) {
        box_->setSelected(false);
        box_->setHovered(false);
    }
}

void KLInviteContentCollectionViewItem::initial()
{
    const ns::Rect boxFrame = box_->frame();
    txtDescription_->setHidden(type_ == 0 || type_ == 1);
    if (type_ == 0) {
        // The title starts at 54 and ends 4 points before the box's right edge: a box 168 wide
        // gives it 110.
        txtTitle_->setFrame(ns::Rect(54, 18, boxFrame.size.width - 58, txtTitle_->frame().size.height));
        txtTitle_->setFont(ns::Font::systemFont(14));
    } else if (type_ == 1) {
        txtTitle_->setFrame(ns::Rect(54, 18, 80, txtTitle_->frame().size.height));
    }

    ns::ImageView* badge = imageView();
    badge->setWantsLayer(true);
    // This method runs again on each refill, so the layers are created once; otherwise every new
    // candidate would stack another pair on the badge. The avatar layer below follows the same
    // rule.
    if (!badgeBacking_) {
        badgeBacking_ = ca::Layer::layer();
        badgeBacking_->setBackgroundColor(ns::Color::white());
        badgeBacking_->setMasksToBounds(true);
        badgeIcon_ = ca::Layer::layer();
        badgeBacking_->addSublayer(badgeIcon_);
        badge->layer()->addSublayer(badgeBacking_);
    }

    avatarView_->setWantsLayer(true);
    if (!avatarLayer_) {
        avatarLayer_ = ca::Layer::layer();
        avatarLayer_->setFrame(ns::Rect(0, 0, 32, 32));
        avatarLayer_->setCornerRadius(8);
        avatarLayer_->setMasksToBounds(true);
        avatarView_->layer()->addSublayer(avatarLayer_);
    }
    const KLInviteModelObject* object = candidate();
    // Without a candidate the image, title and identifier are emptied, so nothing of the previous
    // one stays on a reused card.
    showImage(*avatarLayer_, object ? object->image() : nullptr);
    txtTitle_->setStringValue(object ? object->title() : std::string());
    txtTitle_->setTextColor(ns::Color::textColor());
    txtTitle_->setIdentifier(object ? object->identifier() : std::string());
    view()->setAccessibilityLabel(object ? object->title() : std::string());

    box_->setDelegate(this);
    box_->setCursor(ns::CursorKind::PointingHand);
    box_->setFillColor(idleFill());
    // The box stores this handler, so a strong reference to the box inside it would form a cycle
    // and keep the box alive. Fill shows the choice and border shows the hover independently, so a
    // chosen card under the pointer has both.
    box_->setUpdateHandle([box = ns::Weak<KLMouseDetectBox>(box_)](bool selected, bool hovered) {
        auto alive = box.lock();
        if (!alive)
            return;
        alive->setFillColor(selected ? chosenFill() : idleFill());
        alive->setBorderColor(hovered ? hoverBorder() : noBorder());
    });
    // A choice made before the view existed is applied once, ahead of update(), and then forgotten
    // so that a later refill cannot bring it back.
    if (pendingSelected_) {
        box_->setSelected(*pendingSelected_);
        pendingSelected_.reset();
    }
    box_->update();
    updateDescriptionColor();
    applyBadge(object ? object->status() : uint64_t{Offline}, false);
}

void KLInviteContentCollectionViewItem::applyBadge(uint64_t status, bool refresh)
{
    // The table has rows for codes 0 to 6; a status of 9, for example, becomes Offline (2), and
    // badgeStatus_ records that 2 rather than the 9.
    const uint64_t shown = status < std::size(kBadges) ? status : uint64_t{Offline};
    const BadgeGeometry& badge = kBadges[shown];
    badgeStatus_ = shown;
    imageView()->setFrame(badge.imageView);
    // The backing covers the whole badge view in the view's own coordinates, so it starts at 0, 0;
    // for Mobile it is 11 by 14.
    const ns::Rect backing(0, 0, badge.imageView.size.width, badge.imageView.size.height);
    badgeBacking_->setFrame(backing);
    badgeBacking_->setCornerRadius(badge.backingRadius);
    // For OnCall a refresh gives a 10 by 10 icon at 1, 1, while the layout in initial() uses the
    // table's 8 by 8 at 2, 2.
    badgeIcon_->setFrame(refresh && shown == OnCall ? kRefreshedCallIcon : badge.icon);
    showImage(*badgeIcon_, KXBundleHelper::getImageByName(badge.image));
    badgeIcon_->setName(badge.image);
}

void KLInviteContentCollectionViewItem::updateItemState()
{
    const std::string identifier = candidateIdentifier();
    // applyBadge needs the layers that initial() creates, so an unloaded card is left alone.
    if (identifier.empty() || !isViewLoaded())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLBuddyAdapter> buddy = messenger ? messenger->getBuddyByJID(identifier) : nullptr;
    // When the messenger or the buddy cannot be found, the badge keeps what it last showed instead
    // of falling back to Offline.
    if (!buddy)
        return;
    applyBadge(buddy->status(), true);
}

void KLInviteContentCollectionViewItem::updateDescriptionColor()
{
    // The label is missing until loadView has run.
    if (txtDescription_)
        txtDescription_->setTextColor(isSelected() ? ns::Color::calibratedWhite(0.95) : ns::Color::lightGray());
}

void KLInviteContentCollectionViewItem::mouseDetectBoxSelectionDidChange(KLMouseDetectBox*)
{
    // The delegate may cause this card to be released during the call, so a reference is held
    // until the method returns.
    auto protect = ns::protect(this);
    updateDescriptionColor();
    if (KLInviteContentCollectionViewItemDelegate* target = delegate())
        target->collectionViewItemSelectionDidChanged(this);
}
