#include "frame/second_window/KLAuxWindowMainViewController.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfView.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLMeetingAuxWindow.h"
#include "video/KXConfVideoActiveFrameViewController.h"

void KLAuxWindowMainViewController::createView()
{
    const ns::Size base = KLMeetingAuxWindow::getBaseContentSize();
    auto root = ns::make<KXConfView>(ns::Rect(0, 0, base.width, base.height));
    root->initWithController(this);
    root->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    setView(root);
}

void KLAuxWindowMainViewController::cleanUp()
{
    if (auto* root = dynamic_cast<KXConfView*>(view()))
        root->cleanUp();
    KXViewController::cleanUp();
}

void KLAuxWindowMainViewController::unLockUser()
{
    const uint32_t userId = KXConfHelper::sharedConfHelper()->getSelectedUserFor2ndScreen();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto active = ns::protect(main ? main->activeVideoController() : nullptr))
        active->onUnlockVideoFor2ndScreenByUserId(userId);
}
