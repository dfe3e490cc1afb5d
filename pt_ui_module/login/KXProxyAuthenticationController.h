#pragma once
// KXProxyAuthenticationController: the window that asks for the user name
// and password of a proxy server that requires them. Owned by the events
// helper (its proxyAuth); shown for each request of the core, on the main
// thread. The password field is secure and its text is never logged.

#include "frame/KLWindowMgr.h"

#include <cstdint>
#include <string>

namespace ns {
class TextField;
}

class KXProxyAuthenticationController : public KLWindowMgr {
public:
    static constexpr const char* kWindowClassName = "KXProxyAuthenticationWindow";

    void manualLoadWindow() override;
    // Shows the window for the proxy at host:port with the core's text.
    virtual void showAuthentication(const std::string& host, uint64_t port, const std::string& description);
    void cleanup();

    // What the window shows about the proxy: "host:port".
    const std::string& proxyText() const { return proxyText_; }
    const std::string& descriptionText() const { return descriptionText_; }

private:
    ns::TextField* proxyField_ = nullptr;
    ns::TextField* descriptionField_ = nullptr;
    std::string proxyText_;
    std::string descriptionText_;
};
