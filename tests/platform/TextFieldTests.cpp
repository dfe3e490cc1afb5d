/*
 * Drives text fields in a window by simulated clicks and keys, and checks what they report, hold,
 * measure and draw. The fields share the window's one editor, which moves into the field being
 * edited and holds the text until editing ends. Delegate and action handlers write to one log;
 * take() returns what has gathered there and empties it, so a test calls it before a step to hear
 * that step alone. The later tests compare a field that has been through many changes with a fresh
 * one or a fresh measure, so that sizes kept from earlier cannot go stale unnoticed.
 */
#include "ControlFixture.h"
#include "support/SameValueSetters.h"

#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Locale.h"
#include "ns/NumberFormatter.h"
#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/TextField.h"
#include "ns/TextFieldCell.h"
#include "ns/TextView.h"
#include "ns/WindowTreeDump.h"
#include "ns/Workspace.h"

#include <functional>
#include <set>

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Rect;

// Logs what a field tells its delegate, and answers as told.
class FieldDelegate : public ns::Object, public ns::TextFieldDelegate {
public:
    // The log is borrowed, not owned: it belongs to the fixture and has to outlive the delegate.
    explicit FieldDelegate(Log* log) : log_(log) {}

    void controlTextDidBeginEditing(const ns::Notification& n) override { log_->push_back("begin " + name(n)); }
    void controlTextDidChange(const ns::Notification& n) override
    {
        // The value is read from the field during the notification, so the entry shows that the
        // field already answers with the new text.
        log_->push_back("change " + name(n) + " " + field(n)->stringValue());
    }
    void controlTextDidEndEditing(const ns::Notification& n) override
    {
        // The number tells how editing ended. In the tests below Return gives 16, Tab 17,
        // Shift-Tab 18, and a click elsewhere or removal from the window 0.
        log_->push_back("end " + name(n) + " " + std::to_string(n[ns::TextMovementUserInfoKey].toInt64()));
    }
    bool controlTextShouldBeginEditing(ns::Control*, ns::TextView*) override { return allowBegin; }
    bool controlTextShouldEndEditing(ns::Control*, ns::TextView*) override { return allowEnd; }
    bool controlTextViewDoCommandBySelector(ns::Control*, ns::TextView*, const std::string& selector) override
    {
        log_->push_back("command " + selector);
        // True means that the delegate has dealt with the command and the editor must leave it
        // alone. The entry is logged either way, so the log also shows the commands that went on
        // to the editor.
        return consumed.count(selector) != 0;
    }

    bool allowBegin = true;
    bool allowEnd = true;
    std::set<std::string> consumed;

private:
    // Each of these notifications has the field as its object; both helpers rely on that and do
    // not check for null.
    static ns::Control* field(const ns::Notification& n) { return n.objectAs<ns::Control>(); }
    static std::string name(const ns::Notification& n) { return field(n)->identifier(); }
    Log* log_;
};

class TextFieldTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The delegate has to exist before the fields, because addField hands it to each of them.
        delegate = ns::make<FieldDelegate>(&log);
        first = addField("first", Rect(10, 250, 200, 22));
        second = addField("second", Rect(10, 200, 200, 22));
        // The key view loop is built once both fields are in the window, so that Tab leads from
        // the first to the second.
        window->recalculateKeyViewLoop();
    }

    ns::Ref<ns::TextField> addField(std::string name, Rect frame)
    {
        auto field = add(ns::make<ns::TextField>(), frame);
        field->setIdentifier(std::move(name));
        // The field is given a bare pointer; the fixture's reference is what keeps the delegate
        // alive.
        field->setDelegate(delegate.get());
        return field;
    }

    // Looked up at each call. Comparing it with a field's currentEditor() tells which field is
    // being edited.
    ns::TextView* editor() const { return window->fieldEditor(false, nullptr); }
    ns::Responder* focus() const { return window->firstResponder(); }

    ns::Ref<FieldDelegate> delegate;
    ns::Ref<ns::TextField> first;
    ns::Ref<ns::TextField> second;
};

// Records the presses and releases that reach it.
class ClickCatcher : public ns::View {
public:
    using ns::View::View;
    void mouseDown(ns::Event&) override { heard.push_back("down"); }
    void mouseUp(ns::Event&) override { heard.push_back("up"); }
    std::vector<std::string> heard;
};

// The label lies inside the view that records clicks, so a press the label does not want travels
// up to that view.
TEST_F(TextFieldTest, AClickOnALabelReachesTheViewBehindIt)
{
    auto behind = add(ns::make<ClickCatcher>(), Rect(10, 100, 200, 40));
    auto label = ns::make<ns::TextField>(Rect(10, 10, 100, 16));
    // Both settings have to be off for the click to pass through. Turning selection back on below
    // is enough for the label to keep it.
    label->setEditable(false);
    label->setSelectable(false);
    behind->addSubview(label);
    click(*label);
    EXPECT_EQ(behind->heard, (std::vector<std::string>{"down", "up"}));
    // A selectable field keeps the click for its editor.
    behind->heard.clear();
    label->setSelectable(true);
    click(*label);
    EXPECT_EQ(behind->heard, std::vector<std::string>{});
}

