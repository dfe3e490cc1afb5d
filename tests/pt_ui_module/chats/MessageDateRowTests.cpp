// Date and system rows: the text by content type (a day's date or "Today",
// a system line, the timed-chat notice, the unread line), its look, the
// heights stored in the row model, the load-more spinner that turns only in
// a window, and restoring, selecting and copying text.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMsgItemDateView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatNoMouseDownTextView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLChatToolTipMgr.h"
#include "main_window/widgets/KLChatToolTipWindow.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLPTSeparatorLineCell.h"
#include "KCommonUI/KLPTTimedChatSperatorCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/LayoutConstraint.h"
#include "ns/Pasteboard.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextStorage.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <cmath>

namespace ptuitest {
namespace {

constexpr const char* kDateRowPeer = "ann@xmpp.corvane.example";
// 7 March 2024, noon UTC.
constexpr int64_t kDateRowMarch7 = 1709812800000;

// Expected texts are looked up in the same string table by key, so the tests do not depend on the
// wording.
std::string dateRowText(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// Offers two ways to get at date rows: open() builds a real message list from messages put in the
// core, for what the list decides (which rows, in which order), and rowFor() shows a hand-made row
// model in a single view, for what the row does with it. Both end up in the fixture's window.
class MessageDateRowTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kDateRowPeer});
        // A plain container for the single rows, so that TearDown can take them all out of the
        // window at once.
        host_ = ns::make<ns::View>(ns::Rect{0, 0, 600, 400});
        window_->contentView()->addSubview(host_);
        window_->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        // The lists are cleaned up while they are still held, then released, and host_ leaves the
        // window; the base fixture is taken down last because the window belongs to it.
        for (auto& list : lists_)
            list->cleanUp();
        lists_.clear();
        host_->removeFromSuperview();
        host_ = nullptr;
        ChatsTabTest::TearDown();
    }
    void store(const std::string& id, std::vector<std::string> fields, int64_t time)
    {
        std::vector<std::string> words{"message", kDateRowPeer, id, std::string("sender=") + kDateRowPeer,
                                       "time=" + std::to_string(time), "server-time=" + std::to_string(time)};
        // The caller's fields follow the default ones, so a test can name another sender, as the
        // "lost" message does.
        words.insert(words.end(), fields.begin(), fields.end());
        fire("im-set", words);
    }
    KLChatSessionContentViewCtrl* open()
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(kDateRowPeer);
        list->initWithSessionID();
        list->view()->setFrame(ns::Rect{0, 0, 500, 2000});
        window_->contentView()->addSubview(ns::protect(list->view()));
        // Keeps the list alive until TearDown; the raw pointer returned below is valid that long.
        lists_.push_back(list);
        runFor(0.6);
        return list.get();
    }
    // The date-level row views of the list, top to bottom.
    static std::vector<KLChatMsgItemDateView*> dateRows(KLChatSessionContentViewCtrl* list)
    {
        std::vector<KLChatMsgItemDateView*> rows;
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        for (long row = 0; row < outline->numberOfRows(); ++row) {
            // Message rows fail the cast and are left out, so an index into the result is not an
            // outline row number.
            if (auto* date = dynamic_cast<KLChatMsgItemDateView*>(outline->viewAtColumn(0, row, true)))
                rows.push_back(date);
        }
        return rows;
    }
    // A row view on its own, in the window, showing a row model.
    ns::Ref<KLChatMsgItemDateView> rowFor(uint64_t contentType, ns::Ref<KLChatMsgItemInfo> item, double width = 500)
    {
        auto view = ns::make<KLChatMsgItemDateView>(ns::Rect{0, 0, width, 40});
        view->initWithFrame();
        // The view joins the window before its content is set, and updateUI comes last because it
        // lays out the text from the content type and the row model given just before.
        host_->addSubview(view);
        view->setContentType(contentType);
        view->setItem(std::move(item));
        view->updateUI();
        return view;
    }
    static ns::Ref<KLChatMsgItemInfo> dateItem(uint64_t kind, std::optional<ns::Date> date)
    {
        auto item = ns::make<KLChatMsgItemInfo>();
        item->setInfoType(kind);
        item->setDate(date);
        return item;
    }

    ns::Ref<ns::View> host_;
    // Owns every list open() made, for the length of the test.
    std::vector<ns::Ref<KLChatSessionContentViewCtrl>> lists_;
};

