/*
 * Drives a focused text view with synthetic keys, mouse clicks, pasteboard contents and direct
 * storage edits, then checks its text, selection, undo records, delegate calls and recorded
 * drawing. Most tests share one fixture, which puts a fresh view into the window before each test;
 * a logging delegate is built next to it but hears nothing until a test attaches it. User input
 * goes through the window's first responder, so a test that adds a second view has to move the
 * focus first. Expected ranges are offsets in UTF-16 units, and many are worked out from the exact
 * strings used, so changing a string means recomputing them.
 */
#include "ControlFixture.h"

#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/DraggingSession.h"
#include "ns/FileWrapper.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/LayoutManager.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Pasteboard.h"
#include "ns/NotificationCenter.h"
#include "ns/PixelBuffer.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RichText.h"
#include "ns/ScrollView.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"
#include "ns/UndoManager.h"
#include "ns/Workspace.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Range;
using ns::Rect;

// Logs what the view asks and tells, and answers as told.
class ViewDelegate : public ns::Object, public ns::TextViewDelegate {
public:
    // The log is borrowed, not owned: the fixture passes the address of its inherited log, which
    // has to outlive this delegate.
    explicit ViewDelegate(Log* log) : log_(log) {}

    // Logs before it answers, so a refused edit still leaves its "should" entry but gets no "did"
    // after it. The range refers to the text before the edit: typing "b" after "a" logs {1, 0}.
    bool textViewShouldChangeTextInRange(ns::TextView*, Range range, const std::string& replacement) override
    {
        log_->push_back("should " + ns::toString(range) + " \"" + replacement + "\"");
        return allowChange;
    }
    // Logs the whole text as it stands at the notification, which shows that the edit is already
    // in the storage when the delegate hears of it.
    void textDidChange(const ns::Notification& n) override
    {
        log_->push_back("did " + n.objectAs<ns::TextView>()->string());
    }
    void textViewClickedOnCell(ns::TextView*, ns::TextAttachmentCell*, Rect frame, size_t index) override
    {
        log_->push_back("cell " + std::to_string(index) + " " + ns::toString(frame));
    }
    void textViewDoubleClickedOnCell(ns::TextView*, ns::TextAttachmentCell*, Rect, size_t index) override
    {
        log_->push_back("double cell " + std::to_string(index));
    }
    // The answer decides what happens next: true means the link has been dealt with, false lets
    // the view pass it on to the workspace.
    bool textViewClickedOnLink(ns::TextView*, const ns::Value& link, size_t index) override
    {
        log_->push_back("link " + link.toString() + " " + std::to_string(index));
        return handleLinks;
    }

    // While documentUndo is null the view falls back to its own manager. Tests change the field in
    // mid-run, so the view has to ask again rather than keep the first answer.
    ns::UndoManager* undoManagerForTextView(ns::TextView*) override { return documentUndo.get(); }

    bool allowChange = true;
    bool handleLinks = true;
    // The document's manager the delegate supplies; null for none.
    ns::Ref<ns::UndoManager> documentUndo;

private:
    Log* log_;
};

// A chip in a message: a fixed size, a baseline offset, and a choice of
// taking clicks itself.
class ChipCell : public ns::TextAttachmentCell {
public:
    // The size and the offset work together: the bottom edge lies 4 points below the baseline, so
    // in the view's flipped coordinates the frame's maxY is the baseline plus 4.
    ns::Size cellSize() const override { return {30, 20}; }
    ns::Point cellBaselineOffset() const override { return {0, -4}; }
    // Records the index whatever the answer, so a test can tell a cell that was asked and declined
    // from one that was passed over. True claims the click and keeps it from the delegate.
    bool trackMouse(ns::Event&, const Rect&, ns::View*, size_t index) override
    {
        tracked.push_back(index);
        return takesClicks;
    }
    bool takesClicks = false;
    std::vector<size_t> tracked;
};

// Gives each test a focused view of 300 by 200 points. The delegate is not attached here; a test
// that expects log entries has to call setDelegate itself.
class TextViewTest : public ControlTest {
protected:
    void SetUp() override
    {
        // The base has to come first, because add() and the window used below are its own.
        ControlTest::SetUp();
        view = add(ns::make<ns::TextView>(), Rect(20, 20, 300, 200));
        delegate = ns::make<ViewDelegate>(&log);
        window->makeFirstResponder(view.get());
    }

    void TearDown() override
    {
        // Drops the fixture's reference before the base class tears down. A test may already have
        // reset it, as the shared undo manager test does; a second reset does nothing.
        view.reset();
        ControlTest::TearDown();
    }

    // A point of the view (its own, flipped coordinates) on the screen.
    ns::Point at(ns::Point p) const { return onScreen(*view, p); }
    // Sends one press and one release at the same point. A double click is a single pair with a
    // count of 2, not two pairs, which is why the cell test sees "double cell 4" with no "cell 4"
    // before it.
    void clickAt(ns::Point p, uint64_t modifiers = 0, int count = 1)
    {
        app().postMouseEvent(ns::EventType::LeftMouseDown, at(p), modifiers, count);
        app().postMouseEvent(ns::EventType::LeftMouseUp, at(p), modifiers, count);
        runFor(1);
    }
    void pressRight(uint64_t modifiers = 0) { key(ns::KeyCode::RightArrow, "\xef\x9c\x83", modifiers); }
    void pressDown(uint64_t modifiers = 0) { key(ns::KeyCode::DownArrow, "\xef\x9c\x81", modifiers); }
    void pressUp(uint64_t modifiers = 0) { key(ns::KeyCode::UpArrow, "\xef\x9c\x80", modifiers); }
    // The key code is 0 whatever the letter, so a shortcut can be recognised only by its letter
    // and the Command flag. The extra flags make variants, such as Shift with "z" for redo.
    void command(const std::string& letter, uint64_t extra = 0)
    {
        key(0, letter, ns::EventModifier::Command | extra);
    }
    Range selection() const { return view->selectedRange(); }

    ns::Ref<ns::TextView> view;
    ns::Ref<ViewDelegate> delegate;
};

// ---- The text storage, its layout and the inset ----

TEST_F(TextViewTest, TheTextIsTheStorageAndProgramEditsKeepTheSelectionInside)
{
    type("hello world");
    EXPECT_EQ(view->textStorage().string(), "hello world");
    // The view's layout manager has to be the one registered with the storage; otherwise edits
    // made directly in the storage would not reach the view's layout.
    ASSERT_EQ(view->textStorage().layoutManagers().size(), 1u);
    EXPECT_EQ(view->textStorage().layoutManagers().front().get(), view->layoutManager());

    int processed = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::TextStorageDidProcessEditingNotification, &view->textStorage(), [&](const ns::Notification&) { ++processed; });
    // This edit bypasses the view. The caret stands at 11 and only 5 characters remain, so it has
    // to be pulled back to 5, or the "!" typed next would be inserted beyond the end.
    view->textStorage().deleteCharacters(Range{5, 6});
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(view->string(), "hello");
    EXPECT_EQ(selection(), (Range{5, 0}));  // was past the new end
    type("!");
    EXPECT_EQ(view->string(), "hello!");
}

TEST_F(TextViewTest, TheInsetPlacesTheContainerForHitTestingCaretAndDrawing)
{
    view->setTextContainerInset({4, 10});
    view->setString("one two three four five six seven eight nine ten");
    const double padding = view->textContainer()->lineFragmentPadding();
    EXPECT_EQ(padding, 5);

    // Lines break at the width less the inset and the padding on both sides.
    view->characterIndexForInsertionAtPoint({0, 0});
    // With the numbers filled in: 300 - 8 - 10 = 282. The inset and the padding each count twice,
    // once for the left side and once for the right.
    EXPECT_DOUBLE_EQ(view->textContainer()->lineWidth(), 300 - 2 * 4 - 2 * padding);

    const Rect caret = view->boundingRectForRange(Range{0, 0});
    // Horizontally the inset and the padding add up to 9; vertically only the inset of 10 counts,
    // since the padding applies to the ends of a line and not to its top.
    EXPECT_DOUBLE_EQ(caret.origin.x, 4 + padding);
    EXPECT_DOUBLE_EQ(caret.origin.y, 10);
    // Hit testing undoes the inset: a point just inside the first character.
    EXPECT_EQ(view->characterIndexForInsertionAtPoint({4 + padding + 1, 12}), 0u);
    // The view's corner lies outside the container, above and to the left of the first character.
    // Such a point is clamped to index 0 instead of being reported as a miss.
    EXPECT_EQ(view->characterIndexForInsertionAtPoint({0, 0}), 0u);

    // The whole text is expected as one drawing operation, at the same origin and wrapped at the
    // same width as the layout. If either differed, the drawn lines would no longer agree with the
    // caret and hit testing.
    const auto texts = payloadsOf<ns::DrawOp::Text>(*view);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text->string(), view->string());
    EXPECT_DOUBLE_EQ(texts[0].rect.origin.x, 4 + padding);
    EXPECT_DOUBLE_EQ(texts[0].rect.origin.y, 10);
    EXPECT_DOUBLE_EQ(texts[0].rect.size.width, view->textContainer()->lineWidth());

    // Narrower: more lines, and the caret box of a later word moves down.
    const double before = view->boundingRectForRange(Range{45, 0}).origin.y;
    // The line width shrinks from 282 to 102. Index 45 is the start of "ten", the last word, so
    // any extra line break before it pushes its box down.
    view->setFrameSize({120, 200});
    EXPECT_GT(view->boundingRectForRange(Range{45, 0}).origin.y, before);
}

