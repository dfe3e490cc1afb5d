/*
 * Snaps a moved list window to a screen edge and keeps other list frames on the screen.
 * windowDidMove picks an edge from the window's distances to the inset screen, then a frame is
 * sized, placed and clamped for that edge and sent through the thumbnail controller. isDocking_
 * blocks a second docking while one runs, and isDragging_ switches off correctWindowFrame. The
 * window pointer is not owned, so it must be cleared with cleanup before the window goes.
 */
#include "video/KLFloatingUserListWindowHelper.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "video/KXFloatVideoPListWindow.h"

#include "ns/Screen.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

bool floatListDockIsVertical(int type)
{
    return type == KLFloatingUserListWindowHelper::kDockLeft || type == KLFloatingUserListWindowHelper::kDockRight;
}

double floatListDockTop(const ns::Rect& r)
{
    return r.origin.y + r.size.height;
}

double floatListDockRight(const ns::Rect& r)
{
    return r.origin.x + r.size.width;
}

} // namespace

void KLFloatingUserListWindowHelper::initWindow(KXFloatVideoPListWindow* window)
{
    myWindow_ = window;
    isDocking_ = false;
    isVerticalLayout_ = false;
    isDragging_ = false;
}

void KLFloatingUserListWindowHelper::cleanup()
{
    myWindow_ = nullptr;
    isDocking_ = false;
    isVerticalLayout_ = false;
    isDragging_ = false;
}

void KLFloatingUserListWindowHelper::windowDidMove()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
    dockUserListWindow(checkIfNeedDockingType());
}

ns::Rect KLFloatingUserListWindowHelper::getDraggingScreenFrame() const
{
    ns::Ref<ns::Screen> screen = myWindow_ ? myWindow_->screen() : nullptr;
    // A window that is on no screen borrows the main window's. With neither, the result is an
    // empty rect.
    if (!screen) {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        screen = main ? main->getWindowScreen() : nullptr;
    }
    return screen ? screen->frame() : ns::Rect();
}

int KLFloatingUserListWindowHelper::checkIfNeedDockingType() const
{
    if (!myWindow_)
        return kDockNone;
    const ns::Rect w = myWindow_->frame();
    // Distances are measured to the screen shrunk by 50 points a side, so they are negative once
    // the window passes the margin. On a 1440 x 900 screen at (0, 0), a 200 x 400 list at (30,
    // 300) gives left -20, right 1160, top 150 and bottom 250, and docks left.
    const ns::Rect s = ns::insetRect(getDraggingScreenFrame(), kDockingMargin, kDockingMargin);
    // In order of preference: the first edge at the smallest distance wins.
    const std::array<std::pair<double, int>, 4> distances = {{
        {std::trunc(w.origin.x - s.origin.x), kDockLeft},
        {std::trunc(floatListDockRight(s) - floatListDockRight(w)), kDockRight},
        {std::trunc(floatListDockTop(s) - floatListDockTop(w)), kDockTop},
        {std::trunc(w.origin.y - s.origin.y), kDockBottom},
    }};
    double m = distances[0].first;
    for (const auto& d : distances)
        m = std::min(m, d.first);
    // Truncation makes a distance of -0.5 count as zero, so the window must be a full point past
    // the margin to dock.
    if (m >= 0)
        return kDockNone;
    // The exact comparison holds because m is a copy of one of these values. On a tie, such as
    // left and bottom both at -20, the earlier entry wins.
    for (const auto& d : distances)
        if (d.first == m)
            return d.second;
    return kDockNone;
}

ns::Size KLFloatingUserListWindowHelper::getSize4Docking(int type) const
{
    return myWindow_ ? myWindow_->getPListViewSize(floatListDockIsVertical(type)) : ns::Size();
}

