// Tables and outlines whose data changes while they ask their data source or
// delegate: every call-out meets every change, and the view ends consistent
// with the data (under the sanitizers, with no memory error on the way).
#include "ControlFixture.h"

#include "ns/Cell.h"
#include "ns/ClipView.h"
#include "ns/IndexSet.h"
#include "ns/OutlineView.h"
#include "ns/ScrollView.h"
#include "ns/TableCellView.h"
#include "ns/TableColumn.h"
#include "ns/TableRowView.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/TextFieldCell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The values index the name tables below, so their order matters. Both models share them: in the
// outline model NumberOfRows stands for the question about an item's child count, and IsGroupRow
// for the one about a group item.
enum class CallOut {
    NumberOfRows,
    ViewForColumn,
    RowView,
    HeightOfRow,
    SelectionShouldChange,
    SelectionDidChange,
    IsGroupRow,
    WillDisplayCell,
    Child,
    IsExpandable,
};
// Expand and Collapse do nothing in FlatModel; only TreeModel acts on them.
enum class Change { Reload, Insert, Remove, Move, Expand, Collapse, RemoveFromWindow, DropOwner };

const char* nameOf(CallOut c)
{
    // Kept in the order of the enum, because int(c) picks the entry with no bounds check. A value
    // added in the middle of the enum has to be added at the same place here.
    static const char* const names[] = {"numberOfRows", "viewForTableColumn", "rowView", "heightOfRow",
                                        "selectionShouldChange", "selectionDidChange", "isGroupRow",
                                        "willDisplayCell", "child:ofItem:", "isItemExpandable"};
    return names[int(c)];
}
const char* nameOf(Change c)
{
    static const char* const names[] = {"reload", "insert", "remove", "move", "expand", "collapse",
                                        "remove from window", "drop the data source"};
    return names[int(c)];
}

// A cell view showing a text, reused by identifier.
ns::Ref<ns::View> labelCell(ns::TableView* table, const std::string& text)
{
    // A null result and a view of another class both cast to null, so either way a new view is
    // made below.
    auto view = std::dynamic_pointer_cast<ns::TableCellView>(table->makeViewWithIdentifier("cell", nullptr));
    if (!view) {
        view = ns::make<ns::TableCellView>();
        // Without the identifier a later makeViewWithIdentifier("cell") could not find this view
        // again.
        view->setIdentifier("cell");
        auto field = ns::TextField::labelWithString("");
        view->addSubview(field);
        view->setTextField(field);
    }
    // Set on both paths, since a reused view still carries the text of the row it showed before.
    view->textField()->setStringValue(text);
    return view;
}

std::string textOf(ns::View* view)
{
    // A null view, a view of another class and a cell without a field all give "(no view)". That
    // matches no row name in these tests, so a missing view fails the comparison instead of
    // crashing it.
    auto* cell = dynamic_cast<ns::TableCellView*>(view);
    return cell && cell->textField() ? cell->textField()->stringValue() : "(no view)";
}

// What the data source does in its call-out: the change, made to its data
// and told to the view the way a caller would.
struct Trigger {
    // One armed change. It is made the first time the call-out at is met while fired is false, and
    // fired then stays true.
    CallOut at;
    Change change;
    bool fired = false;
};

// Flat rows "r0", "r1", ...; answers for rows it no longer has with
// defaults, as a careful data source does while a view asks mid-change.
class FlatModel : public ns::Object, public ns::TableViewDataSource, public ns::TableViewDelegate {
public:
    std::vector<std::string> rows;
    // Starts out as already fired, so questions asked before a test arms the trigger change
    // nothing.
    Trigger trigger{CallOut::NumberOfRows, Change::Reload, true};
    // Not owned. The test sets it before arming the trigger, because fire() uses it without a null
    // check.
    ns::TableView* table = nullptr;
    // This and dropOwner are filled in by the test that runs those changes. Tests that use only
    // Reload leave them empty, and calling an empty std::function would throw.
    std::function<void()> removeFromWindow;
    std::function<void()> dropOwner;
    // Lets a test count how often the table came back for the number of rows.
    int rowCountQuestions = 0;

