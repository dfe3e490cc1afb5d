// The module's lists: key interception, keyboard activation of the
// selected row, context menus from the delegate, double and control
// clicks, keyboard navigation into rows, and reloading.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLKeyDownTableView.h"
#include "main_window/widgets/KLMatrix.h"
#include "main_window/widgets/KLNOutlineView.h"
#include "main_window/widgets/KLPTUserListSupport.h"
#include "main_window/widgets/KLPTUserOutlineView.h"
#include "main_window/widgets/KLPTUserTableView.h"

#include "ns/Event.h"
#include "ns/IndexSet.h"
#include "ns/ButtonCell.h"
#include "ns/Menu.h"
#include "ns/ScreenReader.h"
#include "ns/ScrollView.h"
#include "ns/TableCellView.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <typeindex>

namespace {

// The items carry no data, so the model tells them apart by address alone. The two cell classes
// below likewise differ only in type: a rule that matches the exact class UserListSpecialCell
// covers the first and not its subclass.
class UserListItem : public ns::Object {};
class UserListSpecialCell : public ns::TableCellView {};
class UserListSpecialCellChild : public UserListSpecialCell {};

// A flat list of items for both kinds of list, with the delegate answers
// the tests steer.
class UserListModel : public ns::Object,
                  public ns::TableViewDataSource,
                  public ns::TableViewDelegate,
                  public ns::OutlineViewDataSource,
                  public KLNOutlineViewDelegate,
                  public KLPTUserListMenuDelegate {
public:
    // One item per row. The tests that shrink or clear items afterwards have to call reloadData()
    // themselves, because nothing here tells the list of a change.
    explicit UserListModel(long count)
    {
        for (long i = 0; i < count; ++i)
            items.push_back(ns::make<UserListItem>());
    }
    // Table.
    long numberOfRowsInTableView(ns::TableView*) override { return long(items.size()); }
    double heightOfRow(ns::TableView*, long) override { return 20; }
    ns::Ref<ns::View> viewForTableColumn(ns::TableView*, ns::TableColumn*, long) override
    {
        return ns::make<ns::TableCellView>();
    }
    // Outline.
    long numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item) override
    {
        // A null item stands for the root, which holds every row. An item itself has no children,
        // so the outline stays flat and its row numbers equal the indexes into items.
        return item ? 0 : long(items.size());
    }
    // The index is not checked and the parent is ignored, which works because only the root
    // reports children.
    ns::Ref<ns::Object> child(ns::OutlineView*, long index, ns::Object*) override { return items[size_t(index)]; }
    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item) override
    {
        // Row 1 gets the special cell, row 2 its subclass and the other rows a plain cell. Both
        // items are read by fixed index, so an outline that shows rows needs a model of at least
        // three items; the outline tests use four or five.
        if (item == items[1].get())
            return ns::make<UserListSpecialCell>();
        if (item == items[2].get())
            return ns::make<UserListSpecialCellChild>();
        return ns::make<ns::TableCellView>();
    }
    double heightOfRowByItem(ns::OutlineView*, ns::Object*) override { return 20; }
    bool outlineViewInterceptKeyDown(KLNOutlineView*, ns::Event& event) override
    {
        // Logged before answering, so calls counts the keys offered to the delegate, whether or
        // not it takes them.
        calls.push_back("delegate key " + std::to_string(event.keyCode()));
        return delegateTakesKeys;
    }
    void updateHoverCell() override { calls.push_back("hover"); }
    void outlineViewRightMouseDown(KLNOutlineView*, ns::Point point) override
    {
        calls.push_back("menu");
        menuPoint = point;
    }
    // With no value set, the outline works out the views itself, from the filter below or from the
    // selection; a value is used as the whole answer.
    std::optional<std::vector<ns::Ref<ns::View>>> outlineViewCanBecomeKeyViews(KLNOutlineView*) override
    {
        return keyViews;
    }
    // Plays the part of an optional delegate method: while this is false the outline goes by its
    // selected rows and does not use the filter.
    bool respondsToShouldBecomeKeyView() const override { return filterKeyViews; }
    bool outlineViewShouldBecomeKeyView(KLNOutlineView*, ns::Object* item) override
    {
        return item == items[0].get() || item == items[2].get();
    }
    // Menus.
    ns::Ref<ns::Menu> getOutlineViewMenu(const ns::Dict& info) override
    {
        // Kept so that a test can check the row and sender that were passed. A dictionary still
        // empty after a request shows that the delegate was not asked.
        menuInfo = info;
        return ns::make<ns::Menu>("row");
    }

    std::vector<ns::Ref<UserListItem>> items;
    std::vector<std::string> calls;
    bool delegateTakesKeys = false;
    ns::Point menuPoint;
    std::optional<std::vector<ns::Ref<ns::View>>> keyViews;
    bool filterKeyViews = false;
    ns::Dict menuInfo;
};

