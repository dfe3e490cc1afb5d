// The meeting's dark pop-up menu: items and their sizes, placement on the
// screens, hover, clicks and keys, closing, and the item's own states.

#include "ControlsFixture.h"

#include "controls/KLMenu.h"
#include "controls/KLMenuItem.h"
#include "controls/KLMenuWindow.h"

#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/TextField.h"

#include <gtest/gtest.h>

namespace {

using conf_controls_test::ActionRecorder;

// The recorder answers this action alone, so an item given another action name finds nobody to
// take it.
constexpr const char* kAction = "onMenuItem:";

// The fixture owns one menu and one action target, and is itself the menu's delegate. SetUp does
// not register it as such, so a test that needs the owner's side has to call
// setMenuDelegate(this).
class KLMenuTest : public conf_controls_test::ControlsTest, public KLMenuDelegate {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        target = ns::make<ActionRecorder>();
        // A click is recorded only for an action answered here; without this line the click and
        // Space tests would see no calls.
        target->answer(kAction);
        menu = ns::make<KLMenu>();
        menu->init();
    }
    void TearDown() override
    {
        // The Escape test has already closed the menu by this point, so closeAllMenu has to
        // tolerate a second call. The menu goes before the target because its items were given the
        // target as a plain pointer.
        menu->closeAllMenu();
        menu.reset();
        target.reset();
        ControlsTest::TearDown();
    }

    // Builds an item and appends it to the menu, so the order of calls is the order of rows. With
    // withAction false the item gets neither target nor action, which makes it unreachable for the
    // arrow keys.
    ns::Ref<KLMenuItem> item(const std::string& title, bool withAction = true)
    {
        auto made = ns::make<KLMenuItem>();
        made->initWithTitle(title);
        if (withAction) {
            made->setTarget(target.get());
            made->setAction(kAction);
        }
        menu->addItem(made);
        return made;
    }
    // Measures the text as the field holds it, so the expected widths follow the font's real
    // metrics instead of fixed numbers.
    static double titleWidth(const KLMenuItem& made)
    {
        return made.titleField()->attributedStringValue()->size().width;
    }
    // The menu only asks; the closing happens here. The request is recorded first, since closing
    // also drops the menu's delegate and empties its items.
    void requestCloseMenu(KLMenu* closing) override
    {
        closeRequests.push_back(closing);
        closing->closeAllMenu();
    }
    ns::Responder* focus() const { return menu->window()->firstResponder(); }

    ns::Ref<ActionRecorder> target;
    ns::Ref<KLMenu> menu;
    // Plain pointers kept for comparing identity; they do not keep a menu alive.
    std::vector<KLMenu*> closeRequests;
};

TEST_F(KLMenuTest, PanelFloatsBorderlessAtThePopUpMenuLevel)
{
    KLMenuWindow* panel = menu->window();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->level(), ns::WindowLevel::PopUpMenu);
    EXPECT_EQ(panel->styleMask(), 144u);
    EXPECT_TRUE(panel->collectionBehavior() & ns::WindowCollectionBehavior::CanJoinAllSpaces);
    EXPECT_FALSE(panel->isOpaque());
    // A borderless window refuses key status by default in AppKit, so the panel has to allow it.
    // The arrow key and Escape tests depend on the panel receiving keys.
    EXPECT_TRUE(panel->canBecomeKeyWindow());
    EXPECT_TRUE(menu->isArrowUp());

    // The rounded dark background fills the panel.
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*panel->contentView());
    ASSERT_EQ(fills.size(), 1u);
    // No item has been added yet, so this is the panel's starting size, 253 by 283, with corner
    // radii of 4. Adding items later resizes it to the column.
    EXPECT_EQ(fills[0].path->shapeDescription(), "roundedRect {{0, 0}, {253, 283}} 4 4");
    EXPECT_EQ(fills[0].color->hexStringWithAlpha(), "#26282AF2");

    // A shareable menu's panel keeps its title after shareable is turned off.
    menu->setShareable(true);
    menu->setShareable(false);
    EXPECT_EQ(panel->title(), KLMenu::kShareableWindowTitle);
    EXPECT_FALSE(menu->shareable());

    // A titled menu is the same panel under its title.
    auto titled = ns::make<KLMenu>();
    // Called in place of init(), so it has to build the panel by itself.
    titled->initWithTitle("Live Transcript");
    ASSERT_NE(titled->window(), nullptr);
    EXPECT_EQ(titled->window()->title(), "Live Transcript");
    EXPECT_EQ(titled->window()->level(), ns::WindowLevel::PopUpMenu);
    EXPECT_TRUE(titled->isArrowUp());
    EXPECT_FALSE(titled->shareable());
    // This menu is local to the test, and TearDown closes only the fixture's own.
    titled->closeAllMenu();
}

