// The meeting core's interfaces and the callback interface are called by
// position: every named operation sits at its slot.
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxConfUIAPI.h"
#include "core/IRnxShareAPI.h"
#include "core/IRnxShareSource.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"
#include "core/IRnxVideoAPI.h"
#include "rnxlib/RnxTestSupport.h"

#include <gtest/gtest.h>

namespace {

using rnxtest::VtableSlot;


// Pins the position of named virtual methods in the core's interfaces and in the callback
// interfaces. Each row pairs an interface and a method with the slot number it must occupy, and
// rnxtest::expectSlots checks a whole table at once. Virtual slots follow declaration order, so
// adding, removing or moving one declaration shifts the ones after it while the code still
// compiles. The tests need no running core and share no state; they are split by interface group.
// The same numbers are used by the accessor tests to script and recognise calls, so a changed slot
// has to be changed there too.
TEST(CoreInterfaceSlotTest, MeetingCoreInterface)
{
    // Numbers missing from the table still take up positions in the interface. Between
    // GetActiveSpeakerName at 21 and IsShareAutoStart at 23 lies slot 22; dropping the declaration
    // that fills it would move IsShareAutoStart to 22 and shift the later rows as well. The run
    // from 76 to 89 has no gaps, so swapping two neighbours there would hand a caller the wrong
    // sub-interface.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, UserCommand, 16),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, ConfCommand, 17),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, RegisterDeviceUI, 20),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetActiveSpeakerName, 21),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsShareAutoStart, 23),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsShowVideoUIBeforeReady, 24),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsShareLockedByHost, 26),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsViewOnlyClient, 34),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsViewOnlyClientOnMMR, 35),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, WriteMonitorLog, 37),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, SetConnectVoipTipShown, 53),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsConnectVoipTipShown, 54),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, SetAudioDeviceSelectionDone, 55),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsAudioDeviceSelectionDone, 56),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsMeetingNumberLegal, 66),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetUserById, 67),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, CanShowClosedCaptionButton, 73),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetConfStatusObj, 76),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetAudioAPI, 77),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetVideoAPI, 78),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetShareAPI, 79),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetAnnotationAPI, 80),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetRecordAPI, 81),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetQAComponent, 82),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetRaiseHandInWebinar, 83),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetChatInWebinar, 84),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetChatComponent, 85),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetAttentionTrackMgr, 86),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetFeedbackMgr, 87),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetPollAPI, 88),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetBOMgr, 89),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetParticipantCount, 90),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetPanelistCount, 93),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetViewOnlyUserCount, 95),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetViewOnlyTelephoneUserCount, 97),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, HasPureCallInUser, 98),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetUserList, 99),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetRemoteControlUserList, 100),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetConfContext, 101),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsNoOneSendingVideo, 126),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsMeetingWithoutVideo, 127),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsOriginalOrAltHostByJID, 128),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, CanSaveChat, 151),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, LogClientAction, 193),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetPTLoginStatus, 205),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, AdmitAllSilentModeUsers, 239),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetInterpretationMgr, 243),
    });
}

