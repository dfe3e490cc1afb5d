// The menu bar a person uses on a live display (MenuBarWindow) and a
// person choosing from an open menu with the pointer and keys
// (MenuTracker), driven as the display backend drives them: pointer and key
// events posted to the application while the menu's tracking loop runs.
#include "ModalFixture.h"

#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/MenuBarWindow.h"
#include "ns/MenuItem.h"
#include "ns/MenuTracker.h"
#include "ns/MenuWindow.h"
#include "ns/RunLoop.h"
#include "ns/StatusItem.h"
#include "ns/View.h"

#include <functional>
#include <string>
#include <vector>

namespace menu_bar_tests {

using ns::EventType;

// Sets up a main menu with two titles, a window and the bar, and offers a person's actions as
// closures. Posting the press on a title runs the menu's tracking loop and does not return until
// the menu has closed, so what happens while it is open must be queued on the run loop beforehand.
// The helpers are public because the steps in the case table reach them through a MenuBarTest
// reference.
class MenuBarTest : public modal_fixture::ModalTest {
protected:
    void SetUp() override
    {
        ModalTest::SetUp();
        // The main menu must exist before addMenu(), which hangs each new menu on it.
        main = ns::make<ns::Menu>();
        app()->setMainMenu(main);
        file = addMenu("Corvane", {"About Corvane", "Preferences..."});
        edit = addMenu("Edit", {"Undo", "-", "Copy", "Paste"});
        // Enabled states as set, so that Copy stays disabled.
        edit->setAutoenablesItems(false);
        edit->itemWithTitle("Copy")->setEnabled(false);
        auto more = ns::make<ns::Menu>("More");
        more->addItemWithTitle("Deeper")->setActionHandler([this](ns::Object*) { chosen.push_back("Deeper"); });
        // More is added last, so it is the bottom item of Edit; the keyboard case relies on that.
        auto holder = edit->addItemWithTitle("More");
        edit->setSubmenu(more, holder.get());
        window = showWindow();
        bar = ns::make<ns::MenuBarWindow>();
        // The bar takes up menu changes at a refresh, so this comes after the menus are built.
        bar->refresh();
    }
    void TearDown() override
    {
        bar->close();
        ModalTest::TearDown();
    }

public:
    // What the cases below do, as a person at the display would.
    ns::Application* app() { return &ModalTest::app(); }

    // Each item appends its name to chosen when picked, and "-" makes a separator. The menu
    // becomes the submenu of a new main menu item; once the bar exists, its title shows after the
    // next refresh.
    ns::Ref<ns::Menu> addMenu(const std::string& title, std::vector<std::string> items)
    {
        auto menu = ns::make<ns::Menu>(title);
        for (const auto& name : items) {
            if (name == "-") {
                menu->addItem(ns::MenuItem::separatorItem());
                continue;
            }
            menu->addItemWithTitle(name)->setActionHandler([this, name](ns::Object*) { chosen.push_back(name); });
        }
        auto holder = main->addItemWithTitle(title);
        main->setSubmenu(menu, holder.get());
        return menu;
    }

    // The bar's view whose summary starts with the quoted title.
    ns::View* barView(const std::string& title) const
    {
        for (const auto& view : bar->contentView()->subviews()) {
            // rfind from position 0 tests for a prefix, so both "Edit" and "Edit" open match in
            // their quoted form. The closing quote keeps a longer title with the same start from
            // matching.
            if (view->dumpSummary().rfind("\"" + title + "\"", 0) == 0)
                return view.get();
        }
        return nullptr;
    }
    ns::Point middleOnScreen(ns::Rect rect) const { return ns::Point(ns::midX(rect), ns::midY(rect)); }
    // Gives -1,-1 when the bar does not show the title, so that a press there misses instead of
    // reading through a null view.
    ns::Point titlePoint(const std::string& title) const
    {
        ns::View* view = barView(title);
        return view ? middleOnScreen(view->convertRectToScreen(view->bounds())) : ns::Point(-1, -1);
    }
    // The open menu window showing the menu titled so.
    ns::MenuWindow* openMenuWindow(const std::string& title) const
    {
        // Windows that are in the list but not visible are passed over, so a null result means
        // that no such menu is open.
        for (const auto& shown : ns::Application::shared().windows()) {
            auto* menuWindow = dynamic_cast<ns::MenuWindow*>(shown.get());
            if (menuWindow && menuWindow->isVisible() && menuWindow->menu() &&
                menuWindow->menu()->title() == title)
                return menuWindow;
        }
        return nullptr;
    }
    // Usable while the menu is open, as the rectangle comes from its window. A closed menu or an
    // unknown item gives -1,-1.
    ns::Point itemPoint(const std::string& menu, const std::string& item) const
    {
        ns::MenuWindow* shown = openMenuWindow(menu);
        if (!shown || !shown->menu() || !shown->menu()->itemWithTitle(item))
            return ns::Point(-1, -1);
        return middleOnScreen(shown->screenRectOfItem(shown->menu()->itemWithTitle(item)));
    }

