/*
 * Gives workspace events a notification center of their own, made on first use, and posts them
 * there without a sender.
 */
#include "ns/WorkspaceNotifications.h"

#include "ns/NotificationCenter.h"

namespace ns {

NotificationCenter& workspaceNotificationCenter()
{
    static Ref<NotificationCenter> center = make<NotificationCenter>();
    return *center;
}

void fireWorkspaceEvent(std::string name, Dict userInfo)
{
    workspaceNotificationCenter().postNotificationName(std::move(name), nullptr, std::move(userInfo));
}

} // namespace ns
