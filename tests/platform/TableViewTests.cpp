/*
 * Drives table views through mouse and key events, reloads and row changes, and checks what they
 * show, ask and report. The fixtures put a table in a 300 by 200 scroll view and hand it a model
 * by raw pointer, so teardown releases the table before the model. Tests change the model's data
 * first and tell the table second, then read back row views, rectangles, selection, drawing
 * operations and the logs the models keep. In the fixtures a row is 18 points plus 2 of spacing,
 * so row n starts at 20n unless a test sets heights.
 */
#include "ControlFixture.h"

#include "ns/AnimationContext.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/DraggingSession.h"
#include "ns/ClipView.h"
#include "ns/IndexSet.h"
#include "ns/Menu.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/ScrollView.h"
#include "ns/TableCellView.h"
#include "ns/TableColumn.h"
#include "ns/TableRowView.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/TextFieldCell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using control_fixture::Log;

// One question for a cell view. The column is "(none)" when the table passed a null column, as it
// does for group rows.
struct TableColumnAsked {
    std::string column;
    long row;
    bool operator==(const TableColumnAsked&) const = default;
};

// Rows named "r0", "r1", ...; heights, group rows and refusals as set.
// Cell views carry the identifier "cell" (group rows "group") so that
// they are reused, and count how many were ever made.
class Model : public ns::Object, public ns::TableViewDataSource, public ns::TableViewDelegate {
public:
    std::vector<std::string> rows;
    // Holds only the rows that differ; the others use the table's row height. The values leave out
    // the spacing.
    std::map<long, double> heights;
    std::set<long> groups;
    std::set<long> unselectable;
    bool selectionMayChange = true;
    int cellsMade = 0;
    // Rows in the order they were asked for. Tests clear this and columnsAsked just before the
    // step they measure.
    std::vector<long> heightsAsked;
    std::vector<TableColumnAsked> columnsAsked;
    // The table's width when each cell was asked for.
    std::vector<double> tableWidthsAsked;
    Log events;

    long numberOfRowsInTableView(ns::TableView*) override { return long(rows.size()); }
    ns::Value objectValueForTableColumn(ns::TableView*, ns::TableColumn*, long row) override
    {
        // at() throws for a row the model does not have, so a question past the end cannot pass
        // unnoticed.
        return ns::Value(rows.at(size_t(row)));
    }
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn* column, long row) override
    {
        columnsAsked.push_back({column ? column->identifier() : "(none)", row});
        tableWidthsAsked.push_back(table->frame().size.width);
        // Group rows have their own identifier, so a cell made for one is not handed to an
        // ordinary row, or the other way round.
        const std::string identifier = column ? "cell" : "group";
        auto view = std::dynamic_pointer_cast<ns::TableCellView>(table->makeViewWithIdentifier(identifier, this));
        if (!view) {
            view = ns::make<ns::TableCellView>();
            view->setIdentifier(identifier);
            // A label over the cell: clicks on it reach the table.
            auto field = ns::TextField::labelWithString("");
            field->setFrame(ns::Rect(0, 0, 300, 18));
            view->addSubview(field);
            view->setTextField(field);
            ++cellsMade;
        }
        // Set for new and reused views alike; a reused one still has another row's text.
        view->textField()->setStringValue(rows.at(size_t(row)));
        return view;
    }
    double heightOfRow(ns::TableView*, long row) override
    {
        heightsAsked.push_back(row);
        auto it = heights.find(row);
        // A missing entry falls back to the table's own row height. An entry of 0 is a real height
        // and is passed on as such.
        return it == heights.end() ? ns::TableViewUseRowHeight : it->second;
    }
    bool isGroupRow(ns::TableView*, long row) override { return groups.count(row) > 0; }
    bool selectionShouldChangeInTableView(ns::TableView*) override { return selectionMayChange; }
    // Refuses single rows, while selectionMayChange refuses the change as a whole. The two are set
    // separately by the tests.
    bool shouldSelectRow(ns::TableView*, long row) override { return unselectable.count(row) == 0; }
    // The two notifications are logged apart, since a click sends both and an arrow key only the
    // second.
    void tableViewSelectionIsChanging(const ns::Notification&) override { events.push_back("changing"); }
    void tableViewSelectionDidChange(const ns::Notification&) override { events.push_back("changed"); }
};

class TableViewTest : public control_fixture::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        model = ns::make<Model>();
        // A thousand rows at 20 points make a table 20000 points tall, of which the scroll view
        // shows ten rows.
        for (int i = 0; i < 1000; ++i)
            model->rows.push_back("r" + std::to_string(i));
        scroll = add(ns::make<ns::ScrollView>(), ns::Rect(0, 0, 300, 200));
        table = ns::make<ns::TableView>();
        table->setRowHeight(18);
        table->setIntercellSpacing(ns::Size(0, 2));
        auto column = ns::make<ns::TableColumn>("name");
        // Narrower than the scroll view on purpose: rows span 300 points while their cells take
        // 150.
        column->setWidth(150);
        table->addTableColumn(column);
        table->setDataSource(model.get());
        table->setDelegate(model.get());
        scroll->setDocumentView(table);
        table->reloadData();
    }
    void TearDown() override
    {
        // The table holds the model as a raw pointer for both its roles, so it is let go first,
        // and the base class is torn down last.
        table.reset();
        scroll.reset();
        model.reset();
        ControlTest::TearDown();
    }

    std::vector<long> shownRows() const
    {
        std::vector<long> rows;
        // Visits only rows that have a view now, so the result tells which rows the table keeps in
        // place.
        table->enumerateAvailableRowViews([&](ns::TableRowView*, long row) { rows.push_back(row); });
        return rows;
    }
    std::string textAt(long row) const
    {
        // The false keeps the check from making the view it is looking for.
        auto* cell = dynamic_cast<ns::TableCellView*>(table->viewAtColumn(0, row, false));
        return cell && cell->textField() ? cell->textField()->stringValue() : "(no view)";
    }
    void scrollTo(double y) { scroll->contentView()->scrollToPoint(ns::Point(0, y)); }
    // A point in the middle of a row, on the screen.
    ns::Point rowOnScreen(long row) const
    {
        // Depends on the present scroll position, so the row has to be in view for a click at this
        // point to reach it.
        return table->convertPointToScreen(ns::center(table->rectOfRow(row)));
    }
    void clickRow(long row, uint64_t modifiers = 0)
    {
        app().postMouseEvent(ns::EventType::LeftMouseDown, rowOnScreen(row), modifiers);
        app().postMouseEvent(ns::EventType::LeftMouseUp, rowOnScreen(row), modifiers);
        // Lets the click go stale. Without the wait, a second click on the same row would count as
        // a double click.
        runFor(1);
    }
    void pressKey(uint16_t code, uint64_t modifiers = 0) { key(code, "", modifiers); }
    std::vector<size_t> selection() const { return table->selectedRowIndexes().toVector(); }
    Log takeEvents()
    {
        Log events;
        // The swap leaves the model's log empty, so each check sees only what happened since the
        // last one.
        events.swap(model->events);
        return events;
    }

    ns::Ref<Model> model;
    ns::Ref<ns::ScrollView> scroll;
    ns::Ref<ns::TableView> table;
};

// Reuse --------------------------------------------------------------------------------------