    // Negative rows are ruled out before the cast to size_t. A row past the end gives "?", for
    // instance row 30 after a reload has cut 40 rows to 20.
    std::string rowText(long row) const { return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : "?"; }
    void fire(CallOut at)
    {
        if (trigger.fired || trigger.at != at)
            return;
        // Set before the change is made: the calls below may ask the same question again, and the
        // change must not be made a second time from inside itself.
        trigger.fired = true;
        switch (trigger.change) {
        case Change::Reload:
            // Fewer rows than the pass was laying out, asked twice.
            rows.resize(rows.size() / 2);
            table->reloadData();
            table->reloadData();
            break;
        case Change::Insert:
            // The data changes first and the table is told second, so questions the table asks
            // during the call already get the new rows. There must be at least one row for begin()
            // + 1 to be valid.
            rows.insert(rows.begin() + 1, "new");
            table->insertRowsAtIndexes(ns::IndexSet(1));
            break;
        case Change::Remove:
            rows.erase(rows.begin() + 1);
            table->removeRowsAtIndexes(ns::IndexSet(1));
            break;
        case Change::Move: {
            // The target index counts after the row is taken out: r0 r1 r2 r3 becomes r1 r2 r3,
            // and inserting at 2 gives r1 r2 r0 r3. The table is told the same pair, 0 and 2.
            std::string first = rows.front();
            rows.erase(rows.begin());
            rows.insert(rows.begin() + 2, first);
            table->moveRowAtIndex(0, 2);
            break;
        }
        case Change::Expand:
        case Change::Collapse:
            break;
        case Change::RemoveFromWindow:
            removeFromWindow();
            break;
        case Change::DropOwner:
            // In the test this resets the Ref the test holds to this very model, while one of the
            // model's own methods is still running.
            dropOwner();
            break;
        }
    }

    long numberOfRowsInTableView(ns::TableView*) override
    {
        // Counted before fire(), so the question that sets off the change counts too. The size is
        // read afterwards: with Reload and 40 rows, this same question is answered with 20.
        ++rowCountQuestions;
        fire(CallOut::NumberOfRows);
        return long(rows.size());
    }
    ns::Value objectValueForTableColumn(ns::TableView*, ns::TableColumn*, long row) override
    {
        return ns::Value(rowText(row));
    }
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* view, ns::TableColumn* column, long row) override
    {
        // A column with a data cell is drawn by that cell, so no view is given and the trigger is
        // left alone. A null column goes on and gets a view.
        if (column && column->dataCell())
            return {};
        // Fires before the text is looked up, so the view gets the text the row has after the
        // change, or "?" if the row is gone.
        fire(CallOut::ViewForColumn);
        return labelCell(view, rowText(row));
    }
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView*, long) override
    {
        fire(CallOut::RowView);
        return {};
    }
    double heightOfRow(ns::TableView*, long) override
    {
        fire(CallOut::HeightOfRow);
        // The same 20 points that makeTable sets as the row height, so rows tile in steps of 20
        // whether or not the delegate is asked.
        return 20;
    }
    bool isGroupRow(ns::TableView*, long) override
    {
        fire(CallOut::IsGroupRow);
        return false;
    }
    bool selectionShouldChangeInTableView(ns::TableView*) override
    {
        fire(CallOut::SelectionShouldChange);
        // Allowing the change matters beyond this question: without it the later
        // SelectionDidChange call-out would not be met by a click.
        return true;
    }
    void tableViewSelectionDidChange(const ns::Notification&) override { fire(CallOut::SelectionDidChange); }
    void willDisplayCell(ns::TableView*, ns::Cell*, ns::TableColumn*, long) override
    {
        fire(CallOut::WillDisplayCell);
    }
};

// Items are told apart by address: the outline tests compare pointers, not names. A parent owns
// its children through Ref.
class Item : public ns::Object {
public:
    explicit Item(std::string name) : name(std::move(name)) {}
    std::string name;
    std::vector<ns::Ref<Item>> children;
};

// Top-level items a, b, c, d; a has five children, b two.
class TreeModel : public ns::Object, public ns::OutlineViewDataSource, public ns::OutlineViewDelegate {
public:
    // The root is not a row itself. A null item in the outline's questions stands for it, and its
    // children are the top level.
    TreeModel() : root(ns::make<Item>("root"))
    {
        for (const char* name : {"a", "b", "c", "d"})
            root->children.push_back(ns::make<Item>(name));
        // Only a and b get children, so c and d answer as not expandable.
        for (int i = 0; i < 5; ++i)
            root->children[0]->children.push_back(ns::make<Item>("a" + std::to_string(i)));
        for (int i = 0; i < 2; ++i)
            root->children[1]->children.push_back(ns::make<Item>("b" + std::to_string(i)));
    }

