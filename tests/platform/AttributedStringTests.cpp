/*
 * Edits small attributed strings and checks the text, the runs of equal attributes and the change
 * reports that result. Most tests put one key, "k", on the text, edit it, and compare what runsOf
 * reads back or the value and range a lookup gives. Ranges are a location and a length in UTF-16
 * units. A handler set on the string hears of each lone edit, or once for a whole
 * beginEditing/endEditing group. The last tests cover values carried as attributes, then
 * measuring, and drawing recorded by a current GraphicsContext.
 */
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

using ns::Range;

// Runs as (text, value of key "k") pairs, for compact expectations.
std::vector<std::pair<std::string, std::string>> runsOf(const ns::AttributedString& s)
{
    // Runs are cut by the whole attribute dictionary, so two neighbours in the result may show the
    // same "k" when another key differs. Text without "k" shows as an empty string. The slice is
    // taken from the UTF-16 text because the ranges count its units.
    std::vector<std::pair<std::string, std::string>> out;
    s.enumerateAttributes({0, s.length()}, [&](const ns::Dict& attributes, Range r, bool&) {
        out.emplace_back(ns::str::fromUtf16(s.utf16().substr(r.location, r.length)),
                         ns::valueFor(attributes, "k").toString());
    });
    return out;
}

using Runs = std::vector<std::pair<std::string, std::string>>;

TEST(AttributedStringTest, RunsSplitAndCoalesce)
{
    ns::AttributedString s("abcdef", {{"k", "x"}});
    EXPECT_EQ(s.length(), 6u);
    // Range {2, 2} covers "cd", so the single run is cut in three.
    s.addAttribute("k", "y", {2, 2});
    EXPECT_EQ(runsOf(s), (Runs{{"ab", "x"}, {"cd", "y"}, {"ef", "x"}}));
    Range effective;
    EXPECT_EQ(ns::valueFor(s.attributesAt(3, &effective), "k"), ns::Value("y"));
    EXPECT_EQ(effective, (Range{2, 2}));
    // Putting "x" back makes all three dictionaries equal again, and they must merge into one run.
    s.addAttribute("k", "x", {2, 2});
    EXPECT_EQ(s.runCount(), 1u);
    // Index 6 is the length, one past the last character. The lookup answers with no attributes
    // and an empty range there instead of failing.
    EXPECT_TRUE(s.attributesAt(6, &effective).empty());
    EXPECT_EQ(effective, (Range{6, 0}));
}

TEST(AttributedStringTest, LookupsFollowEditsThatKeepTheNumberOfRuns)
{
    ns::AttributedString s("aaabbb", {{"k", "a"}});
    s.addAttribute("k", "b", {3, 3});
    EXPECT_EQ(ns::valueFor(s.attributesAt(4), "k"), ns::Value("b"));  // the run starts are built here
    // Grow the first run; the second now starts later.
    s.replaceCharacters({1, 0}, "aaaa");
    // The number of runs is 2 before and after the insertion, so it cannot reveal that the starts
    // moved. The second run now begins at 3 + 4 = 7; a start of 3 kept from the earlier lookup
    // would put index 6 in the wrong run.
    ASSERT_EQ(s.runCount(), 2u);
    Range effective;
    EXPECT_EQ(ns::valueFor(s.attributesAt(6, &effective), "k"), ns::Value("a"));
    EXPECT_EQ(effective, (Range{0, 7}));
    EXPECT_EQ(s.attributeAt("k", 7, &effective), ns::Value("b"));
    EXPECT_EQ(effective, (Range{7, 3}));
    // Units 5 and 6 come from the first run, 7 and 8 from the second, so the seam has to survive
    // in the substring.
    EXPECT_EQ(runsOf(*s.attributedSubstring({5, 4})), (Runs{{"aa", "a"}, {"bb", "b"}}));
}

