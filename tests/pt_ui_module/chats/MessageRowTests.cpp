// The message row and its content view through real rows of a message
// list over the simulated core, in en_US: heights with and without the
// header, the time texts, the name line, the bubble, the content's width
// rules and what a copy writes.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/KLPTEmojiCell.h"
#include "chats/message_view/KLChatMsgItemContentView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatNoMouseDownTextView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "contacts/KLUserAvatarView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLPTUserOutlineView.h"
#include "simcore/SimMessenger.h"

#include "KCommonUI/KLIMImageButton.h"
#include "KCommonUI/KLPTBadgeCells.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLPTBaseTextAttachmentCell.h"

#include "ns/DateFormatter.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/Locale.h"
#include "ns/Pasteboard.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace ptuitest {
namespace {

// Stores buddies, sessions and messages in the simulated core with "im-set" commands, opens a real
// message list on them, and checks the rows the list lays out. Most tests store first, then call
// open(), which puts the list in a window and runs the loop briefly, then find a row by message
// id. They compare the row view with its KLChatMsgItemInfo model, or change the model and ask the
// view to measure, copy or refresh again. The fixture owns the lists and windows until TearDown,
// so tests can hold plain pointers to lists and rows.
constexpr const char* kAnn = "ann@xmpp.corvane.example";

class MessageRowTest : public ChatsTabTest {
protected:
    // The locale is set before the base fixture builds anything, since the expected times and
    // AM/PM marks are written for en_US. The buddy's name is what later makes the name line read
    // "Ann" instead of an address.
    void SetUp() override
    {
        ns::Locale::setCurrent(ns::Locale("en_US"));
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        fire("im-set", {"buddy", kAnn, "name=Ann"});
        fire("im-set", {"session", kAnn, std::string("peer=") + kAnn});
    }
    // Undoes the set-up in reverse: lists are cleaned up and released while their windows are
    // still open, then the windows close, then the base fixture goes. The locale is global state
    // and is reset last, so teardown still runs under en_US.
    void TearDown() override
    {
        for (auto& list : lists_)
            list->cleanUp();
        lists_.clear();
        for (auto& window : windows_)
            window->close();
        windows_.clear();
        ChatsTabTest::TearDown();
        ns::Locale::setCurrent(std::nullopt);
    }
    // Turns seconds into whole milliseconds as text and drops any finer fraction: 1700000000.5
    // becomes "1700000000500".
    static std::string millis(const ns::Date& date)
    {
        return std::to_string(int64_t(date.timeIntervalSince1970() * 1000));
    }
    // Puts a message into kAnn's session whoever the sender is, with the same time for both time
    // fields. Extra words follow the standard ones in the order given.
    void store(const std::string& id, const std::string& sender, const ns::Date& when, std::vector<std::string> more = {})
    {
        std::vector<std::string> words = {"message", kAnn, id, "sender=" + sender, "time=" + millis(when),
                                          "server-time=" + millis(when)};
        for (auto& word : more)
            words.push_back(word);
        // rfind from position 0 is a prefix test. Only the first extra word is looked at, so a
        // caller with its own body must pass it first; in any other place the default body is
        // added after it.
        if (more.empty() || more[0].rfind("body=", 0) != 0)
            words.push_back("body=Good morning");
        fire("im-set", words);
    }
    // Builds a list on kAnn's session in a borderless window. The 2000 point height leaves room
    // for the few rows a test stores, and the short run lets queued layout work finish before a
    // row is asked for. The returned pointer is valid until TearDown, because lists_ keeps the
    // reference.
    KLChatSessionContentViewCtrl* open(double width = 400)
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(kAnn);
        list->initWithSessionID();
        // In a window, as a person sees it: rows size themselves there.
        auto window = ns::make<ns::Window>(ns::Rect(0, 0, width, 2000), ns::WindowStyleMask::Borderless);
        list->view()->setFrame(window->contentView()->bounds());
        window->contentView()->addSubview(ns::protect(list->view()));
        window->makeKeyAndOrderFront();
        windows_.push_back(window);
        window->layoutIfNeeded();
        runFor(0.1);
        lists_.push_back(list);
        return list.get();
    }
    // Gives null when the message has no row in the outline or the row's view is of another class,
    // so callers assert on it before use. The last argument asks the outline to make the view if
    // it has none yet.
    KLChatMsgItemView* row(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        KLPTUserOutlineView* outline = list->messagesOutlineView();
        const long at = outline->rowForItem(list->getNodeByMessageID(id));
        return at < 0 ? nullptr : dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, at, true));
    }
    // The locale puts a narrow no-break space before AM and PM.
    static std::string plainSpaces(std::string text)
    {
        // The narrow space is three bytes in UTF-8 and gives way to one plain space, so each pass
        // removes one and the loop ends. Only the view's text goes through this; the expected
        // texts get the ordinary space of their own patterns.
        for (size_t at = text.find("\xE2\x80\xAF"); at != std::string::npos; at = text.find("\xE2\x80\xAF"))
            text.replace(at, 3, " ");
        return text;
    }
    // Reads a wall clock time in the local zone, so a time that is shown locally again reads the
    // same on any machine. The result is dereferenced unchecked: the text has to match the
    // pattern.
    static ns::Date localDate(const char* text)
    {
        auto parser = ns::make<ns::DateFormatter>();
        parser->setDateFormat("yyyy-MM-dd HH:mm");
        return *parser->dateFromString(text);
    }
    // Shared owners of what open() made; a test that builds a list by hand adds it here too, so
    // that it gets its cleanUp().
    std::vector<ns::Ref<KLChatSessionContentViewCtrl>> lists_;
    std::vector<ns::Ref<ns::Window>> windows_;
};