class KLUserListsTest : public widgets_test::WidgetsTest {
protected:
    // Serves tables and outlines alike, since UserListModel implements the data source and
    // delegate interfaces of both. The list goes into the scroll view before it loads, and
    // runUntilIdle() lets queued work finish so that a test starts from a settled list. Each call
    // replaces model, so after a second call it belongs to the newer list.
    template <class List>
    ns::Ref<List> makeList(long rows)
    {
        model = ns::make<UserListModel>(rows);
        auto scroll = show(ns::make<ns::ScrollView>(), ns::Rect(10, 10, 300, 200));
        auto list = ns::make<List>(ns::Rect(0, 0, 300, 200));
        list->addTableColumn(ns::make<ns::TableColumn>("name"));
        list->setDataSource(model.get());
        list->setDelegate(model.get());
        scroll->setDocumentView(list);
        list->reloadData();
        runUntilIdle();
        return list;
    }
    // A screen point in the middle of a row.
    static ns::Point rowPoint(const ns::TableView& list, long row)
    {
        // Screen coordinates are what app().postMouseEvent() takes. An event built by hand needs
        // window coordinates instead, which eventAt() supplies.
        return list.convertPointToScreen(ns::center(list.rectOfRow(row)));
    }
    // Only builds the event and does not send it, so a test can hand it straight to
    // menuForEvent().
    ns::Ref<ns::Event> eventAt(const ns::TableView& list, long row, ns::EventType type = ns::EventType::RightMouseDown)
    {
        // Converting to a null view gives window coordinates.
        const ns::Point inWindow = list.convertPointToView(ns::center(list.rectOfRow(row)), nullptr);
        return ns::Event::mouseEvent(type, inWindow, window.get());
    }

    // The fixture holds the reference, as the lists are handed plain pointers. Tests also steer
    // the delegate and read its records through it.
    ns::Ref<UserListModel> model;
};

