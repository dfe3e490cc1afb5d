// The tab bar: items, their buttons with badges, the row and the tab view,
// driven in a window by clicks and keys.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLHTabView.h"
#include "main_window/widgets/KLTabButton.h"
#include "main_window/widgets/KLTabItem.h"
#include "main_window/widgets/KLTabItemView.h"
#include "main_window/widgets/KLTabWidgets.h"
#include "main_window/widgets/KLUnreadView.h"

#include "frame/KLViewMgr.h"
#include "frame/KXLoader.h"
#include "phone/KLSIPCallHelper.h"

#include "KCommonUI/KLExtensions.h"

#include "ns/Appearance.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Range.h"
#include "ns/ScreenReader.h"
#include "ns/TextField.h"

#include <string>
#include <variant>
#include <vector>

namespace {

// One log shared by the content managers and the delegate, so a test can check the order of calls
// across both. The static is created on first use and outlives a test, which is why SetUp() clears
// it.
std::vector<std::string>& tabBarLog()
{
    static std::vector<std::string> log;
    return log;
}

// A tab's content manager that logs when it appears and disappears.
class TabBarTestMgr : public KLViewMgr {
public:
    explicit TabBarTestMgr(std::string name) : name_(std::move(name)) {}
    void viewAppear(Completion completion) override
    {
        tabBarLog().push_back(name_ + ".appear");
        KLViewMgr::viewAppear(std::move(completion));
    }
    void viewDisappear(Completion completion) override
    {
        tabBarLog().push_back(name_ + ".disappear");
        KLViewMgr::viewDisappear(std::move(completion));
    }

private:
    std::string name_;
};

// Writes each callback as "what:title", next to the "title.appear" and "title.disappear" entries
// of the managers. The change of item count carries no item, so it is logged as plain "count".
class TabBarTestDelegate : public ns::Object, public KLHTabViewDelegate {
public:
    void tabViewWillShowItem(KLHTabView*, KLTabItem* item) override { log("willShow", item); }
    void tabViewDidShowItem(KLHTabView*, KLTabItem* item) override { log("didShow", item); }
    void tabViewWillDismissItem(KLHTabView*, KLTabItem* item) override { log("willDismiss", item); }
    void tabViewDidDismissItem(KLHTabView*, KLTabItem* item) override { log("didDismiss", item); }
    void tabViewDidChangeNumberOfTabItems() override { tabBarLog().push_back("count"); }

private:
    // Reads the item's text without a check, so the callbacks that come here must carry a real
    // item.
    static void log(const char* what, KLTabItem* item) { tabBarLog().push_back(std::string(what) + ":" + item->text()); }
};

// Puts a 600 x 400 tab view with a row and a logging delegate into the window. The frames expected
// in the tests follow from that size, so changing it means working them out again.
class KLTabBarTest : public widgets_test::WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        tabBarLog().clear();
        tabView = show(ns::make<KLHTabView>(), ns::Rect(0, 0, 600, 400));
        row = ns::make<KLTabWidgets>();
        // The row and the tab view are linked in both directions: the row is told which tab view
        // it drives, then the tab view takes the row in as its widgets.
        row->setTabView(tabView.get());
        tabView->setWidgets(row);
        delegate = ns::make<TabBarTestDelegate>();
        // Passed as a raw pointer; the fixture's own Ref keeps the delegate alive while the test
        // runs.
        tabView->setDelegate(delegate.get());
    }
    void TearDown() override
    {
        // The current appearance and the named images are shared by the whole process, so they are
        // put back here or one test's dark mode or image names would reach the next.
        ns::Appearance::setCurrent(ns::Appearance::aqua());
        ns::Image::clearNamedImages();
        // The shared loader can be null, as a test has to call initPTLoader() to set it up, so it
        // is checked before the helper is taken out.
        if (KXLoader::sharedInstance())
            KXLoader::sharedInstance()->setSipCallHelper(nullptr);
        WidgetsTest::TearDown();
    }

    // Makes an item whose text also names its content manager, so "willShow:Home" and
    // "Home.appear" in the log belong to the same tab. The two icons are separate objects of equal
    // size: tests tell them apart by identity, while the layout stays the same when one replaces
    // the other.
    ns::Ref<KLTabItem> item(const std::string& text)
    {
        auto icon = ns::make<ns::Image>(ns::MakeSize(20, 20));
        auto selectedIcon = ns::make<ns::Image>(ns::MakeSize(20, 20));
        auto tab = KLTabItem::itemWithText(text, nullptr, ns::Color::black(), NSColorHex(0x0E71EB), icon, selectedIcon);
        tab->setContentViewMgr(ns::make<TabBarTestMgr>(text));
        return tab;
    }
    static ns::Ref<ns::Color> NSColorHex(uint32_t rgb) { return ns::Color::fromHex(rgb); }

    // Tabs A, B, C..., the first selected.
    std::vector<ns::Ref<KLTabItem>> setUpTabs(std::vector<std::string> names)
    {
        std::vector<ns::Ref<KLTabItem>> items;
        for (const auto& name : names)
            items.push_back(item(name));
        // Setting the list selects the first item and so logs calls of its own. Clearing the log
        // afterwards lets a test see just what its own steps cause.
        tabView->setTabItems(items);
        tabBarLog().clear();
        return items;
    }
    // Takes the button from the row rather than from the item, so it reflects the row's present
    // order. An index past the end throws from at(); a view of another type gives null.
    KLTabItemView* button(size_t index) const
    {
        return dynamic_cast<KLTabItemView*>(row->arrangedSubviews().at(index).get());
    }
    // One flag per button in row order. The cast is not checked, so the row must hold nothing but
    // KLTabItemView objects.
    std::vector<bool> selectedButtons() const
    {
        std::vector<bool> out;
        for (const auto& view : row->arrangedSubviews())
            out.push_back(dynamic_cast<KLTabItemView*>(view.get())->isSelected());
        return out;
    }
    // Goes through the item's content manager, so it works for items that have one, as those from
    // item() do.
    ns::View* contentOf(const ns::Ref<KLTabItem>& tab) const { return tab->contentViewMgr()->view(); }
    void focusRow()
    {
        // The setting comes before the focus request because the row acts on the space bar only
        // while full keyboard access is on.
        ns::Control::setFullKeyboardAccessEnabled(true);
        // A failed ASSERT leaves just this helper; the calling test carries on and reports its own
        // failures as well.
        ASSERT_TRUE(window->makeFirstResponder(row.get()));
    }
    // Arrow keys on macOS arrive with both of these modifier flags set, so the simulated presses
    // carry them too.
    static constexpr uint64_t kArrowFlags = ns::EventModifier::NumericPad | ns::EventModifier::Function;

    ns::Ref<KLHTabView> tabView;
    ns::Ref<KLTabWidgets> row;
    ns::Ref<TabBarTestDelegate> delegate;
};

