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

struct AppAdapterSlotCase {
    const char* name;
    size_t slot;
    size_t expected;
};

void expectAppAdapterSlots(std::initializer_list<AppAdapterSlotCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(c.slot, c.expected) << c.name;
}

#define APP_SLOT(Interface, name, n) AppAdapterSlotCase{#name, VtableSlot(&Interface::name), n}

TEST(AppAdapterSlotTest, AppInterfaceWebAndHelperObjects)
{
    expectAppAdapterSlots({
        APP_SLOT(ICVPTAppHelperAPI, PingWeb, 1),
        APP_SLOT(ICVPTAppHelperAPI, GetSettingHelper, 11),
        APP_SLOT(ICVPTAppHelperAPI, GetMessenger, 20),
        APP_SLOT(ICVPTAppHelperAPI, GetDomainObject, 34),
        APP_SLOT(ICVPTAppHelperAPI, GetFBAuthHelper, 35),
        APP_SLOT(ICVPTAppHelperAPI, GetUserProfile, 36),
        APP_SLOT(ICVPTAppHelperAPI, IsLaunchedByWeb, 69),
        APP_SLOT(ICVPTAppHelperAPI, EnableCloudSwitch, 93),
        APP_SLOT(ICVPTAppHelperAPI, ShowSettingDialog, 105),
        APP_SLOT(ICVPTAppHelperAPI, NavWebWithDefaultBrowser, 107),
        APP_SLOT(ICVPTAppHelperAPI, GetURLByType, 108),
        APP_SLOT(ICVPTAppHelperAPI, GetKeloDomain, 109),
        APP_SLOT(ICVPTAppHelperAPI, IsLaunchDirectShareByURL, 112),
        APP_SLOT(ICVPTAppHelperAPI, SendFeedback, 115),
        APP_SLOT(ICVPTAppHelperAPI, GetVersionString, 120),
        APP_SLOT(ICVPTAppHelperAPI, GetLatestVersionString, 121),
        APP_SLOT(ICVPTAppHelperAPI, GetLatestVersionReleaseNote, 122),
        APP_SLOT(ICVPTAppHelperAPI, CheckForUpdates, 129),
        APP_SLOT(ICVPTAppHelperAPI, NeedDoWebStart, 130),
        APP_SLOT(ICVPTAppHelperAPI, LaunchCallForWebStart, 131),
        APP_SLOT(ICVPTAppHelperAPI, IsGoogleCalendarOff, 163),
        APP_SLOT(ICVPTAppHelperAPI, IsAutoResponseOn, 164),
        APP_SLOT(ICVPTAppHelperAPI, IsCNMeetingOn, 165),
        APP_SLOT(ICVPTAppHelperAPI, IsSignedInUserMeetingOn, 166),
        APP_SLOT(ICVPTAppHelperAPI, IsSpecifiedDomainsMeetingOn, 167),
        APP_SLOT(ICVPTAppHelperAPI, SetLanguageID, 171),
        APP_SLOT(ICVPTAppHelperAPI, RefreshCalendarConfig, 193),
        APP_SLOT(ICVPTAppHelperAPI, GetForceUpdateMinVersion, 214),
        APP_SLOT(ICVPTCallAPI, ConfirmToForceUpdate, 49),
        APP_SLOT(ICVPTAccountAPI, GetUserService, 5),
        APP_SLOT(ICVPTAccountAPI, HandleExternalSchemaAction, 29),
        APP_SLOT(ICVPTAccountAPI, IsAsyncAvailable, 33),
        APP_SLOT(ICVPTAccountAPI, GetFeatureOption, 52),
    });
}

TEST(AppAdapterSlotTest, HelperObjects)
{
    expectAppAdapterSlots({
        APP_SLOT(ICVPTSettingHelper, GetStartWhenLaunchWindows, 1),
        APP_SLOT(ICVPTSettingHelper, GetShowOnlineUser, 2),
        APP_SLOT(ICVPTSettingHelper, GetShowProfilePicture, 8),
        APP_SLOT(ICVPTSettingHelper, IsGoogleLoginDisabled, 22),
        APP_SLOT(ICVPTSettingHelper, IsFacebookLoginDisabled, 23),
        APP_SLOT(ICVPTSettingHelper, IsSSOLoginDisabled, 24),
        APP_SLOT(ICVPTSettingHelper, IsWorkEmailLoginDisabled, 25),
        APP_SLOT(ICVPTSettingHelper, GetMessengerGoIdleInMinutes, 27),
        APP_SLOT(ICVPTSettingHelper, GetRestrictedLoginDomains, 28),
        APP_SLOT(IFBAuthHelper, InitFacebookAuth, 1),
        APP_SLOT(IFBAuthHelper, UpdateAuthWindow, 2),
        APP_SLOT(IFBAuthHelper, GetUIHandle, 3),
        APP_SLOT(IFBAuthHelper, Term, 4),
        APP_SLOT(IFBAuthHelper, NavigateFBAuthURL, 5),
        APP_SLOT(IFBAuthHelper, ShowAuthWindow, 6),
        APP_SLOT(IFBAuthHelper, GenerateFBLoginURL, 7),
        APP_SLOT(IFBAuthHelper, GenerateFBLogoutURL, 8),
        APP_SLOT(IFBAuthHelper, GenerateGoogleLoginURL, 9),
        APP_SLOT(IFBAuthHelper, GenerateGoogleLogoutURL, 10),
        APP_SLOT(IKeloUserService, GetSSOProviders, 0),
        APP_SLOT(IKeloUserService, FetchSSOSites, 1),
        APP_SLOT(ICVPTFeatureOption, IsSupportAlternativeHost, 0),
        APP_SLOT(ICVPTFeatureOption, IsSupportHideWebinarID, 2),
        APP_SLOT(IKeloMessenger, GetMyself, 24),
        APP_SLOT(IKeloBuddy, GetJid, 0),
    });
}

