#pragma once
// KLFloatingUserListWindowHelper: docking of the floating thumbnail list.
// When the user drops the list window past a 50-point margin near a screen
// edge, it snaps to that edge (left, right, top, bottom in that order of
// preference), becomes a column (left, right) or a row (top, bottom) of
// the list's natural size, and keeps 50 points from the two edges it runs
// along; every other list frame is kept on its screen. The docking frame
// travels through the strip's controller to the window, as every strip
// command does. Owned by the floating window (not retained back); main
// thread only; the window calls cleanup before releasing it.

#include "ns/Geometry.h"
#include "ns/Object.h"

class KXFloatVideoPListWindow;

class KLFloatingUserListWindowHelper : public ns::Object {
public:
    enum KLDockingType : int { kDockNone = 0, kDockLeft = 1, kDockTop = 2, kDockRight = 3, kDockBottom = 4 };
    // How far inside a screen's edges a list may lie without docking.
    static constexpr double kDockingMargin = 50;

    void initWindow(KXFloatVideoPListWindow* window);
    void cleanup();

    // --- The window's mouse --------------------------------------------------------

    void mouseDown() { isDragging_ = true; }
    void mouseUp() { isDragging_ = false; }
    bool isDragging() const { return isDragging_; }
    // A manual move of the list window ended: the recording's layout is
    // refreshed and the window docks where it was dropped.
    void windowDidMove();

    // --- Docking ---------------------------------------------------------------------

    // The edge the window was dropped beyond, or none.
    int checkIfNeedDockingType() const;
    // Docks to the edge (nothing for none or while a docking runs).
    void dockUserListWindow(int type);
    ns::Size getSize4Docking(int type) const;
    ns::Rect calcDockingWindowFrame(ns::Rect frame, int type) const;
    ns::Rect constrainWindowInCurScreen(ns::Rect rect, int type) const;
    // A list frame kept inside the screen, 50 points from the edges a
    // column (top, bottom) or a row (left, right) runs towards; unchanged
    // while the user drags.
    ns::Rect correctWindowFrame(ns::Rect rect, bool vertical) const;
    // The window's screen's frame, else the meeting window's screen's.
    ns::Rect getDraggingScreenFrame() const;

    bool isDocking() const { return isDocking_; }
    void setIsDocking(bool docking) { isDocking_ = docking; }
    bool isVerticalLayout() const { return isVerticalLayout_; }

private:
    bool isDocking_ = false;
    bool isVerticalLayout_ = false;
    bool isDragging_ = false;
    KXFloatVideoPListWindow* myWindow_ = nullptr;
};