// Three messages ten seconds apart: a2 follows a1 from the same sender and loses its header, while
// m1 comes from the user and shows one again.
TEST_F(MessageRowTest, TextRowsAre57Or24PointsTallerThanTheirContentWithTheirBubble)
{
    const ns::Date now = ns::Date::now();
    store("a1", kAnn, now);
    store("a2", kAnn, ns::Date(now.timeIntervalSince1970() + 10));
    store("m1", simcore::SimMessenger::kDemoJid, ns::Date(now.timeIntervalSince1970() + 20));
    KLChatSessionContentViewCtrl* list = open(400);
    struct Case {
        const char* id;
        bool header;
        uint32_t bubble;
    };
    for (const Case& c : {Case{"a1", true, KLChatMsgItemView::kOtherBubbleHex},
                          Case{"a2", false, KLChatMsgItemView::kOtherBubbleHex},
                          Case{"m1", true, KLChatMsgItemView::kMyBubbleHex}}) {
        SCOPED_TRACE(c.id);
        KLChatMsgItemView* view = row(list, c.id);
        ASSERT_TRUE(view);
        KLChatMsgItemInfo* model = view->item();
        EXPECT_EQ(!model->isHideHead(), c.header);
        // The height adds 12 below the content to this top: 45 + 12 = 57 with a header, 12 + 12 =
        // 24 without. One line of 18 thus makes a row of 75 or 42.
        EXPECT_EQ(view->contentViewTop(), c.header ? 45 : 12);
        EXPECT_EQ(view->contentViewLeading(), 67);
        ASSERT_TRUE(view->contentView());
        // 67 before the content and 75 after it: a row 400 wide leaves 258.
        EXPECT_EQ(view->contentView()->frame().size.width, view->bounds().size.width - 67 - 75);
        EXPECT_EQ(view->contentView()->contentWidth(), std::ceil(view->msgTextView()->fittingSize().width));
        EXPECT_GE(view->contentViewHeight(), 18) << "one line, at least 18";
        EXPECT_EQ(model->height(), float(view->contentViewHeight() + (c.header ? 57 : 24)));
        // The list measures the row as the row measures itself.
        EXPECT_EQ(list->messagesOutlineView()->rectOfRow(list->messagesOutlineView()->rowForItem(
                      list->getNodeByMessageID(c.id))).size.height -
                      list->messagesOutlineView()->intercellSpacing().height,
                  model->height());
        // The bubble: below the header, 16 wider on each side than the text.
        const ns::Rect bubble = view->bubbleRect();
        EXPECT_EQ(bubble.origin.x, 67);
        // The bubble starts 12 above the content in both cases, 45 - 33 and 12 - 0. An 18 point
        // line therefore gets a bubble 42 high with or without a header: 75 - 33, or the whole 42.
        EXPECT_EQ(bubble.origin.y, c.header ? 33 : 0);
        EXPECT_EQ(bubble.size.width, view->msgItemContentRect().size.width + 32);
        EXPECT_EQ(bubble.size.height, model->height() - (c.header ? 33 : 0));
        char hex[16];
        std::snprintf(hex, sizeof hex, "bubble=#%06X", unsigned(c.bubble));
        EXPECT_EQ(view->dumpSummary(), hex);
        EXPECT_EQ(view->avatarView()->isHidden(), !c.header);
    }
    EXPECT_EQ(row(list, "a1")->nameView()->string(), "Ann");
    EXPECT_EQ(row(list, "m1")->nameView()->string(), "You");
}

