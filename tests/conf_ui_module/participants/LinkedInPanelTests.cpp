// The LinkedIn profile panel through the row's button, the real manager and
// panel and the web view's page side: placement beside the row, the loading
// cover and titles, what closes it, the LinkedIn-only address check and the
// browser hand-over, the page's own window and the clean-up.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "participants/KLHCTableItemView.h"
#include "participants/KLHCTableView.h"
#include "participants/KLLinkedInMgr.h"
#include "participants/KLLinkedInPanel.h"
#include "participants/KXHCWindowController.h"

#include "frame/main_window/KLMainUIMgr.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLGuardedOpener.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Screen.h"
#include "ns/TableRowView.h"
#include "ns/Window.h"
#include "ns/Workspace.h"
#include "ns/WorkspaceNotifications.h"
#include "ns/HTTPCookieStorage.h"
#include "wk/WebView.h"
#include "wk/WebViewConfiguration.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

using Mgr = KLLinkedInMgr;
// SetUp gives this address to user 7, and the panel tests expect the web view to load exactly this
// string.
constexpr const char* kAnnProfile = "https://www.linkedin.com/in/ann";

// Stands in for what a web page reports when its load commits or finishes. The size may be left
// out where only the title matters.
wk::PageContent page(const std::string& title, ns::Size size = {})
{
    wk::PageContent content;
    content.title = title;
    content.documentSize = size;
    return content;
}

// Each test starts in a running meeting with the participant panel open, user 7 carrying a
// LinkedIn address and the application active. Steps go through the row button or the manager, the
// simulated page answers through the web view, and runFor lets queued work happen between the two.
class LinkedInPanelTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        // The workspace is shared by the whole process, so its records are emptied before the test
        // as well as after it; the tests compare the complete list of opened targets.
        ns::Workspace::shared().resetForTesting();
        startMeeting();
        core().setAnswer("IRnxConfContext", 0, 231, 1);  // LinkedIn on
        // The profile belongs to the user, not to the panel: firing the same event again with
        // another address replaces it, which a later test uses to try an address from another
        // site.
        fire("user", {"7", std::string("linkedin=") + kAnnProfile});
        meetingReady();
        runFor(1.5);
        core().setAnswer("IRnxConfMgrAPI", 0, 47, 1);
        main()->openParticipantPanel();
        runFor(0.1);
        // The panel closes when the application stops being active, so a test that expects it to
        // stay open has to begin with an active application.
        ns::Application::shared().activateIgnoringOtherApps();
    }
    void TearDown() override
    {
        // The meeting is taken down first and the workspace reset last, so whatever the shutdown
        // itself records is wiped too.
        MeetingUITest::TearDown();
        ns::Workspace::shared().resetForTesting();
    }
    // Null without a main window. The helpers below use the result unchecked, so they may only be
    // called while the meeting's window exists.
    KXHCWindowController* plist() const { return main() ? main()->plistMgr() : nullptr; }
    Mgr* mgr() const { return plist()->linkedInMgr(); }
    // ASSERT_TRUE may only stand in a function returning void, and it leaves only this helper:
    // after a rejected event the test is marked failed but goes on.
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // Looks the row up afresh on each call instead of keeping a pointer. Matching is by prefix, so
    // text after the name does no harm; the walk does not stop at a hit, so the last matching row
    // wins, and null means that no available row matched.
    KLHCTableItemView* annRow() const
    {
        KLHCTableItemView* found = nullptr;
        plist()->tableView()->enumerateAvailableRowViews([&](ns::TableRowView* view, long) {
            auto* item = dynamic_cast<KLHCTableItemView*>(view);
            if (item && item->displayName().rfind("Ann", 0) == 0)
                found = item;
        });
        return found;
    }
    // Ann's profile, opened by the row's LinkedIn button.
    KLLinkedInPanel* openAnn()
    {
        // A function that returns a value cannot use ASSERT, so a missing row is noted with EXPECT
        // and answered with null. Callers assert on the result before they use it.
        KLHCTableItemView* row = annRow();
        EXPECT_NE(row, nullptr);
        if (!row)
            return nullptr;
        row->onButtonClick(row->buttonWithTag(KLHCTableItemView::kTagLinkedIn));
        // Gives the work queued by the click time to run before the manager is asked for its
        // panel.
        runFor(0.1);
        return mgr()->existingPanel();
    }
    // The targets handed to the workspace so far, oldest first, counted from the last reset. The
    // list is also empty when the backend is not the recording one.
    std::vector<std::string> opened() const
    {
        auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        std::vector<std::string> out;
        if (recorder)
            for (const auto& event : recorder->events())
                out.push_back(event.target);
        return out;
    }
    // Every question the browser hand-over asks, answered with `agree`.
    std::vector<std::string> answerQuestions(bool agree)
    {
        // Starting from an empty list lets a test compare asked_ with exactly the questions that
        // follow this call. The handler answers at once, inside the question, so no dialog waits
        // for a click; install it before the step that may ask.
        asked_.clear();
        mgr()->browserOpener()->setAskHandler(
            [this, agree](const std::string&, const std::string& address, std::function<void(bool)> answer) {
                asked_.push_back(address);
                answer(agree);
            });
        return asked_;
    }
    // Addresses named by the hand-over's questions since the last clear, in the order asked. Tests
    // read it after the step under test.
    std::vector<std::string> asked_;
};

