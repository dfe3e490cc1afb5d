#pragma once
// KLContactsInfo: one contact row of the Contacts tree: a messaging buddy
// or a phone (cloud) contact, with the section it sits in and its hover
// state. A plain model made with ns::make; it talks to nobody. Two rows
// are equal when both show a buddy with the same non-empty JID, whatever
// their sections; rows of phone contacts equal only themselves.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLBuddyAdapter;
class KLSipContactItem;

class KLContactsInfo : public ns::Object {
public:
    // Each sets that one object; everything else stays empty.
    void initWithBuddy(ns::Ref<KLBuddyAdapter> buddy) { buddy_ = std::move(buddy); }
    void initWithCloudBuddy(ns::Ref<KLSipContactItem> cloudBuddy) { cloudBuddy_ = std::move(cloudBuddy); }

    KLBuddyAdapter* buddy() const { return buddy_.get(); }
    void setBuddy(ns::Ref<KLBuddyAdapter> buddy) { buddy_ = std::move(buddy); }
    KLSipContactItem* cloudBuddy() const { return cloudBuddy_.get(); }
    void setCloudBuddy(ns::Ref<KLSipContactItem> cloudBuddy) { cloudBuddy_ = std::move(cloudBuddy); }

    bool isEqual(const ns::Object* other) const override;

    // The type of the section the row sits in.
    int64_t groupType = 0;
    // The id of the group the row sits in.
    std::string buddyGroupId;
    bool isHoverSelected = false;

private:
    ns::Ref<KLBuddyAdapter> buddy_;
    ns::Ref<KLSipContactItem> cloudBuddy_;
};
