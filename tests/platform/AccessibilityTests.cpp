/*
 * Checks how controls, windows and custom elements present themselves to assistive software, from
 * two sides. Some tests query the accessibility interface directly for role, name, value, frame,
 * parent and children, or flatten the element tree to text. The others switch on the shared screen
 * reader, move focus, change values or post notifications, and compare the utterances it
 * collected. Those tests build and arrange their controls before starting the reader, so that
 * setup does not show up among the expected lines. Reading the utterances also takes them away, so
 * an expectation covers just what happened since the previous reading.
 */
#include "ControlFixture.h"

#include "ns/Accessibility.h"
#include "ns/AccessibilityElement.h"
#include "ns/Button.h"
#include "ns/NotificationCenter.h"
#include "ns/ScreenReader.h"
#include "ns/SegmentedControl.h"
#include "ns/Slider.h"
#include "ns/Stepper.h"
#include "ns/TextField.h"

#include <functional>
#include <iterator>
#include <optional>

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Rect;

// Windows with keyboard navigation for every control, as screen-reader
// users have it; what the screen reader hears is read as describe() lines.
class AccessibilityTest : public ControlTest {
protected:
    // The keyboard access switch is set on the Control class, not on one window or control. The
    // Tab test depends on it, since it expects the focus to stop at a push button and a checkbox
    // as well as at text fields.
    void SetUp() override
    {
        ControlTest::SetUp();
        ns::Control::setFullKeyboardAccessEnabled(true);
    }

    static ns::ScreenReader& reader() { return ns::ScreenReader::shared(); }
    // Drains the shared reader and turns its utterances into comparable text. Because it takes
    // what it returns, calling it twice in a row gives an empty log the second time; tests use
    // that to show that a step was silent.
    static Log heard()
    {
        Log lines;
        for (const auto& utterance : reader().takeHeard())
            lines.push_back(utterance.describe());
        return lines;
    }

    // The tree below element, one line per element, indented by depth:
    // role, spoken name, and "= value" when it has one.
    static std::string treeOf(ns::Object* element, int depth = 0)
    {
        // An object without an accessibility interface yields a bare "?" line and its children are
        // not visited, so a broken link shows up in the compared text instead of being
        // dereferenced.
        const ns::Accessibility* ax = ns::accessibilityOf(element);
        if (!ax)
            return "?\n";
        // Two spaces per level: a segment at depth 3 is indented by six. The name is quoted so
        // that an empty one stays visible as "".
        std::string line = std::string(size_t(depth) * 2, ' ') + ax->accessibilityRole() + " \"" +
                           ax->accessibilitySpokenName() + "\"";
        // Nil is tested, not zero, so an unselected radio button still prints "= 0" while a push
        // button prints no value at all.
        if (ns::Value value = ax->accessibilityValue(); !value.isNil())
            line += " = " + value.toString();
        if (!ax->isAccessibilityEnabled())
            line += " disabled";
        std::string out = line + "\n";
        // Depth-first in the order the element reports its children, so the expected text also
        // pins down sibling order.
        for (const auto& child : ax->accessibilityChildren())
            out += treeOf(child.get(), depth + 1);
        return out;
    }
};

