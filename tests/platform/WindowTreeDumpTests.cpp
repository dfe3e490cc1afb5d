#include "ns/Application.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/WindowTreeDump.h"

#include <gtest/gtest.h>

namespace {

class Labelled : public ns::View {
public:
    using View::View;
    std::string className() const override { return "KLLabel"; }
    std::string dumpSummary() const override { return "text=\"Hello\""; }
};

TEST(WindowTreeDumpTest, ListsVisibleWindowsFrontToBackWithTheirViews)
{
    ns::Application::resetForTesting();
    auto back = ns::make<ns::Window>(ns::Rect(0, 0, 100, 50), ns::WindowStyleMask::Titled);
    back->setTitle("Back");
    auto front = ns::make<ns::Window>(ns::Rect(10, 10, 80, 40), ns::WindowStyleMask::Borderless);
    front->setTitle("Front");
    front->setClassName("KLHUDWindow");
    auto hiddenWindow = ns::make<ns::Window>(ns::Rect(0, 0, 10, 10), ns::WindowStyleMask::Titled);
    hiddenWindow->contentView();
    auto label = ns::make<Labelled>(ns::Rect(5, 5, 50, 20));
    auto hidden = ns::make<ns::View>(ns::Rect(0, 0, 1, 1));
    hidden->setHidden(true);
    hidden->addSubview(ns::make<ns::View>());
    back->contentView()->addSubview(label);
    back->contentView()->addSubview(hidden);
    back->makeKeyAndOrderFront();
    front->orderFront();

    const std::string expected =
        "Window #" + std::to_string(front->windowNumber()) +
        " KLHUDWindow \"Front\" frame={{10, 10}, {80, 40}} level=0\n"
        "  ns::View frame={{0, 0}, {80, 40}}\n"
        "Window #" + std::to_string(back->windowNumber()) +
        " ns::Window \"Back\" frame={{0, 0}, {100, 72}} level=0 key main\n"
        "  ns::View frame={{0, 0}, {100, 50}}\n"
        "    KLLabel frame={{5, 5}, {50, 20}} text=\"Hello\"\n"
        "    ns::View frame={{0, 0}, {1, 1}} hidden\n";
    EXPECT_EQ(ns::dumpWindowTree(), expected);
    ns::Application::resetForTesting();
}

} // namespace
