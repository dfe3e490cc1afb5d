// The mouse-down view in a real window: it takes every click inside it (its
// subviews get none), tells its target with itself as the argument, and
// forgets target and action once cleaned up.
#include "main_window/KLMouseDownView.h"

#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/Value.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Receiver : public ns::Object {
public:
    Receiver()
    {
        registerAction("viewPressed:", [this](const ns::Value& sender) { senders.push_back(sender.objectValue().get()); });
    }
    std::vector<ns::Object*> senders;
};

using KLMouseDownViewTest = testsupport::VirtualTimeTest;

TEST_F(KLMouseDownViewTest, AMouseDownInsideReachesTheTargetAndNeverTheSubviews)
{
    auto window = ns::make<ns::Window>(ns::Rect(100, 100, 300, 200), ns::WindowStyleMask::Titled);
    auto view = ns::make<KLMouseDownView>(ns::Rect(20, 20, 120, 80));
    auto button = ns::make<ns::Button>(ns::Rect(10, 10, 60, 30));
    int buttonClicks = 0;
    button->setActionHandler([&buttonClicks](ns::Object*) { ++buttonClicks; });
    view->addSubview(button);
    window->contentView()->addSubview(view);
    auto receiver = ns::make<Receiver>();
    view->setTarget(receiver.get());
    view->setAction("viewPressed:");
    ns::Application::shared().activateIgnoringOtherApps();
    window->makeKeyAndOrderFront();

    auto press = [&](ns::Point at) {
        auto down = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, at, window.get());
        auto up = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, at, window.get());
        window->sendEvent(*down);
        window->sendEvent(*up);
    };
    const ns::Point onButton = button->convertPointToView(ns::center(button->bounds()), nullptr);
    EXPECT_EQ(window->contentView()->hitTest(onButton), view.get());
    press(onButton);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(receiver->senders, (std::vector<ns::Object*>{view.get()}));
    // Outside the view the click is someone else's.
    press(ns::Point(5, 5));
    EXPECT_EQ(receiver->senders.size(), 1u);

    // An action the target does not know does nothing.
    view->setAction("unknown:");
    press(onButton);
    EXPECT_EQ(receiver->senders.size(), 1u);

    view->setAction("viewPressed:");
    view->cleanUp();
    EXPECT_EQ(view->target(), nullptr);
    EXPECT_TRUE(view->action().empty());
    press(onButton);
    EXPECT_EQ(receiver->senders.size(), 1u);
    window->close();
}

} // namespace
