/*
 * Sends the mouse events seen by an application-local and a global monitor through one routing
 * function, which picks the receivers by event type and sharing state. Both monitor blocks hold a
 * weak reference to the manager, so an event that arrives after it has gone is ignored. Routing
 * looks the receivers up afresh for each event and skips those that do not exist. Installing first
 * removes the earlier pair, and destruction removes whatever is still installed.
 */
#include "frame/entry/KLEventMonitorMgr.h"

#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KXMenuWindowController.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool eventMonitorTypeIn(ns::EventType type, std::initializer_list<ns::EventType> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

KLEventMonitorMgr::~KLEventMonitorMgr()
{
    removeEventMonitor();
}

void KLEventMonitorMgr::addEventMonitor()
{
    // A second installation without a removal would leave the first pair
    // routing every event twice, and alive past the module.
    removeEventMonitor();
    ns::Application& app = ns::Application::shared();
    ns::Weak<KLEventMonitorMgr> weakSelf = ns::weakRef(this);
    localMonitor_ = app.addLocalMonitorForEvents(kLocalMask, [weakSelf](ns::Ref<ns::Event> event) {
        if (auto self = weakSelf.lock())
            self->HandleMouseEvent(event.get());
        // Handing the event back lets it travel on to its window; returning null from a local
        // monitor would swallow it.
        return event;
    });
    globalMonitor_ = app.addGlobalMonitorForEvents(kGlobalMask, [weakSelf](const ns::Event& event) {
        if (auto self = weakSelf.lock())
            self->HandleMouseEvent(const_cast<ns::Event*>(&event));
    });
}

void KLEventMonitorMgr::removeEventMonitor()
{
    ns::Application& app = ns::Application::shared();
    // The monitor is moved out of the member before it is removed, so a second call finds the
    // member empty and does nothing.
    if (auto local = std::move(localMonitor_))
        app.removeMonitor(local.get());
    if (auto global = std::move(globalMonitor_))
        app.removeMonitor(global.get());
}

void KLEventMonitorMgr::HandleMouseEvent(ns::Event* event)
{
    if (!event)
        return;
    // Holds this object until routing ends, even if a receiver drops the last other reference to
    // it.
    auto protect = ns::protect(this);
    auto ui = ns::protect(KXConfUIMgr::sharedUIMgr());
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    auto share = ns::protect(ui ? ui->shareMgr() : nullptr);
    auto remote = ns::protect(share ? share->getRemoteControlMgr() : nullptr);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();

    const bool controlled = remote && remote->amIControllingShareSource(uint32_t(helper->getMyUserID()));
    const bool sending = helper->isSendingSharing();
    const bool receiving = helper->isReceivingSharing();

    if (sending && !controlled && remote)
        remote->receiveEvent(*event);
    if ((sending || receiving) && ui) {
        // The sharing toolbar and the annotations get the event whatever its type, as long as a
        // share is sent or received.
        if (auto fit = ns::protect(share ? share->getFitMgr() : nullptr))
            fit->receiveEvent(*event);
        // A copy: a receiver may change the registry's list.
        const auto annotations = ui->annotationMgrArray();
        for (const auto& annotation : annotations) {
            if (annotation)
                annotation->receiveEvent(*event);
        }
    }

    using T = ns::EventType;
    const T type = event->type();
    auto toolbar = ns::protect(main ? main->toolbarController() : nullptr);
    // A left mouse up is not in this list, though the toolbar parts below do get it. A right mouse
    // up during a received share reaches the sharing toolbar, annotations, menu, button container
    // and toolbar view, but not the main UI manager.
    if (eventMonitorTypeIn(type, {T::LeftMouseDown, T::RightMouseDown, T::RightMouseUp, T::OtherMouseDown,
                                  T::OtherMouseUp})) {
        if (auto menu = ns::protect(KXMenuWindowController::sharedMenuWindowController()))
            menu->receiveEvent(*event);
    }
    if (eventMonitorTypeIn(type, {T::LeftMouseDown, T::LeftMouseUp, T::RightMouseDown, T::RightMouseUp,
                                  T::OtherMouseDown, T::OtherMouseUp}) &&
        toolbar) {
        if (auto container = ns::protect(toolbar->buttonContainer()))
            container->receiveEvent(*event);
        if (auto view = ns::protect(toolbar->toolbarView()))
            view->receiveEvent(*event);
    }
    if (type == T::MouseMoved) {
        if (toolbar)
            toolbar->receiveEvent(*event);
        if (main)
            main->receiveEvent(*event);
        if (share)
            share->receiveEvent(*event);
    }
    // Moves were handled above and are not in this list, so the main UI manager gets an event once
    // at most.
    if (eventMonitorTypeIn(type, {T::LeftMouseDown, T::LeftMouseUp, T::LeftMouseDragged}) && main)
        main->receiveEvent(*event);
}
