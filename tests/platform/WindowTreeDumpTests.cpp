/*
 * Checks the text dump of on-screen windows and their views, then the caching behind it. The first
 * tests build small trees and compare the dump with exact strings, which fixes the order,
 * indentation, quoting and rounding of its output. The fixture tests then change one thing at a
 * time in a two-window scene and watch the generation number, the stale flags and the text. Window
 * state is shared through the application object and the cache checking switch is global, so tests
 * that show windows reset the application before and after. A view or window whose summary changes
 * without going through a setter has to announce it, or the cached text no longer matches.
 */
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/PopUpButton.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/WindowTreeDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Stands in for a view subclass with its own dump text: className() replaces the ns::View at the
// start of the line and dumpSummary() is appended after the frame.
class Labelled : public ns::View {
public:
    using View::View;
    std::string className() const override { return "KLLabel"; }
    std::string dumpSummary() const override { return "text=\"Hello\""; }
};

TEST(WindowTreeDumpTest, ListsVisibleWindowsFrontToBackWithTheirViews)
{
    // dumpWindowTree() takes no arguments and lists what the application has on screen, so a
    // window left by another test would break the exact comparison below.
    ns::Application::resetForTesting();
    auto back = ns::make<ns::Window>(ns::Rect(0, 0, 100, 50), ns::WindowStyleMask::Titled);
    back->setTitle("Back");
    auto front = ns::make<ns::Window>(ns::Rect(10, 10, 80, 40), ns::WindowStyleMask::Borderless);
    // The quotes inside the title must come out backslash-escaped, since the dump wraps titles in
    // quotes of its own.
    front->setTitle("Front \"HUD\"");
    front->setClassName("KLHUDWindow");
    // Gets a content view but is never ordered in, so the expected text has no entry for it.
    auto hiddenWindow = ns::make<ns::Window>(ns::Rect(0, 0, 10, 10), ns::WindowStyleMask::Titled);
    hiddenWindow->contentView();
    auto label = ns::make<Labelled>(ns::Rect(5, 5, 50, 20));
    auto hidden = ns::make<ns::View>(ns::Rect(0, 0, 1, 1));
    hidden->setHidden(true);
    // Expected not to be printed: a hidden view gets its own line, marked hidden, but its subtree
    // is left out.
    hidden->addSubview(ns::make<ns::View>());
    back->contentView()->addSubview(label);
    back->contentView()->addSubview(hidden);
    // The order of these two calls matters. back becomes key and main first, then front is placed
    // above it without taking either role, so front is listed first while "key main" stays on
    // back.
    back->makeKeyAndOrderFront();
    front->orderFront();

    // Window numbers are handed out at run time and so are read back from the windows. The titled
    // window made with height 50 reports 72, its title bar adding 22, while its content view stays
    // 50 high; the borderless one keeps 40 for both.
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

// dumpView() works on a bare view that is in no window. An identifier wins over a label, a label
// is used only without one, and a view with neither goes straight from class name to frame.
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
    // 0.125 is exact in binary, so it is a true tie and must round away from zero to 0.13. -0.004
    // rounds to zero and must lose its sign, and trailing zeros are dropped, so 2.5 stays "2.5"
    // and 960 has no decimal point.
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

// A view and a window whose summaries are state that is not drawn.
class DumpCounter : public ns::View {
public:
    using View::View;
    std::string className() const override { return "KLCounter"; }
    std::string dumpSummary() const override { return "count=" + std::to_string(count); }
    // A plain field: writing it tells the cache nothing, so a test must follow it with
    // dumpDidChange() or setNeedsDisplay(), or leave that out on purpose.
    int count = 0;
};

class DumpFormWindow : public ns::Window {
public:
    using Window::Window;
    std::string className() const override { return "KLFormWindow"; }
    std::string dumpSummary() const override { return form; }
    std::string form = "full form";
};

// Two windows on screen, the front one with one view of each kind the dump
// describes; each dump is checked against one made afresh.
class WindowTreeDumpCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ns::Application::resetForTesting();
        // Turned on before any window exists, so every dump of the scene is covered by the
        // comparison with fresh text; TearDown turns it off again for other tests.
        ns::setWindowTreeDumpCheckingForTesting(true);
        back = ns::make<ns::Window>(ns::Rect(0, 0, 100, 50), ns::WindowStyleMask::Titled);
        back->setTitle("Back");
        back->contentView()->addSubview(ns::make<ns::View>(ns::Rect(1, 1, 10, 10)));
        front = ns::make<DumpFormWindow>(ns::Rect(20, 20, 300, 200), ns::WindowStyleMask::Titled);
        front->setTitle("Front");
        ns::View* content = front->contentView();
        group = ns::make<ns::View>(ns::Rect(0, 0, 300, 100));
        group->setIdentifier("group");
        content->addSubview(group);
        first = ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
        group->addSubview(first);
        second = ns::make<ns::View>(ns::Rect(10, 0, 10, 10));
        group->addSubview(second);
        button = ns::make<ns::Button>(ns::Rect(0, 100, 80, 24));
        button->setTitle("Join");
        content->addSubview(button);
        field = ns::make<ns::TextField>(ns::Rect(0, 130, 200, 24));
        content->addSubview(field);
        progress = ns::make<ns::ProgressIndicator>(ns::Rect(0, 160, 100, 10));
        progress->setIndeterminate(false);
        content->addSubview(progress);
        counter = ns::make<DumpCounter>(ns::Rect(100, 160, 20, 20));
        content->addSubview(counter);
        popUp = ns::make<ns::PopUpButton>(ns::Rect(200, 100, 90, 24));
        popUp->addItemsWithTitles({"One", "Two"});
        popUp->selectItemAtIndex(1);
        content->addSubview(popUp);
        // back goes in first so that front ends up above it and key. The "key and main" and
        // "order" cases rely on this start, as each reverses it.
        back->orderFront();
        front->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        // Taking the mismatches also empties the list, so a test that provokes one on purpose must
        // take it before this runs.
        EXPECT_EQ(ns::takeWindowTreeDumpMismatchesForTesting(), std::vector<std::string>());
        ns::setWindowTreeDumpCheckingForTesting(false);
        front->orderOut();
        back->orderOut();
        ns::Application::resetForTesting();
    }

