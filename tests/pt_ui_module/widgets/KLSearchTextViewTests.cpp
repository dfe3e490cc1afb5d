// The token search view in a real window: token titles and sizes, the
// query between tokens, clicks that select a token or remove it through its
// cross (the owner's handler first, the text only when the view allows),
// the selection colouring, the placeholder, the inset, the border that
// follows the focus and the floating placeholder label.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLSearchScrollView.h"
#include "main_window/widgets/KLSearchTextView.h"
#include "main_window/widgets/KLTokenTextAttachmentCell.h"

#include "KCommonUI/KLUtil.h"

#include "ca/Layer.h"
#include "ca/TextLayer.h"

#include "ns/Appearance.h"
#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/ImageView.h"
#include "ns/ProcessInfo.h"
#include "ns/Screen.h"
#include "ns/TextStorage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Answers whether a change may happen and logs what the owner heard.
class Owner : public ns::Object, public ns::TextViewDelegate {
public:
    // The length is logged at the moment of the question, which lets a test see that the text has
    // not been touched yet. An entry reads like "should 0+1 'x' len 2": location, length,
    // replacement and the length of the whole text.
    bool textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range, const std::string& text) override
    {
        log.push_back("should " + std::to_string(range.location) + "+" + std::to_string(range.length) + " '" + text +
                      "' len " + std::to_string(view->length()));
        return allowChange;
    }
    void textDidChange(const ns::Notification&) override { log.push_back("changed"); }

    bool allowChange = true;
    std::vector<std::string> log;
};

// Shows a search text view in a real window with an owner as its delegate, and offers helpers that
// insert tokens, send input and read back what was drawn.
class SearchTextViewTest : public widgets_test::WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        owner = ns::make<Owner>();
        text = KLSearchTextView::createSearchTextView();
        // The creating function returns the text view already inside its scroll view, so the
        // scroll view is fetched from there. The test takes a reference of its own, because it
        // shows and removes the scroll view itself.
        scroll = ns::protect(text->enclosingScrollView());
        ASSERT_TRUE(scroll);
        show(scroll, ns::Rect(20, 20, 304, 40));
        // The scroll view is 4 points larger each way, which leaves 2 points on every side for the
        // border. The checks on width, inset and centring below build on 300 by 36.
        text->setFrame(ns::Rect(0, 0, 300, 36));
        text->setDelegate(owner.get());
    }
    void TearDown() override
    {
        // The system version is shared by the whole process, so a test that changed it must not
        // pass it on to the next one.
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        // The scroll view is missing if SetUp failed at its check, and TearDown still runs then.
        if (scroll)
            scroll->removeFromSuperview();
        text.reset();
        scroll.reset();
        // The owner goes last because the text view was given it only as a plain pointer.
        owner.reset();
        WidgetsTest::TearDown();
    }

    // Inserts a token at the caret (the owner replaces the query instead:
    // see TheOwnerReplacesTheQueryWithAToken).
    ns::Ref<KLTokenTextAttachmentCell> insertToken(const std::string& name, bool removable = true,
                                                   bool replaceQuery = false)
    {
        auto cell = ns::make<KLTokenTextAttachmentCell>();
        cell->setName(name);
        cell->setUserInfo(ns::Dict{{"jid", ns::Value(name + "@example.com")}});
        // A token without this handler still draws and can be selected, but its cross does not
        // remove it.
        if (removable)
            cell->setRemove([this](KLTokenTextAttachmentCell* removed) {
                // The text length is logged inside the handler to show whether the token was still
                // in the text when the owner was told.
                owner->log.push_back("remove " + removed->name() + " len " + std::to_string(text->length()));
            });
        auto attachment = ns::make<ns::TextAttachment>();
        attachment->setAttachmentCell(cell);
        // Either nothing is replaced, with an empty range at the caret, or the whole query around
        // the caret gives way to the token.
        const ns::Range range =
            replaceQuery ? text->inputNearFieldSelectionStringRange() : ns::Range{text->selectedRange().location, 0};
        ns::TextStorage& storage = text->textStorage();
        storage.replaceCharacters(range, *ns::AttributedString::withAttachment(attachment));
        // The storage is changed directly, so the caret is placed by hand. A token counts as one
        // character whatever its name, so the caret belongs at the start of the range plus 1.
        text->setSelectedRange(ns::Range{range.location + 1, 0});
        return cell;
    }
    void typeText(const std::string& typed)
    {
        // The text goes in one key press per character, through the same path as real typing, and
        // not through setString.
        for (char c : typed)
            pressKey(0, std::string(1, c));
    }
    // A press and release at a point of the text view.
    void clickAt(ns::Point inText)
    {
        // Press and release share one screen point, so the pair reads as a click and not as a
        // drag.
        const ns::Point p = text->convertPointToScreen(inText);
        app().postMouseEvent(ns::EventType::LeftMouseDown, p);
        app().postMouseEvent(ns::EventType::LeftMouseUp, p);
    }
    // The index counts characters of the text, not tokens: with "x" in front, the first token is
    // at 1.
    ns::Rect cellFrame(size_t index) { return text->cellFrameForCharacterAtIndex(index); }
    std::vector<std::string> fillColours(ns::View& view)
    {
        std::vector<std::string> colours;
        // A fill without a colour still yields an entry, so the list keeps one entry per fill.
        for (const auto& fill : drawn<ns::DrawOp::FillPath>(view))
            colours.push_back(fill.color ? fill.color->hexString() : "");
        return colours;
    }
    std::string borderColour()
    {
        // The first stroke of the scroll view is taken as its border, and an empty string means
        // that nothing was stroked.
        auto strokes = drawn<ns::DrawOp::StrokePath>(*scroll);
        return strokes.empty() || !strokes.front().color ? "" : strokes.front().color->hexString();
    }

    ns::Ref<Owner> owner;
    ns::Ref<KLSearchTextView> text;
    ns::Ref<KLSearchScrollView> scroll;
};

