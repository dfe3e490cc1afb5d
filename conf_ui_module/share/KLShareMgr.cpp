// The share manager's half about the participants' shares: which share
// each meeting window shows, the core's share-source events and the
// lookups by user. User ids are compared by the core (isSameUser).
#include "share/KLShareMgr.h"

#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareCameraWindowController.h"
#include "share/KLShareEventSink.h"
#include "share/KLShareSettingWnd.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "share/KXShareSelectWindowController.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "core/IRnxShareAPI.h"
#include "core/IRnxShareSource.h"
#include "ns/Screen.h"

#include <string>

// Three gates in order: the client's role, the kind of my running share, then the stored choice. A
// missing registry or sending controller counts as no desktop share, so the answer is false until
// that controller exists and reports the desktop type.
bool KLShareMgr::isEnableShareKeloWindows() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isDirectShareClient() || !helper->isSendingSharing())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfSendingSharingController* sending = registry ? registry->sharingSendingController() : nullptr;
    if (!sending || sending->sharingType() != KXConfSendingSharingController::kSharingTypeDesktop)
        return false;
    return helper->isEnabledShareKeloWindows();
}

// Goes through the main meeting window only; the second window's share area is not consulted. The
// chain is walked again on each call, and a gap anywhere in it gives null, so callers must test
// the result.
KLRemoteControlMgr* KLShareMgr::getRemoteControlMgr() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfSharingMainViewController* sharing = main ? main->sharingViewController() : nullptr;
    return sharing ? sharing->remoteControlMgr() : nullptr;
}

namespace {

// Looked up again on each use instead of being cached, because the window's share area may not
// exist yet or may have gone. Callers must expect null, here and from auxSharing.
KXConfSharingMainViewController* mainSharing()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->sharingViewController() : nullptr;
}

KXConfSharingMainViewController* auxSharing()
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    return aux ? aux->viewSharingController() : nullptr;
}

// Returns 0 both for a missing controller and for one that reports 0. The event handlers below
// read 0 as "this window has room for a share".
uint32_t shownUser(KXConfSharingMainViewController* controller)
{
    return controller ? controller->getShareViewUserId() : 0;
}

// A controller that shows nothing reports user 0, so an id of 0 could match an empty window. The
// lookups by user therefore reject ids below 1 before they call this.
bool shows(KXConfSharingMainViewController* controller, int userId)
{
    return controller && KXConfHelper::sharedConfHelper()->isSameUser(int(controller->getShareViewUserId()), userId);
}

void showNewShareTip(KLFitStatusWindow* fitWindow, uint32_t userId)
{
    if (auto status = ns::protect(fitWindow))
        status->showNewViewShareTipByUserId(userId);
}

// "Ann has started screen share": only when the user's name is known.
void announceShare(uint32_t userId, const char* what)
{
    // The name goes in front of the localized text with one space between, so a translation has to
    // read correctly after a name. A text with no localization result silences the announcement
    // just as a missing name does.
    const std::string name = KLUserHelper::getUserNameById(int(userId));
    const std::string text = KXBundleHelper::localizedString(what);
    if (name.empty() || text.empty())
        return;
    KLSpeecher::speakStringWithSynthesizer(name + " " + text);
}

// Does nothing while the participants panel is hidden or there is no main window, so callers need
// not check either.
void updateAttentionTrack(KLMainUIMgr* main)
{
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr)) {
        if (plist->isPlistViewShowing())
            plist->updateAllAttentionTrack();
    }
}

} // namespace

// --- Lookups -------------------------------------------------------------------------------------

uint32_t KLShareMgr::getAvaliableViewShareUserId() const
{
    // Without a usable active share this walks the core's list in its own order. Example: sources
    // 5, 7 and 9, the main window showing 5, the second window empty and my id 7: 5 and 7 are
    // skipped and 9 is returned. The two shown ids are read once, before the walk.
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share || helper->isDirectShareClient())
        return 0;
    const int32_t count = share->GetShareSourceCount();
    const int mainShown = int(shownUser(mainSharing()));
    const int auxShown = int(shownUser(auxSharing()));
    const int me = helper->getMyUserID();
    // The core's active share comes first when the core has a view state
    // for it, even when the other window shows it.
    const uint32_t active = share->GetActiveShareSourceId();
    // Two separate values are tested here: the call's return value must be 0, and the state it
    // fills in must be non-zero. The local starts at 0, so a call that leaves it untouched does
    // not select the active share.
    if (active > 0) {
        if (IRnxShareSource* source = share->GetShareSourceById(active)) {
            int32_t state = 0;
            if (source->GetViewState(state) == 0 && state != 0)
                return active;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        IRnxShareSource* source = share->GetShareSourceAt(i);
        // A null entry is skipped rather than ending the search, so later sources still get their
        // chance.
        if (!source)
            continue;
        const int user = int(source->GetUserId());
        if (helper->isSameUser(user, mainShown) || helper->isSameUser(user, auxShown) || helper->isSameUser(user, me))
            continue;
        return uint32_t(user);
    }
    return 0;
}