TEST_F(TextFieldTest, ClickingStartsEditingInTheFieldEditorAndTypingReachesIt)
{
    click(*first);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(focus(), editor());
    EXPECT_EQ(first->currentEditor(), editor());
    // The editor becomes a subview of the field it serves, which is why drawing the field also
    // draws the editor's text.
    EXPECT_EQ(editor()->superview(), first.get());
    EXPECT_EQ(take(), Log{});  // focus alone does not begin editing

    // Naming the field as the object limits the observer to changes in that field.
    auto observer = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::ControlTextDidChangeNotification, first.get(), [this](const ns::Notification& n) {
            EXPECT_EQ(n[ns::FieldEditorUserInfoKey].objectValue().get(), editor());
            log.push_back("observer");
        });
    type("Hé!");
    // Each typed character makes its own change, and for each the delegate hears before the
    // observer. The begin entry comes once, ahead of the first change.
    EXPECT_EQ(take(), (Log{"begin first", "change first H", "observer", "change first Hé", "observer",
                           "change first Hé!", "observer"}));
    EXPECT_EQ(first->stringValue(), "Hé!");
    EXPECT_EQ(first->cell()->stringValue(), "");  // kept in the editor until editing ends
    const std::string dump = ns::dumpWindowTree();
    EXPECT_NE(dump.find("ns::TextField id=\"first\" frame={{10, 250}, {200, 22}} text=\"Hé!\" editing\n"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("ns::TextView frame="), std::string::npos) << dump;
    // The caret is at 3 although the text takes four bytes in UTF-8, so positions do not count
    // bytes.
    EXPECT_NE(dump.find("text=\"Hé!\" selection={3, 0}\n"), std::string::npos) << dump;
    EXPECT_EQ(first->dumpSummary(), "text=\"Hé!\" editing");
    // The observer's closure refers to this test, while the notification centre is shared and
    // outlives it.
    ns::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(TextFieldTest, ReturnSendsTheActionAndKeepsTheFieldFocusedWithItsTextSelected)
{
    first->setActionHandler([this](ns::Object* sender) {
        log.push_back("action " + static_cast<ns::TextField*>(sender)->stringValue());
    });
    click(*first);
    type("abc");
    take();
    pressReturn();
    // Editing ends before the action is sent, so a handler that reads the field gets the committed
    // text.
    EXPECT_EQ(take(), (Log{"command insertNewline:", "end first 16", "action abc"}));
    EXPECT_EQ(first->cell()->stringValue(), "abc");
    EXPECT_EQ(focus(), editor());
    EXPECT_EQ(first->currentEditor(), editor());
    // The whole text is selected, from 0 for a length of 3, so the next key replaces it all.
    EXPECT_EQ(editor()->selectedRange(), (ns::Range{0, 3}));
    // Typing replaces the selection and begins a new session.
    type("x");
    EXPECT_EQ(take(), (Log{"begin first", "change first x"}));
}

TEST_F(TextFieldTest, TabAndShiftTabMoveThroughTheKeyViewLoop)
{
    click(*first);
    type("a");
    take();
    pressTab();
    // Tab ends the editing with 17 and the focus moves on to the next field.
    EXPECT_EQ(take(), (Log{"command insertTab:", "end first 17"}));
    EXPECT_EQ(second->currentEditor(), editor());
    EXPECT_EQ(first->currentEditor(), nullptr);
    EXPECT_EQ(first->stringValue(), "a");

    pressBacktab();
    // The second field reports an end although nothing was typed in it and no begin was logged: an
    // end does not imply an earlier begin.
    EXPECT_EQ(take(), (Log{"command insertBacktab:", "end second 18"}));
    EXPECT_EQ(first->currentEditor(), editor());
    // Arriving by keyboard selects the field's whole text, here the single character "a".
    EXPECT_EQ(editor()->selectedRange(), (ns::Range{0, 1}));

    // A click elsewhere ends editing with no particular movement.
    click(*second);
    EXPECT_EQ(take(), (Log{"end first 0"}));
    EXPECT_EQ(second->currentEditor(), editor());

    // A loop of one field comes back to it.
    first->removeFromSuperview();
    take();
    pressTab();
    // With the first field gone, Tab finds no other field to go to, and the second is edited
    // again.
    EXPECT_EQ(second->currentEditor(), editor());
}

TEST_F(TextFieldTest, TheDelegateCanTakeCommandsAndRefuseBeginningOrEnding)
{
    first->setActionHandler([this](ns::Object*) { log.push_back("action"); });
    // These three commands are answered with true, while insertTab: is left out so that the Tab
    // further down still tries to move the focus.
    delegate->consumed = {"insertNewline:", "deleteBackward:", "cancelOperation:"};
    click(*first);
    type("ab");
    take();
    pressDelete();
    pressReturn();
    pressEscape();
    // There is no change, end or action entry among these, so each consumed command stopped at the
    // delegate.
    EXPECT_EQ(take(), (Log{"command deleteBackward:", "command insertNewline:", "command cancelOperation:"}));
    EXPECT_EQ(first->stringValue(), "ab");
    EXPECT_EQ(first->currentEditor(), editor());

    // Refusing to end keeps the focus on an edited field.
    delegate->allowEnd = false;
    pressTab();
    // The command is logged but no end follows, since the delegate refused it.
    EXPECT_EQ(take(), (Log{"command insertTab:"}));
    EXPECT_EQ(first->currentEditor(), editor());
    // A refusal also holds against code that asks for the focus directly, and that code learns of
    // it from the result.
    EXPECT_FALSE(window->makeFirstResponder(second.get()));
    EXPECT_EQ(focus(), editor());

    // Refusing to begin keeps the text as it was.
    delegate->allowEnd = true;
    delegate->allowBegin = false;
    click(*second);
    take();
    type("zz");
    EXPECT_EQ(second->stringValue(), "");
    // With beginning refused, the typed characters cause neither a begin nor a change entry.
    EXPECT_EQ(take(), Log{});
}

TEST_F(TextFieldTest, EditingCommandsChangeTextAndSelectionAsTyped)
{
    click(*first);
    // One act with the text and selection expected after it. A selection is its start and its
    // length, so a length of 0 is a caret.
    struct Step {
        std::function<void()> act;
        std::string text;
        ns::Range selection;
    };
    // Each step goes on from the state the last one left. Two Shift-Lefts from the caret at 3
    // select {2, 1} and then {1, 2}, the "el" of "hel", and X replaces it to give "hX". The emoji
    // takes two positions, moving the caret from 2 to 4, and one Delete removes both.
    // Option-Delete then takes the part of the word before the caret.
    const Step steps[] = {
        {[&] { type("hello"); }, "hello", {5, 0}},
        {[&] { pressLeft(); }, "hello", {4, 0}},
        {[&] { pressDelete(); }, "helo", {3, 0}},
        {[&] { key(ns::KeyCode::ForwardDelete, "\xef\x9c\xa8"); }, "hel", {3, 0}},
        {[&] { pressLeft(ns::EventModifier::Shift); }, "hel", {2, 1}},
        {[&] { pressLeft(ns::EventModifier::Shift); }, "hel", {1, 2}},
        {[&] { type("X"); }, "hX", {2, 0}},
        {[&] { pressCommand("a"); }, "hX", {0, 2}},
        {[&] { pressCommand("c"); }, "hX", {0, 2}},
        {[&] { pressLeft(ns::EventModifier::Command); }, "hX", {0, 0}},
        {[&] { pressCommand("v"); }, "hXhX", {2, 0}},
        {[&] { type("😀"); }, "hX😀hX", {4, 0}},
        {[&] { pressDelete(); }, "hXhX", {2, 0}},
        {[&] { key(ns::KeyCode::Delete, "\x7f", ns::EventModifier::Option); }, "hX", {0, 0}},
    };
    // A step that goes wrong upsets the ones after it too, so the lowest step number among the
    // failures is the one to look at.
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        EXPECT_EQ(editor()->string(), steps[i].text) << "step " << i;
        EXPECT_EQ(editor()->selectedRange(), steps[i].selection) << "step " << i;
    }
    // The copy took "hX" to the general pasteboard, and neither the paste nor the later edits
    // changed what is there.
    EXPECT_EQ(ns::Pasteboard::general().stringForType(), std::optional<std::string>("hX"));
}

