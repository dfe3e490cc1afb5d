#include "share/KLFitBarMgr.h"

#include "share/KLFitBar.h"

#include "ns/Window.h"

KLFitBarMgr::~KLFitBarMgr() = default;

void KLFitBarMgr::addViewingFitBar(ns::Window* window, int type)
{
    if (window)
        bars_.push_back(ns::make<KLFitBar>(window, type, false));
}

void KLFitBarMgr::addSharingFitBar(ns::Window* window)
{
    if (window)
        bars_.push_back(ns::make<KLFitBar>(window, 0, true));
}

KLFitBar* KLFitBarMgr::getViewingFitBar(ns::Window* window, int type) const
{
    if (!window)
        return nullptr;
    for (const auto& bar : bars_) {
        if (!bar->isSharing() && bar->type() == type && bar->parentWindow() == window)
            return bar.get();
    }
    return nullptr;
}

KLFitBar* KLFitBarMgr::getSharingFitBar(ns::Window* window) const
{
    if (!window)
        return nullptr;
    for (const auto& bar : bars_) {
        if (bar->isSharing() && bar->parentWindow() == window)
            return bar.get();
    }
    return nullptr;
}

void KLFitBarMgr::cleanUp()
{
    bars_.clear();
}
