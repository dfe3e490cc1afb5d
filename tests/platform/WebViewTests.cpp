// The web view stand-in: loads are recorded and the page side plays the
// engine, so these tests drive the delegates' calls and the page's results
// as the sign-in windows and the profile panel meet them.
#include "ns/HTTPCookieStorage.h"
#include "ns/MenuItem.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/String.h"
#include "ns/Workspace.h"
#include "wk/NavigationDelegate.h"
#include "wk/UIDelegate.h"
#include "wk/WebView.h"
#include "wk/WebViewConfiguration.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using wk::NavigationActionPolicy;

// Records every delegate call as one line; optional hooks decide policies.
class RecordingDelegate : public ns::Object, public wk::NavigationDelegate, public wk::UIDelegate {
public:
    void decidePolicyForNavigationAction(wk::WebView*, const wk::NavigationAction& action,
                                         std::function<void(NavigationActionPolicy)> handler) override
    {
        // Logged before the policy is answered, so the request comes ahead of the events the
        // answer sets off, even if a hook keeps the handler for later.
        events.push_back("decide " + action.request.url);
        if (navigationPolicy)
            navigationPolicy(action, handler);
        else
            handler(NavigationActionPolicy::Allow);
    }
    void decidePolicyForNavigationResponse(wk::WebView*, const wk::NavigationResponse& response,
                                           std::function<void(wk::NavigationResponsePolicy)> handler) override
    {
        events.push_back("response " + std::to_string(response.response.statusCode));
        handler(response.response.statusCode < 400 ? wk::NavigationResponsePolicy::Allow
                                                   : wk::NavigationResponsePolicy::Cancel);
    }
    void didStartProvisionalNavigation(wk::WebView*, const wk::FrameInfo& frame) override
    {
        events.push_back("start " + frame.request.url);
    }
    void didCommitNavigation(wk::WebView*, const wk::FrameInfo& frame) override
    {
        events.push_back("commit " + frame.request.url);
    }
    void didFinishNavigation(wk::WebView*, const wk::FrameInfo& frame) override
    {
        events.push_back(std::string(frame.isMainFrame ? "finish " : "finish frame ") + frame.request.url);
    }
    void didFailProvisionalNavigation(wk::WebView*, const wk::FrameInfo&, const ns::Error& error) override
    {
        events.push_back("fail provisional " + std::to_string(error.code));
    }
    void didFailNavigation(wk::WebView*, const wk::FrameInfo&, const ns::Error& error) override
    {
        events.push_back("fail " + std::to_string(error.code));
    }
    void webContentProcessDidTerminate(wk::WebView*) override { events.push_back("terminated"); }

    void decidePolicyForNewWindowAction(wk::WebView*, const wk::NavigationAction& action, const std::string& frameName,
                                        std::function<void(NavigationActionPolicy)> handler) override
    {
        events.push_back("new window " + action.request.url + (frameName.empty() ? "" : " in " + frameName));
        if (newWindowPolicy)
            newWindowPolicy(action, handler);
        else
            handler(NavigationActionPolicy::Allow);
    }
    ns::Ref<wk::WebView> createWebView(wk::WebView* view, const ns::Ref<wk::WebViewConfiguration>& configuration,
                                       const wk::NavigationAction&, const wk::WindowFeatures& features) override
    {
        // Kept even when no create hook is set, so the requested size can be checked apart from
        // whether a view was made.
        lastFeatures = features;
        if (!create)
            return nullptr;
        return create(view, configuration);
    }
    void webViewDidClose(wk::WebView*) override { events.push_back("close"); }
    // Drops the proposed items, so an empty menu proves that the delegate was asked.
    std::vector<ns::Ref<ns::MenuItem>> contextMenuItemsForElement(wk::WebView*, const ns::Dict&,
                                                                  std::vector<ns::Ref<ns::MenuItem>>) override
    {
        return {};
    }

    std::vector<std::string> events;
    // An empty hook means Allow. A hook receives the handler itself and may call it at once, later
    // or more than once; the tests do all three.
    std::function<void(const wk::NavigationAction&, std::function<void(NavigationActionPolicy)>)> navigationPolicy;
    std::function<void(const wk::NavigationAction&, std::function<void(NavigationActionPolicy)>)> newWindowPolicy;
    std::function<ns::Ref<wk::WebView>(wk::WebView*, const ns::Ref<wk::WebViewConfiguration>&)> create;
    wk::WindowFeatures lastFeatures;
};

