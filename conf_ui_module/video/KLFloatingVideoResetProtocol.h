#pragma once
// KLFloatingVideoResetProtocol: what the floating video window offers the
// views inside it: the resize grip asks for a new frame and tells when its
// drag ends, and the single video passes the window's hover on to the grip.
// The window answers it; every operation may be ignored.

#include "ns/Geometry.h"

class KLFloatingVideoResetProtocol {
public:
    virtual ~KLFloatingVideoResetProtocol() = default;
    // The grip was dragged: the window takes the proposed frame, fitted to
    // 16:9; from is the window's frame when the drag began.
    virtual void drag2Frame(ns::Rect /*proposed*/, ns::Rect /*from*/) {}
    // The grip's drag ended.
    virtual void stopDragging() {}
    // The grip is drawn (YES) while the pointer is over the window.
    virtual void showDraggingArea(bool) {}
};
