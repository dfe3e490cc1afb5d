/*
 * Hosts the tone row in a see-through borderless window and watches the application's mouse-down
 * events to close it. The monitor runs from set-up until cleanUp or destruction, including while
 * the window is hidden, so its handler tests visibility at each click.
 */
#include "chats/KLSkinToneWindow.h"

#include "chats/KLSkinToneView.h"

#include "ns/Application.h"
#include "ns/Event.h"

KLSkinToneWindow::KLSkinToneWindow(ns::Rect contentRect) : ns::Window(contentRect, ns::WindowStyleMask::Borderless) {}

KLSkinToneWindow::~KLSkinToneWindow()
{
    if (localMouseEventMonitor_)
        ns::Application::shared().removeMonitor(localMouseEventMonitor_.get());
    if (view_)
        view_->cleanUp();
}

ns::Ref<KLSkinToneWindow> KLSkinToneWindow::create(ns::Rect contentRect)
{
    auto window = ns::make<KLSkinToneWindow>(contentRect);
    window->initWithContentRect(contentRect);
    return window;
}

void KLSkinToneWindow::initWithContentRect(ns::Rect contentRect)
{
    setOpaque(false);
    setLevel(kLevel);
    setHasShadow(true);
    // The owner keeps this window and shows it again after a close, so closing must not release
    // it.
    setReleasedWhenClosed(false);
    view_ = KLSkinToneView::create(contentRect);
    setContentView(view_);
    addLocalMouseEvt();
}

void KLSkinToneWindow::addLocalMouseEvt()
{
    if (localMouseEventMonitor_)
        return;
    namespace mask = ns::EventMask;
    // The window holds the monitor, so the handler refers back weakly to avoid a cycle.
    const ns::Weak<KLSkinToneWindow> weak = ns::weakRef(this);
    localMouseEventMonitor_ = ns::Application::shared().addLocalMonitorForEvents(
        mask::LeftMouseDown | mask::RightMouseDown | mask::OtherMouseDown,
        [weak](ns::Ref<ns::Event> event) -> ns::Ref<ns::Event> {
            auto self = weak.lock();
            if (self && event && self->isVisible() && event->window() != self.get())
                self->close();
            return event;
        });
}

void KLSkinToneWindow::cleanUp()
{
    // Moving the monitor out of the member keeps the destructor from removing it a second time.
    if (auto monitor = std::move(localMouseEventMonitor_))
        ns::Application::shared().removeMonitor(monitor.get());
    setContentView(nullptr);
    if (auto view = std::move(view_))
        view->cleanUp();
}
