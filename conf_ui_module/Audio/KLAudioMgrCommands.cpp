// KLAudioMgr: joining and leaving computer audio, the mute toggles, muting
// others and push-to-talk.
#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudioWizardWindowController.h"

#include "Audio/KLAudioInfoWindowController.h"
#include "Audio/KLAudioShareMgr.h"

#include "alerts/KXAlertManager.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KLQuickStartMgr.h"
#include "participants/KLUserHelper.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "frame/entry/KXConfEventHandler.h"
#include "participants/KXHCWindowController.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KLConfMinimalVideoMgr.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "ns/Font.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "core/IRnxUser.h"

namespace {

// Command codes for IRnxConfMgrAPI::UserCommand. 47 and 48 go out with one participant's id, while
// 50 is sent with kCommandsAllUsers as the target.
constexpr int32_t kCommandsUserCommandMute = 47;
constexpr int32_t kCommandsUserCommandAskUnmute = 48;
constexpr int32_t kCommandsUserCommandUnmuteAll = 50;
// All 32 bits set; stands in the user id argument to address everybody instead of one participant.
constexpr uint32_t kCommandsAllUsers = 0xFFFFFFFF;
// The audio type treated as not connected to any audio. It is also the fallback in
// userAudioTypeChangedWithId when there is no audio API, so neither the phone nor the computer
// branch runs there.
constexpr int32_t kCommandsAudioTypeNone = 2;
constexpr int kCommandsTempUnmuteTipTag = 7;
constexpr const char* kCommandsPushToTalkTimer = "kKLTimerPushToTalk";
void audioMgrUpdateOriginalSound()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (auto buttons = ns::protect(toolbar ? toolbar->buttonContainer() : nullptr))
        buttons->updateOriginalSoundButton(true);
}

// Every step of the lookup may yield null, for instance when there is no main UI or toolbar, so
// callers must test the result before using it.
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

// Does nothing outside view-only mode. The mute toggle, unmuting and the host's unmute actions
// call it, because the temporary-talk alert has served its purpose once one of them happens.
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

// Compares through isSameUser rather than with ==, and casts the unsigned id to the int which that
// helper takes.
bool audioMgrIsMine(uint32_t userId)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    return helper->isSameUser(int(userId), helper->getMyUserID());
}

} // namespace

// The headset sync comes after the join request and is skipped with it when there is no audio API.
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

// Toggles the user's own microphone. Without connected audio there is nothing to toggle, so the
// audio window opens instead; with no user or status yet, the click is ignored.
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
    // Only the low byte of isMuted counts: 0x0001 masks to 1 and leads to unmuting, while 0x0100
    // masks to 0 and leads to muting.
    if ((status->isMuted & 0xFF) != 0)
        onUnmuteAudio();
    else
        onMuteAudio();
}

// Push-to-talk is ended before the API checks, so its flag, timer and tip are cleared even when
// the mute request itself cannot be made.
void KLAudioMgr::onMuteAudio()
{
    if (usingPushToTalk_)
        endPushToTalk();
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    if (!KLConfHelper::getConfApi() || !audio)
        return;
    p_checkMicrophoneAuthorization();
    audio->MuteMyAudio(1);
    // The state is read back after the request. Unless the API reports muted, the ask-to-unmute
    // alert stays open and nothing is announced to the user.
    if (audio->IsMyAudioMuted() != 1)
        return;
    closeHostAskUnmuteAlert();
    KLSpeecher::speakString(KXBundleHelper::localizedString("LN_Audio_Muted_Accessibility"));
}

