#include "ns/AffineTransform.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/ScrollView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kRow = 20;
constexpr int kRows = 1200;  // enough for the recording's tree to have levels

// A row painting its whole bounds in a colour of its own.
class PaintedRow : public ns::View {
public:
    PaintedRow(ns::Rect frame, uint32_t rgb) : View(frame), rgb(rgb) {}
    bool isFlipped() const override { return true; }
    void drawRect(ns::Rect) override
    {
        ns::Color::fromHex(rgb)->setFill();
        ns::rectFill(bounds());
    }
    uint32_t rgb;
};

class Document : public ns::View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// What the backing store shows of one fill: its colour and the part of the
// window it covers once clipped.
struct Shown {
    std::string color;
    ns::Rect rect;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s)
{
    return out << s.color << " " << ns::toString(s.rect);
}

std::string hex(uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", rgb);
    return text;
}

uint32_t colorOf(int row)
{
    return 0x100000u + uint32_t(row);
}

// A 200 x 100 scroll view at (10, 10) in a 300 x 300 window, over a flipped
// document of kRows rows.
class ScrollDisplayTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        window = ns::make<ns::Window>(ns::Rect(0, 0, 300, 300), ns::WindowStyleMask::Titled);
        scroll = ns::make<ns::ScrollView>(ns::Rect(10, 10, 200, 100));
        window->contentView()->addSubview(scroll);
        auto document = ns::make<Document>(ns::Rect(0, 0, 200, kRows * kRow));
        for (int r = 0; r < kRows; ++r) {
            auto row = ns::make<PaintedRow>(ns::Rect(0, r * kRow, 200, kRow), colorOf(r));
            document->addSubview(row);
            rows.push_back(row);
        }
        scroll->setDocumentView(document);
        window->orderFront();
        pass();
    }
    void TearDown() override
    {
        rows.clear();
        scroll = nullptr;
        window = nullptr;
        VirtualTimeTest::TearDown();
    }
    void pass()
    {
        loop().async([] {});
        runUntilIdle();
    }
    void scrollTo(double y)
    {
        scroll->contentView()->scrollToPoint(ns::Point{0, y});
        pass();
    }

    // The fills in the backing store, clipped, in drawing order.
    std::vector<Shown> shown() const
    {
        std::vector<Shown> out;
        const ns::GraphicsContext* store = window->backingStore();
        if (!store)
            return out;
        for (const auto& op : store->opsOfKind(ns::DrawOp::Kind::FillRect)) {
            const auto& fill = std::get<ns::DrawOp::FillRect>(op.payload);
            ns::Rect rect = op.state.transform.transformRect(fill.rect);
            if (op.state.clipBounds)
                rect = ns::intersectionRect(rect, *op.state.clipBounds);
            out.push_back({fill.color->hexString(), rect});
        }
        return out;
    }
    // What rows first..last should show with the document scrolled to y,
    // the scroll view at `at` in the window.
    static std::vector<Shown> expected(int first, int last, double y, ns::Point at = {10, 10})
    {
        std::vector<Shown> out;
        const ns::Rect visible(at.x, at.y, 200, 100);
        for (int r = first; r <= last; ++r) {
            // Document y grows down from the scroll view's top edge.
            const double top = at.y + 100 - (r * kRow - y);
            out.push_back({hex(colorOf(r)), ns::intersectionRect(ns::Rect(at.x, top - kRow, 200, kRow), visible)});
        }
        return out;
    }
    std::vector<uint64_t> drawCounts(int first, int last) const
    {
        std::vector<uint64_t> out;
        for (int r = first; r <= last; ++r)
            out.push_back(rows[size_t(r)]->drawCount());
        return out;
    }

    ns::Ref<ns::Window> window;
    ns::Ref<ns::ScrollView> scroll;
    std::vector<ns::Ref<PaintedRow>> rows;
};

TEST_F(ScrollDisplayTest, AScrollShowsRowsWhereTheyNowAreAndDrawsOnlyThoseComingIntoView)
{
    EXPECT_EQ(shown(), expected(0, 4, 0));
    EXPECT_EQ(drawCounts(0, 6), (std::vector<uint64_t>{1, 1, 1, 1, 1, 0, 0}));

    // Half a row down: row 0 leaves, rows 5 and 6 come in (clipped at the
    // edges); the rows that stay are moved, not drawn again.
    scrollTo(30);
    EXPECT_EQ(shown(), expected(1, 6, 30));
    EXPECT_EQ(drawCounts(0, 7), (std::vector<uint64_t>{1, 1, 1, 1, 1, 1, 1, 0}));

    // Far down and back: only what came into view drew, once each.
    scrollTo(1000 * kRow);
    EXPECT_EQ(shown(), expected(1000, 1004, 1000 * kRow));
    scrollTo(0);
    EXPECT_EQ(shown(), expected(0, 4, 0));
    EXPECT_EQ(drawCounts(0, 7), (std::vector<uint64_t>{1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(drawCounts(999, 1005), (std::vector<uint64_t>{0, 1, 1, 1, 1, 1, 0}));
}

TEST_F(ScrollDisplayTest, MovingTheScrollViewCarriesWhatItShowsWithoutDrawingAgain)
{
    scrollTo(10);
    const auto before = drawCounts(0, 6);
    scroll->setFrameOrigin(ns::Point{50, 60});
    pass();
    EXPECT_EQ(shown(), expected(0, 5, 10, ns::Point{50, 60}));
    EXPECT_EQ(drawCounts(0, 6), before);
}

TEST_F(ScrollDisplayTest, ARowChangedOutOfViewDrawsWhenItComesBack)
{
    scrollTo(200);
    rows[2]->rgb = 0xABCDEF;
    rows[2]->setNeedsDisplay(true);
    pass();
    EXPECT_EQ(rows[2]->drawCount(), 1u);  // out of view: waits

    scrollTo(0);
    EXPECT_EQ(rows[2]->drawCount(), 2u);
    auto want = expected(0, 4, 0);
    want[2].color = "#ABCDEF";
    EXPECT_EQ(shown(), want);
}

TEST_F(ScrollDisplayTest, RowsOutsideTheClipViewButInsideTheWindowAreNotDrawn)
{
    // The window is three times the scroll view's height: rows below the
    // scroll view's bottom would lie in the window's area.
    EXPECT_EQ(drawCounts(5, 20), std::vector<uint64_t>(16, 0));
    // A document that moves inside the clip view (rather than scrolling)
    // shows its new rows too.
    scroll->documentView()->setFrameOrigin(ns::Point{0, -40});
    pass();
    EXPECT_EQ(drawCounts(5, 7), (std::vector<uint64_t>{1, 1, 0}));
}

} // namespace
