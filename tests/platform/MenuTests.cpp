/*
 * Tests menus without a display: their structure, validation, pop-ups and key equivalents. A
 * pop-up updates and validates its items, asks the installed ModalResponder for a choice, closes,
 * and then performs the chosen action. Target, Delegate, ActionView and the responder from
 * choose() write to the fixture's one log, so the order of its lines shows the order of these
 * steps. The fixture installs no responder itself; a test that needs an answer must set one before
 * it pops the menu up.
 */
#include "ModalFixture.h"

#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/NotificationCenter.h"
#include "ns/View.h"
#include "ns/WindowTreeDump.h"

#include <optional>
#include <string>
#include <vector>

namespace menu_tests {

using ns::EventModifier::Command;
using ns::EventModifier::Shift;

// An action target that logs its actions and validations and answers
// validation from a table of item titles it refuses.
class Target : public ns::Object, public ns::MenuItemValidation {
public:
    explicit Target(std::vector<std::string>* log) : log_(log) {}
    // Registers actions that log their name followed by the item's title, such as "save:Save", or
    // "?" when the sender is not a menu item. The callbacks hold a plain pointer to this object.
    void init(std::vector<std::string> actions)
    {
        for (auto& name : actions)
            registerAction(name, [this, name](const ns::Value& sender) {
                auto item = sender.objectAs<ns::MenuItem>();
                log_->push_back(name + (item ? item->title() : std::string("?")));
            });
    }
    bool validateMenuItem(ns::MenuItem* item) override
    {
        // Each question is counted and logged even when the answer is no, so tests can tell when
        // and how often the menu asked.
        ++validations;
        log_->push_back("validate " + item->title());
        for (auto& refused : refuse)
            if (refused == item->title())
                return false;
        return true;
    }

    // Holds item titles, not action names. Tests change it between pop-ups to show that answers
    // are not remembered.
    std::vector<std::string> refuse;
    int validations = 0;

private:
    std::vector<std::string>* log_;
};

class Delegate : public ns::Object, public ns::MenuDelegate {
public:
    explicit Delegate(std::vector<std::string>* log) : log_(log) {}
    void menuNeedsUpdate(ns::Menu* m) override { log_->push_back("needsUpdate " + m->title()); }
    void menuWillOpen(ns::Menu* m) override { log_->push_back("willOpen " + m->title()); }
    void menuDidClose(ns::Menu* m) override { log_->push_back("didClose " + m->title()); }
    // With the default of -1 the menu keeps the items it has; 0 or more makes the menu hold that
    // many rows, filled through updateItem().
    int64_t numberOfItemsInMenu(ns::Menu*) override { return count; }
    // Called for each row, with the index giving the title, so index 2 becomes "row 2". True lets
    // the filling go on. The action has no target set here and so travels the responder chain.
    bool updateItem(ns::Menu*, ns::MenuItem* item, int64_t index, bool) override
    {
        item->setTitle("row " + std::to_string(index));
        item->setAction("pick:");
        return true;
    }

