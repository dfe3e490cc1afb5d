// The chat list's cells through the signed-in module, the Chats tab's real
// outline and sessions set in the simulated core: the session cell in its
// wide and narrow forms, light and dark, selected, hovered, with a draft,
// a mention, unread messages or a send error; the unread badge's widths
// and looks; the search placeholder cell and its spinner.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionCellView.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/list/KLChatsTempCellView.h"
#include "chats/list/KLChatsUnreadView.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "render/Picture.h"
#include "render/WindowPicture.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/ProgressIndicator.h"
#include "ns/RunLoop.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
using Cell = KLChatsSessionCellView;
using Row = KLChatsSessionHeadInfo;

// Puts one session for each row state into the simulated core but leaves the tab closed. A test
// can thus add more core state before showTab() builds the rows, as the narrow-row test does with
// its message.
class ChatListCellTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // plain: at rest; many: 120 unread; mention: @me with a draft;
        // drafty: a draft only; broken: a send error.
        for (const char* peer : {"plain@x", "many@x", "mention@x", "drafty@x", "broken@x"}) {
            fire("im-set", {"buddy", peer, std::string("name=") + peer});
            fire("im-set", {"session", peer, std::string("peer=") + peer});
        }
        fire("im-set", {"session", "many@x", "unread=120"});
        // Unread messages, a mention and a draft together, so that the test of which marker wins
        // has all of them competing in one row.
        fire("im-set", {"session", "mention@x", "unread=2", "at-me=1", "draft=[\"see you\"]"});
        fire("im-set", {"session", "drafty@x", "draft=[\"half a thought\"]"});
        // The message is created before the next line lists its id as a send error.
        fire("im-set", {"message", "broken@x", "m1", "body=lost"});
        fire("im-set", {"session", "broken@x", "send-errors=m1"});
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
        window_ = KLPTMainWindowMgr::sharedMgr()->masterWindow();
        ASSERT_TRUE(window_);
    }
    void TearDown() override
    {
        // The standard defaults outlive a single test, so a dark setting left behind would change
        // the colours the next test sees.
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey("SettingShowDarkSessionList");
        NewCommonAPITest::TearDown();
    }
    // Selects the Chats tab, adds the five rows and lays the window out, so frames and constraints
    // can be read straight away. It returns a value, which rules out ASSERT, so a missing list is
    // reported by EXPECT and null is returned for the caller to assert on.
    List* showTab()
    {
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        ns::RunLoop::main().runFor(0.6);
        List* list = chats_->listViewCtrl();
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        ns::TreeNode* recent = list->addGroupCellWithType(List::kGroupRecent, false);
        for (const char* peer : {"broken@x", "drafty@x", "mention@x", "many@x", "plain@x"})
            list->addCellWithSessionID(peer, recent, false);
        list->reloadList();
        window_->layoutIfNeeded();
        return list;
    }
    // The value is stored before the notice goes out, so a listener that reads it back finds the
    // new one. The ASSERT inside leaves just this helper: the calling test goes on after a
    // failure.
    void setDark(List* list, bool dark)
    {
        ns::UserDefaults::standardUserDefaults()->setBool(dark, "SettingShowDarkSessionList");
        ns::NotificationCenter::defaultCenter().postNotificationName("SettingShowDarkSessionList");
        ASSERT_EQ(KLPTUIMgr::UIMgr()->isDark(), dark);
        list->reloadList();
        window_->layoutIfNeeded();
    }
    // A missing node or another kind of cell is recorded as a failure and comes back as null, so
    // callers assert on the result before using it. Tests that reload the list ask for their cells
    // again.
    static Cell* cellOf(List* list, const std::string& id)
    {
        ns::TreeNode* node = list->getNodeByID(id);
        EXPECT_TRUE(node) << id;
        auto* cell = dynamic_cast<Cell*>(list->cellViewForNode(node));
        EXPECT_TRUE(cell) << id;
        return cell;
    }
    // The picture's pixel at a point of the cell (y counted from the cell's top).
    render::Picture::Pixel pixelIn(const render::Picture& picture, Cell* cell, double x, double yFromTop)
    {
        // With a null target the rectangle is in window coordinates, which count up from the
        // bottom, while the picture counts down from the top. In a content view 600 high, a row at
        // y 500 and 36 high has its top at 600 - 536 = 64, so yFromTop 6 gives 600 - 530 = 70. The
        // picture must be taken at scale 1, where one point is one pixel.
        const ns::Rect r = cell->convertRectToView(cell->bounds(), nullptr);
        const double height = window_->contentView()->frame().size.height;
        return picture.pixelAt(int(r.origin.x + x), int(height - (r.origin.y + r.size.height - yFromTop)));
    }
    // Compares each colour channel on its own and ignores alpha. With 0xE02828 and a slack of 40,
    // red may be 184 to 255 and green and blue 0 to 80, which leaves room for blending at edges.
    static bool near(const render::Picture::Pixel& p, uint32_t hex, int slack = 24)
    {
        return std::abs(int(p.red) - int((hex >> 16) & 0xFF)) <= slack &&
               std::abs(int(p.green) - int((hex >> 8) & 0xFF)) <= slack &&
               std::abs(int(p.blue) - int(hex & 0xFF)) <= slack;
    }
    // Measures with the font the badge draws its count in, so the expected widths follow the fonts
    // present on the machine and are not fixed numbers.
    static double measured(const std::string& text)
    {
        ns::Dict attributes;
        attributes[ns::FontAttributeName] = ns::Value(ns::Font::boldSystemFont(11));
        return ns::AttributedString::create(text, std::move(attributes))->size().width;
    }

    KLChatsMgr* chats_ = nullptr;
    KLMasterWindow* window_ = nullptr;
};

