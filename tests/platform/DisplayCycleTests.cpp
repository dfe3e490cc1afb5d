#include "ns/AffineTransform.h"
#include "ns/Application.h"
#include "ns/DisplayCycleHold.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/RecordingList.h"
#include "ns/View.h"
#include "ns/ViewRecording.h"
#include "ns/Window.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

class Swatch : public ns::View {
public:
    using View::View;
    std::string className() const override { return "Swatch"; }
    void drawRect(ns::Rect) override
    {
        ns::Color::fromHex(0xFF0000)->setFill();
        ns::rectFill(ns::Rect(0, 0, 10, 5));
    }
};

// A swatch whose colour can change, and that counts its layouts.
class Tile : public ns::View {
public:
    using View::View;
    std::string className() const override { return "Tile"; }
    void drawRect(ns::Rect) override
    {
        ns::Color::fromHex(rgb)->setFill();
        ns::rectFill(ns::Rect(0, 0, 4, 4));
    }
    void layout() override { ++layouts; }
    uint32_t rgb = 0x00FF00;
    int layouts = 0;
};

class FlippedSwatch : public Swatch {
public:
    using Swatch::Swatch;
    bool isFlipped() const override { return true; }
};

using DisplayCycleTest = testsupport::VirtualTimeTest;

TEST_F(DisplayCycleTest, ViewsDrawInTheirOwnCoordinatesMappedToTheWindow)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    auto plain = ns::make<Swatch>(ns::Rect(20, 30, 40, 20));
    auto flipped = ns::make<FlippedSwatch>(ns::Rect(100, 50, 40, 20));
    window->contentView()->addSubview(plain);
    window->contentView()->addSubview(flipped);
    window->display();
    auto* store = window->backingStore();
    ASSERT_TRUE(store);
    auto fills = store->opsOfKind(ns::DrawOp::Kind::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    // The unflipped view's (0, 0) is its bottom-left at window (20, 30).
    EXPECT_EQ(fills[0].state.transform.transformRect(std::get<ns::DrawOp::FillRect>(fills[0].payload).rect),
              ns::Rect(20, 30, 10, 5));
    // The flipped view's (0, 0) is its top-left, at window y 70: the rect
    // covers y 65 to 70.
    EXPECT_EQ(fills[1].state.transform.transformRect(std::get<ns::DrawOp::FillRect>(fills[1].payload).rect),
              ns::Rect(100, 65, 10, 5));
    // Each view is clipped to its own bounds, in window space.
    ASSERT_TRUE(fills[1].state.clipBounds.has_value());
    EXPECT_EQ(*fills[1].state.clipBounds, ns::Rect(100, 50, 40, 20));
}

TEST_F(DisplayCycleTest, TheEndOfEachPassRedrawsOnlyViewsThatAskedForIt)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    auto a = ns::make<Swatch>(ns::Rect(0, 0, 40, 20));
    auto b = ns::make<Swatch>(ns::Rect(50, 0, 40, 20));
    window->contentView()->addSubview(a);
    window->contentView()->addSubview(b);
    window->orderFront();
    runUntilIdle();
    EXPECT_EQ(a->drawCount(), 1u);
    EXPECT_EQ(b->drawCount(), 1u);
    uint64_t displays = window->displayCount();

    runUntilIdle();
    EXPECT_EQ(window->displayCount(), displays);  // nothing asked, nothing drawn

    b->setNeedsDisplay(true);
    loop().async([] {});
    runUntilIdle();
    EXPECT_EQ(a->drawCount(), 1u);
    EXPECT_EQ(b->drawCount(), 2u);
    // The new backing store still holds both views' drawings.
    EXPECT_EQ(window->backingStore()->opsOfKind(ns::DrawOp::Kind::FillRect).size(), 2u);

    // Hidden windows are not drawn.
    window->orderOut();
    a->setNeedsDisplay(true);
    loop().async([] {});
    runUntilIdle();
    EXPECT_EQ(a->drawCount(), 1u);
}