TEST_F(KLTabBarTest, TheRowHasOneButtonPerTabAlongTheBottomEdge)
{
    auto tabs = setUpTabs({"Home", "Chat", "Phone"});
    EXPECT_EQ(row->frame(), ns::Rect(0, 0, 600, 60));
    EXPECT_EQ(row->autoresizingMask(), 34u);
    ASSERT_EQ(row->arrangedSubviews().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Three tabs share the 600 width equally: 600 / 3 = 200, giving origins 0, 200 and 400.
        EXPECT_EQ(button(i)->frame(), ns::Rect(200.0 * static_cast<double>(i), 0, 200, 60));
        EXPECT_EQ(button(i)->tag(), static_cast<int64_t>(i));
        EXPECT_EQ(button(i)->target(), row.get());
        // The link must hold both ways: the button knows its item, and the item knows the button
        // that stands for it.
        EXPECT_EQ(button(i)->tabItem(), tabs[i].get());
        EXPECT_EQ(tabs[i]->theItemView(), button(i));
    }
    EXPECT_EQ(selectedButtons(), (std::vector<bool>{true, false, false}));

    // The first tab's view fills the area above the row.
    EXPECT_EQ(tabView->contentRect(), ns::Rect(0, 61, 600, 340));
    EXPECT_EQ(contentOf(tabs[0])->superview(), tabView.get());
    EXPECT_EQ(contentOf(tabs[0])->frame(), ns::Rect(0, 61, 600, 340));
    EXPECT_EQ(contentOf(tabs[0])->autoresizingMask(), 18u);

    // A separator line sits on top of the row.
    auto fills = drawn<ns::DrawOp::FillPath>(*tabView);
    ASSERT_FALSE(fills.empty());
    // The separator has to be the first path the tab view fills, since the check looks at index 0.
    // It lies at y 60, between the row and the content.
    EXPECT_EQ(fills[0].path->shapeDescription(), "rect {{0, 60}, {600, 1}}");
    EXPECT_EQ(fills[0].color->hexString(), "#EDEDF4");

    // The window tree shows the tabs and which is selected.
    const std::string dump = ns::dumpWindow(*window);
    // Looks for parts of the dump rather than comparing it whole, so other views in the window can
    // change without breaking this. The full dump is printed on failure.
    EXPECT_NE(dump.find("KLHTabView frame={{0, 0}, {600, 400}} tabs=3 selected=0"), std::string::npos) << dump;
    EXPECT_NE(dump.find("KLTabItemView frame={{200, 0}, {200, 60}} \"Chat\""), std::string::npos) << dump;
}

