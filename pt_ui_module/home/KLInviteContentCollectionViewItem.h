#pragma once
// KLInviteContentCollectionViewItem: one card of the invite picker's grid:
// a clickable box with the candidate's avatar, name and presence badge.
// Clicking the box chooses or un-chooses the candidate and tells the
// delegate (the picker). Made and reused by KLInviteContentCollectionView;
// holds its candidate (a KLInviteModelObject) strongly. Main thread only.

#include "main_window/widgets/KLMouseDetectBox.h"

#include "ns/CollectionViewItem.h"
#include "ns/Delegate.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

namespace ca {
class Layer;
}
namespace ns {
class Color;
}
class KLInviteContentCollectionViewItem;
class KLInviteModelObject;

class KLInviteContentCollectionViewItemDelegate {
public:
    virtual ~KLInviteContentCollectionViewItemDelegate() = default;
    // The card was clicked (its box toggled).
    virtual void collectionViewItemSelectionDidChanged(KLInviteContentCollectionViewItem* item) = 0;
    // Whether a card made for a candidate starts chosen.
    virtual bool collectionViewItemIsSelectedWhenCreated(KLInviteContentCollectionViewItem* item) = 0;
};

class KLInviteContentCollectionViewItem : public ns::CollectionViewItem, public KLMouseDetectBoxDelegate {
public:
    // The name of the card's layout (the interface it is built from).
    static constexpr const char* kInterfaceName = "InviteCollectionViewItem";
    // Presence codes of the badge (KLInviteModelObject::status).
    enum Status : uint64_t { Online = 0, Mobile = 1, Offline = 2, InMeeting = 3, DoNotDisturb = 4, Away = 5, OnCall = 6 };

    KLInviteContentCollectionViewItem();
    ~KLInviteContentCollectionViewItem() override;
    // Sets the kind (1 contacts, 0 rooms) and the candidate, and lays the
    // card out for them.
    void initWithRepresentedObject(const ns::Value& object, unsigned long type);

    static double standardHeight() { return 64; }

    // --- State ---------------------------------------------------------------
    unsigned long type() const { return type_; }
    KLInviteContentCollectionViewItemDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLInviteContentCollectionViewItemDelegate* delegate) { delegate_.set(delegate); }
    // The candidate, null when the represented object is none.
    KLInviteModelObject* candidate() const;
    // The candidate's identifier; empty without one.
    std::string candidateIdentifier() const;
    // Whether the card is chosen: the box's state.
    bool isSelected() const;
    // Sets the box's state without telling the delegate.
    void setSelected(bool selected) override;
    // Refreshes the badge from the buddy's presence now.
    void updateItemState();

    // --- Parts ---------------------------------------------------------------
    ns::TextField* txtTitle() const { return txtTitle_.get(); }
    ns::TextField* txtDescription() const { return txtDescription_.get(); }
    KLMouseDetectBox* box() const { return box_.get(); }
    ns::ImageView* avatarView() const { return avatarView_.get(); }
    ca::Layer* badgeBackingLayer() const { return badgeBacking_.get(); }
    ca::Layer* badgeIconLayer() const { return badgeIcon_.get(); }
    // The status code the badge shows now.
    uint64_t badgeStatus() const { return badgeStatus_; }

    // --- Collection item -------------------------------------------------------
    void loadView() override;
    void setRepresentedObject(const ns::Value& object) override;
    void prepareForReuse() override;
    void mouseDetectBoxSelectionDidChange(KLMouseDetectBox* box) override;

private:
    // Lays the card out for its kind and candidate.
    void initial();
    // The badge's geometry and image for a status; refresh tells a refresh
    // from the layout at load (the phone icon differs).
    void applyBadge(uint64_t status, bool refresh);
    void updateDescriptionColor();

    unsigned long type_ = 1;
    ns::WeakDelegate<KLInviteContentCollectionViewItemDelegate> delegate_;
    ns::Ref<ns::TextField> txtTitle_;
    ns::Ref<ns::TextField> txtDescription_;
    ns::Ref<KLMouseDetectBox> box_;
    ns::Ref<ns::ImageView> avatarView_;
    ns::Ref<ca::Layer> avatarLayer_;
    ns::Ref<ca::Layer> badgeBacking_;
    ns::Ref<ca::Layer> badgeIcon_;
    std::optional<bool> pendingSelected_;
    uint64_t badgeStatus_ = Offline;
};