TEST_F(DisplayCycleTest, AHeldCycleDrawsNothingUntilFlushedOrReleasedAndThenDrawsOnceForAllChanges)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    auto a = ns::make<Swatch>(ns::Rect(0, 0, 40, 20));
    window->contentView()->addSubview(a);
    window->orderFront();
    runUntilIdle();
    ASSERT_EQ(a->drawCount(), 1u);

    auto& app = ns::Application::shared();
    ns::holdDisplayCycle(true);
    EXPECT_TRUE(ns::isDisplayCycleHeld());
    for (int pass = 0; pass < 3; ++pass) {
        a->setNeedsDisplay(true);
        loop().async([] {});
        runUntilIdle();
    }
    EXPECT_EQ(a->drawCount(), 1u);
    app.flushDisplayCycle();
    EXPECT_EQ(a->drawCount(), 2u);
    EXPECT_TRUE(ns::isDisplayCycleHeld());

    // A window made while held is drawn first at the release.
    auto later = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
    auto b = ns::make<Swatch>(ns::Rect(0, 0, 40, 20));
    later->contentView()->addSubview(b);
    later->orderFront();
    a->setNeedsDisplay(true);
    runUntilIdle();
    EXPECT_EQ(b->drawCount(), 0u);
    ns::holdDisplayCycle(false);
    EXPECT_FALSE(ns::isDisplayCycleHeld());
    EXPECT_EQ(a->drawCount(), 3u);
    EXPECT_EQ(b->drawCount(), 1u);

    // Released, every pass draws again.
    a->setNeedsDisplay(true);
    loop().async([] {});
    runUntilIdle();
    EXPECT_EQ(a->drawCount(), 4u);
    later->orderOut();
}

TEST_F(DisplayCycleTest, APassVisitsOnlyWindowsThatAskedAndOnesThatCameBackOnScreen)
{
    std::vector<ns::Ref<ns::Window>> windows;
    std::vector<ns::Ref<Swatch>> swatches;
    for (int i = 0; i < 50; ++i) {
        windows.push_back(ns::make<ns::Window>(ns::Rect(i * 5, i * 3, 100, 60), ns::WindowStyleMask::Titled));
        swatches.push_back(ns::make<Swatch>(ns::Rect(0, 0, 30, 20)));
        windows.back()->contentView()->addSubview(swatches.back());
        windows.back()->orderFront();
    }
    runUntilIdle();
    auto counts = [&] {
        std::vector<uint64_t> out;
        for (const auto& w : windows)
            out.push_back(w->displayCount());
        return out;
    };
    auto before = counts();
    ASSERT_TRUE(std::all_of(before.begin(), before.end(), [](uint64_t n) { return n > 0; }));

    swatches[7]->setNeedsDisplay(true);
    loop().async([] {});
    runUntilIdle();
    auto after = counts();
    ++before[7];
    EXPECT_EQ(after, before);
    EXPECT_EQ(swatches[7]->drawCount(), 2u);

    // A window that asked while off screen is drawn once ordered in again.
    windows[3]->orderOut();
    swatches[3]->setNeedsDisplay(true);
    loop().async([] {});
    runUntilIdle();
    EXPECT_EQ(swatches[3]->drawCount(), 1u);
    windows[3]->orderFront();
    runUntilIdle();
    EXPECT_EQ(swatches[3]->drawCount(), 2u);

    // So is a window of a hidden application once it shows again.
    ns::Application::shared().hide();
    swatches[9]->setNeedsDisplay(true);
    loop().async([] {});
    runUntilIdle();
    EXPECT_EQ(swatches[9]->drawCount(), 1u);
    ns::Application::shared().unhide();
    runUntilIdle();
    EXPECT_EQ(swatches[9]->drawCount(), 2u);
    for (auto& w : windows)
        w->orderOut();
}

