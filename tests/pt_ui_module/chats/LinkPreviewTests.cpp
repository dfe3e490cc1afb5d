// Link previews of a message list: the registry that lets a link show its
// card once an hour per conversation (over messages the simulated core
// holds, with their times), the keys it files links under, and the list's
// check of each plain text message's links against the crawler's cache,
// as real rows show it and as the core is asked for the pictures.
#include "pt_ui_module/chats/MessageListFixture.h"

#include "chats/message_view/KLChatMsgItemContentView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatSessionSearchViewCtrl.h"
#include "chats/message_view/KLLinkPreviewMgr.h"
#include "chats/message_view/KLLinkPreviewSessionMgr.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimMessengerServices.h"

#include "ns/UserDefaults.h"
#include "support/TinyPng.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Checks when a link in a chat message shows a preview card, from the registry's records up to the
// rows and the picture requests. The tests file messages with the simulated core, then ask the
// registry directly or open a list and read what its rows show. The registry keeps separate
// records for each conversation, in which a link's key leads to the message that last took the
// link. Message times decide whether another message may take it over, so both the times and the
// order of the asks matter. The registry is one shared object, so earlier asks affect later ones
// until the records are removed.
constexpr const char* kLinkAnn = "ann@xmpp.corvane.example";
constexpr const char* kLinkBen = "ben@xmpp.corvane.example";
constexpr const char* kLinkPlan = "https://corvane.example/plan";
// 2023-11-14 10:00:00 UTC, in milliseconds.
constexpr int64_t kLinkTen = 1699956000000;

class LinkPreviewTest : public MessageListTest {
protected:
    // Both conversations exist, the option is on and the crawler's cache knows kLinkPlan before a
    // test body starts. Tests that use other links have to add them to the cache themselves.
    void SetUp() override
    {
        MessageListTest::SetUp();
        connectWithPeer(kLinkAnn, "Ann Lee");
        fire("im-set", {"buddy", kLinkBen, "name=Ben Ode"});
        fire("im-set", {"session", kLinkBen, std::string("peer=") + kLinkBen});
        setShowLinkPreview(true);
        fire("im-link", {"set", kLinkPlan, "title=Plan", "desc=Q3 goals", "image=https://img.corvane.example/plan.png"});
    }
    // The option sits in the standard user defaults, which outlast a single test, so the key is
    // removed to keep the setting from leaking into the next one.
    void TearDown() override
    {
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKXSettingShowLinkPreview);
        MessageListTest::TearDown();
    }
    static void setShowLinkPreview(bool on)
    {
        ns::UserDefaults::standardUserDefaults()->setBool(on, kKXSettingShowLinkPreview);
    }
    // A message of the session at a time of the day (minutes after 10:00).
    void at(const std::string& session, const std::string& id, int minutes, const std::string& body,
            std::vector<std::string> more = {})
    {
        // The minutes are widened to 64 bits and added as milliseconds: minute 30 gives
        // 1699956000000 + 1800000 = 1699957800000. Both time fields get the same value, so a check
        // does not depend on which of them is read.
        const std::string time = std::to_string(kLinkTen + int64_t(minutes) * 60000);
        std::vector<std::string> words{"message", session, id, std::string("sender=") + session, "sender-name=Ann Lee",
                                       "time=" + time, "server-time=" + time, "body=" + body};
        words.insert(words.end(), more.begin(), more.end());
        fire("im-set", words);
    }
    static KLPTURLPreviewCell* previewCell(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        // Goes from the row through its content view and link text view to the attachment cell. A
        // missing link in this chain gives nullptr, so callers have to check the result.
        KLChatMsgItemView* row = rowView(list, id);
        KLChatMsgItemContentView* content = row ? row->contentView() : nullptr;
        KLChatMsgItemTextView* links = content ? content->linkePreviewView() : nullptr;
        return links ? dynamic_cast<KLPTURLPreviewCell*>(links->currentTextAttachmentCell()) : nullptr;
    }
    // The titles of the previews a row shows; none when it shows no previews.
    static std::vector<std::string> shownTitles(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        KLChatMsgItemView* row = rowView(list, id);
        KLChatMsgItemContentView* content = row ? row->contentView() : nullptr;
        std::vector<std::string> titles;
        // An empty result can mean no row, no content view or a content view that shows no
        // previews; callers cannot tell these apart.
        if (!content || !content->isShowingLinkPreview())
            return titles;
        if (KLPTURLPreviewCell* cell = previewCell(list, id))
            for (const auto& preview : cell->previews())
                titles.push_back(preview.title);
        return titles;
    }
    // Counts by name alone, whatever the arguments, over the calls the recorder holds at that
    // moment. Clearing the recorder starts the count afresh.
    size_t callsNamed(const char* name)
    {
        size_t count = 0;
        for (const auto& call : core().recorder().calls())
            count += call.name == name;
        return count;
    }
};

