#include "ns/HeldObjects.h"

#include "ns/Application.h"
#include "ns/Menu.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/UserNotificationCenter.h"
#include "ns/Window.h"
#include "ns/WorkspaceNotifications.h"

#include <dlfcn.h>

namespace ns {

namespace {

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
}

std::vector<std::string> HeldObjects::inImageOf(const void* addressInImage)
{
    const void* image = heldImageBase(addressInImage);
    std::vector<std::string> found;
    if (!image)
        return found;
    visit([&](const void* anchor, const std::string& holder) {
        if (anchor && heldImageBase(anchor) == image)
            found.push_back(holder);
    });
    return found;
}

const void* HeldObjects::anchorOf(const Object* object)
{
    return object ? *reinterpret_cast<const void* const*>(object) : nullptr;
}

} // namespace ns