TEST_F(TextFieldTest, ReturnWithoutAnActionAndEscapeReachTheDialogButtons)
{
    auto ok = add(ns::Button::buttonWithTitle("OK", [this](ns::Object*) { log.push_back("ok"); }),
                  Rect(300, 10, 80, 21));
    // Return as a key equivalent makes this the button that gets the key when the edited field has
    // no action to send.
    ok->setKeyEquivalent("\r");
    auto cancel = add(ns::Button::buttonWithTitle("Cancel", [this](ns::Object*) { log.push_back("cancel"); }),
                      Rect(200, 10, 80, 21));
    cancel->setKeyEquivalent("\x1b");
    click(*first);
    type("x");
    take();
    pressReturn();
    // The field's editing ends before the button acts, so the button's handler would find the
    // typed text committed.
    EXPECT_EQ(take(), (Log{"command insertNewline:", "end first 16", "ok"}));
    pressEscape();
    // Escape reaches the button without an end entry: cancelling does not by itself commit or end
    // the editing.
    EXPECT_EQ(take(), (Log{"command cancelOperation:", "cancel"}));

    // A field with its own action keeps Return for itself.
    first->setActionHandler([this](ns::Object*) { log.push_back("field"); });
    pressReturn();
    // The field's own action takes the place of the button's: "ok" is missing here.
    EXPECT_EQ(take(), (Log{"command insertNewline:", "end first 16", "field"}));

    // Escape that a responder up the chain performs stops there.
    class Sheet : public ns::View {
    public:
        explicit Sheet(Log* log)
        {
            // Registering the selector is what lets this view answer the command when it comes up
            // the responder chain. The closure copies the log pointer and needs nothing else from
            // the sheet.
            registerAction("cancelOperation:", [log](const ns::Value&) { log->push_back("sheet cancels"); });
        }
    };
    auto sheet = add(ns::make<Sheet>(&log), Rect(0, 0, 400, 300));
    auto inner = ns::make<ns::TextField>(Rect(10, 10, 100, 22));
    inner->setDelegate(delegate.get());
    inner->setIdentifier("inner");
    sheet->addSubview(inner);
    click(*inner);
    take();
    pressEscape();
    // The Cancel button is still in the window, but its entry is missing: the responder chain is
    // asked before the key equivalents.
    EXPECT_EQ(take(), (Log{"command cancelOperation:", "sheet cancels"}));
}

TEST_F(TextFieldTest, ClickingAButtonLeavesTheEditingAlone)
{
    auto send = add(ns::Button::buttonWithTitle("Send", [this](ns::Object*) { log.push_back("send"); }),
                    Rect(250, 250, 60, 21));
    click(*first);
    type("hi");
    take();
    click(*send);
    // A single entry, with no end, shows that the press did not take the focus from the editor.
    EXPECT_EQ(take(), Log{"send"});
    EXPECT_EQ(first->currentEditor(), editor());
    EXPECT_EQ(focus(), editor());
}

TEST_F(TextFieldTest, SendsActionOnEndEditingWhenAsked)
{
    // With this setting the action goes out however the editing ends, here by Tab, which sends
    // nothing otherwise.
    first->setSendsActionOnEndEditing(true);
    first->setTarget(nullptr);
    first->setActionHandler([this](ns::Object*) { log.push_back("action"); });
    click(*first);
    type("q");
    take();
    pressTab();
    // The action still follows the end entry, so its handler sees the final value.
    EXPECT_EQ(take(), (Log{"command insertTab:", "end first 17", "action"}));
    click(*first);
    take();
    pressReturn();
    // Return sends once, not twice.
    EXPECT_EQ(take(), (Log{"command insertNewline:", "end first 16", "action"}));
}

