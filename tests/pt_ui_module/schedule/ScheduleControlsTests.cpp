// The schedule forms' controls: the password formatter as a field applies
// it (typing, pasting, over-long edits, characters of more than one unit),
// the factory's controls and fit-to-width rule, the waiting spinner and the
// invitation page.
#include "support/VirtualTime.h"

#include "schedule/KLDatePicker.h"
#include "schedule/KLScheduleBase.h"
#include "schedule/KLScheduleCopyView.h"
#include "schedule/KLScheduleWaitingView.h"
#include "schedule/KXPasswordFormatter.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLIMImageButton.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/DatePicker.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Pasteboard.h"
#include "ns/ProgressIndicator.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/Value.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One edit as a field would offer it: the text and selection before, then the text and selection
// the edit would leave. Positions count UTF-16 units. The last two members matter for accepted
// edits alone, because the loop leaves a refused row before reading them.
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
    // With the limit at ten, the length is judged on the proposed text before anything is dropped.
    // "abcdefghi !" would keep nine letters, yet its eleven characters get it refused, while the
    // ten of the last row pass. In the first row the proposed caret is 6 and two dropped
    // characters lie before it, so it ends at 4.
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
        // The formatter rewrites both the text and the selection in place, so each row works on
        // copies and the table stays as it was.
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

// Carets count UTF-16 units here, so one character may move the caret by two or more. A caret that
// landed inside a surrogate pair, or between a letter and its combining mark, would split what the
// reader sees as one character.
TEST(PasswordFormatterTest, TheCaretStaysAfterWholeKeptCharacters)
{
    // U+20000 is a letter of two UTF-16 units; U+0301 a combining accent.
    const std::string wide = "\xF0\xA0\x80\x80";
    const std::string accent = "\xCC\x81";
    struct WideEdit {
        std::string original;
        ns::Range originalSelection;
        std::string proposed;
        ns::Range proposedSelection;
        size_t caret;
    };
    // In the third row the proposed caret 4 lies after "x", "!", "e" and the accent; the dropped
    // "!" takes one unit away and leaves 3. In the fourth, "#" is one unit, the wide letter two,
    // and "e" with its accent two more, so 5 becomes 4.
    const WideEdit edits[] = {
        // Typed in front of two letters: the caret after it, not after "a".
        {"ab", {0, 0}, wide + "ab", {2, 0}, 2},
        // Typed in front of an accented letter: never between "e" and its accent.
        {"e" + accent, {0, 0}, wide + "e" + accent, {2, 0}, 2},
        // A dropped character, then a letter with its mark, pasted between two.
        {"xy", {1, 0}, "x!e" + accent + "y", {4, 0}, 3},
        // Pasted at the end after a dropped one.
        {"", {0, 0}, "#" + wide + "e" + accent, {5, 0}, 4},
    };
    KXPasswordFormatter formatter;
    formatter.setMaxLength(10);
    for (const WideEdit& e : edits) {
        SCOPED_TRACE(e.proposed);
        std::string text = e.proposed;
        ns::Range selection = e.proposedSelection;
        ASSERT_TRUE(formatter.isPartialStringValid(text, selection, e.original, e.originalSelection, nullptr));
        // The expected text comes from the static filter, which holds the edit path and the filter
        // to the same result; the caret is the part worked out by hand. Despite its name, the
        // filter keeps letters and marks as well as digits.
        EXPECT_EQ(text, KXPasswordFormatter::stripNonDigits(e.proposed));
        EXPECT_EQ(selection.location, e.caret);
    }
}

TEST(PasswordFormatterTest, ValuesAreTheAllowedCharactersAndTheDefaultMaximumIsFifty)
{
    KXPasswordFormatter formatter;
    // This formatter has had no limit set, so the value is the built-in one.
    EXPECT_EQ(formatter.maxLength(), 50);
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value("a b!c")), std::optional<std::string>("abc"));
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value("")), std::nullopt);
    // A number is not turned into its digits: a value that holds no string gives no text, just as
    // an empty string does.
    EXPECT_EQ(formatter.stringForObjectValue(ns::Value(int64_t{12})), std::nullopt);
    ns::Value value;
    // Reading text back into a value filters too, and does not fail on a forbidden character: the
    // blank is dropped and the call still reports success.
    EXPECT_TRUE(formatter.getObjectValue(value, "x y", nullptr));
    EXPECT_EQ(value.toString(), "xy");
}

