#pragma once
// KLUserHelper: this client's own user and users by id, straight from the
// meeting core's lists, fetched at the moment of use. It keeps only the
// role counts of the last walk of the user list, until the core says the
// list changed. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class Image;
}

class IKeloQAAttendee;
class IRnxUser;
class IRnxUserList;
class KLUser;

class KLUserHelper {
public:
    // The core's user list's own user (list slot 5); null without it.
    static IRnxUser* getMySelf();
    // My id; 0 without the user list or my user.
    static int getMyUserId();
    // The id is mine, as the core compares users.
    static bool isMySelfForUserId(int userId);
    // Core slot 67 with the id (no user-list check); null without the core.
    static IRnxUser* getRnxUserById(int userId);
    // The id the user of that id now goes by in the meeting (the core may
    // have changed it on a reconnect); 0 without the user list or the user.
    static uint32_t getNodeIdByUserId(int userId);
    // My user's host and co-host flags (user slots 37, 38); NO without it.
    static bool amIHost();
    static bool amICoHost();
    static bool amIHostCoHost() { return amIHost() || amICoHost(); }
    // My interpreter role is 1.
    static bool amIInterpreter();

    // --- Questions over the listed users (KLUserHelperQueries.cpp) ----------
    // In a two-person meeting the other one's id; 0 otherwise.
    static int getPeerUserId();
    // Raised hands of the panelists in the list and of the webinar's
    // attendees, whom the core counts.
    static int getRaiseHandUserCount();
    // The name the raise-hand tip shows when one hand is raised: the first
    // panelist's with a hand up, else (when none or when that one has no
    // name) the first attendee's with a hand up and a name; empty when none.
    static std::string getTheOnlyRaiseHandUserName();

    // --- Webinar attendees (not in the user list) ------------------------------
    // The attendee record of that user id, through his JID; null without the
    // Q&A component or such an attendee.
    static IKeloQAAttendee* getWebinarUserByUserId(int userId);
    // The attendee record of that JID; null for an empty JID.
    static IKeloQAAttendee* getWebinarUserByJid(const std::string& jid);
    // The caption typist's record; null when none.
    static IRnxUser* getClosedCaptionEditorUser();
    // Telephone-only users in the list.
    static int getPureTelephoneUserCount();
    // The other participants (not view-only attendees and, from the main
    // meeting, not in breakout rooms) whose client supports remote support
    // by automatic share / by automatic restart; empty when none.
    static std::vector<int> getSupportAutoShareUsersIdArray();
    static std::vector<int> getSupportAutoRebootUsersIdArray();
    // The user whose share I receive supports automatic share.
    static bool isSendingShareUserSupportAutoShare();
    // NO for an empty array or the id 0; else the array holds the same user.
    static bool isContainUser(const std::vector<int>& userIds, int userId);

    // --- Counts over the listed users (outside a breakout session, users in
    // breakout rooms are not counted); 0 and zero counts without a list ----------
    // The total; the users sending video and those without.
    static int getAllUserCount(int& sendingVideo, int& noVideo);
    // The total, leaving out view-only users without temporary talk; each
    // counted user also goes to the first that applies of: waiting room,
    // host, co-host, temporary talk. Kept from the last walk while the
    // core's change number of the list (list slot 900) and the breakout
    // session stay the same, so an unchanged meeting is not walked again.
    static int getAllUserCount(int& host, int& coHost, int& waiting, int& tempTalk);

    // One refresh pass (the panel's and the toolbar's counts of one update),
    // for a core that numbers no changes of its list: while a pass lives,
    // the four-counter getAllUserCount and getPanelistRaiseHandUserCount
    // answer from one walk of the user list, made at the first ask. A pass
    // inside a pass shares the outer one. Main thread only; nothing outlives
    // the pass.
    class CountsPass {
    public:
        CountsPass();
        ~CountsPass();
        CountsPass(const CountsPass&) = delete;
        CountsPass& operator=(const CountsPass&) = delete;

    private:
        bool outer_ = false;
    };
    // How many walks of the user list the four-counter count and the
    // panelists' hands made so far (for measuring a refresh's cost).
    static uint64_t countWalksForBench();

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

    // --- Records (KLUserHelperRecords.cpp); each answer is read afresh -----------------
    // The core's user list (conference API slot 99); null without it.
    static IRnxUserList* getRnxUserList();
    // The user signed in with that e-mail (list slot 19); null without one.
    static IRnxUser* getLoginUserByEmail(const std::string& email);
    // The first user in list order whose display name equals the name.
    static IRnxUser* getRnxUserByUserName(const std::string& name);
    // The user's avatar picture (slot 24, downloaded flag slot 25): nil for
    // an empty path, else the picture or the default avatar.
    static ns::Ref<ns::Image> getAvatarByRnxUser(IRnxUser* user);
    // The user's LinkedIn address (slot 74); nil when empty or not a URL.
    static std::optional<std::string> getLinkedInURLByUserID(int userId);
    // The local user's attendee record (by my JID); null without it.
    static IKeloQAAttendee* getMyWebinarUser();
    // Entries of the attendees the Q&A component matches to the key (slot
    // 43), in its order; nil without the component.
    static std::optional<std::vector<ns::Ref<KLUser>>> getFilterBuddyListByKey(const std::string& key);

    // Questions about one user; NO when the user is missing.
    static bool userVideoCanMuteByHostWithId(int userId);
    static bool userVideoCanUnmuteByHostWithId(int userId);
    static bool isPureComputerAudioSharingByUserID(int userId);
    // NO for hidden, waiting, view-only or telephone-only users; else bit 1
    // of the capabilities.
    static bool isUserSupportDoRemoteControlByUserId(int userId);
    static bool needShowUserAsGuest(int userId);
    // A share source exists for the user.
    static bool isUserSendingShareByUserId(int userId);

    // About me and the meeting.
    static uint32_t getMyAttendeeId();
    static bool amIBOModerator();
    static bool amIOriginalHost();
    static bool amIMasterConfHost();
    static bool isGuestFeatureEnable();
    static bool isLinkedInSwitchOn();
    // The sender of the share I receive supports automatic restart.
    static bool isSendingShareUserSupportAutoReboot();
    // The user sharing computer sound only (share API slot 124); 0 for none.
    static uint32_t getPureComputerAudioSharingUserID();

    // Counts and lists (breakout-aware where the list or count says so).
    static int getPanelistRaiseHandUserCount();
    static int getWebinarAttendeeRaiseHandUserCount();
    static int getEnableVotePanelistCount();
    // Waiting-room users (not view-only), in list order; nil without a list.
    static std::optional<std::vector<ns::Ref<KLUser>>> getWaitingUsersArray();
    static int getWaitingUserCount();
    // The first waiting user's id; all bits set when there is none.
    static constexpr uint32_t kNoWaitingUserId = 0xFFFFFFFFu;
    static uint32_t getFirstWaitingUserId();
    // Ids of the remote-control list's users (breakout-aware); nil without
    // the core or that list.
    static std::optional<std::vector<int>> getCanRemoteControlUserIdArray();

private:
    // The other listed users, not view-only, with the capability bit.
    static std::vector<int> supportingUsers(uint32_t capability);
};