TEST_F(MessageRowTest, TheTimeReadsByDayWithTheEditedSuffixAndItsToolTip)
{
    const ns::Date now = ns::Date::now();
    const double day = 86400;
    // Formats the expected text in the machine's own zone, as the row does, so the test does not
    // depend on where it runs.
    auto format = [](const char* pattern, const ns::Date& date) {
        auto formatter = ns::make<ns::DateFormatter>();
        formatter->setDateFormat(pattern);
        return formatter->stringFromDate(date);
    };
    const ns::Date yesterday(now.timeIntervalSince1970() - day);
    // 400 days is longer than any year, so this date always falls in an earlier calendar year and
    // can be neither today nor yesterday.
    const ns::Date lastYear(now.timeIntervalSince1970() - 400 * day);
    struct Case {
        const char* id;
        ns::Date when;
        std::string text;
    };
    const Case cases[] = {
        {"today", now, format("h:mm a", now)},
        {"yesterday", yesterday, "Yesterday, " + format("h:mm a", yesterday)},
        {"older", lastYear, format("MM/dd/yy, h:mm a", lastYear)},
    };
    // Each in a session of its own, so that every row shows its header.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The three messages share kAnn's session, but each has a sender of its own, so none
        // continues the row before it and each keeps the header that holds its time.
        const std::string sender = std::string("p-") + c.id + "@xmpp.corvane.example";
        store(c.id, sender, c.when);
    }
    KLChatSessionContentViewCtrl* list = open(500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        KLChatMsgItemView* view = row(list, c.id);
        ASSERT_TRUE(view);
        ASSERT_FALSE(view->item()->isHideHead());
        EXPECT_EQ(plainSpaces(view->dateField()->stringValue()), c.text);
        EXPECT_EQ(view->dateField()->frame().origin.y, 17);
        // The field is held by its right edge, whatever the text's length: in a row 500 wide it
        // ends at 484.
        EXPECT_EQ(view->dateField()->frame().origin.x + view->dateField()->frame().size.width, view->bounds().size.width - 16);
        EXPECT_TRUE(view->dateField()->toolTip().empty());
    }
    // An edited message says so, and tells when in its tool tip.
    const ns::Date edited = localDate("2024-03-07 09:05");
    // The body comes first so that store() adds no default. The message's own time stays now,
    // which keeps the field at a plain time plus the suffix; the edit time shows up only in the
    // tool tip.
    store("e1", "p-e@xmpp.corvane.example", now, {"body=Fixed", "edit-time=" + millis(edited)});
    // A second list, opened after the edited message was stored, so its rows are built with e1
    // already there.
    KLChatSessionContentViewCtrl* again = open(500);
    KLChatMsgItemView* view = row(again, "e1");
    ASSERT_TRUE(view);
    EXPECT_EQ(plainSpaces(view->dateField()->stringValue()), format("h:mm a", now) + " Edited");
    EXPECT_EQ(view->dateField()->toolTip(), "Edited Mar 07 2024  09:05 AM");
}

