// The questions about the meeting's state: each answered from the core slot
// its row names with its rule, and with its default when the core, the
// sub-interface or the user is missing.
#include "conf_ui_module/ConfUIModuleFixture.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KXConfVideoMgr.h"

#include "ns/Application.h"
#include "ns/Window.h"

#include <functional>

namespace confuitest {
namespace statequeries {

// Asks KXConfHelper about the state of a meeting and compares its answers with what a simulated
// core was told to say. A table of queries, each with its slot, core value, answer and default,
// feeds three tests: with the core, without it, and with the sub-interface or the user taken away.
// Later tests cover what one slot cannot decide, such as per-user rules, commands and answers that
// combine the core with the windows in the registry. This client is user 1, the participant 7.
// Core answers, user slots and window flags last until changed, so loops set them anew.
constexpr uint32_t kUser = 7;

// One query: what it asks (interface as the core's recorder names it, base,
// slot; "IRnxUser" rows answer per user), the core's value, the answer, and
// the answer without the core.
struct QueryCase {
    const char* name;
    // Wraps the result in an ns::Value, so that bools, numbers and strings fit one table and one
    // comparison.
    std::function<ns::Value(KXConfHelper&)> ask;
    const char* interface;
    int base;
    int slot;
    // An array arms a slot that hands back several values at once. For slot 22, {1, 1, 0} means
    // yes for the wall view and {0, 1, 1} means no: with 0 in front, the values behind it do not
    // count.
    ns::Value coreValue;
    ns::Value answer;
    // Not simply false or empty: isShowNoVideoUser, isShowMySelfVideo, isConnectVOIPTIPDone and
    // isSelectAuduioDeviceDone default to yes.
    ns::Value missing;
};

// Fills the first two fields of a row, the method's name for the trace and a lambda that calls it,
// so that the two cannot drift apart. The row itself adds the slot and the three values.
#define KX_QUERY(method) #method, [](KXConfHelper& h) { return ns::Value(h.method()); }
// The same for methods that take a user; they are asked about kUser.
#define KX_USER_QUERY(method) #method, [](KXConfHelper& h) { return ns::Value(h.method(int(kUser))); }

const ns::Value kNo(false);
const ns::Value kYes(true);
// An empty string, not a nil value: that is what the text queries have to return when there is
// nothing to tell.
const ns::Value kNone{std::string()};

// A query has several rows where one value would not settle its rule. isSendingSharing is tried
// with 1, 2 and 3 and accepts only 2. The three attendee video control queries share slot 50,
// where 0 is active, 1 wall and 2 follow; without the core even the first says no, so a missing
// answer must not be taken for a 0.
const std::vector<QueryCase>& queryCases()
{
    // A 2 in a row tells two rules apart: isShareOnlyMeeting takes it as yes, while
    // isUserInSilentMode says no and needs exactly 1. The bandwidth rows arm five values, the
    // fourth for sending and the fifth for receiving: {1, 0, 0, 1, 0} limits sending only, and
    // with 2 in front sending is not limited either. The table is built at the first call, when a
    // test is already running, so the constants above are initialised by then.
    static const std::vector<QueryCase> cases = {
        // Roles and per-user facts.
        {KX_QUERY(amIHost), "IRnxConfStatus", 0, 2, 3, kYes, kNo},
        {KX_QUERY(isSelfOriginalHost), "IRnxConfContext", 0, 32, 1, kYes, kNo},
        {KX_QUERY(hasHostInMeeting), "IRnxConfStatus", 0, 30, 1, kYes, kNo},
        {KX_QUERY(isViewOnly), "IRnxConfMgrAPI", 0, 34, 1, kYes, kNo},
        {KX_QUERY(isViewOnlyClientOnMMR), "IRnxConfMgrAPI", 0, 35, 1, kYes, kNo},
        {KX_QUERY(isMMRSupportViewOnlyClient), "IRnxConfContext", 0, 109, 1, kYes, kNo},
        {KX_QUERY(getMyDisplayName), "IRnxConfContext", 0, 37, "Ann", "Ann", kNone},
        {KX_USER_QUERY(getKeloIdByUserId), "IRnxUser", 0, 48, "acc-1", "acc-1", kNone},
        {KX_USER_QUERY(getUserNameByID), "IRnxUser", 0, 19, "Bob", "Bob", kNone},
        {KX_USER_QUERY(isUserPicDownloaded), "IRnxUser", 0, 25, 1, kYes, kNo},
        {KX_USER_QUERY(isUserSupportRemoteControlWithUserId), "IRnxUser", 0, 12, 3, kYes, kNo},
        {KX_USER_QUERY(isUserSupportRemoteControlWithUserId), "IRnxUser", 0, 12, 2, kNo, kNo},
        {KX_USER_QUERY(isUserRaiseHandById), "IRnxUser", 0, 55, 1, kYes, kNo},
        {KX_USER_QUERY(canVideoMuteByHostById), "IRnxUser", 0, 57, 1, kYes, kNo},
        // Meeting kind and the waiting room.
        {KX_QUERY(isWebinar), "IRnxConfContext", 0, 63, 1, kYes, kNo},
        {KX_QUERY(isInSilentMode), "IRnxConfContext", 0, 117, 1, kYes, kNo},
        {KX_QUERY(isMeetingSupportSilentMode), "IRnxConfContext", 0, 106, 1, kYes, kNo},
        {KX_USER_QUERY(isSilentModeEnabled4User), "IRnxUser", 0, 65, 1, kYes, kNo},
        {KX_USER_QUERY(isUserInSilentMode), "IRnxUser", 0, 43, 1, kYes, kNo},
        {KX_USER_QUERY(isUserInSilentMode), "IRnxUser", 0, 43, 2, kNo, kNo},
        {KX_QUERY(isSupportWaitingOnEntry), "IRnxConfContext", 0, 110, 1, kYes, kNo},
        {KX_QUERY(needRemindLoginWhenInWaitingRoom), "IRnxConfContext", 0, 203, 1, kYes, kNo},
        {KX_QUERY(needRemindLoginWhenInWaitingRoom), "IRnxConfContext", 0, 203, 2, kNo, kNo},
        {KX_QUERY(needPromptGuestParticipantLoginWhenJoin), "IRnxConfContext", 0, 241, 1, kYes, kNo},
        {KX_QUERY(needPromptGuestParticipantLoginWhenJoin), "IRnxConfContext", 0, 241, 3, kNo, kNo},
        {KX_QUERY(isInVideoCompanionMode), "IRnxConfContext", 0, 224, 1, kYes, kNo},
        {KX_QUERY(isDirectShareClient), "IRnxConfContext", 0, 160, 2, kYes, kNo},
        {KX_QUERY(isShareOnlyMeeting), "IRnxConfContext", 0, 58, 2, kYes, kNo},
        {KX_QUERY(isNoVideoMeeting), "IRnxConfMgrAPI", 0, 127, 2, kYes, kNo},
        {KX_QUERY(isE2EMeeting), "IRnxConfContext", 0, 78, 1, kYes, kNo},
        {KX_QUERY(isRequireEncryptionFor3rdEndpotins), "IRnxConfContext", 0, 79, 1, kYes, kNo},
        {KX_QUERY(isWebJoinFromTestMeeting), "IRnxConfContext", 0, 67, 1, kYes, kNo},
        {KX_QUERY(isMeetingExtInfoReady), "IRnxConfContext", 0, 45, 0, kYes, kNo},
        {KX_QUERY(isMeetingExtInfoReady), "IRnxConfContext", 0, 45, 1, kNo, kNo},
        {KX_QUERY(isMeetingLocked), "IRnxConfStatus", 0, 15, 1, kYes, kNo},
        // Meeting facts.
        {KX_QUERY(getMeetingNumber), "IRnxConfContext", 0, 40, "123456789", "123456789", kNone},
        {KX_QUERY(getFormattedMeetingNumber), "IRnxConfContext", 0, 40, "123456789", "123-456-789", kNone},
        {KX_QUERY(getJoinMeetingURL), "ICVMeetingItem", 0, 28, "https://j.example/1", "https://j.example/1", kNone},
        {KX_QUERY(getMeetingTopic), "ICVMeetingItem", 0, 20, "Weekly", "Weekly", kNone},
        {KX_QUERY(getMeetingHostName), "ICVMeetingItem", 0, 26, "Host", "Host", kNone},
        {KX_QUERY(getLoginHostName), "ICVMeetingItem", 0, 26, "Host", "Host", kNone},
        {KX_QUERY(getWebinarRegisterURL), "ICVMeetingItem", 0, 139, "https://r.example", "https://r.example", kNone},
        {KX_QUERY(getTspMergeCode), "ICVMeetingItem", 0, 186, "77#", "77#", kNone},
        {KX_QUERY(getMeetingPassword), "IRnxConfContext", 0, 47, "pw1", "pw1", kNone},
        {KX_QUERY(getRawMeetingPassword), "IRnxConfContext", 0, 48, "pw2", "pw2", kNone},
        {KX_QUERY(getH323Password), "IRnxConfContext", 0, 10, "pw3", "pw3", kNone},
        {KX_QUERY(getPhoneCallInNumber), "IRnxConfContext", 0, 3, "+1 555", "+1 555", kNone},
        {KX_QUERY(getTollFreeNumber), "IRnxConfContext", 0, 4, "800", "800", kNone},
        {KX_QUERY(isTspEnabled), "IRnxConfContext", 0, 163, 1, kYes, kNo},
        {KX_QUERY(isNotSupportTelephony), "IRnxConfContext", 0, 62, 1, kYes, kNo},
        {KX_QUERY(getMeetingDuration), "IRnxConfStatus", 0, 31, 90, 90, 0},
        {KX_QUERY(getMaxMeetingParticipantCount), "IRnxConfContext", 0, 5, 300, 300, 0},
        {KX_QUERY(getUserCount), "IRnxConfMgrAPI", 0, 90, 12, 12, 0},
        {KX_QUERY(getPanelistUserCount), "IRnxConfMgrAPI", 0, 93, 4, 4, 0},
        {KX_QUERY(getViewOnlyUserCount), "IRnxConfMgrAPI", 0, 95, 40, 40, 0},
        {KX_QUERY(getViewOnlyTelephoneUserCount), "IRnxConfMgrAPI", 0, 97, 3, 3, 0},
        {KX_QUERY(existsPureCallInUsers), "IRnxConfMgrAPI", 0, 98, 2, kYes, kNo},
        {KX_QUERY(needShowAttendeeNumber), "IRnxConfStatus", 0, 28, 1, kYes, kNo},
        {KX_QUERY(getActiveVideoID), "IRnxVideoAPI", 1, 12, 9, 9u, 0u},
        {KX_QUERY(isSupportConfidentialWaterMarker), "IRnxConfContext", 0, 142, 1, kYes, kNo},
        {KX_QUERY(getConfidentialWaterMarker), "IRnxConfContext", 0, 143, "secret", "secret", kNone},
        // Sharing and annotation.
        {KX_QUERY(isSendingSharing), "IRnxShareAPI", 0, 5, 2, kYes, kNo},
        {KX_QUERY(isSendingSharing), "IRnxShareAPI", 0, 5, 1, kNo, kNo},
        {KX_QUERY(isSendingSharing), "IRnxShareAPI", 0, 5, 3, kNo, kNo},
        {KX_QUERY(isReceivingSharing), "IRnxShareAPI", 0, 20, 2, kYes, kNo},
        {KX_USER_QUERY(isReceivingSharingFromUser), "IRnxShareSource", 0, 16, 1, kYes, kNo},
        {KX_USER_QUERY(isReceivingSharingFromUser), "IRnxShareSource", 0, 16, 0, kNo, kNo},
        {KX_QUERY(isShareLocked), "IRnxConfMgrAPI", 0, 26, 1, kYes, kNo},
        {KX_QUERY(isAutoStartShare), "IRnxConfMgrAPI", 0, 23, 2, kYes, kNo},
        {KX_QUERY(isSendingComputerAudio), "IRnxShareAPI", 0, 122, 1, kYes, kNo},
        {KX_QUERY(isReceivingComputerAudio), "IRnxShareAPI", 0, 123, 1, kYes, kNo},
        {KX_QUERY(isSharingWhiteboard), "IRnxAnnotationAPI", 0, 38, 1, kYes, kNo},
        {KX_QUERY(isAble2HideSystemCursor), "IRnxAnnotationAPI", 0, 35, ns::Array{1, 0}, kYes, kNo},
        {KX_QUERY(isAble2HideSystemCursor), "IRnxAnnotationAPI", 0, 35, ns::Array{1, 1}, kNo, kNo},
        // Video modes.
        {KX_QUERY(isLeadMode), "IRnxVideoAPI", 1, 16, 1, kYes, kNo},
        {KX_USER_QUERY(isSpotlightVideoByUserId), "IRnxVideoAPI", 1, 17, 1, kYes, kNo},
        {KX_QUERY(amISpotlightSelf), "IRnxVideoAPI", 2, 6, 2, kYes, kNo},
        {KX_USER_QUERY(isUserLocked), "IRnxVideoAPI", 1, 0, 1, kYes, kNo},
        {KX_USER_QUERY(isUserLockedFor2ndScreen), "IRnxVideoAPI", 1, 1, 1, kYes, kNo},
        {KX_QUERY(getSelectedUser), "IRnxVideoAPI", 1, 5, 9, 9u, 0u},
        {KX_QUERY(getSelectedUserFor2ndScreen), "IRnxVideoAPI", 1, 6, 9, 9u, 0u},
        {KX_QUERY(hasEnoughPerformanceForWallView), "IRnxVideoAPI", 1, 22, ns::Array{1, 1, 0}, kYes, kNo},
        {KX_QUERY(hasEnoughPerformanceForWallView), "IRnxVideoAPI", 1, 22, ns::Array{1, 2, 1}, kNo, kNo},
        {KX_QUERY(hasEnoughPerformanceForWallView), "IRnxVideoAPI", 1, 22, ns::Array{0, 1, 1}, kNo, kNo},
        {KX_QUERY(hasEnoughPerformanceForDualMonitor), "IRnxVideoAPI", 1, 22, ns::Array{1, 0, 1}, kYes, kNo},
        {KX_QUERY(isWallViewEnable180P), "IRnxVideoAPI", 1, 26, 0, kNo, kNo},
        {KX_QUERY(isShowNoVideoUser), "IRnxVideoAPI", 2, 20, ns::Array{0, 1}, kYes, kYes},
        {KX_QUERY(isShowNoVideoUser), "IRnxVideoAPI", 2, 20, ns::Array{1, 0}, kNo, kYes},
        {KX_QUERY(isMandatoryShowNoVideoUser), "IRnxVideoAPI", 2, 20, ns::Array{0, 1}, kYes, kNo},
        {KX_QUERY(isMandatoryShowNoVideoUser), "IRnxVideoAPI", 2, 20, ns::Array{1, 0}, kNo, kNo},
        {KX_QUERY(isShowMySelfVideo), "IRnxVideoAPI", 2, 2, 0, kYes, kYes},
        {KX_QUERY(isShowMySelfVideo), "IRnxVideoAPI", 2, 2, 1, kNo, kYes},
        {KX_QUERY(isNoOneSendingVideo), "IRnxConfMgrAPI", 0, 126, 1, kYes, kNo},
        {KX_QUERY(isNoOneSendingVideo), "IRnxConfMgrAPI", 0, 126, 2, kNo, kNo},
        {KX_QUERY(canSendMyVideo), "IRnxConfContext", 0, 228, 1, kYes, kNo},
        {KX_QUERY(canReceiveVideo), "IRnxConfContext", 0, 229, 1, kYes, kNo},
        {KX_QUERY(shouldShowVideoUIDirectlyBeforeMeetingReady), "IRnxConfMgrAPI", 0, 24, 2, kYes, kNo},
        {KX_QUERY(isAttendeeVideoControlActive), "IRnxConfStatus", 0, 50, 0, kYes, kNo},
        {KX_QUERY(isAttendeeVideoControlWall), "IRnxConfStatus", 0, 50, 1, kYes, kNo},
        {KX_QUERY(isAttendeeVideoControlFollow), "IRnxConfStatus", 0, 50, 2, kYes, kNo},
        {KX_QUERY(isAttendeeVideoControlActive), "IRnxConfStatus", 0, 50, 2, kNo, kNo},
        {KX_QUERY(needShowBandWidthLimit), "IRnxConfStatus", 0, 59, 1, kYes, kNo},
        {KX_QUERY(isEnableBandWidthLimit), "IRnxConfStatus", 0, 56, 1, kYes, kNo},
        {KX_QUERY(isBandWidthLimitSendVideo), "IRnxConfStatus", 0, 57, ns::Array{1, 0, 0, 1, 0}, kYes, kNo},
        {KX_QUERY(isBandWidthLimitSendVideo), "IRnxConfStatus", 0, 57, ns::Array{2, 0, 0, 1, 1}, kNo, kNo},
        {KX_QUERY(isBandWidthLimitReceiveVideo), "IRnxConfStatus", 0, 57, ns::Array{1, 0, 0, 1, 1}, kYes, kNo},
        {KX_QUERY(isBandWidthLimitReceiveVideo), "IRnxConfStatus", 0, 57, ns::Array{1, 0, 0, 1, 0}, kNo, kNo},
        // Recording, chat, captions, audio and other options.
        {KX_QUERY(canRecord), "IRnxRecordAPI", 0, 14, 1, kYes, kNo},
        {KX_QUERY(amIRecordingNow), "IRnxRecordAPI", 0, 4, 1, kYes, kNo},
        {KX_QUERY(amIRecordingNow), "IRnxRecordAPI", 0, 4, 2, kNo, kNo},
        {KX_QUERY(isMeetingRecording), "IRnxRecordAPI", 0, 5, 1, kYes, kNo},
        {KX_QUERY(isRecording), "IRnxConfContext", 0, 77, 1, kYes, kNo},
        {KX_QUERY(isRecordDisabled), "IRnxConfContext", 0, 94, 1, kYes, kNo},
        {KX_QUERY(isChatOff), "IRnxConfContext", 0, 80, 1, kYes, kNo},
        {KX_QUERY(isPrivateChatOff), "IRnxConfContext", 0, 100, 1, kYes, kNo},
        {KX_QUERY(isChatCopyEnabled), "IRnxConfContext", 0, 102, 1, kYes, kNo},
        {KX_QUERY(canSaveChat), "IRnxConfMgrAPI", 0, 151, 1, kYes, kNo},
        {KX_QUERY(getAttendeeChatPriviledge), "IRnxConfStatus", 0, 19, 3, 3, 0},
        {KX_QUERY(isFileTransferEnabled), "IRnxConfContext", 0, 135, 1, kYes, kNo},
        {KX_QUERY(canShowCCButton), "IRnxConfMgrAPI", 0, 73, 1, kYes, kNo},
        {KX_QUERY(isCanSaveClosedCaption), "IRnxConfContext", 0, 236, 1, kYes, kNo},
        {KX_QUERY(isFeedbackOff), "IRnxConfContext", 0, 121, 1, kYes, kNo},
        {KX_QUERY(isAllowAttendeeRaiseHand), "IRnxConfStatus", 0, 27, 1, kYes, kNo},
        {KX_QUERY(isAllowParticipantRename), "IRnxConfStatus", 0, 20, 1, kYes, kNo},
        {KX_QUERY(isAllowParticipantRenameEnabled), "IRnxConfContext", 0, 112, 1, kYes, kNo},
        {KX_QUERY(isAllowUserRejoinAfterRemove), "IRnxConfContext", 0, 113, 1, kYes, kNo},
        {KX_QUERY(isAllowMessageAndFeedbackNotify), "IRnxConfStatus", 0, 21, 1, kYes, kNo},
        {KX_QUERY(isAllowMessageAndFeedbackNotify), "IRnxConfStatus", 0, 21, 2, kNo, kNo},
        {KX_QUERY(isMessageAndFeedbackNotifyEnabled), "IRnxConfContext", 0, 240, 1, kYes, kNo},
        {KX_QUERY(isMessageAndFeedbackNotifyEnabled), "IRnxConfContext", 0, 240, 2, kNo, kNo},
        {KX_QUERY(isAudioSessionOff), "IRnxConfContext", 0, 114, 1, kYes, kNo},
        {KX_QUERY(isDisableAudioForInSipCall), "IRnxConfContext", 0, 115, 1, kYes, kNo},
        {KX_QUERY(isTurnoffComputerAudioInSipCall), "IRnxConfContext", 0, 116, 1, kYes, kNo},
        {KX_QUERY(isAudioForceDisabled), "IRnxConfContext", 0, 247, 1, kYes, kNo},
        {KX_QUERY(isAutoShowJoinAudioDialogEnabled), "IRnxConfContext", 0, 246, 1, kYes, kNo},
        {KX_QUERY(isAudioWatermarkEnabled), "IRnxConfContext", 0, 245, 1, kYes, kNo},
        {KX_QUERY(isConnectVOIPTIPDone), "IRnxConfMgrAPI", 0, 54, 0, kNo, kYes},
        {KX_QUERY(isSelectAuduioDeviceDone), "IRnxConfMgrAPI", 0, 56, 0, kNo, kYes},
        {KX_QUERY(isEnableWebAttentionTrack), "IRnxAttentionTrackMgrAPI", 0, 1, 1, kYes, kNo},
        {KX_QUERY(isPTLogin), "IRnxConfMgrAPI", 0, 205, ns::Array{"acc", "", "", 0}, kYes, kNo},
        {KX_QUERY(isPTLogin), "IRnxConfMgrAPI", 0, 205, ns::Array{"acc", "", "", 99}, kNo, kNo},
        {KX_QUERY(isPTLogin), "IRnxConfMgrAPI", 0, 205, ns::Array{"", "", "", 0}, kNo, kNo},
    };
    return cases;
}

#undef KX_QUERY
#undef KX_USER_QUERY

// A test picks its own start: startMeeting gives it a bound core with two users, init alone a
// loaded module without a core.
class StateQueryTest : public ConfUIModuleTest {
protected:
    KXConfHelper& helper() { return *KXConfHelper::sharedConfHelper(); }
    // A bound core with this client (1) and a participant.
    void startMeeting()
    {
        start();
        conf().addUser(1, "Me");
        conf().setMyUserId(1);
        conf().addUser(kUser, "Ann");
    }
    // Makes the core give one row's value. IRnxUser rows write into the participant's own slots,
    // so that user must exist before the call; the other rows arm the slot by interface, base and
    // number.
    void answer(const QueryCase& c, const ns::Value& value)
    {
        // The interface field is a char pointer; the std::string makes == compare the text and not
        // the addresses.
        if (std::string(c.interface) == "IRnxUser") {
            conf().user(kUser)->set(c.slot, value);
            return;
        }
        // "IRnxShareSource" rows answer for the user's own share.
        conf().shareSim().setUserSharing(kUser, std::string(c.interface) == "IRnxShareSource");
        // The sharing state was just set one way or the other, which also ends a share that an
        // earlier row had started.
        core().setAnswer(c.interface, c.base, c.slot, value);
    }
    // Searches the calls recorded since the last clearCalls. Arguments are not compared, so it
    // tells that a slot was consulted, not what it was asked.
    bool asked(const char* interface, int base, int slot) const
    {
        for (const auto& call : calls()) {
            if (call.interface == interface && call.base == base && call.slot == slot)
                return true;
        }
        return false;
    }
};

} // namespace statequeries

using namespace statequeries;

// Two checks for each row: the answer is right, and the slot was really asked. Without the second,
// a query that gave the expected value by default or from another slot would pass.
TEST_F(StateQueryTest, EachQueryAnswersFromItsSlotByItsRule)
{
    startMeeting();
    for (const QueryCase& c : queryCases()) {
        SCOPED_TRACE(testing::Message() << c.name << " with " << c.coreValue.description());
        core().clearAnswers();
        // Replacing the user drops the slots that earlier rows set on it. It gets an empty name,
        // so that "Bob" can only come from the value armed for slot 19. This has to happen before
        // the row is armed, or its value would be lost with the old user.
        conf().removeUser(kUser);
        conf().addUser(kUser, "");
        answer(c, c.coreValue);
        // Placed after the arming and just before the question, so that the recorded calls belong
        // to this query alone.
        clearCalls();
        EXPECT_EQ(c.ask(helper()), c.answer);
        EXPECT_TRUE(asked(c.interface, c.base, c.slot));
    }
}

// Every question has to be answered from its default and every command has to do nothing. Queries
// that do not fit the table, because they need other arguments or combine several facts, are
// listed one by one after the loop.
TEST_F(StateQueryTest, WithoutTheCoreEveryQueryAnswersItsDefault)
{
    // The module is loaded but the core is not bound.
    ASSERT_NE(init(), nullptr);
    for (const QueryCase& c : queryCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ask(helper()), c.missing);
    }
    EXPECT_EQ(helper().getUserAudioType(int(kUser)), kNoAudioType);
    EXPECT_FALSE(helper().isUserAudioMuted(int(kUser)));
    EXPECT_FALSE(helper().amICoHost());
    EXPECT_FALSE(helper().isUserOriginalOrAltHostByJID("host@x"));
    EXPECT_EQ(helper().getMyAttendeeID(), 0u);
    EXPECT_FALSE(helper().isRemoteController());
    EXPECT_FALSE(helper().canUserRecordById(int(kUser)));
    EXPECT_FALSE(helper().isLegalConfNumber("123456789"));
    EXPECT_EQ(helper().getActiveSpeackName(), "");
    EXPECT_EQ(helper().getSharingSenderScreenName(), "");
    EXPECT_EQ(helper().getWbContentWindow(), nullptr);
    EXPECT_FALSE(helper().isEnableConfAttentionTrack());
    EXPECT_FALSE(helper().isEnableUpdatePanelistAttentionTrack());
    EXPECT_FALSE(helper().isEnableUpdateAttendeeAttentionTrack());
    EXPECT_FALSE(helper().isUserOnHoldById(int(kUser)));
    EXPECT_FALSE(helper().isReceivingSharing2MainWnd());
    EXPECT_FALSE(helper().canVideoUnmuteByHostById(int(kUser)));
    EXPECT_FALSE(helper().isReceivingSharing2AuxWnd());
    EXPECT_FALSE(helper().isFloatingVideoMode());
    EXPECT_FALSE(helper().shouldHideFloating4ProjectorMode());
    EXPECT_FALSE(helper().canShowThumbnailVideoList());
    EXPECT_FALSE(helper().shouldHideThumbnailVideoList());
    EXPECT_EQ(helper().getVideoUserListCountWithoutMyself(), 0);
    // Starts as true, so that a query clearing the out value on failure would be noticed.
    bool paused = true;
    EXPECT_FALSE(helper().isSharePaused(&paused));
    EXPECT_TRUE(paused);
    // Nothing to command either.
    helper().switchSilentMode4User(int(kUser), true);
    helper().admitAllSilentUser();
    helper().spotlightUserById(int(kUser), true);
    helper().enableDualMonitor();
    helper().setAllowParticipantRename(true);
    helper().setConnectVOIPTIPDone();
    helper().setSelectAuduioDeviceDone();
    // This covers the queries above as well as the commands: none of them reached the core.
    EXPECT_TRUE(calls().empty());
}