// Lookups between edits keep only the run starts an edit left standing: a
// model of one value per character checks every lookup after random edits,
// appends at the end among them.
TEST(AttributedStringTest, LookupsAfterRandomEditsMatchAModelOfEveryCharacter)
{
    // A fixed seed gives the same edits on each run, so a reported step can be reproduced.
    std::mt19937 random(7);
    ns::AttributedString s;
    std::string model;  // the value of "k" at each character, one letter each
    // A failing ASSERT returns from this lambda only; the loop of edits goes on.
    const auto check = [&](int step) {
        ASSERT_EQ(s.length(), model.size()) << "step " << step;
        for (size_t i = 0; i < model.size(); ++i) {
            Range effective;
            ASSERT_EQ(s.attributeAt("k", i, &effective), ns::Value(std::string(1, model[i])))
                << "step " << step << " index " << i;
            // Only containment is checked here: the range must hold the index asked about,
            // whatever its extent.
            ASSERT_TRUE(effective.location <= i && i < effective.end()) << "step " << step;
        }
    };
    for (int step = 0; step < 400; ++step) {
        // With just three values, neighbours are often equal, so edits join runs as well as split
        // them.
        const std::string value(1, char('a' + random() % 3));
        // The position may be the very end of the text. The length is then cut to 0, which turns a
        // replacement into an insertion and gives addAttribute an empty range.
        const size_t at = model.empty() ? 0 : random() % (model.size() + 1);
        const size_t length = std::min<size_t>(random() % 4, model.size() - at);
        switch (random() % 4) {
        case 0:  // append with its own value
        case 1: {
            const size_t n = 1 + random() % 3;
            s.append(ns::AttributedString(std::string(n, 'x'), {{"k", value}}));
            model.append(n, value[0]);
            break;
        }
        case 2:  // replace a range with text of its own value
            s.replaceCharacters({at, length}, ns::AttributedString("yy", {{"k", value}}));
            model.replace(at, length, std::string(2, value[0]));
            break;
        default:  // set a value over a range
            s.addAttribute("k", value, {at, length});
            for (size_t i = at; i < at + length; ++i)
                model[i] = value[0];
            break;
        }
        // Three edits pass between checks with no lookup, so run starts have to stay right through
        // several changes in a row.
        if (step % 3 == 0)
            check(step);
    }
    check(400);
}