TEST_F(KLUserListsTest, SpaceOrReturnWithoutModifiersActivatesTheSelectedRowLater)
{
    auto table = makeList<KLPTUserTableView>(10);
    int activations = 0;
    ns::Object* sender = nullptr;
    table->setAction([&](ns::Object* s) {
        ++activations;
        sender = s;
    });
    // Key events go to the first responder of the key window, so without this the presses below
    // would not reach the table.
    ASSERT_TRUE(window->makeFirstResponder(table.get()));
    EXPECT_FALSE(table->needsPanelToBecomeKey());

    struct Case {
        const char* name;
        long selected;  // -1: none
        uint16_t key;
        uint64_t modifiers;
        bool activates;
        // For example, the down arrow from row 3 ends on row 4, while a key that activates leaves
        // the selection alone.
        long selectedAfter;  // the table's own handling may move it
    };
    // Caps lock counts as a modifier here, so Return with it does not activate. With no row
    // selected there is nothing to activate, and Space is left to the table.
    const Case cases[] = {
        {"space", 3, ns::KeyCode::Space, 0, true, 3},
        {"return", 3, ns::KeyCode::Return, 0, true, 3},
        {"return with caps lock goes to the table", 3, ns::KeyCode::Return, ns::EventModifier::CapsLock, false, 3},
        {"space without a selection goes to the table", -1, ns::KeyCode::Space, 0, false, -1},
        {"down arrow goes to the table", 3, ns::KeyCode::DownArrow, 0, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters are shared by all cases through the lambda's captures, so each case starts
        // them afresh.
        activations = 0;
        sender = nullptr;
        if (c.selected < 0)
            table->deselectAll();
        else
            table->selectRow(c.selected);
        // The down arrow is sent with a space as its characters and still must not activate: the
        // key code decides, not the text.
        pressKey(c.key, c.key == ns::KeyCode::Return ? "\r" : " ", c.modifiers);
        // The key has been handled by now but its action is only queued. An action called directly
        // from the key handling would already count 1 here.
        EXPECT_EQ(activations, 0) << "sent on the main queue, not at once";
        runUntilIdle();
        EXPECT_EQ(activations, c.activates ? 1 : 0);
        if (c.activates) {
            EXPECT_EQ(sender, table.get());
        }
        EXPECT_EQ(table->selectedRow(), c.selectedAfter);
    }
    // Without an action the key is still taken.
    table->setAction(nullptr);
    // The down-arrow case left row 4 selected, so row 3 is chosen again. Running until idle then
    // also covers the queued step with no action to call.
    table->selectRow(3);
    pressKey(ns::KeyCode::Space, " ");
    runUntilIdle();
    EXPECT_EQ(table->selectedRow(), 3);
}

TEST_F(KLUserListsTest, AClickInAPanelGivesTheListTheFocusWithoutMakingThePanelKey)
{
    auto panel = ns::make<ns::Panel>(ns::Rect(500, 100, 320, 220), ns::WindowStyleMask::Titled);
    // Such a panel becomes key on a click only if the clicked view says it needs that, so the
    // outcome hangs on the table's needsPanelToBecomeKey().
    panel->setBecomesKeyOnlyIfNeeded(true);
    model = ns::make<UserListModel>(5);
    auto table = ns::make<KLPTUserTableView>(ns::Rect(0, 0, 300, 200));
    table->addTableColumn(ns::make<ns::TableColumn>("name"));
    table->setDataSource(model.get());
    table->setDelegate(model.get());
    auto field = ns::TextField::textFieldWithString("");
    // The field sits directly above the table, which ends at y = 200, so the click at the centre
    // of one cannot land on the other.
    field->setFrame(ns::Rect(0, 200, 300, 20));
    panel->contentView()->addSubview(table);
    panel->contentView()->addSubview(field);
    table->reloadData();
    panel->orderFront();
    // The fixture's window is made key after the panel is shown, so that a panel that wrongly
    // takes key status on the first click is noticed.
    window->makeKeyAndOrderFront();
    runUntilIdle();

    // Hides the fixture's click(), which posts screen points through the application. This one
    // hands window points to the panel itself.
    const auto click = [&panel](ns::View& view) {
        const ns::Point at = view.convertPointToView(ns::center(view.bounds()), nullptr);
        panel->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, at, panel.get()));
        panel->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseUp, at, panel.get()));
    };
    click(*table);
    EXPECT_FALSE(panel->isKeyWindow()) << "the list does not need the panel to be key";
    EXPECT_TRUE(window->isKeyWindow());
    // Focus inside the panel is separate from key status: the table becomes first responder
    // although the other window stays key.
    EXPECT_EQ(panel->firstResponder(), table.get());
    // A text field does need it.
    click(*field);
    EXPECT_TRUE(panel->isKeyWindow());
    // This panel belongs to the test, while the fixture looks after its own window only.
    panel->close();
}

