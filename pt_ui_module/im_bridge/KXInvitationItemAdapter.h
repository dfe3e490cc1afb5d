#pragma once
// KXInvitationItemAdapter: one call or meeting invitation received in chat.
// It holds its own copy of the core's record, made at creation, so it
// outlives the event that brought it (the core frees its record as soon as
// the event returns). Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct InvitationItem;

class KXInvitationItemAdapter : public ns::Object {
public:
    // An adapter with a copy of the invitation; null when there is none.
    static ns::Ref<KXInvitationItemAdapter> adapterWithInvitationItem(const InvitationItem* item);

    // Copies the record; a null one leaves the own record empty.
    explicit KXInvitationItemAdapter(const InvitationItem* item = nullptr);
    ~KXInvitationItemAdapter() override;
    // The own record, valid while the adapter lives.
    InvitationItem* getInvitationItem() const { return item_.get(); }

    // Texts are nullopt when empty.
    std::optional<std::string> senderJID() const;
    std::optional<std::string> receiverJID() const;
    std::optional<std::string> meetingID() const;
    std::optional<std::string> password() const;
    std::optional<std::string> senderUserName() const;
    int64_t meetingOption() const;
    int64_t meetingNumber() const;
    std::optional<std::string> groupId() const;
    std::optional<std::string> groupName() const;
    // 0 for a one-to-one call.
    uint32_t groupCount() const;

private:
    std::unique_ptr<InvitationItem> item_;
};
