// The framework's tables and outlines: the focus ring drawn inside the
// visible part while the list has the keyboard focus, and selectRow.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLInnerFocusRingOutlineView.h"
#include "KCommonUI/KLInnerFocusRingTableView.h"

#include "ns/BezierPath.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/ScrollView.h"
#include "ns/TableColumn.h"

namespace {

// Stands in as both data source and delegate for the table. With a fixed height of 20 points and
// no spacing between rows, row n runs from 20n to 20n + 20, so 50 rows give 1000 points to scroll
// through.
class FocusRingRows : public ns::Object, public ns::TableViewDataSource, public ns::TableViewDelegate {
public:
    explicit FocusRingRows(long rows) : rows(rows) {}
    long numberOfRowsInTableView(ns::TableView*) override { return rows; }
    double heightOfRow(ns::TableView*, long) override { return 20; }
    long rows;
};

// The table sits in a scroll view that shows 100 of its 1000 points, so the visible part and the
// whole table differ. The ring is judged from the recorded drawing operations, not from pixels.
class KLInnerFocusRingTest : public kcommonui_fixture::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The fixture holds this reference for the whole test, as the table is handed a bare
        // pointer to it twice, as data source and as delegate.
        source = ns::make<FocusRingRows>(50);
        scroll = add(ns::make<ns::ScrollView>(), ns::Rect(10, 10, 200, 100));
        table = ns::make<KLInnerFocusRingTableView>(ns::Rect(0, 0, 200, 100));
        table->addTableColumn(ns::make<ns::TableColumn>("name"));
        table->setIntercellSpacing({0, 0});
        table->setDataSource(source.get());
        table->setDelegate(source.get());
        scroll->setDocumentView(table);
        table->reloadData();
        // Pending layout has to finish first, or the visible rect the tests measure against may
        // not be settled.
        runUntilIdle();
    }
    // The blue rings the table draws.
    std::vector<ns::Rect> rings()
    {
        // Goes through the strokes recorded for the table and keeps the bounds of those in the
        // ring's blue, so a stroke in another colour does not count as a ring.
        std::vector<ns::Rect> out;
        for (const auto& s : payloadsOf<ns::DrawOp::StrokePath>(*table))
            if (s.color->isEqual(kl_color::klBlue()->resolved().get()))
                out.push_back(s.path->bounds());
        return out;
    }

    ns::Ref<FocusRingRows> source;
    ns::Ref<ns::ScrollView> scroll;
    ns::Ref<KLInnerFocusRingTableView> table;
};

TEST_F(KLInnerFocusRingTest, TheRingShowsInsideTheVisiblePartOnlyWhileFocused)
{
    EXPECT_TRUE(rings().empty());
    ASSERT_TRUE(window->makeFirstResponder(table.get()));
    // The visible rect is 200 by 100 at the origin; drawn one point inside each edge, the ring
    // starts at (1, 1) and measures 198 by 98.
    EXPECT_EQ(rings(), std::vector<ns::Rect>{ns::Rect(1, 1, 198, 98)});

    // Scrolled by 300 points, the ring moves with the visible rect.
    scroll->contentView()->scrollToPoint({0, 300});
    runUntilIdle();
    EXPECT_EQ(rings(), std::vector<ns::Rect>{ns::Rect(1, 301, 198, 98)});

    // A window that is not key shows no ring; nor does a table that lost focus.
    auto other = ns::make<ns::Window>(ns::Rect(600, 100, 100, 100), ns::WindowStyleMask::Titled);
    // Takes the key status from the first window while the table stays its first responder, which
    // tests the key condition apart from the focus.
    other->makeKeyAndOrderFront();
    ASSERT_FALSE(window->isKeyWindow());
    EXPECT_TRUE(rings().empty());
    // No new makeFirstResponder is needed: the table kept the focus inside its window, so the ring
    // returns with the key status.
    window->makeKeyWindow();
    EXPECT_EQ(rings().size(), 1u);
    // Making the window its own first responder takes the focus from the table while the window
    // stays key.
    window->makeFirstResponder(window.get());
    EXPECT_TRUE(rings().empty());
}

TEST_F(KLInnerFocusRingTest, SelectRowSelectsOneRowAndShowsIt)
{
    // Begins with rows 0 to 2 selected, so the check below also proves that selectRow replaces a
    // selection instead of adding to it.
    table->selectRowIndexes(ns::IndexSet(ns::Range{0, 3}), false);
    table->selectRow(40);
    EXPECT_EQ(table->selectedRowIndexes(), ns::IndexSet(size_t(40)));
    // Row 40 spans 800 to 820, far below the 0 to 100 shown at first, so it can be visible here
    // only if selectRow scrolled.
    const ns::Rect visible = table->visibleRect();
    EXPECT_TRUE(ns::containsRect(visible, table->rectOfRow(40)));
    // Rows outside the table change nothing.
    table->selectRow(50);
    // Valid rows are 0 to 49. Both 50, the first past the end, and -1 must leave the selection and
    // the scroll position as they were.
    table->selectRow(-1);
    EXPECT_EQ(table->selectedRowIndexes(), ns::IndexSet(size_t(40)));
    EXPECT_EQ(table->visibleRect(), visible);
}

TEST_F(KLInnerFocusRingTest, TheOutlineDrawsTheSameRing)
{
    auto outlineScroll = add(ns::make<ns::ScrollView>(), ns::Rect(220, 10, 150, 80));
    auto outline = ns::make<KLInnerFocusRingOutlineView>(ns::Rect(0, 0, 150, 80));
    outline->addTableColumn(ns::make<ns::TableColumn>("name"));
    outlineScroll->setDocumentView(outline);
    runUntilIdle();
    // The expected ring loses one point at the top and one at the bottom, so a visible height of 2
    // or less would leave nothing to compare.
    ASSERT_GT(outline->visibleRect().size.height, 2);
    ASSERT_TRUE(window->makeFirstResponder(outline.get()));
    std::vector<ns::Rect> found;
    for (const auto& s : payloadsOf<ns::DrawOp::StrokePath>(*outline))
        if (s.color->isEqual(kl_color::klBlue()->resolved().get()))
            found.push_back(s.path->bounds());
    EXPECT_EQ(found, std::vector<ns::Rect>{ns::insetRect(outline->visibleRect(), 1, 1)});
}

} // namespace