    int64_t count = -1;

private:
    std::vector<std::string>* log_;
};

// A view that is the window's first responder and has an action.
class ActionView : public ns::View {
public:
    ActionView(std::vector<std::string>* log, std::string action) : View(ns::Rect(0, 0, 10, 10))
    {
        // The callback copies the action name and the log pointer, and logs lines such as "view
        // copy:Copy". The "view " in front sets them apart from Target's lines.
        registerAction(action, [log, action](const ns::Value& sender) {
            auto item = sender.objectAs<ns::MenuItem>();
            log->push_back("view " + action + (item ? item->title() : std::string()));
        });
    }
    // Without this makeFirstResponder() would refuse the view, and actions without a target would
    // not find it.
    bool acceptsFirstResponder() const override { return true; }
};

// Gives each test an empty "File" menu and a target that knows open:, save: and quit:. Tests add
// the items they need.
class MenuTest : public modal_fixture::ModalTest {
protected:
    void SetUp() override
    {
        ModalTest::SetUp();
        // The fixture holds the reference that keeps the target alive; items do not, as the "dead
        // target" case shows.
        target = ns::make<Target>(&log);
        target->init({"open:", "save:", "quit:"});
        menu = ns::make<ns::Menu>("File");
    }
    // Adds an item bound to the fixture's target, so its action does not depend on the responder
    // chain.
    ns::Ref<ns::MenuItem> add(const std::string& title, const std::string& action, const std::string& key = {})
    {
        auto item = menu->addItemWithTitle(title, action, key);
        item->setTarget(target.get());
        return item;
    }
    // A responder that records each request and picks the item titled
    // `choice` (or declines when it is empty).
    ns::ModalResponder::Handler choose(std::string choice)
    {
        return [this, choice](const ns::ModalRequest& r) -> std::optional<int64_t> {
            log.push_back("responder");
            requests.push_back(r);
            // Titles and enabled states are turned into text now, because the request holds
            // pointers to items that a later pop-up validates anew.
            std::vector<std::string> seen;
            for (auto* item : r.items)
                seen.push_back(item->title() + (item->isEnabled() ? "" : "(off)"));
            shown.push_back(seen);
            // An empty choice declines to answer. A title that is not among the items answers
            // kNoItem instead, as if the user had dismissed the menu.
            if (choice.empty())
                return std::nullopt;
            return r.itemWithTitle(choice).value_or(ns::ModalResponder::kNoItem);
        };
    }
    // The key code is 0, since these tests match on characters and modifiers.
    ns::Ref<ns::Event> key(std::string chars, uint64_t modifiers, ns::Window* window = nullptr)
    {
        return ns::Event::keyEvent(ns::EventType::KeyDown, 0, std::move(chars), window, modifiers);
    }

