#include "frame/second_window/KLAuxUIMgr.h"

#include "share/KXConfSharingMainViewController.h"

void KLAuxUIMgr::setViewSharingController(ns::Ref<KXConfSharingMainViewController> controller)
{
    viewSharingController_ = std::move(controller);
}
