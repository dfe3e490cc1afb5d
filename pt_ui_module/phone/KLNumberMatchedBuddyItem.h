#pragma once
// KLNumberMatchedBuddyItem: one contact a phone number matched, and how the
// core matched it (its match type). A plain value object made with ns::make.

#include "ns/Object.h"

#include <cstdint>

class KLBuddyAdapter;

class KLNumberMatchedBuddyItem : public ns::Object {
public:
    int32_t buddyType() const { return buddyType_; }
    void setBuddyType(int32_t type) { buddyType_ = type; }
    // The contacts cache's adapter of the contact; null when it had none.
    const ns::Ref<KLBuddyAdapter>& buddy() const { return buddy_; }
    void setBuddy(ns::Ref<KLBuddyAdapter> buddy) { buddy_ = std::move(buddy); }

private:
    int32_t buddyType_ = 0;
    ns::Ref<KLBuddyAdapter> buddy_;
};
