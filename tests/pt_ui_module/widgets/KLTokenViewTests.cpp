// The token field in a real window: rows that wrap at the scroll view's
// width, tokens kept or made as the arranged objects change, removal by the
// remove mark, by Delete on a focused token and by backspace in the empty
// input field, filtering as the user types, scrolling to the input field,
// and the border that shows while the input field is edited.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLTokenInputField.h"
#include "main_window/widgets/KLTokenItem.h"
#include "main_window/widgets/KLTokenScrollView.h"
#include "main_window/widgets/KLTokenView.h"

#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/FocusRing.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/TextView.h"

#include <string>
#include <vector>

namespace {

// Runs a token view inside its scroll view in a real window and checks layout, removal, typing,
// focus and drawing. Tests edit the list of arranged objects and call reflect(), which brings the
// tokens, the rows and the input field into line with it. Removals made through the view go the
// other way: the view changes its own list and tells the delegate, which here just records what it
// hears. The width that rows wrap at comes from the scroll view, so tests resize that and reflect
// again. Clicks and key presses go through the window, so the focus decides whether a key edits
// text, removes a token or does nothing.
class Person : public ns::Object, public KLInviteModelObject {
public:
    explicit Person(std::string name) : name_(std::move(name)) {}
    std::string title() const override { return name_; }
    std::string identifier() const override { return name_ + "@example.com"; }
    uint64_t status() const override { return 0; }
    // Equal by name, as a model object may well be.
    bool isEqual(const ns::Object* other) const override
    {
        // The cast gives null for a null pointer as well as for another class, so both compare as
        // not equal.
        auto* person = dynamic_cast<const Person*>(other);
        return person && person->name_ == name_;
    }

private:
    std::string name_;
};

// Keeps each delegate call in order, so that tests can check both how many there were and what
// they carried.
class Recorder : public ns::Object, public KLTokenViewDelegate {
public:
    void tokenViewRemoveItemWithRepresentedObject(KLTokenView*, ns::Object* object) override
    {
        // Takes a reference of its own, because the object may leave the token view right after
        // this call. A null is recorded too, so a report about nothing would show up as an extra
        // entry.
        removed.push_back(object ? ns::protect(object) : nullptr);
    }
    // Stores the row count as it is during the call; it must already be the new one.
    void tokenViewRowsDidChanged(KLTokenView* view) override { rowChanges.push_back(view->rows()); }
    void tokenViewFilterWithString(KLTokenView*, const std::string& text) override { filters.push_back(text); }

    std::vector<ns::Ref<ns::Object>> removed;
    std::vector<unsigned long> rowChanges;
    std::vector<std::string> filters;
};

class TokenViewTest : public widgets_test::WidgetsTest {
protected:
    // W, the width rows wrap at, is the scroll view's width minus 2.
    static constexpr double kW = 300;

    // The base set-up comes first because show() needs its window. The token view then gets its
    // delegate and its place in the scroll view before reflect() lays it out.
    void SetUp() override
    {
        WidgetsTest::SetUp();
        recorder = ns::make<Recorder>();
        scroll = show(ns::make<KLTokenScrollView>(), ns::Rect(20, 20, kW + 2, 120));
        tokens = ns::make<KLTokenView>(ns::Rect(0, 0, kW, 40));
        tokens->initial();
        tokens->setDelegate(recorder.get());
        scroll->setDocumentView(tokens);
        tokens->reflect();
        // Drops any report made while setting up, so tests see only the row changes they cause.
        // The count they start from is 1.
        recorder->rowChanges.clear();
    }
    void TearDown() override
    {
        // The views are released before the recorder, which the token view was given as a plain
        // pointer, and before the base class tears down.
        tokens.reset();
        scroll.reset();
        recorder.reset();
        WidgetsTest::TearDown();
    }