TEST(PasswordFormatterTest, EveryCharacterIsKeptExactlyWhenItIsAnAllowedOne)
{
    // Each ASCII character alone and between non-ASCII ones (a letter, a
    // digit of another script, a mark, a symbol, an emoji), against the
    // character rule itself.
    const std::vector<std::string> others = {"\xC3\xA9", "\xD9\xA3", "\xCC\x81", "\xC2\xA7",
                                             "\xF0\x9F\x98\x80"};
    // The loop stops below 0x80 because a single byte from there on is not a complete UTF-8
    // character.
    for (int byte = 1; byte < 0x80; ++byte) {
        const std::string one(1, char(byte));
        const bool allowed = KXPasswordFormatter::isAvailableCharacter(char32_t(byte));
        EXPECT_EQ(KXPasswordFormatter::stripNonDigits(one), allowed ? one : "") << byte;
        for (const std::string& other : others) {
            size_t at = 0;
            // The neighbour's own fate comes from the same rule, so the test does not fix which of
            // the five are allowed; it checks that filter and rule agree.
            const bool otherAllowed = KXPasswordFormatter::isAvailableCharacter(ns::str::decodeUtf8(other, at));
            const std::string kept = otherAllowed ? other : "";
            // With longer characters on both sides, a filter that lost its place among the bytes
            // would damage a neighbour. If both neighbours are kept and the middle one is dropped,
            // they must end up side by side.
            EXPECT_EQ(KXPasswordFormatter::stripNonDigits(other + one + other), kept + (allowed ? one : "") + kept)
                << byte << " " << other;
        }
    }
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
    // A given tool tip is kept whether or not the title fits. The title steps in as the tip in the
    // third row, where it is cut and no tip was given; a title that fits with no tip given leaves
    // the tip empty.
    const Case cases[] = {
        {"Short", "", 496, false, ""},
        {"Short", "given", 496, false, "given"},
        {"A title much wider than the room it is given", "", 60, true,
         "A title much wider than the room it is given"},
        {"A title much wider than the room it is given", "given", 60, true, "given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The starting width of 10 is a placeholder, since the sizing call below sets the width
        // from the title and the maximum.
        auto button = KLScheduleBase::newCheckButtonWithFrame(ns::Rect(0, 0, 10, 17), 0, {});
        button->setTitle(c.title);
        KLScheduleBase::buttonSizeToFitWithMaxWidth(button.get(), c.toolTip, c.maxWidth);
        // A width equal to the maximum stands for "cut". This works because "Short" needs far less
        // than 496 points, so a fitting title cannot match the limit by chance.
        EXPECT_EQ(button->frame().size.width == c.maxWidth, c.cut);
        EXPECT_LE(button->frame().size.width, c.maxWidth);
        EXPECT_EQ(button->toolTip(), c.expectedTip);
    }
}

TEST(ScheduleBaseTest, TheFactoryMakesTheFormsDateAndArrowControls)
{
    // The date button comes disabled, untitled and without an action, so a form that wants it to
    // respond has to supply all three itself.
    auto dateButton = KLScheduleBase::newStartEndDateButtonWithFrame(ns::Rect(0, 0, 120, 32));
    EXPECT_FALSE(dateButton->isEnabled());
    EXPECT_EQ(dateButton->title(), "");
    EXPECT_EQ(dateButton->cornerRadius(), 8);
    EXPECT_FALSE(dateButton->hasAction());

    struct Case {
        bool klDatePicker;
        uint32_t elements;
        const char* className;
    };
    const Case pickers[] = {{true, ns::DatePickerElementFlagYearMonthDay, "KLDatePicker"},
                            {false, ns::DatePickerElementFlagHourMinute, "ns::DatePicker"}};
    for (const Case& c : pickers) {
        // The first argument picks the class, the form's own picker or the plain one; style, font
        // size and frame must come out the same for both.
        auto picker = KLScheduleBase::newDatePickerWithClassType(c.klDatePicker, ns::Rect(7, 4, 108, 23), c.elements,
                                                                 nullptr);
        EXPECT_EQ(picker->className(), c.className);
        EXPECT_EQ(picker->frame(), ns::Rect(7, 4, 108, 23));
        EXPECT_EQ(picker->datePickerStyle(), ns::DatePickerStyle::TextField);
        EXPECT_EQ(picker->datePickerElements(), c.elements);
        EXPECT_EQ(picker->font()->pointSize(), 14);
        EXPECT_FALSE(picker->presentsCalendarOverlay());
    }

    int clicks = 0;
    // The handler holds the counter by reference, so the counter is declared first and outlives
    // the button.
    auto arrow = KLScheduleBase::newImageButtonWithFrame(ns::Rect(91, 3, 26, 26), [&](ns::Object*) { ++clicks; });
    EXPECT_EQ(arrow->className(), "KLIMImageButton");
    // The arrow stays out of the accessibility tree and out of keyboard focus, though it still
    // answers a click, as the count below shows.
    EXPECT_FALSE(arrow->isAccessibilityElement());
    EXPECT_TRUE(arrow->refusesFirstResponder());
    EXPECT_NE(arrow->image(), nullptr);
    EXPECT_NE(arrow->hoverImage(), nullptr);
    EXPECT_NE(arrow->pressImage(), nullptr);
    arrow->performClick();
    EXPECT_EQ(clicks, 1);
}

// The application object and the general pasteboard are shared by the whole process. Both are
// reset before and after each test, so that a window or a copied text left by one test cannot
// reach the next.
class SchedulePagesTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::Application::resetForTesting();
        ns::Pasteboard::resetForTesting();
    }
    void TearDown() override
    {
        // The shared objects are reset before the base class takes down its clock, the reverse of
        // the order in SetUp.
        ns::Pasteboard::resetForTesting();
        ns::Application::resetForTesting();
        VirtualTimeTest::TearDown();
    }
};

