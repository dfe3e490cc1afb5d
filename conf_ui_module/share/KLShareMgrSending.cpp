// The share manager's life and my own share: the owned objects, the start
// and end of my share, the setting type's effects, the window filters, the
// default and web-link shares and the support centre's requests.
#include "share/KLShareMgr.h"

#include "alerts/KXAlertManager.h"
#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "participants/KLAttentionTrackMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareAudioMgr.h"
#include "share/KLShareCameraWindowController.h"
#include "share/KLShareEventSink.h"
#include "share/KLShareSettingWnd.h"
#include "share/KLTrustComputerIndication.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXShareSelectWindowController.h"
#include "toolbar/KXConfMainTouchBar.h"

#include "KCommonUI/KLShareWindowMonitor.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxShareAPI.h"
#include "core/IRnxShareSource.h"
#include "ns/Application.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/Window.h"

#include <optional>
#include <string>
#include <utility>

namespace {

KXConfUIMgr* registry()
{
    return KXConfUIMgr::sharedUIMgr();
}

// A change dictionary's window number: only a positive whole number is one.
std::optional<uint32_t> changedWindowNumber(const ns::Value& value)
{
    // Signed and unsigned values are tested apart, each in its own width, before narrowing.
    // Without the range test 4294967297 would become window 1; here it is refused, as are 0 and
    // -5, while 4294967295 passes.
    if (value.type() == ns::Value::Type::Int) {
        const int64_t number = value.toInt64();
        if (number <= 0 || number > int64_t(UINT32_MAX))
            return std::nullopt;
        return uint32_t(number);
    }
    if (value.type() == ns::Value::Type::UInt) {
        const uint64_t number = value.toUInt64();
        if (number == 0 || number > UINT32_MAX)
            return std::nullopt;
        return uint32_t(number);
    }
    // A value of another type, such as a missing entry, gives no number, and the caller skips that
    // half of the change.
    return std::nullopt;
}

void speak(const char* key)
{
    const std::string text = KXBundleHelper::localizedString(key);
    // An empty text is not passed on to the synthesizer.
    if (!text.empty())
        KLSpeecher::speakStringWithSynthesizer(text);
}

// Step 10 of a start or stop of my share: attention tracking follows.
void updateAttention(KXConfUIMgr& uiMgr)
{
    if (auto attention = ns::protect(uiMgr.attentionTrackMgr()))
        attention->updateMyAttentionMode();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr)) {
        // The list's attention marks are refreshed only while the list is on show, which spares
        // the work for a hidden one.
        if (plist->isPlistViewShowing())
            plist->updateAllAttentionTrack();
    }
}

void updateMyPanelistItem()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
        plist->updatePanelistItemUI(uint32_t(KLUserHelper::getMyUserId()));
}

void try2UpdateAuxWindow()
{
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->try2UpdateAuxWindowScreenPosition();
}

void setRecordContent(KXConfUIMgr& uiMgr)
{
    if (auto record = ns::protect(uiMgr.recordMgr()))
        record->setRecordContent(0);
}

} // namespace

// --- Life ------------------------------------------------------------------------------------

KLShareMgr::KLShareMgr() = default;

KLShareMgr::~KLShareMgr()
{
    // Named with its class because a destructor can't reach a derived override. After an earlier
    // cleanUp this pass finds the sink and the observer already gone.
    KLShareMgr::cleanUp();
}

void KLShareMgr::initObjects()
{
    // The sink doubles as the mark that setup has run, so a second call neither resets the flags
    // nor adds a second observer. cleanUp drops the sink, which lets a later call set everything
    // up again.
    if (shareEventSink_)
        return;
    if (!fitMgr_)
        fitMgr_ = ns::make<KLFitMgr>();
    isManualExitFullscreen_ = false;
    isManualExitMaxWindow_ = false;
    if (!shareAudioMgr_)
        shareAudioMgr_ = ns::make<KLShareAudioMgr>();
    // The manager owns the sink and the core gets only a raw pointer, which is why cleanUp must
    // unregister it before deleting it.
    shareEventSink_ = std::make_unique<KLShareEventSink>();
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SetEventSink(shareEventSink_.get());
    // A window that leaves the shareable set goes back behind the filter
    // before the one that takes its place is let in.
    wmObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
        kKLShareableWindowsDidChanged, nullptr, [](const ns::Notification& note) {
            // Looked up for each notification rather than captured, so the observer never holds on
            // to an interface that has gone.
            IRnxShareAPI* share = KLConfHelper::getShareApi();
            if (!share)
                return;
            // Filter value 1 shuts a window out and 0 lets it in. When window 12 gives way to
            // window 15, the core gets (12, 1) and then (15, 0). Either key may lack a usable
            // number, and the other is still applied.
            if (auto old = changedWindowNumber(note[kKLShareableWindowsChangeOldKey]))
                share->SetWindowFilter(*old, 1);
            if (auto added = changedWindowNumber(note[kKLShareableWindowsChangeNewKey]))
                share->SetWindowFilter(*added, 0);
        });
}

