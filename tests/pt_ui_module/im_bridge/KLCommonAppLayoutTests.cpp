// The whole card as one attributed string: head and body lines with their
// spacing, button rows and their limit, select lines, fallback lines,
// sub-bodies one level deep with their footers, and the side-bar marks.
#include "pt_ui_module/im_bridge/CardLayoutText.h"
#include "pt_ui_module/im_bridge/CommonAppCardFixture.h"

#include "ns/Color.h"
#include "ns/Font.h"

#include <regex>

namespace ptuitest {
namespace {

namespace cardkeys = KLCommonAppKeys;

// 2026-06-15 12:00 UTC: the 15th of June in every zone within 11 hours.
constexpr const char* kNoonMs = "1781524800000";

// Lays out whole cards built from JSON and compares the resulting string, written as one readable
// line, with the expected one. laidOut() builds the card, keeps the model and its string in model_
// and text_, and returns that line; body() does the same for a card that has only body elements.
// spacingBefore() and markAt() then look up a piece of the text in text_, so they describe the
// card laid out last and need a laidOut() or body() call before them. The nesting and caching
// tests use a model of their own instead.
class AppCardLayoutTest : public CommonAppCardTest {
protected:
    // The card laid out, as a readable line.
    std::string laidOut(const std::string& json)
    {
        model_ = build(json);
        text_ = model_->contentString();
        return cardText(*text_);
    }
    std::string body(const std::string& elements) { return laidOut(R"({"body": [)" + elements + "]}"); }
    // A missing style gives -1, so an expected spacing of 0 also proves that a style is there.
    double spacingBefore(const std::string& what) const
    {
        auto style = cardStyleAt(*text_, cardIndexOf(*text_, what));
        return style ? style->paragraphSpacingBefore : -1;
    }
    // An absent mark comes back as nil. That matters for the sub-body mark, where 0 is a real
    // value and has to be told from no mark.
    ns::Value markAt(const char* key, const std::string& what) const
    {
        return text_->attributeAt(key, cardIndexOf(*text_, what));
    }

    ns::Ref<KLCommonAppData> model_;
    ns::Ref<ns::AttributedString> text_;
};

TEST_F(AppCardLayoutTest, HeadAndMessagesWithTheirSpacing)
{
    // The empty message leaves neither a line nor a separator behind.
    EXPECT_EQ(laidOut(R"({"head": {"text": "Deploy", "subHead": {"text": "by bot"}},
        "body": [{"kind": 1, "text": "one"}, {"kind": 1, "text": ""}, {"kind": 1, "text": "two"}]})"),
              "Deploy<PS>by bot<PS>one<PS>two");
    // The head starts at 0 and its sub-head follows at 3. The first body item gets 16 to stand
    // clear of the head, and later ones get 12.
    EXPECT_EQ(spacingBefore("Deploy"), 0);
    EXPECT_EQ(spacingBefore("by bot"), 3);
    EXPECT_EQ(spacingBefore("one"), 16);
    EXPECT_EQ(spacingBefore("two"), 12);
    auto font = text_->attributeAt(ns::FontAttributeName, cardIndexOf(*text_, "by bot")).objectAs<ns::Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 12);
    // Only a body: nothing before it, no final separator; an empty card is empty.
    EXPECT_EQ(body(R"({"kind": 1, "text": "only"})"), "only");
    // An empty head text counts as no head.
    EXPECT_EQ(laidOut(R"({"head": {"text": ""}})"), "");
    EXPECT_EQ(laidOut(R"({"head": {"text": "H"}})"), "H");
}

