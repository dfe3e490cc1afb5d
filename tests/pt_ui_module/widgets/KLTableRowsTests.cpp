// Row and cell views that paint their own selection and hover, the util
// row, and the grid item styles, in a real table in a scroll view.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLBaseTableCellView.h"
#include "main_window/widgets/KLBaseTableRowView.h"
#include "main_window/widgets/KLGridViewItemProperty.h"
#include "main_window/widgets/KLSelectionTableRowView.h"
#include "main_window/widgets/KLTableViewUtilCellView.h"
#include "main_window/widgets/KLTableViewUtilInfo.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/IndexSet.h"
#include "ns/LayoutConstraint.h"
#include "ns/ProgressIndicator.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/TableColumn.h"
#include "ns/TableRowView.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/Value.h"

#include <vector>

namespace {

// Puts table rows and cells on a real window and checks how selection, hover, keyboard focus and
// screen scale end up in what they paint. The fixture builds a table inside a 150-point-high
// scroll view, with one object acting as both data source and delegate and choosing which kind of
// row and cell the table gets. State goes from the table to the row view and on to the cell, and
// the tests read it back from the cell's flags, its counters or its recorded drawing operations.
// Many of them first let the run loop go idle, so that a redraw flag seen later comes from the
// step under test. The last two tests need no table: they cover the util cell and the shared grid
// item styles.
class RowsCountingCell : public KLBaseTableCellView {
public:
    using KLBaseTableCellView::KLBaseTableCellView;
    // Counts the call and then forwards it, so the cell still behaves as the base class does.
    // Tests compare against a count taken earlier, because building and loading a cell may already
    // have updated it.
    void updateUI() override
    {
        ++updates;
        KLBaseTableCellView::updateUI();
    }
    // Only counts; the base implementation is not called.
    void backgroundColorDidChange() override { ++colourChanges; }
    int updates = 0;
    int colourChanges = 0;
};

// A cell of the owner's own that shows a selection without being a
// framework cell.
class OwnSelectableCell : public ns::TableCellView {
public:
    // Answers the setSelected: action without deriving from KLBaseTableCellView, so a row view can
    // reach it only through the action name and not through a cast to the framework class.
    OwnSelectableCell()
    {
        registerAction("setSelected:", [this](const ns::Value& value) { told.push_back(value.toBool()); });
    }
    // Holds the values in the order they came. Tests look at the last one, so being told the same
    // state on several paints does no harm.
    std::vector<bool> told;
};

// RowsTableRows of KLBaseTableRowView (or KLSelectionTableRowView) with one
// RowsCountingCell each.
class RowsTableRows : public ns::Object, public ns::TableViewDataSource, public ns::TableViewDelegate {
public:
    long numberOfRowsInTableView(ns::TableView*) override { return rows; }
    double heightOfRow(ns::TableView*, long) override { return 30; }
    // Makes a new row view on each call. The flag has to be set before the table loads, since it
    // is read here and not again for a row that already exists.
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView*, long) override
    {
        if (selectionRows)
            return ns::make<KLSelectionTableRowView>();
        return ns::make<KLBaseTableRowView>();
    }
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn*, long) override
    {
        // Cells of this kind are made afresh and skip the reuse pool, so they leave the made
        // counter alone.
        if (ownCells)
            return ns::make<OwnSelectableCell>();
        // The result is null both when the pool has nothing to give and when it gives a cell of
        // another class; either way a new cell is made below.
        auto cell = std::dynamic_pointer_cast<RowsCountingCell>(table->makeViewWithIdentifier("cell", this));
        if (!cell) {
            cell = ns::make<RowsCountingCell>();
            // The identifier is what lets the table hand this cell back later. Without it each
            // lookup would miss, and made would grow with every row scrolled into view.
            cell->setIdentifier("cell");
            ++made;
        }
        return cell;
    }
    // 40 rows of 30 points are 1200 points against a view of 150, so the far rows are reached only
    // by scrolling.
    long rows = 40;
    bool selectionRows = false;
    bool ownCells = false;
    // Number of RowsCountingCell objects built. If it stands still while new rows appear, the
    // cells were reused.
    int made = 0;
};

