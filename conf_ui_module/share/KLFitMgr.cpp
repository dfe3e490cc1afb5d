#include "share/KLFitMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLFitToolbarWindow.h"
#include "toolbar/KLShortcuts.h"

#include "core/IRnxShareAPI.h"
#include "ns/Screen.h"

namespace {

void setEscForFitWindows(bool registered)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto shortcuts = ns::protect(registry ? registry->shortCutsMgr() : nullptr);
    if (!shortcuts)
        return;
    if (registered)
        shortcuts->registerEscHKForFitWindows();
    else
        shortcuts->unregisterEscHKForFitWindows();
}

} // namespace

KLFitMgr::~KLFitMgr()
{
    if (toolbarWindow_)
        toolbarWindow_->orderOut();
}

KLFitToolbarWindow* KLFitMgr::toolbarWindow()
{
    if (!toolbarWindow_)
        toolbarWindow_ = ns::make<KLFitToolbarWindow>();
    return toolbarWindow_.get();
}

bool KLFitMgr::isToolbarShowing() const
{
    return toolbarWindow_ && toolbarWindow_->isVisible();
}

void KLFitMgr::showFitWindow()
{
    auto protect = ns::protect(this);
    setEscForFitWindows(false);
    toolbarWindow()->orderFront();
    if (auto status = statusWindow_)
        status->orderFront();
}

void KLFitMgr::hideFitWindow()
{
    auto protect = ns::protect(this);
    if (toolbarWindow_)
        toolbarWindow_->orderOut();
    if (auto status = statusWindow_)
        status->orderOut();
    setEscForFitWindows(true);
}

void KLFitMgr::showToolbarWindow()
{
    auto protect = ns::protect(this);
    setEscForFitWindows(false);
    toolbarWindow()->orderFront();
}

void KLFitMgr::showToolbarWindowForNotify()
{
    showToolbarWindow();
}

void KLFitMgr::hideToolbarWindow()
{
    auto protect = ns::protect(this);
    setEscForFitWindows(false);
    if (toolbarWindow_)
        toolbarWindow_->orderOut();
}

void KLFitMgr::cleanUp()
{
    setEscForFitWindows(false);
    if (auto toolbar = toolbarWindow_) {
        toolbar->orderOut();
        toolbarWindow_.reset();
    }
}

bool KLFitMgr::isSendingSharePaused(bool* paused) const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    uint32_t value = 0;
    const bool answered = share && share->IsSendingSharePaused(value) != 0;
    const bool isPaused = answered && value != 0;
    if (paused)
        *paused = isPaused;
    return isPaused;
}

ns::Ref<ns::Screen> KLFitMgr::getFITScreen() const
{
    return statusWindow_ ? statusWindow_->screen() : nullptr;
}
