#pragma once
// KXFriend: the older contact model that search results, the friend lists,
// the alternative-host search and the call history pass around; a plain
// value copy of a KLBuddyAdapter made by initWithBuddy, which does not
// follow later changes of the buddy. Main thread only.
//
// initWithBuddy fills only what the buddy has: the rest stays empty, nil or
// 0, where make<KXFriend>() followed by init() gives the model's defaults.
// Strings that may be nil are optionals; the others read nil as empty.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLBuddyAdapter;

namespace ns {
class Date;
}

class KXFriend : public ns::Object {
public:
    // --- Lifecycle ---------------------------------------------------------------------------------
    // A friend copied from the buddy; null for a null buddy. init() is not
    // run: unfilled fields keep nil, NO or 0.
    static ns::Ref<KXFriend> initWithBuddy(const KLBuddyAdapter* buddy);
    // The defaults: empty strings for the names and links, presence 6
    // (offline) with custom presence 3.
    void init();
    // Lets go of every string and the date.
    void cleanUp();

    // --- Queries -----------------------------------------------------------------------------------
    // The friend pickers' local filter: a case-insensitive prefix of the
    // name, the e-mail or a word of the name (split at single spaces).
    bool isConformToSearchKey(const std::string& key) const;

    // Key-value reading of the friend's strings ("JID", "friendId",
    // "friendName", "email"); nil for any other key.
    ns::Value valueForKey(const std::string& key) const;
    // The value of the key for each friend of a list, in its order (what a
    // list answers for "JID").
    static ns::Array valueForKey(const std::vector<ns::Ref<KXFriend>>& friends, const std::string& key);

    // The display name: the screen name, else the e-mail address.
    const std::string& friendName() const { return friendName_; }
    void setFriendName(std::string name) { friendName_ = std::move(name); }
    // The date of the last message; null until set.
    const ns::Ref<ns::Date>& time() const { return time_; }
    void setTime(ns::Ref<ns::Date> time) { time_ = std::move(time); }

    // --- What the buddy gave ---------------------------------------------------------------------
    std::string JID;
    std::string friendId;
    std::string photoUrl;
    std::optional<std::string> remotePhotoUrl;
    std::optional<std::string> profileUrl;
    std::string customMessage;
    std::string statusInfo;
    std::string email;
    std::string vanityUrl;
    std::string phoneNumber;
    std::string countryCode;
    std::string noCountryCodePhoneNumber;
    std::string sipPhoneNumber;
    std::string robotCmdPrefix;
    // The core's presence (3 is available) and its detail.
    int64_t presence = 0;
    int64_t customPresence = 0;
    bool isMobileOnline = false;
    bool isDesktopOnline = false;
    bool isPhotoDownloaded = false;
    bool isPending = false;
    bool isAvailable = false;
    bool isBuddy = false;
    bool isRobot = false;
    bool isPresenceSynced = false;
    bool isNoneFriend = false;
    bool isKeloRoom = false;
    // Set by the lists that show them, never from the buddy.
    bool online = false;
    bool isPublicRoom = false;
    bool isGroup = false;
    int64_t unread = 0;
    uint64_t mentionType = 0;

private:
    std::string friendName_;
    ns::Ref<ns::Date> time_;
};
