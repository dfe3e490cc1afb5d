/*
 * Finds which long-lived holders still refer to objects whose class comes from a given loaded
 * image. visit walks the holders and reports an anchor address with a description for each object;
 * inImageOf keeps the descriptions whose anchor lies in the same image as the address it was
 * given.
 */
#include "ns/HeldObjects.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/Menu.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/StatusBar.h"
#include "ns/StatusItem.h"
#include "ns/UserNotificationCenter.h"
#include "ns/Window.h"
#include "ns/WorkspaceNotifications.h"

#include <dlfcn.h>

namespace ns {

namespace {

// Returns the load address of the image containing the address, or null if no loaded image does.
const void* heldImageBase(const void* address)
{
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

} // namespace

void HeldObjects::visit(const Visitor& visitor)
{
    NotificationCenter::defaultCenter().visitHeld(visitor, "default notification centre");
    workspaceNotificationCenter().visitHeld(visitor, "workspace notification centre");
    for (const auto& note : UserNotificationCenter::defaultUserNotificationCenter().deliveredNotifications())
        visitor(anchorOf(note.get()), "user notification centre: delivered notification");
    if (Application* app = Application::sharedIfExists()) {
        for (const auto& window : app->windows())
            visitor(anchorOf(window.get()), "application: window " + window->title());
        visitor(anchorOf(app->mainMenu()), "application: main menu");
    }
    perform_detail::visitPendingPerforms(visitor);
    DistributedNotificationCenter::defaultCenter().visitHeld(visitor);
    RunLoop::main().visitHeld(visitor);
    // The bar holds its items weakly: one still alive is held by whoever
    // made it, so its target, menu and button count.
    for (const auto& item : StatusBar::systemStatusBar().statusItems()) {
        visitor(anchorOf(item->target()), "status bar: item's target");
        visitor(anchorOf(item->menu()), "status bar: item's menu");
        visitor(anchorOf(item->button()), "status bar: item's button");
    }
    // The pasteboard keeps data only (no owner objects), so it holds nothing
    // of a module's code.
}

std::vector<std::string> HeldObjects::inImageOf(const void* addressInImage, const std::function<void(const Visitor&)>& more)
{
    const void* image = heldImageBase(addressInImage);
    std::vector<std::string> found;
    if (!image)
        return found;
    // Absent targets, menus and buttons arrive as null anchors and are dropped here. Descriptions
    // are not made unique, so one can appear several times.
    const Visitor collect = [&](const void* anchor, const std::string& holder) {
        if (anchor && heldImageBase(anchor) == image)
            found.push_back(holder);
    };
    visit(collect);
    // Lets the caller report further holders through the same filter.
    if (more)
        more(collect);
    return found;
}

// Reads the object's first word, where the usual C++ ABIs keep the vtable pointer. The object
// itself is on the heap; its vtable lies in an image that holds its class.
const void* HeldObjects::anchorOf(const Object* object)
{
    return object ? *reinterpret_cast<const void* const*>(object) : nullptr;
}

} // namespace ns