// The value that would give the normal answer is armed first and the way to it cut afterwards, so
// a query that ignored the missing interface would give itself away.
TEST_F(StateQueryTest, AMissingSubInterfaceOrUserGivesTheDefault)
{
    startMeeting();
    // Each getter hidden in turn; the rows that ask through it answer their
    // default. ICVMeetingItem comes through the context.
    const std::vector<std::tuple<std::string, std::string, int>> getters = {
        {"IRnxConfContext", "IRnxConfMgrAPI", 101}, {"IRnxConfStatus", "IRnxConfMgrAPI", 76},
        {"IRnxVideoAPI", "IRnxConfMgrAPI", 78},     {"IRnxShareAPI", "IRnxConfMgrAPI", 79},
        {"IRnxAnnotationAPI", "IRnxConfMgrAPI", 80}, {"IRnxRecordAPI", "IRnxConfMgrAPI", 81},
        {"IRnxAttentionTrackMgrAPI", "IRnxConfMgrAPI", 86}, {"ICVMeetingItem", "IRnxConfContext", 44},
    };
    // Rows on IRnxConfMgrAPI, IRnxShareSource and IRnxUser match no entry in this list and are
    // passed over here; the IRnxUser rows get their own loop below.
    for (const auto& [interface, owner, slot] : getters) {
        for (const QueryCase& c : queryCases()) {
            if (interface != c.interface)
                continue;
            SCOPED_TRACE(testing::Message() << c.name << " without " << interface);
            // Also brings back the slot hidden for the row before, which is why the hiding has to
            // come after it.
            core().clearAnswers();
            answer(c, c.coreValue);
            hideSlot(owner, slot);
            EXPECT_EQ(c.ask(helper()), c.missing);
        }
    }
    // An unknown user.
    core().clearAnswers();
    // Only the participant goes. The core and its interfaces stay, so the default now comes from a
    // user who cannot be found.
    conf().removeUser(kUser);
    for (const QueryCase& c : queryCases()) {
        if (std::string(c.interface) != "IRnxUser")
            continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ask(helper()), c.missing);
    }
}