TEST_F(KLMenuTest, SizeFollowsTheItemsAndTheWidestOneIgnoringImages)
{
    // An empty menu is just its padding, 4 above and 4 below the column, and has no width.
    EXPECT_EQ(menu->getWindowHeight(), 8.0f);
    EXPECT_EQ(menu->getWindowWidth(), 0.0f);

    auto plain = item("Mute All");
    auto withImage = ns::make<KLMenuItem>();
    // Carries the same title as the plain item, so that any difference in width could come only
    // from the image.
    withImage->initWithTitle("Mute All", ns::make<ns::Image>(ns::Size{16, 16}), nullptr);
    menu->addItem(withImage);
    // Null is ignored: five items are added by addItem here, counting the two made by item(), yet
    // four are stored.
    menu->addItem(nullptr);
    menu->addItem(KLMenuItem::separatorItem());
    auto recording = item("Record");
    // The shortcut is set after the item joined the menu, so the menu's width has to take in
    // changes made to items it already holds.
    recording->setShortcut("Cmd R", nullptr, nullptr);

    ASSERT_EQ(menu->itemArray().size(), 4u);
    // Ordinary rows are 22 high and a separator 10, between the two paddings of 4: 84 in all.
    EXPECT_EQ(menu->getWindowHeight(), 4 + 22 + 22 + 10 + 22 + 4);
    EXPECT_EQ(plain->calculateWidth(false), withImage->calculateWidth(false));
    // Left margin 24, the title, a gap of 10 and right margin 24. A title 40 wide gives 98.
    EXPECT_FLOAT_EQ(plain->calculateWidth(false), float(24 + titleWidth(*plain) + 10 + 24));
    // A shortcut adds a flat 60 whatever its text, so a title 40 wide gives 158 instead of 98.
    EXPECT_FLOAT_EQ(recording->calculateWidth(false), float(24 + titleWidth(*recording) + 10 + 60 + 24));
    // A separator counts one margin only. An item with a title needs at least 58, so a separator
    // does not decide the width beside one.
    EXPECT_EQ(KLMenuItem::separatorItem()->calculateWidth(false), 24.0f);
    EXPECT_EQ(menu->getWindowWidth(),
              std::max(plain->calculateWidth(false), recording->calculateWidth(false)));
    EXPECT_TRUE(menu->hasImage());
    // Adding keeps the panel's origin and grows it to the column.
    EXPECT_EQ(menu->window()->frame().size.height, 84);
}

TEST_F(KLMenuTest, PlacementAtAPointKeepsTheMenuOnItsScreen)
{
    // Two screens side by side: the main one covers x from 0 to 1440, the second from 1440 to
    // 2720. The main screen's visible part is 25 lower than its full height.
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 1, "Main"},
                           {ns::Rect(1440, 0, 1280, 800), ns::Rect(1440, 0, 1280, 800), 1, "Side"}});
    item("Speaker");
    item("Gallery");
    // Read after both items are in, because each addition can change the size. Two rows give a
    // height of 4 + 22 + 22 + 4 = 52.
    const double w = menu->getWindowWidth();
    const double h = menu->getWindowHeight();
    struct Case {
        ns::Point anchor;
        ns::Point origin;
        bool arrowUp;
    };
    // With a height of 52, opening down from y = 30 would reach -22, below the screen, so the menu
    // opens upward with its origin at the point. From y = 800 there is room and the origin becomes
    // 748. Sideways the menu is shifted until it fits: at x = 2700 it would pass 2720, so its
    // right edge is put there.
    const Case cases[] = {
        {{200, 30}, {200, 30}, true},              // near the bottom: opens upward
        {{200, 800}, {200, 800 - h}, false},       // opens downward from the point
        {{1430, 500}, {1440 - w, 500 - h}, false}, // right edge aligned
        {{2700, 20}, {2720 - w, 20}, true},        // on the second screen
        {{-30, 500}, {0, 500 - h}, false},         // on no screen: the main one, left edge aligned
    };
    // One menu goes through all rows, so each placement has to set the arrow direction afresh; the
    // rows switch it both ways.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y);
        menu->prepareShowAtPosition(c.anchor);
        EXPECT_EQ(menu->window()->frame(), ns::Rect(c.origin.x, c.origin.y, w, h));
        EXPECT_EQ(menu->isArrowUp(), c.arrowUp);
    }

    // The items hang from 4 below the top, as wide as the panel.
    auto items = menu->itemArray();
    ASSERT_EQ(items.size(), 2u);
    // Coordinates grow upward, so the first item has the larger y: 52 - 4 - 22 = 26. The second
    // lands at 4, which leaves the lower padding.
    EXPECT_EQ(items[0]->frame(), ns::Rect(0, h - 4 - 22, w, 22));
    EXPECT_EQ(items[1]->frame(), ns::Rect(0, h - 4 - 44, w, 22));
}

