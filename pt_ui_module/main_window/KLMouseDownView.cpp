/*
 * Claims a point inside the frame in hitTest, then has mouseDown run the inherited handling before
 * it performs the action on the target.
 */
#include "main_window/KLMouseDownView.h"

#include "ns/Value.h"

KLMouseDownView::KLMouseDownView(ns::Rect frame) : KLBaseView(frame) {}

KLMouseDownView::~KLMouseDownView()
{
    KLMouseDownView::cleanUp();
}

void KLMouseDownView::setTarget(ns::Object* target)
{
    target_ = target ? target->weakSelf() : ns::Weak<ns::Object>();
}

void KLMouseDownView::mouseDown(ns::Event& event)
{
    // The inherited handling or the action may release this view, so it is held until the method
    // returns; the target is looked up afterwards, in case it went away meanwhile.
    auto protect = ns::protect(this);
    KLBaseView::mouseDown(event);
    ns::Ref<ns::Object> target = target_.lock();
    if (!target || action_.empty() || !target->respondsTo(action_))
        return;
    target->perform(action_, ns::Value(self()));
}

ns::View* KLMouseDownView::hitTest(ns::Point pointInSuperview)
{
    // The frame is the bounds as the superview sees them.
    if (!isHidden() && ns::pointInRect(pointInSuperview, frame()))
        return this;
    return KLBaseView::hitTest(pointInSuperview);
}

void KLMouseDownView::cleanUp()
{
    KLBaseView::cleanUp();
    target_.reset();
    action_.clear();
}
