#include "frame/main_window/KLMainUIMgr.h"

#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfInfoViewController.h"
#include "toolbar/KXConfToolbarController.h"

void KLMainUIMgr::setToolbarController(ns::Ref<KXConfToolbarController> controller)
{
    toolbarController_ = std::move(controller);
}

void KLMainUIMgr::setConfInfoViewController(ns::Ref<KXConfInfoViewController> controller)
{
    confInfoViewController_ = std::move(controller);
}

bool KLMainUIMgr::isShowSharingWithSplitView() const
{
    return false;
}