TEST_F(LinkPreviewTest, ALinkPreviewsOncePerHourOfItsConversation)
{
    at(kLinkAnn, "m1000", 0, "a");
    at(kLinkAnn, "m1030", 30, "b");
    at(kLinkAnn, "m1100", 60, "c");
    at(kLinkAnn, "m1105", 65, "d");
    struct Ask {
        const char* link;
        const char* message;
        bool shows;
    };
    struct Case {
        const char* name;
        std::vector<Ask> asks;
        // The message on record for kLinkPlan after the last ask, or nullptr when nothing should
        // have been recorded.
        const char* owner;
    };
    // A granted ask records its message as the link's owner. In time order, m1000 takes the link,
    // m1030 is refused 30 minutes later, and m1105 takes it over after 65. Newest first, m1000 is
    // refused although it is 65 minutes away, so an older message does not take a link from a
    // newer one. The limit includes the full hour: m1100, exactly 60 minutes after m1000, is
    // granted.
    const Case cases[] = {
        {"in time order", {{kLinkPlan, "m1000", true}, {kLinkPlan, "m1030", false}, {kLinkPlan, "m1105", true}}, "m1105"},
        {"newest first", {{kLinkPlan, "m1105", true}, {kLinkPlan, "m1000", false}}, "m1105"},
        {"the same message again", {{kLinkPlan, "m1030", true}, {kLinkPlan, "m1030", true}}, "m1030"},
        {"a full hour later", {{kLinkPlan, "m1000", true}, {kLinkPlan, "m1100", true}}, "m1100"},
        {"one link however written",
         {{"HTTPS://Corvane.Example/plan/", "m1000", true}, {"corvane.example/plan", "m1030", false}},
         "m1000"},
        {"the path keeps its case", {{kLinkPlan, "m1000", true}, {"https://corvane.example/Plan", "m1030", true}}, "m1000"},
        // A message the conversation does not know has no time: it takes the link over.
        {"a message of unknown time", {{kLinkPlan, "m1000", true}, {kLinkPlan, "gone", true}, {kLinkPlan, "m1030", true}},
         "m1030"},
        {"no link or no message", {{"", "m1000", false}, {kLinkPlan, "", false}, {"https://", "m1000", false}}, nullptr},
    };
    KLLinkPreviewMgr* registry = KLLinkPreviewMgr::sharedInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the owner left by the previous case would decide the first ask of the next
        // one.
        registry->removeAllLink2MSGItemsWithSessionID(kLinkAnn);
        for (const Ask& ask : c.asks)
            EXPECT_EQ(registry->isNeedShowLinkPreview(ask.link, kLinkAnn, ask.message), ask.shows) << ask.message;
        // The owner is looked up with kLinkPlan even when a case spelled the link differently,
        // which shows that the spellings share one record.
        const std::optional<std::string> owner = registry->linkPreviewSessionMgr(kLinkAnn)->recordedMessage(kLinkPlan);
        EXPECT_EQ(owner, c.owner ? std::optional<std::string>(c.owner) : std::nullopt);
    }
    // Each conversation keeps its own records; none without a conversation.
    registry->removeAllLink2MSGItemsWithSessionID(kLinkAnn);
    at(kLinkBen, "b1010", 10, "e");
    // The second conversation gets the same link ten minutes after the first and is still granted
    // it, while m1030 in the first is refused as before.
    EXPECT_TRUE(registry->isNeedShowLinkPreview(kLinkPlan, kLinkAnn, "m1000"));
    EXPECT_TRUE(registry->isNeedShowLinkPreview(kLinkPlan, kLinkBen, "b1010"));
    EXPECT_FALSE(registry->isNeedShowLinkPreview(kLinkPlan, kLinkAnn, "m1030"));
    EXPECT_TRUE(registry->isNeedShowLinkPreview(kLinkPlan, "", "m1030"));
    EXPECT_FALSE(registry->linkPreviewSessionMgr(""));
    // The asks with an empty conversation id have added no entry, so just the two real
    // conversations count.
    EXPECT_EQ(registry->sessionCount(), 2u);
}