TEST(AppAdapterSlotTest, UserProfile)
{
    using P = ISCVPTUserProfile;
    expectAppAdapterSlots({
        APP_SLOT(P, GetOutlookCalendarEmail, 3), APP_SLOT(P, CanAccessGoogleCalendar, 6),
        APP_SLOT(P, CanAccessOutlookCalendar, 9), APP_SLOT(P, GetGoogleCalendarEmail, 23),
        APP_SLOT(P, CanAccessGoogleContacts, 28), APP_SLOT(P, CanAccessOutlookExchangeContacts, 29),
        APP_SLOT(P, GetUserName, 34), APP_SLOT(P, GetUserID, 37), APP_SLOT(P, GetEmail, 40),
        APP_SLOT(P, GetPictureLocalPath, 43), APP_SLOT(P, GetLoginType, 45), APP_SLOT(P, IsPSTNDisabled, 53),
        APP_SLOT(P, Has3rdPartyTele, 55), APP_SLOT(P, IsScheduleAudioBothDisabled, 56),
        APP_SLOT(P, AlwaysUseVoIPAsDefaultAudio, 57), APP_SLOT(P, IsVideoVBEnabled, 64),
        APP_SLOT(P, GetPMIVanityURL, 66), APP_SLOT(P, Get3rdPartyTeleInfo, 67),
        APP_SLOT(P, AlwaysUse3rdPartyAsDefaultAudio, 69), APP_SLOT(P, AlwaysPreFillRandomPassword, 70),
        APP_SLOT(P, AlwaysUseTelephonyAsDefaultAudio, 71), APP_SLOT(P, AlwaysTurnOffHostVideoByDefault, 72),
        APP_SLOT(P, AlwaysTurnOffAttendeeVideoByDefault, 73), APP_SLOT(P, GenerateRandomPassword, 74),
        APP_SLOT(P, AlwaysUseBothAsDefaultAudio, 75), APP_SLOT(P, AlwaysTurnOnHostVideoByDefault, 76),
        APP_SLOT(P, AlwaysTurnOnAttendeeVideoByDefault, 77), APP_SLOT(P, AlwaysEnableJoinBeforeHostByDefault, 78),
        APP_SLOT(P, GetRestrictJoinUserDomains, 88), APP_SLOT(P, GetSSOEnforceLogoutTimeInSeconds, 89),
        APP_SLOT(P, GetSSOEnforceLogoutMinutes, 90), APP_SLOT(P, GetTrackingFieldsCount, 91),
        APP_SLOT(P, GetTrackingFieldAt, 92), APP_SLOT(P, IsEnableLocalRecording, 94),
        APP_SLOT(P, IsEnableCloudRecording, 95), APP_SLOT(P, EnableAutoRecordingByDefault, 96),
        APP_SLOT(P, EnableCloudRecordingByDefault, 97), APP_SLOT(P, IsEnableForcePMIJBHWithPassword, 99),
        APP_SLOT(P, EnforceJoinLoginSpecifiedDomainsDefaultOn, 100), APP_SLOT(P, GetAvailableDialinCountry, 102),
        APP_SLOT(P, IsEnableKeloCalendar, 106), APP_SLOT(P, GetCalendarUrl, 107),
        APP_SLOT(P, GetDefaultEnableClientMeetingReminder, 110), APP_SLOT(P, GetDefaultMeetingTopic, 111),
        APP_SLOT(P, GetTspAccountsCount, 115), APP_SLOT(P, GetTspAccountAt, 116),
        APP_SLOT(P, GetTspServiceProvider, 117), APP_SLOT(P, GetTspIsSupportHybridAudio, 118),
        APP_SLOT(P, IsEnableAddMeetingToPublicCalendarEvent, 121),
        APP_SLOT(P, EnableListMeetingInPublicEventListByDefault, 122), APP_SLOT(P, GetPublicEventListUrl, 123),
        APP_SLOT(P, RewritePublicEventListUrl, 124), APP_SLOT(P, IsSupportFeatureRequirePassword, 125),
        APP_SLOT(P, IsEnableRequirePassword, 126), APP_SLOT(P, IsEnablePMIRequirePassword, 127),
        APP_SLOT(P, IsLockScheduleRequirePassword, 128), APP_SLOT(P, IsLockPMIRequirePassword, 129),
        APP_SLOT(P, IsEnableAudioWatermark, 130), APP_SLOT(P, IsLockAddMeetingToPublicCalendarEvent, 131),
        APP_SLOT(P, IsLockAudioWatermark, 132), APP_SLOT(P, IsDefaultScheduleUsePMI, 133),
        APP_SLOT(P, IsLockHostVideo, 136), APP_SLOT(P, IsLockParticipants, 137), APP_SLOT(P, IsLockAudioType, 138),
        APP_SLOT(P, IsLockJoinBeforeHost, 139), APP_SLOT(P, IsDefaultEnableMuteUponEntry, 140),
        APP_SLOT(P, IsLockMuteUponEntry, 141), APP_SLOT(P, IsLockOnlySignedinUserCanJoin, 142),
        APP_SLOT(P, IsLockSignedinDomains, 143), APP_SLOT(P, IsLockAutomaticRecording, 145),
        APP_SLOT(P, IsEnableLanguageInterpretation, 153), APP_SLOT(P, IsLockLanguageInterpretation, 154),
        APP_SLOT(P, GetSupportInterpretationLanguages, 155),
    });
}

#undef APP_SLOT

} // namespace
