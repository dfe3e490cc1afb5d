/*
 * Runs the base handling first, then calls setHovered(false) only while hovered, so subclasses
 * hear no repeated leave.
 */
#include "KCommonUI/KLTrackingViewOutSide.h"

void KLTrackingViewOutSide::viewWillMoveToWindow(ns::Window* window)
{
    KLTrackingView::viewWillMoveToWindow(window);
    if (isHovered())
        setHovered(false);
}

void KLTrackingViewOutSide::viewDidHide()
{
    KLTrackingView::viewDidHide();
    if (isHovered())
        setHovered(false);
}
