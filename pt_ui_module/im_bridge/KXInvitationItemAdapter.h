#pragma once
// KXInvitationItemAdapter: wraps the core's record of a call invitation
// received in chat. The core owns the record; the adapter reads it and never
// deletes it.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

struct InvitationItem;

class KXInvitationItemAdapter : public ns::Object {
public:
    // An adapter for the invitation; null when there is none.
    static ns::Ref<KXInvitationItemAdapter> adapterWithInvitationItem(InvitationItem* item);

    explicit KXInvitationItemAdapter(InvitationItem* item) : item_(item) {}
    InvitationItem* getInvitationItem() const { return item_; }

    // Texts are empty-free: nullopt for an empty one.
    std::optional<std::string> senderJID() const;
    std::optional<std::string> receiverJID() const;
    std::optional<std::string> senderUserName() const;
    int64_t meetingNumber() const;
    std::optional<std::string> groupName() const;
    // 0 for a one-to-one call.
    uint32_t groupCount() const;

private:
    InvitationItem* item_;
};
