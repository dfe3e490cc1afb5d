// The message list as its outline's data source: row views reused by kind
// with their content types, the height of every kind of row in a 400-point
// list (measured once, cached in the row model), which rows select, the
// highlight that follows the selection, Home and End, keyboard stepping
// that reveals the edge rows, Copy's validation and following the end.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMsgItemContentView.h"
#include "chats/message_view/KLChatMsgItemDateView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Date.h"
#include "ns/DraggingSession.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/MenuItem.h"
#include "ns/Pasteboard.h"
#include "ns/ScrollView.h"
#include "ns/TreeNode.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace ptuitest {
namespace {

constexpr const char* kSourcePeer = "ann@xmpp.corvane.example";
constexpr int64_t kSourceT0 = 1700000000000;

class MessageListDataSourceTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kSourcePeer});
    }
    void TearDown() override
    {
        for (auto& list : lists_)
            list->cleanUp();
        lists_.clear();
        ChatsTabTest::TearDown();
    }
    // Ann's message, that many seconds after the first.
    void store(const std::string& id, std::vector<std::string> fields, int64_t seconds)
    {
        const std::string time = std::to_string(kSourceT0 + seconds * 1000);
        std::vector<std::string> words{"message", kSourcePeer, id, std::string("sender=") + kSourcePeer,
                                       "time=" + time, "server-time=" + time};
        words.insert(words.end(), fields.begin(), fields.end());
        fire("im-set", words);
    }
    KLChatSessionContentViewCtrl* open(double width = 400, double height = 400)
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(kSourcePeer);
        list->initWithSessionID();
        ns::View* view = list->view();
        view->setFrame(ns::Rect{0, 0, width, height});
        window_->contentView()->addSubview(ns::protect(view));
        window_->makeKeyAndOrderFront();
        lists_.push_back(list);
        runFor(0.6);
        return list.get();
    }
    static KLChatMsgItemInfo* item(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        return KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID(id));
    }
    static double heightOf(KLChatSessionContentViewCtrl* list, ns::TreeNode* node)
    {
        return list->heightOfRowByItem(list->messagesOutlineView(), node);
    }
    // What the text of a body measures in the list's measuring font.
    static double textHeight(const std::string& body, double width)
    {
        auto text =
            ns::make<ns::AttributedString>(body, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}});
        return KLUtil::heightForWidth(width, text.get());
    }
    // A PNG whose header says 50 x 64 pixels (its size is all that is read).
    static std::string writePicture()
    {
        const std::string path = (std::filesystem::temp_directory_path() / "datasource-picture.png").string();
        const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        0, 0, 0, 50, 0, 0, 0, 64, 8, 6, 0, 0, 0, 0, 0, 0, 0};
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
        return path;
    }
    // An unread-hint row put among the day-level rows before the index-th,
    // dated like the messages.
    static ns::TreeNode* insertUnreadHint(KLChatSessionContentViewCtrl* list, size_t index)
    {
        auto row = ns::make<KLChatMsgItemInfo>();
        row->setInfoType(KLChatMsgItemInfo::kInfoTypeUnreadHint);
        row->setDate(ns::Date::dateWithTimeIntervalSince1970(double(kSourceT0 / 1000) + 30));
        ns::Ref<ns::TreeNode> node = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::Ref<ns::Object>(row)));
        if (!list->messagesNode()->insertChild(node, index))
            return nullptr;
        list->messagesOutlineView()->insertItemsAtIndexes(ns::IndexSet(index), nullptr);
        return node.get();
    }
    void pressKey(KLChatSessionContentViewCtrl* list, uint16_t code)
    {
        ns::Ref<ns::Event> key = ns::Event::keyEvent(ns::EventType::KeyDown, code, "", window_);
        list->messagesOutlineView()->keyDown(*key);
    }

    std::vector<ns::Ref<KLChatSessionContentViewCtrl>> lists_;
};

