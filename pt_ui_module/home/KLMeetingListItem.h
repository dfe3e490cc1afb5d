#pragma once
// KLMeetingListItem: one entry of the meetings lists, filled once from a
// scheduled meeting, a history entry or a calendar event (itemWithAdapter),
// or made as a pseudo entry (separator, filter row, clicked reminder). It
// computes the texts the views show. A value object: a field never set
// reads as empty, 0 or false; dates are nullopt when the source had none.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLCalendarItemAdapter;
class KLHistoryItemAdapter;
class KXMeetingItemAdapter;

class KLMeetingListItem : public ns::Object {
public:
    enum Type : uint32_t { kTypePseudo = 0, kTypeScheduled = 1, kTypeHistory = 2, kTypeCalendar = 4 };

    // --- Making entries ---------------------------------------------------------------------
    // An entry filled from a meeting, history or calendar adapter; a blank
    // one (type 0) for anything else.
    static ns::Ref<KLMeetingListItem> itemWithAdapter(ns::Object* adapter);
    void initWithAdapter(ns::Object* adapter);
    static ns::Ref<KLMeetingListItem> lineItem();
    static ns::Ref<KLMeetingListItem> filterItem();
    // A calendar meeting with those values (a clicked reminder).
    static ns::Ref<KLMeetingListItem> reminderItemWithNumber(int64_t number, std::string encodedPassword,
                                                            std::string vanityMeetingID);

    // Whether every field equals the other entry's, so that a list may keep
    // this one in its place and show exactly what the other would.
    bool showsSameAs(const KLMeetingListItem& other) const;

    // --- Whether the user is in a meeting (this one) ---------------------------------------
    static bool isUserInMeeting();
    bool isInMeeting() const;

    // --- Display texts ---------------------------------------------------------------------------
    std::string desNumber() const;
    std::string desNumberWithLabel() const;
    std::string desDuration() const;
    std::string desJoinTime() const;
    std::string desPath() const;
    std::string detail() const;
    // The place the meeting is held; empty when none.
    // Least form: the adapters hand over no location yet, so only a
    // location set on the entry shows.
    std::string desLocation() const { return location; }

    // --- Fields -------------------------------------------------------------------------------------
    uint32_t type = kTypePseudo;
    std::string topic;
    // The far future for a recurring meeting without a fixed time.
    std::optional<ns::Date> dateStart;
    std::optional<ns::Date> dateEnd;
    // Seconds.
    double duration = 0;
    int64_t numberOfMeeting = 0;
    int64_t originalMeetingNumber = 0;
    int64_t originalMeetingNumberOrNumberOfMeeting = 0;
    bool isPMI = false;
    bool isPMIItem = false;
    bool hostVideoOff = false;
    bool amIHost = false;
    bool isWebinar = false;
    bool isRecurring = false;
    bool isWebRecurring = false;
    bool isAllDayEvent = false;
    bool isFromCalendar = false;
    bool isNonKeloEvent = false;
    bool isCMR = false;
    std::vector<std::string> recordedPaths;
    std::string recordedPath;
    std::string invitation;
    std::string desHost;
    std::string location;
    std::string vanityMeetingID;
    std::string encodedPassword;
    bool isLineItem = false;
    bool isFilterItem = false;

private:
    void fillFromMeeting(KXMeetingItemAdapter& adapter);
    void fillFromHistory(KLHistoryItemAdapter& adapter);
    void fillFromCalendar(KLCalendarItemAdapter& adapter);
};
