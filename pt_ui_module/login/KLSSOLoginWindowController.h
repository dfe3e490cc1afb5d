#pragma once
// KLSSOLoginWindowController: the single-sign-on window, in which the
// partner's authorisation page runs in an embedded web view. The login
// manager owns one at a time (its loginSSOController): it makes a fresh one
// for every attempt, hands it the authorisation address and the attempt's
// state, and drops it (cleanup) once a result was handled or the main
// window is made. The window stands in for the login window meanwhile;
// closing it with its close button quits the client.
//
// The result reaches the login manager as "Noti_AuthSuccessful", queued:
// the code (still percent-encoded) with type "brontel" when the partner's
// page redirects to the client's redirect address with the attempt's state,
// a failure text otherwise. The redirect is recognised by its exact scheme,
// host and path, and its parameters by their exact names. Addresses a page
// wants opened elsewhere go to the default browser only when they are
// https and the user agrees. Main thread only.

#include "frame/KLWindowMgr.h"

#include "ns/Window.h"
#include "wk/NavigationDelegate.h"
#include "wk/UIDelegate.h"

#include <optional>
#include <string>

namespace ns {
class ProgressIndicator;
}
namespace wk {
class WebView;
}
class KLOpenPageConfirmation;

class KLSSOLoginWindowController : public KLWindowMgr,
                                   public wk::NavigationDelegate,
                                   public wk::UIDelegate,
                                   public ns::WindowDelegate {
public:
    static constexpr const char* kWindowClassName = "KLSSOLoginWindow";
    // Where the partner's page sends the user back with the code.
    static constexpr const char* kRedirectScheme = "https";
    static constexpr const char* kRedirectHost = "meeting.brontel.example";
    static constexpr const char* kRedirectPath = "/oex/oauth/client";
    static constexpr double kLoadTimeout = 30;

    KLSSOLoginWindowController();
    ~KLSSOLoginWindowController() override;

    // --- Lifecycle -------------------------------------------------------------------

    void manualLoadWindow() override;
    void windowDidLoad() override;
    // Stops the indicator, closes the web view and the window.
    void cleanup();

    // --- Loading ----------------------------------------------------------------------

    // Shows the window over the login window and loads the address; false
    // and nothing done for an empty one.
    bool loadSSOAuthorizePageWithURLString(const std::string& url);
    // The state of this attempt's authorisation request; a redirect must
    // carry it.
    void setExpectedState(std::string state) { expectedState_ = std::move(state); }
    // Spaces and tabs trimmed; "http://" becomes "https://"; "https://" put
    // in front of an address without a scheme.
    static std::string makeSSODomain(const std::string& url);
    void initWebViewWithURL(const std::string& url);
    void switchToWebKitUI();
    void startLoadingAnimation();
    void stopLoadingAnimation();

    // --- Addresses ---------------------------------------------------------------------

    // The raw (still percent-encoded) value of the query parameter named
    // exactly key; nullopt when the address has no such parameter.
    static std::optional<std::string> getValueByKey(const std::string& key, const std::string& url);
    // Whether the address is the client's redirect address: exact scheme,
    // host and path.
    static bool isRedirectAddress(const std::string& url);
    // For a page address that asks the client to open another ("action" is
    // "openURL"): the decoded address of its "url" parameter (empty when
    // there is none or it does not decode); nullopt for any other address.
    static std::optional<std::string> openURLTarget(const std::string& url);

    // --- Queries -------------------------------------------------------------------------

    wk::WebView* webView() const { return webView_.get(); }
    ns::ProgressIndicator* loadingAnimation() const { return loadingAnimation_.get(); }
    KLOpenPageConfirmation* openConfirmation() const { return openConfirmation_.get(); }

    // --- Delegates ------------------------------------------------------------------------

    bool windowShouldClose(ns::Window*) override;
    void decidePolicyForNavigationAction(wk::WebView*, const wk::NavigationAction& action,
                                         std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
    void didFinishNavigation(wk::WebView*, const wk::FrameInfo& frame) override;
    void didFailProvisionalNavigation(wk::WebView*, const wk::FrameInfo&, const ns::Error& error) override;
    void didFailNavigation(wk::WebView*, const wk::FrameInfo&, const ns::Error& error) override;
    void decidePolicyForNewWindowAction(wk::WebView*, const wk::NavigationAction& action, const std::string&,
                                        std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
    ns::Ref<wk::WebView> createWebView(wk::WebView*, const ns::Ref<wk::WebViewConfiguration>&,
                                       const wk::NavigationAction&, const wk::WindowFeatures&) override;
    std::vector<ns::Ref<ns::MenuItem>> contextMenuItemsForElement(wk::WebView*, const ns::Dict&,
                                                                  std::vector<ns::Ref<ns::MenuItem>>) override
    {
        return {};
    }

private:
    void loadFailed(const ns::Error& error);
    void postResult(const ns::Dict& info);

    ns::Ref<wk::WebView> webView_;
    ns::Ref<ns::ProgressIndicator> loadingAnimation_;
    ns::Ref<KLOpenPageConfirmation> openConfirmation_;
    std::string expectedState_;
    bool resultPosted_ = false;
};
