#pragma once
// ns::UserNotificationCenter: the system's user notification centre, where
// applications deliver banners and alerts. Headless: a delivered
// notification is kept in the delivered list (newest last) with its
// delivery date, and the delegate is told; nothing is drawn. Main thread.

#include "ns/Delegate.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <string>
#include <vector>

namespace ns {

// The sound name that asks for the system's default sound.
extern const char* const UserNotificationDefaultSoundName;

class UserNotification : public Object {
public:
    std::string title;
    std::string subtitle;
    std::string informativeText;
    // Empty: silent.
    std::string soundName;
    std::string identifier;
    Dict userInfo;
    // Set by the centre on delivery.
    double deliveryDate = 0;
    bool presented = false;
};

class UserNotificationCenter;

class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    virtual void didDeliverNotification(UserNotificationCenter*, UserNotification*) {}
    // Whether to show it although the application is frontmost; the
    // platform's answer without a delegate is no.
    virtual bool shouldPresentNotification(UserNotificationCenter*, UserNotification*) { return false; }
};

class UserNotificationCenter : public Object {
public:
    static UserNotificationCenter& defaultUserNotificationCenter();

    // Delivers now: stamps the date, decides whether it is presented (always
    // when the application is not active; else as the delegate says), keeps
    // it and tells the delegate. A notification with the identifier of a
    // delivered one replaces it.
    void deliverNotification(Ref<UserNotification> notification);
    const std::vector<Ref<UserNotification>>& deliveredNotifications() const { return delivered_; }
    void removeDeliveredNotification(const UserNotification* notification);
    void removeAllDeliveredNotifications();

    UserNotificationCenterDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(UserNotificationCenterDelegate* delegate) { delegate_.set(delegate); }

    // Forgets everything delivered and the delegate.
    void resetForTesting();

private:
    std::vector<Ref<UserNotification>> delivered_;
    WeakDelegate<UserNotificationCenterDelegate> delegate_;
};

} // namespace ns
