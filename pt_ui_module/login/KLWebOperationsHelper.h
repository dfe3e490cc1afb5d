#pragma once
// KLWebOperationsHelper: an off-screen window holding a web view, made by
// the login manager with its edition windows and closed at its clean-up.
// It is never shown. A page in it that asks for a new window from a click
// may only hand an https address to the browser, after the user agrees;
// every other event of its pages has no effect.

#include "frame/KLWindowMgr.h"

#include "wk/NavigationDelegate.h"
#include "wk/UIDelegate.h"

#include <string>

namespace wk {
class WebView;
}
class KLOpenPageConfirmation;

class KLWebOperationsHelper : public KLWindowMgr, public wk::NavigationDelegate, public wk::UIDelegate {
public:
    static constexpr const char* kWindowClassName = "KLWebOperationsWindow";
    static constexpr double kLoadTimeout = 30;

    ~KLWebOperationsHelper() override;

    // Loads the window and orders it out at once.
    void init();
    void manualLoadWindow() override;
    void initWebViewWithURL(const std::string& url);
    // Closes the web view and the window.
    void cleanup();

    wk::WebView* webView() const { return webView_.get(); }

    void decidePolicyForNewWindowAction(wk::WebView*, const wk::NavigationAction& action, const std::string&,
                                        std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;

private:
    ns::Ref<wk::WebView> webView_;
    ns::Ref<KLOpenPageConfirmation> openConfirmation_;
};
