#pragma once
// KXFriend: the older contact model that search results and the friend
// lists show, a plain value copy of a KLBuddyAdapter made by initWithBuddy.
// Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLBuddyAdapter;

namespace ns {
class Date;
}

class KXFriend : public ns::Object {
public:
    // A friend copied from the buddy; null for a null buddy.
    static ns::Ref<KXFriend> initWithBuddy(const KLBuddyAdapter* buddy);

    // The display name: the screen name, else the e-mail address.
    const std::string& friendName() const { return friendName_; }
    // The date of the last message; null until set.
    const ns::Ref<ns::Date>& time() const { return time_; }
    void setTime(ns::Ref<ns::Date> time) { time_ = std::move(time); }

    std::string JID;
    std::string email;
    std::string vanityUrl;
    int64_t presence = 0;
    int32_t presenceStatus = 0;
    bool isMobileOnline = false;
    bool isDesktopOnline = false;
    bool isPending = false;
    bool isBuddy = false;
    bool isKeloRoom = false;
    bool isRobot = false;

private:
    std::string friendName_;
    ns::Ref<ns::Date> time_;
};