// Unmutes the user's own microphone, both for the toggle and for push-to-talk. Permission is asked
// of the conference API first, then microphone authorization is checked, and only then is the
// request made.
void KLAudioMgr::onUnmuteAudio()
{
    audioMgrCloseAllowTalkAlertWhenViewOnly();
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    // A refusal is explained with an alert and ends here, before the microphone authorization
    // check.
    if (api->CanUnmuteMyself() == 0) {
        if (auto alerts = ns::protect(audioMgrAlerts()))
            alerts->showForbidUnmuteAudioWhenAudioSharingAlert();
        return;
    }
    p_checkMicrophoneAuthorization();
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    if (!audio)
        return;
    audio->MuteMyAudio(0);
    // As with muting, the alert is closed and the change spoken only once the API confirms that
    // the microphone is unmuted.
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

// Silent mode rules it out for everyone, the host included. Otherwise the host, a co-host or the
// moderator of a breakout session may mute all; a moderator outside a breakout session gets no
// such right from that role.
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

// Sends no command here; it opens the alert and leaves the muting to what follows from it.
void KLAudioMgr::onMuteAllAudio()
{
    if (auto alerts = ns::protect(audioMgrAlerts()))
        alerts->showMuteAllAlert();
}

// The API reports the opposite sense, so 0 means allowed. With no conference API the answer is
// also true, unlike isMuteOnEntry and isPlayChimeOn, which answer false in that case.
bool KLAudioMgr::isAllowParticipantUnmuteSelf() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    return !api || api->IsUnmuteSelfDisallowed() == 0;
}

void KLAudioMgr::setAllowParticipantUnmuteSelf(bool allow)
{
    // Two separate commands carry the setting: 89 allows participants to unmute themselves, 90
    // forbids it.
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->ConfCommand(allow ? 89 : 90, 0);
}

// True means the API accepted the command, not that participants are already unmuted.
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

// Switching off takes effect at once. Switching on only opens an alert, so the setting is
// unchanged when this returns; callers should not assume it has flipped.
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
    // Someone without connected audio cannot be toggled. This also covers the user's own id, so
    // this path never reaches the audio window that onAudio would open.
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

// The user's own id goes through onMuteAudio, which also ends push-to-talk and announces the
// change. Other ids become a command to the conference.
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
    // For oneself this unmutes directly, subject to the checks in onUnmuteAudio. For others it
    // sends the ask-to-unmute command, so the result depends on the recipient.
    if (audioMgrIsMine(userId))
        onUnmuteAudio();
    else
        api->UserCommand(kCommandsUserCommandAskUnmute, userId);
}

// Starts a temporary unmute that lasts until onCancelPushToTalk or a mute. All conditions are
// checked before any state changes, so a refused start leaves nothing to undo.
void KLAudioMgr::onStartPushToTalk()
{
    // A repeated start while one is running is ignored, so the timer is not added twice.
    if (usingPushToTalk_ || KXConfHelper::sharedConfHelper()->isInSilentMode())
        return;
    // View-only attendees may talk only while their user object says they are allowed to.
    if (KXConfHelper::sharedConfHelper()->isViewOnly()) {
        IRnxUser* me = KLUserHelper::getMySelf();
        if (!me || me->IsAllowedToTalk() == 0)
            return;
    }
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // The user must be connected and muted. If the microphone is already open, the flag stays
    // false, and a later onCancelPushToTalk leaves that microphone open.
    if (!api || api->CanUnmuteMyself() == 0 || !isJoinAudio() || !isSelfMuted())
        return;
    // Set before unmuting, so code that runs during onUnmuteAudio already sees push-to-talk as
    // active.
    usingPushToTalk_ = true;
    // Unlike usingPushToTalk_, this flag is not cleared by endPushToTalk; it records that
    // temporary talk was used at some point.
    usedTempTalk_ = true;
    onUnmuteAudio();
    if (KXConfToolbarTipsMgr* tips = audioMgrTips())
        tips->showTempUnmuteTip();
    if (KLTimerMgr* timer = KLTimerMgr::shareTimer_0_1()) {
        // The callback captures nothing and looks up the tips manager again on each tick, so a
        // toolbar that has gone away gives null instead of a stale pointer.
        timer->addTimer(this, kCommandsPushToTalkTimer, 0.1, 0, [](bool*) {
            if (KXConfToolbarTipsMgr* tips = audioMgrTips())
                tips->updateIndicatorTipWithTag(kCommandsTempUnmuteTipTag);
        });
    }
}