TEST_F(ChatListCellTest, BadgeWidthsAndTexts)
{
    struct Case {
        uint64_t count;
        bool error;
        std::string text;
        double width;
    };
    // An error wins over any count and takes 16, no count gives a dot of 12, and a count takes its
    // text width plus 10, rounded up. A text 13.2 wide gives ceil(23.2) = 24. 99 and 100 stand on
    // both sides of the step to "99+".
    const std::vector<Case> cases = {
        {0, false, "badge=dot", 12},
        {5, true, "badge=error", 16},
        {0, true, "badge=error", 16},
        {1, false, "badge=1", std::ceil(measured("1") + 10)},
        {99, false, "badge=99", std::ceil(measured("99") + 10)},
        {100, false, "badge=99+", std::ceil(measured("99+") + 10)},
        {120, false, "badge=99+", std::ceil(measured("99+") + 10)},
    };
    for (const Case& c : cases) {
        auto badge = ns::make<KLChatsUnreadView>(ns::Rect(0, 0, 30, 16));
        // The starting width of 30 has no part in the result: fitWidth() follows the content, so
        // the dot still reports 12.
        badge->setUnreadCount(c.count);
        badge->setShowError(c.error);
        EXPECT_EQ(badge->dumpSummary(), c.text) << c.count;
        EXPECT_EQ(badge->fitWidth(), c.width) << c.count;
    }
    // Guards the table above: if both texts measured the same, its width checks could not tell
    // "99" from "99+".
    EXPECT_GT(measured("99+"), measured("99"));
}

