// The web, profile, settings, social sign-in and user-service operations
// keep the slot numbers the core answers them at: one misplaced line would
// send every later call of that table to the wrong operation.
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTFeatureOption.h"
#include "core/ICVPTSettingHelper.h"
#include "core/IFBAuthHelper.h"
#include "core/IKeloBuddy.h"
#include "core/IKeloMessenger.h"
#include "core/IKeloUserService.h"
#include "core/ISCVPTUserProfile.h"

#include "rnxlib/RnxTestSupport.h"

#include <gtest/gtest.h>

namespace {

using rnxtest::VtableSlot;


// Compares the position of selected virtual methods in their interface tables with fixed numbers.
// Each entry names an interface, a method and the slot expected for it, counted from 0, and
// rnxtest::expectSlots takes a whole group in one call. No object is created and no operation is
// run; only the declarations in the core headers matter. The tests share no state, so they can run
// in any order, and they divide the interfaces into the app tables, the smaller helper objects and
// the user profile.
TEST(AppAdapterSlotTest, AppInterfaceWebAndHelperObjects)
{
    // Numbering starts again for each interface, so slot 5 of ICVPTAccountAPI has nothing to do
    // with slot 5 of ICVPTCallAPI. Jumps between numbers are methods that are not listed here but
    // still take up their places. For example, 13 entries lie between GetMessenger at 20 and
    // GetDomainObject at 34. A virtual method added among them leaves GetMessenger at 20 but moves
    // GetDomainObject to 35 and every later entry of that interface up by one, so the first entry
    // that no longer matches shows roughly where the declaration changed.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, PingWeb, 1),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetSettingHelper, 11),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetMessenger, 20),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetDomainObject, 34),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetFBAuthHelper, 35),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetUserProfile, 36),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsLaunchedByWeb, 69),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, EnableCloudSwitch, 93),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, ShowSettingDialog, 105),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, NavWebWithDefaultBrowser, 107),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetURLByType, 108),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetKeloDomain, 109),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsLaunchDirectShareByURL, 112),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, SendFeedback, 115),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetVersionString, 120),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetLatestVersionString, 121),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetLatestVersionReleaseNote, 122),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, CheckForUpdates, 129),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, NeedDoWebStart, 130),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, LaunchCallForWebStart, 131),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsGoogleCalendarOff, 163),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsAutoResponseOn, 164),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsCNMeetingOn, 165),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsSignedInUserMeetingOn, 166),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsSpecifiedDomainsMeetingOn, 167),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, SetLanguageID, 171),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, RefreshCalendarConfig, 193),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetForceUpdateMinVersion, 214),
        RNX_EXPECTED_SLOT(ICVPTCallAPI, ConfirmToForceUpdate, 49),
        RNX_EXPECTED_SLOT(ICVPTAccountAPI, GetUserService, 5),
        RNX_EXPECTED_SLOT(ICVPTAccountAPI, HandleExternalSchemaAction, 29),
        RNX_EXPECTED_SLOT(ICVPTAccountAPI, IsAsyncAvailable, 33),
        RNX_EXPECTED_SLOT(ICVPTAccountAPI, GetFeatureOption, 52),
    });
}