    // What the person does once the menu is open, one step a moment apart.
    void whileOpen(std::vector<std::function<void()>> steps)
    {
        // The time grows before it is used: three steps run after 0.05, 0.10 and 0.15 seconds.
        // Call this before the press, since the steps run inside the press's tracking loop.
        double at = 0;
        for (auto& step : steps)
            ns::RunLoop::main().after(at += 0.05, std::move(step));
    }
    // Returns a step that looks the item up when it runs; when the step is made the menu is not
    // open and has no position yet.
    std::function<void()> moveTo(std::string menu, std::string item)
    {
        return [this, menu, item] { app()->moveMouseTo(itemPoint(menu, item)); };
    }
    std::function<void()> click(std::function<ns::Point()> where)
    {
        // The place is worked out anew for the release. If the press has closed the menu, an
        // item's point is by then -1,-1.
        return [this, where] {
            app()->postMouseEvent(EventType::LeftMouseDown, where());
            app()->postMouseEvent(EventType::LeftMouseUp, where());
        };
    }
    std::function<void()> clickItem(std::string menu, std::string item)
    {
        return click([this, menu, item] { return itemPoint(menu, item); });
    }
    std::function<void()> key(uint16_t code)
    {
        return [this, code] { app()->postKeyEvent(EventType::KeyDown, code, ""); };
    }
    // Presses a title with the person's menu tracker answering menus; the
    // steps follow while its menu is open, after the button is let go on
    // the title (unless the person drags).
    void pressTitle(const std::string& title, std::vector<std::function<void()>> steps, bool release = true)
    {
        // Menus are answered by the tracker until this function returns; then the scope ends.
        ns::ModalResponder::Scope person(ns::MenuTracker::handler());
        const ns::Point point = titlePoint(title);
        // The release goes in front and takes the first 0.05 seconds, so the caller's steps each
        // run one slot later.
        if (release)
            steps.insert(steps.begin(), [this, point] { app()->postMouseEvent(EventType::LeftMouseUp, point); });
        whileOpen(std::move(steps));
        // Returns after the menu has closed, so callers can check chosen straight away.
        app()->postMouseEvent(EventType::LeftMouseDown, point);
    }

    ns::Ref<ns::Menu> main;
    ns::Ref<ns::Menu> file;
    ns::Ref<ns::Menu> edit;
    ns::Ref<ns::Window> window;
    ns::Ref<ns::MenuBarWindow> bar;
    // Names of the picked items in order; the table test empties it before each case.
    std::vector<std::string> chosen;
};

TEST_F(MenuBarTest, ShowsTheMainMenuTitlesAcrossTheTopOfTheFirstScreen)
{
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->level(), ns::WindowLevel::MainMenu);
    // 875 + 25 = 900: y grows upward, so the bar fills the top 25 points of a screen 1440 wide and
    // 900 high.
    EXPECT_EQ(bar->frame(), ns::Rect(0, 875, 1440, 25));
    EXPECT_FALSE(bar->canBecomeKeyWindow());
    ns::View* first = barView("Corvane");
    ns::View* second = barView("Edit");
    ASSERT_TRUE(first && second);
    EXPECT_LT(ns::maxX(first->frame()), ns::maxX(second->frame()));
    EXPECT_EQ(second->frame().origin.x, ns::maxX(first->frame()));

    // A hidden menu takes no room; a new one appears at the next refresh.
    main->itemWithTitle("Edit")->setHidden(true);
    addMenu("Help", {"Search"});
    bar->refresh();
    EXPECT_EQ(barView("Edit"), nullptr);
    ASSERT_NE(barView("Help"), nullptr);
    // Help follows Corvane directly, which shows that hidden Edit leaves no gap.
    EXPECT_EQ(barView("Help")->frame().origin.x, ns::maxX(barView("Corvane")->frame()));