int KLShareMgr::getShareUserIdBeforeISend() const
{
    const int before = shareUserIdBeforeISend_;
    if (!KLConfHelper::getShareSourceById(before) ||
        KXConfHelper::sharedConfHelper()->isSameUser(before, int(shownUser(auxSharing()))))
        return int(getAvaliableViewShareUserId());
    return before;
}

KXConfSharingMainViewController* KLShareMgr::getReceivingShareMgrWithUserId(int userId) const
{
    // Also catches ids that arrive as unsigned and turn negative in the cast to int. The main
    // window is asked first, so it wins when both windows show the same user.
    if (userId < 1)
        return nullptr;
    if (KXConfSharingMainViewController* main = mainSharing(); shows(main, userId))
        return main;
    if (KXConfSharingMainViewController* aux = auxSharing(); shows(aux, userId))
        return aux;
    return nullptr;
}

std::vector<KXConfSharingMainViewController*> KLShareMgr::getReceivingShareMgrArrayWithUserId(int userId) const
{
    std::vector<KXConfSharingMainViewController*> controllers;
    if (userId < 1)
        return controllers;
    if (KXConfSharingMainViewController* main = mainSharing(); shows(main, userId))
        controllers.push_back(main);
    if (KXConfSharingMainViewController* aux = auxSharing(); shows(aux, userId))
        controllers.push_back(aux);
    return controllers;
}

int KLShareMgr::getShareSourceIdWithShareView(ns::View* view) const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!helper->isSendingSharing() && !helper->isReceivingSharing())
        return -1;
    // Has to come before the comparisons below: a null view would otherwise equal the
    // sharingVideo() of a controller that has no video view yet, and the wrong user's id would be
    // returned.
    if (!view)
        return KLUserHelper::getMyUserId();
    if (KXConfSharingMainViewController* main = mainSharing(); main && main->sharingVideo() == view)
        return int(main->getShareViewUserId());
    if (KXConfSharingMainViewController* aux = auxSharing(); aux && aux->sharingVideo() == view)
        return int(aux->getShareViewUserId());
    return -1;
}

bool KLShareMgr::isSenderSupportAnnotation(uint32_t userId) const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    return share && share->IsSenderSupportAnnotation(userId) != 0;
}

void KLShareMgr::setShareCameraMgr(ns::Ref<KLShareCameraWindowController> mgr)
{
    shareCameraMgr_ = std::move(mgr);
}

KXShareSelectWindowController* KLShareMgr::selectShareMgr()
{
    // Clearing the controller through setSelectShareMgr with null makes the next call here build a
    // new one. Code that only wants to know whether the window is showing should not come through
    // here, because asking creates the controller.
    if (!selectShareMgr_)
        selectShareMgr_ = ns::make<KXShareSelectWindowController>();
    return selectShareMgr_.get();
}

void KLShareMgr::setSelectShareMgr(ns::Ref<KXShareSelectWindowController> mgr)
{
    selectShareMgr_ = std::move(mgr);
}

int KLShareMgr::getShareSettingType() const
{
    // The 0 given without the share interface differs from kShareSettingMultiShare, so callers
    // that test for multi-share then take the single-share path.
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    return share ? int(share->GetShareSettingType()) : 0;
}

int KLShareMgr::getShareSourceCount() const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    return share ? int(share->GetShareSourceCount()) : 0;
}

ns::Ref<ns::Screen> KLShareMgr::getFITScreen() const
{
    return fitMgr_ ? fitMgr_->getFITScreen() : nullptr;
}

// --- Share-source events --------------------------------------------------------------------------