// For a view-only client all four are no. For isShowNoVideoUser and isShowMySelfVideo that is the
// opposite of their default without a core, so the view-only check cannot be replaced by falling
// back to the default.
TEST_F(StateQueryTest, AViewOnlyClientIsAnsweredWithoutAskingTheVideoOrWaitingRoomSlots)
{
    startMeeting();
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    // Armed to say yes, so isInSilentMode can answer no only because the view-only check comes
    // first.
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    clearCalls();
    EXPECT_FALSE(helper().isInSilentMode());
    EXPECT_FALSE(helper().isShowNoVideoUser());
    EXPECT_FALSE(helper().isMandatoryShowNoVideoUser());
    EXPECT_FALSE(helper().isShowMySelfVideo());
    EXPECT_FALSE(asked("IRnxConfContext", 0, 117));
    EXPECT_FALSE(asked("IRnxVideoAPI", 2, 20));
    EXPECT_FALSE(asked("IRnxVideoAPI", 2, 2));
}

TEST_F(StateQueryTest, PerUserRules)
{
    startMeeting();
    simcore::SimConfUser& user = *conf().user(kUser);
    // Out of silent mode wins over the held state.
    user.set(43, 1);
    user.set(31, 1);
    // Slot 43 on its own would make the user held; slot 31 overrides it.
    EXPECT_FALSE(helper().isUserInSilentMode(int(kUser)));
    // Unmuting video by the host is never offered.
    user.set(57, 1);
    EXPECT_FALSE(helper().canVideoUnmuteByHostById(int(kUser)));
    EXPECT_TRUE(helper().canVideoMuteByHostById(int(kUser)));
    // Audio: the record counts only when the status says it is valid.
    user.set(15, ns::Array{3, 0, 0x101, 0});
    // The record already names type 3, but slot 9 of the status has not confirmed it, so the type
    // is still none. The user counts as muted all the same.
    EXPECT_EQ(helper().getUserAudioType(int(kUser)), kNoAudioType);
    EXPECT_TRUE(helper().isUserAudioMuted(int(kUser)));
    core().setAnswer("IRnxConfStatus", 0, 9, 1);
    EXPECT_EQ(helper().getUserAudioType(int(kUser)), 3);
    // An unknown id is reported as not muted, the same answer as without a core.
    EXPECT_FALSE(helper().isUserAudioMuted(99));
    // Recording by user kind.
    struct Case {
        int disabled;
        int h323;
        int callIn;
        int may;
        bool answer;
    };
    // The first row may record. Each further row changes a single value, which shows that any one
    // of the four is enough for a no: recording disabled for the meeting, slot 29 or 28 of the
    // user at 1, or slot 35 at 0.
    const Case record[] = {{0, 0, 0, 1, true}, {1, 0, 0, 1, false}, {0, 1, 0, 1, false}, {0, 0, 1, 1, false},
                           {0, 0, 0, 0, false}};
    for (const Case& c : record) {
        SCOPED_TRACE(testing::Message() << c.disabled << c.h323 << c.callIn << c.may);
        // The disabled flag belongs to the meeting's context; the three values after it are the
        // user's own.
        core().setAnswer("IRnxConfContext", 0, 94, c.disabled);
        user.set(29, c.h323);
        user.set(28, c.callIn);
        user.set(35, c.may);
        EXPECT_EQ(helper().canUserRecordById(int(kUser)), c.answer);
    }
    // A static rule that needs neither helper nor core: of 0, 1 and 2 only 1 qualifies.
    EXPECT_TRUE(KXConfHelper::isFreewayUserIndex(1));
    EXPECT_FALSE(KXConfHelper::isFreewayUserIndex(0));
    EXPECT_FALSE(KXConfHelper::isFreewayUserIndex(2));
    // My own facts.
    conf().user(1)->set(38, 1);
    conf().user(1)->set(54, 4242);
    // Both answers come from user 1, who is registered as this client, and not from the
    // participant used in the rest of the test.
    EXPECT_TRUE(helper().amICoHost());
    EXPECT_EQ(helper().getMyAttendeeID(), 4242u);
}