// Works on the manager's static geometry alone, without a meeting. Coordinates grow upwards from
// the bottom left, so aligning tops means subtracting the panel's height from the top of the row.
TEST(LinkedInPlacementTest, TheFirstCandidateThatFitsElseTheFirstMovedInside)
{
    // A 1440 x 900 screen whose visible frame leaves out a 70-point dock and
    // a 23-point menu bar.
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 70, 1440, 807), 1.0, "main"}});
    // The visible frame runs from y 70 to 877 (70 + 807, or 900 less the 23-point menu bar), and
    // these are the limits used below.
    ns::Screen* screen = ns::Screen::mainScreen().get();
    const ns::Size panel(326, 409);
    // First row traced: x is 600 - 10 - 326 = 264, and y is the row's top 530 - 409 = 121. With
    // the row at x 0 the left place would start at -336, so the right one is taken at 300 + 10 =
    // 310. With the row at y 100, aligned tops would give 130 - 409 = -279, below the dock, so the
    // bottoms are aligned at 100. In the last row no place fits, and the first one, (-336, -319),
    // is pushed to (0, 70).
    const struct {
        const char* what;
        ns::Rect row;
        ns::Rect expected;
    } cases[] = {
        {"left of the row, tops aligned", ns::Rect(600, 500, 300, 30), ns::Rect(264, 121, 326, 409)},
        {"at the left edge: right of it", ns::Rect(0, 500, 300, 30), ns::Rect(310, 121, 326, 409)},
        {"near the bottom: bottoms aligned, left", ns::Rect(600, 100, 300, 30), ns::Rect(264, 100, 326, 409)},
        {"bottom left corner: bottoms aligned, right", ns::Rect(0, 100, 300, 30), ns::Rect(310, 100, 326, 409)},
        {"nothing fits: the first moved inside", ns::Rect(0, 70, 1440, 20), ns::Rect(0, 70, 326, 409)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mgr::getAvailableFrameWithSize(panel, c.row, screen), c.expected) << c.what;
    // The corners of the rectangle round a point.
    const ns::Point p(100, 100);
    // The third argument picks which corner of the result lies on the point: 1 the top left, 2 the
    // top right, 4 the bottom right and 8 the bottom left. For 2, x is 100 - 10 = 90 and y is 100
    // - 20 = 80.
    EXPECT_EQ(Mgr::makeRectWithSize(ns::Size(10, 20), p, 1), ns::Rect(100, 80, 10, 20));
    EXPECT_EQ(Mgr::makeRectWithSize(ns::Size(10, 20), p, 2), ns::Rect(90, 80, 10, 20));
    EXPECT_EQ(Mgr::makeRectWithSize(ns::Size(10, 20), p, 4), ns::Rect(90, 100, 10, 20));
    EXPECT_EQ(Mgr::makeRectWithSize(ns::Size(10, 20), p, 8), ns::Rect(100, 100, 10, 20));
    // Moving inside: past the right edge and above the top.
    ns::Rect rect(1300, 800, 326, 409);
    // The call both judges and corrects: it answers for the rectangle as passed in and moves that
    // same variable inside. The right edge 1626 exceeds 1440 and the top 1209 exceeds 877, hence
    // false here and true for the second call, so these three checks must keep their order.
    EXPECT_FALSE(Mgr::isAvailableFrame(rect, screen));
    EXPECT_EQ(rect, ns::Rect(1440 - 326, 877 - 409, 326, 409));
    EXPECT_TRUE(Mgr::isAvailableFrame(rect, screen));
    // The screen setup is global and this test has no fixture to undo it. The checks above use
    // EXPECT, which does not leave the test early, so a failed one still gets here.
    ns::Screen::resetForTesting();
}

