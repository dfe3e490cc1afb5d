// The meeting helper, the meeting item, the history entry and the app
// interface's meeting operations sit at the slots the core answers them by.
#include "core/ICVMeetingItem.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTCallOutObject.h"
#include "core/ICVPTMeetingHelper.h"
#include "core/IKLMeetingHistory.h"

#include "rnxlib/RnxTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each entry pairs a method with the position it must hold in the interface's method table, so the
// test checks declaration order and not behaviour. The numbers have gaps: slots 5, 6, 13 and 14,
// for example, have no entry. A change that keeps every position there goes unnoticed, but adding
// or removing a virtual method still moves the listed ones behind it.
TEST(MeetingSlotTest, MeetingHelper)
{
    using H = ICVPTMeetingHelper;
    // A shifted table still compiles, which is why the numbers are spelled out. With one virtual
    // method added ahead of slot 8, CreateMeetingItem would move to 9, the slot the core answers
    // as DestroyMeetingItem.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(H, GetMeetingItemByID, 2), RNX_EXPECTED_SLOT(H, GetMeetingItemByNumber, 3),
        RNX_EXPECTED_SLOT(H, GetMeetingItemByNO, 4), RNX_EXPECTED_SLOT(H, CheckCloseUpcomingMeeting, 7),
        RNX_EXPECTED_SLOT(H, CreateMeetingItem, 8), RNX_EXPECTED_SLOT(H, DestroyMeetingItem, 9),
        RNX_EXPECTED_SLOT(H, ScheduleMeeting, 10), RNX_EXPECTED_SLOT(H, UpdateMeeting, 11),
        RNX_EXPECTED_SLOT(H, CommitDefaultMeetingTopic, 12), RNX_EXPECTED_SLOT(H, DeleteMeeting, 15),
        RNX_EXPECTED_SLOT(H, RequestMeetingInfo, 16), RNX_EXPECTED_SLOT(H, RequestMeetingStatus, 17),
        RNX_EXPECTED_SLOT(H, CreateIcsFile, 18), RNX_EXPECTED_SLOT(H, AddToCalendar, 19),
        RNX_EXPECTED_SLOT(H, ListMeetingUpcoming, 20), RNX_EXPECTED_SLOT(H, IsLoadingMeetingList, 21),
        RNX_EXPECTED_SLOT(H, ListMeetingHistory, 22), RNX_EXPECTED_SLOT(H, AppendKXKToURL, 24),
        RNX_EXPECTED_SLOT(H, ModifyPersonalMeetingID, 36), RNX_EXPECTED_SLOT(H, ShouldAlwaysUsePMI, 37),
        RNX_EXPECTED_SLOT(H, EnableAlwaysUsePMI, 38), RNX_EXPECTED_SLOT(H, GetPMINumber, 39),
        RNX_EXPECTED_SLOT(H, DeleteHistory, 45), RNX_EXPECTED_SLOT(H, ClearAllHistories, 46),
        RNX_EXPECTED_SLOT(H, EditWebinar, 47), RNX_EXPECTED_SLOT(H, GetHistoryCount, 49),
        RNX_EXPECTED_SLOT(H, GetHistoryAt, 50), RNX_EXPECTED_SLOT(H, GetHistoryByID, 51),
        RNX_EXPECTED_SLOT(H, CheckIfNeedToListUpcomingMeeting, 53), RNX_EXPECTED_SLOT(H, SendMeetingParingCode, 54),
        RNX_EXPECTED_SLOT(H, SetL10String, 55), RNX_EXPECTED_SLOT(H, SetDefaultMeetingTopic, 56),
        RNX_EXPECTED_SLOT(H, SetFilterPerson, 67), RNX_EXPECTED_SLOT(H, GetMeetingCount, 68),
        RNX_EXPECTED_SLOT(H, GetMeetingItemAt, 69), RNX_EXPECTED_SLOT(H, CloneMeetingItem, 74),
        RNX_EXPECTED_SLOT(H, GetRoomDevices, 75), RNX_EXPECTED_SLOT(H, CallRoomDevice, 76),
        RNX_EXPECTED_SLOT(H, CancelCallRoomDevice, 77), RNX_EXPECTED_SLOT(H, IsCallingRoomDevice, 78),
        RNX_EXPECTED_SLOT(H, GetCallingRoomDeviceStatus, 79), RNX_EXPECTED_SLOT(H, RequestGoogleCalendarEvents, 80),
        RNX_EXPECTED_SLOT(H, GetOutlookCalendarEvents, 84), RNX_EXPECTED_SLOT(H, TakeCalendarEventOfMeeting, 86),
        RNX_EXPECTED_SLOT(H, RequestPersonalMeetingDetails, 87),
    });
}

