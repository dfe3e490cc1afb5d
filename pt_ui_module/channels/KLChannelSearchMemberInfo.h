#pragma once
// KLChannelSearchMemberInfo: the model of one row of the member search
// picker: the result's person (KLBuddyAdapter) or channel
// (KLSessionGroupAdapter), whether the row was built in channel-members
// mode, whether the person is already a member or already chosen (shown
// tagged and faded), and the row's hover highlight. A plain object made by
// the picker for each shown row; main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class KLChannelSearchMemberInfo : public ns::Object {
public:
    static constexpr const char* kInvitedKey = "Invited";

    KLChannelSearchMemberInfo() = default;
    // Stores the buddy; isExist starts NO.
    explicit KLChannelSearchMemberInfo(ns::Ref<ns::Object> buddy) : buddy(std::move(buddy)) {}

    // The person's JID, the channel's id; empty for anything else.
    std::string buddyId() const;
    // The tag text of an existing person: existTitle, else the localised "Invited".
    std::string existTagText() const;
    // What VoiceOver reads for the row; nil while VoiceOver is off.
    std::optional<std::string> buddyVoiceString() const;

    ns::Ref<ns::Object> buddy;
    // 1 when built in channel-members mode, else 0.
    uint64_t type = 0;
    bool isExist = false;
    // Nil: the localised "Invited".
    std::optional<std::string> existTitle;
    bool isHoverSelected = false;
};
