// Attachment groups of a card: the header and its arrow, the file lines and
// what their cells get, the group and side-bar marks, and collapsing and
// expanding a group in place as the message view asks.
#include "pt_ui_module/im_bridge/CardLayoutText.h"
#include "pt_ui_module/im_bridge/CommonAppCardFixture.h"

#include "ns/Color.h"

namespace ptuitest {
namespace {

namespace cardkeys = KLCommonAppKeys;

// The title is pasted into the JSON twice, as the last part of the address and as the shown name,
// with no escaping, so it must hold no quote or backslash.
std::string attachment(const std::string& title)
{
    return R"({"kind": 4, "resourceUrl": "https://files.corvane.example/)" + title + R"(", "size": 1536,
              "info": {"title": {"text": ")" + title + R"("}}})";
}

// Each test lays a card out first; click() then works on the string kept in text_, which the model
// edits in place, so text_ and model_ must come from the same layout.
class AppCardAttachmentsTest : public CommonAppCardTest {
protected:
    // Takes the body elements as a comma-separated list without brackets. It replaces both model_
    // and text_, so cells fetched before a second call belong to the earlier card.
    std::string laidOut(const std::string& elements)
    {
        model_ = build(R"({"body": [)" + elements + "]}");
        text_ = model_->layoutString();
        return cardText(*text_);
    }
    // Flips the expand cell of the group as the message view does and asks
    // the card to follow.
    void click(uint64_t group)
    {
        for (size_t i = 0; i < text_->length(); ++i) {
            auto cell = cardCellAt<KLPTCommonAppExpandCell>(*text_, i);
            if (!cell || cell->index != group)
                continue;
            // The cell is flipped before the model is told, because the model compares the cell's
            // state with the stored one and does nothing when they agree.
            cell->setIsExpanded(!cell->isExpanded());
            // The file lines start two characters after the arrow: the cell is at i, the paragraph
            // separator at i + 1. For "1 Attachment" the cell is at 12, so the place passed is 14.
            model_->setAttachmentsHideByCell(cell.get(), i + 2, text_.get());
            return;
        }
        ADD_FAILURE() << "no expand cell of group " << group;
    }
    ns::Ref<KLCommonAppData> model_;
    ns::Ref<ns::AttributedString> text_;
};

TEST_F(AppCardAttachmentsTest, HeaderCountsAndFileCells)
{
    // The noun follows the count, the number after "expand:" is the group's index from 0, and "+"
    // stands for an expanded group.
    EXPECT_EQ(laidOut(attachment("a")), "1 Attachment[expand:0+]<PS>[file:a]");
    // Neighbouring attachments share one header. The message line between b and c ends group 0, so
    // c opens group 1 with a count of its own.
    EXPECT_EQ(laidOut(attachment("a") + "," + attachment("b") + R"(, {"kind": 1, "text": "m"},)" + attachment("c")),
              "2 Attachments[expand:0+]<PS>[file:a]<PS>[file:b]<PS>m<PS>1 Attachment[expand:1+]<PS>[file:c]");
    // After the layout the index stands one past the last group, here 2 for groups 0 and 1.
    EXPECT_EQ(model_->attchmentIndex, 2u);
    EXPECT_EQ(hex(text_->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()), "#6C6C7F");
    // A header that opens the card gets 16 before it, a header further down gets 10.
    EXPECT_EQ(cardStyleAt(*text_, 0)->paragraphSpacingBefore, 16);
    // The search lands on the second header, since "2 Attachments" does not contain "1
    // Attachment".
    const size_t second = cardIndexOf(*text_, "1 Attachment");
    EXPECT_EQ(cardStyleAt(*text_, second)->paragraphSpacingBefore, 10);

    laidOut(R"({"kind": 4, "resourceUrl": "https://files.corvane.example/report", "size": 1536, "extension": "pdf",
                "imageUrl": "https://img.example/p.png",
                "info": {"title": {"text": "report"}, "description": {"text": "Q3"}}})");
    // The first paragraph separator ends the header line, so the character after it is the first
    // file cell.
    auto file = cardCellAt<KLPTCommonAppFileCell>(*text_, cardIndexOf(*text_, "\u2029") + 1);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName->string(), "report.pdf");
    EXPECT_EQ(file->fileDescription->string(), "Q3");
    EXPECT_EQ(hex(file->fileDescription->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()),
              "#747487");
    EXPECT_EQ(hex(file->fileName->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()), "#232333");
    // 1536 bytes are one and a half kilobytes; the text shows the whole part without a fraction.
    EXPECT_EQ(file->sizeString()->string(), "1 KB");
    EXPECT_EQ(file->resourceURL, "https://files.corvane.example/report");
    EXPECT_TRUE(file->iconImage);
    EXPECT_FALSE(file->image()) << "the preview is not loaded yet";
    EXPECT_EQ(cardStyleAt(*text_, cardIndexOf(*text_, "\u2029") + 1)->paragraphSpacingBefore, 3);
}

