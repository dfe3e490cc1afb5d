// The schedule forms' controls: the password formatter as a field applies
// it (typing, pasting, over-long edits) and the factory's fit-to-width rule.
#include "schedule/KLScheduleBase.h"
#include "schedule/KXPasswordFormatter.h"

#include "ns/Button.h"
#include "ns/Value.h"

#include <gtest/gtest.h>

namespace {

struct Edit {
    const char* original;
    ns::Range originalSelection;
    const char* proposed;
    ns::Range proposedSelection;
    bool accepted;
    const char* result;
    size_t caret;
};

TEST(PasswordFormatterTest, KeepsLettersDigitsAndFourMarksAndPutsTheCaretAfterTheLastKept)
{
    const Edit edits[] = {
        // A paste of six characters with a blank and "!" keeps the four letters.
        {"", {0, 0}, "ab c!d", {6, 0}, true, "abcd", 4},
        // Replacing the selected second and third letters by two others.
        {"abcd", {1, 2}, "axyd", {3, 0}, true, "axyd", 3},
        {"", {0, 0}, "_-@*", {4, 0}, true, "_-@*", 4},
        // Letters of other scripts stay; "#" and blanks do not.
        {"", {0, 0}, "Жюф漢#", {5, 0}, true, "Жюф漢", 4},
        {"ab", {2, 0}, "ab ", {3, 0}, true, "ab", 2},
        // Eleven characters are refused as a whole, even with some dropped.
        {"", {0, 0}, "abcdefghi !", {11, 0}, false, "", 0},
        {"abcdefghij", {10, 0}, "abcdefghijk", {11, 0}, false, "", 0},
        {"abcdefghi", {9, 0}, "abcdefghij", {10, 0}, true, "abcdefghij", 10},
    };
    KXPasswordFormatter formatter;
    formatter.setMaxLength(10);
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.proposed);
        std::string text = e.proposed;
        ns::Range selection = e.proposedSelection;
        ASSERT_EQ(formatter.isPartialStringValid(text, selection, e.original, e.originalSelection, nullptr),
                  e.accepted);
        if (!e.accepted)
            continue;
        EXPECT_EQ(text, e.result);
        EXPECT_EQ(selection.location, e.caret);
    }
}

TEST(PasswordFormatterTest, ValuesAreTheAllowedCharactersAndTheDefaultMaximumIsFifty)
{
    KXPasswordFormatter formatter;
    EXPECT_EQ(formatter.maxLength(), 50);
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value("a b!c")), std::optional<std::string>("abc"));
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value("")), std::nullopt);
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value(int64_t{12})), std::nullopt);
    ns::Value value;
    EXPECT_TRUE(formatter.getObjectValue(value, "x y", nullptr));
    EXPECT_EQ(value.toString(), "xy");
}

TEST(ScheduleBaseTest, AButtonWiderThanTheMaximumIsCutAndShowsItsTitleAsToolTip)
{
    struct Case {
        const char* title;
        const char* toolTip;
        double maxWidth;
        bool cut;
        const char* expectedTip;
    };
    const Case cases[] = {
        {"Short", "", 496, false, ""},
        {"Short", "given", 496, false, "given"},
        {"A title much wider than the room it is given", "", 60, true,
         "A title much wider than the room it is given"},
        {"A title much wider than the room it is given", "given", 60, true, "given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto button = KLScheduleBase::newCheckButtonWithFrame(ns::Rect(0, 0, 10, 17), 0, {});
        button->setTitle(c.title);
        KLScheduleBase::buttonSizeToFitWithMaxWidth(button.get(), c.toolTip, c.maxWidth);
        EXPECT_EQ(button->frame().size.width == c.maxWidth, c.cut);
        EXPECT_LE(button->frame().size.width, c.maxWidth);
        EXPECT_EQ(button->toolTip(), c.expectedTip);
    }
}

} // namespace
