#pragma once
// KLUser: one entry of the participant lists. It keeps only the user id and,
// for a webinar attendee, the JID, and finds the live core user again each
// time it is asked, so a list never holds a core pointer. Entries have no
// equality of their own: lists compare ids through the core's same-user test
// and attendees by JID. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class IKeloQAAttendee;
class IRnxUser;

class KLUser : public ns::Object {
public:
    KLUser() = default;
    // The designated form: the id and a copy of the JID.
    KLUser(uint32_t userId, std::optional<std::string> userJid) : userId_(userId), userJid_(std::move(userJid)) {}

    // --- Making entries -------------------------------------------------------------
    static ns::Ref<KLUser> initWithUserId(uint32_t userId) { return ns::make<KLUser>(userId, std::nullopt); }
    static ns::Ref<KLUser> initWithUserJid(const std::string& jid) { return ns::make<KLUser>(0u, jid); }
    // The core user's id (slot 13); id 0 for null.
    static ns::Ref<KLUser> initWithRnxUser(IRnxUser* user);
    // A webinar attendee with a JID: his id (record slot 3) and JID; id 0 and
    // no JID for a null record or an empty JID.
    static ns::Ref<KLUser> initWithBuddy(IKeloQAAttendee* attendee);

    // --- Queries ------------------------------------------------------------------------
    uint32_t userId() const { return userId_; }
    // Nil for entries made from a core user or an id.
    const std::optional<std::string>& userJid() const { return userJid_; }
    // The live core user of the id, or null.
    IRnxUser* getRnxUser() const;

private:
    uint32_t userId_ = 0;
    std::optional<std::string> userJid_;
};