TEST_F(TableViewTest, OnlyRowsInViewHaveViewsAndScrolledOutRowsAreReused)
{
    // 200 points of 20-point rows: rows 0..9.
    ASSERT_EQ(shownRows().size(), 10u);
    EXPECT_EQ(shownRows().front(), 0);
    EXPECT_EQ(textAt(9), "r9");
    // One cell for each row in view and none for the other 990.
    EXPECT_EQ(model->cellsMade, 10);

    // Half a row in: row 10 shows partly, row 0 still partly.
    scrollTo(10);
    // The clip covers 10 to 210. Row 0 ends at 20 and row 10 starts at 200, so both show in part,
    // which makes eleven rows.
    EXPECT_EQ(shownRows(), (std::vector<long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Through the whole table a page at a time: the views scrolled out come
    // back for the rows scrolled in, and the views stay bounded.
    for (double y = 0; y < 1000 * 20; y += 200) {
        // A hundred pages, which would need a thousand cells if views were not reused.
        scrollTo(y);
        // Eleven is the most rows of 20 points that can touch a clip of 200.
        EXPECT_LE(table->cellViewCountInRows(), 11u);
        EXPECT_LE(table->pooledViewCount(), 32u);
    }
    // Close to the number of rows in view, not to the number of rows passed.
    EXPECT_LE(model->cellsMade, 12);
    scrollTo(500 * 20);
    ASSERT_FALSE(shownRows().empty());
    EXPECT_EQ(shownRows().front(), 500);
    EXPECT_EQ(textAt(500), "r500");
    // Row 499 ends at 10000, exactly where the clip starts, and so counts as out of view.
    EXPECT_EQ(table->viewAtColumn(0, 499, false), nullptr);
    // A view for a row out of view, on demand.
    auto* far = dynamic_cast<ns::TableCellView*>(table->viewAtColumn(0, 3, true));
    ASSERT_NE(far, nullptr);
    // The model does not set an object value on its views, so this one came from the table,
    // through objectValueForTableColumn.
    EXPECT_EQ(far->objectValue().stringValue(), "r3");
    // The text field is inside the cell, so both lookups have to climb from a nested view to the
    // row and column it belongs to.
    EXPECT_EQ(table->rowForView(far->textField()), 3);
    EXPECT_EQ(table->columnForView(far->textField()), 0);
}

TEST_F(TableViewTest, MakeViewWithIdentifierTakesFromThePoolThenFromARegisteredFactory)
{
    // Nothing pooled and no factory registered for the name gives null, not an error.
    EXPECT_EQ(table->makeViewWithIdentifier("other", nullptr), nullptr);
    int made = 0;
    table->registerViewFactory("other", [&] {
        ++made;
        return ns::make<ns::TableCellView>();
    });
    auto fromFactory = table->makeViewWithIdentifier("other", nullptr);
    ASSERT_NE(fromFactory, nullptr);
    // The factory sets no identifier; the table puts the registered one on the view.
    EXPECT_EQ(fromFactory->identifier(), "other");
    EXPECT_EQ(made, 1);
    // Rows going away put their cell views in the pool.
    model->rows.resize(3);
    table->reloadData();
    // Ten rows were in view, so seven cells have lost their rows and can be handed out.
    EXPECT_EQ(shownRows().size(), 3u);
    auto pooled = table->makeViewWithIdentifier("cell", nullptr);
    ASSERT_NE(pooled, nullptr);
    // A pooled view must be out of the row it served, or it would be shared by two places.
    EXPECT_EQ(pooled->superview(), nullptr);
}

TEST_F(TableViewTest, AReloadGivesEachShownRowBackTheViewsThatShowedIt)
{
    // The plain addresses of a row's two views, kept to see whether the same objects come back
    // after the reload.
    struct Shown {
        ns::TableRowView* row;
        ns::View* cell;
    };
    const auto shownViews = [&] {
        std::map<long, Shown> views;
        for (long row : shownRows())
            views[row] = {table->rowViewAtRow(row, false), table->viewAtColumn(0, row, false)};
        return views;
    };
    // At the top, scrolled into the middle (rows 25..35, part rows at both
    // ends), with the rows past the shown ones gone from the model, and with
    // the last shown rows gone (the view scrolls up to rows 20..29: the rows
    // shown are others, and only their texts are checked).
    struct Case {
        const char* name;
        // 25 * 20 + 7 is 507, so the clip reaches to 707. Row 25 starts at 500 and row 35 at 700,
        // and both are cut by an edge.
        double y;
        // How many rows the model keeps for the second reload. With 30 the table is 600 points
        // tall, so the clip can start no lower than 400, which is row 20.
        size_t rows;
        // False where the scroll position moves, since a row may then rightly get a view that
        // served another row.
        bool samePlaces;
    };
    for (const Case& c : {Case{"top", 0, 1000, true}, Case{"middle", 25 * 20 + 7, 1000, true},
                          Case{"rows past the shown ones gone", 25 * 20 + 7, 40, true},
                          Case{"shown rows gone", 25 * 20 + 7, 30, false}}) {
        SCOPED_TRACE(c.name);
        // Brings back the full model, including the text that the case before changed and the rows
        // it cut.
        model->rows.resize(1000);
        for (int i = 0; i < 1000; ++i)
            model->rows[size_t(i)] = "r" + std::to_string(i);
        table->reloadData();
        scrollTo(c.y);
        const std::map<long, Shown> before = shownViews();
        ASSERT_GE(before.size(), 10u);
        const int made = model->cellsMade;
        model->rows.resize(c.rows);
        // Row 0 or 25, which exists in each case. A new text shows that a view that is given back
        // is also filled again.
        model->rows[size_t(before.begin()->first)] = "changed";
        table->reloadData();
        const std::map<long, Shown> after = shownViews();
        ASSERT_FALSE(after.empty());
        // No cell was made by the reload, even in the case where other rows came into view.
        EXPECT_EQ(model->cellsMade, made);
        for (const auto& [row, views] : after) {
            EXPECT_EQ(textAt(row), model->rows[size_t(row)]);
            const auto old = before.find(row);
            if (!c.samePlaces || old == before.end())
                continue;
            // Compares addresses: the same objects must serve the row, not merely equal ones.
            EXPECT_EQ(views.row, old->second.row) << "row " << row;
            EXPECT_EQ(views.cell, old->second.cell) << "row " << row;
        }
    }
    // The pool still hands out a view that is in no row.
    auto pooled = table->makeViewWithIdentifier("cell", nullptr);
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->superview(), nullptr);
}

TEST_F(TableViewTest, RowsThatBringTheScrollerAreFilledOnceAtTheWidthTheyShowAt)
{
    // A reload whose rows show the autohiding scroller narrows the clip
    // while the table sizes itself: each row is asked for once, with the
    // table already at the clip's new width, and no row ends wider than the
    // clip. The other steps (the scroller staying, or going) ask each row
    // once too.
    scroll->setScrollerStyle(ns::ScrollerStyle::Legacy);
    scroll->setHasVerticalScroller(true);
    // With autohiding the row count decides whether the scroller shows. Up to ten rows fit in the
    // 200 points, so 3 rows need none and 40 rows do.
    scroll->setAutohidesScrollers(true);
    struct Step {
        const char* what;
        size_t rows;
        bool scroller;
    };
    const Step steps[] = {
        {"few rows", 3, false},     {"rows that bring the scroller", 40, true}, {"more rows", 60, true},
        {"few rows again", 2, false}, {"the scroller again", 50, true},         {"none", 0, false},
        {"many rows", 200, true},
    };
    // The order counts: each step starts from the scroller the one before left, which gives the
    // passes where it appears, stays and goes.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        model->rows.resize(step.rows);
        for (size_t i = 0; i < step.rows; ++i)
            model->rows[i] = "r" + std::to_string(i);
        // The logs must cover this one reload alone for the count of questions to mean anything.
        model->columnsAsked.clear();
        model->tableWidthsAsked.clear();
        table->reloadData();
        // Read after the reload, when the scroller has taken or given back its part of the width.
        const double clipWidth = scroll->contentView()->bounds().size.width;
        ASSERT_NE(scroll->verticalScroller(), nullptr);
        EXPECT_EQ(!scroll->verticalScroller()->isHidden(), step.scroller);
        const std::vector<long> shown = shownRows();
        // Each shown row was asked for once.
        std::vector<long> rowsAsked;
        for (const auto& a : model->columnsAsked)
            rowsAsked.push_back(a.row);
        std::sort(rowsAsked.begin(), rowsAsked.end());
        // A row asked for twice would stand twice in the sorted list, and one left out would be
        // missing. With no rows both lists are empty.
        EXPECT_EQ(rowsAsked, shown);
        if (step.scroller) {
            EXPECT_EQ(table->frame().size.width, clipWidth);
            // Checks the width at the time of each question, not just at the end: a cell filled at
            // the old width would have been laid out for a wider row.
            for (double width : model->tableWidthsAsked)
                EXPECT_EQ(width, clipWidth);
            for (long row : shown)
                EXPECT_LE(ns::maxX(table->rectOfRow(row)), clipWidth) << "row " << row;
        }
    }
}

TEST_F(TableViewTest, ReloadingSomeRowsRemakesOnlyTheirCells)
{
    model->rows[2] = "changed";
    model->rows[3] = "also changed";
    model->columnsAsked.clear();
    // Takes the rows first and the columns second: row 2, column 0.
    table->reloadDataForRowIndexes(ns::IndexSet(2), ns::IndexSet(0));
    EXPECT_EQ(model->columnsAsked, (std::vector<TableColumnAsked>{{"name", 2}}));
    EXPECT_EQ(textAt(2), "changed");
    // Row 3 changed in the model too, but the table was not told, so it still shows the old text.
    EXPECT_EQ(textAt(3), "r3");
    // Rows out of view have no cells to remake.
    table->reloadDataForRowIndexes(ns::IndexSet(500), ns::IndexSet(0));
    EXPECT_EQ(model->columnsAsked.size(), 1u);
}

