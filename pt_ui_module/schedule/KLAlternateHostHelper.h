#pragma once
// KLAlternateHostHelper: what the alternative-host fields of the schedule
// form and the personal meeting ID page share: the contact name shown for
// an address, the text naming the hosts the core refused, and the history
// of typed addresses that later searches offer again (user defaults,
// "InputAlternateHostHistory"). It keeps no state of its own. The history
// keeps the newest kInputAlternateHostHistoryLimit addresses and is
// cleared when the user signs out, so the next person signing in on the
// machine is not offered someone else's addresses. Main thread only.

#include "ns/Object.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char kInputAlternateHostHistoryKey[] = "InputAlternateHostHistory";
inline constexpr const char kLNScheduleFailedIncorrectAlternativeHostsDescription[] =
    "LN_Schedule_Failed_Incorrect_Alternative_Hosts_Description_18144";

class KLAlternateHostHelper : public ns::Object {
public:
    // The most addresses the history keeps; adding more drops the oldest.
    static constexpr size_t kInputAlternateHostHistoryLimit = 50;

    static KLAlternateHostHelper* sharedInstance();

    // --- Contacts -----------------------------------------------------------------

    // The screen name of the contact of the address's first JID; "" without
    // a messenger, a JID, a contact or a name.
    std::string getAlternateHostDisplayNameByEmail(const std::string& email);
    // Whether the address's first JID (or "" when it has none) names a
    // contact; NO for "" and without a messenger.
    bool isExistedInBuddies(const std::string& email);

    // --- Rejected hosts --------------------------------------------------------------

    // The core lists the hosts it refused as "address#reason,address#reason":
    // the localized description, one space, then the addresses joined by "; ".
    std::string getAlternateHostDisplayError(const std::string& coreError);

    // --- Typed-address history -------------------------------------------------------

    // Appends the non-empty addresses not yet held (ignoring case), keeps
    // the newest kInputAlternateHostHistoryLimit, stores and synchronises.
    void addToInputAlternateHostHistory(const std::vector<std::string>& emails);
    // The stored addresses, oldest first; nil when none were stored. Entries
    // that are not strings (a damaged store) are left out.
    std::optional<std::vector<std::string>> getInputAlternateHostHistory();
    bool hasExistedInInputAlternateHostHistory(const std::string& email);
    // Forgets every remembered address and synchronises.
    void clearInputAlternateHostHistory();
};
