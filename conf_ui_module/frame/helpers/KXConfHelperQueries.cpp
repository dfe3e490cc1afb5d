// KXConfHelper: the questions about the meeting's state, each answered
// from the core at the moment it is asked, with its default when the core,
// the sub-interface or the user is missing.
#include "frame/helpers/KXConfHelper.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KLUserHelper.h"
#include "share/KXConfSharingMainViewController.h"

#include "StringExtensions.h"
#include "core/ICVMeetingItem.h"
#include "core/IRnxAnnotationAPI.h"
#include "core/IRnxAttentionTrackMgrAPI.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxRecordAPI.h"
#include "core/IRnxShareAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"
#include "core/IRnxVideoAPI.h"
#include "ns/Application.h"
#include "ns/Pasteboard.h"
#include "rnx/AppContext.h"

// --- One slot each ------------------------------------------------------------------------

bool KXConfHelper::amIHost() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    // The pattern of this first group: fetch the core object, let && stop on null before the slot
    // is called, and compare with 0 so that the core's integer answer becomes a plain bool.
    // Nothing is kept between calls, so two calls in a row may differ if the meeting changes. A
    // false here means either "not the host" or "no status object yet".
    return object && object->AmIHost() != 0;
}

bool KXConfHelper::isSelfOriginalHost() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsOriginalHost() != 0;
}

bool KXConfHelper::hasHostInMeeting() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    return object && object->HasHostInMeeting() != 0;
}

bool KXConfHelper::isViewOnlyClientOnMMR() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    return object && object->IsViewOnlyClientOnMMR() != 0;
}

bool KXConfHelper::isMMRSupportViewOnlyClient() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsMMRSupportViewOnlyClient() != 0;
}

std::string KXConfHelper::getMyDisplayName() const
{
    IRnxConfContext* object = getConfContext();
    // The text is returned as a std::string of its own, so the caller's copy stays valid after the
    // context changes or goes away. An empty result can mean a missing context as well as an empty
    // name.
    return object ? std::string(object->GetMyScreenName()) : std::string();
}

std::string KXConfHelper::getKeloIdByUserId(int userId) const
{
    // Ids are resolved to a user object on each call rather than kept, because a user can leave
    // between two questions. An id that no longer resolves gives the empty string.
    IRnxUser* object = getUserByID(userId);
    return object ? std::string(object->GetAccountID()) : std::string();
}

std::string KXConfHelper::getUserNameByID(int userId) const
{
    IRnxUser* object = getUserByID(userId);
    return object ? std::string(object->GetScreenName()) : std::string();
}

bool KXConfHelper::isUserPicDownloaded(int userId) const
{
    IRnxUser* object = getUserByID(userId);
    return object && object->IsAvatarDownloaded() != 0;
}

bool KXConfHelper::isUserSupportRemoteControlWithUserId(int userId) const
{
    IRnxUser* object = getUserByID(userId);
    // Only the lowest bit of the capability mask is tested, the other bits are ignored. A mask of
    // 5 (binary 101) gives 5 & 1 = 1 and true, a mask of 4 (binary 100) gives 0 and false. The
    // inner parentheses are needed because != binds tighter than &.
    return object && (object->GetCapabilities() & 1) != 0;
}

bool KXConfHelper::isUserRaiseHandById(int userId) const
{
    IRnxUser* object = getUserByID(userId);
    return object && object->IsHandRaised() != 0;
}

bool KXConfHelper::canVideoMuteByHostById(int userId) const
{
    IRnxUser* object = getUserByID(userId);
    return object && object->CanHostStopVideo() != 0;
}

bool KXConfHelper::isWebinar() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsWebinar() != 0;
}

bool KXConfHelper::isMeetingSupportSilentMode() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsSilentModeSupported() != 0;
}

bool KXConfHelper::isSupportWaitingOnEntry() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsWaitingOnEntrySupported() != 0;
}

bool KXConfHelper::needRemindLoginWhenInWaitingRoom() const
{
    IRnxConfContext* object = getConfContext();
    // Compared with exactly 1 instead of "not 0" as in most neighbours: a return of 2 or -1 counts
    // as no reminder. Changing it to != 0 would widen the answer.
    return object && object->GetRemindLoginInWaitingRoom() == 1;
}

bool KXConfHelper::needPromptGuestParticipantLoginWhenJoin() const
{
    IRnxConfContext* object = getConfContext();
    // The same strict test as for the waiting room reminder: 1 is yes, every other value is no.
    return object && object->GetPromptGuestLoginOnJoin() == 1;
}

bool KXConfHelper::isInVideoCompanionMode() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsVideoCompanionMode() != 0;
}