TEST_F(KLUserListsTest, ContextMenusComeFromTheDelegateForTheRowUnderThePointer)
{
    auto table = makeList<KLPTUserTableView>(5);
    auto onRow = eventAt(*table, 2);
    auto menu = table->menuForEvent(*onRow);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(model->menuInfo.at("row").toInt64(), 2);
    EXPECT_EQ(model->menuInfo.at("sender").objectValue().get(), table.get());
    // Below the last row there is no menu, and the delegate is not asked.
    model->menuInfo.clear();
    // Five rows of height 20 take up about 100 points, so y = 190 is inside the table but well
    // below the last row.
    const ns::Point below = table->convertPointToView({150, 190}, nullptr);
    auto empty = ns::Event::mouseEvent(ns::EventType::RightMouseDown, below, window.get());
    EXPECT_EQ(table->menuForEvent(*empty), nullptr);
    EXPECT_TRUE(model->menuInfo.empty());
    // A delegate that gives no menus: none.
    table->setDelegate(static_cast<ns::TableViewDelegate*>(nullptr));
    EXPECT_EQ(table->menuForEvent(*onRow), nullptr);

    // makeList() puts a new model in place, so menuInfo below starts empty and can only have been
    // filled by the outline.
    auto outline = makeList<KLPTUserOutlineView>(5);
    ASSERT_NE(outline->menuForEvent(*eventAt(*outline, 4)), nullptr);
    EXPECT_EQ(model->menuInfo.at("row").toInt64(), 4);
    // An empty frame leaves no room for a disclosure triangle, which a flat list has no use for.
    EXPECT_EQ(outline->frameOfOutlineCellAtRow(0), ns::Rect());
}

TEST_F(KLUserListsTest, ReloadingKeepsTheSelectedRowWhileItExists)
{
    auto table = makeList<KLPTUserTableView>(10);
    table->selectRow(7);
    table->reloadData();
    EXPECT_EQ(table->selectedRow(), 7);
    // Row 7 no longer exists among five rows, so the reload has to drop the selection and not move
    // it to another row.
    model->items.resize(5);
    table->reloadData();
    EXPECT_EQ(table->selectedRow(), -1);
    // A further reload must not bring back a row remembered from before.
    table->reloadData();
    EXPECT_EQ(table->selectedRow(), -1);
}

TEST_F(KLUserListsTest, OutlineKeysGoToTheDelegateThenTheHandlerThenTheOutline)
{
    auto outline = makeList<KLPTUserOutlineView>(5);
    ASSERT_TRUE(window->makeFirstResponder(outline.get()));
    std::vector<uint16_t> intercepted;
    bool handlerTakes = true;
    outline->setInterceptKeyDownBlock([&](ns::Event& event) {
        intercepted.push_back(event.keyCode());
        return handlerTakes;
    });
    int activations = 0;
    outline->setAction([&](ns::Object*) { ++activations; });
    outline->selectRow(1);
    // Return activates and never reaches the handler.
    pressKey(ns::KeyCode::Return, "\r");
    runUntilIdle();
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(intercepted.empty());
    // Other keys: the handler takes them, or the outline moves the selection.
    pressKey(ns::KeyCode::DownArrow, "");
    // The handler took the key, so the outline did not move its selection.
    EXPECT_EQ(outline->selectedRow(), 1);
    handlerTakes = false;
    pressKey(ns::KeyCode::DownArrow, "");
    EXPECT_EQ(outline->selectedRow(), 2);
    // Both down arrows were offered, the one taken and the one declined. Return is not among them.
    EXPECT_EQ(intercepted.size(), 2u);
    // Cleared, the outline handles keys itself.
    outline->setInterceptKeyDownBlock(nullptr);
    pressKey(ns::KeyCode::DownArrow, "");
    EXPECT_EQ(outline->selectedRow(), 3);
    // Still two: the third down arrow moved the selection without passing through the old handler.
    EXPECT_EQ(intercepted.size(), 2u);
}

