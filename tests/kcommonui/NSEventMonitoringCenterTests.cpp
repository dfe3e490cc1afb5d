// The shared mouse-down monitor: every owner's handler sees the
// application's mouse-downs in registration order while the event goes on
// to its view; the platform monitor lives exactly while someone listens,
// and an owner that went without removing itself is never called.
#include "KCommonUIFixture.h"

#include "KCommonUI/NSEventMonitoringCenter.h"

#include <string>
#include <vector>

namespace {

class NSEventMonitoringCenterTest : public kcommonui_fixture::UITest {
protected:
    void TearDown() override
    {
        EXPECT_EQ(center().monitorCount(), 0u);
        UITest::TearDown();
    }
    static NSEventMonitoringCenter& center() { return NSEventMonitoringCenter::defaultCenter(); }
};

class ClickCountingView : public ns::View {
public:
    using ns::View::View;
    void mouseDown(ns::Event&) override { ++clicks; }
    int clicks = 0;
};

TEST_F(NSEventMonitoringCenterTest, OwnersSeeEveryMouseDownInOrderAndTheViewStillGetsIt)
{
    auto window = ns::make<ns::Window>(ns::Rect(100, 100, 200, 200), ns::WindowStyleMask::Titled);
    auto view = ns::make<ClickCountingView>(ns::Rect(0, 0, 200, 200));
    window->setContentView(view);
    window->makeKeyAndOrderFront();

    auto first = ns::make<ns::Object>();
    auto second = ns::make<ns::Object>();
    std::vector<std::string> seen;
    EXPECT_FALSE(center().isMonitoring());
    center().addMonitor(first.get(), [&](const ns::Event& e) { seen.push_back("first " + std::to_string(int(e.type()))); });
    center().addMonitor(second.get(), [&](const ns::Event&) { seen.push_back("second"); });
    center().addMonitor(nullptr, [&](const ns::Event&) { seen.push_back("nobody"); });
    center().addMonitor(first.get(), nullptr);
    EXPECT_TRUE(center().isMonitoring());
    EXPECT_EQ(center().monitorCount(), 2u);

    const ns::Point inside = centreOf(*view);
    app().postMouseEvent(ns::EventType::LeftMouseDown, inside);
    app().postMouseEvent(ns::EventType::LeftMouseUp, inside);
    app().postMouseEvent(ns::EventType::RightMouseDown, inside);
    app().postMouseEvent(ns::EventType::RightMouseUp, inside);
    app().postMouseEvent(ns::EventType::MouseMoved, inside);
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "second", "first 3", "second"}));
    EXPECT_EQ(view->clicks, 1);

    // A second registration replaces the owner's handler.
    seen.clear();
    center().addMonitor(first.get(), [&](const ns::Event&) { seen.push_back("first again"); });
    center().removeMonitor(second.get());
    app().postMouseEvent(ns::EventType::LeftMouseDown, inside);
    app().postMouseEvent(ns::EventType::LeftMouseUp, inside);
    EXPECT_EQ(seen, std::vector<std::string>{"first again"});

    // The last removal takes the platform monitor away.
    center().removeMonitor(first.get());
    center().removeMonitor(first.get());
    EXPECT_FALSE(center().isMonitoring());
    seen.clear();
    app().postMouseEvent(ns::EventType::LeftMouseDown, inside);
    app().postMouseEvent(ns::EventType::LeftMouseUp, inside);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(view->clicks, 3);
}

TEST_F(NSEventMonitoringCenterTest, AnOwnerThatIsGoneIsNeverCalledAndLeaves)
{
    auto window = ns::make<ns::Window>(ns::Rect(100, 100, 200, 200), ns::WindowStyleMask::Titled);
    window->makeKeyAndOrderFront();
    auto gone = ns::make<ns::Object>();
    auto kept = ns::make<ns::Object>();
    int calls = 0;
    center().addMonitor(gone.get(), [&](const ns::Event&) { ++calls; });
    // A handler that removes another owner: the removed one is not called.
    center().addMonitor(kept.get(), [&](const ns::Event&) {
        ++calls;
        center().removeMonitor(kept.get());
    });
    gone.reset();
    app().postMouseEvent(ns::EventType::LeftMouseDown, centreOf(*window->contentView()));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center().monitorCount(), 0u);
    EXPECT_FALSE(center().isMonitoring());
}

} // namespace