// Four messages are enough for a past day, a system line, today and a failed message; each
// date-level row is then written as "type:text" and compared as one list.
TEST_F(MessageDateRowTest, ARealListShowsItsDaysSystemLinesAndFailedGroupAtTheirHeights)
{
    // The stores take milliseconds, while the date gives seconds.
    const int64_t now = int64_t(ns::Date::now().timeIntervalSince1970() * 1000);
    store("old", {"body=Back then"}, kDateRowMarch7);
    store("sys", {"type=20", "body=Ann joined the chat"}, kDateRowMarch7 + 60000);
    store("new", {"body=Hello today"}, now - 1000);
    // A message of the user's own in state 4, the one that brings in the send-failed group's row.
    store("lost", {"body=Did not go", "sender=demo.user@xmpp.corvane.example", "state=4"}, now - 500);
    KLChatSessionContentViewCtrl* list = open();
    std::vector<std::string> shown;
    for (KLChatMsgItemDateView* row : dateRows(list)) {
        const std::string type = std::to_string(row->contentType());
        // The send-failed group's row keeps whatever a reused view held, at no height.
        const bool noText = row->contentView()->isHidden() ||
                            row->contentType() == KLChatMsgItemDateView::kContentTypeSendFailedGroup;
        shown.push_back(type + ":" + (noText ? "-" : row->contentView()->string()));
        KLChatMsgItemInfo* item = row->item();
        ASSERT_TRUE(item);
        // The stored height is the text's fitting height rounded up plus a fixed margin, 25 for a
        // date and 22 for a system line: a text 13.2 high gives 14 + 25 = 39 or 14 + 22 = 36.
        const double fitting = row->contentView()->fittingSize().height;
        // The content type alone does not settle it: a row of the date type can hold a model of
        // another kind, so the kind is checked as well.
        if (row->contentType() == KLChatMsgItemDateView::kContentTypeDate &&
            item->infoType() == KLChatMsgItemInfo::kInfoTypeDate) {
            EXPECT_EQ(item->height(), float(std::ceil(fitting) + 25));
        }
        if (row->contentType() == KLChatMsgItemDateView::kContentTypeSystem) {
            EXPECT_EQ(item->height(), float(std::ceil(fitting) + 22));
        }
        if (row->contentType() == KLChatMsgItemDateView::kContentTypeSendFailedGroup) {
            EXPECT_EQ(item->height(), 0.01f);
            // The constraint holds a double made from the model's float, and double(0.01f) is not
            // equal to 0.01.
            EXPECT_EQ(row->contentHeight()->constant(), double(0.01f));
        }
    }
    const std::string today = dateRowText("Today");
    // "old" and "sys" are a minute apart on the same day and share one date row. A "-" stands for
    // a row that shows no text.
    EXPECT_EQ(shown, (std::vector<std::string>{"0:03/07/2024", "1:Ann joined the chat", "0:" + today, "6:-",
                                               "0:-"}));
    // Centred, 11 points, the framework's grey; 50 points narrower than the row.
    KLChatMsgItemDateView* system = dateRows(list)[1];
    const ns::AttributedString& line = system->contentView()->textStorage();
    ns::Ref<ns::Font> font = line.attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 11);
    EXPECT_EQ(line.attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()->hexString(),
              kl_color::klGrey()->hexString());
    auto paragraph = line.attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->alignment, ns::TextAlignment::Center);
    // An upper bound and not an equality, since a short line may take less than the room it has.
    EXPECT_LE(system->contentView()->frame().size.width, system->bounds().size.width - 50);
    EXPECT_EQ(system->contentView()->frame().origin.y, KLChatMsgItemDateView::kTextTop);
}