TEST_F(KLUserListsTest, NOutlineInterceptsKeysInOrder)
{
    auto outline = makeList<KLNOutlineView>(5);
    ASSERT_TRUE(window->makeFirstResponder(outline.get()));
    // Selects row 0 alone; false means that the current selection is replaced and not extended.
    outline->selectRowIndexes(ns::IndexSet(size_t(0)), false);
    int handlerCalls = 0;
    outline->setInterceptKeyDownBlock([&](ns::Event&) {
        ++handlerCalls;
        return false;
    });
    model->delegateTakesKeys = true;
    pressKey(ns::KeyCode::DownArrow, "");
    // A key the delegate takes stops there: neither the handler nor the outline's own selection
    // handling sees it.
    EXPECT_EQ(handlerCalls, 0);
    EXPECT_EQ(outline->selectedRow(), 0);
    model->delegateTakesKeys = false;
    pressKey(ns::KeyCode::DownArrow, "");
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(outline->selectedRow(), 1);
    // One entry for each press, as the delegate is asked first both times and the second time
    // declines.
    EXPECT_EQ(model->calls.size(), 2u);
}

TEST_F(KLUserListsTest, NOutlineDoubleAndControlClicks)
{
    auto outline = makeList<KLNOutlineView>(5);
    outline->selectRowIndexes(ns::IndexSet(size_t(0)), false);
    int doubles = 0;
    outline->setDoubleAction([&](ns::Object*) { ++doubles; });

    // With ignoreDoubleClick the second press is dropped entirely.
    outline->setIgnoreDoubleClick(true);
    // The trailing arguments are the modifiers and a click count of 2. No single click comes
    // before it, so a press that got through would show as row 3 being selected.
    app().postMouseEvent(ns::EventType::LeftMouseDown, rowPoint(*outline, 3), 0, 2);
    app().postMouseEvent(ns::EventType::LeftMouseUp, rowPoint(*outline, 3), 0, 2);
    EXPECT_EQ(outline->selectedRow(), 0);
    // A single click still selects.
    click(*outline->rowViewAtRow(3, false));
    EXPECT_EQ(outline->selectedRow(), 3);

    // Control-click: the outline's own handling, then the delegate hears of
    // the point in the outline's coordinates (once, and no hover update).
    model->calls.clear();
    app().postMouseEvent(ns::EventType::LeftMouseDown, rowPoint(*outline, 2), ns::EventModifier::Control, 1);
    app().postMouseEvent(ns::EventType::LeftMouseUp, rowPoint(*outline, 2), ns::EventModifier::Control, 1);
    // The whole log is compared, so a second menu request or a stray hover update would fail here.
    EXPECT_EQ(model->calls, std::vector<std::string>{"menu"});
    // The event was posted in screen coordinates, so this also checks the conversion back to the
    // outline's own.
    EXPECT_EQ(model->menuPoint, ns::center(outline->rectOfRow(2)));
    EXPECT_EQ(outline->clickedRow(), 2);

    // Right click: hover update, own handling, then the menu request.
    model->calls.clear();
    app().postMouseEvent(ns::EventType::RightMouseDown, rowPoint(*outline, 4));
    app().postMouseEvent(ns::EventType::RightMouseUp, rowPoint(*outline, 4));
    EXPECT_EQ(model->calls, (std::vector<std::string>{"hover", "menu"}));
    EXPECT_EQ(outline->clickedRow(), 4);
    // Checked last so that it covers every click above, the ignored double click included.
    EXPECT_EQ(doubles, 0);
}

TEST_F(KLUserListsTest, NOutlineNamesTheRowViewsKeyboardNavigationMayFocus)
{
    auto outline = makeList<KLNOutlineView>(4);
    // The delegate's own answer.
    auto mine = ns::make<ns::View>();
    model->keyViews = std::vector<ns::Ref<ns::View>>{mine};
    auto views = outline->canBecomeKeySubViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0], mine);
    // While an answer is set it wins over the other two ways, so it has to go before they can be
    // tested.
    model->keyViews.reset();

    // No filter: the selected rows' views, in order.
    outline->setAllowsMultipleSelection(true);
    // The range starts at 1 and has length 2, so it covers rows 1 and 2. Multiple selection must
    // be allowed first for both to be selected.
    outline->selectRowIndexes(ns::IndexSet(ns::Range{1, 2}), false);
    views = outline->canBecomeKeySubViews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].get(), outline->rowViewAtRow(1, false));
    EXPECT_EQ(views[1].get(), outline->rowViewAtRow(2, false));

    // A filter: the visible rows it accepts (items 0 and 2).
    model->filterKeyViews = true;
    // Rows 1 and 2 are still selected, yet rows 0 and 2 come back: the filter replaces the
    // selection as the source and does not narrow it.
    views = outline->canBecomeKeySubViews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].get(), outline->rowViewAtRow(0, false));
    EXPECT_EQ(views[1].get(), outline->rowViewAtRow(2, false));

    // No rows: none.
    model->items.clear();
    outline->reloadData();
    EXPECT_TRUE(outline->canBecomeKeySubViews().empty());
}

