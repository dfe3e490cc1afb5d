#pragma once
// KXPTEventsHelper: turns the core's forced-update and proxy-authentication
// requests into windows. Made by the loader (its ptEventsHelper); cleanup
// stops observing, takes back a proxy window still waiting to show and
// closes the shown one. The app sink posts the proxy request on the main
// thread; the window shows at the next pass of the run loop.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Notification;
}
class KXProxyAuthenticationController;

class KXPTEventsHelper : public ns::Object {
public:
    KXPTEventsHelper();
    ~KXPTEventsHelper() override;

    // Makes the proxy window controller, then observes.
    void init();
    virtual void cleanup();

    KXProxyAuthenticationController* proxyAuth() const { return proxyAuth_.get(); }

private:
    void authenticateProxyOnMainThread(const std::string& host, uint64_t port, const std::string& description);

    ns::Ref<KXProxyAuthenticationController> proxyAuth_;
};
