// The room-system call card's small views on their own: the address
// field's text rectangle, the round drop-down button, the room list's row,
// cell and table (its Space and Return keys) and the popup window.
#include "pt_ui_module/widgets/WidgetsFixture.h"

#include "home/KLH323CallMoreButton.h"
#include "home/KLH323CallTextField.h"
#include "home/KLSipRoomViews.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/IndexSet.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using RoomCallViewsTest = widgets_test::WidgetsTest;

// Checks the card's small views apart from the card, with no core or rooms involved. Most views
// are put into the fixture's window by show() and then measured, asked for the shapes they draw,
// or given key events. Expected sizes are worked out from the same font measures that the views
// use, so they do not depend on the fonts at hand. The application's version number is changed in
// one test and put back, since other code reads the same value.
TEST_F(RoomCallViewsTest, TheAddressFieldDrawsItsTextCentredInsideItsPaddingsAndShortOfTheButton)
{
    auto field = show(ns::make<KLH323CallTextField>(), ns::Rect(20, 20, 334, 48));
    KLH323CallTextFieldCell* cell = field->h323Cell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(field->cell(), cell) << "the field is always made with its own cell";
    cell->setHorizontalPadding(5);
    field->setPaddingX(40);
    field->setFont(ns::Font::systemFont(16));
    const double restoredVersion = ns::Application::appKitVersionNumber();

    // Text, else the placeholder, else an empty line of the font.
    const double textHeight = std::ceil(
        ns::AttributedString::create("Room", ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(16))}})
            ->size()
            .height);
    field->setStringValue("Room");
    ns::Rect rect = cell->drawingRectForBounds(ns::Rect(0, 0, 334, 48));
    EXPECT_EQ(rect, ns::Rect(5, std::floor((48 - textHeight) / 2), 334 - 10 - 40, textHeight));
    // The rectangle follows the origin of the bounds and is not placed from zero.
    EXPECT_EQ(cell->drawingRectForBounds(ns::Rect(0, 10, 334, 48)).origin.y, rect.origin.y + 10);

    field->setStringValue("");
    field->setPlaceholderAttributedString(ns::AttributedString::create(
        "IP address or URI", ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(12))}}));
    const double placeholderHeight = std::ceil(
        ns::AttributedString::create("IP", ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(12))}})
            ->size()
            .height);
    // With no text the height comes from the placeholder's own font of 12 points, not from the
    // field's 16. Any one-line text in that font gives it, so "IP" is enough to measure.
    EXPECT_EQ(cell->drawingRectForBounds(ns::Rect(0, 0, 334, 48)).size.height, placeholderHeight);

    // Both kinds of placeholder have to go before the height falls back to the font alone.
    field->setPlaceholderAttributedString(nullptr);
    field->setPlaceholderString("");
    const ns::Ref<ns::Font> font = ns::Font::systemFont(16);
    struct Case {
        double version;
        bool withFont;
        double height;
    };
    // The line height changes between 1343 and 1344: x-height plus cap height plus 2 before,
    // ascender minus descender after. The descender is negative, so subtracting it adds its depth.
    // Without a font the measures count as 0, which leaves 2 and 0.
    const Case cases[] = {
        {1343, true, font->xHeight() + font->capHeight() + 2},
        {1343, false, 2},
        {1344, true, font->ascender() - font->descender()},
        {1344, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + (c.withFont ? " font" : " no font"));
        ns::Application::setAppKitVersionNumber(c.version);
        field->setFont(c.withFont ? font : nullptr);
        EXPECT_EQ(cell->hasFont(), c.withFont);
        rect = cell->drawingRectForBounds(ns::Rect(0, 0, 334, 48));
        EXPECT_DOUBLE_EQ(rect.size.height, c.height);
        // The height is rounded up for centring only: a height of 2 gives y (48 - 2) / 2 = 23,
        // while the rectangle keeps its exact height.
        EXPECT_DOUBLE_EQ(rect.origin.y, std::floor(float(48 - std::ceil(c.height)) * 0.5f));
    }
    ns::Application::setAppKitVersionNumber(restoredVersion);
    // The last case left the field without a font, so the empty line sits in the middle, at 48 /
    // 2.
    EXPECT_EQ(cell->drawingRectForBounds(ns::Rect(0, 0, 334, 48)).origin.y, 24) << "0 high, centred";

    // Outside a framework field nothing is inset.
    KLH323CallTextFieldCell loose;
    // A cell that belongs to no such field has no paddings to apply, so the full width comes back.
    EXPECT_EQ(loose.drawingRectForBounds(ns::Rect(0, 0, 100, 30)).size.width, 100);
    EXPECT_FALSE(field->isAutoFill());
}