TEST(LinkedInAddressTest, OnlyHttpsPagesOfTheLinkedInDomain)
{
    // The host must be linkedin.com itself or end in .linkedin.com: evillinkedin.com lacks the
    // dot, and the .evil.example host merely begins with the name. User information is refused
    // even before the right host, as are an escaped dot and any port but 443 in these rows. The
    // backslash row matters because browsers read a backslash as a slash, which makes evil.example
    // the host, while a stricter reading takes what follows the @.
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://www.linkedin.com/in/ann", true},
        {"https://linkedin.com/in/ann?x=1#top", true},
        {"https://de.linkedin.com:443/in/ann", true},
        {"http://www.linkedin.com/in/ann", false},
        {"https://www.linkedin.com.evil.example/in/ann", false},
        {"https://evillinkedin.com/in/ann", false},
        {"https://user@www.linkedin.com/in/ann", false},
        {"https://www.linkedin.com@evil.example/", false},
        {"https://evil.example\\@www.linkedin.com/", false},
        {"https://www%2elinkedin.com/", false},
        {"https://www.linkedin.com:8443/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"linkedin://profile/ann", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KLLinkedInPanel::isLinkedInAddress(c.url), c.allowed) << c.url;
}

TEST_F(LinkedInPanelTest, TheRowButtonOpensThePanelBesideTheRowUntilThePageIsThere)
{
    KLLinkedInPanel* panel = openAnn();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(mgr()->shownUserId(), int32_t(kAnn));
    EXPECT_EQ(panel->styleMask(), 128u);
    EXPECT_EQ(panel->frame().size, ns::Size(326, 409));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(ns::Application::shared().keyWindow(), panel);
    KLHCTableItemView* row = annRow();
    ns::Window* rowWindow = row->window();
    EXPECT_EQ(panel->parentWindow(), rowWindow);
    // Beside the row: 10 points off its left or right edge.
    const ns::Rect onScreen = rowWindow->convertRectToScreen(row->convertRectToView(row->bounds(), nullptr));
    // Which side is chosen depends on where the list window happens to stand on the screen, so
    // either is accepted. A row starting at x 600 would have the panel's right edge at 590.
    const ns::Rect f = panel->frame();
    EXPECT_TRUE(ns::maxX(f) == onScreen.origin.x - 10 || f.origin.x == ns::maxX(onScreen) + 10) << f.origin.x;
    // The cover stays until the main page finishes; titles follow the page.
    wk::WebView* web = panel->linkedInWebView();
    // Asserted, not merely expected, because the next line indexes the first request.
    ASSERT_EQ(web->loadedRequests().size(), 1u);
    EXPECT_EQ(web->loadedRequests()[0].url, kAnnProfile);
    EXPECT_FALSE(panel->loadingView()->isHidden());
    // Committing means that content has begun to arrive: the title is taken over already, but the
    // cover must stay until the finish below.
    EXPECT_TRUE(web->commitNavigation(page("Ann | LinkedIn", ns::Size(326, 900))));
    EXPECT_EQ(panel->title(), "Ann | LinkedIn");
    EXPECT_FALSE(panel->loadingView()->isHidden());
    EXPECT_TRUE(web->finishNavigation(page("Ann | LinkedIn", ns::Size(326, 900))));
    EXPECT_TRUE(panel->loadingView()->isHidden());
    // A page finished in one step names the window too.
    wk::NavigationAction next;
    // This load goes from navigation to finish without a separate commit, so the title has to be
    // picked up at the finish as well.
    next.request = ns::URLRequest("https://www.linkedin.com/in/ann/details");
    web->pageNavigates(next);
    runFor(0.1);
    EXPECT_TRUE(web->finishNavigation(page("Ann: details")));
    EXPECT_EQ(panel->title(), "Ann: details");
    // Its cookies stay with the panel.
    EXPECT_NE(&web->configuration()->cookieStorage(), &ns::HTTPCookieStorage::sharedHTTPCookieStorage());
}

// Clicks are sent through the application, where the manager watches for them while the panel is
// open. One inside the panel comes first, so that closing on every click would fail too.
TEST_F(LinkedInPanelTest, AClickElsewhereClosesItAndStillReachesItsTarget)
{
    KLLinkedInPanel* panel = openAnn();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(mgr()->isWatching());
    // A click inside the panel keeps it.
    auto inside = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point(20, 20), panel);
    ns::Application::shared().sendEvent(*inside);
    EXPECT_TRUE(panel->isVisible());
    // A click in the list closes it; the list still gets the click.
    ns::Window* list = annRow()->window();
    bool reached = false;
    // A local monitor that returns the event passes it on, while returning null would swallow it.
    // This one returns it and merely notes that it came by.
    auto monitor = ns::Application::shared().addLocalMonitorForEvents(
        ns::EventMask::LeftMouseDown, [&reached](ns::Ref<ns::Event> event) {
            reached = true;
            return event;
        });
    auto outside = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point(20, 20), list);
    ns::Application::shared().sendEvent(*outside);
    // The application outlives this test and the monitor holds a reference to a local variable, so
    // it must be gone before the function ends. No ASSERT stands between adding and removing it.
    ns::Application::shared().removeMonitor(monitor.get());
    EXPECT_TRUE(reached);
    // The panel is read after it closed, through the plain pointer, so closing may hide it but not
    // free it. A shown user id of 0 below means that nobody's profile is open.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->parentWindow(), nullptr);
    EXPECT_FALSE(mgr()->isWatching());
    EXPECT_EQ(mgr()->shownUserId(), 0);
}

