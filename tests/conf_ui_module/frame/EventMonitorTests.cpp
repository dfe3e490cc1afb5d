// The meeting's mouse monitors: which receivers hear a mouse event, in
// which order, for events of this application and of others, with and
// without a share; installing again without a leak; removal on clean-up,
// when the manager goes and when the meeting UI is torn down.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "frame/entry/KLEventMonitorMgr.h"
#include "frame/loader/KXConfUILoader.h"
#include "participants/KXMenuWindowController.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"

namespace confuitest {
namespace monitors {

using Route = std::vector<std::string>;
using T = ns::EventType;

// Each receiver writes its name into the route.
template <class Base>
class Heard : public Base {
public:
    // The route is kept as a bare pointer, so the vector must outlive every event the object can
    // still receive; in the fixture it is a member of the test itself.
    void hear(Route* route, std::string name)
    {
        route_ = route;
        name_ = std::move(name);
    }
    // The base version is not called, so whatever a real receiver would do with the event,
    // including passing it on, adds nothing to the route. An object on which hear() was not called
    // stays silent.
    void receiveEvent(ns::Event&) override
    {
        if (route_)
            route_->push_back(name_);
    }

private:
    Route* route_ = nullptr;
    std::string name_;
};

class HeardRemoteControl : public Heard<KLRemoteControlMgr> {
public:
    bool amIControllingShareSource(uint32_t userId) const override
    {
        // The question is const in the base class, so the list of ids is mutable. It lets a test
        // check whose id was asked as well as the answer given.
        asked.push_back(userId);
        return controlled;
    }
    bool controlled = false;
    mutable std::vector<uint32_t> asked;
};

// Inside this template T is the receiver's class and hides the alias T for the event type.
template <class T>
ns::Ref<T> heard(Route& route, const char* name)
{
    auto object = ns::make<T>();
    object->hear(&route, name);
    return object;
}

// Counts monitors relative to a baseline taken before each test body, so a test states only what
// it installed itself. Most tests build their own manager on top of receiversOnly(); the last one
// goes through the whole meeting start.
class EventMonitorTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        // Taken after the base set-up, so monitors that already exist by then do not count as
        // installed by the test.
        baseline_ = ns::Application::shared().monitorCount();
    }
    void TearDown() override
    {
        // Both shared objects are replaced by null before the base tear-down, so the recording
        // receivers do not reach the next test.
        KXConfUIMgr::setSharedUIMgrForTesting(nullptr);
        KXMenuWindowController::setSharedMenuWindowControllerForTesting(nullptr);
        MeetingUITest::TearDown();
        // Checked last, once the meeting is torn down too: a monitor left behind by any test fails
        // that test here.
        EXPECT_EQ(ns::Application::shared().monitorCount(), baseline_);
    }

    // A registry of receivers only, with the core bound and me as user 1.
    void receiversOnly()
    {
        start();
        conf().addUser(kMe, "Me");
        conf().setMyUserId(kMe);
        auto registry = ns::make<KXConfUIMgr>();
        auto share = heard<Heard<KLShareMgr>>(route, "share");
        // Kept in the fixture, unlike the other receivers, because tests switch its answer and
        // read the ids it was asked about.
        remote = heard<HeardRemoteControl>(route, "remote");
        share->setFitMgr(heard<Heard<KLFitMgr>>(route, "fit"));
        registry->setShareMgr(share);
        // The null in the middle is deliberate input: delivery has to step over it and still reach
        // annotation 2.
        registry->setAnnotationMgrArray(
            {heard<Heard<KLAnnotationMgr>>(route, "annotation 1"), nullptr,
             heard<Heard<KLAnnotationMgr>>(route, "annotation 2")});
        auto main = heard<Heard<KLMainUIMgr>>(route, "main");
        auto toolbar = heard<Heard<KXConfToolbarController>>(route, "toolbar");
        toolbar->setButtonContainer(heard<Heard<KXConfButtonContainer>>(route, "button container"));
        toolbar->setToolbarView(heard<Heard<KXConfToolbarView>>(route, "toolbar view"));
        main->setToolbarController(toolbar);
        // The share manager's remote-control manager is the received-share
        // area's.
        auto sharing = ns::make<KXConfSharingMainViewController>();
        sharing->setRemoteControlMgr(remote);
        main->setSharingViewController(sharing);
        registry->setMainUIMgr(main);
        KXConfUIMgr::setSharedUIMgrForTesting(registry);
        // The menu controller is a shared object of its own, not part of the registry, so it has
        // to be set, and reset in TearDown, separately.
        KXMenuWindowController::setSharedMenuWindowControllerForTesting(
            heard<Heard<KXMenuWindowController>>(route, "menu"));
    }

