/*
 * Drives a tab view of three tabs with mouse clicks, arrow keys and accessibility presses, and
 * checks which tab is selected and what the delegate was asked and told. The delegate writes each
 * call to a log shared with the fixture, and the tests read and empty that log with take, so each
 * comparison covers only the steps since the last one. Geometry is checked separately, from the
 * rects that the view reports for its tabs. The same rects tell the click tests where to press.
 */
#include "ControlFixture.h"

#include "ns/AccessibilityElement.h"
#include "ns/Font.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TextField.h"
#include "ns/TextView.h"

#include <algorithm>

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Rect;

// Logs the question and the two announcements in the order they arrive. It refuses the tab whose
// label equals refused, which is empty at first, so no labelled tab is turned away until a test
// sets it.
class TabClicks : public ns::Object, public ns::TabViewDelegate {
public:
    explicit TabClicks(Log* log) : log(log) {}
    bool tabViewShouldSelectTabViewItem(ns::TabView*, ns::TabViewItem* item) override
    {
        log->push_back("should " + item->label());
        return item->label() != refused;
    }
    void tabViewWillSelectTabViewItem(ns::TabView*, ns::TabViewItem* item) override
    {
        log->push_back("will " + item->label());
    }
    void tabViewDidSelectTabViewItem(ns::TabView*, ns::TabViewItem* item) override
    {
        log->push_back("did " + item->label());
    }
    // Borrowed from the fixture, which must outlive the delegate.
    Log* log;
    std::string refused;
};

// A settings page of three tabs, 300 x 200, tabs on top.
class TabViewTest : public ControlTest {
protected:
    // The delegate is attached only after the tabs are added, so nothing that happens while the
    // page is built reaches the log.
    void SetUp() override
    {
        ControlTest::SetUp();
        delegate = ns::make<TabClicks>(&log);
        tabs = add(ns::make<ns::TabView>(), Rect(20, 20, 300, 200));
        for (const char* label : {"Audio", "Video", "Screen Share"}) {
            auto item = ns::make<ns::TabViewItem>(ns::Value(label));
            item->setLabel(label);
            item->setView(ns::make<ns::View>());
            tabs->addTabViewItem(item);
        }
        tabs->setDelegate(delegate.get());
    }
    // setDelegate is given a bare pointer, so the fixture holds its own reference to the delegate
    // and lets go of the tab view first.
    void TearDown() override
    {
        tabs = nullptr;
        delegate = nullptr;
        ControlTest::TearDown();
    }
    // Takes the middle of the tab's current rect and converts it to screen coordinates, so clicks
    // follow the layout when the font or tab type changes.
    ns::Point tab(long index) { return onScreen(*tabs, ns::center(tabs->rectOfTabAtIndex(index))); }
    std::string selected() const { return tabs->selectedTabViewItem() ? tabs->selectedTabViewItem()->label() : ""; }
    void pressRight() { key(ns::KeyCode::RightArrow, "\xef\x9c\x83"); }

    ns::Ref<TabClicks> delegate;
    ns::Ref<ns::TabView> tabs;
};

TEST_F(TabViewTest, TabsLieInARowCentredOnTheStripAsWideAsTheirLabels)
{
    const auto font = ns::Font::systemFont(13);
    const double share = font->widthOfString("Screen Share") + 24;
    const Rect first = tabs->rectOfTabAtIndex(0);
    const Rect last = tabs->rectOfTabAtIndex(2);
    // A tab is its label plus 24, but not less than 40, so a label narrower than 16 would still
    // get a tab of 40.
    EXPECT_EQ(first.size.width, std::max(40.0, font->widthOfString("Audio") + 24));
    EXPECT_EQ(last.size.width, share);
    EXPECT_EQ(ns::maxX(tabs->rectOfTabAtIndex(0)), ns::minX(tabs->rectOfTabAtIndex(1)));
    // In a view 300 wide the row is centred when the left margin equals the right one: a row from
    // 50 to 250, for example, sums to 300.
    EXPECT_DOUBLE_EQ(ns::minX(first) + ns::maxX(last), 300);  // centred
    // At the top of an unflipped view, above the content.
    EXPECT_EQ(ns::maxY(first), 200 - 2);
    EXPECT_EQ(ns::minY(first), ns::maxY(tabs->contentRect()));
    EXPECT_NE(drawingOf(*tabs).find("Screen Share"), std::string::npos);

    // Left tabs stack from the top; no tabs, no rects.
    tabs->setTabViewType(ns::TabViewType::LeftTabsBezelBorder);
    // The first tab fills 173 to 198 and the second lies directly below it, at 200 - 2 - 50 = 148
    // with a height of 25, since y grows upwards here.
    EXPECT_EQ(tabs->rectOfTabAtIndex(1), Rect(2, 200 - 2 - 50, 90, 25));
    tabs->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    EXPECT_EQ(tabs->rectOfTabAtIndex(0), Rect());
    EXPECT_EQ(tabs->tabViewItemAtPoint(ns::Point{150, 190}), nullptr);
}