// Checks what is passed to the core, not only what comes back. Empty text does not get that far:
// both string queries are called twice, yet only the call with real text is recorded.
TEST_F(StateQueryTest, QueriesWithArgumentsPassThem)
{
    startMeeting();
    core().setAnswer("IRnxConfMgrAPI", 0, 128, 1);
    EXPECT_TRUE(helper().isUserOriginalOrAltHostByJID("host@x"));
    EXPECT_FALSE(helper().isUserOriginalOrAltHostByJID(""));
    // Nothing is armed for the slot behind this, 66, so the yes is the simulated core's own reply.
    EXPECT_TRUE(helper().isLegalConfNumber("123456789"));
    EXPECT_FALSE(helper().isLegalConfNumber(""));
    core().setAnswer("IRnxShareAPI", 0, 106, 1);
    EXPECT_TRUE(helper().isRemoteController());
    // A null name has to become an empty string; building a std::string from a null pointer would
    // be undefined behaviour.
    core().setAnswer("IRnxConfMgrAPI", 0, 21, nullptr);
    EXPECT_EQ(helper().getActiveSpeackName(), "");
    const auto jid = core().recorder().callsTo("IRnxConfMgrAPI", 0, 128);
    ASSERT_EQ(jid.size(), 1u);
    EXPECT_EQ(jid[0].arguments, (ns::Array{"host@x"}));
    const auto number = core().recorder().callsTo("IRnxConfMgrAPI", 0, 66);
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(number[0].arguments, (ns::Array{"123456789"}));
    const auto controller = core().recorder().callsTo("IRnxShareAPI", 0, 106);
    ASSERT_EQ(controller.size(), 1u);
    // The question is about this client, so its own id, 1, is passed.
    EXPECT_EQ(controller[0].arguments, (ns::Array{1u}));
}