TEST_F(MessageListDataSourceTest, EveryKindOfRowHasItsHeightInAFourHundredPointList)
{
    const std::string line = "Are you free this afternoon?";
    const std::string longText(600, 'w');
    store("head", {"body=" + line}, 0);
    store("cont", {"body=" + line}, 60);  // within five minutes: no header
    store("long", {"body=" + longText}, 900);
    store("pic", {"type=1", "body=photo.png", "preview-path=/nonexistent/preview.png", "preview-downloaded=1"}, 1000);
    store("file", {"type=10", "body=doc.pdf"}, 1200);
    store("failed", {"body=" + line, "sender=me@xmpp.corvane.example", "state=4"}, 1300);
    store("failedfile", {"type=10", "body=doc.pdf", "sender=me@xmpp.corvane.example", "state=6"}, 1400);
    KLChatSessionContentViewCtrl* list = open();
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    // The list made as wide as a 400-point outline beside its scroller,
    // and every row measured again at that width.
    const double scroller = 400 - outline->bounds().size.width;
    list->view()->setFrame(ns::Rect{0, 0, 400 + scroller, 400});
    runFor(0.1);
    ASSERT_EQ(outline->bounds().size.width, 400);
    for (const char* id : {"head", "cont", "long", "pic", "file", "failed", "failedfile"})
        item(list, id)->setIsHeightReady(false);
    outline->noteHeightOfRowsWithIndexesChanged(ns::IndexSet(ns::Range{0, size_t(outline->numberOfRows())}));
    const double width = 400 - KLChatSessionContentViewCtrl::kTextWidthMargin;
    ASSERT_EQ(width, 326);
    const double one = textHeight(line, width);
    ASSERT_GT(one, 0);

    struct Case {
        const char* id;
        double height;
    };
    const Case cases[] = {
        {"head", std::ceil(one + 24 + 33)},
        {"cont", std::ceil(one + 24)},
        {"long", std::ceil(textHeight(longText, width) + 24 + 33)},
        {"pic", 129},
        {"file", KLChatMsgItemInfo::kHeightFile},
        {"failed", std::ceil(one + 24 + 33) + 34},
        {"failedfile", KLChatMsgItemInfo::kHeightFileWithState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ns::TreeNode* node = list->getNodeByMessageID(c.id);
        ASSERT_TRUE(node);
        EXPECT_EQ(heightOf(list, node), c.height);
        // The outline lays the row out at that height.
        const long row = outline->rowForItem(node);
        EXPECT_NEAR(outline->rectOfRow(row).size.height - outline->intercellSpacing().height, c.height, 0.001);
    }
    EXPECT_TRUE(item(list, "head")->isHeightReady());
    EXPECT_GT(textHeight(longText, width), one) << "a long text wraps at 326 points";

    // Two link previews add 100 points each once the row is measured again.
    KLChatMsgItemInfo* head = item(list, "head");
    head->setLinks(ns::Array{ns::Value(std::string("https://a.example")), ns::Value(std::string("https://b.example"))});
    head->setIsHeightReady(false);
    EXPECT_EQ(heightOf(list, list->getNodeByMessageID("head")), std::ceil(one + 24 + 33) + 200);

    // Date-level rows: days 40, the unread hint 40, the send-failed group's
    // row 0.01, the blank row 40.
    ASSERT_TRUE(insertUnreadHint(list, list->messagesNode()->childCount() - 1));
    for (ns::TreeNode* day : list->messagesNode()->childNodes()) {
        const KLChatMsgItemInfo* row = KLChatSessionContentViewCtrl::rowModelOf(day);
        ASSERT_TRUE(row);
        const double expected = row->infoType() == KLChatMsgItemInfo::kInfoTypeErrorGroup ? 0.01 : 40;
        EXPECT_EQ(heightOf(list, day), expected) << row->infoType();
    }
    // The top load-more row is 28.
    list->addLoadMoreAnimationWithDirectory(true);
    EXPECT_EQ(heightOf(list, list->getNodeByType(KLChatMsgItemInfo::kInfoTypeLoadMore)), 28);
    list->stopLoadMoreAnimation();
    // The bottom one is 40, as the blank end row.
    list->addLoadMoreAnimationWithDirectory(false);
    EXPECT_EQ(heightOf(list, list->getNodeByType(KLChatMsgItemInfo::kInfoTypeLoadMore)), 40);
    list->stopLoadMoreAnimation();
    EXPECT_EQ(heightOf(list, nullptr), 0) << "nothing for no row";
}

// The height a row measured for itself reaches the list through the
// height timer: one row a tick, the newest first, none while the user
// scrolls, the list kept at its end or the text in view kept in place.
class MessageRowHeightChangeTest : public MessageListDataSourceTest {
protected:
    static double laid(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        const long row = outline->rowForItem(list->getNodeByMessageID(id));
        return outline->rectOfRow(row).size.height - outline->intercellSpacing().height;
    }
    static bool atEnd(KLChatSessionContentViewCtrl* list)
    {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        return std::fabs(ns::maxY(outline->visibleRect()) - outline->frame().size.height) < 0.5;
    }
    void gesture(KLChatSessionContentViewCtrl* list, ns::EventPhase phase)
    {
        ns::Ref<ns::Event> event = ns::Event::scrollEvent({10, 10}, window_, 0, phase == ns::EventPhase::Began ? 5 : 0);
        event->setPreciseScrollingDeltas(true);
        event->setPhase(phase);
        list->messagesContentScrollView()->scrollWheel(*event);
    }
    static std::string line() { return "the quick brown fox jumps over the lazy dog, and back again"; }
};

TEST_F(MessageRowHeightChangeTest, ShownRowsEndAtTheirOwnHeightsOneATickNewestFirstAndWaitForALiveScroll)
{
    for (int i = 0; i < 4; ++i)
        store("h" + std::to_string(i), {"body=" + line()}, i * 600);
    KLChatSessionContentViewCtrl* list = open();
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    const double guess = std::ceil(textHeight(line(), outline->bounds().size.width - 74) + 24 + 33);
    for (int i = 0; i < 4; ++i) {
        const std::string id = "h" + std::to_string(i);
        SCOPED_TRACE(id);
        auto* view = dynamic_cast<KLChatMsgItemView*>(
            outline->viewAtColumn(0, outline->rowForItem(list->getNodeByMessageID(id)), false));
        ASSERT_TRUE(view && view->contentView());
        EXPECT_EQ(laid(list, id), view->contentView()->frame().size.height + 57) << "the row's own measure";
        EXPECT_EQ(laid(list, id), item(list, id)->height());
        EXPECT_NE(laid(list, id), guess) << "the row draws its text narrower than the list guessed";
    }
    EXPECT_TRUE(atEnd(list));
    EXPECT_FALSE(list->hasHeightChangeTimer()) << "a tick with nothing queued stops it";

    // Two rows report new heights (one of them twice): the newest is noted
    // at once, the other 30 ms later; the list stays at its end.
    KLChatMsgItemInfo* older = item(list, "h2");
    KLChatMsgItemInfo* newer = item(list, "h3");
    const double olderBefore = laid(list, "h2");
    older->setHeight(float(olderBefore + 20));
    newer->setHeight(float(laid(list, "h3") + 30));
    list->cellViewHeightDidChange(older);
    list->cellViewHeightDidChange(newer);
    list->cellViewHeightDidChange(older);
    list->cellViewHeightDidChange(nullptr);
    EXPECT_EQ(list->needChangeHeightItems().size(), 2u);
    EXPECT_EQ(laid(list, "h2"), olderBefore) << "nothing before the tick";
    runFor(0);
    EXPECT_EQ(laid(list, "h3"), newer->height());
    EXPECT_EQ(laid(list, "h2"), olderBefore) << "one row a tick";
    runFor(0.03);
    EXPECT_EQ(laid(list, "h2"), older->height());
    EXPECT_TRUE(atEnd(list));
    runFor(0.1);
    EXPECT_FALSE(list->hasHeightChangeTimer());

    // While the user scrolls nothing is noted; when they let go it is.
    gesture(list, ns::EventPhase::Began);
    ASSERT_TRUE(list->isScrolling());
    const double before = laid(list, "h1");
    item(list, "h1")->setHeight(float(before + 10));
    list->cellViewHeightDidChange(item(list, "h1"));
    runFor(0.2);
    EXPECT_FALSE(list->hasHeightChangeTimer());
    EXPECT_EQ(laid(list, "h1"), before);
    gesture(list, ns::EventPhase::Ended);
    runFor(0.2);
    EXPECT_FALSE(list->isScrolling());
    EXPECT_EQ(laid(list, "h1"), before + 10);

    // Torn down with a row waiting, the list leaves no timer behind.
    item(list, "h0")->setHeight(float(laid(list, "h0") + 5));
    list->cellViewHeightDidChange(item(list, "h0"));
    ASSERT_TRUE(list->hasHeightChangeTimer());
    list->cleanUp();
    EXPECT_FALSE(list->hasHeightChangeTimer());
    runFor(0.1);
}

TEST_F(MessageRowHeightChangeTest, ARowAcrossTheTopGrowsWithoutMovingTheTextInView)
{
    for (int i = 0; i < 30; ++i)
        store("t" + std::to_string(i), {"body=" + line()}, i * 600);
    KLChatSessionContentViewCtrl* list = open(400, 300);
    runFor(1);  // the bottom is let go
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    ns::ClipView* clip = outline->enclosingScrollView()->contentView();
    const long row = outline->rowForItem(list->getNodeByMessageID("t12"));
    clip->scrollToPoint({0, outline->rectOfRow(row).origin.y + 10});
    runFor(0.1);
    ASSERT_FALSE(outline->shouldAutoScroll());
    ASSERT_TRUE(outline->viewAtColumn(0, row, false));
    const double next = outline->rectOfRow(row + 1).origin.y - outline->visibleRect().origin.y;
    KLChatMsgItemInfo* top = item(list, "t12");
    top->setHeight(float(laid(list, "t12") + 40));
    list->cellViewHeightDidChange(top);
    runFor(0.1);
    EXPECT_EQ(laid(list, "t12"), top->height());
    EXPECT_NEAR(outline->rectOfRow(row + 1).origin.y - outline->visibleRect().origin.y, next, 0.5)
        << "the text below the grown row stays on screen where it was";
    EXPECT_FALSE(list->messagesClipView()->shouldFixOriginPoint());

    // A row lower in view grows downwards: the top stays.
    const double origin = outline->visibleRect().origin.y;
    KLChatMsgItemInfo* lower = item(list, "t13");
    lower->setHeight(float(laid(list, "t13") + 40));
    list->cellViewHeightDidChange(lower);
    runFor(0.1);
    EXPECT_EQ(laid(list, "t13"), lower->height());
    EXPECT_NEAR(outline->visibleRect().origin.y, origin, 0.5);

    // A row edited in place that grows past the bottom of the view is
    // followed by as much as it grew.
    const long edited = outline->rowForItem(list->getNodeByMessageID("t16"));
    clip->scrollToPoint({0, ns::maxY(outline->rectOfRow(edited)) + 5 - outline->visibleRect().size.height});
    runFor(0.1);
    ASSERT_FALSE(outline->shouldAutoScroll());
    ASSERT_TRUE(outline->viewAtColumn(0, edited, false));
    const double shownTop = outline->visibleRect().origin.y;
    const double rowHeight = outline->rectOfRow(edited).size.height;
    KLChatMsgItemInfo* editing = item(list, "t16");
    editing->setIsEditing(true);
    editing->setHeight(float(laid(list, "t16") + 42));
    list->cellViewHeightDidChange(editing);
    runFor(0.1);
    EXPECT_EQ(laid(list, "t16"), editing->height());
    EXPECT_NEAR(outline->visibleRect().origin.y, shownTop + editing->height() - rowHeight, 0.5);
    editing->setIsEditing(false);
}

TEST_F(MessageListDataSourceTest, APictureOnDiskIsAsHighAsItsImagePlusThirtyNine)
{
    const std::string path = writePicture();
    store("shown", {"type=1", "body=shot.png", "local-path=" + path, "downloaded=1"}, 0);
    KLChatSessionContentViewCtrl* list = open();
    KLMessageAdapter* message = item(list, "shown")->messageInfo().get();
    ASSERT_EQ(message->m_localFilePath, path);
    EXPECT_EQ(heightOf(list, list->getNodeByMessageID("shown")), 64 + 39);
    std::filesystem::remove(path);
}

TEST_F(MessageListDataSourceTest, ARowIsMeasuredOnceUntilItsHeaderChanges)
{
    for (int i = 0; i < 6; ++i)
        store("m" + std::to_string(i), {"body=hello " + std::to_string(i)}, i * 600);
    KLChatSessionContentViewCtrl* list = open();
    const uint64_t measured = KLChatSessionContentViewCtrl::textMeasurementCount();
    list->messagesOutlineView()->reloadData();
    EXPECT_EQ(KLChatSessionContentViewCtrl::textMeasurementCount(), measured) << "a reload measures nothing again";
    KLChatMsgItemInfo* row = item(list, "m2");
    row->setIsHideHead(true);
    EXPECT_FALSE(row->isHeightReady());
    const double width = list->messagesOutlineView()->bounds().size.width - KLChatSessionContentViewCtrl::kTextWidthMargin;
    EXPECT_EQ(heightOf(list, list->getNodeByMessageID("m2")), std::ceil(textHeight("hello 2", width) + 24));
    EXPECT_EQ(KLChatSessionContentViewCtrl::textMeasurementCount(), measured + 1);
}

TEST_F(MessageListDataSourceTest, RowViewsAreReusedByKindWithTheirContentTypes)
{
    store("a1", {"body=first"}, 0);
    store("sys", {"type=20", "body=Ann joined"}, 60);
    store("f1", {"body=lost", "sender=me@xmpp.corvane.example", "state=4"}, 120);
    KLChatSessionContentViewCtrl* list = open(400, 2000);
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    list->addLoadMoreAnimationWithDirectory(true);
    ASSERT_TRUE(insertUnreadHint(list, list->messagesNode()->childCount() - 1));
    std::vector<std::string> shown;
    for (long row = 0; row < outline->numberOfRows(); ++row) {
        ns::View* view = outline->viewAtColumn(0, row, true);
        ASSERT_TRUE(view);
        if (auto* date = dynamic_cast<KLChatMsgItemDateView*>(view)) {
            EXPECT_EQ(date->identifier(), "dateCellIdentifier");
            shown.push_back("date" + std::to_string(date->contentType()));
        } else if (auto* message = dynamic_cast<KLChatMsgItemView*>(view)) {
            EXPECT_EQ(message->identifier(), "messageCellIdentifier");
            ASSERT_TRUE(message->contentView() && message->item() && message->item()->messageInfo());
            shown.push_back("message-" + message->item()->messageInfo()->m_msgID);
            EXPECT_TRUE(message->hasMoreButtonHandlers());
            // Its more button opens the list's menu of that message.
            message->moreButtonClicked(message->moreButton());
            EXPECT_TRUE(list->calls().contains("showMenuWithMessage(" + message->item()->messageInfo()->m_msgID + ")"))
                << ::testing::PrintToString(list->calls().lines());
        }
    }
    // The load-more row (undated), the day, its message and its system
    // line, the send-failed group and its message, the unread hint, the
    // blank row.
    EXPECT_EQ(shown, (std::vector<std::string>{"date3", "date0", "message-a1", "date1", "date6", "message-f1", "date5",
                                               "date0"}));
}

TEST_F(MessageListDataSourceTest, AViewThatScrollsOutComesBackForAnotherMessage)
{
    for (int i = 0; i < 40; ++i)
        store("r" + std::to_string(i), {"body=row " + std::to_string(i)}, i * 600);
    KLChatSessionContentViewCtrl* list = open(400, 300);
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    ns::ClipView* clip = outline->enclosingScrollView()->contentView();
    clip->scrollToPoint({0, 0});
    runFor(0.1);
    EXPECT_LE(outline->cellViewCountInRows(), size_t(20)) << "only rows in view";
    auto* first = dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, 2, false));
    ASSERT_TRUE(first);
    const ns::Ref<ns::View> held = ns::protect(first);
    const std::string before = first->item()->messageInfo()->m_msgID;
    clip->scrollToPoint({0, outline->frame().size.height - 300});
    runFor(0.1);
    bool reused = false;
    outline->enumerateAvailableRowViews([&](ns::TableRowView*, long row) {
        reused = reused || outline->viewAtColumn(0, row, false) == first;
    });
    ASSERT_TRUE(reused) << "the view came back from the reuse pool";
    EXPECT_NE(first->item()->messageInfo()->m_msgID, before) << "showing another message";
}