TEST_F(TextViewTest, TheSelectionIsFilledWithTheBackgroundOfTheSelectedTextAttributes)
{
    // With the background off, the selection is the only thing filled. A selection with characters
    // in it shows no caret, so exactly one fill is expected; with an empty selection the caret
    // would add its own.
    view->setDrawsBackground(false);
    view->setString("hello");
    view->setSelectedRange(Range{1, 3});
    auto fills = payloadsOf<ns::DrawOp::FillRect>(*view);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color->hexString(), ns::Color::selectedTextBackgroundColor()->hexString());

    // Without a background colour the selection draws nothing of its own.
    view->setSelectedTextAttributes({});
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillRect>(*view).empty());
    view->setSelectedTextAttributes(ns::Dict{{ns::BackgroundColorAttributeName, ns::Value(ns::Color::red())}});
    fills = payloadsOf<ns::DrawOp::FillRect>(*view);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color->hexString(), ns::Color::red()->hexString());
}

TEST_F(TextViewTest, ASelectionOutOfFocusStaysInTheUnfocusedColour)
{
    view->setDrawsBackground(false);
    view->setString("hello");
    view->setSelectedRange(Range{1, 3});
    // Lets pending display work finish first, so that needsDisplay() below can be true only
    // because of the change of focus. The second call, before the focus returns, serves the same
    // purpose.
    ns::RunLoop::main().runUntilIdle();
    // Losing the focus redraws the selection in the unfocused colour, with
    // no caret; taking it back brings the focused colour back.
    window->makeFirstResponder(nullptr);
    EXPECT_TRUE(view->needsDisplay());
    auto fills = payloadsOf<ns::DrawOp::FillRect>(*view);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color->hexString(), ns::Color::unemphasizedSelectedTextBackgroundColor()->hexString());
    // Guards the checks around it: if the two colours were equal, they would pass even if the view
    // ignored the focus.
    EXPECT_NE(ns::Color::unemphasizedSelectedTextBackgroundColor()->hexString(),
              ns::Color::selectedTextBackgroundColor()->hexString());
    ns::RunLoop::main().runUntilIdle();
    window->makeFirstResponder(view.get());
    EXPECT_TRUE(view->needsDisplay());
    fills = payloadsOf<ns::DrawOp::FillRect>(*view);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color->hexString(), ns::Color::selectedTextBackgroundColor()->hexString());
}

TEST_F(TextViewTest, UserEditsAskTheDelegateAndProgramEditsDoNot)
{
    view->setDelegate(delegate.get());
    type("ab");
    // Two typed characters give two separate pairs, each asked before and told after. The second
    // question names {1, 0}, the caret after the "a" already inserted.
    EXPECT_EQ(take(), (Log{"should {0, 0} \"a\"", "did a", "should {1, 0} \"b\"", "did ab"}));
    delegate->allowChange = false;
    pressDelete();
    // Backspace asks about the character before the caret, {1, 1}, with an empty replacement. The
    // refusal leaves the text at "ab" and no "did" entry follows.
    EXPECT_EQ(take(), (Log{"should {1, 1} \"\""}));
    EXPECT_EQ(view->string(), "ab");
    view->textStorage().appendString("c");
    view->setString("xyz");
    EXPECT_EQ(take(), Log{});
}

TEST_F(TextViewTest, TypedTextTakesTheTypingAttributesWhichFollowTheSelection)
{
    auto big = ns::Font::systemFont(20);
    auto red = ns::Color::red();
    // Nothing has been typed yet, so there is no character to take attributes from; the explicitly
    // set font has to survive until the first insertion.
    view->setTypingAttributes({{ns::FontAttributeName, ns::Value(big)}});
    type("A");
    EXPECT_EQ(view->textStorage().attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>(), big);

    // A link typed next to is not extended; the colour is.
    view->textStorage().append(ns::AttributedString("L", {{ns::LinkAttributeName, ns::Value("https://x.test")},
                                                          {ns::ForegroundColorAttributeName, ns::Value(red)}}));
    // The storage is "AL" and the caret stands after the "L". The typing attributes come from the
    // character before the caret, less its link, so the "b" at index 2 turns out red but is not
    // part of the link.
    view->setSelectedRange(Range{2, 0});
    EXPECT_EQ(ns::valueFor(view->typingAttributes(), ns::LinkAttributeName).isNil(), true);
    type("b");
    EXPECT_TRUE(view->textStorage().attributeAt(ns::LinkAttributeName, 2).isNil());
    EXPECT_EQ(view->textStorage().attributeAt(ns::ForegroundColorAttributeName, 2).objectAs<ns::Color>(), red);

    view->setSelectedRange(Range{1, 0});  // after "A"
    EXPECT_EQ(ns::valueFor(view->typingAttributes(), ns::FontAttributeName).objectAs<ns::Font>(), big);
}

// ---- Undo ----

TEST_F(TextViewTest, TypingIsOneUndoGroupUntilTheSelectionMoves)
{
    // Three letters, a backspace and a fourth letter form one group, so a single undo goes from
    // "abd" to the empty text and leaves nothing more to undo.
    view->setAllowsUndo(true);
    type("abc");
    pressDelete();  // backspace stays in the run
    type("d");
    EXPECT_EQ(view->undoManager()->undoActionName(), "Typing");
    command("z");
    EXPECT_EQ(view->string(), "");
    EXPECT_FALSE(view->undoManager()->canUndo());
    command("z", ns::EventModifier::Shift);
    EXPECT_EQ(view->string(), "abd");
    EXPECT_EQ(selection(), (Range{3, 0}));

    // A selection change ends the run: two groups.
    pressLeft();
    // The caret was moved from 3 to 2, so this starts a new group and gives "abXd". Moving right
    // over the "d" ends that group too, and "Y" becomes a third one after the redone "abd".
    type("X");
    pressRight();
    type("Y");
    EXPECT_EQ(view->string(), "abXdY");
    view->undo();
    EXPECT_EQ(view->string(), "abXd");
    view->undo();
    EXPECT_EQ(view->string(), "abd");
    // Undo also brings the caret back to where the undone group began: "X" was typed at 2.
    EXPECT_EQ(selection(), (Range{2, 0}));
}

TEST_F(TextViewTest, BackspacingPastTheRunRestoresWhatItFound)
{
    view->setString("hello");
    view->setAllowsUndo(true);
    type("!!");
    for (int i = 0; i < 4; ++i)
        pressDelete();
    // Four backspaces removed both "!" and then the "o" and "l" of the original word, leaving
    // "hel". The record began as an insertion at 5 and has to grow backwards to cover {3, 2}, so
    // that undo can replace the "p" with "lo".
    type("p");
    EXPECT_EQ(view->string(), "help");
    view->undo();
    EXPECT_EQ(view->string(), "hello");
    EXPECT_EQ(selection(), (Range{3, 2}));  // what was restored is selected
    view->redo();
    EXPECT_EQ(view->string(), "help");
}

TEST_F(TextViewTest, CutPasteAndDeletingASelectionAreEachTheirOwnGroup)
{
    view->setAllowsUndo(true);
    type("one two");
    view->setSelectedRange(Range{0, 4});
    // Cuts "one " with its trailing space, leaving "two". The two pastes then land at 0 and 4,
    // because the caret ends up after what was pasted.
    command("x");
    EXPECT_EQ(view->undoManager()->undoActionName(), "Cut");
    command("v");
    command("v");
    EXPECT_EQ(view->string(), "one one two");
    view->setSelectedRange(Range{8, 3});
    pressDelete();
    EXPECT_EQ(view->string(), "one one ");
    EXPECT_EQ(view->undoManager()->undoActionName(), "Delete");
    // Read from the top, the undone steps are: the deletion, the second paste, the first paste,
    // the cut, and last the typing. Had the two pastes merged into one group, "one two" would be
    // missing between them.
    const Log expected{"one one two", "one two", "two", "one two", ""};
    for (const auto& text : expected) {
        view->undo();
        EXPECT_EQ(view->string(), text);
    }
    EXPECT_FALSE(view->undoManager()->canUndo());
}

