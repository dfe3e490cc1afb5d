#include "video/KXFloatVideoPListWindow.h"

#include "ns/View.h"

KXFloatVideoPListWindow::KXFloatVideoPListWindow(ns::Rect frame)
    : ns::Window(frame, ns::WindowStyleMask::Borderless | ns::WindowStyleMask::NonactivatingPanel)
{
    setLevel(ns::WindowLevel::Floating);
    setReleasedWhenClosed(false);
    setHasShadow(true);
}

void KXFloatVideoPListWindow::cleanUp()
{
    removePlistView();
    orderOut();
}

void KXFloatVideoPListWindow::addPListView(const ns::Ref<ns::View>& view)
{
    if (!view)
        return;
    plistView_ = view;
    view->setFrameOrigin(ns::Point(0, 0));
    if (ns::View* content = contentView())
        content->addSubview(view);
}

void KXFloatVideoPListWindow::removePlistView()
{
    if (auto view = std::move(plistView_)) {
        if (view->window() == this)
            view->removeFromSuperview();
    }
}

void KXFloatVideoPListWindow::hideWindow(bool hide)
{
    if (hide)
        orderOut();
    else
        orderFront();
}

void KXFloatVideoPListWindow::onHideVideos(bool hide)
{
    hideWindow(hide);
}

void KXFloatVideoPListWindow::onFrameChanged(ns::Rect rect)
{
    setFrame(rect, true);
}
