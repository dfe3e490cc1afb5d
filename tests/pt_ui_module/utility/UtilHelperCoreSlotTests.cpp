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

// Pins virtual functions of the core interfaces to fixed vtable positions, given as one table of
// interface, method and expected slot. A virtual call compiles to a jump through a numbered table
// entry, so the number, not the name, decides which function runs across a binary boundary.
// Adding, removing or reordering a virtual in one of these headers still compiles, yet callers and
// implementers built against different layouts would then reach the wrong function. The test makes
// no calls on the interfaces and needs no running core; it looks at layout alone.
TEST(UtilHelperCoreSlotTest, OperationsKeepTheirSlots)
{
    // Slots count separately for each interface, so 37 can stand for GetUserID, ShouldAlwaysUsePMI
    // and WriteMonitorLog at once. One extra virtual declared ahead of DirectShareRequest would
    // move it from 39 to 40, the place expected for GetDirectShareStatus, and push the rows up to
    // 43 along with it, while GetActiveMeetingNo at 3 would stay put if the addition came after
    // it. Gaps are positions with no row here: between GetH323Password at 49 and GetCallOutObject
    // at 53, swapping two of the entries 50 to 52 leaves every listed number unchanged, so this
    // table would not show it. Rows ascend within an interface, which makes a shifted run easy to
    // spot.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetTeleConfInfo, 47),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetH323Password, 49),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetCallOutObject, 53),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetBreakoutInfo, 54),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsMultiJoinSubProcess, 56),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsPTJoinByWeb, 70),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, ParseProxyURL, 71),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetUserDisplayName, 100),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, RetrieveAccountInfo, 101),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, NavWebWithDefaultBrowser, 107),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsFeedbackOff, 158),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsRecordOff, 159),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsSupportCMR, 160),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsKeloAutoUpdateDisabled, 195),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsEnableJoinMultiMeeting, 197),
        RNX_EXPECTED_SLOT(ICVPTCallAPI, GetActiveMeetingNo, 3),
        RNX_EXPECTED_SLOT(ICVPTCallAPI, DirectShareRequest, 39),
        RNX_EXPECTED_SLOT(ICVPTCallAPI, GetDirectShareStatus, 40),
        RNX_EXPECTED_SLOT(ICVPTCallAPI, GetDirectSharingRoomName, 41),
        RNX_EXPECTED_SLOT(ICVPTCallAPI, SetPresentToRoomAudioOn, 42),
        RNX_EXPECTED_SLOT(ICVPTCallAPI, IsPresentToRoomAudioOn, 43),
        RNX_EXPECTED_SLOT(ICVPTAppBase7API, IsSupportScheduleMeetingOnPrem, 1),
        RNX_EXPECTED_SLOT(ICVPTCallOutObject, IsTelephonyOff, 88),
        RNX_EXPECTED_SLOT(ICVPTCallOutObject, IsH323Enabled, 141),
        RNX_EXPECTED_SLOT(ICVPTCallOutObject, GetCallOutCountries, 145),
        RNX_EXPECTED_SLOT(ICVPTBreakoutInfo, GetBOSessionName, 111),
        RNX_EXPECTED_SLOT(ICVPTBreakoutInfo, GetBOJoinReason, 120),
        RNX_EXPECTED_SLOT(ISCVPTUserProfile, GetUserName, 34),
        RNX_EXPECTED_SLOT(ISCVPTUserProfile, GetUserID, 37),
        RNX_EXPECTED_SLOT(ISCVPTUserProfile, GetMeetingFeatureBits, 60),
        RNX_EXPECTED_SLOT(ISCVPTUserProfile, IsAlwaysUsePMIEnabledOnWeb, 79),
        RNX_EXPECTED_SLOT(ICVPTMeetingHelper, DestroyMeetingItem, 9),
        RNX_EXPECTED_SLOT(ICVPTMeetingHelper, ShouldAlwaysUsePMI, 37),
        RNX_EXPECTED_SLOT(ICVPTMeetingHelper, EnableAlwaysUsePMI, 38),
        RNX_EXPECTED_SLOT(ICVPTMeetingHelper, CloneMeetingItem, 74),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, WriteMonitorLog, 37),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetVideoAPI, 78),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetRecordAPI, 81),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetUserList, 99),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetConfContext, 101),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetLastNetworkErrorCode, 123),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsNoOneSendingVideo, 126),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsInviteUserByDefaultEmailOnly, 138),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsShareKeloWindowsAllowed, 210),
        RNX_EXPECTED_SLOT(IRnxRecordAPI, IsTranscodeOK, 24),
        RNX_EXPECTED_SLOT(IRnxVideoPrimaryAPI, HasEnoughPerformance, 22),
    });
}

} // namespace