TEST_F(ChatListCellTest, WideRowsShowBadgeMarkerAndDraftThroughTheOutline)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->isNarrowModel);
    ns::OutlineView* outline = list->outlineView();
    // The height is read from the outline, so it shows what the real list lays out for a wide row.
    // The narrow test expects 50 in the same way.
    EXPECT_EQ(outline->rectOfRow(outline->rowForItem(list->getNodeByID("plain@x"))).size.height, 36);

    Cell* plain = cellOf(list, "plain@x");
    Cell* many = cellOf(list, "many@x");
    Cell* mention = cellOf(list, "mention@x");
    Cell* drafty = cellOf(list, "drafty@x");
    Cell* broken = cellOf(list, "broken@x");
    ASSERT_TRUE(plain && many && mention && drafty && broken);

    // At rest the person's presence icon shows, not the avatar; 30 points, radius 8.
    EXPECT_TRUE(plain->avatarView()->isHidden());
    EXPECT_FALSE(plain->presenceView()->isHidden());
    EXPECT_EQ(plain->avatarWidth()->constant(), 30);
    EXPECT_EQ(plain->avatarView()->cornerRadius, 8);
    EXPECT_TRUE(plain->unreadView()->isHidden());
    EXPECT_TRUE(plain->atTextField()->isHidden());
    EXPECT_TRUE(plain->messageField()->isHidden()) << "no preview in wide mode";
    EXPECT_EQ(plain->nameField()->stringValue(), "plain@x");

    EXPECT_FALSE(many->unreadView()->isHidden());
    EXPECT_EQ(many->unreadView()->dumpSummary(), "badge=99+");
    // The width constraint has to follow the badge's own measure, or "99+" would be clipped or sit
    // in a box of the wrong size.
    EXPECT_EQ(many->unreadViewWidth()->constant(), many->unreadView()->fitWidth());
    EXPECT_EQ(many->unreadTrailing()->constant(), 17);

    // A mention wins over the draft marker.
    EXPECT_EQ(mention->atTextField()->stringValue(), KXBundleHelper::localizedString("@me"));
    EXPECT_FALSE(mention->atTextField()->isHidden());
    EXPECT_EQ(drafty->atTextField()->stringValue(), KXBundleHelper::localizedString("LN_Draft_Message_71414"));
    EXPECT_FALSE(drafty->atTextField()->isHidden());

    EXPECT_EQ(broken->unreadView()->dumpSummary(), "badge=error");
    EXPECT_EQ(broken->unreadViewWidth()->constant(), 16);

    // The marker sits left of the badge: T + badge + 8.
    EXPECT_EQ(mention->atViewTail()->constant(), 17 + mention->unreadViewWidth()->constant() + 8);
    // The title's trailing room: W + nothing else = T + badge + 4 + marker + 4.
    EXPECT_EQ(mention->textTailWidth()->constant(), 17 + mention->unreadViewWidth()->constant() + 4 +
                                                        mention->atTextField()->frame().size.width + 4);

    // Selecting the draft row hides its marker.
    list->setSelectedItem(ns::protect(list->getNodeByID("drafty@x")));
    // Checks that the selection reached the row's info, which the reloaded cell is drawn from.
    EXPECT_TRUE(List::infoOf(list->getNodeByID("drafty@x"))->isSelected);
    list->reloadList();
    window_->layoutIfNeeded();
    // Fetched again, because a reload may give the row another cell.
    drafty = cellOf(list, "drafty@x");
    ASSERT_TRUE(drafty);
    EXPECT_TRUE(drafty->atTextField()->isHidden());
}

TEST_F(ChatListCellTest, HoverSwapsInTheAvatarAndTheMoreButtonUnlessUnreadOrMention)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    Cell* plain = cellOf(list, "plain@x");
    Cell* many = cellOf(list, "many@x");
    ASSERT_TRUE(plain && many);
    // The hover state is set directly, so the test does not depend on where the mouse is.
    plain->setHovered(true);
    EXPECT_FALSE(plain->avatarView()->isHidden());
    EXPECT_TRUE(plain->presenceView()->isHidden());
    EXPECT_FALSE(plain->moreButton()->isHidden());
    EXPECT_EQ(plain->moreBtnTrailing()->constant(), 17);
    EXPECT_EQ(plain->moreButton()->toolTip(), KXBundleHelper::localizedString("Options"));
    // The trailing 17 plus 16 and a gap of 4 make 37, so the title gives way while the button is
    // shown.
    EXPECT_EQ(plain->textTailWidth()->constant(), 17 + 16 + 4);

    // Hovering must not cover the count: a row with unread messages keeps its badge and gets no
    // button.
    many->setHovered(true);
    EXPECT_TRUE(many->moreButton()->isHidden());
    EXPECT_FALSE(many->unreadView()->isHidden());

    // The more button opens the session's menu through the list.
    plain->moreButtonClicked(plain->moreButton());
    EXPECT_TRUE(list->sessionMenuImpl()->isMenuOpen());
    EXPECT_EQ(list->sessionMenuImpl()->currentSessionId(), "plain@x");
    // Closed before the hover ends, so the last two checks see the row without an open menu.
    list->sessionMenuImpl()->closeMenu();

    plain->setHovered(false);
    EXPECT_TRUE(plain->moreButton()->isHidden());
    EXPECT_TRUE(plain->avatarView()->isHidden());
}