TEST_F(AppCardLayoutTest, ButtonRowsFlushAndLimit)
{
    struct Row {
        const char* name;
        std::string elements;
        std::string text;
    };
    // The limit is the number of places in one row, with a "More" button taking one of them when
    // the buttons don't fit.
    auto actions = [](const std::string& texts, int limit = 6) {
        return R"({"kind": 5, "eventID": "e", "limit": )" + std::to_string(limit) + R"(, "actions": [)" + texts + "]}";
    };
    const std::string message = R"({"kind": 1, "text": "m"})";
    const std::string unsupported = R"({"kind": 9, "supported": 0, "fallback": "F"})";
    // Button rows are held back and written when a message comes or the body ends. An unsupported
    // element doesn't write them out, so its fallback F lands before the row of A that precedes it
    // in the JSON. With limit 3 and five buttons, two are shown and "More" takes the third place.
    // Actions with an empty text are dropped before counting, so A and B fit a limit of 2. A limit
    // of 0 leaves not even "More".
    const Row rows[] = {
        {"three rows", actions(R"({"text": "A"})") + "," + actions(R"({"text": "B"})") + "," + actions(R"({"text": "C"})"),
         "[b:A]   <PS>[b:B]   <PS>[b:C]   "},
        {"a message flushes", actions(R"({"text": "A"})") + "," + message + "," + actions(R"({"text": "B"})"),
         "[b:A]   <PS>m<PS>[b:B]   "},
        {"an unsupported element does not", actions(R"({"text": "A"})") + "," + unsupported + "," + actions(R"({"text": "B"})"),
         "F<PS>[b:A]   <PS>[b:B]   "},
        {"limit 3 of five",
         actions(R"({"text": "A"}, {"text": "B"}, {"text": "C"}, {"text": "D"}, {"text": "E"})", 3),
         "[b:A]   [b:B]   [more:More]   "},
        {"exactly three", actions(R"({"text": "A"}, {"text": "B"}, {"text": "C"})", 3), "[b:A]   [b:B]   [b:C]   "},
        {"empty texts do not count", actions(R"({"text": ""}, {"text": "A"}, {"text": ""}, {"text": "B"})", 2),
         "[b:A]   [b:B]   "},
        {"limit 0", actions(R"({"text": "A"})", 0), ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(body(row.elements), row.text) << row.name;

    body(actions(R"({"text": "A", "value": "a", "style": 2}, {"text": "B"}, {"text": "C", "value": "c"},
                    {"text": "D"}, {"text": "E"})", 3) + "," + actions(R"({"text": "Z"})"));
    // A button is one character followed by three spaces, four in all. So A is at 0, B at 4 and
    // "More" at 8, the separator is at 12 and Z at 13.
    auto a = cardCellAt<KLPTCommonAppButtonCell>(*text_, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->eventID, "e");
    EXPECT_EQ(a->value, "a");
    EXPECT_EQ(a->style, 2u);
    auto more = cardCellAt<KLPTCommonAppButtonCell>(*text_, 8);
    ASSERT_TRUE(more && more->isMoreButton);
    EXPECT_EQ(more->style, 0u);
    // "More" has the value of C, the first action it holds, but the plain style 0.
    EXPECT_EQ(more->value, "c");
    std::string offered;
    for (const auto& action : more->actions)
        offered += action->text;
    // C is among the offered actions because its place in the row went to "More".
    EXPECT_EQ(offered, "CDE");
    // The first row of the card is its first item; the row's style covers the
    // buttons, not its separator.
    EXPECT_EQ(cardStyleAt(*text_, 0)->paragraphSpacingBefore, 16);
    EXPECT_EQ(cardStyleAt(*text_, 13)->paragraphSpacingBefore, 12);
    EXPECT_FALSE(cardStyleAt(*text_, 12));
}

TEST_F(AppCardLayoutTest, SelectAndFallbackLines)
{
    // The second select has no text, so it gets no label line, and nothing selected leaves its
    // cell empty.
    EXPECT_EQ(body(R"({"kind": 9, "supported": 0, "fallback": "Update"},
        {"kind": 2, "eventID": "env", "text": "Environment", "selected": [{"text": "Staging", "value": "s"}]},
        {"kind": 2, "eventID": "none", "text": ""})"),
              "Update<PS>Environment<PS>[select:Staging]<PS>[select:]");
    EXPECT_EQ(spacingBefore("Update"), 16);
    EXPECT_EQ(spacingBefore("Environment"), 16);  // the fallback line left the flag as it was
    // Eleven letters and one separator lie between the start of the label and its cell.
    const size_t cell = cardIndexOf(*text_, "Environment") + 12;
    auto select = cardCellAt<KLPTCommonAppSelectCell>(*text_, cell);
    ASSERT_TRUE(select);
    EXPECT_EQ(select->eventID, "env");
    // The cell refers to the very item the model finds by event ID, so both see the same
    // selection.
    EXPECT_EQ(select->itemData, model_->getSelectItemByEventID("env"));
    EXPECT_EQ(cardStyleAt(*text_, cell)->paragraphSpacingBefore, 6);
    // The separator after a select cell has the cell's style, unlike the one after a button row.
    EXPECT_EQ(cardStyleAt(*text_, cell + 1)->paragraphSpacingBefore, 6);
    auto color = text_->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>();
    EXPECT_EQ(hex(color), "#232333");
}

TEST_F(AppCardLayoutTest, EditCellsAndLinks)
{
    // Both messages are marked editable. The first has a link and no event ID, and it becomes a
    // link without an edit cell.
    EXPECT_EQ(body(R"({"kind": 1, "text": "linked", "link": "https://a.example", "editable": true},
        {"kind": 1, "text": "mine", "editable": true, "eventID": "ed"})"),
              "linked<PS>mine[edit]");
    EXPECT_EQ(markAt(ns::LinkAttributeName, "linked").toString(), "https://a.example");
    // The edit cell follows the text directly, so it sits four characters after the start of
    // "mine". Its length of 4 is that of the text before it.
    auto edit = cardCellAt<KLPTCommonAppActionCell>(*text_, cardIndexOf(*text_, "mine") + 4);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->length, 4u);
    ASSERT_GE(model_->bodyItems.size(), 2u);
    // The cell holds its item weakly, so the item lives only as long as the model's body keeps it.
    EXPECT_EQ(edit->item.lock(), model_->bodyItems[1]);
}

TEST_F(AppCardLayoutTest, SubBodiesAndTheirFooters)
{
    const std::string time = std::string(R"("time": )") + kNoonMs;
    struct Row {
        const char* name;
        std::string subBody;
        std::string text;  // "D" stands for the date
    };
    // A footer line needs a footer text or a time; runs alone are not enough. An empty body drops
    // the footer too, and an unsupported sub-body shows its fallback in place of its content.
    // Plain runs are joined to the date by two spaces, while quoted runs end in a line separator
    // and push the date to a paragraph of its own.
    const Row rows[] = {
        {"footer and time", R"({"kind": 6, "footer": "CI", )" + time + R"(, "body": [{"kind": 1, "text": "x"}]})",
         "x<PS>CI D"},
        {"time only", R"({"kind": 6, )" + time + R"(, "body": [{"kind": 1, "text": "x"}]})", "x<PS>D"},
        {"no footer line", R"({"kind": 6, "body": [{"kind": 1, "text": "x"}]})", "x"},
        {"empty body: nothing at all", R"({"kind": 6, "footer": "CI", "body": []})", ""},
        {"quoted runs, no time", R"({"kind": 6, "footer": "CI", "runs": [{"text": "CI", "quotes": 1}],
             "body": [{"kind": 1, "text": "x"}]})",
         "x<PS>CI<LS>"},
        {"runs without a footer, time or icon", R"({"kind": 6, "runs": [{"text": "CI"}], "body": [{"kind": 1, "text": "x"}]})",
         "x"},
        {"quoted runs and a time",
         R"({"kind": 6, "runs": [{"text": "CI", "quotes": 1}, {"text": "\u2028"}], )" + time +
             R"(, "body": [{"kind": 1, "text": "x"}]})",
         "x<PS>CI<LS><PS><LS>D"},
        {"plain runs and a time", R"({"kind": 6, "runs": [{"text": "CI"}], )" + time + R"(, "body": [{"kind": 1, "text": "x"}]})",
         "x<PS>CI  D"},
        {"unsupported: its fallback", R"({"kind": 6, "supported": 0, "fallback": "old", "body": [{"kind": 1, "text": "x"}]})",
         "old"},
    };
    // The day is fixed but the hour and minute are left open, since they depend on the zone of the
    // machine that runs the test.
    const std::regex date(R"(06/15/2026 \d\d:\d\d (AM|PM))");
    for (const Row& row : rows) {
        const std::string shown = std::regex_replace(body(row.subBody), date, "D");
        EXPECT_EQ(shown, row.text) << row.name;
    }
    // The date run is added once, however often the card is laid out.
    body(R"({"kind": 6, "runs": [{"text": "CI"}], )" + time + R"(, "body": [{"kind": 1, "text": "x"}]})");
    ASSERT_FALSE(model_->bodyItems.empty());
    auto sub = std::dynamic_pointer_cast<KLCommonAppSubBuddyItem>(model_->bodyItems[0]);
    ASSERT_TRUE(sub && sub->markedTextArray);
    // One run came from the JSON and the other is the date added by the layout. The flag checked
    // next keeps a second layout from adding another.
    EXPECT_EQ(sub->markedTextArray->size(), 2u);
    EXPECT_TRUE(sub->isAddDateToMarkedTextArray);
    // This lays the same model out again, and the text and the run count must stay as they were.
    EXPECT_EQ(std::regex_replace(cardText(*model_->contentString()), date, "D"), "x<PS>CI  D");
    EXPECT_EQ(sub->markedTextArray->size(), 2u);

    // A plain footer is 11 points in 6C6C7F.
    body(R"({"kind": 6, "footer": "CI", "body": [{"kind": 1, "text": "x"}]})");
    EXPECT_EQ(hex(markAt(ns::ForegroundColorAttributeName, "CI").objectAs<ns::Color>()), "#6C6C7F");
    EXPECT_EQ(markAt(ns::FontAttributeName, "CI").objectAs<ns::Font>()->pointSize(), 11);
    EXPECT_EQ(spacingBefore("CI"), 12);
}

