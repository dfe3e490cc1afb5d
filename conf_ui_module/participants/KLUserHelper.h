#pragma once
// KLUserHelper: this client's own user and users by id, straight from the
// meeting core's lists, fetched at the moment of use. Stateless; main thread
// only.

class IRnxUser;

class KLUserHelper {
public:
    // The core's user list's own user (list slot 5); null without it.
    static IRnxUser* getMySelf();
    // Core slot 67 with the id (no user-list check); null without the core.
    static IRnxUser* getRnxUserById(int userId);
    // My user's host and co-host flags (user slots 37, 38); NO without it.
    static bool amIHost();
    static bool amICoHost();
};
