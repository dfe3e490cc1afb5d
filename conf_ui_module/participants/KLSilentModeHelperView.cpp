// KLSilentModeHelper: the silent-mode (waiting) view the meeting window
// shows in place of its videos while this client is held.
#include "participants/KLSilentModeHelper.h"

#include "frame/layout/KXConfView.h"

#include "ns/View.h"
#include "tb/TouchBar.h"

void KLSilentModeHelper::createViewWithParentView(ns::View* parent)
{
    if (silentView_)
        silentView_->removeFromSuperview();
    auto view = ns::make<KXConfView>();
    view->setHidden(true);
    view->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    // The meeting window offers this bar while the user waits: the meeting's
    // controls do not apply there.
    auto bar = ns::make<tb::TouchBar>();
    bar->setCustomizationIdentifier(kSilentModeTouchBarIdentifier);
    view->setTouchBar(bar);
    silentView_ = view;
    if (!parent)
        return;
    view->setFrame(parent->bounds());
    parent->addSubview(view);
}

void KLSilentModeHelper::showSilentModeView()
{
    if (!silentView_)
        return;
    if (ns::View* parent = silentView_->superview())
        silentView_->setFrame(parent->bounds());
    silentView_->setHidden(false);
}

void KLSilentModeHelper::hideSilentModeView()
{
    if (silentView_)
        silentView_->setHidden(true);
}

void KLSilentModeHelper::cleanUp()
{
    if (auto view = std::move(silentView_))
        view->removeFromSuperview();
}

void KLSilentModeHelper::relayoutUI()
{
    ns::View* parent = silentView_ ? silentView_->superview() : nullptr;
    if (parent)
        silentView_->setFrame(parent->bounds());
}