TEST_F(KLTabBarTest, TheRowPaintsItsBackgroundOverWhatIsBelow)
{
    setUpTabs({"Home"});
    // Without a background colour the row fills no rectangle at all.
    EXPECT_TRUE(drawn<ns::DrawOp::FillRect>(*row).empty());
    row->setBackgroundColor(ns::Color::fromHex(0xF7F7FA));
    // Uses drawnOps() here because the compositing operation is part of the drawing state, which
    // comes with the whole operation and not with its payload.
    auto fills = drawnOps(*row, ns::DrawOp::Kind::FillRect);
    ASSERT_FALSE(fills.empty());
    const auto& fill = std::get<ns::DrawOp::FillRect>(fills[0].payload);
    EXPECT_EQ(fill.rect, ns::Rect(0, 0, 600, 60));
    EXPECT_EQ(fill.color->hexString(), "#F7F7FA");
    EXPECT_EQ(fills[0].state.operation, ns::CompositingOperation::SourceAtop);
}

TEST_F(KLTabBarTest, TheRowCanLeaveTheTabView)
{
    auto tabs = setUpTabs({"Home", "Chat"});
    tabView->setWidgets(row);  // the same row: nothing changes
    EXPECT_EQ(row->superview(), tabView.get());
    // Taking the row out gives its space back at once: the content rectangle grows to the full 600
    // x 400 and the view already on show is resized to match.
    tabView->setWidgets(nullptr);
    EXPECT_EQ(row->superview(), nullptr);
    EXPECT_EQ(tabView->contentRect(), ns::Rect(0, 0, 600, 400));
    EXPECT_EQ(contentOf(tabs[0])->frame(), ns::Rect(0, 0, 600, 400));
    // Checks each path instead of expecting none, so the tab view may still fill other shapes as
    // long as the separator is gone.
    for (auto& op : drawn<ns::DrawOp::FillPath>(*tabView))
        EXPECT_NE(op.path->shapeDescription(), "rect {{0, 60}, {600, 1}}");
}

