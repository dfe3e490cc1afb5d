/*
 * Slides the window sideways along the menu bar while the pointer drags this view. mouseDown
 * stores the pointer and window positions, and mouseDragged works from that pair each time, so
 * rounding does not add up over a drag.
 */
#include "home/KLDirectShareBgView.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/Screen.h"
#include "ns/Window.h"

#include <cmath>

namespace {

double directShareMenuBarHeight()
{
    if (!ns::Menu::menuBarVisible())
        return 0;
    ns::Menu* menu = ns::Application::shared().mainMenu();
    return menu ? std::floor(menu->menuBarHeight()) : 0;
}

} // namespace

double KLDirectShareBgView::barOriginY(const ns::Rect& screenFrame, double height)
{
    // y grows upwards: a 900 point screen at 0, a 24 point menu bar and a height of 40 give 836.
    return screenFrame.origin.y + screenFrame.size.height - height - directShareMenuBarHeight();
}

void KLDirectShareBgView::mouseDown(ns::Event&)
{
    startPoint_ = ns::Event::mouseLocation();
    if (ns::Window* win = window())
        startRect_ = win->frame();
}

void KLDirectShareBgView::mouseDragged(ns::Event&)
{
    ns::Window* win = window();
    if (!win)
        return;
    ns::Ref<ns::Screen> screen = win->screen();
    if (!screen)
        screen = ns::Screen::mainScreen();
    if (!screen)
        return;
    const ns::Rect area = screen->frame();
    const ns::Point mouse = ns::Event::mouseLocation();
    ns::Rect frame = win->frame();
    double x = startRect_.origin.x + std::floor(mouse.x - startPoint_.x);
    if (x < area.origin.x)
        x = area.origin.x;
    // On a screen from 0 to 1440, a bar 300 wide stops at x = 1140.
    if (x + frame.size.width > area.origin.x + area.size.width)
        x = area.origin.x + area.size.width - frame.size.width;
    frame.origin.x = x;
    frame.origin.y = barOriginY(area, frame.size.height);
    win->setFrame(frame, true);
}