class KLTableRowsTest : public widgets_test::WidgetsTest {
protected:
    // Has to run before cellAt() or any use of the table, which is null until then. The scroll
    // view, table and data source are kept as members, since the table is handed the data source
    // as a plain pointer.
    void makeTable(bool selectionRows = false, bool ownCells = false)
    {
        rows = ns::make<RowsTableRows>();
        // Both flags are set before reloadData(), which asks for the row views and cells.
        rows->selectionRows = selectionRows;
        rows->ownCells = ownCells;
        scroll = show(ns::make<ns::ScrollView>(), ns::Rect(10, 10, 300, 150));
        table = ns::make<ns::TableView>(ns::Rect(0, 0, 300, 150));
        table->addTableColumn(ns::make<ns::TableColumn>("name"));
        table->setDataSource(rows.get());
        table->setDelegate(rows.get());
        scroll->setDocumentView(table);
        table->reloadData();
        // Finishes pending layout and drawing, so tests start from loaded rows.
        runUntilIdle();
    }
    // The last argument asks the table not to create a missing cell, so a row that is not loaded
    // gives null. A cell of another class, such as OwnSelectableCell, gives null too.
    RowsCountingCell* cellAt(long row) { return dynamic_cast<RowsCountingCell*>(table->viewAtColumn(0, row, false)); }

    ns::Ref<RowsTableRows> rows;
    ns::Ref<ns::ScrollView> scroll;
    ns::Ref<ns::TableView> table;
};

TEST_F(KLTableRowsTest, RowsPassTheirSelectionToTheirCellsAndReusedCellsFollowTheirNewRow)
{
    makeTable();
    ASSERT_NE(cellAt(1), nullptr);
    // False means the new selection replaces the old one instead of extending it. The checks
    // follow without an idle run, so the cell has to be told at once and not at the next paint.
    table->selectRowIndexes(ns::IndexSet(size_t(1)), false);
    EXPECT_TRUE(cellAt(1)->isSelected());
    EXPECT_FALSE(cellAt(0)->isSelected());
    // The row draws no selection of its own, and its cells draw on light.
    auto* rowView = table->rowViewAtRow(1, false);
    ASSERT_NE(rowView, nullptr);
    EXPECT_EQ(rowView->interiorBackgroundStyle(), ns::BackgroundStyle::Normal);
    // Neither of the system's selection colours may appear among the row's filled rectangles;
    // otherwise the row's highlight would show around the cell's own.
    for (const auto& fill : drawn<ns::DrawOp::FillRect>(*rowView)) {
        EXPECT_FALSE(fill.color->isEqual(ns::Color::selectedControlColor().get()));
        EXPECT_FALSE(fill.color->isEqual(ns::Color::alternateSelectedControlColor().get()));
    }

    // Scrolled far down, the selected row's cell is reused for a row that
    // is not selected and shows so.
    const int made = rows->made;
    table->scrollRowToVisible(35);
    runUntilIdle();
    EXPECT_EQ(rows->made, made) << "cells come back from the reuse pool";
    // By row height alone, rows 31 to 35 are the five that fill the 150 points once row 35 has
    // been scrolled into view. One of them may hold the cell that showed row 1 as selected.
    for (long row = 31; row < 36; ++row) {
        ASSERT_NE(cellAt(row), nullptr);
        EXPECT_FALSE(cellAt(row)->isSelected()) << row;
    }
    table->selectRowIndexes(ns::IndexSet(size_t(33)), false);
    EXPECT_TRUE(cellAt(33)->isSelected());

    // A redraw request of the row reaches its cells.
    runUntilIdle();
    auto* row33 = table->rowViewAtRow(33, false);
    ASSERT_NE(row33, nullptr);
    // The idle run above cleared the redraw requests left by the selection, so the flag checked on
    // the cell next comes from this call.
    row33->setNeedsDisplay(true);
    EXPECT_TRUE(cellAt(33)->needsDisplay());
}