bool KXConfHelper::isDirectShareClient() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsDirectShareClient() != 0;
}

bool KXConfHelper::isShareOnlyMeeting() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsShareOnlyMeeting() != 0;
}

bool KXConfHelper::isNoVideoMeeting() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    return object && object->IsMeetingWithoutVideo() != 0;
}

bool KXConfHelper::isE2EMeeting() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsE2EMeeting() != 0;
}

bool KXConfHelper::isRequireEncryptionFor3rdEndpotins() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsEncryptionRequiredFor3rdEndpoints() != 0;
}

bool KXConfHelper::isWebJoinFromTestMeeting() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsWebJoinFromTestMeeting() != 0;
}

bool KXConfHelper::isMeetingExtInfoReady() const
{
    IRnxConfContext* object = getConfContext();
    // Here 0 is the good answer, the reverse of the usual test. The null check therefore matters
    // for the meaning too: a missing context must give false and not be taken for state 0.
    return object && object->GetMeetingExtInfoState(0) == 0;
}

bool KXConfHelper::isMeetingLocked() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    return object && object->IsMeetingLocked() != 0;
}

std::string KXConfHelper::getMeetingNumber() const
{
    IRnxConfContext* object = getConfContext();
    return object ? std::string(object->GetMeetingNumber()) : std::string();
}

std::string KXConfHelper::getJoinMeetingURL() const
{
    ICVMeetingItem* object = KLConfHelper::getMeetingItem();
    return object ? std::string(object->GetJoinMeetingURL()) : std::string();
}

// Puts the join link on the general pasteboard and returns whether there was a link to put there.
// A false return leaves what the user had copied before untouched, since the pasteboard is cleared
// only after the link is known to be non-empty.
bool KXConfHelper::copyJoinMeetingURL() const
{
    const std::string url = getJoinMeetingURL();
    if (url.empty())
        return false;
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    // Clearing has to come before the three writes. Done later it would remove the link again, and
    // left out it could leave older representations beside the new string.
    pasteboard.clearContents();
    pasteboard.setString(url, ns::PasteboardTypeString);
    // The two extra types carry no bytes: their presence beside the string is the message, marking
    // the entry as concealed and transient for programs that look for such markers. They must be
    // written after the clear, in the same round as the string.
    pasteboard.setData(ns::Data(), ns::PasteboardTypeConcealed);
    pasteboard.setData(ns::Data(), ns::PasteboardTypeTransient);
    return true;
}

std::string KXConfHelper::getMeetingTopic() const
{
    ICVMeetingItem* object = KLConfHelper::getMeetingItem();
    return object ? std::string(object->GetTopic()) : std::string();
}

std::string KXConfHelper::getMeetingHostName() const
{
    ICVMeetingItem* object = KLConfHelper::getMeetingItem();
    return object ? std::string(object->GetHostName()) : std::string();
}

std::string KXConfHelper::getLoginHostName() const
{
    ICVMeetingItem* object = KLConfHelper::getMeetingItem();
    return object ? std::string(object->GetHostName()) : std::string();
}

std::string KXConfHelper::getTspMergeCode() const
{
    ICVMeetingItem* object = KLConfHelper::getMeetingItem();
    return object ? std::string(object->GetTspMergeCode()) : std::string();
}

std::string KXConfHelper::getMeetingPassword() const
{
    IRnxConfContext* object = getConfContext();
    return object ? std::string(object->GetMeetingPassword()) : std::string();
}

std::string KXConfHelper::getRawMeetingPassword() const
{
    IRnxConfContext* object = getConfContext();
    return object ? std::string(object->GetRawMeetingPassword()) : std::string();
}

std::string KXConfHelper::getH323Password() const
{
    IRnxConfContext* object = getConfContext();
    return object ? std::string(object->GetH323Password()) : std::string();
}

std::string KXConfHelper::getPhoneCallInNumber() const
{
    IRnxConfContext* object = getConfContext();
    return object ? std::string(object->GetCallInNumber()) : std::string();
}

std::string KXConfHelper::getTollFreeNumber() const
{
    IRnxConfContext* object = getConfContext();
    return object ? std::string(object->GetTollFreeNumber()) : std::string();
}

bool KXConfHelper::isTspEnabled() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsTspEnabled() != 0;
}

bool KXConfHelper::isNotSupportTelephony() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsTelephonyNotSupported() != 0;
}

int KXConfHelper::getMeetingDuration() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    // 0 stands for a missing status object as well as for a duration of 0, so callers can't tell
    // the two apart. The count getters below use the same default.
    return object ? int(object->GetMeetingDuration()) : 0;
}