// While a field is edited its text lives in the editor, so a value set from code has to reach the
// editor as well, or the user would go on editing the old text.
TEST_F(TextFieldTest, SettingTheValueWhileEditingReplacesTheEditorsText)
{
    click(*first);
    type("draft");
    first->setStringValue("final");
    EXPECT_EQ(editor()->string(), "final");
    EXPECT_EQ(first->stringValue(), "final");
    // Text that is not a number reads as 0.
    EXPECT_EQ(first->intValue(), 0);
    first->setIntValue(42);
    EXPECT_EQ(editor()->string(), "42");
    // The number is read back from the text "42" that the editor shows.
    EXPECT_EQ(first->doubleValue(), 42.0);
    first->setStringValue("final");
    type("er");
    first->setStringValue("final");  // the value the cell holds: the editor shows it again
    // The typing had made it "finaler". A setter that compared the new value with the cell's alone
    // would have seen no difference and left that text standing.
    EXPECT_EQ(editor()->string(), "final");

    // abortEditing drops the editor without notifying.
    take();
    // The result tells whether there was an editor to drop: true here, false for the second call
    // below.
    EXPECT_TRUE(first->abortEditing());
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(first->currentEditor(), nullptr);
    // When no view has the focus, the window itself is the first responder.
    EXPECT_EQ(focus(), window.get());
    EXPECT_FALSE(first->abortEditing());
}

TEST_F(TextFieldTest, LeavingTheWindowEndsEditing)
{
    click(*first);
    type("gone");
    take();
    first->removeFromSuperview();
    // Removal commits the typed text, as any other end of editing does, and reports 0 because no
    // key moved the focus.
    EXPECT_EQ(take(), (Log{"end first 0"}));
    EXPECT_EQ(first->stringValue(), "gone");
    EXPECT_EQ(focus(), window.get());
    // The editor belongs to the window and stays there without a superview, ready for the next
    // field.
    EXPECT_EQ(editor()->superview(), nullptr);
}

TEST_F(TextFieldTest, AFieldKeepingTextAttributesHandsItsLinksToTheEditorAndKeepsThem)
{
    // A selectable label whose whole text is one link: a click on it opens
    // the link, and the link is still there once the focus has moved on.
    ns::Workspace::shared().resetForTesting();
    auto text = ns::AttributedString::create("terms");
    // The range covers all five characters of "terms", so a click that lands on the text hits the
    // link.
    text->addAttribute(ns::LinkAttributeName, ns::Value("https://terms.example/"), ns::Range{0, 5});
    auto label = ns::TextField::labelWithAttributedString(text);
    label->setSelectable(true);
    label->setAllowsEditingTextAttributes(true);
    add(label, Rect(10, 150, 40, 20));
    click(*label);
    ASSERT_EQ(label->currentEditor(), editor());
    EXPECT_EQ(editor()->textStorage().attributeAt(ns::LinkAttributeName, 2), ns::Value("https://terms.example/"));
    // The cast gives null unless the workspace uses the recording backend, which notes what is
    // opened instead of opening it.
    auto recording = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_NE(recording, nullptr);
    // The link was opened exactly once by the single click, which also started the editor in the
    // label.
    EXPECT_EQ(recording->openedURLs(), std::vector<std::string>{"https://terms.example/"});
    click(*first);
    EXPECT_EQ(label->currentEditor(), nullptr);
    // Ending the session writes the editor's text back, and the attributes have to come back with
    // it.
    EXPECT_EQ(label->attributedStringValue()->attributeAt(ns::LinkAttributeName, 2), ns::Value("https://terms.example/"));

    // Without the setting the editor gets plain text.
    auto plain = ns::TextField::labelWithAttributedString(text);
    plain->setSelectable(true);
    add(plain, Rect(10, 100, 40, 20));
    click(*plain);
    ASSERT_EQ(plain->currentEditor(), editor());
    // The label was made from the same attributed text, yet the editor's copy has no link, so
    // there is nothing in it for a click to open.
    EXPECT_TRUE(editor()->textStorage().attributeAt(ns::LinkAttributeName, 2).isNil());
    // The workspace is shared by all tests, so the link recorded here is cleared for those that
    // follow.
    ns::Workspace::shared().resetForTesting();
}

// Three kinds of field are compared: a plain label and a disabled field refuse the focus, while a
// selectable label accepts the editor but not typing.
TEST_F(TextFieldTest, LabelsAndDisabledFieldsDoNotTakeTheFocus)
{
    auto label = add(ns::TextField::labelWithString("Name:"), Rect(10, 150, 60, 17));
    EXPECT_FALSE(label->acceptsFirstResponder());
    click(*label);
    EXPECT_EQ(focus(), window.get());
    EXPECT_EQ(label->dumpSummary(), "text=\"Name:\"");

    second->setEnabled(false);
    click(*second);
    EXPECT_EQ(focus(), window.get());
    EXPECT_EQ(second->dumpSummary(), "text=\"\" disabled");

    // A selectable label edits nothing but selects.
    auto selectable = add(ns::TextField::wrappingLabelWithString("Copy me"), Rect(10, 100, 100, 40));
    click(*selectable);
    EXPECT_EQ(selectable->currentEditor(), editor());
    type("no");
    // The editor is there, but the typed characters change nothing.
    EXPECT_EQ(selectable->stringValue(), "Copy me");
    pressCommand("a");
    // Select All still works and covers the seven characters of "Copy me".
    EXPECT_EQ(editor()->selectedRange(), (ns::Range{0, 7}));
}