TEST_F(KLTabBarTest, ClickingATabSwitchesTheContentInOrder)
{
    auto tabs = setUpTabs({"Home", "Chat", "Phone"});
    window->displayIfNeeded();
    click(*button(2));
    // The old tab is dismissed completely before the new one is shown, and in each half the
    // manager's call falls between the delegate's "will" and "did".
    EXPECT_EQ(tabBarLog(), (std::vector<std::string>{"willDismiss:Home", "Home.disappear", "didDismiss:Home",
                                                     "willShow:Phone", "Phone.appear", "didShow:Phone"}));
    EXPECT_EQ(tabView->indexOfSelectedTabItem(), 2u);
    EXPECT_EQ(selectedButtons(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(contentOf(tabs[0])->superview(), nullptr);
    EXPECT_EQ(contentOf(tabs[2])->superview(), tabView.get());
    EXPECT_EQ(tabView->subviews().size(), 2u);  // the row and the content

    // The selected tab again: nothing at all.
    tabBarLog().clear();
    click(*button(2));
    EXPECT_TRUE(tabBarLog().empty());

    // A disabled tab ignores the click.
    tabs[1]->setEnable(false);
    // The button already exists at this point, so disabling the item has to reach it as well.
    EXPECT_FALSE(button(1)->isEnabled());
    click(*button(1));
    EXPECT_TRUE(tabBarLog().empty());
    EXPECT_EQ(tabView->indexOfSelectedTabItem(), 2u);
}

TEST_F(KLTabBarTest, KeyboardMovesTheSelectionAndWrapsAround)
{
    setUpTabs({"Home", "Chat", "Phone"});
    tabView->selectTabItemAtIndex(2);
    focusRow();
    // Space steps to the right and wraps, so the selection goes from 2 to 0. The arrows then take
    // it to 2, 0 and 1.
    pressKey(ns::KeyCode::Space, " ");
    EXPECT_EQ(tabView->indexOfSelectedTabItem(), 0u);
    pressKey(ns::KeyCode::LeftArrow, "\xEF\x9C\x82", kArrowFlags);
    EXPECT_EQ(tabView->indexOfSelectedTabItem(), 2u);
    EXPECT_EQ(selectedButtons(), (std::vector<bool>{false, false, true}));
    pressKey(ns::KeyCode::RightArrow, "\xEF\x9C\x83", kArrowFlags);
    EXPECT_EQ(tabView->indexOfSelectedTabItem(), 0u);
    pressKey(ns::KeyCode::RightArrow, "\xEF\x9C\x83", kArrowFlags);
    EXPECT_EQ(tabView->indexOfSelectedTabItem(), 1u);

    // Other keys go up the chain; nothing moves.
    pressKey(ns::KeyCode::Return, "\r");
    EXPECT_EQ(tabView->indexOfSelectedTabItem(), 1u);
}

TEST_F(KLTabBarTest, WithoutWrapTheEndsHoldAndNoSelectionStartsAtTheFirst)
{
    setUpTabs({"Home", "Chat", "Phone"});
    // Start index, direction, wrapping and expected index. With three tabs, {0, false, true, 2}
    // steps left from the first and lands on the last, while {0, false, false, 0} stays where it
    // is.
    struct Case {
        size_t from;
        bool right;
        bool wrap;
        size_t to;
    } cases[] = {
        {2, true, false, 2}, {0, false, false, 0}, {2, true, true, 0},
        {0, false, true, 2}, {1, true, false, 2}, {1, false, false, 0},
    };
    for (const auto& c : cases) {
        // Selecting the start index anew keeps the cases independent of each other.
        tabView->selectTabItemAtIndex(c.from);
        row->moveSelectionToNextPositionRight(c.right, c.wrap);
        EXPECT_EQ(tabView->indexOfSelectedTabItem(), c.to) << c.from << (c.right ? " right" : " left");
    }
    tabView->selectTabItem(nullptr);
    EXPECT_EQ(tabView->indexOfSelectedTabItem(), ns::NotFound);
    // With nothing selected the direction does not count: even a step to the left with wrapping
    // gives index 0, not the last tab.
    row->moveSelectionToNextPositionRight(false, true);
    EXPECT_EQ(tabView->indexOfSelectedTabItem(), 0u);
}

TEST_F(KLTabBarTest, FocusFollowsFullKeyboardAccessAndVoiceOver)
{
    setUpTabs({"Home", "Chat"});
    EXPECT_FALSE(row->canBecomeKeyView());
    EXPECT_FALSE(button(0)->canBecomeKeyView());
    // Without the focus setting the space bar does not move the selection.
    row->keyDown(*ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Space, " ", window.get()));
    EXPECT_EQ(tabView->indexOfSelectedTabItem(), 0u);

    ns::Control::setFullKeyboardAccessEnabled(true);
    EXPECT_TRUE(row->canBecomeKeyView());
    // VoiceOver moves the focus stop from the row to the buttons. The row gives up being a key
    // view, so that each tab can be reached and read by itself.
    KLAXHelper::setVoiceOverOn(true);
    EXPECT_FALSE(row->canBecomeKeyView());
    EXPECT_TRUE(button(0)->canBecomeKeyView());

    // The row's ring lies 2 inside its bounds: 600 - 4 = 596 and 60 - 4 = 56. With two tabs a
    // button is 300 wide and its ring lies 5 inside: 300 - 10 = 290 and 60 - 10 = 50.
    EXPECT_EQ(row->focusRingMaskBounds(), ns::Rect(2, 2, 596, 56));
    EXPECT_EQ(button(1)->focusRingMaskBounds(), ns::Rect(5, 5, 290, 50));
}

TEST_F(KLTabBarTest, BadgesShowTheNumberTheRedDotOrTheErrorMark)
{
    auto tabs = setUpTabs({"Home", "Chat", "Phone"});
    KLTabItemView* chat = button(1);
    // Finds the badge among the button's subviews, or gives null when there is none. A button with
    // nothing to report has no badge view, rather than a hidden one.
    auto badgeOf = [](KLTabItemView* view) -> KLUnreadView* {
        for (const auto& sub : view->subviews())
            if (auto* badge = dynamic_cast<KLUnreadView*>(sub.get()))
                return badge;
        return nullptr;
    };
    EXPECT_EQ(badgeOf(chat), nullptr);

    tabs[1]->setBadgeValue(5);
    window->displayIfNeeded();
    // This pointer is used for the checks that follow while value, dot and error change, so the
    // button must update the same badge view and not replace it. Once the badge is gone the
    // pointer is no longer used.
    KLUnreadView* badge = badgeOf(chat);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->style(), KLUnreadView::kStyleCount);
    EXPECT_EQ(badge->unreadCount(), 5u);
    EXPECT_EQ(badge->borderWidth(), 2);
    EXPECT_EQ(badge->borderColor()->hexString(), "#FFFFFF");
    // The icon is at (90, 13) in the 200 x 60 button; the 20 x 18 badge is
    // centred on (110 + 5 - 3, 13 + 4).
    EXPECT_EQ(chat->imageView()->frame(), ns::Rect(90, 13, 20, 20));
    // The title runs the full width and starts 2 below the icon, as 13 + 20 + 2 = 35. The button
    // is flipped, so y grows downwards.
    EXPECT_EQ(chat->textField()->frame(), ns::Rect(0, 35, 200, 13));
    EXPECT_EQ(badge->frame(), ns::Rect(102, 8, 20, 18));
    EXPECT_NE(ns::dumpWindow(*window).find("KLUnreadView frame={{102, 8}, {20, 18}} style=1 \"5\""),
              std::string::npos);

    tabs[1]->setBadgeValue(120);
    window->displayIfNeeded();
    // 120 is shown as "99+", and the wider text widens the badge from 20 to 33. Its left edge is
    // then 115 - 16.5 = 98.5.
    EXPECT_EQ(badge->label(), "99+");
    EXPECT_EQ(badge->frame(), ns::Rect(98.5, 8, 33, 18));  // centred on (110 + 8 - 3, 17)

    // The value is still 120 here, yet the dot takes the place of the number and the badge loses
    // its border.
    tabs[1]->setShowRedDot(true);
    EXPECT_EQ(badge->style(), KLUnreadView::kStyleSmallDot);
    EXPECT_EQ(badge->borderWidth(), 0);
    EXPECT_FALSE(badge->needDrawBorder());
    EXPECT_EQ(badge->frame().size, ns::MakeSize(8, 8));

    // The dot and the value are still set, and the error mark is shown over both.
    tabs[1]->setShowError(true);
    EXPECT_EQ(tabs[1]->effectiveStyle(), KLTabItem::kStyleError);
    EXPECT_EQ(badge->style(), KLUnreadView::kStyleExclamation);
    EXPECT_EQ(badge->borderWidth(), 2);

    // The error, the dot and the number are all turned off before the badge view is expected to
    // go.
    tabs[1]->setShowError(false);
    tabs[1]->setShowRedDot(false);
    tabs[1]->setBadgeValue(0);
    EXPECT_EQ(badgeOf(chat), nullptr);
}