int KXConfHelper::getMaxMeetingParticipantCount() const
{
    IRnxConfContext* object = getConfContext();
    return object ? int(object->GetMaxParticipantCount()) : 0;
}

int KXConfHelper::getUserCount() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    return object ? int(object->GetParticipantCount(0, 0)) : 0;
}

int KXConfHelper::getPanelistUserCount() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    return object ? int(object->GetPanelistCount()) : 0;
}

int KXConfHelper::getViewOnlyUserCount() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    return object ? int(object->GetViewOnlyUserCount()) : 0;
}

int KXConfHelper::getViewOnlyTelephoneUserCount() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    return object ? int(object->GetViewOnlyTelephoneUserCount()) : 0;
}

bool KXConfHelper::existsPureCallInUsers() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    return object && object->HasPureCallInUser() != 0;
}

bool KXConfHelper::needShowAttendeeNumber() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    return object && object->NeedShowAttendeeNumber() != 0;
}

bool KXConfHelper::isSupportConfidentialWaterMarker() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsConfidentialWatermarkSupported() != 0;
}

std::string KXConfHelper::getConfidentialWaterMarker() const
{
    IRnxConfContext* object = getConfContext();
    return object ? std::string(object->GetConfidentialWatermark()) : std::string();
}

bool KXConfHelper::isReceivingSharing() const
{
    IRnxShareAPI* object = getSharingAPI();
    // The core gives a number of share sources here and not a flag, so one source or three both
    // become true. This asks the core only; isReceivingSharing2MainWnd asks the main window's
    // sharing view instead, and the two can differ.
    return object && object->GetShareSourceCount() != 0;
}

bool KXConfHelper::isShareLocked() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    return object && object->IsShareLockedByHost() != 0;
}

bool KXConfHelper::isAutoStartShare() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    return object && object->IsShareAutoStart() != 0;
}

bool KXConfHelper::isSendingComputerAudio() const
{
    IRnxShareAPI* object = getSharingAPI();
    return object && object->IsSendingComputerAudio() != 0;
}

bool KXConfHelper::isReceivingComputerAudio() const
{
    IRnxShareAPI* object = getSharingAPI();
    return object && object->IsReceivingComputerAudio() != 0;
}

bool KXConfHelper::isSharingWhiteboard() const
{
    IRnxAnnotationAPI* object = getAnnotationAPI();
    return object && object->IsSharingWhiteboard() != 0;
}

bool KXConfHelper::isLeadMode() const
{
    IRnxVideoAPI* object = getVideoApi();
    return object && object->IsLeadMode() != 0;
}

bool KXConfHelper::amISpotlightSelf() const
{
    IRnxVideoSecondaryAPI* object = videoSecondary();
    return object && object->AmISpotlighted() != 0;
}

bool KXConfHelper::isWallViewEnable180P() const
{
    IRnxVideoAPI* object = getVideoApi();
    return object && object->IsWallViewCapable(2) != 0;
}

bool KXConfHelper::isNoOneSendingVideo() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    // Only an answer of exactly 1 counts. With no core object the result is false, so "unknown"
    // reads as "someone may be sending video".
    return object && object->IsNoOneSendingVideo() == 1;
}

bool KXConfHelper::canSendMyVideo() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->CanSendVideo(0) != 0;
}

bool KXConfHelper::canReceiveVideo() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->CanReceiveVideo(0) != 0;
}

bool KXConfHelper::shouldShowVideoUIDirectlyBeforeMeetingReady() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    return object && object->IsShowVideoUIBeforeReady() != 0;
}

bool KXConfHelper::isAttendeeVideoControlActive() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    // This question and the next two read one mode value and compare it with 0, 1 and 2, so for a
    // given value at most one of them is true. Mode 2, for example, gives false, false, true. Any
    // other value, or a missing status object, makes all three false; since 0 is a real mode, the
    // null check can't be replaced by a default of 0.
    return object && object->GetAttendeeVideoMode() == 0;
}

bool KXConfHelper::isAttendeeVideoControlWall() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    return object && object->GetAttendeeVideoMode() == 1;
}

bool KXConfHelper::isAttendeeVideoControlFollow() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    return object && object->GetAttendeeVideoMode() == 2;
}

bool KXConfHelper::needShowBandWidthLimit() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    return object && object->NeedShowBandwidthLimit() != 0;
}

bool KXConfHelper::isEnableBandWidthLimit() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    return object && object->IsBandwidthLimitEnabled() != 0;
}

bool KXConfHelper::canRecord() const
{
    IRnxRecordAPI* object = getRecordingAPI();
    return object && object->CanRecord() != 0;
}