TEST_F(TextFieldTest, ThePlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    first->setPlaceholderString("Search");
    EXPECT_EQ(textsOf(*first), std::vector<std::string>{"Search"});
    auto placeholder = payloadsOf<ns::DrawOp::Text>(*first)[0];
    EXPECT_EQ(textColorOf(placeholder), ns::TextFieldCell::placeholderTextColor()->hexString());
    EXPECT_EQ(first->dumpSummary(), "text=\"\" placeholder=\"Search\"");

    click(*first);
    EXPECT_EQ(textsOf(*first), std::vector<std::string>{"Search"});  // still empty while editing
    type("a");
    // Only the editor (a subview of the field) draws the text.
    EXPECT_EQ(textsOf(*first), std::vector<std::string>{"a"});
    EXPECT_EQ(textsOf(*editor()), std::vector<std::string>{"a"});
    pressTab();
    // The editor has moved on, so the field draws the committed value itself.
    EXPECT_EQ(textsOf(*first), std::vector<std::string>{"a"});

    first->setStringValue("");
    auto styled = ns::AttributedString::create("Type here", {{ns::ForegroundColorAttributeName, ns::Color::red()}});
    first->setPlaceholderAttributedString(styled);
    auto drawn = payloadsOf<ns::DrawOp::Text>(*first);
    ASSERT_EQ(drawn.size(), 1u);
    // The attributed placeholder is drawn as given, with its own colour, and takes the place of
    // the plain one.
    EXPECT_TRUE(drawn[0].text->isEqual(styled.get()));
}

TEST_F(TextFieldTest, TheFieldDrawsItsBezelBackgroundAndColouredText)
{
    first->setStringValue("Hi");
    first->setTextColor(ns::Color::blue());
    const std::string dump = drawingOf(*first);
    // The field is 200 by 22. Half a point off each side leaves 199 by 21, so that a line one
    // point wide along this path stays inside the frame.
    EXPECT_NE(dump.find("fillPath rect {{0.5, 0.5}, {199, 21}}"), std::string::npos) << dump;
    EXPECT_NE(dump.find("strokePath rect {{0.5, 0.5}, {199, 21}}"), std::string::npos) << dump;
    auto text = payloadsOf<ns::DrawOp::Text>(*first);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(textColorOf(text[0]), ns::Color::blue()->hexString());
    // Text starts after the bezel (2) and the padding (2).
    EXPECT_EQ(text[0].rect.origin.x, 4);

    // The line break mode and last-line truncation travel with the text.
    first->setLineBreakMode(ns::LineBreakMode::TruncatingMiddle);
    first->cell()->setTruncatesLastVisibleLine(true);
    text = payloadsOf<ns::DrawOp::Text>(*first);
    // The line break mode is not a drawing option: it is found in the paragraph style at the first
    // character, while truncation of the last line is a flag of the drawing call.
    auto style = text[0].text->attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->lineBreakMode, ns::LineBreakMode::TruncatingMiddle);
    EXPECT_TRUE(text[0].options & ns::StringDrawingTruncatesLastVisibleLine);

    first->setEnabled(false);
    text = payloadsOf<ns::DrawOp::Text>(*first);
    // Being disabled overrides the blue that was set above.
    EXPECT_EQ(textColorOf(text[0]), ns::Color::system("disabledControlTextColor")->hexString());
}

class LayoutCounter : public ns::View {
public:
    using ns::View::View;
    // Counts layout passes and does nothing else, so subviews keep the frames the tests gave them.
    void layout() override { ++layouts; }
    int layouts = 0;
};

class ChangeCounter : public ns::TextField {
public:
    using ns::TextField::TextField;
    // Called for each value set, including one equal to the last, which is what the tests count.
    void valueDidChange() override { ++changes; }
    int changes = 0;
};

// The same text set again tells the field's holder of no new size, yet is
// a change like any other; new text that measures differently asks the
// holder to lay out again, as does a font.
TEST_F(TextFieldTest, TheSameTextAgainKeepsTheSizeAndOtherTextMeasuresAnew)
{
    auto holder = add(ns::make<LayoutCounter>(), Rect(10, 10, 300, 100));
    auto label = ns::make<ChangeCounter>(Rect(0, 0, 100, 16));
    label->setEditable(false);
    label->setBezeled(false);
    holder->addSubview(label);
    label->setStringValue("Hello");
    const ns::Size hello = label->intrinsicContentSize();
    holder->layoutSubtreeIfNeeded();
    // Both counters start from 0 after the set-up, so that the first value and the first layout do
    // not count.
    holder->layouts = 0;
    label->changes = 0;

    const std::string drawn = drawingOf(*label);
    label->setStringValue("Hello");
    // It draws as it did, so it asks for no redraw.
    EXPECT_FALSE(label->needsDisplay());
    EXPECT_EQ(drawingOf(*label), drawn);
    // An unchanged text leaves the size as it was, so the holder has no reason to lay out again.
    EXPECT_FALSE(holder->needsLayout());
    // The change is still announced, since whoever listens may depend on hearing of each value
    // set.
    EXPECT_EQ(label->changes, 1);
    EXPECT_EQ(label->intrinsicContentSize(), hello);


    label->setStringValue("Hello, world");
    EXPECT_TRUE(label->needsDisplay());
    EXPECT_TRUE(holder->needsLayout());
    EXPECT_GT(label->intrinsicContentSize().width, hello.width);
    holder->layoutSubtreeIfNeeded();
    EXPECT_EQ(holder->layouts, 1);

    label->setFont(ns::Font::systemFont(30));
    EXPECT_TRUE(holder->needsLayout());
    holder->layoutSubtreeIfNeeded();
    const ns::Size large = label->intrinsicContentSize();
    label->setStringValue("Hello, world");
    // The measure compared against has to be the one at the new font. One left from the smaller
    // font would differ and ask for a layout in vain.
    EXPECT_FALSE(holder->needsLayout());
    EXPECT_EQ(label->intrinsicContentSize(), large);
    // The three are "Hello" again, "Hello, world" and "Hello, world" again. The change of font is
    // not a change of value.
    EXPECT_EQ(label->changes, 3);
}

