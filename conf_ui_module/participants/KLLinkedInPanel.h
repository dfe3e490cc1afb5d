#pragma once
// KLLinkedInPanel: the floating panel that shows a participant's LinkedIn
// profile beside the participants list: a web view, a loading cover with the
// LinkedIn logo until the page is there, and a second window for pages the
// profile opens in a new window. It loads only https pages on the LinkedIn
// domain, checked on every navigation, redirect, response and new window;
// anything else is refused here and handed to navigationRefusedHandler (the
// manager offers it to the default browser after asking). Its web views
// keep their cookies in memory, apart from the browser's. Owned by
// KLLinkedInMgr, which runs cleanUp before releasing it; main thread only.

#include "frame/loader/KLInvisibleWindow.h"
#include "wk/NavigationDelegate.h"
#include "wk/UIDelegate.h"

#include <functional>
#include <string>
#include <string_view>

class KLBackgroundView;

namespace wk {
class WebView;
class WebViewConfiguration;
}

class KLLinkedInPanel : public KLInvisibleWindow, public wk::NavigationDelegate, public wk::UIDelegate {
public:
    static constexpr double kWidth = 326;
    static constexpr double kHeight = 409;
    // A non-activating panel without a title bar.
    static constexpr uint64_t kStyle = 128;
    // The second window: titled, closable, resizable, non-activating.
    static constexpr uint64_t kPrivateStyle = 139;
    static constexpr double kPrivateWidth = 770;
    static constexpr double kPrivateHeight = 574;
    // A page's own window is never smaller than this on either side.
    static constexpr double kPrivateMinSide = 500;

    KLLinkedInPanel();
    ~KLLinkedInPanel() override;
    // Makes the web view and the loading cover.
    void init();

    // An https page on linkedin.com or one of its subdomains, with no user
    // name, odd port or escape in its host part.
    static bool isLinkedInAddress(std::string_view url);

    // Shows the cover and loads the page; nothing (NO) for an address that
    // is empty, malformed or not LinkedIn's.
    bool loadURL(const std::string& url);
    // Stops loading, then closes.
    void close() override;
    // Closes, lets go of both web views and the second window.
    void cleanUp();
    bool canBecomeKeyWindow() const override { return true; }

    wk::WebView* linkedInWebView() const { return linkedInWebView_.get(); }
    KLBackgroundView* loadingView() const { return loadingView_.get(); }
    wk::WebView* privateWebView() const { return privateWebView_.get(); }
    KLInvisibleWindow* privateWebWindow() const { return privateWebWindow_.get(); }
    using NavigationRefusedHandler = std::function<void(const std::string& url)>;
    void setNavigationRefusedHandler(NavigationRefusedHandler handler) { refusedHandler_ = std::move(handler); }

    // --- Web view delegates ---
    void decidePolicyForNavigationAction(wk::WebView*, const wk::NavigationAction& action,
                                         std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
    void decidePolicyForNavigationResponse(wk::WebView*, const wk::NavigationResponse& response,
                                           std::function<void(wk::NavigationResponsePolicy)> decisionHandler) override;
    void didCommitNavigation(wk::WebView* webView, const wk::FrameInfo&) override;
    void didFinishNavigation(wk::WebView* webView, const wk::FrameInfo&) override;
    void didFailNavigation(wk::WebView* webView, const wk::FrameInfo&, const ns::Error&) override;
    void webContentProcessDidTerminate(wk::WebView* webView) override;
    ns::Ref<wk::WebView> createWebView(wk::WebView*, const ns::Ref<wk::WebViewConfiguration>& configuration,
                                       const wk::NavigationAction& action, const wk::WindowFeatures& features) override;
    void webViewDidClose(wk::WebView* webView) override;

    std::string className() const override { return "KLLinkedInPanel"; }

private:
    void refuse(const std::string& url);
    KLInvisibleWindow& ensurePrivateWindow();
    void closeWindowHolding(wk::WebView* webView);
    static void releaseWebView(ns::Ref<wk::WebView>& webView);

    ns::Ref<wk::WebView> linkedInWebView_;
    ns::Ref<KLBackgroundView> loadingView_;
    ns::Ref<wk::WebView> privateWebView_;
    ns::Ref<KLInvisibleWindow> privateWebWindow_;
    NavigationRefusedHandler refusedHandler_;
    bool cleanedUp_ = false;
};
