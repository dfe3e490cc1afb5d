#include "video/KXConfVideoThumbnailViewBarController.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"

#include "ns/View.h"
#include "ns/Window.h"

bool KXConfVideoThumbnailViewBarController::isEmbed2MainWnd() const
{
    ns::View* strip = view();
    if (!strip || strip->frame() == ns::Rect() || strip->isHidden())
        return false;
    ns::Window* window = KXConfUIMgr::sharedMainWindow();
    return window && strip->window() == window;
}
