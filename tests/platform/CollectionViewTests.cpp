/*
 * Drives collection views through their public calls and checks frames, item reuse, selection,
 * updates and hit testing against figures worked out by hand or by a scan of every item. The
 * fixture puts a collection view in a scroll view in a window, with a Source as both its data
 * source and its delegate. A test sets the Source's counts and has the collection reload or apply
 * an update; the collection then asks back for items, which come from its pool or from the
 * registered factory. Clicks and keys go in as window events, and results come back as frames,
 * counters and selection text. Counts must describe the new state before an update call, because
 * the collection compares them with the announced changes.
 */
#include "ns/ClipView.h"
#include "ns/CollectionView.h"
#include "ns/CollectionViewDataSource.h"
#include "ns/CollectionViewDelegateFlowLayout.h"
#include "ns/CollectionViewFlowLayout.h"
#include "ns/CollectionViewGridLayout.h"
#include "ns/CollectionViewItem.h"
#include "ns/CollectionViewLayout.h"
#include "ns/Event.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using ns::IndexPath;
using ns::IndexPathSet;

// Counts its moves into and out of windows.
class WindowMoveCounter : public ns::View {
public:
    using ns::View::View;
    void viewDidMoveToWindow() override { ++moves; }
    int moves = 0;
};

// Counts what happens to it, so tests see reuse.
class CountingItem : public ns::CollectionViewItem {
public:
    // The reload test casts each item's view to WindowMoveCounter with a static_cast to read its
    // moves, so this view type must stay as it is.
    void loadView() override { setView(ns::make<WindowMoveCounter>(ns::Rect(0, 0, 50, 40))); }
    void prepareForReuse() override
    {
        ++reused;
        CollectionViewItem::prepareForReuse();
    }
    // Stays 0 for an item fresh from the factory and rises by one when the item is taken out of
    // the pool again.
    int reused = 0;
};

// Serves `counts` items per section, made by identifier; answers sizes from
// `sizes` when set, and logs the delegate calls.
class Source : public ns::Object, public ns::CollectionViewDataSource, public ns::CollectionViewDelegateFlowLayout {
public:
    size_t numberOfSectionsInCollectionView(ns::CollectionView*) override { return counts.size(); }
    // Indexes without a check, so a section at or past counts.size() is out of bounds; the
    // collection has to ask numberOfSectionsInCollectionView first.
    size_t numberOfItemsInSection(ns::CollectionView*, size_t section) override { return counts[section]; }
    ns::Ref<ns::CollectionViewItem> itemForRepresentedObjectAtIndexPath(ns::CollectionView* view,
                                                                        const IndexPath& path) override
    {
        // Counts requests, not constructions: a request served from the pool raises this but
        // leaves the fixture's `made` alone.
        ++asked;
        auto item = view->makeItemWithIdentifier("cell", path);
        // An identifier with no registration gives a null item, which is passed on as it is.
        if (item)
            item->setRepresentedObject(ns::Value(path.toString()));
        return item;
    }
    ns::Ref<ns::View> viewForSupplementaryElementOfKind(ns::CollectionView* view, const std::string& kind,
                                                        const IndexPath& path) override
    {
        // Asks for the identifier "header" whatever the kind, which is why the fixture registers
        // its footer class under "header" too.
        return view->makeSupplementaryViewOfKind(kind, "header", path);
    }
    std::optional<ns::Size> sizeForItemAtIndexPath(ns::CollectionView*, ns::CollectionViewLayout*,
                                                   const IndexPath& path) override
    {
        // With no sizes the layout's own item size applies; returning here also keeps the modulo
        // below from dividing by zero.
        if (sizes.empty())
            return std::nullopt;
        // Sizes repeat by item index and start again in each section: with five sizes, item 7 of a
        // section gets sizes[2].
        return sizes[path.item() % sizes.size()];
    }
    // Returns the subset that may be selected, so one refused path does not hold back the others
    // in the same request.
    IndexPathSet shouldSelectItemsAtIndexPaths(ns::CollectionView*, const IndexPathSet& paths) override
    {
        IndexPathSet allowed;
        for (const IndexPath& path : paths) {
            if (!refused.count(path))
                allowed.insert(path);
        }
        return allowed;
    }
    void didSelectItemsAtIndexPaths(ns::CollectionView*, const IndexPathSet& paths) override
    {
        log.push_back("select " + describe(paths));
    }
    void didDeselectItemsAtIndexPaths(ns::CollectionView*, const IndexPathSet& paths) override
    {
        log.push_back("deselect " + describe(paths));
    }
    void willDisplayItem(ns::CollectionView*, ns::CollectionViewItem*, const IndexPath&) override { ++displayed; }
    void didEndDisplayingItem(ns::CollectionView*, ns::CollectionViewItem*, const IndexPath&) override { ++ended; }

    // Writes each path as section.item with spaces between, as in "0.1 1.2", and an empty set as
    // "". The expected strings in the tests depend on the set being walked in ascending path
    // order.
    static std::string describe(const IndexPathSet& paths)
    {
        std::string text;
        for (const IndexPath& path : paths)
            text += (text.empty() ? "" : " ") + std::to_string(path.section()) + "." + std::to_string(path.item());
        return text;
    }

    // One entry per section. Changing it alone tells the collection nothing; a reload or an update
    // call has to follow.
    std::vector<size_t> counts;
    std::vector<ns::Size> sizes;
    IndexPathSet refused;
    // Holds selection changes only, in the order they were reported; display calls go to the
    // counters instead.
    std::vector<std::string> log;
    int asked = 0;
    int displayed = 0;
    int ended = 0;
};