TEST_F(TextViewTest, WithoutAllowsUndoNothingIsRecordedAndProgramEditsDropRecords)
{
    type("abc");
    EXPECT_FALSE(view->undoManager()->canUndo());
    // Undo on an empty history has to leave the text alone. The view starts out with recording
    // off, so the typing above left nothing to take back.
    command("z");
    EXPECT_EQ(view->string(), "abc");

    view->setAllowsUndo(true);
    type("d");
    EXPECT_TRUE(view->undoManager()->canUndo());
    view->setString("new");  // the record's ranges no longer fit
    EXPECT_FALSE(view->undoManager()->canUndo());
}

// A text view that is not a field editor ends its editing when it loses
// the focus after an edit (and only then).
TEST_F(TextViewTest, LosingTheFocusAfterAnEditEndsEditingOnce)
{
    // Not reference counted like the other delegates: it lives on this function's stack and is
    // handed to the view as a plain pointer.
    struct Ends : ns::TextViewDelegate {
        int ends = 0;
        void textDidEndEditing(const ns::Notification&) override { ++ends; }
    } ends;
    view->setDelegate(&ends);
    ASSERT_TRUE(view->window());
    view->window()->makeFirstResponder(view.get());
    view->window()->makeFirstResponder(nullptr);
    // Gaining and losing the focus without an edit is no end of editing. The last round trip below
    // checks the same after an edit, so the flag behind this has to be cleared once the end is
    // reported.
    EXPECT_EQ(ends.ends, 0);
    view->window()->makeFirstResponder(view.get());
    type("abc");
    view->window()->makeFirstResponder(nullptr);
    EXPECT_EQ(ends.ends, 1);
    view->window()->makeFirstResponder(view.get());
    view->window()->makeFirstResponder(nullptr);
    EXPECT_EQ(ends.ends, 1);
    // The delegate is about to go out of scope while the view lives on until TearDown, so the view
    // must let go of the pointer here.
    view->setDelegate(nullptr);
}

// A subclass's own edit, asked for through shouldChangeTextInRange and
// made in the storage, is one step that undo takes back whole.
TEST_F(TextViewTest, AnEditAnnouncedWithShouldChangeIsOneUndoStep)
{
    view->setAllowsUndo(true);
    type("abc");
    const Range all{0, view->length()};
    // Has to come before the storage changes, since the announced range still holds the text that
    // undo must bring back. The steps are: announce, edit between beginEditing and endEditing,
    // then call didChangeText.
    ASSERT_TRUE(view->shouldChangeTextInRange(all, ""));
    view->textStorage().beginEditing();
    view->textStorage().replaceCharacters(all, "");
    view->textStorage().endEditing();
    view->didChangeText();
    EXPECT_EQ(view->string(), "");
    view->undo();
    EXPECT_EQ(view->string(), "abc");
    view->redo();
    EXPECT_EQ(view->string(), "");
    // Unannounced, a storage edit still drops the records.
    view->undo();
    view->textStorage().replaceCharacters(Range{0, 1}, "x");
    // After the undo above, the typing of "abc" is still on the stack and could be undone. Its
    // loss here is therefore the work of the direct edit and not of an empty history.
    EXPECT_FALSE(view->undoManager()->canUndo());
}

TEST_F(TextViewTest, ADelegatesUndoManagerIsUsedBeforeTheViewsOwn)
{
    view->setAllowsUndo(true);
    view->setDelegate(delegate.get());
    type("own");  // the delegate supplies none yet
    ns::UndoManager* own = view->undoManager();
    ASSERT_TRUE(own->canUndo());

    auto document = ns::make<ns::UndoManager>();
    delegate->documentUndo = document;
    // By position this would continue the run of "own", but the run's record lies in another
    // manager. It has to open a new group in the document's manager, or undoing there would not
    // give back "own".
    type("X");  // another manager: not part of the run in the view's own
    EXPECT_EQ(view->undoManager(), document.get());
    EXPECT_TRUE(document->canUndo());
    command("z");  // through the delegate's manager
    EXPECT_EQ(view->string(), "own");
    EXPECT_TRUE(document->canRedo());
    EXPECT_TRUE(own->canUndo());

    // A second view of the document records into the same manager; a
    // program edit of one view, or its end, drops only that view's records.
    auto other = add(ns::make<ns::TextView>(), Rect(20, 240, 300, 40));
    other->setAllowsUndo(true);
    other->setDelegate(delegate.get());
    window->makeFirstResponder(other.get());
    type("Y");
    window->makeFirstResponder(view.get());
    view->setSelectedRange(Range{3, 0});
    type("Z");
    // Drops this view's records from both managers: "own" from its private one and "Z" from the
    // document's. The "Y" of the other view has to stay.
    view->setString("reset");
    EXPECT_FALSE(own->canUndo());
    type("W");
    view->removeFromSuperview();
    // Together with the removal from its superview this gives up the test's hold on the view, so
    // its remaining record "W" has to leave the document's manager. One undo then takes back "Y"
    // and empties the stack; a leftover record would make the last check fail.
    view.reset();
    ASSERT_TRUE(document->canUndo());
    document->undo();
    EXPECT_EQ(other->string(), "");
    EXPECT_FALSE(document->canUndo());
}

// ---- Moving by character, word and line ----

TEST_F(TextViewTest, CaretMovesOverWholeCharactersAndAttachments)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setBounds(Rect(0, 0, 16, 16));
    view->setString("e\u0301");  // e and a combining accent
    view->textStorage().append(*ns::AttributedString::withAttachment(attachment));
    view->textStorage().appendString("\U0001F469\u200D\U0001F4BB!");  // one joined emoji
    view->setSelectedRange(Range{0, 0});
    // Offsets in UTF-16 units: the accented letter takes 2, the attachment 1 more, the joined
    // emoji 5 (two surrogate pairs and a joiner), and "!" the last one. The repeated 9 is a press
    // at the end of the text, which must not move.
    const std::vector<size_t> stops{2, 3, 8, 9, 9};
    for (size_t stop : stops) {
        pressRight();
        EXPECT_EQ(selection().location, stop);
    }
    pressLeft(ns::EventModifier::Shift);
    pressLeft(ns::EventModifier::Shift);
    // Starting from 9, the first step goes back over "!" to 8 and the second over the whole emoji
    // to 3, never stopping between its units.
    EXPECT_EQ(selection(), (Range{3, 6}));
    view->setSelectedRange(Range{8, 0});
    pressDelete();
    // One backspace removes all 5 units of the emoji. The next two take the attachment and then
    // the letter together with its accent, so three presses clear 8 units.
    EXPECT_EQ(view->textStorage().utf16().substr(3), u"!");
    pressDelete();
    pressDelete();
    EXPECT_EQ(view->string(), "!");
}

TEST_F(TextViewTest, OptionArrowsMoveByWordsAndShiftExtends)
{
    view->setString("Hi, big world. ok");
    struct Case {
        size_t from;
        bool right;
        size_t to;
    };
    // Moving right stops at the end of a word and moving left at its start, so spaces and
    // punctuation are skipped on the way. From 2, right passes ", " and "big" to 7; from 13, left
    // goes to 8, where "world" starts. Both ends of the text hold the caret in place.
    const Case cases[] = {
        {0, true, 2}, {2, true, 7}, {3, true, 7}, {7, true, 13}, {13, true, 17}, {17, true, 17},
        {17, false, 15}, {15, false, 8}, {13, false, 8}, {8, false, 4}, {4, false, 0}, {0, false, 0},
    };
    for (const Case& c : cases) {
        view->setSelectedRange(Range{c.from, 0});
        c.right ? pressRight(ns::EventModifier::Option) : pressLeft(ns::EventModifier::Option);
        EXPECT_EQ(selection().location, c.to) << c.from << (c.right ? " right" : " left");
    }
    view->setSelectedRange(Range{4, 0});
    pressRight(ns::EventModifier::Option | ns::EventModifier::Shift);
    pressRight(ns::EventModifier::Option | ns::EventModifier::Shift);
    EXPECT_EQ(selection(), (Range{4, 9}));
    // Shift keeps the anchor at 4 and moves the other end. That end went 7, then 13, but comes
    // back to 8 and not 7, because a leftward move stops where a word starts.
    pressLeft(ns::EventModifier::Option | ns::EventModifier::Shift);
    EXPECT_EQ(selection(), (Range{4, 4}));

    // Numbers are words: moves and word deletes stop at "42".
    view->setString("pay 42, now");
    const Case numberCases[] = {{3, true, 6}, {7, false, 4}, {11, false, 8}, {8, false, 4}};
    for (const Case& c : numberCases) {
        view->setSelectedRange(Range{c.from, 0});
        c.right ? pressRight(ns::EventModifier::Option) : pressLeft(ns::EventModifier::Option);
        EXPECT_EQ(selection().location, c.to) << "pay 42, now: " << c.from << (c.right ? " right" : " left");
    }
    view->setSelectedRange(Range{6, 0});
    key(ns::KeyCode::Delete, "\x7f", ns::EventModifier::Option);
    EXPECT_EQ(view->string(), "pay , now");
}