void KLShareMgr::cleanUp()
{
    // Teardown calls into objects that may drop their references to the manager, so it holds
    // itself until the last one is done.
    auto protect = ns::protect(this);
    // Delayed calls aimed at this object go first, so that none arrives when the members below are
    // gone.
    ns::cancelPerforms(this);
    // Must come before the camera controller is taken out of its member: stopShareCamera works
    // through that member and also removes the camera window from the shareable set.
    stopShareCamera();
    if (wmObserver_) {
        ns::NotificationCenter::defaultCenter().removeObserver(wmObserver_.get());
        wmObserver_.reset();
    }
    // Each owned object is moved out of its member before its own cleanUp, so a call coming back
    // into the manager meanwhile no longer finds it and the null checks elsewhere turn it away.
    if (auto fit = std::move(fitMgr_))
        fit->cleanUp();
    if (auto camera = std::move(shareCameraMgr_))
        camera->cleanUp();
    if (auto select = std::move(selectShareMgr_))
        select->cleanUp();
    if (auto settings = std::move(shareSettingWindow_))
        settings->cleanUp();
    if (shareEventSink_) {
        // The core must never call a deleted sink.
        if (IRnxShareAPI* share = KLConfHelper::getShareApi())
            share->SetEventSink(nullptr);
        shareEventSink_.reset();
    }
    if (auto audio = std::move(shareAudioMgr_))
        audio->cleanUp();
    if (auto trust = std::move(cableShareTrustWindow_)) {
        // Closed before it is cleaned up, while its window is still whole.
        trust->close();
        trust->cleanUp();
    }
}

// --- My share ------------------------------------------------------------------------------------

void KLShareMgr::startSendingShare()
{
    // Brings the interface in line with a share that has begun: the UI manager first, then the
    // floating controls, the windows, the recording content, my entry in the participant list and
    // the attention state. The capture itself is not started here.
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    helper->writeMonitorLog("UI", "SAS, start");
    // Read again at each start, stop and change of model, so that the cached copy matches the
    // setting in force for this share.
    isEnableShareKeloWindows_ = helper->isEnabledShareKeloWindows();
    auto uiMgr = ns::protect(registry());
    if (uiMgr)
        uiMgr->startSendingShare();
    showFitBar();
    // The bar is shown first and then placed. fitMgr_ is tested because cleanUp may already have
    // taken it.
    if (auto fit = fitMgr_)
        fit->tryUpdateFitbarLocation();
    try2UpdateAuxWindow();
    if (uiMgr)
        setRecordContent(*uiMgr);
    updateMyPanelistItem();
    speak("You have started screen share");
    // The filters are set once the share is up, because resetWindowFilterStatus does nothing while
    // the core reports no active filter.
    resetWindowFilterStatus();
    if (uiMgr)
        updateAttention(*uiMgr);
    // A support centre whose request I granted gets control only now that
    // the core runs my share, never of a share still being set up.
    if (tmpRequestControlUserId_ != 0)
        setAutoShareControllerId(tmpRequestControlUserId_);
}