TEST_F(KLMenuTest, PlacementBelowAFrameIsPushedUpNeverFlipped)
{
    item("Stop Share");
    const double w = menu->getWindowWidth();
    // One row gives 4 + 22 + 4 = 30.
    const double h = menu->getWindowHeight();
    struct Case {
        ns::Rect anchor;
        ns::Point origin;
    };
    // The menu's top meets the frame's bottom edge: 500 - 30 = 470. Below a frame at y = 10 it
    // would start at -20 and is raised to 0, even though it then covers the frame. The last row
    // expects a screen 1440 wide.
    const Case cases[] = {
        {{300, 500, 80, 30}, {300, 500 - h}},
        {{300, 10, 80, 30}, {300, 0}},      // near the bottom: pushed up
        {{-40, 500, 80, 30}, {0, 500 - h}}, // left edge first
        {{1420, 500, 80, 30}, {1440 - w, 500 - h}},
    };
    for (const auto& c : cases) {
        // Opening down from y = 10 would reach -20, so this placement turns the arrow up. The
        // check after the second placement then shows that placing below a frame leaves the
        // direction alone.
        menu->prepareShowAtPosition({200, 10});  // arrow up
        menu->prepareShowWithFrame(c.anchor, nullptr);
        EXPECT_EQ(menu->window()->frame(), ns::Rect(c.origin.x, c.origin.y, w, h));
        EXPECT_TRUE(menu->isArrowUp());
    }
}

TEST_F(KLMenuTest, ItemPartsAreLaidOutAtThePlacement)
{
    auto indented = item("Original Sound");
    // This item has no image; the indent moves its title, as the x of 13 below shows against 24
    // for the other item.
    indented->setShouldIndent(true);
    auto withShortcut = ns::make<KLMenuItem>();
    withShortcut->initWithTitle("Chat", ns::make<ns::Image>(ns::Size{16, 16}), nullptr);
    withShortcut->setShortcut("Cmd H", nullptr, nullptr);
    menu->addItem(withShortcut);
    // The parts get their final frames during placement, once the menu's common width is known, so
    // the frames are read only after this call.
    menu->prepareShowAtPosition({200, 600});
    const double w = menu->getWindowWidth();

    EXPECT_TRUE(indented->imageView()->isHidden());
    EXPECT_EQ(indented->titleField()->frame().origin.x, 13);
    EXPECT_TRUE(indented->shortcutField()->isHidden());
    // The image ends at 6 + 16 = 22, two points before a title that starts at 24.
    EXPECT_EQ(withShortcut->imageView()->frame(), ns::Rect(6, 3, 16, 16));
    ns::Rect shortcut = withShortcut->shortcutField()->frame();
    // The shortcut's right edge is fixed and its left edge follows from its width, which is why
    // the title's width below is worked out from shortcut.origin.x.
    EXPECT_EQ(shortcut.origin.x + shortcut.size.width, w - 24);
    EXPECT_EQ(shortcut.origin.y, 3);
    // The title runs to 10 points before the shortcut: its whole text fits.
    EXPECT_EQ(withShortcut->titleField()->frame(), ns::Rect(24, 3, shortcut.origin.x - 10 - 24, 18));
    // If the shortcut field began at 150, the title would run from 24 to 140 and have 116 points,
    // which must cover the measured text.
    EXPECT_GE(withShortcut->titleField()->frame().size.width,
              withShortcut->titleField()->attributedStringValue()->size().width);
    // Without a shortcut a title runs to the right margin.
    EXPECT_EQ(ns::maxX(indented->titleField()->frame()), w - 24);
}