TEST_F(KLTableRowsTest, RowsRedrawWithTheirCellsWhenTheWindowsScaleChanges)
{
    makeTable();
    ns::TableRowView* row = table->rowViewAtRow(1, false);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(cellAt(1), nullptr);
    // Runs pending drawing and reports whether row and cell are both clean. Asserting it before
    // each step means a flag found set afterwards was set by that step.
    auto settle = [&] {
        runUntilIdle();
        return !row->needsDisplay() && !cellAt(1)->needsDisplay();
    };
    ASSERT_TRUE(settle());

    // Onto a second screen of twice the scale: the rows redraw.
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 1.0, "one"},
                           {ns::Rect(1440, 0, 1440, 900), ns::Rect(1440, 0, 1440, 900), 2.0, "two"}});
    // The frame spans x from 1500 to 2100, wholly inside the second screen, which runs from 1440
    // to 2880. The window therefore takes that screen's scale of 2.
    window->setFrame(ns::Rect(1500, 100, 600, 400), false);
    EXPECT_EQ(window->backingScaleFactor(), 2.0);
    EXPECT_TRUE(row->needsDisplay());
    EXPECT_TRUE(cellAt(1)->needsDisplay());

    // Moving within the screen, or a scale set to what it is, changes nothing.
    ASSERT_TRUE(settle());
    window->setFrame(ns::Rect(1600, 120, 600, 400), false);
    // The scale is already 2, so setting it again must not ask for a redraw.
    window->setBackingScaleFactorForTesting(2.0);
    EXPECT_FALSE(row->needsDisplay());

    // Forces a scale that differs from the screen's without moving the window, which shows that
    // the redraw depends on the scale and not on the move.
    window->setBackingScaleFactorForTesting(1.0);
    EXPECT_TRUE(row->needsDisplay());
    EXPECT_TRUE(cellAt(1)->needsDisplay());
    // Zero removes the forced scale, and the window goes back to the 2.0 of the screen it is on.
    window->setBackingScaleFactorForTesting(0);
    EXPECT_EQ(window->backingScaleFactor(), 2.0);
}

TEST_F(KLTableRowsTest, SelectionRowViewsTellTheirFirstCellWhenTheyPaint)
{
    makeTable(true);
    table->selectRowIndexes(ns::IndexSet(size_t(2)), false);
    ASSERT_NE(cellAt(2), nullptr);
    // These rows pass the state on while painting, so the run loop has to go idle before the cell
    // is checked. Rows of the base kind tell their cells straight away.
    runUntilIdle();
    EXPECT_TRUE(cellAt(2)->isSelected());
    table->deselectAll();
    runUntilIdle();
    EXPECT_FALSE(cellAt(2)->isSelected());
}

TEST_F(KLTableRowsTest, SelectionRowViewsTellAnyCellThatShowsASelection)
{
    makeTable(true, true);
    auto* cell = dynamic_cast<OwnSelectableCell*>(table->viewAtColumn(0, 2, false));
    ASSERT_NE(cell, nullptr);
    table->selectRowIndexes(ns::IndexSet(size_t(2)), false);
    runUntilIdle();
    // Calling back() on an empty vector is undefined, so the test stops here if the cell was never
    // told anything.
    ASSERT_FALSE(cell->told.empty());
    EXPECT_TRUE(cell->told.back());
    table->deselectAll();
    runUntilIdle();
    // The record is not cleared in between and its last value was true, so a false here proves
    // that the cell was told again after the deselection.
    EXPECT_FALSE(cell->told.back());
}