TEST_F(ChatListCellTest, PicturesOfSelectedHoveredLightAndDarkRows)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    // The theme is set explicitly, because the pixel values below hold for light rows.
    setDark(list, false);
    list->setSelectedItem(ns::protect(list->getNodeByID("plain@x")));
    Cell* plain = cellOf(list, "plain@x");
    Cell* drafty = cellOf(list, "drafty@x");
    Cell* many = cellOf(list, "many@x");
    ASSERT_TRUE(plain && drafty && many);
    // Two states fit in one picture: the plain row is selected while the draft row is hovered but
    // not selected.
    drafty->setHovered(true);
    // Rows fade in after a reload.
    ns::RunLoop::main().runFor(0.5);
    window_->layoutIfNeeded();
    // Scale 1 is what pixelIn() counts on when it uses points as pixels.
    render::Picture light = render::WindowPicture::of(*window_, 1);
    // An aid for looking at the result by eye. Nothing is written unless the variable names a
    // directory, and no check depends on it.
    if (const char* dir = std::getenv("CHAT_CELL_PICTURES"))
        render::WindowPicture::write(*window_, std::string(dir) + "/light.png", 1);
    ASSERT_GT(light.width(), 0);
    // Selected: the blue fill inside the 12-point inset; the title turns white.
    EXPECT_TRUE(near(pixelIn(light, plain, 16, 6), Cell::kSelectedFillHex));
    // The fill starts 12 points in, so x 16 above lies inside it and x 6 here lies outside.
    EXPECT_TRUE(near(pixelIn(light, plain, 6, 6), 0xFFFFFF)) << "nothing outside the inset";
    EXPECT_EQ(plain->nameField()->textColor()->description(), ns::Color::white()->description());
    // Hovered, light: 0x232333 at 8% over white.
    EXPECT_TRUE(near(pixelIn(light, drafty, 105, 4), 0xECECEE, 8));
    EXPECT_EQ(drafty->nameField()->textColor()->description(), NSColorFromHexWithAlpha(0x232333, 0.63)->description());
    // The red badge with its white count.
    const ns::Rect badge = many->unreadView()->frame();
    // One point in from the badge's left edge at half height is inside the fill but clear of the
    // digits. The wider slack allows for blending at the rounded edge.
    EXPECT_TRUE(near(pixelIn(light, many, badge.origin.x + 1, many->bounds().size.height / 2), 0xE02828, 40));
    // The selected badge is white with a dark count.
    list->setSelectedItem(ns::protect(list->getNodeByID("many@x")));
    ns::RunLoop::main().runFor(0.5);
    // Opening the chat at its end read its messages; more arrive meanwhile.
    fire("im-set", {"session", "many@x", "unread=120"});
    // The new count went straight into the core, so the list is told to bring this row up to date
    // before the picture is taken.
    list->updateTabWithSessionID("many@x");
    ns::RunLoop::main().runFor(0.5);
    window_->layoutIfNeeded();
    render::Picture chosen = render::WindowPicture::of(*window_, 1);
    EXPECT_TRUE(many->unreadView()->isHighlight());
    // The badge frame measured earlier still applies, since 120 unread gives the text "99+" again.
    EXPECT_TRUE(near(pixelIn(chosen, many, badge.origin.x + 1, many->bounds().size.height / 2), 0xFFFFFF, 16));

    setDark(list, true);
    // setDark() reloads the list, so the cell is looked up again before it is hovered.
    Cell* dark = cellOf(list, "drafty@x");
    ASSERT_TRUE(dark);
    dark->setHovered(true);
    EXPECT_EQ(dark->nameField()->textColor()->description(), NSColorFromHex(0xF2F2F7)->description());
    dark->setHovered(false);
    EXPECT_EQ(dark->nameField()->textColor()->description(), NSColorFromHex(0xBABACC)->description());
}

