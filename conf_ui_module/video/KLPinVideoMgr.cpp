#include "video/KLPinVideoMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLAuxWindowMainViewController.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoActiveFrameViewController.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"

namespace {

bool pinVideoMgrIsDualMode()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isDualMode();
}

ns::Ref<KLAuxWindowMainViewController> pinVideoMgrAuxContent()
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    return ns::protect(aux ? aux->mainViewController() : nullptr);
}

} // namespace

bool KLPinVideoMgr::isSelectedUser(uint32_t userId) const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video && video->IsUserPinned(userId) != 0;
}

bool KLPinVideoMgr::isSecSelectedUser(uint32_t userId) const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video && video->IsUserPinnedFor2ndScreen(userId) != 0;
}

bool KLPinVideoMgr::hasPinUserOnMainWnd() const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video && video->IsAnyUserPinned() != 0;
}

bool KLPinVideoMgr::canPinVideoByUserId(uint32_t userId) const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUser* user = api ? api->GetUserById(userId) : nullptr;
    if (!user || user->IsPureCallInUser() != 0)
        return false;
    if (isSelectedUser(userId))
        return true;
    const RnxUserVideoStatus* status = user->GetVideoStatus();
    return status && status->isSending != 0;
}

void KLPinVideoMgr::pinToFocusWnd(uint32_t userId)
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video || !canPinVideoByUserId(userId))
        return;
    auto protect = ns::protect(this);
    video->PinUser(1, userId);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto active = ns::protect(main ? main->activeVideoController() : nullptr))
        active->startActiveVideo();
}

void KLPinVideoMgr::unpinFoucsWnd()
{
    click2Switch_ = false;
    if (IRnxVideoAPI* video = KLConfHelper::getVideoApi())
        video->PinUser(0, 0);
    showUnlockBtnOnMainWnd(false);
}

void KLPinVideoMgr::pinToAuxWnd(uint32_t userId)
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!video || !api || !api->GetUserById(userId) || !pinVideoMgrIsDualMode() || isSecSelectedUser(userId))
        return;
    video->PinUserFor2ndScreen(1, userId);
}

void KLPinVideoMgr::unpinAuxWnd()
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video || !pinVideoMgrIsDualMode())
        return;
    video->PinUserFor2ndScreen(0, 0);
    showUnlockBtnOnAuxWnd(false);
}

void KLPinVideoMgr::showUnlockBtnOnMainWnd(bool show)
{
    unlockBtnOnMainWnd_ = show;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    auto toolbar = ns::protect(main ? main->toolbarController() : nullptr);
    if (!toolbar)
        return;
    if (show)
        toolbar->showUnlockButton();
    else
        toolbar->hideUnlockButton();
}

void KLPinVideoMgr::showUnlockBtnOnAuxWnd(bool show)
{
    unlockBtnOnAuxWnd_ = show;
    auto content = pinVideoMgrAuxContent();
    if (!content)
        return;
    if (show)
        content->showUnlockButton();
    else
        content->hideUnlockButton();
    content->updateKeypadButtonFrame();
}

void KLPinVideoMgr::updateUnlockBtnOnAuxWnd()
{
    if (auto content = pinVideoMgrAuxContent()) {
        content->try2UpdateUnlockButton();
        content->updateKeypadButtonFrame();
    }
}
