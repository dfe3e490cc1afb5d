// KLAudioMgr: joining and leaving computer audio, the mute toggles, muting
// others and push-to-talk.
#include "Audio/KLAudioMgr.h"

#include "alerts/KXAlertManager.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KLQuickStartMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"

namespace {

constexpr int32_t kCommandsUserCommandMute = 47;
constexpr int32_t kCommandsUserCommandAskUnmute = 48;
constexpr int32_t kCommandsUserCommandUnmuteAll = 50;
constexpr uint32_t kCommandsAllUsers = 0xFFFFFFFF;
constexpr int32_t kCommandsAudioTypeNone = 2;
constexpr int kCommandsTempUnmuteTipTag = 7;
constexpr const char* kCommandsPushToTalkTimer = "kKLTimerPushToTalk";
// The main-window module's original-sound setting and microphone choice.
constexpr int kAudioMgrOriginalSoundSubType = 3;
constexpr int kAudioMgrOriginalSoundMicSubType = 6;

void audioMgrUpdateOriginalSound()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (auto buttons = ns::protect(toolbar ? toolbar->buttonContainer() : nullptr))
        buttons->updateOriginalSoundButton(true);
}
// The bridge event that closes the main-window module's audio settings.
constexpr int kCommandsBridgeTypeAudio = 2;
constexpr int kCommandsBridgeSubTypeWizardStarted = 17;

KXConfToolbarTipsMgr* audioMgrTips()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    return toolbar ? toolbar->tipsMgr() : nullptr;
}

KXAlertManager* audioMgrAlerts()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->alertManager() : nullptr;
}

void audioMgrCloseAllowTalkAlertWhenViewOnly()
{
    KXAlertManager* alerts = audioMgrAlerts();
    if (alerts && KXConfHelper::sharedConfHelper()->isViewOnly())
        alerts->closeAllowTemporaryTalkAlert();
}

void audioMgrSyncHeadset()
{
    if (auto headset = KLUIInterfaceBridge::sharedBridge()->klPExternalDeviceHelper())
        headset->syncMeetingAudioStatus2Device();
}

bool audioMgrIsMine(uint32_t userId)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    return helper->isSameUser(int(userId), helper->getMyUserID());
}

} // namespace

void KLAudioMgr::onJoinVoip()
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    if (!audio)
        return;
    audio->JoinComputerAudio(1);
    audioMgrSyncHeadset();
}

void KLAudioMgr::onLeaveVoip()
{
    if (IRnxAudioAPI* audio = KLConfHelper::getAudioApi())
        audio->JoinComputerAudio(0);
}

void KLAudioMgr::onAudio()
{
    audioMgrCloseAllowTalkAlertWhenViewOnly();
    IRnxUser* me = KLUserHelper::getMySelf();
    const RnxUserAudioStatus* status = me ? me->GetAudioStatus() : nullptr;
    if (!status)
        return;
    if (status->audioType == kCommandsAudioTypeNone) {
        showAudioInfoWindow();
        return;
    }
    if ((status->isMuted & 0xFF) != 0)
        onUnmuteAudio();
    else
        onMuteAudio();
}

void KLAudioMgr::onMuteAudio()
{
    if (usingPushToTalk_)
        endPushToTalk();
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    if (!KLConfHelper::getConfApi() || !audio)
        return;
    audio->MuteMyAudio(1);
    if (audio->IsMyAudioMuted() != 1)
        return;
    closeHostAskUnmuteAlert();
    KLSpeecher::speakString(KXBundleHelper::localizedString("LN_Audio_Muted_Accessibility"));
}

void KLAudioMgr::onUnmuteAudio()
{
    audioMgrCloseAllowTalkAlertWhenViewOnly();
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    if (api->CanUnmuteMyself() == 0) {
        if (auto alerts = ns::protect(audioMgrAlerts()))
            alerts->showForbidUnmuteAudioWhenAudioSharingAlert();
        return;
    }
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    if (!audio)
        return;
    audio->MuteMyAudio(0);
    if (audio->IsMyAudioUnmuted() != 1)
        return;
    closeHostAskUnmuteAlert();
    KLSpeecher::speakString(KXBundleHelper::localizedString("LN_Audio_Unmuted_Accessibility"));
}

void KLAudioMgr::showHostAskUnmuteAlert()
{
    if (auto alerts = ns::protect(audioMgrAlerts()))
        alerts->showHostAskUnmuteAlert();
}

void KLAudioMgr::closeHostAskUnmuteAlert()
{
    if (auto alerts = ns::protect(audioMgrAlerts()))
        alerts->closeHostAskUnmuteAlert();
}

bool KLAudioMgr::canMuteAll() const
{
    if (KXConfHelper::sharedConfHelper()->isInSilentMode())
        return false;
    if (KLUserHelper::amIHost() || KLUserHelper::amICoHost())
        return true;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    return breakout && breakout->isBOSession() && breakout->isBOModerator();
}

void KLAudioMgr::onMuteAllAudio()
{
    if (auto alerts = ns::protect(audioMgrAlerts()))
        alerts->showMuteAllAlert();
}

bool KLAudioMgr::isAllowParticipantUnmuteSelf() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    return !api || api->IsUnmuteSelfDisallowed() == 0;
}

bool KLAudioMgr::onUnmuteAllAudio()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return false;
    return api->UserCommand(kCommandsUserCommandUnmuteAll, kCommandsAllUsers) != 0;
}

bool KLAudioMgr::isMuteOnEntry() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio && audio->IsMuteOnEntry() != 0;
}

void KLAudioMgr::setMuteOnEntry(bool on)
{
    if (IRnxAudioAPI* audio = KLConfHelper::getAudioApi())
        audio->SetMuteOnEntry(on ? 1 : 0);
}