TEST_F(MessageDateRowTest, TheLoadMoreSpinnerTurnsOnlyWhileTheRowIsInAWindow)
{
    store("m1", {"body=hi"}, kDateRowMarch7);
    KLChatSessionContentViewCtrl* list = open();
    // The spinner's row goes in at the top, which is why row 0 is read next.
    list->addLoadMoreAnimationWithDirectory(true);
    KLChatMsgItemDateView* row = dynamic_cast<KLChatMsgItemDateView*>(list->messagesOutlineView()->viewAtColumn(0, 0, true));
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->progress());
    // Text and spinner exclude each other: the row hides one while it shows the other.
    EXPECT_TRUE(row->contentView()->isHidden());
    EXPECT_FALSE(row->progress()->isHidden());
    EXPECT_TRUE(row->progress()->isAnimating());
    // Removing the row drops its parent's reference; this one keeps the view alive until it is put
    // back. The parent is noted for the same reason, as the row no longer knows it once removed.
    const ns::Ref<ns::View> keep = ns::protect(static_cast<ns::View*>(row));
    ns::View* parent = row->superview();
    row->removeFromSuperview();
    EXPECT_FALSE(row->progress()->isAnimating());
    parent->addSubview(keep);
    // Coming back into the window is enough to start it again; updateUI is not called in between.
    EXPECT_TRUE(row->progress()->isAnimating());
    // Out of a window from the start, the row shows the spinner without turning it.
    auto loose = ns::make<KLChatMsgItemDateView>(ns::Rect{0, 0, 400, 28});
    // Built by hand because rowFor() would add it to host_ and so to the window.
    loose->initWithFrame();
    loose->setContentType(KLChatMsgItemDateView::kContentTypeUndated);
    loose->setItem(dateItem(KLChatMsgItemInfo::kInfoTypeLoadMore, ns::Date::dateWithTimeIntervalSince1970(0)));
    loose->updateUI();
    ASSERT_TRUE(loose->progress());
    EXPECT_FALSE(loose->progress()->isAnimating());
}

// Both rows draw their content with an attachment cell in the text instead of plain words, so the
// test takes the cell out of the text storage and asks it directly.
TEST_F(MessageDateRowTest, TheTimedChatNoticeAndTheUnreadLine)
{
    const ns::Date epoch = ns::Date::dateWithTimeIntervalSince1970(0);
    // No local-storage period: the row's text is not replaced.
    fire("im-set", {"messenger", "local-storage=0"});
    // The view is new and its text empty, so a length of 0 means that updateUI put nothing in.
    auto silent = rowFor(KLChatMsgItemDateView::kContentTypeUndated, dateItem(KLChatMsgItemInfo::kInfoTypeDate, epoch));
    EXPECT_EQ(silent->contentView()->textStorage().length(), 0u);

    fire("im-set", {"messenger", "local-storage=30"});
    auto item = dateItem(KLChatMsgItemInfo::kInfoTypeDate, epoch);
    auto notice = rowFor(KLChatMsgItemDateView::kContentTypeUndated, item);
    const ns::AttributedString& shown = notice->contentView()->textStorage();
    // One unit for the attachment and one for the paragraph separator, U+2029, that ends it.
    ASSERT_EQ(shown.length(), 2u);
    auto attachment = shown.attributeAt(ns::AttachmentAttributeName, 0).objectAs<ns::TextAttachment>();
    // The cast is tried only if there is an attachment, so the assertion below covers a missing
    // attachment as well as a cell of another class.
    auto* cell = attachment ? dynamic_cast<KLPTTimedChatSperatorCell*>(attachment->attachmentCell().get()) : nullptr;
    ASSERT_TRUE(cell);
    // The period set above, 30, reaches the notice as "30 days" in place of the %@ of the
    // localized text.
    EXPECT_EQ(cell->iconTitle(), ns::str::formatv(dateRowText("LN_Older_%@_Msg_Removed_33477"), std::string("30 days")));
    EXPECT_EQ(shown.utf16()[1], char16_t(0x2029));
    // The notice belongs to no stored message, so its text carries a fixed id of its own.
    EXPECT_EQ(shown.attributeAt("messageID", 1).stringValue(), "temp_TimedChat_Msg_Id");
    EXPECT_EQ(item->height(), float(std::ceil(notice->contentView()->fittingSize().height) + 25));
    // Its question mark shows the chat tool tip of type 1 over the row's window.
    ASSERT_TRUE(cell->hasClickQuestionMark());
    KLChatNoMouseDownTextView* textView = notice->contentView();
    const ns::Rect mark = cell->questionMarkRectInFrame(textView->cellFrameForCharacterAtIndex(0));
    const ns::Point origin = textView->textContainerOrigin();
    // The mark's rectangle is in the text view's coordinates and the cell expects the text
    // container's, so the container's origin is taken off the centre: with the mark at x 100, 16
    // wide, and the origin at 5, x is 100 + 8 - 5 = 103.
    const ns::Point inContainer{mark.origin.x + mark.size.width / 2 - origin.x,
                                mark.origin.y + mark.size.height / 2 - origin.y};
    ASSERT_TRUE(cell->onMouseClickOnPoint(inContainer, textView));
    KLChatToolTipMgr* tips = KLChatToolTipMgr::sharedInstance();
    ASSERT_TRUE(tips && tips->tooltipWindow());
    EXPECT_TRUE(tips->tooltipWindow()->isVisible());
    // The manager is a shared instance, so its window would otherwise stay open beyond this test.
    tips->closeTooltipWindow();

    auto unread = dateItem(KLChatMsgItemInfo::kInfoTypeUnreadHint, ns::Date::now());
    // 480 instead of the default 500, so the width compared below must come from this row.
    auto line = rowFor(KLChatMsgItemDateView::kContentTypeUnreadHint, unread, 480);
    const ns::AttributedString& rule = line->contentView()->textStorage();
    attachment = rule.attributeAt(ns::AttachmentAttributeName, 0).objectAs<ns::TextAttachment>();
    ASSERT_TRUE(attachment);
    EXPECT_TRUE(dynamic_cast<KLPTSeparatorLineCell*>(attachment->attachmentCell().get()));
    EXPECT_EQ(line->contentView()->frame().size.width, 480) << "the unread line spans the row";
    // The words are drawn by a cell, so the row itself gives them as its label and reports no
    // children.
    EXPECT_EQ(line->accessibilityLabel(), dateRowText("LN_StartOfNewUnreadMsg_80025"));
    EXPECT_TRUE(line->accessibilityChildren().empty());
}