bool KXConfHelper::amIRecordingNow() const
{
    IRnxRecordAPI* object = getRecordingAPI();
    // The recording state is a number with possibly more than two values, and only state 1 counts
    // as recording now. Any other state is reported as not recording.
    return object && object->GetMyRecordingState() == 1;
}

bool KXConfHelper::isMeetingRecording() const
{
    IRnxRecordAPI* object = getRecordingAPI();
    // Asks the recording interface, whereas isRecording asks the meeting context. They are
    // separate slots with separate null checks, so one can be false while the other is true, for
    // instance when only one of the two objects is available.
    return object && object->IsMeetingRecording() != 0;
}

bool KXConfHelper::isRecording() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsRecording() != 0;
}

bool KXConfHelper::isRecordDisabled() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsRecordDisabled() != 0;
}

bool KXConfHelper::isChatOff() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsChatOff() != 0;
}

bool KXConfHelper::isPrivateChatOff() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsPrivateChatOff() != 0;
}

bool KXConfHelper::isChatCopyEnabled() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsChatCopyEnabled() != 0;
}

bool KXConfHelper::canSaveChat() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    return object && object->CanSaveChat() != 0;
}

bool KXConfHelper::isFileTransferEnabled() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsFileTransferEnabled() != 0;
}

bool KXConfHelper::canShowCCButton() const
{
    IRnxConfMgrAPI* object = getConfAppAPI();
    return object && object->CanShowClosedCaptionButton() != 0;
}

bool KXConfHelper::isCanSaveClosedCaption() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->CanSaveClosedCaption() != 0;
}

bool KXConfHelper::isFeedbackOff() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsFeedbackOff() != 0;
}

bool KXConfHelper::isAllowAttendeeRaiseHand() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    return object && object->IsAttendeeRaiseHandAllowed() != 0;
}

bool KXConfHelper::isAllowParticipantRename() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    // Reads the meeting status, while isAllowParticipantRenameEnabled reads the meeting context.
    // Callers must pick the right one, as neither looks at the other. The value that
    // setAllowParticipantRename asks the core to change is not cached here, so a new answer
    // appears once the core reports it.
    return object && object->IsParticipantRenameAllowed() != 0;
}

bool KXConfHelper::isAllowParticipantRenameEnabled() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsParticipantRenameEnabled() != 0;
}

bool KXConfHelper::isAllowUserRejoinAfterRemove() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsRejoinAfterRemoveAllowed() != 0;
}

bool KXConfHelper::isAllowMessageAndFeedbackNotify() const
{
    IRnxConfStatus* object = KLConfHelper::getConfStatusObject();
    // Status and context each have a slot with this same name. This method reads the one on the
    // status object, isMessageAndFeedbackNotifyEnabled the one on the context, and both accept
    // only 1 as yes.
    return object && object->GetMessageAndFeedbackNotify() == 1;
}

bool KXConfHelper::isMessageAndFeedbackNotifyEnabled() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->GetMessageAndFeedbackNotify() == 1;
}

bool KXConfHelper::isAudioSessionOff() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsAudioSessionOff() != 0;
}

bool KXConfHelper::isDisableAudioForInSipCall() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsAudioDisabledInSipCall() != 0;
}

bool KXConfHelper::isTurnoffComputerAudioInSipCall() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsComputerAudioOffInSipCall() != 0;
}

bool KXConfHelper::isAudioForceDisabled() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsAudioForceDisabled() != 0;
}

bool KXConfHelper::isAutoShowJoinAudioDialogEnabled() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsAutoShowJoinAudioDialog() != 0;
}

bool KXConfHelper::isAudioWatermarkEnabled() const
{
    IRnxConfContext* object = getConfContext();
    return object && object->IsAudioWatermarkEnabled() != 0;
}

bool KXConfHelper::isEnableWebAttentionTrack() const
{
    IRnxAttentionTrackMgrAPI* object = KLConfHelper::getAttentionTrackApi();
    // Also serves as the first gate of isEnableConfAttentionTrack, so a false here, including the
    // one for a missing interface, turns that answer off as well.
    return object && object->IsWebAttentionTrackEnabled() != 0;
}

// --- Rules beyond one slot ----------------------------------------------------------------

IRnxVideoSecondaryAPI* KXConfHelper::videoSecondary() const
{
    IRnxVideoAPI* video = getVideoApi();
    // A static_cast lets the compiler adjust the pointer if the secondary interface sits at
    // another offset in the object; a reinterpret_cast would keep the raw address and could call
    // the wrong slots. It makes no runtime check and creates no object, so the result lives
    // exactly as long as the video interface it came from.
    return video ? static_cast<IRnxVideoSecondaryAPI*>(video) : nullptr;
}