    std::vector<std::string> log;
    std::vector<ns::ModalRequest> requests;
    // One entry per question to the responder, with "(off)" after the titles of disabled items.
    std::vector<std::vector<std::string>> shown;
    ns::Ref<Target> target;
    ns::Ref<ns::Menu> menu;
};

// Items ---------------------------------------------------------------------------------------

TEST_F(MenuTest, ItemsKeepTheirOrderAndAreFoundByTagTitleAndObject)
{
    auto open = add("Open", "open:", "o");
    auto quit = add("Quit", "quit:", "q");
    auto save = ns::make<ns::MenuItem>("Save", "save:", "s");
    // Open is at 0 and Quit at 1. Save at 1 pushes Quit to 2, and the separator at 2 pushes it to
    // 3, where it is looked up below.
    menu->insertItem(save, 1);
    menu->insertItem(ns::MenuItem::separatorItem(), 2);
    save->setTag(7);
    quit->setRepresentedObject(ns::Value("q"));

    ASSERT_EQ(menu->numberOfItems(), 4);
    EXPECT_EQ(menu->itemAtIndex(1), save.get());
    EXPECT_TRUE(menu->itemAtIndex(2)->isSeparatorItem());
    EXPECT_EQ(menu->itemWithTag(7), save.get());
    EXPECT_EQ(menu->itemWithTitle("Quit"), quit.get());
    EXPECT_EQ(menu->indexOfItemWithRepresentedObject(ns::Value("q")), 3);
    EXPECT_EQ(menu->indexOfItemWithTarget(target.get(), "open:"), 0);
    // Searches for an index answer -1 when nothing fits, while itemAtIndex() answers null for an
    // index past the end.
    EXPECT_EQ(menu->indexOfItemWithTitle("Nope"), -1);
    EXPECT_EQ(menu->itemAtIndex(9), nullptr);
    EXPECT_EQ(save->menu(), menu.get());

    // An item lives in one menu at a time.
    auto other = ns::make<ns::Menu>("Other");
    // The second menu refuses the item and logs a message rather than taking it over; it must be
    // removed from the first menu before it can be added.
    other->addItem(save);
    EXPECT_EQ(other->numberOfItems(), 0);
    EXPECT_TRUE(logged("already in a menu"));

    menu->removeItem(save.get());
    EXPECT_EQ(save->menu(), nullptr);
    // Quit moves up from 3 to 2 once Save is gone.
    EXPECT_EQ(menu->indexOfItem(quit.get()), 2);
    other->addItem(save);
    EXPECT_EQ(save->menu(), other.get());
    menu->removeAllItems();
    EXPECT_EQ(menu->numberOfItems(), 0);
    // The test still holds Open, so its link to the emptied menu must have been cleared.
    EXPECT_EQ(open->menu(), nullptr);
}

TEST_F(MenuTest, SubmenusLinkBothWaysAndHiddenAncestorsHideItems)
{
    auto recent = menu->addItemWithTitle("Open Recent");
    auto sub = ns::make<ns::Menu>("Open Recent");
    menu->setSubmenu(sub, recent.get());
    auto doc = sub->addItemWithTitle("doc.txt", "open:");
    EXPECT_EQ(sub->supermenu(), menu.get());
    EXPECT_EQ(doc->parentItem(), recent.get());
    EXPECT_EQ(menu->indexOfItemWithSubmenu(sub.get()), 0);
    recent->setHidden(true);
    EXPECT_TRUE(doc->isHiddenOrHasHiddenAncestor());
    // Hiding the parent item does not change the item's own flag; the first check looks up the
    // chain instead.
    EXPECT_FALSE(doc->isHidden());

    // Moving the submenu to another item takes it from the first.
    auto again = menu->addItemWithTitle("Again");
    // Unlike an item, a submenu that already has a place is moved, and its old parent loses it.
    again->setSubmenu(sub);
    EXPECT_FALSE(recent->hasSubmenu());
    EXPECT_EQ(sub->parentItem(), again.get());

    auto item = ns::make<ns::MenuItem>("x");
    item->setIndentationLevel(40);
    // Levels above 15 are cut to 15.
    EXPECT_EQ(item->indentationLevel(), 15);
    EXPECT_FALSE(ns::MenuItem::separatorItem()->isEnabled());
}

// Validation ----------------------------------------------------------------------------------

TEST_F(MenuTest, ValidationIsAskedEachTimeTheMenuIsAboutToShow)
{
    add("Open", "open:");
    add("Save", "save:");
    // This responder always declines, but the menu validates before it asks, so the pop-ups still
    // record what would have been shown.
    ns::ModalResponder::set(choose(""));

    target->refuse = {"Save"};
    menu->popUpMenuPositioningItem(nullptr, {10, 10}, nullptr);
    target->refuse = {"Open"};
    menu->popUpMenuPositioningItem(nullptr, {10, 10}, nullptr);

    // Two items validated in each of two pop-ups.
    EXPECT_EQ(target->validations, 4);
    // What the user saw each time follows the target's answer of that moment.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"Open", "Save(off)"}));
    EXPECT_EQ(shown[1], (std::vector<std::string>{"Open(off)", "Save"}));
}

TEST_F(MenuTest, ValidationFindsTheTargetOrDisablesTheItem)
{
    auto window = showWindow();
    auto view = ns::make<ActionView>(&log, "copy:");
    window->contentView()->addSubview(view);
    // The responder chain starts at this view, which is how the copy: item without a target finds
    // someone to handle it.
    ASSERT_TRUE(window->makeFirstResponder(view.get()));
    // Knows open: just as the live target does, so its item is disabled because the object is
    // gone, not because the action is missing.
    auto dead = ns::make<Target>(&log);
    dead->init({"open:"});

    // A null target sends the item to the responder chain, and expected is the enabled state after
    // an update.
    struct Case {
        std::string title;
        std::string action;
        ns::Object* target;
        bool handler;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"own target", "open:", target.get(), false, true},
        {"target refuses", "save:", target.get(), false, false},
        {"target lacks action", "copy:", target.get(), false, false},
        {"responder chain", "copy:", nullptr, false, true},
        {"application", "hide:", nullptr, false, true},
        {"nobody", "paste:", nullptr, false, false},
        {"dead target", "open:", dead.get(), false, false},
        {"handler", "", nullptr, true, true},
        {"no action", "", nullptr, false, false},
    };
    // The refusal goes by title, so it hits one row of the table even though other items share the
    // same target.
    target->refuse = {"target refuses"};
    for (auto& c : cases) {
        auto item = menu->addItemWithTitle(c.title, c.action);
        if (c.target)
            item->setTarget(c.target);
        if (c.handler)
            item->setActionHandler([](ns::Object*) {});
    }
    auto withSubmenu = menu->addItemWithTitle("submenu");
    withSubmenu->setSubmenu(ns::make<ns::Menu>("sub"));
    // Drops the last reference after the items are built. The pointer in the table is stale from
    // here on; the loop below reads just title and expected.
    dead.reset();