TEST_F(TextViewTest, WordDeletionRemovesWholeWordsAsItsOwnUndoGroup)
{
    view->setAllowsUndo(true);
    type("send it now");
    key(ns::KeyCode::Delete, "\x7f", ns::EventModifier::Option);
    EXPECT_EQ(view->string(), "send it ");
    view->setSelectedRange(Range{0, 0});
    // Forward delete at 0 takes "send" but leaves the space after it, while the backward delete
    // above left the space before "now". Both stop at the edge of the word.
    key(ns::KeyCode::ForwardDelete, "\xef\x9c\xa8", ns::EventModifier::Option);
    EXPECT_EQ(view->string(), " it ");
    view->undo();
    EXPECT_EQ(view->string(), "send it ");
    view->undo();
    EXPECT_EQ(view->string(), "send it now");
}

TEST_F(TextViewTest, LineMovesFollowWrappedLines)
{
    view->setFrameSize({100, 200});
    view->setString("abcde abcde abcde abcde abcde abcde abcde abcde");
    auto* manager = view->layoutManager();
    // Three lines are needed so that the second is not the last: it then ends in the space at
    // which it was wrapped, which the Command-Right check relies on.
    ASSERT_GE(manager->numberOfLineFragments(), 3u);
    Range first;
    Range second;
    manager->lineFragmentRectForGlyphAtIndex(0, &first);
    // The end of the first line's range is the index of the first character on the second, so
    // asking there yields the line that follows without knowing how many words fit.
    manager->lineFragmentRectForGlyphAtIndex(first.end(), &second);
    ASSERT_EQ(second.location, first.end());

    view->setSelectedRange(Range{second.location + 2, 0});
    pressLeft(ns::EventModifier::Command);
    EXPECT_EQ(selection().location, second.location);
    key(ns::KeyCode::RightArrow, "\xef\x9c\x83", ns::EventModifier::Command | ns::EventModifier::Shift);
    EXPECT_EQ(selection(), (Range{second.location, second.length - 1}));  // before the hanging space

    // Down and up keep the column; past the first or last line, the ends.
    view->setSelectedRange(Range{2, 0});
    pressDown();
    // The column is kept by horizontal position. As the text repeats the same five letters and a
    // space, the same position falls two characters into either line.
    EXPECT_EQ(selection().location, second.location + 2);
    pressUp();
    EXPECT_EQ(selection().location, 2u);
    pressUp();
    EXPECT_EQ(selection().location, 0u);
    key(ns::KeyCode::DownArrow, "\xef\x9c\x81", ns::EventModifier::Command);
    EXPECT_EQ(selection().location, view->length());
    // The caret is at the very end, so extending upwards moves the start and leaves the end where
    // it was.
    pressUp(ns::EventModifier::Shift);
    EXPECT_EQ(selection().end(), view->length());
    EXPECT_GT(selection().length, 0u);
}

// ---- Marked text ----

TEST_F(TextViewTest, MarkedTextIsComposedInPlaceAndCommittedAsOneUndoRecord)
{
    view->setAllowsUndo(true);
    view->setDelegate(delegate.get());
    type("a");
    take();
    // The second argument is the selection inside the composed text, the third the range to
    // replace; NotFound there stands for the current composition or, when there is none, the
    // selection. So the first call inserts at {1, 0} and the second replaces {1, 1}.
    view->setMarkedText("n", Range{1, 0}, Range{ns::NotFound, 0});
    view->setMarkedText("ni", Range{2, 0}, Range{ns::NotFound, 0});
    EXPECT_TRUE(view->hasMarkedText());
    EXPECT_EQ(view->markedRange(), (Range{1, 2}));
    EXPECT_EQ(view->string(), "ani");
    EXPECT_EQ(selection(), (Range{3, 0}));
    EXPECT_EQ(take(), (Log{"should {1, 0} \"n\"", "did an", "should {1, 1} \"ni\"", "did ani"}));

    // The composition is underlined: a one-point bar along its box.
    const Rect box = view->boundingRectForRange(view->markedRange());
    // Looks through all the fills instead of counting them, because the background and the caret
    // are filled as well.
    bool underlined = false;
    for (const auto& fill : payloadsOf<ns::DrawOp::FillRect>(*view))
        underlined |= fill.rect == Rect(box.origin.x, ns::maxY(box) - 1, box.size.width, 1);
    EXPECT_TRUE(underlined);

    // The candidates show under the composition.
    ns::Range actual;
    const Rect candidates = view->firstRectForCharacterRange(view->markedRange(), &actual);
    EXPECT_EQ(actual, view->markedRange());
    EXPECT_EQ(candidates, view->convertRectToScreen(box));

    // The committed text takes the place of the marked "ni" instead of being added after it, and
    // the composition ends with it.
    view->insertText("\u4f60");
    EXPECT_FALSE(view->hasMarkedText());
    EXPECT_EQ(view->markedRange(), (Range{ns::NotFound, 0}));
    EXPECT_EQ(view->string(), "a\u4f60");
    view->undo();
    EXPECT_EQ(view->string(), "");  // the typing run took the committed text in
    view->redo();
    EXPECT_EQ(view->string(), "a\u4f60");
}

TEST_F(TextViewTest, UnmarkingOrMovingTheSelectionKeepsTheComposition)
{
    view->setString("xy");
    view->setSelectedRange(Range{1, 0});
    // The selection is given relative to the composed text: {0, 1} in a composition that starts at
    // 1 becomes {1, 1} in the view.
    view->setMarkedText("ab", Range{0, 1}, Range{ns::NotFound, 0});
    EXPECT_EQ(selection(), (Range{1, 1}));
    view->unmarkText();
    EXPECT_FALSE(view->hasMarkedText());
    EXPECT_EQ(view->string(), "xaby");

    view->setSelectedRange(Range{3, 0});
    view->setMarkedText("c", Range{1, 0}, Range{ns::NotFound, 0});
    // Moving the caret out of the composition ends it as unmarkText does: the "c" stays in the
    // text as ordinary characters.
    view->setSelectedRange(Range{0, 0});
    EXPECT_FALSE(view->hasMarkedText());
    EXPECT_EQ(view->string(), "xabcy");

    // An emptied composition takes itself out.
    view->setSelectedRange(Range{5, 0});
    view->setMarkedText("zz", Range{2, 0}, Range{ns::NotFound, 0});
    view->setMarkedText("", Range{0, 0}, Range{ns::NotFound, 0});
    EXPECT_FALSE(view->hasMarkedText());
    EXPECT_EQ(view->string(), "xabcy");
}

// ---- Attachments and links ----

class TextViewClickTest : public TextViewTest {
protected:
    // Builds "see ", one attachment and "site": the cell is at index 4 and the link covers 5 to 8.
    // setString comes first because it replaces the whole text. These are program edits, so the
    // log is still empty although the delegate is already attached.
    void SetUp() override
    {
        TextViewTest::SetUp();
        view->setDelegate(delegate.get());
        cell = ns::make<ChipCell>();
        auto attachment = ns::make<ns::TextAttachment>();
        attachment->setAttachmentCell(cell);
        view->setString("see ");
        view->textStorage().append(*ns::AttributedString::withAttachment(attachment));
        view->textStorage().append(ns::AttributedString("site", {{ns::LinkAttributeName, ns::Value("https://a.test/")}}));
        view->setSelectedRange(Range{0, 0});
    }
    ns::Ref<ChipCell> cell;
};

