#include "ControlFixture.h"

#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/LayoutManager.h"
#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/ScrollView.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"
#include "ns/UndoManager.h"
#include "ns/Workspace.h"

#include <gtest/gtest.h>

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Range;
using ns::Rect;

// Logs what the view asks and tells, and answers as told.
class ViewDelegate : public ns::Object, public ns::TextViewDelegate {
public:
    explicit ViewDelegate(Log* log) : log_(log) {}

    bool textViewShouldChangeTextInRange(ns::TextView*, Range range, const std::string& replacement) override
    {
        log_->push_back("should " + ns::toString(range) + " \"" + replacement + "\"");
        return allowChange;
    }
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
    bool textViewClickedOnLink(ns::TextView*, const ns::Value& link, size_t index) override
    {
        log_->push_back("link " + link.toString() + " " + std::to_string(index));
        return handleLinks;
    }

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
    ns::Size cellSize() const override { return {30, 20}; }
    ns::Point cellBaselineOffset() const override { return {0, -4}; }
    bool trackMouse(ns::Event&, const Rect&, ns::View*, size_t index) override
    {
        tracked.push_back(index);
        return takesClicks;
    }
    bool takesClicks = false;
    std::vector<size_t> tracked;
};

class TextViewTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        view = add(ns::make<ns::TextView>(), Rect(20, 20, 300, 200));
        delegate = ns::make<ViewDelegate>(&log);
        window->makeFirstResponder(view.get());
    }

    void TearDown() override
    {
        view.reset();
        ControlTest::TearDown();
    }

    // A point of the view (its own, flipped coordinates) on the screen.
    ns::Point at(ns::Point p) const { return onScreen(*view, p); }
    void clickAt(ns::Point p, uint64_t modifiers = 0, int count = 1)
    {
        app().postMouseEvent(ns::EventType::LeftMouseDown, at(p), modifiers, count);
        app().postMouseEvent(ns::EventType::LeftMouseUp, at(p), modifiers, count);
        runFor(1);
    }
    void pressRight(uint64_t modifiers = 0) { key(ns::KeyCode::RightArrow, "\xef\x9c\x83", modifiers); }
    void pressDown(uint64_t modifiers = 0) { key(ns::KeyCode::DownArrow, "\xef\x9c\x81", modifiers); }
    void pressUp(uint64_t modifiers = 0) { key(ns::KeyCode::UpArrow, "\xef\x9c\x80", modifiers); }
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
    ASSERT_EQ(view->textStorage().layoutManagers().size(), 1u);
    EXPECT_EQ(view->textStorage().layoutManagers().front().get(), view->layoutManager());

    int processed = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::TextStorageDidProcessEditingNotification, &view->textStorage(), [&](const ns::Notification&) { ++processed; });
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
    EXPECT_DOUBLE_EQ(view->textContainer()->lineWidth(), 300 - 2 * 4 - 2 * padding);

    const Rect caret = view->boundingRectForRange(Range{0, 0});
    EXPECT_DOUBLE_EQ(caret.origin.x, 4 + padding);
    EXPECT_DOUBLE_EQ(caret.origin.y, 10);
    // Hit testing undoes the inset: a point just inside the first character.
    EXPECT_EQ(view->characterIndexForInsertionAtPoint({4 + padding + 1, 12}), 0u);
    EXPECT_EQ(view->characterIndexForInsertionAtPoint({0, 0}), 0u);

    const auto texts = payloadsOf<ns::DrawOp::Text>(*view);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text->string(), view->string());
    EXPECT_DOUBLE_EQ(texts[0].rect.origin.x, 4 + padding);
    EXPECT_DOUBLE_EQ(texts[0].rect.origin.y, 10);
    EXPECT_DOUBLE_EQ(texts[0].rect.size.width, view->textContainer()->lineWidth());

    // Narrower: more lines, and the caret box of a later word moves down.
    const double before = view->boundingRectForRange(Range{45, 0}).origin.y;
    view->setFrameSize({120, 200});
    EXPECT_GT(view->boundingRectForRange(Range{45, 0}).origin.y, before);
}