// Heights ---------------------------------------------------------------------------------------

TEST_F(TableViewTest, VariableHeightsPlaceRowsAndFindThemByPoint)
{
    // The spacing of 2 is added to each height, so these rows take 50, 2 and 100 points. A height
    // of zero still leaves its spacing.
    model->heights = {{1, 48}, {2, 0}, {3, 98}};
    table->reloadData();
    // Rows: 0 [0,20) 1 [20,70) 2 [70,72) 3 [72,172) 4 [172,192) ...
    EXPECT_EQ(table->rectOfRow(1), ns::Rect(0, 20, 300, 50));
    EXPECT_EQ(table->rectOfRow(3), ns::Rect(0, 72, 300, 100));
    // The row count itself is the first index without a row, and it gives an empty rectangle just
    // as -1 does.
    EXPECT_EQ(table->rectOfRow(1000), ns::Rect());
    EXPECT_EQ(table->rectOfRow(-1), ns::Rect());
    struct Case {
        double y;
        long row;
    };
    // A row owns its top edge but not its bottom one: 19.9 is row 0 and 20 is row 1. The last case
    // works out to 20092, the exact height of the table, and so is the first point past the rows.
    for (const Case& c : {Case{0, 0}, Case{19.9, 0}, Case{20, 1}, Case{71, 2}, Case{72, 3}, Case{171.5, 3},
                          Case{172, 4}, Case{-1, -1}, Case{20 + 996 * 20 + 172 - 20, -1}})
        EXPECT_EQ(table->rowAtPoint(ns::Point(5, c.y)), c.row) << "y " << c.y;
    EXPECT_EQ(table->rowsInRect(ns::Rect(0, 20, 10, 52)), ns::makeRange(1, 2));  // ends where row 3 starts
    // The rectangle covers 60 to 260. Row 1 ends at 70 and row 8 runs from 252 to 272, so the
    // range starts at 1 and has 8 rows.
    EXPECT_EQ(table->rowsInRect(ns::Rect(0, 60, 10, 200)), ns::makeRange(1, 8));
    EXPECT_EQ(table->rowsInRect(ns::Rect(0, 1e7, 10, 20)), ns::makeRange(0, 0));
    // 997 rows of 20 points and the three special ones make 20092.
    EXPECT_EQ(table->frame().size.height, 20 * 997 + 50 + 2 + 100);
    // The cell sits inside its row, below half the spacing, as wide as
    // its column was made.
    EXPECT_EQ(table->frameOfCellAtColumn(0, 1), ns::Rect(0, 21, 150, 48));
}