TEST_F(AppCardAttachmentsTest, FileNamesAndAddressesTheCardMayOpen)
{
    struct Row {
        const char* title;
        const char* extension;
        const char* name;
    };
    // The extension is added after a dot unless the title already ends in its letters, so both
    // "report.pdf" and "reportpdf" stay as given. An empty title stays empty and does not become
    // ".pdf".
    const Row names[] = {
        {"report", "pdf", "report.pdf"}, {"report.pdf", "pdf", "report.pdf"}, {"reportpdf", "pdf", "reportpdf"},
        {"report", "", "report"},        {"", "pdf", ""},
    };
    for (const Row& row : names) {
        laidOut(R"({"kind": 4, "extension": ")" + std::string(row.extension) + R"(", "info": {"title": {"text": ")" +
                row.title + R"("}}})");
        EXPECT_EQ(cardText(*text_), "1 Attachment[expand:0+]<PS>[file:" + std::string(row.name) + "]") << row.title;
    }
    struct Address {
        const char* given;
        const char* kept;
    };
    // The https address is kept with its space percent-encoded. For the other rows the file line
    // is still laid out, but its cell gets an empty address.
    const Address addresses[] = {
        {"https://files.corvane.example/a b", "https://files.corvane.example/a%20b"},
        // Plain http only for the service's own pages served so, not here.
        {"http://files.corvane.example/a", ""},
        {"file:///etc/passwd", ""},
        {"/Users/me/secret.txt", ""},
        {"javascript:alert(1)", ""},
        {"mailto:a@corvane.example", ""},
        {"smb://server/share", ""},
    };
    for (const Address& row : addresses) {
        laidOut(R"({"kind": 4, "resourceUrl": ")" + std::string(row.given) + R"(", "info": {"title": {"text": "f"}}})");
        auto file = cardCellAt<KLPTCommonAppFileCell>(*text_, cardIndexOf(*text_, "\u2029") + 1);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->resourceURL, row.kept) << row.given;
    }
}

TEST_F(AppCardAttachmentsTest, GroupAndSideBarMarks)
{
    // The sub-body (kind 6) is the second body item and holds attachment a, while b belongs to the
    // card itself. The two stand next to each other in the text yet form separate groups, because
    // their holders differ.
    laidOut(R"({"kind": 1, "text": "m"}, {"kind": 6, "barColor": "AB0000", "body": [)" + attachment("a") + "]}," +
            attachment("b"));
    EXPECT_EQ(cardText(*text_), "m<PS>1 Attachment[expand:0+]<PS>[file:a]<PS>1 Attachment[expand:1+]<PS>[file:b]");
    ASSERT_GE(model_->bodyItems.size(), 2u);
    auto sub = std::dynamic_pointer_cast<KLCommonAppSubBuddyItem>(model_->bodyItems[1]);
    // "1 Attachment" has 12 characters, then come the arrow cell and the separator, so the file
    // cell is 14 after the start of the header.
    const size_t a = cardIndexOf(*text_, "1 Attachment") + 14;
    ASSERT_TRUE(cardCellAt<KLPTCommonAppFileCell>(*text_, a));
    ns::Range range;
    // The group's number is itself the name of the attribute. The mark covers the file cell and
    // the separator after it, two characters, which is how the lines of a group can be found
    // again.
    EXPECT_EQ(text_->attributeAt("0", a, &range).toInt64(), 0);
    EXPECT_EQ(range, ns::makeRange(a, 2));
    // The mark holds the sub-body's address as a plain integer and does not keep the item alive,
    // so it means something only while the model still owns that item.
    EXPECT_EQ(text_->attributeAt(cardkeys::kSubBody, a).toInt64(), int64_t(reinterpret_cast<intptr_t>(sub.get())));
    EXPECT_EQ(hex(text_->attributeAt(cardkeys::kBarColor, a).objectAs<ns::Color>()), "#AB0000");
    // Two back from the file cell, across the separator, is the arrow. Its cellData names the
    // sub-body that holds the group and is null for a group of the card itself.
    auto expand = cardCellAt<KLPTCommonAppExpandCell>(*text_, a - 2);
    ASSERT_TRUE(expand);
    EXPECT_EQ(expand->cellData, sub);
    // The card's own group: group 1, body 0.
    const size_t b = text_->length() - 1;
    EXPECT_EQ(text_->attributeAt("1", b).toInt64(), 1);
    EXPECT_TRUE(text_->attributeAt("0", b).isNil());
    EXPECT_EQ(text_->attributeAt(cardkeys::kSubBody, b).toInt64(), 0);
    EXPECT_FALSE(cardCellAt<KLPTCommonAppExpandCell>(*text_, b - 2)->cellData);
}