TEST_F(SchedulePagesTest, TheDropDownArrowDrawsItsImage)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 100, 60), ns::WindowStyleMask::Borderless);
    auto arrow = KLScheduleBase::newImageButtonWithFrame(ns::Rect(10, 10, 26, 26), nullptr);
    window->contentView()->addSubview(arrow);
    window->orderFront();
    // Drawing is forced here, because the operations counted below are read from the window's
    // backing store.
    window->display();
    // Without a backing store the count stays zero and the expectation fails, instead of the test
    // reading through a null pointer.
    size_t images = 0;
    if (ns::GraphicsContext* store = window->backingStore())
        for (const auto& op : store->flattenedOps())
            images += op.as<ns::DrawOp::Image>() ? 1 : 0;
    EXPECT_EQ(images, 1u);
}

TEST_F(SchedulePagesTest, TheWaitingSpinnerShowsOnlyWhileItTurns)
{
    auto waiting = ns::make<KLScheduleWaitingView>(ns::Rect(0, 0, 560, 660));
    waiting->setUp();
    ns::ProgressIndicator* spinner = waiting->indicator();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->frame(), ns::Rect(0, 0, 16, 16));
    // Since the indicator does not show when stopped, checking whether it animates below is enough
    // to tell whether it is visible.
    EXPECT_FALSE(spinner->isDisplayedWhenStopped());
    // The given frame supplies the position alone: its size of 100 by 40 is ignored and the
    // spinner keeps its 16 by 16.
    waiting->startAnimationWithFrame(ns::Rect(440, 21, 100, 40));
    EXPECT_EQ(spinner->frame(), ns::Rect(440, 21, 16, 16));
    EXPECT_TRUE(spinner->isAnimating());
    waiting->stopAnimation();
    EXPECT_FALSE(spinner->isAnimating());
}