// Mutes again only when the microphone is really open, so cancelling after audio was left or the
// host has already muted sends no second mute request.
void KLAudioMgr::onCancelPushToTalk()
{
    if (usingPushToTalk_ && isJoinAudio() && !isSelfMuted())
        onMuteAudio();
    // onMuteAudio has normally cleared the flag by now. This covers the other cases, such as an
    // unmute that never took effect or audio that was left meanwhile, where the timer and tip
    // still have to go.
    if (usingPushToTalk_)
        endPushToTalk();
}

// Clears the state without touching the microphone; muting is up to the caller. The timer name
// must match the one used in onStartPushToTalk, or the ticking would go on.
void KLAudioMgr::endPushToTalk()
{
    usingPushToTalk_ = false;
    if (KLTimerMgr* timer = KLTimerMgr::shareTimer_0_1())
        timer->removeTimer(this, kCommandsPushToTalkTimer);
    if (KXConfToolbarTipsMgr* tips = audioMgrTips())
        tips->hideTempUnmuteTip();
}

// The tip is for ordinary participants who have not connected audio yet. Having joined once, being
// view-only, host, co-host or breakout moderator rules it out.
bool KLAudioMgr::needShowJoinAudioTip() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (joinedAudioBefore_ || helper->isViewOnly() || KLUserHelper::amIHost() || KLUserHelper::amICoHost())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    if (breakout && breakout->isBOSession() && breakout->isBOModerator())
        return false;
    // One telephone-only user is enough to suppress the tip: a count of 1 fails the <= 0 test.
    return !isJoinAudio() && KLUserHelper::getPureTelephoneUserCount() <= 0 && !helper->isDirectShareClient();
}

// --- Per-user events ------------------------------------------------------------------------

namespace {

constexpr int32_t kCommandsAudioTypeVoip = 0;
constexpr int32_t kCommandsAudioTypeTelephone = 1;
constexpr double kCommandsTypeTipDelay = 1.0;
// Key of the delayed tip. Scheduling and cancelling must use the same string, or earlier tips
// would not be replaced.
constexpr const char* kCommandsTypeTipPerform = "showMyAudioTypeChangedTipAfterDelay";
constexpr const char* kCommandsTipFont = "Lucida Grande";
constexpr double kCommandsTipFontSize = 22;
constexpr const char* kCommandsPhoneTip = "You are now using your phone for audio in this meeting";
constexpr const char* kCommandsComputerTip = "You are using the computer audio";

// A muting by someone else: its tip, and whether it ends push-to-talk
// (the host's mutes) or closes the allow-to-talk alert (his unmutes).
struct MutedByOthersRow {
    int64_t action;
    const char* tip;
    bool endsPushToTalk;
};

// Keyed by the integer parsed from the notification. Actions without a row are ignored by
// myAudioMutedByOthers, so a new action needs an entry here to show a tip.
constexpr MutedByOthersRow kMutedByOthersRows[] = {
    {5, "You are muted by host", true},
    {6, "The host has muted all participants", true},
    {7, "You are unmuted by host", false},
    {8, "The host has unmuted all participants", false},
};

KLMainUIMgr* audioMgrMain()
{
    return KXConfUIMgr::sharedMainUIMgr();
}

KXConfToolbarController* audioMgrToolbar()
{
    KLMainUIMgr* main = audioMgrMain();
    return main ? main->toolbarController() : nullptr;
}

// The row and the talker banner: for every participant's change.
void audioMgrRowAndBannerFollow(uint32_t userId)
{
    KLMainUIMgr* main = audioMgrMain();
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr)) {
        // The row is refreshed only while the participant list is on screen; the banner is updated
        // regardless.
        if (plist->isPlistViewShowing())
            plist->updateUserAudioStatusById(userId);
    }
    KXConfToolbarController* toolbar = audioMgrToolbar();
    if (auto container = ns::protect(toolbar ? toolbar->buttonContainer() : nullptr))
        container->updateNoVideoTalkingUserWhenAudioChanged(userId);
}

