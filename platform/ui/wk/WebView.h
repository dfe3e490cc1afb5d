#pragma once
// wk::WebView: a view that shows web pages, without a web engine.
//
// The calling side is what the platform offers: loadRequest, stopLoading,
// close, the page's address, title and document size, the navigation and
// UI delegates (held weakly) and a configuration with its cookie storage.
// loadRequest records the request and asks the navigation delegate's policy
// on a later pass of the main run loop, never from inside the call; an
// allowed navigation starts (provisional) and, with no engine here, stays so
// until the page side below finishes or fails it, a newer navigation or
// stopLoading replaces it (failing with kURLErrorCancelled, -999), or the
// request's timeoutInterval passes (kURLErrorTimedOut).
//
// The page side stands in for the engine: tests call it to make the page do
// what a real one would (finish with a title, a size and cookies, fail,
// follow a link or a redirect, open or close a window, crash). Each of these
// calls the delegates synchronously, as an engine's event would. A closed
// view loads nothing and calls no delegate.

#include "ns/Delegate.h"
#include "ns/Error.h"
#include "ns/View.h"
#include "wk/Navigation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class MenuItem;
}

namespace wk {

class NavigationDelegate;
class UIDelegate;
class WebViewConfiguration;

// The error domain of navigations the engine itself stopped.
inline constexpr const char* kWebKitErrorDomain = "WebKitErrorDomain";
inline constexpr int64_t kWebKitErrorFrameLoadInterruptedByPolicyChange = 102;

class WebView : public ns::View {
public:
    explicit WebView(ns::Rect frame = {}, ns::Ref<WebViewConfiguration> configuration = {});
    ~WebView() override;

    // --- Set-up ------------------------------------------------------------
    const ns::Ref<WebViewConfiguration>& configuration() const { return configuration_; }
    void setNavigationDelegate(NavigationDelegate* delegate);
    NavigationDelegate* navigationDelegate() const { return navigationDelegate_.get(); }
    void setUIDelegate(UIDelegate* delegate);
    UIDelegate* uiDelegate() const { return uiDelegate_.get(); }

    // --- Loading -----------------------------------------------------------
    // Starts a main-frame navigation to request (see above); the
    // navigation's number, 0 for a closed view.
    uint64_t loadRequest(const ns::URLRequest& request);
    // Fails the navigation in progress with kURLErrorCancelled.
    void stopLoading();
    bool isLoading() const { return navigation_.has_value(); }
    // Ends the view: the navigation in progress is dropped silently.
    void close();
    bool isClosed() const { return closed_; }

    // --- The page shown ----------------------------------------------------
    // The committed main frame's address; empty before the first commit.
    const std::string& url() const { return url_; }
    const std::string& title() const { return title_; }
    // The main frame's document size; zero before the first commit.
    ns::Size documentSize() const { return documentSize_; }
    // Every request given to loadRequest, oldest first.
    const std::vector<ns::URLRequest>& loadedRequests() const { return loadedRequests_; }

    // --- The page side (the engine's events) -------------------------------
    // The navigation in progress commits with page (its response asked of
    // the delegate's response policy first; a refused response fails it
    // with kWebKitErrorFrameLoadInterruptedByPolicyChange), then finishes.
    // False when there is no navigation in progress.
    bool finishNavigation(const PageContent& page);
    // Commits without finishing (a page still loading its resources).
    bool commitNavigation(const PageContent& page);
    // The navigation in progress fails: provisionally before its commit,
    // else after it. False when there is none.
    bool failNavigation(const ns::Error& error);
    // The server redirects the navigation in progress: the policy is asked
    // again for the new address; refused, the navigation fails with
    // kWebKitErrorFrameLoadInterruptedByPolicyChange.
    bool redirectNavigation(const std::string& url);
    // The page navigates (a link, a form, a script): asked of the policy
    // like a load. A subframe navigation that is allowed starts, commits and
    // finishes at once.
    void pageNavigates(const NavigationAction& action);
    // A subframe finished loading the request.
    void frameFinishesLoad(const FrameInfo& frame);
    // The page asks for a new window: the UI delegate decides, then makes
    // (or picks) the view, which loads the action's request. The view that
    // was given, or null when nothing opened (or the answer is pending).
    ns::Ref<WebView> pageOpensWindow(const NavigationAction& action, const WindowFeatures& features = {});
    // The page asks to close its window.
    void pageClosesWindow();
    // The web content process died: the navigation in progress is dropped.
    void contentProcessTerminates();
    // The context menu's items for an element, as the UI delegate decides.
    std::vector<ns::Ref<ns::MenuItem>> contextMenuItemsForElement(const ns::Dict& element,
                                                                  std::vector<ns::Ref<ns::MenuItem>> defaultItems);

private:
    struct Navigation {
        uint64_t id = 0;
        NavigationAction action;
        bool committed = false;
        bool awaitingResponsePolicy = false;
    };

    void decide(const NavigationAction& action, uint64_t id);
    void start(const NavigationAction& action, uint64_t id);
    void subframeLoads(const NavigationAction& action);
    void endNavigation(const ns::Error& error);
    bool commit(const PageContent& page, bool thenFinish);
    void applyCommit(const PageContent& page);
    void finishCommitted();

    ns::Ref<WebViewConfiguration> configuration_;
    ns::WeakDelegate<NavigationDelegate> navigationDelegate_;
    ns::WeakDelegate<UIDelegate> uiDelegate_;
    std::optional<Navigation> navigation_;
    std::vector<ns::URLRequest> loadedRequests_;
    std::string url_;
    std::string title_;
    ns::Size documentSize_;
    uint64_t nextNavigation_ = 1;
    bool closed_ = false;
};

} // namespace wk
