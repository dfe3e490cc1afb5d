#pragma once
// ns::UserNotificationCenter: the system's user notification centre, where
// applications deliver banners and alerts. Headless: a delivered
// notification is kept in the delivered list (newest last) with its
// delivery date, and the delegate is told; nothing is drawn. Main thread.

#include "ns/Delegate.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace ns {

class Image;

// The sound name that asks for the system's default sound.
extern const char* const UserNotificationDefaultSoundName;

// How the user activated a notification, with the platform's values.
enum class UserNotificationActivationType {
    None = 0,
    ContentsClicked = 1,
    ActionButtonClicked = 2,
    Replied = 3,
};

class UserNotification : public Object {
public:
    std::string title;
    std::string subtitle;
    std::string informativeText;
    // Empty: silent.
    std::string soundName;
    std::string identifier;
    Dict userInfo;
    // The picture shown beside the text; may be null.
    Ref<Image> contentImage;
    // Buttons: the action button (with its title) and the other button's title.
    bool hasActionButton = true;
    std::string actionButtonTitle;
    std::string otherButtonTitle;
    bool hasReplyButton = false;
    // Private keys some senders set by key-value coding, kept as data.
    Dict privateValues;
    // Set by the centre on activation: how, and the text of a reply.
    UserNotificationActivationType activationType = UserNotificationActivationType::None;
    std::optional<std::string> response;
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
    // The user clicked the notification, a button of it, or replied.
    virtual void didActivateNotification(UserNotificationCenter*, UserNotification*) {}
    // The user dismissed the alert.
    virtual void didDismissAlert(UserNotificationCenter*, UserNotification*) {}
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

    // What the user does with a delivered notification (the host's input,
    // tests): activation stamps how (and the reply) and tells the delegate;
    // a dismissal only tells the delegate, the notification stays delivered.
    void activate(const Ref<UserNotification>& notification, UserNotificationActivationType type,
                  std::optional<std::string> response = std::nullopt);
    void dismissAlert(const Ref<UserNotification>& notification);

    UserNotificationCenterDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(UserNotificationCenterDelegate* delegate) { delegate_.set(delegate); }

    // Forgets everything delivered and the delegate.
    void resetForTesting();

private:
    std::vector<Ref<UserNotification>> delivered_;
    WeakDelegate<UserNotificationCenterDelegate> delegate_;
};

} // namespace ns