    // Changes only the list of objects. No token exists for the new one until the test calls
    // reflect().
    ns::Ref<Person> add(const std::string& name)
    {
        auto person = ns::make<Person>(name);
        tokens->arrangedObjects().push_back(person);
        return person;
    }
    // Gives null instead of reading past the end when there are fewer tokens than the test
    // expects.
    KLTokenItem* item(size_t index) const
    {
        return index < tokens->arrangedItems().size() ? tokens->arrangedItems()[index].get() : nullptr;
    }
    ns::TextField* field() const { return tokens->textField(); }
    // The editor that the window shares among its text fields. Passing false asks for the existing
    // one without creating it.
    ns::TextView* editor() const { return window->fieldEditor(false, nullptr); }
    void type(const std::string& text)
    {
        // One key press per character, so the field sees as many changes as there are letters. The
        // key code is the same for all; the character string carries the text.
        for (char c : text)
            pressKey(0, std::string(1, c));
    }
    void pressDelete() { pressKey(ns::KeyCode::Delete, "\x7f"); }
    // The colour of the scroll view's border as drawn.
    std::string borderColour()
    {
        auto strokes = drawn<ns::DrawOp::StrokePath>(*scroll);
        // A missing border or colour gives an empty string, so a comparison fails instead of the
        // test crashing.
        return strokes.empty() || !strokes.front().color ? "" : strokes.front().color->hexString();
    }