TEST_F(KLUserListsTest, TheScreenReaderReadsTheSelectedRowButNotCellsOfIgnoredClasses)
{
    auto outline = makeList<KLNOutlineView>(4);
    // The label is set on the cells that already exist; false asks the list not to make new ones.
    for (long row = 0; row < 4; ++row)
        outline->viewAtColumn(0, row, false)->setAccessibilityLabel("Person " + std::to_string(row));
    // Row 1's cell is of the ignored class, row 2's of a subclass of it.
    outline->accessibilityIgnoredClasses().push_back(std::type_index(typeid(UserListSpecialCell)));
    outline->selectRowIndexes(ns::IndexSet(size_t(0)), false);
    auto& reader = ns::ScreenReader::shared();
    // The reader is shared by the whole process, so lines heard earlier are cleared before it
    // starts and again at the end of the test.
    reader.resetForTesting();
    reader.setRunning(true);

    // Arriving on the list reads its selected row; moving down reads each
    // row the list gives a cell for.
    click(*outline->rowViewAtRow(0, false));
    // This press lands on row 1, whose cell is ignored, and nothing is read. The next lands on row
    // 2, whose subclass cell is read.
    pressKey(ns::KeyCode::DownArrow, "");
    pressKey(ns::KeyCode::DownArrow, "");
    EXPECT_EQ(outline->selectedRow(), 2);
    // "Person 1" is missing although the selection passed through its row.
    EXPECT_EQ(reader.heardLines(), (std::vector<std::string>{"focus AXOutline \"\"", "cell \"Person 0\"",
                                                             "cell \"Person 2\""}));
    reader.resetForTesting();
}

TEST_F(KLUserListsTest, NOutlineHidesCellsOfExactlyTheIgnoredClasses)
{
    auto outline = makeList<KLNOutlineView>(4);
    EXPECT_EQ(outline->makeViewWithIdentifier(ns::OutlineViewDisclosureButtonKey, nullptr), nullptr);
    // The arguments are column, then row. Row 1 has a cell at first, so the null result after the
    // class is added comes from the ignored list.
    ASSERT_NE(outline->accessibilityCellForColumn(0, 1), nullptr);
    outline->accessibilityIgnoredClasses().push_back(std::type_index(typeid(UserListSpecialCell)));
    EXPECT_EQ(outline->accessibilityCellForColumn(0, 1), nullptr);
    EXPECT_NE(outline->accessibilityCellForColumn(0, 2), nullptr) << "a subclass stays";
    EXPECT_NE(outline->accessibilityCellForColumn(0, 0), nullptr);
    // A row out of view has no cell, and none is made for the question.
    EXPECT_EQ(outline->accessibilityCellForColumn(0, 40), nullptr);

    bool became = false;
    // The handler is told of the focus change with a flag, which is true when the outline becomes
    // first responder.
    outline->setBecomeFirstResponsederBlock([&](bool b) { became = b; });
    ASSERT_TRUE(window->makeFirstResponder(outline.get()));
    EXPECT_TRUE(became);

    // Clean-up has to undo everything set on the outline: its handlers, the ignored classes, and
    // the links to the delegate and data source.
    outline->cleanUp();
    EXPECT_FALSE(outline->hasHandlers());
    EXPECT_TRUE(outline->accessibilityIgnoredClasses().empty());
    EXPECT_EQ(outline->outlineDelegate(), nullptr);
    EXPECT_EQ(outline->outlineDataSource(), nullptr);
    EXPECT_FALSE(outline->doubleAction());
}