TEST_F(TableViewTest, OneRowsHeightChangeAsksOnlyForItAndMovesTheRowsBelow)
{
    // Taken before the change, to follow this same view to its new place.
    ns::View* below = table->rowViewAtRow(5, false);
    ASSERT_NE(below, nullptr);
    model->heightsAsked.clear();
    // 78 and the spacing make 80, which is 60 more than the row had.
    model->heights[2] = 78;
    table->noteHeightOfRowsWithIndexesChanged(ns::IndexSet(2));
    // The other heights are known already, and asking for them again would cost a question per
    // row.
    EXPECT_EQ(model->heightsAsked, std::vector<long>{2});
    EXPECT_EQ(table->rectOfRow(2).size.height, 80);
    EXPECT_EQ(below->frame().origin.y, 5 * 20 + 60);
    // Row 2 now runs from 40 to 120, so 119 is still inside it.
    EXPECT_EQ(table->rowAtPoint(ns::Point(0, 119)), 2);
    // Rows pushed out of view lose their views.
    EXPECT_EQ(shownRows(), (std::vector<long>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(table->frame().size.height, 1000 * 20 + 60);
}

// Selection -------------------------------------------------------------------------------------

TEST_F(TableViewTest, ClicksSelectWithShiftAndCommandAndNotifyOnPressAndRelease)
{
    // The shift and command steps below need this; without it a shift click selects one row.
    table->setAllowsMultipleSelection(true);
    app().postMouseEvent(ns::EventType::LeftMouseDown, rowOnScreen(2));
    EXPECT_EQ(selection(), std::vector<size_t>{2});
    // The press has already changed the selection and says so; the final notice waits for the
    // release.
    EXPECT_EQ(takeEvents(), Log{"changing"});
    app().postMouseEvent(ns::EventType::LeftMouseUp, rowOnScreen(2));
    EXPECT_EQ(takeEvents(), Log{"changed"});
    runFor(1);
    // Clicking a row also gives the table the keyboard.
    EXPECT_EQ(window->firstResponder(), table.get());

    clickRow(5, ns::EventModifier::Shift);
    // Row 2, chosen by the plain click, is the anchor, and the range runs from it to the clicked
    // row.
    EXPECT_EQ(selection(), (std::vector<size_t>{2, 3, 4, 5}));
    clickRow(0, ns::EventModifier::Shift);  // from the same anchor
    // The new range replaces the old one, so 3 to 5 drop out, while the anchor stays at 2.
    EXPECT_EQ(selection(), (std::vector<size_t>{0, 1, 2}));
    clickRow(7, ns::EventModifier::Command);
    EXPECT_EQ(selection(), (std::vector<size_t>{0, 1, 2, 7}));
    // With several rows selected, the one added last is reported.
    EXPECT_EQ(table->selectedRow(), 7);
    clickRow(1, ns::EventModifier::Command);
    // A command click on a selected row takes just that row out.
    EXPECT_EQ(selection(), (std::vector<size_t>{0, 2, 7}));
    takeEvents();
    clickRow(2);
    EXPECT_EQ(selection(), std::vector<size_t>{2});
    // Row 2 was selected already, but the plain click drops 0 and 7, so this is a change and both
    // notices come.
    EXPECT_EQ(takeEvents(), (Log{"changing", "changed"}));
    // Clicking the selected row again changes nothing and says nothing.
    clickRow(2);
    EXPECT_EQ(takeEvents(), Log{});
}

TEST_F(TableViewTest, TheDelegateAndTheEmptySelectionRuleCanRefuseAClick)
{
    model->rows.resize(5);
    table->reloadData();
    // Five rows end at 100, so 150 is inside the table's view but below its rows.
    const ns::Point belowRows = table->convertPointToScreen(ns::Point(10, 150));
    struct Case {
        const char* name;
        // Sets the rule of the case after row 1 has been selected, so the rule cannot get in the
        // way of that starting selection.
        std::function<void()> setUp;
        std::function<void()> act;
        std::vector<size_t> expected;
    };
    const Case cases[] = {
        {"plain click", [] {}, [&] { clickRow(3); }, {3}},
        {"row refused", [&] { model->unselectable = {3}; }, [&] { clickRow(3); }, {1}},
        {"change refused", [&] { model->selectionMayChange = false; }, [&] { clickRow(3); }, {1}},
        {"below the rows clears", [] {}, [&] { click(belowRows); }, {}},
        {"below the rows, empty not allowed", [&] { table->setAllowsEmptySelection(false); },
         [&] { click(belowRows); }, {1}},
        {"command-click the only row, empty not allowed", [&] { table->setAllowsEmptySelection(false); },
         [&] { clickRow(1, ns::EventModifier::Command); }, {1}},
        {"shift without multiple selection", [] {}, [&] { clickRow(3, ns::EventModifier::Shift); }, {3}},
    };
    // Each case first undoes what an earlier setUp may have set and starts with row 1 selected. A
    // refused click therefore leaves {1}, which tells it apart from one that cleared the
    // selection.
    for (const Case& c : cases) {
        model->unselectable.clear();
        model->selectionMayChange = true;
        table->setAllowsEmptySelection(true);
        table->selectRowIndexes(ns::IndexSet(1), false);
        c.setUp();
        c.act();
        EXPECT_EQ(selection(), c.expected) << c.name;
    }
}

TEST_F(TableViewTest, ArrowKeysMoveTheSelectionPastUnselectableRowsAndKeepItInView)
{
    table->setAllowsMultipleSelection(true);
    // The first press of Down has to step over this row, from 0 to 2.
    model->unselectable = {1};
    clickRow(0);
    takeEvents();
    pressKey(ns::KeyCode::DownArrow);
    EXPECT_EQ(selection(), std::vector<size_t>{2});
    // A key press is one finished step, so it gives no "changing" notice.
    EXPECT_EQ(takeEvents(), Log{"changed"});
    pressKey(ns::KeyCode::DownArrow, ns::EventModifier::Shift);
    pressKey(ns::KeyCode::DownArrow, ns::EventModifier::Shift);
    // Shift grows the selection from row 2, the row the plain key press had reached.
    EXPECT_EQ(selection(), (std::vector<size_t>{2, 3, 4}));
    pressKey(ns::KeyCode::UpArrow);
    // Without shift the move starts from the end that was moving, row 4, and leaves a single row
    // selected.
    EXPECT_EQ(selection(), std::vector<size_t>{3});
    // Down past the last row in view scrolls it in.
    for (int i = 0; i < 10; ++i)
        pressKey(ns::KeyCode::DownArrow);
    // Ten steps from row 3.
    EXPECT_EQ(selection(), std::vector<size_t>{13});
    // Scrolls just far enough: the bottom of row 13 is at 280, so the 200-point clip starts at 80.
    EXPECT_EQ(scroll->contentView()->bounds().origin.y, 14 * 20 - 200);
    ASSERT_NE(table->rowViewAtRow(13, false), nullptr);
    EXPECT_TRUE(table->rowViewAtRow(13, false)->isSelected());
    // The page keys scroll and leave the selection alone.
    pressKey(ns::KeyCode::PageDown);
    // One page of 200 points down from 80.
    EXPECT_EQ(scroll->contentView()->bounds().origin.y, 280);
    pressKey(ns::KeyCode::End);
    // The table is 20000 points tall, so the last full clip starts at 19800.
    EXPECT_EQ(scroll->contentView()->bounds().origin.y, 1000 * 20 - 200);
    pressKey(ns::KeyCode::Home);
    EXPECT_EQ(scroll->contentView()->bounds().origin.y, 0);
    EXPECT_EQ(selection(), std::vector<size_t>{13});
}

TEST_F(TableViewTest, InsertingAndRemovingRowsKeepsTheSelectionOnItsRows)
{
    table->setAllowsMultipleSelection(true);
    // makeRange takes a start and a length, so this selects rows 3 and 4.
    table->selectRowIndexes(ns::IndexSet(ns::makeRange(3, 2)), false);
    takeEvents();
    model->rows.insert(model->rows.begin() + 1, {"new a", "new b"});
    model->heightsAsked.clear();
    // Told after the model has changed, as the table asks for the new rows' heights and cells
    // straight away.
    table->insertRowsAtIndexes(ns::IndexSet(ns::makeRange(1, 2)));
    // Only the new rows are asked for; the heights of the others move along with them.
    EXPECT_EQ(model->heightsAsked, (std::vector<long>{1, 2}));
    // Two rows came in above, so 3 and 4 are now 5 and 6.
    EXPECT_EQ(selection(), (std::vector<size_t>{5, 6}));
    EXPECT_EQ(textAt(1), "new a");
    EXPECT_EQ(textAt(5), "r3");
    ASSERT_NE(table->rowViewAtRow(5, false), nullptr);
    EXPECT_TRUE(table->rowViewAtRow(5, false)->isSelected());
    // Another row stands at 3 now, and the mark must not stay behind at the old index.
    EXPECT_FALSE(table->rowViewAtRow(3, false)->isSelected());
    EXPECT_EQ(takeEvents(), Log{});  // the same rows stay selected

    // Removing a row above moves the selection up; removing a selected one
    // drops it and says so.
    model->rows.erase(model->rows.begin());
    table->removeRowsAtIndexes(ns::IndexSet(0));
    // The rows now read new a, new b, r1, r2, r3, r4, so the selected r3 and r4 are at 4 and 5.
    EXPECT_EQ(selection(), (std::vector<size_t>{4, 5}));
    EXPECT_EQ(takeEvents(), Log{});
    // Index 4 is r3, one of the selected rows. r4 moves up into its place and stays selected.
    model->rows.erase(model->rows.begin() + 4);
    table->removeRowsAtIndexes(ns::IndexSet(4));
    EXPECT_EQ(selection(), std::vector<size_t>{4});
    EXPECT_EQ(takeEvents(), Log{"changed"});
    EXPECT_EQ(textAt(4), "r4");

    // Moving a selected row takes the selection with it.
    table->moveRowAtIndex(4, 0);
    EXPECT_EQ(selection(), std::vector<size_t>{0});
    ASSERT_NE(table->rowViewAtRow(0, false), nullptr);
    EXPECT_TRUE(table->rowViewAtRow(0, false)->isSelected());
}

TEST_F(TableViewTest, ChangesBetweenBeginAndEndUpdatesShowOnceAtTheEnd)
{
    table->beginUpdates();
    model->rows.erase(model->rows.begin(), model->rows.begin() + 2);
    table->removeRowsAtIndexes(ns::IndexSet(ns::makeRange(0, 2)));
    model->rows.insert(model->rows.begin(), "top");
    // Index 0 counts in the rows as they are after the removal just before, not as they were at
    // beginUpdates.
    table->insertRowsAtIndexes(ns::IndexSet(0), ns::TableViewAnimation::EffectFade);
    // The count follows at once, 1000 less two plus one, while the layout waits for endUpdates.
    EXPECT_EQ(table->numberOfRows(), 999);
    EXPECT_EQ(table->frame().size.height, 1000 * 20);  // not yet
    table->endUpdates();
    EXPECT_EQ(table->frame().size.height, 999 * 20);
    EXPECT_EQ(textAt(0), "top");
    // r0 and r1 are gone, so r2 comes right after the new row.
    EXPECT_EQ(textAt(1), "r2");
    EXPECT_EQ(shownRows().size(), 10u);
}

TEST_F(TableViewTest, AFadedInRowAnimatesItsAlpha)
{
    model->rows.insert(model->rows.begin() + 2, "faded");
    table->insertRowsAtIndexes(ns::IndexSet(2), ns::TableViewAnimation::EffectFade);
    auto* row = table->rowViewAtRow(2, false);
    ASSERT_NE(row, nullptr);
    // Reads the animation recorded for the row view, so the test need not wait for it to run.
    const auto* change = ns::AnimationContext::lastChange(row, "alphaValue");
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->from.toDouble(), 0);
    EXPECT_EQ(change->to.toDouble(), 1);
}

TEST_F(TableViewTest, SelectedRowsAreEmphasizedWhileTheTableIsFocused)
{
    // Selected from code, which does not give the table the keyboard: the row is selected but not
    // emphasized.
    table->selectRowIndexes(ns::IndexSet(1), false);
    auto* row = table->rowViewAtRow(1, false);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isSelected());
    EXPECT_FALSE(row->isEmphasized());
    window->makeFirstResponder(table.get());
    EXPECT_TRUE(row->isEmphasized());
    auto* cell = dynamic_cast<ns::TableCellView*>(table->viewAtColumn(0, 1, false));
    ASSERT_NE(cell, nullptr);
    // The emphasis has to reach the cell too, since its text is drawn to suit the background.
    EXPECT_EQ(cell->backgroundStyle(), ns::BackgroundStyle::Emphasized);
    EXPECT_EQ(opsOf(*row, ns::DrawOp::Kind::FillRect).size(), 1u);
    // Another window taking the keyboard takes the emphasis.
    auto other = ns::make<ns::Window>(ns::Rect(600, 100, 100, 100), ns::WindowStyleMask::Titled);
    other->makeKeyAndOrderFront();
    EXPECT_FALSE(row->isEmphasized());
    // The table is still its window's first responder, so making the window key is enough to bring
    // the emphasis back.
    window->makeKeyAndOrderFront();
    EXPECT_TRUE(row->isEmphasized());
    table->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    // The row is still selected and the table still focused, but with no highlight drawn the cell
    // must go back to its normal style.
    EXPECT_EQ(cell->backgroundStyle(), ns::BackgroundStyle::Normal);
    EXPECT_TRUE(opsOf(*row, ns::DrawOp::Kind::FillRect).empty());
}

