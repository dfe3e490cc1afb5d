#pragma once
// KXPTBuddyItemAdapter: wraps one core buddy item (null allowed), which the
// core owns and keeps alive only while it is valid; the adapter never
// deletes or copies it. The app sink posts it with the buddy notifications,
// the buddy helper adapter hands it out, and the app helper's call
// invitations take the item back out. Every getter answers nil (an empty
// optional), NO or 0 without an item.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class ICVBuddyItem;

class KXPTBuddyItemAdapter : public ns::Object {
public:
    explicit KXPTBuddyItemAdapter(ICVBuddyItem* item) : item_(item) {}
    static ns::Ref<KXPTBuddyItemAdapter> initWithBuddyItem(ICVBuddyItem* item)
    {
        return ns::make<KXPTBuddyItemAdapter>(item);
    }
    ICVBuddyItem* getBuddyItem() const { return item_; }

    // --- The item's texts: nil when empty ------------------------------------------------------
    std::optional<std::string> getJid() const;
    std::optional<std::string> getScreenName() const;
    std::optional<std::string> getPicture() const;
    std::optional<std::string> getResourceID() const;
    std::optional<std::string> getNickName() const;
    std::optional<std::string> getPictureUrl() const;
    std::optional<std::string> getLocalPicturePath() const;
    std::optional<std::string> getProfileUrl() const;
    std::optional<std::string> getUserID() const;

    // --- Presence and flags ----------------------------------------------------------------------
    int32_t getPresence() const;
    bool isCorvaneUser() const;
    bool hasNoResource() const;
    bool isOnline() const;
    bool isCorvaneOnline() const;
    bool isPending() const;
    bool isAvailable() const;
    bool isNoneFriend() const;

private:
    ICVBuddyItem* item_;
};