TEST_F(StateQueryTest, SharingFacts)
{
    startMeeting();
    // The sender's name, none for sender 0.
    EXPECT_EQ(helper().getSharingSenderScreenName(), "");
    // The name is found in two steps: slot 15 gives the sender's id, 7, and slot 19 of that user
    // gives "Ann".
    core().setAnswer("IRnxShareAPI", 0, 15, int(kUser));
    conf().user(kUser)->set(19, "Ann");
    EXPECT_EQ(helper().getSharingSenderScreenName(), "Ann");
    // The paused flag arrives through the out value.
    bool paused = false;
    // The first value is the result of the call and the second the flag. paused starts as false,
    // so the true must have been written by the query.
    core().setAnswer("IRnxShareAPI", 0, 56, ns::Array{1, 1});
    EXPECT_TRUE(helper().isSharePaused(&paused));
    EXPECT_TRUE(paused);
    // The meeting window's received share.
    EXPECT_FALSE(helper().isReceivingSharing2MainWnd());
    std::string error;
    // The event has to be fired before the registry is used below. If it fails, the test stops
    // here and prints the event's own error text.
    ASSERT_TRUE(core().fireEvent("meeting-ui", {}, error)) << error;
    auto main = ns::make<KLMainUIMgr>();
    auto sharing = ns::make<KXConfSharingMainViewController>();
    sharing->initWithParentView(nullptr);
    main->setSharingViewController(sharing);
    KXConfUIMgr::sharedUIMgr()->setMainUIMgr(main);
    // A window with an idle sharing view is not receiving; it takes a started share to change the
    // answer.
    EXPECT_FALSE(helper().isReceivingSharing2MainWnd());
    sharing->startSharingViewWithUserId(kUser);
    EXPECT_TRUE(helper().isReceivingSharing2MainWnd());
    // The whiteboard's window by its number.
    core().setAnswer("IRnxAnnotationAPI", 0, 37, int64_t(987654));
    // The number 987654 leads to no window here, and the answer is then null.
    EXPECT_EQ(helper().getWbContentWindow(), nullptr);
}

// Some switches use two command numbers: switchSilentMode4User sends 42 for true and 43 for false,
// and setAllowParticipantRename sends 92 and 95. The spotlight uses one call with 1 or 0 as its
// first argument.
TEST_F(StateQueryTest, CommandsReachTheCore)
{
    startMeeting();
    helper().switchSilentMode4User(int(kUser), true);
    helper().switchSilentMode4User(int(kUser), false);
    helper().admitAllSilentUser();
    helper().spotlightUserById(int(kUser), true);
    helper().spotlightUserById(int(kUser), false);
    helper().enableDualMonitor();
    helper().setAllowParticipantRename(true);
    helper().setAllowParticipantRename(false);
    std::vector<std::string> sent;
    for (const auto& call : calls()) {
        // Picks out the command slots, so that other calls recorded since the start, such as
        // reads, do not disturb the comparison. The order is kept, so the sequence is checked too.
        if ((call.interface == "IRnxConfMgrAPI" && (call.slot == 16 || call.slot == 17 || call.slot == 239)) ||
            (call.interface == "IRnxVideoAPI" && (call.slot == 18 || call.slot == 97)))
            sent.push_back(call.name + " " + ns::Value(call.arguments).description());
    }
    EXPECT_EQ(sent, (std::vector<std::string>{
                        "UserCommand (42, 7)", "UserCommand (43, 7)", "AdmitAllSilentModeUsers ()",
                        "SetSpotlight (1, 7)", "SetSpotlight (0, 7)", "EnableDualMonitor (1)",
                        "ConfCommand (92, 0)", "ConfCommand (95, 1)"}));
}

