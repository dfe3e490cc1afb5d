/*
 * Exercises an outline view over a small tree of named nodes that acts as both data source and
 * delegate. The fixture puts the outline in a scroll view, and the tests expand, collapse, click,
 * or edit the tree and then report the edit to the outline. Results are read from several sides:
 * rows as "name@level", the values in the row views, the selection, and the log of delegate calls.
 * An edit must be made in the tree before the outline is told, with indexes that describe the same
 * change. The last tests use hundreds of rows to check the lookup from item to row.
 */
#include "ControlFixture.h"

#include "ns/AnimationContext.h"
#include "ns/Button.h"
#include "ns/ClipView.h"
#include "ns/IndexSet.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/OutlineView.h"
#include "ns/ScrollView.h"
#include "ns/TableCellView.h"
#include "ns/TableColumn.h"
#include "ns/TableRowView.h"
#include "ns/UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using control_fixture::Log;

class Node : public ns::Object {
public:
    explicit Node(std::string name, bool group = false) : name(std::move(name)), group(group) {}
    // Returns the new child so that a deeper level can be added in the same expression, as in
    // add("b")->add("b1").
    ns::Ref<Node> add(const std::string& childName)
    {
        auto child = ns::make<Node>(childName);
        children.push_back(child);
        return child;
    }
    std::string name;
    bool group;
    std::vector<ns::Ref<Node>> children;
};

std::string nameOf(ns::Object* item)
{
    // The cast gives null for a null item as well as for an object of another type, so both read
    // "(none)".
    auto* node = dynamic_cast<Node*>(item);
    return node ? node->name : "(none)";
}

// A tree of named nodes; nodes with children expand. Logs expansion
// notifications and selection changes as the delegate sees them.
class Tree : public ns::Object, public ns::OutlineViewDataSource, public ns::OutlineViewDelegate {
public:
    Tree() : root(ns::make<Node>("root")) {}

    // The outline passes a null item for the top level, which maps to the hidden root. The
    // unchecked cast relies on the outline being fed nothing but nodes from this tree.
    Node* nodeOf(ns::Object* item) { return item ? static_cast<Node*>(item) : root.get(); }
    long numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item) override
    {
        return long(nodeOf(item)->children.size());
    }
    ns::Ref<ns::Object> child(ns::OutlineView*, long index, ns::Object* item) override
    {
        return nodeOf(item)->children.at(size_t(index));
    }
    // Follows the current children, so a node becomes expandable as soon as it is given one.
    bool isItemExpandable(ns::OutlineView*, ns::Object* item) override { return !nodeOf(item)->children.empty(); }
    // The name is what identifies a node when expanded items are saved, and
    // itemForPersistentObject searches by it. Names therefore have to be unique in the tree: a
    // duplicate would resolve to the first one found.
    ns::Value persistentObjectForItem(ns::OutlineView*, ns::Object* item) override { return ns::Value(nameOf(item)); }
    ns::Ref<ns::Object> itemForPersistentObject(ns::OutlineView*, const ns::Value& value) override
    {
        return find(root, value.stringValue());
    }
    // Searches depth first, starting with the node itself, and gives an empty reference when no
    // name matches.
    ns::Ref<Node> find(const ns::Ref<Node>& from, const std::string& name)
    {
        if (from->name == name)
            return from;
        for (auto& child : from->children)
            if (auto found = find(child, name))
                return found;
        return {};
    }

    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView* outline, ns::TableColumn* column, ns::Object* item) override
    {
        // A null column means that a view is wanted for a whole group row; "(none)" records that
        // request.
        columns.push_back(column ? column->identifier() : "(none)");
        // Asks for an existing view to reuse first. Such a view may still show another item, so
        // the value is set below in either case.
        auto view = outline->makeViewWithIdentifier("cell", this);
        if (!view) {
            view = ns::make<ns::TableCellView>();
            view->setIdentifier("cell");
        }
        std::static_pointer_cast<ns::TableCellView>(view)->setObjectValue(ns::Value(nameOf(item)));
        return view;
    }
    bool isGroupItem(ns::OutlineView*, ns::Object* item) override { return nodeOf(item)->group; }
    // Lets a test veto expansion by name; nodes not listed in refused may open.
    bool shouldExpandItem(ns::OutlineView*, ns::Object* item) override { return refused.count(nameOf(item)) == 0; }
    bool shouldSelectItem(ns::OutlineView*, ns::Object* item) override { return !nodeOf(item)->group; }
    void outlineViewItemWillExpand(const ns::Notification& n) override { note("will expand", n); }
    void outlineViewItemDidExpand(const ns::Notification& n) override { note("expanded", n); }
    void outlineViewItemWillCollapse(const ns::Notification& n) override { note("will collapse", n); }
    void outlineViewItemDidCollapse(const ns::Notification& n) override { note("collapsed", n); }
    // A selection change concerns no single item, so the notification's name is logged instead.
    void outlineViewSelectionDidChange(const ns::Notification& n) override { events.push_back("selection " + n.name()); }

    void note(const std::string& what, const ns::Notification& n)
    {
        // A notification without the item entry logs "?", which keeps it apart from an entry that
        // holds something other than a node, logged as "(none)".
        auto it = n.userInfo().find("NSObject");
        events.push_back(what + " " + (it == n.userInfo().end() ? "?" : nameOf(it->second.objectValue().get())));
    }

    ns::Ref<Node> root;
    std::set<std::string> refused;
    std::vector<std::string> columns;
    Log events;
};

