/*
 * Tests pop-up and pull-down buttons without a user at the menu. A handler from pick() is
 * installed in ns::ModalResponder before the menu opens; opening it, by a posted click or
 * popUpMenu(), hands the handler a request, which it records before answering with an item or with
 * none. The button then updates its selection and runs an action, which the tests read back from
 * the shared log.
 */
#include "ModalFixture.h"

#include "ns/Event.h"
#include "ns/MenuItem.h"
#include "ns/PopUpButton.h"
#include "ns/WindowTreeDump.h"

#include <optional>
#include <string>
#include <vector>

namespace popup_button_tests {

using ns::MenuItemState::Off;
using ns::MenuItemState::On;

class PopUpButtonTest : public modal_fixture::ModalTest {
protected:
    void SetUp() override
    {
        ModalTest::SetUp();
        window = showWindow(ns::Rect(100, 100, 400, 300));
        popup = ns::make<ns::PopUpButton>(ns::Rect(20, 40, 120, 24));
        window->contentView()->addSubview(popup);
        popup->addItemsWithTitles({"Small", "Medium", "Large"});
        // The title is read while the action runs, so an entry such as "action Large" also proves
        // that the selection changed before the action was sent.
        popup->setActionHandler([this](ns::Object* sender) {
            log.push_back("action " + static_cast<ns::PopUpButton*>(sender)->titleOfSelectedItem());
        });
    }
    // Picks the item titled `title`, recording what was offered.
    ns::ModalResponder::Handler pick(std::string title)
    {
        // The title is captured by value because the handler runs after pick() has returned. It
        // also uses the fixture through this, so it must not be called once the test object is
        // gone.
        return [this, title](const ns::ModalRequest& r) -> std::optional<int64_t> {
            requests.push_back(r);
            std::vector<std::string> titles;
            for (auto* item : r.items)
                titles.push_back(item->title());
            // The titles are stored as strings, so later checks don't depend on the item pointers
            // kept in the request.
            offered.push_back(titles);
            // A title that isn't among the offered items becomes kNoItem; pick("Nothing") uses
            // this to act as a dismissed menu.
            return r.itemWithTitle(title).value_or(ns::ModalResponder::kNoItem);
        };
    }
    // States in item order, so one comparison shows both that the selected item is marked and that
    // the others are not.
    std::vector<int64_t> states() const
    {
        std::vector<int64_t> out;
        for (auto& item : popup->itemArray())
            out.push_back(item->state());
        return out;
    }