public:
    // Public because the change functions reach these through a WindowTreeDumpCacheTest reference,
    // and the class TEST_F derives from the fixture may not touch protected members through a
    // reference to its base.
    ns::Ref<ns::Window> back;
    ns::Ref<DumpFormWindow> front;
    ns::Ref<ns::View> group;
    ns::Ref<ns::View> first;
    ns::Ref<ns::View> second;
    ns::Ref<ns::Button> button;
    ns::Ref<ns::TextField> field;
    ns::Ref<ns::ProgressIndicator> progress;
    ns::Ref<DumpCounter> counter;
    ns::Ref<ns::PopUpButton> popUp;
};

TEST_F(WindowTreeDumpCacheTest, EveryPrintedChangeShowsInTheNextDumpWithANewGeneration)
{
    struct Case {
        const char* what;
        std::function<void(WindowTreeDumpCacheTest&)> change;
    };
    // Each entry alters something the dump prints. The summary cases write a plain field and so
    // call dumpDidChange() themselves, while the rest rely on the setter to note the change. In
    // "subviews reordered", first is already a child of group, so adding it above second turns
    // first, second into second, first.
    const Case cases[] = {
        {"window title", [](auto& t) { t.front->setTitle("Renamed"); }},
        {"window frame", [](auto& t) { t.front->setFrameOrigin({30, 40}); }},
        {"window level", [](auto& t) { t.front->setLevel(ns::WindowLevel::Floating); }},
        {"window class", [](auto& t) { t.back->setClassName("KLBackWindow"); }},
        {"window summary", [](auto& t) { t.front->form = "compressed form"; t.front->dumpDidChange(); }},
        {"key and main", [](auto& t) { t.back->makeKeyAndOrderFront(); }},
        {"order", [](auto& t) { t.front->orderBack(); }},
        {"ordered out", [](auto& t) { t.back->orderOut(); }},
        {"application hidden", [](auto&) { ns::Application::shared().hide(); }},
        {"content view", [](auto& t) { t.back->setContentView(ns::make<ns::View>()); }},
        {"view frame", [](auto& t) { t.second->setFrameSize({12, 12}); }},
        {"view hidden", [](auto& t) { t.group->setHidden(true); }},
        {"identifier", [](auto& t) { t.first->setIdentifier("first"); }},
        {"label", [](auto& t) { t.second->setAccessibilityLabel("Second"); }},
        {"subview added", [](auto& t) { t.second->addSubview(ns::make<ns::View>()); }},
        {"subview removed", [](auto& t) { t.first->removeFromSuperview(); }},
        {"subviews reordered",
         [](auto& t) { t.group->addSubview(t.first, ns::WindowOrderingMode::Above, t.second.get()); }},
        {"view moved to the other window", [](auto& t) { t.back->contentView()->addSubview(t.first); }},
        {"button title", [](auto& t) { t.button->setTitle("Leave"); }},
        {"control enabled", [](auto& t) { t.button->setEnabled(false); }},
        {"field text", [](auto& t) { t.field->setStringValue("typed"); }},
        {"field placeholder", [](auto& t) { t.field->setPlaceholderString("Topic"); }},
        {"progress maximum", [](auto& t) { t.progress->setMaxValue(50); }},
        {"summary noted by its view", [](auto& t) { t.counter->count = 3; t.counter->dumpDidChange(); }},
        {"pop-up's menu changed behind it",
         [](auto& t) { t.popUp->menu()->insertItemWithTitle("Zero", {}, {}, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once, so each pass tears that scene down and builds
        // a new one, keeping changes from adding up. The last scene is left to the framework's own
        // TearDown. Mismatches from one case are thus checked at the start of the next pass, under
        // that pass's trace.
        TearDown();
        SetUp();
        const std::string before = ns::dumpWindowTree();
        const uint64_t generation = ns::windowTreeGeneration();
        // Asking twice with no change between must give the same number, otherwise the inequality
        // below would prove nothing.
        EXPECT_EQ(ns::windowTreeGeneration(), generation);
        c.change(*this);
        // Asked before the next dump, so the change itself has to move the generation without a
        // dump being made first.
        EXPECT_NE(ns::windowTreeGeneration(), generation);
        const std::string after = ns::dumpWindowTree();
        EXPECT_NE(after, before);
        // A differing text could still be wrong or partly old, so it is also compared with one
        // built without the cache.
        EXPECT_EQ(after, ns::dumpWindowTreeUncached());
    }
}

TEST_F(WindowTreeDumpCacheTest, AnIdleTreeKeepsItsGenerationAndAChangeRemakesOnlyItsWindow)
{
    const std::string printed = ns::dumpWindowTree();
    const uint64_t generation = ns::windowTreeGeneration();
    // Dumping again, or a redraw that changes nothing printed elsewhere, keeps
    // the other window's text.
    EXPECT_EQ(ns::dumpWindowTree(), printed);
    EXPECT_EQ(ns::windowTreeGeneration(), generation);
    counter->count = 7;
    // A redraw request is enough to mark the window's text stale, so the unannounced write to
    // count is picked up. Only front, which holds counter, is affected.
    counter->setNeedsDisplay(true);
    EXPECT_TRUE(front->dumpCache().stale);
    EXPECT_FALSE(back->dumpCache().stale);
    EXPECT_NE(ns::dumpWindowTree().find("KLCounter frame={{100, 160}, {20, 20}} count=7"), std::string::npos);
    // Views outside any window note nothing.
    auto loose = ns::make<ns::View>();
    loose->setFrameSize({5, 5});
    // Read after the counter change and the resize, so the comparison covers setIdentifier()
    // alone.
    const uint64_t settled = ns::windowTreeGeneration();
    loose->setIdentifier("loose");
    EXPECT_EQ(ns::windowTreeGeneration(), settled);
}

TEST_F(WindowTreeDumpCacheTest, ChecksCatchASummaryThatChangedUnnoted)
{
    // In the window without views that read other objects (which are made
    // again at every look).
    back->contentView()->addSubview(counter);
    // Brings the cached text up to date after the move, so the write to count is the only
    // difference left to detect.
    ns::dumpWindowTree();
    const uint64_t generation = ns::windowTreeGeneration();
    counter->count = 9;  // no note
    // The check answers a new generation and the fresh text wins.
    EXPECT_NE(ns::windowTreeGeneration(), generation);
    EXPECT_NE(ns::dumpWindowTree().find("count=9"), std::string::npos);
    const auto mismatches = ns::takeWindowTreeDumpMismatchesForTesting();
    // An assertion that stops the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(mismatches.empty());
    EXPECT_NE(mismatches.front().find("KLCounter"), std::string::npos) << mismatches.front();
}

} // namespace