// The selection is kept in the row model, as a type (0 none, 1 the whole row, 2 a part) and a
// range, so it outlives the view that showed it. The test sets it in the model and checks the
// view, then goes the other way.
TEST_F(MessageDateRowTest, SelectionIsRestoredWhenItFitsAndCopiesTheStoredRange)
{
    auto system = ns::make<KLChatMsgItemInfo>();
    auto message = ns::make<KLMessageAdapter>();
    message->m_msgType = 20;
    message->m_msgBody = "Ann joined the chat";
    system->setMessageInfo(message);
    system->setSelectedType(2);
    // Units 4 to 9 of "Ann joined the chat", which is "joined"; set before the view exists, so the
    // view has to restore it.
    system->setSelectedRange(ns::Range{4, 6});
    auto row = rowFor(KLChatMsgItemDateView::kContentTypeSystem, system);
    EXPECT_EQ(row->contentView()->selectedRange(), (ns::Range{4, 6}));
    EXPECT_EQ(system->selectedType(), 2u);

    // A pasteboard of its own, which leaves the general one alone.
    ns::Pasteboard& board = ns::Pasteboard::named("date-row-copy");
    board.clearContents();
    EXPECT_EQ(row->writeSelectedContentStringToPB(&board), "joined");
    EXPECT_EQ(board.stringForType(), "joined");
    // An empty result writes nothing; a notice row copies nil.
    system->setSelectedRange(ns::Range{0, 0});
    board.clearContents();
    EXPECT_EQ(row->writeSelectedContentStringToPB(&board), "");
    // The board was cleared just before, so a string here could come only from the call above.
    EXPECT_FALSE(board.stringForType());
    row->setContentType(KLChatMsgItemDateView::kContentTypeUnreadHint);
    // The result is optional: a system line with an empty range gives an empty string, a row of
    // this type gives no value at all. No pasteboard is needed, as there is nothing to write.
    EXPECT_FALSE(row->writeSelectedContentStringToPB(nullptr));

    // A stored range past the text is dropped.
    system->setSelectedType(2);
    // The text has 19 units and this range would end at 45. It is dropped as a whole and not cut
    // down to "chat", the part that would fit.
    system->setSelectedRange(ns::Range{15, 30});
    auto again = rowFor(KLChatMsgItemDateView::kContentTypeSystem, system);
    // The model is reset too, so a later view of the same row does not try the bad range again.
    EXPECT_EQ(system->selectedType(), 0u);
    EXPECT_EQ(again->contentView()->selectedRange().length, 0u);
    // Select all marks the whole row; unselect clears it.
    again->selectAll();
    EXPECT_EQ(system->selectedType(), 1u);
    // From the start to the end of the 19 units.
    EXPECT_EQ(again->contentView()->selectedRange(), (ns::Range{0, 19}));
    again->unselect();
    EXPECT_EQ(system->selectedType(), 0u);
}

} // namespace
} // namespace ptuitest
