#pragma once
// A posted notification: a name, the object that posted it (the sender) and
// a user-info dictionary. The sender is kept alive while the notification
// is, when it is owned by a Ref; its identity is what observers filter on.

#include "ns/Object.h"
#include "ns/Value.h"

#include <string>

namespace ns {

class Notification {
public:
    Notification() = default;
    Notification(std::string name, const Object* sender = nullptr, Dict userInfo = {});

    const std::string& name() const { return name_; }
    // The sender, or null. Valid while this notification is.
    Object* object() const { return const_cast<Object*>(sender_); }
    template <class T>
    T* objectAs() const { return dynamic_cast<T*>(object()); }
    const Dict& userInfo() const { return userInfo_; }
    // userInfo[key], nil when absent.
    const Value& operator[](std::string_view key) const { return valueFor(userInfo_, key); }

private:
    std::string name_;
    const Object* sender_ = nullptr;
    Ref<const Object> senderRef_;
    Dict userInfo_;
};

} // namespace ns