TEST_F(MessageListDataSourceTest, OnlyMessageRowsSelectAndTheHighlightFollowsTheSelection)
{
    for (int i = 0; i < 3; ++i)
        store("m" + std::to_string(i), {"body=hi " + std::to_string(i)}, i * 600);
    KLChatSessionContentViewCtrl* list = open(400, 1000);
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    // Rows: the day, m0, m1, m2, the blank row.
    ASSERT_EQ(outline->numberOfRows(), 5);
    EXPECT_FALSE(list->shouldSelectItem(outline, outline->itemAtRow(0)));
    EXPECT_TRUE(list->shouldSelectItem(outline, outline->itemAtRow(1)));
    EXPECT_FALSE(list->shouldSelectItem(outline, outline->itemAtRow(4)));
    EXPECT_FALSE(list->shouldSelectItem(outline, nullptr));

    // The arrow keys step over the date row; the highlight moves along.
    pressKey(list, ns::KeyCode::DownArrow);
    EXPECT_EQ(outline->selectedRow(), 1);
    EXPECT_EQ(list->selectedNode(), outline->itemAtRow(1));
    auto* first = dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, 1, true));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isHighlighted());
    EXPECT_EQ(window_->firstResponder(), outline) << "keys make the outline the first responder";
    pressKey(list, ns::KeyCode::DownArrow);
    EXPECT_FALSE(first->isHighlighted());
    EXPECT_TRUE(dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, 2, true))->isHighlighted());
    // Nothing selected: the last node keeps its place, unhighlighted.
    ns::TreeNode* last = list->selectedNode();
    outline->deselectAll();
    EXPECT_EQ(list->selectedNode(), last);
    EXPECT_FALSE(dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, 2, true))->isHighlighted());

    // Home and End skip the top date row and the blank end row.
    pressKey(list, ns::KeyCode::End);
    EXPECT_EQ(outline->selectedRow(), 3);
    pressKey(list, ns::KeyCode::Home);
    EXPECT_EQ(outline->selectedRow(), 1);
}