TEST_F(RoomCallViewsTest, TheDropDownButtonIsARoundButtonWithAChevronThatDarkensWhilePressed)
{
    auto button = show(ns::make<KLH323CallMoreButton>(), ns::Rect(20, 20, 28, 28));
    button->setTitle("Room systems list");
    // The ends lie 5 points to either side of the middle, x 14 in a button 28 wide, and the tip is
    // 5 points away from them in y.
    EXPECT_EQ(button->chevronPoints(), (std::vector<ns::Point>{{9, 11}, {14, 16}, {19, 11}}));
    EXPECT_TRUE(drawn<ns::DrawOp::Text>(*button).empty()) << "the title is for accessibility only";

    auto fills = drawn<ns::DrawOp::FillPath>(*button);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].color->hexString(), "#FFFFFF");
    // Half a point is kept free on each side, so 28 becomes 27.
    EXPECT_EQ(fills[0].path->bounds(), ns::Rect(0.5, 0.5, 27, 27));
    // A rectangle's path needs at most five elements, a move, lines and a close, so more than that
    // means curves.
    EXPECT_GT(fills[0].path->elementCount(), 5u) << "a circle, not a square";
    auto strokes = drawn<ns::DrawOp::StrokePath>(*button);
    // Each arm of the chevron is a stroke of its own, so both must have the colour and width.
    ASSERT_EQ(strokes.size(), 2u);
    for (const auto& stroke : strokes) {
        EXPECT_EQ(stroke.color->hexString(), "#747487");
        EXPECT_DOUBLE_EQ(stroke.line.width, 1.5);
    }
    EXPECT_EQ(strokes[0].path->bounds(), ns::Rect(9, 11, 5, 5));
    EXPECT_EQ(strokes[1].path->bounds(), ns::Rect(14, 11, 5, 5));

    button->setHighlighted(true);
    // Drawn anew, since the shapes collected before show the button as it was when not pressed.
    EXPECT_EQ(drawn<ns::DrawOp::FillPath>(*button)[0].color->hexString(), "#F3F5F9");
    for (const auto& stroke : drawn<ns::DrawOp::StrokePath>(*button))
        EXPECT_EQ(stroke.color->hexString(), "#000000");
    // The ring surrounds the chevron and not the circle: x 9 to 19 and y 11 to 16.
    EXPECT_EQ(button->focusRingMaskBounds(), ns::Rect(9, 11, 10, 5));
}