TEST(AttributedStringTest, EditsCoalesceRunsWhereTheyMeet)
{
    const ns::Dict x{{"k", "x"}};
    const ns::Dict y{{"k", "y"}};
    struct Case {
        const char* what;
        // The lambdas take auto&, and this signature fixes it to AttributedString. Those that
        // capture do so by reference, which works because x and y outlive the table.
        std::function<void(ns::AttributedString&)> edit;
        Runs expected;
    };
    // Each edit starts from "aabbccdd" with the values x, y, x, y on pairs of characters, so seams
    // lie at 2, 4 and 6. Each case makes one editing call, as the check for a single report needs.
    const Case cases[] = {
        {"deleting a run joins its neighbours", [](auto& s) { s.deleteCharacters({2, 2}); },
         {{"aacc", "x"}, {"dd", "y"}}},
        {"a replacement like its neighbours joins them",
         [&](auto& s) { s.replaceCharacters({2, 2}, ns::AttributedString("ZZ", x)); },
         {{"aaZZcc", "x"}, {"dd", "y"}}},
        {"restyling a run joins it to both sides", [&](auto& s) { s.setAttributes(y, {4, 2}); },
         {{"aa", "x"}, {"bbccdd", "y"}}},
        {"typed text over several runs takes the first one's", [](auto& s) { s.replaceCharacters({1, 5}, "Q"); },
         {{"aQ", "x"}, {"dd", "y"}}},
        {"inserting several runs keeps their seams",
         [&](auto& s) {
             // Position 4 is the seam between "bb" with y and "cc" with x. P has y and joins "bb";
             // R also has y but meets x, so it stays apart. Four runs plus three, less one joined,
             // makes six.
             s.insert(*ns::AttributedString::withRuns(u"PQR", {{1, y}, {1, x}, {1, y}}), 4);
         },
         {{"aa", "x"}, {"bbP", "y"}, {"Q", "x"}, {"R", "y"}, {"cc", "x"}, {"dd", "y"}}},
        {"a whole new text replaces every run",
         [&](auto& s) { s.setAttributedString(*ns::AttributedString::withRuns(u"uvw", {{1, y}, {2, y}})); },
         {{"uvw", "y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = ns::AttributedString::withRuns(u"aabbccdd", {{2, x}, {2, y}, {2, x}, {2, y}});
        std::vector<ns::TextEditInfo> edits;
        // The handler is set after the string is built, so it counts the case's own edit and
        // nothing earlier.
        s->setProcessEditingHandler([&](const ns::TextEditInfo& info) { edits.push_back(info); });
        c.edit(*s);
        EXPECT_EQ(runsOf(*s), c.expected);
        // The stored count is compared too, so runs left unjoined would show even if enumeration
        // merged them on the way out.
        EXPECT_EQ(s->runCount(), c.expected.size());
        EXPECT_EQ(edits.size(), 1u);
    }
}

TEST(AttributedStringTest, SettingTheWholeTextReportsOneEditOfAllOfIt)
{
    auto s = ns::AttributedString::create("old text", {{"k", "x"}});
    std::vector<ns::TextEditInfo> edits;
    s->setProcessEditingHandler([&](const ns::TextEditInfo& info) { edits.push_back(info); });
    s->setAttributedString(ns::AttributedString("new", {{"k", "y"}}));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].editedMask, ns::TextStorageEditedCharacters | ns::TextStorageEditedAttributes);
    // The range is in terms of the new text, 3 units long, while the change in length is 3 - 8 =
    // -5.
    EXPECT_EQ(edits[0].editedRange, (Range{0, 3}));
    EXPECT_EQ(edits[0].changeInLength, -5);
    EXPECT_EQ(runsOf(*s), (Runs{{"new", "y"}}));
    // Source and target are one object here, so clearing the old content before reading the new
    // would lose the text.
    s->setAttributedString(*s);  // itself: unchanged
    EXPECT_EQ(runsOf(*s), (Runs{{"new", "y"}}));
}

TEST(AttributedStringTest, AttributeRangesAreTheLongest)
{
    ns::AttributedString s("abcdef", {{"k", "x"}});
    s.addAttribute("other", 1, {1, 2});  // splits runs without changing "k"
    EXPECT_EQ(s.runCount(), 3u);
    Range effective;
    // The dictionaries form three runs, "a", "bc" and "def", but attributeAt looks at one key and
    // extends across neighbours where its value is equal. For "k" that is the whole text.
    EXPECT_EQ(s.attributeAt("k", 4, &effective), ns::Value("x"));
    EXPECT_EQ(effective, (Range{0, 6}));
    // A missing key gives an empty value, and the range is then the longest stretch without the
    // key.
    EXPECT_EQ(s.attributeAt("other", 0, &effective), ns::Value());
    EXPECT_EQ(effective, (Range{0, 1}));

    std::vector<std::pair<Range, ns::Value>> seen;
    // Stretches that lack the key are reported as well, with an empty value, so the ranges cover
    // the text without gaps.
    s.enumerateAttribute("other", {0, 6}, [&](const ns::Value& v, Range r, bool&) { seen.emplace_back(r, v); });
    EXPECT_EQ(seen, (std::vector<std::pair<Range, ns::Value>>{{{0, 1}, {}}, {{1, 2}, 1}, {{3, 3}, {}}}));

    int calls = 0;
    // The run "bc" is {1, 2}; starting at 2 clips it to {2, 1}, and the excess length is cut to
    // the text. Setting stop ends the walk before "def" is reached.
    s.enumerateAttributes({2, 100}, [&](const ns::Dict&, Range r, bool& stop) {
        EXPECT_EQ(r, (Range{2, 1}));
        ++calls;
        stop = true;
    });
    EXPECT_EQ(calls, 1);
}

TEST(AttributedStringTest, SetRemoveAndClamp)
{
    ns::AttributedString s("abcdefghij", {{"k", "x"}, {"keep", 1}});
    // setAttributes replaces the whole dictionary, so "keep" goes as well, whereas addAttribute
    // changes its one key and leaves the others.
    s.setAttributes({{"k", "z"}}, {0, 3});
    EXPECT_FALSE(s.attributesAt(0).count("keep"));
    s.removeAttribute("keep", {5, 2});
    EXPECT_FALSE(s.attributesAt(5).count("keep"));
    EXPECT_TRUE(s.attributesAt(7).count("keep"));
    s.addAttribute("k", "end", {8, 100});  // clamped to the text
    // "de", "fg" and "h" all show x yet stay separate runs, because "fg" has lost "keep".
    EXPECT_EQ(runsOf(s), (Runs{{"abc", "z"}, {"de", "x"}, {"fg", "x"}, {"h", "x"}, {"ij", "end"}}));
    EXPECT_EQ(s.attributeAt("k", 9), ns::Value("end"));
    // A range starting beyond the 10 characters has nothing left after clamping, so the call
    // changes nothing.
    s.addAttribute("k", "never", {50, 5});
    EXPECT_EQ(s.attributeAt("k", 9), ns::Value("end"));
}

TEST(AttributedStringTest, ReplacedCharactersInheritAttributes)
{
    ns::AttributedString s("abc", {{"k", "x"}});
    s.addAttribute("k", "y", {1, 1});
    s.replaceCharacters({1, 1}, "BB");  // takes the first replaced character's
    EXPECT_EQ(runsOf(s), (Runs{{"a", "x"}, {"BB", "y"}, {"c", "x"}}));
    s.replaceCharacters({3, 0}, "_");  // empty range: the character before it
    EXPECT_EQ(runsOf(s), (Runs{{"a", "x"}, {"BB_", "y"}, {"c", "x"}}));
    s.replaceCharacters({0, 0}, "^");  // at the start: the one after it
    EXPECT_EQ(runsOf(s), (Runs{{"^a", "x"}, {"BB_", "y"}, {"c", "x"}}));
    // Appended plain text takes the attributes of the last character, here "c", and joins its run.
    s.appendString("!");
    EXPECT_EQ(runsOf(s).back(), (std::pair<std::string, std::string>{"c!", "x"}));

    ns::AttributedString other("OO", {{"k", "o"}});
    s.replaceCharacters({1, 1}, other);  // attributed text keeps its own
    EXPECT_EQ(s.string(), "^OOBB_c!");
    EXPECT_EQ(s.attributeAt("k", 1), ns::Value("o"));
    s.insert(other, 0);
    s.append(other);
    // The insertion and the append make "OO^OOBB_c!OO"; removing two units at 2 takes out "^O".
    s.deleteCharacters({2, 2});
    EXPECT_EQ(s.string(), "OOOBB_c!OO");
    s.setAttributedString(other);
    EXPECT_TRUE(s.isEqual(&other));
    s.append(s);  // appending itself is safe
    EXPECT_EQ(s.string(), "OOOO");
}

TEST(AttributedStringTest, IndicesCountUtf16Units)
{
    // The four escaped bytes are one character that needs two UTF-16 units, so the length is 1 + 2
    // + 1. The literal is split before "b" because b is a hex digit and would be read as part of
    // the last escape.
    ns::AttributedString s("a\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(s.length(), 4u);
    s.addAttribute("k", "emoji", {1, 2});
    EXPECT_EQ(runsOf(s), (Runs{{"a", ""}, {"\xF0\x9F\x98\x80", "emoji"}, {"b", ""}}));
    EXPECT_EQ(s.attributedSubstring({1, 3})->string(), "\xF0\x9F\x98\x80" "b");
    // Indices in a substring start again at 0, so the emoji moves from 1 to 0.
    EXPECT_EQ(s.attributedSubstring({1, 3})->attributeAt("k", 0), ns::Value("emoji"));
}

TEST(AttributedStringTest, EditsAreBatchedUntilTheOutermostEnd)
{
    auto s = ns::AttributedString::create("hello world");
    std::vector<ns::TextEditInfo> seen;
    s->setProcessEditingHandler([&](const ns::TextEditInfo& info) { seen.push_back(info); });

    // Outside a group, one edit is reported at once.
    s->addAttribute("k", 1, {0, 1});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].editedMask, ns::TextStorageEditedAttributes);
    EXPECT_EQ(seen[0].editedRange, (Range{0, 1}));
    EXPECT_EQ(seen[0].changeInLength, 0);

    seen.clear();
    s->beginEditing();
    s->replaceCharacters({0, 5}, "hi");    // "hi world"
    s->beginEditing();
    s->addAttribute("k", 2, {3, 5});       // "world"
    s->endEditing();
    EXPECT_TRUE(seen.empty());
    s->endEditing();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].editedMask, ns::TextStorageEditedAttributes | ns::TextStorageEditedCharacters);
    // The first edit leaves {0, 2} and the second touches {3, 5}. The report is the smallest range
    // around both, so it takes in the untouched space at 2.
    EXPECT_EQ(seen[0].editedRange, (Range{0, 8}));
    EXPECT_EQ(seen[0].changeInLength, -3);

    // A later edit before an earlier one shifts it.
    seen.clear();
    s->setAttributedString(*ns::AttributedString::create("abcdef"));
    // Setting the text is an edit of its own and is reported, so it is discarded before the group
    // begins.
    seen.clear();
    s->beginEditing();
    s->replaceCharacters({4, 1}, "XY");  // abcdXYf
    s->replaceCharacters({0, 0}, "Z");   // ZabcdXYf
    s->endEditing();
    ASSERT_EQ(seen.size(), 1u);
    // The first edit covers {4, 2}; inserting "Z" in front moves that to {5, 2}. Joined with {0,
    // 1} it gives {0, 7}, and each edit adds one unit.
    EXPECT_EQ(seen[0].editedRange, (Range{0, 7}));
    EXPECT_EQ(seen[0].changeInLength, 2);

    seen.clear();
    s->endEditing();  // unbalanced: nothing
    s->beginEditing();
    s->endEditing();  // no change: no call
    EXPECT_TRUE(seen.empty());
}

