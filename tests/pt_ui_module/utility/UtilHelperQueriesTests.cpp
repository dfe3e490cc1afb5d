// The utility helper's core queries through the simulated core: meeting
// and invitation facts, direct share to a room, recordings, capability
// checks and account questions, with the neutral answers when the core or
// an object on the way is missing.
#include "pt_ui_module/utility/UtilHelperFixture.h"

#include "KCommonUI/KLAudioCountryInfo.h"
#include "core/CVPTDirectShare.h"
#include "ns/Image.h"
#include "ns/Screen.h"
#include "rnx/AppInfo.h"
#include "rnx/CFileName.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <functional>

namespace ptuitest {
namespace {

using UtilHelperQueriesTest = UtilHelperTest;

ns::Value utilOptionalText(const std::optional<std::string>& text)
{
    return text ? ns::Value(*text) : ns::Value();
}

// (method, interface, base, slot, answer, expected, arguments): the answer
// set for the slot, what the method makes of it and, when given, what the
// core was passed. A nil answer leaves the simulated core's default.
struct UtilQueryRow {
    const char* method;
    std::function<ns::Value(KXPTUtilHelper&)> call;
    const char* interface;
    int base;
    int slot;
    ns::Value answer;
    ns::Value expected;
    std::optional<ns::Array> arguments = std::nullopt;
};

std::vector<UtilQueryRow> utilQueryRows()
{
    using H = KXPTUtilHelper;
    auto flag = [](bool (H::*method)()) { return [method](H& h) { return ns::Value((h.*method)()); }; };
    auto text = [](std::optional<std::string> (H::*method)()) {
        return [method](H& h) { return utilOptionalText((h.*method)()); };
    };
    const ns::Value nil;
    return {
        {"getActiveMeetingId", [](H& h) { return ns::Value(h.getActiveMeetingId()); }, "ICVPTAppAPI", 3, 3,
         int64_t{8123456789}, int64_t{8123456789}},
        {"getH323Password", text(&H::getH323Password), "ICVPTAppAPI", 1, 49, "482913", "482913"},
        {"getH323Password", text(&H::getH323Password), "ICVPTAppAPI", 1, 49, "", nil},
        {"getH323Password", text(&H::getH323Password), "ICVPTAppAPI", 1, 49, false, nil},
        {"getConfLastNetworkErrorCode", [](H& h) { return ns::Value(h.getConfLastNetworkErrorCode()); },
         "IRnxConfMgrAPI", 0, 123, 5003, 5003},
        {"isInviteUserByDefaultEmailOnly", flag(&H::isInviteUserByDefaultEmailOnly), "IRnxConfContext", 0, 138, 1,
         true},
        {"isInviteUserByDefaultEmailOnly", flag(&H::isInviteUserByDefaultEmailOnly), "IRnxConfMgrAPI", 0, 101, false,
         false},
        {"getBOJoinReasonCode", [](H& h) { return ns::Value(h.getBOJoinReasonCode()); }, "ICVPTBreakoutInfo", 0, 120,
         1, 1},
        {"getBOJoinReasonCode", [](H& h) { return ns::Value(h.getBOJoinReasonCode()); }, "ICVPTAppAPI", 1, 54, false,
         0},
        {"getBOSessionName", text(&H::getBOSessionName), "ICVPTBreakoutInfo", 0, 111, "Room 2", "Room 2"},
        {"getBOSessionName", text(&H::getBOSessionName), "ICVPTBreakoutInfo", 0, 111, "", nil},
        {"isInPresentSharing", flag(&H::isInPresentSharing), "ICVPTAppAPI", 3, 40, 0, false},
        {"isInPresentSharing", flag(&H::isInPresentSharing), "ICVPTAppAPI", 3, 40, 50, false},
        {"isInPresentSharing", flag(&H::isInPresentSharing), "ICVPTAppAPI", 3, 40, 1, true},
        {"isInPresentSharing", flag(&H::isInPresentSharing), "ICVPTAppAPI", 3, 40, 21, true},
        {"isInPresentSharing_connectedToConf", flag(&H::isInPresentSharing_connectedToConf), "ICVPTAppAPI", 3, 40,
         20, true},
        {"isInPresentSharing_connectedToConf", flag(&H::isInPresentSharing_connectedToConf), "ICVPTAppAPI", 3, 40,
         21, true},
        {"isInPresentSharing_connectedToConf", flag(&H::isInPresentSharing_connectedToConf), "ICVPTAppAPI", 3, 40,
         50, false},
        {"isInPresentSharing_connectedToConf", flag(&H::isInPresentSharing_connectedToConf), "ICVPTAppAPI", 3, 40, 1,
         false},
        {"getDirectSharingRoomName", text(&H::getDirectSharingRoomName), "ICVPTAppAPI", 3, 41, "Lobby", "Lobby"},
        {"getDirectSharingRoomName", text(&H::getDirectSharingRoomName), "ICVPTAppAPI", 3, 41, "", ""},
        {"SetPresentToRoomAudioOn", [](H& h) { return ns::Value(h.SetPresentToRoomAudioOn(true)); }, "ICVPTAppAPI",
         3, 42, 1, true, ns::Array{1}},
        {"SetPresentToRoomAudioOn", [](H& h) { return ns::Value(h.SetPresentToRoomAudioOn(false)); }, "ICVPTAppAPI",
         3, 42, 0, false, ns::Array{0}},
        {"shouldAlwaysUsePMI4Meeting", flag(&H::shouldAlwaysUsePMI4Meeting), "ICVPTMeetingHelper", 0, 37, 1, true},
        {"shouldAlwaysUsePMI4Meeting", flag(&H::shouldAlwaysUsePMI4Meeting), "ICVPTAppAPI", 1, 9, false, false},
        {"isAlwaysUsePMIEnabledOnWeb", flag(&H::isAlwaysUsePMIEnabledOnWeb), "ISCVPTUserProfile", 0, 79, 2, true},
        {"isAlwaysUsePMIEnabledOnWeb", flag(&H::isAlwaysUsePMIEnabledOnWeb), "ISCVPTUserProfile", 0, 79, 0, false},
        {"GetUserDisplayName", text(&H::GetUserDisplayName), "ICVPTAppAPI", 1, 100, "Ann Lee", "Ann Lee"},
        {"GetUserDisplayName", text(&H::GetUserDisplayName), "ICVPTAppAPI", 1, 100, "", ""},
        {"getPTUserName", text(&H::getPTUserName), "ISCVPTUserProfile", 0, 34, "Ann", "Ann"},
        {"getPTUserName", text(&H::getPTUserName), "ICVPTAppAPI", 1, 36, false, nil},
        {"hasEnoughPerformanceForDualMonitor", flag(&H::hasEnoughPerformanceForDualMonitor), "IRnxVideoAPI", 1, 22,
         ns::Array{1, 0, 1, 0}, true, ns::Array{0, 0, nil}},
        {"hasEnoughPerformanceForDualMonitor", flag(&H::hasEnoughPerformanceForDualMonitor), "IRnxVideoAPI", 1, 22,
         ns::Array{0, 1, 1, 1}, false},
        {"hasEnoughPerformanceForDualMonitor", flag(&H::hasEnoughPerformanceForDualMonitor), "IRnxConfMgrAPI", 0, 78,
         false, false},
        {"hasEnoughPerformanceForVirtualBackground", flag(&H::hasEnoughPerformanceForVirtualBackground),
         "IRnxVideoAPI", 1, 22, ns::Array{1, 0, 0, 1}, true, ns::Array{0, 0, 1}},
        {"hasEnoughPerformanceForVirtualBackground", flag(&H::hasEnoughPerformanceForVirtualBackground),
         "IRnxVideoAPI", 1, 22, ns::Array{1, 1, 1, 0}, false},
        {"hasEnoughPerformanceFor49WallView", flag(&H::hasEnoughPerformanceFor49WallView), "IRnxVideoAPI", 1, 26, 1,
         true, ns::Array{0}},
        {"hasEnoughPerformanceFor49WallView", flag(&H::hasEnoughPerformanceFor49WallView), "IRnxConfMgrAPI", 0, 78,
         false, false},
    };
}

TEST_F(UtilHelperQueriesTest, QueriesAnswerWhatTheCoreSays)
{
    start();
    for (const UtilQueryRow& row : utilQueryRows()) {
        SCOPED_TRACE(std::string(row.method) + " <- " + row.answer.toString());
        core().clearAnswers();
        core().recorder().clear();
        core().setAnswer(row.interface, row.base, row.slot, row.answer);
        EXPECT_EQ(row.call(helper()), row.expected);
        EXPECT_EQ(coreCalls(row.interface, row.base, row.slot), 1u);
        if (row.arguments) {
            EXPECT_EQ(lastArguments(row.interface, row.base, row.slot), *row.arguments);
        }
    }
}

TEST_F(UtilHelperQueriesTest, WithoutTheCoreEveryQueryIsNeutral)
{
    using H = KXPTUtilHelper;
    struct Row {
        const char* method;
        std::function<ns::Value(H&)> call;
        ns::Value expected;
    };
    const ns::Value nil;
    const Row rows[] = {
        {"getActiveMeetingId", [](H& h) { return ns::Value(h.getActiveMeetingId()); }, int64_t{0}},
        {"getH323Password", [](H& h) { return utilOptionalText(h.getH323Password()); }, nil},
        {"getConfLastNetworkErrorCode", [](H& h) { return ns::Value(h.getConfLastNetworkErrorCode()); }, -1},
        {"isInviteUserByDefaultEmailOnly", [](H& h) { return ns::Value(h.isInviteUserByDefaultEmailOnly()); }, false},
        {"getMySelfAudioIsMuted", [](H& h) { return ns::Value(h.getMySelfAudioIsMuted()); }, false},
        {"getBOJoinReasonCode", [](H& h) { return ns::Value(h.getBOJoinReasonCode()); }, 0},
        {"getBOSessionName", [](H& h) { return utilOptionalText(h.getBOSessionName()); }, nil},
        {"isAble2JoinTelephoneInMeeting", [](H& h) { return ns::Value(h.isAble2JoinTelephoneInMeeting()); }, false},
        {"getCallOutCountryArray", [](H& h) { return ns::Value(h.getCallOutCountryArray().has_value()); }, false},
        {"isInPresentSharing", [](H& h) { return ns::Value(h.isInPresentSharing()); }, false},
        {"tryDirectShareWithPresentCode", [](H& h) { return ns::Value(h.tryDirectShareWithPresentCode("AB12")); },
         false},
        {"tryDirectShareWithMeetingID", [](H& h) { return ns::Value(h.tryDirectShareWithMeetingID("123")); }, false},
        {"tryDirectShareWithUltraSoundDetect",
         [](H& h) { return ns::Value(h.tryDirectShareWithUltraSoundDetect(true)); }, false},
        {"cancelDirectShare", [](H& h) { return ns::Value(h.cancelDirectShare()); }, false},
        {"getDirectSharingRoomName", [](H& h) { return utilOptionalText(h.getDirectSharingRoomName()); }, nil},
        {"SetPresentToRoomAudioOn", [](H& h) { return ns::Value(h.SetPresentToRoomAudioOn(true)); }, false},
        {"isRecordedFileTranscodedAtPath", [](H& h) { return ns::Value(h.isRecordedFileTranscodedAtPath("/r")); },
         false},
        {"hasEnoughPerformanceForDualMonitor", [](H& h) { return ns::Value(h.hasEnoughPerformanceForDualMonitor()); },
         false},
        {"hasEnoughPerformanceFor49WallView", [](H& h) { return ns::Value(h.hasEnoughPerformanceFor49WallView()); },
         false},
        {"shouldAlwaysUsePMI4Meeting", [](H& h) { return ns::Value(h.shouldAlwaysUsePMI4Meeting()); }, false},
        {"isAlwaysUsePMIEnabledOnWeb", [](H& h) { return ns::Value(h.isAlwaysUsePMIEnabledOnWeb()); }, false},
        {"GetUserDisplayName", [](H& h) { return utilOptionalText(h.GetUserDisplayName()); }, nil},
        {"getPTUserName", [](H& h) { return utilOptionalText(h.getPTUserName()); }, nil},
        {"getKeloLogDirectory", [](H& h) { return utilOptionalText(h.getKeloLogDirectory()); }, nil},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        EXPECT_EQ(row.call(helper()), row.expected);
    }
    bool audio = true;
    EXPECT_FALSE(helper().isPresentToRoomAudioOn(audio));
    EXPECT_TRUE(audio);
    helper().enableAlwaysUsePMI4Meeting(true);
    helper().retrieveAccountInfo();
    helper().showPresentSharingHelp();
    helper().writeMonitorLog("category", "text");
    EXPECT_TRUE(core().recorder().calls().empty());
}

TEST_F(UtilHelperQueriesTest, TeleconferenceInfoKeepsTheCallersValuesForEmptyNumbers)
{
    start();
    std::string callIn = "mine";
    std::string gateway = "mine";
    std::string tollFree = "mine";
    int32_t phoneId = 0;
    int64_t accessCode = 0;
    core().setAnswer("ICVPTAppAPI", 1, 47, ns::Array{1, "+1 555 0100", "", 7, int64_t{3456789012}, ""});
    EXPECT_TRUE(helper().getTeleConfInfoWithCallinNo(callIn, gateway, phoneId, accessCode, tollFree));
    EXPECT_EQ(callIn, "+1 555 0100");
    EXPECT_EQ(gateway, "mine");
    EXPECT_EQ(tollFree, "mine");
    EXPECT_EQ(phoneId, 7);
    EXPECT_EQ(accessCode, 3456789012);

    core().setAnswer("ICVPTAppAPI", 1, 47, ns::Array{0});
    phoneId = 99;
    EXPECT_FALSE(helper().getTeleConfInfoWithCallinNo(callIn, gateway, phoneId, accessCode, tollFree));
    EXPECT_EQ(phoneId, 99);
}

TEST_F(UtilHelperQueriesTest, TelephoneJoiningNeedsAMeeting)
{
    start();
    core().setAnswer("ICVPTAppAPI", 3, 0, 0);
    EXPECT_FALSE(helper().isAble2JoinTelephoneInMeeting());
    EXPECT_EQ(coreCalls("ICVPTAppAPI", 1, 47), 0u);
    core().setAnswer("ICVPTAppAPI", 3, 0, 2);
    EXPECT_TRUE(helper().isAble2JoinTelephoneInMeeting());
    core().setAnswer("ICVPTAppAPI", 1, 47, ns::Array{0});
    EXPECT_FALSE(helper().isAble2JoinTelephoneInMeeting());
}

TEST_F(UtilHelperQueriesTest, OwnMuteFlagCountsOnlyItsLowByte)
{
    start();
    EXPECT_FALSE(helper().getMySelfAudioIsMuted());
    simcore::SimConfUser& me = core().confApp().addUser(7, "Me");
    core().confApp().setMyUserId(7);
    struct Row {
        int muted;
        bool expected;
    };
    for (const Row& row : {Row{1, true}, Row{0, false}, Row{0x100, false}, Row{0x101, true}}) {
        me.set(15, ns::Array{0, 0, row.muted, 0});
        EXPECT_EQ(helper().getMySelfAudioIsMuted(), row.expected) << row.muted;
    }
}

TEST_F(UtilHelperQueriesTest, DirectShareRequestsCarryKindTextNumberAndAudio)
{
    start();
    struct Row {
        const char* what;
        std::function<bool(KXPTUtilHelper&)> call;
        int roomAudio;
        int answer;
        bool expected;
        ns::Array request;
    };
    const Row rows[] = {
        {"key", [](KXPTUtilHelper& h) { return h.tryDirectShareWithPresentCode("ab-12-cd"); }, 1, 1, true,
         {5, "AB12CD", int64_t{0}, 0, 1}},
        {"key, low byte 0", [](KXPTUtilHelper& h) { return h.tryDirectShareWithPresentCode("ab"); }, 0, 0x100,
         false, {5, "AB", int64_t{0}, 0, 0}},
        {"meeting id", [](KXPTUtilHelper& h) { return h.tryDirectShareWithMeetingID("812-345-6789"); }, 1, 1, true,
         {6, "", int64_t{8123456789}, 0, 1}},
        {"meeting id with letters", [](KXPTUtilHelper& h) { return h.tryDirectShareWithMeetingID("12ab"); }, 1, 1,
         true, {6, "", int64_t{0}, 0, 1}},
        {"ultrasonic", [](KXPTUtilHelper& h) { return h.tryDirectShareWithUltraSoundDetect(false); }, 1, 3, true,
         {1, "", int64_t{0}, 0, 1}},
        {"ultrasonic flagged", [](KXPTUtilHelper& h) { return h.tryDirectShareWithUltraSoundDetect(true); }, 1, 0,
         false, {2, "", int64_t{0}, 0, 1}},
        {"cancel", [](KXPTUtilHelper& h) { return h.cancelDirectShare(); }, 0, 1, true, {10, "", int64_t{0}, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        core().recorder().clear();
        // The audio field is the answer of slot 43 asked without an out place.
        core().setAnswer("ICVPTAppAPI", 3, 43, ns::Array{row.roomAudio, true});
        core().setAnswer("ICVPTAppAPI", 3, 39, row.answer);
        EXPECT_EQ(row.call(helper()), row.expected);
        EXPECT_EQ(lastArguments("ICVPTAppAPI", 3, 39), row.request);
    }

    // Nothing to send: no call at all.
    core().recorder().clear();
    EXPECT_FALSE(helper().tryDirectShareWithPresentCode("---"));
    EXPECT_FALSE(helper().tryDirectShareWithMeetingID("--"));
    EXPECT_EQ(coreCalls("ICVPTAppAPI", 3, 39), 0u);
}

TEST_F(UtilHelperQueriesTest, RoomAudioIsCopiedOutOnlyOnSuccess)
{
    start();
    bool audio = false;
    core().setAnswer("ICVPTAppAPI", 3, 43, ns::Array{1, true});
    EXPECT_TRUE(helper().isPresentToRoomAudioOn(audio));
    EXPECT_TRUE(audio);
    core().setAnswer("ICVPTAppAPI", 3, 43, ns::Array{0, false});
    EXPECT_FALSE(helper().isPresentToRoomAudioOn(audio));
    EXPECT_TRUE(audio);
}

TEST_F(UtilHelperQueriesTest, CallOutCountriesBecomeCountryInfos)
{
    start();
    core().setAnswer("ICVPTCallOutObject", 0, 145,
                     ns::Array{ns::Value(ns::Array{"GB", "United Kingdom", "+44", "+44 20 7946 0000"}),
                               ns::Value(ns::Array{"test_fixture_dot", "", "+1", "+1"}),
                               ns::Value(ns::Array{"../images/test_fixture_dot", "Elsewhere", "", ""})});
    const auto countries = helper().getCallOutCountryArray();
    ASSERT_TRUE(countries.has_value());
    ASSERT_EQ(countries->size(), 3u);
    const KLAudioCountryInfo& gb = *(*countries)[0];
    EXPECT_EQ(gb.countryId(), "GB");
    EXPECT_EQ(gb.countryName(), "United Kingdom");
    EXPECT_EQ(gb.countryCode(), 44);
    EXPECT_EQ(gb.countryNumber(), "44 20 7946 0000");
    // The resources carry the United Kingdom's flag.
    EXPECT_NE(gb.countryFlag(), nullptr);

    const KLAudioCountryInfo& second = *(*countries)[1];
    EXPECT_EQ(second.countryName(), std::nullopt);
    EXPECT_EQ(second.countryCode(), 1);
    EXPECT_EQ(second.countryNumber(), "1");
    EXPECT_NE(second.countryFlag(), nullptr);

    // An identifier that is not a plain name loads no picture.
    const KLAudioCountryInfo& third = *(*countries)[2];
    EXPECT_EQ(third.countryId(), "../images/test_fixture_dot");
    EXPECT_EQ(third.countryFlag(), nullptr);
    EXPECT_EQ(third.countryCode(), 0);
    EXPECT_EQ(third.countryNumber(), std::nullopt);

    core().setAnswer("ICVPTCallOutObject", 0, 145, ns::Array{});
    EXPECT_EQ(helper().getCallOutCountryArray(), std::nullopt);
    core().setAnswer("ICVPTAppAPI", 1, 53, false);
    EXPECT_EQ(helper().getCallOutCountryArray(), std::nullopt);
}

TEST_F(UtilHelperQueriesTest, FlagNamesAreLettersDigitsUnderscoresAndHyphens)
{
    struct Row {
        const char* id;
        bool allowed;
    };
    for (const Row& row : {Row{"GB", true}, Row{"en-GB_2", true}, Row{"", false}, Row{"a.b", false},
                           Row{"..", false}, Row{"a/b", false}, Row{"GB ", false}, Row{"\xC3\x89tat", false}}) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(KXPTUtilHelper::flagResourceNameForCountryId(row.id).has_value(), row.allowed);
    }
}

TEST_F(UtilHelperQueriesTest, RecordingFolderQueries)
{
    start();
    EXPECT_FALSE(helper().isRecordedFileTranscodedAtPath(""));
    EXPECT_FALSE(helper().isAudioFileAvaliableAtRecordPath(""));
    EXPECT_EQ(coreCalls("IRnxRecordAPI", 0, 24), 0u);

    core().setAnswer("IRnxRecordAPI", 0, 24, ns::Array{1, 0});
    bool hasAudio = true;
    EXPECT_TRUE(helper().isTranscodeOkWithPath("/rec/1", hasAudio));
    EXPECT_FALSE(hasAudio);
    EXPECT_EQ(lastArguments("IRnxRecordAPI", 0, 24), (ns::Array{"/rec/1", 0}));

    core().setAnswer("IRnxRecordAPI", 0, 24, ns::Array{0, 1});
    EXPECT_FALSE(helper().isRecordedFileTranscodedAtPath("/rec/2"));
    EXPECT_TRUE(helper().isAudioFileAvaliableAtRecordPath("/rec/2"));

    core().setAnswer("IRnxConfMgrAPI", 0, 81, false);
    EXPECT_FALSE(helper().isAudioFileAvaliableAtRecordPath("/rec/2"));
}

TEST_F(UtilHelperQueriesTest, WallViewAsksForTwoMonitorsOnlyWithTheSettingAndScreens)
{
    start();
    struct Row {
        size_t screens;
        bool setting;
        int kind;
    };
    for (const Row& row : {Row{1, true, 0}, Row{2, false, 0}, Row{2, true, 1}}) {
        std::vector<ns::ScreenDescription> screens;
        for (size_t i = 0; i < row.screens; ++i)
            screens.push_back({ns::Rect(1440.0 * double(i), 0, 1440, 900), ns::Rect(1440.0 * double(i), 0, 1440, 875),
                               1.0, "Screen " + std::to_string(i)});
        ns::Screen::configure(screens);
        context().SetBool(KXPTUtilKeys::kDualMonitor, row.setting ? 1 : 0, KXPTUtilKeys::kSettingsSection);
        EXPECT_TRUE(helper().hasEnoughPerformanceFor49WallView());
        EXPECT_EQ(lastArguments("IRnxVideoAPI", 1, 26), (ns::Array{row.kind}));
    }
    ns::Screen::resetForTesting();
}

TEST_F(UtilHelperQueriesTest, AccountCommandsReachTheCore)
{
    start();
    helper().enableAlwaysUsePMI4Meeting(true);
    EXPECT_EQ(lastArguments("ICVPTMeetingHelper", 0, 38), (ns::Array{1}));
    EXPECT_TRUE(helper().shouldAlwaysUsePMI4Meeting());
    helper().enableAlwaysUsePMI4Meeting(false);
    EXPECT_FALSE(helper().shouldAlwaysUsePMI4Meeting());

    helper().retrieveAccountInfo();
    EXPECT_EQ(coreCalls("ICVPTAppAPI", 1, 101), 1u);
    helper().showPresentSharingHelp();
    EXPECT_EQ(lastArguments("ICVPTAppAPI", 1, 107), (ns::Array{16, ""}));

    helper().writeMonitorLog("", "ignored");
    EXPECT_EQ(coreCalls("IRnxConfMgrAPI", 0, 37), 0u);
    helper().writeMonitorLog("share", "");
    EXPECT_EQ(lastArguments("IRnxConfMgrAPI", 0, 37), (ns::Array{"share", ""}));
}

TEST_F(UtilHelperQueriesTest, AvatarAndLogPathsComeFromTheCommonLibrary)
{
    start();
    Rnx::CStringT<char> expected;
    Rnx::KLGetVCardFileName(100, "https://pics.example/me.png", 0, expected);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(helper().getAvatarImagePath("https://pics.example/me.png"), std::string(expected));
    EXPECT_EQ(helper().getAvatarImagePath(""), std::nullopt);
    EXPECT_EQ(helper().getKeloLogDirectory(), std::string(Rnx::CFileName::GetLogParentPath()));
}

} // namespace
} // namespace ptuitest
