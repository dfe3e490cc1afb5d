#pragma once
// wk::WebViewConfiguration: what a web view is made with. A page that
// opens a window hands its view's configuration to the new view, so both
// share the cookie storage (the shared one unless another is given).

#include "ns/Object.h"

namespace ns {
class HTTPCookieStorage;
}

namespace wk {

class WebViewConfiguration : public ns::Object {
public:
    WebViewConfiguration();

    ns::HTTPCookieStorage& cookieStorage() const;
    void setCookieStorage(ns::Ref<ns::HTTPCookieStorage> storage) { storage_ = std::move(storage); }

private:
    ns::Ref<ns::HTTPCookieStorage> storage_;  // null: the shared storage
};

} // namespace wk