// The cell is tested on its own, without a window, since its title and size depend only on its
// name and the font.
TEST(TokenTextAttachmentCellTest, TitlesLongerThan29CharactersAreCutAndTheSizeIsKept)
{
    struct Case {
        std::string name;
        std::string title;
    };
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    // The limit counts UTF-16 units. Thirty letters become 28 and three dots. In the last case 27
    // + 2 + 2 = 31 units are too many, and a cut at 28 would split the emoji, so only the 27
    // letters before it stay.
    const Case cases[] = {
        {"", ""},
        {"Ann", "Ann"},
        {std::string(29, 'a'), std::string(29, 'a')},
        {std::string(30, 'a'), std::string(28, 'a') + "..."},
        // A character is never cut in half.
        {std::string(27, 'a') + emoji + "bc", std::string(27, 'a') + "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh cell, because a cell keeps the first size it has measured.
        auto cell = ns::make<KLTokenTextAttachmentCell>();
        cell->setName(c.name);
        EXPECT_EQ(cell->titleString(), c.title);
        const double width = ns::Font::systemFont(13)->widthOfString(c.title);
        // The size comes from the shortened title plus 36 points, rounded up to whole points, at a
        // fixed height of 25.
        EXPECT_EQ(cell->cellSize(), ns::Size(std::ceil(width + 36), 25));
        // Assistive tools get the full name even where the title on screen is cut.
        EXPECT_EQ(cell->accessibilityLabel(), c.name);
    }
    auto cell = ns::make<KLTokenTextAttachmentCell>();
    cell->setName("Ann");
    const ns::Size first = cell->cellSize();
    cell->setName("A much longer name than before");
    // The longer name does not change the size any more, so a cell must have its name before it is
    // measured or laid out for the first time.
    EXPECT_EQ(cell->cellSize(), first) << "measured once";
    EXPECT_EQ(cell->cellBaselineOffset(), ns::Point(0, -8));
}

// The query is what an owner would search for: the run of plain characters around the caret,
// bounded by tokens or by the ends of the text.
TEST_F(SearchTextViewTest, TheQueryIsTheTextBetweenTheTokensAroundTheCaret)
{
    EXPECT_EQ(text->inputNearFieldSelectionString(), "");
    EXPECT_EQ(text->inputNearFieldSelectionStringRange(), (ns::Range{0, 0}));
    EXPECT_FALSE(text->isContainAttatchment());

    // "ab" T "cd" T "ef"
    text->setString("ab");
    insertToken("Ann");
    text->insertText("cd");
    insertToken("Bob");
    text->insertText("ef");
    // Six letters and two tokens of one character each make 8. The tokens sit at 2 and 5.
    ASSERT_EQ(text->length(), 8u);
    EXPECT_TRUE(text->isContainAttatchment());
    struct Case {
        size_t caret;
        ns::Range range;
        const char* query;
    };
    // The caret stands between characters, so both sides of a token are tested: at 2 it is just
    // before the first token and belongs to "ab", at 3 it is just behind it and belongs to "cd".
    const Case cases[] = {
        {0, {0, 2}, "ab"}, {2, {0, 2}, "ab"}, {3, {3, 2}, "cd"}, {5, {3, 2}, "cd"}, {6, {6, 2}, "ef"}, {8, {6, 2}, "ef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caret);
        text->setSelectedRange(ns::Range{c.caret, 0});
        EXPECT_EQ(text->inputNearFieldSelectionStringRange(), c.range);
        EXPECT_EQ(text->inputNearFieldSelectionString(), c.query);
    }
}

TEST_F(SearchTextViewTest, TheOwnerReplacesTheQueryWithAToken)
{
    insertToken("Ann");
    text->insertText("bo");
    // The query "bo" at {1, 2} is replaced by a single token character, so the text shrinks from 3
    // to 2.
    auto cell = insertToken("Bob", true, true);
    ASSERT_EQ(text->length(), 2u);
    EXPECT_EQ(text->inputNearFieldSelectionString(), "");
    // An empty query still has a place: the range sits at the caret behind the last token and not
    // at 0, so a replacement would go in at the right spot.
    EXPECT_EQ(text->inputNearFieldSelectionStringRange(), (ns::Range{2, 0}));
    text->insertText("c");
    EXPECT_EQ(text->inputNearFieldSelectionString(), "c");
    EXPECT_EQ(cell->userInfo().at("jid").toString(), "Bob@example.com");
}

TEST_F(SearchTextViewTest, ClickingATokenSelectsItAndHighlightsItWhileTheWindowIsKey)
{
    window->makeFirstResponder(text.get());
    text->insertText("x");
    auto cell = insertToken("Ann");
    auto plain = insertToken("Bob", false);
    // The "x" is at 0, the removable token at 1 and the one without a handler at 2.
    ASSERT_EQ(text->length(), 3u);

    // Away from the cross: the token is selected.
    const ns::Rect frame = cellFrame(1);
    ASSERT_GT(frame.size.width, 0);
    clickAt(ns::Point(frame.origin.x + 12, ns::midY(frame)));
    EXPECT_EQ(text->selectedRange(), (ns::Range{1, 1}));
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_FALSE(plain->isHighlighted());
    const std::string blue = NSColorFromHex(0x3787EB)->hexString();
    std::vector<std::string> fills = fillColours(*text);
    // The blue is looked for among all fills, since the text view may draw other paths in the same
    // pass.
    EXPECT_NE(std::find(fills.begin(), fills.end(), blue), fills.end());
    // The token shows its selection through its own colour, so a selection rectangle from the base
    // class would paint a second highlight around it.
    EXPECT_TRUE(drawn<ns::DrawOp::FillRect>(*text).empty()) << "no selection highlight of the text view's own";

    // The cross of a token without a remove handler only selects it.
    const ns::Rect plainFrame = cellFrame(2);
    clickAt(ns::center(KLTokenTextAttachmentCell::removeAreaForFrame(plainFrame)));
    EXPECT_EQ(text->selectedRange(), (ns::Range{2, 1}));
    EXPECT_EQ(text->length(), 3u);
    EXPECT_TRUE(plain->isHighlighted());
    // The highlight follows the selection, so the token selected before has to lose it when
    // another one is clicked.
    EXPECT_FALSE(cell->isHighlighted());

    // In a window that is not key every token is grey.
    auto other = ns::make<ns::Window>(ns::Rect(700, 100, 100, 100), ns::WindowStyleMask::Titled);
    // Making another window key takes that state away from the test window. The selection stays as
    // it is, and only the colour drawn for it changes.
    other->makeKeyAndOrderFront();
    fills = fillColours(*text);
    const std::string grey = ns::Color::calibratedWhite(0.9)->hexString();
    // Both tokens count, the selected one included, so the selection is no longer visible in the
    // colour.
    EXPECT_EQ(std::count(fills.begin(), fills.end(), grey), 2);
    other->close();
}

TEST_F(SearchTextViewTest, TheCrossRemovesTheTokenAndTellsTheOwnerOnlyWhenTheTextViewAccepts)
{
    window->makeFirstResponder(text.get());
    insertToken("Ann");
    text->insertText("q");
    ASSERT_EQ(text->length(), 2u);
    // Building the text may already have left entries, and the log is compared as a whole below.
    owner->log.clear();

    owner->allowChange = false;
    clickAt(ns::center(KLTokenTextAttachmentCell::removeAreaForFrame(cellFrame(0))));
    // After a refusal the log holds the question alone, with no removal and no change. An owner
    // that dropped its item now would no longer match the tokens on screen.
    EXPECT_EQ(owner->log, (std::vector<std::string>{"should 0+1 '  ' len 2"}))
        << "refused: the owner keeps its item, since the token stays";
    EXPECT_EQ(text->length(), 2u);

    owner->log.clear();
    owner->allowChange = true;
    // The token's frame is fetched again for the second click instead of being kept from before,
    // because a layout in between may move it.
    clickAt(ns::center(KLTokenTextAttachmentCell::removeAreaForFrame(cellFrame(0))));
    // The order is part of the contract: first the question, then the remove handler while the
    // length is still 2, then the change notice. The handler can therefore still find its token in
    // the text.
    EXPECT_EQ(owner->log, (std::vector<std::string>{"should 0+1 '  ' len 2", "remove Ann len 2", "changed"}));
    // Only "q" is left, so the replacement named in the question does not stay behind in the text.
    EXPECT_EQ(text->string(), "q");
    EXPECT_FALSE(text->isContainAttatchment());
}

// The view colours selected plain text itself and leaves tokens out, because they show their
// selection on their own.
TEST_F(SearchTextViewTest, SelectedTextGetsALightBackgroundThatDependsOnTheFocus)
{
    text->setString("ab");
    insertToken("Ann");
    text->insertText("cd");
    const std::string active = NSColorFromHex(0xAFD7FF)->hexString();
    const std::string inactive = ns::Color::calibratedWhite(0.85)->hexString();

    window->makeFirstResponder(text.get());
    // In "ab", token, "cd" the range {1, 3} covers "b", the token at 2 and "c". The token splits
    // it into two runs, {1, 1} and {3, 1}.
    text->setSelectedRange(ns::Range{1, 3});
    const auto& backgrounds = text->selectionBackgrounds();
    ASSERT_EQ(backgrounds.size(), 2u);
    EXPECT_EQ(backgrounds[0].first, (ns::Range{1, 1}));
    EXPECT_EQ(backgrounds[1].first, (ns::Range{3, 1}));
    EXPECT_EQ(backgrounds[0].second->hexString(), active);
    std::vector<std::string> fills;
    for (const auto& fill : drawn<ns::DrawOp::FillPath>(*text))
        fills.push_back(fill.color->hexString());
    // There is one fill per run, and a token drawn in this colour would raise the count to 3.
    EXPECT_EQ(std::count(fills.begin(), fills.end(), active), 2);

    window->makeFirstResponder(nullptr);
    // The focus goes first and the selection is made afterwards, so the grey is the colour of a
    // selection made without the focus.
    text->setSelectedRange(ns::Range{0, 2});
    ASSERT_EQ(text->selectionBackgrounds().size(), 1u);
    EXPECT_EQ(text->selectionBackgrounds()[0].first, (ns::Range{0, 2}));
    EXPECT_EQ(text->selectionBackgrounds()[0].second->hexString(), inactive);

    text->setSelectedRange(ns::Range{4, 0});
    // A bare caret selects nothing, so no run from the earlier selection may be left over.
    EXPECT_TRUE(text->selectionBackgrounds().empty());
}

TEST_F(SearchTextViewTest, ThePlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    text->setSearchPlaceholderString("Search people");
    ASSERT_TRUE(text->searchPlaceholderAttributedString());
    EXPECT_EQ(text->searchPlaceholderAttributedString()->string(), "Search people");
    // The placeholder doubles as the spoken label while the text is empty, so assistive tools can
    // tell what the field is for.
    EXPECT_EQ(text->accessibilityLabel(), "Search people");
    // The call is made for its drawing pass alone and the result is dropped; showPlaceHolder is
    // read after the view has drawn itself.
    drawn<ns::DrawOp::Text>(*text);
    EXPECT_TRUE(text->showPlaceHolder());

    // A text of tokens only is not empty.
    insertToken("Ann");
    drawn<ns::DrawOp::Text>(*text);
    EXPECT_FALSE(text->showPlaceHolder());

    // Text the owner sets in code moves the spoken placeholder too.
    text->setString("carol");
    EXPECT_EQ(text->accessibilityLabel(), "");
    text->setString("");
    EXPECT_EQ(text->accessibilityLabel(), "Search people");
    // A second round of filling the view shows that the label goes on switching and was not simply
    // dropped once.
    text->setString("dave");
    EXPECT_EQ(text->accessibilityLabel(), "");

    text->setString("");
    text->setSearchPlaceholderString("");
    // An empty placeholder is the same as none: the styled version becomes null instead of an
    // empty string object, so callers have to check it before use.
    EXPECT_FALSE(text->searchPlaceholderAttributedString());
    EXPECT_EQ(text->accessibilityLabel(), "");
    drawn<ns::DrawOp::Text>(*text);
    EXPECT_FALSE(text->showPlaceHolder());

    auto styled = ns::AttributedString::create("Find", ns::Dict{});
    text->setSearchPlaceholderAttributedString(styled);
    // The plain and the styled placeholder mirror each other, so setting or clearing one through
    // its setter shows in the other.
    EXPECT_EQ(text->searchPlaceholderString(), "Find");
    text->setSearchPlaceholderAttributedString(nullptr);
    EXPECT_EQ(text->searchPlaceholderString(), "");
}

TEST_F(SearchTextViewTest, TheInsetLeavesRoomForTheIconAndCentresTheLine)
{
    // The inset centres one line in the 36 point height. With a line of 16 points, for example, it
    // would be (36 - 16) / 2 = 10, and any fraction is rounded up.
    const double centred = std::ceil((36 - ns::Font::systemFont(13)->lineHeight()) / 2);
    EXPECT_TRUE(text->needShowSearchIcon());
    // The text starts at 35 to stay clear of the icon, which begins at 16. Without the icon the
    // inset drops to 8.
    EXPECT_EQ(text->textContainerInset(), ns::Size(35, centred));
    EXPECT_EQ(text->searchIconImageView()->frame().origin.x, 16);

    text->setNeedShowSearchIcon(false);
    EXPECT_FALSE(text->needShowSearchIcon());
    EXPECT_EQ(text->textContainerInset(), ns::Size(8, centred));

    text->setUpdateTextContainerInset([](KLSearchTextView*) { return ns::Size(3, 4); });
    // The inset is worked out anew by this call. It then comes from the handler alone, and neither
    // the icon nor the centring adds to it.
    text->updateTextViewContainerInset();
    EXPECT_EQ(text->textContainerInset(), ns::Size(3, 4));
}

TEST_F(SearchTextViewTest, TheBorderAndTheOwnerFollowTheFocus)
{
    std::vector<bool> focus;
    text->setUpdateFirstResponse([&](bool on) { focus.push_back(on); });
    const std::string idle = NSColorFromHex(0xEBEEF4)->hexString();
    const std::string active = NSColorFromHex(0x0E71EB)->hexString();
    EXPECT_EQ(borderColour(), idle);

    // The focus comes from a real click here, so the path from the mouse to the border is covered
    // as well.
    clickAt(ns::Point(100, 10));
    EXPECT_EQ(window->firstResponder(), text.get());
    EXPECT_EQ(borderColour(), active);

    window->makeFirstResponder(nullptr);
    EXPECT_EQ(borderColour(), idle);
    // One report per change: drawing the border in between adds none.
    EXPECT_EQ(focus, (std::vector<bool>{true, false}));
    // The text view sits 2 points inside the frame.
    EXPECT_EQ(scroll->contentView()->frame(), ns::Rect(2, 2, 300, 36));
}

TEST_F(SearchTextViewTest, TheFloatingLabelNeedsANewEnoughSystemAndShowsWhileTyping)
{
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 11, 6});
    scroll->setHasFloatingPlaceHolder(true);
    // On the older system the request is dropped without an error, so a caller has to read the
    // property back to know whether it took effect.
    EXPECT_FALSE(scroll->hasFloatingPlaceHolder());

    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 7});
    // The request has to be made again, because the one refused above is not remembered.
    scroll->setHasFloatingPlaceHolder(true);
    ASSERT_TRUE(scroll->hasFloatingPlaceHolder());
    EXPECT_TRUE(scroll->wantsLayer());
    text->setSearchPlaceholderString("Add people");

    window->makeFirstResponder(text.get());
    typeText("jo");
    // The drawing pass brings the label up to date; its layers are read only after that.
    drawn<ns::DrawOp::StrokePath>(*scroll);
    ca::Layer* container = scroll->placeHolderContainerLayer();
    ASSERT_TRUE(container);
    ASSERT_TRUE(scroll->placeHolderTextLayer());
    EXPECT_EQ(scroll->placeHolderTextLayer()->string(), "Add people");
    EXPECT_EQ(scroll->placeHolderTextLayer()->fontSize(), 11);
    EXPECT_EQ(container->opacity(), 1);
    EXPECT_EQ(container->frame().origin, ns::Point(8, -6));
    // The label's origin lies 6 points above the frame's top edge, so clipping the scroll view to
    // its bounds would cut the label off.
    EXPECT_FALSE(scroll->layer()->masksToBounds());

    // An explicit label wins.
    scroll->setFloatingPlaceHolder("People");
    // The update is called by hand, so the new label can be checked without a drawing pass.
    scroll->updatePlaceHolderLayer();
    EXPECT_EQ(scroll->placeHolderTextLayer()->string(), "People");

    // Empty text: back to rest, invisible.
    text->setString("");
    scroll->updatePlaceHolderLayer();
    // The container is the pointer fetched before the text was emptied, so hiding the label means
    // making its layer transparent and not taking it away.
    EXPECT_EQ(container->opacity(), 0);
    EXPECT_EQ(container->frame().origin, ns::Point(10, scroll->bounds().origin.y));
}