    // Both answers are set on each call, so a row of the table cannot inherit the sharing state of
    // the row before it.
    void setSharing(bool sending, bool receiving)
    {
        core().setAnswer("IRnxShareAPI", 0, 5, sending ? 2 : 0);
        core().setAnswer("IRnxShareAPI", 0, 20, receiving ? 1 : 0);
    }
    // An event of this application, and one of another.
    static void local(T type) { ns::Application::shared().sendEvent(*ns::Event::mouseEvent(type, {5, 5}, nullptr)); }
    // Goes the way of events sent to another application, which only the global monitor hears;
    // local() reaches the local one.
    static void global(T type)
    {
        ns::Application::shared().postEventForOtherApplication(*ns::Event::mouseEvent(type, {5, 5}, nullptr));
    }
    // The subtraction is unsigned: a count below the baseline would wrap to a huge number and fail
    // the comparison rather than pass as zero.
    size_t installed() const { return ns::Application::shared().monitorCount() - baseline_; }

    Route route;
    ns::Ref<HeardRemoteControl> remote;
    size_t baseline_ = 0;
};

TEST_F(EventMonitorTest, EachEventReachesItsReceiversInOrder)
{
    receiversOnly();
    auto monitors = ns::make<KLEventMonitorMgr>();
    monitors->onConfReady();

    const Route toolbarClick = {"button container", "toolbar view"};
    const Route sharing = {"fit", "annotation 1", "annotation 2"};
    // Flattens the groups in order: menu, toolbarClick and main become menu, button container,
    // toolbar view, main.
    auto join = [](std::initializer_list<Route> parts) {
        Route all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case {
        const char* name;
        bool isLocal;
        T type;
        bool sending;
        bool receiving;
        bool controlled;
        Route expected;
    };
    // Expected routes are exact, so a missing, extra or misplaced receiver fails. With a move
    // while sending, remote comes first, then fit and both annotations, then toolbar, main and
    // share; when controlled is true only remote drops out. The rows with an empty route cover
    // event types outside the monitor's mask.
    const Case cases[] = {
        {"left click, no share", true, T::LeftMouseDown, false, false, false,
         join({{"menu"}, toolbarClick, {"main"}})},
        {"left up, no share", true, T::LeftMouseUp, false, false, false, join({toolbarClick, {"main"}})},
        {"right up: not main", true, T::RightMouseUp, false, false, false, join({{"menu"}, toolbarClick})},
        {"other button down elsewhere", false, T::OtherMouseDown, false, false, false,
         join({{"menu"}, toolbarClick})},
        {"left drag while receiving", true, T::LeftMouseDragged, false, true, false, join({sharing, {"main"}})},
        {"move elsewhere while sending", false, T::MouseMoved, true, false, false,
         join({{"remote"}, sharing, {"toolbar", "main", "share"}})},
        {"move while sending, controlled", true, T::MouseMoved, true, false, true,
         join({sharing, {"toolbar", "main", "share"}})},
        {"right down while sending", true, T::RightMouseDown, true, false, false,
         join({{"remote"}, sharing, {"menu"}, toolbarClick})},
        {"left up elsewhere: not monitored", false, T::LeftMouseUp, true, false, false, {}},
        {"right drag: not monitored", true, T::RightMouseDragged, true, true, false, {}},
        {"scroll: not monitored", true, T::ScrollWheel, false, false, false, {}},
    };
    // One manager serves all rows, so the sharing and control state must be looked up for each
    // event, not remembered from installation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSharing(c.sending, c.receiving);
        remote->controlled = c.controlled;
        // The route only grows, so without this a row would also see the names of the rows before
        // it.
        route.clear();
        c.isLocal ? local(c.type) : global(c.type);
        EXPECT_EQ(route, c.expected);
    }
    // Whether I control the share is asked with my own id.
    ASSERT_FALSE(remote->asked.empty());
    EXPECT_EQ(remote->asked.back(), kMe);
    monitors->cleanUp();
}

