#pragma once
// KLSSOWebLoginWindow: the web sign-in window, in which a company's single
// sign-on start page runs in an embedded web view instead of the default
// browser. Owned by KLSSOWebLoginMgr and reused for later attempts (it
// survives being closed). The start page and the page that carries the
// token stay hidden behind the spinner; other pages are shown in a window
// fitted to them. The token itself reaches the client through the core: a
// token page still waiting after kTokenWait seconds ends on the login
// window's error page. Load failures close the window and report
// "Noti_AuthSuccessful" with "logged" NO, synchronously. Main thread only.

#include "ns/Window.h"
#include "wk/NavigationDelegate.h"
#include "wk/UIDelegate.h"

#include <string>

namespace ns {
class ProgressIndicator;
}
namespace wk {
class WebView;
}
class KLOpenPageConfirmation;

class KLSSOWebLoginWindow : public ns::Window,
                            public ns::WindowDelegate,
                            public wk::NavigationDelegate,
                            public wk::UIDelegate {
public:
    static constexpr double kTitleBarSpace = 45;
    static constexpr double kLoadTimeout = 30;
    static constexpr double kTokenWait = 30;

    KLSSOWebLoginWindow();
    ~KLSSOWebLoginWindow() override;
    std::string className() const override { return "KLSSOWebLoginWindow"; }

    // --- Lifecycle --------------------------------------------------------------------

    // Builds the web view and the spinner; call once after make.
    void init();
    // Centred on the main screen, key and in front, the spinner turning
    // while the address loads.
    void openSSOUrl(const std::string& url);
    // Stops loading, closes the window and shows the login window again.
    void closeWebWindow();
    void cleanUp();

    // --- Pages ---------------------------------------------------------------------------

    // Whether a finished page stays hidden: the start page (path
    // "/saml/login" asked "from=desktop") or a page whose query carries a
    // "token" parameter.
    static bool isHiddenPage(const std::string& url);
    static bool isTokenPage(const std::string& url);
    // Fits the window to the page, within the visible part of its screen.
    void resetWindowSize();

    wk::WebView* webView() const { return webView_.get(); }
    ns::ProgressIndicator* indicator() const { return indicator_.get(); }
    KLOpenPageConfirmation* openConfirmation() const { return openConfirmation_.get(); }

    // --- Delegates ------------------------------------------------------------------------

    bool windowShouldClose(ns::Window*) override;
    void didFinishNavigation(wk::WebView*, const wk::FrameInfo& frame) override;
    void didFailProvisionalNavigation(wk::WebView*, const wk::FrameInfo&, const ns::Error& error) override;
    void didFailNavigation(wk::WebView*, const wk::FrameInfo&, const ns::Error& error) override;
    void decidePolicyForNewWindowAction(wk::WebView*, const wk::NavigationAction& action, const std::string&,
                                        std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
    std::vector<ns::Ref<ns::MenuItem>> contextMenuItemsForElement(wk::WebView*, const ns::Dict&,
                                                                  std::vector<ns::Ref<ns::MenuItem>>) override
    {
        return {};
    }

private:
    void loadFailed(const ns::Error& error);
    void fail(const std::string& message);

    ns::Ref<wk::WebView> webView_;
    ns::Ref<ns::ProgressIndicator> indicator_;
    ns::Ref<KLOpenPageConfirmation> openConfirmation_;
};
