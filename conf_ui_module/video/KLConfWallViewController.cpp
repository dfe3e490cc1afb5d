#include "video/KLConfWallViewController.h"

#include "frame/loader/KXConfMainWindow.h"

#include "ns/View.h"

ns::Size KLConfWallViewController::getBaseViewSize()
{
    return KXConfMainWindow::getBaseContentSize();
}

ns::Window* KLConfWallViewController::getCurrentWindow() const
{
    ns::View* root = view();
    return root ? root->window() : nullptr;
}