void KLShareMgr::newShareSourceStartedWithUserId(uint32_t userId)
{
    // Holds the manager for the whole call, because the calls below reach into windows and other
    // managers that could drop the last reference to it.
    auto protect = ns::protect(this);
    // Closing the selection and remote-control windows comes before the silent-mode check, so it
    // happens in silent mode too. The participants list, the log and the share itself are reached
    // only outside it.
    closeSelectShareWindowIfNeed();
    if (auto remote = ns::protect(getRemoteControlMgr()))
        remote->closeRemoteControlWindow();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    auto registry = ns::protect(KXConfUIMgr::sharedUIMgr());
    if (!registry || helper->isInSilentMode())
        return;
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr());
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
        plist->userShareStatusChangedById(userId);
    // Both ids are taken before anything starts, so the log line and the decision below work from
    // the same picture.
    const uint32_t mainShown = shownUser(mainSharing());
    const uint32_t auxShown = shownUser(auxSharing());
    const bool sending = helper->isSendingSharing();
    const bool direct = helper->isDirectShareClient();
    const bool ownWindows = isEnableShareKeloWindows();
    const bool dual = registry->isDualMode();
    helper->writeMonitorLog("UI", "RAS, newAS, " + std::to_string(userId) + ", " + std::to_string(int(dual)) + ", " +
                                      std::to_string(int(sending)) + ", " + std::to_string(int(direct)) + ", " +
                                      std::to_string(int(ownWindows)) + ", " + std::to_string(mainShown) + ", " +
                                      std::to_string(auxShown));
    if (direct)
        return;
    // A window that shows a share already only announces the new one.
    if (!dual) {
        // With one window and my own share running without the app's windows, the new share is
        // neither shown nor announced. When the app's windows are shared too, the main window is
        // treated as usual.
        if (sending && !ownWindows)
            return;
        if (mainShown != 0) {
            showNewShareTip(main ? main->fitWindow() : nullptr, userId);
            return;
        }
    } else if (auxShown != 0 && (mainShown != 0 || (sending && !ownWindows))) {
        showNewShareTip(aux ? aux->fitWindow() : nullptr, userId);
        return;
    }
    // Outside multi-share my camera share gives way to the new one. This sits after the returns
    // above, so a share that is only announced by a tip leaves the camera running.
    if (getShareSettingType() != kShareSettingMultiShare)
        stopShareCamera();
    registry->startReceivingShareWithUserId(userId);
    if (auto record = ns::protect(registry->recordMgr()))
        record->setRecordContent(0);
    announceShare(userId, "has started screen share");
    updateAttentionTrack(main.get());
}

void KLShareMgr::shareSourceStoppedWithUserId(uint32_t userId)
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    helper->writeMonitorLog("UI", "RAS, stopAS, " + std::to_string(userId));
    auto registry = ns::protect(KXConfUIMgr::sharedUIMgr());
    if (!registry || helper->isInSilentMode())
        return;
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr());
    if (auto plist = ns::protect(main ? main->plistMgr() : nullptr))
        plist->userShareStatusChangedById(userId);
    // The end of my own share is handled completely in this branch: no window is moved to another
    // share, and nothing is spoken.
    if (helper->isMyUserID(int(userId))) {
        if (auto side = ns::protect(main ? main->sidePanelMgr() : nullptr))
            side->sendingShareDidStopped();
        if (auto sending = ns::protect(registry->sharingSendingController()))
            sending->onSharingStopped();
        if (auto remote = ns::protect(getRemoteControlMgr()))
            remote->closeRemoteControlWindow();
        return;
    }
    // The one share left belongs in the second window.
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    // Example: in dual mode the main window shows 7, the second window showed 5, and 5 stops. With
    // 7 the only source left, the second window starts 7 and then the main window stops its share.
    if (share && share->GetShareSourceCount() == 1 && registry->isDualMode()) {
        IRnxShareSource* first = share->GetShareSourceAt(0);
        const uint32_t remaining = first ? first->GetUserId() : 0;
        // When the second window already shows the remaining user it is left alone, so its view is
        // not started over.
        if (aux && remaining > 0 && !helper->isSameUser(int(remaining), int(shownUser(auxSharing()))))
            aux->startReceivingShareWithUserId(remaining);
        const uint32_t mainShown = shownUser(mainSharing());
        if (main && mainShown != 0)
            main->stopReceivingShareWithUserId(mainShown);
    }
    // Both checks read the shown user again instead of using values from before the move above.
    // The second window picks first; the main window then makes its own lookup, which sees what
    // the second window shows by then. With no share left, the window stops receiving.
    if (aux && helper->isSameUser(int(userId), int(shownUser(auxSharing())))) {
        const uint32_t next = getAvaliableViewShareUserId();
        if (next > 0)
            aux->startReceivingShareWithUserId(next);
        else
            aux->stopReceivingShareWithUserId(userId);
    }
    if (main && helper->isSameUser(int(userId), int(shownUser(mainSharing())))) {
        const uint32_t next = getAvaliableViewShareUserId();
        if (next > 0)
            main->startReceivingShareWithUserId(next);
        else
            main->stopReceivingShareWithUserId(userId);
    }
    if (auto record = ns::protect(registry->recordMgr()))
        record->setRecordContent(0);
    announceShare(userId, "has stopped screen share");
    updateAttentionTrack(main.get());
}