TEST_F(TextViewTest, TheSelectionIsFilledWithTheBackgroundOfTheSelectedTextAttributes)
{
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
    ns::RunLoop::main().runUntilIdle();
    // Losing the focus redraws the selection in the unfocused colour, with
    // no caret; taking it back brings the focused colour back.
    window->makeFirstResponder(nullptr);
    EXPECT_TRUE(view->needsDisplay());
    auto fills = payloadsOf<ns::DrawOp::FillRect>(*view);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color->hexString(), ns::Color::unemphasizedSelectedTextBackgroundColor()->hexString());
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
    EXPECT_EQ(take(), (Log{"should {0, 0} \"a\"", "did a", "should {1, 0} \"b\"", "did ab"}));
    delegate->allowChange = false;
    pressDelete();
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
    view->setTypingAttributes({{ns::FontAttributeName, ns::Value(big)}});
    type("A");
    EXPECT_EQ(view->textStorage().attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>(), big);

    // A link typed next to is not extended; the colour is.
    view->textStorage().append(ns::AttributedString("L", {{ns::LinkAttributeName, ns::Value("https://x.test")},
                                                          {ns::ForegroundColorAttributeName, ns::Value(red)}}));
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
    type("X");
    pressRight();
    type("Y");
    EXPECT_EQ(view->string(), "abXdY");
    view->undo();
    EXPECT_EQ(view->string(), "abXd");
    view->undo();
    EXPECT_EQ(view->string(), "abd");
    EXPECT_EQ(selection(), (Range{2, 0}));
}

TEST_F(TextViewTest, BackspacingPastTheRunRestoresWhatItFound)
{
    view->setString("hello");
    view->setAllowsUndo(true);
    type("!!");
    for (int i = 0; i < 4; ++i)
        pressDelete();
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
    command("x");
    EXPECT_EQ(view->undoManager()->undoActionName(), "Cut");
    command("v");
    command("v");
    EXPECT_EQ(view->string(), "one one two");
    view->setSelectedRange(Range{8, 3});
    pressDelete();
    EXPECT_EQ(view->string(), "one one ");
    EXPECT_EQ(view->undoManager()->undoActionName(), "Delete");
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
    command("z");
    EXPECT_EQ(view->string(), "abc");

    view->setAllowsUndo(true);
    type("d");
    EXPECT_TRUE(view->undoManager()->canUndo());
    view->setString("new");  // the record's ranges no longer fit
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
    view->setString("reset");
    EXPECT_FALSE(own->canUndo());
    type("W");
    view->removeFromSuperview();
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
    const std::vector<size_t> stops{2, 3, 8, 9, 9};
    for (size_t stop : stops) {
        pressRight();
        EXPECT_EQ(selection().location, stop);
    }
    pressLeft(ns::EventModifier::Shift);
    pressLeft(ns::EventModifier::Shift);
    EXPECT_EQ(selection(), (Range{3, 6}));
    view->setSelectedRange(Range{8, 0});
    pressDelete();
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
    ASSERT_GE(manager->numberOfLineFragments(), 3u);
    Range first;
    Range second;
    manager->lineFragmentRectForGlyphAtIndex(0, &first);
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
    EXPECT_EQ(selection().location, second.location + 2);
    pressUp();
    EXPECT_EQ(selection().location, 2u);
    pressUp();
    EXPECT_EQ(selection().location, 0u);
    key(ns::KeyCode::DownArrow, "\xef\x9c\x81", ns::EventModifier::Command);
    EXPECT_EQ(selection().location, view->length());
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
    view->setMarkedText("n", Range{1, 0}, Range{ns::NotFound, 0});
    view->setMarkedText("ni", Range{2, 0}, Range{ns::NotFound, 0});
    EXPECT_TRUE(view->hasMarkedText());
    EXPECT_EQ(view->markedRange(), (Range{1, 2}));
    EXPECT_EQ(view->string(), "ani");
    EXPECT_EQ(selection(), (Range{3, 0}));
    EXPECT_EQ(take(), (Log{"should {1, 0} \"n\"", "did an", "should {1, 1} \"ni\"", "did ani"}));

    // The composition is underlined: a one-point bar along its box.
    const Rect box = view->boundingRectForRange(view->markedRange());
    bool underlined = false;
    for (const auto& fill : payloadsOf<ns::DrawOp::FillRect>(*view))
        underlined |= fill.rect == Rect(box.origin.x, ns::maxY(box) - 1, box.size.width, 1);
    EXPECT_TRUE(underlined);

    // The candidates show under the composition.
    ns::Range actual;
    const Rect candidates = view->firstRectForCharacterRange(view->markedRange(), &actual);
    EXPECT_EQ(actual, view->markedRange());
    EXPECT_EQ(candidates, view->convertRectToScreen(box));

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
    view->setMarkedText("ab", Range{0, 1}, Range{ns::NotFound, 0});
    EXPECT_EQ(selection(), (Range{1, 1}));
    view->unmarkText();
    EXPECT_FALSE(view->hasMarkedText());
    EXPECT_EQ(view->string(), "xaby");

    view->setSelectedRange(Range{3, 0});
    view->setMarkedText("c", Range{1, 0}, Range{ns::NotFound, 0});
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
    const double baseline = view->textContainerOrigin().y + line.origin.y +
                            view->layoutManager()->locationForGlyphAtIndex(4).y;
    EXPECT_DOUBLE_EQ(ns::maxY(frame), baseline + 4);

    clickAt(ns::center(frame));
    EXPECT_EQ(cell->tracked, (std::vector<size_t>{4}));
    EXPECT_EQ(take(), (Log{"cell 4 " + ns::toString(frame)}));
    EXPECT_EQ(selection(), (Range{0, 0}));  // the click did not move the caret

    clickAt(ns::center(frame), 0, 2);
    EXPECT_EQ(take(), (Log{"double cell 4"}));

    cell->takesClicks = true;
    clickAt(ns::center(frame));
    EXPECT_EQ(take(), Log{});

    // On the text before it, an ordinary click.
    const Rect e = view->boundingRectForRange(Range{1, 1});
    clickAt({e.origin.x + 0.5, ns::center(e).y});
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(selection(), (Range{1, 0}));
    EXPECT_EQ(view->cellFrameForCharacterAtIndex(1), Rect());
}