TEST_F(TextViewClickTest, ACellClickReachesTheCellThenTheDelegate)
{
    const Rect frame = view->cellFrameForCharacterAtIndex(4);
    EXPECT_EQ(frame.size, (ns::Size{30, 20}));
    // It stands on the baseline, lowered by its offset.
    const Rect line = view->layoutManager()->lineFragmentRectForGlyphAtIndex(4);
    // The baseline is a sum of three parts: the container's origin in the view, the line's top in
    // the container, and the glyph's position within its line.
    const double baseline = view->textContainerOrigin().y + line.origin.y +
                            view->layoutManager()->locationForGlyphAtIndex(4).y;
    EXPECT_DOUBLE_EQ(ns::maxY(frame), baseline + 4);

    clickAt(ns::center(frame));
    // The cell is asked first and declines, since takesClicks is still false; only then does the
    // click go to the delegate.
    EXPECT_EQ(cell->tracked, (std::vector<size_t>{4}));
    EXPECT_EQ(take(), (Log{"cell 4 " + ns::toString(frame)}));
    EXPECT_EQ(selection(), (Range{0, 0}));  // the click did not move the caret

    clickAt(ns::center(frame), 0, 2);
    EXPECT_EQ(take(), (Log{"double cell 4"}));

    cell->takesClicks = true;
    clickAt(ns::center(frame));
    // The cell now claims the click, so the delegate must not hear of it at all.
    EXPECT_EQ(take(), Log{});

    // On the text before it, an ordinary click.
    const Rect e = view->boundingRectForRange(Range{1, 1});
    // Half a point inside the "e" at index 1 is on its left half, so the caret goes before it, to
    // 1; the right half would give 2.
    clickAt({e.origin.x + 0.5, ns::center(e).y});
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(selection(), (Range{1, 0}));
    // An ordinary character has no cell, which is reported as an empty rectangle.
    EXPECT_EQ(view->cellFrameForCharacterAtIndex(1), Rect());
}

TEST_F(TextViewClickTest, ALinkClickGoesToTheDelegateElseTheWorkspace)
{
    auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_NE(recorder, nullptr);
    // Index 6 is the "i" of "site", inside the link and away from its edges.
    const ns::Point onLink = ns::center(view->boundingRectForRange(Range{6, 1}));
    clickAt(onLink);
    EXPECT_EQ(take(), (Log{"link https://a.test/ 6"}));
    EXPECT_TRUE(recorder->openedURLs().empty());

    delegate->handleLinks = false;
    clickAt(onLink);
    // The delegate is still asked first. Only its false answer sends the address on to the
    // workspace.
    EXPECT_EQ(take(), (Log{"link https://a.test/ 6"}));
    EXPECT_EQ(recorder->openedURLs(), (std::vector<std::string>{"https://a.test/"}));
}

// A subclass that narrows what it opens sees every link click first.
class LinkNarrowingTextView : public ns::TextView {
public:
    using ns::TextView::TextView;
    // Does not call the inherited method, so the usual path through the delegate and the workspace
    // is cut off here.
    void clickedOnLink(const ns::Value& link, size_t charIndex) override
    {
        clicked.push_back(link.toString() + " " + std::to_string(charIndex));
    }
    std::vector<std::string> clicked;
};

TEST_F(TextViewClickTest, ASubclassTakesLinkClicksInsteadOfTheDelegateAndTheWorkspace)
{
    auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_NE(recorder, nullptr);
    auto narrow = ns::make<LinkNarrowingTextView>(view->frame());
    // Added after the fixture's view with the same frame, so it lies on top and takes the clicks
    // meant for that spot.
    view->superview()->addSubview(narrow);
    narrow->setDelegate(delegate.get());
    narrow->textStorage().setAttributedString(view->textStorage());
    // Laid over the fixture's view, at its place: the clicks reach it.
    delegate->handleLinks = false;
    const ns::Point onLink = ns::center(narrow->boundingRectForRange(Range{6, 1}));
    clickAt(onLink);
    EXPECT_EQ(narrow->clicked, (std::vector<std::string>{"https://a.test/ 6"}));
    EXPECT_EQ(take(), Log{});
    // The delegate would have declined the link, so if the inherited handling had run, the address
    // would show up here.
    EXPECT_TRUE(recorder->openedURLs().empty());
}


namespace {

class TextViewScrollingTest : public control_fixture::ControlTest {};

TEST_F(TextViewScrollingTest, ARangeScrollsIntoViewByTheLeastMoveAndTheCaretFollowsTheKeys)
{
    auto scroll = add(ns::make<ns::ScrollView>(), ns::Rect(0, 0, 300, 100));
    auto text = ns::make<ns::TextView>(ns::Rect(0, 0, 300, 100));
    // Lets the view grow with its 40 lines beyond the 100 points it starts with. Without that
    // there would be nothing to scroll, which the height check below rules out.
    text->setVerticallyResizable(true);
    scroll->setDocumentView(text);
    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += "line " + std::to_string(i) + (i < 39 ? "\n" : "");
    text->setString(lines);
    ASSERT_GT(text->frame().size.height, 100);
    const ns::Rect first = text->boundingRectForRange(ns::makeRange(0, 4));
    const double h = first.size.height;
    const double top = first.origin.y;
    const size_t line30 = lines.find("line 30");
    // The scroll position is read from the clip view's bounds; the text view's own frame does not
    // show it.
    auto shownTop = [&] { return scroll->contentView()->bounds().origin.y; };

    // Line 30 is below: its bottom comes to the bottom edge.
    text->scrollRangeToVisible(ns::makeRange(line30, 7));
    EXPECT_NEAR(shownTop(), top + 31 * h - 100, 1e-6);
    // Line 29 is shown already: nothing moves.
    const double before = shownTop();
    text->scrollRangeToVisible(ns::makeRange(lines.find("line 29"), 7));
    EXPECT_DOUBLE_EQ(shownTop(), before);
    // Line 2 is above: its top comes to the top edge.
    text->scrollRangeToVisible(ns::makeRange(lines.find("line 2\n"), 6));
    EXPECT_NEAR(shownTop(), top + 2 * h, 1e-6);
    // A range past the text is clamped to its end: the caret's box there.
    text->scrollRangeToVisible(ns::makeRange(100000, 5));
    const ns::Rect end = text->boundingRectForRange(ns::makeRange(lines.size(), 0));
    EXPECT_NEAR(shownTop(), ns::maxY(end) - 100, 1e-6);

    // Keys move the caret and keep it in view.
    window->makeFirstResponder(text.get());
    // Returns to the top first, so the caret can be in view after the jump to the end only if the
    // key itself scrolled.
    text->scrollRangeToVisible(ns::makeRange(0, 0));
    EXPECT_EQ(shownTop(), 0);
    key(ns::KeyCode::DownArrow, "\xef\x9c\x81", ns::EventModifier::Command);  // to the end
    const ns::Rect caret = text->boundingRectForRange(text->selectedRange());
    // Both edges of the caret are checked against the 100 visible points; the small tolerance
    // absorbs floating-point rounding.
    EXPECT_LE(ns::maxY(caret), shownTop() + 100 + 1e-9);
    EXPECT_GE(caret.origin.y, shownTop());
}

} // namespace

// ---- Temporary attributes, several selected ranges, completion ----

namespace {

// Null means the character has no temporary background. When a range is passed, it receives the
// extent of the run that the character belongs to.
ns::Ref<ns::Color> temporaryBackgroundAt(ns::LayoutManager& manager, size_t index, Range* range = nullptr)
{
    return ns::valueFor(manager.temporaryAttributesAtCharacterIndex(index, range), ns::BackgroundColorAttributeName)
        .objectAs<ns::Color>();
}

} // namespace