// These interfaces are small, and several are pinned from slot 0. That also fixes what may stand
// before the first method: a virtual destructor declared ahead of GetJid would take up table space
// and push it away from 0. Reordering declarations still compiles, because callers use names, so
// the numbers are what brings such a change to light.
TEST(AppAdapterSlotTest, HelperObjects)
{
    // IFBAuthHelper is listed without a gap from 1 to 10, so exchanging any two of those methods
    // is noticed, such as the Facebook login URL at 7 and the Google one at 9. Where a gap
    // remains, the unlisted method counts too: ICVPTFeatureOption has one at slot 1, and removing
    // it would pull IsSupportHideWebinarID from 2 down to 1. An entry vouches for its own method
    // only, so two unlisted neighbours could trade places without changing a number here.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(ICVPTSettingHelper, GetStartWhenLaunchWindows, 1),
        RNX_EXPECTED_SLOT(ICVPTSettingHelper, GetShowOnlineUser, 2),
        RNX_EXPECTED_SLOT(ICVPTSettingHelper, GetShowProfilePicture, 8),
        RNX_EXPECTED_SLOT(ICVPTSettingHelper, IsGoogleLoginDisabled, 22),
        RNX_EXPECTED_SLOT(ICVPTSettingHelper, IsFacebookLoginDisabled, 23),
        RNX_EXPECTED_SLOT(ICVPTSettingHelper, IsSSOLoginDisabled, 24),
        RNX_EXPECTED_SLOT(ICVPTSettingHelper, IsWorkEmailLoginDisabled, 25),
        RNX_EXPECTED_SLOT(ICVPTSettingHelper, GetMessengerGoIdleInMinutes, 27),
        RNX_EXPECTED_SLOT(ICVPTSettingHelper, GetRestrictedLoginDomains, 28),
        RNX_EXPECTED_SLOT(IFBAuthHelper, InitFacebookAuth, 1),
        RNX_EXPECTED_SLOT(IFBAuthHelper, UpdateAuthWindow, 2),
        RNX_EXPECTED_SLOT(IFBAuthHelper, GetUIHandle, 3),
        RNX_EXPECTED_SLOT(IFBAuthHelper, Term, 4),
        RNX_EXPECTED_SLOT(IFBAuthHelper, NavigateFBAuthURL, 5),
        RNX_EXPECTED_SLOT(IFBAuthHelper, ShowAuthWindow, 6),
        RNX_EXPECTED_SLOT(IFBAuthHelper, GenerateFBLoginURL, 7),
        RNX_EXPECTED_SLOT(IFBAuthHelper, GenerateFBLogoutURL, 8),
        RNX_EXPECTED_SLOT(IFBAuthHelper, GenerateGoogleLoginURL, 9),
        RNX_EXPECTED_SLOT(IFBAuthHelper, GenerateGoogleLogoutURL, 10),
        RNX_EXPECTED_SLOT(IKeloUserService, GetSSOProviders, 0),
        RNX_EXPECTED_SLOT(IKeloUserService, FetchSSOSites, 1),
        RNX_EXPECTED_SLOT(ICVPTFeatureOption, IsSupportAlternativeHost, 0),
        RNX_EXPECTED_SLOT(ICVPTFeatureOption, IsSupportHideWebinarID, 2),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetMyself, 24),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetJid, 0),
    });
}