TEST_F(LinkedInPanelTest, SwitchingApplicationWindowOrSpaceClosesIt)
{
    const struct {
        const char* what;
        std::function<void(KLLinkedInPanel*)> act;
    } cases[] = {
        {"the application resigns", [](KLLinkedInPanel*) { ns::Application::shared().deactivate(); }},
        {"another window becomes key",
         [this](KLLinkedInPanel*) { annRow()->window()->makeKeyAndOrderFront(); }},
        {"the panel resigns key", [](KLLinkedInPanel* panel) { panel->resignKeyWindow(); }},
        {"the space changes",
         [](KLLinkedInPanel*) { ns::fireWorkspaceEvent(ns::NSWorkspaceActiveSpaceDidChangeNotification); }},
    };
    for (const auto& c : cases) {
        // The first case leaves the application inactive, so each round activates it again and
        // then opens the panel anew.
        ns::Application::shared().activateIgnoringOtherApps();
        KLLinkedInPanel* panel = openAnn();
        ASSERT_NE(panel, nullptr) << c.what;
        // Without this check a panel that had not opened at all would pass for one that was closed
        // by the step.
        ASSERT_TRUE(panel->isVisible()) << c.what;
        // No time is run afterwards: the panel must be closed and the watching ended by the time
        // the step returns.
        c.act(panel);
        EXPECT_FALSE(panel->isVisible()) << c.what;
        EXPECT_FALSE(mgr()->isWatching()) << c.what;
    }
}

TEST_F(LinkedInPanelTest, AnAddressElsewhereOpensNothingHereAndGoesToTheBrowserOnlyWhenAgreed)
{
    // A profile that is not LinkedIn's: no panel, a question naming it.
    fire("user", {"7", "linkedin=http://example.com/ann"});
    answerQuestions(false);
    KLHCTableItemView* row = annRow();
    ASSERT_NE(row, nullptr);
    // Goes straight to the manager, so the address is judged there and not only behind the button.
    mgr()->showLinkedInWithID(int32_t(kAnn), row);
    // A panel made but left hidden counts the same as none at all.
    EXPECT_TRUE(mgr()->existingPanel() == nullptr || !mgr()->existingPanel()->isVisible());
    EXPECT_EQ(asked_, std::vector<std::string>{"http://example.com/ann"});
    EXPECT_TRUE(opened().empty());

    // In the panel: a link away is refused there and offered.
    fire("user", {"7", std::string("linkedin=") + kAnnProfile});
    KLLinkedInPanel* panel = openAnn();
    ASSERT_NE(panel, nullptr);
    // Switches the answer to yes and also forgets the question about the profile, so the next
    // comparison sees only the link's address.
    answerQuestions(true);
    wk::WebView* web = panel->linkedInWebView();
    // The profile has to be the finished page first; otherwise an unchanged address after the
    // refused link would prove nothing.
    web->finishNavigation(page("Ann"));
    wk::NavigationAction away;
    away.request = ns::URLRequest("https://example.org/elsewhere");
    away.navigationType = wk::NavigationType::LinkActivated;
    web->pageNavigates(away);
    runFor(0.1);
    EXPECT_EQ(web->url(), kAnnProfile);
    EXPECT_EQ(asked_, std::vector<std::string>{"https://example.org/elsewhere"});
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.org/elsewhere"});
    // A file link is refused outright, without a question.
    away.request = ns::URLRequest("file:///etc/passwd");
    // Only the list is cleared, and the handler still says yes. Had the file link been offered, it
    // would have been opened too, and the count of opened targets would no longer be 1.
    asked_.clear();
    web->pageNavigates(away);
    runFor(0.1);
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(opened().size(), 1u);
    // A redirect away fails the load.
    wk::NavigationAction next;
    next.request = ns::URLRequest("https://www.linkedin.com/in/ann/details");
    web->pageNavigates(next);
    runFor(0.1);
    // The step within LinkedIn is allowed and still under way, which a redirect needs. After the
    // redirect the load is expected to be over, not continued at the new address.
    EXPECT_TRUE(web->isLoading());
    EXPECT_TRUE(web->redirectNavigation("https://evil.example/"));
    EXPECT_FALSE(web->isLoading());
}