class OutlineViewTest : public control_fixture::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        tree = ns::make<Tree>();
        // a (a1 (a1x, a1y), a2), b (b1), c
        auto a = tree->root->add("a");
        auto a1 = a->add("a1");
        a1->add("a1x");
        a1->add("a1y");
        a->add("a2");
        tree->root->add("b")->add("b1");
        tree->root->add("c");
        // At 20 points a row, the 200 point height has room for ten rows, so even the fully opened
        // starting tree of eight fits without scrolling.
        scroll = add(ns::make<ns::ScrollView>(), ns::Rect(0, 0, 300, 200));
        outline = makeOutline();
        scroll->setDocumentView(outline);
        outline->reloadData();
    }
    void TearDown() override
    {
        // The outline was given the tree through plain pointers, so the references to the views
        // are released before the one to the tree.
        outline.reset();
        scroll.reset();
        tree.reset();
        ControlTest::TearDown();
    }

    ns::Ref<ns::OutlineView> makeOutline()
    {
        auto view = ns::make<ns::OutlineView>();
        // With no spacing between rows, row r starts at y = 20 * r, which the frame expectations
        // rely on.
        view->setRowHeight(20);
        view->setIntercellSpacing(ns::Size(0, 0));
        view->addTableColumn(ns::make<ns::TableColumn>("name"));
        view->setDataSource(tree.get());
        view->setDelegate(tree.get());
        return view;
    }
    // Looks in the tree, not in the outline, so it finds items under closed parents too. The
    // result is null once a node has been taken out of the tree.
    ns::Object* item(const std::string& name) { return tree->find(tree->root, name).get(); }
    // The rows as "name@level".
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (long r = 0; r < outline->numberOfRows(); ++r)
            out.push_back(nameOf(outline->itemAtRow(r)) + "@" + std::to_string(outline->levelForRow(r)));
        return out;
    }
    std::vector<std::string> shownValues() const
    {
        std::vector<std::string> out;
        // Reads the cells that are really in the row views, which catches a view left with a stale
        // value even when the outline's own rows are right.
        outline->enumerateAvailableRowViews([&](ns::TableRowView* rowView, long) {
            auto* cell = dynamic_cast<ns::TableCellView*>(rowView->viewAtColumn(0));
            out.push_back(cell ? cell->objectValue().stringValue() : "(no cell)");
        });
        return out;
    }
    void clickAt(ns::Point inOutline, uint64_t modifiers = 0)
    {
        // Takes a point in the outline's coordinates, since that is how row and triangle frames
        // are given, while mouse events are posted in screen coordinates. Press and release are
        // both queued before the loop runs.
        const ns::Point screen = outline->convertPointToScreen(inOutline);
        app().postMouseEvent(ns::EventType::LeftMouseDown, screen, modifiers);
        app().postMouseEvent(ns::EventType::LeftMouseUp, screen, modifiers);
        runFor(1);
    }
    Log takeEvents()
    {
        Log events;
        // Swapping also empties the tree's log, so the next call returns only what happened in
        // between.
        events.swap(tree->events);
        return events;
    }

    ns::Ref<Tree> tree;
    ns::Ref<ns::ScrollView> scroll;
    ns::Ref<ns::OutlineView> outline;
};

