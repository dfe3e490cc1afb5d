// KLAuxUIMgr: the second window's regions the meeting's event hub reaches.
#include "frame/second_window/KLAuxUIMgr.h"

#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMainViewController.h"


void KLAuxUIMgr::setMainViewController(ns::Ref<KXConfVideoMainViewController> controller)
{
    mainViewController_ = std::move(controller);
}
