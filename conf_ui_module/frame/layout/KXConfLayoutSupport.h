#pragma once
// What both halves of the layout manager (main window and gallery
// geometry) ask of the meeting: the state queries, whether the meeting
// window is in full screen, and a window's screen frame.

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "ns/Geometry.h"
#include "ns/Screen.h"
#include "ns/Window.h"

namespace kxlayout {

inline KXConfHelper& helper()
{
    return *KXConfHelper::sharedConfHelper();
}

inline bool mainFullScreen()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isFullScreen();
}

// Zero without a window or screen.
inline ns::Rect screenFrameOf(ns::Window* window)
{
    auto screen = window ? window->screen() : nullptr;
    return screen ? screen->frame() : ns::Rect();
}

} // namespace kxlayout