    menu->update();
    for (auto& c : cases)
        EXPECT_EQ(menu->itemWithTitle(c.title)->isEnabled(), c.expected) << c.title;
    // An item with a submenu stays enabled although it has no action.
    EXPECT_TRUE(withSubmenu->isEnabled());

    // Without automatic enabling the items keep what the code set.
    menu->itemWithTitle("nobody")->setEnabled(true);
    menu->setAutoenablesItems(false);
    menu->update();
    EXPECT_TRUE(menu->itemWithTitle("nobody")->isEnabled());
}

// Pop-up menus --------------------------------------------------------------------------------

TEST_F(MenuTest, PopUpAsksTheResponderThenClosesThenPerformsTheChoice)
{
    auto d = ns::make<Delegate>(&log);
    menu->setDelegate(d.get());
    add("Open", "open:");
    add("Save", "save:");
    auto window = showWindow();
    auto view = ns::make<ns::View>(ns::Rect(20, 30, 100, 100));
    window->contentView()->addSubview(view);
    ns::ModalResponder::set(choose("Save"));

    // The point 5,6 is in the view's coordinates. True means that an item was chosen and its
    // action performed.
    EXPECT_TRUE(menu->popUpMenuPositioningItem(menu->itemAtIndex(1), {5, 6}, view.get()));
    // The delegate may still change the menu before the items are validated, and the action comes
    // last, when the menu has already closed.
    EXPECT_EQ(log, (std::vector<std::string>{"needsUpdate File", "willOpen File", "validate Open", "validate Save",
                                             "responder", "didClose File", "save:Save"}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, ns::ModalKind::Menu);
    EXPECT_EQ(requests[0].menu, menu.get());
    EXPECT_EQ(requests[0].defaultResponse, ns::ModalResponder::kNoItem);
    // In the view's window, on the screen: content origin 100,100 + view 20,30 + 5,6.
    EXPECT_EQ(requests[0].location, (ns::Point{125, 136}));
    EXPECT_EQ(menu->lastPopUpLocation(), (ns::Point{125, 136}));
    EXPECT_FALSE(menu->isOpen());
}

TEST_F(MenuTest, PopUpWithoutAnEnabledChoiceRunsNothing)
{
    auto d = ns::make<Delegate>(&log);
    menu->setDelegate(d.get());
    add("Open", "open:");
    add("Save", "save:");
    target->refuse = {"Save"};

    struct Case {
        const char* name;
        ns::ModalResponder::Handler handler;
    };
    // Every row must end without an action, each for a different reason. 12 lies beyond the two
    // items, and Save is found but disabled because the target refuses it.
    const std::vector<Case> cases = {
        {"no responder", nullptr},
        {"declined", choose("")},
        {"dismissed", choose("Missing")},
        {"disabled item", choose("Save")},
        {"out of range", ns::ModalResponder::always(12)},
        {"cancelled while open",
         [this](const ns::ModalRequest& r) -> std::optional<int64_t> {
             // The answer below names an enabled item, yet the cancelling before it wins.
             menu->cancelTracking();
             return r.itemWithTitle("Open");
         }},
    };
    for (auto& c : cases) {
        ns::ModalResponder::set(c.handler);
        log.clear();
        EXPECT_FALSE(menu->popUpMenuPositioningItem(nullptr, {0, 0}, nullptr)) << c.name;
        // Action lines such as "save:Save" hold a colon, while lines such as "validate Save" or
        // "didClose File" do not, so no colon means that no action ran.
        for (auto& line : log)
            EXPECT_EQ(line.find(':'), std::string::npos) << c.name << ": " << line;
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "didClose File") << c.name;
    }
}