TEST_F(SchedulePagesTest, TheInvitationPageLaysOutItsButtonsAndCopiesPlainTextOnlyOnAClick)
{
    auto page = ns::make<KLScheduleCopyView>();
    page->init();
    EXPECT_EQ(page->frame(), ns::Rect(0, 0, 560, 660));
    KLButton* copy = page->copyToClipboardButton();
    KLButton* close = page->copyCloseButton();
    KLButton* open = page->openICSFileButton();
    EXPECT_EQ(page->copyPromptInfo()->stringValue(), "MEETING INVITATION");
    EXPECT_EQ(page->copyTextView()->frame().size, ns::Size(481, 473));
    // The row is laid out from the right: Copy ends 27 points from the page's edge, at 533, and
    // Close ends 8 points before Copy begins. The edges are checked rather than the widths.
    EXPECT_EQ(ns::maxX(copy->frame()), 560 - 27);
    EXPECT_EQ(ns::maxX(close->frame()), copy->frame().origin.x - 8);
    EXPECT_EQ(open->frame().origin, ns::Point(32, 24));
    for (KLButton* button : {copy, close, open}) {
        EXPECT_EQ(button->frame().origin.y, 24);
        EXPECT_EQ(button->frame().size.height, 32);
    }
    // This is the Escape character, which makes Escape press Close.
    EXPECT_EQ(close->keyEquivalent(), "\x1b");

    // Filled, the heading takes its text's height and the rest follows 16 points apart.
    page->copyTitle()->setString("Meeting scheduled");
    page->copyTextView()->setString("Join: https://corvane.example/j/123\nPasscode: 4xY9");
    // The layout has to follow the two texts, since the heading's height depends on the string it
    // holds.
    page->adjustSubViewsSize();
    // The vertical axis points up, so the top edge of each part lies 16 points below the bottom
    // edge of the part above it.
    EXPECT_EQ(ns::maxY(page->copyPromptInfo()->frame()), page->copyTitle()->frame().origin.y - 16);
    EXPECT_EQ(ns::maxY(page->copyScrollView()->frame()), page->copyPromptInfo()->frame().origin.y - 16);
    // The bottom of the text area stays put whatever the heading's height: the buttons reach from
    // 24 to 56, which leaves 8 points between them and the text.
    EXPECT_EQ(page->copyScrollView()->frame().origin.y, 64);

    // Nothing reaches the pasteboard until the click, then the text alone.
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    EXPECT_FALSE(pasteboard.stringForType());
    copy->performClick();
    EXPECT_EQ(pasteboard.stringForType(), "Join: https://corvane.example/j/123\nPasscode: 4xY9");
    // A single type on the pasteboard shows that no styled version of the text goes along with the
    // plain one.
    EXPECT_EQ(pasteboard.types(), std::vector<std::string>{ns::PasteboardTypeString});
}

TEST_F(SchedulePagesTest, CloseTakesThePageOffItsHostWindowElseClosesItsOwn)
{
    // In the first half the page's sheet is the alert window of a host, and Close must detach it
    // from there. In the second half the page sits in an ordinary window with no host, and Close
    // must close that window.
    auto host = ns::make<KLInvisiblePlainWindow>(ns::Rect(0, 0, 800, 700));
    auto sheet = ns::make<ns::Window>(ns::Rect(0, 0, 560, 660), ns::WindowStyleMask::Borderless);
    auto page = ns::make<KLScheduleCopyView>();
    page->init();
    sheet->contentView()->addSubview(page);
    host->orderFront();
    host->setAlertWindow(sheet);
    ASSERT_EQ(host->alertWindow(), sheet.get());
    page->copyCloseButton()->performClick();
    EXPECT_EQ(host->alertWindow(), nullptr);

    auto own = ns::make<ns::Window>(ns::Rect(0, 0, 560, 660), ns::WindowStyleMask::Titled);
    // The window object has to outlast its closing, because its visibility is asked for
    // afterwards.
    own->setReleasedWhenClosed(false);
    auto alone = ns::make<KLScheduleCopyView>();
    alone->init();
    own->contentView()->addSubview(alone);
    own->orderFront();
    alone->copyCloseButton()->performClick();
    EXPECT_FALSE(own->isVisible());
    page->cleanUp();
    alone->cleanUp();
    // Cleaning up drops the page's controls, so a button pointer fetched earlier must not be used
    // after this point.
    EXPECT_EQ(page->copyToClipboardButton(), nullptr);
}

} // namespace