// Whether or not a formatter reads the text, each value set leaves the
// label measuring as a label given that value once does, and its holder is
// asked to lay out again exactly when that measure moved.
TEST_F(TextFieldTest, SizesAfterEachValueAreThoseOfAFreshLabelWithOrWithoutAFormatter)
{
    // The order matters, since each value is compared with the one before: equal texts in a row,
    // different texts for the same number such as "12" and "12.0", text that is not a number, and
    // empty text twice.
    const char* texts[] = {"12", "12", "12.0", "1234567", "abc", "abc", "", "", "12", "Hello, world", "7"};
    for (const bool formatted : {false, true}) {
        // The long-lived label and the fresh ones come from the same recipe, so a difference in
        // size can come only from the values set before.
        auto makeLabel = [formatted] {
            auto label = ns::make<ChangeCounter>(Rect(0, 0, 100, 16));
            label->setEditable(false);
            label->setBezeled(false);
            if (formatted) {
                auto formatter = ns::make<ns::NumberFormatter>();
                formatter->setLocale(ns::Locale("en_US"));
                formatter->setNumberStyle(ns::NumberFormatterStyle::Decimal);
                label->setFormatter(formatter);
            }
            return label;
        };
        auto holder = add(ns::make<LayoutCounter>(), Rect(10, 10, 300, 100));
        auto label = makeLabel();
        holder->addSubview(label);
        holder->layoutSubtreeIfNeeded();
        for (const char* text : texts) {
            // Taken before the value is set, because the check on the holder below needs the size
            // the label had until now.
            const ns::Size before = label->intrinsicContentSize();
            label->setStringValue(text);
            auto fresh = makeLabel();
            fresh->setStringValue(text);
            const std::string what = std::string(formatted ? "formatted " : "plain ") + '"' + text + '"';
            EXPECT_EQ(label->stringValue(), fresh->stringValue()) << what;
            EXPECT_EQ(label->intrinsicContentSize(), fresh->intrinsicContentSize()) << what;
            // This works both ways: a size that moved without asking for a layout fails, and so
            // does a request without a change of size.
            EXPECT_EQ(holder->needsLayout(), label->intrinsicContentSize() != before) << what;
            label->sizeToFit();
            fresh->sizeToFit();
            EXPECT_EQ(label->frame().size, fresh->frame().size) << what;
            // Meets any outstanding request, so that the holder starts the next value with none.
            holder->layoutSubtreeIfNeeded();
        }
        // One for each of the eleven texts, the repeated ones included.
        EXPECT_EQ(label->changes, int(std::size(texts))) << formatted;
        holder->removeFromSuperview();
    }
}

// A field showing a formatter's text or an object's description keeps its
// measure with the text it was measured for. After each change below the
// size it answers equals a measure made afresh, whether the change went
// through the field or happened underneath (the formatter's settings, the
// object's description), on one line and wrapped at a narrow width.
class Describing : public ns::Object {
public:
    std::string description() const override { return text; }
    // Changed directly by the test below, which tells the field nothing, so the field has to
    // notice the new description when it is next measured.
    std::string text = "one";
};

// Makes the base class's way of dropping its kept measure callable from the test, which needs it
// to force a fresh one.
class ForgettingCell : public ns::TextFieldCell {
public:
    using ns::TextFieldCell::forgetMeasuredSize;
};

TEST_F(TextFieldTest, KeptMeasuresOfShownTextEqualFreshOnesAfterEachChange)
{
    for (const bool wraps : {false, true}) {
        auto holder = add(ns::make<ns::View>(), Rect(10, 10, 400, 200));
        auto field = ns::make<ns::TextField>(Rect(0, 0, 200, 16));
        // Kept under its own type, because the field's cell() would give it back without the
        // forgetting call.
        auto cell = ns::make<ForgettingCell>();
        field->setCell(cell);
        field->setEditable(false);
        field->setBezeled(false);
        cell->setWraps(wraps);
        holder->addSubview(field);
        auto formatter = ns::make<ns::NumberFormatter>();
        formatter->setLocale(ns::Locale("en_US"));
        formatter->setNumberStyle(ns::NumberFormatterStyle::Decimal);
        field->setFormatter(formatter);
        auto object = ns::make<Describing>();
        // The changes build on each other. Setting three fraction digits takes the shown text from
        // "1,234,567" to "1,234,567.000", and turning grouping off makes it "1234567.000", both
        // without a call on the field.
        const std::pair<const char*, std::function<void()>> changes[] = {
            {"a number", [&] { field->setStringValue("1234"); }},
            {"the same number", [&] { field->setStringValue("1234"); }},
            {"a longer number", [&] { field->setStringValue("1234567"); }},
            {"fraction digits set underneath", [&] { formatter->setMinimumFractionDigits(3); }},
            {"grouping turned off underneath", [&] { formatter->setUsesGroupingSeparator(false); }},
            {"text the formatter cannot read", [&] { field->setStringValue("abc def ghi"); }},
            {"a number again", [&] { field->setStringValue("2.5"); }},
            {"empty, with a placeholder", [&] {
                 // With an empty value the placeholder is what the field shows, so the size has to
                 // follow the placeholder.
                 field->setPlaceholderString("An amount of money");
                 field->setStringValue("");
             }},
            {"a larger font", [&] { field->setFont(ns::Font::systemFont(20)); }},
            {"a number at that font", [&] { field->setStringValue("98765.4321"); }},
            {"the formatter removed", [&] { field->setFormatter(nullptr); }},
            {"an object", [&] { field->setObjectValue(ns::Value(object)); }},
            {"its description changed underneath", [&] { object->text = "a much longer description"; }},
            {"the formatter back, the object kept", [&] { field->setFormatter(formatter); }},
            {"a number through it", [&] { field->setStringValue("42"); }},
        };
        // Narrow enough to make longer texts wrap, and so tall that the height does not limit the
        // result.
        const Rect narrow(0, 0, 60, 1e7);
        for (const auto& [what, change] : changes) {
            change();
            // Both sizes are asked for before anything is dropped, so each may come from a kept
            // measure, which is what is being tested.
            const ns::Size kept = cell->cellSize();
            const ns::Size keptNarrow = cell->cellSizeForBounds(narrow);
            // Asked again, the kept measures answer as they did.
            EXPECT_EQ(cell->cellSize(), kept) << what;
            // From here the cell has to measure anew, and the two comparisons below set the
            // earlier answers against that.
            cell->forgetMeasuredSize();
            EXPECT_EQ(kept, cell->cellSize()) << what << (wraps ? ", wrapping" : "");
            EXPECT_EQ(keptNarrow, cell->cellSizeForBounds(narrow)) << what << (wraps ? ", wrapping" : "");
        }
        holder->removeFromSuperview();
    }
}

