#include "main_window/KXCMDWindow.h"

KXCMDWindow::KXCMDWindow(ns::Rect contentRect, uint64_t styleMask) : ns::Window(contentRect, styleMask)
{
    setClassName("KXCMDWindow");
}
