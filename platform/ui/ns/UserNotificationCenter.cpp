/*
 * Keeps one process-wide list of delivered notifications and reports to a single delegate.
 * Delivery stamps and lists a notification before the delegate hears of it; activation and
 * dismissal leave the list alone, so entries go only by removal, replacement or reset.
 */
#include "ns/UserNotificationCenter.h"

#include "ns/Application.h"
#include "ns/Date.h"

#include <algorithm>

namespace ns {

const char* const UserNotificationDefaultSoundName = "DefaultSoundName";

UserNotificationCenter& UserNotificationCenter::defaultUserNotificationCenter()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Ref<UserNotificationCenter>& center = *new Ref<UserNotificationCenter>(make<UserNotificationCenter>());
    return *center;
}

void UserNotificationCenter::deliverNotification(Ref<UserNotification> notification)
{
    if (!notification)
        return;
    notification->deliveryDate = Date::now().timeIntervalSince1970();
    if (!notification->identifier.empty()) {
        // Erasing before the push moves a replacement to the end of the list. With an empty
        // identifier nothing is erased, so such notifications pile up, even the same object
        // delivered twice.
        std::erase_if(delivered_, [&](const Ref<UserNotification>& other) {
            return other->identifier == notification->identifier;
        });
    }
    const bool active = Application::shared().isActive();
    auto d = ns::protect(delegate_);
    // An inactive application settles the answer at once, and the delegate is not asked.
    notification->presented = !active || (d && d->shouldPresentNotification(this, notification.get()));
    delivered_.push_back(notification);
    if (d)
        d->didDeliverNotification(this, notification.get());
}

void UserNotificationCenter::removeDeliveredNotification(const UserNotification* notification)
{
    // Matches by object identity: another notification with an equal identifier stays.
    std::erase_if(delivered_, [&](const Ref<UserNotification>& other) { return other.get() == notification; });
}

void UserNotificationCenter::removeAllDeliveredNotifications()
{
    delivered_.clear();
}

void UserNotificationCenter::activate(const Ref<UserNotification>& notification, UserNotificationActivationType type,
                                      std::optional<std::string> response)
{
    if (!notification)
        return;
    // The caller's reference may be an element of delivered_, which a delegate can erase during
    // the call; this copy keeps the notification alive until the end.
    auto keep = notification;
    notification->activationType = type;
    notification->response = std::move(response);
    if (auto d = ns::protect(delegate_))
        d->didActivateNotification(this, notification.get());
}

void UserNotificationCenter::dismissAlert(const Ref<UserNotification>& notification)
{
    if (!notification)
        return;
    auto keep = notification;
    if (auto d = ns::protect(delegate_))
        d->didDismissAlert(this, notification.get());
}

void UserNotificationCenter::resetForTesting()
{
    delivered_.clear();
    delegate_.set(nullptr);
}

} // namespace ns