TEST_F(KLTabBarTest, ButtonColoursFollowSelectionPressHoverAndEnabledState)
{
    auto tabs = setUpTabs({"Home", "Chat"});
    window->displayIfNeeded();
    KLTabItemView* home = button(0);
    KLTabItemView* chat = button(1);
    // Gives "none" for a missing or untinted image, so a failed comparison prints something
    // readable instead of reading through null.
    auto tintOf = [](KLTabItemView* view) {
        auto image = view->imageView()->image();
        return image && image->tintColor() ? image->tintColor()->hexString() : std::string("none");
    };

    // Selected: the selected icon and the highlight colour.
    EXPECT_EQ(home->imageView()->image(), tabs[0]->highlightImage());
    EXPECT_EQ(home->textField()->textColor()->hexString(), "#0E71EB");
    // Others: the icon tinted grey.
    EXPECT_EQ(chat->imageView()->image()->baseImage(), tabs[1]->image());
    EXPECT_EQ(tintOf(chat), kl_color::klGrey()->hexString());
    EXPECT_EQ(chat->textField()->textColor()->hexString(), kl_color::klGrey()->hexString());

    app().moveMouseTo(centreOf(*chat));
    EXPECT_TRUE(chat->hovered());
    EXPECT_EQ(tintOf(chat), kl_color::klDark()->hexString());

    // Press and release are posted separately so that the pressed colour can be seen in between;
    // the selection changes once the button is released.
    app().postMouseEvent(ns::EventType::LeftMouseDown, centreOf(*chat));
    EXPECT_EQ(tintOf(chat), kl_color::klBlue()->hexString());
    app().postMouseEvent(ns::EventType::LeftMouseUp, centreOf(*chat));
    EXPECT_TRUE(chat->isSelected());
    EXPECT_EQ(chat->imageView()->image(), tabs[1]->highlightImage());
    EXPECT_EQ(tintOf(home), kl_color::klGrey()->hexString());

    // Disabling halves the button's opacity and leaves its grey tint as it was.
    tabs[0]->setEnable(false);
    EXPECT_EQ(home->alphaValue(), 0.5);
    EXPECT_EQ(tintOf(home), kl_color::klGrey()->hexString());
    tabs[0]->setEnable(true);
    EXPECT_EQ(home->alphaValue(), 1);
}