TEST_F(LinkedInPanelTest, APageWindowOpensAtLeast500SquareAndKeepsTheDomain)
{
    KLLinkedInPanel* panel = openAnn();
    ASSERT_NE(panel, nullptr);
    wk::WebView* web = panel->linkedInWebView();
    web->finishNavigation(page("Ann"));
    wk::NavigationAction popup;
    popup.request = ns::URLRequest("https://www.linkedin.com/messaging");
    // Both sides lie under the minimum, so 300 x 200 has to come out as 500 x 500.
    wk::WindowFeatures small;
    small.width = 300;
    small.height = 200;
    // The returned reference keeps the second web view alive for the test. Its name hides the
    // fixture's opened() within this test.
    ns::Ref<wk::WebView> opened = web->pageOpensWindow(popup, small);
    ASSERT_NE(opened, nullptr);
    KLInvisibleWindow* second = panel->privateWebWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(opened->window(), second);
    EXPECT_EQ(second->frame().size, ns::Size(500, 500));
    EXPECT_EQ(second->styleMask(), 139u);
    EXPECT_TRUE(second->isVisible());
    // The second window took key: the panel closed, the window stays.
    EXPECT_EQ(ns::Application::shared().keyWindow(), second);
    EXPECT_FALSE(panel->isVisible());
    // The addresses are compared, so both views must share one and the same storage object. That
    // lets a sign-in made in the panel hold in the second window.
    EXPECT_EQ(&opened->configuration()->cookieStorage(), &web->configuration()->cookieStorage());
    runFor(0.1);
    EXPECT_TRUE(opened->finishNavigation(page("Messages")));
    EXPECT_EQ(second->title(), "Messages");
    // The page closing its window closes it.
    opened->pageClosesWindow();
    EXPECT_FALSE(second->isVisible());
    // A window of another site opens nothing here.
    answerQuestions(false);
    popup.request = ns::URLRequest("https://evil.example/popup");
    // The panel is closed by now, but its web view still answers its page. A null result is how
    // the page learns that it got no window, and the question is asked all the same.
    EXPECT_EQ(web->pageOpensWindow(popup, small), nullptr);
    EXPECT_EQ(asked_, std::vector<std::string>{"https://evil.example/popup"});
}

TEST_F(LinkedInPanelTest, CleanUpDetachesBothWebViews)
{
    KLLinkedInPanel* panel = openAnn();
    ASSERT_NE(panel, nullptr);
    // Own references to the panel and its web views keep them alive past the manager's clean-up;
    // without them the checks below could read freed objects.
    ns::Ref<KLLinkedInPanel> held = ns::protect(panel);
    ns::Ref<wk::WebView> web = ns::protect(panel->linkedInWebView());
    wk::NavigationAction popup;
    popup.request = ns::URLRequest("https://www.linkedin.com/messaging");
    ns::Ref<wk::WebView> second = web->pageOpensWindow(popup, {});
    ASSERT_NE(second, nullptr);
    mgr()->cleanUp();
    EXPECT_EQ(mgr()->existingPanel(), nullptr);
    EXPECT_FALSE(held->isVisible());
    EXPECT_EQ(held->linkedInWebView(), nullptr);
    EXPECT_EQ(held->privateWebView(), nullptr);
    // A web view can outlive the panel through somebody's reference, as it does here, so its
    // delegates must be cleared or a late callback would go to a panel that is gone.
    EXPECT_EQ(web->navigationDelegate(), nullptr);
    EXPECT_EQ(second->uiDelegate(), nullptr);
    EXPECT_EQ(web->superview(), nullptr);
}

} // namespace
} // namespace confuitest