TEST(AttributedStringTest, EqualityComparesTextAndAttributesByValue)
{
    ns::AttributedString a("hi", {{ns::FontAttributeName, ns::Font::systemFont(13)}});
    // The font is asked for separately, so a and b must come out equal whether or not both hold
    // the same font object.
    ns::AttributedString b("hi", {{ns::FontAttributeName, ns::Font::systemFont(13)}});
    ns::AttributedString c("hi", {{ns::FontAttributeName, ns::Font::systemFont(14)}});
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_FALSE(a.isEqual(ns::AttributedString::create("ho").get()));
    EXPECT_TRUE(a.copy()->isEqual(&a));
}

TEST(AttributedStringTest, ParagraphStylesAreIndependentCopies)
{
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Center;
    style->lineBreakMode = ns::LineBreakMode::TruncatingMiddle;
    // Each call to defaultStyle has to give a fresh object, or the centring set above would leak
    // into the default.
    EXPECT_EQ(ns::ParagraphStyle::defaultStyle()->alignment, ns::TextAlignment::Natural);
    // The numeric values are pinned, so reordering the enumerators fails here.
    EXPECT_EQ(int(ns::LineBreakMode::TruncatingTail), 4);
    EXPECT_EQ(int(ns::TextAlignment::Center), 2);
    auto copy = style->copy();
    EXPECT_TRUE(copy->isEqual(style.get()));
    copy->lineSpacing = 3;
    EXPECT_FALSE(copy->isEqual(style.get()));
}