bool KXConfHelper::amICoHost() const
{
    IRnxUser* me = KLUserHelper::getMySelf();
    // The co-host question is put to my own user object, unlike amIHost, which asks the meeting
    // status. Before my user exists in the meeting the answer is false.
    return me && me->IsCoHost() != 0;
}

bool KXConfHelper::isUserOriginalOrAltHostByJID(const std::string& jid) const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    // An empty id is refused here and never reaches the core, so it can't match a user who has no
    // id.
    if (jid.empty() || !api)
        return false;
    return api->IsOriginalOrAltHostByJID(Rnx::CStringT<char>(jid)) != 0;
}

uint32_t KXConfHelper::getMyAttendeeID() const
{
    IRnxUserList* list = getUserList();
    IRnxUser* me = list ? list->GetMyself() : nullptr;
    return me ? me->GetAttendeeID() : 0;
}

bool KXConfHelper::isRemoteController() const
{
    IRnxShareAPI* share = getSharingAPI();
    // The helper keeps user ids as int while the core takes uint32_t, hence the cast here and in
    // the methods below. It keeps the bit pattern, so an id above 2147483647 that was held as a
    // negative int becomes the same unsigned id again.
    return share && share->IsRemoteController(uint32_t(getMyUserID())) != 0;
}

bool KXConfHelper::canVideoUnmuteByHostById(int userId) const
{
    // No core slot tells this: the user is looked up and the answer stays NO.
    (void)getUserByID(userId);
    return false;
}

namespace {

// The user's audio status record when the core says it is valid.
const RnxUserAudioStatus* validAudioStatus(int userId)
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!status || !api)
        return nullptr;
    IRnxUser* user = api->GetUserById(uint32_t(userId));
    if (!user)
        return nullptr;
    return user->GetAudioStatus();
}

} // namespace

bool KXConfHelper::isUserAudioMuted(int userId) const
{
    const RnxUserAudioStatus* audio = validAudioStatus(userId);
    // No audio record means "not muted" here. A false therefore covers both an open microphone and
    // a user whose audio is unknown; getUserAudioType helps to separate the two, as it returns
    // kNoAudioType when there is no record.
    return audio && uint8_t(audio->isMuted) != 0;
}

int KXConfHelper::getUserAudioType(int userId) const
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    IRnxConfMgrAPI* api = getConfAppAPI();
    if (!status || !api)
        return kNoAudioType;
    IRnxUser* user = api->GetUserById(uint32_t(userId));
    // The core is asked whether it holds an audio status for this user before the record is read.
    // Without that check the type could come from a record that the core doesn't vouch for. Every
    // failure on the way gives the same kNoAudioType.
    if (!user || status->HasAudioStatus(uint32_t(userId)) == 0)
        return kNoAudioType;
    const RnxUserAudioStatus* audio = user->GetAudioStatus();
    return audio ? audio->audioType : kNoAudioType;
}

bool KXConfHelper::canUserRecordById(int userId) const
{
    // The meeting-wide switch comes first and overrides anything set on the user. When the context
    // is missing isRecordDisabled says false, so the decision then rests on the user lookup below.
    if (isRecordDisabled())
        return false;
    IRnxUser* user = getUserByID(userId);
    // H.323 devices and users who are only on the phone are turned down before their own
    // permission is read, so MayRecord can't grant recording to them even if it would answer yes.
    if (!user || user->IsH323User() != 0 || user->IsPureCallInUser() != 0)
        return false;
    return user->MayRecord() != 0;
}

bool KXConfHelper::isInSilentMode() const
{
    // A view-only participant is never reported as being in silent mode, whatever the context
    // says, so this test must stay ahead of the context lookup.
    if (isViewOnly())
        return false;
    IRnxConfContext* context = getConfContext();
    return context && context->IsInSilentMode() != 0;
}

bool KXConfHelper::isSilentModeEnabled4User(int userId) const
{
    IRnxUser* user = KLUserHelper::getRnxUserById(userId);
    return user && user->CanUseSilentMode() != 0;
}

bool KXConfHelper::isUserInSilentMode(int userId) const
{
    IRnxUser* user = getUserByID(userId);
    // The "out of silent mode" flag wins over the state below: a user with the flag set and state
    // 1 is reported as not in silent mode. Both slots have to agree before the result is true.
    if (!user || user->IsOutOfSilentMode() != 0)
        return false;
    return user->GetSilentModeState() == 1;
}