TEST_F(KLTableRowsTest, CellsPaintTheirStateColour)
{
    makeTable();
    const auto active = ns::Color::fromHex(0x0E71EB);
    const auto inactive = ns::Color::fromHex(0xCCCCCC);
    const auto hover = ns::Color::fromHex(0xEEEEEE);
    // One combination of states with the colour it should paint. inactiveSet says whether the cell
    // is given a colour for being selected without focus.
    struct Case {
        const char* name;
        bool selected, hover, focused, inactiveSet;
        ns::Ref<ns::Color> expected;  // null: white
    };
    // Selection comes before hover. Focus matters only for a selected cell that has an inactive
    // colour: without focus it uses that colour, and if none is set it keeps the active one. With
    // neither state the cell is white, even when focused.
    const Case cases[] = {
        {"selected, focused", true, false, true, true, active},
        {"selected, not focused, inactive colour set", true, false, false, true, inactive},
        {"selected, not focused, no inactive colour", true, false, false, false, active},
        {"hovered", false, true, false, false, hover},
        {"selected wins over hovered", true, true, true, false, active},
        {"neither", false, false, true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share this one cell, so each pass sets every property again, including a null
        // inactive colour; otherwise a case would inherit from the one before.
        RowsCountingCell* cell = cellAt(3);
        ASSERT_NE(cell, nullptr);
        cell->setSelectedBackgroundColor(active);
        cell->setHoverSelectedBackgroundColor(hover);
        cell->setInactiveSelectedBackgroundColor(c.inactiveSet ? inactive : nullptr);
        // The order is top, left, bottom, right. The painted shape therefore starts at (10, 2) and
        // loses 10 + 6 = 16 in width and 4 + 2 = 6 in height.
        cell->setSelectedEdgeInset({4, 10, 2, 6});
        cell->setSelectedRadius(5);
        // The cast gives both branches of the conditional a common pointer type. Making the window
        // itself first responder takes the focus away from the table.
        window->makeFirstResponder(c.focused ? static_cast<ns::Responder*>(table.get()) : window.get());
        cell->setSelected(c.selected);
        cell->setHoverSelected(c.hover);
        const ns::Ref<ns::Color> expected = c.expected ? c.expected : ns::Color::white();
        // A selected or hovered cell paints one path within the insets and no plain rectangle.
        // Otherwise it fills its whole bounds with one rectangle and ignores the insets.
        if (c.selected || c.hover) {
            auto fills = drawn<ns::DrawOp::FillPath>(*cell);
            ASSERT_EQ(fills.size(), 1u);
            EXPECT_TRUE(fills[0].color->isEqual(expected.get()));
            // x = left, y = bottom, the width and height less both insets.
            EXPECT_EQ(fills[0].path->bounds(), ns::Rect(10, 2, cell->frame().size.width - 16, cell->frame().size.height - 6));
            EXPECT_TRUE(drawn<ns::DrawOp::FillRect>(*cell).empty());
        } else {
            auto fills = drawn<ns::DrawOp::FillRect>(*cell);
            ASSERT_EQ(fills.size(), 1u);
            EXPECT_TRUE(fills[0].color->isEqual(expected.get()));
            EXPECT_EQ(fills[0].rect, cell->bounds());
        }
    }
}

TEST_F(KLTableRowsTest, StateChangesUpdateOnceAndColourChangesAreReported)
{
    makeTable();
    RowsCountingCell* cell = cellAt(2);
    ASSERT_NE(cell, nullptr);
    // Taken as a starting point, since loading the table may have updated the cell already.
    // Setting hover twice to the same value must then add exactly one.
    const int updates = cell->updates;
    cell->setHoverSelected(true);
    cell->setHoverSelected(true);
    EXPECT_EQ(cell->updates, updates + 1);
    EXPECT_TRUE(cell->acceptsFirstMouse(nullptr));

    cell->setHoverSelected(false);
    // Painted only for its effect: white is now the last colour used, so the second paint below
    // has something to match.
    drawn<ns::DrawOp::FillRect>(*cell);
    const int changes = cell->colourChanges;
    drawn<ns::DrawOp::FillRect>(*cell);
    EXPECT_EQ(cell->colourChanges, changes) << "the same white is no change";
    cell->setHoverSelectedBackgroundColor(ns::Color::fromHex(0x112233));
    cell->setHoverSelected(true);
    // The count is read after a paint. The new hover colour differs from the white painted last,
    // so exactly one change is reported.
    drawn<ns::DrawOp::FillPath>(*cell);
    EXPECT_EQ(cell->colourChanges, changes + 1);
    // A nil hover colour paints white; zero insets and radius fill the cell.
    cell->setHoverSelectedBackgroundColor(nullptr);
    auto fills = drawn<ns::DrawOp::FillPath>(*cell);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_TRUE(fills[0].color->isEqual(ns::Color::white().get()));
    EXPECT_EQ(fills[0].path->bounds(), cell->bounds());
}

TEST_F(KLTableRowsTest, UtilRowsShowTheSpinnerTheMessageOrBoth)
{
    auto cell = show(KLTableViewUtilCellView::create(), ns::Rect(10, 10, 300, 60));
    struct Case {
        const char* name;
        // The info object given to the cell. The case named both has an animation as well as a
        // title.
        ns::Ref<KLTableViewUtilInfo> info;
        bool spinner, text;
        double spinnerY, textY;
    };
    auto both = KLTableViewUtilInfo::utilWithAnimation();
    both->setTitle("Loading more");
    // One cell goes through all cases in turn. An element shown alone is centred at offset 0,
    // while together they sit at -12 and 12. The message case expects -12 for its hidden spinner,
    // the same value as in the case before it.
    const Case cases[] = {
        {"spinner", KLTableViewUtilInfo::utilWithAnimation(), true, false, 0, 0},
        {"both", both, true, true, -12, 12},
        {"message", KLTableViewUtilInfo::utilWithTitle("No results"), false, true, -12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell->setObjectValue(ns::Value(c.info));
        EXPECT_EQ(!cell->animation()->isHidden(), c.spinner);
        EXPECT_EQ(cell->animation()->isAnimating(), c.spinner);
        EXPECT_EQ(!cell->theTextField()->isHidden(), c.text);
        EXPECT_EQ(cell->animationCenterY()->constant(), c.spinnerY);
        EXPECT_EQ(cell->textFieldCenterY()->constant(), c.textY);
        // The text is compared only where it shows; a spinner row makes no promise about what the
        // hidden field contains.
        if (c.text) {
            EXPECT_EQ(cell->theTextField()->stringValue(), c.info->title());
        }
    }
    // Both shown: the spinner sits above the message.
    cell->setObjectValue(ns::Value(both));
    // Constraint constants turn into frames only when layout runs, so the frames are read after
    // this.
    runUntilIdle();
    const double spinnerY = ns::midY(cell->animation()->frame());
    const double textY = ns::midY(cell->theTextField()->frame());
    // The centres lie at -12 and 12 from the middle, which makes them 24 points apart.
    EXPECT_EQ(std::abs(spinnerY - textY), 24) << spinnerY << " " << textY;
    // In a flipped view y grows downwards, so the upper element has the smaller y; in an unflipped
    // one it has the larger. Comparing with isFlipped() covers both.
    EXPECT_EQ(spinnerY < textY, cell->isFlipped());
    // No animation and no title changes nothing.
    cell->setObjectValue(ns::Value(KLTableViewUtilInfo::utilWithTitle("")));
    EXPECT_FALSE(cell->theTextField()->isHidden());
    // The title left by the previous info object is still there, so an empty one does not blank
    // the row.
    EXPECT_EQ(cell->theTextField()->stringValue(), "Loading more");
}

TEST_F(KLTableRowsTest, GridItemStylesAreSharedAndHoverMatchesDefault)
{
    auto* normal = KLGridViewItemProperty::defaultProperty();
    auto* hovered = KLGridViewItemProperty::hoveredProperty();
    auto* selected = KLGridViewItemProperty::selectedProperty();
    // The same address on a second call shows that the style is one shared object, so changing it
    // through one pointer would change it for every user.
    EXPECT_EQ(normal, KLGridViewItemProperty::defaultProperty());
    EXPECT_NE(normal, hovered);
    const auto grey = ns::Color::deviceRGB(232 / 255.0, 232 / 255.0, 239 / 255.0, 1);
    for (auto* p : {normal, hovered}) {
        EXPECT_TRUE(p->backgroundColor()->isEqual(grey.get()));
        EXPECT_TRUE(p->selectedRingColor()->isEqual(ns::Color::clear().get()));
        EXPECT_EQ(p->itemBorderRadius(), 5u);
        EXPECT_EQ(p->selectedRingLineWidth(), 0);
    }
    EXPECT_TRUE(selected->backgroundColor()->isEqual(ns::Color::clear().get()));
    EXPECT_TRUE(selected->selectedRingColor()->isEqual(ns::Color::deviceRGB(0.346, 0.531, 1.0, 1).get()));
    EXPECT_EQ(selected->itemBorderRadius(), 3u);
    EXPECT_EQ(selected->selectedRingLineWidth(), 2);
    // A private instance starts as the default style and drops its colours on clean-up.
    auto own = ns::make<KLGridViewItemProperty>();
    EXPECT_TRUE(own->backgroundColor()->isEqual(grey.get()));
    own->cleanUp();
    // After cleanUp() the getters return null, so a caller has to check before using a colour.
    EXPECT_EQ(own->backgroundColor(), nullptr);
    EXPECT_EQ(own->selectedRingColor(), nullptr);
}

} // namespace