TEST_F(MenuTest, ItemsOfSubmenusAreValidatedAndCanBeChosen)
{
    add("Open", "open:");
    auto recentItem = menu->addItemWithTitle("Recent");
    auto recent = ns::make<ns::Menu>("Recent");
    recentItem->setSubmenu(recent);
    auto a = recent->addItemWithTitle("a.txt", "open:");
    auto b = recent->addItemWithTitle("b.txt", "open:");
    a->setTarget(target.get());
    b->setTarget(target.get());
    auto hiddenItem = recent->addItemWithTitle("hidden", "open:");
    hiddenItem->setHidden(true);
    target->refuse = {"a.txt"};
    ns::ModalResponder::set(choose("b.txt"));

    EXPECT_TRUE(menu->popUpMenuPositioningItem(nullptr, {0, 0}, nullptr));
    ASSERT_GE(shown.size(), 1u);
    // The request lists the items flat, a submenu's items after the item that leads to it. The
    // hidden one is left out, and a.txt shows that submenus are validated too.
    EXPECT_EQ(shown[0], (std::vector<std::string>{"Open", "Recent", "a.txt(off)", "b.txt"}));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "open:b.txt");

    // An item that leads to a submenu is not a choice.
    ns::ModalResponder::set(choose("Recent"));
    // False even though Recent is enabled and the responder picks it.
    EXPECT_FALSE(menu->popUpMenuPositioningItem(nullptr, {0, 0}, nullptr));
}

TEST_F(MenuTest, DelegateCanFillTheMenuBeforeItShows)
{
    auto d = ns::make<Delegate>(&log);
    // The menu starts with one item of its own. A count of 3 leaves three rows, with "old 1" no
    // longer among them.
    d->count = 3;
    menu->addItemWithTitle("old 1");
    menu->setDelegate(d.get());
    auto view = ns::make<ActionView>(&log, "pick:");
    auto window = showWindow();
    window->contentView()->addSubview(view);
    // The rows have no target, so pick: reaches the view because the responder chain starts there.
    window->makeFirstResponder(view.get());
    ns::ModalResponder::set(choose("row 2"));

    EXPECT_TRUE(menu->popUpMenuPositioningItem(nullptr, {0, 0}, nullptr));
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"row 0", "row 1", "row 2"}));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "view pick:row 2");

    d->count = 1;
    menu->popUpMenuPositioningItem(nullptr, {0, 0}, nullptr);
    // A smaller count on the next pop-up removes the rows that are no longer wanted.
    EXPECT_EQ(menu->numberOfItems(), 1);
}