TEST_F(MessageRowTest, ANameCopyAddsTheTimeAndTheContentCopyJoinsEmojiButNotSnippets)
{
    // A fixed date, so that the copied time can be written out literally below.
    store("a1", kAnn, localDate("2024-03-07 09:05"), {"body=hi there"});
    KLChatSessionContentViewCtrl* list = open(400);
    KLChatMsgItemView* view = row(list, "a1");
    ASSERT_TRUE(view);
    KLChatMsgItemInfo* model = view->item();
    struct NameCase {
        uint64_t selectedType;
        ns::Range range;
        std::optional<std::string> copied;
    };
    // Type 1 takes the whole name and ignores the range. Type 2 takes the range, and the time is
    // added only when it reaches the name's end: {1, 2} of "Ann" is "nn" and does, {0, 2} is "An"
    // and does not. Type 0 gives an empty string, which differs from the nullopt of a row without
    // a header.
    for (const NameCase& c : {NameCase{1, {0, 0}, "Ann (03/07/24 09:05 AM)"}, NameCase{2, {1, 2}, "nn (03/07/24 09:05 AM)"},
                              NameCase{2, {0, 2}, "An"}, NameCase{0, {0, 0}, ""}}) {
        model->setSelectedType(c.selectedType);
        model->setNameSelectedRange(c.range);
        EXPECT_EQ(view->writeSelectedNameStringToPB(nullptr), c.copied) << c.range.location << "," << c.range.length;
    }
    model->setIsHideHead(true);
    EXPECT_EQ(view->writeSelectedNameStringToPB(nullptr), std::nullopt) << "no header, no name";
    model->setIsHideHead(false);

    // The content: two letters, a cell, two letters.
    auto withCell = [&](ns::Ref<ns::TextAttachmentCell> cell) {
        // Replaces the whole text, so the second call starts afresh. The cell counts as one unit
        // at index 2, which makes five units in all, and the range {0, 5} selects everything.
        ns::TextStorage& text = view->msgTextView()->textStorage();
        text.setAttributedString(ns::AttributedString("abcd"));
        auto attachment = ns::make<ns::TextAttachment>();
        attachment->setAttachmentCell(std::move(cell));
        text.insert(*ns::AttributedString::withAttachment(attachment), 2);
        model->setSelectedRange(ns::Range{0, 5});
    };
    auto emoji = ns::make<KLPTEmojiCell>();
    emoji->setName(":smile:");
    withCell(emoji);
    // A named board keeps the test off the general pasteboard.
    ns::Pasteboard& board = ns::Pasteboard::named("row-copy");
    board.clearContents();
    // An emoji is written as its name inside the running text, so everything lands in a single
    // item.
    EXPECT_EQ(view->writeSelectedContentStringToPB(&board), "ab:smile:cd");
    ASSERT_EQ(board.items().size(), 1u);
    auto snippet = ns::make<KLPTCodeSnippetCell>();
    snippet->setCopyCodeSnippetContent("int x;");
    withCell(snippet);
    board.clearContents();
    // A snippet ends the text run before it and becomes an item of its own. The return value is
    // only the last run, "cd", so the full copy has to be read from the board's items.
    EXPECT_EQ(view->writeSelectedContentStringToPB(&board), "cd");
    std::vector<std::string> items;
    for (const ns::PasteboardItem& item : board.items())
        items.push_back(std::string(item.dataFor(ns::PasteboardTypeString)->begin(), item.dataFor(ns::PasteboardTypeString)->end()));
    EXPECT_EQ(items, (std::vector<std::string>{"ab", "int x;", "cd"}));
    // A range the text no longer holds copies nothing.
    model->setSelectedRange(ns::Range{3, 9});
    board.clearContents();
    EXPECT_EQ(view->writeSelectedContentStringToPB(&board), "");
    EXPECT_TRUE(board.items().empty());
}