    ns::Ref<ns::Window> window;
    ns::Ref<ns::PopUpButton> popup;
    std::vector<std::string> log;
    std::vector<ns::ModalRequest> requests;
    // Parallel to requests: offered[i] holds the titles shown by requests[i].
    std::vector<std::vector<std::string>> offered;
};

TEST_F(PopUpButtonTest, SelectionDrivesTitleAndItemStates)
{
    EXPECT_EQ(popup->indexOfSelectedItem(), 0);
    EXPECT_EQ(popup->title(), "Small");
    EXPECT_EQ(states(), (std::vector<int64_t>{On, Off, Off}));

    // The tag belongs to the item, and selecting by tag finds the item that carries it: 30 leads
    // to index 2, "Large".
    popup->itemAtIndex(2)->setTag(30);
    EXPECT_TRUE(popup->selectItemWithTag(30));
    EXPECT_EQ(popup->titleOfSelectedItem(), "Large");
    EXPECT_EQ(popup->selectedTag(), 30);
    EXPECT_EQ(states(), (std::vector<int64_t>{Off, Off, On}));
    // A failed lookup returns false and leaves the selection where it was, at index 2.
    EXPECT_FALSE(popup->selectItemWithTitle("Huge"));
    EXPECT_FALSE(popup->selectItemWithTag(99));
    EXPECT_EQ(popup->indexOfSelectedItem(), 2);

    // Adding a title that exists moves it to the end.
    popup->addItemWithTitle("Small");
    EXPECT_EQ(popup->itemTitles(), (std::vector<std::string>{"Medium", "Large", "Small"}));
    // Removing the selected item falls back to the first one.
    popup->removeItemWithTitle("Large");
    EXPECT_EQ(popup->titleOfSelectedItem(), "Medium");
    // setTitle selects, adding the item when needed.
    popup->setTitle("Tiny");
    EXPECT_EQ(popup->itemTitles(), (std::vector<std::string>{"Medium", "Small", "Tiny"}));
    EXPECT_EQ(popup->indexOfSelectedItem(), 2);
    // Index -1 clears the selection while the three items stay; synchronizing then selects the
    // first of them, "Medium".
    popup->selectItemAtIndex(-1);
    EXPECT_EQ(popup->selectedItem(), nullptr);
    EXPECT_EQ(popup->title(), "");
    popup->synchronizeTitleAndSelectedItem();
    EXPECT_EQ(popup->title(), "Medium");
    popup->removeAllItems();
    EXPECT_EQ(popup->indexOfSelectedItem(), -1);
}

TEST_F(PopUpButtonTest, AClickPopsTheMenuOverTheButtonAndSelectsBeforeTheAction)
{
    ns::ModalResponder::set(pick("Large"));
    // The content area starts at (100, 100) and the button at (20, 40) inside it, so its screen
    // frame is (120, 140) with size 120 x 24. The top-left corner expected below is therefore
    // (120, 140 + 24) = (120, 164).
    ns::Rect onScreen = popup->convertRectToScreen(popup->bounds());
    app().postMouseEvent(ns::EventType::LeftMouseDown, {onScreen.origin.x + 5, onScreen.origin.y + 5});
    app().postMouseEvent(ns::EventType::LeftMouseUp, {onScreen.origin.x + 5, onScreen.origin.y + 5});

    // One press and release must open exactly one menu.
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_GE(offered.size(), 1u);
    EXPECT_EQ(offered[0], (std::vector<std::string>{"Small", "Medium", "Large"}));
    // The selected item is placed over the button: its top-left corner.
    EXPECT_EQ(requests[0].location, (ns::Point{120, 164}));
    EXPECT_EQ(requests[0].view, popup.get());
    EXPECT_EQ(log, (std::vector<std::string>{"action Large"}));
    EXPECT_EQ(popup->indexOfSelectedItem(), 2);
    EXPECT_EQ(popup->sentActionCount(), 1u);
    EXPECT_NE(ns::dumpWindow(*window).find("ns::PopUpButton frame={{20, 40}, {120, 24}} title=\"Large\" selected=2"),
              std::string::npos);

    // Choosing the selected item again still sends the action.
    ns::ModalResponder::set(pick("Large"));
    // The return value reports that an item was chosen, not that the selection changed: "Large"
    // was selected already.
    EXPECT_TRUE(popup->popUpMenu());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(PopUpButtonTest, AnItemWithItsOwnActionRunsItInsteadOfTheButtons)
{
    std::string selectedDuringItemAction;
    // Reads the selection from inside the item's action, which shows that the item is selected
    // before its own handler runs.
    popup->itemAtIndex(1)->setActionHandler(
        [&](ns::Object*) { selectedDuringItemAction = popup->titleOfSelectedItem(); });
    ns::ModalResponder::set(pick("Medium"));
    EXPECT_TRUE(popup->popUpMenu());
    EXPECT_EQ(selectedDuringItemAction, "Medium");
    EXPECT_TRUE(log.empty());
}

TEST_F(PopUpButtonTest, NoChoiceChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
    };
    const std::vector<Case> cases = {
        {"dismissed", [this] { ns::ModalResponder::set(pick("Nothing")); }},
        {"disabled item",
         [this] {
             // Auto-enabling is turned off first so that the explicit setEnabled(false) decides
             // whether the item can be chosen.
             popup->setAutoenablesItems(false);
             popup->itemAtIndex(2)->setEnabled(false);
             ns::ModalResponder::set(pick("Large"));
         }},
        {"disabled button",
         [this] {
             popup->setEnabled(false);
             ns::ModalResponder::set(pick("Large"));
         }},
    };
    // The cases share one button and run in order, so earlier settings remain: the third case
    // still has "Large" disabled. Each must leave the first item selected and send no action.
    for (auto& c : cases) {
        c.setup();
        EXPECT_FALSE(popup->popUpMenu()) << c.name;
        EXPECT_EQ(popup->indexOfSelectedItem(), 0) << c.name;
        EXPECT_TRUE(log.empty()) << c.name;
    }
    EXPECT_EQ(requests.size(), 2u);  // the disabled button did not pop up
}

TEST_F(PopUpButtonTest, APullDownKeepsItsTitleAndOffersTheOtherItemsBelowIt)
{
    // Passing true makes a pull-down, whose item 0 supplies the title and is not offered. The
    // button's screen origin is (100 + 200, 100 + 40) = (300, 140), its bottom-left corner, where
    // the menu is expected.
    auto pulldown = ns::make<ns::PopUpButton>(ns::Rect(200, 40, 100, 24), true);
    window->contentView()->addSubview(pulldown);
    pulldown->addItemsWithTitles({"Actions", "Rename", "Delete"});
    int actions = 0;
    pulldown->setActionHandler([&](ns::Object*) { ++actions; });
    ns::ModalResponder::set(pick("Delete"));

    EXPECT_TRUE(pulldown->popUpMenu());
    ASSERT_GE(offered.size(), 1u);
    EXPECT_EQ(offered[0], (std::vector<std::string>{"Rename", "Delete"}));
    ASSERT_GE(requests.size(), 1u);
    EXPECT_EQ(requests[0].location, (ns::Point{300, 140}));  // below the button
    EXPECT_EQ(pulldown->title(), "Actions");
    // Indexes still count the title item, so "Delete", second in the offered menu, is index 2.
    EXPECT_EQ(pulldown->indexOfSelectedItem(), 2);
    EXPECT_EQ(actions, 1);
    // The title item is left out of the menu without being left hidden afterwards.
    EXPECT_FALSE(pulldown->itemAtIndex(0)->isHidden());
    // Unlike in a pop-up, the chosen item gets no mark although it is the selected one.
    EXPECT_EQ(pulldown->itemAtIndex(2)->state(), Off);
    // Here setTitle renames item 0; on a pop-up it would select or add an item.
    pulldown->setTitle("More");
    EXPECT_EQ(pulldown->itemTitleAtIndex(0), "More");
}

} // namespace popup_button_tests
