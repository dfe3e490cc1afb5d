/*
 * Loads a window on demand and hands it to the subclass to finish. The path runs from window()
 * through loadWindow to the nib or manualLoadWindow, either of which is expected to call
 * setWindow.
 */
#include "frame/KLWindowMgr.h"

#include "KCommonUI/KLBaseViews.h"
#include "ns/Nib.h"
#include "ns/Window.h"

KLWindowMgr::KLWindowMgr() = default;

KLWindowMgr::~KLWindowMgr() = default;

ns::Window* KLWindowMgr::window()
{
    // If a load leaves window_ null, the next call tries the whole load again.
    if (!window_)
        loadWindow();
    return window_.get();
}

void KLWindowMgr::setWindow(ns::Ref<ns::Window> window)
{
    window_ = std::move(window);
}

void KLWindowMgr::setPopupViewController(ns::Ref<KLBaseViewController> controller)
{
    popupViewController_ = std::move(controller);
}

void KLWindowMgr::loadWindow()
{
    if (!tryLoadWindowFromNib())
        manualLoadWindow();
    checkWindowLoad();
}

bool KLWindowMgr::tryLoadWindowFromNib()
{
    const std::string name = nibName();
    if (name.empty())
        return false;
    // Once a nib is named, manualLoadWindow is not tried, even if the nib sets no window.
    ns::Nib::instantiateNibWithName(name, *this);
    return true;
}

void KLWindowMgr::checkWindowLoad()
{
    if (isWindowLoaded())
        windowDidLoad();
}

void KLWindowMgr::showWindow(ns::Object*)
{
    if (ns::Window* shown = window())
        shown->makeKeyAndOrderFront();
}

void KLWindowMgr::close()
{
    if (window_)
        window_->orderOut();
}