TEST_F(LinkPreviewTest, RecordsAreRemovedByAgeByMessageAndAllAtOnce)
{
    at(kLinkAnn, "m1000", 0, "a");
    at(kLinkAnn, "m1030", 30, "b");
    KLLinkPreviewMgr* registry = KLLinkPreviewMgr::sharedInstance();
    KLLinkPreviewSessionMgr* records = registry->linkPreviewSessionMgr(kLinkAnn);
    ASSERT_TRUE(records);
    // Starts from nothing and files four records: two for m1000, one for m1030 and one for a
    // message the conversation does not know. The refused ones have an empty link, an empty
    // message id, a link with nothing left after its scheme and slash, and a text with a space in
    // it. Running this before each part keeps one removal from affecting the next.
    auto fill = [&] {
        records->removeAllLink2MSGItems();
        EXPECT_TRUE(records->updateLink("https://a.example", "m1000"));
        EXPECT_TRUE(records->updateLink("https://b.example", "m1000"));
        EXPECT_TRUE(records->updateLink("https://c.example", "m1030"));
        EXPECT_TRUE(records->updateLink("https://d.example", "gone"));
        EXPECT_FALSE(records->updateLink("", "m1000"));
        EXPECT_FALSE(records->updateLink("https://e.example", ""));
        EXPECT_FALSE(records->updateLink("https:///", "m1000"));
        EXPECT_FALSE(records->updateLink("no link", "m1000"));
        EXPECT_EQ(records->recordCount(), 4u);
    };
    // This is 10:15, between m1000 and m1030, so removal by age has to part them. The date takes
    // seconds, hence the division by 1000.
    const ns::Date ten15 = ns::Date::dateWithTimeIntervalSince1970(double(kLinkTen) / 1000 + 15 * 60);

    fill();
    registry->removeUnusedLink2MSGItems(ten15, kLinkAnn);
    // The older message's records go; the newer one's and the one of unknown time stay.
    EXPECT_FALSE(records->recordedMessage("https://a.example"));
    EXPECT_FALSE(records->recordedMessage("https://b.example"));
    EXPECT_EQ(records->recordedMessage("https://c.example"), "m1030");
    EXPECT_EQ(records->recordedMessage("https://d.example"), "gone");

    fill();
    // An empty message id matches no record, so all four stay. The m1000 call after it takes that
    // message's two links and leaves two.
    registry->removeLink2MsgItemBy("", kLinkAnn);
    EXPECT_EQ(records->recordCount(), 4u);
    registry->removeLink2MsgItemBy("m1000", kLinkAnn);
    EXPECT_EQ(records->recordCount(), 2u);
    EXPECT_EQ(records->recordedMessage("https://c.example"), "m1030");

    // Emptied records stay the conversation's.
    registry->removeAllLink2MSGItemsWithSessionID(kLinkAnn);
    EXPECT_EQ(records->recordCount(), 0u);
    EXPECT_EQ(registry->linkPreviewSessionMgr(kLinkAnn), records);
    EXPECT_TRUE(records->sessionAdapter());

    // The module's registry is released with everything it holds.
    ns::Ref<KLLinkPreviewSessionMgr> held = ns::protect(records);
    KLLinkPreviewMgr::releaseInstance();
    EXPECT_FALSE(held->sessionAdapter());
    // Asking for the shared instance after the release gives a registry that starts out empty.
    EXPECT_EQ(KLLinkPreviewMgr::sharedInstance()->sessionCount(), 0u);
}

