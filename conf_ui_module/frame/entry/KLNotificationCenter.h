#pragma once
// KLNotificationCenter: the meeting's notification hub, owned by the
// registry. So far it posts what the callbacks hand it; observing the
// module's notifications and driving the managers is not built yet.

#include "ns/Object.h"
#include "ns/Value.h"

#include <string>

class KLNotificationCenter : public ns::Object {
public:
    // Posts at once on the default centre, object nil, the dictionary as
    // userInfo (none when absent); nothing for an empty name.
    void postMessage(const std::string& name, const ns::Value& dict) const;
};
