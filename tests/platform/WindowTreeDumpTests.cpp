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
    front->setTitle("Front \"HUD\"");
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
        " KLHUDWindow \"Front \\\"HUD\\\"\" frame={{10, 10}, {80, 40}} level=0\n"
        "  ns::View frame={{0, 0}, {80, 40}}\n"
        "Window #" + std::to_string(back->windowNumber()) +
        " ns::Window \"Back\" frame={{0, 0}, {100, 72}} level=0 key main\n"
        "  ns::View frame={{0, 0}, {100, 50}}\n"
        "    KLLabel frame={{5, 5}, {50, 20}} text=\"Hello\"\n"
        "    ns::View frame={{0, 0}, {1, 1}} hidden\n";
    EXPECT_EQ(ns::dumpWindowTree(), expected);
    ns::Application::resetForTesting();
}

TEST(WindowTreeDumpTest, SiblingsOfOneClassAreNamedByIdentifierElseLabel)
{
    auto parent = ns::make<ns::View>(ns::Rect(0, 0, 100, 60));
    auto named = ns::make<ns::View>(ns::Rect(0, 0, 100, 20));
    named->setIdentifier("headerView");
    named->setAccessibility("AXDescription", ns::Value("ignored while an identifier is set"));
    auto labelled = ns::make<ns::View>(ns::Rect(0, 20, 100, 20));
    labelled->setAccessibility("AXDescription", ns::Value("Say \"hi\""));
    parent->addSubview(named);
    parent->addSubview(labelled);
    parent->addSubview(ns::make<ns::View>(ns::Rect(0, 40, 100, 20)));

    EXPECT_EQ(ns::dumpView(*parent), "ns::View frame={{0, 0}, {100, 60}}\n"
                                     "  ns::View id=\"headerView\" frame={{0, 0}, {100, 20}}\n"
                                     "  ns::View label=\"Say \\\"hi\\\"\" frame={{0, 20}, {100, 20}}\n"
                                     "  ns::View frame={{0, 40}, {100, 20}}\n");
}

TEST(WindowTreeDumpTest, GeometryIsRoundedToTwoDecimals)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {143.33333333333334, "143.33"}, {0.125, "0.13"},  {-0.004, "0"},     {2.5, "2.5"},
        {-17.666, "-17.67"},             {1e6 / 3, "333333.33"}, {960, "960"}, {0.1 + 0.2, "0.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ns::dumpNumber(c.value), c.text) << c.value;
    EXPECT_EQ(ns::dumpRect(ns::Rect(240, 143.33333333333334, 960.006, 660)), "{{240, 143.33}, {960.01, 660}}");

    auto view = ns::make<ns::View>(ns::Rect(0.5, 1.0 / 3, 10, 2.0 / 3));
    EXPECT_EQ(ns::dumpView(*view), "ns::View frame={{0.5, 0.33}, {10, 0.67}}\n");
}

} // namespace