    // Without a menu bar on the first screen (a full-screen window) it hides.
    ns::Menu::setMenuBarVisible(false);
    bar->refresh();
    EXPECT_FALSE(bar->isVisible());
    ns::Menu::setMenuBarVisible(true);
    bar->refresh();
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(MenuBarTest, StatusItemsSitAtTheRightAndAPressClicksThem)
{
    auto clock = ns::StatusBar::systemStatusBar().statusItemWithLength(40);
    clock->setTitle("12:00");
    int clicks = 0;
    clock->setActionHandler([&clicks](ns::Object*) { ++clicks; });
    // This reference is kept to the end, so the item is missing from the bar because it is not
    // visible, not because it was let go.
    auto hidden = ns::StatusBar::systemStatusBar().statusItemWithLength(30);
    hidden->setTitle("hidden");
    hidden->setVisible(false);
    bar->refresh();
    ns::View* view = barView("12:00");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->convertRectToScreen(view->bounds()), clock->frame());
    EXPECT_EQ(barView("hidden"), nullptr);

    app()->postMouseEvent(EventType::LeftMouseDown, middleOnScreen(clock->frame()));
    app()->postMouseEvent(EventType::LeftMouseUp, middleOnScreen(clock->frame()));
    EXPECT_EQ(clicks, 1);

    // An item its owner let go leaves the bar.
    clock.reset();
    bar->refresh();
    EXPECT_EQ(barView("12:00"), nullptr);
}

TEST_F(MenuBarTest, AStatusItemsMenuOpensUnderItKeptOnTheScreen)
{
    // An item 30 wide at the right edge with a much wider menu, so that the menu would run off the
    // screen if it were not moved.
    auto item = ns::StatusBar::systemStatusBar().statusItemWithLength(30);
    item->setTitle("M");
    auto menu = ns::make<ns::Menu>("Meeting");
    menu->addItemWithTitle("Mute My Audio and Stop My Video")->setActionHandler([this](ns::Object*) {
        chosen.push_back("Mute");
    });
    item->setMenu(menu);
    bar->refresh();
    const ns::Rect itemFrame = item->frame();
    ns::Rect menuFrame;
    // The frame is noted while the menu is open, because its window is no longer there to ask once
    // the press returns.
    whileOpen({[this, &menuFrame] { menuFrame = openMenuWindow("Meeting")->frame(); },
               clickItem("Meeting", "Mute My Audio and Stop My Video")});
    // pressTitle() looks up titles, so the press on a status item is done by hand. No release on
    // the item is posted; the first one comes with the click in the menu.
    ns::ModalResponder::Scope person(ns::MenuTracker::handler());
    app()->postMouseEvent(EventType::LeftMouseDown, middleOnScreen(itemFrame));
    EXPECT_EQ(chosen, std::vector<std::string>{"Mute"});
    // Under the item, moved left so that it ends at the screen's edge.
    EXPECT_EQ(ns::maxY(menuFrame), itemFrame.origin.y);
    EXPECT_EQ(ns::maxX(menuFrame), 1440);
    EXPECT_LT(menuFrame.origin.x, itemFrame.origin.x);
}

