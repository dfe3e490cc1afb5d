// KLAudioMgr: my audio as the meeting core reports it at the moment of asking.
#include "Audio/KLAudioMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"

#include "core/ICVMeetingItem.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxShareAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"

namespace {

// The join questions below compare against these three values. Any other type, say 3, counts as
// joined but as neither computer nor telephone audio, so isJoinAudio can be true while both
// narrower questions are false.
constexpr int32_t kStateAudioTypeVoip = 0;
constexpr int32_t kStateAudioTypeTelephone = 1;
constexpr int32_t kStateAudioTypeNone = 2;
// What the recording asks of a meeting without audio.
constexpr int kStateRecordingStatusNoAudio = 6;

// My audio type from the audio interface; "not joined" without it.
int32_t audioMgrMyAudioType()
{
    // The interface is fetched anew at each call and nothing is cached, so the answer follows the
    // core. Two calls in a row may differ.
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio ? audio->GetAudioType() : kStateAudioTypeNone;
}

} // namespace

bool KLAudioMgr::isJoinAudio() const
{
    return audioMgrMyAudioType() != kStateAudioTypeNone;
}

bool KLAudioMgr::isJoinAudioByVoip() const
{
    return KLConfHelper::getAudioApi() && audioMgrMyAudioType() == kStateAudioTypeVoip;
}

bool KLAudioMgr::isJoinAudioByTelephone() const
{
    return audioMgrMyAudioType() == kStateAudioTypeTelephone;
}

bool KLAudioMgr::isDialIn() const
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    // Decided only by the call-out number being empty; the audio type is not looked at. The answer
    // tells dialling in from being called once telephone audio is already known. No status object
    // gives false.
    return status && status->GetMyCallOutNumber().IsEmpty();
}

bool KLAudioMgr::isHostMuteAll() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    // Only state 1 means that all are muted; other values, like a missing interface, give false.
    return audio && audio->GetMuteAllState() == 1;
}

bool KLAudioMgr::hasSpeaker() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio && audio->GetSpeakerCount() != 0;
}

bool KLAudioMgr::isAudioGoodForRecording() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio && audio->IsAudioGoodForRecording() != 0;
}

int KLAudioMgr::getAudioStatusForLocalRecording() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio ? audio->GetAudioStatusForLocalRecording() : kStateRecordingStatusNoAudio;
}

int KLAudioMgr::getAudioStatusForCloudRecording() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio ? audio->GetAudioStatusForCloudRecording() : kStateRecordingStatusNoAudio;
}

bool KLAudioMgr::shouldShowTipWhenAudioTypeChanged() const
{
    // Sending a share settles the answer before the main window is consulted, so it holds even
    // when there is no main window.
    if (KXConfHelper::sharedConfHelper()->isSendingSharing())
        return true;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && (main->isWallViewMode() || main->isMinimalVideoMode());
}

bool KLAudioMgr::isSelfMuted() const
{
    IRnxUser* me = KLUserHelper::getMySelf();
    const RnxUserAudioStatus* status = me ? me->GetAudioStatus() : nullptr;
    // Only the low byte of the field is read: 0x01 counts as muted, while 0x100 masks to 0 and
    // counts as not muted. Without my user or its status the answer is false.
    return status && (status->isMuted & 0xFF) != 0;
}

bool KLAudioMgr::isSupportVoip() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    // The core answers the negative question, so 0 means supported. The context is tested first so
    // that its absence reads as "not supported".
    return context && context->IsVoipNotSupported(0) == 0;
}

bool KLAudioMgr::isSupportTelephony() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsTelephonyNotSupported() == 0;
}

bool KLAudioMgr::isJoin3rdPartyTele() const
{
    ICVMeetingItem* item = KLConfHelper::getMeetingItem();
    return item && item->IsSelfTelephonyOn() != 0;
}

bool KLAudioMgr::isSupportDialIn() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context || !isSupportTelephony())
        return false;
    // One number of either kind is enough: an empty call-in number with a toll-free number still
    // gives true.
    return !context->GetCallInNumber().IsEmpty() || !context->GetTollFreeNumber().IsEmpty();
}

bool KLAudioMgr::isSupportCallMe() const
{
    return getCalloutType() != 0;
}

// Zero means that call-me is not offered, which is what isSupportCallMe tests. It is also returned
// when telephony is unsupported, so a type set on the meeting item has no effect then.
int32_t KLAudioMgr::getCalloutType() const
{
    ICVMeetingItem* item = KLConfHelper::getMeetingItem();
    if (!item || !isSupportTelephony())
        return 0;
    return item->GetCallOutType();
}

bool KLAudioMgr::hasTelephonyUserInMeeting() const
{
    IRnxUserList* users = KLUserHelper::getRnxUserList();
    return users && users->HasTelephonyUser() != 0;
}

bool KLAudioMgr::hasPSTNPassword() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->HasH323Password() != 0;
}

std::optional<std::string> KLAudioMgr::getPSTNPassword() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    const Rnx::CStringT<char> password = context ? context->GetH323Password() : Rnx::CStringT<char>();
    // A missing context and an empty password both become nullopt, so a caller that gets a value
    // can rely on it not being empty.
    if (password.IsEmpty())
        return std::nullopt;
    // The text is copied because the core's string is a local that ends with this method.
    return std::string(password.GetString());
}

int KLAudioMgr::getMicLevel() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    // Zero also stands for a missing interface, so it cannot be told from a silent microphone.
    return audio ? audio->GetMicLevel() : 0;
}
