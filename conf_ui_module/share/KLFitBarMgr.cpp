#include "share/KLFitBarMgr.h"

#include "ns/Window.h"

void KLFitBarMgr::addViewingFitBar(ns::Window* window, int type)
{
    if (window)
        registrations_.push_back({window->weak_from_this(), type, false});
}

void KLFitBarMgr::addSharingFitBar(ns::Window* window)
{
    if (window)
        registrations_.push_back({window->weak_from_this(), 0, true});
}