// Undoes startSendingShare in much the same order and also closes what lived only with the share:
// the camera, the annotation tools, the cable trust window and the remote control window. The
// stored requester is set to zero before the core is told, so nothing called from there sees the
// old id, and the core is told only if there was one.
void KLShareMgr::stopSendingShare()
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // For a direct share client the meeting exists for the share alone, so the end of the share
    // leaves the meeting without asking and the steps below are skipped.
    if (helper->isDirectShareClient()) {
        if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
            loader->leaveConfWithoutConfirm();
        return;
    }
    // The control granted with the share ends with it.
    if (const uint32_t requester = std::exchange(tmpRequestControlUserId_, 0); requester != 0)
        setAutoShareControllerId(0);
    helper->writeMonitorLog("UI", "SAS, stop");
    isEnableShareKeloWindows_ = helper->isEnabledShareKeloWindows();
    auto uiMgr = ns::protect(registry());
    if (uiMgr) {
        // The sending interface comes down before the video or share mode is worked out again, so
        // the mode is chosen without it.
        uiMgr->stopSendingShare();
        uiMgr->updateVideoOrShareMode();
    }
    try2UpdateAuxWindow();
    stopShareCamera();
    if (uiMgr) {
        setRecordContent(*uiMgr);
        if (auto annotation = ns::protect(uiMgr->getAnnotationMgrWithShareView(nullptr)))
            annotation->closeAnnoToolWindow();
    }
    updateMyPanelistItem();
    if (uiMgr)
        updateAttention(*uiMgr);
    closeCableShareTrustWindow();
    if (auto remote = ns::protect(getRemoteControlMgr())) {
        // The window is closed only if the remote control manager has a list of users to show for
        // it.
        if (remote->getRemoteControllUserList())
            remote->closeRemoteControlWindow();
    }
}

void KLShareMgr::updateMeetingStateWhenChangeShareModel()
{
    auto protect = ns::protect(this);
    isEnableShareKeloWindows_ = KXConfHelper::sharedConfHelper()->isEnabledShareKeloWindows();
    auto uiMgr = ns::protect(registry());
    if (!uiMgr)
        return;
    KXConfMainWindow* meetingWindow = KXConfUIMgr::sharedMainWindow();
    // With the meeting window missing or hidden, the sending interface is first taken down and the
    // mode worked out afresh, so that the start below builds on a clean state. With the window
    // visible the start alone is enough.
    if (!meetingWindow || !meetingWindow->isVisible()) {
        uiMgr->stopSendingShare();
        uiMgr->updateVideoOrShareMode();
    }
    // Only the interface is started again. The spoken message, the recording content and the
    // attention state stay untouched, since the share itself goes on.
    uiMgr->startSendingShare();
    if (auto fit = fitMgr_)
        fit->tryUpdateFitbarLocation();
    try2UpdateAuxWindow();
}

void KLShareMgr::shareCaptureWindowChangedWithNewId(uint32_t newId, uint32_t)
{
    KXConfUIMgr* uiMgr = registry();
    KXConfSendingSharingController* sending = uiMgr ? uiMgr->sharingSendingController() : nullptr;
    // Only a share that already has a window id takes the new one. A zero id, such as
    // shareDefaultMonitor passes for a whole desktop, stays zero.
    if (sending && sending->sharedWindowId() != 0)
        sending->setSharedWindowId(newId);
}

void KLShareMgr::onStopShareRequestReceived()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* uiMgr = registry();
    // The sending controller is held during the stop, which may take down the interface that owns
    // it. The tip follows even when there is no controller.
    if (auto sending = ns::protect(uiMgr ? uiMgr->sharingSendingController() : nullptr))
        sending->stopSharing();
    KXConfHelper::sharedConfHelper()->requestPoppingUpConfTipName(
        std::nullopt, KXBundleHelper::localizedString("LN_Tip_Stoped_Share_By_Host_41522"), 0, std::nullopt);
}

int KLShareMgr::getActiveShareId() const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    // Zero stands for no active source and also for no share interface, so callers can't tell the
    // two apart.
    return share ? int(share->GetActiveShareSourceId()) : 0;
}

int KLShareMgr::getMyShareType() const
{
    IRnxShareSource* mine = KLConfHelper::getShareSourceById(KLUserHelper::getMyUserId());
    // Looks up the source listed under my own user id. Zero is returned when the core lists none
    // for me.
    return mine ? int(mine->GetShareType()) : 0;
}