// A field keeps the measures of the last few texts it showed, so that one
// set back to an earlier text is not measured again. Every change of what is
// measured besides the text must drop them: after each step below the field
// answers what a new field given all the steps so far measures, once, at the
// end (outside any view, a change of value measures nothing).
TEST_F(TextFieldTest, MeasuresKeptForEarlierTextsGiveWayToEveryOtherChange)
{
    auto holder = add(ns::make<ns::View>(), Rect(10, 10, 400, 200));
    const auto makeField = [] {
        auto field = ns::make<ns::TextField>(Rect(0, 0, 200, 16));
        // Each field gets a cell of its own, so no kept measure can pass from one field to
        // another.
        field->setCell(ns::make<ns::TextFieldCell>());
        return field;
    };
    auto kept = makeField();
    holder->addSubview(kept);
    // Makes a change that sets a text. The closure keeps the pointer alone, which is enough for
    // the string literals used here.
    const auto text = [](const char* value) { return [value](ns::TextField& f) { f.setStringValue(value); }; };
    auto formatter = ns::make<ns::NumberFormatter>();
    formatter->setLocale(ns::Locale("en_US"));
    formatter->setNumberStyle(ns::NumberFormatterStyle::Decimal);
    // The same characters as the plain "Alpha" but at 30 points, so a measure looked up by its
    // characters alone would give the wrong size.
    auto big = ns::AttributedString::create("Alpha", {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(30))}});
    // Most steps alter one thing besides the text and then return to a text measured earlier,
    // which is where a stale measure would be found. The last step sets as plain text the very
    // characters that the formatter had shown for 1234567.
    const std::pair<const char*, std::vector<std::function<void(ns::TextField&)>>> steps[] = {
        {"a text", {text("Alpha")}},
        {"a longer text", {text("Alpha beta gamma delta")}},
        {"the first text again", {text("Alpha")}},
        {"a smaller control, and the longer text again",
         {[](ns::TextField& f) { f.setControlSize(ns::ControlSize::Small); }, text("Alpha beta gamma delta")}},
        {"a larger font, and the first text again",
         {[](ns::TextField& f) { f.setFont(ns::Font::systemFont(22)); }, text("Alpha")}},
        {"a bezel, and the longer text again",
         {[](ns::TextField& f) { f.setBezeled(true); }, text("Alpha beta gamma delta")}},
        {"empty, with a placeholder", {[](ns::TextField& f) { f.setPlaceholderString("Type a name"); }, text("")}},
        {"another placeholder, through a text and back",
         {text("Alpha"), [](ns::TextField& f) { f.setPlaceholderString("A much longer placeholder"); }, text("")}},
        {"two lines, then at most one",
         {text("one\ntwo"), text("Alpha"), [](ns::TextField& f) { f.setMaximumNumberOfLines(1); }, text("one\ntwo")}},
        {"the same text with attributes of its own", {[&](ns::TextField& f) { f.setAttributedStringValue(big); }}},
        {"the plain text after it", {text("Alpha")}},
        {"attributed again after the plain text", {[&](ns::TextField& f) { f.setAttributedStringValue(big); }}},
        {"centred and disabled, the longer text again",
         {[](ns::TextField& f) { f.setAlignment(ns::TextAlignment::Center); },
          [](ns::TextField& f) { f.setEnabled(false); }, text("Alpha beta gamma delta")}},
        {"a formatter, a number", {[&](ns::TextField& f) { f.setFormatter(formatter); }, text("1234567")}},
        {"the formatter gone, the same digits", {[](ns::TextField& f) { f.setFormatter(nullptr); }, text("1234567")}},
        {"the formatted text as plain text", {text("1,234,567")}},
    };
    for (size_t step = 0; step < std::size(steps); ++step) {
        for (const auto& change : steps[step].second)
            change(*kept);
        auto fresh = makeField();
        // Replays all changes from the first step up to this one. At the third step, for example,
        // the fresh field is given "Alpha", the longer text and "Alpha" again, and is measured
        // after that.
        for (size_t earlier = 0; earlier <= step; ++earlier) {
            for (const auto& change : steps[earlier].second)
                change(*fresh);
        }
        const char* what = steps[step].first;
        EXPECT_EQ(fresh->cell()->cellSize(), kept->cell()->cellSize()) << what;
        EXPECT_EQ(fresh->intrinsicContentSize(), kept->intrinsicContentSize()) << what;
    }
}