TEST_F(AppCardAttachmentsTest, CollapseAndExpandInPlace)
{
    const std::string card = attachment("a") + "," + attachment("b") + R"(, {"kind": 1, "text": "m"},)" + attachment("c");
    const std::string full = laidOut(card);
    const size_t length = text_->length();

    // The last group takes the separator before it; expanding restores it exactly.
    click(1);
    EXPECT_EQ(cardText(*text_), "2 Attachments[expand:0+]<PS>[file:a]<PS>[file:b]<PS>m<PS>1 Attachment[expand:1-]");
    EXPECT_TRUE(model_->isCellCollapsedWithIndex(1));
    click(1);
    EXPECT_EQ(cardText(*text_), full);
    EXPECT_EQ(text_->length(), length);
    // The restored file line must carry its group mark again, or the next collapse could not find
    // it.
    EXPECT_EQ(text_->attributeAt("1", length - 1).toInt64(), 1);

    // A group in the middle keeps the text after it.
    click(0);
    // Characters 15 to 18 go, that is both file cells and the separator after each. The header
    // keeps its own separator, so "m" still starts a new line.
    EXPECT_EQ(cardText(*text_), "2 Attachments[expand:0-]<PS>m<PS>1 Attachment[expand:1+]<PS>[file:c]");
    click(0);
    EXPECT_EQ(cardText(*text_), full);

    // The state outlives a rebuild of the model and a fresh layout.
    click(0);
    // Rebuilding makes the items anew, but the collapsed state is kept apart from them, so the new
    // layout leaves out the file lines and shows the closed arrow.
    model_->constructData();
    text_ = model_->layoutString();
    EXPECT_EQ(cardText(*text_), "2 Attachments[expand:0-]<PS>m<PS>1 Attachment[expand:1+]<PS>[file:c]");
}

TEST_F(AppCardAttachmentsTest, RequestsThatDoNotFitChangeNothing)
{
    const std::string full = laidOut(attachment("a"));
    // Index 12 is the arrow, right after the 12 characters of "1 Attachment"; 14 is the file line.
    auto cell = cardCellAt<KLPTCommonAppExpandCell>(*text_, 12);
    ASSERT_TRUE(cell);
    // The cell already shows the stored state.
    model_->setAttachmentsHideByCell(cell.get(), 14, text_.get());
    EXPECT_EQ(cardText(*text_), full);
    // From here the cell disagrees with the stored state, so each of the next calls is refused for
    // its own reason and not because there is nothing to do.
    cell->setIsExpanded(false);
    // Beyond the text, no text, or a group held by something not a sub-body.
    model_->setAttachmentsHideByCell(cell.get(), text_->length() + 2, text_.get());
    model_->setAttachmentsHideByCell(cell.get(), 14, nullptr);
    model_->setAttachmentsHideByCell(nullptr, 14, text_.get());
    cell->cellData = ns::make<KLCommonAppMessageItem>();
    model_->setAttachmentsHideByCell(cell.get(), 14, text_.get());
    const std::string flipped = "1 Attachment[expand:0-]<PS>[file:a]";
    // cardText reads the arrow from the live cell, so it shows "-" although the model still holds
    // the group as expanded and its file line is in place.
    EXPECT_EQ(cardText(*text_), flipped) << "only the cell's own arrow changed";
    EXPECT_FALSE(model_->isCellCollapsedWithIndex(0));
    // At a place without the group's lines only the state is stored.
    cell->cellData = nullptr;
    // Position 0 lies in the header, which carries no group mark, so no text is removed while the
    // new state is still recorded.
    model_->setAttachmentsHideByCell(cell.get(), 0, text_.get());
    EXPECT_EQ(cardText(*text_), flipped);
    EXPECT_TRUE(model_->isCellCollapsedWithIndex(0));
}

TEST_F(AppCardAttachmentsTest, EveryGroupKeepsItsOwnState)
{
    std::string card;
    // The message line between two attachments keeps them from joining, which gives 34 groups,
    // numbered 0 to 33.
    for (int i = 0; i < 34; ++i)
        card += (i ? R"(, {"kind": 1, "text": "m"}, )" : "") + attachment("f" + std::to_string(i));
    laidOut(card);
    click(1);
    // A new string is asked for, so the arrows checked below come from the stored states and not
    // from the string that click() edited.
    text_ = model_->contentString();
    auto stateOf = [&](uint64_t group) {
        for (size_t i = 0; i < text_->length(); ++i)
            if (auto cell = cardCellAt<KLPTCommonAppExpandCell>(*text_, i); cell && cell->index == group)
                return cell->isExpanded();
        ADD_FAILURE() << "no group " << group;
        return false;
    };
    EXPECT_FALSE(stateOf(1));
    // Groups 1 and 33 are 32 apart, so flags packed in a single 32-bit word would mix them up.
    EXPECT_TRUE(stateOf(33)) << "group 33 no longer shares group 1's flag";
    EXPECT_TRUE(stateOf(65 - 32));
    EXPECT_FALSE(model_->isCellCollapsedWithIndex(33));
    // The closing bracket matters: without it the search would also hit f10 to f19.
    EXPECT_EQ(cardText(*text_).find("[file:f1]"), std::string::npos);
    EXPECT_NE(cardText(*text_).find("[file:f33]"), std::string::npos);
}

} // namespace
} // namespace ptuitest
