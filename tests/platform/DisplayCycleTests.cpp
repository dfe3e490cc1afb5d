#include "ns/AffineTransform.h"
#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/View.h"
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

} // namespace
