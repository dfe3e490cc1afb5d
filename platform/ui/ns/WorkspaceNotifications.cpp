#include "ns/WorkspaceNotifications.h"

#include "ns/NotificationCenter.h"

namespace ns {

NotificationCenter& workspaceNotificationCenter()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Ref<NotificationCenter>& center = *new Ref<NotificationCenter>(make<NotificationCenter>());
    return *center;
}

void fireWorkspaceEvent(std::string name, Dict userInfo)
{
    workspaceNotificationCenter().postNotificationName(std::move(name), nullptr, std::move(userInfo));
}

} // namespace ns