TEST_F(AccessibilityTest, ControlsAnswerTheirRoleLabelValueHelpAndEnabledState)
{
    auto save = add(ns::Button::buttonWithTitle("Save"), Rect(10, 250, 80, 24));
    save->setToolTip("Saves the draft");
    auto mute = add(ns::Button::checkboxWithTitle("Mute"), Rect(10, 220, 80, 18));
    // Starts checked, so that the press at the end of the test has a visible effect: the state
    // goes from 1 to 0.
    mute->setState(1);
    auto off = add(ns::Button::buttonWithTitle("Leave"), Rect(100, 250, 80, 24));
    off->setEnabled(false);
    auto volume = add(ns::Slider::sliderWithValue(40, 0, 100), Rect(10, 190, 120, 20));
    volume->setAccessibilityLabel("Volume");
    volume->setAccessibilityHelp("Loudness of the speaker");
    auto name = add(ns::TextField::textFieldWithString("Ann"), Rect(10, 160, 120, 22));
    name->setAccessibilityLabel("Name");
    auto status = add(ns::TextField::labelWithString("Connected"), Rect(10, 130, 120, 18));
    // The title is a bare "x"; the explicit label has to win over it, which is why the table
    // expects the spoken name "Close".
    auto close = add(ns::Button::buttonWithTitle("x"), Rect(200, 250, 20, 20));
    close->setAccessibilityLabel("Close");
    close->setAccessibilitySubrole(ns::AccessibilitySubrole::CloseButton);

    // The control pointers are borrowed; the local references above keep the controls alive while
    // the table is in use.
    struct Case {
        ns::Control* control;
        const char* role;
        const char* name;
        ns::Value value;
        const char* help;
        bool enabled;
    };
    // The value column carries the type as well as the number: an integer for the checkbox, a
    // double for the slider, a string for text fields and nil for push buttons. The static label
    // has an empty spoken name because its text is reported as its value instead.
    const Case cases[] = {
        {save.get(), "AXButton", "Save", {}, "Saves the draft", true},
        {mute.get(), "AXCheckBox", "Mute", int64_t(1), "", true},
        {off.get(), "AXButton", "Leave", {}, "", false},
        {volume.get(), "AXSlider", "Volume", 40.0, "Loudness of the speaker", true},
        {name.get(), "AXTextField", "Name", "Ann", "", true},
        {status.get(), "AXStaticText", "", "Connected", "", true},
        {close.get(), "AXButton", "Close", {}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.control->isAccessibilityElement());
        EXPECT_EQ(c.control->accessibilityRole(), c.role);
        EXPECT_EQ(c.control->accessibilitySpokenName(), c.name);
        EXPECT_EQ(c.control->accessibilityValue(), c.value);
        EXPECT_EQ(c.control->accessibilityHelp(), c.help);
        EXPECT_EQ(c.control->isAccessibilityEnabled(), c.enabled);
        EXPECT_EQ(c.control->accessibilityParent(), window.get()) << "plain content views are skipped";
    }
    EXPECT_EQ(close->accessibilitySubrole(), "AXCloseButton");
    // The frame a screen reader outlines is the control's place on screen.
    EXPECT_EQ(save->accessibilityFrame(), Rect(110, 350, 80, 24));

    // A press does what a click does, and nothing on a disabled control.
    int leaves = 0;
    // The handler is there to prove silence: the press must return false and also leave the
    // counter at 0.
    off->setActionHandler([&](ns::Object*) { ++leaves; });
    EXPECT_FALSE(off->accessibilityPerformPress());
    EXPECT_TRUE(mute->accessibilityPerformPress());
    EXPECT_EQ(mute->state(), 0);
    EXPECT_EQ(leaves, 0);
}

