// A window's and a view's Touch Bar: none until set, replaced by the next
// one, kept alive by the responder that offers it.

#include "ns/View.h"
#include "ns/Window.h"
#include "support/ProcessState.h"
#include "tb/TouchBar.h"

#include <gtest/gtest.h>

class TouchBarTest : public testsupport::ProcessStateTest {};

TEST_F(TouchBarTest, ResponderOffersTheBarLastSetAndKeepsItAlive)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 50, 50));
    EXPECT_EQ(window->touchBar(), nullptr);
    EXPECT_EQ(view->touchBar(), nullptr);

    auto meeting = ns::make<tb::TouchBar>();
    meeting->setCustomizationIdentifier("meeting");
    meeting->setDefaultItemIdentifiers({"audio", "video", "leave"});
    std::weak_ptr<tb::TouchBar> meetingAlive = meeting;
    window->setTouchBar(meeting);
    meeting.reset();
    ASSERT_NE(window->touchBar(), nullptr);
    EXPECT_EQ(window->touchBar()->customizationIdentifier(), "meeting");
    EXPECT_EQ(window->touchBar()->defaultItemIdentifiers(), (std::vector<std::string>{"audio", "video", "leave"}));

    // The view's bar becomes the window's; the old one goes.
    auto waiting = ns::make<tb::TouchBar>();
    waiting->setCustomizationIdentifier("waiting");
    view->setTouchBar(waiting);
    window->setTouchBar(ns::protect(view->touchBar()));
    EXPECT_EQ(window->touchBar(), waiting.get());
    EXPECT_TRUE(meetingAlive.expired());

    window->setTouchBar(nullptr);
    EXPECT_EQ(window->touchBar(), nullptr);
    EXPECT_EQ(view->touchBar(), waiting.get());
}