void audioMgrFitAudioFollows()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    if (auto fit = ns::protect(share ? share->getFitMgr() : nullptr))
        fit->updateAudio();
}

void audioMgrMinimalAudioFollows()
{
    KLMainUIMgr* main = audioMgrMain();
    if (auto minimal = ns::protect(main ? main->minimalVideoMgr() : nullptr))
        minimal->updateAudio();
}

void audioMgrQuickStartFollows()
{
    KLMainUIMgr* main = audioMgrMain();
    if (auto quickStart = ns::protect(main ? main->quickStartMgr() : nullptr))
        quickStart->updateUI();
}

// With no status object, tips are not suppressed.
bool audioMgrSuppressesChangeTips()
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    return status && status->ShouldSuppressChangeTips() != 0;
}

ns::Ref<KLExternalDeviceHelperProtocol> audioMgrHeadset()
{
    return KLUIInterfaceBridge::sharedBridge()->klPExternalDeviceHelper();
}

} // namespace

// For one's own id, the toolbar, share, minimal video and headset displays follow the new mute
// state; for anybody, the list row and talker banner do. The local reference keeps the manager
// alive through these calls.
void KLAudioMgr::userAudioStatusChangedWithId(uint32_t userId)
{
    auto protect = ns::protect(this);
    if (audioMgrIsMine(userId)) {
        KXConfToolbarController* toolbar = audioMgrToolbar();
        if (auto view = ns::protect(toolbar ? toolbar->toolbarView() : nullptr))
            view->updateAudio();
        audioMgrFitAudioFollows();
        audioMgrMinimalAudioFollows();
        update();
        if (KXConfHelper::sharedConfHelper()->isShareOnlyMeeting())
            audioMgrQuickStartFollows();
        // Pushes the state as read now, so the headset's mute matches the meeting's after a change
        // from any source.
        if (auto headset = audioMgrHeadset())
            headset->setDeviceMicMuted(isSelfMuted());
    }
    audioMgrRowAndBannerFollow(userId);
}

// The row and banner follow for everyone; the rest applies to the user's own audio. It first
// refreshes the displays, then handles leaving or joining, and finally schedules a tip naming the
// new type.
void KLAudioMgr::userAudioTypeChangedWithId(uint32_t userId)
{
    auto protect = ns::protect(this);
    audioMgrRowAndBannerFollow(userId);
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me || !KXConfHelper::sharedConfHelper()->isSameUser(int(userId), int(me->GetUserID())))
        return;
    update();
    updateAudioErrorTipState();
    audioMgrQuickStartFollows();
    audioMgrFitAudioFollows();
    audioMgrMinimalAudioFollows();
    if (KLMainUIMgr* main = audioMgrMain())
        main->updateWindowTitle();
    showSelectDeviceIndicatorTip();
    audioMgrUpdateOriginalSound();
    // A tip still pending from an earlier change is not cancelled on this path. When it fires it
    // reads the type again and shows nothing for type 2.
    if (!isJoinAudio()) {
        hideCallStatusTip();
        return;
    }
    // From here on needShowJoinAudioTip returns false, even after the user leaves audio again.
    joinedAudioBefore_ = true;
    if (KXConfToolbarController* toolbar = audioMgrToolbar())
        toolbar->hideAudioTip();
    setShouldShowNoAudioWarning(false);
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    const int32_t type = audio ? audio->GetAudioType() : kCommandsAudioTypeNone;
    if (type == kCommandsAudioTypeTelephone) {
        closeAudioInfoWindow();
        hideFeedbackErrorInfo();
    } else if (type == kCommandsAudioTypeVoip) {
        // The window stays open unless both the speaker and the microphone status are 0.
        if (getCurrentSpeakerStatus(nullptr) == 0 && getCurrentMicStatus(nullptr) == 0)
            closeAudioInfoWindow();
        hideFeedbackErrorInfo();
        hideCallStatusTip();
        auto headset = audioMgrHeadset();
        // Syncs only when an external device is in use and its mute state differs from the
        // meeting's, which avoids a needless update.
        if (headset && headset->isUsingExternalDevice() && headset->isDeviceMicMuted() != isSelfMuted())
            headset->syncMeetingAudioStatus2Device();
    }
    // Several changes within a second give one tip, about the last state.
    ns::cancelPerforms(this, kCommandsTypeTipPerform);
    // Checked after the cancel, so a tip scheduled before suppression began is dropped as well.
    if (audioMgrSuppressesChangeTips())
        return;
    // The weak reference lets the manager be destroyed during the one-second delay; the callback
    // then does nothing.
    ns::perform(this, kCommandsTypeTipPerform, kCommandsTypeTipDelay,
                [weak = ns::weakRef(this)] {
                    if (auto self = weak.lock())
                        self->showMyAudioTypeChangedTipAfterDelay();
                });
}