TEST_F(MessageListDataSourceTest, SteppingRevealsTheEdgeRowsAndTheListFollowsItsEndWithinSeventyPoints)
{
    for (int i = 0; i < 30; ++i)
        store("m" + std::to_string(i), {"body=hi " + std::to_string(i)}, i * 600);
    KLChatSessionContentViewCtrl* list = open(400, 300);
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    ns::ScrollView* scroll = outline->enclosingScrollView();
    ns::ClipView* clip = scroll->contentView();
    const long rows = outline->numberOfRows();

    // Stepping down onto the row above the blank row shows the blank row too.
    runFor(0.6);
    outline->selectRow(rows - 3);
    clip->scrollToPoint({0, outline->rectOfRow(rows - 3).origin.y - 100});
    pressKey(list, ns::KeyCode::DownArrow);
    ASSERT_EQ(outline->selectedRow(), rows - 2);
    EXPECT_GE(ns::maxY(scroll->documentVisibleRect()), ns::maxY(outline->rectOfRow(rows - 1)) - 0.5);
    // Stepping up onto row 1 shows the date row above it.
    outline->selectRow(2);
    clip->scrollToPoint({0, outline->rectOfRow(2).origin.y});
    pressKey(list, ns::KeyCode::UpArrow);
    ASSERT_EQ(outline->selectedRow(), 1);
    EXPECT_LE(scroll->documentVisibleRect().origin.y, 0.5);

    struct Case {
        double fromEnd;
        bool follows;
    };
    for (const Case c : {Case{0, true}, Case{60, true}, Case{70, true}, Case{80, false}, Case{400, false}}) {
        runFor(0.6);
        const double visible = clip->bounds().size.height;
        clip->scrollToPoint({0, outline->frame().size.height - visible - c.fromEnd});
        EXPECT_EQ(outline->shouldAutoScroll(), c.follows) << c.fromEnd;
    }
}