ns::Rect KLFloatingUserListWindowHelper::calcDockingWindowFrame(ns::Rect f, int type) const
{
    // The size is that of the layout the edge calls for, which may differ from the window's
    // current one. The list sits flush with the docked edge and otherwise keeps its old left or
    // top edge. Origins are at the bottom, so keeping a top of 700 with a new height of 500 means
    // y = 200.
    const ns::Size size = getSize4Docking(type);
    const ns::Rect s = getDraggingScreenFrame();
    ns::Point origin;
    switch (type) {
    case kDockLeft:
        origin = ns::Point(s.origin.x, floatListDockTop(f) - size.height);
        break;
    case kDockTop:
        origin = ns::Point(f.origin.x, floatListDockTop(s) - size.height);
        break;
    case kDockRight:
        origin = ns::Point(floatListDockRight(s) - size.width, floatListDockTop(f) - size.height);
        break;
    case kDockBottom:
        origin = ns::Point(f.origin.x, s.origin.y);
        break;
    default:
        origin = ns::Point(f.origin.x, floatListDockTop(f) - size.height);
        break;
    }
    return ns::Rect(origin, size);
}

ns::Rect KLFloatingUserListWindowHelper::constrainWindowInCurScreen(ns::Rect r, int type) const
{
    const ns::Rect s = getDraggingScreenFrame();
    const double w = r.size.width;
    const double h = r.size.height;
    // Only the position is changed, not the size. The right and top tests come last, so they win
    // when the list is larger than the screen.
    double x = std::max(s.origin.x, r.origin.x);
    if (x + w > floatListDockRight(s))
        x = floatListDockRight(s) - w;
    double y = std::max(s.origin.y, r.origin.y);
    if (y + h > floatListDockTop(s))
        y = floatListDockTop(s) - h;
    // A docked list keeps clear of the two edges it runs towards.
    if (floatListDockIsVertical(type)) {
        // When both gaps do not fit, the top one is kept: a column 850 high on a screen 900 high
        // first gets y = 50, then 900 - 850 - 50 = 0.
        y = std::max(s.origin.y + kDockingMargin, y);
        if (y + h > floatListDockTop(s) - kDockingMargin)
            y = floatListDockTop(s) - h - kDockingMargin;
    } else if (type == kDockTop || type == kDockBottom) {
        x = std::max(s.origin.x + kDockingMargin, x);
        if (x + w > floatListDockRight(s) - kDockingMargin)
            x = floatListDockRight(s) - w - kDockingMargin;
    }
    return ns::Rect(x, y, w, h);
}

void KLFloatingUserListWindowHelper::dockUserListWindow(int type)
{
    if (type == kDockNone || isDocking_ || !myWindow_)
        return;
    auto protect = ns::protect(this);
    // Set before the frame is sent, since moving the window may lead back here; the nested call
    // then returns at once.
    isDocking_ = true;
    isVerticalLayout_ = floatListDockIsVertical(type);
    // Placing comes before clamping, because the placed frame can still reach past the screen
    // along the edge it docks to.
    const ns::Rect docked = constrainWindowInCurScreen(calcDockingWindowFrame(myWindow_->frame(), type), type);
    // The frame goes the way of every strip command, down to the window.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto strip = ns::protect(registry ? registry->thumbnailController() : nullptr))
        strip->dockUserListWindow(docked);
    isDocking_ = false;
}

ns::Rect KLFloatingUserListWindowHelper::correctWindowFrame(ns::Rect r, bool vertical) const
{
    if (isDragging_)
        return r;
    ns::Rect s = getDraggingScreenFrame();
    // Only the ends of the list get the margin. A 600 x 100 row at (10, 20) on a 1440 x 900 screen
    // moves to (50, 20): x is pushed in, y may stay close to the edge.
    s = vertical ? ns::insetRect(s, 0, kDockingMargin) : ns::insetRect(s, kDockingMargin, 0);
    if (ns::containsRect(s, r))
        return r;
    r.origin.x = std::max(r.origin.x, s.origin.x);
    r.origin.y = std::max(r.origin.y, s.origin.y);
    if (r.origin.y + r.size.height > floatListDockTop(s))
        r.origin.y = floatListDockTop(s) - r.size.height;
    if (r.origin.x + r.size.width > floatListDockRight(s))
        r.origin.x = floatListDockRight(s) - r.size.width;
    return r;
}
