#include "ns/LayoutConstraint.h"
#include "ns/Range.h"
#include "ns/StackView.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "StackFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ns::Rect;

using stack_fixture::Sized;

class StackAndTabViewTest : public stack_fixture::WindowedTest {};

TEST_F(StackAndTabViewTest, AStackLinesUpItsShownViewsWithSpacingInsetsAndAlignment)
{
    auto a = ns::make<Sized>(ns::Size(40, 20));
    auto b = ns::make<ns::View>(Rect(0, 0, 30, 10));  // no intrinsic size: its frame's
    auto c = ns::make<Sized>(ns::Size(50, 30));
    auto stack = ns::StackView::stackViewWithViews({a, b, c});
    stack->setFrame(Rect(10, 10, 200, 50));
    stack->setSpacing(6);
    stack->setEdgeInsets(ns::EdgeInsets{2, 4, 2, 4});
    window->contentView()->addSubview(stack);
    pass();
    // Centred across by default in a horizontal stack (50 high, inset 2).
    EXPECT_EQ(a->frame(), Rect(4, 15, 40, 20));
    EXPECT_EQ(b->frame(), Rect(50, 20, 30, 10));
    EXPECT_EQ(c->frame(), Rect(86, 10, 50, 30));
    EXPECT_EQ(stack->intrinsicContentSize(), ns::Size(4 + 40 + 6 + 30 + 6 + 50 + 4, 2 + 30 + 2));

    // A hidden view leaves no gap; the others close up, and open up again
    // when it shows.
    b->setHidden(true);
    pass();
    EXPECT_EQ(c->frame().origin.x, 50);
    EXPECT_EQ(stack->intrinsicContentSize().width, 4 + 40 + 6 + 50 + 4);
    b->setHidden(false);
    pass();
    EXPECT_EQ(c->frame().origin.x, 86);
    b->setHidden(true);
    // Tall enough for the vertical cases: a stack too short squeezes its views.
    stack->setFrameSize(ns::Size(200, 60));
    pass();

    struct Case {
        ns::UserInterfaceLayoutOrientation orientation;
        ns::LayoutAttribute alignment;
        Rect first;  // a's frame
    };
    using O = ns::UserInterfaceLayoutOrientation;
    using A = ns::LayoutAttribute;
    const Case cases[] = {
        {O::Horizontal, A::Top, Rect(4, 2, 40, 20)},    {O::Horizontal, A::Bottom, Rect(4, 38, 40, 20)},
        {O::Horizontal, A::Height, Rect(4, 2, 40, 56)}, {O::Vertical, A::Leading, Rect(4, 2, 40, 20)},
        {O::Vertical, A::Trailing, Rect(156, 2, 40, 20)}, {O::Vertical, A::Width, Rect(4, 2, 192, 20)},
    };
    for (const auto& c2 : cases) {
        SCOPED_TRACE(long(c2.alignment));
        stack->setOrientation(c2.orientation);
        stack->setAlignment(c2.alignment);
        pass();
        EXPECT_EQ(a->frame(), c2.first);
    }
    // Vertical: from the top, c below a.
    EXPECT_EQ(c->frame().origin.y, 2 + 20 + 6);

    // Taken out of the arrangement it stays put, a subview still.
    stack->removeArrangedSubview(a.get());
    pass();
    EXPECT_EQ(a->superview(), stack.get());
    EXPECT_EQ(c->frame().origin.y, 2);
    EXPECT_EQ(stack->arrangedSubviews().size(), 2u);
    c->removeFromSuperview();
    EXPECT_EQ(stack->arrangedSubviews().size(), 1u);
}

class TabLog : public ns::Object, public ns::TabViewDelegate {
public:
    bool tabViewShouldSelectTabViewItem(ns::TabView*, ns::TabViewItem* item) override
    {
        log.push_back("should " + item->identifier().toString());
        return item->identifier().toString() != refused;
    }
    void tabViewWillSelectTabViewItem(ns::TabView*, ns::TabViewItem* item) override
    {
        log.push_back("will " + item->identifier().toString());
    }
    void tabViewDidSelectTabViewItem(ns::TabView* tabs, ns::TabViewItem* item) override
    {
        // The page shows by the time the delegate hears.
        log.push_back("did " + item->identifier().toString() + (item->view()->superview() == tabs ? " shown" : ""));
    }
    void tabViewDidChangeNumberOfTabViewItems(ns::TabView* tabs) override
    {
        log.push_back("count " + std::to_string(tabs->numberOfTabViewItems()));
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    std::string refused;
};

TEST_F(StackAndTabViewTest, ATabViewShowsOnlyTheSelectedPageAndAsksItsDelegate)
{
    using Log = std::vector<std::string>;
    auto tabs = ns::make<ns::TabView>(Rect(0, 0, 300, 200));
    tabs->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    auto delegate = ns::make<TabLog>();
    tabs->setDelegate(delegate.get());
    window->contentView()->addSubview(tabs);
    std::vector<ns::Ref<ns::TabViewItem>> items;
    for (const char* id : {"save", "left", "dialin"}) {
        auto item = ns::make<ns::TabViewItem>(ns::Value(id));
        item->setView(ns::make<ns::View>());
        tabs->addTabViewItem(item);
        items.push_back(item);
    }
    // The first page added is selected and fills the view.
    EXPECT_EQ(delegate->take(), (Log{"count 1", "should save", "will save", "did save shown", "count 2", "count 3"}));
    EXPECT_EQ(tabs->selectedTabViewItem(), items[0].get());
    EXPECT_EQ(items[0]->view()->frame(), Rect(0, 0, 300, 200));
    EXPECT_EQ(items[0]->tabState(), ns::TabState::Selected);

    tabs->selectTabViewItemWithIdentifier(ns::Value("dialin"));
    EXPECT_EQ(tabs->subviews().size(), 1u);
    EXPECT_EQ(items[0]->view()->superview(), nullptr);
    EXPECT_EQ(items[0]->tabState(), ns::TabState::Background);
    delegate->refused = "left";
    tabs->selectPreviousTabViewItem(nullptr);
    EXPECT_EQ(tabs->selectedTabViewItem(), items[2].get());
    EXPECT_EQ(delegate->take(), (Log{"should dialin", "will dialin", "did dialin shown", "should left"}));
    EXPECT_EQ(tabs->indexOfTabViewItemWithIdentifier(ns::Value("nope")), long(ns::NotFound));

    // Removing the selected page selects the one now last; a bordered type
    // leaves room for its tabs.
    delegate->refused.clear();
    tabs->setTabViewType(ns::TabViewType::TopTabsBezelBorder);
    tabs->removeTabViewItem(items[2].get());
    EXPECT_EQ(tabs->selectedTabViewItem(), items[1].get());
    EXPECT_EQ(items[2]->tabView(), nullptr);
    EXPECT_EQ(items[1]->view()->frame(), tabs->contentRect());
    EXPECT_LT(tabs->contentRect().size.height, 200);
    // A new view for the selected page replaces the old one on screen.
    auto replacement = ns::make<ns::View>();
    auto old = ns::protect(items[1]->view());
    items[1]->setView(replacement);
    EXPECT_EQ(old->superview(), nullptr);
    EXPECT_EQ(replacement->superview(), tabs.get());
    // Growing the tab view grows the page.
    tabs->setFrameSize(ns::Size(360, 240));
    pass();
    EXPECT_EQ(replacement->frame(), tabs->contentRect());
}

} // namespace