// A 300 x 200 scroll view in a window, its document a collection view with
// a flow layout of 50 x 40 items, 10 apart, fed by a Source.
class CollectionViewTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        window = ns::make<ns::Window>(ns::Rect(0, 0, 400, 400), ns::WindowStyleMask::Titled);
        scroll = ns::make<ns::ScrollView>(ns::Rect(0, 0, 300, 200));
        window->contentView()->addSubview(scroll);
        collection = ns::make<ns::CollectionView>(ns::Rect(0, 0, 300, 200));
        flow = ns::make<ns::CollectionViewFlowLayout>();
        flow->setItemSize({50, 40});
        collection->setCollectionViewLayout(flow);
        source = ns::make<Source>();
        // The factory runs only when the pool cannot serve a request, so `made` is the number of
        // items ever constructed. It captures the fixture, which therefore has to outlive the
        // collection.
        collection->registerClassForItemWithIdentifier(
            [this] {
                ++made;
                return ns::make<CountingItem>();
            },
            "cell");
        collection->registerClassForSupplementaryViewOfKind([] { return ns::make<ns::View>(); },
                                                           ns::CollectionElementKindSectionHeader, "header");
        collection->registerClassForSupplementaryViewOfKind([] { return ns::make<ns::View>(); },
                                                           ns::CollectionElementKindSectionFooter, "header");
        // The collection is handed plain pointers; the fixture's own reference is what keeps the
        // Source alive.
        collection->setDataSource(source.get());
        collection->setDelegate(source.get());
        scroll->setDocumentView(collection);
        window->makeKeyAndOrderFront();
    }
    // Lets go of the views before the base class does its own teardown. `source` is not cleared
    // here and lasts until the fixture is destroyed, so the data source and delegate pointers stay
    // valid while the views go away.
    void TearDown() override
    {
        collection = nullptr;
        scroll = nullptr;
        window = nullptr;
        ProcessStateTest::TearDown();
    }

    void load(std::vector<size_t> counts)
    {
        source->counts = std::move(counts);
        collection->reloadData();
    }
    // A path without attributes gives a frame of all -1, which no test expects, so a missing item
    // shows up as a failed comparison rather than as a read of an empty optional.
    ns::Rect frameOf(const IndexPath& path)
    {
        auto attributes = collection->layoutAttributesForItemAtIndexPath(path);
        return attributes ? attributes->frame : ns::Rect(-1, -1, -1, -1);
    }
    void scrollTo(double y)
    {
        scroll->contentView()->scrollToPoint({0, y});
    }
    // A click at a point of the collection view.
    void click(ns::Point point, uint64_t modifiers = 0, ns::View* in = nullptr)
    {
        // The point is in the coordinates of `in`, or of the collection when `in` is null. Events
        // carry window coordinates, which is what converting to a null view yields, so a click
        // still lands on the right item after scrolling.
        const ns::Point inWindow = (in ? in : collection.get())->convertPointToView(point, nullptr);
        window->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, inWindow, window.get(), modifiers));
        window->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseUp, inWindow, window.get(), modifiers));
    }
    // The item has to be scrolled into view, since the click goes through the window to whatever
    // lies at that point.
    void clickItem(const IndexPath& path, uint64_t modifiers = 0) { click(ns::center(frameOf(path)), modifiers); }
    void key(uint16_t code, uint64_t modifiers = 0, std::string characters = "")
    {
        window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, characters, window.get(), modifiers));
    }
    std::string selection() const { return Source::describe(collection->selectionIndexPaths()); }

    ns::Ref<ns::Window> window;
    ns::Ref<ns::ScrollView> scroll;
    ns::Ref<ns::CollectionView> collection;
    ns::Ref<ns::CollectionViewFlowLayout> flow;
    ns::Ref<Source> source;
    int made = 0;
};