void KLShareMgr::shareDefaultMonitor()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* uiMgr = registry();
    auto sending = ns::protect(uiMgr ? uiMgr->sharingSendingController() : nullptr);
    const auto screens = ns::Screen::screens();
    // The screen list can be empty, for example with no display attached, and front() on it would
    // be undefined.
    if (!sending || screens.empty())
        return;
    const uint32_t displayId = screens.front()->screenNumber();
    if (IRnxShareAPI* share = KLConfHelper::getShareApi()) {
        // Outside multi-share, single share mode is switched on before the start so that it is in
        // force when the new share begins.
        if (share->GetShareSettingType() != kShareSettingMultiShare)
            share->SetSingleShareMode(1);
    }
    // The window id is 0 because a display is shared; the display id of the first listed screen
    // says which one.
    sending->startShareWithWindowID(0, displayId, KXConfSendingSharingController::kSharingTypeDesktop, true);
}

// --- Setting type and rights ------------------------------------------------------------------

void KLShareMgr::shareSettingTypeChangedWithNewType(int type)
{
    auto protect = ns::protect(this);
    // The alert asks whether to leave multi-share. Once the type is something else the question is
    // settled, whoever changed it, so an open alert is closed.
    if (type != kShareSettingMultiShare) {
        KXConfUIMgr* uiMgr = registry();
        if (auto alerts = ns::protect(uiMgr ? uiMgr->alertManager() : nullptr))
            alerts->closeMulti2SingleShareAlert();
    }
    // The new type may take away my right to share, so the selection window is judged again before
    // the settings window and the filters follow.
    closeSelectShareWindowIfNeed();
    updateShareSettingWindow();
    resetWindowFilterStatus();
}

// Closes the selection window when the present rights would no longer let me start a share from
// it. It runs when the setting type changes and when someone's computer sound starts to play.
void KLShareMgr::closeSelectShareWindowIfNeed()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isDirectShareClient() || !isSelectShareWindowShowing())
        return;
    const bool disabled = isScreenShareDisabled();
    KXConfUIMgr* uiMgr = registry();
    KLBreakoutSessionMgr* breakout = uiMgr ? uiMgr->BOMgr() : nullptr;
    // Moderating a breakout session counts here as much as being host or co-host of the meeting.
    const bool privileged = (breakout && breakout->isBOModerator()) || KLUserHelper::amIHostCoHost();
    const int type = getShareSettingType();
    bool staysOpen = false;
    // The order of the cases matters. Someone already sending a share or sound keeps the window
    // under every type, unless sharing is disabled. Types 2 and 3 ask no more than that, while
    // type 1 also asks for host rights.
    if (helper->isSendingSharing() || helper->isSendingComputerAudio())
        staysOpen = !disabled;
    else if (type == 3 || type == 2)
        staysOpen = !disabled;
    else if (type == 1)
        staysOpen = !disabled && privileged;
    else
        staysOpen = !disabled && (privileged || !(helper->isReceivingSharing() || helper->isReceivingComputerAudio()));
    // Take a type outside 1 to 3 and a plain participant who sends nothing: while nobody shares
    // the window stays, and as soon as a share or sound is received it closes. A host in the same
    // place keeps it.
    if (!staysOpen)
        closeSelectShareWindow();
}

// --- Window filters ---------------------------------------------------------------------------

void KLShareMgr::filterWindow(ns::Window* window, bool shouldFilter)
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!window || !share)
        return;
    // Value 1 shuts the window out of the capture and 0 lets it in. The core knows windows by
    // number, so the call affects this one window only.
    share->SetWindowFilter(uint32_t(window->windowNumber()), shouldFilter ? 1 : 0);
    KXConfUIMgr* uiMgr = registry();
    KLFitBarMgr* bars = uiMgr ? uiMgr->fitbarMgr() : nullptr;
    KLFitBar* bar = bars ? bars->getFitBar(window) : nullptr;
    // The fit bar's status window has a number of its own and must be given the same value, or it
    // would be treated differently from the meeting window it belongs to.
    if (KLFitStatusWindow* status = bar ? bar->fitWindow() : nullptr)
        share->SetWindowFilter(uint32_t(status->windowNumber()), shouldFilter ? 1 : 0);
}

