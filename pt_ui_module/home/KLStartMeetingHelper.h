#pragma once
// KLStartMeetingHelper: starts instant and scheduled meetings, owned by the
// UI manager (its startMeetingHelper) and released at teardown without a
// message.
//
// So far it starts nothing; it joins with the meetings feature.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLBuddyAdapter;
class KLMeetingListItem;
class KXStartMeetingConfirmWindowController;

inline constexpr char kKLUserDefaultMeetingStartWithVideo[] = "kKLUserDefaultMeetingStartWithVideo";

class KLStartMeetingHelper : public ns::Object {
public:
    KLStartMeetingHelper();
    ~KLStartMeetingHelper() override;

    // An instant meeting with or without video, through the UI manager's
    // helper (nothing without one); while scheduled meetings are about to
    // begin, the confirmation comes first.
    static void startVideoMeeting();
    static void startNoVideoMeeting();
    // Whether instant meetings start with video: the user default, YES
    // when it was never set.
    static bool defaultMeetStartWithVideo();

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

    // The instant start itself.
    // Least form: only traced; the start through the core comes with the
    // rest of the start meeting helper.
    virtual void onStartVideoMeeting();
    virtual void onStartNoVideoMeeting();

    // An instant video meeting with a contact (a room device is called in).
    static void startVideoMeetingWithBuddy(KLBuddyAdapter* buddy);
    virtual void onStartVideoMeetingWithBuddy(KLBuddyAdapter* buddy);
    const std::string& lastBuddyMeetingJid() const { return lastBuddyMeetingJid_; }

    // --- Meetings of a contact, a number or a list ------------------------------
    // In a meeting, invites the contact into it; otherwise starts an instant
    // meeting with the contact. Nothing for an empty id.
    static void inviteMeetingWithFriendJid(const std::string& jid);
    // Starts the user's meeting of that number (after the phone-call warning
    // during a phone call); nothing for a number not above 0.
    static void startWithMeetingId(int64_t meetingNumber);
    // A calendar item is joined by number and encoded password, or by its
    // personal link name when it has no number; another item is started by
    // its number. Nothing for null.
    static void startMeeting(const ns::Ref<KLMeetingListItem>& item);

private:
    std::string lastBuddyMeetingJid_;
    ns::Ref<KXStartMeetingConfirmWindowController> startMeetingConfirmWindowController_;
};
