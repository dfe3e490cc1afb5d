// KLAuxUIMgr: the second window's content view, which the meeting's event
// hub reaches for the keypad and unpin buttons.
#include "frame/second_window/KLAuxUIMgr.h"

#include "frame/second_window/KLAuxWindowMainViewController.h"

void KLAuxUIMgr::setMainViewController(ns::Ref<KLAuxWindowMainViewController> controller)
{
    mainViewController_ = std::move(controller);
}

void KLAuxUIMgr::unLockUser()
{
    if (auto main = mainViewController_)
        main->unLockUser();
}