// Runs a second after the last change and reads the state anew, so the tip describes the audio
// type at that moment rather than the one that triggered it.
void KLAudioMgr::showMyAudioTypeChangedTipAfterDelay()
{
    KXAlertManager* alerts = audioMgrAlerts();
    if (alerts && alerts->isBindAduioBeforRaiseHandAlertShowed())
        return;
    IRnxUser* me = KLUserHelper::getMySelf();
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    if (!me || !audio)
        return;
    const int32_t type = audio->GetAudioType();
    const char* text = nullptr;
    if (type == kCommandsAudioTypeTelephone)
        text = kCommandsPhoneTip;
    else if (type == kCommandsAudioTypeVoip && !audioMgrSuppressesChangeTips())
        text = kCommandsComputerTip;
    if (!text)
        return;
    const std::string tip = KXBundleHelper::localizedString(text);
    if (tip.empty())
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // When shouldShowTipWhenAudioTypeChanged is true, the tip is shown whatever the meeting state.
    // Otherwise it is dropped in silent mode, in view-only mode, and in a share-only meeting where
    // nobody sends video.
    if (!shouldShowTipWhenAudioTypeChanged() &&
        ((helper->isShareOnlyMeeting() && helper->isNoOneSendingVideo()) || helper->isInSilentMode() ||
         helper->isViewOnly()))
        return;
    showAudioTip(tip, shouldShowTipWhenAudioTypeChanged());
}

// Either asks the conference helper to pop the tip up, or draws it through the toolbar's tips
// manager on the main screen. The second way shows nothing when there is no toolbar.
void KLAudioMgr::showAudioTip(const std::string& text, bool poppingUp)
{
    if (poppingUp) {
        KXConfHelper::sharedConfHelper()->requestPoppingUpConfTipName(std::nullopt, text, 0, std::nullopt);
        return;
    }
    const ns::Ref<ns::Font> font = ns::Font::named(kCommandsTipFont, kCommandsTipFontSize);
    if (auto tips = ns::protect(audioMgrTips()))
        tips->showWithTip(text, font.get(), ns::Screen::mainScreen().get());
}