TEST_F(SearchTextViewTest, TheTextViewGrowsWithItsTextWithinItsLimits)
{
    EXPECT_TRUE(text->isVerticallyResizable());
    EXPECT_TRUE(text->isHorizontallyResizable());
    EXPECT_EQ(scroll->verticalScrollElasticity(), ns::ScrollView::Elasticity::Automatic);
    // The height of the empty view is kept as the base for the growth and for the return to one
    // line further down.
    const double oneLine = text->frame().size.height;
    const ns::Size inset = text->textContainerInset();
    const double lineHeight = ns::Font::systemFont(13)->lineHeight();

    std::string words;
    // Forty words of 8 characters make 320 characters, far too many for one line of 300 points.
    for (int i = 0; i < 40; ++i)
        words += "someone ";
    text->setString(words);
    const double grown = text->frame().size.height;
    EXPECT_GE(grown, oneLine + 2 * lineHeight) << "three lines at least";
    EXPECT_EQ(text->frame().size.width, 300) << "the text wraps at the view's width";
    // Centred in what shows, so growing does not feed the inset.
    EXPECT_EQ(text->textContainerInset(), inset);
    window->makeFirstResponder(text.get());
    typeText("a");
    // Typing one character and deleting it leads back to the same text by way of real editing. Any
    // growth that fed on itself would show as a different height.
    pressKey(ns::KeyCode::Delete, "\x7f");
    EXPECT_EQ(text->string(), words);
    EXPECT_EQ(text->frame().size.height, grown);

    text->setMaxSize(ns::Size(1e7, 50));
    // The new limit takes effect at once, without a change of the text.
    EXPECT_EQ(text->frame().size.height, 50);
    // The upper limit is lifted again, so the return to one line below comes from the text and not
    // from the limit.
    text->setMaxSize(ns::Size(1e7, 1e7));
    text->setString("");
    EXPECT_EQ(text->frame().size.height, oneLine);
    text->setMinSize(ns::Size(320, 60));
    // The lower limit works on both sides: the width goes from 300 to 320 and the height to 60,
    // although the text is empty.
    EXPECT_EQ(text->frame().size, ns::Size(320, 60));
}