TEST_F(EventMonitorTest, LocalEventsGoOnUnchanged)
{
    receiversOnly();
    auto monitors = ns::make<KLEventMonitorMgr>();
    monitors->onConfReady();
    ns::Ref<ns::Event> after;
    // Added after the manager's pair, to see the event as it is passed along. If the manager's
    // handler swallowed the event, after would stay null.
    auto last = ns::Application::shared().addLocalMonitorForEvents(ns::EventMask::Any, [&](ns::Ref<ns::Event> e) {
        after = e;
        return e;
    });
    auto event = ns::Event::mouseEvent(T::LeftMouseDown, {7, 9}, nullptr);
    ns::Application::shared().sendEvent(*event);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->type(), T::LeftMouseDown);
    EXPECT_EQ(after->locationInWindow(), ns::Point(7, 9));
    // The manager's clean-up covers only its own pair, so this one is removed by hand; its handler
    // also refers to the local variable after.
    ns::Application::shared().removeMonitor(last.get());
    monitors->cleanUp();
}

TEST_F(EventMonitorTest, InstallingAgainReplacesThePairAndRemovingLeavesNone)
{
    receiversOnly();
    auto monitors = ns::make<KLEventMonitorMgr>();
    EXPECT_EQ(monitors->localMonitor(), nullptr);
    monitors->onConfReady();
    ASSERT_NE(monitors->localMonitor(), nullptr);
    ASSERT_NE(monitors->globalMonitor(), nullptr);
    // The local mask has bits 1 to 6, 25 and 26 set, the global one only 1, 3, 5 and 25. The
    // global monitor therefore watches a subset of the local types.
    EXPECT_EQ(monitors->localMonitor()->mask(), 0x600007Eu);
    EXPECT_EQ(monitors->globalMonitor()->mask(), 0x200002Au);
    EXPECT_EQ(installed(), 2u);

    // With onConfReady() this makes three installations; if the old pair were not removed first,
    // six monitors would be counted instead of two.
    monitors->addEventMonitor();
    monitors->addEventMonitor();
    EXPECT_EQ(installed(), 2u);
    // The count alone would not show a handler that runs twice; a duplicate local monitor would
    // repeat these three names.
    local(T::LeftMouseUp);
    EXPECT_EQ(route, (Route{"button container", "toolbar view", "main"})) << "heard once";

    monitors->cleanUp();
    EXPECT_EQ(monitors->localMonitor(), nullptr);
    EXPECT_EQ(monitors->globalMonitor(), nullptr);
    EXPECT_EQ(installed(), 0u);
    route.clear();
    local(T::LeftMouseDown);
    global(T::MouseMoved);
    EXPECT_TRUE(route.empty());
    monitors->cleanUp();  // nothing installed: nothing happens

    // A manager that goes without its clean-up takes its monitors along.
    monitors->addEventMonitor();
    EXPECT_EQ(installed(), 2u);
    // Drops the test's reference without cleanUp(), so removal has to come from the manager's own
    // destruction.
    monitors.reset();
    EXPECT_EQ(installed(), 0u);
}

TEST_F(EventMonitorTest, NoReceiversYetHearNothingAndNothingFails)
{
    // Starts the core but sets up no registry or receivers, so each lookup on the way to a
    // receiver may find nothing.
    start();
    auto monitors = ns::make<KLEventMonitorMgr>();
    monitors->onConfReady();
    local(T::LeftMouseDown);
    global(T::MouseMoved);
    // A null event must be accepted as well. The test has no route to compare: reaching the end
    // without a crash is the check.
    monitors->HandleMouseEvent(nullptr);
    monitors->cleanUp();
    EXPECT_EQ(installed(), 0u);
}

TEST_F(EventMonitorTest, TheMeetingInstallsThemWhenReadyAndRemovesThemWithItsUI)
{
    startMeeting();
    // The meeting's shortcuts watch the keys from the start.
    const size_t keyMonitors = 2;
    // The baseline predates startMeeting(), so the key monitors are counted, while the mouse pair
    // must not be there before the meeting is ready.
    EXPECT_EQ(installed(), keyMonitors);
    meetingReady();
    ASSERT_NE(registry()->eventMonitorMgr(), nullptr);
    EXPECT_NE(registry()->eventMonitorMgr()->localMonitor(), nullptr);
    EXPECT_EQ(installed(), keyMonitors + 2);
    // A click in the meeting window while the real receivers are there.
    local(T::LeftMouseDown);
    local(T::MouseMoved);

    KXConfUILoader::sharedInstance()->destroyUI();
    // Zero, not keyMonitors: destroying the UI has to take away the shortcuts' monitors along with
    // the mouse pair, four in all.
    EXPECT_EQ(installed(), 0u);
}

} // namespace monitors
} // namespace confuitest
