#pragma once
// KXMeetingListHelper: the bridge between the core's meeting lists and the
// one list controller that models them (setMeetingListController; not
// retained). Made by the loader and kept until its teardown (cleanup). It
// hears the core's list notifications and hands the controller the
// meetings, history or calendar events as adapters, built afresh on each
// call in the core's order; results that come while no controller is
// attached are dropped. The lists' actions go to its action object
// (KXMeetingListActionImp); update and delete failures become error
// notices with the core's code.

#include "home/KXMeetingListUserActionProtocol.h"

#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class KLCalendarItemAdapter;
class KLHistoryItemAdapter;
class KLMeetingListing;
class KXMeetingItemAdapter;
class KXMeetingListActionImp;

namespace ns {
class Notification;
}

class KXMeetingListHelper : public ns::Object, public KXMeetingListUserActionProtocol {
public:
    static constexpr const char* kUpdateFailedFormat = "Update Meeting Info error for meeting ID: %@, error code: %d.";
    static constexpr const char* kDeleteFailedFormat = "Cannot delete this meeting. Error code: %d.";
    // The error icon of a notice.
    static constexpr int32_t kErrorTipType = 3;

    KXMeetingListHelper();
    ~KXMeetingListHelper() override;

    // --- Lifecycle -----------------------------------------------------------------------
    // Observes the core's list notifications and makes the action object
    // (the loader calls it right after make).
    void init();
    // Stops observing, drops the action object (and its pending notice)
    // and the controller.
    virtual void cleanup();

    // --- The list controller --------------------------------------------------------------
    void setMeetingListController(KLMeetingListing* controller) { controller_ = controller; }
    KLMeetingListing* meetingListController() const { return controller_; }
    KXMeetingListActionImp* actionImp() const { return actionImp_.get(); }

    // --- The lists, read from the core on each call (empty, never missing) ----------------
    // The personal meeting is left out in the edition built for NRV.
    std::vector<ns::Ref<KXMeetingItemAdapter>> getMeetingListArray() const;
    std::vector<ns::Ref<KLHistoryItemAdapter>> getMeetingHistoryArray() const;
    // The loader's calendar helper's events; none without the helper.
    std::vector<ns::Ref<KLCalendarItemAdapter>> getCalendarListArray() const;
    ns::Ref<KXMeetingItemAdapter> getMeetingInfoByNumber(int64_t meetingNumber) const;
    ns::Ref<KLHistoryItemAdapter> getHistoryInfoByNumber(int64_t historyID) const;

    // --- Asking the core -----------------------------------------------------------------
    // The answers come back as notifications, then to the controller.
    void refreshMeetingList();
    void refreshMeetingHistory();
    void check4MeetingUpdate();
    bool isLoadingMeetingList() const;

    // --- The meeting in progress ---------------------------------------------------------
    bool isInMeeting() const;
    int64_t getActiveMeetingNumber() const;
    // Tells the controller the meeting in progress and the call status.
    void onCallStatusChanged(int32_t status);

    // --- Actions (to the action object) ---------------------------------------------------
    void onStartMeeting(int64_t meetingNumber) override;
    void onEditMeeting(int64_t meetingNumber) override;
    // Then the controller's loading animation, when it has one.
    void onDeleteMeeting(int64_t meetingNumber) override;
    void onCopyMeetingID(int64_t meetingNumber) override;
    void onCopyURL(int64_t meetingNumber) override;
    void onDeleteHistory(int64_t historyID) override;
    void onJoinMeeting(int64_t meetingNumber) override;
    void onPlayRecording(const std::string& path) override;
    void onRevealRecording(const std::string& path) override;
    void onJoinMeetingByVanityMeetingID(const std::string& vanityID) override;

    // The text as an error notice.
    void showMeetingErrorInfo(const std::string& text);
    // Whether a cloud recording's address may be opened: https on the
    // product's web domain (or a host under it), with no user part.
    static bool isCloudRecordingAddressAllowed(const std::string& address);

    // --- Edition hooks (nothing in this edition) ------------------------------------------
    void showPairRoomWindow() {}
    void initOEXNotification() {}
    void cleanupOEX() {}

private:
    void onMeetingListReady(const ns::Notification& notification);
    void onMeetingHistoryReady(const ns::Notification& notification);
    void onMeetingUpdated(const ns::Notification& notification);
    void onMeetingDeleted(const ns::Notification& notification);
    void onCalendarListReady(const ns::Notification& notification);

    KLMeetingListing* controller_ = nullptr;
    ns::Ref<KXMeetingListActionImp> actionImp_;
};
