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


// Holds the sign-in, account, call and meeting methods of the core interfaces to fixed table
// positions, again through expectSlots and without creating any object. One test covers signing in
// and account data, the other calls, meetings and joining. Large interfaces are split between the
// two by topic, so the entries for one table have to be read together across both tests, and also
// with those in AppAdapterSlotTests.cpp, to see which positions are covered.
TEST(AppHelperSlotTest, SignInAndAccount)
{
    using B1 = ICVPTAppHelperAPI;
    using B2 = ICVPTUICommandLogAPI;
    using B6 = ICVPTAccountAPI;
    // Some gaps here are filled by the adapter tests: slot 93, between SetSSOURL at 92 and
    // EnableEmbedBrowserForSSO at 94, is EnableCloudSwitch, and slot 69, after
    // NotifyUserCancelLogin at 68, is IsLaunchedByWeb. GetURLByType is pinned at 108 in both
    // places, so the two entries have to agree. The Google sign-in variants at 76 to 78 stand side
    // by side, where exchanging two declarations would compile and yet send one kind of credential
    // to the operation meant for another.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(B2, IconTray, 0),
        RNX_EXPECTED_SLOT(B2, LoginWindow, 8),
        RNX_EXPECTED_SLOT(B2, CallingWindow, 10),
        RNX_EXPECTED_SLOT(B1, HasKeloIM, 19),
        RNX_EXPECTED_SLOT(B1, LoginFacebookWithLocalToken, 59),
        RNX_EXPECTED_SLOT(B1, LoginFacebookWithUserIDAndToken, 60),
        RNX_EXPECTED_SLOT(B1, CanAccessKeloWebservice, 63),
        RNX_EXPECTED_SLOT(B1, Logout, 64),
        RNX_EXPECTED_SLOT(B1, NeedDoAutoLogin, 67),
        RNX_EXPECTED_SLOT(B1, NotifyUserCancelLogin, 68),
        RNX_EXPECTED_SLOT(B1, GetPTLoginType, 72),
        RNX_EXPECTED_SLOT(B1, RetryLogin, 74),
        RNX_EXPECTED_SLOT(B1, LoginGoogleWithLocalToken, 76),
        RNX_EXPECTED_SLOT(B1, LoginGoogleWithAuthCode, 77),
        RNX_EXPECTED_SLOT(B1, LoginGoogleWithAccessToken, 78),
        RNX_EXPECTED_SLOT(B1, IsPublicGmailUser, 82),
        RNX_EXPECTED_SLOT(B1, LoginKeloWithEmail, 83),
        RNX_EXPECTED_SLOT(B1, LoginKeloWithLocalToken, 84),
        RNX_EXPECTED_SLOT(B1, GetSavedKeloUserInfo, 85),
        RNX_EXPECTED_SLOT(B1, LoginWithSSOToken, 89),
        RNX_EXPECTED_SLOT(B1, LoginSSOWithLocalToken, 90),
        RNX_EXPECTED_SLOT(B1, GetSSOURL, 91),
        RNX_EXPECTED_SLOT(B1, SetSSOURL, 92),
        RNX_EXPECTED_SLOT(B1, EnableEmbedBrowserForSSO, 94),
        RNX_EXPECTED_SLOT(B1, IsAuthenticating, 95),
        RNX_EXPECTED_SLOT(B1, GetURLByType, 108),
        RNX_EXPECTED_SLOT(B1, UserInputUsernamePasswordForProxy, 140),
        RNX_EXPECTED_SLOT(B1, QuerySSOVanityURL, 183),
        RNX_EXPECTED_SLOT(B1, CancelReloginAndRejoin, 198),
        RNX_EXPECTED_SLOT(B1, IsAllowMultiDeviceLogin, 211),
        RNX_EXPECTED_SLOT(B1, SignMeOutOfAllDevices, 212),
        RNX_EXPECTED_SLOT(B6, RequestHALCountryInfo, 7),
        RNX_EXPECTED_SLOT(B6, GetHALCountryInfo, 8),
        RNX_EXPECTED_SLOT(B6, LoginHalcyra, 9),
        RNX_EXPECTED_SLOT(B6, LoginHalcyraWithAuthCode, 10),
        RNX_EXPECTED_SLOT(B6, GetHALSavedInfo, 12),
        RNX_EXPECTED_SLOT(B6, SetCountryCode, 14),
        RNX_EXPECTED_SLOT(B6, GetHALLastLoginErr, 15),
        RNX_EXPECTED_SLOT(B6, LoginHalcyraWithLocalToken, 18),
        RNX_EXPECTED_SLOT(B6, GetSavedHALPhone, 19),
        RNX_EXPECTED_SLOT(B6, GetDefaultCountryTypeByName, 20),
        RNX_EXPECTED_SLOT(B6, SetCountryType, 22),
        RNX_EXPECTED_SLOT(B6, GetPondoInfo, 23),
        RNX_EXPECTED_SLOT(B6, LoginWithAuthCode, 35),
        RNX_EXPECTED_SLOT(B6, GetLastLoginError4Brontel, 36),
        RNX_EXPECTED_SLOT(B6, GenerateProfileURL, 43),
        RNX_EXPECTED_SLOT(B6, GetBrontelProfileURL, 44),
        RNX_EXPECTED_SLOT(B6, GetContactID, 46),
        RNX_EXPECTED_SLOT(B6, GetContactEmail, 47),
        RNX_EXPECTED_SLOT(B6, GetContactEmailByContactID, 48),
        RNX_EXPECTED_SLOT(ICVHALCountryInfo, GetCountryCode, 0),
        RNX_EXPECTED_SLOT(ICVHALCountryInfo, GetCountryName, 1),
    });
}