TEST_F(KLMenuTest, HoverHighlightsEnabledItemsAndSwapsTheirImage)
{
    // Two separate images of equal size: the checks compare identity, so they can tell which one
    // is shown.
    auto normal = ns::make<ns::Image>(ns::Size{16, 16});
    auto hover = ns::make<ns::Image>(ns::Size{16, 16});
    auto first = ns::make<KLMenuItem>();
    first->initWithTitle("Share Screen", normal, hover);
    first->setTarget(target.get());
    first->setAction(kAction);
    menu->addItem(first);
    auto disabled = item("Pause Share");
    disabled->setEnable(false);
    // The menu really has to be shown here, not just placed, because hover comes from mouse moves
    // delivered to its window.
    menu->popUpMenuAtLocation({300, 600});
    ASSERT_TRUE(menu->isShowing());

    // An item draws no background of its own until it is highlighted; the panel's dark fill shows
    // through.
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillPath>(*first).empty());
    app().moveMouseTo(centreOf(*first));
    EXPECT_TRUE(first->hovered());
    EXPECT_TRUE(menu->isMouseOnMenu());
    EXPECT_EQ(first->imageView()->image(), hover);
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*first);
    ASSERT_EQ(fills.size(), 1u);
    // The highlight covers the whole row without rounding. Its width is taken from the item, since
    // the menu's width depends on the font.
    EXPECT_EQ(fills[0].path->shapeDescription(), "rect {{0, 0}, {" + ns::str::fromDouble(first->bounds().size.width) + ", 22}}");
    EXPECT_EQ(fills[0].color->hexStringWithAlpha(), "#585A5CF2");

    app().moveMouseTo(centreOf(*disabled));
    // Moving to the next row has to undo both effects on the one left behind, the hovered flag and
    // the image.
    EXPECT_FALSE(first->hovered());
    EXPECT_EQ(first->imageView()->image(), normal);
    // A disabled item still tracks the mouse; only the highlight is withheld, so hovered() does
    // not imply that a fill is drawn.
    EXPECT_TRUE(disabled->hovered());
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillPath>(*disabled).empty());

    // Far outside the menu, which hangs down and to the right from (300, 600).
    app().moveMouseTo({5, 5});
    EXPECT_FALSE(menu->isMouseOnMenu());
}

TEST_F(KLMenuTest, ClickSendsTheItemToItsTargetOnlyWhenItCan)
{
    auto share = item("Share");
    auto disabled = item("Disabled");
    disabled->setEnable(false);
    auto unanswered = item("Unanswered");
    // Replaces the action that item() set. The target stays the recorder, which does not answer
    // this name, so the click must end without a call.
    unanswered->setAction("nobodyAnswers:");
    menu->popUpMenuAtLocation({300, 600});

    click(*share);
    ASSERT_EQ(target->calls.size(), 1u);
    // The action's argument is the clicked item itself, which lets one action serve several items.
    EXPECT_EQ(target->calls[0].argument.objectAs<KLMenuItem>(), share);
    click(*disabled);
    click(*unanswered);
    EXPECT_EQ(target->calls.size(), 1u);

    // None of the three clicks closed the menu; an item's click does not dismiss it by itself.
    EXPECT_TRUE(menu->isShowing());
}

// Counts the right mouse-downs that reach it.
class RightClickItem : public KLMenuItem {
public:
    void rightMouseDown(ns::Event&) override { ++rightDowns; }
    int rightDowns = 0;
};

TEST_F(KLMenuTest, RightMouseDownNeverReachesTheItems)
{
    auto made = ns::make<RightClickItem>();
    made->initWithTitle("Copy Link");
    menu->addItem(made);
    menu->popUpMenuAtLocation({300, 600});
    // The event takes the full way through the application and the menu window's sendEvent, and
    // stops there before reaching the item.
    app().postMouseEvent(ns::EventType::RightMouseDown, centreOf(*made));
    app().postMouseEvent(ns::EventType::RightMouseUp, centreOf(*made));
    EXPECT_EQ(made->rightDowns, 0);
    EXPECT_TRUE(menu->isShowing());

    // A plain panel would have handed it to the item.
    auto event = ns::Event::mouseEvent(ns::EventType::RightMouseDown,
                                       menu->window()->convertPointFromScreen(centreOf(*made)), menu->window());
    // The qualified call skips the menu window's own sendEvent and uses the panel's. The same
    // point now reaches the item, which proves that the zero above came from the menu window and
    // not from a click that missed.
    menu->window()->ns::Panel::sendEvent(*event);
    EXPECT_EQ(made->rightDowns, 1);
}