void KLShareMgr::resetWindowFilterStatus()
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    // With no active filter in the core there is nothing to bring up to date.
    if (!share || share->IsWindowFilterActive() == 0)
        return;
    // In multi-share both meeting windows are filtered; under the other types they are let in.
    const bool filter = getShareSettingType() == kShareSettingMultiShare;
    filterWindow(KXConfUIMgr::sharedMainWindow(), filter);
    filterWindow(KXConfUIMgr::sharedAuxWindow(), filter);
    // Comes last on purpose: a meeting window that is also listed as shareable gets its 1 first
    // and then this 0, so the list has the final word.
    for (uint32_t number : KLShareWindowMonitor::sharedMonitor()->shareableWindows())
        share->SetWindowFilter(number, 0);
}

// --- Camera, computer sound, cable ---------------------------------------------------------------

void KLShareMgr::startShareCurrentCamera(bool flag)
{
    auto protect = ns::protect(this);
    // The controller is made once and then kept, as stopShareCamera only hides its window; a later
    // start skips init.
    if (!shareCameraMgr_) {
        shareCameraMgr_ = ns::make<KLShareCameraWindowController>();
        shareCameraMgr_->init();
    }
    auto camera = shareCameraMgr_;
    // The camera starts before the window is sized, and the window is registered as shareable
    // before it comes to the front.
    camera->startShareCamera(flag);
    camera->adjustWindowFrame();
    if (ns::Window* window = camera->window()) {
        // The camera's window is what my share captures.
        KLShareWindowMonitor::sharedMonitor()->addShareableWindow(uint32_t(window->windowNumber()));
        window->makeKeyAndOrderFront();
    }
    // Brings the application forward as well, since ordering a window to the front doesn't by
    // itself activate an application in the background.
    ns::Application::shared().activateIgnoringOtherApps(true);
}

void KLShareMgr::stopShareCamera()
{
    auto camera = shareCameraMgr_;
    // Called from both stopSendingShare and cleanUp, often with no camera share ever started,
    // hence the quiet return.
    if (!camera)
        return;
    camera->stopShareCamera();
    if (ns::Window* window = camera->window()) {
        // Removing the number matters because resetWindowFilterStatus lets in every window still
        // on the list.
        KLShareWindowMonitor::sharedMonitor()->removeShareableWindow(uint32_t(window->windowNumber()));
        window->orderOut();
    }
}

ns::Ref<ns::Screen> KLShareMgr::getSharedScreen() const
{
    KXConfUIMgr* uiMgr = KXConfUIMgr::sharedUIMgr();
    KXConfSendingSharingController* sending = uiMgr ? uiMgr->sharingSendingController() : nullptr;
    // Null when there is no UI manager or no sending controller, so callers must test the result.
    return sending ? sending->getSharedScreen() : nullptr;
}

void KLShareMgr::onStartSendPureComputerAudio()
{
    if (auto audio = shareAudioMgr_)
        audio->onStartSendPureComputerAudio();
    updateTouchBar();
}

void KLShareMgr::onStopSendPureComputerAudio()
{
    if (auto audio = shareAudioMgr_)
        audio->onStopSendPureComputerAudio();
    updateTouchBar();
}

void KLShareMgr::onStartViewPureComputerAudio(uint32_t userId)
{
    auto protect = ns::protect(this);
    if (auto audio = shareAudioMgr_)
        audio->onStartViewPureComputerAudio(userId);
    // Sound from another user can use up a plain participant's chance to share, so the selection
    // window is checked again after the audio manager has taken note.
    closeSelectShareWindowIfNeed();
}

void KLShareMgr::onStopViewPureComputerAudio(uint32_t userId)
{
    if (auto audio = shareAudioMgr_)
        audio->onStopViewPureComputerAudio(userId);
}

void KLShareMgr::showCableShareTrustWindow()
{
    // Made on first use and kept after closing; closeCableShareTrustWindow only closes it, and
    // cleanUp lets it go.
    if (!cableShareTrustWindow_) {
        cableShareTrustWindow_ = ns::make<KLTrustComputerIndication>();
        cableShareTrustWindow_->initSubViews();
    }
    ns::Window* window = cableShareTrustWindow_->window();
    if (!window)
        return;
    // Placed before it is shown so that it doesn't jump on screen. Without a layout manager it
    // appears where it last was.
    if (KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr())
        window->setFrameOrigin(layout->calcWindowPoint(window, nullptr, getFITScreen().get()));
    window->makeKeyAndOrderFront();
}

