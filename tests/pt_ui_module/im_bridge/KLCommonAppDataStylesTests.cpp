// Card text styles and the rendering of formatted runs, with runs and items
// from the simulated core's card templates: paragraph styles, fonts and
// colours, the segments of quoted and unquoted runs, each run's attributes
// and the joined string.
#include "pt_ui_module/im_bridge/CommonAppCardFixture.h"

#include "im_bridge/app_cards/KLPTCommonAppActionCell.h"
#include "utility/KXPTUtilHelper.h"

#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/String.h"
#include "ns/TextTable.h"
#include "ns/View.h"
#include "rnx/AppContext.h"

namespace ptuitest {
namespace {

namespace cardkeys = KLCommonAppKeys;
namespace type = KLCommonAppItemType;

// A segment reduced to its text and quote flag, so that whole lists can be compared with ==.
struct Segment {
    std::string text;
    bool quoted;
    bool operator==(const Segment&) const = default;
};

std::vector<Segment> segmentsOf(const ns::Array& array)
{
    std::vector<Segment> out;
    for (const ns::Value& value : array) {
        const ns::Dict& d = value.dictValue();
        auto text = d.at(cardkeys::kString).objectAs<ns::AttributedString>();
        out.push_back({text ? text->string() : "<none>", d.at(cardkeys::kIsQuote).toBool()});
    }
    return out;
}

// Spells out U+2028 and U+2029, which would be invisible in a failure message. A quoted "A"
// followed by a plain "B" prints as "[A<PS> quoted] [B<PS>] ".
std::string describe(const std::vector<Segment>& segments)
{
    std::string out;
    for (const Segment& s : segments)
        out += "[" + ns::str::replaceAll(ns::str::replaceAll(s.text, "\u2028", "<LS>"), "\u2029", "<PS>") +
               (s.quoted ? " quoted] " : "] ");
    return out;
}

// Gives "none" where no colour is set, so a missing attribute fails as a readable difference and
// not as a null access.
std::string colorAt(const ns::AttributedString& text, size_t index)
{
    auto color = text.attributeAt(ns::ForegroundColorAttributeName, index).objectAs<ns::Color>();
    return color ? color->hexString() : "none";
}

} // namespace

class CardRenderTest : public CommonAppCardTest {
protected:
    // The runs of a message element's "runs", rendered as the message's.
    ns::Array render(const std::string& runs, ns::Ref<KLCommonAppData>* keep = nullptr)
    {
        // The runs take the whole way through the template parser and the model, so they arrive as
        // the card's own items. The model stays in model_ because tests read its flags and style
        // the segments with it afterwards.
        model_ = buildElement(R"({"kind": 1, "text": "t", "runs": )" + runs + "}");
        if (keep)
            *keep = model_;
        // The element built above is the body's single item. Its run array is dereferenced
        // unchecked, which holds even for "[]", as the case without runs shows.
        auto item = std::dynamic_pointer_cast<KLCommonAppMessageItem>(model_->bodyItems.at(0));
        return model_->constructMarkdownStringArrayWithArray(*item->markedTextArray, item.get());
    }
    // Needs at least one segment. Rendering without runs still returns one, holding just the
    // separator.
    ns::Ref<ns::AttributedString> first(const ns::Array& segments)
    {
        return segments.at(0).dictValue().at(cardkeys::kString).objectAs<ns::AttributedString>();
    }
    ns::Ref<KLCommonAppData> model_;
};

namespace {

TEST_F(CardRenderTest, QuoteSegmentsOfTheSixSequences)
{
    struct Case {
        const char* name;
        const char* runs;
        std::vector<Segment> segments;
    };
    // Every segment ends with U+2029. A line break between two quoted runs stays inside the quote,
    // but before a plain run it closes the quote. A quoted run that starts mid-line pulls the text
    // before it into the quote: "A", quoted "Q", "B" give "AQ" quoted and then "B" plain. After a
    // line break the earlier text keeps its own plain segment. An empty run is skipped along with
    // its quote flag, so it opens no quote.
    const Case cases[] = {
        {"quoted then plain", R"([{"text": "A", "quotes": 1}, {"text": "B"}])", {{"A\u2029", true}, {"B\u2029", false}}},
        {"a lone line break inside a quote", R"([{"text": "A", "quotes": 1}, {"text": "\u2028"}, {"text": "C", "quotes": 1}])",
         {{"A\u2028C\u2029", true}}},
        {"a quote ends after its line break",
         R"([{"text": "A", "quotes": 1}, {"text": "\u2028"}, {"text": "B"}])",
         {{"A\u2028\u2029", true}, {"B\u2029", false}}},
        {"a quote after a line ending in a line break",
         R"([{"text": "A"}, {"text": "\u2028"}, {"text": "Q", "quotes": 1}])",
         {{"A\u2028\u2029", false}, {"Q\u2029", true}}},
        {"a quote in the middle of a line", R"([{"text": "A"}, {"text": "Q", "quotes": 1}, {"text": "B"}])",
         {{"AQ\u2029", true}, {"B\u2029", false}}},
        {"no runs", "[]", {{"\u2029", false}}},
        {"empty runs change nothing", R"([{"text": "", "quotes": 1}, {"text": "B"}])", {{"B\u2029", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto segments = segmentsOf(render(c.runs));
        EXPECT_EQ(segments, c.segments) << describe(segments);
    }
}

TEST_F(CardRenderTest, MentionsConcatAndMonospaceSpaces)
{
    struct Case {
        const char* runs;
        const char* text;
    };
    // A mention, a mention of all and a linked JID each get an "@" in front, which concat
    // suppresses. A monospace run gets a space on both sides, even at the start or end of the
    // line, and those spaces go outside the "@": " @Ann ".
    const Case cases[] = {
        {R"([{"text": "Ann", "mentionJID": "ann@x"}])", "@Ann\u2029"},
        {R"([{"text": "Ann", "mentionJID": "ann@x", "concat": 1}])", "Ann\u2029"},
        {R"([{"text": "all", "mentionAll": 1}])", "@all\u2029"},
        {R"([{"text": "Bo", "linkToJid": "bo@x"}])", "@Bo\u2029"},
        {R"([{"text": "a"}, {"text": "b", "monospace": 1}])", "a b \u2029"},
        {R"([{"text": "a", "monospace": 1}, {"text": "b"}])", " a b\u2029"},
        {R"([{"text": "Ann", "mentionJID": "ann@x", "monospace": 1}])", " @Ann \u2029"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        const auto segments = segmentsOf(render(c.runs));
        // Nothing is quoted in these rows, so all runs are joined into one segment.
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(segments[0].text, c.text);
    }
    // The added spaces stay outside the styled range.
    auto text = first(render(R"([{"text": "a"}, {"text": "b", "monospace": 1}])"));
    // In "a b " with its separator, 1 and 3 are the added spaces and 2 is the run itself. Only the
    // run has a font and the monospace mark.
    EXPECT_TRUE(text->attributeAt(ns::FontAttributeName, 1).isNil());
    EXPECT_TRUE(text->attributeAt(cardkeys::kMonospaceKey, 2).toBool());
    EXPECT_TRUE(text->attributeAt(ns::FontAttributeName, 3).isNil());
    auto font = text->attributeAt(ns::FontAttributeName, 2).objectAs<ns::Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->familyName(), "Menlo");
    // Rendering also sets this flag on the model as a whole, besides the mark on the characters.
    EXPECT_TRUE(model_->hasMonospace());
}

TEST_F(CardRenderTest, LinksMailPhonesAndUnsafeSchemes)
{
    // The expected texts use "" for an attribute that is absent, since reading a missing one as a
    // string gives the empty string. Rows that leave out webServer run with the built-in address.
    struct Case {
        const char* run;
        const char* link;     // "" for none
        const char* toolTip;  // "" for none
        const char* color;
        const char* phone;    // "" for none
        // The service's web address ("" for the built-in https one).
        const char* webServer = "";
    };
    // Served over plain http, this address lets http links to its own host through; http links to
    // other hosts stay refused even then.
    const char* onPremises = "http://meet.onprem.example";
    // The link is the encoded address while the tooltip shows it as written, and a mail tooltip
    // leaves out "mailto:". A hyperlink wins over a phone number, even when it is refused: the
    // file row ends up as plain text without the number. A phone run on its own has no link
    // attribute, just the number, its tooltip and another blue.
    const Case cases[] = {
        {R"({"text": "doc", "hyperlink": "https://d.example/a b"})", "https://d.example/a%20b", "https://d.example/a b",
         "#0000FF", ""},
        // Plain http only for the service's pages, when it is served so.
        {R"({"text": "old", "hyperlink": "http://d.example/"})", "", "", "#232333", ""},
        {R"({"text": "own", "hyperlink": "http://kelo.example/j/1"})", "", "", "#232333", ""},
        {R"({"text": "own", "hyperlink": "http://meet.onprem.example/j/1"})", "http://meet.onprem.example/j/1",
         "http://meet.onprem.example/j/1", "#0000FF", "", onPremises},
        {R"({"text": "old", "hyperlink": "http://d.example/"})", "", "", "#232333", "", onPremises},
        {R"({"text": "doc", "hyperlink": "https://d.example/"})", "https://d.example/", "https://d.example/", "#0000FF",
         "", onPremises},
        {R"({"text": "mail", "mailto": "ann@corvane.example"})", "mailto:ann@corvane.example", "ann@corvane.example",
         "#0000FF", ""},
        {R"({"text": "both", "hyperlink": "https://d.example", "sip": "+15550100"})", "https://d.example",
         "https://d.example", "#0000FF", ""},
        {R"({"text": "call", "sip": "+15550100"})", "", "+15550100", "#0C63CE", "+15550100"},
        {R"({"text": "file", "hyperlink": "file:///etc/passwd", "sip": "+15550100"})", "", "", "#232333", ""},
        {R"x({"text": "js", "hyperlink": "javascript:alert(1)"})x", "", "", "#232333", ""},
        {R"({"text": "app", "hyperlink": "corvane://join?confno=1"})", "", "", "#232333", ""},
        {R"({"text": "bad", "mailto": "a b@x"})", "", "", "#232333", ""},
    };
    auto& context = *Rnx::CAppContextImp::GetImp();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.run) + " " + c.webServer);
        // The address is read while rendering, so it must be set before render().
        context.SetString(KXPTUtilKeys::kWebServer, c.webServer, KXPTUtilKeys::kSettingsSection);
        auto text = first(render(std::string("[") + c.run + "]"));
        // The setting lives in a context shared beyond this row, so it is put back right after
        // rendering and before any check; otherwise the on-premises address would leak into later
        // rows and tests.
        context.SetString(KXPTUtilKeys::kWebServer, "", KXPTUtilKeys::kSettingsSection);
        EXPECT_EQ(text->attributeAt(ns::LinkAttributeName, 0).toString(), c.link);
        EXPECT_EQ(text->attributeAt(ns::ToolTipAttributeName, 0).toString(), c.toolTip);
        EXPECT_EQ(colorAt(*text, 0), c.color);
        EXPECT_EQ(text->attributeAt(cardkeys::kPhoneNumber, 0).toString(), c.phone);
        if (*c.link) {
            // A link states "no underline" explicitly and carries an underline colour as well, so
            // both attributes have to be present.
            EXPECT_EQ(text->attributeAt(ns::UnderlineStyleAttributeName, 0).toInt64(), ns::UnderlineStyleNone);
            EXPECT_TRUE(text->attributeAt(ns::UnderlineColorAttributeName, 0).objectAs<ns::Color>());
        }
        if (*c.phone) {
            // Without a link attribute the phone run needs its pointing hand set as an attribute
            // of its own.
            EXPECT_EQ(text->attributeAt(ns::CursorAttributeName, 0).toInt64(), int64_t(ns::CursorKind::PointingHand));
        }
    }
}

TEST_F(CardRenderTest, MentionColoursHighlightAndProfiles)
{
    // Makes ann@x a buddy the core knows. That is what separates her from zed@x below, whose
    // linked name gets no profile.
    fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
    const std::string me = simcore::SimMessenger::kDemoJid;
    struct Case {
        std::string run;
        const char* color;
        bool beMentioned;
        const char* mentionKey;
        bool profile;
    };
    // Being the one mentioned, alone or through "all", gives white text and the mentioned mark; a
    // mention of someone else is blue. When a run has both mentionAll and a JID, the key is that
    // of "all". A linked JID is also white and marked but has no mention key, and it carries a
    // profile just for a known buddy.
    const Case cases[] = {
        {R"({"text": "me", "mentionJID": ")" + me + R"("})", "#FFFFFF", true, me.c_str(), false},
        {R"({"text": "Ann", "mentionJID": "ann@x"})", "#0C63CE", false, "ann@x", false},
        {R"({"text": "all", "mentionAll": 1, "mentionJID": "ann@x"})", "#FFFFFF", true, cardkeys::kMentionAll, false},
        {R"({"text": "Ann", "linkToJid": "ann@x"})", "#FFFFFF", true, "", true},
        {R"({"text": "Zed", "linkToJid": "zed@x"})", "#FFFFFF", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        ns::Ref<KLCommonAppData> model;
        auto text = first(render("[" + c.run + "]", &model));
        // Index 0 is the added "@", so the checks look at 1, the first letter of the name.
        EXPECT_EQ(colorAt(*text, 1), c.color);
        EXPECT_EQ(text->attributeAt(cardkeys::kBeMentioned, 1).toBool(), c.beMentioned);
        // Each row renders through a new model, so its flags come from this one run.
        EXPECT_EQ(model->hasHighlight(), c.beMentioned);
        EXPECT_EQ(text->attributeAt(cardkeys::kMentionKey, 1).toString(), c.mentionKey);
        EXPECT_EQ(!text->attributeAt(cardkeys::kProfileKey, 1).isNil(), c.profile);
        EXPECT_EQ(model->hasProfile(), c.profile);
    }
    // The flags are never cleared by later plain runs.
    ns::Ref<KLCommonAppData> model;
    render(R"([{"text": "Ann", "linkToJid": "ann@x"}])", &model);
    ASSERT_FALSE(model->bodyItems.empty());
    auto plain = std::dynamic_pointer_cast<KLCommonAppMessageItem>(model->bodyItems[0]);
    // This run is made by hand and sent through the model that already rendered the linked one; a
    // new card would start with its flags unset and prove nothing.
    auto run = ns::make<KLAppMarkdownText>();
    run->text = "plain";
    model->constructMarkdownStringArrayWithArray({run}, plain.get());
    EXPECT_TRUE(model->hasHighlight());
    EXPECT_TRUE(model->hasProfile());
}

TEST_F(CardRenderTest, FontsAndStrikethroughOfRuns)
{
    // The joined text is "abcd e " plus the separator: a to d are at 0 to 3, the opening space is
    // at 4, "e" at 5 and the closing space at 6.
    auto text = first(render(R"([{"text": "a", "bold": 1}, {"text": "b", "italic": 1}, {"text": "c", "bold": 1, "italic": 1},
        {"text": "d", "strikethrough": 1}, {"text": "e", "bold": 1, "monospace": 1}])"));
    auto fontAt = [&](size_t i) { return text->attributeAt(ns::FontAttributeName, i).objectAs<ns::Font>(); };
    EXPECT_TRUE(fontAt(0)->isBold());
    EXPECT_TRUE(fontAt(0)->isSystemFont());
    // An italic run switches to Verdana, with or without bold, while bold alone stays in the
    // system font.
    EXPECT_EQ(fontAt(1)->familyName(), "Verdana");
    EXPECT_TRUE(fontAt(1)->isItalic());
    EXPECT_TRUE(fontAt(2)->isBold() && fontAt(2)->isItalic());
    EXPECT_EQ(fontAt(2)->familyName(), "Verdana");
    EXPECT_EQ(fontAt(3)->pointSize(), 13);
    EXPECT_EQ(text->attributeAt(ns::StrikethroughStyleAttributeName, 3).toInt64(), 1);
    // The line through the text takes the colour of the run's text.
    EXPECT_EQ(text->attributeAt(ns::StrikethroughColorAttributeName, 3).objectAs<ns::Color>()->hexString(), "#232333");
    // "e" comes after the space that opens monospace.
    EXPECT_EQ(fontAt(5)->familyName(), "Menlo");
    EXPECT_TRUE(fontAt(5)->isBold());
}

TEST_F(CardRenderTest, SubHeadAndSubBodyFooterSegments)
{
    // The sub-head and the sub-body's footer both start with a quoted run followed by a plain one,
    // so each yields two segments with different paragraph styles.
    auto model = build(R"({"head": {"text": "H", "subHead": {"text": "s",
        "runs": [{"text": "q", "quotes": 1}, {"text": "p"}]}},
        "body": [{"kind": 6, "runs": [{"text": "foot", "quotes": 1}, {"text": "er"}]}]})");
    auto subSegments = model->constructMarkdownStringArrayWithArray(*model->subHead->markedTextArray, model->subHead.get());
    auto sub = model->attributeStringFromArray(subSegments, type::kSubHead, false, false);
    ASSERT_TRUE(sub);
    // The quote is at 0 and its separator at 1, the plain segment at 2 and its separator at 3,
    // which are the places checked below.
    EXPECT_EQ(sub->string(), "q\u2029p\u2029");
    EXPECT_EQ(colorAt(*sub, 0), "#6C6C7F");
    EXPECT_EQ(sub->attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>()->pointSize(), 12);
    auto quoteStyle = sub->attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
    ASSERT_TRUE(quoteStyle);
    EXPECT_EQ(quoteStyle->headIndent, 20);
    // A quote is laid out as a cell of a one-column table, attached through the paragraph's text
    // blocks. A plain segment has no block at all, and that is how the two differ in the layout.
    ASSERT_EQ(quoteStyle->textBlocks.size(), 1u);
    auto* cell = ns::tableBlockOf(quoteStyle.get());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->table()->numberOfColumns(), 1u);
    EXPECT_TRUE(cell->table()->hidesEmptyCells());
    EXPECT_FALSE(cell->table()->collapsesBorders());
    EXPECT_EQ(cell->widthForLayer(ns::TextBlockLayer::Border, ns::RectEdge::MinX), 0);
    // Quotes are aligned left outright, unlike the natural alignment that paragraphStyleForType
    // gives.
    EXPECT_EQ(quoteStyle->alignment, ns::TextAlignment::Left);
    // The card has a head: a sub-head line after the first keeps 3 before,
    // but only its first segment; the first segment ends with no spacing.
    EXPECT_EQ(quoteStyle->paragraphSpacingBefore, 3);
    EXPECT_EQ(quoteStyle->paragraphSpacing, 0);
    auto plainStyle = sub->attributeAt(ns::ParagraphStyleAttributeName, 2).objectAs<ns::ParagraphStyle>();
    // The space before belongs to the line as a whole, so the second segment must not repeat it,
    // or a gap would open inside the sub-head.
    EXPECT_EQ(plainStyle->paragraphSpacingBefore, 0);
    EXPECT_TRUE(plainStyle->textBlocks.empty());

    auto footerItem = std::dynamic_pointer_cast<KLCommonAppSubBuddyItem>(model->bodyItems.at(0));
    // For a sub-body the element's runs are its footer text, kept on the sub-body item itself and
    // not among its body items.
    auto footer = model->attributeStringFromArray(
        model->constructMarkdownStringArrayWithArray(*footerItem->markedTextArray, footerItem.get()),
        type::kSubBodyFooter, true, true);
    EXPECT_EQ(colorAt(*footer, 0), "#6C6C7F");
    EXPECT_EQ(footer->attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>()->pointSize(), 11);
    EXPECT_EQ(footer->attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>()->headIndent, 60);
    // In "foot", separator, "er", index 6 is the "r", so this is the plain segment. It is indented
    // by 42 on all its lines, the quote before it by 60.
    auto after = footer->attributeAt(ns::ParagraphStyleAttributeName, 6).objectAs<ns::ParagraphStyle>();
    EXPECT_EQ(after->headIndent, 42);
    EXPECT_EQ(after->firstLineHeadIndent, 42);
    // No segments give a null string and not an empty one, so a caller has to test the result
    // before using it.
    EXPECT_FALSE(model->attributeStringFromArray({}, type::kMessage, true, false));
}

TEST_F(CardRenderTest, QuoteIndentsByType)
{
    // Head and sub-head quotes are indented by 20, message and field quotes by 40, and footer
    // quotes by 60.
    for (auto [t, indent] : {std::pair<unsigned, double>{type::kHead, 20}, {type::kSubHead, 20},
                             {type::kSubBodyFooter, 60}, {type::kMessage, 40}, {type::kField, 40}}) {
        SCOPED_TRACE(t);
        auto segments = render(R"([{"text": "q", "quotes": 1}])");
        // The segments come from a message each time; the indent follows the type passed here, not
        // the item the runs were taken from.
        auto text = model_->attributeStringFromArray(segments, t, true, false);
        EXPECT_EQ(text->attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>()->headIndent, indent);
    }
}

TEST_F(CommonAppCardTest, ParagraphStylesByTypeAndFirstItem)
{
    // Indent is checked against both the head indent and the first-line indent, so the styles here
    // have no hanging first line.
    struct Case {
        unsigned type;
        bool first;
        double before;
        double indent;
        double after;
        double lineSpacing;
        ns::LineBreakMode mode;
    };
    const auto wrap = ns::LineBreakMode::WordWrapping;
    // As the first item, the types listed get 16 before, except type 3 with 11. Later items get
    // their own smaller value: type 7 drops from 16 to 3 and gains 4 after it. Type 8 is the one
    // row with line spacing, and a later type 6 the one that cuts its line off at the end instead
    // of wrapping.
    const Case cases[] = {
        {3, true, 11, 20, 0, 0, wrap},   {3, false, 4, 20, 0, 0, wrap},   {0, true, 16, 0, 0, 0, wrap},
        {0, false, 0, 0, 0, 0, wrap},    {1, true, 16, 0, 0, 0, wrap},    {1, false, 3, 0, 0, 0, wrap},
        {2, false, 12, 20, 0, 0, wrap},  {14, true, 16, 20, 0, 0, wrap},  {15, false, 12, 20, 0, 0, wrap},
        {20, false, 12, 20, 0, 0, wrap}, {6, true, 16, 0, 0, 0, wrap},    {6, false, 0, 0, 0, 0, ns::LineBreakMode::TruncatingTail},
        {7, true, 16, 20, 0, 0, wrap},   {7, false, 3, 20, 4, 0, wrap},   {8, false, 10, 20, 0, 4, wrap},
        {12, true, 16, 20, 0, 0, wrap},  {12, false, 6, 20, 0, 0, wrap},
    };
    // The head matters for the row {1, false}: with it a later sub-head line gets 3 before, and
    // without it 0, as the last check shows.
    auto model = build(R"({"head": {"text": "H"}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.first ? " first" : ""));
        auto style = model->paragraphStyleForType(c.type, c.first);
        EXPECT_EQ(style->alignment, ns::TextAlignment::Natural);
        EXPECT_EQ(style->paragraphSpacingBefore, c.before);
        EXPECT_EQ(style->headIndent, c.indent);
        EXPECT_EQ(style->firstLineHeadIndent, c.indent);
        EXPECT_EQ(style->paragraphSpacing, c.after);
        EXPECT_EQ(style->lineSpacing, c.lineSpacing);
        EXPECT_EQ(style->lineBreakMode, c.mode);
    }
    // Without a head a later sub-head line has no spacing.
    EXPECT_EQ(build("{}")->paragraphStyleForType(1, false)->paragraphSpacingBefore, 0);
}

TEST_F(CommonAppCardTest, ItemFontsAndColours)
{
    // One item serves all rows, so each row must set the type and both font flags again, or it
    // would inherit them from the row before.
    auto item = ns::make<KLCommonAppBaseItem>();
    struct Case {
        unsigned type;
        bool bold;
        bool italic;
        double size;
        const char* family;  // "" for the system font
        const char* color;
    };
    // The size and the default colour follow the type: 11 for select and 12 for sub-head, both
    // grey, and 13 in dark text for the others here. Italic decides the family.
    const Case cases[] = {
        {type::kSelect, false, false, 11, "", "#6C6C7F"}, {type::kSubHead, true, false, 12, "", "#6C6C7F"},
        {type::kMessage, false, true, 13, "Verdana", "#232333"}, {type::kField, true, true, 13, "Verdana", "#232333"},
        {type::kHead, true, false, 13, "", "#232333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        item->type = c.type;
        item->isBold = c.bold;
        item->isItalic = c.italic;
        auto font = KLCommonAppData::fontForItem(item.get());
        EXPECT_EQ(font->pointSize(), c.size);
        EXPECT_EQ(font->isBold(), c.bold);
        EXPECT_EQ(font->isItalic(), c.italic);
        if (*c.family) {
            EXPECT_EQ(font->familyName(), c.family);
        } else {
            EXPECT_TRUE(font->isSystemFont());
        }
        EXPECT_EQ(KLCommonAppData::colorForItem(item.get())->hexString(), c.color);
    }
    // A colour set on the item beats the one its type would give; the item is still a head here,
    // which would be #232333.
    item->color = ns::Color::fromHex(0x112233);
    EXPECT_EQ(KLCommonAppData::colorForItem(item.get())->hexString(), "#112233");
    // A null item is allowed and gets size 13 and the dark text colour, the same as a message.
    EXPECT_EQ(KLCommonAppData::fontForItem(nullptr)->pointSize(), 13);
    EXPECT_EQ(KLCommonAppData::colorForItem(nullptr)->hexString(), "#232333");
}

TEST_F(CommonAppCardTest, PlainLinesGetTheirEndAndSafeLink)
{
    auto model = build(R"({"body": [{"kind": 1, "text": "Open", "link": "https://o.example/x y"},
        {"kind": 1, "text": "Run", "link": "ssh://o.example"}, {"kind": 1, "text": "Edit", "editable": true}]})");
    // The string is made from the item's plain text and changed in place: the call adds the link
    // or the edit cell and then the closing separator. The item has to come from this model's
    // body.
    auto lineOf = [&](size_t i) {
        auto item = std::dynamic_pointer_cast<KLCommonAppMessageItem>(model->bodyItems.at(i));
        auto text = ns::AttributedString::create(item->text);
        model->checkEditableAndLinkWithAttributeString(*text, item.get());
        return text;
    };
    auto open = lineOf(0);
    EXPECT_EQ(open->string(), "Open\u2029");
    EXPECT_EQ(open->attributeAt(ns::LinkAttributeName, 0).toString(), "https://o.example/x%20y");
    // Index 3 is the last letter of "Open" and still has the link colour; the link stops before
    // the separator at 4.
    EXPECT_EQ(colorAt(*open, 3), "#0E71EB");
    EXPECT_TRUE(open->attributeAt(ns::LinkAttributeName, 4).isNil());
    auto run = lineOf(1);
    // The ssh address is refused, so the line gets no link at all.
    EXPECT_TRUE(run->attributeAt(ns::LinkAttributeName, 0).isNil());
    // An editable line without a link ends with its edit cell.
    auto edit = lineOf(2);
    // "Edit" takes 0 to 3, U+FFFC at 4 stands for the edit cell, and the separator comes last, so
    // the cell stays on the line it edits.
    ASSERT_EQ(edit->string(), "Edit\uFFFC\u2029");
    auto attachment = edit->attributeAt(ns::AttachmentAttributeName, 4).objectAs<ns::TextAttachment>();
    ASSERT_TRUE(attachment);
    auto cell = std::dynamic_pointer_cast<KLPTCommonAppActionCell>(attachment->attachmentCell());
    ASSERT_TRUE(cell && cell->image());
    // The cell's length counts the four letters before it, without the cell itself or the
    // separator.
    EXPECT_EQ(cell->length, 4u);
    EXPECT_EQ(cell->fontSize, 13);
    // The cell refers to its item weakly, so it does not keep the item alive, and lock() gives
    // null once the model has let the item go.
    EXPECT_EQ(cell->item.lock(), model->bodyItems.at(2));
}

} // namespace
} // namespace ptuitest