// The rows have indices 0 to 4: a usable item, a disabled one, a separator, one without an action,
// and a usable item. Only 0 and 4 can take the focus.
TEST_F(KLMenuTest, ArrowKeysMoveBetweenReachableItemsWithoutWrapping)
{
    auto first = item("Mute");
    auto disabled = item("Unmute");
    disabled->setEnable(false);
    menu->addItem(KLMenuItem::separatorItem());
    auto noAction = item("Label", false);
    auto last = item("Leave");
    menu->popUpMenuAtLocation({300, 600});
    ASSERT_TRUE(menu->window()->isKeyWindow());
    // The arrow keys move from the item that has the focus, so the test sets a known starting
    // point.
    ASSERT_TRUE(menu->window()->makeFirstResponder(first.get()));

    pressKey(ns::KeyCode::UpArrow, "\xEF\x9C\x80");
    // Nothing lies before index 0, so the focus stays instead of wrapping round to the last item.
    EXPECT_EQ(focus(), first.get());
    pressKey(ns::KeyCode::DownArrow, "\xEF\x9C\x81");
    // One press goes from index 0 to 4, passing the disabled item, the separator and the item
    // without an action.
    EXPECT_EQ(focus(), last.get());
    pressKey(ns::KeyCode::DownArrow, "\xEF\x9C\x81");
    EXPECT_EQ(focus(), last.get());
    pressKey(ns::KeyCode::UpArrow, "\xEF\x9C\x80");
    EXPECT_EQ(focus(), first.get());

    // The search leaves out the given index. After 4 nothing is left, while -1 starts the forward
    // search at the first item; before 0 there is nothing either.
    EXPECT_EQ(menu->getNextAvailableResponderFromIndex(4), nullptr);
    EXPECT_EQ(menu->getNextAvailableResponderFromIndex(-1), first.get());
    EXPECT_EQ(menu->getPreviousAvailableResponderFromIndex(0), nullptr);
    EXPECT_FALSE(noAction->canBecomeKeyView());

    // Space on the focused item chooses it.
    pressKey(ns::KeyCode::Space, " ");
    // The last UpArrow put the focus back on the first item, so that is the one Space sends.
    ASSERT_EQ(target->calls.size(), 1u);
    EXPECT_EQ(target->calls[0].argument.objectAs<KLMenuItem>(), first);
}

TEST_F(KLMenuTest, EscapeAsksTheOwnerWhichClosesTheMenu)
{
    auto leave = item("Leave");
    // Gives the item something to lose, so that the clean-up can be seen below.
    leave->setExtraInfo(ns::Value("leave"));
    menu->popUpMenuAtLocation({300, 600});
    // Without a delegate Escape has nobody to ask, and the press must pass without harm.
    pressEscape();
    EXPECT_TRUE(closeRequests.empty());  // no delegate yet

    menu->setMenuDelegate(this);
    pressEscape();
    ASSERT_EQ(closeRequests.size(), 1u);
    EXPECT_EQ(closeRequests[0], menu.get());
    EXPECT_FALSE(menu->isShowing());
    // Closing drops the delegate, the items and the visible state together, so a menu has to be
    // filled and given its delegate again before another use.
    EXPECT_EQ(menu->menuDelegate(), nullptr);
    EXPECT_TRUE(menu->itemArray().empty());
    // The item was cleaned up on the way out.
    EXPECT_EQ(leave->target(), nullptr);
    // The test's own reference keeps the item alive after the menu lets go of it, so its emptied
    // state can still be read.
    EXPECT_EQ(leave->title(), "");
    EXPECT_TRUE(leave->extraInfo().isNil());
    EXPECT_TRUE(leave->subviews().empty());
}