TEST_F(TableViewTest, ASelectedRowsTextTurnsWhiteWhileFocusedAndItsSelectionGreyWhenNot)
{
    table->selectRowIndexes(ns::IndexSet(1), false);
    auto* row = table->rowViewAtRow(1, false);
    auto* cell = dynamic_cast<ns::TableCellView*>(table->viewAtColumn(0, 1, false));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(cell, nullptr);
    // Draws afresh on each call, so the same lambda can be used before and after a change of
    // focus. "none" stands for a fill or text that was not drawn.
    auto colors = [&] {
        auto fills = payloadsOf<ns::DrawOp::FillRect>(*row);
        auto texts = payloadsOf<ns::DrawOp::Text>(*cell->textField());
        return std::pair{fills.empty() || !fills[0].color ? "none" : fills[0].color->hexString(),
                         texts.empty() ? "none" : textColorOf(texts[0])};
    };
    const std::string white = ns::Color::white(1, 1)->hexString();
    const std::string grey = ns::Color::system("secondarySelectedControlColor")->resolved()->hexString();
    const std::string blue = ns::Color::alternateSelectedControlColor()->resolved()->hexString();
    EXPECT_EQ(colors().first, grey);  // not focused
    // The expected text colour is not named, only that it is not the white meant for the focused
    // bar.
    EXPECT_NE(colors().second, white);
    window->makeFirstResponder(table.get());
    EXPECT_EQ(colors(), std::pair(blue, white));
    // The unselected row below keeps its label's colour.
    auto* other = dynamic_cast<ns::TableCellView*>(table->viewAtColumn(0, 2, false));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(textColorOf(payloadsOf<ns::DrawOp::Text>(*other->textField()).at(0)), white);
    auto elsewhere = ns::make<ns::Window>(ns::Rect(600, 100, 100, 100), ns::WindowStyleMask::Titled);
    elsewhere->makeKeyAndOrderFront();
    EXPECT_EQ(colors().first, grey);
    EXPECT_NE(colors().second, white);
}

// Cell-based tables --------------------------------------------------------------------------------

// Two cell-based columns: the data source gives "name r" and "size r"; the
// delegate marks the cells it is shown, gives tool tips and keeps edits.
class CellModel : public ns::Object, public ns::TableViewDataSource, public ns::TableViewDelegate {
public:
    std::vector<std::string> names{"alpha", "beta", "gamma"};
    // Column and row in the order the table prepared its cells, such as "name0" and then "size0".
    std::vector<std::string> displayed;
    Log edits;
    bool mayEdit = true;
    long numberOfRowsInTableView(ns::TableView*) override { return long(names.size()); }
    ns::Value objectValueForTableColumn(ns::TableView*, ns::TableColumn* column, long row) override
    {
        const std::string& name = names.at(size_t(row));
        // The size column shows the length of the name, so alpha gives 5 and beta gives 4.
        return ns::Value(column->identifier() == "name" ? name : std::to_string(name.size()));
    }
    void setObjectValue(ns::TableView*, const ns::Value& value, ns::TableColumn* column, long row) override
    {
        edits.push_back(column->identifier() + " " + std::to_string(row) + " " + value.toString());
        names.at(size_t(row)) = value.toString();
    }
    void willDisplayCell(ns::TableView*, ns::Cell* cell, ns::TableColumn* column, long row) override
    {
        displayed.push_back(column->identifier() + std::to_string(row));
        // Touches the cell while the table is about to draw it, which is what this call-out is
        // for; the values themselves come from the data source.
        if (column->identifier() == "size")
            cell->setAlignment(ns::TextAlignment::Right);
    }
    std::string toolTipForCell(ns::TableView*, ns::Cell* cell, ns::Rect& rect, ns::TableColumn*, long row,
                               ns::Point) override
    {
        // The rectangle comes in as the cell's frame and goes back narrowed, so the test can see
        // that the table passes the delegate's answer on.
        rect.size.width = 10;
        return "tip " + std::to_string(row) + " " + cell->stringValue();
    }
    bool shouldEditTableColumn(ns::TableView*, ns::TableColumn* column, long) override
    {
        // Two separate refusals: the size column at all times, and the name column while mayEdit
        // is false.
        return mayEdit && column->identifier() == "name";
    }
};

class CellTableTest : public control_fixture::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        model = ns::make<CellModel>();
        scroll = add(ns::make<ns::ScrollView>(), ns::Rect(0, 0, 300, 200));
        table = ns::make<ns::TableView>();
        table->setRowHeight(18);
        table->setIntercellSpacing(ns::Size(0, 2));
        for (auto [name, width] : {std::pair{"name", 120.0}, {"size", 60.0}}) {
            auto column = ns::make<ns::TableColumn>(name);
            column->setWidth(width);
            // Each column has a data cell of its own, which makes the table cell-based. The
            // columns run from 0 to 120 and from 120 to 180.
            column->setDataCell(ns::make<ns::TextFieldCell>());
            table->addTableColumn(column);
        }
        table->setDataSource(model.get());
        table->setDelegate(model.get());
        scroll->setDocumentView(table);
        table->reloadData();
        runFor(0.1);
    }
    void TearDown() override
    {
        table.reset();
        scroll.reset();
        model.reset();
        ControlTest::TearDown();
    }
    ns::Ref<CellModel> model;
    ns::Ref<ns::ScrollView> scroll;
    ns::Ref<ns::TableView> table;
};

TEST_F(CellTableTest, EachColumnsDataCellDrawsItsRowsWithTheValuesAndTheDelegatesTouches)
{
    EXPECT_TRUE(table->usesCells());
    int rowViews = 0;
    table->enumerateAvailableRowViews([&](ns::TableRowView*, long) { ++rowViews; });
    // With cells the table does the drawing itself, so there are no row views to list.
    EXPECT_EQ(rowViews, 0);
    // Drops what earlier passes noted, so the list holds just the drawing that follows.
    model->displayed.clear();
    auto texts = payloadsOf<ns::DrawOp::Text>(*table);
    ASSERT_EQ(texts.size(), 6u);
    // Row by row and, within a row, from the first column to the second.
    EXPECT_EQ(model->displayed, (std::vector<std::string>{"name0", "size0", "name1", "size1", "name2", "size2"}));
    std::vector<std::string> strings;
    for (auto& text : texts)
        strings.push_back(text.text->string());
    EXPECT_EQ(strings, (std::vector<std::string>{"alpha", "5", "beta", "4", "gamma", "5"}));
    // Each in its own column of its own row.
    EXPECT_EQ(table->frameOfCellAtColumn(1, 2), ns::Rect(120, 41, 60, 18));
    // texts[5] is the size of gamma, the last cell: column 1 starts at 120 and row 2 at 40.
    EXPECT_GE(texts[5].rect.origin.x, 120);
    EXPECT_GE(texts[5].rect.origin.y, 40);
    // A selected row in a focused table: a blue bar and white text.
    window->makeFirstResponder(table.get());
    table->selectRowIndexes(ns::IndexSet(1), false);
    auto fills = payloadsOf<ns::DrawOp::FillRect>(*table);
    ASSERT_FALSE(fills.empty());
    // The bar has to be painted first, or it would cover the text.
    EXPECT_EQ(fills.front().rect, table->rectOfRow(1));
    texts = payloadsOf<ns::DrawOp::Text>(*table);
    // The texts come two to a row, so index 2 is the name in the selected row 1 and index 0 the
    // name in row 0.
    EXPECT_EQ(textColorOf(texts[2]), ns::Color::white(1, 1)->hexString());
    EXPECT_NE(textColorOf(texts[0]), ns::Color::white(1, 1)->hexString());
}

TEST_F(CellTableTest, ToolTipsComeFromTheDelegateForTheCellUnderThePoint)
{
    ns::Rect area;
    // 130 falls in the size column and 25 in row 1, whose name beta has 4 letters.
    EXPECT_EQ(table->toolTipAtPoint(ns::Point(130, 25), &area), "tip 1 4");
    // The cell's frame is 60 wide; the 10 is the width the delegate set.
    EXPECT_EQ(area, ns::Rect(120, 21, 10, 18));
    EXPECT_EQ(table->toolTipAtPoint(ns::Point(250, 25)), "");  // past the columns
    EXPECT_EQ(table->toolTipAtPoint(ns::Point(10, 150)), "");  // below the rows
}

// A text cell that offers the whole text's frame when it does not fit.
class ExpandingCell : public ns::TextFieldCell {
public:
    // Mutable because the override that fills it is const.
    mutable std::vector<ns::Rect> asked;
    ns::Rect expansionFrameWithFrame(ns::Rect cellFrame, ns::View*) const override
    {
        asked.push_back(cellFrame);
        const double width = cellSize().width;
        // An empty rectangle means the text fits and there is nothing to expand.
        return width > cellFrame.size.width ? ns::Rect(cellFrame.origin, ns::Size(width, cellFrame.size.height))
                                            : ns::Rect();
    }
};

// The delegate gives no tips, so a cell cut short may show its whole text.
class SilentCellModel : public CellModel {
public:
    std::string toolTipForCell(ns::TableView*, ns::Cell*, ns::Rect&, ns::TableColumn*, long, ns::Point) override
    {
        // An empty string is how a delegate says it has no tip, which lets the table ask the cell.
        return {};
    }
};