TEST_F(MessageListDataSourceTest, CopyIsEnabledOnlyWithASelectionAndWhenAllowed)
{
    store("m0", {"body=hi"}, 0);
    KLChatSessionContentViewCtrl* list = open();
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    auto copy = ns::make<ns::MenuItem>("Copy", "copy:");
    copy->setTag(KLPTMessagesOutlineView::kCopyItemTag);
    auto selectAll = ns::make<ns::MenuItem>("Select All", "selectAll:");
    selectAll->setTag(KLPTMessagesOutlineView::kSelectAllItemTag);
    auto other = ns::make<ns::MenuItem>("Other", "copy:");
    other->setTag(7);

    EXPECT_FALSE(outline->validateMenuItem(copy.get())) << "nothing selected";
    list->selectedIndexs().add(0);
    EXPECT_TRUE(outline->validateMenuItem(copy.get()));
    EXPECT_FALSE(outline->validateMenuItem(selectAll.get()));
    EXPECT_FALSE(outline->validateMenuItem(other.get()));
    EXPECT_FALSE(outline->validateMenuItem(nullptr));
    fire("im-set", {"messenger", "copy=2"});
    EXPECT_FALSE(outline->validateMenuItem(copy.get())) << "the policy disables copying";
    fire("im-set", {"messenger", "copy=0"});
    // The Copy command reaches the list.
    ASSERT_TRUE(outline->respondsTo("copy:"));
    outline->perform("copy:", ns::Value());
    ASSERT_FALSE(list->calls().lines().empty());
    EXPECT_EQ(list->calls().lines().back(), "onMenuCopyMessage(nil)");
}

