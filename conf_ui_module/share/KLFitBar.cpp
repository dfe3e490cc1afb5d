/*
 * Ties one status window to a meeting window and passes show, hide, move and level requests on to
 * it. Attaching first checks that the window is not attached yet and that its type may show, then
 * marks it, places it and shows it; detaching clears the mark and hides it. After cleanUp there is
 * no status window, and until another is set the calls do nothing or give an empty answer.
 */
#include "share/KLFitBar.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KXConfSharingMainViewController.h"

#include "ns/Window.h"

KLFitBar::KLFitBar(ns::Window* attachedWindow, int type) : type_(type)
{
    fitWindow_ = ns::make<KLFitStatusWindow>(type);
    fitWindow_->setAttachedWindow(attachedWindow);
}

KLFitBar::~KLFitBar()
{
    cleanUp();
}

ns::Window* KLFitBar::parentWindow() const
{
    return fitWindow_ ? fitWindow_->attachedWindow() : nullptr;
}

void KLFitBar::setFitWindow(ns::Ref<KLFitStatusWindow> window)
{
    // Read before the old status window is cleaned up, because that window is the one that knows
    // the meeting window.
    ns::Window* attached = parentWindow();
    if (fitWindow_)
        fitWindow_->cleanUp();
    fitWindow_ = std::move(window);
    if (fitWindow_)
        fitWindow_->setAttachedWindow(attached);
}

bool KLFitBar::canAttachStatusWndWithType(int type) const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!fitWindow_ || !registry || !registry->shareMgr())
        return false;
    ns::Window* attached = fitWindow_->attachedWindow();
    // attachedWindow is the window to hang from, parentWindow the one it hangs from now; when they
    // match it is attached already.
    if (attached && fitWindow_->parentWindow() == attached)
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    switch (type) {
    case 3:
        return helper->isReceivingComputerAudio();
    case 1:
        return helper->isSendingComputerAudio();
    case 0: {
        KXConfSharingMainViewController* controller = fitWindow_->getCurrentSharingViewController();
        // A sharing user id of 0 counts as nobody's share.
        return controller && controller->getShareViewUserId() != 0;
    }
    // Types without a case, such as 2, need only pass the checks above.
    default:
        return true;
    }
}

void KLFitBar::attachStatusWnd()
{
    if (!fitWindow_ || !canAttachStatusWndWithType(fitWindow_->fitbarType()))
        return;
    auto keep = ns::protect(fitWindow_.get());
    // Marked and placed before it shows, so that it does not appear at an old position first.
    fitWindow_->setNeedAttachShareWnd(true);
    fitWindow_->setFrame(getStatusWindowFrame(), false);
    showStatusWnd();
}

void KLFitBar::detachStatusWnd()
{
    if (!fitWindow_)
        return;
    auto keep = ns::protect(fitWindow_.get());
    fitWindow_->setNeedAttachShareWnd(false);
    fitWindow_->hideAsChildWnd(true);
}

ns::Rect KLFitBar::getStatusWindowFrame() const
{
    ns::Window* attached = parentWindow();
    if (!fitWindow_ || !attached)
        return ns::Rect();
    const ns::Rect parent = attached->frame();
    const double width = fitWindow_->getWindowWidth();
    const double height = fitWindow_->frame().size.height;
    // Screen coordinates grow upwards, so the top edge is origin plus height. A 300 x 40 status
    // window over a parent at (100, 50) sized 1200 x 800 goes to (550, 810).
    return ns::Rect(float(parent.origin.x + (parent.size.width - width) / 2),
                    float(parent.origin.y + parent.size.height - height), float(width), float(height));
}

void KLFitBar::showStatusWnd()
{
    if (fitWindow_)
        fitWindow_->showAsChildWnd();
}

void KLFitBar::hideStatusWnd()
{
    if (fitWindow_)
        fitWindow_->hideAsChildWnd(false);
}

bool KLFitBar::isStatusWndVisible() const
{
    return fitWindow_ && fitWindow_->isStatusWndVisible();
}

bool KLFitBar::isStatusWndSyncWithToolbar() const
{
    return fitWindow_ && fitWindow_->isStatusWndSyncWithToolbar();
}

void KLFitBar::updatePositionByParentWnd()
{
    if (fitWindow_)
        fitWindow_->updatePositionByParentWnd();
}

void KLFitBar::updateStatusWndLevel()
{
    if (fitWindow_)
        fitWindow_->updateWindowLevel();
}

void KLFitBar::showNewViewShareTipByUserId(uint32_t userId)
{
    if (auto window = fitWindow_)
        window->showNewViewShareTipByUserId(userId);
}

void KLFitBar::cleanUp()
{
    if (!fitWindow_)
        return;
    // Taken out of the member first: calls arriving during the close see no window, and a second
    // cleanUp, such as the destructor's, returns at once.
    auto window = std::move(fitWindow_);
    window->cleanUp();
    window->close();
}