TEST_F(SearchTextViewTest, TheFloatingLabelIsSharpOnItsScreenAndTakesANewLook)
{
    // The screen gets its scale of 2 before the label's layers exist, and the label must take that
    // scale over or its text would look blurred.
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 2.0, "Main"}});
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 7});
    scroll->setHasFloatingPlaceHolder(true);
    text->setSearchPlaceholderString("Add people");
    window->makeFirstResponder(text.get());
    typeText("jo");
    scroll->updatePlaceHolderLayer();
    ca::Layer* container = scroll->placeHolderContainerLayer();
    ca::TextLayer* label = scroll->placeHolderTextLayer();
    ASSERT_TRUE(container);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->contentsScale(), 2);

    // The background is a colour that depends on the appearance. Resolving it for each of the two
    // looks gives the fixed values that the layers should hold.
    const auto background = ns::Color::windowBackgroundColor();
    const std::string light = background->resolved(*ns::Appearance::aqua())->hexString();
    const std::string dark = background->resolved(*ns::Appearance::darkAqua())->hexString();
    // If both looks gave the same colour, the checks below would pass without showing anything.
    ASSERT_NE(light, dark);
    ASSERT_TRUE(container->backgroundColor());
    EXPECT_EQ(container->backgroundColor()->hexString(), light);
    // Only the appearance changes here and no update is called by hand. A layer keeps the colour
    // it was given, so the view has to notice the new look and set both layers again.
    app().setAppearance(ns::Appearance::darkAqua());
    ASSERT_TRUE(container->backgroundColor());
    ASSERT_TRUE(label->backgroundColor());
    EXPECT_EQ(container->backgroundColor()->hexString(), dark);
    EXPECT_EQ(label->backgroundColor()->hexString(), dark);
}

} // namespace