TEST(AttributedStringTest, AttachmentsSizeAndCells)
{
    class FixedCell : public ns::TextAttachmentCell {
    public:
        ns::Size cellSize() const override { return {40, 18}; }
    };
    // Sources of size are added one by one and none is removed, which shows their precedence:
    // bounds win over the cell, the cell over the image, and with none of them the size is zero.
    auto attachment = ns::make<ns::TextAttachment>();
    EXPECT_EQ(attachment->displaySize(), (ns::Size{0, 0}));
    attachment->setImage(ns::make<ns::Image>(ns::Size{10, 10}));
    EXPECT_EQ(attachment->displaySize(), (ns::Size{10, 10}));
    auto cell = ns::make<FixedCell>();
    attachment->setAttachmentCell(cell);
    // Setting the cell also gives it a link back to its attachment.
    EXPECT_EQ(cell->attachment(), attachment);
    EXPECT_EQ(attachment->displaySize(), (ns::Size{40, 18}));
    attachment->setBounds(ns::Rect(0, -2, 5, 5));
    EXPECT_EQ(attachment->displaySize(), (ns::Size{5, 5}));

    auto text = ns::AttributedString::withAttachment(attachment);
    EXPECT_EQ(text->utf16(), std::u16string(1, ns::AttachmentCharacter));
    EXPECT_EQ(text->attributeAt(ns::AttachmentAttributeName, 0).objectAs<ns::TextAttachment>(), attachment);
}

