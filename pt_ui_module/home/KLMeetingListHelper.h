#pragma once
// KLMeetingListHelper: the model behind every meetings list of the main
// window, one per process (sharedHelper). The core meeting-list bridge
// hands it the core's upcoming meetings, history and calendar events; it
// turns them into list entries, keeps the personal-meeting entry apart,
// merges calendar events into the upcoming list, groups both lists into
// days and tells its listeners (held weakly) what changed. It also starts
// or joins list entries and follows the account's calendar connection.
//
// The UI manager starts it at sign-in (validate) and stops it at sign-out
// (invalidate); both are safe to repeat. Main thread only.

#include "home/KLMeetingListing.h"

#include "KCommonUI/KLClock.h"

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLMeetingDay;
class KLMeetingListItem;

namespace ns {
class Timer;
}

// What the lists' views hear; every operation is optional.
class KLMeetingListListener {
public:
    virtual ~KLMeetingListListener() = default;
    virtual void PMIItemUpdated() {}
    virtual void meetingListUpdated() {}
    virtual void meetingListUpdateFailed() {}
    virtual void historyListUpdated() {}
    virtual void calendarConfigUpdated() {}
};

inline constexpr char kNoti_Calendar_Account_Switch[] = "Noti_Calendar_Account_Switch";

class KLMeetingListHelper : public ns::Object, public KLMeetingListing, public KLClockWatcher {
public:
    static KLMeetingListHelper* sharedHelper();
    // The module's end: the helper goes, and with it its observation.
    static void releaseShared();
    static void resetForTesting() { releaseShared(); }

    KLMeetingListHelper();
    ~KLMeetingListHelper() override;

    // --- Lifecycle -----------------------------------------------------------------------
    void validate();
    // Drops every list and the calendar snapshot.
    void invalidate();
    bool isValid() const { return valid_; }

    // --- Listeners -----------------------------------------------------------------------
    void addListener(const ns::Ref<KLMeetingListListener>& listener);
    void removeListener(const ns::Ref<KLMeetingListListener>& listener);
    // The live listeners, in the order added.
    std::vector<ns::Ref<KLMeetingListListener>> effectiveListeners();

    // --- The lists -------------------------------------------------------------------------
    const ns::Ref<KLMeetingListItem>& PMIItem() const { return PMIItem_; }
    const std::vector<ns::Ref<KLMeetingListItem>>& upcomingMeetings() const { return upcomingMeetings_; }
    const std::vector<ns::Ref<KLMeetingDay>>& upcomingMeetingDays() const { return upcomingMeetingDays_; }
    // Changes whenever the personal meeting's entry or the upcoming days are
    // replaced by ones that show differently: rows made from the same count
    // show what they would show if made again.
    uint64_t upcomingGeneration() const { return upcomingGeneration_; }
    const std::vector<ns::Ref<KLMeetingListItem>>& historyMeetings() const { return historyMeetings_; }
    const std::vector<ns::Ref<KLMeetingDay>>& historyMeetingDays() const { return historyMeetingDays_; }
    const std::optional<std::vector<ns::Ref<KLMeetingListItem>>>& calendarMeetings() const { return calendarMeetings_; }
    // The upcoming day 0; null when none.
    ns::Ref<KLMeetingDay> today() const;

    // --- Actions -------------------------------------------------------------------------------
    // Refreshes the calendar configuration once, then asks the core for the
    // upcoming meetings.
    void refreshMeetingList();
    void refreshHistoryList();
    uint64_t PMINumber();
    void copyPMINumberToPasteBoard();
    void copyPMIInvitationToPasteBoard();
    void startPMIMeeting();
    void editPMIMeeting();
    // Opens the account's calendar-connection page (https pages of known
    // hosts only) and refreshes the calendar configuration ten times.
    void addCalendar();
    // Starts or joins the entry, after the phone-call warning when a phone
    // call goes on.
    void startMeeting(const ns::Ref<KLMeetingListItem>& item);
    void startMeetingByNumber(const ns::Value& number);
    void joinMeetingByNumber(const ns::Value& number);
    void joinMeetingByVanityMeetingID(const std::string& vanityID);

    // --- Calendar connection -----------------------------------------------------------------
    bool needAddCalendarConfigItem();
    bool needShowHost();
    // Asks the profile to refresh its calendar configuration now and, for
    // count above 1, every 15 seconds until count requests were made;
    // nothing while a series with at least count requests to go runs.
    void refreshCalendarConfig(unsigned count);
    unsigned calendarRefreshesToGo() const { return refreshesToGo_; }
    bool isCalendarConfigChanged();

    // --- From the bridge -----------------------------------------------------------------------
    void refreshAfterMeetingListReady(const std::vector<ns::Ref<KXMeetingItemAdapter>>& meetings) override;
    void onListMeetingFailed(int32_t code) override;
    void refreshAfterMeetingHistoryReady(const std::vector<ns::Ref<KLHistoryItemAdapter>>& history) override;
    void onListCalendarReady(const std::vector<ns::Ref<KLCalendarItemAdapter>>& events) override;
    // The shared clock's new day: day numbers count from today, so both
    // lists are grouped again.
    void dayChanged() override;

private:
    void combineUpcomingDays();
    // The fresh entries, each replaced by an upcoming entry of the list
    // before that shows the same.
    std::vector<ns::Ref<KLMeetingListItem>> keepingShownEntries(std::vector<ns::Ref<KLMeetingListItem>> fresh) const;
    void groupHistoryDays();
    ns::Ref<KLClockWatcher> asClockWatcher();
    void removeCalendarMeetingsFromUpcoming();
    void onCalendarConfigReady();
    void stopCalendarRefresh();
    void takeCalendarSnapshot();
    template <class Member>
    void tellListeners(Member member);

    bool valid_ = false;
    ns::Ref<KLMeetingListItem> PMIItem_;
    std::vector<ns::Ref<KLMeetingListItem>> upcomingMeetings_;
    std::vector<ns::Ref<KLMeetingDay>> upcomingMeetingDays_;
    uint64_t upcomingGeneration_ = 0;
    std::vector<ns::Ref<KLMeetingListItem>> historyMeetings_;
    std::vector<ns::Ref<KLMeetingDay>> historyMeetingDays_;
    std::optional<std::vector<ns::Ref<KLMeetingListItem>>> calendarMeetings_;
    std::vector<ns::Weak<KLMeetingListListener>> listeners_;

    bool lastCalendarEnabled_ = false;
    bool lastGoogleAccess_ = false;
    bool lastOutlookAccess_ = false;
    std::optional<std::string> lastConnectedGmail_;
    std::optional<std::string> lastConnectedOutlook_;

    ns::Ref<ns::Timer> refreshTimer_;
    unsigned refreshesToGo_ = 0;
    bool observing_ = false;
};