// The setters look at the flag first and write only when it is not set yet: after two calls of
// each, slots 53 and 55 have seen one write.
TEST_F(StateQueryTest, FlagsAlreadySetAreNotWrittenAgain)
{
    startMeeting();
    helper().setConnectVOIPTIPDone();
    helper().setSelectAuduioDeviceDone();
    // The simulated core remembers the write, so this yes stems from what the setter sent, and it
    // is what makes the second round skip its write.
    EXPECT_TRUE(helper().isConnectVOIPTIPDone());
    EXPECT_TRUE(helper().isSelectAuduioDeviceDone());
    helper().setConnectVOIPTIPDone();
    helper().setSelectAuduioDeviceDone();
    EXPECT_EQ(core().recorder().callsTo("IRnxConfMgrAPI", 0, 53).size(), 1u);
    EXPECT_EQ(core().recorder().callsTo("IRnxConfMgrAPI", 0, 55).size(), 1u);
}

// Whether a user is on hold is judged by the silent-mode helper in the registry, from two slots of
// the user: 65, whether holding is enabled, and 43, whether it is in force.
TEST_F(StateQueryTest, WaitingRoomMenuAndHold)
{
    startMeeting();
    std::string error;
    ASSERT_TRUE(core().fireEvent("meeting-ui", {}, error)) << error;
    // Without the registry's helper nobody is on hold.
    KXConfUIMgr::sharedUIMgr()->setSilentModeHelper(nullptr);
    conf().user(kUser)->set(65, 1);
    conf().user(kUser)->set(43, 1);
    // Both slots speak for a held user, so this no is due to the missing helper alone.
    EXPECT_FALSE(helper().isUserOnHoldById(int(kUser)));
    auto silent = ns::make<KLSilentModeHelper>();
    KXConfUIMgr::sharedUIMgr()->setSilentModeHelper(silent);
    struct Case {
        int enabled;
        int state;
        int menu;
    };
    // The enabled flag outweighs the state: {0, 1} is a held user without holding enabled, and the
    // menu has nothing for them.
    const Case cases[] = {{0, 1, KLSilentModeHelper::kMenuNone},
                          {1, 1, KLSilentModeHelper::kMenuOnHold},
                          {1, 0, KLSilentModeHelper::kMenuPutOnHold}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.state);
        conf().user(kUser)->set(65, c.enabled);
        conf().user(kUser)->set(43, c.state);
        EXPECT_EQ(silent->getSilentModeMenuType4User(int(kUser)), c.menu);
        // Only kMenuOnHold counts as being on hold; kMenuPutOnHold is an offer to do it, so the
        // answer is still no.
        EXPECT_EQ(helper().isUserOnHoldById(int(kUser)), c.menu == KLSilentModeHelper::kMenuOnHold);
    }
}

// The rows fit two rules. Panelist tracking may be changed by a host, a co-host or a moderator who
// is inside a breakout session; being moderator outside one is not enough. Attendee tracking needs
// a webinar, and either one of those roles or a client that is not view-only. So {0, 0, 0, 0, 1,
// 0} gives no and yes, while a host outside a webinar gets yes and no.
TEST_F(StateQueryTest, AttentionTrackingPermissions)
{
    startMeeting();
    std::string error;
    ASSERT_TRUE(core().fireEvent("meeting-ui", {}, error)) << error;
    // Needed for the breakout rows: without this manager the client does not count as being in a
    // session, whatever the core says.
    KXConfUIMgr::sharedUIMgr()->setBOMgr(ns::make<KLBreakoutSessionMgr>());
    struct Case {
        int host;
        int coHost;
        int inBreakout;
        int moderator;
        int webinar;
        int viewOnly;
        bool panelist;
        bool attendee;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0, true, true},   {0, 1, 0, 0, 1, 0, true, true},
        {0, 0, 1, 1, 1, 1, true, true},   {0, 0, 1, 0, 1, 1, false, false},
        {0, 0, 0, 1, 1, 1, false, false}, {0, 0, 0, 0, 1, 0, false, true},
        {1, 0, 0, 0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.host << c.coHost << c.inBreakout << c.moderator << c.webinar
                                        << c.viewOnly);
        // All six inputs are written on every pass, so no row inherits a role from the one before.
        conf().user(1)->set(37, c.host);
        conf().user(1)->set(38, c.coHost);
        core().setAnswer("IRnxBOMgrAPI", 0, 8, c.inBreakout);
        core().setAnswer("IRnxBOMgrAPI", 0, 15, c.moderator);
        core().setAnswer("IRnxConfContext", 0, 63, c.webinar);
        core().setAnswer("IRnxConfMgrAPI", 0, 34, c.viewOnly);
        EXPECT_EQ(helper().isEnableUpdatePanelistAttentionTrack(), c.panelist);
        EXPECT_EQ(helper().isEnableUpdateAttendeeAttentionTrack(), c.attendee);
    }
    // The meeting's tracking needs the web account's too.
    core().setAnswer("IRnxAttentionTrackMgrAPI", 0, 2, 1);
    // Slot 2 alone is not enough; slot 1, the one behind isEnableWebAttentionTrack, has to say yes
    // as well.
    EXPECT_FALSE(helper().isEnableConfAttentionTrack());
    core().setAnswer("IRnxAttentionTrackMgrAPI", 0, 1, 1);
    EXPECT_TRUE(helper().isEnableConfAttentionTrack());
}

TEST_F(StateQueryTest, ConstantAnswersAndTheProductDomain)
{
    startMeeting();
    // Called on the class itself, as the interval does not depend on a meeting.
    EXPECT_EQ(KXConfHelper::getFECCContinueIntervalInMS(), 330);
    EXPECT_EQ(helper().getCustomInviteURL(), "");
    EXPECT_FALSE(helper().isWatermarkEnable());
    EXPECT_EQ(helper().getProductDomain(), std::optional<std::string>(kDefaultProductDomain));
    // The domain is looked up at each call, so a stored server replaces the default at once, and
    // an empty stored one brings the default back.
    Rnx::CAppContextImp::GetImp()->SetString("conf.webserver", "https://meet.example.org", kKXConfSettingSection);
    EXPECT_EQ(helper().getProductDomain(), std::optional<std::string>("https://meet.example.org"));
    Rnx::CAppContextImp::GetImp()->SetString("conf.webserver", "", kKXConfSettingSection);
    EXPECT_EQ(helper().getProductDomain(), std::optional<std::string>(kDefaultProductDomain));
}

namespace statequeries {

// The meeting window whose split view the test shows or hides.
class SplitViewMainUIMgr : public KLMainUIMgr {
public:
    // Overrides the window's own judgement, so a test can have a split view without arranging a
    // split share.
    bool isShowSharingWithSplitView() const override { return splitView; }
    bool splitView = false;
};

// The meeting's registry with both windows, a received-share view in the
// second one and the video manager.
class WindowStateQueryTest : public StateQueryTest {
protected:
    // The order matters: base fixture, meeting, the event that makes the registry available, then
    // the test's own managers. These are set after initUI, so that they are the ones the registry
    // holds when a test begins. If an assertion fails here, GoogleTest does not run the test body,
    // so registry_ is not used as a null pointer.
    void SetUp() override
    {
        StateQueryTest::SetUp();
        startMeeting();
        std::string error;
        ASSERT_TRUE(core().fireEvent("meeting-ui", {}, error)) << error;
        registry_ = KXConfUIMgr::sharedUIMgr();
        ASSERT_NE(registry_, nullptr);
        registry_->initUI();
        main_ = ns::make<SplitViewMainUIMgr>();
        registry_->setMainUIMgr(main_);
        aux_ = ns::make<KLAuxUIMgr>();
        auxSharing_ = ns::make<KXConfSharingMainViewController>();
        auxSharing_->initWithParentView(nullptr);
        // The second window's manager gets its sharing view here; without that link, starting a
        // share in auxSharing_ would not change the helper's answers.
        aux_->setViewSharingController(auxSharing_);
        registry_->setAuxUIMgr(aux_);
        share_ = ns::make<KLShareMgr>();
        registry_->setShareMgr(share_);
        registry_->setVideoMgr(ns::make<KXConfVideoMgr>());
    }
    // Changes only the style mask, which is enough for the helper to treat the meeting as using
    // two monitors.
    void setDualMode(bool dual)
    {
        registry_->displayStyleHelper()->setStyleMask(dual ? KLMeetingDisplayStyleHelper::kStyleDualMonitor
                                                           : KLMeetingDisplayStyleHelper::kStyleSingleMonitor);
    }
    // 2 is the one status that isSendingSharing accepts.
    void setSending(bool sending) { core().setAnswer("IRnxShareAPI", 0, 5, sending ? 2 : 0); }
    // Sets only what the core reports. Which window shows the share is a separate matter, see
    // setAuxReceiving.
    void setReceiving(bool receiving) { core().setAnswer("IRnxShareAPI", 0, 20, receiving ? 1 : 0); }
    // Starts or stops the view in the second window without touching the core's receiving slot, so
    // a test can combine the two freely.
    void setAuxReceiving(bool receiving)
    {
        if (receiving)
            auxSharing_->startSharingViewWithUserId(kUser);
        else
            auxSharing_->stopSharingView();
    }

