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

struct SlotCase {
    const char* name;
    size_t actual;
    size_t expected;
};

void expectSlots(std::initializer_list<SlotCase> cases)
{
    for (const SlotCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

#define CONF_SLOT(Interface, Operation, slot) \
    SlotCase { #Interface "::" #Operation, VtableSlot(&Interface::Operation), slot }

TEST(CoreInterfaceSlotTest, MeetingCoreInterface)
{
    expectSlots({
        CONF_SLOT(IRnxConfMgrAPI, UserCommand, 16),
        CONF_SLOT(IRnxConfMgrAPI, ConfCommand, 17),
        CONF_SLOT(IRnxConfMgrAPI, RegisterDeviceUI, 20),
        CONF_SLOT(IRnxConfMgrAPI, GetActiveSpeakerName, 21),
        CONF_SLOT(IRnxConfMgrAPI, IsShareAutoStart, 23),
        CONF_SLOT(IRnxConfMgrAPI, IsShowVideoUIBeforeReady, 24),
        CONF_SLOT(IRnxConfMgrAPI, IsShareLockedByHost, 26),
        CONF_SLOT(IRnxConfMgrAPI, IsViewOnlyClient, 34),
        CONF_SLOT(IRnxConfMgrAPI, IsViewOnlyClientOnMMR, 35),
        CONF_SLOT(IRnxConfMgrAPI, WriteMonitorLog, 37),
        CONF_SLOT(IRnxConfMgrAPI, SetConnectVoipTipShown, 53),
        CONF_SLOT(IRnxConfMgrAPI, IsConnectVoipTipShown, 54),
        CONF_SLOT(IRnxConfMgrAPI, SetAudioDeviceSelectionDone, 55),
        CONF_SLOT(IRnxConfMgrAPI, IsAudioDeviceSelectionDone, 56),
        CONF_SLOT(IRnxConfMgrAPI, IsMeetingNumberLegal, 66),
        CONF_SLOT(IRnxConfMgrAPI, GetUserById, 67),
        CONF_SLOT(IRnxConfMgrAPI, CanShowClosedCaptionButton, 73),
        CONF_SLOT(IRnxConfMgrAPI, GetConfStatusObj, 76),
        CONF_SLOT(IRnxConfMgrAPI, GetAudioAPI, 77),
        CONF_SLOT(IRnxConfMgrAPI, GetVideoAPI, 78),
        CONF_SLOT(IRnxConfMgrAPI, GetShareAPI, 79),
        CONF_SLOT(IRnxConfMgrAPI, GetAnnotationAPI, 80),
        CONF_SLOT(IRnxConfMgrAPI, GetRecordAPI, 81),
        CONF_SLOT(IRnxConfMgrAPI, GetQAComponent, 82),
        CONF_SLOT(IRnxConfMgrAPI, GetRaiseHandInWebinar, 83),
        CONF_SLOT(IRnxConfMgrAPI, GetChatInWebinar, 84),
        CONF_SLOT(IRnxConfMgrAPI, GetChatComponent, 85),
        CONF_SLOT(IRnxConfMgrAPI, GetAttentionTrackMgr, 86),
        CONF_SLOT(IRnxConfMgrAPI, GetFeedbackMgr, 87),
        CONF_SLOT(IRnxConfMgrAPI, GetPollAPI, 88),
        CONF_SLOT(IRnxConfMgrAPI, GetBOMgr, 89),
        CONF_SLOT(IRnxConfMgrAPI, GetParticipantCount, 90),
        CONF_SLOT(IRnxConfMgrAPI, GetPanelistCount, 93),
        CONF_SLOT(IRnxConfMgrAPI, GetViewOnlyUserCount, 95),
        CONF_SLOT(IRnxConfMgrAPI, GetViewOnlyTelephoneUserCount, 97),
        CONF_SLOT(IRnxConfMgrAPI, HasPureCallInUser, 98),
        CONF_SLOT(IRnxConfMgrAPI, GetUserList, 99),
        CONF_SLOT(IRnxConfMgrAPI, GetRemoteControlUserList, 100),
        CONF_SLOT(IRnxConfMgrAPI, GetConfContext, 101),
        CONF_SLOT(IRnxConfMgrAPI, IsNoOneSendingVideo, 126),
        CONF_SLOT(IRnxConfMgrAPI, IsMeetingWithoutVideo, 127),
        CONF_SLOT(IRnxConfMgrAPI, IsOriginalOrAltHostByJID, 128),
        CONF_SLOT(IRnxConfMgrAPI, CanSaveChat, 151),
        CONF_SLOT(IRnxConfMgrAPI, LogClientAction, 193),
        CONF_SLOT(IRnxConfMgrAPI, GetPTLoginStatus, 205),
        CONF_SLOT(IRnxConfMgrAPI, AdmitAllSilentModeUsers, 239),
        CONF_SLOT(IRnxConfMgrAPI, GetInterpretationMgr, 243),
    });
}

TEST(CoreInterfaceSlotTest, ParticipantsAndStatus)
{
    expectSlots({
        CONF_SLOT(IRnxUserList, GetCount, 0),
        CONF_SLOT(IRnxUserList, GetUserAt, 1),
        CONF_SLOT(IRnxUserList, GetMyself, 5),
        CONF_SLOT(IRnxConfStatus, IsSameUser, 13),
        CONF_SLOT(IRnxUser, GetCapabilities, 12),
        CONF_SLOT(IRnxUser, GetUserID, 13),
        CONF_SLOT(IRnxUser, GetAudioStatus, 15),
        CONF_SLOT(IRnxUser, GetVideoStatus, 16),
        CONF_SLOT(IRnxUser, GetScreenName, 19),
        CONF_SLOT(IRnxUser, GetUserGrade, 21),
        CONF_SLOT(IRnxUser, GetAvatarPath, 24),
        CONF_SLOT(IRnxUser, IsAvatarDownloaded, 25),
        CONF_SLOT(IRnxUser, IsExcludedFromLists, 27),
        CONF_SLOT(IRnxUser, IsPureCallInUser, 28),
        CONF_SLOT(IRnxUser, IsH323User, 29),
        CONF_SLOT(IRnxUser, IsOutOfSilentMode, 31),
        CONF_SLOT(IRnxUser, IsNotTrueUser, 33),
        CONF_SLOT(IRnxUser, MayRecord, 35),
        CONF_SLOT(IRnxUser, IsHost, 37),
        CONF_SLOT(IRnxUser, IsCoHost, 38),
        CONF_SLOT(IRnxUser, CanRecord, 41),
        CONF_SLOT(IRnxUser, GetSilentModeState, 43),
        CONF_SLOT(IRnxUser, IsRecording, 44),
        CONF_SLOT(IRnxUser, GetAvatarKey, 47),
        CONF_SLOT(IRnxUser, GetAccountID, 48),
        CONF_SLOT(IRnxUser, GetAttendeeID, 54),
        CONF_SLOT(IRnxUser, IsHandRaised, 55),
        CONF_SLOT(IRnxUser, CanHostStopVideo, 57),
        CONF_SLOT(IRnxUser, CanUseSilentMode, 65),
        CONF_SLOT(IRnxUser, GetJID, 68),
        CONF_SLOT(IRnxUser, IsInBreakoutMeeting, 70),
    });
}

TEST(CoreInterfaceSlotTest, ContextSharingAndVideo)
{
    expectSlots({
        CONF_SLOT(IRnxConfContext, GetH323Password, 10),
        CONF_SLOT(IRnxConfContext, IsOriginalHost, 32),
        CONF_SLOT(IRnxConfContext, CanCopyInvitationURL, 33),
        CONF_SLOT(IRnxConfContext, GetMeetingItem, 44),
        CONF_SLOT(IRnxConfContext, GetMeetingPassword, 47),
        CONF_SLOT(IRnxConfContext, GetRawMeetingPassword, 48),
        CONF_SLOT(IRnxConfContext, IsAccessibilityNotAllowAutoHidden, 167),
        CONF_SLOT(IRnxConfContext, IsShareKeloWindowsAllowed, 210),
        CONF_SLOT(IRnxShareAPI, GetShareStatus, 5),
        CONF_SLOT(IRnxShareAPI, GetShareSource, 22),
        CONF_SLOT(IRnxShareAPI, HasRemoteControlPrivilege, 114),
        CONF_SLOT(IRnxShareSource, GetReceivingStatus, 16),
        CONF_SLOT(IRnxVideoPrimaryAPI, HasEnoughPerformance, 22),
        CONF_SLOT(IRnxVideoPrimaryAPI, IsWallViewCapable, 26),
    });
}

TEST(CoreInterfaceSlotTest, CallbackInterface)
{
    // Slots 0 to 3 are the device base's, 4 and 5 the destructor.
    expectSlots({
        CONF_SLOT(IRnxConfUIAPI, reservedDevice3, 3),
        CONF_SLOT(IRnxConfUIAPI, reserved6, 6),
        CONF_SLOT(IRnxConfUIAPI, reserved81, 81),
        CONF_SLOT(IRnxConfUIAPIOex, OexNotify, 0),
        CONF_SLOT(IRnxConfUIAPIOex, OexQuery, 1),
    });
}

} // namespace