    ns::Ref<Item> root;
    Trigger trigger{CallOut::NumberOfRows, Change::Reload, true};
    ns::OutlineView* outline = nullptr;
    std::function<void()> removeFromWindow;
    std::function<void()> dropOwner;

    // The cast is unchecked and relies on the outline passing back objects it got from child(),
    // which are Items throughout.
    Item* itemOf(ns::Object* item) { return item ? static_cast<Item*>(item) : root.get(); }
    void fire(CallOut at)
    {
        if (trigger.fired || trigger.at != at)
            return;
        // Latched first for the same reason as in FlatModel: the outline may ask again during the
        // change.
        trigger.fired = true;
        auto& top = root->children;
        switch (trigger.change) {
        case Change::Reload:
            // Takes a4 away, so an outline that was just told of five children of a now finds
            // four.
            top[0]->children.pop_back();
            outline->reloadData();
            outline->reloadData();
            break;
        case Change::Insert:
            top.insert(top.begin() + 1, ns::make<Item>("new"));
            // The null parent means the top level, here and in the remove and move below.
            outline->insertItemsAtIndexes(ns::IndexSet(1), nullptr);
            break;
        case Change::Remove:
            top.erase(top.begin() + 1);
            outline->removeItemsAtIndexes(ns::IndexSet(1), nullptr);
            break;
        case Change::Move: {
            // The copied Ref keeps the item alive while it is out of the vector. The order a b c d
            // becomes b c a d.
            auto first = top.front();
            top.erase(top.begin());
            top.insert(top.begin() + 2, first);
            outline->moveItemAtIndex(0, nullptr, 2, nullptr);
            break;
        }
        case Change::Expand:
            // Changes no data, only what the outline shows: b opens with its two children.
            outline->expandItem(top[1].get());
            break;
        case Change::Collapse:
            // In a call-out met during the first reload, a has not been expanded yet. The expected
            // rows are built from what the outline reports as expanded, so either outcome can be
            // checked.
            outline->collapseItem(top[0].get());
            break;
        case Change::RemoveFromWindow:
            removeFromWindow();
            break;
        case Change::DropOwner:
            dropOwner();
            break;
        }
    }

    long numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item) override
    {
        fire(CallOut::NumberOfRows);
        return long(itemOf(item)->children.size());
    }
    ns::Ref<ns::Object> child(ns::OutlineView*, long index, ns::Object* item) override
    {
        fire(CallOut::Child);
        auto& children = itemOf(item)->children;
        // The bounds are checked against the children left after the change: once a4 is popped,
        // index 4 of a gives null.
        return index >= 0 && size_t(index) < children.size() ? children[size_t(index)] : nullptr;
    }
    bool isItemExpandable(ns::OutlineView*, ns::Object* item) override
    {
        fire(CallOut::IsExpandable);
        // Read after the change too, so an item that has just lost its last child would answer no.
        return !itemOf(item)->children.empty();
    }
    ns::Value objectValueForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item) override
    {
        return ns::Value(itemOf(item)->name);
    }
    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView* view, ns::TableColumn* column, ns::Object* item) override
    {
        // As in FlatModel, a cell-based column gets no view and leaves the trigger armed.
        if (column && column->dataCell())
            return {};
        fire(CallOut::ViewForColumn);
        return labelCell(view, itemOf(item)->name);
    }
    ns::Ref<ns::TableRowView> rowViewForItem(ns::OutlineView*, ns::Object*) override
    {
        fire(CallOut::RowView);
        return {};
    }
    double heightOfRowByItem(ns::OutlineView*, ns::Object*) override
    {
        fire(CallOut::HeightOfRow);
        return 20;
    }
    bool isGroupItem(ns::OutlineView*, ns::Object*) override
    {
        fire(CallOut::IsGroupRow);
        return false;
    }
    bool selectionShouldChangeInOutlineView(ns::OutlineView*) override
    {
        fire(CallOut::SelectionShouldChange);
        return true;
    }
    void outlineViewSelectionDidChange(const ns::Notification&) override { fire(CallOut::SelectionDidChange); }
    void willDisplayCell(ns::OutlineView*, ns::Cell*, ns::TableColumn*, ns::Object*) override
    {
        fire(CallOut::WillDisplayCell);
    }
};

