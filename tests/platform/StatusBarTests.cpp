/*
 * Checks status items against a fixed screen: where the bar places them, when they leave it and
 * what a click on one does. Widths, titles and visibility feed the frames, so the layout test
 * changes them step by step and reads the frames back. The click test adds a button handler, an
 * item handler and a menu in turn to one item, each taking over from the one before. A responder
 * answers the menu in place of a user.
 */
#include "ModalFixture.h"

#include "ns/Button.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/StatusItem.h"

#include <optional>
#include <string>
#include <vector>

namespace status_bar_tests {

class StatusBarTest : public modal_fixture::ModalTest {
protected:
    void SetUp() override
    {
        ModalTest::SetUp();
        // The second rectangle is 22 points shorter, which leaves the strip from y 778 to 800
        // where the item frames below are expected.
        ns::Screen::configure({{ns::Rect(0, 0, 1000, 800), ns::Rect(0, 0, 1000, 778), 2.0, "main"}});
    }
    ns::StatusBar& bar() { return ns::StatusBar::systemStatusBar(); }
};

TEST_F(StatusBarTest, ItemsAreLaidFromTheRightNewestLeftmostWhileTheirOwnersKeepThem)
{
    auto fixed = bar().statusItemWithLength(30);
    auto square = bar().statusItemWithLength(ns::StatusItemLength::Square);
    auto text = bar().statusItemWithLength(ns::StatusItemLength::Variable);
    text->setTitle("");
    ASSERT_EQ(bar().statusItems().size(), 3u);
    EXPECT_EQ(fixed->statusBar(), &bar());

    // Each item ends where the one created before it begins: 1000 - 30 = 970, 970 - 22 = 948, 948
    // - 12 = 936.
    EXPECT_EQ(fixed->frame(), ns::Rect(970, 778, 30, 22));
    EXPECT_EQ(square->frame(), ns::Rect(948, 778, 22, 22));
    EXPECT_EQ(text->frame(), ns::Rect(936, 778, 12, 22));  // padding only
    text->setTitle("abc");
    EXPECT_GT(text->width(), 12);

    // Hidden items take no room; released or removed ones leave the bar.
    square->setVisible(false);
    // With the square hidden, the text item moves right until it touches the fixed item at 970.
    EXPECT_EQ(text->frame().origin.x, 970 - text->width());
    // Dropping this reference is enough to shorten the list, so the bar does not keep an item
    // alive.
    square.reset();
    EXPECT_EQ(bar().statusItems().size(), 2u);
    bar().removeStatusItem(fixed.get());
    EXPECT_EQ(fixed->statusBar(), nullptr);
    EXPECT_EQ(bar().statusItems(), (std::vector<ns::Ref<ns::StatusItem>>{text}));
    EXPECT_FALSE(fixed->performClick());
}

TEST_F(StatusBarTest, AClickPopsTheMenuUpBelowTheItemOrSendsTheAction)
{
    auto item = bar().statusItemWithLength(40);
    // The action may be set on the item's button.
    int buttonClicks = 0;
    item->button()->setActionHandler([&](ns::Object*) { ++buttonClicks; });
    EXPECT_TRUE(item->performClick());
    EXPECT_EQ(buttonClicks, 1);
    item->setTitle("Rec");
    EXPECT_EQ(item->button()->title(), "Rec");

    int clicks = 0;
    // Once the item has its own handler the button's no longer runs, so buttonClicks stays at 1.
    item->setActionHandler([&](ns::Object* sender) {
        EXPECT_EQ(sender, item.get());
        ++clicks;
    });
    EXPECT_TRUE(item->performClick());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(buttonClicks, 1);

    auto menu = ns::make<ns::Menu>("status");
    std::string chosen;
    menu->addItemWithTitle("Show")->setActionHandler([&](ns::Object*) { chosen = "Show"; });
    item->setMenu(menu);
    std::optional<ns::ModalRequest> asked;
    // Has to be in place before the click, since it picks the entry that the menu request returns.
    ns::ModalResponder::set([&](const ns::ModalRequest& r) {
        asked = r;
        return r.itemWithTitle("Show");
    });
    EXPECT_TRUE(item->performClick());
    EXPECT_EQ(chosen, "Show");
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->kind, ns::ModalKind::Menu);
    // The item's lower left corner: 1000 - 40 = 960, at the bar's bottom edge.
    EXPECT_EQ(asked->location, (ns::Point{960, 778}));

    item->setEnabled(false);
    EXPECT_FALSE(item->performClick());
}

} // namespace status_bar_tests