TEST_F(MenuTest, AnOpenMenuShowsInTheWindowTreeOnlyWhileOpen)
{
    add("Open", "open:", "o");
    menu->addItem(ns::MenuItem::separatorItem());
    // The upper-case key stands for Shift, hence Shift+Cmd+S in the dump.
    auto save = add("Save", "save:", "S");
    save->setState(ns::MenuItemState::On);
    add("Hidden", "open:")->setHidden(true);
    target->refuse = {"Save"};
    std::string dump;
    // The dump is taken inside the responder because the menu is open at that moment and closed
    // again when the pop-up call returns.
    ns::ModalResponder::set([&](const ns::ModalRequest&) -> std::optional<int64_t> {
        dump = ns::dumpWindowTree();
        return std::nullopt;
    });

    menu->popUpMenuPositioningItem(nullptr, {200, 500}, nullptr);
    // Rows are placed from the bottom up: Save at 0, the separator at 22, Open at 22 + 11 = 33.
    // The hidden item has neither a row nor any height.
    const std::string rows = "    MenuItemView frame={{0, 33}, {168, 22}} \"Open\" key=Cmd+O\n"
                             "    MenuItemView frame={{0, 22}, {168, 11}} separator\n"
                             "    MenuItemView frame={{0, 0}, {168, 22}} \"Save\" key=Shift+Cmd+S on disabled\n";
    // The window hangs down from the given point: its height is 22 + 11 + 22 = 55 and its origin
    // 500 - 55 = 445.
    EXPECT_NE(dump.find("MenuWindow \"File\" frame={{200, 445}, {168, 55}} level=101\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find(rows), std::string::npos) << dump;
    EXPECT_EQ(ns::dumpWindowTree().find("MenuWindow"), std::string::npos);
}

TEST_F(MenuTest, ContextMenuPopsUpAtTheEventInTheView)
{
    add("Open", "open:");
    auto window = showWindow();
    auto view = ns::make<ns::View>(ns::Rect(50, 50, 100, 100));
    window->contentView()->addSubview(view);
    // The location is in window coordinates. With the content origin at 100,100 it becomes 160,170
    // on the screen; the view's own offset of 50,50 is not added.
    auto click = ns::Event::mouseEvent(ns::EventType::RightMouseDown, {60, 70}, window.get());
    ns::ModalResponder::set(choose("Open"));

    EXPECT_TRUE(ns::Menu::popUpContextMenu(menu, *click, view.get()));
    ASSERT_GE(requests.size(), 1u);
    EXPECT_EQ(requests[0].view, view.get());
    EXPECT_EQ(requests[0].location, (ns::Point{160, 170}));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "open:Open");
}

TEST_F(MenuTest, ChoosingAnItemPostsTheSendActionNotifications)
{
    add("Open", "open:");
    std::vector<std::string> posted;
    auto token1 = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::MenuWillSendActionNotification, menu.get(), [&](const ns::Notification& n) {
            // The size of the log serves as a clock: 0 before the action, 1 after it has written
            // its line. The 0 also shows that performing an item directly does not validate it
            // first.
            posted.push_back("will " + n["MenuItem"].objectAs<ns::MenuItem>()->title() + " " + std::to_string(log.size()));
        });
    auto token2 = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::MenuDidSendActionNotification, menu.get(),
        [&](const ns::Notification&) { posted.push_back("did " + std::to_string(log.size())); });
    menu->performActionForItemAtIndex(0);
    EXPECT_EQ(posted, (std::vector<std::string>{"will Open 0", "did 1"}));
}

// Key equivalents --------------------------------------------------------------------------------

TEST_F(MenuTest, KeyEquivalentsMatchCharacterAndModifiers)
{
    // key and mask belong to the item, typed and held to the key event.
    struct Case {
        std::string key;
        uint64_t mask;
        std::string typed;
        uint64_t held;
        bool fires;
    };
    // Held modifiers must match exactly, so an extra Shift keeps "q" from firing. "Q" with Command
    // and "q" with Command and Shift are the same shortcut, and a mask of 0 lets Return fire on
    // its own.
    const std::vector<Case> cases = {
        {"q", Command, "q", Command, true},
        {"q", Command, "q", 0, false},
        {"q", Command, "q", Command | Shift, false},
        {"Q", Command, "Q", Command | Shift, true},  // upper case means Shift
        {"Q", Command, "q", Command, false},
        {"q", Command | Shift, "Q", Command | Shift, true},
        {"d", Command, "D", Command, false},  // an upper-case letter was typed with Shift
        {"\r", 0, "\r", 0, true},
        {"x", Command, "y", Command, false},
    };
    for (auto& c : cases) {
        auto item = ns::make<ns::MenuItem>("i", "open:", c.key);
        // Replaces the Command mask that a new item has by default.
        item->setKeyEquivalentModifierMask(c.mask);
        EXPECT_EQ(item->matchesKeyEquivalent(*key(c.typed, c.held)), c.fires) << c.key << " vs " << c.typed;
    }
}