class TableReentryTest : public control_fixture::ControlTest {
protected:
    // A table (or outline) in a scroll view of the window; cell-based when
    // the call-out under test is willDisplayCell.
    template <class Table>
    ns::Ref<Table> makeTable(bool cellBased)
    {
        scroll = add(ns::make<ns::ScrollView>(), ns::Rect(0, 0, 300, 200));
        auto table = ns::make<Table>();
        table->setRowHeight(20);
        // With no spacing a row is exactly 20 points, so ten rows fill the 200-point scroll view.
        table->setIntercellSpacing(ns::Size(0, 0));
        auto column = ns::make<ns::TableColumn>("name");
        column->setWidth(200);
        // The data cell is what makes the column cell-based; the models look for it before they
        // make a view.
        if (cellBased)
            column->setDataCell(ns::make<ns::TextFieldCell>());
        table->addTableColumn(column);
        scroll->setDocumentView(table);
        return table;
    }
    void clickRow(ns::TableView& table, long row)
    {
        // After RemoveFromWindow there is no screen point to click, so the click is skipped.
        if (!table.window())
            return;
        // Taken from the row's present place, since an earlier change may have moved it.
        const ns::Point at = table.convertPointToScreen(ns::center(table.rectOfRow(row)));
        app().postMouseEvent(ns::EventType::LeftMouseDown, at);
        app().postMouseEvent(ns::EventType::LeftMouseUp, at);
        runFor(0.1);
    }
    // Every shown row shows its own text; the rows tile the table; the
    // selection is inside it.
    static void expectConsistent(ns::TableView& table, const std::function<std::string(long)>& textOfRow,
                                 bool cellBased)
    {
        // Runs along the bottoms of the rows. Each row must start exactly where the one before
        // ended, which rules out gaps and overlaps.
        double y = 0;
        for (long row = 0; row < table.numberOfRows(); ++row) {
            const ns::Rect rect = table.rectOfRow(row);
            EXPECT_EQ(rect.origin.y, y) << "row " << row;
            y += rect.size.height;
        }
        // An empty set has no last index to compare.
        if (!table.selectedRowIndexes().empty()) {
            EXPECT_LT(long(table.selectedRowIndexes().lastIndex()), table.numberOfRows());
        }
        table.enumerateAvailableRowViews([&](ns::TableRowView* rowView, long row) {
            EXPECT_LT(row, table.numberOfRows());
            EXPECT_EQ(rowView->frame(), table.rectOfRow(row)) << "row " << row;
            // The false asks for an existing view without making one, so a row whose cell is
            // missing shows up as "(no view)".
            EXPECT_EQ(textOf(table.viewAtColumn(0, row, false)), textOfRow(row)) << "row " << row;
        });
        if (!cellBased)
            return;
        // A cell-based table has no row views for the loop above to visit, so each row's cell is
        // prepared and read instead.
        for (long row = 0; row < table.numberOfRows(); ++row) {
            ns::Cell* cell = table.preparedCellAtColumn(0, row);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->stringValue(), textOfRow(row)) << "row " << row;
        }
    }

    // A member rather than a local, so that the removeFromWindow closures can reach it through
    // this.
    ns::Ref<ns::ScrollView> scroll;
};

// Child and IsExpandable are left out, as a flat table has no such questions. Eight call-outs with
// six changes make 48 runs.
constexpr CallOut kTableCallOuts[] = {
    CallOut::NumberOfRows,          CallOut::ViewForColumn,      CallOut::RowView,    CallOut::HeightOfRow,
    CallOut::SelectionShouldChange, CallOut::SelectionDidChange, CallOut::IsGroupRow, CallOut::WillDisplayCell,
};
constexpr Change kTableChanges[] = {Change::Reload, Change::Insert,           Change::Remove,
                                    Change::Move,   Change::RemoveFromWindow, Change::DropOwner};

