// KLButton's setters: a value the button shows already asks for no redraw.
#include "KCommonUIFixture.h"
#include "support/SameValueSetters.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using KLButtonSettersTest = kcommonui_fixture::WindowTest;

// Each setter given what the button shows (an equal colour made anew, the
// same image, the badge it shows) leaves it clean and drawn as it was.
TEST_F(KLButtonSettersTest, ASetterGivenWhatTheButtonShowsAsksForNoRedraw)
{
    // Two separate images of different sizes, so that switching between them is a real change,
    // while passing the first one again is the very same object.
    auto image = ns::make<ns::Image>(ns::Size{16, 16});
    auto otherImage = ns::make<ns::Image>(ns::Size{12, 12});
    // Each call builds a new colour object. A setter that compared pointers would take an equal
    // colour for a change, so these entries only hold if colours are compared by value.
    const auto hex = [](bool other) { return NSColorFromHex(other ? 0xE02828 : 0x0E71EB); };
    // In each entry, false passes the value that should count as already shown and true passes a
    // different one. Where a setter takes several arguments, an entry varies one of them and holds
    // the rest: "badge number" goes from 3 to 4 with the flag fixed, while "badge lightened" keeps
    // 3 and flips the flag. This way an argument left out of the setter's comparison shows up
    // under its own name. A new setter needs one entry for each argument that affects drawing.
    const std::vector<testsupport::SameValueSetter<KLButton>> setters = {
        {"badge number", [](KLButton& b, bool other) { b.showBadgeWithNumber(other ? 4 : 3, false); }},
        {"badge lightened", [](KLButton& b, bool other) { b.showBadgeWithNumber(3, other); }},
        {"badge image", [&](KLButton& b, bool other) { b.showBadgeWithImage(other ? otherImage : image, 9, 5, 5); }},
        {"badge image corner", [&](KLButton& b, bool other) { b.showBadgeWithImage(image, other ? 8 : 9, 5, 5); }},
        {"badge image offset", [&](KLButton& b, bool other) { b.showBadgeWithImage(image, 9, other ? 2 : 5, 5); }},
        {"badge text",
         [&](KLButton& b, bool other) { b.showBadgeWithAttributeString(other ? "New" : "Beta", hex(false), hex(true), 1, 8, 0, 0); }},
        {"badge text colours",
         [&](KLButton& b, bool other) { b.showBadgeWithAttributeString("Beta", hex(other), hex(true), 1, 8, 0, 0); }},
        {"badge hidden",
         [](KLButton& b, bool other) {
             // Here the repeated value is the hidden state, so the different one has to be a
             // visible badge. Hiding a badge that is already hidden must count as no change.
             if (other)
                 b.showBadgeWithNumber(2, false);
             else
                 b.hideBadge();
         }},
        {"badge string", [](KLButton& b, bool other) { b.setBadgeString(other ? "9" : "8"); }},
        {"horizontal adjust", [](KLButton& b, bool other) { b.setHorizontalAdjust(other ? 3 : 1); }},
        {"vertical adjust", [](KLButton& b, bool other) { b.setVerticalAdjust(other ? 3 : 1); }},
        {"image title spacing", [](KLButton& b, bool other) { b.setImageTitleSpacing(other ? 8 : 6); }},
        {"title colour", [&](KLButton& b, bool other) { b.setTitleColor(hex(other)); }},
        {"normal title colour", [&](KLButton& b, bool other) { b.setNormalTitleColor(hex(other)); }},
        {"hover title colour", [&](KLButton& b, bool other) { b.setHoverTitleColor(hex(other)); }},
        {"press title colour", [&](KLButton& b, bool other) { b.setPressTitleColor(hex(other)); }},
        {"disable title colour", [&](KLButton& b, bool other) { b.setDisableTitleColor(hex(other)); }},
        {"background", [&](KLButton& b, bool other) { b.setBackgroundColor(hex(other)); }},
        {"hover background", [&](KLButton& b, bool other) { b.setHoverBackgroundColor(hex(other)); }},
        {"normal background", [&](KLButton& b, bool other) { b.setNormalBackgroundColor(hex(other)); }},
        {"press background", [&](KLButton& b, bool other) { b.setPressBackgoundColor(hex(other)); }},
        {"select background", [&](KLButton& b, bool other) { b.setSelectBackgroundColor(hex(other)); }},
        {"disable background", [&](KLButton& b, bool other) { b.setDisableBackgroundColor(hex(other)); }},
        {"badge colour", [&](KLButton& b, bool other) { b.setBadgeColor(hex(other)); }},
        {"corner radius", [](KLButton& b, bool other) { b.setCornerRadius(other ? 6 : 4); }},
        {"border colour", [&](KLButton& b, bool other) { b.setBorder(hex(other), 1); }},
        {"border width", [&](KLButton& b, bool other) { b.setBorder(hex(false), other ? 2 : 1); }},
        {"press image", [&](KLButton& b, bool other) { b.setPressImage(other ? otherImage : image); }},
        {"hover image", [&](KLButton& b, bool other) { b.setHoverImage(other ? otherImage : image); }},
        {"disable image", [&](KLButton& b, bool other) { b.setDisableImage(other ? otherImage : image); }},
        {"title", [](KLButton& b, bool other) { b.setTitle(other ? "Stop Video" : "Start Video"); }},
        {"image", [&](KLButton& b, bool other) { b.setImage(other ? otherImage : image); }},
        {"font", [](KLButton& b, bool other) { b.setFont(ns::Font::systemFont(other ? 13 : 11)); }},
    };
    // The factory builds a button with both a title and an image, so the entries for title
    // colours, spacing and images have something to act on. Its title and image are the ones the
    // "title" and "image" entries pass for false, so those two start from what a new button shows.
    testsupport::expectSameValueAsksForNoRedraw<KLButton>(setters, [&] {
        auto button = add(ns::make<KLButton>(), ns::Rect(10, 10, 120, 40));
        button->setTitle("Start Video");
        button->setImage(image);
        // Image and title sit side by side, which gives the spacing between them a visible effect.
        button->setImagePosition(ns::CellImagePosition::ImageLeft);
        return button;
    });
}

// The title colour is applied to a title set plain since, though the colour
// is the one the button had.
TEST_F(KLButtonSettersTest, TheSameTitleColourStillColoursATitleSetPlainSince)
{
    // The order of the next calls is the point: colour, plain title, then the same colour. A
    // setter that compared only its stored colour would return early on the second call and leave
    // the new title without it. The shortcut is right only if the title itself still carries the
    // colour.
    auto button = add(ns::make<KLButton>(), ns::Rect(10, 10, 120, 40));
    button->setTitleColor(NSColorFromHex(0x0E71EB));
    button->setTitle("Participants");
    button->setTitleColor(NSColorFromHex(0x0E71EB));
    // The check reads the title's own attributes, not the colour the button remembers, since the
    // two can differ after a plain title is set.
    auto title = button->attributedTitle();
    ASSERT_EQ(title->string(), "Participants");
    // Only the first character is looked at. If it has no foreground colour, the assertion below
    // stops the test before the null reference is used.
    auto colour = title->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>();
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->hexString(), "#0E71EB");
}

} // namespace
