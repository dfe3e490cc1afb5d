#include "share/KLFitMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLFitToolbarWindow.h"
#include "share/KXConfSendingSharingController.h"
#include "toolbar/KLShortcuts.h"

#include "core/IRnxShareAPI.h"
#include "ns/Screen.h"

#include <cmath>

namespace {

// The status window's kind while I send a share.
constexpr int kSendingStatusType = 0;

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
    showSendingStatusWindow();
}

void KLFitMgr::showSendingStatusWindow()
{
    if (!statusWindow_) {
        statusWindow_ = ns::make<KLFitStatusWindow>(kSendingStatusType);
        // Above every window, like the toolbar it belongs to.
        statusWindow_->setLevel(ns::WindowLevel::Floating);
    }
    auto status = statusWindow_;
    // Least form: the placement and docking of the floating controls are
    // not built; the pill hangs from the top of the shared screen's visible
    // area, centred.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfSendingSharingController* sending = registry ? registry->sharingSendingController() : nullptr;
    ns::Ref<ns::Screen> screen = sending ? sending->getSharedScreen() : nullptr;
    if (!screen)
        screen = ns::Screen::mainScreen();
    if (screen) {
        const ns::Rect area = screen->visibleFrame();
        const ns::Size size = status->frame().size;
        status->setFrameOrigin(ns::Point(std::floor(area.origin.x + (area.size.width - size.width) / 2),
                                         area.origin.y + area.size.height - size.height));
    }
    status->orderFront();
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
    if (auto status = statusWindow_)
        status->orderOut();
}

void KLFitMgr::cleanUp()
{
    setEscForFitWindows(false);
    if (auto toolbar = toolbarWindow_) {
        toolbar->orderOut();
        toolbarWindow_.reset();
    }
    if (auto status = std::move(statusWindow_)) {
        status->orderOut();
        status->cleanUp();
    }
}

void KLFitMgr::sendingSharePausedWithReason(int reason)
{
    sendingSharePaused_ = true;
    sendingSharePausedReason_ = reason;
    updateUI();
}

void KLFitMgr::sendingShareResumed()
{
    sendingSharePaused_ = false;
    updateUI();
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