// Each run arms one change at one call-out and then takes the table through a reload, a click and
// a drawing, which between them bring every listed call-out. Everything is built anew per run, so
// no state carries over.
TEST_F(TableReentryTest, EveryChangeInEveryCallOutOfATableLeavesItConsistent)
{
    for (CallOut at : kTableCallOuts) {
        for (Change change : kTableChanges) {
            SCOPED_TRACE(std::string(nameOf(at)) + " / " + nameOf(change));
            // Cells are used only where they are needed: in a cell-based table the model would
            // return early from viewForTableColumn and that trigger would stay armed.
            const bool cellBased = at == CallOut::WillDisplayCell;
            auto table = makeTable<ns::TableView>(cellBased);
            auto model = ns::make<FlatModel>();
            for (int i = 0; i < 40; ++i)
                model->rows.push_back("r" + std::to_string(i));
            model->table = table.get();
            model->removeFromWindow = [this] { scroll->removeFromSuperview(); };
            // Captures the local Ref by reference, so model is null below once the change has been
            // made. That is how the checks know which ending to expect.
            model->dropOwner = [&model] { model.reset(); };
            table->setDataSource(model.get());
            table->setDelegate(model.get());
            std::vector<std::string> shown;  // the data as the model last had it
            auto keep = [&] {
                if (model)
                    shown = model->rows;
            };
            // Armed before the first reload, so that the questions of that very first pass can set
            // off the change.
            model->trigger = Trigger{at, change};

            table->reloadData();
            keep();
            runFor(0.1);
            keep();
            clickRow(*table, 1);
            keep();
            (void)control_fixture::ControlTest::drawingOf(*table);
            keep();
            runFor(0.1);
            keep();

            if (model) {
                // A run whose call-out did not come would prove nothing, so it fails here.
                EXPECT_TRUE(model->trigger.fired);
                EXPECT_EQ(table->numberOfRows(), long(model->rows.size()));
                expectConsistent(
                    *table, [&](long row) { return model->rowText(row); }, cellBased);
            } else {
                // Gone: the table keeps the rows it had and asks no one.
                table->reloadData();
                EXPECT_EQ(table->numberOfRows(), 0);
            }
            // Released before the model, which the table was given as a raw pointer.
            table.reset();
            if (scroll)
                scroll->removeFromSuperview();
            scroll.reset();
            model.reset();
            runFor(0.1);
        }
    }
}

// Ten call-outs with eight changes make 80 runs.
constexpr CallOut kOutlineCallOuts[] = {
    CallOut::NumberOfRows, CallOut::Child,      CallOut::IsExpandable,          CallOut::ViewForColumn,
    CallOut::RowView,      CallOut::HeightOfRow, CallOut::SelectionShouldChange, CallOut::SelectionDidChange,
    CallOut::IsGroupRow,   CallOut::WillDisplayCell,
};
constexpr Change kOutlineChanges[] = {Change::Reload, Change::Insert,   Change::Remove,           Change::Move,
                                      Change::Expand, Change::Collapse, Change::RemoveFromWindow, Change::DropOwner};

// The rows an outline should show for a tree, given what it has expanded.
void expectedRows(ns::OutlineView& outline, Item* item, long level, std::vector<std::pair<Item*, long>>& out)
{
    // Depth first, a parent before its children, as the rows appear. The tree comes from the
    // model; only whether an item is open is asked of the outline. With a open this gives a at
    // level 0, a0 to a4 at level 1, then b at level 0.
    for (auto& child : item->children) {
        out.emplace_back(child.get(), level);
        if (!child->children.empty() && outline.isItemExpanded(child.get()))
            expectedRows(outline, child.get(), level + 1, out);
    }
}