TEST_F(CollectionViewTest, FlowLayoutSpreadsFullRowsAndFramesSectionsWithInsetsHeadersAndFooters)
{
    flow->setMinimumInteritemSpacing(10);
    flow->setMinimumLineSpacing(10);
    flow->setSectionInset({5, 5, 5, 5});
    flow->setHeaderReferenceSize({0, 20});
    flow->setFooterReferenceSize({0, 10});
    load({7, 2});
    // Room 290: five 50-point items a row, 60 apart; rows 50 apart.
    struct Case {
        IndexPath path;
        ns::Rect frame;
    };
    // Item 0.6 is the second in the second row: x is 5 + 60 = 65, and y is 20 for the header, 5
    // for the inset and 50 for the first row, 75 in all.
    const Case cases[] = {
        {{0, 0}, {5, 25, 50, 40}},
        {{0, 4}, {245, 25, 50, 40}},
        {{0, 5}, {5, 75, 50, 40}},
        {{0, 6}, {65, 75, 50, 40}},
        // Section 0 ends at 75 + 40 + 5 + 10 = 130; section 1's header takes 20.
        {{1, 1}, {65, 155, 50, 40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ns::toString(frameOf(c.path)), ns::toString(c.frame)) << c.path.toString();
    auto header = collection->layoutAttributesForSupplementaryElementOfKind(ns::CollectionElementKindSectionHeader,
                                                                            IndexPath{1, 0});
    ASSERT_TRUE(header);
    EXPECT_EQ(ns::toString(header->frame), ns::toString(ns::Rect(0, 130, 300, 20)));
    // The document grows to the content: 130 + 20 + 5 + 40 + 5 + 10.
    EXPECT_EQ(collection->frame().size, ns::Size(300, 210));
    // Headers and footers in view have their views.
    EXPECT_NE(collection->supplementaryViewForElementKind(ns::CollectionElementKindSectionHeader, IndexPath{0, 0}),
              nullptr);
    EXPECT_NE(collection->supplementaryViewForElementKind(ns::CollectionElementKindSectionFooter, IndexPath{0, 0}),
              nullptr);

    // The live layout is changed with no reload in between, so the frames read below also show
    // that the setters alone make it compute anew.
    flow->setScrollDirection(ns::CollectionViewScrollDirection::Horizontal);
    flow->setHeaderReferenceSize({20, 0});
    flow->setFooterReferenceSize({0, 0});
    flow->setSectionInset({0, 0, 0, 0});
    flow->setItemSize({40, 50});
    // Sideways, items fill columns of 200: three 50-point items, 75 apart.
    EXPECT_EQ(ns::toString(frameOf({0, 2})), ns::toString(ns::Rect(20, 150, 40, 50)));
    // Item 3 opens the second column: 20 for the header, 40 for the first column and 10 for the
    // line spacing make 70.
    EXPECT_EQ(ns::toString(frameOf({0, 3})), ns::toString(ns::Rect(70, 0, 40, 50)));
    // Section 0's seven items need three columns, at 20, 70 and 120. The last ends at 160, and
    // section 1's header adds 20, giving 180.
    EXPECT_EQ(ns::toString(frameOf({1, 0})), ns::toString(ns::Rect(180, 0, 40, 50)));
}

TEST_F(CollectionViewTest, OnlyItemsInViewLiveAndScrollingReusesThem)
{
    flow->setMinimumLineSpacing(10);
    flow->setMinimumInteritemSpacing(10);
    load({1000});
    // Rows of five, 50 apart: rows 0-3 meet the 200-point view.
    EXPECT_EQ(collection->visibleItems().size(), 20u);
    // Row 4 starts at y 200, exactly on the lower edge of the view, and touching the edge does not
    // count as being in view.
    EXPECT_EQ(made, 20);
    ASSERT_NE(collection->itemAtIndexPath({0, 19}), nullptr);
    EXPECT_EQ(collection->itemAtIndexPath({0, 19})->representedObject().stringValue(), IndexPath({0, 19}).toString());
    EXPECT_EQ(collection->itemAtIndexPath({0, 20}), nullptr);
    EXPECT_EQ(collection->frame().size.height, 200.0 * 50 - 10);

    scrollTo(5000);  // rows 100-103
    const IndexPathSet paths = collection->indexPathsForVisibleItems();
    ASSERT_EQ(paths.size(), 20u);
    EXPECT_EQ(*paths.begin(), IndexPath({0, 500}));
    EXPECT_EQ(made, 20) << "items that left the view are reused";
    auto* item = dynamic_cast<CountingItem*>(collection->itemAtIndexPath({0, 500}));
    ASSERT_NE(item, nullptr);
    // Rows 0-3 and rows 100-103 share nothing, so all 20 items went through the pool exactly once
    // and none is left in it.
    EXPECT_EQ(item->reused, 1);
    EXPECT_EQ(item->collectionView(), collection.get());
    EXPECT_EQ(item->view()->superview(), collection.get());
    EXPECT_EQ(ns::toString(item->view()->frame()), ns::toString(ns::Rect(0, 5000, 50, 40)));
    EXPECT_EQ(collection->pooledItemCount(), 0u);

    // Half a row scrolled: five more items show, from new stock.
    scrollTo(5020);
    // The view now spans 5020 to 5220. Row 100 still reaches down to 5040 and row 104 starts at
    // 5200, so five rows meet it.
    EXPECT_EQ(collection->visibleItems().size(), 25u);
    EXPECT_LE(made, 25);
    scrollTo(0);
    EXPECT_EQ(collection->visibleItems().size(), 20u);
    // Every item made is either on show or in the pool; a smaller sum would mean that items were
    // dropped instead of kept for reuse.
    EXPECT_EQ(collection->visibleItems().size() + collection->pooledItemCount(), size_t(made));

    std::vector<std::string> errors;
    // setSink returns the sink it replaces. It is put back before `errors` goes out of scope,
    // because the lambda holds a reference to that local.
    auto previous = ns::Log::setSink([&](const ns::LogLine& line) { errors.push_back(line.message); });
    EXPECT_EQ(collection->makeItemWithIdentifier("unknown", {0, 0}), nullptr);
    ns::Log::setSink(previous);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CollectionViewTest, DelegateSizesMakeGreedyRowsAndRectQueriesMatchAScanOfEveryItem)
{
    flow->setMinimumInteritemSpacing(10);
    flow->setMinimumLineSpacing(5);
    source->sizes = {{100, 30}, {120, 50}, {60, 20}, {250, 40}, {30, 30}};
    // The empty section in the middle must add no items and must not stop the query from reaching
    // section 2.
    load({3, 0, 400});
    // Row 1 of section 0: 100 and 120 fit (230 + 10 + 60 > 300 is false: 60
    // fits too); full rows spread their spare room, so the last item ends at
    // the edge.
    EXPECT_EQ(ns::toString(frameOf({0, 0})), ns::toString(ns::Rect(0, 10, 100, 30)));
    // The row is as tall as its tallest item, 50, and shorter items are centred in it: a height of
    // 20 gives y = (50 - 20) / 2 = 15. Its x is 100 + 10 + 120 + 10 = 240.
    EXPECT_EQ(ns::toString(frameOf({0, 2})), ns::toString(ns::Rect(240, 15, 60, 20))) << "last row keeps the minimum";

    // A fixed seed repeats the same rectangles on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        // In section 2 five items take two rows, 50 + 5 + 40 + 5 = 100 points, so the content ends
        // near y 8045. Tops can reach 8999, so a rectangle may lie past the end and match nothing;
        // widths and heights may also be 0.
        const ns::Rect rect(double(random() % 300), double(random() % 9000), double(random() % 200),
                            double(random() % 400));
        std::vector<IndexPath> expected;
        for (size_t s = 0; s < source->counts.size(); ++s) {
            for (size_t i = 0; i < source->counts[s]; ++i) {
                if (ns::intersectsRect(frameOf({s, i}), rect))
                    expected.push_back({s, i});
            }
        }
        std::vector<IndexPath> found;
        for (const auto& attributes : flow->layoutAttributesForElementsInRect(rect)) {
            if (attributes.category == ns::CollectionElementCategory::Item)
                found.push_back(attributes.indexPath);
        }
        // Comparing vectors checks order as well as membership: the query has to return items in
        // ascending path order, each one once.
        EXPECT_EQ(found, expected) << ns::toString(rect);
    }
}

TEST_F(CollectionViewTest, IndexPathAtPointFindsTheItemUnderIt)
{
    flow->setMinimumInteritemSpacing(10);
    flow->setMinimumLineSpacing(10);
    flow->setHeaderReferenceSize({0, 20});
    load({12});
    struct Case {
        ns::Point point;
        std::optional<IndexPath> path;
    };
    // Full rows spread the spare room: five 50-point items in 300 leave gaps of 12.5, so item 6
    // starts at x 62.5 and holds (63, 71). Right edges are outside a frame, hence nothing at x 50
    // or x 300. Item 11 ends the short last row, which leaves (200, 125) empty.
    const Case cases[] = {
        {{1, 21}, IndexPath{0, 0}},    {{49, 59}, IndexPath{0, 0}},   {{50, 30}, std::nullopt},
        {{300, 30}, std::nullopt},    {{10, 10}, std::nullopt},      {{63, 71}, IndexPath{0, 6}},
        {{290, 100}, IndexPath{0, 9}}, {{10, 121}, IndexPath{0, 10}}, {{200, 125}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(collection->indexPathForItemAtPoint(c.point), c.path) << ns::toString(c.point);
}

TEST_F(CollectionViewTest, ClicksSelectByIndexPathAskingTheDelegate)
{
    collection->setSelectable(true);
    collection->setAllowsMultipleSelection(true);
    load({3, 10});
    // This plain click also sets the anchor from which the Shift click below extends.
    clickItem({0, 1});
    EXPECT_EQ(selection(), "0.1");
    EXPECT_EQ(window->firstResponder(), collection.get());
    ASSERT_NE(collection->itemAtIndexPath({0, 1}), nullptr);
    EXPECT_TRUE(collection->itemAtIndexPath({0, 1})->isSelected());
    EXPECT_EQ(collection->itemAtIndexPath({0, 1})->highlightState(), ns::CollectionViewItemHighlightState::None);

    clickItem({1, 2}, ns::EventModifier::Shift);  // from the anchor, across the section break
    EXPECT_EQ(selection(), "0.1 0.2 1.0 1.1 1.2");
    clickItem({1, 1}, ns::EventModifier::Command);  // toggles one
    EXPECT_EQ(selection(), "0.1 0.2 1.0 1.2");
    clickItem({1, 4}, ns::EventModifier::Command);
    EXPECT_EQ(selection(), "0.1 0.2 1.0 1.2 1.4");
    clickItem({0, 0});  // a plain click keeps only the clicked item
    EXPECT_EQ(selection(), "0.0");
    // The delegate is asked before the old selection is dropped. Were it the other way round,
    // refusing 0.2 would leave nothing selected and put a "deselect 0.0" in the log at this point.
    source->refused = {{0, 2}};
    clickItem({0, 2});  // refused: nothing changes
    EXPECT_EQ(selection(), "0.0");
    click({290, 190});  // empty space clears
    EXPECT_EQ(selection(), "");
    EXPECT_FALSE(collection->itemAtIndexPath({0, 0})->isSelected());

    // The delegate hears differences only: the Shift click reports four paths and not 0.1, which
    // was already selected. When a plain click replaces a selection, the deselection is reported
    // before the new selection.
    const std::vector<std::string> expected = {
        "select 0.1",     "select 0.2 1.0 1.1 1.2", "deselect 1.1", "select 1.4",
        "deselect 0.1 0.2 1.0 1.2 1.4", "select 0.0", "deselect 0.0",
    };
    EXPECT_EQ(source->log, expected);
}

TEST_F(CollectionViewTest, SelectionRulesLimitWhatClicksDo)
{
    load({6});
    clickItem({0, 1});
    EXPECT_EQ(selection(), "") << "not selectable by default";

    collection->setSelectable(true);
    clickItem({0, 1});
    clickItem({0, 3}, ns::EventModifier::Command);  // single selection: a plain choice
    EXPECT_EQ(selection(), "0.3");
    collection->setAllowsEmptySelection(false);
    click({290, 190});
    EXPECT_EQ(selection(), "0.3") << "the last selected item stays";

    // From code: no delegate calls, and nothing that names no item.
    source->log.clear();
    // Section 0 has six items and there is no section 3, so 0.9 and 3.0 are dropped. Two items
    // stay selected although multiple selection is off: that rule limits clicks, not this setter.
    collection->setSelectionIndexPaths({{0, 0}, {0, 5}, {0, 9}, {3, 0}});
    EXPECT_EQ(selection(), "0.0 0.5");
    EXPECT_TRUE(source->log.empty());
    EXPECT_TRUE(collection->selectionIndexes().contains(5));
}

TEST_F(CollectionViewTest, ArrowKeysMoveAndExtendTheSelectionAndScrollItIntoView)
{
    flow->setMinimumInteritemSpacing(10);
    flow->setMinimumLineSpacing(10);
    collection->setSelectable(true);
    collection->setAllowsMultipleSelection(true);
    load({40});
    // Key events sent to the window go to its first responder, so the collection has to hold that
    // place before any key is sent.
    ASSERT_TRUE(window->makeFirstResponder(collection.get()));
    struct Step {
        uint16_t key;
        uint64_t modifiers;
        const char* selection;
    };
    // Rows hold five items, so Down adds 5 and Left or Right moves by 1 in item order. With Shift
    // the anchor stays at 0.4 while the other end moves, which is why the last Left shrinks the
    // range instead of extending it to 0.3.
    const Step steps[] = {
        {ns::KeyCode::DownArrow, 0, "0.0"},  // nothing selected: the first item
        {ns::KeyCode::RightArrow, 0, "0.1"},
        {ns::KeyCode::DownArrow, 0, "0.6"},  // the same column, a row down
        {ns::KeyCode::LeftArrow, 0, "0.5"},
        {ns::KeyCode::LeftArrow, 0, "0.4"},  // back across the row break
        {ns::KeyCode::UpArrow, 0, "0.4"},    // no row above the first
        {ns::KeyCode::RightArrow, ns::EventModifier::Shift, "0.4 0.5"},
        {ns::KeyCode::RightArrow, ns::EventModifier::Shift, "0.4 0.5 0.6"},
        {ns::KeyCode::LeftArrow, ns::EventModifier::Shift, "0.4 0.5"},
    };
    for (const Step& step : steps) {
        key(step.key, step.modifiers);
        EXPECT_EQ(selection(), step.selection) << "key " << step.key;
    }
    // Plain arrows go on from the moving end of the range, 0.5, not from its anchor: 5 + 6 * 5 =
    // 35. Starting at 0.4 would end at 0.34.
    for (int i = 0; i < 6; ++i)
        key(ns::KeyCode::DownArrow);
    EXPECT_EQ(selection(), "0.35");
    // Row 7 (y 350 to 390) shows at the bottom of the 200-point view.
    EXPECT_EQ(scroll->contentView()->bounds().origin.y, 190);
    key(ns::KeyCode::DownArrow);
    EXPECT_EQ(selection(), "0.35") << "no row below the last";
    key(0, ns::EventModifier::Command, "a");
    EXPECT_EQ(collection->selectionIndexPaths().size(), 40u);
}

TEST_F(CollectionViewTest, UpdatesKeepTheSelectionAndLiveItemsOnTheirElements)
{
    collection->setSelectable(true);
    collection->setAllowsMultipleSelection(true);
    load({10, 4});
    collection->setSelectionIndexPaths({{0, 2}, {0, 5}, {1, 3}});
    ns::CollectionViewItem* itemTwo = collection->itemAtIndexPath({0, 2});
    ASSERT_NE(itemTwo, nullptr);
    const int askedBefore = source->asked;

    // The totals stay the same, but the counts must already hold the state after the batch when
    // the changes are applied.
    source->counts = {10, 4};  // one in, one out
    collection->performBatchUpdates([&] {
        // Within a batch, deletions name the old positions and insertions the new ones. Old 0.5
        // drops to 0.4 when 0.3 goes, then returns to 0.5 behind the new first item; old 0.2 lies
        // before the deletion and only moves up, to 0.3.
        collection->deleteItemsAtIndexPaths({{0, 3}});
        collection->insertItemsAtIndexPaths({{0, 0}});
    });
    EXPECT_EQ(selection(), "0.3 0.5 1.3");
    EXPECT_EQ(collection->itemAtIndexPath({0, 3}), itemTwo) << "the live item moved with its element";
    EXPECT_TRUE(itemTwo->isSelected());

    // A move leaves the counts as they are, so it needs no change to the source. Selected 0.5 goes
    // to the front and pushes selected 0.3 to 0.4.
    collection->moveItemAtIndexPath({0, 5}, {0, 0});
    source->counts = {9, 4};
    collection->deleteItemsAtIndexPaths({{0, 9}});
    EXPECT_EQ(selection(), "0.0 0.4 1.3");

    source->counts = {5, 9, 4};
    collection->insertSections(ns::IndexSet(0));
    EXPECT_EQ(selection(), "1.0 1.4 2.3");
    // Section 1 held 1.0 and 1.4, which go with it, while 2.3 moves down to 1.3.
    source->counts = {5, 4};
    collection->deleteSections(ns::IndexSet(1));
    EXPECT_EQ(selection(), "1.3");
    EXPECT_GT(source->asked, askedBefore);

    // Counts that disagree with the changes: an error, and a full reload.
    std::vector<std::string> errors;
    auto previous = ns::Log::setSink([&](const ns::LogLine& line) { errors.push_back(line.message); });
    // One insertion into four items makes 5, but the source now reports 9. The collection logs the
    // mismatch and takes the source's figure.
    source->counts = {5, 9};
    collection->insertItemsAtIndexPaths({{1, 0}});
    ns::Log::setSink(previous);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(collection->numberOfItemsInSection(1), 9u);
    // After the full reload the path is kept as it was; the rejected insertion does not shift it
    // to 1.4.
    EXPECT_EQ(selection(), "1.3");
}

TEST_F(CollectionViewTest, MovesAcrossSectionsCarryTheSelection)
{
    load({3, 3, 2});
    struct Case {
        const char* name;
        std::function<void()> update;
        std::vector<size_t> counts;
        const char* selection;
    };
    // Each case starts from the selection 0.1 1.0 1.2 2.1.
    const Case cases[] = {
        {"item to another section", [&] { collection->moveItemAtIndexPath({0, 1}, {2, 0}); }, {2, 3, 3}, "1.0 1.2 2.0 2.2"},
        {"section to the front", [&] { collection->moveSection(2, 0); }, {2, 3, 3}, "0.1 1.1 2.0 2.2"},
        {"delete and insert sections", [&] {
             // The deletion names old section 1 and the range inserts new sections 0 and 1. Old
             // section 0 therefore becomes 2 and old section 2 becomes 3, while 1.0 and 1.2 vanish
             // with their section.
             collection->deleteSections(ns::IndexSet(1));
             collection->insertSections(ns::IndexSet(ns::Range{0, 2}));
         }, {1, 1, 3, 2}, "2.1 3.1"},
        {"delete past the end", [&] { collection->deleteItemsAtIndexPaths({{0, 7}}); }, {2, 3, 2},
         "0.1 1.0 1.2 2.1"},
    };
    for (const Case& c : cases) {
        source->counts = {3, 3, 2};
        collection->reloadData();
        // Selection set from code works here although the collection was never made selectable;
        // that flag restricts the user's clicks only.
        collection->setSelectionIndexPaths({{0, 1}, {1, 0}, {1, 2}, {2, 1}});
        source->counts = c.counts;
        std::vector<std::string> errors;
        auto previous = ns::Log::setSink([&](const ns::LogLine& line) { errors.push_back(line.message); });
        collection->performBatchUpdates(c.update);
        ns::Log::setSink(previous);
        EXPECT_EQ(selection(), c.selection) << c.name;
        // The check depends on the case's name: just the case called "delete past the end" may log
        // errors, and it must. Renaming that case means changing the string here too.
        EXPECT_EQ(errors.empty(), std::string(c.name) != "delete past the end") << c.name;
    }
}

TEST_F(CollectionViewTest, SidewaysFlowTurnsTheArrowKeys)
{
    flow->setScrollDirection(ns::CollectionViewScrollDirection::Horizontal);
    flow->setMinimumInteritemSpacing(10);
    flow->setMinimumLineSpacing(10);
    collection->setSelectable(true);
    load({20});  // columns of four 40-point items, 60 apart
    ASSERT_TRUE(window->makeFirstResponder(collection.get()));
    collection->setSelectionIndexPaths({{0, 5}});
    // Down and Up now step by one within a column, and Right and Left jump a whole column: from
    // 0.6, Right gives 6 + 4 = 10. The last Left has no column to go to and leaves 0.1 selected.
    const std::pair<uint16_t, const char*> steps[] = {
        {ns::KeyCode::DownArrow, "0.6"},  {ns::KeyCode::RightArrow, "0.10"}, {ns::KeyCode::UpArrow, "0.9"},
        {ns::KeyCode::LeftArrow, "0.5"},  {ns::KeyCode::LeftArrow, "0.1"},   {ns::KeyCode::LeftArrow, "0.1"},
    };
    for (const auto& [code, expected] : steps) {
        key(code);
        EXPECT_EQ(selection(), expected) << "key " << code;
    }
}

// A source may take back the pooled item it wants (prepared for reuse, out
// of the pool), or none; an unknown identifier has none.
TEST_F(CollectionViewTest, APooledItemIsTakenBackByWhatItShowed)
{
    load({3});
    // Plain pointers, which stay usable after the items leave the screen because the pool keeps
    // the items alive.
    std::map<std::string, ns::CollectionViewItem*> shown;
    for (ns::CollectionViewItem* item : collection->visibleItems())
        shown[item->representedObject().toString()] = item;
    ASSERT_EQ(shown.size(), 3u);
    const std::string second = IndexPath{0, 1}.toString();
    ASSERT_TRUE(shown.count(second));
    load({0});
    ASSERT_EQ(collection->pooledItemCount(), 3u);
    auto showing = [](const std::string& text) {
        // The text is copied into the returned lambda; a reference would dangle once showing()
        // returns. Matching works because a pooled item still carries the represented object it
        // last showed.
        return [text](const ns::CollectionViewItem& item) { return item.representedObject().toString() == text; };
    };
    EXPECT_EQ(collection->takePooledItem("cell", showing(IndexPath{0, 9}.toString())), nullptr);
    EXPECT_EQ(collection->takePooledItem("other", showing(second)), nullptr);
    EXPECT_EQ(collection->pooledItemCount(), 3u);
    const int reusedBefore = static_cast<CountingItem*>(shown[second])->reused;
    // Taking an item by its content prepares it for reuse just as makeItemWithIdentifier does,
    // hence one more in `reused`.
    ns::Ref<ns::CollectionViewItem> taken = collection->takePooledItem("cell", showing(second));
    EXPECT_EQ(taken.get(), shown[second]);
    EXPECT_EQ(static_cast<CountingItem*>(taken.get())->reused, reusedBefore + 1);
    EXPECT_EQ(collection->pooledItemCount(), 2u);
    EXPECT_EQ(collection->takePooledItem("cell", showing(second)), nullptr) << "taken once";
    // The others still come out of the pool, the last put back first.
    ns::Ref<ns::CollectionViewItem> next = collection->makeItemWithIdentifier("cell", {0, 0});
    const ns::CollectionViewItem* first = shown[IndexPath{0, 0}.toString()];
    const ns::CollectionViewItem* third = shown[IndexPath{0, 2}.toString()];
    EXPECT_TRUE(next.get() == first || next.get() == third);
    EXPECT_EQ(collection->pooledItemCount(), 1u);
}

TEST_F(CollectionViewTest, ReloadsMakeItemsAfreshFromThePool)
{
    load({30});
    const size_t live = collection->visibleItems().size();
    int asked = source->asked;
    collection->reloadItemsAtIndexPaths({{0, 2}});
    // Only the named item is asked for again. Its old item is pooled before the new one is
    // requested; otherwise the later check that `made` still equals the live count would fail.
    EXPECT_EQ(source->asked, asked + 1);
    asked = source->asked;
    collection->reloadData();
    EXPECT_EQ(source->asked, asked + int(live));
    EXPECT_EQ(size_t(made), live) << "a reload takes its items from the pool";

    // Items shown again keep their views in the window; those no longer
    // shown leave it; the delegate hears each end and each display.
    auto moves = [&] {
        // Adds up the window moves of all shown views. An unchanged sum across a reload means that
        // no view was taken out of the window and put back.
        int total = 0;
        for (ns::CollectionViewItem* item : collection->visibleItems())
            total += static_cast<WindowMoveCounter*>(item->view())->moves;
        return total;
    };
    const int movesBefore = moves();
    // Records which item stood where, to show that a reload gives each place its own item back
    // rather than any one from the pool.
    std::map<IndexPath, ns::CollectionViewItem*> placed;
    for (const IndexPath& path : collection->indexPathsForVisibleItems())
        placed[path] = collection->itemAtIndexPath(path);
    source->displayed = source->ended = 0;
    collection->reloadData();
    EXPECT_EQ(moves(), movesBefore);
    for (const auto& [path, item] : placed)
        EXPECT_EQ(collection->itemAtIndexPath(path), item) << "each place gets back its own item: " << path.toString();
    EXPECT_EQ(source->ended, int(live));
    EXPECT_EQ(source->displayed, int(live));
    std::vector<ns::View*> shownBefore;
    for (ns::CollectionViewItem* item : collection->visibleItems())
        shownBefore.push_back(item->view());
    source->counts = {2};
    source->displayed = 0;
    collection->reloadData();
    ASSERT_EQ(collection->visibleItems().size(), 2u);
    EXPECT_EQ(source->displayed, 2);
    size_t inWindow = 0;
    // These views are read after their items have left the screen, so the test relies on pooled
    // items keeping their views alive.
    for (ns::View* view : shownBefore)
        inWindow += view->window() != nullptr;
    EXPECT_EQ(inWindow, 2u);
    EXPECT_EQ(collection->subviews().size(), 2u);
    source->counts = {30};
    collection->reloadData();

    // Reloading a section reads its count again and drops its selection.
    source->counts = {3, 4};
    collection->reloadData();
    collection->setSelectionIndexPaths({{0, 1}, {1, 1}});
    source->counts = {3, 2};
    asked = source->asked;
    // Path 1.1 would still be valid with two items left, so its loss comes from reloading the
    // section, not from the smaller count. Section 0 keeps its selection and its items.
    collection->reloadSections(ns::IndexSet(1));
    EXPECT_EQ(collection->numberOfItemsInSection(1), 2u);
    EXPECT_EQ(selection(), "0.1");
    EXPECT_EQ(source->asked, asked + 2) << "only the section's items are made again";
    bool finished = false;
    // An empty update function is accepted. The completion does not run inside the call but on a
    // later turn of the main run loop, which is why `finished` is checked before and after the
    // loop runs.
    collection->performBatchUpdates({}, [&](bool done) { finished = done; });
    EXPECT_FALSE(finished);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(finished);
}

TEST_F(CollectionViewTest, ScrollToItemsPlacesThemAsAsked)
{
    flow->setMinimumLineSpacing(10);
    flow->setMinimumInteritemSpacing(10);
    load({1000});  // row r at 50 r
    namespace P = ns::CollectionViewScrollPosition;
    struct Case {
        double from;
        IndexPath path;
        unsigned position;
        double origin;
    };
    // Item 100 is in row 20, from y 1000 to 1040. Bottom gives 1040 - 200 = 840 and centring 1000
    // - (200 - 40) / 2 = 920. The document is 9990 tall, so no origin can pass 9990 - 200 = 9790,
    // though row 199 starts at 9950.
    const Case cases[] = {
        {0, {0, 100}, P::Top, 1000},
        {0, {0, 100}, P::Bottom, 840},
        {0, {0, 100}, P::CenteredVertically, 920},
        {0, {0, 100}, P::None, 840},    // below: least scroll
        {2000, {0, 100}, P::None, 1000},  // above
        {900, {0, 100}, P::None, 900},  // in view: stays
        {0, {0, 999}, P::Top, 9790},    // clamped to the end
    };
    for (const Case& c : cases) {
        scrollTo(c.from);
        collection->scrollToItemsAtIndexPaths({c.path}, c.position);
        EXPECT_EQ(scroll->contentView()->bounds().origin.y, c.origin) << c.path.toString() << " " << c.position;
        // The target has to have a live item as soon as the scroll returns, without a separate
        // layout pass.
        EXPECT_NE(collection->itemAtIndexPath(c.path), nullptr);
    }
}

// The older way: content objects, one item each, in a grid.
class TileGrid : public ns::CollectionView {
public:
    using CollectionView::CollectionView;
    // Strings get a tile; other objects none.
    ns::Ref<ns::CollectionViewItem> newItemForRepresentedObject(const ns::Value& object) override
    {
        // A null result means the object has no item, yet it still takes up its index and its
        // place in the grid.
        if (!object.isString())
            return nullptr;
        return CollectionView::newItemForRepresentedObject(object);
    }
};

TEST_F(CollectionViewTest, ContentGridMakesAnItemPerObjectInColumnsFromTheItemSizes)
{
    auto grid = ns::make<TileGrid>(ns::Rect(0, 0, 300, 200));
    scroll->setDocumentView(grid);
    grid->setMinItemSize({34, 34});
    grid->setMaxItemSize({34, 34});
    grid->setMaxNumberOfColumns(8);
    ns::Array content;
    // Object 3 is a number, the one entry for which TileGrid makes no tile.
    for (int i = 0; i < 20; ++i)
        content.push_back(i == 3 ? ns::Value(3) : ns::Value("e" + std::to_string(i)));
    grid->setContent(content);
    ASSERT_NE(grid->itemAtIndex(0), nullptr);
    EXPECT_EQ(grid->itemAtIndex(3), nullptr);
    EXPECT_EQ(grid->itemAtIndex(19)->representedObject().stringValue(), "e19");
    EXPECT_EQ(grid->itemAtIndex(20), nullptr);
    EXPECT_EQ(grid->visibleItems().size(), 19u);
    // Eight columns of 34; the spare 28 points widen the gaps by 4.
    struct Case {
        size_t index;
        ns::Rect frame;
    };
    // Tiles are 34 + 4 = 38 apart. Index 19 is row 2, column 3, so x is 3 * 38 = 114 and y is 2 *
    // 34 = 68. Index 20 is past the end and gets an empty rectangle.
    const Case cases[] = {{0, {0, 0, 34, 34}}, {1, {38, 0, 34, 34}}, {7, {266, 0, 34, 34}}, {8, {0, 34, 34, 34}},
                          {19, {114, 68, 34, 34}}, {20, {0, 0, 0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(ns::toString(grid->frameForItemAtIndex(c.index)), ns::toString(c.frame)) << c.index;
    EXPECT_EQ(ns::toString(grid->itemAtIndex(19)->view()->frame()), ns::toString(ns::Rect(114, 68, 34, 34)));

    // Without a column limit, as many minimum tiles as fit, widened up to the maximum.
    grid->setMaxNumberOfColumns(0);
    grid->setMaxItemSize({40, 34});
    auto* layout = dynamic_cast<ns::CollectionViewGridLayout*>(grid->collectionViewLayout());
    ASSERT_NE(layout, nullptr);
    // Eight 34-point tiles take 272 of the 300 points and a ninth would need 306. Eight columns
    // then widen to 300 / 8 = 37.5, still under the maximum of 40.
    EXPECT_EQ(grid->frameForItemAtIndex(1).size, ns::Size(37.5, 34));
    EXPECT_EQ(layout->numberOfColumns(), 8u);
    // Two rows of eight place indexes 0 to 15, so index 16 is the first without a place.
    grid->setMaxNumberOfRows(2);
    EXPECT_EQ(ns::toString(grid->frameForItemAtIndex(16)), ns::toString(ns::Rect())) << "past the last row";
    // Frame queries answer from the layout at once, but the tiles' views are checked only after
    // this pass has placed them or taken them out.
    grid->layoutSubtreeIfNeeded();
    // The item past the row limit still exists; only its view has been taken out of the grid.
    EXPECT_EQ(grid->itemAtIndex(16)->view()->superview(), nullptr);
    EXPECT_EQ(grid->itemAtIndex(15)->view()->superview(), grid.get());
    EXPECT_EQ(ns::toString(grid->itemAtIndex(15)->view()->frame()), ns::toString(grid->frameForItemAtIndex(15)));

    // Selection by index, and a click selects a tile.
    grid->setSelectable(true);
    grid->setSelectionIndexes(ns::IndexSet(2));
    EXPECT_TRUE(grid->itemAtIndex(2)->isSelected());
    // The grid is now the scroll view's document, so the point has to be converted from the grid
    // and not from the fixture's collection.
    click(ns::center(grid->frameForItemAtIndex(5)), 0, grid.get());
    EXPECT_TRUE(grid->selectionIndexes().contains(5));
    EXPECT_FALSE(grid->itemAtIndex(2)->isSelected());

    grid->setContent({});
    EXPECT_TRUE(grid->visibleItems().empty());
    EXPECT_TRUE(grid->selectionIndexes().empty());
}

} // namespace

namespace {

// The item under a point comes from the grid's row and column, and is the
// one a scan of every frame finds, at edges, in gaps and outside, whatever
// the margins, spacings, row limit and sections.
TEST_F(CollectionViewTest, GridItemAtPointIsTheFirstFrameThatHoldsIt)
{
    struct Case {
        const char* name;
        ns::EdgeInsets margins;
        double interitem, line;
        size_t maxRows;
        std::vector<size_t> counts;
    };
    // A row limit of 0 means none. With the limit of 2, the 296 points between the margins hold
    // six tiles (255 points; seven need 298), so 12 of the 40 items get a place. In the last case
    // rows are 30 tall but 25 apart, so the point (10, 27) lies in items 0 and 7, and item 0 must
    // win.
    const Case cases[] = {
        {"tight", {}, 0, 0, 0, {23}},
        {"margins and gaps", {7, 5, 3, 9}, 6, 4, 0, {17}},
        {"a row limit", {2, 2, 2, 2}, 3, 3, 2, {40}},
        {"sections run on", {0, 4, 0, 0}, 2, 5, 0, {3, 0, 8}},
        {"overlapping rows", {}, 0, -5, 0, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = ns::make<ns::CollectionViewGridLayout>();
        grid->setMinimumItemSize({40, 30});
        grid->setMaximumItemSize({44, 30});
        grid->setMargins(c.margins);
        grid->setMinimumInteritemSpacing(c.interitem);
        grid->setMinimumLineSpacing(c.line);
        grid->setMaximumNumberOfRows(c.maxRows);
        collection->setCollectionViewLayout(grid);
        load(c.counts);
        std::vector<std::pair<IndexPath, ns::Rect>> frames;
        // Frames are gathered in path order, which makes the first hit of the scan below the
        // lowest path where frames overlap.
        for (size_t s = 0; s < c.counts.size(); ++s)
            for (size_t i = 0; i < c.counts[s]; ++i)
                if (auto attributes = collection->layoutAttributesForItemAtIndexPath(IndexPath{s, i}))
                    frames.emplace_back(IndexPath{s, i}, attributes->frame);
        ASSERT_FALSE(frames.empty());
        size_t hits = 0;
        // Steps of 0.5 are exact in binary, so the points do not drift and fall right on
        // whole-number edges. Starting at -4 and going past x 300 covers points outside the grid
        // too.
        for (double y = -4; y < 260; y += 0.5) {
            for (double x = -4; x < 310; x += 0.5) {
                std::optional<IndexPath> scanned;
                for (const auto& [path, frame] : frames)
                    if (ns::pointInRect(ns::Point(x, y), frame)) {
                        scanned = path;
                        break;
                    }
                hits += scanned.has_value();
                // An ASSERT, so the first wrong point ends the test instead of reporting hundreds
                // of thousands.
                ASSERT_EQ(collection->indexPathForItemAtPoint(ns::Point(x, y)), scanned) << x << ", " << y;
            }
        }
        // Guards against an empty success, where the scan and the lookup agree only because
        // neither finds anything.
        EXPECT_GT(hits, 0u);
    }
    // Turning a floating-point value that is NaN or too large into an integer is undefined in C++,
    // so a lookup that computes a row and column has to rule these out first. They run against the
    // layout left by the last case.
    const double far[] = {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")};
    for (double v : far) {
        EXPECT_EQ(collection->indexPathForItemAtPoint(ns::Point(v, 10)), std::nullopt);
        EXPECT_EQ(collection->indexPathForItemAtPoint(ns::Point(10, v)), std::nullopt);
    }
}

} // namespace