TEST_F(MessageListDataSourceTest, FilesDroppedOnTheListAreCopiedToTheSession)
{
    store("m0", {"body=hi"}, 0);
    const std::string a = (std::filesystem::temp_directory_path() / "list-drop-a.txt").string();
    const std::string b = (std::filesystem::temp_directory_path() / "list-drop-b.txt").string();
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    // Drops the two files in the middle of the list's outline: the
    // operation it answered while the pointer moved over it, and the one done.
    auto drop = [&](KLChatSessionContentViewCtrl* list, ns::DragOperation& moving) {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        const ns::Rect visible = outline->visibleRect();
        const ns::Point inView(ns::midX(visible), ns::midY(visible));
        const ns::Point screen = window_->convertPointToScreen(outline->convertPointToView(inView, nullptr));
        auto board = ns::make<ns::Pasteboard>("message-list drop");
        board->writeFilePaths({a, b});
        auto session = ns::DraggingSession::beginExternal(board->items(), screen);
        if (!session)
            return ns::DragOperationNone;
        session->moveTo(ns::Point{screen.x + 1, screen.y});
        moving = session->currentOperation();
        return session->dropAt(screen);
    };

    KLChatSessionContentViewCtrl* list = open();
    ns::DragOperation moving = ns::DragOperationNone;
    EXPECT_EQ(drop(list, moving), ns::DragOperationCopy);
    EXPECT_EQ(moving, ns::DragOperationCopy) << "the list answers copy whatever the source offers";
    // What the files become is the session's send (MessageRemindersTests).

    // With file transfer off the list takes no drop.
    list->cleanUp();
    list->view()->removeFromSuperview();
    fire("im-set", {"messenger", "file-transfer-off=1"});
    KLChatSessionContentViewCtrl* closed = open();
    EXPECT_EQ(drop(closed, moving), ns::DragOperationNone);
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}