// The entry is read through this table alone, so a getter in the wrong place would return another
// field's value instead of failing. The alias keeps the class name short in the entries, where it
// is the first argument.
TEST(MeetingSlotTest, HistoryEntry)
{
    using E = IKLMeetingHistory;
    // The pattern of failures tells what moved. An extra virtual method near the top pushes each
    // later entry off by one, while two methods that changed places fail only in their own
    // entries. Slots 13 to 17 are listed without a gap, so a swap among them shows up.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(E, GetType, 2), RNX_EXPECTED_SLOT(E, GetMeetingNumber, 5),
        RNX_EXPECTED_SLOT(E, GetMeetingTopic, 7), RNX_EXPECTED_SLOT(E, GetJoinedTime, 9),
        RNX_EXPECTED_SLOT(E, GetDurationInMinutes, 11), RNX_EXPECTED_SLOT(E, GetParticipantCount, 13),
        RNX_EXPECTED_SLOT(E, GetParticipantAt, 14), RNX_EXPECTED_SLOT(E, GetHistoryID, 15),
        RNX_EXPECTED_SLOT(E, HasRecording, 16), RNX_EXPECTED_SLOT(E, GetRecordingPath, 17),
        RNX_EXPECTED_SLOT(E, IsCMR, 20),
    });
}

// One list can cover several interfaces because each entry names its own class. Slot numbers count
// separately for each of them, so 116 in ICVPTAppHelperAPI has nothing to do with the meeting
// item's numbering.
TEST(MeetingSlotTest, MeetingItemFieldsAndTheAppInterface)
{
    using I = ICVMeetingItem;
    // GetMeetingPassword is expected at 161 in both ICVMeetingItem and ICVPTCallOutObject, so a
    // change that moves it in one has to be matched in the other. A getter and its setter need not
    // be neighbours: SetStartTime is at 11 and GetStartTime at 30, while GetInviteEmailSubject and
    // SetInviteEmailSubject take 131 and 132.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(I, SetTopic, 2), RNX_EXPECTED_SLOT(I, SetStartTime, 11), RNX_EXPECTED_SLOT(I, SetToken, 13),
        RNX_EXPECTED_SLOT(I, AddAttendeeInfo, 17), RNX_EXPECTED_SLOT(I, GetStartTime, 30),
        RNX_EXPECTED_SLOT(I, IsTodayMeeting, 67), RNX_EXPECTED_SLOT(I, GetTimeZoneID, 76),
        RNX_EXPECTED_SLOT(I, TurnOnSelfTelephony, 89), RNX_EXPECTED_SLOT(I, IsWebinar, 96),
        RNX_EXPECTED_SLOT(I, IsWebRecurring, 97), RNX_EXPECTED_SLOT(I, IsUsePMIAsMeetingID, 101),
        RNX_EXPECTED_SLOT(I, GetMeetingKind, 105), RNX_EXPECTED_SLOT(I, GetInviteEmailSubject, 131),
        RNX_EXPECTED_SLOT(I, SetInviteEmailSubject, 132), RNX_EXPECTED_SLOT(I, GetMeetingPassword, 161),
        RNX_EXPECTED_SLOT(I, GetAlternateHosts, 172), RNX_EXPECTED_SLOT(I, SetTrackingFields, 184),
        RNX_EXPECTED_SLOT(I, GetTspMergeCode, 186), RNX_EXPECTED_SLOT(I, SetEnableAutoRecordingMtgLevelFirst, 197),
        RNX_EXPECTED_SLOT(I, GetAvailableDialinCountries, 222), RNX_EXPECTED_SLOT(I, GetSelectedTspAccount, 228),
        RNX_EXPECTED_SLOT(I, SetInterpreters, 255), RNX_EXPECTED_SLOT(I, IsAllDayEvent, 258),
        RNX_EXPECTED_SLOT(I, GetPluginIntegrationURL, 259),
        RNX_EXPECTED_SLOT(I, GetCallOutType, 260),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, NavigateVendorURL, 116),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetJoinURL, 119),
        RNX_EXPECTED_SLOT(ICVPTUICommandLogAPI, CallingWindow, 10),
        RNX_EXPECTED_SLOT(ICVPTUICommandLogAPI, StartMeeting, 35),
        RNX_EXPECTED_SLOT(ICVPTUICommandLogAPI, StartScheduleConfirm, 36),
        RNX_EXPECTED_SLOT(ICVPTUICommandLogAPI, JoinMeetingByURL, 37),
        RNX_EXPECTED_SLOT(ICVPTUICommandLogAPI, GetMeetingExtInfoState, 45),
        RNX_EXPECTED_SLOT(ICVPTCallOutObject, GetCallOutCountries, 145),
        RNX_EXPECTED_SLOT(ICVPTCallOutObject, GetMeetingPassword, 161),
    });
}

} // namespace