TEST_F(TextViewTest, TemporaryAttributesAreDrawnNeverStoredAndFollowEdits)
{
    view->setDrawsBackground(false);
    view->setString("hello brave world");
    view->setSelectedRange(Range{0, 0});
    auto* manager = view->layoutManager();
    // What is filled in red (the caret is filled too, in the text colour).
    const auto redFills = [&] {
        // Filters by colour because the caret's fill would otherwise upset the counts.
        std::vector<ns::DrawOp::FillRect> red;
        for (const auto& fill : payloadsOf<ns::DrawOp::FillRect>(*view))
            if (fill.color->hexString() == ns::Color::red()->hexString())
                red.push_back(fill);
        return red;
    };
    // {6, 5} is the word "brave". Background and text colour share the range here, so that one can
    // be removed later without the other.
    manager->addTemporaryAttribute(ns::BackgroundColorAttributeName, ns::Value(ns::Color::red()), Range{6, 5});
    manager->addTemporaryAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::blue()), Range{6, 5});
    // A font changes layout: never temporary.
    manager->addTemporaryAttribute(ns::FontAttributeName, ns::Value(ns::Font::systemFont(30)), Range{0, 5});

    EXPECT_TRUE(manager->temporaryAttributesAtCharacterIndex(0).empty());
    EXPECT_TRUE(view->textStorage().attributeAt(ns::BackgroundColorAttributeName, 7).isNil());
    Range run;
    ASSERT_NE(temporaryBackgroundAt(*manager, 7, &run), nullptr);
    EXPECT_EQ(run, (Range{6, 5}));

    // Drawn: the background through the fill hook behind the word, the
    // colour on the drawn text.
    auto fills = redFills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, view->boundingRectForRange(Range{6, 5}));
    auto texts = payloadsOf<ns::DrawOp::Text>(*view);
    ASSERT_EQ(texts.size(), 1u);
    // The colour is mixed into the text handed to drawing, while the storage stays untouched. The
    // background is left out of that text because it has been filled already and would otherwise
    // be painted twice.
    auto drawnColor = texts[0].text->attributeAt(ns::ForegroundColorAttributeName, 7).objectAs<ns::Color>();
    ASSERT_NE(drawnColor, nullptr);
    EXPECT_EQ(drawnColor->hexString(), ns::Color::blue()->hexString());
    EXPECT_TRUE(texts[0].text->attributeAt(ns::BackgroundColorAttributeName, 7).isNil());

    // Typing before and inside the marked word: the marks move with the
    // text, and typed characters have none.
    type("Oh ");
    EXPECT_NE(temporaryBackgroundAt(*manager, 9, &run), nullptr);
    // "Oh " puts three characters before the word, so its run moves from 6 to 9 and keeps its
    // length of 5.
    EXPECT_EQ(run, (Range{9, 5}));
    view->setSelectedRange(Range{11, 0});
    type("X");
    EXPECT_EQ(temporaryBackgroundAt(*manager, 11), nullptr);
    EXPECT_NE(temporaryBackgroundAt(*manager, 12), nullptr);
    // The unmarked "X" at 11 splits the run in two, {9, 2} and {12, 3}, and each part is filled
    // separately.
    EXPECT_EQ(redFills().size(), 2u);

    manager->removeTemporaryAttribute(ns::BackgroundColorAttributeName, Range{0, view->length()});
    EXPECT_TRUE(redFills().empty());
    // setTemporaryAttributes replaces what the range had.
    manager->setTemporaryAttributes(ns::Dict{{ns::UnderlineStyleAttributeName, ns::Value(int64_t(1))}}, Range{0, 2});
    auto attributes = manager->temporaryAttributesAtCharacterIndex(0);
    EXPECT_EQ(attributes.size(), 1u);
    // Removing the background took only that one attribute, and the replacement touched only the
    // first two characters, so the blue text colour is still on the marked word.
    EXPECT_TRUE(manager->temporaryAttributesAtCharacterIndex(9).count(ns::ForegroundColorAttributeName));
}

namespace {

// A composer that shows its own selection: logs every change of the
// selection and fills only the first range.
class LoggingTextView : public ns::TextView {
public:
    using ns::TextView::setSelectedRanges;
    // The user's caret moves have to arrive here too, or a subclass would miss them. Overriding
    // this one form hides the shorter overloads by name, which the using declaration above brings
    // back.
    void setSelectedRanges(const std::vector<Range>& ranges, ns::SelectionAffinity affinity,
                           bool stillSelecting) override
    {
        changes.push_back(ranges.empty() ? "none" : ns::toString(ranges.front()));
        ns::TextView::setSelectedRanges(ranges, affinity, stillSelecting);
    }
    // Null means that nothing is filled for that range, so the second and later ranges stay
    // selected but are not shown.
    ns::Ref<ns::Color> selectionBackgroundColorForRange(Range range) const override
    {
        return range == selectedRange() ? ns::Color::green() : nullptr;
    }
    // Logs before it calls the inherited paste, which shows that the keyboard shortcut goes
    // through the virtual method.
    void paste() override
    {
        changes.push_back("paste");
        ns::TextView::paste();
    }
    std::vector<std::string> changes;
};

// Keeps the first selected range only, and picks completions.
class SelectionDelegate : public ns::Object, public ns::TextViewDelegate {
public:
    // The returned ranges replace the proposed ones. front() needs at least one new range, so this
    // delegate must not be used where the proposed list can be empty.
    std::vector<Range> textViewWillChangeSelectionFromCharacterRangesToCharacterRanges(
        ns::TextView*, const std::vector<Range>& oldRanges, const std::vector<Range>& newRanges) override
    {
        asked.push_back(std::to_string(oldRanges.size()) + "->" + std::to_string(newRanges.size()));
        return firstOnly ? std::vector<Range>{newRanges.front()} : newRanges;
    }
    // Keeps what was offered for the test to inspect, hands the words back unchanged and chooses
    // among them by writing the index.
    std::vector<std::string> textViewCompletions(ns::TextView*, const std::vector<std::string>& words, Range range,
                                                 long* index) override
    {
        offered = words;
        offeredFor = range;
        *index = pick;
        return words;
    }
    bool firstOnly = false;
    long pick = 0;
    std::vector<std::string> asked;
    std::vector<std::string> offered;
    Range offeredFor;
};

} // namespace

TEST_F(TextViewTest, SeveralRangesAreSelectedDrawnCopiedAndLetGoByAnEdit)
{
    auto composer = add(ns::make<LoggingTextView>(), Rect(20, 20, 300, 200));
    composer->setDrawsBackground(false);
    window->makeFirstResponder(composer.get());
    auto selectionDelegate = ns::make<SelectionDelegate>();
    composer->setDelegate(selectionDelegate.get());
    composer->setString("alpha beta gamma delta");
    int notes = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::TextViewDidChangeSelectionNotification, composer.get(), [&](const ns::Notification&) { ++notes; });

    // Sorted, overlaps merged, clamped.
    composer->setSelectedRanges({Range{11, 5}, Range{0, 5}, Range{3, 4}, Range{20, 99}});
    // {0, 5} and {3, 4} overlap and become {0, 7}; {20, 99} is cut to the 2 characters left in a
    // text of 22. The first range after sorting is the one selectedRange() reports.
    EXPECT_EQ(composer->selectedRanges(), (std::vector<Range>{{0, 7}, {11, 5}, {20, 2}}));
    EXPECT_EQ(composer->selectedRange(), (Range{0, 7}));
    EXPECT_EQ(notes, 1);
    // The delegate is shown the cleaned list: four ranges went in, three arrive.
    EXPECT_EQ(selectionDelegate->asked.back(), "1->3");

    // Each range's background comes from the per-range hook.
    auto fills = payloadsOf<ns::DrawOp::FillRect>(*composer);
    // Three ranges are selected but only one is filled, because the hook returns null for the
    // other two.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color->hexString(), ns::Color::green()->hexString());
    EXPECT_EQ(fills[0].rect, composer->boundingRectForRange(Range{0, 7}));

    command("c");
    // Each range is copied as a line of its own: {0, 7}, {11, 5} and {20, 2}, joined with line
    // breaks in text order.
    EXPECT_EQ(ns::Pasteboard::general().stringForType(), "alpha b\ngamma\nta");

    // Still selecting (a drag under way): no notification, no delegate.
    const size_t asked = selectionDelegate->asked.size();
    composer->setSelectedRanges({Range{1, 1}, Range{4, 1}}, ns::SelectionAffinity::Downstream, true);
    EXPECT_EQ(notes, 1);
    // The count was taken just before, so this compares against it instead of a fixed number that
    // earlier steps would change.
    EXPECT_EQ(selectionDelegate->asked.size(), asked);
    EXPECT_EQ(composer->selectedRanges().size(), 2u);

    // The delegate has the last word.
    selectionDelegate->firstOnly = true;
    composer->setSelectedRanges({Range{0, 5}, Range{11, 5}});
    EXPECT_EQ(composer->selectedRanges(), (std::vector<Range>{{0, 5}}));
    selectionDelegate->firstOnly = false;

    // Typing replaces the first range and lets the others go.
    composer->setSelectedRanges({Range{0, 6}, Range{11, 6}});
    type("X");
    // Only "alpha " at {0, 6} gives way to the "X"; "gamma " was selected too and stays.
    EXPECT_EQ(composer->string(), "Xbeta gamma delta");
    EXPECT_EQ(composer->selectedRanges(), (std::vector<Range>{{1, 0}}));

    // The user's moves go through the overridable hook too.
    composer->changes.clear();
    pressLeft();
    // Exactly one entry: a single key press must not pass through the hook twice.
    EXPECT_EQ(composer->changes, (std::vector<std::string>{"{0, 0}"}));
}