TEST_F(KLTabBarTest, TheWholeButtonTakesTheClick)
{
    setUpTabs({"Home", "Chat"});
    window->displayIfNeeded();
    KLTabItemView* chat = button(1);
    // hitTest() takes a point in the superview's coordinates, so the centre of the title is
    // converted to the row. The answer must be the button and not the text field under the point.
    ns::Point onTitle = chat->textField()->convertPointToView(ns::center(chat->textField()->bounds()), row.get());
    EXPECT_EQ(chat->hitTest(onTitle), chat);
    EXPECT_EQ(chat->hitTest({-1, 5}), nullptr);
}

TEST_F(KLTabBarTest, TheListKeepsOrMovesTheSelection)
{
    auto tabs = setUpTabs({"Home", "Chat", "Phone"});
    tabView->selectTabItemAtIndex(1);
    tabBarLog().clear();

    // Still listed: kept, without dismissing anything.
    auto extra = item("Contacts");
    // Chat stays selected while its index goes from 1 to 0, so the first button is now the
    // selected one. Only the count is reported, as the content does not change.
    tabView->setTabItems({tabs[1], tabs[2], extra});
    EXPECT_EQ(tabView->selectedTabItem(), tabs[1].get());
    EXPECT_EQ(tabBarLog(), std::vector<std::string>{"count"});
    EXPECT_EQ(row->arrangedSubviews().size(), 3u);
    EXPECT_EQ(selectedButtons(), (std::vector<bool>{true, false, false}));

    // Gone: the first item is selected.
    tabBarLog().clear();
    // Chat is no longer listed, so the switch to the first item runs in full, and the count is
    // reported after it.
    tabView->setTabItems({tabs[2], extra});
    EXPECT_EQ(tabView->selectedTabItem(), tabs[2].get());
    EXPECT_EQ(tabBarLog(), (std::vector<std::string>{"willDismiss:Chat", "Chat.disappear", "didDismiss:Chat",
                                                     "willShow:Phone", "Phone.appear", "didShow:Phone", "count"}));
    // Its button was dropped from the row.
    EXPECT_EQ(tabs[1]->theItemView(), nullptr);

    // Inserting at the count never appends; nil is ignored.
    tabBarLog().clear();
    // The list holds two items, so 2 equals the count and the call has no effect. Use
    // addTabViewItem() to append, as is done below.
    tabView->insertTabViewItem(tabs[0], 2);
    tabView->addTabViewItem(nullptr);
    tabView->removeTabViewItem(nullptr);
    EXPECT_TRUE(tabBarLog().empty());
    tabView->insertTabViewItem(tabs[0], 0);
    tabView->addTabViewItem(tabs[1]);
    EXPECT_EQ(tabView->tabItems(), (std::vector<ns::Ref<KLTabItem>>{tabs[0], tabs[2], extra, tabs[1]}));
    // Inserting in front moves the selected Phone from index 0 to 1; the selection follows the
    // item, not the position.
    EXPECT_EQ(tabView->indexOfSelectedTabItem(), 1u);
    EXPECT_EQ(selectedButtons(), (std::vector<bool>{false, true, false, false}));

    // Removing the selected item leaves it selected but unlisted.
    tabView->removeTabViewItem(tabs[2].get());
    EXPECT_EQ(tabView->indexOfSelectedTabItem(), ns::NotFound);
    EXPECT_EQ(tabView->selectedTabItem(), tabs[2].get());
    // One entry each for the insert, the append and the removal. Taking out the selected item does
    // not dismiss it.
    EXPECT_EQ(tabBarLog(), (std::vector<std::string>{"count", "count", "count"}));

    // An empty list selects nothing.
    tabView->setTabItems({});
    EXPECT_EQ(tabView->selectedTabItem(), nullptr);
    EXPECT_TRUE(row->arrangedSubviews().empty());
}