TEST_F(OutlineViewTest, ExpandingInsertsChildrenAtTheirLevelAndCollapsingRemembersGrandchildren)
{
    EXPECT_EQ(rows(), (std::vector<std::string>{"a@0", "b@0", "c@0"}));
    outline->expandItem(item("a"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a@0", "a1@1", "a2@1", "b@0", "c@0"}));
    EXPECT_EQ(takeEvents(), (Log{"will expand a", "expanded a"}));
    EXPECT_EQ(shownValues(), (std::vector<std::string>{"a", "a1", "a2", "b", "c"}));
    outline->expandItem(item("a1"));
    // The rows are now a, a1, a1x, a1y, a2, b, c, which puts a1y at 3 and b at 5.
    EXPECT_EQ(outline->rowForItem(item("a1y")), 3);
    EXPECT_EQ(outline->parentForItem(item("a1y")), item("a1"));
    // A top-level item has no parent as far as the outline is concerned; the hidden root is not
    // exposed.
    EXPECT_EQ(outline->parentForItem(item("a")), nullptr);
    EXPECT_EQ(outline->levelForItem(item("a1x")), 2);
    EXPECT_EQ(outline->itemAtRow(5), item("b"));
    EXPECT_EQ(outline->itemAtRow(99), nullptr);

    takeEvents();
    outline->collapseItem(item("a"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a@0", "b@0", "c@0"}));
    EXPECT_EQ(takeEvents(), (Log{"will collapse a", "collapsed a"}));
    // An item hidden by its parent's collapse has neither a row nor a known parent, though it is
    // still in the tree.
    EXPECT_EQ(outline->rowForItem(item("a1")), -1);
    EXPECT_EQ(outline->parentForItem(item("a1")), nullptr);
    EXPECT_EQ(shownValues(), (std::vector<std::string>{"a", "b", "c"}));
    // a1 opens again with a.
    outline->expandItem(item("a"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a@0", "a1@1", "a1x@2", "a1y@2", "a2@1", "b@0", "c@0"}));
    // Collapsing with the children forgets theirs.
    outline->collapseItem(item("a"), true);
    outline->expandItem(item("a"));
    // Had a1 still been remembered as open, its two children would make seven rows instead of
    // five.
    EXPECT_FALSE(outline->isItemExpanded(item("a1")));
    EXPECT_EQ(outline->numberOfRows(), 5);
}

TEST_F(OutlineViewTest, ExpandingEverythingRefusalsAndLeaves)
{
    tree->refused = {"b"};
    // A null item together with the flag for children opens the whole tree, except for b, which
    // the delegate refuses.
    outline->expandItem(nullptr, true);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a@0", "a1@1", "a1x@2", "a1y@2", "a2@1", "b@0", "c@0"}));
    EXPECT_FALSE(outline->isItemExpanded(item("b")));
    takeEvents();
    outline->expandItem(item("c"));  // a leaf
    outline->expandItem(item("a1x"));
    // Expanding an item without children does nothing, so not even the "will expand" notification
    // is sent.
    EXPECT_EQ(takeEvents(), Log{});
    EXPECT_EQ(outline->numberOfRows(), 7);
}

TEST_F(OutlineViewTest, CellsAreIndentedByLevelAfterTheDisclosureTriangle)
{
    outline->setIndentationPerLevel(10);
    outline->expandItem(item("a"));
    outline->expandItem(item("a1"));
    // a1 (level 1, expandable): triangle at 10, cell after it; a1x (level 2,
    // a leaf): no triangle. The column keeps its 100 points.
    EXPECT_EQ(outline->frameOfOutlineCellAtRow(1), ns::Rect(10, 20, 16, 20));
    // A leaf has no triangle, which is reported as an empty rectangle.
    EXPECT_EQ(outline->frameOfOutlineCellAtRow(2), ns::Rect());
    // The level 1 indent of 10 plus the triangle's 16 puts the cell at 26 and leaves 74 of the
    // column's 100. The leaf on the next row has no triangle to make room for, so it starts at 2 *
    // 10 = 20 and is 80 wide.
    EXPECT_EQ(outline->frameOfCellAtColumn(0, 1), ns::Rect(26, 20, 74, 20));
    EXPECT_EQ(outline->frameOfCellAtColumn(0, 2), ns::Rect(20, 40, 80, 20));
    ASSERT_NE(outline->viewAtColumn(0, 2, false), nullptr);
    EXPECT_EQ(outline->viewAtColumn(0, 2, false)->frame().origin.x, 20);
}

TEST_F(OutlineViewTest, ClicksOnTheTriangleAndArrowKeysExpandAndCollapse)
{
    // Row 0 stays in place while its children come and go, so the rectangle can be reused for the
    // three clicks.
    const ns::Rect triangle = outline->frameOfOutlineCellAtRow(0);
    clickAt(ns::center(triangle));
    EXPECT_TRUE(outline->isItemExpanded(item("a")));
    EXPECT_TRUE(outline->selectedRowIndexes().empty());  // the triangle does not select
    clickAt(ns::center(triangle));
    EXPECT_FALSE(outline->isItemExpanded(item("a")));
    // Holding Option opens the descendants as well. Nothing had opened a1 before, so its state
    // shows that the modifier was honoured.
    clickAt(ns::center(triangle), ns::EventModifier::Option);
    EXPECT_TRUE(outline->isItemExpanded(item("a1")));

    clickAt(ns::center(outline->rectOfRow(outline->rowForItem(item("a1y")))));
    EXPECT_EQ(outline->selectedRow(), outline->rowForItem(item("a1y")));
    key(ns::KeyCode::LeftArrow, "");  // a leaf: up to its parent
    EXPECT_EQ(outline->itemAtRow(outline->selectedRow()), item("a1"));
    key(ns::KeyCode::LeftArrow, "");  // collapses it
    EXPECT_FALSE(outline->isItemExpanded(item("a1")));
    key(ns::KeyCode::RightArrow, "");
    EXPECT_TRUE(outline->isItemExpanded(item("a1")));
    // The selection is on a1 with its children showing, so the row below is a1x and not a2.
    key(ns::KeyCode::DownArrow, "");
    EXPECT_EQ(outline->itemAtRow(outline->selectedRow()), item("a1x"));
}

// An outline that makes no disclosure buttons, and notes what it was asked
// to make.
class NoTrianglesOutline : public ns::OutlineView {
public:
    ns::Ref<ns::View> makeViewWithIdentifier(const std::string& identifier, ns::Object* owner) override
    {
        // Logged before the refusal, so a test can tell that the outline asked for the button and
        // was given none.
        asked.push_back(identifier);
        if (identifier == ns::OutlineViewDisclosureButtonKey)
            return {};
        return ns::OutlineView::makeViewWithIdentifier(identifier, owner);
    }
    std::vector<std::string> asked;
};

TEST_F(OutlineViewTest, TheTriangleIsADisclosureButtonTheOutlineMakesAndNoneShowsNoTriangle)
{
    // Rows a and b expand, c does not: a button at each triangle's place.
    auto* button = dynamic_cast<ns::Button*>(outline->disclosureButtonAtRow(0));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->superview(), outline->rowViewAtRow(0, false));
    // The button sits inside a row view, so its frame has to be converted before it can be
    // compared with a rectangle in the outline's coordinates.
    EXPECT_EQ(outline->convertRectFromView(button->frame(), button->superview()), outline->frameOfOutlineCellAtRow(0));
    EXPECT_NE(outline->disclosureButtonAtRow(1), nullptr);
    EXPECT_EQ(outline->disclosureButtonAtRow(2), nullptr);
    clickAt(ns::center(outline->frameOfOutlineCellAtRow(0)));
    EXPECT_TRUE(outline->isItemExpanded(item("a")));
    // Still the same button after the click; its state turns to 1 when the row opens.
    EXPECT_EQ(button->state(), 1);
    // The row that became a1 (expandable) has a button; a2, a leaf, none.
    EXPECT_NE(outline->disclosureButtonAtRow(outline->rowForItem(item("a1"))), nullptr);
    EXPECT_EQ(outline->disclosureButtonAtRow(outline->rowForItem(item("a2"))), nullptr);

    // An outline that answers none for the button's identifier shows no
    // triangle: a click at its place selects the row and opens nothing.
    auto plain = ns::make<NoTrianglesOutline>();
    plain->setRowHeight(20);
    plain->setIntercellSpacing(ns::Size(0, 0));
    plain->addTableColumn(ns::make<ns::TableColumn>("name"));
    plain->setDataSource(tree.get());
    plain->setDelegate(tree.get());
    scroll->setDocumentView(plain);
    // clickAt goes through the fixture's pointer, so it has to refer to the outline now being
    // shown.
    outline = plain;
    outline->reloadData();
    EXPECT_NE(std::find(plain->asked.begin(), plain->asked.end(), ns::OutlineViewDisclosureButtonKey), plain->asked.end());
    EXPECT_EQ(outline->disclosureButtonAtRow(0), nullptr);
    clickAt(ns::center(outline->frameOfOutlineCellAtRow(0)));
    // The item was open in the earlier outline, but what is expanded belongs to each outline and
    // not to the tree, so here it starts closed.
    EXPECT_FALSE(outline->isItemExpanded(item("a")));
    EXPECT_EQ(outline->selectedRow(), 0);
}

TEST_F(OutlineViewTest, CollapsingDropsTheSelectionUnderTheItemAndMovesTheRest)
{
    outline->setAllowsMultipleSelection(true);
    outline->expandItem(item("a"));
    outline->selectRowIndexes(ns::IndexSet(), false);
    ns::IndexSet selected;
    // With a open, a2 is row 2 and c is row 4. Collapsing a removes two rows, so c moves to row 2.
    selected.add(size_t(outline->rowForItem(item("a2"))));
    selected.add(size_t(outline->rowForItem(item("c"))));
    outline->selectRowIndexes(selected, false);
    takeEvents();
    outline->collapseItem(item("a"));
    EXPECT_EQ(outline->selectedRowIndexes().toVector(), std::vector<size_t>{2});
    // The selected index 2 is also where a2 used to be; looking up the item shows that the
    // selection followed c.
    EXPECT_EQ(outline->itemAtRow(2), item("c"));
    // One selection change covers both the dropped row and the moved one, and it arrives before
    // "collapsed", when the rows have already gone.
    EXPECT_EQ(takeEvents(),
              (Log{"will collapse a", "selection NSOutlineViewSelectionDidChangeNotification", "collapsed a"}));
}

TEST_F(OutlineViewTest, GroupItemsGetAGroupRowAcrossTheColumns)
{
    tree->root->children.insert(tree->root->children.begin(), ns::make<Node>("header", true));
    // Forgets the requests made by the reload in SetUp, so that the first entry belongs to the
    // header row.
    tree->columns.clear();
    outline->reloadData();
    ASSERT_FALSE(tree->columns.empty());
    EXPECT_EQ(tree->columns.front(), "(none)");
    auto* rowView = outline->rowViewAtRow(0, false);
    ASSERT_NE(rowView, nullptr);
    EXPECT_TRUE(rowView->isGroupRowStyle());
    EXPECT_FALSE(outline->rowViewAtRow(1, false)->isGroupRowStyle());
    clickAt(ns::center(outline->rectOfRow(0)));
    // The delegate does not allow group items to be selected, so the click leaves the selection
    // empty.
    EXPECT_TRUE(outline->selectedRowIndexes().empty());
}

TEST_F(OutlineViewTest, AGroupRowKeepsItsRowWideCellWhenItsViewDrawsWithoutTheGroupStyle)
{
    tree->root->children.insert(tree->root->children.begin(), ns::make<Node>("header", true));
    outline->reloadData();
    auto* rowView = outline->rowViewAtRow(0, false);
    ASSERT_NE(rowView, nullptr);
    // Copied now, because the row view may be laid out again or replaced by the changes below.
    const ns::Rect across = rowView->viewAtColumn(0)->frame();
    // A row view may drop the style to draw a plain background; the table
    // still lays the row out as a group row.
    rowView->setGroupRowStyle(false);
    outline->expandItem(item("a"));
    outline->collapseItem(item("a"));
    rowView = outline->rowViewAtRow(0, false);
    ASSERT_NE(rowView, nullptr);
    ASSERT_NE(rowView->viewAtColumn(0), nullptr);
    EXPECT_EQ(rowView->viewAtColumn(0)->frame(), across);
}

TEST_F(OutlineViewTest, InsertedRemovedAndMovedChildrenShowWhereTheirParentIsOpen)
{
    outline->expandItem(item("a"));
    auto* a = static_cast<Node*>(item("a"));
    // The tree changes first; the outline then asks it for the child at the reported index, so the
    // reverse order would show the wrong item.
    a->children.insert(a->children.begin() + 1, ns::make<Node>("new"));
    outline->insertItemsAtIndexes(ns::IndexSet(1), a);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a@0", "a1@1", "new@1", "a2@1", "b@0", "c@0"}));
    // Under a collapsed parent nothing shows.
    auto* b = static_cast<Node*>(item("b"));
    b->children.push_back(ns::make<Node>("b2"));
    outline->insertItemsAtIndexes(ns::IndexSet(1), b);
    // b is closed, so its second child adds no row and the count stays at 6.
    EXPECT_EQ(outline->numberOfRows(), 6);

    outline->selectRowIndexes(ns::IndexSet(size_t(outline->rowForItem(item("a2")))), false);
    a->children.erase(a->children.begin() + 1);
    outline->removeItemsAtIndexes(ns::IndexSet(1), a);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a@0", "a1@1", "a2@1", "b@0", "c@0"}));
    // Removing the row above moved a2 from row 3 to row 2, and the selection went with it.
    EXPECT_EQ(outline->itemAtRow(outline->selectedRow()), item("a2"));

    // a2 moves to the top level, after c, keeping its selection.
    auto a2 = a->children.back();
    // The local reference keeps the node alive between leaving one parent and joining the other.
    a->children.pop_back();
    tree->root->children.push_back(a2);
    // A null parent is the top level, where a, b and c hold indexes 0 to 2, so 3 appends.
    outline->moveItemAtIndex(1, a, 3, nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a@0", "a1@1", "b@0", "c@0", "a2@0"}));
    EXPECT_EQ(outline->itemAtRow(outline->selectedRow()), a2.get());
    EXPECT_EQ(outline->parentForItem(a2.get()), nullptr);
    EXPECT_EQ(shownValues(), (std::vector<std::string>{"a", "a1", "b", "c", "a2"}));
}

TEST_F(OutlineViewTest, AMovedSubtreeKeepsItsOpenChildren)
{
    outline->expandItem(item("a"));
    outline->expandItem(item("a1"));
    auto* a = static_cast<Node*>(item("a"));
    auto* b = static_cast<Node*>(item("b"));
    // The new parent must be open, otherwise the moved rows would be hidden and their expansion
    // could not be seen.
    outline->expandItem(b);
    auto a1 = a->children.front();
    a->children.erase(a->children.begin());
    b->children.push_back(a1);
    // One move is reported for a1 alone; its two visible children have to come along without being
    // mentioned.
    outline->moveItemAtIndex(0, a, 1, b);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a@0", "a2@1", "b@0", "b1@1", "a1@1", "a1x@2", "a1y@2", "c@0"}));
}

TEST_F(OutlineViewTest, AnOpenChildMovesUpAndDownAmongItsSiblingsWithItsRows)
{
    outline->expandItem(item("a"));
    outline->expandItem(item("a1"));
    auto* a = static_cast<Node*>(item("a"));
    auto& top = tree->root->children;
    // The deepest selected row has to follow its ancestors through all four moves below.
    outline->selectRowIndexes(ns::IndexSet(size_t(outline->rowForItem(item("a1y")))), false);
    const double rowPitch = outline->rectOfRow(1).origin.y - outline->rectOfRow(0).origin.y;
    // The target index counts in the list with the moving item already taken out. moveTop(0, 2)
    // turns a, b, c first into b, c and then into b, c, a.
    auto moveTop = [&](size_t from, size_t to) {
        auto moving = top[from];
        top.erase(top.begin() + long(from));
        top.insert(top.begin() + long(to), moving);
        outline->moveItemAtIndex(long(from), nullptr, long(to), nullptr);
    };
    moveTop(0, 2);  // down past b and c
    EXPECT_EQ(rows(), (std::vector<std::string>{"b@0", "c@0", "a@0", "a1@1", "a1x@2", "a1y@2", "a2@1"}));
    moveTop(2, 1);  // up one
    EXPECT_EQ(rows(), (std::vector<std::string>{"b@0", "a@0", "a1@1", "a1x@2", "a1y@2", "a2@1", "c@0"}));
    // Within a: a1 and its children go below a2.
    auto a1 = a->children.front();
    // The row order changes by more than one place here: a2 passes a1 and both of its open
    // children, three rows in all.
    a->children.erase(a->children.begin());
    a->children.push_back(a1);
    outline->moveItemAtIndex(0, a, 1, a);
    EXPECT_EQ(rows(), (std::vector<std::string>{"b@0", "a@0", "a2@1", "a1@1", "a1x@2", "a1y@2", "c@0"}));
    moveTop(1, 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a@0", "a2@1", "a1@1", "a1x@2", "a1y@2", "b@0", "c@0"}));
    // Every row is found where it stands, laid out at its place, and the
    // selection went along.
    for (long r = 0; r < outline->numberOfRows(); ++r) {
        EXPECT_EQ(outline->rowForItem(outline->itemAtRow(r)), r);
        EXPECT_DOUBLE_EQ(outline->rectOfRow(r).origin.y, outline->rectOfRow(0).origin.y + double(r) * rowPitch) << r;
    }
    EXPECT_EQ(outline->itemAtRow(outline->selectedRow()), item("a1y"));
    EXPECT_EQ(shownValues(), (std::vector<std::string>{"a", "a2", "a1", "a1x", "a1y", "b", "c"}));
}

TEST_F(OutlineViewTest, AutosavedExpandedItemsOpenInTheNextOutline)
{
    outline->setAutosaveName("Channels");
    outline->setAutosaveExpandedItems(true);
    outline->expandItem(item("a"));
    outline->expandItem(item("b"));
    outline->collapseItem(item("b"));
    // The key is a fixed prefix followed by the autosave name, and the array holds what
    // persistentObjectForItem returned, here node names. b was opened and closed again, so it must
    // not be in it.
    auto saved = ns::UserDefaults::standardUserDefaults()->arrayForKey("NSOutlineView Items Channels");
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->size(), 1u);
    EXPECT_EQ(saved->front().stringValue(), "a");

    // A second outline over the same tree, which shares nothing with the first except the autosave
    // name.
    auto next = makeOutline();
    next->setAutosaveName("Channels");
    next->setAutosaveExpandedItems(true);
    next->reloadData();
    // Nobody called expandItem on this outline, so the open item can only come from the saved
    // list, resolved by name through the data source.
    EXPECT_TRUE(next->isItemExpanded(item("a")));
    EXPECT_EQ(next->numberOfRows(), 5);
}

TEST_F(OutlineViewTest, AnAnimatedExpansionFadesTheNewRowsIn)
{
    outline->expandItem(item("a"), false, true);
    // The first child takes row 1, right under its parent.
    auto* row = outline->rowViewAtRow(1, false);
    ASSERT_NE(row, nullptr);
    // Reads the recorded animation rather than the current alpha, so no time has to pass; the fade
    // must end fully opaque at 1.
    const auto* change = ns::AnimationContext::lastChange(row, "alphaValue");
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->to.toDouble(), 1);
}

} // namespace

namespace {

// Every shown item is found at its row, after any change and from any
// earlier lookup, and an item taken out is not found.
TEST_F(OutlineViewTest, RowsAreFoundWhereTheyStandAfterInsertsRemovesMovesAndCollapses)
{
    auto big = tree->root->add("big");
    for (int i = 0; i < 600; ++i)
        big->add("n" + std::to_string(i));
    outline->reloadData();
    outline->expandItem(nullptr, true);
    // Asks for the row of each item shown and expects to get back the row it was taken from. A
    // failed ASSERT leaves only this lambda, so the test itself goes on.
    auto check = [&](const char* when) {
        for (long r = 0; r < outline->numberOfRows(); ++r)
            ASSERT_EQ(outline->rowForItem(outline->itemAtRow(r)), r) << when << " row " << r;
    };
    check("loaded");
    // One at a time, far and near: a row moved to the top, one removed, one inserted.
    for (int step = 0; step < 300; ++step) {
        // Scatters the starting positions: steps 0, 1 and 2 take indexes 0, 119 and 238. As 7919
        // and 600 share no factor, no index is repeated within the 300 steps.
        const size_t from = size_t(step * 7919) % big->children.size();
        auto moving = big->children[from];
        big->children.erase(big->children.begin() + long(from));
        big->children.insert(big->children.begin(), moving);
        outline->moveItemAtIndex(long(from), big.get(), 0, big.get());
        // Only a few rows are asked for in between, as a list does.
        ASSERT_EQ(outline->rowForItem(moving.get()), outline->rowForItem(big.get()) + 1) << step;
    }
    check("after moves");
    // Holding a reference keeps the removed node alive, so its pointer can still be looked up and
    // no new node can take its address.
    auto gone = big->children[5];
    big->children.erase(big->children.begin() + 5);
    outline->removeItemsAtIndexes(ns::IndexSet(5), big.get(), 0);
    EXPECT_EQ(outline->rowForItem(gone.get()), -1);
    big->children.insert(big->children.begin() + 3, ns::make<Node>("fresh"));
    outline->insertItemsAtIndexes(ns::IndexSet(3), big.get(), 0);
    EXPECT_EQ(nameOf(outline->itemAtRow(outline->rowForItem(item("fresh")))), "fresh");
    check("after insert and remove");
    // A large group closed above the rows shifts them past any nearby search.
    outline->collapseItem(big.get());
    EXPECT_EQ(outline->rowForItem(item("n1")), -1);
    check("collapsed");
    // The children come back in their edited order, not the order in which they were first loaded.
    outline->expandItem(big.get());
    check("opened again");
}

// Groups opened one by one from the top, each shifting every row below it
// (as a chat's days open when a long history loads), and items looked up
// between the openings: far more shifts than the index logs at once.
TEST_F(OutlineViewTest, RowsAreFoundAfterManyGroupsOpenAboveThem)
{
    // Drops the fixture's nodes so that row numbers follow from the groups alone: 150 groups of
    // five children, or six rows each once open.
    tree->root->children.clear();
    std::vector<ns::Ref<Node>> groups;
    for (int g = 0; g < 150; ++g) {
        auto group = tree->root->add("g" + std::to_string(g));
        for (int i = 0; i < 5; ++i)
            group->add("g" + std::to_string(g) + "." + std::to_string(i));
        groups.push_back(group);
    }
    outline->reloadData();
    for (size_t g = 0; g < groups.size(); ++g) {
        outline->expandItem(groups[g].get());
        // The groups above are all open, six rows each, so group g stands at g * 6.
        ASSERT_EQ(outline->rowForItem(groups[g].get()), long(g * 6)) << g;
        // The formula below counts closed groups between g and the last one, so it does not hold
        // for the last group itself: it would give 899 where the group stands at 894.
        if (g + 1 < groups.size()) {
            // Opened groups take 6 * (g + 1) rows, and the closed ones before the last take one
            // each. After the first opening that is 6 + 148 = 154.
            ASSERT_EQ(outline->rowForItem(groups.back().get()), long(g * 6 + 6 + groups.size() - g - 2)) << g;
        }
    }
    for (long r = 0; r < outline->numberOfRows(); ++r)
        ASSERT_EQ(outline->rowForItem(outline->itemAtRow(r)), r) << r;
    // Closed again from the bottom up.
    for (size_t g = groups.size(); g-- > 0;) {
        // The loop condition compares before it decrements, so the unsigned index runs from 149 to
        // 0 without wrapping. The groups above are still open, which keeps this one at g * 6.
        outline->collapseItem(groups[g].get());
        ASSERT_EQ(outline->rowForItem(groups[g].get()), long(g * 6)) << g;
    }
    EXPECT_EQ(outline->numberOfRows(), long(groups.size()));
    for (long r = 0; r < outline->numberOfRows(); ++r)
        ASSERT_EQ(outline->rowForItem(outline->itemAtRow(r)), r) << r;
}

} // namespace