void KLShareMgr::closeCableShareTrustWindow()
{
    if (auto trust = cableShareTrustWindow_)
        trust->close();
}

bool KLShareMgr::isCableShareWindowShowing() const
{
    ns::Window* window = cableShareTrustWindow_ ? cableShareTrustWindow_->window() : nullptr;
    // Built but closed counts as not showing, so the window's own visibility is asked rather than
    // the member alone.
    return window && window->isVisible();
}

void KLShareMgr::closeAllWindows()
{
    // Closes the selection, settings and cable trust windows only. The camera window and the
    // floating controls are left alone, because they belong to a running share.
    closeSelectShareWindow();
    closeShareSettingWindow();
    closeCableShareTrustWindow();
}

void KLShareMgr::updateTouchBar()
{
    if (KXConfMainTouchBar* touchBar = KXConfMainTouchBar::sharedMainTouchBar())
        touchBar->update();
}

void KLShareMgr::resetFitLocationIfNeeded()
{
    if (auto fit = fitMgr_)
        fit->resetFitLocationIfNeeded();
}

void KLShareMgr::shareCaptureChanged()
{
    if (auto fit = fitMgr_)
        fit->updateUI();
}

// --- Web links and the support centre ------------------------------------------------------------

void KLShareMgr::shareDeeplinkFromWeb()
{
    auto protect = ns::protect(this);
    // Tested before the link is read, so a meeting with sharing disabled answers with the alert
    // and leaves the stored link as it is.
    if (isScreenShareDisabled()) {
        KXConfUIMgr* uiMgr = registry();
        if (auto alerts = ns::protect(uiMgr ? uiMgr->alertManager() : nullptr))
            alerts->showUnsupportScreenShare();
        return;
    }
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return;
    Rnx::CStringT<char> name;
    Rnx::CStringT<char> vendor;
    context->GetShareDeepLinkInfo(name, vendor);
    // Copied into a string of its own because the name is used after the context has been called
    // again.
    const std::string appName = name.c_str();
    if (appName.empty()) {
        showSelectShareWindow();
        return;
    }
    shareFileStorageInMeetingWithName(appName, vendor.c_str(), true);
    // Cleared once the link has been handed on, so that the same link doesn't start a second
    // share.
    context->ClearShareDeepLinkInfo();
}

void KLShareMgr::shareFileStorageInMeetingWithName(const std::string& name, const std::string& vendor,
                                                   bool isFromDeepLink)
{
    auto protect = ns::protect(this);
    // With no name to look for, the user picks the source in the selection window, which applies
    // its own checks on rights.
    if (name.empty()) {
        showSelectShareWindow();
        return;
    }
    if (auto select = ns::protect(selectShareMgr()))
        select->shareWebDeepLinkWithAppName(name, vendor, isFromDeepLink);
}

void KLShareMgr::setAutoShareControllerId(uint32_t userId)
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return;
    // Only granting control needs the accessibility prompt. An id of 0, which stopSendingShare
    // passes, withdraws the control and must not raise it.
    if (userId != 0) {
        if (auto remote = ns::protect(getRemoteControlMgr()))
            remote->attemptPopupAXTrustedOptionAbove13();
    }
    share->SetAutoShareControllerId(userId);
}

// Handles a support centre request by its type. Types 1 and 2 lead to a share selection, type 3 to
// a restart, and other values are ignored.
void KLShareMgr::prepareStartShareWithRequestUserId(uint32_t userId, int type)
{
    auto protect = ns::protect(this);
    if (type == 1 || type == 2) {
        // The requester is only remembered here. startSendingShare passes the id to the core once
        // my share runs, and stopSendingShare clears it.
        tmpRequestControlUserId_ = userId;
        if (auto select = ns::protect(selectShareMgr()))
            select->prepareShowSelectionsWithType(type);
        return;
    }
    if (type != 3)
        return;
    if (IRnxConfMgrAPI* conf = KLConfHelper::getConfApi()) {
        // The answer goes out before the restart, which could otherwise end the connection that
        // has to carry it.
        conf->RespondSupportCenterRequest(userId, 3, 1);
        conf->RestartForSupportCenter();
    }
}
