/*
 * Sets the notice panel up as non-opaque and unmovable; its level comes from the helper or,
 * without one, from kPopUpLevel.
 */
#include "main_window/KXHUDWindow.h"

#include "utility/KXPTUtilHelper.h"

KXHUDWindow::KXHUDWindow(ns::Rect contentRect) : ns::Panel(contentRect, ns::WindowStyleMask::NonactivatingPanel)
{
    setClassName("KXHUDWindow");
    setOpaque(false);
    setAlphaValue(1.0);
    setMovable(false);
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    setLevel(util ? util->getPopUpWindowLevel() : KXPTUtilHelper::kPopUpLevel);
}
