// Made events posted to a window or the application: queued, dispatched on
// the next pass of the run loop in posting order (or first, when posted at
// the start), as the user's own events are.

#include "ControlFixture.h"

#include "ns/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using control_fixture::Log;

class ClickLog : public ns::View {
public:
    explicit ClickLog(Log* log) : log_(log) {}
    void mouseDown(ns::Event& event) override
    {
        log_->push_back("down " + std::to_string(event.clickCount()) + " at " +
                        std::to_string(int(convertPointFromView(event.locationInWindow(), nullptr).x)));
    }
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(ns::Event& event) override { log_->push_back("key " + event.characters()); }

private:
    Log* log_;
};

class PostedEventTest : public control_fixture::ControlTest {};

TEST_F(PostedEventTest, PostedEventsArriveOnTheNextPassInOrderAndAtTheStartWhenAsked)
{
    Log log;
    auto view = add(ns::make<ClickLog>(&log), ns::Rect(10, 10, 100, 40));
    window->makeFirstResponder(view.get());

    // A cell's synthetic press: a left-mouse-down at its middle, in the
    // window's coordinates.
    const ns::Point point = view->convertPointToView(ns::Point(50, 0), nullptr);
    window->postEvent(ns::Event::mouseEvent(ns::EventType::LeftMouseDown, point, window.get(), 0, 1));
    window->postEvent(ns::Event::mouseEvent(ns::EventType::LeftMouseUp, point, window.get(), 0, 1));
    app().postEvent(ns::Event::keyEvent(ns::EventType::KeyDown, 0, "a", nullptr));
    app().postEvent(ns::Event::keyEvent(ns::EventType::KeyDown, 11, "b", nullptr), true);
    app().postEvent(nullptr);
    EXPECT_TRUE(log.empty()) << "nothing before the run loop turns";

    runFor(0);
    EXPECT_EQ(log, (Log{"key b", "down 1 at 50", "key a"}));

    // An event posted while posted ones are dispatched waits for the next
    // pass.
    log.clear();
    auto monitor = app().addLocalMonitorForEvents(ns::EventMask::KeyDown, [&](ns::Ref<ns::Event> event) {
        if (event->characters() == "c")
            app().postEvent(ns::Event::keyEvent(ns::EventType::KeyDown, 2, "d", nullptr));
        return event;
    });
    app().postEvent(ns::Event::keyEvent(ns::EventType::KeyDown, 8, "c", nullptr));
    loop().runUntilIdle();
    EXPECT_EQ(log, (Log{"key c", "key d"}));
    app().removeMonitor(monitor.get());
}

TEST_F(PostedEventTest, APostedEventKeepsItsRecordFields)
{
    Log log;
    add(ns::make<ClickLog>(&log), ns::Rect(10, 10, 100, 40));
    ns::Ref<ns::Event> press = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point(20, 20), window.get(), 0, 1);
    EXPECT_EQ(press->eventNumber(), 0);
    EXPECT_EQ(press->pressure(), 0);
    press->setTimestamp(1.0);
    press->setEventNumber(1);
    press->setPressure(0.25f);
    std::vector<ns::Ref<ns::Event>> seen;
    auto monitor = app().addLocalMonitorForEvents(ns::EventMask::LeftMouseDown, [&](ns::Ref<ns::Event> event) {
        seen.push_back(event);
        return event;
    });
    app().postEvent(press);
    runFor(0);
    app().removeMonitor(monitor.get());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]->timestamp(), 1.0);
    EXPECT_EQ(seen[0]->eventNumber(), 1);
    EXPECT_EQ(seen[0]->pressure(), 0.25f);
    EXPECT_EQ(log, Log{"down 1 at 10"});
    // Copies made on the way keep them too.
    ns::Ref<ns::Event> moved = press->copyWithLocation(ns::Point(1, 1), window.get());
    EXPECT_EQ(moved->eventNumber(), 1);
    EXPECT_EQ(moved->pressure(), 0.25f);
}

} // namespace