void KLShareMgr::shareSourceContentReceivedWithUserId(uint32_t userId)
{
    // The main and the second window can show the same user, so each one that does is told. The
    // list is empty when neither shows the user, and the event is then dropped.
    for (KXConfSharingMainViewController* controller : getReceivingShareMgrArrayWithUserId(int(userId))) {
        auto protect = ns::protect(controller);
        controller->shareContentReceivedWithUserId(userId);
    }
}

void KLShareMgr::shareSourceContentSizeChangedWithUserId(uint32_t userId)
{
    if (auto controller = ns::protect(getReceivingShareMgrWithUserId(int(userId))))
        controller->shareContentSizeChangedWithUserId(userId);
}

void KLShareMgr::shareSourceSendStatusChangedWithUserId(uint32_t userId)
{
    // The annotation managers are looked up by share source and told first, whether or not a
    // meeting window shows that share at the moment.
    if (KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr()) {
        for (KLAnnotationMgr* annotation : registry->getAnnotationMgrArrayWithShareSourceId(userId)) {
            auto protect = ns::protect(annotation);
            annotation->userSendingShareStatusDidChanged();
        }
    }
    if (auto controller = ns::protect(getReceivingShareMgrWithUserId(int(userId))))
        controller->userSendingShareStatusDidChanged();
}

void KLShareMgr::shareSourceRemoteControlSupportPropertyChangedWithShareSourceId(int, bool isSupportRemoteControl)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!helper->isSendingSharing() && !helper->isReceivingSharing())
        return;
    // The copied reference keeps the toolbar's manager alive during updateUI even if setFitMgr
    // replaces it meanwhile.
    if (auto fit = fitMgr_)
        fit->updateUI();
    auto remote = ns::protect(getRemoteControlMgr());
    // Losing support only hides the screen selection. Gaining it does not open the window here;
    // that is left to shareSourceContentTypeChanged.
    if (!isSupportRemoteControl && remote && remote->isSelectScreenWindowShowing())
        remote->hideSelectScreenWindow();
}

void KLShareMgr::shareSourceAnnotationSupportPropertyChangeWithShareSourceId(int sourceId, bool)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!helper->isSendingSharing() && !helper->isReceivingSharing())
        return;
    if (auto fit = fitMgr_)
        fit->updateUI();
    // The new value is not passed along: the toolbar and the annotation managers are only told
    // that something changed.
    if (KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr()) {
        for (KLAnnotationMgr* annotation : registry->getAnnotationMgrArrayWithShareSourceId(uint32_t(sourceId))) {
            auto protect = ns::protect(annotation);
            annotation->annotationSupportPropertyChanged();
        }
    }
}

void KLShareMgr::shareSourceContentTypeChanged(int sourceId, int contentType)
{
    auto remote = ns::protect(getRemoteControlMgr());
    if (!remote)
        return;
    // Any content type other than 2 takes the screen selection away. Type 2 shows it only if the
    // source passes the test below; if it does not, a window already showing stays as it is.
    if (contentType != 2) {
        if (remote->isSelectScreenWindowShowing())
            remote->hideSelectScreenWindow();
        return;
    }
    // The source may have gone between the event and now.
    IRnxShareSource* source = KLConfHelper::getShareSourceById(sourceId);
    // All three must hold: the source still exists, its screen can be selected, and there are
    // monitors to choose from. The null test has to stay first, since the other two calls go
    // through the pointer.
    if (source && source->IsScreenSelectable() != 0 && source->HasSelectableMonitors() != 0)
        remote->showSelectScreenWindowWithShareSourceId(uint32_t(sourceId));
}
