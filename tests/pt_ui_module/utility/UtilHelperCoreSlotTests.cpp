// The core operations the utility helper calls sit at the positions the
// core calls them by.
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTBreakoutInfo.h"
#include "core/ICVPTCallOutObject.h"
#include "core/ICVPTMeetingHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxRecordAPI.h"
#include "core/IRnxVideoAPI.h"
#include "core/ISCVPTUserProfile.h"

#include "rnxlib/RnxTestSupport.h"

#include <gtest/gtest.h>

namespace {

using rnxtest::VtableSlot;

TEST(UtilHelperCoreSlotTest, OperationsKeepTheirSlots)
{
    struct Case {
        const char* name;
        size_t slot;
        size_t expected;
    };
#define UTIL_SLOT(Interface, Method, n) Case{#Interface "::" #Method, VtableSlot(&Interface::Method), n}
    const Case cases[] = {
        UTIL_SLOT(ICVPTAppHelperAPI, GetTeleConfInfo, 47),
        UTIL_SLOT(ICVPTAppHelperAPI, GetH323Password, 49),
        UTIL_SLOT(ICVPTAppHelperAPI, GetCallOutObject, 53),
        UTIL_SLOT(ICVPTAppHelperAPI, GetBreakoutInfo, 54),
        UTIL_SLOT(ICVPTAppHelperAPI, IsMultiJoinSubProcess, 56),
        UTIL_SLOT(ICVPTAppHelperAPI, IsPTJoinByWeb, 70),
        UTIL_SLOT(ICVPTAppHelperAPI, ParseProxyURL, 71),
        UTIL_SLOT(ICVPTAppHelperAPI, GetUserDisplayName, 100),
        UTIL_SLOT(ICVPTAppHelperAPI, RetrieveAccountInfo, 101),
        UTIL_SLOT(ICVPTAppHelperAPI, NavWebWithDefaultBrowser, 107),
        UTIL_SLOT(ICVPTAppHelperAPI, IsFeedbackOff, 158),
        UTIL_SLOT(ICVPTAppHelperAPI, IsRecordOff, 159),
        UTIL_SLOT(ICVPTAppHelperAPI, IsSupportCMR, 160),
        UTIL_SLOT(ICVPTAppHelperAPI, IsKeloAutoUpdateDisabled, 195),
        UTIL_SLOT(ICVPTAppHelperAPI, IsEnableJoinMultiMeeting, 197),
        UTIL_SLOT(ICVPTCallAPI, GetActiveMeetingNo, 3),
        UTIL_SLOT(ICVPTCallAPI, DirectShareRequest, 39),
        UTIL_SLOT(ICVPTCallAPI, GetDirectShareStatus, 40),
        UTIL_SLOT(ICVPTCallAPI, GetDirectSharingRoomName, 41),
        UTIL_SLOT(ICVPTCallAPI, SetPresentToRoomAudioOn, 42),
        UTIL_SLOT(ICVPTCallAPI, IsPresentToRoomAudioOn, 43),
        UTIL_SLOT(ICVPTAppBase7API, IsSupportScheduleMeetingOnPrem, 1),
        UTIL_SLOT(ICVPTCallOutObject, IsTelephonyOff, 88),
        UTIL_SLOT(ICVPTCallOutObject, IsH323Enabled, 141),
        UTIL_SLOT(ICVPTCallOutObject, GetCallOutCountries, 145),
        UTIL_SLOT(ICVPTBreakoutInfo, GetBOSessionName, 111),
        UTIL_SLOT(ICVPTBreakoutInfo, GetBOJoinReason, 120),
        UTIL_SLOT(ISCVPTUserProfile, GetUserName, 34),
        UTIL_SLOT(ISCVPTUserProfile, GetUserID, 37),
        UTIL_SLOT(ISCVPTUserProfile, GetMeetingFeatureBits, 60),
        UTIL_SLOT(ISCVPTUserProfile, IsAlwaysUsePMIEnabledOnWeb, 79),
        UTIL_SLOT(ICVPTMeetingHelper, DestroyMeetingItem, 9),
        UTIL_SLOT(ICVPTMeetingHelper, ShouldAlwaysUsePMI, 37),
        UTIL_SLOT(ICVPTMeetingHelper, EnableAlwaysUsePMI, 38),
        UTIL_SLOT(ICVPTMeetingHelper, CloneMeetingItem, 74),
        UTIL_SLOT(IRnxConfMgrAPI, WriteMonitorLog, 37),
        UTIL_SLOT(IRnxConfMgrAPI, GetVideoAPI, 78),
        UTIL_SLOT(IRnxConfMgrAPI, GetRecordAPI, 81),
        UTIL_SLOT(IRnxConfMgrAPI, GetUserList, 99),
        UTIL_SLOT(IRnxConfMgrAPI, GetConfContext, 101),
        UTIL_SLOT(IRnxConfMgrAPI, GetLastNetworkErrorCode, 123),
        UTIL_SLOT(IRnxConfMgrAPI, IsNoOneSendingVideo, 126),
        UTIL_SLOT(IRnxConfContext, IsInviteUserByDefaultEmailOnly, 138),
        UTIL_SLOT(IRnxConfContext, IsShareKeloWindowsAllowed, 210),
        UTIL_SLOT(IRnxRecordAPI, IsTranscodeOK, 24),
        UTIL_SLOT(IRnxVideoPrimaryAPI, HasEnoughPerformance, 22),
    };
#undef UTIL_SLOT
    for (const Case& c : cases)
        EXPECT_EQ(c.slot, c.expected) << c.name;
}

} // namespace