TEST_F(KLTabBarTest, VoiceOverReadsPositionTitleBadgeAndSelection)
{
    auto tabs = setUpTabs({"Home", "Chat", "Phone", "Meetings", "Contacts"});
    KLAXHelper::setVoiceOverOn(true);
    window->displayIfNeeded();
    click(*button(1));
    tabs[1]->setBadgeValue(3);
    // The position counts from 1, so the button at index 1 reads "2 of 5".
    EXPECT_EQ(button(1)->accessibilityLabel(), "2 of 5");
    // The value is made of the title, then the badge text, then ", selected" where it applies.
    // Home has no badge and is not selected, so its title stands alone.
    EXPECT_EQ(button(1)->accessibilityValue(), "Chat 3 unread, selected");
    EXPECT_EQ(button(0)->accessibilityValue(), "Home");

    tabs[3]->setShowRedDot(true);
    EXPECT_EQ(button(3)->accessibilityValue(), "Meetings received new message");

    // The Phone tab reads the phone's own texts.
    KXLoader::initPTLoader();
    auto sip = ns::make<KLSIPCallHelper>();
    sip->setErrorString("No phone service");
    sip->setUnreadVoiceString("2 missed calls");
    KXLoader::sharedInstance()->setSipCallHelper(sip);
    tabs[2]->setShowError(true);
    EXPECT_EQ(button(2)->accessibilityValue(), "Phone No phone service");
    tabs[2]->setBadgeValue(2);
    // The error is still on, but with a number set the text gives the number followed by the
    // helper's voice string: "Phone", "2", "2 missed calls".
    EXPECT_EQ(button(2)->accessibilityValue(), "Phone 2 2 missed calls");
    tabs[4]->setShowError(true);  // no error text for other tabs
    EXPECT_EQ(button(4)->accessibilityValue(), "Contacts");

    // A button outside a row has no position.
    auto loose = item("Loose")->itemView();
    EXPECT_EQ(loose->accessibilityLabel(), "");
    KXLoader::resetForTesting();
}

