// KLSilentModeHelper: the silent-mode (waiting) view the meeting window
// shows in place of its videos while this client is held.
#include "participants/KLSilentModeHelper.h"

#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLSilentModeFrameView.h"

#include "ns/View.h"

void KLSilentModeHelper::createViewWithParentView(ns::View* parent)
{
    // Calling this again replaces the view: the old one is cleaned up and detached first, so the
    // parent does not keep a stale view beside the new one.
    if (silentView_) {
        silentView_->cleanUp();
        silentView_->removeFromSuperview();
    }
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // Without a layout manager or a parent the view starts with an empty rectangle.
    // showSilentModeView fits it to its parent before it appears.
    const ns::Rect frame = layout && parent ? layout->getMainViewResizingRect(parent->window()) : ns::Rect();
    auto view = ns::make<KLSilentModeFrameView>(frame);
    view->initWithFrame();
    view->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    silentView_ = view;
    if (parent)
        parent->addSubview(view);
    view->setHidden(true);
}

void KLSilentModeHelper::showSilentModeView()
{
    auto view = silentView_;
    if (!view)
        return;
    // A view created without a parent has no superview, so it keeps the frame it has.
    if (ns::View* parent = view->superview())
        view->setFrame(parent->bounds());
    // The content is refreshed while the view is still hidden, so old text does not show first.
    view->updateUI();
    view->setHidden(false);
}

void KLSilentModeHelper::hideSilentModeView()
{
    if (silentView_)
        silentView_->setHidden(true);
}

void KLSilentModeHelper::updateSilentUI()
{
    if (auto view = silentView_)
        view->updateUI();
}

void KLSilentModeHelper::verifyMyGuestRoleResult(bool verified)
{
    if (auto view = silentView_)
        view->verifyMyGuestRoleResult(verified);
}

ns::View* KLSilentModeHelper::silentView() const
{
    return silentView_.get();
}

ns::Window* KLSilentModeHelper::getCurrentWindow() const
{
    return silentView_ ? silentView_->window() : nullptr;
}

void KLSilentModeHelper::cleanUp()
{
    // The reference leaves the member before the teardown, so a call back into this helper
    // meanwhile finds no view, and a second cleanUp does nothing.
    if (auto view = std::move(silentView_)) {
        view->cleanUp();
        view->removeFromSuperview();
    }
}

void KLSilentModeHelper::relayoutUI()
{
    ns::View* parent = silentView_ ? silentView_->superview() : nullptr;
    if (parent)
        silentView_->setFrame(parent->bounds());
}