void KLAudioMgr::onMuteOnEntry()
{
    if (isMuteOnEntry()) {
        setMuteOnEntry(false);
        return;
    }
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (KXAlertManager* alerts = registry ? registry->alertManager() : nullptr)
        alerts->showMuteOnEntryAlert();
}

bool KLAudioMgr::isPlayChimeOn() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    return api && api->IsPlayChimeOn() != 0;
}

void KLAudioMgr::setPlayChime(bool on)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->SetPlayChime(on ? 1 : 0);
}

void KLAudioMgr::onUserAudioById(uint32_t userId)
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    const RnxUserAudioStatus* status = user ? user->GetAudioStatus() : nullptr;
    if (!status || status->audioType == kCommandsAudioTypeNone)
        return;
    if (audioMgrIsMine(userId)) {
        onAudio();
        return;
    }
    if ((status->isMuted & 0xFF) != 0)
        onUnmuteUserById(userId);
    else
        onMuteUserById(userId);
}

void KLAudioMgr::onMuteUserById(uint32_t userId)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    if (audioMgrIsMine(userId))
        onMuteAudio();
    else
        api->UserCommand(kCommandsUserCommandMute, userId);
}

void KLAudioMgr::onUnmuteUserById(uint32_t userId)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    if (audioMgrIsMine(userId))
        onUnmuteAudio();
    else
        api->UserCommand(kCommandsUserCommandAskUnmute, userId);
}

void KLAudioMgr::onStartPushToTalk()
{
    if (usingPushToTalk_ || KXConfHelper::sharedConfHelper()->isInSilentMode())
        return;
    if (KXConfHelper::sharedConfHelper()->isViewOnly()) {
        IRnxUser* me = KLUserHelper::getMySelf();
        if (!me || me->IsAllowedToTalk() == 0)
            return;
    }
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api || api->CanUnmuteMyself() == 0 || !isJoinAudio() || !isSelfMuted())
        return;
    usingPushToTalk_ = true;
    usedTempTalk_ = true;
    onUnmuteAudio();
    if (KXConfToolbarTipsMgr* tips = audioMgrTips())
        tips->showTempUnmuteTip();
    if (KLTimerMgr* timer = KLTimerMgr::shareTimer_0_1()) {
        timer->addTimer(this, kCommandsPushToTalkTimer, 0.1, 0, [](bool*) {
            if (KXConfToolbarTipsMgr* tips = audioMgrTips())
                tips->updateIndicatorTipWithTag(kCommandsTempUnmuteTipTag);
        });
    }
}

void KLAudioMgr::onCancelPushToTalk()
{
    if (usingPushToTalk_ && isJoinAudio() && !isSelfMuted())
        onMuteAudio();
    if (usingPushToTalk_)
        endPushToTalk();
}

void KLAudioMgr::endPushToTalk()
{
    usingPushToTalk_ = false;
    if (KLTimerMgr* timer = KLTimerMgr::shareTimer_0_1())
        timer->removeTimer(this, kCommandsPushToTalkTimer);
    if (KXConfToolbarTipsMgr* tips = audioMgrTips())
        tips->hideTempUnmuteTip();
}

bool KLAudioMgr::needShowJoinAudioTip() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (joinedAudioBefore_ || helper->isViewOnly() || KLUserHelper::amIHost() || KLUserHelper::amICoHost())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    if (breakout && breakout->isBOSession() && breakout->isBOModerator())
        return false;
    return !isJoinAudio() && KLUserHelper::getPureTelephoneUserCount() <= 0 && !helper->isDirectShareClient();
}

namespace {

void audioMgrBannerFollows(uint32_t userId)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (auto container = ns::protect(toolbar ? toolbar->buttonContainer() : nullptr))
        container->updateNoVideoTalkingUserWhenAudioChanged(userId);
}

// The participants panel's row and talker lists follow.
void audioMgrPlistFollows(uint32_t userId)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
        plist->updateUserAudioStatusById(userId);
}

} // namespace

void KLAudioMgr::userAudioStatusChangedWithId(uint32_t userId)
{
    audioMgrBannerFollows(userId);
    audioMgrPlistFollows(userId);
}

void KLAudioMgr::userAudioTypeChangedWithId(uint32_t userId)
{
    audioMgrBannerFollows(userId);
    audioMgrPlistFollows(userId);
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me || !KXConfHelper::sharedConfHelper()->isSameUser(int(userId), int(me->GetUserID())))
        return;
    auto protect = ns::protect(this);
    update();
    updateAudioErrorTipState();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The quick-start panel's Join Audio button names the connection.
    if (auto quickStart = ns::protect(main ? main->quickStartMgr() : nullptr))
        quickStart->updateUI();
    if (main)
        main->updateWindowTitle();
    audioMgrUpdateOriginalSound();
    if (!isJoinAudio())
        return;
    joinedAudioBefore_ = true;
    if (isJoinAudioByTelephone())
        closeAudioInfoWindow();
}

void KLAudioMgr::eventChangedWithSubType(int subType, const ns::Value&)
{
    if (subType == kAudioMgrOriginalSoundSubType || subType == kAudioMgrOriginalSoundMicSubType)
        audioMgrUpdateOriginalSound();
}

void KLAudioMgr::startAudioWizard()
{
    if (KXConfHelper::sharedConfHelper()->isInSilentMode())
        return;
    auto protect = ns::protect(this);
    closeAudioInfoWindow();
    if (const auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
        data->eventChangedWithType(kCommandsBridgeTypeAudio, kCommandsBridgeSubTypeWizardStarted, ns::Value());
}

void KLAudioMgr::cleanUp()
{
    usingPushToTalk_ = false;
    KLTimerMgr::removeTimerWithTarget(this);
}
