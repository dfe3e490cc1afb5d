/*
 * Simulates a web view's loading as a state machine around a single current main-frame navigation.
 * A load first goes to the navigation delegate for a policy; if allowed it starts provisionally,
 * and the simulated engine then commits, finishes, redirects or fails it through the public calls.
 * Answers may come late, so handlers hold the view weakly and compare navigation ids before
 * acting. Delegate callbacks may close the view or replace the navigation, so state is changed
 * before most notifications and checked again after them. Once closed, the view ignores further
 * loads and page events.
 */
#include "wk/WebView.h"

#include "ns/HTTPCookieStorage.h"
#include "ns/MenuItem.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "wk/NavigationDelegate.h"
#include "wk/UIDelegate.h"
#include "wk/WebViewConfiguration.h"

#include <memory>

namespace wk {

namespace {

// A decision handler that acts on its first call only and not at all once
// the view has died or closed.
template <class Policy>
std::function<void(Policy)> once(WebView* view, std::function<void(WebView&, Policy)> act)
{
    // The flag is shared because std::function may be copied, and every copy must count as the
    // same handler.
    auto called = std::make_shared<bool>(false);
    return [weak = ns::weakRef(view), called, act = std::move(act)](Policy policy) {
        if (*called)
            return;
        *called = true;
        // The locked reference also keeps the view alive while act runs.
        auto self = weak.lock();
        if (self && !self->isClosed())
            act(*self, policy);
    };
}

ns::Error policyInterruption()
{
    ns::Error error;
    error.domain = kWebKitErrorDomain;
    error.code = kWebKitErrorFrameLoadInterruptedByPolicyChange;
    error.message = "Frame load interrupted";
    return error;
}

} // namespace

// A null configuration is replaced by a default one, so later code can use configuration_ without
// a test.
WebView::WebView(ns::Rect frame, ns::Ref<WebViewConfiguration> configuration)
    : View(frame), configuration_(configuration ? std::move(configuration) : ns::make<WebViewConfiguration>())
{
}

WebView::~WebView() = default;

void WebView::setNavigationDelegate(NavigationDelegate* delegate)
{
    navigationDelegate_.set(delegate);
}

void WebView::setUIDelegate(UIDelegate* delegate)
{
    uiDelegate_.set(delegate);
}

uint64_t WebView::loadRequest(const ns::URLRequest& request)
{
    if (closed_)
        return 0;
    loadedRequests_.push_back(request);
    NavigationAction action;
    action.request = request;
    action.targetFrame = FrameInfo{true, {}, request};
    const uint64_t id = nextNavigation_++;
    // The policy question is scheduled on the run loop, so the caller can have the id before the
    // delegate hears of the load.
    ns::perform(this, "wk.decide", 0, [this, action, id] { decide(action, id); }, {}, ns::RunLoopMode::Common);
    return id;
}

// Asks the delegate whether an action may proceed. A refusal changes nothing: a navigation already
// under way goes on, because only start() replaces it.
void WebView::decide(const NavigationAction& action, uint64_t id)
{
    if (closed_)
        return;
    auto protect = ns::protect(this);
    auto handler = once<NavigationActionPolicy>(this, [action, id](WebView& view, NavigationActionPolicy policy) {
        if (policy != NavigationActionPolicy::Allow)
            return;
        if (action.targetFrame.isMainFrame)
            view.start(action, id);
        else
            view.subframeLoads(action);
    });
    if (auto delegate = ns::protect(navigationDelegate_))
        delegate->decidePolicyForNavigationAction(this, action, handler);
    else
        handler(NavigationActionPolicy::Allow);
}

void WebView::start(const NavigationAction& action, uint64_t id)
{
    auto protect = ns::protect(this);
    // The older navigation is reported as cancelled before the new one is recorded, so the
    // delegate sees the events in order. That callback may close the view, hence the test that
    // follows.
    if (navigation_)
        endNavigation(ns::urlError(ns::kURLErrorCancelled, "The navigation was replaced by a newer one."));
    if (closed_)
        return;
    navigation_ = Navigation{id, action, false};
    // An interval of 15 is used as it is; 0 or a negative one becomes 60.
    const double timeout = action.request.timeoutInterval > 0 ? action.request.timeoutInterval : 60;
    ns::perform(this, "wk.timeout", timeout, [this, id] {
        // The timeout covers the provisional stage only. The id test keeps it from ending a
        // different navigation.
        if (navigation_ && navigation_->id == id && !navigation_->committed)
            endNavigation(ns::urlError(ns::kURLErrorTimedOut, "The request timed out."));
    }, {}, ns::RunLoopMode::Common);
    if (auto delegate = ns::protect(navigationDelegate_))
        delegate->didStartProvisionalNavigation(this, action.targetFrame);
}

// Subframe loads are reported as start, commit and finish in one go, without touching navigation_
// or setting a timeout. The delegate is fetched again for each call because an earlier callback
// may have replaced it.
void WebView::subframeLoads(const NavigationAction& action)
{
    auto protect = ns::protect(this);
    FrameInfo frame = action.targetFrame;
    frame.request = action.request;
    if (auto delegate = ns::protect(navigationDelegate_))
        delegate->didStartProvisionalNavigation(this, frame);
    if (auto delegate = ns::protect(navigationDelegate_))
        delegate->didCommitNavigation(this, frame);
    frameFinishesLoad(frame);
}

void WebView::endNavigation(const ns::Error& error)
{
    if (!navigation_)
        return;
    auto protect = ns::protect(this);
    // The navigation is moved out and cleared before the delegate is told, so a stopLoading()
    // inside the callback finds nothing to end, and a new load started there is not taken for a
    // replacement.
    Navigation ended = std::move(*navigation_);
    navigation_.reset();
    ns::cancelPerforms(this, "wk.timeout");
    auto delegate = ns::protect(navigationDelegate_);
    if (!delegate)
        return;
    // The committed flag picks the callback: a failure before the commit is provisional, one after
    // it is not.
    if (ended.committed)
        delegate->didFailNavigation(this, ended.action.targetFrame, error);
    else
        delegate->didFailProvisionalNavigation(this, ended.action.targetFrame, error);
}

void WebView::stopLoading()
{
    // Uses the same cancelled code as a replaced navigation; only the message differs. Nothing
    // happens when no navigation is under way.
    endNavigation(ns::urlError(ns::kURLErrorCancelled, "The navigation was stopped."));
}

void WebView::close()
{
    closed_ = true;
    // Dropped without a failure callback, unlike stopLoading().
    navigation_.reset();
    ns::cancelPerforms(this);
}

// Returns whether there was a navigation to act on, not whether the page was shown: the delegate
// may still refuse it or answer later.
bool WebView::commit(const PageContent& page, bool thenFinish)
{
    if (!navigation_ || closed_)
        return false;
    auto protect = ns::protect(this);
    // The page was applied by the earlier commit, so the one passed now is not used.
    if (navigation_->committed) {
        if (thenFinish)
            finishCommitted();
        return true;
    }
    // The delegate is already being asked about this navigation and must not be asked twice.
    if (navigation_->awaitingResponsePolicy)
        return true;
    // Set before asking, since the delegate may answer at once or call back into the view.
    navigation_->awaitingResponsePolicy = true;
    const uint64_t id = navigation_->id;
    NavigationResponse response;
    response.response.url = navigation_->action.request.url;
    response.response.statusCode = page.statusCode;
    auto handler = once<NavigationResponsePolicy>(this, [page, id, thenFinish](WebView& view, NavigationResponsePolicy policy) {
        // If navigation 4 waits for an answer and 5 replaces it, a late answer for 4 is dropped
        // here.
        if (!view.navigation_ || view.navigation_->id != id)
            return;
        view.navigation_->awaitingResponsePolicy = false;
        if (policy != NavigationResponsePolicy::Allow) {
            view.endNavigation(policyInterruption());
            return;
        }
        view.applyCommit(page);
        // The commit callback may have stopped or replaced the navigation, so it is identified
        // again before being finished.
        if (thenFinish && view.navigation_ && view.navigation_->id == id)
            view.finishCommitted();
    });
    if (auto delegate = ns::protect(navigationDelegate_))
        delegate->decidePolicyForNavigationResponse(this, response, handler);
    else
        handler(NavigationResponsePolicy::Allow);
    return true;
}

// Needs a current navigation. The address, title, size and cookies are all in place before the
// delegate hears of the commit, so it can read the new page's state from the callback.
void WebView::applyCommit(const PageContent& page)
{
    auto protect = ns::protect(this);
    navigation_->committed = true;
    ns::cancelPerforms(this, "wk.timeout");
    // After an allowed redirect the action holds the new address, so that is the one recorded. It
    // must be set before the cookies, which are parsed against it.
    url_ = navigation_->action.request.url;
    title_ = page.title;
    documentSize_ = page.documentSize;
    for (const auto& header : page.setCookieHeaders) {
        if (auto cookie = ns::HTTPCookie::fromSetCookieHeader(header, url_, ns::RunLoop::now()))
            configuration_->cookieStorage().setCookie(*cookie);
    }
    if (auto delegate = ns::protect(navigationDelegate_))
        delegate->didCommitNavigation(this, navigation_->action.targetFrame);
}

// Needs a current navigation. It is cleared before the delegate is told, so a load started from
// the callback does not report this one as cancelled.
void WebView::finishCommitted()
{
    auto protect = ns::protect(this);
    FrameInfo frame = navigation_->action.targetFrame;
    frame.request = navigation_->action.request;
    navigation_.reset();
    if (auto delegate = ns::protect(navigationDelegate_))
        delegate->didFinishNavigation(this, frame);
}

bool WebView::commitNavigation(const PageContent& page)
{
    return commit(page, false);
}

bool WebView::finishNavigation(const PageContent& page)
{
    // Commits first if that has not happened. After commitNavigation() with title P was allowed,
    // finishing with title Q leaves P in place.
    return commit(page, true);
}

bool WebView::failNavigation(const ns::Error& error)
{
    if (!navigation_ || closed_)
        return false;
    // Valid both before and after the commit; endNavigation() chooses the matching callback.
    endNavigation(error);
    return true;
}

// Asks the policy again for the new address, only before the commit. The navigation keeps its id
// and its running timeout, and true means the question was put, even if the answer is a refusal.
bool WebView::redirectNavigation(const std::string& url)
{
    if (!navigation_ || navigation_->committed || closed_)
        return false;
    auto protect = ns::protect(this);
    NavigationAction action = navigation_->action;
    action.request.url = url;
    action.targetFrame.request = action.request;
    // The delegate sees a redirect as Other, even when a link or a form started the navigation.
    action.navigationType = NavigationType::Other;
    const uint64_t id = navigation_->id;
    auto handler = once<NavigationActionPolicy>(this, [action, id](WebView& view, NavigationActionPolicy policy) {
        if (!view.navigation_ || view.navigation_->id != id)
            return;
        if (policy != NavigationActionPolicy::Allow) {
            view.endNavigation(policyInterruption());
            return;
        }
        // The new address takes effect only now; until an allowing answer arrives the navigation
        // keeps its old action.
        view.navigation_->action = action;
    });
    if (auto delegate = ns::protect(navigationDelegate_))
        delegate->decidePolicyForNavigationAction(this, action, handler);
    else
        handler(NavigationActionPolicy::Allow);
    return true;
}

void WebView::pageNavigates(const NavigationAction& action)
{
    if (closed_)
        return;
    // Decided at once rather than through the run loop. Subframes get 0 because subframeLoads()
    // takes no id.
    decide(action, action.targetFrame.isMainFrame ? nextNavigation_++ : 0);
}

// Only reports the finish; the current main-frame navigation is left as it is.
void WebView::frameFinishesLoad(const FrameInfo& frame)
{
    if (closed_)
        return;
    auto protect = ns::protect(this);
    if (auto delegate = ns::protect(navigationDelegate_))
        delegate->didFinishNavigation(this, frame);
}

// Returns the view that will load the request, or null when the view is closed, has no UI
// delegate, is refused, gets no usable view or has no answer yet.
ns::Ref<WebView> WebView::pageOpensWindow(const NavigationAction& action, const WindowFeatures& features)
{
    if (closed_)
        return nullptr;
    auto protect = ns::protect(this);
    auto ui = ns::protect(uiDelegate_);
    if (!ui)
        return nullptr;
    // Filled by the handler; a late answer fills it after this returns,
    // which is harmless.
    auto opened = std::make_shared<ns::Ref<WebView>>();
    auto handler = once<NavigationActionPolicy>(this, [action, features, opened](WebView& view, NavigationActionPolicy policy) {
        if (policy != NavigationActionPolicy::Allow)
            return;
        // Fetched again because a late answer may find another delegate set, or none.
        auto ui = ns::protect(view.uiDelegate_);
        if (!ui)
            return;
        auto target = ui->createWebView(&view, view.configuration_, action, features);
        if (!target || target->isClosed())
            return;
        // The target puts the request to its own navigation delegate, so the load can still be
        // refused after the window was allowed.
        target->loadRequest(action.request);
        *opened = target;
    });
    ui->decidePolicyForNewWindowAction(this, action, action.targetFrame.name, handler);
    return *opened;
}

void WebView::pageClosesWindow()
{
    if (closed_)
        return;
    auto protect = ns::protect(this);
    // The view does not close itself here; that is left to the delegate.
    if (auto ui = ns::protect(uiDelegate_))
        ui->webViewDidClose(this);
}

void WebView::contentProcessTerminates()
{
    if (closed_)
        return;
    auto protect = ns::protect(this);
    // The navigation is dropped without a failure callback, and the termination notice takes its
    // place. The view is not closed, so it can load again.
    navigation_.reset();
    ns::cancelPerforms(this, "wk.timeout");
    if (auto delegate = ns::protect(navigationDelegate_))
        delegate->webContentProcessDidTerminate(this);
}

std::vector<ns::Ref<ns::MenuItem>> WebView::contextMenuItemsForElement(const ns::Dict& element,
                                                                       std::vector<ns::Ref<ns::MenuItem>> defaultItems)
{
    auto protect = ns::protect(this);
    // Without a UI delegate the default items are returned unchanged.
    if (auto ui = ns::protect(uiDelegate_))
        return ui->contextMenuItemsForElement(this, element, std::move(defaultItems));
    return defaultItems;
}

} // namespace wk