TEST_F(MessageRowTest, TheContentWidthsFollowTheRowAndTheLinksAndTheMinimumHeight)
{
    store("a1", kAnn, ns::Date::now(), {"body=Look"});
    KLChatSessionContentViewCtrl* list = open(400);
    KLChatMsgItemView* view = row(list, "a1");
    ASSERT_TRUE(view);
    KLChatMsgItemContentView* content = view->contentView();
    KLChatMsgItemInfo* model = view->item();
    // Two texts and no picture. The model alone changes here; updateUI() below brings the links
    // into the view.
    model->setLinks(ns::Array{ns::Value(ns::Dict{{"title", ns::Value(std::string("A page"))},
                                                 {"desc", ns::Value(std::string("About it"))}})});
    content->updateUI();
    struct Case {
        double width;
        double link;
    };
    // The links get 34, 75 and 32 less than the content's width, so their width is not the
    // content's width minus one fixed margin.
    for (const Case& c : {Case{600, 566}, Case{400, 325}, Case{340, 308}}) {
        content->setFrameSize({c.width, content->frame().size.height});
        model->setIsExpanded(true);
        // fitHeight() is called after the new frame size is set and before the link's width and
        // height are read, so that both belong to this width.
        const float expanded = content->fitHeight();
        EXPECT_EQ(content->linkWidth(), c.link) << c.width;
        // Must be read while still expanded. The links add their height plus 14, rounded up: 50.2
        // would add 65. Folding takes away exactly that much.
        const double links = std::ceil(content->linkHeight() + 14);
        model->setIsExpanded(false);
        const float folded = content->fitHeight();
        EXPECT_EQ(expanded - folded, float(links)) << c.width;
        EXPECT_TRUE(content->linkePreviewView()->isHidden());
    }
    auto* preview = dynamic_cast<KLPTURLPreviewCell*>(content->linkePreviewView()->currentTextAttachmentCell());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->stringValue(), "A page\nAbout it") << "title and text, no picture";
    // While I edit my own message the gap grows to 56 and 42 more are kept.
    model->setIsExpanded(true);
    // Measured at the loop's last width, 340, with the links open; the 42 is the difference from
    // this, so the width must not change in between.
    const float plain = content->fitHeight();
    model->setIsEditing(true);
    // Both flags are set before measuring: the editing state sits in the model, whose message it
    // is in the view.
    content->setIsMe(true);
    EXPECT_EQ(content->fitHeight() - plain, 42.f);
    EXPECT_EQ(content->linkLeading(), 56);
    model->setIsEditing(false);
    content->setIsMe(false);
    // Without links: one line is at least 18 high.
    model->setLinks({});
    // 258 is what a row 400 wide leaves its content, and "Look" fits on one line there.
    content->setFrameSize({258, content->frame().size.height});
    EXPECT_EQ(content->fitHeight(), 18.f);
    EXPECT_TRUE(content->linkePreviewView()->isHidden());
}

TEST_F(MessageRowTest, AnUndecryptableMessageOffersTheDecryptionAgainThroughTheCore)
{
    // Set on the session before the row exists; with it, the click further down leaves the message
    // decoding instead of showing its body.
    fire("im-set", {"session", kAnn, "decode=37"});
    store("e1", kAnn, ns::Date::now(), {"body=sealed", "e2e=1", "state=11"});
    KLChatSessionContentViewCtrl* list = open(400);
    KLChatMsgItemView* view = row(list, "e1");
    ASSERT_TRUE(view);
    KLChatMsgItemContentView* content = view->contentView();
    // The placeholder stands in for the stored body "sealed", which must not appear.
    EXPECT_EQ(content->contentView()->string(), "[This is an encrypted message]");
    ASSERT_TRUE(content->errorButton());
    EXPECT_FALSE(content->errorButton()->isHidden());
    EXPECT_EQ(content->errorButton()->toolTip(), "Decrypt this message");
    EXPECT_EQ(content->errorButton()->frame().size, (ns::Size{16, 16}));
    EXPECT_EQ(content->errorButton()->frame().origin.x, ns::maxX(content->contentView()->frame()) + 20);
    // The core cannot decode it yet: the row waits, decoding, without the button.
    content->errorButton()->performClick(nullptr);
    const auto& calls = core().recorder().calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const simcore::RecordedCall& call) {
        return call.name == "TryDecodeMessage";
    }));
    EXPECT_TRUE(view->item()->isDecoding());
    EXPECT_TRUE(content->errorButton()->isHidden());
    EXPECT_EQ(content->contentView()->string(), "Decrypting\u2026");
    // A hidden error button leaves its 20 points to the text and no minimum.
    EXPECT_EQ(content->fitHeight(), float(content->contentView()->fittingSize().height));
}