TEST_F(RoomCallViewsTest, RowsAreWhiteAndTheirSelectionIsBlue)
{
    auto row = show(ns::make<KLSipRoomRowView>(), ns::Rect(0, 0, 310, 30));
    auto fills = drawn<ns::DrawOp::FillRect>(*row);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].color->hexString(), "#FFFFFF");
    row->setSelected(true);
    // The selection is painted somewhere after the white ground, so every fill is searched and its
    // place in the order does not matter.
    bool blue = false;
    for (const auto& fill : drawn<ns::DrawOp::FillRect>(*row))
        blue = blue || fill.color->hexString() == "#0E71FF";
    EXPECT_TRUE(blue);

    auto cell = ns::make<KLSipRoomCellView>(ns::Rect(0, 0, 305, 30));
    // Making the cell and setting it up are two steps: init() has to run before the text field is
    // used, and cleanUp() lets go of it again.
    cell->init();
    ASSERT_NE(cell->deviceTextField(), nullptr);
    // 20 points high in a row of 30, which leaves 5 above and below.
    EXPECT_EQ(cell->deviceTextField()->frame(), ns::Rect(0, 5, 305, 20));
    EXPECT_EQ(cell->deviceTextField()->font()->pointSize(), 13);
    EXPECT_TRUE(cell->deviceTextField()->font()->isBold());
    EXPECT_EQ(cell->deviceTextField()->lineBreakMode(), ns::LineBreakMode::TruncatingTail);
    EXPECT_FALSE(cell->deviceTextField()->isEditable());
    cell->cleanUp();
    EXPECT_EQ(cell->deviceTextField(), nullptr);

    auto popup = ns::make<KLSipRoomPopupDlg>(ns::Rect(0, 0, 334, 238));
    popup->init();
    EXPECT_FALSE(popup->acceptsMouseMovedEvents());
    EXPECT_FALSE(popup->isAccessibilityElement());
    EXPECT_TRUE(popup->accessibilityIsIgnored());
    EXPECT_FALSE(popup->isMovableByWindowBackground());
    // Even when the popup takes the keyboard, the card's window remains the main one.
    EXPECT_FALSE(popup->canBecomeMainWindow());
}

// Supplies just a row count, which is enough for selecting rows; with three of them, row 1 used
// below exists.
class RoomListKeysSource : public ns::TableViewDataSource {
public:
    long numberOfRowsInTableView(ns::TableView*) override { return 3; }
};

// The action is queued so that the table has finished with the key event before the handler runs,
// which on the card closes the popup.
TEST_F(RoomCallViewsTest, SpaceOrReturnWithoutModifiersActOnTheSelectedRowOnTheNextPass)
{
    auto table = show(ns::make<KLSipRoomView>(), ns::Rect(0, 0, 310, 90));
    table->addTableColumn(ns::make<ns::TableColumn>("device"));
    // Lives on the stack and is handed over as a plain pointer, so it has to be detached before
    // the test ends.
    RoomListKeysSource source;
    table->setDataSource(&source);
    table->reloadData();
    int actions = 0;
    ns::Object* sender = nullptr;
    table->setAction([&](ns::Object* from) {
        ++actions;
        sender = from;
    });
    ASSERT_TRUE(window->makeFirstResponder(table.get()));

    struct Case {
        uint16_t key;
        const char* characters;
        uint64_t modifiers;
        bool selected;
        int actions;
    };
    // Caps Lock counts as a modifier as well. The last two rows show that a key without a selected
    // row, or another key, does nothing.
    const Case cases[] = {
        {ns::KeyCode::Space, " ", 0, true, 1},
        {ns::KeyCode::Return, "\r", 0, true, 1},
        {ns::KeyCode::Space, " ", ns::EventModifier::Shift, true, 0},
        {ns::KeyCode::Return, "\r", ns::EventModifier::CapsLock, true, 0},
        {ns::KeyCode::Space, " ", 0, false, 0},
        {ns::KeyCode::Tab, "\t", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " modifiers " + std::to_string(c.modifiers));
        if (c.selected)
            table->selectRowIndexes(ns::IndexSet(size_t(1)), false);
        else
            table->deselectAll();
        // Both are reset so that each case counts its own action only.
        actions = 0;
        sender = nullptr;
        auto down = ns::Event::keyEvent(ns::EventType::KeyDown, c.key, c.characters, window.get(), c.modifiers);
        table->keyDown(*down);
        EXPECT_EQ(actions, 0) << "queued, never at once";
        runFor(0);
        EXPECT_EQ(actions, c.actions);
        if (c.actions) {
            EXPECT_EQ(sender, table.get());
        }
    }
    // The source is destroyed before the table, which would otherwise be left with a pointer to
    // it.
    table->setDataSource(nullptr);
}

} // namespace