// Text rows measured at the width the list has now; nothing else moves.
class MessageListWidthTest : public MessageListDataSourceTest {
protected:
    // Bodies of one to `count` sentences, ten minutes apart (each with its header).
    void storeSentences(int count)
    {
        for (int i = 0; i < count; ++i)
            store("w" + std::to_string(i), {"body=" + body(i)}, i * 600);
    }
    static std::string body(int i)
    {
        std::string text;
        for (int n = 0; n <= i % 8; ++n)
            text += "the quick brown fox jumps over the lazy dog ";
        return text + std::to_string(i);
    }
    // Makes the list as wide as leaves its outline `outlineWidth` points
    // beside the scroller.
    void resize(KLChatSessionContentViewCtrl* list, double outlineWidth)
    {
        const ns::Rect frame = list->view()->frame();
        if (scroller_ < 0)
            scroller_ = frame.size.width - list->messagesOutlineView()->bounds().size.width;
        list->view()->setFrame(ns::Rect{0, 0, outlineWidth + scroller_, frame.size.height});
    }
    double scroller_ = -1;
    // What a text row of message i is at this outline width: a shown row is
    // as high as it measured itself (its content, 45 above and 12 below it);
    // the others as the list reckons them.
    static double expectedHeight(KLChatMsgItemInfo* row, int i, double outlineWidth, ns::View* shown)
    {
        if (auto* view = dynamic_cast<KLChatMsgItemView*>(shown); view && view->contentView())
            return view->contentView()->frame().size.height + (row->isHideHead() ? 24 : 57);
        const double text = textHeight(body(i), outlineWidth - KLChatSessionContentViewCtrl::kTextWidthMargin);
        return std::ceil(text + 24 + (row->isHideHead() ? 0 : 33));
    }
    // How many of messages 0..count-1 the list shows.
    static uint64_t shownMessages(KLChatSessionContentViewCtrl* list, int count)
    {
        uint64_t shown = 0;
        for (int i = 0; i < count; ++i)
            shown += list->messagesOutlineView()->rowForItem(list->getNodeByMessageID("w" + std::to_string(i))) >= 0;
        return shown;
    }
    // The rows of messages 0..count-1 whose laid-out height is not what
    // this width gives them.
    std::vector<std::string> rowsOffWidth(KLChatSessionContentViewCtrl* list, int count, double outlineWidth)
    {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        std::vector<std::string> off;
        for (int i = 0; i < count; ++i) {
            const std::string id = "w" + std::to_string(i);
            const long row = outline->rowForItem(list->getNodeByMessageID(id));
            if (row < 0)
                continue;
            const double laid = outline->rectOfRow(row).size.height - outline->intercellSpacing().height;
            const double expected = expectedHeight(item(list, id), i, outlineWidth, outline->viewAtColumn(0, row, false));
            if (std::fabs(laid - expected) > 0.001)
                off.push_back(id);
        }
        return off;
    }
};