// A view's drawing group is labelled with its class name, the same at
// every redraw and for every view of the class, whether the class names
// itself or takes the name of its type.
class NamedField : public ns::TextField {
public:
    using ns::TextField::TextField;
    // Names itself, where ChangeCounter leaves the name to be taken from its type, so the test
    // covers both ways.
    std::string className() const override { return "NamedField"; }
};

TEST_F(TextFieldTest, DrawingGroupsAreLabelledWithEachViewsClassName)
{
    // The classes alternate and come back, so a name remembered for one view and wrongly used for
    // the next would show.
    std::vector<ns::Ref<ns::View>> views = {
        ns::make<ChangeCounter>(Rect(0, 0, 50, 16)), ns::make<NamedField>(Rect(0, 0, 50, 16)),
        ns::make<ChangeCounter>(Rect(0, 0, 60, 16)), ns::make<ns::TextField>(Rect(0, 0, 50, 16)),
        ns::make<NamedField>(Rect(0, 0, 40, 16))};
    const char* names[] = {"(anonymous namespace)::ChangeCounter", "NamedField",
                           "(anonymous namespace)::ChangeCounter", "ns::TextField", "NamedField"};
    // The second pass draws the same views again and has to find the same names.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < views.size(); ++i) {
            EXPECT_EQ(views[i]->className(), names[i]);
            const std::string drawn = drawingOf(*views[i]);
            // The line break before and the space after make the search match a whole label at the
            // start of a line, not a part of a longer name.
            EXPECT_NE(drawn.find("\ngroup " + std::string(names[i]) + " "), std::string::npos)
                << names[i] << ", pass " << pass << ":\n" << drawn;
        }
    }
}

TEST_F(TextFieldTest, IntrinsicSizesFollowTheTextMetrics)
{
    // "Hello": H .65, e .5, l .25, l .25, o .5 = 2.15 x 13 = 27.95 → 28,
    // plus 2 + 2 padding; one line of 15.6 → 16.
    auto label = ns::TextField::labelWithString("Hello");
    EXPECT_EQ(label->intrinsicContentSize(), (ns::Size{32, 16}));
    EXPECT_EQ(label->frame().size, (ns::Size{32, 16}));
    // Editable fields stretch.
    auto field = ns::TextField::textFieldWithString("Hello");
    // An editable field names no width of its own, so a layout is free to stretch it.
    EXPECT_EQ(field->intrinsicContentSize().width, ns::ViewNoIntrinsicMetric);
    // One line of 16 and the bezel's 2 above and 2 below.
    EXPECT_EQ(field->intrinsicContentSize().height, 20);

    // A wrapping label lays out at its preferred width: "aaaa aaaa" is two
    // words of 26 points; 30 points of room hold one per line.
    auto wrapping = ns::TextField::wrappingLabelWithString("aaaa aaaa");
    // Of the 34 points, 2 + 2 go to the padding, which leaves the 30 for text.
    wrapping->setPreferredMaxLayoutWidth(34);
    // The width is the longest line and its padding, 26 + 4 = 30, not the preferred 34. Two lines
    // of 15.6 make 31.2, rounded up to 32.
    EXPECT_EQ(wrapping->intrinsicContentSize(), (ns::Size{30, 32}));
    wrapping->setMaximumNumberOfLines(1);
    // Limited to one line, the second word adds no height.
    EXPECT_EQ(wrapping->intrinsicContentSize().height, 16);
}

} // namespace

namespace {

// Rows filled again give their labels colours made anew: an equal colour
// asks for no redraw, and the field (and its editor) keeps the one given.
TEST_F(TextFieldTest, AnEqualTextColourAgainAsksForNoRedraw)
{
    // Each setter gives one of two values, chosen by the flag. The colours are made or looked up
    // anew at each call, so equality has to be judged by the colour and not by the object.
    const std::vector<testsupport::SameValueSetter<ns::TextField>> setters = {
        {"made anew", [](ns::TextField& f, bool other) { f.setTextColor(ns::Color::fromHex(other ? 0xFF0000 : 0x0E71EB)); }},
        {"none, then the default",
         [](ns::TextField& f, bool other) { f.setTextColor(other ? ns::Color::blue() : ns::Color::controlTextColor()); }},
        {"dynamic, then as it looks now",
         [](ns::TextField& f, bool other) {
             // The resolved colour may look the same at the moment but is fixed, while the dynamic
             // one can change later, so the two must not count as equal.
             f.setTextColor(other ? ns::Color::controlTextColor()->resolved() : ns::Color::controlTextColor());
         }},
    };
    testsupport::expectSameValueAsksForNoRedraw<ns::TextField>(setters, [&] {
        auto field = addField("colour", Rect(10, 100, 200, 22));
        field->setStringValue("Ada");
        return field;
    });
    auto field = addField("kept", Rect(10, 130, 200, 22));
    // Starts from no colour at all, so the setter has to cope with null on the old side of its
    // comparison.
    field->setTextColor(nullptr);
    auto blue = ns::Color::fromHex(0x0000FF);
    field->setTextColor(blue);
    auto again = ns::Color::fromHex(0x0000FF);
    field->setTextColor(again);
    // The colour set last is an equal one in another object, and the field has to hold that object
    // even though nothing needs redrawing.
    EXPECT_EQ(field->textColor(), again);
    // While editing, the editor follows.
    window->makeFirstResponder(field.get());
    ASSERT_NE(field->currentEditor(), nullptr);
    field->setTextColor(ns::Color::fromHex(0x00FF00));
    // The editor draws the text during editing, so a colour that stopped at the field would not be
    // seen until the editing ended.
    EXPECT_EQ(field->currentEditor()->textColor()->hexString(), "#00FF00");
}

} // namespace