const std::string kStart = "https://sso.example.test/saml/login?from=desktop";

class WebViewTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        // One object fills both delegate roles, so navigation and window events land in one list
        // in order. The view gets bare pointers, and the fixture's reference keeps the object
        // alive.
        delegate = ns::make<RecordingDelegate>();
        view = ns::make<wk::WebView>(ns::Rect{{0, 0}, {500, 400}});
        view->setNavigationDelegate(delegate.get());
        view->setUIDelegate(delegate.get());
    }

    // Builds what the page side hands over for a link. With clicked set, the action carries the
    // clicked element, by which fromClickedElement tells a user's click from a window opened by
    // script.
    static wk::NavigationAction link(const std::string& url, bool clicked = true)
    {
        wk::NavigationAction action;
        action.request = ns::URLRequest(url);
        action.navigationType = wk::NavigationType::LinkActivated;
        action.targetFrame.request = action.request;
        if (clicked)
            action.actionInformation[wk::kWebActionElementKey] = ns::Dict{{"href", url}};
        return action;
    }

    // Loads kStart and lets its policy run. (Not runUntilIdle: a navigation
    // in progress is pending work until its time-out.)
    void loadStart()
    {
        // The 30 is the time-out in seconds on which
        // AnUnansweredPageTimesOutAndAClosedViewIsSilent counts.
        view->loadRequest(ns::URLRequest(kStart, ns::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 30));
        runFor(0);
    }

    ns::Ref<RecordingDelegate> delegate;
    ns::Ref<wk::WebView> view;
};

TEST_F(WebViewTest, ALoadIsRecordedDecidedOnALaterPassAndFinishedByThePage)
{
    EXPECT_NE(view->loadRequest(ns::URLRequest(kStart, ns::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 30)), 0u);
    EXPECT_TRUE(delegate->events.empty()) << "the delegate is asked from inside loadRequest";
    ASSERT_EQ(view->loadedRequests().size(), 1u);
    EXPECT_EQ(view->loadedRequests()[0].cachePolicy, ns::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(view->loadedRequests()[0].timeoutInterval, 30);
    runFor(0);
    EXPECT_TRUE(view->isLoading());

    // The identity provider redirects; a subframe loads; the page finishes.
    const std::string redirect = "https://sso.example.test/oex/oauth/client?code=abc&state=1";
    // A redirect asks for a policy again but doesn't start a second navigation: the log has one
    // "start", and later the commit and finish carry the new URL.
    EXPECT_TRUE(view->redirectNavigation(redirect));
    // A finished subframe is reported while the main navigation stays open, so finishNavigation
    // below still has work.
    view->frameFinishesLoad({false, "ads", ns::URLRequest("https://ads.example.test/")});
    // Runs through the remaining steps in one call: response policy, then commit, then finish.
    EXPECT_TRUE(view->finishNavigation({"Signed in", {800, 600}, 200, {}}));

    EXPECT_EQ(delegate->events, (std::vector<std::string>{"decide " + kStart, "start " + kStart, "decide " + redirect,
                                                          "finish frame https://ads.example.test/", "response 200",
                                                          "commit " + redirect, "finish " + redirect}));
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->url(), redirect);
    EXPECT_EQ(view->title(), "Signed in");
    EXPECT_EQ(view->documentSize(), (ns::Size{800, 600}));
    EXPECT_FALSE(view->finishNavigation({})) << "nothing left to finish";
}

TEST_F(WebViewTest, ANavigationRefusedByTheDelegateLeavesThePageWhereItWas)
{
    // As the sign-in window does: "action=openURL" stays out of the view and
    // its url parameter opens in the default browser.
    delegate->navigationPolicy = [](const wk::NavigationAction& action, std::function<void(NavigationActionPolicy)> decide) {
        const std::string& url = action.request.url;
        const std::string marker = "action=openURL&url=";
        if (url.find("action=openURL") == std::string::npos) {
            decide(NavigationActionPolicy::Allow);
            return;
        }
        decide(NavigationActionPolicy::Cancel);
        decide(NavigationActionPolicy::Allow);  // only the first answer counts
        // Takes what follows the marker and decodes it, so that %2Fa%3Fb%3D1 becomes /a?b=1. The
        // second link below has no url parameter, so the marker isn't found and nothing is opened.
        if (size_t at = url.find(marker); at != std::string::npos)
            ns::Workspace::shared().openURL(ns::str::percentDecode(url.substr(at + marker.size())).value_or(""));
    };
    loadStart();
    view->finishNavigation({"Sign in", {500, 400}, 200, {}});
    delegate->events.clear();

    view->pageNavigates(link("https://sso.example.test/x?action=openURL&url=https%3A%2F%2Fhelp.example.test%2Fa%3Fb%3D1"));
    view->pageNavigates(link("https://sso.example.test/x?action=openURL"));
    runFor(0);

    // One "decide" for each link; a navigation that went on would add a "start".
    EXPECT_EQ(delegate->events.size(), 2u) << "a refused navigation went on";
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->url(), kStart);
    auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->openedURLs(), std::vector<std::string>{"https://help.example.test/a?b=1"});
}

