#include "KCommonUIFixture.h"

#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Color.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using kcommonui_fixture::UITest;
using ns::Rect;

// A window with a drop-down button, and a menu of rows that log their choice.
class KLCMenuTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = ns::make<ns::Window>(Rect(300, 300, 400, 300), ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
        button = ns::make<ns::View>(Rect(100, 150, 120, 28));
        window->contentView()->addSubview(button);
        menu = ns::make<KLCMenu>();
        menu->setCornerRadius(8);
    }
    void TearDown() override
    {
        menu->cancelMenu();
        menu.reset();
        window.reset();
        UITest::TearDown();
    }

    ns::Ref<KLCMenuItem> item(const std::string& title, ns::Object* target = nullptr)
    {
        auto entry = ns::make<KLCMenuItem>(title);
        entry->setItemHeight(32);
        entry->setHoverColor(NSColorFromHex(0x0E71EB));
        entry->setTarget(target);
        entry->setAction([this](KLCMenuItem* sender) { chosen.push_back(sender->title()); });
        return entry;
    }
    // The menu's row views, top first.
    std::vector<ns::View*> rows() const
    {
        std::vector<ns::View*> views;
        for (const auto& view : menu->window()->contentView()->subviews())
            views.push_back(view.get());
        return views;
    }
    void click(ns::Point screen)
    {
        app().postMouseEvent(ns::EventType::LeftMouseDown, screen);
        app().postMouseEvent(ns::EventType::LeftMouseUp, screen);
        runFor(1);
    }

    ns::Ref<ns::Window> window;
    ns::Ref<ns::View> button;
    ns::Ref<KLCMenu> menu;
    std::vector<std::string> chosen;
};

TEST_F(KLCMenuTest, PopsUpUnderTheViewAndAChosenRowClosesTheMenuThenSendsItsAction)
{
    menu->setItems({item("first"), item("second")});
    menu->popupMenuForView(button.get());
    KLCMenuWindow* popup = menu->window();
    ASSERT_TRUE(menu->isShown());
    EXPECT_EQ(popup->parentWindow(), window.get());
    EXPECT_TRUE(popup->isKeyWindow());
    const Rect anchor = button->convertRectToScreen(button->bounds());
    EXPECT_EQ(popup->frame(), Rect(anchor.origin.x, anchor.origin.y - KLCMenu::kGap - 64, 156, 64));
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[0]->frame(), Rect(0, 32, 156, 32));

    click(centreOf(*rows()[1]));
    EXPECT_FALSE(menu->isShown());
    EXPECT_EQ(popup->parentWindow(), nullptr);
    EXPECT_EQ(chosen, std::vector<std::string>{"second"});
    EXPECT_EQ(menu->selectedRow(), 1);
    // New rows forget the choice.
    menu->setItems({item("only")});
    EXPECT_EQ(menu->selectedRow(), -1);
}

TEST_F(KLCMenuTest, TheRowUnderThePointerTakesItsHoverColourAndItsTextTurnsWhite)
{
    auto cell = ns::make<KLCMenuTableCellView>(Rect(0, 0, 156, 32));
    auto label = ns::TextField::labelWithString("custom");
    label->setTextColor(ns::Color::black());
    label->setFrame(Rect(16, 8, 100, 16));
    cell->addSubview(label);
    auto custom = item("custom");
    custom->setView(cell);
    menu->setItems({custom, item("plain")});
    menu->popupMenuForView(button.get());

    app().moveMouseTo(centreOf(*rows()[0]));
    auto* row = dynamic_cast<KLBaseView*>(rows()[0]);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->backgroundColor(), nullptr);
    EXPECT_TRUE(row->backgroundColor()->isEqual(NSColorFromHex(0x0E71EB).get()));
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_TRUE(label->textColor()->isEqual(ns::Color::white().get()));

    app().moveMouseTo(centreOf(*rows()[1]));
    EXPECT_EQ(row->backgroundColor(), nullptr);
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(label->textColor()->isEqual(ns::Color::black().get()));
}

TEST_F(KLCMenuTest, EscapeAClickElsewhereOrLeavingTheApplicationClosesItWithoutAChoice)
{
    const std::vector<std::pair<const char*, std::function<void()>>> closers = {
        {"escape", [] { pressEscape(); }},
        {"click in the window", [this] { click(window->contentView()->convertPointToScreen({20, 20})); }},
        {"application resigns", [] { app().deactivate(); }},
    };
    menu->setItems({item("first")});
    for (const auto& [name, close] : closers) {
        app().activateIgnoringOtherApps();
        window->makeKeyAndOrderFront();
        menu->popupMenuForView(button.get());
        ASSERT_TRUE(menu->isShown()) << name;
        close();
        EXPECT_FALSE(menu->isShown()) << name;
    }
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(menu->selectedRow(), -1);
}

TEST_F(KLCMenuTest, PlacementAndWhatOpensNothing)
{
    menu->setItems({item("first"), item("second")});
    menu->popupMenuForView(nullptr);
    auto loose = ns::make<ns::View>(Rect(0, 0, 10, 10));
    menu->popupMenuForView(loose.get());
    EXPECT_FALSE(menu->isShown());

    // No room below the button: the menu opens above it, within the screen.
    const Rect visible = ns::Screen::mainScreen()->visibleFrame();
    window->setFrameOrigin(ns::Point(ns::maxX(visible) - 250, visible.origin.y));
    button->setFrameOrigin(ns::Point(100, 10));
    menu->popupMenuForView(button.get());
    const Rect anchor = button->convertRectToScreen(button->bounds());
    EXPECT_EQ(menu->window()->frame().origin.y, ns::maxY(anchor) + KLCMenu::kGap);
    EXPECT_LE(ns::maxX(menu->window()->frame()), ns::maxX(visible));
}

TEST_F(KLCMenuTest, AnItemWhoseTargetIsGoneSendsNothing)
{
    auto target = ns::make<ns::Object>();
    menu->setItems({item("first", target.get())});
    target.reset();
    menu->popupMenuForView(button.get());
    click(centreOf(*rows()[0]));
    EXPECT_FALSE(menu->isShown());
    EXPECT_TRUE(chosen.empty());
}

} // namespace
