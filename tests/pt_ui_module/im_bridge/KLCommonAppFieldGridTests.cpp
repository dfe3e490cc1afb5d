// The field grid: where each field's key and value cells go (row * 10 +
// column), how many rows a value spans, the table blocks they become in the
// card's string, the name badge and the short-field flag.
#include "pt_ui_module/im_bridge/CardLayoutText.h"
#include "pt_ui_module/im_bridge/CommonAppCardFixture.h"

#include "im_bridge/KLNewCommonAPI.h"

#include "ns/TextTable.h"

namespace ptuitest {
namespace {

namespace cardkeys = KLCommonAppKeys;

// Feeds small JSON cards with one element of fields through the card model and checks the
// resulting grid in two readable forms. cells() builds a new model from the field JSON and returns
// the numbered cells the model sorts out for its first body item. blocks() then lays out that same
// model and describes the table block behind each paragraph. Both share model_, so a call to
// blocks() or contentString() speaks of the card built last, and a test must build a card first.
// field() writes the JSON for one field.
class AppCardFieldGridTest : public CommonAppCardTest {
protected:
    // The sorted cells as "NUMBER:TEXT" with "/sSPAN" for a span, " q" for a quote.
    std::vector<std::string> cells(const std::string& fields)
    {
        model_ = buildElement(R"({"kind": 3, "eventID": "f", "fields": [)" + fields + "]}");
        auto item = std::dynamic_pointer_cast<KLCommonAppFieldItems>(model_->bodyItems.at(0));
        std::vector<std::string> out;
        // Key cells carry no span entry and value cells carry one only on their last paragraph, so
        // the suffixes are added only when the dictionary has them.
        for (const ns::Value& value : model_->sortedFieldArrayForFieldsItem(item.get(), true)) {
            const ns::Dict& cell = value.dictValue();
            auto text = cell.at(cardkeys::kAttString).objectAs<ns::AttributedString>();
            std::string line = std::to_string(cell.at(cardkeys::kNumber).toInt64()) + ":" + cardText(*text);
            if (cell.count(cardkeys::kSpanRow))
                line += "/s" + std::to_string(cell.at(cardkeys::kSpanRow).toInt64());
            if (cell.count(cardkeys::kIsQuote) && cell.at(cardkeys::kIsQuote).toBool())
                line += " q";
            out.push_back(line);
        }
        return out;
    }
    // Each paragraph of the laid-out card as "TEXT@ROW,COLUMN xSPAN WIDTH% +BEFORE".
    std::vector<std::string> blocks()
    {
        auto text = model_->contentString();
        std::vector<std::string> out;
        size_t start = 0;
        const std::u16string& units = text->utf16();
        // The loop runs one step past the last unit, because the final paragraph has no separator
        // after it and would otherwise be dropped. The size test comes first so that this extra
        // step never indexes the string.
        for (size_t i = 0; i <= units.size(); ++i) {
            if (i < units.size() && units[i] != u'\u2029')
                continue;
            auto style = cardStyleAt(*text, start);
            auto* block = ns::tableBlockOf(style.get());
            // The separator is left out of the range, so a paragraph reads "A" here where cells()
            // shows "A<PS>". A line separator inside the paragraph stays, as in "b<LS>".
            std::string line = cardText(*text->attributedSubstring(ns::makeRange(start, i - start)));
            if (block)
                line += "@" + std::to_string(block->startingRow()) + "," + std::to_string(block->startingColumn()) +
                        " x" + std::to_string(block->rowSpan()) + " " + ns::str::fromDouble(block->contentWidth()) + "%";
            // A paragraph without a style shows as -1, which can't be mistaken for a real spacing
            // of 0.
            line += " +" + ns::str::fromDouble(style ? style->paragraphSpacingBefore : -1);
            out.push_back(line);
            start = i + 1;
        }
        return out;
    }
    // The extra members go in just before the closing brace, so they must begin with a comma. Key
    // and text are pasted in as they are and must already be valid inside a JSON string.
    static std::string field(const std::string& key, const std::string& text, bool isShort, const std::string& more = "")
    {
        return R"({"key": ")" + key + R"(", "text": ")" + text + R"(", "short": )" + (isShort ? "true" : "false") + more +
               "}";
    }
    ns::Ref<KLCommonAppData> model_;
};

using Cells = std::vector<std::string>;

TEST_F(AppCardFieldGridTest, PlacementOfLongAndShortFields)
{
    struct Row {
        const char* name;
        std::string fields;
        Cells cells;
    };
    // A field takes a key row and a value row. Two short fields in a row share such a pair: A and
    // B get 20 and 21 for the keys, 30 and 31 for the values. A third short field, or a short one
    // before a long one, sits alone in column 0. An empty key drops its cell but keeps its row, so
    // the value is still 10; an empty text drops the value cell.
    const Row rows[] = {
        {"long, short, short, long",
         field("L", "l", false) + "," + field("A", "a", true) + "," + field("B", "b", true) + "," + field("M", "m", false),
         {"0:L<PS>", "10:l<PS>/s1", "20:A<PS>", "21:B<PS>", "30:a<PS>/s1", "31:b<PS>/s1", "40:M<PS>", "50:m<PS>/s1"}},
        {"three short",
         field("A", "a", true) + "," + field("B", "b", true) + "," + field("C", "c", true),
         {"0:A<PS>", "1:B<PS>", "10:a<PS>/s1", "11:b<PS>/s1", "20:C<PS>", "30:c<PS>/s1"}},
        {"short then long", field("A", "a", true) + "," + field("L", "l", false),
         {"0:A<PS>", "10:a<PS>/s1", "20:L<PS>", "30:l<PS>/s1"}},
        {"empty key", field("", "a", false) + "," + field("K", "", false), {"10:a<PS>/s1", "20:K<PS>"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(cells(row.fields), row.cells) << row.name;
}

TEST_F(AppCardFieldGridTest, ParagraphsSpanTheirPairsRows)
{
    const std::string threeParagraphs =
        R"(, "runs": [{"text": "a", "quotes": 1}, {"text": "b"}, {"text": "\u2028"}, {"text": "c", "quotes": 1}])";
    const std::string oneParagraph = R"(, "runs": [{"text": "z"}])";
    // The runs replace the plain text, so "x" never shows. The line separator run joins b, which
    // leaves three paragraphs in rows 1 to 3. Beside them z has only one, so it spans 3 rows from
    // row 1, while c, already in the third, spans 1. The next key then starts at row 4, cell 40.
    EXPECT_EQ(cells(field("A", "x", true, threeParagraphs) + "," + field("B", "y", true, oneParagraph) + "," +
                    field("C", "w", false)),
              (Cells{"0:A<PS>", "1:B<PS>", "10:a<PS> q", "11:z<PS>/s3", "20:b<LS><PS>", "30:c<PS>/s1 q", "40:C<PS>",
                     "50:w<PS>/s1"}));
    // A plain value beside three paragraphs spans the rest.
    EXPECT_EQ(cells(field("A", "x", true, threeParagraphs) + "," + field("B", "y", true)),
              (Cells{"0:A<PS>", "1:B<PS>", "10:a<PS> q", "11:y<PS>/s3", "20:b<LS><PS>", "30:c<PS>/s1 q"}));
    // The table blocks: rows and spans, 50 % for short cells, quotes indented.
    const std::vector<std::string> laid = blocks();
    // Spacing is 16 on the card's first row and 4 on a value's first paragraph, then 0 on the
    // paragraphs that continue it. y comes before b because cells are laid out by number, 11
    // before 20.
    EXPECT_EQ(laid, (std::vector<std::string>{"A@0,0 x1 50% +16", "B@0,1 x1 50% +16", "a@1,0 x1 50% +4", "y@1,1 x3 50% +4",
                                              "b<LS>@2,0 x1 50% +0", "c@3,0 x1 50% +0"}));
    auto text = model_->contentString();
    // One quote level indents by 20 more than the 20 of an unquoted value.
    EXPECT_EQ(cardStyleAt(*text, cardIndexOf(*text, "a"))->headIndent, 40);
    EXPECT_EQ(cardStyleAt(*text, cardIndexOf(*text, "b"))->headIndent, 20);
}

TEST_F(AppCardFieldGridTest, KeysValuesAndTheFirstRowInTheTable)
{
    // Called only to build model_; the returned cells are not needed here. Team is short but still
    // 50% wide with nobody beside it.
    cells(field("Owner", "Ann", false) + "," + field("Team", "Core", true));
    EXPECT_EQ(blocks(), (std::vector<std::string>{"Owner@0,0 x1 100% +16", "Ann@1,0 x1 100% +4", "Team@2,0 x1 50% +11",
                                                  "Core@3,0 x1 50% +4"}));
    auto text = model_->contentString();
    EXPECT_EQ(hex(text->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()), "#6C6C7F");
    EXPECT_EQ(hex(text->attributeAt(ns::ForegroundColorAttributeName, cardIndexOf(*text, "Ann")).objectAs<ns::Color>()),
              "#232333");
    // Not the card's first item: its first row keeps the key's 11.
    model_ = build(R"({"body": [{"kind": 1, "text": "m"}, {"kind": 3, "fields": [)" + field("K", "v", false) + "]}]}");
    // The message is now the first item and takes the 16.
    EXPECT_EQ(blocks(), (std::vector<std::string>{"m +16", "K@0,0 x1 100% +11", "v@1,0 x1 100% +4"}));
}

TEST_F(AppCardFieldGridTest, MyNameBecomesABadge)
{
    const std::string me = KLNewCommonAPI::myName();
    // With an empty name the field would have no value cell at all, and the expectations below
    // would fail for the wrong reason.
    ASSERT_FALSE(me.empty());
    // The badge needs both the flag and my own name: Other has the name without the flag, Peer the
    // flag with another name, and both stay plain text.
    EXPECT_EQ(cells(field("Owner", me, false, R"(, "isName": true, "style": {"color": "#AB0000"})") + "," +
                    field("Other", me, false) + "," + field("Peer", "Ann", false, R"(, "isName": true)")),
              (Cells{"0:Owner<PS>", "10:[name:" + me + "]<PS>/s1", "20:Other<PS>", "30:" + me + "<PS>/s1", "40:Peer<PS>",
                     "50:Ann<PS>/s1"}));
    auto text = model_->contentString();
    // Five letters of the key and its separator put the badge at index 6.
    auto badge = cardCellAt<KLPTCommonAppNameCell>(*text, cardIndexOf(*text, "Owner") + 6);
    ASSERT_TRUE(badge && badge->name);
    EXPECT_EQ(hex(badge->name->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()), "#AB0000");
    cells(field("Owner", me, false, R"(, "isName": true)"));
    // cells() has replaced the model, so the string must be fetched anew. Without a style colour
    // the badge text is white.
    text = model_->contentString();
    badge = cardCellAt<KLPTCommonAppNameCell>(*text, cardIndexOf(*text, "Owner") + 6);
    ASSERT_TRUE(badge && badge->name);
    EXPECT_EQ(hex(badge->name->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()), "#FFFFFF");
}

TEST_F(AppCardFieldGridTest, ShortFieldFlagStaysOnceSet)
{
    cells(field("A", "a", true) + "," + field("L", "l", false));
    model_->contentString();
    EXPECT_FALSE(model_->hasShortField()) << "a short field alone sits in column 0";
    // This is a new model, so the flag found below was not carried over from the card before.
    cells(field("A", "a", true) + "," + field("B", "b", true));
    model_->contentString();
    EXPECT_TRUE(model_->hasShortField());
    // Here the same model is filled again instead of being replaced, which is what lets the flag
    // outlive the short fields that set it.
    setCard(R"({"body": [{"kind": 3, "fields": [{"key": "L", "text": "l"}]}]})");
    model_->constructData();
    model_->contentString();
    EXPECT_TRUE(model_->hasShortField());
}

} // namespace
} // namespace ptuitest
