#include "toolbar/KLQuickStartMgr.h"

#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"

#include "ns/View.h"

#include <utility>

namespace {

// The identifier a user's tools (and the scenarios) find the panel by.
constexpr const char* kQuickStartViewID = "quickStartView";

} // namespace

KLQuickStartMgr::~KLQuickStartMgr() = default;

void KLQuickStartMgr::initWithParentView(ns::View* parent)
{
    if (view_)
        return;
    auto view = ns::make<ns::View>();
    view->setIdentifier(kQuickStartViewID);
    view->setHidden(true);
    view_ = view;
    if (parent)
        parent->addSubview(view);
}

void KLQuickStartMgr::cleanUp()
{
    showing_ = false;
    if (auto view = std::exchange(view_, nullptr))
        view->removeFromSuperview();
}

void KLQuickStartMgr::showQuickStart()
{
    if (showing_)
        return;
    showing_ = true;
    auto protect = ns::protect(this);
    updateUI();
    relayoutUI();
    if (view_)
        view_->setHidden(false);
    // Unpinning and steering a far-end camera mean nothing over quick start.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    auto toolbar = ns::protect(main ? main->toolbarController() : nullptr);
    if (!toolbar)
        return;
    toolbar->hideUnlockButton();
    if (auto buttons = ns::protect(toolbar->buttonContainer()))
        buttons->hideCameraButton();
}

void KLQuickStartMgr::hideQuickStart()
{
    if (!showing_)
        return;
    showing_ = false;
    if (view_)
        view_->setHidden(true);
}

void KLQuickStartMgr::relayoutUI()
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (view_ && layout)
        view_->setFrame(layout->getQuickStartViewResizingRect(view_->window()));
}