TEST_F(DisplayCycleTest, TheWindowUnderThePointerFollowsOrderingMovesAndClosing)
{
    auto& app = ns::Application::shared();
    auto back = ns::make<ns::Window>(ns::Rect(0, 0, 200, 200), ns::WindowStyleMask::Borderless);
    back->orderFront();
    const ns::Point point(50, 50);
    EXPECT_EQ(app.windowUnderPoint(point), back.get());
    // In front but elsewhere: the answer stays; over the point: it changes.
    auto aside = ns::make<ns::Window>(ns::Rect(300, 0, 100, 100), ns::WindowStyleMask::Borderless);
    aside->orderFront();
    EXPECT_EQ(app.windowUnderPoint(point), back.get());
    auto over = ns::make<ns::Window>(ns::Rect(40, 40, 20, 20), ns::WindowStyleMask::Borderless);
    over->orderFront();
    EXPECT_EQ(app.windowUnderPoint(point), over.get());
    // Behind the answer: covered, no change; the answer ordered out: the
    // one behind it again.
    over->orderBack();
    EXPECT_EQ(app.windowUnderPoint(point), back.get());
    over->orderFront();
    over->setIgnoresMouseEvents(true);
    EXPECT_EQ(app.windowUnderPoint(point), back.get());
    over->setIgnoresMouseEvents(false);
    EXPECT_EQ(app.windowUnderPoint(point), over.get());
    over->orderOut();
    EXPECT_EQ(app.windowUnderPoint(point), back.get());
    // Moved away, miniaturised, and the application hidden: nothing there.
    aside->setFrame(ns::Rect(0, 0, 100, 100), false);
    EXPECT_EQ(app.windowUnderPoint(point), aside.get());
    aside->miniaturize();
    EXPECT_EQ(app.windowUnderPoint(point), back.get());
    back->setFrame(ns::Rect(100, 100, 50, 50), false);
    EXPECT_EQ(app.windowUnderPoint(point), nullptr);
    back->setFrame(ns::Rect(0, 0, 200, 200), false);
    app.hide();
    EXPECT_EQ(app.windowUnderPoint(point), nullptr);
    app.unhide();
    EXPECT_EQ(app.windowUnderPoint(point), back.get());
    back->orderOut();
    aside->orderOut();
}

// Two rows of tiles in a 100 x 100 window; the second row's last tile lies
// beyond the window's right edge.
class DisplayPathTest : public DisplayCycleTest {
protected:
    void SetUp() override
    {
        DisplayCycleTest::SetUp();
        build();
    }
    void TearDown() override
    {
        window = nullptr;
        DisplayCycleTest::TearDown();
    }
    // Makes the scene afresh (a previous one leaves the screen) and draws it.
    void build()
    {
        if (window)
            window->orderOut();
        rows.clear();
        tiles.clear();
        window = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
        for (int r = 0; r < 2; ++r) {
            auto row = ns::make<ns::View>(ns::Rect(0, r * 20, 300, 20));
            window->contentView()->addSubview(row);
            rows.push_back(row);
            for (int c = 0; c < 3; ++c) {
                auto tile = ns::make<Tile>(ns::Rect(c * (r == 0 ? 20 : 90), 0, 10, 10));
                row->addSubview(tile);
                tiles.push_back(tile);
            }
        }
        window->orderFront();
        passWithWork();
    }
    void passWithWork()
    {
        loop().async([] {});
        runUntilIdle();
    }
    std::vector<uint64_t> drawCounts() const
    {
        std::vector<uint64_t> out;
        for (const auto& t : tiles)
            out.push_back(t->drawCount());
        return out;
    }
    std::string storeDump() const { return window->backingStore() ? window->backingStore()->dump() : "(none)"; }

    ns::Ref<ns::Window> window;
    std::vector<ns::Ref<ns::View>> rows;
    std::vector<ns::Ref<Tile>> tiles;  // row 0: 0-2, row 1: 3-5 (5 is outside)
};