TEST_F(MessageRowTest, ARowOfAnotherWidthThanItsListWaitsForItsFrameAndTakesBackOnlyItsOwnPress)
{
    store("a1", kAnn, ns::Date::now(), {"body=one"});
    store("a2", kAnn, ns::Date::now(), {"body=two"});
    KLChatSessionContentViewCtrl* list = open(400);
    KLChatMsgItemView* view = row(list, "a1");
    ASSERT_TRUE(view);
    const double width = view->bounds().size.width;
    // Narrower than its row view: no measuring, and no timer either.
    view->item()->setHeight(1);
    view->setFrameSize({width - 50, view->frame().size.height});
    view->item()->setHeight(1);
    view->updateContentFrame();
    EXPECT_EQ(view->item()->height(), 1.f);
    EXPECT_EQ(ns::pendingPerformCount(view), 0u);
    // Its frame back at the list's width: it measures itself then.
    view->setFrameSize({width, view->frame().size.height});
    // As the first message, a1 has a header, hence 57 and not 24.
    EXPECT_EQ(view->item()->height(), float(view->contentViewHeight() + 57));

    // Two presses on rows of the panel's starred list queued; the first row
    // goes before they are told. A row of an ordinary list tells nothing.
    std::vector<const ns::Object*> told;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kIM_MouseDownOnStarMsg, nullptr, [&](const ns::Notification& notice) {
            // Only addresses are kept, for comparing identity; they are never followed.
            told.push_back(ns::valueFor(notice.userInfo(), "ItemInfo").objectPointer());
        });
    // Built outside any list, so this reference is its only owner and reset() below really ends
    // it. It shares a1's model, which the list keeps alive.
    auto first = ns::make<KLChatMsgItemView>(ns::Rect{0, 0, 300, 60});
    first->commonInit();
    first->setItem(ns::protect(view->item()));
    KLChatMsgItemView* second = row(list, "a2");
    ns::Ref<ns::Event> press = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {5, 5}, nullptr);
    // The same press before the flag is set: nothing may be told even after the loop has run,
    // which shows that the flag on the model decides.
    second->mouseDown(*press);
    runFor(0);
    EXPECT_TRUE(told.empty());
    for (KLChatMsgItemView* starredRow : {first.get(), second})
        starredRow->item()->setIInfoFlag(KLChatMsgItemInfo::kInfoFlagInfoPanel);
    first->mouseDown(*press);
    second->mouseDown(*press);
    // Goes between the press and the loop run that would deliver its notice. The notice of the
    // destroyed row has to lapse without touching the one queued by the second row.
    first.reset();
    runFor(0);
    ASSERT_EQ(told.size(), 1u) << "only the row that is still there";
    // The notice carries the message's info, not the row model, so that is what is compared.
    EXPECT_EQ(told[0], second->item()->messageInfo().get());
}