TEST_F(MenuBarTest, APersonChoosesFromTheMenuATitleOpens)
{
    // The steps are built by a function because they need the running fixture, which the table
    // gets as an argument. An empty chosen means that the menu closes without a pick.
    struct Case {
        const char* name;
        std::function<std::vector<std::function<void()>>(MenuBarTest&)> steps;
        std::vector<std::string> chosen;
    };
    const Case cases[] = {
        {"a click on the title, then on an item",
         [](MenuBarTest& t) { return std::vector{t.clickItem("Edit", "Paste")}; },
         {"Paste"}},
        {"a disabled item and a separator do nothing; the menu stays open",
         [](MenuBarTest& t) {
             // Undo is followed by the separator. With y growing upward, 5 below the bottom edge
             // of Undo falls on it. Undo can still be clicked at the end because neither earlier
             // click closed the menu.
             return std::vector{t.clickItem("Edit", "Copy"), t.click([&t] {
                                    ns::MenuWindow* w = t.openMenuWindow("Edit");
                                    const ns::Rect undo = w->screenRectOfItem(w->menu()->itemWithTitle("Undo"));
                                    return ns::Point(ns::midX(undo), undo.origin.y - 5);
                                }),
                                t.clickItem("Edit", "Undo")};
         },
         {"Undo"}},
        {"a press outside the menu closes it", [](MenuBarTest& t) {
             return std::vector{t.click([] { return ns::Point(700, 300); })};
         }, {}},
        {"Escape closes it", [](MenuBarTest& t) { return std::vector{t.key(ns::KeyCode::Escape)}; }, {}},
        {"the arrows pass over the separator and the disabled item",
         [](MenuBarTest& t) {
             // The first press highlights Undo; the second passes the separator and disabled Copy
             // and stops at Paste.
             return std::vector{t.key(ns::KeyCode::DownArrow), t.key(ns::KeyCode::DownArrow),
                                t.key(ns::KeyCode::Return)};
         },
         {"Paste"}},
        {"hovering an item with a submenu opens it beside the menu",
         [](MenuBarTest& t) {
             // The click comes 0.05 seconds after the move, so the submenu must be open by then,
             // or its item has no position to click.
             return std::vector{t.moveTo("Edit", "More"), t.clickItem("More", "Deeper")};
         },
         {"Deeper"}},
        {"the right arrow enters a submenu, Return chooses there",
         [](MenuBarTest& t) {
             // With nothing highlighted, the up arrow starts from the bottom, at More. The right
             // arrow then highlights Deeper, so Return has something to choose.
             return std::vector{t.key(ns::KeyCode::UpArrow), t.key(ns::KeyCode::RightArrow),
                                t.key(ns::KeyCode::Return)};
         },
         {"Deeper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen.clear();
        // The title is lit while its menu is open.
        std::string titleWhileOpen;
        auto steps = c.steps(*this);
        // pressTitle() puts the release before this step, so the summary is read 0.10 seconds
        // after queuing, with the button already up and the menu still open.
        steps.insert(steps.begin(), [this, &titleWhileOpen] { titleWhileOpen = barView("Edit")->dumpSummary(); });
        pressTitle("Edit", std::move(steps));
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(titleWhileOpen, "\"Edit\" open");
        EXPECT_EQ(barView("Edit")->dumpSummary(), "\"Edit\"");
        EXPECT_FALSE(ns::MenuTracker::isTracking());
        EXPECT_EQ(openMenuWindow("Edit"), nullptr);
        EXPECT_EQ(openMenuWindow("More"), nullptr);
        EXPECT_EQ(edit->highlightedItem(), nullptr);
        // Lets timers left over from this case run out, so that none fires during the next one.
        ns::RunLoop::main().runFor(1);
    }
}

TEST_F(MenuBarTest, ADragFromTheTitleChoosesWhereTheButtonIsLetGo)
{
    // With false no release is queued, so the button stays down during both moves and the last
    // step lets it go. The highlight is checked before that, since closing the menu clears it.
    pressTitle("Corvane",
               {[this] { app()->moveMouseTo(itemPoint("Corvane", "About Corvane")); },
                [this] { app()->moveMouseTo(itemPoint("Corvane", "Preferences...")); },
                [this] {
                    EXPECT_TRUE(file->itemWithTitle("Preferences...")->isHighlighted());
                    EXPECT_FALSE(file->itemWithTitle("About Corvane")->isHighlighted());
                    app()->postMouseEvent(EventType::LeftMouseUp, itemPoint("Corvane", "Preferences..."));
                }},
               false);
    EXPECT_EQ(chosen, std::vector<std::string>{"Preferences..."});
}

TEST_F(MenuBarTest, AMenuClosedFromElsewhereEndsTheTracking)
{
    // The first call ends tracking through the menu itself, the second below through the tracker,
    // without naming a menu. Either way the press returns and nothing is chosen.
    pressTitle("Edit", {[this] { edit->cancelTracking(); }});
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(ns::MenuTracker::isTracking());

    pressTitle("Corvane", {[] { ns::MenuTracker::dismissOpenMenu(); }});
    EXPECT_TRUE(chosen.empty());

    // Requests other than menus go to the handler it was given.
    int others = 0;
    auto handler = ns::MenuTracker::handler([&others](const ns::ModalRequest&) -> std::optional<int64_t> {
        ++others;
        return 7;
    });
    ns::ModalRequest alert;
    alert.kind = ns::ModalKind::Alert;
    // The fallback's answer comes back unchanged. A missing answer would read as 0, which differs
    // from 7.
    EXPECT_EQ(handler(alert).value_or(0), 7);
    EXPECT_EQ(others, 1);
    // Without a fallback the tracker declines requests that are not menus.
    EXPECT_FALSE(ns::MenuTracker::handler()(alert).has_value());
}

} // namespace menu_bar_tests