TEST_F(KLMenuTest, EnablingAgainRestoresTheTitleColour)
{
    auto made = item("Record");
    EXPECT_EQ(made->titleField()->textColor()->hexString(), "#FFFFFF");
    // Disabling changes the colour shown but not the stored one, which is what enabling again
    // brings back.
    made->setEnable(false);
    EXPECT_FALSE(made->isEnabled());
    EXPECT_EQ(made->titleField()->textColor()->hexString(), "#AAAAAA");
    made->setEnable(true);
    EXPECT_EQ(made->titleField()->textColor()->hexString(), "#FFFFFF");

    // A colour set while disabled shows once the item is enabled.
    made->setEnable(false);
    made->setTitleColor(ns::Color::fromHex(0x2D8CFF));
    // Null is ignored and does not clear the stored colour: enabling below shows the blue set one
    // line earlier.
    made->setTitleColor(nullptr);
    EXPECT_EQ(made->titleField()->textColor()->hexString(), "#AAAAAA");
    made->setEnable(true);
    EXPECT_EQ(made->titleField()->textColor()->hexString(), "#2D8CFF");
}

TEST_F(KLMenuTest, TitleFontAndStyledTitleReplaceTheTitlesLookAndNilKeepsIt)
{
    auto made = item("Record");
    made->setTitleFont(ns::Font::boldSystemFont(15));
    // Null must leave the font as it is; the size read below is still 15.
    made->setTitleFont(nullptr);
    ASSERT_NE(made->titleField()->font(), nullptr);
    EXPECT_EQ(made->titleField()->font()->pointSize(), 15);

    auto styled = ns::AttributedString::create("Stop Recording");
    // The range runs over the whole string, so the attribute read at index 0 stands for every
    // character.
    styled->addAttribute(ns::ForegroundColorAttributeName, ns::Color::fromHex(0xE02828),
                         ns::Range{0, styled->length()});
    // A styled title replaces the text as well as the look: the item was made as "Record" and now
    // reads "Stop Recording".
    made->setAttributeTitle(styled);
    made->setAttributeTitle(nullptr);
    EXPECT_EQ(made->titleField()->stringValue(), "Stop Recording");
    auto shown = made->titleField()->attributedStringValue();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()->hexString(), "#E02828");
}

TEST_F(KLMenuTest, ShortcutShowsOnlyWithTextInItsDefaultLook)
{
    auto made = item("Mute");
    // With no text there is no shortcut, through either setter, and the field stays hidden.
    made->setShortcut(nullptr, nullptr, nullptr);
    made->setAttribuleShortcut(nullptr);
    EXPECT_FALSE(made->isHasShortcut());
    EXPECT_TRUE(made->shortcutField()->isHidden());

    // The two nulls leave the look to the item, which the attribute checks below read back: grey,
    // 12 points, aligned right.
    made->setShortcut("Cmd A", nullptr, nullptr);
    EXPECT_TRUE(made->isHasShortcut());
    EXPECT_FALSE(made->shortcutField()->isHidden());
    auto text = made->shortcutField()->attributedStringValue();
    EXPECT_EQ(text->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()->hexString(), "#BFBFBF");
    EXPECT_EQ(text->attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>()->pointSize(), 12);
    auto paragraph = text->attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->alignment, ns::TextAlignment::Right);

    // An empty styled text counts as no shortcut, so it takes away the one set before and hides
    // the field again.
    made->setAttribuleShortcut(ns::AttributedString::create(""));
    EXPECT_FALSE(made->isHasShortcut());
    EXPECT_TRUE(made->shortcutField()->isHidden());
}

TEST_F(KLMenuTest, SeparatorDrawsItsLineAndIsNeverFocused)
{
    auto separator = KLMenuItem::separatorItem();
    menu->addItem(separator);
    // The line is as wide as the item, which gets its final width from the placement.
    menu->prepareShowAtPosition({300, 600});
    EXPECT_TRUE(separator->isSeperatorLine());
    EXPECT_FALSE(separator->canBecomeKeyView());
    EXPECT_EQ(separator->accessibilityRoleDescription(), "menu item");
    // A separator has no title, yet it must give assistive technology something to read.
    EXPECT_FALSE(separator->accessibilityLabel().empty());
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*separator);
    ASSERT_EQ(fills.size(), 1u);
    // The line is 2 high in the separator's 10, with 4 free above and 4 below.
    EXPECT_EQ(fills[0].path->bounds(), ns::Rect(0, 4, separator->bounds().size.width, 2));
}

} // namespace