TEST_F(KLTabBarTest, WithTheScreenReaderOnTabMovesThroughTheTabsAndEachIsHeard)
{
    auto tabs = setUpTabs({"Home", "Chat", "Phone"});
    tabs[1]->setBadgeValue(3);
    ns::Control::setFullKeyboardAccessEnabled(true);
    KLAXHelper::setVoiceOverOn(true);
    window->displayIfNeeded();
    auto& reader = ns::ScreenReader::shared();
    // Discards what was heard during the setup, so the lines compared below begin with the first
    // Tab press.
    reader.takeHeard();

    // The tabs are elements of the window's tree, each a button.
    ASSERT_EQ(row->arrangedSubviews().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(button(i)->accessibilityParent(), window.get()) << i;

    // Focus goes to Home, on to Chat, and back to Home with Shift. Each stop is heard as two
    // lines, the position and then the value. Tab moves the focus alone, so Home is still read as
    // selected at the end.
    pressKey(ns::KeyCode::Tab, "\t");
    pressKey(ns::KeyCode::Tab, "\t");
    pressKey(ns::KeyCode::Tab, "\t", ns::EventModifier::Shift);
    EXPECT_EQ(reader.heardLines(), (std::vector<std::string>{
                                       "focus AXButton \"1 of 3\"",
                                       "value \"Home, selected\"",
                                       "focus AXButton \"2 of 3\"",
                                       "value \"Chat 3 unread\"",
                                       "focus AXButton \"1 of 3\"",
                                       "value \"Home, selected\"",
                                   }));
}

TEST_F(KLTabBarTest, AppearanceChangeRefreshesTheIcons)
{
    auto tabs = setUpTabs({"Home", "Chat"});
    auto light = ns::make<ns::Image>(ns::MakeSize(20, 20));
    // The two images are tied together by name alone: the dark one has the light one's name with
    // "_Dark" added.
    light->setName("tabbar_test_chat");
    auto dark = ns::make<ns::Image>(ns::MakeSize(20, 20));
    dark->setName("tabbar_test_chat_Dark");
    tabs[1]->setImage(light);
    ns::Appearance::setCurrent(ns::Appearance::darkAqua());
    // The refresh comes after the appearance is changed, since it picks the image for the current
    // one. It starts at the row and must reach the items too: both the item's image and the base
    // of the button's tinted icon become the dark one.
    kl_view::forceUpdateUIImageRecursively(row.get());
    EXPECT_EQ(tabs[1]->image(), dark);
    EXPECT_EQ(button(1)->imageView()->image()->baseImage(), dark);
}

TEST_F(KLTabBarTest, ItemsKeepTheirValuesAndMakeOneButton)
{
    auto tab = item("Chat");
    EXPECT_TRUE(tab->enable());
    EXPECT_EQ(tab->effectiveStyle(), KLTabItem::kStyleNone);
    // Tag, tooltip and enabled state are set before the button exists, so itemView() has to carry
    // them over when it creates it. A second call gives back the same button.
    tab->setTag(7);
    tab->setToolTip("Chat is off");
    tab->setEnable(false);
    auto view = tab->itemView();
    EXPECT_EQ(tab->itemView(), view);
    EXPECT_EQ(view->tag(), 7);
    EXPECT_EQ(view->toolTip(), "Chat is off");
    EXPECT_FALSE(view->isEnabled());
    EXPECT_TRUE(view->textField()->font()->isEqual(ns::Font::systemFont(11).get()));
    EXPECT_EQ(view->textField()->stringValue(), "Chat");
    EXPECT_TRUE(view->isFlipped());

    // A button at the header's size.
    view->setFrame(ns::Rect(0, 0, 72, 50));
    // The icon is centred across the width, (72 - 20) / 2 = 26, and the title again starts 2 below
    // it: 8 + 20 + 2 = 30.
    EXPECT_EQ(view->imageView()->frame(), ns::Rect(26, 8, 20, 20));
    EXPECT_EQ(view->textField()->frame(), ns::Rect(0, 30, 72, 13));
}

TEST(KLTabButtonTest, NeverShowsABadge)
{
    auto button = ns::make<KLTabButton>(ns::Rect(0, 0, 80, 30));
    // Setting a badge text on this button has no effect: it reads back as empty, and the badge
    // rectangle is empty too.
    button->setBadgeString("3");
    EXPECT_EQ(button->badgeString(), "");
    EXPECT_EQ(button->badgeRect(), ns::Rect());
}

} // namespace