TEST_F(AccessibilityTest, FocusMovingThroughTheKeyViewLoopIsHeardWithRoleLabelAndValue)
{
    auto name = add(ns::TextField::textFieldWithString("Ann"), Rect(10, 250, 200, 22));
    name->setAccessibilityLabel("Name");
    auto email = add(ns::TextField::textFieldWithString(""), Rect(10, 220, 200, 22));
    email->setAccessibilityLabel("Email");
    auto save = add(ns::Button::buttonWithTitle("Save"), Rect(10, 180, 80, 24));
    auto mute = add(ns::Button::checkboxWithTitle("Mute"), Rect(10, 150, 80, 18));
    // Called once all four controls are in the window, so that the loop contains them. The Tab
    // presses below then expect them from top to bottom: y 250, 220, 180, 150.
    window->recalculateKeyViewLoop();
    reader().setRunning(true);

    // Each move is heard once, though a field hands the focus to the field
    // editor through the window on the way; an empty value is not read.
    pressTab();
    // One log with exactly two lines: a duplicate focus report from the field editor taking over
    // would make the comparison fail. The focused element is still the field, not its editor.
    EXPECT_EQ(heard(), (Log{"focus AXTextField \"Name\"", "value \"Ann\""}));
    EXPECT_EQ(ns::accessibilityFocusedUIElement(), name.get());
    pressTab();
    EXPECT_EQ(heard(), (Log{"focus AXTextField \"Email\""}));
    pressTab();
    EXPECT_EQ(heard(), (Log{"focus AXButton \"Save\""}));
    pressTab();
    // Zero is a real value and is read, unlike the empty string of the Email field.
    EXPECT_EQ(heard(), (Log{"focus AXCheckBox \"Mute\"", "value \"0\""}));
    EXPECT_EQ(ns::accessibilityFocusedUIElement(), mute.get());

    // Toggling the focused box reads its new value; a change elsewhere is
    // not read.
    key(ns::KeyCode::Space, " ");
    // The focus did not move, so the new value comes without another focus line.
    EXPECT_EQ(heard(), (Log{"value \"1\""}));
    name->setStringValue("Bea");
    EXPECT_EQ(heard(), Log{});

    pressBacktab();
    EXPECT_EQ(heard(), (Log{"focus AXButton \"Save\""}));
    // Asking for the focus it already has says nothing.
    window->makeFirstResponder(save.get());
    EXPECT_EQ(heard(), Log{});
}