TEST_F(CellTableTest, WithoutTheDelegatesTipACellCutShortShowsItsExpansion)
{
    auto silent = ns::make<SilentCellModel>();
    silent->names = {"a name far too long for its column", "short"};
    auto cell = ns::make<ExpandingCell>();
    // Only the name column gets the new cell; the size column keeps its plain one for the last
    // check.
    table->tableColumns().front()->setDataCell(cell);
    table->setDataSource(silent.get());
    table->setDelegate(silent.get());
    table->reloadData();
    runFor(0.1);
    ns::Rect area;
    EXPECT_EQ(table->toolTipAtPoint(ns::Point(10, 5), &area), "a name far too long for its column");
    ASSERT_EQ(cell->asked.size(), 1u);
    // The cell has to be given the frame it is drawn in, or it could not tell whether its text is
    // cut.
    EXPECT_EQ(cell->asked.front(), table->frameOfCellAtColumn(0, 0));
    EXPECT_EQ(area.origin, cell->asked.front().origin);
    // The column is 120 wide, so the area now reaches past it.
    EXPECT_GT(area.size.width, 120);
    // A text that fits has no expansion and no tip.
    EXPECT_EQ(table->toolTipAtPoint(ns::Point(10, 25)), "");
    // The short name's cell was asked as well and answered with an empty rectangle.
    EXPECT_EQ(cell->asked.size(), 2u);
    // The plain cell offers none: the size column stays silent.
    EXPECT_EQ(table->toolTipAtPoint(ns::Point(130, 5)), "");
    // silent is local to this test and ends before TearDown lets the table go, so the table gets
    // the fixture's model back first.
    table->setDataSource(model.get());
    table->setDelegate(model.get());
}

TEST_F(CellTableTest, ADoubleClickEditsANameAndTheDataSourceGetsTheNewValue)
{
    // 20 is in the name column and 30 in row 1, which is beta.
    const ns::Point beta = table->convertPointToScreen(ns::Point(20, 30));
    app().postMouseEvent(ns::EventType::LeftMouseDown, beta);
    app().postMouseEvent(ns::EventType::LeftMouseUp, beta);
    // The last argument is the click count, so this press is a double click.
    app().postMouseEvent(ns::EventType::LeftMouseDown, beta, 0, 2);
    app().postMouseEvent(ns::EventType::LeftMouseUp, beta, 0, 2);
    runFor(0.1);
    ASSERT_EQ(table->editedRow(), 1);
    EXPECT_EQ(table->editedColumn(), 0);
    type("delta");  // replaces the selected text
    pressReturn();
    runFor(0.1);
    EXPECT_EQ(model->edits, (Log{"name 1 delta"}));
    // -1 means that no cell is being edited.
    EXPECT_EQ(table->editedRow(), -1);
    EXPECT_EQ(window->firstResponder(), table.get());
    // Two texts to a row make index 2 the name in row 1. The new text shows because the model
    // stored it in setObjectValue.
    EXPECT_EQ(textsOf(*table).at(2), "delta");
    // The size column is not editable; nor is anything the delegate refuses.
    EXPECT_FALSE(table->editColumn(1, 0, true));
    model->mayEdit = false;
    EXPECT_FALSE(table->editColumn(0, 0, true));
    EXPECT_FALSE(table->editColumn(0, 9, true));
}

// Group rows ------------------------------------------------------------------------------------

TEST_F(TableViewTest, AFloatingGroupRowStaysOnTopUntilTheNextOnePushesItUp)
{
    // Row 0 starts at 0 and row 20 at 400; these are the places the scroll steps below play on.
    model->groups = {0, 20};
    table->setFloatsGroupRows(true);
    model->columnsAsked.clear();
    table->reloadData();
    // A group row is asked for once, with a null column, because its cell belongs to the whole
    // row.
    EXPECT_EQ(model->columnsAsked.front(), (TableColumnAsked{"(none)", 0}));
    auto* group = table->rowViewAtRow(0, false);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isGroupRowStyle());
    ASSERT_NE(table->viewAtColumn(0, 0, false), nullptr);
    EXPECT_EQ(table->viewAtColumn(0, 0, false)->frame().size.width, 300);  // across the row

    scrollTo(100);
    // Row 0 ends at 20 and would have lost its view at 100, but a floating group keeps the same
    // one.
    ASSERT_EQ(table->rowViewAtRow(0, false), group);
    EXPECT_TRUE(group->isFloating());
    EXPECT_EQ(group->frame().origin.y, 100);
    // The last subview is drawn over the others, so the rows scroll beneath the group.
    EXPECT_EQ(table->subviews().back().get(), group);
    // Row 20 starts at 400: at 390 it pushes group 0 up to 380.
    scrollTo(390);
    // The group is 20 high and must end where row 20 starts: 400 less 20 is 380, ten points above
    // the clip's top.
    EXPECT_EQ(group->frame().origin.y, 380);
    scrollTo(500);
    // Row 20 has taken over at the top, so the first group is let go like other rows out of view.
    EXPECT_EQ(table->rowViewAtRow(0, false), nullptr);
    auto* second = table->rowViewAtRow(20, false);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isFloating());
    scrollTo(0);
    ASSERT_NE(table->rowViewAtRow(0, false), nullptr);
    // Back at its own place the row is an ordinary one again and must drop the floating mark.
    EXPECT_FALSE(table->rowViewAtRow(0, false)->isFloating());
    EXPECT_EQ(table->rowViewAtRow(0, false)->frame().origin.y, 0);
}

// Actions and menus ---------------------------------------------------------------------------------

class MenuSpy : public ns::Object, public ns::MenuDelegate {
public:
    explicit MenuSpy(ns::TableView* table) : table(table) {}
    // Reads clickedRow as the menu opens, which is when a menu delegate would need it to fit the
    // items to the row.
    void menuWillOpen(ns::Menu*) override { rows.push_back(table->clickedRow()); }
    ns::TableView* table;
    std::vector<long> rows;
};

TEST_F(TableViewTest, ClicksSendTheActionsAndARightClickShowsTheMenuOfTheRow)
{
    Log actions;
    table->setAction([&](ns::Object*) { actions.push_back("action " + std::to_string(table->clickedRow())); });
    table->setDoubleAction([&](ns::Object*) { actions.push_back("double " + std::to_string(table->clickedRow())); });
    // No time passes between the two clicks, so the table takes the second as part of a double
    // click.
    app().postMouseEvent(ns::EventType::LeftMouseDown, rowOnScreen(4));
    app().postMouseEvent(ns::EventType::LeftMouseUp, rowOnScreen(4));
    app().postMouseEvent(ns::EventType::LeftMouseDown, rowOnScreen(4));
    app().postMouseEvent(ns::EventType::LeftMouseUp, rowOnScreen(4));
    // The second click sends the double action in place of another plain one.
    EXPECT_EQ(actions, (Log{"action 4", "double 4"}));
    EXPECT_EQ(selection(), std::vector<size_t>{4});
    // Ends the run of clicks before the menu presses.
    runFor(1);

    auto menu = ns::make<ns::Menu>();
    menu->addItemWithTitle("Open", "", "");
    auto spy = ns::make<MenuSpy>(table.get());
    menu->setDelegate(spy.get());
    table->setMenu(menu);
    app().postMouseEvent(ns::EventType::RightMouseDown, rowOnScreen(6));
    // Control with the left button opens the menu just as the right button does.
    app().postMouseEvent(ns::EventType::LeftMouseDown, rowOnScreen(2), ns::EventModifier::Control);
    EXPECT_EQ(spy->rows, (std::vector<long>{6, 2}));
    EXPECT_EQ(selection(), std::vector<size_t>{4});  // a menu click selects nothing
}

// Columns ------------------------------------------------------------------------------------------