    ns::Ref<Recorder> recorder;
    ns::Ref<KLTokenScrollView> scroll;
    ns::Ref<KLTokenView> tokens;
};

TEST_F(TokenViewTest, WithoutTokensTheInputFieldFillsTheFirstRow)
{
    EXPECT_EQ(tokens->rows(), 1u);
    // One row: 2 above, 25 for the row and 10 below make 37.
    EXPECT_EQ(tokens->frame(), ns::Rect(0, 0, kW, 37));
    const ns::Rect f = field()->frame();
    EXPECT_EQ(f.origin.x, 5);
    // Starting at 5 and 293 wide, the field ends at 298, which is 2 short of the right edge.
    EXPECT_EQ(f.size.width, kW - 7);
    // Centred in a band 30 high that starts at y = 2: a field 22 high would sit at 2 + 4 = 6.
    EXPECT_DOUBLE_EQ(f.origin.y, 2 + (30 - f.size.height) / 2);
    EXPECT_EQ(field()->focusRingType(), ns::FocusRingType::None);
    ASSERT_TRUE(field()->placeholderAttributedString());
    EXPECT_EQ(field()->placeholderAttributedString()->string(), KLTokenView::kPlaceholderKey);
}

TEST_F(TokenViewTest, TokensFollowEachOtherAndWrapOnlyPastTheRightEdge)
{
    add("Ann");
    add("Bob");
    tokens->reflect();
    ASSERT_EQ(tokens->arrangedItems().size(), 2u);
    // Token widths depend on the font, so they are measured here and the wrap widths below are
    // built from them.
    const double w1 = item(0)->frame().size.width;
    const double w2 = item(1)->frame().size.width;
    const double h = item(0)->frame().size.height;
    EXPECT_EQ(item(0)->frame().origin, ns::Point(5, 2 + (30 - h) / 2));
    EXPECT_EQ(item(1)->frame().origin.x, 5 + w1 + 2);

    // The second token fits exactly when x + w + 5 equals W; one point less
    // and it starts the next row. The input field then wraps too.
    struct Case {
        // How far the width is from the exact fit, with the second token's expected x and the row
        // count.
        double slack;
        double secondX;
        unsigned long rows;
    };
    for (const Case c : {Case{0, 5 + w1 + 2, 2}, Case{-1, 5, 3}}) {
        SCOPED_TRACE(c.slack);
        // With tokens 40 and 42 wide the exact fit is 5 + 40 + 2 + 42 + 5 = 94. At 94 the second
        // token stays at x = 47; at 93 it moves to x = 5 in the next row.
        const double width = 5 + w1 + 2 + w2 + 5 + c.slack;
        // The 2 points make up for what the scroll view's border takes, so that rows wrap at
        // exactly width.
        scroll->setFrameSize(ns::Size(width + 2, 120));
        tokens->reflect();
        EXPECT_EQ(item(1)->frame().origin.x, c.secondX);
        EXPECT_EQ(tokens->rows(), c.rows);
        // Each row after the first adds 25: two rows are 2 + 25 + 25 + 10 = 62 high, three are 87.
        EXPECT_EQ(tokens->frame().size.height, 2 + 25 * (c.rows - 1) + 25 + 10);
        EXPECT_EQ(field()->frame().origin.x, 5);
        EXPECT_EQ(field()->frame().size.width, width - 7);
    }
    // reflect() ran three times but only a changed count is reported, first 2 and then 3.
    EXPECT_EQ(recorder->rowChanges, (std::vector<unsigned long>{2, 3}));
}

TEST_F(TokenViewTest, ALongTitleIsCutSoThatItsTokenFitsARowAlone)
{
    add(std::string(200, 'x'));
    tokens->reflect();
    ASSERT_EQ(tokens->arrangedItems().size(), 1u);
    KLTokenItem* token = item(0);
    // The widest token is W - 10: at x = 5 it ends 5 points before W.
    EXPECT_EQ(token->frame().size.width, kW - 10);
    EXPECT_EQ(token->frame().origin.x, 5);
    // The token is 290 wide. Of that, 280 is shared by the remove mark and the text, and the other
    // 10 are left as margins.
    EXPECT_EQ(token->textField()->frame().size.width, kW - 20 - token->imageButton()->frame().size.width);
    EXPECT_EQ(token->textField()->lineBreakMode(), ns::LineBreakMode::TruncatingTail);

    // The remove mark is a square cross, inset by 5, two points wide.
    ns::Button* mark = token->imageButton();
    // The mark takes its side from the height of the text field, so both grow together with the
    // font.
    const double side = token->textField()->frame().size.height;
    EXPECT_EQ(mark->frame(), ns::Rect(5, 4, side, side));
    ASSERT_TRUE(mark->image());
    auto ops = mark->image()->recordedOps();
    ASSERT_TRUE(ops);
    std::vector<ns::Rect> lines;
    for (const auto& op : *ops)
        if (op.kind() == ns::DrawOp::Kind::StrokePath) {
            // std::get throws if the payload holds another type, so the kind is checked first.
            const auto& stroke = std::get<ns::DrawOp::StrokePath>(op.payload);
            EXPECT_EQ(stroke.line.width, 2);
            lines.push_back(stroke.path->bounds());
        }
    // The two diagonals of a square have the same bounds, hence two equal rectangles. With a side
    // of 18 each would be (5, 5, 8, 8).
    EXPECT_EQ(lines, (std::vector<ns::Rect>(2, ns::Rect(5, 5, side - 10, side - 10))));
    EXPECT_EQ(tokens->rows(), 2u);
    EXPECT_EQ(recorder->rowChanges, (std::vector<unsigned long>{2}));

    // Narrower than the token: it still stays at the start of the first row.
    scroll->setFrameSize(ns::Size(100, 120));
    tokens->reflect();
    // Wrapping it would not help, as no row is wide enough; it would only leave an empty row
    // above.
    EXPECT_EQ(token->frame().origin.x, 5);
    EXPECT_EQ(tokens->rows(), 2u);
    EXPECT_EQ(recorder->rowChanges.size(), 1u) << "the row count did not change";
}

TEST_F(TokenViewTest, OnlyACutTitleOffersItsWholeTextAsAToolTip)
{
    const std::string longName(200, 'x');
    add("Ann");
    add(longName);
    tokens->reflect();
    ASSERT_EQ(tokens->arrangedItems().size(), 2u);
    EXPECT_EQ(item(0)->textField()->expansionToolTip(), "");
    EXPECT_EQ(item(1)->textField()->expansionToolTip(), longName);
    // The token's own tool tip is left to its owner.
    EXPECT_EQ(item(1)->toolTip(), "");
}

TEST_F(TokenViewTest, OutsideAScrollViewNothingGetsANegativeSize)
{
    // Never placed in a scroll view, so there is no width to wrap at.
    auto loose = ns::make<KLTokenView>(ns::Rect());
    loose->initial();
    loose->arrangedObjects().push_back(ns::make<Person>("Ann"));
    loose->reflect();
    ASSERT_EQ(loose->arrangedItems().size(), 1u);
    EXPECT_GE(loose->arrangedItems()[0]->textField()->frame().size.width, 0);
    // Taking the usual 7 points off a width of 0 would give -7, so the width has to stop at 0.
    EXPECT_EQ(loose->textField()->frame().size.width, 0);
    EXPECT_EQ(loose->frame().size.width, 0);
    // The token takes the first row and the input field the second, even with no width to lay them
    // out in.
    EXPECT_EQ(loose->rows(), 2u);
}

TEST_F(TokenViewTest, ReflectKeepsTheTokensOfTheSameObjectsAndReplacesEqualCopies)
{
    auto ann = add("Ann");
    auto bob = add("Bob");
    auto cid = add("Cid");
    tokens->reflect();
    ASSERT_EQ(tokens->arrangedItems().size(), 3u);
    // Copying the references keeps dropped tokens alive, so the test can still ask whether they
    // have left the view.
    const std::vector<ns::Ref<KLTokenItem>> before = tokens->arrangedItems();

    std::erase(tokens->arrangedObjects(), ns::Ref<ns::Object>(bob));
    add("Dan");
    tokens->reflect();
    ASSERT_EQ(tokens->arrangedItems().size(), 3u);
    EXPECT_EQ(tokens->arrangedItems()[0], before[0]);
    // Cid's token moved from place 2 to place 1 but is the same object. Tokens are matched by the
    // object they stand for, not by position.
    EXPECT_EQ(tokens->arrangedItems()[1], before[2]);
    EXPECT_FALSE(before[1]->superview()) << "the stale token is gone from the view";
    EXPECT_EQ(item(2)->representedObject(), tokens->arrangedObjects()[2]);
    EXPECT_EQ(item(2)->superview(), tokens.get());

    // An equal but distinct object is a new token; the old one goes.
    tokens->arrangedObjects()[0] = ns::make<Person>("Ann");
    // Makes sure the two objects really are equal by name; otherwise the check below would not
    // show that tokens are matched by identity.
    ASSERT_TRUE(tokens->arrangedObjects()[0]->isEqual(ann.get()));
    tokens->reflect();
    ASSERT_EQ(tokens->arrangedItems().size(), 3u);
    EXPECT_NE(tokens->arrangedItems()[0], before[0]);
    EXPECT_EQ(tokens->arrangedItems()[0]->representedObject(), tokens->arrangedObjects()[0]);
    EXPECT_FALSE(before[0]->superview());
    EXPECT_EQ(tokens->arrangedItems()[1], before[2]);

    // Exactly one token per object is in the view.
    size_t shown = 0;
    // The input field is among the subviews as well, so only the tokens are counted; each
    // successful cast adds one.
    for (const auto& sub : tokens->subviews())
        shown += dynamic_cast<KLTokenItem*>(sub.get()) != nullptr;
    EXPECT_EQ(shown, 3u);
    EXPECT_TRUE(recorder->removed.empty()) << "changes by the owner are not reported back";
}

TEST_F(TokenViewTest, TheRemoveMarkRemovesItsTokenAndTellsTheDelegate)
{
    add("Ann");
    auto bob = add("Bob");
    tokens->reflect();
    ASSERT_EQ(tokens->arrangedItems().size(), 2u);
    // Holds on to the token so that its superview can be read after the view has let it go.
    ns::Ref<KLTokenItem> token = tokens->arrangedItems()[1];
    click(*token->imageButton());
    ASSERT_EQ(recorder->removed.size(), 1u);
    EXPECT_EQ(recorder->removed[0], ns::Ref<ns::Object>(bob));
    // The test does not call reflect() here: the click alone has to take the object out of the
    // list and the token out of the view.
    ASSERT_EQ(tokens->arrangedObjects().size(), 1u);
    EXPECT_EQ(tokens->arrangedItems().size(), 1u);
    EXPECT_FALSE(token->superview());
}

TEST_F(TokenViewTest, BackspaceInTheEmptyFieldRemovesTheLastTokenAndNeverReportsNothing)
{
    add("Ann");
    auto bob = add("Bob");
    tokens->reflect();
    click(*field());
    ASSERT_TRUE(field()->currentEditor());
    EXPECT_TRUE(scroll->isSelected());

    // With text, backspace edits the text.
    type("x");
    pressDelete();
    EXPECT_EQ(field()->stringValue(), "");
    EXPECT_TRUE(recorder->removed.empty());
    // Deleting the last character filters as well, with an empty string, so the delegate can show
    // everything again.
    EXPECT_EQ(recorder->filters, (std::vector<std::string>{"x", ""}));

    // The field is empty now, so the same key takes the last token instead: Bob first and then, on
    // the next press, Ann.
    pressDelete();
    ASSERT_EQ(recorder->removed.size(), 1u);
    EXPECT_EQ(recorder->removed[0], ns::Ref<ns::Object>(bob));
    pressDelete();
    EXPECT_EQ(recorder->removed.size(), 2u);
    EXPECT_TRUE(tokens->arrangedObjects().empty());
    EXPECT_TRUE(tokens->arrangedItems().empty());

    // No tokens: nothing to remove and nothing reported.
    pressDelete();
    // The recorder also keeps nulls, so a report without an object would have made this 3.
    EXPECT_EQ(recorder->removed.size(), 2u);
    EXPECT_EQ(field()->currentEditor(), editor()) << "the field keeps the focus";
}

TEST_F(TokenViewTest, TypingFiltersAndEndEditingEmptiesTheField)
{
    click(*field());
    type("jo");
    // Each key press sends the whole text of the field, not just the new letter.
    EXPECT_EQ(recorder->filters, (std::vector<std::string>{"j", "jo"}));
    tokens->endEditing();
    EXPECT_EQ(field()->stringValue(), "");
}

TEST_F(TokenViewTest, TheBorderIsBlueOnlyWhileTheInputFieldIsEdited)
{
    const std::string grey = NSColorFromHex(0xDCE0E7)->hexString();
    const std::string blue = ns::Color::srgb(0x2D / 255.0, 0x8C / 255.0, 1, 0.5)->hexString();
    EXPECT_EQ(borderColour(), grey);

    // Focus given by code has to turn the border blue just as a click does.
    tokens->selectInputTextField();
    EXPECT_TRUE(scroll->isSelected());
    EXPECT_EQ(borderColour(), blue);

    // Setting no first responder ends the edit, and the scroll view has to drop its selected state
    // with it.
    window->makeFirstResponder(nullptr);
    EXPECT_FALSE(scroll->isSelected());
    EXPECT_EQ(borderColour(), grey);

    // A click focuses the field; a second click leaves it focused.
    click(*field());
    click(*field());
    EXPECT_TRUE(scroll->isSelected());
    EXPECT_EQ(field()->currentEditor(), editor());
}

TEST_F(TokenViewTest, ManyTokensScrollSoThatTheInputFieldShows)
{
    scroll->setFrameSize(ns::Size(kW + 2, 60));
    for (int i = 0; i < 12; ++i)
        add("Person number " + std::to_string(i));
    tokens->reflect();
    // Makes sure there is something to scroll. Four rows are already 2 + 75 + 25 + 10 = 112 high,
    // against a scroll view of 60.
    ASSERT_GT(tokens->rows(), 3u);
    ns::ClipView* clip = scroll->contentView();
    // The view is scrolled to its very end: with a document 112 high and 58 visible, the origin
    // would be 112 - 58 = 54.
    EXPECT_EQ(clip->bounds().origin.y, tokens->frame().size.height - clip->bounds().size.height);
    const ns::Rect visible = scroll->documentVisibleRect();
    const ns::Rect input = field()->frame();
    EXPECT_GE(input.origin.y, visible.origin.y);
    EXPECT_LE(ns::maxY(input), ns::maxY(visible));
}

TEST_F(TokenViewTest, AFocusedTokenGoesWithDeleteOnlyUnderFullKeyboardAccess)
{
    add("Ann");
    tokens->reflect();
    ASSERT_FALSE(tokens->arrangedItems().empty());
    // Keeps the token alive for the checks, whatever the view does with its own reference.
    ns::Ref<KLTokenItem> token = tokens->arrangedItems()[0];
    const std::string normalFill = NSColorFromHex(0xCCDDFF)->hexString();
    const std::string highlightFill = NSColorFromHexWithAlpha(0x3787EB, 0.8)->hexString();
    EXPECT_EQ(token->fillColor()->hexString(), normalFill);

    // Off: a click toggles the selection but gives no focus, so Delete
    // does nothing.
    click(*token);
    EXPECT_TRUE(token->selected());
    EXPECT_NE(window->firstResponder(), token.get());
    // The token is selected but is not first responder, and the key follows the focus, so nothing
    // may be removed.
    pressDelete();
    EXPECT_TRUE(recorder->removed.empty());
    EXPECT_EQ(tokens->arrangedItems().size(), 1u);

    // On: the token takes the focus and shows it; Delete removes it.
    ns::Control::setFullKeyboardAccessEnabled(true);
    click(*token);
    EXPECT_EQ(window->firstResponder(), token.get());
    // The first click already left the token selected, so this part checks the focus and the
    // highlight that follows it, not the selection.
    EXPECT_TRUE(token->isHighlight());
    EXPECT_EQ(token->fillColor()->hexString(), highlightFill);
    EXPECT_EQ(token->textField()->textColor()->hexString(), ns::Color::white()->hexString());
    ASSERT_TRUE(token->imageButton()->image());
    // The mark shows its state through the image's tint, which is asserted to exist before its
    // colour is read.
    ASSERT_TRUE(token->imageButton()->image()->tintColor());
    EXPECT_EQ(token->imageButton()->image()->tintColor()->hexString(), ns::Color::white()->hexString());
    pressDelete();
    ASSERT_EQ(recorder->removed.size(), 1u);
    EXPECT_TRUE(tokens->arrangedItems().empty());
}

TEST_F(TokenViewTest, TheKeyWindowRingsAFocusedTokenAlongItsBounds)
{
    add("Ann");
    tokens->reflect();
    ASSERT_FALSE(tokens->arrangedItems().empty());
    ns::Ref<KLTokenItem> token = tokens->arrangedItems()[0];
    // Rings are recognised by this colour alone, so any stroke in it counts as one.
    const std::string ringColour = ns::Color::keyboardFocusIndicatorColor()->hexString();
    // The rings in the window's drawing, in window coordinates.
    auto rings = [&] {
        // Draws the whole window now, so the recorded operations reflect the current focus.
        window->display();
        std::vector<ns::Rect> found;
        ns::GraphicsContext* store = window->backingStore();
        if (!store)
            return found;
        for (const auto& op : store->flattenedOps())
            if (const auto* stroke = op.as<ns::DrawOp::StrokePath>();
                stroke && stroke->color && stroke->color->hexString() == ringColour)
                found.push_back(op.state.transform.transformRect(stroke->path->bounds()));
        // Each ring's bounds have been put through the transform recorded with the stroke, which
        // turns view coordinates into window coordinates.
        return found;
    };
    EXPECT_TRUE(rings().empty());

    // Without full keyboard access the click would not give the token the focus, and there would
    // be no ring to find.
    ns::Control::setFullKeyboardAccessEnabled(true);
    click(*token);
    ASSERT_EQ(window->firstResponder(), token.get());
    // A null target view means window coordinates, the same as those of the collected rings.
    // Comparing whole vectors also checks that there is exactly one.
    EXPECT_EQ(rings(), (std::vector<ns::Rect>{token->convertRectToView(token->bounds(), nullptr)}));

    // The input field shows its focus through the border, not a ring.
    window->makeFirstResponder(field());
    EXPECT_TRUE(rings().empty());
    EXPECT_TRUE(scroll->isSelected());
}

} // namespace