TEST_F(ChatListCellTest, NarrowRowsShowPreviewTimeAndRedDraft)
{
    // Sent before showTab(), so the row already has a message to preview when it is built.
    fire("im-set", {"message", "plain@x", "m9", "body=hello there"});
    List* list = showTab();
    ASSERT_TRUE(list);
    window_->setCompressed(true);
    // Gives the window's change to its compressed form a second to finish before sizes are read.
    ns::RunLoop::main().runFor(1.0);
    window_->layoutIfNeeded();
    ASSERT_TRUE(list->isNarrowModel);
    ns::OutlineView* outline = list->outlineView();
    EXPECT_EQ(outline->rectOfRow(outline->rowForItem(list->getNodeByID("drafty@x"))).size.height, 50);
    Cell* drafty = cellOf(list, "drafty@x");
    ASSERT_TRUE(drafty);
    EXPECT_TRUE(drafty->isNarrowModel);
    EXPECT_EQ(drafty->avatarWidth()->constant(), 38);
    EXPECT_EQ(drafty->avatarView()->cornerRadius, 10);
    EXPECT_FALSE(drafty->avatarView()->isHidden());
    EXPECT_TRUE(drafty->presenceView()->isHidden());
    EXPECT_TRUE(drafty->atTextField()->isHidden()) << "no draft marker in narrow mode";
    EXPECT_FALSE(drafty->messageField()->isHidden());
    auto text = drafty->messageField()->attributedStringValue();
    const std::string marker = KXBundleHelper::localizedString("LN_Draft_Message_71414");
    // Marker and draft form one string with nothing added between them, so any space has to come
    // from the localized marker.
    EXPECT_EQ(text->string(), marker + "half a thought");
    // Index 0 lies in the marker, so this checks the marker's colour and says nothing about the
    // draft text after it. Colours are compared by description, since two equal colours may be
    // different objects.
    EXPECT_EQ(ns::Value(text->attributeAt(ns::ForegroundColorAttributeName, 0)).objectValue()->description(),
              kl_color::klRed()->description());
    // Two constraints compete for the title's vertical place and the higher priority wins. With a
    // second line below it the title is held to the top, and without one to the centre, as the
    // last row in this test shows. At 999 and 250 both stay below required, so they can exist side
    // by side.
    EXPECT_EQ(drafty->nameTop()->priority(), 999);
    EXPECT_EQ(drafty->nameCenter()->priority(), 250);
    EXPECT_EQ(drafty->nameField()->textColor()->description(), NSColorFromHex(0x39394D)->description());

    // A preview of today's message with its clock time.
    Cell* plain = cellOf(list, "plain@x");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->messageField()->isHidden());
    EXPECT_EQ(plain->messageField()->stringValue(), "hello there");
    EXPECT_FALSE(plain->dateField()->isHidden());
    // The date is optional and is dereferenced on the next line, so its absence has to end the
    // test here.
    ASSERT_TRUE(plain->info()->lastMessageDate);
    // This compares the cell with timeText() itself. The format that function produces is checked
    // in its own test.
    EXPECT_EQ(plain->dateField()->stringValue(), Cell::timeText(*plain->info()->lastMessageDate, ns::Date::now()));
    // The narrow margin is 16 where the wide one is 17. A time 50 wide would leave the title
    // stopping 16 + 50 + 4 = 70 from the edge.
    EXPECT_EQ(plain->textTailWidth()->constant(), 16 + plain->dateField()->frame().size.width + 4);

    // A row with neither preview nor draft keeps its title centred and shows no time.
    Cell* many = cellOf(list, "many@x");
    ASSERT_TRUE(many);
    // Both an absent body and an empty one count as no preview. If the row does have one, these
    // checks do not apply and are skipped.
    if (!many->info()->lastMessageBody || many->info()->lastMessageBody->empty()) {
        EXPECT_TRUE(many->messageField()->isHidden());
        EXPECT_TRUE(many->dateField()->isHidden());
        EXPECT_EQ(many->nameCenter()->priority(), 999);
    }
    render::Picture narrow = render::WindowPicture::of(*window_, 1);
    EXPECT_TRUE(near(pixelIn(narrow, drafty, 4, 4), 0xFFFFFF)) << "narrow rows paint white";
}

TEST_F(ChatListCellTest, TimeReadsClockTodayAndDateBefore)
{
    const ns::Date now = ns::Date::now();
    // Passing the same moment twice makes the message one of today, which gives a clock time of
    // eight characters such as "03:45 PM".
    const std::string today = Cell::timeText(now, now);
    ASSERT_EQ(today.size(), 8u) << today;
    EXPECT_EQ(today[2], ':');
    EXPECT_TRUE(today.ends_with("AM") || today.ends_with("PM")) << today;
    // 400 days back is more than a year, so the day differs whenever the test runs. The checks
    // want eight characters with slashes at positions 2 and 5 and leave the order of day, month
    // and year open.
    const std::string old = Cell::timeText(ns::Date(now.timeIntervalSince1970() - 400 * 86400.0), now);
    ASSERT_EQ(old.size(), 8u) << old;
    EXPECT_EQ(old[2], '/');
    EXPECT_EQ(old[5], '/');
}

