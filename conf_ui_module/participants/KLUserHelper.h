#pragma once
// KLUserHelper: this client's own user and users by id, straight from the
// meeting core's lists, fetched at the moment of use. Stateless; main thread
// only.

#include <string>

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

    // --- Counts over the listed users (outside a breakout session, users in
    // breakout rooms are not counted); 0 and zero counts without a list ----------
    // The total; the users sending video and those without.
    static int getAllUserCount(int& sendingVideo, int& noVideo);
    // The total; co-hosts, users held in the waiting room and temporary
    // talkers (none are told apart yet: 0).
    static int getAllUserCount(int& coHost, int& waiting, int& tempTalk);
    // A participant who has left (list slot 4); null without it.
    static IRnxUser* getLeftUserById(int userId);
    // The display name (user slot 19); empty when it has none or there is
    // no such user.
    static std::string getUserNameByRnxUser(IRnxUser* user);
    static std::string getUserNameById(int userId);
    static std::string getLeftUserNameById(int userId);
    // Everyone in the meeting, this client included (meeting slot 90 with
    // 0, 0); 0 without the core.
    static int getAllUserCount();

    // --- The side panel's participant count (KLUserHelperSidePanel.cpp) ---
    // Everyone outside the waiting room (meeting slot 92 with 0); 0 without
    // the core.
    static int getUserCountWithoutWaiting();

    // --- The participant ID (KLUserHelperParticipantID.cpp) -------------------------
    // NO for a view-only attendee, with a telephony service provider or
    // without telephony; else YES.
    static bool isEnableParticipantID();
};
