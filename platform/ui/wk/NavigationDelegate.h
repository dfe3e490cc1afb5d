#pragma once
// wk::NavigationDelegate: what a web view asks and tells about the loads
// of its frames. Every method has a default: navigations and responses are
// allowed, events are ignored. A decision handler may be called at once or
// later, and only its first call counts.

#include "ns/Error.h"
#include "wk/Navigation.h"

#include <cstdint>
#include <functional>

namespace wk {

class WebView;

class NavigationDelegate {
public:
    virtual ~NavigationDelegate() = default;

    // Policy.
    virtual void decidePolicyForNavigationAction(WebView*, const NavigationAction&,
                                                 std::function<void(NavigationActionPolicy)> decisionHandler)
    {
        decisionHandler(NavigationActionPolicy::Allow);
    }
    virtual void decidePolicyForNavigationResponse(WebView*, const NavigationResponse&,
                                                   std::function<void(NavigationResponsePolicy)> decisionHandler)
    {
        decisionHandler(NavigationResponsePolicy::Allow);
    }

    // Progress of a frame's load.
    virtual void didStartProvisionalNavigation(WebView*, const FrameInfo&) {}
    virtual void didCommitNavigation(WebView*, const FrameInfo&) {}
    virtual void didFinishNavigation(WebView*, const FrameInfo&) {}
    // Failed before anything of the page was shown (error -999 when a newer
    // navigation or stopLoading replaced it).
    virtual void didFailProvisionalNavigation(WebView*, const FrameInfo&, const ns::Error&) {}
    // Failed after the page was committed.
    virtual void didFailNavigation(WebView*, const FrameInfo&, const ns::Error&) {}
    virtual void webContentProcessDidTerminate(WebView*) {}
};

} // namespace wk