TEST_F(TableViewTest, AddedColumnsKeepTheirWidthsAndNeitherChangesTheOther)
{
    table->tableColumns().at(0)->setWidth(140);
    auto second = ns::make<ns::TableColumn>("second");
    second->setWidth(140);
    table->addTableColumn(second);
    runFor(0.1);
    EXPECT_EQ(table->tableColumns().at(0)->width(), 140);
    EXPECT_EQ(second->width(), 140);
    // Side by side, not over each other.
    EXPECT_EQ(table->frameOfCellAtColumn(0, 0), ns::Rect(0, 1, 140, 18));
    EXPECT_EQ(table->frameOfCellAtColumn(1, 0), ns::Rect(140, 1, 140, 18));
    // A column reaches over the full height of the thousand rows.
    EXPECT_EQ(table->rectOfColumn(1), ns::Rect(140, 0, 140, 20000));
    EXPECT_EQ(table->columnAtPoint(ns::Point(150, 5)), 1);
    EXPECT_EQ(table->columnWithIdentifier("second"), 1);
    // Wider than the clip view: the table widens, the columns stay.
    auto third = ns::make<ns::TableColumn>("third");
    third->setWidth(100);
    table->addTableColumn(third);
    EXPECT_EQ(table->tableColumns().at(0)->width(), 140);
    // 140, 140 and 100 make 380, more than the 300 of the scroll view, so the table grows instead
    // of squeezing its columns.
    EXPECT_EQ(table->frame().size.width, 380);
    EXPECT_NE(table->viewAtColumn(1, 0, false), nullptr);
    second->setHidden(true);
    EXPECT_EQ(table->viewAtColumn(1, 0, false), nullptr);
    // With the second column hidden, the third starts at 140 and takes the point. The index still
    // counts the hidden column.
    EXPECT_EQ(table->columnAtPoint(ns::Point(150, 5)), 2);
}

TEST_F(TableViewTest, AClipWithoutWidthYetGivesNoWidthChangeToShare)
{
    // Made before it is laid out, as panels build their tables: the clip
    // view has no width when the table first sizes itself.
    auto lateScroll = add(ns::make<ns::ScrollView>(), ns::Rect(0, 0, 0, 0));
    auto late = ns::make<ns::TableView>();
    // Uniform would hand a gain in width to this single column, which makes a wrongly shared one
    // easy to see.
    late->setColumnAutoresizingStyle(ns::TableViewColumnAutoresizingStyle::Uniform);
    late->setIntercellSpacing(ns::Size(0, 0));
    auto column = ns::make<ns::TableColumn>("only");
    column->setWidth(280);
    late->addTableColumn(column);
    late->setDataSource(model.get());
    lateScroll->setDocumentView(late);
    late->reloadData();
    runFor(0.1);
    lateScroll->setFrameSize(ns::Size(280, 200));
    runFor(0.1);
    // Going from 0 to 280 is the first real width and not a gain. Sharing it would have made the
    // column 560 wide.
    EXPECT_EQ(column->width(), 280);
    EXPECT_EQ(late->frame().size.width, 280);
    // From then on a change of the clip's width is shared as before.
    lateScroll->setFrameSize(ns::Size(300, 200));
    // Now the clip did grow, by 20, and the only column takes it all.
    EXPECT_EQ(column->width(), 300);
}

struct ColumnSizingCase {
    ns::TableViewColumnAutoresizingStyle style;
    std::vector<double> afterGrowing;   // the clip view 60 points wider
    // Follows from afterGrowing, not from the starting widths, as the drag is made while the view
    // is still wide.
    std::vector<double> afterUserDrag;  // then column 1 dragged 20 points wider
};

TEST_F(TableViewTest, ColumnsShareOnlyAWidthChangeOrAUsersResizeByTheStyleWithinTheirLimits)
{
    using Style = ns::TableViewColumnAutoresizingStyle;
    // The columns a, b, c, d start at 100, 80, 60, 50. Uniform gives each a quarter of the 60
    // points, 15. When b is then dragged 20 wider, the columns after it pay: c and d lose 10 each,
    // and a is left alone. With None nobody pays and only b changes.
    const ColumnSizingCase cases[] = {
        {Style::None, {100, 80, 60, 50}, {100, 100, 60, 50}},
        {Style::Uniform, {115, 95, 75, 65}, {115, 115, 65, 55}},
        // From the last: d stops at its maximum, c takes the rest.
        {Style::Sequential, {100, 80, 100, 70}, {100, 100, 100, 50}},
        // From the first: a stops at its maximum, b takes the rest.
        {Style::ReverseSequential, {120, 120, 60, 50}, {120, 140, 40, 50}},
        {Style::LastColumnOnly, {100, 80, 60, 70}, {100, 100, 60, 50}},
        {Style::FirstColumnOnly, {120, 80, 60, 50}, {120, 100, 40, 50}},
    };
    table->setIntercellSpacing(ns::Size(0, 2));
    ns::Ref<ns::TableColumn> a = table->tableColumns().at(0);
    a->setIdentifier("a");
    a->setMaxWidth(120);
    std::vector<ns::Ref<ns::TableColumn>> columns{a};
    for (auto [name, width] : {std::pair{"b", 80.0}, {"c", 60.0}, {"d", 50.0}}) {
        auto column = ns::make<ns::TableColumn>(name);
        column->setWidth(width);
        table->addTableColumn(column);
        columns.push_back(column);
    }
    // Together with the maximum of 120 on a, these limits are chosen to be reached: LastColumnOnly
    // can give d just 20 of the 60 points, and a drag that takes 20 from c ends exactly at its
    // minimum of 40.
    columns[3]->setMaxWidth(70);
    columns[2]->setMinWidth(40);
    auto widths = [&] {
        std::vector<double> out;
        for (auto& column : columns)
            out.push_back(column->width());
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style));
        // These add up to 290 in a clip of 300. The 10 points left over are not shared out,
        // because only a change of width is.
        const std::vector<double> set{100, 80, 60, 50};
        // Undoes the case before. All four widths are set, since a drag or a shrink may have
        // touched several.
        for (size_t i = 0; i < columns.size(); ++i)
            columns[i]->setWidth(set[i]);
        table->setColumnAutoresizingStyle(c.style);
        EXPECT_EQ(widths(), set);  // a new style waits for a change of width
        scroll->setFrameSize(ns::Size(360, 200));
        EXPECT_EQ(widths(), c.afterGrowing);
        table->resizeColumnByUser(1, columns[1]->width() + 20);
        EXPECT_EQ(widths(), c.afterUserDrag);
        // Back to the starting width for the next case. How the loss is spread is not pinned down
        // here, only that the limits hold.
        scroll->setFrameSize(ns::Size(300, 200));
        for (auto& column : columns) {
            EXPECT_GE(column->width(), column->minWidth());
            EXPECT_LE(column->width(), column->maxWidth());
        }
    }
    // A column the user may not resize keeps its width.
    columns[0]->setResizingMask(ns::TableColumnResizing::Autoresizing);
    // The mask now lets the table resize the column but not the user, so the drag of 30 must come
    // to nothing.
    const double before = columns[0]->width();
    table->resizeColumnByUser(0, before + 30);
    EXPECT_EQ(columns[0]->width(), before);
}

} // namespace

// Dragging rows ---------------------------------------------------------------------------------

namespace {

// Rows that drag as text ("r1"...), except those in refused; with
// legacyWrite, no row gives an item and the rows are written at once as a
// promise of text files whose names the data source makes up.
class DragModel : public Model {
public:
    std::set<long> refused;
    bool legacyWrite = false;
    // The drag calls in the order they came, so a test can check the sequence as well as the
    // contents.
    std::vector<std::string> heard;

