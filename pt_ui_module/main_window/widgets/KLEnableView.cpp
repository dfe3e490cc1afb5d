/*
 * Dims the view and gates its input with one flag.
 */
#include "main_window/widgets/KLEnableView.h"

KLEnableView::KLEnableView(ns::Rect frame) : ns::View(frame) {}

void KLEnableView::setEnable(bool enable)
{
    enable_ = enable;
    setAlphaValue(enable ? 1.0 : 0.5);
}

ns::View* KLEnableView::hitTest(ns::Point pointInSuperview)
{
    // Returning null here also rules out the subviews, which are never asked.
    if (!enable_)
        return nullptr;
    return ns::View::hitTest(pointInSuperview);
}

void KLEnableView::keyDown(ns::Event& event)
{
    if (enable_)
        ns::View::keyDown(event);
}