void KXConfHelper::switchSilentMode4User(int userId, bool action) const
{
    if (IRnxConfMgrAPI* api = getConfAppAPI())
        api->UserCommand(action ? kUserCommandPutInSilentMode : kUserCommandAdmitFromSilentMode, uint32_t(userId));
}

void KXConfHelper::admitAllSilentUser() const
{
    if (IRnxConfMgrAPI* api = getConfAppAPI())
        api->AdmitAllSilentModeUsers();
}

bool KXConfHelper::isUserOnHoldById(int userId) const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLSilentModeHelper* silent = registry ? registry->silentModeHelper() : nullptr;
    // "On hold" is derived from the menu type that the silent mode helper would offer for the
    // user, not from a core slot. A change to how that helper chooses its menu therefore changes
    // this answer too.
    return silent && silent->getSilentModeMenuType4User(userId) == KLSilentModeHelper::kMenuOnHold;
}

std::string KXConfHelper::getFormattedMeetingNumber() const
{
    const std::string number = getMeetingNumber();
    return number.empty() ? std::string() : ext::formatMeetingNumber(number);
}

bool KXConfHelper::isLegalConfNumber(const std::string& number) const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    if (number.empty() || !api)
        return false;
    // The rule for a legal number belongs to the core. Since a missing core also gives false,
    // false doesn't prove that the number is malformed.
    return api->IsMeetingNumberLegal(Rnx::CStringT<char>(number)) != 0;
}

std::string KXConfHelper::getWebinarRegisterURL() const
{
    ICVMeetingItem* item = KLConfHelper::getMeetingItem();
    return item ? std::string(item->GetWebinarRegisterURL()) : std::string();
}

std::string KXConfHelper::getActiveSpeackName() const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    if (!api)
        return {};
    Rnx::CStringT<char> name;
    // The name comes back through the argument. The string starts empty, so if the core writes
    // nothing the caller gets an empty name, the same as with no core at all.
    api->GetActiveSpeakerName(name);
    return name;
}

uint32_t KXConfHelper::getActiveVideoID() const
{
    IRnxVideoAPI* video = getVideoApi();
    return video ? video->GetActiveVideoUserId(1) : 0;
}

// Has three outcomes: no value when there is no application context, the configured server when
// one is stored, and the default domain otherwise. Callers must check the optional, since "can't
// tell" is kept apart from "not configured".
std::optional<std::string> KXConfHelper::getProductDomain() const
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context)
        return std::nullopt;
    Rnx::CStringT<char> domain;
    // Both tests are needed: the read must succeed and the text must not be empty. A key that is
    // stored with an empty value passes the first test, fails the second, and falls through to the
    // default domain.
    if (context->GetString(Rnx::CStringT<char>(kConfWebServerKey), domain,
                           Rnx::CStringT<char>(kKXConfSettingSection)) != 0 &&
        !domain.empty())
        return std::string(domain);
    return std::string(kDefaultProductDomain);
}

bool KXConfHelper::isReceivingSharing2MainWnd() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfSharingMainViewController* sharing = main ? main->sharingViewController() : nullptr;
    // A user id of 0 in the sharing view means that nobody's share is shown there. Each step of
    // the chain may be null, for instance before the main window has its sharing controller, and
    // that gives false.
    return sharing && sharing->getShareViewUserId() != 0;
}

// The return value says whether the core answered, not whether the share is paused; the pause
// state goes out through the pointer. A core answer of 1 with flag 0 means "known, and not
// paused".
bool KXConfHelper::isSharePaused(bool* paused) const
{
    IRnxShareAPI* share = getSharingAPI();
    // On this path the caller's variable is not written, so it has to be initialised before the
    // call.
    if (!share)
        return false;
    uint32_t flag = 0;
    const bool answered = share->IsSendingSharePaused(flag) != 0;
    // The pointer may be null when only the return value is wanted. Otherwise it is written even
    // if the core didn't answer, with false unless the core set the flag.
    if (paused)
        *paused = flag != 0;
    return answered;
}

std::string KXConfHelper::getSharingSenderScreenName() const
{
    IRnxShareAPI* share = getSharingAPI();
    const uint32_t sender = share ? share->GetShareSenderId() : 0;
    // 0 is the "no sender" id and also the result for a missing share interface. Stopping here
    // keeps 0 from being looked up as if it were a user.
    if (sender == 0)
        return {};
    IRnxUser* user = getUserByID(int(sender));
    return user ? std::string(user->GetScreenName()) : std::string();
}

