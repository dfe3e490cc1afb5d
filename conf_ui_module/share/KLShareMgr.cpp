#include "share/KLShareMgr.h"

#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareCameraWindowController.h"
#include "share/KLShareEventSink.h"
#include "share/KLShareSettingWnd.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "share/KXShareSelectWindowController.h"

#include "core/IRnxShareAPI.h"
#include "core/IRnxShareSource.h"
#include "ns/Screen.h"

#include <string>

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

KLRemoteControlMgr* KLShareMgr::getRemoteControlMgr() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfSharingMainViewController* sharing = main ? main->sharingViewController() : nullptr;
    return sharing ? sharing->remoteControlMgr() : nullptr;
}

uint32_t KLShareMgr::getAvaliableViewShareUserId() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share || helper->isDirectShareClient())
        return 0;
    // The first share that neither window shows and that is not mine.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    KXConfSharingMainViewController* mainSharing = main ? main->sharingViewController() : nullptr;
    KXConfSharingMainViewController* auxSharing = aux ? aux->viewSharingController() : nullptr;
    const int mainShown = mainSharing ? int(mainSharing->getShareViewUserId()) : 0;
    const int auxShown = auxSharing ? int(auxSharing->getShareViewUserId()) : 0;
    const int me = helper->getMyUserID();
    const int32_t count = share->GetShareSourceCount();
    for (int32_t i = 0; i < count; ++i) {
        IRnxShareSource* source = share->GetShareSourceAt(i);
        const int user = source ? int(source->GetUserId()) : 0;
        if (user == 0 || helper->isSameUser(user, mainShown) || helper->isSameUser(user, auxShown) ||
            helper->isSameUser(user, me))
            continue;
        return uint32_t(user);
    }
    return 0;
}

void KLShareMgr::setShareCameraMgr(ns::Ref<KLShareCameraWindowController> mgr)
{
    shareCameraMgr_ = std::move(mgr);
}

KXShareSelectWindowController* KLShareMgr::selectShareMgr()
{
    if (!selectShareMgr_)
        selectShareMgr_ = ns::make<KXShareSelectWindowController>();
    return selectShareMgr_.get();
}

void KLShareMgr::setSelectShareMgr(ns::Ref<KXShareSelectWindowController> mgr)
{
    selectShareMgr_ = std::move(mgr);
}

// --- Sink and share sources ------------------------------------------------------------

KLShareMgr::KLShareMgr() = default;

KLShareMgr::~KLShareMgr()
{
    KLShareMgr::cleanUp();
}

void KLShareMgr::initObjects()
{
    if (shareEventSink_)
        return;
    shareEventSink_ = std::make_unique<KLShareEventSink>();
    if (!fitMgr_)
        fitMgr_ = ns::make<KLFitMgr>();
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SetEventSink(shareEventSink_.get());
}

void KLShareMgr::cleanUp()
{
    if (auto settings = shareSettingWindow_) {
        settings->closeShareSettingWnd();
        shareSettingWindow_.reset();
    }
    if (auto select = selectShareMgr_)
        select->hideSelections();
    if (auto fit = fitMgr_)
        fit->cleanUp();
    if (!shareEventSink_)
        return;
    // The core must never call a deleted sink.
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SetEventSink(nullptr);
    shareEventSink_.reset();
}

int KLShareMgr::getShareSettingType() const
{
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

namespace {

uint32_t shownUser(KXConfSharingMainViewController* controller)
{
    return controller ? controller->getShareViewUserId() : 0;
}

void showNewShareTip(KXConfUIMgr& registry, ns::Window* window, uint32_t userId)
{
    KLFitBarMgr* bars = registry.fitbarMgr();
    if (auto bar = ns::protect(bars && window ? bars->getFitBar(window) : nullptr))
        bar->showNewViewShareTipByUserId(userId);
}

} // namespace

void KLShareMgr::newShareSourceStartedWithUserId(uint32_t userId)
{
    auto protect = ns::protect(this);
    closeSelectShareWindow();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    auto registry = ns::protect(KXConfUIMgr::sharedUIMgr());
    if (!registry || helper->isInSilentMode())
        return;
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr());
    const uint32_t mainShown = shownUser(main ? main->sharingViewController() : nullptr);
    const uint32_t auxShown = shownUser(aux ? aux->viewSharingController() : nullptr);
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
        if (sending && !ownWindows)
            return;
        if (mainShown != 0) {
            showNewShareTip(*registry, main ? main->confWindow() : nullptr, userId);
            return;
        }
    } else if (auxShown != 0 && (mainShown != 0 || (sending && !ownWindows))) {
        showNewShareTip(*registry, aux ? aux->auxWindow() : nullptr, userId);
        return;
    }
    if (getShareSettingType() != kShareSettingMultiShare)
        stopShareCamera();
    registry->startReceivingShareWithUserId(userId);
    if (auto record = ns::protect(registry->recordMgr()))
        record->setRecordContent(0);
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
    if (helper->isMyUserID(int(userId))) {
        if (auto side = ns::protect(main ? main->sidePanelMgr() : nullptr))
            side->sendingShareDidStopped();
        if (auto sending = ns::protect(registry->sharingSendingController()))
            sending->onSharingStopped();
        return;
    }
    // The one share left belongs in the second window.
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (share && share->GetShareSourceCount() == 1 && registry->isDualMode()) {
        IRnxShareSource* first = share->GetShareSourceAt(0);
        const uint32_t remaining = first ? first->GetUserId() : 0;
        if (aux && remaining > 0 && remaining != shownUser(aux->viewSharingController()))
            aux->startReceivingShareWithUserId(remaining);
        const uint32_t mainShown = shownUser(main ? main->sharingViewController() : nullptr);
        if (main && mainShown != 0)
            main->stopReceivingShareWithUserId(mainShown);
    }
    if (aux && helper->isSameUser(int(userId), int(shownUser(aux->viewSharingController())))) {
        const uint32_t next = getAvaliableViewShareUserId();
        if (next > 0)
            aux->startReceivingShareWithUserId(next);
        else
            aux->stopReceivingShareWithUserId(userId);
    }
    if (main && helper->isSameUser(int(userId), int(shownUser(main->sharingViewController())))) {
        const uint32_t next = getAvaliableViewShareUserId();
        if (next > 0)
            main->startReceivingShareWithUserId(next);
        else
            main->stopReceivingShareWithUserId(userId);
    }
    if (auto record = ns::protect(registry->recordMgr()))
        record->setRecordContent(0);
}