// The aliases are local to each test, but B1 and B6 stand for the same interfaces in both. The
// account table shows how the lists interlock: JoinFromIconTray4OEX at 34 is checked here, its
// neighbour LoginWithAuthCode at 35 in the test above, and IsAsyncAvailable at 33 in the adapter
// tests. A method inserted before slot 33 would therefore fail all three tests at once.
TEST(AppHelperSlotTest, CallsMeetingsAndJoining)
{
    using B1 = ICVPTAppHelperAPI;
    using B3 = ICVPTCallAPI;
    using B5 = ICVPTRoomSystemAPI;
    using B6 = ICVPTAccountAPI;
    // Reserved methods are listed because they hold a place: without reserved4, InviteToVideoCall
    // would drop from 5 to 4 and the rest of the call table with it. Likewise reserved142 at 142
    // shows that exactly 142 entries precede it, which puts GetCalloutType at 143. The call table
    // is complete from 0 to 19. CreateMeetingItem and DestroyMeetingItem are adjacent at 8 and 9,
    // so a shift by one could turn a create into a destroy. Order within the list is free, since
    // each entry carries its own number; ChangeUserName at 75 follows 197.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(B1, GetMeetingHelper, 9),
        RNX_EXPECTED_SLOT(B1, IsCallOutInProgress, 50),
        RNX_EXPECTED_SLOT(B1, InviteCallOutUser, 51),
        RNX_EXPECTED_SLOT(B1, CancelCallOut, 52),
        RNX_EXPECTED_SLOT(B1, GetCallOutObject, 53),
        RNX_EXPECTED_SLOT(B1, EnergizeIdleProcess, 114),
        RNX_EXPECTED_SLOT(B1, OpenDialPadWithUserId, 205),
        RNX_EXPECTED_SLOT(B1, GetMyUid, 208),
        RNX_EXPECTED_SLOT(B3, GetCallStatus, 0),
        RNX_EXPECTED_SLOT(B3, ProbeUserStatus, 1),
        RNX_EXPECTED_SLOT(B3, GetActiveCallId, 2),
        RNX_EXPECTED_SLOT(B3, GetActiveMeetingNo, 3),
        RNX_EXPECTED_SLOT(B3, reserved4, 4),
        RNX_EXPECTED_SLOT(B3, InviteToVideoCall, 5),
        RNX_EXPECTED_SLOT(B3, InviteToVideoCallByJID, 6),
        RNX_EXPECTED_SLOT(B3, AcceptVideoCall, 7),
        RNX_EXPECTED_SLOT(B3, DeclineVideoCall, 8),
        RNX_EXPECTED_SLOT(B3, HangupVideoCall, 9),
        RNX_EXPECTED_SLOT(B3, InviteToScreenShare, 10),
        RNX_EXPECTED_SLOT(B3, reserved11, 11),
        RNX_EXPECTED_SLOT(B3, AcceptScreenShare, 12),
        RNX_EXPECTED_SLOT(B3, DeclineScreenShare, 13),
        RNX_EXPECTED_SLOT(B3, HangupScreenShare, 14),
        RNX_EXPECTED_SLOT(B3, StartGroupVideoCall, 15),
        RNX_EXPECTED_SLOT(B3, StartGroupVideoCallByJIDs, 16),
        RNX_EXPECTED_SLOT(B3, JoinGroupVideoCall, 17),
        RNX_EXPECTED_SLOT(B3, InviteBuddiesToConf, 18),
        RNX_EXPECTED_SLOT(B3, InviteBuddiesToConfByJIDs, 19),
        RNX_EXPECTED_SLOT(B3, CleanUpAllCalls, 23),
        RNX_EXPECTED_SLOT(B3, GetJoinMeetingURL, 24),
        RNX_EXPECTED_SLOT(B3, GetMeetingInvitationURL, 26),
        RNX_EXPECTED_SLOT(B3, HasPrescheduleMeeting, 27),
        RNX_EXPECTED_SLOT(B3, JoinMeetingByNumber, 28),
        RNX_EXPECTED_SLOT(B3, JoinMeetingByVanityID, 29),
        RNX_EXPECTED_SLOT(B3, JoinMeetingByCompanionMode, 30),
        RNX_EXPECTED_SLOT(B3, IsJoinMeetingByCompanionModeEnabled, 31),
        RNX_EXPECTED_SLOT(B3, WebJoinConfirm, 32),
        RNX_EXPECTED_SLOT(B3, ActivateConferenceWindow, 33),
        RNX_EXPECTED_SLOT(B3, GetCurrentMeetingID, 34),
        RNX_EXPECTED_SLOT(B5, IsStartVideoCallWithRoomSystemEnabled, 2),
        RNX_EXPECTED_SLOT(B5, SetVideoCallWithRoomSystemPrepareStatus, 3),
        RNX_EXPECTED_SLOT(B5, GetRoomDevices, 4),
        RNX_EXPECTED_SLOT(B5, GetAllRoomDevices, 5),
        RNX_EXPECTED_SLOT(B5, StartVideoCallWithRoomSystem, 6),
        RNX_EXPECTED_SLOT(B6, SwitchMeeting, 27),
        RNX_EXPECTED_SLOT(B6, JoinFromIconTray4OEX, 34),
        RNX_EXPECTED_SLOT(ICVPTCallOutObject, reserved142, 142),
        RNX_EXPECTED_SLOT(ICVPTCallOutObject, GetCalloutType, 143),
        RNX_EXPECTED_SLOT(ICVPTMeetingHelper, CreateMeetingItem, 8),
        RNX_EXPECTED_SLOT(ICVPTMeetingHelper, DestroyMeetingItem, 9),
        RNX_EXPECTED_SLOT(ICVMeetingItem, SetMeetingNumber, 4),
        RNX_EXPECTED_SLOT(ICVMeetingItem, SetPassword, 9),
        RNX_EXPECTED_SLOT(ICVMeetingItem, SetDurationInMinutes, 10),
        RNX_EXPECTED_SLOT(ICVMeetingItem, GetMeetingNumber, 22),
        RNX_EXPECTED_SLOT(ICVMeetingItem, SetUserName, 58),
        RNX_EXPECTED_SLOT(ICVMeetingItem, IsPersonalMeetingID, 68),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, SendPairingCode, 196),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, VerifyHostKey, 197),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, ChangeUserName, 75),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, LoginToClaimHost, 209),
    });
}


} // namespace