ns::Window* KXConfHelper::getWbContentWindow() const
{
    IRnxAnnotationAPI* annotation = getAnnotationAPI();
    // Takes the application object only if it already exists, so that a mere question doesn't
    // bring one into being. The core knows the whiteboard window just by its number, and the
    // application turns that number into a window.
    ns::Application* app = ns::Application::sharedIfExists();
    if (!annotation || !app)
        return nullptr;
    return app->windowWithWindowNumber(annotation->GetWhiteboardWindowNumber());
}

bool KXConfHelper::isAble2HideSystemCursor() const
{
    IRnxAnnotationAPI* annotation = getAnnotationAPI();
    if (!annotation)
        return false;
    int32_t value = 0;
    annotation->GetCursorPolicy(value);
    // Only policy 1 forbids hiding the cursor. The value starts at 0, so if the core leaves it
    // unwritten the answer is true, while a missing annotation interface gives false above.
    return value != 1;
}

bool KXConfHelper::isSpotlightVideoByUserId(int userId) const
{
    IRnxVideoAPI* video = getVideoApi();
    return video && video->IsSpotlighted(uint32_t(userId)) != 0;
}

void KXConfHelper::spotlightUserById(int userId, bool shouldSpotlight) const
{
    if (IRnxVideoAPI* video = getVideoApi())
        video->SetSpotlight(shouldSpotlight ? 1 : 0, uint32_t(userId));
}

bool KXConfHelper::isUserLocked(int userId) const
{
    IRnxVideoAPI* video = getVideoApi();
    return video && video->IsUserPinned(uint32_t(userId)) != 0;
}

bool KXConfHelper::isUserLockedFor2ndScreen(int userId) const
{
    IRnxVideoAPI* video = getVideoApi();
    return video && video->IsUserPinnedFor2ndScreen(uint32_t(userId)) != 0;
}

uint32_t KXConfHelper::getSelectedUser() const
{
    IRnxVideoAPI* video = getVideoApi();
    // The slot demands an output argument that this helper has no use for; its value is dropped.
    // The answer is the return value, with 0 when there is no video interface.
    uint32_t reserved = 0;
    return video ? video->GetSelectedUser(reserved) : 0;
}

uint32_t KXConfHelper::getSelectedUserFor2ndScreen() const
{
    IRnxVideoAPI* video = getVideoApi();
    uint32_t reserved = 0;
    return video ? video->GetSelectedUserFor2ndScreen(reserved) : 0;
}

void KXConfHelper::enableDualMonitor() const
{
    if (IRnxVideoAPI* video = getVideoApi())
        video->EnableDualMonitor(1);
}

bool KXConfHelper::hasEnoughPerformanceForWallView() const
{
    IRnxVideoAPI* video = getVideoApi();
    if (!video)
        return false;
    int32_t gallery = 0;
    int32_t dual = 0;
    // Success of the call and the gallery value are both required. A return of 1 with gallery 0
    // gives false, and so does gallery 1 with a return of 0. The dual value is fetched because the
    // slot wants the argument, and doesn't affect the result.
    return video->HasEnoughPerformance(gallery, dual, nullptr) != 0 && gallery == 1;
}

bool KXConfHelper::isShowNoVideoUser() const
{
    if (isViewOnly())
        return false;
    IRnxVideoSecondaryAPI* video = videoSecondary();
    // The core is asked about hiding while this method reports showing, so the answer is turned
    // round: 0 means shown. Without a video interface the default is true. The null argument says
    // that the mandatory flag isn't wanted here.
    return !video || video->HideNoVideoUsers(nullptr) == 0;
}

bool KXConfHelper::isMandatoryShowNoVideoUser() const
{
    if (isViewOnly())
        return false;
    IRnxVideoSecondaryAPI* video = videoSecondary();
    if (!video)
        return false;
    uint8_t mandatory = 0;
    // The same slot as in isShowNoVideoUser, called this time for its output flag, with the
    // returned hide state ignored. The flag starts at 0, so an unwritten flag reads as not
    // mandatory. Without the interface the pair answers "shown, but not mandatory".
    video->HideNoVideoUsers(&mandatory);
    return mandatory != 0;
}

bool KXConfHelper::isShowMySelfVideo() const
{
    if (isViewOnly())
        return false;
    IRnxVideoSecondaryAPI* video = videoSecondary();
    // Turned round like isShowNoVideoUser: the core tells whether my video is hidden, and with no
    // video interface it counts as shown. View-only participants have already been answered with
    // false.
    return !video || video->IsMyVideoHidden() == 0;
}