// The focused control's value is followed whichever way it changes: by a key press or by a direct
// call from code.
TEST_F(AccessibilityTest, TheFocusedControlsValueIsReadWhenItChanges)
{
    auto volume = add(ns::Slider::sliderWithValue(40, 0, 100), Rect(10, 250, 120, 20));
    volume->setAccessibilityLabel("Volume");
    auto rooms = add(ns::make<ns::Stepper>(), Rect(10, 200, 20, 28));
    rooms->setAccessibilityLabel("Rooms");
    rooms->setIntegerValue(2);
    auto mute = add(ns::Button::checkboxWithTitle("Mute"), Rect(10, 150, 80, 18));
    reader().setRunning(true);

    // The change is a closure so that it can run after the control has been focused, inside the
    // loop.
    struct Case {
        ns::Control* control;
        std::function<void()> change;
        Log expected;
    };
    // The rows depend on their order. The last one finds the checkbox already focused and already
    // at 1 from the row before, so neither the focus request nor the repeated state produces a
    // line.
    const Case cases[] = {
        {volume.get(), [&] { pressLeft(); }, {"focus AXSlider \"Volume\"", "value \"40\"", "value \"35\""}},
        {rooms.get(), [&] { key(ns::KeyCode::UpArrow, "\xef\x9c\x80"); },
         {"focus AXIncrementor \"Rooms\"", "value \"2\"", "value \"3\""}},
        {mute.get(), [&] { mute->setState(1); }, {"focus AXCheckBox \"Mute\"", "value \"0\"", "value \"1\""}},
        // Set again to what was read: nothing new to say.
        {mute.get(), [&] { mute->setState(1); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->accessibilityLabel());
        // Focusing and changing are read back together. For the slider, focusing gives the focus
        // line and "40", then the left arrow gives "35".
        window->makeFirstResponder(c.control);
        c.change();
        EXPECT_EQ(heard(), c.expected);
    }
}

TEST_F(AccessibilityTest, FocusMovesToAWindowThatBecomesKeyAndToTheWindowWhenItsViewLeaves)
{
    auto save = add(ns::Button::buttonWithTitle("Save"), Rect(10, 180, 80, 24));
    // Focused before the reader runs, so this is not heard now; it matters later, when the window
    // becomes key again and reports this button.
    window->makeFirstResponder(save.get());
    // This window gets no controls, so when it becomes key the window itself is the focused
    // element.
    auto other = ns::make<ns::Window>(Rect(300, 300, 200, 100), ns::WindowStyleMask::Titled);
    other->setTitle("Settings");
    reader().setRunning(true);

    other->makeKeyAndOrderFront();
    EXPECT_EQ(heard(), (Log{"focus AXWindow \"Settings\""}));
    EXPECT_EQ(ns::accessibilityFocusedUIElement(), other.get());
    // The first window comes back with its focused control.
    window->makeKeyAndOrderFront();
    EXPECT_EQ(heard(), (Log{"focus AXButton \"Save\""}));
    // A focused view that leaves gives the focus to its window, which is
    // heard once the change is over.
    window->setTitle("Main");
    // The removal alone must be silent. The window is announced after the event loop has run until
    // idle, hence the two readings around that call.
    save->removeFromSuperview();
    EXPECT_EQ(heard(), Log{});
    runUntilIdle();
    EXPECT_EQ(heard(), (Log{"focus AXWindow \"Main\""}));
}

// Posts announcements by hand with varied info, then once through the convenience function, and
// compares the spoken priority and text.
TEST_F(AccessibilityTest, AnAnnouncementIsHeardOnceWithItsPriority)
{
    reader().setRunning(true);
    // The optional priority separates a missing key from a given number; the flag decides whether
    // the notification is posted for the window or for null.
    struct Case {
        const char* text;
        std::optional<int64_t> priority;  // none: the key is missing
        bool withElement;
        Log expected;
    };
    // Without a priority key the announcement is heard at 50. An empty text, or a null element,
    // gives no utterance even though the priority is 90.
    const Case cases[] = {
        {"Recording started", 90, true, {"announce(90) \"Recording started\""}},
        {"3 unread messages", 10, true, {"announce(10) \"3 unread messages\""}},
        {"Muted", std::nullopt, true, {"announce(50) \"Muted\""}},
        {"", 90, true, {}},
        {"Nobody posted this", 90, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ns::Dict info{{ns::AccessibilityAnnouncementKey, ns::Value(c.text)}};
        // The key is added just when the case has a number, so the "Muted" case really posts info
        // without it.
        if (c.priority)
            info[ns::AccessibilityPriorityKey] = ns::Value(*c.priority);
        ns::accessibilityPostNotification(c.withElement ? window.get() : nullptr,
                                          ns::AccessibilityAnnouncementRequestedNotification, info);
        EXPECT_EQ(heard(), c.expected);
    }

    // High priority comes out as 90. The loop is run for a while before reading, so a late second
    // utterance would be caught too.
    ns::accessibilityAnnounce(window.get(), "Saved", ns::AccessibilityPriority::High);
    runFor(1);
    EXPECT_EQ(heard(), (Log{"announce(90) \"Saved\""}));
}

// Covers both sides of the switch: what is announced while it is off is dropped, and changing it
// posts a notification.
TEST_F(AccessibilityTest, NothingIsHeardWhileTheScreenReaderIsOffAndItsSwitchIsPosted)
{
    auto save = add(ns::Button::buttonWithTitle("Save"), Rect(10, 180, 80, 24));
    int changes = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::AccessibilityVoiceOverStatusChangedNotification, nullptr,
        [&](const ns::Notification&) { ++changes; });

    window->makeFirstResponder(save.get());
    ns::accessibilityAnnounce(window.get(), "Saved", ns::AccessibilityPriority::High);
    EXPECT_TRUE(reader().heard().empty());
    EXPECT_EQ(changes, 0);

    // The second call changes nothing and must not post: the counter goes to 1, not 2.
    reader().setRunning(true);
    reader().setRunning(true);
    EXPECT_EQ(changes, 1);
    ns::accessibilityAnnounce(window.get(), "Saved", ns::AccessibilityPriority::High);
    // A single line here also shows that the same text announced before the reader started was not
    // kept and replayed.
    EXPECT_EQ(heard(), (Log{"announce(90) \"Saved\""}));

    reader().setRunning(false);
    EXPECT_EQ(changes, 2);
    ns::accessibilityAnnounce(window.get(), "Saved", ns::AccessibilityPriority::High);
    EXPECT_TRUE(reader().heard().empty());
}

TEST_F(AccessibilityTest, ElementsThatAreNotViewsAreReachableInTheTree)
{
    // A tab bar: an element group holding a segmented control whose segments
    // are elements of their own, inside a plain view the tree skips; a hidden
    // button is not met at all.
    auto bar = add(ns::make<ns::View>(), Rect(0, 250, 400, 50));
    // Marking the bar as an element is what puts a group into the tree. The padding view inside it
    // is left unmarked, so the tabs appear directly below the bar.
    bar->setAccessibilityElement(true);
    bar->setAccessibilityLabel("Tabs");
    auto padding = ns::make<ns::View>(Rect(0, 0, 400, 50));
    bar->addSubview(padding);
    Log actions;
    auto tabs = ns::SegmentedControl::segmentedControlWithLabels(
        {"Chat", "Phone", "Meetings"}, ns::SegmentSwitchTracking::SelectOne,
        [&](ns::Object* sender) {
            // Logs the selection as it stands when the action runs. Since the log ends as just
            // "1", selecting segment 0 from code below does not fire the action.
            actions.push_back(std::to_string(static_cast<ns::SegmentedControl*>(sender)->selectedSegment()));
        });
    tabs->setFrame(Rect(10, 10, 300, 24));
    tabs->setSelectedSegment(0);
    // The segment index is the second argument: this disables "Meetings", not the whole control,
    // so the radio group's own line carries no "disabled".
    tabs->setEnabled(false, 2);
    padding->addSubview(tabs);
    auto hidden = ns::Button::buttonWithTitle("Hidden");
    hidden->setHidden(true);
    padding->addSubview(hidden);
    auto save = add(ns::Button::buttonWithTitle("Save"), Rect(10, 10, 80, 24));
    window->setTitle("Main");

    // The group's value is the index of the selected segment, while a segment's value is 1 or 0
    // for selected or not.
    EXPECT_EQ(treeOf(window.get()),
              "AXWindow \"Main\"\n"
              "  AXGroup \"Tabs\"\n"
              "    AXRadioGroup \"\" = 0\n"
              "      AXRadioButton \"Chat\" = 1\n"
              "      AXRadioButton \"Phone\" = 0\n"
              "      AXRadioButton \"Meetings\" = 0 disabled\n"
              "  AXButton \"Save\"\n");

    // Up the tree again: segment, control, group, window.
    auto segments = tabs->accessibilityChildren();
    // Stops the test here if the count is wrong, because the lines below index up to segment 2.
    ASSERT_EQ(segments.size(), 3u);
    auto* phone = ns::accessibilityOf(segments[1].get());
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->accessibilityParent(), tabs.get());
    EXPECT_EQ(tabs->accessibilityParent(), bar.get());
    EXPECT_EQ(bar->accessibilityParent(), window.get());
    EXPECT_EQ(phone->accessibilityFrame(), tabs->convertRectToScreen(tabs->rectForSegment(1)));
    // The same segment stays the same element.
    EXPECT_EQ(tabs->accessibilityChildren()[1], segments[1]);

    // Pressing a segment selects it as a click would; a disabled one does nothing.
    EXPECT_TRUE(phone->accessibilityPerformPress());
    EXPECT_EQ(tabs->selectedSegment(), 1);
    ASSERT_NE(ns::accessibilityOf(segments[2].get()), nullptr);
    // Neither selects the segment nor sends the action; the log checked next still holds just the
    // entry from pressing "Phone".
    EXPECT_FALSE(ns::accessibilityOf(segments[2].get())->accessibilityPerformPress());
    EXPECT_EQ(actions, (Log{"1"}));

    // Rows a view draws itself are elements it makes and owns.
    auto list = add(ns::make<ns::View>(), Rect(0, 100, 400, 100));
    list->setAccessibilityElement(true);
    list->setAccessibilityRole(ns::AccessibilityRole::List);
    // The links are given in both directions: an element receives the list as its parent when it
    // is made, and the list is then handed the rows as its children. The tree check covers the way
    // down, the parent check the way up.
    std::vector<ns::Ref<ns::Object>> rows;
    for (const char* label : {"Ann", "Bea"})
        rows.push_back(ns::AccessibilityElement::element(ns::AccessibilityRole::Row, Rect(), label, list.get()));
    list->setAccessibilityChildren(rows);
    EXPECT_EQ(treeOf(list.get()), "AXList \"\"\n  AXRow \"Ann\"\n  AXRow \"Bea\"\n");
    ASSERT_NE(ns::accessibilityOf(rows[0].get()), nullptr);
    EXPECT_EQ(ns::accessibilityOf(rows[0].get())->accessibilityParent(), list.get());
}