TEST_F(MessageListWidthTest, RowHeightsFollowEveryWidthTheListIsGiven)
{
    constexpr int kMessages = 8;
    storeSentences(kMessages);
    KLChatSessionContentViewCtrl* list = open(400, 3000);
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    ASSERT_EQ(shownMessages(list, kMessages), uint64_t(kMessages));
    ASSERT_NE(textHeight(body(7), 260 - 74), textHeight(body(7), 700 - 74)) << "the bodies wrap by width";

    struct Case {
        double width;
        uint64_t measured;  // text rows measured again
    };
    const Case cases[] = {{300, kMessages}, {520, kMessages}, {260, kMessages}, {700, kMessages}, {700, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const uint64_t before = KLChatSessionContentViewCtrl::textMeasurementCount();
        resize(list, c.width);
        runUntilIdle();
        ASSERT_EQ(outline->bounds().size.width, c.width);
        EXPECT_EQ(rowsOffWidth(list, kMessages, c.width), std::vector<std::string>{});
        EXPECT_EQ(KLChatSessionContentViewCtrl::textMeasurementCount() - before, c.measured);
    }
    // A taller or shorter list keeps its heights.
    const uint64_t before = KLChatSessionContentViewCtrl::textMeasurementCount();
    list->view()->setFrame(ns::Rect{0, 0, list->view()->frame().size.width, 1500});
    runUntilIdle();
    EXPECT_EQ(KLChatSessionContentViewCtrl::textMeasurementCount(), before);
    // Squeezed to nothing and back, the list measures for the width it comes back at.
    list->view()->setFrame(ns::Rect{0, 0, 0, 1500});
    runUntilIdle();
    resize(list, 300);
    runUntilIdle();
    EXPECT_EQ(rowsOffWidth(list, kMessages, 300), std::vector<std::string>{});
}

TEST_F(MessageListWidthTest, ShownRowsAreMeasuredFirstAndStayWhereTheyWere)
{
    constexpr int kMessages = 40;
    storeSentences(kMessages);
    KLChatSessionContentViewCtrl* list = open(400, 300);
    KLPTMessagesOutlineView* outline = list->messagesOutlineView();
    ns::ClipView* clip = outline->enclosingScrollView()->contentView();
    runFor(0.6);
    const uint64_t shownCount = shownMessages(list, kMessages);
    ASSERT_GT(shownCount, 12u);
    // Scrolled to the middle, part of a row above the top.
    const double middle = outline->rectOfRow(outline->numberOfRows() / 2).origin.y + 17;
    clip->scrollToPoint({0, middle});
    ASSERT_FALSE(outline->shouldAutoScroll());
    const long top = outline->rowAtPoint(outline->visibleRect().origin);
    ns::TreeNode* topNode = dynamic_cast<ns::TreeNode*>(outline->itemAtRow(top));
    const double offset = outline->visibleRect().origin.y - outline->rectOfRow(top).origin.y;

    const uint64_t before = KLChatSessionContentViewCtrl::textMeasurementCount();
    resize(list, 260);
    // Before the next pass only the rows in view are measured again.
    const ns::Range shown = outline->rowsInRect(outline->visibleRect());
    for (size_t row = shown.location; row < shown.location + shown.length; ++row) {
        KLChatMsgItemInfo* model = KLChatSessionContentViewCtrl::rowModelOf(
            dynamic_cast<ns::TreeNode*>(outline->itemAtRow(long(row))));
        if (model && model->infoType() == KLChatMsgItemInfo::kInfoTypeMessage) {
            EXPECT_EQ(model->measuredWidth(), 260 - KLChatSessionContentViewCtrl::kTextWidthMargin) << row;
        }
    }
    const uint64_t first = KLChatSessionContentViewCtrl::textMeasurementCount() - before;
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, shownCount / 2);
    EXPECT_FALSE(rowsOffWidth(list, kMessages, 260).empty()) << "rows out of view wait";

    // The sweep's passes, before the shown rows' own heights come through
    // the height timer.
    runFor(0.01);
    const long row = outline->rowForItem(topNode);
    EXPECT_NEAR(outline->visibleRect().origin.y, outline->rectOfRow(row).origin.y + offset, 0.5)
        << "the first shown row keeps its place";
    // Then the shown rows take their own heights; the one across the top
    // grows upwards, the text below it staying where it was.
    const double below = outline->rectOfRow(row + 1).origin.y - outline->visibleRect().origin.y;
    runFor(1);
    EXPECT_NEAR(outline->rectOfRow(row + 1).origin.y - outline->visibleRect().origin.y, below, 0.5);
    EXPECT_EQ(rowsOffWidth(list, kMessages, 260), std::vector<std::string>{});
    EXPECT_EQ(KLChatSessionContentViewCtrl::textMeasurementCount() - before, shownCount) << "each row once";

    // A list at its end stays there.
    clip->scrollToPoint({0, outline->frame().size.height});
    runFor(0.6);
    ASSERT_TRUE(outline->shouldAutoScroll());
    resize(list, 560);
    runFor(1);
    EXPECT_EQ(rowsOffWidth(list, kMessages, 560), std::vector<std::string>{});
    EXPECT_NEAR(ns::maxY(outline->visibleRect()), outline->frame().size.height, 0.5);
}

} // namespace
} // namespace ptuitest
