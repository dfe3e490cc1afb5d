// The pieces the meeting chat's message list is made of: the header cell's
// line and name areas by message type, the link marking of a message body
// (web and mail links only), and the custom menu with its rows.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLChatTextView.h"
#include "KCommonUI/KLCustomMenu.h"
#include "KCommonUI/KLCustomMenuButton.h"
#include "KCommonUI/KLPTIMInMeetingHeaderCell.h"

#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/String.h"
#include "ns/Window.h"

namespace {

using ChatListPiecesTest = kcommonui_fixture::UITest;

// Each row fills a fresh header cell through its setters, then reads back the line and the ids
// behind its name areas. The names, the sender id 7 and the JID are the same in every row, so the
// style, the recipient id and the two flags alone make the lines differ.
TEST_F(ChatListPiecesTest, HeaderLinesAndNameAreasByMessageType)
{
    struct Case {
        const char* name;
        int style;
        int to;
        bool mine;
        bool toMe;
        const char* line;
        int second;
        int third;
    };
    // An id of -1 means the area stands for nobody to pick: a recipient shown as "Me" gives -1
    // although setIDTo got 1. In style 2 the panelists take the third area with id 1, so "to Bo
    // and the panelists" expects 9 and 1.
    const Case cases[] = {
        {"to everyone", 0, 0, false, false, "From Ann to Everyone", 0, -1},
        {"to all panelists", 1, 1, false, false, "From Ann to All panelists", 1, -1},
        {"mine to Bo privately", 3, 9, true, false, "From Me to Bo (Privately)", 9, -1},
        {"privately to me", 3, 1, false, true, "From Ann to Me (Privately)", -1, -1},
        {"to Bo and the panelists", 2, 9, false, false, "From Ann to Bo, All Panelists", 9, 1},
        {"to me and the panelists", 2, 1, false, true, "From Ann to Me, All Panelists", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = ns::make<KLPTIMInMeetingHeaderCell>();
        cell->setNameFrom("Ann");
        cell->setNameTo("Bo");
        cell->setIDFrom(7);
        cell->setIDTo(c.to);
        cell->setStyle(c.style);
        cell->setIsSendByMe(c.mine);
        cell->setIsSendToMe(c.toMe);
        cell->setSendJID("ann@x");
        EXPECT_EQ(cell->headerText(), c.line);
        // The sender's id and JID are kept even in the row whose line says "From Me".
        EXPECT_EQ(cell->firstID(), 7);
        EXPECT_EQ(cell->firstJID(), "ann@x");
        EXPECT_EQ(cell->secondeID(), c.second);
        EXPECT_EQ(cell->thirdID(), c.third);
        // The areas follow one another along the line, inside the cell.
        const ns::Rect first = cell->firstRect();
        EXPECT_GT(first.origin.x, 0);
        EXPECT_GT(first.size.width, 0);
        // The test is >= 0 because 0 is a real id here, that of the row to everyone. The
        // comparison is strict because the word "to" stands between the two names.
        if (c.second >= 0) {
            EXPECT_GT(cell->secondRect().origin.x, first.origin.x + first.size.width);
        }
        // Only the style 2 rows get here. In the row to me the second id is -1, yet secondRect is
        // still read as the left neighbour.
        if (c.third >= 0) {
            EXPECT_GE(cell->thirdRect().origin.x, cell->secondRect().origin.x + cell->secondRect().size.width);
            EXPECT_LE(cell->thirdRect().origin.x + cell->thirdRect().size.width, cell->cellSize().width);
        }
    }
}

TEST_F(ChatListPiecesTest, OnlyWebAndMailLinksAreMarkedBeforeTheSeparator)
{
    struct Case {
        const char* text;
        std::vector<std::string> links;
    };
    // The bare address is expected to carry a mailto: link, so the third row finds the same string
    // twice. The upper-case scheme is recognised and its spelling kept. In the accented row the
    // link starts at unit 5 of the UTF-16 body but at byte 6 of the literal, so a range counted in
    // bytes would be off.
    const Case cases[] = {
        {"see ftp://files.example/x and http://example.org/a", {"http://example.org/a"}},
        {"telnet://host file:///etc/passwd javascript:alert(1)", {}},
        {"write to mailto:ann@example.org or ann@example.org", {"mailto:ann@example.org", "mailto:ann@example.org"}},
        {"HTTPS://EXAMPLE.ORG/end", {"HTTPS://EXAMPLE.ORG/end"}},
        {"caf\xc3\xa9 https://example.org/\xc3\xa9", {"https://example.org/\xc3\xa9"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::u16string body = ns::str::toUtf16(c.text);
        // U+2029, the paragraph separator, directly follows the text, so a link at the end of a
        // row touches it. For the empty row it is the whole body.
        body.push_back(char16_t(0x2029));
        ns::AttributedString piece(body);
        std::vector<std::string> found;
        // The call both sets the attributes on the piece and returns the marked ranges, which is
        // why the same piece is read afterwards.
        for (const ns::Range& range : KLChatTextView::markWebLinks(piece)) {
            EXPECT_LT(range.location + range.length, piece.length());
            found.push_back(piece.attributeAt(ns::LinkAttributeName, range.location).stringValue());
            EXPECT_EQ(piece.attributeAt(ns::StrikethroughStyleAttributeName, range.location).toInt64(), 0);
        }
        EXPECT_EQ(found, c.links);
    }
}

TEST_F(ChatListPiecesTest, CustomMenuStacksItsRowsAndARowClickClosesIt)
{
    auto menu = ns::make<KLCustomMenu>(225);
    int saved = 0;
    auto save = ns::make<KLCustomMenuButton>(ns::Rect(0, 0, 225, 22));
    save->setTitle("Save Chat");
    save->setActionHandler([&](ns::Object*) { ++saved; });
    auto separator = ns::make<KLCustomMenuButton>(ns::Rect(0, 0, 225, 9));
    separator->setIsSeparatorItem(true);
    auto check = ns::make<KLCustomMenuButton>(ns::Rect(0, 0, 225, 22));
    check->setIconType(KLCustomMenuButton::kIconTypeCheck);
    check->setIconLeftMargin(12);
    check->setIconRightMargin(8);
    menu->addItem(save);
    menu->addItem(separator);
    menu->addItem(check);
    // The rows were made with y 0; addItem places them and grows the menu. The heights add up to
    // 53, plus the padding once above and once below.
    EXPECT_EQ(menu->frame().size, ns::Size(225, 22 + 9 + 22 + 2 * KLCustomMenu::kVerticalPadding));
    // The y axis points up here, so a row further up has the larger origin.
    EXPECT_GT(save->frame().origin.y, separator->frame().origin.y) << "the first row on top";
    EXPECT_GT(separator->frame().origin.y, check->frame().origin.y);
    // The title starts after the left margin, the icon and the right margin. A row with no icon
    // type set, such as the first, starts its title at 0.
    EXPECT_EQ(check->titleX(), 12 + KLCustomMenuButton::kIconSide + 8);
    EXPECT_EQ(save->titleX(), 0);

    auto window = ns::make<ns::Window>(ns::Rect{100, 300, 300, 100}, ns::WindowStyleMask::Borderless);
    auto anchor = ns::make<ns::View>(ns::Rect{20, 20, 24, 24});
    window->contentView()->addSubview(anchor);
    window->orderFront();
    menu->popUpForView(anchor.get());
    EXPECT_TRUE(menu->isShown());
    separator->performClick();
    EXPECT_TRUE(menu->isShown()) << "a separator is no choice";
    // One click has to do both things: run the row's own handler and close the menu.
    save->performClick();
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(menu->isShown());
    menu->removeAllItems();
    EXPECT_TRUE(menu->items().empty());
    // The test still holds the row after the menu let go of it, so it can check that the row's
    // link back to the menu was cleared.
    EXPECT_EQ(save->menu(), nullptr);
    window->close();
}

} // namespace