TEST_F(TextViewTest, OptionEscapeCompletesTheWordBeforeTheInsertionPoint)
{
    auto selectionDelegate = ns::make<SelectionDelegate>();
    view->setDelegate(selectionDelegate.get());
    type("hello help helium he");
    // The partial word "he" starts at 18 and runs up to the caret at 20.
    EXPECT_EQ(view->rangeForUserCompletion(), (Range{18, 2}));
    selectionDelegate->pick = 1;
    key(ns::KeyCode::Escape, "\x1b", ns::EventModifier::Option);
    // The words come from the text itself, in alphabetical order, and "he" is not offered as its
    // own completion. Index 1 is therefore "hello", which puts the caret at 18 + 5 = 23.
    EXPECT_EQ(selectionDelegate->offered, (std::vector<std::string>{"helium", "hello", "help"}));
    EXPECT_EQ(selectionDelegate->offeredFor, (Range{18, 2}));
    EXPECT_EQ(view->string(), "hello help helium hello");
    EXPECT_EQ(selection(), (Range{23, 0}));

    // While not final, the completed part stays selected and the next
    // completion replaces it.
    type(" hel");
    view->insertCompletion("help", Range{24, 3}, ns::TextMovement::Other, false);
    EXPECT_EQ(view->string(), "hello help helium hello help");
    // Three letters were typed from 24 on, so only the added "p" at 27 is selected. Typing on
    // would replace just that guess.
    EXPECT_EQ(selection(), (Range{27, 1}));
    // The range again names only the three typed letters, yet the "p" still selected has to go as
    // well, or the text would end in "heliump". Being final, it leaves the caret at 24 + 6 = 30
    // with nothing selected.
    view->insertCompletion("helium", Range{24, 3}, ns::TextMovement::Other, true);
    EXPECT_EQ(view->string(), "hello help helium hello helium");
    EXPECT_EQ(selection(), (Range{30, 0}));

    // No word before the caret, or no word that completes it: a beep and
    // nothing changes.
    type(" ");
    EXPECT_EQ(view->rangeForUserCompletion().location, ns::NotFound);
    type("zz");
    key(ns::KeyCode::Escape, "\x1b", ns::EventModifier::Option);
    EXPECT_EQ(view->string(), "hello help helium hello helium zz");
    long index = 0;
    EXPECT_TRUE(view->completionsForPartialWordRange(Range{31, 2}, &index).empty());
    // With nothing to offer, the index is set to -1, so that it cannot be taken for the first
    // word.
    EXPECT_EQ(index, -1);
}

TEST_F(TextViewTest, CheckingAndSubstitutionSwitchesAreKept)
{
    // Pairs of member function pointers let one loop check all the switches; a new switch needs
    // only another row in the table.
    struct Switch {
        bool (ns::TextView::*get)() const;
        void (ns::TextView::*set)(bool);
    };
    const Switch switches[] = {
        {&ns::TextView::isContinuousSpellCheckingEnabled, &ns::TextView::setContinuousSpellCheckingEnabled},
        {&ns::TextView::isGrammarCheckingEnabled, &ns::TextView::setGrammarCheckingEnabled},
        {&ns::TextView::isAutomaticSpellingCorrectionEnabled, &ns::TextView::setAutomaticSpellingCorrectionEnabled},
        {&ns::TextView::isAutomaticQuoteSubstitutionEnabled, &ns::TextView::setAutomaticQuoteSubstitutionEnabled},
        {&ns::TextView::isAutomaticDashSubstitutionEnabled, &ns::TextView::setAutomaticDashSubstitutionEnabled},
        {&ns::TextView::isAutomaticTextReplacementEnabled, &ns::TextView::setAutomaticTextReplacementEnabled},
        {&ns::TextView::isAutomaticLinkDetectionEnabled, &ns::TextView::setAutomaticLinkDetectionEnabled},
    };
    // For each switch turned on, all of them are read back and only that one may be on. It is
    // turned off again before the next round, so two accessors sharing one field would show up.
    for (size_t i = 0; i < std::size(switches); ++i) {
        EXPECT_FALSE(((*view).*switches[i].get)()) << i;
        ((*view).*switches[i].set)(true);
        // Each switch is its own.
        for (size_t j = 0; j < std::size(switches); ++j)
            EXPECT_EQ(((*view).*switches[j].get)(), i == j) << i << " " << j;
        ((*view).*switches[i].set)(false);
    }
}

// ---- Rich paste and drop ----

namespace {

// Encodes a real image, because paste has to decode the bytes before it can show an attachment.
ns::Data pngBytes(int width, int height)
{
    const std::string png = ns::ImageCodec::encodePNG(ns::PixelBuffer(width, height, ns::Rgba{255, 0, 0, 255}));
    return ns::Data(png.begin(), png.end());
}

ns::Ref<ns::TextAttachment> attachmentAt(const ns::TextView& view, size_t index)
{
    return view.textStorage().attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
}

} // namespace

TEST_F(TextViewTest, PasteTakesTheRichestTextThePasteboardHas)
{
    auto& board = ns::Pasteboard::general();
    // The contents are given as a function because the pasteboard is cleared inside the loop;
    // writing them while the table is built would lose them.
    struct Case {
        const char* name;
        std::function<void()> put;
        std::string text;
        bool bold;
        bool image;
    };
    const Case cases[] = {
        {"rtf", [&] { board.setString("{\\rtf1 {\\b Bold} then}", ns::PasteboardTypeRTF); }, "Bold then", true,
         false},
        {"rtf over plain", [&] {
             board.setString("plain");
             board.setString("{\\rtf1 {\\b Rich}}", ns::PasteboardTypeRTF);
         }, "Rich", true, false},
        {"png", [&] { board.setData(pngBytes(4, 3), ns::PasteboardTypePNG); }, "\xef\xbf\xbc", false, true},
        {"tiff", [&] {
             const std::string tiff = ns::ImageCodec::encodeTIFF(ns::PixelBuffer(2, 2, ns::Rgba{0, 0, 255, 255}));
             board.setData(ns::Data(tiff.begin(), tiff.end()), ns::PasteboardTypeTIFF);
         }, "\xef\xbf\xbc", false, true},
        {"rtfd", [&] {
             auto text = ns::AttributedString::create("see ");
             auto photo = ns::make<ns::TextAttachment>();
             photo->setFile("photo.png", pngBytes(5, 5));
             text->append(*ns::AttributedString::withAttachment(photo));
             board.setData(ns::RichText::flatten(ns::RichText::toRTFD(*text, Range{0, text->length()})),
                           ns::PasteboardTypeRTFD);
         }, "see \xef\xbf\xbc", false, true},
        // Damaged rich data falls back to what else is there.
        {"damaged png", [&] {
             board.setString("words");
             board.setData(ns::Data{0x89, 'P', 'N', 'G'}, ns::PasteboardTypePNG);
         }, "words", false, false},
    };
    for (const Case& c : cases) {
        view->setString("");
        board.clearContents();
        c.put();
        command("v");
        EXPECT_EQ(view->string(), c.text) << c.name;
        auto font = view->textStorage().attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>();
        EXPECT_EQ(font && font->isBold(), c.bold) << c.name;
        // The image is the last character in each of the image cases. The length test keeps an
        // empty text from wrapping length() - 1 around to a huge index.
        auto attachment = view->length() ? attachmentAt(*view, view->length() - 1) : nullptr;
        EXPECT_EQ(attachment && attachment->image(), c.image) << c.name;
        if (c.image) {
            // The attachment must also carry the file's bytes: a decoded picture alone could not
            // be written out again.
            EXPECT_FALSE(attachment->fileWrapper()->regularFileContents().empty()) << c.name;
        }
    }

    // Nothing the view takes: a beep and no change.
    board.clearContents();
    board.setData(ns::Data{1, 2}, "com.example.unknown");
    view->setString("kept");
    command("v");
    EXPECT_EQ(view->string(), "kept");
}

TEST_F(TextViewTest, CopyWritesRichTextThatPasteBringsBackAndSubclassesMayOverride)
{
    auto composer = add(ns::make<LoggingTextView>(), Rect(20, 240, 300, 40));
    view->setString("plain ");
    auto bold = ns::Font::systemFont(0)->convertToHaveTrait(ns::BoldFontMask);
    view->textStorage().append(ns::AttributedString("bold", ns::Dict{{ns::FontAttributeName, ns::Value(bold)}}));
    view->setSelectedRange(Range{0, view->length()});
    command("c");
    auto& board = ns::Pasteboard::general();
    EXPECT_EQ(board.stringForType(), "plain bold");
    EXPECT_TRUE(board.stringForType(ns::PasteboardTypeRTF).has_value());
    // RTFD is written only when the text has attachments to carry; this one has none.
    EXPECT_FALSE(board.dataForType(ns::PasteboardTypeRTFD).has_value());

    window->makeFirstResponder(composer.get());
    command("v");
    // The paste entry must also be the last one, so the caret move that follows the insertion does
    // not go through setSelectedRanges.
    EXPECT_EQ(composer->changes.back(), "paste");
    EXPECT_EQ(composer->string(), "plain bold");
    // Index 7 is the "o" of "bold", safely past the plain part that ends at 5.
    auto font = composer->textStorage().attributeAt(ns::FontAttributeName, 7).objectAs<ns::Font>();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->isBold());

    // A field editor takes one line of plain text.
    composer->setFieldEditor(true);
    composer->setString("");
    board.clearContents();
    board.setString("two\nlines");
    board.setString("{\\rtf1 {\\b rich}}", ns::PasteboardTypeRTF);
    command("v");
    // The line break becomes a space, and the rich text is passed over although an ordinary view
    // would prefer it.
    EXPECT_EQ(composer->string(), "two lines");
}