TEST_F(AppCardLayoutTest, SubBodiesAreLaidOutOneLevelDeep)
{
    // The nested items are put together by hand and added to a model that is already built. The
    // message lines therefore need their type set explicitly.
    auto model = build(R"({"body": [{"kind": 1, "text": "top"}]})");
    auto outer = ns::make<KLCommonAppSubBuddyItem>();
    auto inner = ns::make<KLCommonAppSubBuddyItem>();
    auto line = [](const std::string& text) {
        auto item = ns::make<KLCommonAppMessageItem>();
        item->type = KLCommonAppItemType::kMessage;
        item->text = text;
        return item;
    };
    inner->bodyItems = {line("deep")};
    // The inner sub-body stands between two lines to show that it is skipped without ending its
    // parent: "after" still appears.
    outer->bodyItems = {line("in"), inner, line("after")};
    model->bodyItems.push_back(outer);
    EXPECT_EQ(cardText(*model->contentString()), "top<PS>in<PS>after");
}

TEST_F(AppCardLayoutTest, SideBarMarks)
{
    // Without a side bar the whole body is body 0; the head is not marked.
    laidOut(R"({"settings": {"sideBar": false}, "head": {"text": "H"},
        "body": [{"kind": 1, "text": "m"}, {"kind": 6, "barColor": "AB0000", "body": [{"kind": 1, "text": "s"}]}]})");
    EXPECT_EQ(cardText(*text_), "H<PS>m<PS>s");
    ns::Range range;
    EXPECT_TRUE(text_->attributeAt(cardkeys::kSubBody, 0).isNil());
    // H and its separator take 0 and 1, so the body starts at 2. The range of three covers m, the
    // separator and s, which shows one unbroken mark across the sub-body, and its bar colour asks
    // for no mark of its own.
    EXPECT_EQ(text_->attributeAt(cardkeys::kSubBody, 2, &range).toInt64(), 0);
    EXPECT_EQ(range, ns::makeRange(2, 3));

    // With a side bar and sub-bodies only the sub-body is marked, with its
    // identity and bar colour.
    laidOut(R"({"head": {"text": "H"},
        "body": [{"kind": 1, "text": "m"}, {"kind": 6, "barColor": "AB0000", "body": [{"kind": 1, "text": "s"}]},
                 {"kind": 6, "body": [{"kind": 1, "text": "t"}]}]})");
    EXPECT_EQ(cardText(*text_), "H<PS>m<PS>s<PS>t");
    EXPECT_TRUE(markAt(cardkeys::kSubBody, "m").isNil());
    const int64_t first = text_->attributeAt(cardkeys::kSubBody, 4, &range).toInt64();
    EXPECT_NE(first, 0);
    // The range covers s at 4 and its separator at 5, and stops before t at 6, where the next
    // identity begins.
    EXPECT_EQ(range, ns::makeRange(4, 2));
    EXPECT_EQ(hex(markAt(cardkeys::kBarColor, "s").objectAs<ns::Color>()), "#AB0000");
    const int64_t second = markAt(cardkeys::kSubBody, "t").toInt64();
    EXPECT_NE(second, 0);
    // The identities must differ, or two neighbouring sub-bodies would run together as one marked
    // range.
    EXPECT_NE(second, first);
    // A sub-body without a bar colour has its identity mark but no colour mark.
    EXPECT_TRUE(markAt(cardkeys::kBarColor, "t").isNil());

    // A side bar without sub-bodies marks the body 0.
    laidOut(R"({"body": [{"kind": 1, "text": "m"}]})");
    EXPECT_EQ(markAt(cardkeys::kSubBody, "m").toInt64(), 0);
    // Checked apart from the value, because a body without a mark might also read as 0.
    EXPECT_FALSE(markAt(cardkeys::kSubBody, "m").isNil());
}

TEST_F(AppCardLayoutTest, LayoutIsKeptUntilTheMessageChanges)
{
    auto model = build(R"({"body": [{"kind": 1, "text": "one"}]})");
    auto first = model->layoutString();
    // The same object comes back, not just equal text: the layout is done once and kept.
    EXPECT_EQ(model->layoutString(), first);
    setCard(R"({"body": [{"kind": 1, "text": "two"}]})");
    // Setting the card changes the message; constructData() then reads it into the model, after
    // which the kept layout no longer serves.
    model->constructData();
    auto second = model->layoutString();
    // first is still held here, so its address can't have been reused and a different pointer
    // really means a new string.
    EXPECT_NE(second, first);
    EXPECT_EQ(cardText(*second), "two");
}

} // namespace
} // namespace ptuitest