TEST_F(MessageRowTest, TheNameLineOfStarredListsSaysWherePostedAndABotsNameEndsWithItsBadge)
{
    constexpr const char* kTeam = "team@conference.xmpp.corvane.example";
    constexpr const char* kBot = "ci@xmpp.corvane.example";
    fire("im-set", {"buddy", kBot, "name=CI Bot", "robot=1"});
    fire("im-set", {"group", kTeam, "name=Team", "in-group=1", std::string("members=") + kAnn});
    fire("im-set", {"session", kTeam, "group=1"});
    store("p1", kAnn, ns::Date::now());
    // Written out by hand because store() only fills kAnn's session.
    fire("im-set", {"message", kTeam, "g1", std::string("sender=") + kAnn, "time=" + millis(ns::Date::now()),
                    "body=In the group"});
    fire("im-set", {"message", kTeam, "b1", std::string("sender=") + kBot,
                    "time=" + millis(ns::Date(ns::Date::now().timeIntervalSince1970() + 600)), "body=Build passed"});
    KLChatSessionContentViewCtrl* single = open(400);
    // open() is tied to kAnn, so the group's list is set up here, without a window and with its
    // frame given directly.
    auto group = ns::make<KLChatSessionContentViewCtrl>(kTeam);
    group->initWithSessionID();
    group->view()->setFrame(ns::Rect{0, 0, 400, 2000});
    lists_.push_back(group);
    struct Case {
        KLChatSessionContentViewCtrl* list;
        const char* id;
        uint64_t flags;
        std::string text;
        std::string linked;
    };
    // The same rows come up again with other flags. In a one-to-one chat the starred line links
    // the sender, in a group it links the group, and the info panel's flag alone leaves the plain
    // name.
    const Case cases[] = {
        {single, "p1", 0, "Ann", ""},
        {single, "p1", KLChatMsgItemInfo::kInfoFlagStarred, "Posted by Ann", "Ann"},
        {group.get(), "g1", KLChatMsgItemInfo::kInfoFlagStarred, "Ann posted in Team", "Team"},
        {group.get(), "g1", KLChatMsgItemInfo::kInfoFlagInfoPanel, "Ann", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KLChatMsgItemView* view = row(c.list, c.id);
        ASSERT_TRUE(view);
        // The name line belongs to the header, so the header is forced on before the refresh.
        view->item()->setIsHideHead(false);
        view->item()->setIInfoFlag(c.flags);
        view->updateUI();
        ASSERT_TRUE(view->nameView());
        const ns::TextStorage& name = view->nameView()->textStorage();
        EXPECT_EQ(view->nameView()->string(), c.text);
        if (!c.linked.empty()) {
            // Attributes are indexed in UTF-16 units, so the search runs on those: "Ann" starts at
            // 10 in "Posted by Ann", "Team" at 14 in "Ann posted in Team". The link's value is the
            // address, not the shown name.
            const size_t at = ns::str::toUtf16(c.text).rfind(ns::str::toUtf16(c.linked));
            EXPECT_EQ(name.attributeAt(kKLLinkAttributeName, at).toString(), c.list == single ? kAnn : kTeam);
        }
    }
    // A bot: its name, a space, the app badge, cut in the middle when too long.
    KLChatMsgItemView* bot = row(group.get(), "b1");
    ASSERT_TRUE(bot);
    const ns::TextStorage& name = bot->nameView()->textStorage();
    // Six units for "CI Bot", a space at 6, the badge as one unit at 7 and a closing space at 8.
    ASSERT_EQ(name.length(), 9u) << "\"CI Bot\", a space, the badge, a space";
    EXPECT_EQ(ns::str::fromUtf16(name.utf16().substr(0, 7)), "CI Bot ");
    auto* badge = dynamic_cast<ns::TextAttachment*>(name.attributeAt(ns::AttachmentAttributeName, 7).objectPointer());
    ASSERT_TRUE(badge);
    EXPECT_TRUE(dynamic_cast<KLPTAppIconCell*>(badge->attachmentCell().get()));
    auto* style = dynamic_cast<ns::ParagraphStyle*>(name.attributeAt(ns::ParagraphStyleAttributeName, 0).objectPointer());
    ASSERT_TRUE(style);
    EXPECT_EQ(style->lineBreakMode, ns::LineBreakMode::TruncatingMiddle);
}

} // namespace
} // namespace ptuitest