namespace {

// Shared by the send and receive questions: the caller names the field through a pointer to
// member, so both go through the same checks and a new limit field needs just one more wrapper.
bool bandwidthLimitField(int32_t RnxBandwidthLimit::*field)
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!status)
        return false;
    RnxBandwidthLimit limit{};
    // The read must return 1 before the field counts, and the field itself must be 1. With a
    // successful read, sendVideoLimited 1 and receiveVideoLimited 0, sending is reported as
    // limited and receiving is not. The operator .* binds tighter than ==, so no parentheses are
    // needed.
    return status->GetBandwidthLimit(limit) == 1 && limit.*field == 1;
}

} // namespace

bool KXConfHelper::isBandWidthLimitSendVideo() const
{
    return bandwidthLimitField(&RnxBandwidthLimit::sendVideoLimited);
}

bool KXConfHelper::isBandWidthLimitReceiveVideo() const
{
    return bandwidthLimitField(&RnxBandwidthLimit::receiveVideoLimited);
}

unsigned char KXConfHelper::getAttendeeChatPriviledge() const
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    // 0 is returned for a missing status object and may also be a value the core reports, so it
    // can't be used to detect that the status is missing.
    return status ? status->GetAttendeeChatPrivilege() : 0;
}

void KXConfHelper::setAllowParticipantRename(bool allow) const
{
    if (IRnxConfMgrAPI* api = getConfAppAPI())
        api->ConfCommand(allow ? kConfCommandAllowRename : kConfCommandDisallowRename, allow ? 0 : 1);
}

bool KXConfHelper::isConnectVOIPTIPDone() const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    // The default is true here, unlike in most questions above: with no core the tip counts as
    // already shown, so a caller that shows it when this is false won't do so before the core
    // exists.
    return !api || api->IsConnectVoipTipShown() != 0;
}

void KXConfHelper::setConnectVOIPTIPDone() const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    // Writes only when the core still says "not shown", so repeated calls set the mark once.
    // Without the core the mark is lost, not stored for later.
    if (api && api->IsConnectVoipTipShown() == 0)
        api->SetConnectVoipTipShown(1);
}

bool KXConfHelper::isSelectAuduioDeviceDone() const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    // Works like isConnectVOIPTIPDone: a missing core counts as done, so nothing is asked of the
    // user at that point.
    return !api || api->IsAudioDeviceSelectionDone() != 0;
}

void KXConfHelper::setSelectAuduioDeviceDone() const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    // Checks first and sets once, as setConnectVOIPTIPDone does; a second call finds the mark and
    // makes no write.
    if (api && api->IsAudioDeviceSelectionDone() == 0)
        api->SetAudioDeviceSelectionDone(1);
}

bool KXConfHelper::isEnableConfAttentionTrack() const
{
    // Attention tracking for the meeting depends on the web setting. When that is off, the
    // meeting's own value is not even read and the answer is false.
    if (!isEnableWebAttentionTrack())
        return false;
    IRnxAttentionTrackMgrAPI* attention = KLConfHelper::getAttentionTrackApi();
    return attention && attention->IsConfAttentionTrackEnabled() != 0;
}

namespace {

// I moderate the breakout session I am in.
bool amIBreakoutModerator()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    return breakout && breakout->isBOSession() && breakout->isBOModerator();
}

} // namespace

bool KXConfHelper::isEnableUpdatePanelistAttentionTrack() const
{
    // Host and co-host are settled first; the breakout session is consulted only for everyone
    // else. Being a panelist is not enough here, in contrast to the attendee variant below.
    if (KLUserHelper::amIHost() || KLUserHelper::amICoHost())
        return true;
    return amIBreakoutModerator();
}

bool KXConfHelper::isEnableUpdateAttendeeAttentionTrack() const
{
    // Outside a webinar the answer is false even for the host, so this must precede the role
    // checks. A host in an ordinary meeting gets true from the panelist question and false from
    // this one.
    if (!isWebinar())
        return false;
    if (KLUserHelper::amIHost() || KLUserHelper::amICoHost() || amIBreakoutModerator())
        return true;
    // What remains are webinar participants without a moderating role. Those who aren't view-only
    // may still update attendee tracking, while view-only ones may not.
    return !isViewOnly();
}

bool KXConfHelper::isPTLogin() const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    if (!api)
        return false;
    Rnx::CStringT<char> account;
    Rnx::CStringT<char> second;
    Rnx::CStringT<char> third;
    int32_t status = 0;
    api->GetPTLoginStatus(account, second, third, status);
    // Both conditions are needed: an account name with a signed-out status is not a login, nor is
    // any other status with an empty account. The second and third strings are there because the
    // slot fills them, and they play no part in the answer.
    return !account.empty() && status != kPTLoginStatusSignedOut;
}