// The profile has the longest list of the three tests, with numbers reaching 155, so a change near
// the top of the interface moves the largest number of entries. Methods appended after the last
// declaration leave all these numbers as they are.
TEST(AppAdapterSlotTest, UserProfile)
{
    using P = ISCVPTUserProfile;
    // Slots do not follow topics, so the declarations must not be tidied into groups. The default
    // audio choices sit at 57, 69, 71 and 75, with GenerateRandomPassword at 74 among them, and
    // the calendar lock at 131 separates IsEnableAudioWatermark at 130 from its lock at 132. The
    // runs 69 to 78, 121 to 133 and 136 to 143 are complete, so a swap inside them is noticed.
    // Between 102 and 106 lie three unlisted entries; losing one would lower everything from
    // IsEnableKeloCalendar onwards by one.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(P, GetOutlookCalendarEmail, 3), RNX_EXPECTED_SLOT(P, CanAccessGoogleCalendar, 6),
        RNX_EXPECTED_SLOT(P, CanAccessOutlookCalendar, 9), RNX_EXPECTED_SLOT(P, GetGoogleCalendarEmail, 23),
        RNX_EXPECTED_SLOT(P, CanAccessGoogleContacts, 28), RNX_EXPECTED_SLOT(P, CanAccessOutlookExchangeContacts, 29),
        RNX_EXPECTED_SLOT(P, GetUserName, 34), RNX_EXPECTED_SLOT(P, GetUserID, 37), RNX_EXPECTED_SLOT(P, GetEmail, 40),
        RNX_EXPECTED_SLOT(P, GetPictureLocalPath, 43), RNX_EXPECTED_SLOT(P, GetLoginType, 45), RNX_EXPECTED_SLOT(P, IsPSTNDisabled, 53),
        RNX_EXPECTED_SLOT(P, Has3rdPartyTele, 55), RNX_EXPECTED_SLOT(P, IsScheduleAudioBothDisabled, 56),
        RNX_EXPECTED_SLOT(P, AlwaysUseVoIPAsDefaultAudio, 57), RNX_EXPECTED_SLOT(P, IsVideoVBEnabled, 64),
        RNX_EXPECTED_SLOT(P, GetPMIVanityURL, 66), RNX_EXPECTED_SLOT(P, Get3rdPartyTeleInfo, 67),
        RNX_EXPECTED_SLOT(P, AlwaysUse3rdPartyAsDefaultAudio, 69), RNX_EXPECTED_SLOT(P, AlwaysPreFillRandomPassword, 70),
        RNX_EXPECTED_SLOT(P, AlwaysUseTelephonyAsDefaultAudio, 71), RNX_EXPECTED_SLOT(P, AlwaysTurnOffHostVideoByDefault, 72),
        RNX_EXPECTED_SLOT(P, AlwaysTurnOffAttendeeVideoByDefault, 73), RNX_EXPECTED_SLOT(P, GenerateRandomPassword, 74),
        RNX_EXPECTED_SLOT(P, AlwaysUseBothAsDefaultAudio, 75), RNX_EXPECTED_SLOT(P, AlwaysTurnOnHostVideoByDefault, 76),
        RNX_EXPECTED_SLOT(P, AlwaysTurnOnAttendeeVideoByDefault, 77), RNX_EXPECTED_SLOT(P, AlwaysEnableJoinBeforeHostByDefault, 78),
        RNX_EXPECTED_SLOT(P, GetRestrictJoinUserDomains, 88), RNX_EXPECTED_SLOT(P, GetSSOEnforceLogoutTimeInSeconds, 89),
        RNX_EXPECTED_SLOT(P, GetSSOEnforceLogoutMinutes, 90), RNX_EXPECTED_SLOT(P, GetTrackingFieldsCount, 91),
        RNX_EXPECTED_SLOT(P, GetTrackingFieldAt, 92), RNX_EXPECTED_SLOT(P, IsEnableLocalRecording, 94),
        RNX_EXPECTED_SLOT(P, IsEnableCloudRecording, 95), RNX_EXPECTED_SLOT(P, EnableAutoRecordingByDefault, 96),
        RNX_EXPECTED_SLOT(P, EnableCloudRecordingByDefault, 97), RNX_EXPECTED_SLOT(P, IsEnableForcePMIJBHWithPassword, 99),
        RNX_EXPECTED_SLOT(P, EnforceJoinLoginSpecifiedDomainsDefaultOn, 100), RNX_EXPECTED_SLOT(P, GetAvailableDialinCountry, 102),
        RNX_EXPECTED_SLOT(P, IsEnableKeloCalendar, 106), RNX_EXPECTED_SLOT(P, GetCalendarUrl, 107),
        RNX_EXPECTED_SLOT(P, GetDefaultEnableClientMeetingReminder, 110), RNX_EXPECTED_SLOT(P, GetDefaultMeetingTopic, 111),
        RNX_EXPECTED_SLOT(P, GetTspAccountsCount, 115), RNX_EXPECTED_SLOT(P, GetTspAccountAt, 116),
        RNX_EXPECTED_SLOT(P, GetTspServiceProvider, 117), RNX_EXPECTED_SLOT(P, GetTspIsSupportHybridAudio, 118),
        RNX_EXPECTED_SLOT(P, IsEnableAddMeetingToPublicCalendarEvent, 121),
        RNX_EXPECTED_SLOT(P, EnableListMeetingInPublicEventListByDefault, 122), RNX_EXPECTED_SLOT(P, GetPublicEventListUrl, 123),
        RNX_EXPECTED_SLOT(P, RewritePublicEventListUrl, 124), RNX_EXPECTED_SLOT(P, IsSupportFeatureRequirePassword, 125),
        RNX_EXPECTED_SLOT(P, IsEnableRequirePassword, 126), RNX_EXPECTED_SLOT(P, IsEnablePMIRequirePassword, 127),
        RNX_EXPECTED_SLOT(P, IsLockScheduleRequirePassword, 128), RNX_EXPECTED_SLOT(P, IsLockPMIRequirePassword, 129),
        RNX_EXPECTED_SLOT(P, IsEnableAudioWatermark, 130), RNX_EXPECTED_SLOT(P, IsLockAddMeetingToPublicCalendarEvent, 131),
        RNX_EXPECTED_SLOT(P, IsLockAudioWatermark, 132), RNX_EXPECTED_SLOT(P, IsDefaultScheduleUsePMI, 133),
        RNX_EXPECTED_SLOT(P, IsLockHostVideo, 136), RNX_EXPECTED_SLOT(P, IsLockParticipants, 137), RNX_EXPECTED_SLOT(P, IsLockAudioType, 138),
        RNX_EXPECTED_SLOT(P, IsLockJoinBeforeHost, 139), RNX_EXPECTED_SLOT(P, IsDefaultEnableMuteUponEntry, 140),
        RNX_EXPECTED_SLOT(P, IsLockMuteUponEntry, 141), RNX_EXPECTED_SLOT(P, IsLockOnlySignedinUserCanJoin, 142),
        RNX_EXPECTED_SLOT(P, IsLockSignedinDomains, 143), RNX_EXPECTED_SLOT(P, IsLockAutomaticRecording, 145),
        RNX_EXPECTED_SLOT(P, IsEnableLanguageInterpretation, 153), RNX_EXPECTED_SLOT(P, IsLockLanguageInterpretation, 154),
        RNX_EXPECTED_SLOT(P, GetSupportInterpretationLanguages, 155),
    });
}


} // namespace