TEST_F(DisplayPathTest, AViewOutsideTheVisibleAreaIsDrawnOnceItComesIntoView)
{
    EXPECT_EQ(drawCounts(), (std::vector<uint64_t>{1, 1, 1, 1, 1, 0}));
    // Asking again changes nothing while it stays outside.
    tiles[5]->setNeedsDisplay(true);
    passWithWork();
    EXPECT_EQ(tiles[5]->drawCount(), 0u);

    struct Case {
        const char* what;
        std::function<void()> bringIntoView;
    };
    const Case cases[] = {
        {"its row scrolls", [&] { rows[1]->setBoundsOrigin(ns::Point{100, 0}); }},
        {"it moves", [&] { tiles[5]->setFrameOrigin(ns::Point{50, 0}); }},
        {"the window grows", [&] { window->setContentSize(ns::Size{400, 100}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        ASSERT_EQ(tiles[5]->drawCount(), 0u);
        c.bringIntoView();
        passWithWork();
        EXPECT_EQ(tiles[5]->drawCount(), 1u);
        EXPECT_NE(storeDump().find("Tile"), std::string::npos);
        EXPECT_EQ(window->backingStore()->opsOfKind(ns::DrawOp::Kind::FillRect).size(), 6u);
    }
}

TEST_F(DisplayPathTest, OneDirtyViewRedrawsAloneAndTheOthersAreReusedUnchanged)
{
    const std::string before = storeDump();
    tiles[4]->rgb = 0x0000FF;
    tiles[4]->setNeedsDisplay(true);
    passWithWork();
    EXPECT_EQ(drawCounts(), (std::vector<uint64_t>{1, 1, 1, 1, 2, 0}));
    const std::string after = storeDump();
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("#0000FF"), std::string::npos);

    // Drawing everything again gives exactly what the partial pass kept
    // (the tile outside the window is drawn by a full display).
    tiles[5]->setHidden(true);
    passWithWork();
    const std::string partial = storeDump();
    window->display();
    EXPECT_EQ(storeDump(), partial);
    EXPECT_EQ(drawCounts(), (std::vector<uint64_t>{2, 2, 2, 2, 3, 0}));
}

TEST_F(DisplayPathTest, ChangesInTheTreeReachTheBackingStore)
{
    auto fills = [&] { return window->backingStore()->opsOfKind(ns::DrawOp::Kind::FillRect).size(); };
    ASSERT_EQ(fills(), 5u);
    // A tile asked to redraw while hidden draws once shown again.
    tiles[1]->setHidden(true);
    tiles[1]->rgb = 0xFF00FF;
    tiles[1]->setNeedsDisplay(true);
    passWithWork();
    EXPECT_EQ(fills(), 4u);
    EXPECT_EQ(tiles[1]->drawCount(), 1u);
    tiles[1]->setHidden(false);
    passWithWork();
    EXPECT_EQ(fills(), 5u);
    EXPECT_EQ(tiles[1]->drawCount(), 2u);
    EXPECT_NE(storeDump().find("#FF00FF"), std::string::npos);

    tiles[0]->removeFromSuperview();
    passWithWork();
    EXPECT_EQ(fills(), 4u);
    // Moved into the other row: shown again.
    rows[1]->addSubview(tiles[0]);
    passWithWork();
    EXPECT_EQ(fills(), 5u);
    // Nothing asked: the pass leaves the store alone.
    const uint64_t displays = window->displayCount();
    passWithWork();
    EXPECT_EQ(window->displayCount(), displays);
}

// A view kept alive by its owner outlives the superview it waited in (a
// window's first content view, replaced before anything was drawn): moved
// into the new content view, it is drawn by the display passes, not only by
// a full display.
TEST_F(DisplayPathTest, AViewWhoseSuperviewWentIsDrawnWhereItIsAddedNext)
{
    auto kept = ns::make<ns::View>(ns::Rect(0, 0, 30, 10));
    auto tile = ns::make<Tile>(ns::Rect(0, 0, 10, 10));
    tile->rgb = 0xABCDEF;
    kept->addSubview(tile);
    {
        auto first = ns::make<ns::View>(ns::Rect(0, 0, 100, 100));
        first->addSubview(kept);
    }
    ASSERT_EQ(kept->superview(), nullptr);
    window->contentView()->addSubview(kept);
    passWithWork();
    EXPECT_EQ(tile->drawCount(), 1u);
    EXPECT_NE(storeDump().find("#ABCDEF"), std::string::npos) << storeDump();
    // And again after it asks.
    tile->rgb = 0x123456;
    tile->setNeedsDisplay(true);
    passWithWork();
    EXPECT_NE(storeDump().find("#123456"), std::string::npos) << storeDump();
}

TEST_F(DisplayPathTest, ARedrawClipsToTheBoundsInForceAndLeavesEarlierRecordingsAlone)
{
    auto clipRects = [](const ns::GraphicsContext* store) {
        std::vector<std::string> out;
        if (store)
            for (const auto& clip : store->payloadsOf<ns::DrawOp::Clip>())
                out.push_back(clip.path->pathDescription());
        return out;
    };
    const std::string small = "rect {{0, 0}, {10, 10}}";
    auto before = ns::refOf(window->backingStore());
    ASSERT_TRUE(before);
    ASSERT_EQ(clipRects(before.get()), std::vector<std::string>(5, small));

    // The same bounds again, then new ones.
    tiles[0]->setNeedsDisplay(true);
    passWithWork();
    tiles[0]->setFrameSize(ns::Size{15, 15});
    tiles[0]->setNeedsDisplay(true);
    passWithWork();
    EXPECT_EQ(tiles[0]->drawCount(), 3u);
    const auto after = clipRects(window->backingStore());
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[0], "rect {{0, 0}, {15, 15}}");
    EXPECT_EQ(std::count(after.begin(), after.end(), small), 4);
    // What was recorded at the old bounds still shows them.
    EXPECT_EQ(clipRects(before.get()), std::vector<std::string>(5, small));
}

TEST_F(DisplayPathTest, LayoutRunsOnlyWhereAskedAndReachesResizedSubviewsInTheSamePass)
{
    for (auto& t : tiles)
        t->layouts = 0;
    tiles[4]->setNeedsLayout(true);
    passWithWork();
    EXPECT_EQ(tiles[4]->layouts, 1);
    EXPECT_EQ(tiles[3]->layouts + tiles[0]->layouts, 0);

    // A layout that resizes subviews has them laid out in the same pass.
    class Stretcher : public ns::View {
    public:
        using View::View;
        void layout() override
        {
            for (const auto& v : subviews())
                v->setFrameSize(ns::Size{bounds().size.width, 10});
        }
    };
    auto stretcher = ns::make<Stretcher>(ns::Rect(0, 50, 60, 20));
    auto inner = ns::make<Tile>(ns::Rect(0, 0, 10, 10));
    stretcher->addSubview(inner);
    window->contentView()->addSubview(stretcher);
    passWithWork();
    inner->layouts = 0;
    stretcher->setFrameSize(ns::Size{80, 20});
    passWithWork();
    EXPECT_EQ(inner->frame().size.width, 80);
    EXPECT_EQ(inner->layouts, 1);
}

// Many passes over a long list, each changing a few rows in different ways,
// always show what a full redraw of the same tree shows.
TEST_F(DisplayPathTest, PartialPassesOverManySubviewsMatchAFullRedraw)
{
    tiles[5]->setHidden(true);  // a full display would draw it outside the window
    auto list = ns::make<ns::View>(ns::Rect(0, 0, 100, 100));
    window->contentView()->addSubview(list);
    std::vector<ns::Ref<Tile>> cells;
    for (int i = 0; i < 120; ++i) {
        auto cell = ns::make<Tile>(ns::Rect((i % 20) * 5, (i / 20) * 5, 5, 5));
        cell->rgb = 0x010101u * uint32_t(i);
        list->addSubview(cell);
        cells.push_back(cell);
    }
    passWithWork();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a page of rows redraws", [&] {
             for (int i = 0; i < 30; ++i) {
                 cells[i]->rgb = 0xAA0000u + uint32_t(i);
                 cells[i]->setNeedsDisplay(true);
             }
         }},
        {"rows far apart redraw", [&] {
             for (int i : {1, 40, 77, 119}) {
                 cells[i]->rgb = 0x00BB00u + uint32_t(i);
                 cells[i]->setNeedsDisplay(true);
             }
         }},
        {"rows move", [&] {
             cells[5]->setFrameOrigin(ns::Point{60, 60});
             cells[110]->setFrameOrigin(ns::Point{45, 45});
         }},
        {"rows hide and show", [&] {
             for (int i = 20; i < 30; ++i)
                 cells[i]->setHidden(true);
             cells[110]->setHidden(false);
         }},
        {"the list scrolls", [&] { list->setBoundsOrigin(ns::Point{0, -20}); }},
        {"a row is taken out and one added", [&] {
             cells[60]->removeFromSuperview();
             auto extra = ns::make<Tile>(ns::Rect(0, 50, 10, 10));
             extra->rgb = 0x123456;
             list->addSubview(extra);
             cells.push_back(extra);
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        passWithWork();
        const std::string partial = storeDump();
        window->display();
        EXPECT_EQ(storeDump(), partial);
        // The next partial pass starts from what the full redraw recorded.
        cells[0]->setNeedsDisplay(true);
        passWithWork();
        EXPECT_EQ(storeDump(), partial);
    }
}

