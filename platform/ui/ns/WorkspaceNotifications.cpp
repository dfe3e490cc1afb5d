#include "ns/WorkspaceNotifications.h"

#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"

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

void postApplicationNotification(std::string name, Ref<Object> application)
{
    if (!application)
        return;
    RunLoop::main().async([name = std::move(name), application = std::move(application)] {
        Dict userInfo;
        userInfo[NSWorkspaceApplicationKey] = Value(application);
        fireWorkspaceEvent(name, std::move(userInfo));
    });
}

} // namespace ns