    // A plain pointer to the shared registry, which the fixture does not own.
    KXConfUIMgr* registry_ = nullptr;
    ns::Ref<SplitViewMainUIMgr> main_;
    ns::Ref<KLAuxUIMgr> aux_;
    ns::Ref<KXConfSharingMainViewController> auxSharing_;
    ns::Ref<KLShareMgr> share_;
};

} // namespace statequeries

// After the view has shown a share, its holders are taken away one at a time. The share in
// auxSharing_ is never stopped, so both closing answers come from the missing view controller and
// the missing manager.
TEST_F(WindowStateQueryTest, TheSecondWindowsReceivedShare)
{
    EXPECT_FALSE(helper().isReceivingSharing2AuxWnd());
    setAuxReceiving(true);
    EXPECT_TRUE(helper().isReceivingSharing2AuxWnd());
    // The main window's share does not count for the second window.
    EXPECT_FALSE(helper().isReceivingSharing2MainWnd());
    aux_->setViewSharingController(nullptr);
    EXPECT_FALSE(helper().isReceivingSharing2AuxWnd());
    registry_->setAuxUIMgr(nullptr);
    EXPECT_FALSE(helper().isReceivingSharing2AuxWnd());
}

// While other content than the app's own windows is sent, the number of monitors decides: on one,
// floating mode is on at once; on two, it is on when the second window receives a share or is in
// full screen. Otherwise the main window's full screen decides. {2, false, true, false, false,
// true} is therefore no, because the main window's full screen does not count while sending on two
// monitors.
TEST_F(WindowStateQueryTest, FloatingVideoModeFollowsTheWindowThatIsOutOfSight)
{
    struct Case {
        // Only 2 means sending; the row with 1 is answered like those with 0.
        int shareStatus;
        bool ownWindows;
        bool dual;
        bool auxReceiving;
        bool auxFullScreen;
        bool mainFullScreen;
        bool answer;
    };
    const Case cases[] = {
        // Not sending: the meeting window's full screen alone.
        {0, false, true, true, true, true, true},
        {0, false, true, true, true, false, false},
        {1, false, false, false, false, false, false},
        // Sending the app's own windows too: the same.
        {2, true, false, false, false, false, false},
        {2, true, true, true, true, true, true},
        // Sending on a second monitor: the second window decides.
        {2, false, true, true, false, false, true},
        {2, false, true, false, true, false, true},
        {2, false, true, false, false, true, false},
        // Sending on one monitor: the window is behind the share.
        {2, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shareStatus << c.ownWindows << c.dual << c.auxReceiving
                                        << c.auxFullScreen << c.mainFullScreen);
        // All six inputs are set on every pass, so a row does not depend on the one before it.
        core().setAnswer("IRnxShareAPI", 0, 5, c.shareStatus);
        shareOwnWindows(c.ownWindows);
        setDualMode(c.dual);
        setAuxReceiving(c.auxReceiving);
        aux_->setIsFullScreen(c.auxFullScreen);
        main_->setIsFullScreen(c.mainFullScreen);
        EXPECT_EQ(helper().isFloatingVideoMode(), c.answer);
    }
    // Sending on a second monitor without its manager.
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    shareOwnWindows(false);
    setDualMode(true);
    registry_->setAuxUIMgr(nullptr);
    // The two-monitor rule needs the second window's manager. Without it the answer is no, and not
    // the yes that the single-monitor rule would give.
    EXPECT_FALSE(helper().isFloatingVideoMode());
}

// The rows fit a fixed order of checks. The client must be sending, or receiving in full screen,
// otherwise the answer is no. Then slot 126 at exactly 1 hides the videos. Then the host's layout
// decides, if it applies: view-only on the media router, mode 2 and flag 16 set. Only when it does
// not apply is projector mode asked.
TEST_F(WindowStateQueryTest, FloatingVideosHideForProjectorModeOrTheHostsLayout)
{
    struct Case {
        bool sending;
        bool receiving;
        bool fullScreen;
        int projector;
        int noOneSending;
        int viewOnlyOnMMR;
        int attendeeMode;
        // Flag 16 makes the layout count and flag 32 keeps the videos floating. 16 alone hides
        // them, 16 | 32, that is 48, shows them even in projector mode, and 32 without 16 is
        // ignored, so projector mode decides.
        int layoutFlags;
        bool answer;
    };
    const Case cases[] = {
        // While sending: projector mode or nobody's video hides them.
        {true, false, false, 1, 0, 0, 0, 0, true},
        {true, false, false, 0, 1, 0, 0, 0, true},
        {true, false, false, 0, 2, 0, 0, 0, false},
        // While receiving: only in full screen.
        {false, true, true, 1, 0, 0, 0, 0, true},
        {false, true, false, 1, 0, 0, 0, 0, false},
        {false, false, true, 1, 0, 0, 0, 0, false},
        // A view-only attendee on the media router following the host's
        // layout: its valid floating flag decides.
        {false, true, true, 0, 0, 1, 2, 16, true},
        {false, true, true, 1, 0, 1, 2, 16 | 32, false},
        {false, true, true, 1, 0, 1, 2, 32, true},
        {false, true, true, 0, 0, 0, 2, 16, false},
        {false, true, true, 0, 0, 1, 1, 16, false},
        // Nobody's video still hides them whatever the host's layout says.
        {false, true, true, 0, 1, 1, 2, 16 | 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sending << c.receiving << c.fullScreen << c.projector
                                        << c.noOneSending << c.viewOnlyOnMMR << c.attendeeMode << " "
                                        << c.layoutFlags);
        setSending(c.sending);
        setReceiving(c.receiving);
        main_->setIsFullScreen(c.fullScreen);
        core().setAnswer("IRnxConfMgrAPI", 0, 40, c.projector);
        core().setAnswer("IRnxConfMgrAPI", 0, 126, c.noOneSending);
        core().setAnswer("IRnxConfMgrAPI", 0, 35, c.viewOnlyOnMMR);
        core().setAnswer("IRnxConfStatus", 0, 50, c.attendeeMode);
        core().setAnswer("IRnxConfStatus", 0, 46, c.layoutFlags);
        EXPECT_EQ(helper().shouldHideFloating4ProjectorMode(), c.answer);
    }
    // Projector mode is read through the registry's video manager.
    setSending(true);
    core().setAnswer("IRnxConfMgrAPI", 0, 40, 1);
    core().setAnswer("IRnxConfMgrAPI", 0, 126, 0);
    registry_->setVideoMgr(nullptr);
    // Apart from the removed manager this is the state of the first row, which gave yes.
    EXPECT_FALSE(helper().shouldHideFloating4ProjectorMode());
}