    std::optional<ns::PasteboardItem> pasteboardWriterForRow(ns::TableView*, long row) override
    {
        // Answering with nothing leaves the row out of the drag; if no row gives an item, the
        // table turns to writeRowsWithIndexes.
        if (legacyWrite || refused.count(row))
            return std::nullopt;
        ns::PasteboardItem item;
        const std::string text = rows.at(size_t(row));
        item.set(ns::PasteboardTypeString, ns::Data(text.begin(), text.end()));
        return item;
    }
    bool writeRowsWithIndexes(ns::TableView*, const ns::IndexSet& indexes, ns::Pasteboard& pasteboard) override
    {
        heard.push_back("write " + std::to_string(indexes.count()));
        // With legacyWrite off nothing is put on the pasteboard and the answer is false, which
        // means that there is nothing to drag.
        return legacyWrite && pasteboard.setData(ns::Data{'t', 'x', 't'}, ns::PasteboardTypeFilePromise);
    }
    void draggingSessionWillBeginAtPoint(ns::TableView* table, ns::DraggingSession*, ns::Point,
                                         const ns::IndexSet& indexes) override
    {
        // Also checks that the table already knows its dragged rows when this is called; a
        // difference would show as "(mismatch)" in the log.
        heard.push_back("begin " + joined(indexes) + (table->draggedRowIndexes() == indexes ? "" : " (mismatch)"));
    }
    void draggingSessionEndedAtPoint(ns::TableView*, ns::DraggingSession*, ns::Point, ns::DragOperation op) override
    {
        // The operation is logged as a number: 16 where the drop view's move went through, 0 where
        // nothing was dropped.
        heard.push_back("ended " + std::to_string(op));
    }
    std::vector<std::string> namesOfPromisedFilesDroppedAtDestination(ns::TableView*, const std::string& url,
                                                                      const ns::IndexSet& indexes) override
    {
        heard.push_back("names at " + url + " for " + joined(indexes));
        std::vector<std::string> names;
        for (size_t row : indexes.toVector())
            names.push_back(rows.at(row) + ".txt");
        return names;
    }
    // Gives "1,2" for rows 1 and 2, and an empty string for no rows.
    static std::string joined(const ns::IndexSet& indexes)
    {
        std::string out;
        for (size_t i : indexes.toVector())
            out += (out.empty() ? "" : ",") + std::to_string(i);
        return out;
    }
};

// Takes text drops (their strings) and promised files (the names the source
// gives for a folder).
class RowDropView : public ns::View {
public:
    using View::View;
    ns::DragOperation draggingEntered(ns::DraggingInfo& info) override
    {
        // Recorded so that a test can see the mask as it reaches the destination. The answer is a
        // move whatever the mask allows, so a mask with only copy leaves no operation in common.
        sourceMask = info.draggingSourceOperationMask();
        return ns::DragOperationMove;
    }
    bool performDragOperation(ns::DraggingInfo& info) override
    {
        for (const auto& item : info.draggingPasteboard().items())
            if (const ns::Data* data = item.dataFor(ns::PasteboardTypeString))
                strings.emplace_back(data->begin(), data->end());
        // The promise carries no names itself; they are asked of the source for the folder of the
        // drop.
        if (info.draggingPasteboard().availableTypeFromArray({ns::PasteboardTypeFilePromise}).size())
            names = info.namesOfPromisedFilesDroppedAtDestination("file:///tmp/drop/");
        return true;
    }
    ns::DragOperation sourceMask = 0;
    std::vector<std::string> strings;
    std::vector<std::string> names;
};

class TableDragTest : public TableViewTest {
protected:
    void SetUp() override
    {
        TableViewTest::SetUp();
        dragModel = ns::make<DragModel>();
        // Only the data source is replaced. The fixture's first model stays the delegate, so both
        // need the same rows.
        dragModel->rows = model->rows;
        table->setDataSource(dragModel.get());
        table->setAllowsMultipleSelection(true);
        table->reloadData();
        // Beside the scroll view, which ends at 300, so a drag has to leave the table to get
        // there.
        drop = add(ns::make<RowDropView>(), ns::Rect(300, 0, 100, 300));
        drop->registerForDraggedTypes({ns::PasteboardTypeString, ns::PasteboardTypeFilePromise});
        runFor(0);
    }
    void TearDown() override
    {
        // Ends what is left of a drag before the views and models it may refer to are released.
        ns::DraggingSession::resetForTesting();
        drop.reset();
        dragModel.reset();
        TableViewTest::TearDown();
    }
    // Presses on a row, moves by (dx, dy) and on to the drop view, releases.
    void dragRow(long row, double dx = 0, double dy = 10)
    {
        const ns::Point start = rowOnScreen(row);
        app().moveMouseTo(start);
        press(start);
        // The first move goes past the distance that starts a drag; by default it is 10 points
        // down.
        drag(ns::Point(start.x + dx, start.y + dy));
        // Taken while the drag is still under way, so the test can look at it after the release.
        // It is null when no drag began.
        session = ns::DraggingSession::current();
        const ns::Point target = drop->convertPointToScreen(ns::center(drop->bounds()));
        drag(target);
        release(target);
        runFor(0);
    }

    ns::Ref<DragModel> dragModel;
    ns::Ref<RowDropView> drop;
    ns::Ref<ns::DraggingSession> session;
};

TEST_F(TableDragTest, APressOnASelectedRowDragsTheSelectedRowsThatGiveAnItem)
{
    clickRow(1);
    clickRow(3, ns::EventModifier::Shift);
    ASSERT_EQ(selection(), (std::vector<size_t>{1, 2, 3}));
    // Row 3 stays selected but gives no item, so the drag should carry 1 and 2.
    dragModel->refused = {3};
    dragRow(2);

    ASSERT_TRUE(session);
    ASSERT_EQ(session->draggingItems().size(), 2u);
    // The items follow the order of the rows, so the second is row 2.
    EXPECT_EQ(session->draggingItems()[1].draggingFrame, table->rectOfRow(2));
    EXPECT_EQ(drop->strings, (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(drop->sourceMask, ns::DragOperationEvery);
    EXPECT_EQ(dragModel->heard, (std::vector<std::string>{"begin 1,2", "ended 16"}));
    // The table forgets its dragged rows once the drag has ended.
    EXPECT_EQ(table->draggedRowIndexes().count(), 0u);
    // The drag kept the selection.
    EXPECT_EQ(selection(), (std::vector<size_t>{1, 2, 3}));

    // A press on a row outside the selection drags that row alone (it is
    // selected by the press), sideways too, with the mask the table was
    // given; a mask without the destination's operation drops nothing.
    for (ns::DragOperation mask : {ns::DragOperationCopy | ns::DragOperationMove, ns::DragOperationCopy}) {
        dragModel->heard.clear();
        drop->strings.clear();
        table->setDraggingSourceOperationMask(mask, true);
        // Ten points to the side and none down.
        dragRow(6, 10, 0);
        EXPECT_EQ(drop->sourceMask, mask);
        const bool moved = mask & ns::DragOperationMove;
        EXPECT_EQ(drop->strings, moved ? std::vector<std::string>{"r6"} : std::vector<std::string>{});
        // With copy alone the drag still begins, but it ends with no operation and the drop view
        // gets no text.
        EXPECT_EQ(dragModel->heard, (std::vector<std::string>{"begin 6", moved ? "ended 16" : "ended 0"}));
        EXPECT_EQ(selection(), (std::vector<size_t>{6}));
    }
}

TEST_F(TableDragTest, ASmallMoveOrRowsThatGiveNothingLeaveThePressAPress)
{
    const ns::Point start = rowOnScreen(4);
    app().moveMouseTo(start);
    press(start);
    drag(ns::Point(start.x + 1, start.y + 2));  // under three points
    EXPECT_FALSE(ns::DraggingSession::current());
    release(ns::Point(start.x + 1, start.y + 2));

    // No row gives an item and the data source writes nothing: no drag.
    dragModel->refused = {5};
    dragRow(5);
    EXPECT_FALSE(session);
    // The press selected row 5 alone, and with no item from it the table asked once for that one
    // row to be written.
    EXPECT_EQ(dragModel->heard, (std::vector<std::string>{"write 1"}));
    EXPECT_TRUE(drop->strings.empty());
    // Nor below the last row.
    dragModel->heard.clear();
    model->rows.resize(3);
    // Both models are cut: the data source counts the rows while the delegate still gives their
    // views and heights.
    dragModel->rows.resize(3);
    table->reloadData();
    runFor(0);
    // Three rows end at 60, so 150 is over the empty part of the table.
    const ns::Point empty = table->convertPointToScreen(ns::Point(20, 150));
    press(empty);
    drag(ns::Point(empty.x, empty.y + 20));
    EXPECT_FALSE(ns::DraggingSession::current());
    release(ns::Point(empty.x, empty.y + 20));
    // With no row under the press the data source is not even asked.
    EXPECT_TRUE(dragModel->heard.empty());
}

TEST_F(TableDragTest, PromisedFilesWrittenByTheDataSourceAreNamedByItForTheDropFolder)
{
    dragModel->legacyWrite = true;
    clickRow(0);
    clickRow(2, ns::EventModifier::Command);
    ASSERT_EQ(selection(), (std::vector<size_t>{0, 2}));
    // Row 2 is one of the selected rows, so row 0 goes along with it.
    dragRow(2);

    ASSERT_TRUE(session);
    EXPECT_EQ(drop->names, (std::vector<std::string>{"r0.txt", "r2.txt"}));
    // The order matters: the promise is written before the session begins, and the names are asked
    // for during the drop, while the table still knows which rows are dragged.
    EXPECT_EQ(dragModel->heard, (std::vector<std::string>{"write 2", "begin 0,2", "names at file:///tmp/drop/ for 0,2",
                                                          "ended 16"}));
    // Once the drag is over the table has no rows to name.
    EXPECT_TRUE(table->namesOfPromisedFilesDroppedAtDestination("file:///tmp/x/").empty());
}

} // namespace
