// What the UI's process-wide singletons hold, added to ns::HeldObjects when
// this library loads: the foundation walks them without including the UI.

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/HeldObjects.h"
#include "ns/Menu.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/StatusBar.h"
#include "ns/StatusItem.h"
#include "ns/UserNotificationCenter.h"
#include "ns/Window.h"
#include "ns/WorkspaceNotifications.h"

namespace ns {

namespace {

void visitUIHolders(const HeldObjects::Visitor& visitor)
{
    workspaceNotificationCenter().visitHeld(visitor, "workspace notification centre");
    for (const auto& note : UserNotificationCenter::defaultUserNotificationCenter().deliveredNotifications())
        visitor(HeldObjects::anchorOf(note.get()), "user notification centre: delivered notification");
    if (Application* app = Application::sharedIfExists()) {
        for (const auto& window : app->windows())
            visitor(HeldObjects::anchorOf(window.get()), "application: window " + window->title());
        visitor(HeldObjects::anchorOf(app->mainMenu()), "application: main menu");
    }
    // The bar holds its items weakly: one still alive is held by whoever
    // made it, so its target, menu and button count.
    for (const auto& item : StatusBar::systemStatusBar().statusItems()) {
        visitor(HeldObjects::anchorOf(item->target()), "status bar: item's target");
        visitor(HeldObjects::anchorOf(item->menu()), "status bar: item's menu");
        visitor(HeldObjects::anchorOf(item->button()), "status bar: item's button");
    }
    ModalResponder::visitHeld(visitor);
    // The pasteboard keeps data only (no owner objects), so it holds nothing
    // of a module's code.
}

[[maybe_unused]] const bool uiHoldersAdded = (HeldObjects::addHolders(visitUIHolders), true);

} // namespace

} // namespace ns