TEST_F(AccessibilityTest, EachSegmentIsReadByItsOwnLabelAndHelp)
{
    // What a segment is called and hinted at, by what it was given: its own
    // accessibility label and help win; else its label names it; a tool tip
    // stands in for both, and is not read twice.
    struct Case {
        const char* label;
        const char* toolTip;
        const char* axLabel;
        const char* axHelp;
        Log heard;
    };
    // In the "Grid" row the tool tip serves as the name and so is not repeated as help; in the
    // "Speaker view" row the name comes from the accessibility label, which leaves the tool tip to
    // be read as help. Segment 0 is the selected one, hence its value "1".
    const Case cases[] = {
        {"Upcoming", "", "upcoming meetings", "", {"focus AXRadioButton \"upcoming meetings\"", "value \"1\""}},
        {"Recorded", "", "recorded meetings", "Meetings you recorded",
         {"focus AXRadioButton \"recorded meetings\"", "value \"0\"", "help \"Meetings you recorded\""}},
        {"", "Grid", "", "", {"focus AXRadioButton \"Grid\"", "value \"0\""}},
        {"", "Speaker view", "Speaker", "", {"focus AXRadioButton \"Speaker\"", "value \"0\"", "help \"Speaker view\""}},
        {"List", "", "", "", {"focus AXRadioButton \"List\"", "value \"0\""}},
    };
    auto segments = add(ns::make<ns::SegmentedControl>(), Rect(10, 250, 300, 24));
    // The count is set first, so that the segments exist before they are filled in by index. Five
    // cases make index 9 used below out of range.
    segments->setSegmentCount(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        segments->setLabel(cases[i].label, i);
        segments->setToolTip(cases[i].toolTip, i);
        segments->setAccessibilityLabel(cases[i].axLabel, i);
        segments->setAccessibilityHelp(cases[i].axHelp, i);
    }
    segments->setSelectedSegment(0);
    // The control's own label is untouched by the segments'.
    segments->setAccessibilityLabel("Meetings");
    EXPECT_EQ(segments->accessibilityLabel(), "Meetings");
    EXPECT_EQ(segments->accessibilityLabelForSegment(1), "recorded meetings");
    EXPECT_EQ(segments->accessibilityLabelForSegment(9), "") << "past the end";
    // Writing past the end must be harmless; the readings that follow still expect the help texts
    // from the table.
    segments->setAccessibilityHelp("ignored", 9);

    reader().setRunning(true);
    auto elements = segments->accessibilityChildren();
    ASSERT_EQ(elements.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Posting the focus change for a segment's element is enough to have it read; the test
        // does not move the window's first responder.
        ns::accessibilityPostNotification(elements[i].get(), ns::AccessibilityFocusedUIElementChangedNotification);
        EXPECT_EQ(heard(), cases[i].heard);
    }

    // A label given later is what the next reading says, on the same element.
    segments->setAccessibilityLabel("past meetings", 1);
    EXPECT_EQ(ns::accessibilityOf(segments->accessibilityChildren()[1].get())->accessibilitySpokenName(),
              "past meetings");
    // Compared with the element fetched before the label changed: relabelling must not replace it,
    // so a reference held earlier stays current.
    EXPECT_EQ(segments->accessibilityChildren()[1], elements[1]);
}

} // namespace