TEST_F(WebViewTest, APolicyAnsweredLaterStartsTheNavigationThen)
{
    std::function<void(NavigationActionPolicy)> pending;
    delegate->navigationPolicy = [&](const wk::NavigationAction&, std::function<void(NavigationActionPolicy)> decide) {
        // Keeps the handler past the call, which leaves the navigation undecided: asked for, but
        // not loading.
        pending = decide;
    };
    loadStart();
    EXPECT_FALSE(view->isLoading());
    ASSERT_TRUE(pending);
    // The answer takes effect inside this call, as the next line looks at it without running the
    // loop.
    pending(NavigationActionPolicy::Allow);
    EXPECT_TRUE(view->isLoading());
    ASSERT_FALSE(delegate->events.empty());
    EXPECT_EQ(delegate->events.back(), "start " + kStart);
}

TEST_F(WebViewTest, NewWindowRequests)
{
    loadStart();
    view->finishNavigation({"Profile", {770, 574}, 200, {}});
    // The rows pair the policy with what the delegate creates. A window opens when the policy
    // allows it and create returns a view; the first row fails on the policy, the last on the null
    // view.
    struct Case {
        const char* name;
        bool clicked;
        bool ignoreClicked;  // the sign-in windows' rule
        enum { None, Self, NewView } creates;
        bool opens;
    } cases[] = {
        {"clicked link is ignored", true, true, Case::NewView, false},
        {"script window replaces the page", false, true, Case::Self, true},
        {"new view with the configuration", true, false, Case::NewView, true},
        {"delegate creates nothing", true, false, Case::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->events.clear();
        // The hooks refer to this round's c and made, so they are set anew in each round.
        delegate->newWindowPolicy = [&](const wk::NavigationAction& action, std::function<void(NavigationActionPolicy)> decide) {
            decide(c.ignoreClicked && action.fromClickedElement() ? NavigationActionPolicy::Cancel
                                                                  : NavigationActionPolicy::Allow);
        };
        ns::Ref<wk::WebView> made;
        delegate->create = [&](wk::WebView* asking, const ns::Ref<wk::WebViewConfiguration>& configuration) {
            // Handing back the asking view makes the new window's request load in place of the
            // current page.
            if (c.creates == Case::Self)
                made = ns::refOf(asking);
            if (c.creates == Case::NewView)
                made = ns::make<wk::WebView>(ns::Rect{{0, 0}, {500, 500}}, configuration);
            return made;
        };
        wk::WindowFeatures features;
        features.width = 300;
        features.height = 200;
        auto action = link("https://www.example.test/share", c.clicked);
        action.targetFrame.name = "_blank";

        auto opened = view->pageOpensWindow(action, features);
        runFor(0);

        ASSERT_FALSE(delegate->events.empty());
        EXPECT_EQ(delegate->events[0], "new window https://www.example.test/share in _blank");
        EXPECT_EQ(bool(opened), c.opens);
        if (!opened)
            continue;
        EXPECT_EQ(opened, made);
        // The asking view already holds kStart, so the new request makes 2; a new view holds just
        // the one. Another Self row would find 3, since the list keeps growing.
        ASSERT_EQ(opened->loadedRequests().size(), c.creates == Case::Self ? 2u : 1u);
        EXPECT_EQ(opened->loadedRequests().back().url, "https://www.example.test/share");
        EXPECT_EQ(delegate->lastFeatures.width, 300);
        EXPECT_EQ(opened->configuration(), view->configuration());
    }

    // Without a UI delegate there is no one to create a view, so the request opens nothing.
    view->setUIDelegate(nullptr);
    EXPECT_FALSE(view->pageOpensWindow(link("https://www.example.test/")));
}

TEST_F(WebViewTest, LoadResultsReachTheDelegate)
{
    // page is what happens to a load that has started, last the log line it must leave. Until the
    // commit a failure is logged as "fail provisional", after it as "fail". A load that is
    // replaced or stopped reports -999, and one refused by either policy reports 102.
    struct Case {
        const char* name;
        std::function<void(wk::WebView&)> page;
        std::string last;
    } cases[] = {
        {"replaced by a newer load", [](wk::WebView& v) { v.loadRequest(ns::URLRequest("https://b.example.test/")); },
         "fail provisional -999"},
        {"stopped", [](wk::WebView& v) { v.stopLoading(); }, "fail provisional -999"},
        {"unreachable host", [](wk::WebView& v) { v.failNavigation(ns::urlError(ns::kURLErrorCannotFindHost, "x")); },
         "fail provisional -1003"},
        {"lost after the commit",
         [](wk::WebView& v) {
             // The commit moves the navigation out of its provisional stage, so the same failure
             // call now reaches didFailNavigation.
             v.commitNavigation({"half", {}, 200, {}});
             v.failNavigation(ns::urlError(ns::kURLErrorNetworkConnectionLost, "x"));
         },
         "fail -1005"},
        {"error status refused by the response policy", [](wk::WebView& v) { v.finishNavigation({"", {}, 500, {}}); },
         "fail provisional 102"},
        {"redirect refused", [](wk::WebView& v) { v.redirectNavigation("https://elsewhere.example.test/"); },
         "fail provisional 102"},
        {"content process crashed", [](wk::WebView& v) { v.contentProcessTerminates(); }, "terminated"},
        {"page closes its window", [](wk::WebView& v) { v.pageClosesWindow(); }, "close"},
    };
    delegate->navigationPolicy = [](const wk::NavigationAction& action, std::function<void(NavigationActionPolicy)> decide) {
        decide(action.request.url.find("elsewhere") == std::string::npos ? NavigationActionPolicy::Allow
                                                                         : NavigationActionPolicy::Cancel);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadStart();
        delegate->events.clear();
        c.page(*view);
        runFor(0);
        ASSERT_FALSE(delegate->events.empty());
        // A newer load goes on after the failure of the one it replaced.
        auto it = std::find(delegate->events.begin(), delegate->events.end(), c.last);
        EXPECT_NE(it, delegate->events.end()) << ns::str::join(delegate->events, " | ");
        // Ends a load that the row left running, as the first one does, so the next row starts
        // from rest.
        view->stopLoading();
    }
}

TEST_F(WebViewTest, AnUnansweredPageTimesOutAndAClosedViewIsSilent)
{
    loadStart();
    delegate->events.clear();
    // Stops just short of the 30 seconds; the 0.2 after it brings the clock to 30.1 and past the
    // time-out.
    runFor(29.9);
    EXPECT_TRUE(delegate->events.empty());
    runFor(0.2);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"fail provisional -1001"});

    loadStart();
    delegate->events.clear();
    // Closing in the middle of a load must report nothing itself and make later calls do nothing:
    // the new load gets 0, and the page's failure and window closing go unheard.
    view->close();
    EXPECT_EQ(view->loadRequest(ns::URLRequest(kStart)), 0u);
    view->failNavigation(ns::urlError(ns::kURLErrorTimedOut, "x"));
    view->pageClosesWindow();
    // Goes well beyond 30 seconds, so a time-out still armed by the closed load would show in the
    // log.
    runFor(60);
    EXPECT_TRUE(delegate->events.empty());
    EXPECT_FALSE(view->isLoading());
}