TEST_F(KLUserListsTest, KeyDownTableOffersKeysToItsHandlerFirst)
{
    auto table = makeList<KLKeyDownTableView>(5);
    ASSERT_TRUE(window->makeFirstResponder(table.get()));
    table->selectRowIndexes(ns::IndexSet(size_t(0)), false);
    bool takes = true;
    table->setInterceptKeyDownBlock([&](ns::Event&) { return takes; });
    pressKey(ns::KeyCode::DownArrow, "");
    // Row 0 stays selected because the handler took the key. Once it declines, the same key moves
    // the selection to row 1.
    EXPECT_EQ(table->selectedRow(), 0);
    takes = false;
    pressKey(ns::KeyCode::DownArrow, "");
    EXPECT_EQ(table->selectedRow(), 1);
    // Clears the handler, which captures a local of this test by reference, together with both
    // links to the model.
    table->cleanUp();
    EXPECT_FALSE(table->hasInterceptKeyDownBlock());
    EXPECT_EQ(table->delegate(), nullptr);
    EXPECT_EQ(table->dataSource(), nullptr);
}

// The video-option matrix's shape: one row of two radio cells, tags 1 and 0.
TEST_F(KLUserListsTest, MatrixOffersKeysToItsHandlerFirstAndCleansUp)
{
    // The matrix calls this factory for its cells, laid out as 1 row of 2 columns.
    auto matrix = ns::make<KLMatrix>(ns::Rect(), ns::MatrixMode::Radio, [] {
        auto cell = ns::make<ns::ButtonCell>();
        cell->setButtonType(ns::ButtonType::Radio);
        return ns::Ref<ns::Cell>(cell);
    }, 1, 2);
    matrix->setCellSize({58, 16});
    matrix->setIntercellSpacing({4, 2});
    ASSERT_NE(matrix->cellAtRow(0, 1), nullptr);
    // The tags run against the columns, so moving right takes selectedTag() from 1 to 0.
    matrix->cellAtRow(0, 0)->setTag(1);
    matrix->cellAtRow(0, 1)->setTag(0);
    matrix->selectCellWithTag(1);
    // The frame fits the cells exactly: 58 + 4 + 58 = 120 wide and 16 high.
    show(matrix, ns::Rect(10, 10, 120, 16));
    int actions = 0;
    matrix->setActionHandler([&](ns::Object*) { ++actions; });
    // With full keyboard access a control such as this can take the focus. The fixture switches it
    // off again in resetUI().
    ns::Control::setFullKeyboardAccessEnabled(true);
    ASSERT_TRUE(window->makeFirstResponder(matrix.get()));

    std::vector<uint16_t> offered;
    bool takes = true;
    matrix->setInterceptKeyDownBlock([&](ns::Event& event) {
        offered.push_back(event.keyCode());
        return takes;
    });
    pressKey(ns::KeyCode::RightArrow, "");
    EXPECT_EQ(matrix->selectedTag(), 1);
    takes = false;
    pressKey(ns::KeyCode::RightArrow, "");
    EXPECT_EQ(matrix->selectedTag(), 0);
    EXPECT_EQ(offered, (std::vector<uint16_t>{ns::KeyCode::RightArrow, ns::KeyCode::RightArrow}));
    // The key the handler took changed nothing and sent no action; only the declined one did.
    EXPECT_EQ(actions, 1);

    // After clean-up neither the handler nor the action is reached.
    ns::Object target;
    matrix->setTarget(&target);
    matrix->setAction("changed:");
    matrix->cleanUp();
    EXPECT_FALSE(matrix->hasInterceptKeyDownBlock());
    EXPECT_EQ(matrix->target(), nullptr);
    EXPECT_EQ(matrix->action(), "");
    pressKey(ns::KeyCode::LeftArrow, "");
    // The matrix itself still handles keys after clean-up: moving left returns to column 0, whose
    // tag is 1. The unchanged counts below show that it does so without calling anyone.
    EXPECT_EQ(matrix->selectedTag(), 1);
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(actions, 1);
}

} // namespace