TEST_F(TableReentryTest, EveryChangeInEveryCallOutOfAnOutlineLeavesItConsistent)
{
    for (CallOut at : kOutlineCallOuts) {
        for (Change change : kOutlineChanges) {
            SCOPED_TRACE(std::string(nameOf(at)) + " / " + nameOf(change));
            const bool cellBased = at == CallOut::WillDisplayCell;
            auto outline = makeTable<ns::OutlineView>(cellBased);
            auto model = ns::make<TreeModel>();
            model->outline = outline.get();
            model->removeFromWindow = [this] { scroll->removeFromSuperview(); };
            model->dropOwner = [&model] { model.reset(); };
            outline->setDataSource(model.get());
            outline->setDelegate(model.get());
            model->trigger = Trigger{at, change};
            // Held before anything can fire: after Move or Remove the top level has shifted, and
            // after DropOwner the model is gone, but this is still a.
            ns::Ref<Item> first = model->root->children[0];

            outline->reloadData();
            runFor(0.1);
            outline->expandItem(first.get());
            runFor(0.1);
            // Row 1 is a0 while a is open and nothing was put before it.
            clickRow(*outline, 1);
            (void)control_fixture::ControlTest::drawingOf(*outline);
            runFor(0.1);

            if (model) {
                EXPECT_TRUE(model->trigger.fired);
                std::vector<std::pair<Item*, long>> rows;
                expectedRows(*outline, model->root.get(), 0, rows);
                // Stops the test on a wrong count, so the loop below compares rows both sides
                // have.
                ASSERT_EQ(outline->numberOfRows(), long(rows.size()));
                for (size_t row = 0; row < rows.size(); ++row) {
                    EXPECT_EQ(outline->itemAtRow(long(row)), rows[row].first) << "row " << row;
                    EXPECT_EQ(outline->levelForRow(long(row)), rows[row].second) << "row " << row;
                }
                expectConsistent(
                    *outline,
                    [&](long row) {
                        auto* item = dynamic_cast<Item*>(outline->itemAtRow(row));
                        return item ? item->name : "?";
                    },
                    cellBased);
            } else {
                outline->reloadData();
                EXPECT_EQ(outline->numberOfRows(), 0);
            }
            outline.reset();
            if (scroll)
                scroll->removeFromSuperview();
            scroll.reset();
            model.reset();
            runFor(0.1);
        }
    }
}

// The faults as a caller met them -----------------------------------------------------------

TEST_F(TableReentryTest, AReloadThatShrinksTheRowsFromInsideARowViewQuestionWaitsForTheEndOfThePass)
{
    auto table = makeTable<ns::TableView>(false);
    auto model = ns::make<FlatModel>();
    // A thousand rows of 20 points are 20000 points tall. Halved they are still 10000, so the
    // scroll to 4000 stays valid and rows from 200 on remain in view.
    for (int i = 0; i < 1000; ++i)
        model->rows.push_back("r" + std::to_string(i));
    model->table = table.get();
    table->setDataSource(model.get());
    table->setDelegate(model.get());
    table->reloadData();
    runFor(0.1);
    // Armed after the first fill, so the next view question comes from the rows the scroll brings
    // in.
    model->trigger = Trigger{CallOut::ViewForColumn, Change::Reload};
    model->rowCountQuestions = 0;
    scroll->contentView()->scrollToPoint(ns::Point(0, 4000));  // new rows come into view
    runFor(0.1);
    // Two reloads were asked in the pass; one was made, after it.
    EXPECT_EQ(model->rowCountQuestions, 1);
    EXPECT_EQ(table->numberOfRows(), 500);
    expectConsistent(
        *table, [&](long row) { return model->rowText(row); }, false);
}

TEST_F(TableReentryTest, AnOutlineReloadedWhileAnItemExpandsShowsEachChildOnce)
{
    auto outline = makeTable<ns::OutlineView>(false);
    auto model = ns::make<TreeModel>();
    model->outline = outline.get();
    outline->setDataSource(model.get());
    outline->setDelegate(model.get());
    outline->reloadData();
    runFor(0.1);
    // A data source that reloads as it first hands out children, changing nothing.
    struct Reloading : TreeModel {
        bool reloaded = false;
        ns::Ref<ns::Object> child(ns::OutlineView* view, long index, ns::Object* item) override
        {
            // The item test comes first, so questions about the top level do not use up the latch.
            // exchange sets it before the reload, which may ask for the same children again.
            if (item && !std::exchange(reloaded, true))
                view->reloadData();
            return TreeModel::child(view, index, item);
        }
    };
    auto reloading = ns::make<Reloading>();
    // Shares the tree, so the items are the very objects the outline already shows. The old model
    // stays as the delegate and answers from the same tree.
    reloading->root = model->root;
    outline->setDataSource(reloading.get());
    outline->expandItem(model->root->children[0].get());
    runFor(0.1);
    // Four top-level items and the five children of a; children added by both the expansion and
    // the reload would give more.
    EXPECT_EQ(outline->numberOfRows(), 9);
    std::vector<std::string> names;
    for (long row = 0; row < outline->numberOfRows(); ++row)
        names.push_back(static_cast<Item*>(outline->itemAtRow(row))->name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a0", "a1", "a2", "a3", "a4", "b", "c", "d"}));
}

} // namespace