TEST_F(WebViewTest, CookiesSetByPagesAreReadFromTheSharedStorage)
{
    loadStart();
    // c_user is set twice for the parent domain, without and with the leading dot, and the second
    // replaces the first. xs and short name no domain and stay with the page's own host, and the
    // cookie for another site's domain is refused.
    view->finishNavigation({"Facebook", {}, 200,
                            {"c_user=1001; Domain=example.test; Path=/", "xs=secret; Secure; HttpOnly",
                             "c_user=1002; Domain=.example.test; Path=/", "evil=1; Domain=other.test",
                             "short=1; Max-Age=10"}});
    auto& storage = ns::HTTPCookieStorage::sharedHTTPCookieStorage();

    // The last cookie named c_user wins, as the sign-in code reads it.
    auto cookies = storage.cookiesForURL("https://www.example.test/login.php");
    std::string lastUser;
    for (const auto& cookie : cookies) {
        if (cookie.name == "c_user")
            lastUser = cookie.value;
    }
    EXPECT_EQ(lastUser, "1002");
    EXPECT_EQ(cookies.size(), 1u) << "c_user replaced, xs and short belong to the sso host only";
    // c_user, xs and short apply here. xs is Secure and drops out over http, which leaves 2.
    EXPECT_EQ(storage.cookiesForURL("https://sso.example.test/saml/x").size(), 3u);
    EXPECT_TRUE(storage.cookiesForURL("http://sso.example.test/saml/x").size() == 2u) << "secure cookie over http";
    EXPECT_TRUE(storage.cookiesForURL("https://other.test/").empty()) << "a page set a cookie for another site";
    // One second past the Max-Age of 10, so short is gone and c_user and xs remain.
    runFor(11);
    EXPECT_EQ(storage.cookiesForURL("https://sso.example.test/saml/x").size(), 2u) << "expired cookie still sent";
}