TEST_F(LinkPreviewTest, LinkKeysLoseOnlyTheLeadingSchemeTheHostsCaseAndOneSlash)
{
    struct Case {
        const char* link;
        // No value means the link was not accepted as a URL at all; an empty string means it was
        // accepted but nothing remained. The registry refuses to record either.
        std::optional<std::string> key;
    };
    // The first link loses its scheme and last slash and gets a lower-case host, but keeps the
    // capital P of its path. Of two closing slashes one stays, and a scheme inside a query is left
    // alone. The user name keeps its case and the port stays, while mailto is lower-cased but not
    // dropped.
    const Case cases[] = {
        {"https://Corvane.EXAMPLE/Plan/", "corvane.example/Plan"},
        {"CORVANE.example", "corvane.example"},
        {"HTTP://corvane.example", "corvane.example"},
        {"https://corvane.example//", "corvane.example/"},
        {"https://a.example/go?to=https://b.example/", "a.example/go?to=https://b.example"},
        {"https://Ann@A.Example:8080/X", "Ann@a.example:8080/X"},
        {"https://a.example#Top", "a.example#Top"},
        {"MAILTO:Ann@Corvane.example", "mailto:Ann@Corvane.example"},
        {"https://", ""},
        {"/", ""},
        {"", std::nullopt},
        {"https://a.example/a b", std::nullopt},
        {"https://a.example/\x01", std::nullopt},
        {"https://a.example/%zz", std::nullopt},
        {"https://a.example/<x>", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KLLinkPreviewSessionMgr::simpleURLString(c.link), c.key) << c.link;
}

TEST_F(LinkPreviewTest, PlainTextMessagesShowTheCachedPreviewsTheRegistryGrants)
{
    fire("im-link", {"set", "https://corvane.example/two", "title=Two", "desc=Second"});
    fire("im-link", {"set", "https://corvane.example/three", "title=Three", "desc=Third"});
    fire("im-link", {"set", "https://corvane.example/four", "title=Four", "desc=Fourth"});
    fire("im-link", {"set", "https://corvane.example/five", "title=Five", "desc=Fifth"});
    const std::string four =
        "https://corvane.example/plan https://corvane.example/two https://corvane.example/three "
        "https://corvane.example/four";
    // This message is filed before the list opens, so its row takes the plan link at minute 0 and
    // the cases below run against that record.
    at(kLinkAnn, "first", 0, "Read https://corvane.example/plan");
    KLChatSessionContentViewCtrl* list = openList(kLinkAnn);
    struct Case {
        const char* id;
        int minutes;
        std::string body;
        std::vector<std::string> fields;
        std::vector<std::string> titles;
    };
    // The cases run in order and build on the same records. "five" shows nothing although its
    // fifth link has not been shown before, so five links are too many where four are not. The
    // next cases with that link are therefore refused for the kind of message, not for an earlier
    // showing. "later" comes 70 minutes after "first", past the hour, and gets the plan link
    // again.
    const Case cases[] = {
        {"again", 30, "Read https://corvane.example/plan again", {}, {}},
        // The plan shows on "first" within the hour; the others are new.
        {"four", 31, four, {}, {"Two", "Three", "Four"}},
        {"five", 32, four + " https://corvane.example/five", {}, {}},
        {"uncached", 33, "See https://nowhere.example/x", {}, {}},
        {"encrypted", 34, "Read https://corvane.example/five", {"e2e=1"}, {}},
        {"picture", 35, "Read https://corvane.example/five", {"type=1"}, {}},
        {"later", 70, "Read https://corvane.example/plan later", {}, {"Plan"}},
    };
    EXPECT_EQ(shownTitles(list, "first"), std::vector<std::string>{"Plan"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        at(kLinkAnn, c.id, c.minutes, c.body, c.fields);
        list->addMessageWithId(c.id);
        // Gives the list time to do its delayed work before the row is read.
        runFor(0.6);
        EXPECT_EQ(shownTitles(list, c.id), c.titles);
    }
    // The row of the first message is checked again on its update and still shows its preview.
    list->updateMessageWithID("first");
    runFor(0.6);
    EXPECT_EQ(shownTitles(list, "first"), std::vector<std::string>{"Plan"});

    // Emptying the list forgets the conversation's records.
    EXPECT_GT(KLLinkPreviewMgr::sharedInstance()->linkPreviewSessionMgr(kLinkAnn)->recordCount(), 0u);
    list->cleanUp();
    EXPECT_EQ(KLLinkPreviewMgr::sharedInstance()->linkPreviewSessionMgr(kLinkAnn)->recordCount(), 0u);
}

TEST_F(LinkPreviewTest, NoPreviewsWithTheOptionOffOrInTheSearchView)
{
    at(kLinkAnn, "first", 0, "Read https://corvane.example/plan");
    // The option is turned off before the list opens, because opening it already checks the links
    // of "first".
    setShowLinkPreview(false);
    KLChatSessionContentViewCtrl* list = openList(kLinkAnn);
    EXPECT_TRUE(shownTitles(list, "first").empty());
    EXPECT_EQ(KLLinkPreviewMgr::sharedInstance()->linkPreviewSessionMgr(kLinkAnn)->recordCount(), 0u)
        << "nothing was asked";

    setShowLinkPreview(true);
    auto search = ns::make<KLChatSessionSearchViewCtrl>(kLinkAnn);
    search->initWithSessionID();
    // The conversation has no records yet, so the registry would have no reason to refuse this
    // link. Its absence from the item therefore comes from the search view.
    at(kLinkAnn, "second", 70, "Read https://corvane.example/plan");
    search->addMessageWithId("second");
    ns::TreeNode* node = search->getNodeByMessageID("second");
    // The node may be missing, so the row model is read only when there is one; the assertion
    // after it then fails cleanly instead of using a null pointer.
    KLChatMsgItemInfo* item = node ? KLChatSessionContentViewCtrl::rowModelOf(node) : nullptr;
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->links().empty());
    search->cleanUp();
}

TEST_F(LinkPreviewTest, APreviewPictureIsAskedForOnceAndShownWhenItArrives)
{
    at(kLinkAnn, "first", 0, "Read https://corvane.example/plan");
    KLChatSessionContentViewCtrl* list = openList(kLinkAnn);
    ASSERT_EQ(shownTitles(list, "first"), std::vector<std::string>{"Plan"});
    const auto requests = core().recorder().callsTo(simcore::SimLinkCrawler::kInterface, 0, 9);
    ASSERT_EQ(requests.size(), 1u) << "the picture was asked for as the row showed its preview";
    EXPECT_EQ(requests[0].arguments[0].dictValue().at("image").stringValue(), "https://img.corvane.example/plan.png");
    // The core's answer redraws the message (as the chats manager does for
    // its lists), whose preview keeps the place it asked for: the picture
    // is not asked for again.
    const ns::Dict& link = rowView(list, "first")->item()->links().front().dictValue();
    // The path is copied into a string because link merely refers to the item's data, which the
    // update below may replace.
    const std::string place = ns::valueFor(link, "imagePath").toString();
    ASSERT_FALSE(place.empty());
    ASSERT_EQ(callsNamed("DownloadLinkPreviewImage"), 1u) << "once however often the row was laid out";
    // Starts the count over, so the zero further down speaks for the redraw alone and not for the
    // first request.
    core().recorder().clear();
    // The file has to be in place before the answer is announced, so that the redrawn preview
    // finds a picture to load.
    testsupport::writeTinyPng(place);
    fire("im-callback", {"172", "0", "sim-link-1"});
    list->updateMessageWithID("first");
    runFor(0.6);
    // The same path as before shows that the redrawn item still points at the file just written
    // and did not pick a new place.
    EXPECT_EQ(ns::valueFor(rowView(list, "first")->item()->links().front().dictValue(), "imagePath").toString(), place);
    EXPECT_EQ(callsNamed("DownloadLinkPreviewImage"), 0u);
    EXPECT_EQ(shownTitles(list, "first"), std::vector<std::string>{"Plan"});
    ASSERT_TRUE(previewCell(list, "first"));
    EXPECT_TRUE(previewCell(list, "first")->previews()[0].picture);
    std::filesystem::remove(place);
}

} // namespace
} // namespace ptuitest