// A view resized and set back before the pass keeps what it drew at that
// size; any other wait for a redraw (its subviews moving among them), or a
// size it was not drawn at, still redraws. Each pass matches a full redraw.
TEST_F(DisplayPathTest, AViewResizedAndSetBackBeforeThePassKeepsItsDrawing)
{
    // Fills its bounds and marks where its subviews are: what it draws
    // depends on its size and on their frames.
    class Filler : public Tile {
    public:
        using Tile::Tile;
        void drawRect(ns::Rect) override
        {
            ns::Color::fromHex(rgb)->setFill();
            ns::rectFill(bounds());
            ns::Color::fromHex(0x333333)->setFill();
            for (const auto& v : subviews())
                ns::rectFill(v->frame());
        }
    };
    struct Case {
        const char* what;
        std::function<void(Filler&)> change;
        uint64_t draws;  // in the pass after the change
    };
    const ns::Size drawn{10, 10};
    const Case cases[] = {
        {"resized and set back", [&](Filler& f) { f.setFrameSize({30, 12}); f.setFrameSize(drawn); }, 0},
        {"resized twice and set back", [&](Filler& f) {
             f.setFrameSize({30, 12});
             f.setFrameSize({8, 40});
             f.setFrameSize(drawn);
         }, 0},
        {"moved, resized and set back", [&](Filler& f) {
             f.setFrame(ns::Rect(40, 30, 25, 25));
             f.setFrame(ns::Rect(40, 30, 10, 10));
         }, 0},
        {"asked, then resized and set back", [&](Filler& f) {
             f.rgb = 0x0000FF;
             f.setNeedsDisplay(true);
             f.setFrameSize({30, 12});
             f.setFrameSize(drawn);
         }, 1},
        {"resized, asked, and set back", [&](Filler& f) {
             f.setFrameSize({30, 12});
             f.rgb = 0x0000FF;
             f.setNeedsDisplay(true);
             f.setFrameSize(drawn);
         }, 1},
        {"resized and set back, then asked for a part", [&](Filler& f) {
             f.setFrameSize({30, 12});
             f.setFrameSize(drawn);
             f.rgb = 0x0000FF;
             f.setNeedsDisplayInRect(ns::Rect(0, 0, 2, 2));
         }, 1},
        {"resized and left", [&](Filler& f) { f.setFrameSize({30, 12}); }, 1},
        {"a subview moved and set back", [&](Filler& f) {
             f.subviews()[0]->setFrameOrigin({5, 5});
             f.subviews()[1]->setFrameSize({1, 1});
             f.subviews()[0]->setFrameOrigin({1, 1});
             f.subviews()[1]->setFrameSize({2, 2});
         }, 1},
        {"a subview moved and left", [&](Filler& f) { f.subviews()[1]->setFrameOrigin({5, 5}); }, 1},
        {"a subview set back, another moved and left", [&](Filler& f) {
             f.subviews()[0]->setFrameOrigin({5, 5});
             f.subviews()[1]->setFrameOrigin({6, 6});
             f.subviews()[0]->setFrameOrigin({1, 1});
         }, 1},
        {"resized, a subview moved, both set back", [&](Filler& f) {
             f.setFrameSize({30, 12});
             f.subviews()[0]->setFrameOrigin({5, 5});
             f.setFrameSize(drawn);
             f.subviews()[0]->setFrameOrigin({1, 1});
         }, 1},
        {"a subview moved and set back, then asked", [&](Filler& f) {
             f.subviews()[0]->setFrameOrigin({5, 5});
             f.subviews()[0]->setFrameOrigin({1, 1});
             f.rgb = 0x0000FF;
             f.setNeedsDisplay(true);
         }, 1},
        {"a subview taken out and put back", [&](Filler& f) {
             auto first = f.subviews()[0];
             first->removeFromSuperview();
             f.addSubview(first);
         }, 1},
        {"bounds scrolled while resized", [&](Filler& f) {
             f.setFrameSize({30, 12});
             f.setBoundsOrigin(ns::Point{3, 3});
             f.setFrameSize(drawn);
         }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        tiles[5]->setHidden(true);  // a full display would draw it outside the window
        auto filler = ns::make<Filler>(ns::Rect(ns::Point{40, 30}, drawn));
        filler->addSubview(ns::make<ns::View>(ns::Rect(1, 1, 2, 2)));
        filler->addSubview(ns::make<ns::View>(ns::Rect(4, 4, 2, 2)));
        window->contentView()->addSubview(filler);
        passWithWork();
        ASSERT_EQ(filler->drawCount(), 1u);
        c.change(*filler);
        passWithWork();
        EXPECT_EQ(filler->drawCount(), 1u + c.draws);
        EXPECT_FALSE(filler->needsDisplay());
        const std::string partial = storeDump();
        window->display();
        EXPECT_EQ(storeDump(), partial);
        // Drawn at a new size, it redraws when set back.
        filler->setFrameSize({20, 20});
        passWithWork();
        const uint64_t atNewSize = filler->drawCount();
        filler->setFrameSize(filler->frame().size == drawn ? ns::Size{21, 21} : drawn);
        passWithWork();
        EXPECT_EQ(filler->drawCount(), atNewSize + 1);
        const std::string back = storeDump();
        window->display();
        EXPECT_EQ(storeDump(), back);
    }
}

// A row that changes its siblings while it draws: the pass still ends with
// what a full redraw shows.
TEST_F(DisplayPathTest, ARowChangingItsSiblingsWhileDrawingLeavesAConsistentPicture)
{
    class Meddler : public Tile {
    public:
        using Tile::Tile;
        void drawRect(ns::Rect dirty) override
        {
            Tile::drawRect(dirty);
            if (auto action = std::exchange(onDraw, nullptr))
                action();
        }
        std::function<void()> onDraw;
    };
    tiles[5]->setHidden(true);  // a full display would draw it outside the window
    auto list = ns::make<ns::View>(ns::Rect(0, 0, 100, 100));
    window->contentView()->addSubview(list);
    std::vector<ns::Ref<Tile>> cells;
    for (int i = 0; i < 40; ++i) {
        auto cell = i == 10 ? ns::make<Meddler>(ns::Rect(0, 0, 0, 0)) : ns::make<Tile>(ns::Rect(0, 0, 0, 0));
        cell->setFrame(ns::Rect((i % 10) * 10, (i / 10) * 10, 10, 10));
        cell->rgb = 0x020202u * uint32_t(i);
        list->addSubview(cell);
        cells.push_back(cell);
    }
    passWithWork();
    auto* meddler = static_cast<Meddler*>(cells[10].get());
    const std::function<void()> changes[] = {
        [&] { cells[11]->removeFromSuperview(); },
        [&] {
            auto extra = ns::make<Tile>(ns::Rect(50, 50, 10, 10));
            extra->rgb = 0x654321;
            list->addSubview(extra, ns::WindowOrderingMode::Below, cells[0].get());
        },
        [&] {
            cells[12]->rgb = 0xFEDCBA;
            cells[12]->setNeedsDisplay(true);
        },
    };
    for (const auto& change : changes) {
        meddler->onDraw = change;
        for (int i = 5; i < 20; ++i)
            cells[i]->setNeedsDisplay(true);
        passWithWork();
        passWithWork();  // what asked during the pass
        const std::string partial = storeDump();
        window->display();
        EXPECT_EQ(storeDump(), partial);
    }
}

TEST(RecordingListTest, AnEditChangesOnlyThisListAndItsExtentFollowsOnceSettled)
{
    auto item = [](double x) {
        auto node = std::make_shared<ns::ViewRecording>();
        node->extent = ns::Rect(x, 0, 1, 1);
        return std::shared_ptr<const ns::ViewRecording>(node);
    };
    std::vector<ns::RecordingList::Item> items;
    for (int i = 0; i < 100; ++i)
        items.push_back(item(i));
    ns::RecordingList list(items);
    const ns::RecordingList copy = list;
    const ns::RecordingList derived = list.with({{3, item(500)}});

    const auto moved = item(1000);
    EXPECT_EQ(list.exchange(99, moved), items[99]);
    EXPECT_EQ(list.exchange(0, nullptr), items[0]);
    EXPECT_EQ(list.exchange(100, item(7)), nullptr);  // out of range: nothing changes
    list.settle();
    EXPECT_EQ(list.size(), 100u);
    EXPECT_EQ(list.at(99), moved);
    EXPECT_EQ(list.at(0), nullptr);
    EXPECT_EQ(*list.extent(), ns::Rect(1, 0, 1000, 1));
    std::vector<const ns::ViewRecording*> found;
    list.collect(ns::Rect(999, 0, 5, 5), found);
    EXPECT_EQ(found, std::vector<const ns::ViewRecording*>{moved.get()});

    // Lists that shared the edited nodes still hold what they held.
    EXPECT_EQ(copy.at(99), items[99]);
    EXPECT_EQ(copy.at(0), items[0]);
    EXPECT_EQ(*copy.extent(), ns::Rect(0, 0, 100, 1));
    EXPECT_EQ(derived.at(99), items[99]);
    EXPECT_EQ(derived.at(3)->extent->origin.x, 500);
}

} // namespace
