#pragma once
// KXMeetingListHelper: the bridge between the core's meeting lists and the
// one delegate that models them (setMeetingListController; not retained).
// Made by the loader and kept until its teardown. It hears the core's list
// notifications and hands the delegate the meetings, history or calendar
// events as adapters; it also starts, joins and copies meetings for the
// lists.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLMeetingListing;

class KXMeetingListHelper : public ns::Object {
public:
    KXMeetingListHelper();
    ~KXMeetingListHelper() override;

    // Starts observing the core's list notifications (the loader calls it
    // right after make).
    void init();
    virtual void cleanup();

    // --- The delegate ------------------------------------------------------------------
    void setMeetingListController(KLMeetingListing* controller) { controller_ = controller; }
    KLMeetingListing* meetingListController() const { return controller_; }

    // --- Asking the core ---------------------------------------------------------------
    // The answers come back as notifications, then to the delegate.
    void refreshMeetingList();
    void refreshMeetingHistory();
    void onStartMeeting(int64_t meetingNumber);
    // Joins under the signed-in user's name, without a password.
    void onJoinMeeting(int64_t meetingNumber);
    void onJoinMeetingByVanityMeetingID(const std::string& vanityID);
    // The number, respectively the invitation with time, on the general
    // pasteboard.
    void onCopyMeetingID(int64_t meetingNumber);
    void onCopyURL(int64_t meetingNumber);

    // --- The meeting in progress -------------------------------------------------------
    bool isInMeeting() const;
    int64_t getActiveMeetingNumber() const;

private:
    void onMeetingListReady(int32_t result);
    void onMeetingHistoryReady();
    void onCalendarListReady(int32_t result);

    KLMeetingListing* controller_ = nullptr;
};