TEST_F(TextViewTest, ADropGoesInWhereItLands)
{
    view->setString("one three");
    auto drag = ns::make<ns::Pasteboard>(ns::PasteboardNameDrag);
    drag->setString("two ");
    const Rect three = view->boundingRectForRange(Range{4, 1});
    // The point is on the left half of the "t" at index 4, so the text goes in before it. The
    // caret ends up after the four inserted characters, at 8.
    EXPECT_TRUE(view->performDragOperation(*drag, ns::Point(three.origin.x + 1, ns::midY(three))));
    EXPECT_EQ(view->string(), "one two three");
    EXPECT_EQ(selection(), (Range{8, 0}));

    view->setEditable(false);
    EXPECT_FALSE(view->performDragOperation(*drag, ns::Point(1, 1)));
    EXPECT_EQ(view->string(), "one two three");

    // The same drop as a drag from another application delivers it.
    view->setEditable(true);
    view->registerForDraggedTypes({ns::PasteboardTypeString});
    // A pasteboard of its own, so that the "two " of the first drop cannot be what arrives.
    auto other = ns::make<ns::Pasteboard>("dropped text");
    other->setString("really ");
    const Rect two = view->boundingRectForRange(Range{4, 1});
    const ns::Point at = view->convertPointToScreen(ns::Point(two.origin.x + 1, ns::midY(two)));
    auto session = ns::DraggingSession::beginExternal(other->items(), at, ns::DragOperationCopy);
    ASSERT_TRUE(session);
    // The drag has to move over the view before it is let go; the operation returned by the drop
    // then shows that the view accepted it.
    session->moveTo(at);
    EXPECT_EQ(session->dropAt(at), ns::DragOperationCopy);
    EXPECT_EQ(view->string(), "one really two three");
}

// ---- Attachment cells sized per line ----

namespace {

// A card half as wide as the line it is proposed, drawn for its view, that
// copies as a name.
class CardCell : public ns::TextAttachmentCell {
public:
    // Answers with a frame for each proposed line instead of a fixed size, so the width follows
    // the view. The fields are mutable because the cell is asked and drawn through const methods.
    Rect cellFrameForTextContainer(const ns::TextContainer*, Rect proposed, ns::Point, size_t index) const override
    {
        asked.push_back(index);
        return Rect(0, -2, proposed.size.width / 2, 20);
    }
    void drawWithFrame(const Rect& frame, ns::View* view, size_t index) const override
    {
        drawn.push_back(std::to_string(index) + (dynamic_cast<ns::TextView*>(view) ? " TextView " : " none ") +
                        ns::toString(frame.size));
    }
    std::string stringValue() const override { return "@Ann"; }
    mutable std::vector<size_t> asked;
    mutable std::vector<std::string> drawn;
};

} // namespace

TEST_F(TextViewTest, AttachmentCellsTakeTheirWidthFromTheLineAndMoveOnWhenTheyDoNotFit)
{
    view->setDrawsBackground(false);
    // Container 300 wide with a padding of 5: lines of 290, cards of 145.
    auto card = ns::make<CardCell>();
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(card);
    view->setString("x\nab");
    view->textStorage().append(*ns::AttributedString::withAttachment(attachment));
    view->textStorage().append(*ns::AttributedString::withAttachment(attachment));
    view->textStorage().append(ns::AttributedString("!"));

    const Rect first = view->cellFrameForCharacterAtIndex(4);
    const Rect second = view->cellFrameForCharacterAtIndex(5);
    EXPECT_EQ(first.size, (ns::Size{145, 20}));
    EXPECT_EQ(second.size, (ns::Size{145, 20}));
    // "ab" and one card fill most of the line; the second card goes below.
    Range line;
    view->layoutManager()->lineFragmentRectForGlyphAtIndex(4, &line);
    // The line holds "a", "b" and the first card. Two cards alone would just fill 290, so the two
    // letters are what forces the second card onto the next line.
    EXPECT_EQ(line, (Range{2, 3}));
    EXPECT_GT(second.origin.y, first.origin.y);
    // The second card starts at the left edge of its line, while the first one stands after "ab".
    EXPECT_LT(second.origin.x, first.origin.x);
    // The cell was asked about its characters in the storage.
    EXPECT_NE(std::find(card->asked.begin(), card->asked.end(), 5u), card->asked.end());

    // Drawn for the view; copied as its own text.
    card->drawn.clear();
    // Only the side effect matters: drawing calls the cells, which log their index, view and size.
    drawingOf(*view);
    EXPECT_EQ(card->drawn, (std::vector<std::string>{"4 TextView {145, 20}", "5 TextView {145, 20}"}));
    view->setSelectedRange(Range{2, 5});
    command("c");
    // {2, 5} covers "ab", both cards and "!". In plain text each card is replaced by its
    // stringValue().
    EXPECT_EQ(ns::Pasteboard::general().stringForType(), "ab@Ann@Ann!");
}

namespace {

// ---- The Edit menu --------------------------------------------------------------------------------------

TEST_F(TextViewTest, TheEditMenusItemsFindTheViewAlongTheResponderChainAndAskItFirst)
{
    auto menu = ns::make<ns::Menu>("Edit");
    // The items get an action but no target, so each action has to find the focused view through
    // the responder chain.
    const auto item = [&menu](const std::string& action) {
        auto made = ns::make<ns::MenuItem>(action, action);
        menu->addItem(made);
        return made;
    };
    auto copy = item("copy:"), cut = item("cut:"), paste = item("paste:"), plain = item("pasteAsPlainText:"),
         del = item("delete:"), all = item("selectAll:"), undo = item("undo:"), redo = item("redo:");
    view->setAllowsUndo(true);
    view->setString("hello world");
    view->setSelectedRange(Range{0, 0});
    ns::Pasteboard::general().clearContents();
    // Enabled states are worked out when the menu is updated, so every change of selection,
    // pasteboard or history needs another update() before the items are read.
    menu->update();
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(paste->isEnabled());
    // Setting the text from the program leaves no record, so there is nothing to undo although
    // undo is allowed.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(all->isEnabled());

    ASSERT_TRUE(all->sendAction());
    EXPECT_EQ(selection(), (Range{0, 11}));
    view->setSelectedRange(Range{6, 5});
    menu->update();
    EXPECT_TRUE(copy->isEnabled());
    ASSERT_TRUE(cut->sendAction());
    EXPECT_EQ(view->string(), "hello ");
    menu->update();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_TRUE(plain->isEnabled());
    ASSERT_TRUE(plain->sendAction());
    // The cut left the caret at 6, the end of "hello ", so the pasted "world" restores the text.
    EXPECT_EQ(view->string(), "hello world");
    view->setSelectedRange(Range{0, 6});
    ASSERT_TRUE(del->sendAction());
    EXPECT_EQ(view->string(), "world");
    ASSERT_TRUE(undo->sendAction());
    EXPECT_EQ(view->string(), "hello world");
    menu->update();
    EXPECT_TRUE(redo->isEnabled());

    // A view that cannot be edited still copies, but cuts nothing.
    view->setEditable(false);
    view->setSelectedRange(Range{0, 5});
    menu->update();
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(paste->isEnabled());
}

} // namespace

} // namespace

namespace {

TEST_F(TextViewTest, PlainTextTakesOnlyTheCharactersOfWhatIsPasted)
{
    auto& board = ns::Pasteboard::general();
    // Also decides which formats a paste accepts and how they are stored, as the two pastes below
    // show: first one with an attachment, then one with styled text.
    view->setRichText(false);
    view->setTypingAttributes({{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}});
    board.clearContents();
    auto text = ns::AttributedString::create("see ");
    auto photo = ns::make<ns::TextAttachment>();
    photo->setFile("photo.png", pngBytes(5, 5));
    text->append(*ns::AttributedString::withAttachment(photo));
    board.setData(ns::RichText::flatten(ns::RichText::toRTFD(*text, Range{0, text->length()})),
                  ns::PasteboardTypeRTFD);
    view->paste();
    // The attachment's character is dropped together with the picture, so no placeholder is left
    // after "see ".
    EXPECT_EQ(view->string(), "see ");
    EXPECT_EQ(attachmentAt(*view, 0), nullptr);
    board.clearContents();
    board.setString("{\\rtf1 {\\b Bold}}", ns::PasteboardTypeRTF);
    view->paste();
    EXPECT_EQ(view->string(), "see Bold");
    // Index 5 is inside the pasted "Bold". The 13 points come from the typing attributes set
    // above, not from the styled text on the pasteboard.
    EXPECT_EQ(view->textStorage().attributeAt(ns::FontAttributeName, 5).objectAs<ns::Font>()->pointSize(), 13);
    // The general pasteboard is shared with the other tests, so it is left empty.
    board.clearContents();
}

} // namespace