// The starting state shows the strip: one other user who sends video, one monitor, and a main
// window showing video. Each case changes that state through arrange and names the answer expected
// then.
TEST_F(WindowStateQueryTest, ThumbnailStripShowsOnlyWithOtherVideosToShow)
{
    struct Case {
        const char* name;
        // Runs after the loop's reset, on top of the starting state. The lambdas capture this to
        // reach the fixture's core and windows.
        std::function<void()> arrange;
        bool answer;
    };
    const Case cases[] = {
        {"one other user", [] {}, true},
        {"companion mode", [this] { core().setAnswer("IRnxConfContext", 0, 224, 1); }, false},
        {"the other user held", [this] { conf().user(kUser)->set(43, 1); }, false},
        {"silent mode", [this] { core().setAnswer("IRnxConfContext", 0, 117, 1); }, false},
        {"no-video meeting", [this] { core().setAnswer("IRnxConfMgrAPI", 0, 127, 1); },
         false},
        {"view-only, window shows video",
         [this] { core().setAnswer("IRnxConfMgrAPI", 0, 34, 1); }, false},
        {"view-only, window shows the share",
         [this] {
             // A view-only client has the strip only while the window shows the share: the case
             // before arms the same slot, leaves the window on video and gets no.
             core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
             main_->setIsWindowShowingVideo(false);
         },
         true},
        {"gallery", [this] { main_->setIsWallViewMode(true); }, false},
        {"minimal video", [this] { main_->setIsMinimalVideoMode(true); }, false},
        {"second window's gallery while sending",
         [this] {
             // The second window's gallery hides the strip when three things meet: other content
             // than the app's own windows is being sent, the style is dual-monitor and the flag is
             // set. The three cases that follow each drop one of them and get yes.
             setSending(true);
             setDualMode(true);
             aux_->setIsShowingWallVideoWhenSendingSharing(true);
         },
         false},
        {"second window's gallery while sending own windows",
         [this] {
             setSending(true);
             shareOwnWindows(true);
             setDualMode(true);
             // One other video on two monitors shows floating only beside a
             // received share.
             setReceiving(true);
             aux_->setIsShowingWallVideoWhenSendingSharing(true);
         },
         true},
        {"second window's gallery, not sending",
         [this] {
             // Receiving is set for the same reason as in the case above: on two monitors the
             // single other video needs it, whatever the gallery flag says.
             setDualMode(true);
             setReceiving(true);
             aux_->setIsShowingWallVideoWhenSendingSharing(true);
         },
         true},
        {"second window's flag on one monitor",
         [this] {
             // The style is still single-monitor from the reset, so the flag is ignored even while
             // sending.
             setSending(true);
             aux_->setIsShowingWallVideoWhenSendingSharing(true);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the last case armed in the core, sending and receiving included. The user's
        // slot, the style and the window flags are not core answers, so they are reset one by one
        // below.
        core().clearAnswers();
        // The other user sends video.
        core().setAnswer("IRnxConfMgrAPI", 0, 126, 0);
        conf().user(kUser)->set(43, 0);
        shareOwnWindows(false);
        setDualMode(false);
        aux_->setIsShowingWallVideoWhenSendingSharing(false);
        main_->setIsWindowShowingVideo(true);
        main_->setIsWallViewMode(false);
        main_->setIsMinimalVideoMode(false);
        c.arrange();
        EXPECT_EQ(helper().canShowThumbnailVideoList(), c.answer);
    }
}

// While a ThumbnailListAnswerHold is open, the first answer about the strip is reused until the
// outermost hold ends. Code that asks several times during one hold gets the same answer each
// time, at the price of not seeing changes made meanwhile.
TEST_F(WindowStateQueryTest, AHeldStripAnswerLastsOnlyAsLongAsTheHold)
{
    core().setAnswer("IRnxConfMgrAPI", 0, 126, 0);
    conf().user(kUser)->set(43, 0);
    main_->setIsWindowShowingVideo(true);
    main_->setIsWallViewMode(false);
    main_->setIsMinimalVideoMode(false);
    ASSERT_TRUE(helper().canShowThumbnailVideoList());
    {
        // The object needs its name: an unnamed temporary would be destroyed at the semicolon, and
        // the hold would end with it.
        const KXConfHelper::ThumbnailListAnswerHold outer;
        EXPECT_TRUE(helper().canShowThumbnailVideoList());
        // From here on the true state says no, so each further yes inside the block is the held
        // answer.
        main_->setIsWallViewMode(true);
        {
            // An inner hold neither asks anew nor ends the outer one; the check after its block
            // would otherwise see the gallery.
            const KXConfHelper::ThumbnailListAnswerHold inner;
            EXPECT_TRUE(helper().canShowThumbnailVideoList()) << "the first answer of the outer hold";
        }
        EXPECT_TRUE(helper().canShowThumbnailVideoList());
    }
    EXPECT_FALSE(helper().canShowThumbnailVideoList()) << "the gallery hides the strip once the hold ends";
    {
        const KXConfHelper::ThumbnailListAnswerHold again;
        EXPECT_FALSE(helper().canShowThumbnailVideoList()) << "a new hold answers afresh";
    }
}

// Split view hides the strip only while the window is not in full screen: {false, true} gives yes,
// {true, true} gives no. Without a main window manager the answer is no, even though split view
// was left on by the last row.
TEST_F(WindowStateQueryTest, ThumbnailStripHidesBesideASplitShareOutsideFullScreen)
{
    struct Case {
        bool fullScreen;
        bool splitView;
        bool answer;
    };
    const Case cases[] = {{false, true, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fullScreen << c.splitView);
        main_->setIsFullScreen(c.fullScreen);
        main_->splitView = c.splitView;
        EXPECT_EQ(helper().shouldHideThumbnailVideoList(), c.answer);
    }
    registry_->setMainUIMgr(nullptr);
    EXPECT_FALSE(helper().shouldHideThumbnailVideoList());
}

// Of the six users, 1 is this client and 7 has nothing that speaks against counting. Slot 27 rules
// out 11, slot 43 rules out 12 and 14, and slot 70 rules out 13, which leaves a count of 1.
TEST_F(StateQueryTest, OtherUsersCountedForTheVideoLists)
{
    startMeeting();
    std::string error;
    ASSERT_TRUE(core().fireEvent("meeting-ui", {}, error)) << error;
    // Me (1), kUser (7), and one user for each rule; 13 is in a breakout
    // meeting.
    struct Listed {
        uint32_t id;
        int slot;
        int value;
    };
    // User 14 is left out with 2 in slot 43, although isUserInSilentMode answers no for a 2; the
    // count is stricter than that query.
    const Listed users[] = {{11, 27, 1}, {12, 43, 1}, {14, 43, 2}, {13, 70, 1}};
    for (const Listed& u : users) {
        conf().addUser(u.id, "U");
        conf().user(u.id)->set(u.slot, u.value);
    }
    conf().user(1)->set(70, 1);
    KXConfUIMgr::sharedUIMgr()->setBOMgr(nullptr);
    EXPECT_EQ(helper().getVideoUserListCountWithoutMyself(), 1);
    // Without the breakout manager nobody is in a breakout session.
    core().setAnswer("IRnxBOMgrAPI", 0, 8, 1);
    EXPECT_EQ(helper().getVideoUserListCountWithoutMyself(), 1);
    // Inside a breakout session its members count.
    KXConfUIMgr::sharedUIMgr()->setBOMgr(ns::make<KLBreakoutSessionMgr>());
    // Now 7 and 13 count. It takes the manager as well as slot 8: the check before had only the
    // slot and stayed at 1.
    EXPECT_EQ(helper().getVideoUserListCountWithoutMyself(), 2);
    // The core's same-user test decides who is me.
    core().setAnswer("IRnxConfStatus", 0, 13, 0);
    // Slot 13 now denies that any user is me, so user 1 is counted along with 7 and 13.
    EXPECT_EQ(helper().getVideoUserListCountWithoutMyself(), 3);
    // Nothing to count without the status object or my user.
    core().clearAnswers();
    hideSlot("IRnxConfMgrAPI", 76);
    // With the answers cleared, the count would be back at 1; the hidden status interface makes it
    // 0.
    EXPECT_EQ(helper().getVideoUserListCountWithoutMyself(), 0);
}

} // namespace confuitest