TEST_F(TextViewClickTest, ALinkClickGoesToTheDelegateElseTheWorkspace)
{
    auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_NE(recorder, nullptr);
    const ns::Point onLink = ns::center(view->boundingRectForRange(Range{6, 1}));
    clickAt(onLink);
    EXPECT_EQ(take(), (Log{"link https://a.test/ 6"}));
    EXPECT_TRUE(recorder->openedURLs().empty());

    delegate->handleLinks = false;
    clickAt(onLink);
    EXPECT_EQ(take(), (Log{"link https://a.test/ 6"}));
    EXPECT_EQ(recorder->openedURLs(), (std::vector<std::string>{"https://a.test/"}));
}

} // namespace

namespace {

class TextViewScrollingTest : public control_fixture::ControlTest {};

TEST_F(TextViewScrollingTest, ARangeScrollsIntoViewByTheLeastMoveAndTheCaretFollowsTheKeys)
{
    auto scroll = add(ns::make<ns::ScrollView>(), ns::Rect(0, 0, 300, 100));
    auto text = ns::make<ns::TextView>(ns::Rect(0, 0, 300, 100));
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
    text->scrollRangeToVisible(ns::makeRange(0, 0));
    EXPECT_EQ(shownTop(), 0);
    key(ns::KeyCode::DownArrow, "\xef\x9c\x81", ns::EventModifier::Command);  // to the end
    const ns::Rect caret = text->boundingRectForRange(text->selectedRange());
    EXPECT_LE(ns::maxY(caret), shownTop() + 100 + 1e-9);
    EXPECT_GE(caret.origin.y, shownTop());
}

} // namespace