// Reacts to the host muting or unmuting this user, and is ignored while no audio is connected.
// Action 6, for example, finds the second row, ends push-to-talk and shows the mute-all tip.
void KLAudioMgr::myAudioMutedByOthers(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    if (!isJoinAudio())
        return;
    const int64_t action = KXConfEventHandler::parseNotifyInt(notification);
    const MutedByOthersRow* row = nullptr;
    for (const MutedByOthersRow& candidate : kMutedByOthersRows) {
        if (candidate.action == action)
            row = &candidate;
    }
    if (!row)
        return;
    const std::string tip = KXBundleHelper::localizedString(row->tip);
    // onCancelPushToTalk mutes only if the microphone is still open, so the host's mute is
    // normally not repeated.
    if (row->endsPushToTalk)
        onCancelPushToTalk();
    else
        audioMgrCloseAllowTalkAlertWhenViewOnly();
    showAudioTip(tip, shouldShowTipWhenAudioTypeChanged());
    // Done last, so the headset gets the state left after push-to-talk has ended.
    if (auto headset = audioMgrHeadset())
        headset->setDeviceMicMuted(isSelfMuted());
}

// --- Lifecycle -------------------------------------------------------------------------------

namespace {

// Notifications the manager follows while it lives.
struct AudioMgrObservation {
    const char* name;
    // A pointer to a member function, so one loop in init can register all the handlers, each
    // called on the live manager.
    void (KLAudioMgr::*handler)(const ns::Notification&);
};

constexpr AudioMgrObservation kAudioMgrObservations[] = {
    {"Noti_User_MyAudioMutedByOther", &KLAudioMgr::myAudioMutedByOthers},
    {"Noti_Auto_Join_Audio", &KLAudioMgr::autoJoinAudioChanged},
    {"Noti_Suggest_Using_Telephone", &KLAudioMgr::suggestUsingTeleNotification},
    {"Noti_Callout_Status_changed", &KLAudioMgr::calloutStatusChanged},
    {"Noti_AutoShowAudioSelection", &KLAudioMgr::showAudioSelectionWindow},
    {"Noti_Audio_Error_No_Callback", &KLAudioMgr::audioErrorNoCallbackDetected},
};

} // namespace

// Creates the helper objects before registering observers, so a notification arriving early finds
// them in place. cleanUp undoes the registrations and releases both helpers.
void KLAudioMgr::init()
{
    audioShareMgr_ = ns::make<KLAudioShareMgr>();
    audioInfoWindowController_ = KLAudioInfoWindowController::initWithMgr(this);
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    for (const AudioMgrObservation& observation : kAudioMgrObservations) {
        // The observer holds the manager weakly, so the notification center does not keep it
        // alive, and a notification after its destruction is dropped. The handler pointer is
        // copied into the callback and does not refer to the loop variable.
        center.addObserver(this, observation.name, nullptr,
                           [weak = ns::weakRef(this), handler = observation.handler](const ns::Notification& n) {
                               if (auto self = weak.lock())
                                   (self.get()->*handler)(n);
                           });
    }
    isFirstTimeShowAudioWindow_ = true;
    audioErrorTipDidShown_ = false;
    std::string micName;
    // Keep this step last: with no current microphone the function returns here, and anything
    // added below would be skipped.
    if (!getCurrentMicrophoneName(&micName, nullptr))
        return;
    if (auto headset = audioMgrHeadset())
        headset->updateDefaultMicName(micName);
}

// Observers, delayed calls and timers are removed first, so that none of them calls back into the
// manager while its windows and helpers are being taken down.
void KLAudioMgr::cleanUp()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    usingPushToTalk_ = false;
    // Removes timers by owner instead of by name, which includes the push-to-talk timer if the
    // user was still talking.
    KLTimerMgr::removeTimerWithTarget(this);
    // The controller is moved into a local before it is closed, so the member no longer owns it
    // while closing runs. A visible wizard is closed before its own cleanUp.
    if (auto wizard = std::move(audioWizardWindowController_)) {
        if (wizard->isWindowVisible())
            wizard->closeAudioWizard();
        wizard->cleanUp();
    }
    if (auto controller = std::move(audioInfoWindowController_))
        controller->cleanUp();
    callInCountryInfo_.clear();
    if (auto installer = std::move(audioShareMgr_))
        installer->cleanUp();
    isAudioErrorDialogPopuped_ = false;
    lastKillCoreAudioDate_.reset();
}
