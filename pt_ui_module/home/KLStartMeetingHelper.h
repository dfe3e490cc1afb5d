#pragma once
// KLStartMeetingHelper: the one place through which the main window starts
// and joins meetings outside the join dialog: instant meetings with or
// without video, meetings with a contact, a room device or a channel's
// members, invitations into the meeting in progress, scheduled meetings by
// number, joins by number or personal link name, companion-mode joins and
// the items of the meeting lists. Owned by the UI manager (its
// startMeetingHelper) and released at teardown without a message.
//
// Every guarded operation first asks the cloud-phone warning: during a
// phone call it stops there, and the user's Continue hangs up and runs the
// same operation again with the same argument. A core result of 8 from a
// start or an invitation asks the update manager for the new-version
// window. It owns the user's choice to start instant meetings with video.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Window;
}
class KLBuddyAdapter;
class KLMeetingListItem;
class KXStartMeetingConfirmWindowController;

inline constexpr char kKLUserDefaultMeetingStartWithVideo[] = "kKLUserDefaultMeetingStartWithVideo";
// Posted (object nil) after the video choice was written.
inline constexpr char kIM_StartMeetWithVideoUpdate[] = "kIM_StartMeetWithVideoUpdate";
// Posted (object the helper class, here nil) for every meeting started with
// a contact, so that the call history can record it.
inline constexpr char kKLUserStartedMeetingNotification[] = "KLUserStartedMeetingNotification";
inline constexpr char kKLUserStartedMeetingBuddyKey[] = "buddy";
inline constexpr char kKLUserStartedMeetingOnlyAudioKey[] = "OnlyAudio";
// Brings the meeting window to the front, in the meeting module.
inline constexpr char kNoti_PTBringConfWindowFront[] = "Noti_PTBringConfWindowFront";
// The host's way to a channel's meeting items while the session menu that
// offers them is not on screen: "channel-meeting video|audio|invite ID".
inline constexpr const char* kHostActionChannelMeeting = "channel-meeting";

class KLStartMeetingHelper : public ns::Object {
public:
    // The invitation the core fills with the caller and the join link.
    static constexpr const char* kInvitationTemplate = "%s is calling you from Kelo, click link to join.\r\n%s";
    // Main-window commands of the core's log.
    static constexpr int32_t kUICommandStart = 4;
    static constexpr int32_t kUICommandBackToMeeting = 8;
    // Core result that asks for a newer client.
    static constexpr int64_t kResultNeedsNewVersion = 8;

    KLStartMeetingHelper();
    ~KLStartMeetingHelper() override;

    // The UI manager's helper; null without one.
    static KLStartMeetingHelper* shareInstance();

    // --- Instant meetings -----------------------------------------------------------

    // With or without video, through the UI manager's helper (nothing
    // without one); while scheduled meetings are about to begin, the
    // confirmation comes first.
    static void startVideoMeeting();
    static void startNoVideoMeeting();
    // One of the two by the user's video choice.
    static void startMeeting();
    // Whether instant meetings start with video: the user default, YES
    // when it was never set.
    static bool defaultMeetStartWithVideo();
    // Stores the choice and tells the views that show it.
    static void setDefaultMeetStartWithVideo(bool withVideo);

    // Shows the confirmation (type 1 video, 0 without) when scheduled
    // meetings are about to begin and the user is in no meeting; true when
    // it is showing. The user's choice starts the instant meeting or the
    // chosen one.
    bool tryShowStartMeetingConfirmWithType(int32_t type);
    // Detaches the confirmation from the main window and drops it.
    void removeAndCleanStartMeetingConfirm();
    KXStartMeetingConfirmWindowController* startMeetingConfirmWindowController() const
    {
        return startMeetingConfirmWindowController_.get();
    }

    // The instant start itself: in a meeting, the meeting window comes
    // forward instead.
    virtual void onStartVideoMeeting();
    virtual void onStartNoVideoMeeting();

    // --- Contacts and channels ----------------------------------------------------------

    // The contact of a JID, by the video choice or as named.
    static void startMeetingWithFriendJid(const std::string& jid);
    static void startVideoMeetingWithFriendJid(const std::string& jid);
    static void startNoVideoMeetingWithFriendJid(const std::string& jid);
    // In a meeting, invites the contact into it; otherwise starts a
    // meeting with the contact by the video choice.
    static void inviteMeetingWithFriendJid(const std::string& jid);
    // Nothing for null.
    static void startVideoMeetingWithBuddy(const ns::Ref<KLBuddyAdapter>& buddy);
    static void startNoVideoMeetingWithBuddy(const ns::Ref<KLBuddyAdapter>& buddy);
    // A meeting with one contact; in a meeting the contact is invited (a
    // room device called in), or the meeting window comes forward when the
    // contact is in it already.
    static void startMeetingWithVideo(bool withVideo, const ns::Ref<KLBuddyAdapter>& buddy);
    // Invites the contact into the meeting in progress; nothing outside one.
    static void inviteMeetingWithBuddy(const ns::Ref<KLBuddyAdapter>& buddy);
    // A meeting with every member of a channel, after the group sheet on the
    // window (the main window when null); in a meeting the members are
    // invited instead, and an invitation outside a meeting starts one.
    static void startMeetingWithChannelId(const std::string& channelId, ns::Window* window);
    static void startVideoMeetingWithChannelId(const std::string& channelId, ns::Window* window);
    static void startNoVideoMeetingWithChannelId(const std::string& channelId, ns::Window* window);
    static void inviteMeetingWithChannelId(const std::string& channelId, ns::Window* window);

    // --- Numbers, links and list items ------------------------------------------------------

    // Starts the user's scheduled meeting of that number; nothing for a
    // number not above 0.
    static void startWithMeetingId(int64_t meetingNumber);
    // Joins under the signed-in user's name; nothing for a number not above 0.
    static void joinMeetingByNumber(int64_t meetingNumber);
    static void joinMeetingByNumber(int64_t meetingNumber, const std::string& password);
    // Joins by personal link name; nothing for an empty one.
    static void joinMeetingByVanityMeetingID(const std::string& vanityID);
    static void joinMeetingByVanityMeetingID(const std::string& vanityID, const std::string& password);
    static bool isJoinMeetingByCompanionModeEnabled();
    // Joins the item's meeting in companion mode; nothing for null.
    static void joinMeetingByCompanionModeWithItem(const ns::Ref<KLMeetingListItem>& item);
    // A calendar item is joined by number and encoded password, or by its
    // personal link name when it has no number; another item is started by
    // its number. Nothing for null.
    static void startMeeting(const ns::Ref<KLMeetingListItem>& item);
    // Tells the call history of a meeting started with the contact.
    static void postNotificationToAddCallHistory(const ns::Ref<KLBuddyAdapter>& buddy, bool onlyAudio);

private:
    void startInstantMeeting(bool withVideo);

    ns::Ref<KXStartMeetingConfirmWindowController> startMeetingConfirmWindowController_;
};