// Slot numbers have meaning only together with their interface. Slot 13 is IsSameUser on
// IRnxConfStatus but GetUserID on IRnxUser, so a row copied from one interface to another needs
// its number checked again.
TEST(CoreInterfaceSlotTest, ParticipantsAndStatus)
{
    // GetCount sits at slot 0, so nothing virtual, not even a destructor, may be declared ahead of
    // it in IRnxUserList. GetMyself at 5 leaves 2 to 4 without a row here, and those entries must
    // stay in place to keep it there.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IRnxUserList, GetCount, 0),
        RNX_EXPECTED_SLOT(IRnxUserList, GetUserAt, 1),
        RNX_EXPECTED_SLOT(IRnxUserList, GetMyself, 5),
        RNX_EXPECTED_SLOT(IRnxConfStatus, IsSameUser, 13),
        RNX_EXPECTED_SLOT(IRnxUser, GetCapabilities, 12),
        RNX_EXPECTED_SLOT(IRnxUser, GetUserID, 13),
        RNX_EXPECTED_SLOT(IRnxUser, GetAudioStatus, 15),
        RNX_EXPECTED_SLOT(IRnxUser, GetVideoStatus, 16),
        RNX_EXPECTED_SLOT(IRnxUser, GetScreenName, 19),
        RNX_EXPECTED_SLOT(IRnxUser, GetUserGrade, 21),
        RNX_EXPECTED_SLOT(IRnxUser, GetAvatarPath, 24),
        RNX_EXPECTED_SLOT(IRnxUser, IsAvatarDownloaded, 25),
        RNX_EXPECTED_SLOT(IRnxUser, IsExcludedFromLists, 27),
        RNX_EXPECTED_SLOT(IRnxUser, IsPureCallInUser, 28),
        RNX_EXPECTED_SLOT(IRnxUser, IsH323User, 29),
        RNX_EXPECTED_SLOT(IRnxUser, IsOutOfSilentMode, 31),
        RNX_EXPECTED_SLOT(IRnxUser, IsNotTrueUser, 33),
        RNX_EXPECTED_SLOT(IRnxUser, MayRecord, 35),
        RNX_EXPECTED_SLOT(IRnxUser, IsHost, 37),
        RNX_EXPECTED_SLOT(IRnxUser, IsCoHost, 38),
        RNX_EXPECTED_SLOT(IRnxUser, CanRecord, 41),
        RNX_EXPECTED_SLOT(IRnxUser, GetSilentModeState, 43),
        RNX_EXPECTED_SLOT(IRnxUser, IsRecording, 44),
        RNX_EXPECTED_SLOT(IRnxUser, GetAvatarKey, 47),
        RNX_EXPECTED_SLOT(IRnxUser, GetAccountID, 48),
        RNX_EXPECTED_SLOT(IRnxUser, GetAttendeeID, 54),
        RNX_EXPECTED_SLOT(IRnxUser, IsHandRaised, 55),
        RNX_EXPECTED_SLOT(IRnxUser, CanHostStopVideo, 57),
        RNX_EXPECTED_SLOT(IRnxUser, CanUseSilentMode, 65),
        RNX_EXPECTED_SLOT(IRnxUser, GetJID, 68),
        RNX_EXPECTED_SLOT(IRnxUser, IsInBreakoutMeeting, 70),
    });
}

// Covers the second step of lookups that first fetch a sub-interface from the manager. The meeting
// item, for instance, takes slot 101 on the manager and then GetMeetingItem at 44 on the context,
// so either number being off breaks the lookup.
TEST(CoreInterfaceSlotTest, ContextSharingAndVideo)
{
    // The context rows are far apart, for example 48 and then 167, so a shift anywhere in that
    // long stretch shows up only at the later rows. GetShareStatus at 5 is the slot the accessor
    // tests script to simulate a share status.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IRnxConfContext, GetH323Password, 10),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsOriginalHost, 32),
        RNX_EXPECTED_SLOT(IRnxConfContext, CanCopyInvitationURL, 33),
        RNX_EXPECTED_SLOT(IRnxConfContext, GetMeetingItem, 44),
        RNX_EXPECTED_SLOT(IRnxConfContext, GetMeetingPassword, 47),
        RNX_EXPECTED_SLOT(IRnxConfContext, GetRawMeetingPassword, 48),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsAccessibilityNotAllowAutoHidden, 167),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsShareKeloWindowsAllowed, 210),
        RNX_EXPECTED_SLOT(IRnxShareAPI, GetShareStatus, 5),
        RNX_EXPECTED_SLOT(IRnxShareAPI, GetShareSource, 22),
        RNX_EXPECTED_SLOT(IRnxShareAPI, HasRemoteControlPrivilege, 114),
        RNX_EXPECTED_SLOT(IRnxShareSource, GetReceivingStatus, 16),
        RNX_EXPECTED_SLOT(IRnxVideoPrimaryAPI, HasEnoughPerformance, 22),
        RNX_EXPECTED_SLOT(IRnxVideoPrimaryAPI, IsWallViewCapable, 26),
    });
}

// Here the direction is reversed, with the module implementing the interface, so its layout has to
// match what the caller expects. The reserved names carry their own slot numbers: reserved6 is the
// first entry after the destructor, and reserved81 catches an entry added or lost anywhere between
// the two. IRnxConfUIAPIOex is checked separately and starts directly with OexNotify at 0, so it
// has no base or destructor entries in front.
TEST(CoreInterfaceSlotTest, CallbackInterface)
{
    // Slots 0 to 3 are the device base's, 4 and 5 the destructor.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IRnxConfUIAPI, reservedDevice3, 3),
        RNX_EXPECTED_SLOT(IRnxConfUIAPI, reserved6, 6),
        RNX_EXPECTED_SLOT(IRnxConfUIAPI, reserved81, 81),
        RNX_EXPECTED_SLOT(IRnxConfUIAPIOex, OexNotify, 0),
        RNX_EXPECTED_SLOT(IRnxConfUIAPIOex, OexQuery, 1),
    });
}

} // namespace