TEST_F(WebViewTest, ContextMenuComesFromTheUIDelegate)
{
    // One default item is enough to tell the outcomes apart: with the delegate the menu is empty,
    // without it the item comes back.
    std::vector<ns::Ref<ns::MenuItem>> defaults{ns::make<ns::MenuItem>()};
    EXPECT_TRUE(view->contextMenuItemsForElement({}, defaults).empty());
    view->setUIDelegate(nullptr);
    EXPECT_EQ(view->contextMenuItemsForElement({}, defaults).size(), 1u);
}

TEST(HTTPCookieTest, SetCookieHeadersAreParsedDefensively)
{
    const std::string url = "https://a.example.test/dir/page";
    // domain and path are what the cookie ends up with; for refused headers they are not looked
    // at. A leading dot marks a cookie given for a domain, its absence one bound to the host.
    // Domain=A.Example.Test shows both the lower-casing and the added dot. A path that is missing
    // or doesn't begin with a slash falls back to the page's directory, /dir.
    struct Case {
        std::string header;
        bool accepted;
        std::string domain;
        std::string path;
    } cases[] = {
        {"id=1", true, "a.example.test", "/dir"},
        {" id = 1 ; Path=/x; Domain=A.Example.Test", true, ".a.example.test", "/x"},
        {"id=1; Domain=.example.test", true, ".example.test", "/dir"},
        {"id=1; Domain=test", false, "", ""},
        {"id=1; Domain=b.example.test", false, "", ""},
        {"id=1; Domain=xa.example.test", false, "", ""},
        {"=1", false, "", ""},
        {"novalue", false, "", ""},
        {"", false, "", ""},
        {"id=1; Path=relative", true, "a.example.test", "/dir"},
    };
    // An accepted Domain is the host itself or a parent of it. A sibling such as b.example.test is
    // refused, so is xa.example.test, which merely ends in the host's name, and so is the bare
    // label test, although the host ends in it.
    for (const auto& c : cases) {
        auto cookie = ns::HTTPCookie::fromSetCookieHeader(c.header, url, 0);
        EXPECT_EQ(cookie.has_value(), c.accepted) << c.header;
        if (!cookie)
            continue;
        EXPECT_EQ(cookie->domain, c.domain) << c.header;
        EXPECT_EQ(cookie->path, c.path) << c.header;
    }
    // A cookie needs a host to belong to, so a string that is no URL yields none even for a good
    // header.
    EXPECT_FALSE(ns::HTTPCookie::fromSetCookieHeader("id=1", "not a url", 0));

    ns::HTTPCookie cookie{"id", "1", "a.example.test", "/dir", false, false, std::nullopt};
    // The path matches itself and what lies below it at a slash. /directory begins with the same
    // letters as /dir but is another directory.
    EXPECT_TRUE(cookie.matches("https://a.example.test/dir", 0));
    EXPECT_TRUE(cookie.matches("https://a.example.test/dir/sub", 0));
    EXPECT_FALSE(cookie.matches("https://a.example.test/directory", 0));
    EXPECT_FALSE(cookie.matches("https://b.a.example.test/dir", 0)) << "a host cookie sent to a subdomain";
}

} // namespace