TEST_F(ChatListCellTest, TheNewChatRowClosesThroughTheRemovalHandlerAndNarrowCellsClampTheTitle)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    Cell* plain = cellOf(list, "plain@x");
    ASSERT_TRUE(plain);
    // A new-chat row's button is a close button and removes the row.
    auto row = ns::make<Row>();
    row->sessionID = KLChatsSessionIDs::kNewChat;
    row->type = Row::kNewChatRow;
    row->name = "New Chat";
    row->isHovered = true;
    // The cell shares this row object and does not copy it: the later changes to row take effect
    // with a plain updateUI().
    plain->setObjectValue(ns::Value(row));
    std::vector<std::string> removed;
    // The list's own handler is kept and put back at the end, because the replacement refers to
    // the local vector removed and must not outlive the test. No fatal check stands in between
    // that could skip the restoring.
    Cell::RemoveCell keep = plain->removeCell;
    plain->removeCell = [&removed](const std::string& id, uint64_t underType) {
        removed.push_back(id + "/" + std::to_string(underType));
    };
    plain->updateUI();
    EXPECT_FALSE(plain->moreButton()->isHidden());
    EXPECT_EQ(plain->moreButton()->toolTip(), KXBundleHelper::localizedString("Close"));
    plain->moreButtonClicked(plain->moreButton());
    // The part after the slash is the handler's second argument, which is 0 for this freshly made
    // row.
    EXPECT_EQ(removed, std::vector<std::string>{std::string(KLChatsSessionIDs::kNewChat) + "/0"});
    // The same click opens the menu on an ordinary row, so a closed menu shows that it took the
    // removal path instead.
    EXPECT_FALSE(list->sessionMenuImpl()->isMenuOpen());
    // The starred-messages row never shows the more button.
    row->sessionID = KLChatsSessionIDs::kStarMessages;
    row->type = Row::kStarMessagesRow;
    plain->updateUI();
    EXPECT_TRUE(plain->moreButton()->isHidden());
    EXPECT_FALSE(plain->presenceView()->isHidden()) << "a kind icon, not a person";
    // A very narrow cell: the title's trailing room is one less than the room beside the avatar.
    plain->setFrame(ns::Rect(0, 0, 60, 36));
    plain->updateUI();
    // The avatar and its margins take 30 + 14 + 8 = 52 of the 60 points, which leaves 8. One less
    // gives 7, so the title keeps a width of at least a point.
    EXPECT_EQ(plain->textTailWidth()->constant(), 60 - (30 + 14 + 8) - 1);
    plain->removeCell = keep;
}

TEST_F(ChatListCellTest, PlaceholderCellSpinsOnlyInAWindow)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    auto searching = ns::make<Row>();
    searching->type = Row::kSearchingPlaceholder;
    // The node is never added to the outline. The list is asked directly for its height and view,
    // so no real search is needed.
    auto node = ns::make<ns::TreeNode>(ns::Value(searching));
    ns::OutlineView* outline = list->outlineView();
    EXPECT_EQ(list->heightOfRowByItem(outline, node.get()), 30);
    auto cell = std::dynamic_pointer_cast<KLChatsTempCellView>(list->viewForTableColumn(outline, nullptr, node.get()));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->noResult()->isHidden());
    EXPECT_FALSE(cell->progress()->isHidden());
    // The spinner is already running as the list hands the cell over, before it has been in a
    // window.
    EXPECT_TRUE(cell->progress()->isAnimating());
    window_->contentView()->addSubview(cell);
    EXPECT_TRUE(cell->progress()->isAnimating());
    // The local pointer keeps the cell alive once its superview lets go, so it can be examined and
    // added a second time.
    cell->removeFromSuperview();
    EXPECT_FALSE(cell->progress()->isAnimating()) << "stopped out of its window";
    window_->contentView()->addSubview(cell);
    EXPECT_TRUE(cell->progress()->isAnimating()) << "runs again back in a window";
    // Taken out again, so the window does not hold on to a cell with a running spinner.
    cell->removeFromSuperview();

    // The same cell class serves the no-result row with the roles swapped: the text shows, and the
    // spinner is hidden and must not run.
    auto none = ns::make<Row>();
    none->type = Row::kNoResultPlaceholder;
    auto noneNode = ns::make<ns::TreeNode>(ns::Value(none));
    auto empty = std::dynamic_pointer_cast<KLChatsTempCellView>(list->viewForTableColumn(outline, nullptr, noneNode.get()));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->noResult()->isHidden());
    EXPECT_EQ(empty->noResult()->stringValue(), KXBundleHelper::localizedString("No results"));
    EXPECT_TRUE(empty->progress()->isHidden());
    EXPECT_FALSE(empty->progress()->isAnimating());
    // This test does not choose a theme, so the expected colour is picked by the one in force.
    EXPECT_EQ(empty->noResult()->textColor()->description(),
              NSColorFromHex(KLPTUIMgr::UIMgr()->isDark() ? 0xBABACC : 0x747487)->description());
}

} // namespace
} // namespace ptuitest