TEST(AttributedStringTest, MeasuresAndDrawsIntoTheCurrentContext)
{
    auto font = ns::Font::systemFont(10);
    auto style = ns::ParagraphStyle::defaultStyle();
    style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    auto text = ns::AttributedString::create(
        "aaa bbb ccc", {{ns::FontAttributeName, font}, {ns::ForegroundColorAttributeName, ns::Color::fromHex(0x747487)}});
    EXPECT_EQ(text->size(), (ns::Size{51, 12}));
    // A width of 35 wraps the text into two lines of 12, hence 24. The result has the width of the
    // widest line, 33, not the width offered, and a height of 0 does not limit it.
    EXPECT_EQ(text->boundingRect({35, 0}, ns::StringDrawingUsesLineFragmentOrigin), ns::Rect(0, 0, 33, 24));
    EXPECT_EQ(text->boundingRect({35, 0}, 0), ns::Rect(0, 0, 51, 12));  // one line without the option
    text->addAttribute(ns::ParagraphStyleAttributeName, style, {0, text->length()});
    // Truncating keeps the text to a single line, so the height falls back to 12 at the same width
    // limit.
    EXPECT_EQ(text->boundingRect({35, 0}, ns::StringDrawingUsesLineFragmentOrigin), ns::Rect(0, 0, 33, 12));

    auto context = ns::GraphicsContext::create();
    // The drawing calls take no context; they record into the one this scope makes current.
    ns::GraphicsContext::Scope scope(context);
    text->drawInRect(ns::Rect(4, 2, 35, 17));
    text->drawWithRect(ns::Rect(0, 0, 10, 10), ns::StringDrawingUsesLineFragmentOrigin | ns::StringDrawingTruncatesLastVisibleLine);
    ns::AttributedString("plain").drawAtPoint({1, 2});
    ASSERT_EQ(context->ops().size(), 3u);
    const auto texts = context->payloadsOf<ns::DrawOp::Text>();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[0].inRect);
    EXPECT_EQ(context->ops()[0].describe(), "text \"aaa bbb ccc\" in {{4, 2}, {35, 17}} font=.SystemUIFont 10 color=#747487");
    // The two option flags passed to drawWithRect are recorded together as one mask.
    EXPECT_EQ(texts[1].options, 33u);
    // The text has no attributes, so the description shows the default font and colour.
    EXPECT_EQ(context->ops()[2].describe(), "text \"plain\" at {1, 2} font=Helvetica 12 color=#000000");
}

} // namespace
