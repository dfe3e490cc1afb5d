#include "share/KLFitBar.h"

#include "share/KLFitStatusWindow.h"

#include "ns/Window.h"

KLFitBar::KLFitBar(ns::Window* parent, int type, bool sharing)
    : parent_(parent ? parent->weak_from_this() : std::weak_ptr<ns::Object>()), type_(type), sharing_(sharing)
{
}

ns::Window* KLFitBar::parentWindow() const
{
    return static_cast<ns::Window*>(parent_.lock().get());
}

void KLFitBar::showStatusWnd()
{
    ns::Window* parent = parentWindow();
    auto status = fitWindow_;
    if (!parent || !status)
        return;
    auto keptParent = ns::protect(parent);
    updateStatusWndLevel();
    updatePositionByParentWnd();
    // Ordered in with the meeting window, now or when it shows.
    parent->addChildWindow(status, ns::WindowOrderingMode::Above);
}

void KLFitBar::hideStatusWnd()
{
    auto status = fitWindow_;
    if (!status)
        return;
    if (ns::Window* parent = parentWindow())
        parent->removeChildWindow(status.get());
    status->orderOut();
}

void KLFitBar::updatePositionByParentWnd()
{
    ns::Window* parent = parentWindow();
    auto status = fitWindow_;
    if (!parent || !status)
        return;
    const ns::Rect content = parent->contentRectForFrameRect(parent->frame());
    const ns::Size size = status->frame().size;
    const double x = content.origin.x + (content.size.width - size.width) / 2;
    const double y = content.origin.y + content.size.height - size.height;
    status->setFrame(ns::Rect(x, y, size.width, size.height), false);
}

void KLFitBar::updateStatusWndLevel()
{
    ns::Window* parent = parentWindow();
    if (!parent || !fitWindow_)
        return;
    fitWindow_->setLevel(parent->level() + 1);
}
