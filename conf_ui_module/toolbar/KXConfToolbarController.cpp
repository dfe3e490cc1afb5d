#include "toolbar/KXConfToolbarController.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "toolbar/KXConfToolbarView.h"

void KXConfToolbarController::updateAudioButton(bool) {}

void KXConfToolbarController::cleanChatUnreadBadge()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto share = ns::protect(registry ? registry->shareMgr() : nullptr))
        share->updateBadge();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto window = ns::protect(main ? main->confWindow() : nullptr))
        window->updateTouchBar();
}

void KXConfToolbarController::updateBacktoSharingButton(bool)
{
    if (!KXConfHelper::sharedConfHelper()->isReceivingSharing2MainWnd())
        backToSharingShown_ = false;
}

void KXConfToolbarController::init()
{
    if (!tipsMgr_)
        tipsMgr_ = ns::make<KXConfToolbarTipsMgr>();
}

void KXConfToolbarController::mainWindowWillHide()
{
    isMainWindowShown_ = false;
}

void KXConfToolbarController::setButtonContainer(ns::Ref<KXConfButtonContainer> container)
{
    buttonContainer_ = std::move(container);
}

void KXConfToolbarController::setToolbarView(ns::Ref<KXConfToolbarView> view)
{
    toolbarView_ = std::move(view);
}

void KXConfToolbarController::setTipsMgr(ns::Ref<KXConfToolbarTipsMgr> tips)
{
    tipsMgr_ = std::move(tips);
}

void KXConfToolbarController::setToolbarHidden(bool hidden)
{
    if (hidden == toolbarHidden_)
        return;
    toolbarHidden_ = hidden;
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->toolbarHiddenStatusChanged();
}
