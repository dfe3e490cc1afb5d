#pragma once
// KLSSOWebLoginMgr: keeps the web sign-in window, made on its first use by
// the login manager's single sign-on page and reused for every later
// attempt; released at the login manager's clean-up. Main thread only.

#include "ns/Object.h"

#include <string>

class KLSSOWebLoginWindow;

class KLSSOWebLoginMgr : public ns::Object {
public:
    ~KLSSOWebLoginMgr() override;

    // Makes the window when there is none and opens the address in it.
    void openSSOUrl(const std::string& url);
    // Closes the window when there is one.
    void closeWebWindow();
    void cleanUp();

    KLSSOWebLoginWindow* webLoginWindow() const { return webLoginWindow_.get(); }

private:
    ns::Ref<KLSSOWebLoginWindow> webLoginWindow_;
};