TEST_F(TabViewTest, AClickOnATabSelectsItWhenReleasedOverItAndTheDelegateAgrees)
{
    click(tab(1));
    EXPECT_EQ(selected(), "Video");
    EXPECT_EQ(take(), (Log{"should Video", "will Video", "did Video"}));

    // Pressed on one tab, released on another: nothing.
    press(tab(2));
    // Pressing only marks the tab; the selection waits for the release.
    EXPECT_EQ(tabs->tabViewItemAtIndex(2)->tabState(), ns::TabState::Pressed);
    release(tab(0));
    runFor(1);
    EXPECT_EQ(selected(), "Video");
    EXPECT_EQ(tabs->tabViewItemAtIndex(2)->tabState(), ns::TabState::Background);
    // The delegate was not even asked, because the release fell on a different tab from the press.
    EXPECT_EQ(take(), Log{});

    delegate->refused = "Screen Share";
    click(tab(2));
    EXPECT_EQ(selected(), "Video");
    // A refusal ends the sequence after the question, so neither will nor did follows.
    EXPECT_EQ(take(), Log{"should Screen Share"});

    // A click below the tabs, on the page, selects nothing.
    click(onScreen(*tabs, {150, 50}));
    EXPECT_EQ(take(), Log{});
}

TEST_F(TabViewTest, ArrowKeysMoveBetweenTabsOnceTheTabViewHasFocus)
{
    click(tab(0));
    ASSERT_EQ(window->firstResponder(), tabs.get());
    // Drops what the focusing click logged, so the list below holds only the moves made by keys.
    take();
    pressRight();
    EXPECT_EQ(selected(), "Video");
    pressRight();
    pressRight();  // no further than the last
    EXPECT_EQ(selected(), "Screen Share");
    pressLeft();
    EXPECT_EQ(selected(), "Video");
    // Four key presses but three moves: the extra press at the last tab does not ask the delegate
    // anything.
    EXPECT_EQ(take(), (Log{"should Video", "will Video", "did Video", "should Screen Share", "will Screen Share",
                           "did Screen Share", "should Video", "will Video", "did Video"}));

    // Tabs on the left run downwards.
    tabs->setTabViewType(ns::TabViewType::LeftTabsBezelBorder);
    key(ns::KeyCode::DownArrow, "\xef\x9c\x81");
    EXPECT_EQ(selected(), "Screen Share");

    // Tab is not the tab view's: the window moves the focus on, and a view
    // inside the tab view sends it up the same way.
    auto field = add(ns::make<ns::TextField>(), Rect(20, 240, 100, 22));
    key(ns::KeyCode::Tab, "\t");
    EXPECT_EQ(selected(), "Screen Share");
    EXPECT_NE(window->firstResponder(), tabs.get());
    // A text field is edited through a text view that acts for it, so the first responder is that
    // editor, and its delegate tells which field has the focus.
    auto* editor = dynamic_cast<ns::TextView*>(window->firstResponder());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(dynamic_cast<ns::View*>(editor->delegate()), field.get());
}

TEST_F(TabViewTest, AssistiveTechnologyPressesATabButtonToSelectIt)
{
    std::vector<ns::AccessibilityElement*> buttons;
    // The children are filtered by type, so a child of another kind would be passed over, and the
    // count below concerns the tab buttons alone.
    for (const auto& child : tabs->accessibilityChildren())
        if (auto* element = dynamic_cast<ns::AccessibilityElement*>(child.get()))
            buttons.push_back(element);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2]->accessibilitySubrole(), ns::AccessibilitySubrole::TabButton);
    EXPECT_EQ(buttons[2]->accessibilityLabel(), "Screen Share");
    // The selected tab's button has the value 1; the first tab has it here without any click.
    EXPECT_EQ(buttons[0]->accessibilityValue().toInt64(), 1);
    EXPECT_TRUE(buttons[2]->accessibilityPerformPress());
    EXPECT_EQ(selected(), "Screen Share");
}

} // namespace