TEST_F(MenuTest, OnlyEnabledVisibleItemsFireTheirKeyEquivalents)
{
    add("Open", "open:", "o");
    auto save = add("Save", "save:", "s");
    auto quit = add("Quit", "quit:", "q");
    auto edit = menu->addItemWithTitle("Edit");
    auto editMenu = ns::make<ns::Menu>("Edit");
    edit->setSubmenu(editMenu);
    auto copy = editMenu->addItemWithTitle("Copy", "open:", "c");
    copy->setTarget(target.get());
    quit->setHidden(true);
    target->refuse = {"Save"};

    EXPECT_TRUE(menu->performKeyEquivalent(*key("o", Command)));
    ASSERT_FALSE(log.empty());
    // The last line is checked because the validation of the item is logged before its action.
    EXPECT_EQ(log.back(), "open:Open");
    log.clear();
    // Disabled by validation at the moment of the key: nothing fires.
    EXPECT_FALSE(menu->performKeyEquivalent(*key("s", Command)));
    // One line in all: the item that matches the key is validated, not the whole menu, and no
    // action follows.
    EXPECT_EQ(log, (std::vector<std::string>{"validate Save"}));
    EXPECT_FALSE(save->isEnabled());
    // Hidden items keep quiet unless allowed.
    EXPECT_FALSE(menu->performKeyEquivalent(*key("q", Command)));
    quit->setAllowsKeyEquivalentWhenHidden(true);
    EXPECT_TRUE(menu->performKeyEquivalent(*key("q", Command)));
    // Submenus are searched.
    EXPECT_TRUE(menu->performKeyEquivalent(*key("c", Command)));
    EXPECT_EQ(log.back(), "open:Copy");
    // Manual enabling: a disabled item does not fire.
    menu->setAutoenablesItems(false);
    menu->itemWithTitle("Open")->setEnabled(false);
    EXPECT_FALSE(menu->performKeyEquivalent(*key("o", Command)));
}

TEST_F(MenuTest, TheMainMenuGetsKeyEquivalentsNoViewTook)
{
    auto window = showWindow();
    add("Quit", "quit:", "q");
    app().setMainMenu(menu);
    EXPECT_EQ(app().mainMenu(), menu.get());

    // Sent through the application, not straight to the menu, to show that the key arrives there
    // by itself. Handled by the menu, it does not count as unhandled in the window.
    app().postKeyEvent(ns::EventType::KeyDown, 12, "q", Command);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "quit:Quit");
    EXPECT_EQ(window->unhandledKeyEvents(), 0u);

    // Disabled: the key goes on to the window, which does not handle it.
    target->refuse = {"Quit"};
    log.clear();
    app().postKeyEvent(ns::EventType::KeyDown, 12, "q", Command);
    EXPECT_EQ(log, (std::vector<std::string>{"validate Quit"}));
    // Counted once: the first key was taken by the menu, this one by nobody.
    EXPECT_EQ(window->unhandledKeyEvents(), 1u);
}

TEST_F(MenuTest, ActionsWithoutATargetGoUpTheResponderChainWithTheItemAsSender)
{
    auto window = showWindow();
    auto view = ns::make<ActionView>(&log, "copy:");
    window->contentView()->addSubview(view);
    auto copy = menu->addItemWithTitle("Copy", "copy:", "c");
    // The view is in the window but is not the first responder, so the chain does not pass through
    // it.
    EXPECT_FALSE(menu->performKeyEquivalent(*key("c", Command)));  // nobody has copy: yet
    window->makeFirstResponder(view.get());
    EXPECT_TRUE(menu->performKeyEquivalent(*key("c", Command)));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "view copy:Copy");

    // The application's own actions are at the end of the chain.
    menu->addItemWithTitle("Hide", "hide:", "h");
    // The view has no hide: action, so the search goes on to the application, which hides itself.
    EXPECT_TRUE(menu->performKeyEquivalent(*key("h", Command)));
    EXPECT_TRUE(app().isHidden());
}

} // namespace menu_tests
