// The sign-in, call and joining operations of the core interfaces sit at
// the slots the core answers them by.
#include "core/AppHelperRecords.h"
#include "core/ICVMeetingItem.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTMeetingHelper.h"
#include "core/IRnxConfMgrAPI.h"

#include "rnxlib/RnxTestSupport.h"

#include <gtest/gtest.h>

namespace {

using rnxtest::VtableSlot;

struct AppHelperSlotCase {
    const char* name;
    size_t slot;
    size_t expected;
};

void expectAppHelperSlots(std::initializer_list<AppHelperSlotCase> cases)
{
    for (const AppHelperSlotCase& c : cases)
        EXPECT_EQ(c.slot, c.expected) << c.name;
}

#define APP_HELPER_SLOT(Interface, Operation, n) AppHelperSlotCase{#Interface "::" #Operation, VtableSlot(&Interface::Operation), n}

TEST(AppHelperSlotTest, SignInAndAccount)
{
    using B1 = ICVPTAppHelperAPI;
    using B6 = ICVPTAccountAPI;
    expectAppHelperSlots({
        APP_HELPER_SLOT(B1, HasKeloIM, 19),
        APP_HELPER_SLOT(B1, LoginFacebookWithLocalToken, 59),
        APP_HELPER_SLOT(B1, LoginFacebookWithUserIDAndToken, 60),
        APP_HELPER_SLOT(B1, CanAccessKeloWebservice, 63),
        APP_HELPER_SLOT(B1, Logout, 64),
        APP_HELPER_SLOT(B1, NeedDoAutoLogin, 67),
        APP_HELPER_SLOT(B1, NotifyUserCancelLogin, 68),
        APP_HELPER_SLOT(B1, GetPTLoginType, 72),
        APP_HELPER_SLOT(B1, RetryLogin, 74),
        APP_HELPER_SLOT(B1, LoginGoogleWithLocalToken, 76),
        APP_HELPER_SLOT(B1, LoginGoogleWithAuthCode, 77),
        APP_HELPER_SLOT(B1, LoginGoogleWithAccessToken, 78),
        APP_HELPER_SLOT(B1, IsPublicGmailUser, 82),
        APP_HELPER_SLOT(B1, LoginKeloWithEmail, 83),
        APP_HELPER_SLOT(B1, LoginKeloWithLocalToken, 84),
        APP_HELPER_SLOT(B1, GetSavedKeloUserInfo, 85),
        APP_HELPER_SLOT(B1, LoginWithSSOToken, 89),
        APP_HELPER_SLOT(B1, LoginSSOWithLocalToken, 90),
        APP_HELPER_SLOT(B1, GetSSOURL, 91),
        APP_HELPER_SLOT(B1, SetSSOURL, 92),
        APP_HELPER_SLOT(B1, EnableEmbedBrowserForSSO, 94),
        APP_HELPER_SLOT(B1, IsAuthenticating, 95),
        APP_HELPER_SLOT(B1, GetURLByType, 108),
        APP_HELPER_SLOT(B1, UserInputUsernamePasswordForProxy, 140),
        APP_HELPER_SLOT(B1, QuerySSOVanityURL, 183),
        APP_HELPER_SLOT(B1, CancelReloginAndRejoin, 198),
        APP_HELPER_SLOT(B1, IsAllowMultiDeviceLogin, 211),
        APP_HELPER_SLOT(B1, SignMeOutOfAllDevices, 212),
        APP_HELPER_SLOT(B6, RequestHALCountryInfo, 7),
        APP_HELPER_SLOT(B6, GetHALCountryInfo, 8),
        APP_HELPER_SLOT(B6, LoginHalcyra, 9),
        APP_HELPER_SLOT(B6, LoginHalcyraWithAuthCode, 10),
        APP_HELPER_SLOT(B6, GetHALSavedInfo, 12),
        APP_HELPER_SLOT(B6, SetCountryCode, 14),
        APP_HELPER_SLOT(B6, GetHALLastLoginErr, 15),
        APP_HELPER_SLOT(B6, LoginHalcyraWithLocalToken, 18),
        APP_HELPER_SLOT(B6, GetSavedHALPhone, 19),
        APP_HELPER_SLOT(B6, GetDefaultCountryTypeByName, 20),
        APP_HELPER_SLOT(B6, SetCountryType, 22),
        APP_HELPER_SLOT(B6, GetPondoInfo, 23),
        APP_HELPER_SLOT(B6, LoginWithAuthCode, 35),
        APP_HELPER_SLOT(B6, GetLastLoginError4Brontel, 36),
        APP_HELPER_SLOT(B6, GenerateProfileURL, 43),
        APP_HELPER_SLOT(B6, GetBrontelProfileURL, 44),
        APP_HELPER_SLOT(B6, GetContactID, 46),
        APP_HELPER_SLOT(B6, GetContactEmail, 47),
        APP_HELPER_SLOT(B6, GetContactEmailByContactID, 48),
        APP_HELPER_SLOT(ICVHALCountryInfo, GetCountryCode, 0),
        APP_HELPER_SLOT(ICVHALCountryInfo, GetCountryName, 1),
    });
}

TEST(AppHelperSlotTest, CallsMeetingsAndJoining)
{
    using B1 = ICVPTAppHelperAPI;
    using B3 = ICVPTCallAPI;
    using B5 = ICVPTRoomSystemAPI;
    using B6 = ICVPTAccountAPI;
    expectAppHelperSlots({
        APP_HELPER_SLOT(B1, GetMeetingHelper, 9),
        APP_HELPER_SLOT(B1, IsCallOutInProgress, 50),
        APP_HELPER_SLOT(B1, InviteCallOutUser, 51),
        APP_HELPER_SLOT(B1, CancelCallOut, 52),
        APP_HELPER_SLOT(B1, GetCallOutObject, 53),
        APP_HELPER_SLOT(B1, EnergizeIdleProcess, 114),
        APP_HELPER_SLOT(B1, OpenDialPadWithUserId, 205),
        APP_HELPER_SLOT(B1, GetMyUid, 208),
        APP_HELPER_SLOT(B3, GetCallStatus, 0),
        APP_HELPER_SLOT(B3, ProbeUserStatus, 1),
        APP_HELPER_SLOT(B3, GetActiveCallId, 2),
        APP_HELPER_SLOT(B3, GetActiveMeetingNo, 3),
        APP_HELPER_SLOT(B3, reserved4, 4),
        APP_HELPER_SLOT(B3, InviteToVideoCall, 5),
        APP_HELPER_SLOT(B3, InviteToVideoCallByJID, 6),
        APP_HELPER_SLOT(B3, AcceptVideoCall, 7),
        APP_HELPER_SLOT(B3, DeclineVideoCall, 8),
        APP_HELPER_SLOT(B3, HangupVideoCall, 9),
        APP_HELPER_SLOT(B3, InviteToScreenShare, 10),
        APP_HELPER_SLOT(B3, reserved11, 11),
        APP_HELPER_SLOT(B3, AcceptScreenShare, 12),
        APP_HELPER_SLOT(B3, DeclineScreenShare, 13),
        APP_HELPER_SLOT(B3, HangupScreenShare, 14),
        APP_HELPER_SLOT(B3, StartGroupVideoCall, 15),
        APP_HELPER_SLOT(B3, StartGroupVideoCallByJIDs, 16),
        APP_HELPER_SLOT(B3, JoinGroupVideoCall, 17),
        APP_HELPER_SLOT(B3, InviteBuddiesToConf, 18),
        APP_HELPER_SLOT(B3, InviteBuddiesToConfByJIDs, 19),
        APP_HELPER_SLOT(B3, CleanUpAllCalls, 23),
        APP_HELPER_SLOT(B3, GetJoinMeetingURL, 24),
        APP_HELPER_SLOT(B3, GetMeetingInvitationURL, 26),
        APP_HELPER_SLOT(B3, HasPrescheduleMeeting, 27),
        APP_HELPER_SLOT(B3, JoinMeetingByNumber, 28),
        APP_HELPER_SLOT(B3, JoinMeetingByVanityID, 29),
        APP_HELPER_SLOT(B3, JoinMeetingByCompanionMode, 30),
        APP_HELPER_SLOT(B3, IsJoinMeetingByCompanionModeEnabled, 31),
        APP_HELPER_SLOT(B3, WebJoinConfirm, 32),
        APP_HELPER_SLOT(B3, ActivateConferenceWindow, 33),
        APP_HELPER_SLOT(B3, GetCurrentMeetingID, 34),
        APP_HELPER_SLOT(B5, IsStartVideoCallWithRoomSystemEnabled, 2),
        APP_HELPER_SLOT(B5, SetVideoCallWithRoomSystemPrepareStatus, 3),
        APP_HELPER_SLOT(B5, GetRoomDevices, 4),
        APP_HELPER_SLOT(B5, GetAllRoomDevices, 5),
        APP_HELPER_SLOT(B5, StartVideoCallWithRoomSystem, 6),
        APP_HELPER_SLOT(B6, SwitchMeeting, 27),
        APP_HELPER_SLOT(B6, JoinFromIconTray4OEX, 34),
        APP_HELPER_SLOT(ICVPTCallOutObject, reserved142, 142),
        APP_HELPER_SLOT(ICVPTCallOutObject, GetCalloutType, 143),
        APP_HELPER_SLOT(ICVPTMeetingHelper, CreateMeetingItem, 8),
        APP_HELPER_SLOT(ICVPTMeetingHelper, DestroyMeetingItem, 9),
        APP_HELPER_SLOT(ICVMeetingItem, SetMeetingNumber, 4),
        APP_HELPER_SLOT(ICVMeetingItem, SetPassword, 9),
        APP_HELPER_SLOT(ICVMeetingItem, reserved10, 10),
        APP_HELPER_SLOT(ICVMeetingItem, GetMeetingNumber, 22),
        APP_HELPER_SLOT(ICVMeetingItem, SetUserName, 58),
        APP_HELPER_SLOT(ICVMeetingItem, IsPersonalMeetingID, 68),
        APP_HELPER_SLOT(IRnxConfMgrAPI, SendPairingCode, 196),
        APP_HELPER_SLOT(IRnxConfMgrAPI, reserved197, 197),
    });
}

#undef APP_HELPER_SLOT

} // namespace
