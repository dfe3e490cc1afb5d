// The advanced search window's result panes, through the signed-in module,
// the real search window and the simulated messaging core on the virtual
// clock. Messages: local hits decide when the server is asked, 30 rows then
// 50 more per scroll, server pages merged once with their filters, the
// paging that stops after two pages with nothing new, errors as tips or
// the information line, heights, context from the server or locally, the
// time-out, jumps and wrapping arrows. Contacts: local, recent and
// directory hits by key length, the half-second wait, merged hits, errors,
// what a click and the row buttons open, and the buddies refreshed.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/message_view/KLChatMessageItemInfo.h"
#include "contacts/KLUserManager.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLTableViewUtilInfo.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLPTAdvancedSearchField.h"
#include "search/KLPTSearchCallBackModule.h"
#include "search/KLPTSearchContactItemView.h"
#include "search/KLPTSearchContactsViewCtrl.h"
#include "search/KLPTSearchMessageItemView.h"
#include "search/KLPTSearchMessageTextView.h"
#include "search/KLPTSearchMessageViewCtrl.h"
#include "search/KLPTSearchMgr.h"
#include "search/KLPTSearchTableView.h"
#include "search/KLPTSearchWindow.h"
#include "search/KLSearchChannelItemView.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchManager.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLMultiLineTextField.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Font.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Each test seeds the simulated core with im-set commands, opens the window, lets the run loop
// advance, then compares what a pane lists with the calls the recorder saw. Server answers are
// played back through im-callback under a request id or key, which the panes use to tell a current
// answer from an old one. Calls are counted since the recorder was last cleared, so where a test
// clears it decides what its numbers mean. Waits are in virtual time, and several checks depend on
// stopping just before or just after a delay in the module.
constexpr const char* kResultsPeer = "ann@x";
constexpr const char* kResultsTeam = "team@conference.x";

class SearchResultsTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: main() follows the UI manager's pointers unchecked.
        NewCommonAPITest::SetUp();
        // The click test leaves the pointer over a result row. Parking it here gives each test the
        // same start, with no row hovered by chance.
        ns::Application::shared().moveMouseTo(ns::Point(5, 5));
        main()->makeKeyAndOrderFront();
        fire("im-connect", {"0"});
        fire("im-set", {"buddy", kResultsPeer, "name=Ann Lee"});
        // Stored messages and server hits name this session, so Ann needs it before a test can
        // store or show them.
        fire("im-set", {"session", kResultsPeer, std::string("peer=") + kResultsPeer});
        // Both observers are registered under the address of jumps_, so one removeObserver call
        // takes them off together. A jump is kept as session/message, for example ann@x/h1.
        ns::NotificationCenter::defaultCenter().addObserver(
            &jumps_, kIM_SearchChatSession, nullptr, [this](const ns::Notification& n) {
                const auto& info = n.userInfo();
                jumped_.push_back(info.at(kSessionIDKey).toString() + "/" + info.at(kMsgIDKey).toString());
            });
        ns::NotificationCenter::defaultCenter().addObserver(
            &jumps_, kIM_OpenChatSession, nullptr, [this](const ns::Notification& n) {
                // A notification without a session id is recorded as an empty string, so it still
                // shows up as an extra entry when a test compares the list.
                const auto it = n.userInfo().find(kSessionIDKey);
                opened_.push_back(it == n.userInfo().end() ? "" : it->second.toString());
            });
        // Lets calls caused by the set-up happen before the recorder is cleared; otherwise they
        // could be counted as the test's own.
        ns::RunLoop::main().runFor(0.1);
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The observers capture this test object, so they go before the window closes and the run
        // loop turns again.
        ns::NotificationCenter::defaultCenter().removeObserver(&jumps_);
        if (KLSearchManager* search = KLSearchManager::sharedManager())
            search->closeAdvanceSearch();
        // Gives the closing window time to finish while the module is still up, before the base
        // class takes it down.
        ns::RunLoop::main().runFor(0.5);
        NewCommonAPITest::TearDown();
    }
    static KLMasterWindow* main() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr()->masterWindow(); }
    static KLSearchManager* manager() { return KLSearchManager::sharedManager(); }
    // Opens the advanced search on the kind and lets it slide in and search.
    KLPTSearchMgr* open(const std::string& key, int64_t type)
    {
        manager()->showAdvanceSearchByText(key, type);
        // Long enough for the window to open, yet shorter than the half-second directory wait: a
        // contact search opened here still shows local hits alone when this returns.
        ns::RunLoop::main().runFor(0.3);
        return manager()->searchMgr();
    }
    // Looked up on each call, so loops that close and reopen the window hold no pointer from an
    // earlier round. searchMgr() is not checked for null, so open() has to come first.
    KLPTSearchMessageViewCtrl* messages() { return manager()->searchMgr()->messageViewCtrl(); }
    KLPTSearchContactsViewCtrl* contacts() { return manager()->searchMgr()->contactsViewCtrl(); }
    // count stored messages of Ann's holding the key, server times 1000, 2000, ...
    void storeMessages(size_t count, const std::string& word = "deck", size_t first = 1)
    {
        // A test storing several batches passes first to keep ids and times apart: 3 messages from
        // 1 give m1 to m3, and the next batch starts at m4.
        for (size_t i = first; i < first + count; ++i) {
            // The same text serves as message id and guid, so a row's msgID and a context entry's
            // m_XMPPGuid can both be compared with m1, m2 and so on.
            const std::string id = "m" + std::to_string(i);
            fire("im-set", {"message", kResultsPeer, id, "body=the " + word + " " + std::to_string(i),
                            std::string("sender=") + kResultsPeer, "guid=" + id,
                            "server-time=" + std::to_string(i * 1000)});
        }
    }
    size_t serverRequests() { return calls("ISearchMgr", 0, 2); }
    ns::Dict lastServerRequest()
    {
        // With no request recorded this is an empty dictionary, so tests check serverRequests()
        // before reading fields from it.
        const auto requests = core().recorder().callsTo("ISearchMgr", 0, 2);
        return requests.empty() ? ns::Dict{} : requests.back().arguments.at(0).dictValue();
    }
    // A server page for the pane's latest request.
    void page(std::vector<std::string> words)
    {
        // The words start with the result code, 0 for success, then the page's fields; session=
        // and content= belong to the hit= before them. The id is read at the time of the call, so
        // this helper cannot play a stale answer; a test that needs one fires the callback itself.
        words.insert(words.begin(), {"166", messages()->lastSearchRequestId()});
        fire("im-callback", std::move(words));
        ns::RunLoop::main().runFor(0.01);
    }
    void scrollToEnd(KLPTSearchTableView* table)
    {
        // The count includes a loading row if there is one. An empty table would give row -1, so
        // call this only with rows listed.
        table->scrollRowToVisible(table->numberOfRows() - 1);
        ns::RunLoop::main().runFor(0.01);
    }
    bool lastRowIsLoading()
    {
        // The loading row and the error tip share the type KLTableViewUtilInfo; only showAnimation
        // tells them apart, so a tip does not count as loading.
        const auto& rows = messages()->searchMessages();
        auto* util = rows.empty() ? nullptr : dynamic_cast<KLTableViewUtilInfo*>(rows.back().get());
        return util && util->showAnimation();
    }
    size_t namedCalls(const std::string& part)
    {
        size_t n = 0;
        for (const auto& call : core().recorder().calls())
            n += call.name.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // A hidden line reads as empty, so an empty info in the case tables also covers the line not
    // being shown.
    std::string infoText(KLMultiLineTextField* info) { return info->isHidden() ? "" : info->stringValue(); }
    // Whether the key's characters at the end of the information line are bold.
    static bool endsInBold(KLMultiLineTextField* info, size_t keyLength)
    {
        // Checks the key's first and last characters and that the one before the key is not bold.
        // For "No messages found for zz" and length 2, that is 23 and 22 bold, 21 not. The key
        // length must be at least 1, or the first look-up would fall past the end of the text.
        auto text = info->attributedStringValue();
        if (!text || text->length() < keyLength)
            return false;
        const auto boldAt = [&text](size_t i) {
            auto font = text->attributeAt(ns::FontAttributeName, i).objectAs<ns::Font>();
            return font && font->isBold();
        };
        return boldAt(text->length() - 1) && boldAt(text->length() - keyLength) &&
               (text->length() == keyLength || !boldAt(text->length() - keyLength - 1));
    }

    // Holds no data; only its address matters, as the observer's identity.
    ns::Object jumps_;
    std::vector<std::string> jumped_;
    std::vector<std::string> opened_;
};

// --- Messages -----------------------------------------------------------------------------------------------

TEST_F(SearchResultsTest, LocalHitsDecideWhenTheServerIsAskedAndHowManyRowsShow)
{
    struct Case {
        const char* key;
        const char* word;
        // shown counts table rows, so it can be lower than hits when rows are held back, or one
        // higher when a loading row is added.
        size_t hits;
        size_t serverAtOnce;
        size_t shown;
        const char* info;
    };
    // One-character keys never reach the server here, even with no hits. From two characters on,
    // fewer than 20 local hits bring a request at once: 19 ask, 20 do not. With no hits at all, zz
    // waits with neither a loading row nor a text.
    const Case cases[] = {
        {"q", "", 0, 0, 0, "No messages found for q"},
        {"j", "jam", 3, 0, 3, ""},
        {"ki", "kiwi", 19, 1, 20, ""},  // 19 hits and the loading row under them
        {"fo", "fox", 20, 0, 20, ""},
        {"zz", "", 0, 1, 0, ""},
        {"lime", "lime", 45, 0, 30, ""},
    };
    size_t first = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Messages from earlier rounds stay in the store, so each word is chosen not to match
        // another case's key, and first moves on to keep the ids unique.
        storeMessages(c.hits, c.word, first);
        first += c.hits;
        core().recorder().clear();
        open(c.key, 1);
        ns::RunLoop::main().runFor(0.01);
        EXPECT_EQ(calls("ISearchMgr", 0, 9), 1u);
        EXPECT_EQ(serverRequests(), c.serverAtOnce);
        EXPECT_EQ(messages()->dataSourceCount(), c.shown);
        EXPECT_EQ(infoText(messages()->infoLabel()), c.info);
        if (c.serverAtOnce) {
            const ns::Dict request = lastServerRequest();
            EXPECT_EQ(request.at("scope").toInt64(), 1);
            EXPECT_EQ(request.at("count").toInt64(), 99);
        }
        // Of these cases only q has a text, which is why the bold length is fixed at 1.
        if (std::string(c.info).size()) {
            EXPECT_TRUE(endsInBold(messages()->infoLabel(), 1));
        }
        // Closing between rounds makes the next open() start a search of its own instead of
        // continuing in a window already shown.
        manager()->closeAdvanceSearch();
        ns::RunLoop::main().runFor(0.3);
    }
}

TEST_F(SearchResultsTest, ScrollingRevealsLocalRowsThenAsksTheServer)
{
    storeMessages(45);
    open("deck", 1);
    KLPTSearchMessageViewCtrl* pane = messages();
    ASSERT_EQ(pane->dataSourceCount(), 30u);
    // currentSearchResultCount counts all hits found, while dataSourceCount counts the rows
    // revealed so far: 45 against 30.
    EXPECT_EQ(pane->currentSearchResultCount(), 45);
    EXPECT_EQ(manager()->searchMgr()->resultCount(1), 45);
    core().recorder().clear();
    scrollToEnd(pane->messagesTableView());
    // The step is up to 50 rows, but only 15 local hits are left, so 30 becomes 45. The server is
    // not asked while local rows remain to be revealed.
    EXPECT_EQ(pane->dataSourceCount(), 45u);
    EXPECT_EQ(serverRequests(), 0u);
    scrollToEnd(pane->messagesTableView());
    ASSERT_EQ(serverRequests(), 1u);
    EXPECT_TRUE(pane->isLoadingByWeb());
    EXPECT_TRUE(lastRowIsLoading());
    // The first server request carries the fresh filter of the search.
    EXPECT_EQ(lastServerRequest().at("lastRecordTime").toInt64(), 0);
    EXPECT_EQ(lastServerRequest().at("scope").toInt64(), 1);
    // Nothing new and no more: the loading row goes, scrolling asks nothing.
    page({"0", "more=0", "last-time=5", "hit=m1", "session=ann@x", "content=the deck 1"});
    // The page's only hit, m1, is listed already, so the row count stays at 45, and more=0 sets
    // nomoreByWeb, which stops later scrolls from asking.
    EXPECT_FALSE(pane->isLoadingByWeb());
    EXPECT_TRUE(pane->nomoreByWeb());
    EXPECT_FALSE(lastRowIsLoading());
    EXPECT_EQ(pane->dataSourceCount(), 45u);
    scrollToEnd(pane->messagesTableView());
    EXPECT_EQ(serverRequests(), 1u);
}

TEST_F(SearchResultsTest, ServerPagesMergeNewMessagesOnceAndCarryTheirFilters)
{
    // Twelve hits are under the limit of 20, so opening the window already sends the first
    // request. The recorder is not cleared in this test, so the request counts below run on from
    // that one.
    storeMessages(12);
    open("deck", 1);
    KLPTSearchMessageViewCtrl* pane = messages();
    KLPTSearchTableView* table = pane->messagesTableView();
    ASSERT_EQ(serverRequests(), 1u);
    EXPECT_TRUE(lastRowIsLoading());

    // m2 is listed already; s3 is new (twice in the page). The last row is
    // not on screen: the loading ends, more to come on scrolling.
    page({"0", "more=1", "search-time=77", "last-time=900", "hit=m2", "session=ann@x", "content=the deck 2", "hit=s3",
          "session=ann@x", "content=deck three", "hit=s3", "session=ann@x", "content=deck three"});
    // Twelve local hits plus s3 make 13. The new message goes after the local ones, at index 12.
    EXPECT_EQ(pane->currentSearchResultCount(), 13);
    EXPECT_EQ(pane->messageItemAt(12)->messageInfo->msgID, "s3");
    EXPECT_FALSE(pane->isLoadingByWeb());
    EXPECT_FALSE(pane->nomoreByWeb());
    EXPECT_FALSE(lastRowIsLoading());
    EXPECT_EQ(serverRequests(), 1u);
    // Scrolling to the end asks for the next page with the answer's filter.
    scrollToEnd(table);
    ASSERT_EQ(serverRequests(), 2u);
    // The answer's last-time comes back as lastRecordTime and its search-time as searchTime; this
    // is how the next page continues where the last one ended.
    EXPECT_EQ(lastServerRequest().at("lastRecordTime").toInt64(), 900);
    EXPECT_EQ(lastServerRequest().at("searchTime").toInt64(), 77);
    EXPECT_TRUE(lastRowIsLoading());

    // An empty page with more asks the next at once.
    page({"0", "more=1", "last-time=800"});
    ASSERT_EQ(serverRequests(), 3u);
    EXPECT_EQ(lastServerRequest().at("lastRecordTime").toInt64(), 800);

    // With the last row on screen a page of nothing new asks the next at
    // once; a second such page in a row ends the loading state with no row
    // turning, and the next scroll to the end asks again.
    page({"0", "more=1", "last-time=700", "hit=m1", "session=ann@x", "content=the deck 1"});
    EXPECT_EQ(serverRequests(), 4u);
    page({"0", "more=1", "last-time=600", "hit=m2", "session=ann@x", "content=the deck 2"});
    EXPECT_EQ(serverRequests(), 4u);
    // Two pages held only known messages, m1 and then m2. The empty page before them did not add
    // to this count.
    EXPECT_EQ(pane->existMessagesDataCount(), 2);
    EXPECT_FALSE(pane->isLoadingByWeb());
    EXPECT_FALSE(pane->nomoreByWeb());
    EXPECT_FALSE(lastRowIsLoading());
    // Moves off the end first, so that the scroll below really brings the last row back into view.
    // Leaving the end must not ask for anything.
    table->scrollRowToVisible(0);
    ns::RunLoop::main().runFor(0.01);
    EXPECT_EQ(serverRequests(), 4u);
    scrollToEnd(table);
    ASSERT_EQ(serverRequests(), 5u);
    EXPECT_EQ(lastServerRequest().at("lastRecordTime").toInt64(), 600);

    // An error ends paging with its text as the last row; the rows stay.
    page({"9"});
    EXPECT_TRUE(pane->nomoreByWeb());
    auto* tip = dynamic_cast<KLTableViewUtilInfo*>(pane->searchMessages().back().get());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->title(), "The search failed. Please try again later.");
    // Thirteen messages and the tip make 14 rows, with the tip at index 13. It is not a hit, so
    // the result count stays at 13.
    EXPECT_EQ(table->numberOfRows(), 14);
    EXPECT_EQ(table->rectOfRow(13).size.height, KLPTSearchMessageViewCtrl::kTipRowHeight);
    EXPECT_EQ(pane->currentSearchResultCount(), 13);
}

TEST_F(SearchResultsTest, FailuresWithoutRowsAndStaleAnswersUseTheInformationLine)
{
    open("plan", 1);
    KLPTSearchMessageViewCtrl* pane = messages();
    ASSERT_EQ(serverRequests(), 1u);
    // Kept before the key changes, because lastSearchRequestId() moves on with the next search.
    const std::string stale = pane->lastSearchRequestId();
    // A new key cancels the old requests: the old page reaches nobody.
    manager()->searchMgr()->advancedSearchField()->setStringValue("deck");
    manager()->searchMgr()->updateSearch();
    ns::RunLoop::main().runFor(0.01);
    fire("im-callback", {"166", stale, "0", "hit=x1", "session=ann@x", "content=plan"});
    EXPECT_EQ(pane->currentSearchResultCount(), 0);
    // The time-out of the server page: its text, not bold.
    ns::RunLoop::main().runFor(31);
    // No stored message holds deck, so there are no rows for the error to sit under, and it goes
    // to the information line. Had there been hits, it would have become the last row instead.
    EXPECT_EQ(infoText(pane->infoLabel()), "The search failed. Please try again later.");
    EXPECT_FALSE(endsInBold(pane->infoLabel(), 4));
    EXPECT_FALSE(pane->indicator()->isAnimating());
    // An empty key asks for typing.
    manager()->searchMgr()->advancedSearchField()->setStringValue("");
    manager()->searchMgr()->updateSearch();
    EXPECT_EQ(infoText(pane->infoLabel()), "Type to search");
    // The server's empty last page: nothing found, key bold.
    manager()->searchMgr()->advancedSearchField()->setStringValue("zz");
    manager()->searchMgr()->updateSearch();
    ns::RunLoop::main().runFor(0.01);
    page({"0", "more=0"});
    EXPECT_EQ(infoText(pane->infoLabel()), "No messages found for zz");
    EXPECT_TRUE(endsInBold(pane->infoLabel(), 2));
}

TEST_F(SearchResultsTest, RowHeightsAreMeasuredOnceAt513PointsWithTheirFloors)
{
    // A local hit shows at most 80 characters: these are many lines.
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "deck\n";
    fire("im-set", {"message", kResultsPeer, "m1", "body=deck", std::string("sender=") + kResultsPeer, "guid=m1"});
    fire("im-set",
         {"message", kResultsPeer, "m2", "body=" + longText, std::string("sender=") + kResultsPeer, "guid=m2"});
    // Cut to 80 characters at five per line, the long body still has 16 lines, enough to pass the
    // height floor.
    open("deck", 1);
    KLPTSearchMessageViewCtrl* pane = messages();
    KLPTSearchTableView* table = pane->messagesTableView();
    // The two hits and a loading row, since two is below the limit that makes the server wait for
    // a scroll.
    ASSERT_EQ(table->numberOfRows(), 3);
    EXPECT_EQ(pane->tmpTextView()->frame().size.width, 513);
    // The short message gets the floor of 84. The long one measures more, and its row is that
    // height plus 8.
    EXPECT_EQ(table->rectOfRow(0).size.height, 84);
    const float measured = pane->messageItemAt(1)->height;
    EXPECT_GT(measured, 84);
    EXPECT_EQ(table->rectOfRow(1).size.height, double(measured) + 8);
    EXPECT_EQ(table->rectOfRow(2).size.height, KLPTSearchMessageViewCtrl::kLoadingRowHeight);
    // The row shows the sender and the key on its highlight colour.
    auto* row = dynamic_cast<KLPTSearchMessageItemView*>(table->viewAtColumn(0, 0, true));
    ASSERT_NE(row, nullptr);
    const ns::TextStorage& text = row->textView()->textStorage();
    EXPECT_EQ(text.string().find("Ann Lee"), 0u);
    // Attributes are looked up by UTF-16 position while rfind gives a byte offset, so the text
    // before the key is measured in UTF-16 units. The last deck is taken, the one in the message
    // body.
    const size_t key = ns::str::utf16Length(text.string().substr(0, text.string().rfind("deck")));
    EXPECT_FALSE(text.attributeAt(ns::BackgroundColorAttributeName, key).isNil());
}

TEST_F(SearchResultsTest, ContextComesFromTheServerOrLocallyAndATimeOutOnlyEndsTheWait)
{
    storeMessages(7);
    open("deck", 1);
    KLPTSearchMessageViewCtrl* pane = messages();
    KLPTSearchTableView* table = pane->messagesTableView();
    auto* row = dynamic_cast<KLPTSearchMessageItemView*>(table->viewAtColumn(0, 3, true));
    ASSERT_NE(row, nullptr);
    // Hits are listed in the order of their server times here, so index 3 is m4, with neighbours
    // on both sides for the context.
    KLChatMessageItemInfo* item = pane->messageItemAt(3);
    ASSERT_EQ(item->messageInfo->msgID, "m4");
    core().recorder().clear();
    row->contextButton()->performClick(nullptr);
    const auto asked = core().recorder().callsTo("IKeloMessenger", 0, 130);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].arguments.at(0).toString(), kResultsPeer);
    EXPECT_EQ(asked[0].arguments.at(2).toInt64(), 5);
    EXPECT_TRUE(item->isWaiting);
    EXPECT_FALSE(item->requestID.empty());

    // The server's context lacks the hit: the local context is asked.
    fire("im-callback", {"118", item->requestID, kResultsPeer, "m2", "m3"});
    // An answer without m4 could not show the hit among its neighbours, so it is not displayed and
    // the item stays folded until the local answer arrives.
    EXPECT_EQ(calls("ISearchMgr", 0, 3), 1u);
    EXPECT_FALSE(item->isShowContext);
    // Unknown ids are left out; the rest sorted by server time.
    fire("im-callback", {"168", item->requestID, "m5", "nope", "m4", "m3"});
    ns::RunLoop::main().runFor(0.01);
    ASSERT_TRUE(item->isShowContext);
    // Of m5, nope, m4 and m3, the unknown id drops out. Sorting by times 3000, 4000 and 5000 turns
    // the rest into m3, m4, m5.
    ASSERT_EQ(item->contextInfo.size(), 3u);
    EXPECT_EQ(item->contextInfo[0]->m_XMPPGuid, "m3");
    EXPECT_EQ(item->contextInfo[2]->m_XMPPGuid, "m5");
    EXPECT_FALSE(item->isWaiting);
    EXPECT_GT(item->showContextHeight, 0);
    // An unfolded row adds 16 points to its context height, where a plain measured row adds 8.
    EXPECT_EQ(table->rectOfRow(3).size.height, double(item->showContextHeight) + 16);
    EXPECT_NE(row->textView()->textStorage().string().find("the deck 5"), std::string::npos);
    // Folding takes it back.
    row->contextButton()->performClick(nullptr);
    EXPECT_FALSE(item->isShowContext);
    EXPECT_TRUE(item->contextInfo.empty());
    EXPECT_EQ(table->rectOfRow(3).size.height, 84);

    // Another row's server context times out: only the wait ends.
    KLChatMessageItemInfo* other = pane->messageItemAt(0);
    // Called on the pane directly, not through a button, because only the item's state matters
    // from here on.
    pane->showContext(other);
    ASSERT_TRUE(other->isWaiting);
    ns::RunLoop::main().runFor(31);
    EXPECT_FALSE(other->isWaiting);
    EXPECT_FALSE(other->isShowContext);
    // A request the core refuses changes nothing.
    core().setAnswer("IKeloMessenger", 0, 130, ns::Value(false));
    pane->showContext(other);
    EXPECT_FALSE(other->isWaiting);
    // A refused request must leave no id behind, or the item would look as if an answer were still
    // to come.
    EXPECT_TRUE(other->requestID.empty());
    // The answer set above stays in force until replaced, and the last step needs a request that
    // the core accepts.
    core().setAnswer("IKeloMessenger", 0, 130, ns::Value(true));
    // A new search drops the callbacks still waiting.
    pane->showContext(other);
    EXPECT_EQ(KLPTSearchCallBackModule::shareInstance()->pendingCount(KLPTSearchCallBackModule::kMessageContextKey), 1u);
    pane->cleanData();
    // Without this clean-up, a late answer or time-out would reach an item that belongs to the old
    // search.
    EXPECT_EQ(KLPTSearchCallBackModule::shareInstance()->pendingCount(KLPTSearchCallBackModule::kMessageContextKey), 0u);
}

TEST_F(SearchResultsTest, AJumpClosesTheWindowAndOpensTheMessageMyOwnUnderItsSender)
{
    const std::string me = KLNewCommonAPI::myJID();
    // With an empty id, the second case would send a hit without a session and would no longer
    // test my own session.
    ASSERT_FALSE(me.empty());
    struct Case {
        std::string session;
        std::string expected;
    };
    // A hit in the session under my own id opens under its sender instead, so both cases expect
    // ann@x/h1.
    const Case cases[] = {{kResultsPeer, std::string(kResultsPeer) + "/h1"}, {me, std::string(kResultsPeer) + "/h1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        jumped_.clear();
        open("zz", 1);
        // Nothing stored matches zz, so the server's hit is the only message and sits in row 0.
        page({"0", "hit=h1", "session=" + c.session, std::string("sender=") + kResultsPeer, "content=zz top"});
        auto* row = dynamic_cast<KLPTSearchMessageItemView*>(messages()->messagesTableView()->viewAtColumn(0, 0, true));
        ASSERT_NE(row, nullptr);
        // Read before the click, since the jump closes the window the row belongs to.
        ns::Rect bounds = row->bounds();
        auto click = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, row->convertPointToView(ns::Point(4, 4), nullptr),
                                           row->window());
        row->mouseUp(*click);
        ns::RunLoop::main().runFor(0.3);
        EXPECT_EQ(jumped_, std::vector<std::string>{c.expected});
        EXPECT_FALSE(manager()->isAdvanceSearchShown());
        EXPECT_GT(bounds.size.height, 0);
    }
}

TEST_F(SearchResultsTest, ArrowsWrapInBothPanes)
{
    storeMessages(3);
    fire("im-set", {"buddy", "deckard@x", "name=Deckard"});
    open("deck", 1);
    KLPTSearchMgr* mgr = manager()->searchMgr();
    KLPTSearchTableView* table = messages()->messagesTableView();
    // Sends the command the way the search field does while typing, then returns the message
    // table's selection, so it is of use only while that pane is shown.
    const auto key = [&](const char* selector) {
        mgr->controlTextViewDoCommandBySelector(mgr->advancedSearchField(), nullptr, selector);
        return table->selectedRow();
    };
    ASSERT_EQ(table->numberOfRows(), 4);  // three hits and the loading row
    // With nothing selected yet, moving up starts at the bottom. The loading row takes part in the
    // wrapping, so the last row is 3, not 2.
    EXPECT_EQ(key("moveUp:"), 3);
    EXPECT_EQ(key("moveDown:"), 0);
    EXPECT_EQ(key("moveDown:"), 1);
    EXPECT_EQ(key("moveUp:"), 0);
    EXPECT_EQ(key("moveUp:"), 3);

    // Sets the segment and then runs its action, as a user's click would. Tag 3 is the same kind
    // that open() takes for contacts.
    mgr->updateSegmentedWithTag(3);
    mgr->onSegmented(mgr->segmentedControl());
    ns::TableView* people = contacts()->tableView();
    ASSERT_GE(people->numberOfRows(), 1);
    EXPECT_TRUE(messages()->view()->isHidden());
    EXPECT_FALSE(contacts()->view()->isHidden());
    const long last = people->numberOfRows() - 1;
    // The same command through the same field now moves the contacts selection, so the manager
    // picks the pane by the current kind.
    mgr->controlTextViewDoCommandBySelector(mgr->advancedSearchField(), nullptr, "moveUp:");
    EXPECT_EQ(people->selectedRow(), last);
    mgr->controlTextViewDoCommandBySelector(mgr->advancedSearchField(), nullptr, "moveDown:");
    EXPECT_EQ(people->selectedRow(), 0);
}

// --- Contacts ---------------------------------------------------------------------------------------------

TEST_F(SearchResultsTest, ContactKeysByLengthAndTheDirectoryHalfASecondAfterTheLastChange)
{
    fire("im-set", {"buddy", "bob@x", "name=Bob Stone"});
    fire("im-set", {"buddy", "xavier@x", "name=Xavier Ray"});
    // Xyzzy is not listed locally, so only the directory can bring this buddy into the results.
    fire("im-set", {"buddy", "xyzzy@x", "name=Xyzzy Far", "listed=0"});
    fire("im-set", {"opened", kResultsPeer});
    open("", 3);
    KLPTSearchContactsViewCtrl* pane = contacts();
    const auto directory = [this] { return calls("IKeloMessenger", 0, 45); };
    struct Case {
        const char* key;
        size_t rows;
        const char* info;
        bool spinning;
    };
    // Keys of up to two characters are settled locally, so qq gets its text at once. From three on
    // the directory is still to be asked, so qqq turns the spinner and holds the text back.
    const Case cases[] = {
        {"", 1, "", false},  // Ann's recent session
        {"bo", 1, "", false},
        {"qq", 0, "No contacts found for qq", false},
        {"qqq", 0, "", true},  // waits for the directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        core().recorder().clear();
        pane->showSearchByKey(c.key);
        EXPECT_EQ(pane->tableView()->numberOfRows(), long(c.rows));
        EXPECT_EQ(infoText(pane->infoLabel()), c.info);
        EXPECT_EQ(pane->indicator()->isAnimating(), c.spinning);
        if (std::string(c.info).size()) {
            EXPECT_TRUE(endsInBold(pane->infoLabel(), 2));
        }
        // Just past the half-second wait, so a directory search that is due has gone out and one
        // that must not happen would have been seen.
        ns::RunLoop::main().runFor(0.6);
        EXPECT_EQ(directory(), std::string(c.key).size() > 2 ? 1u : 0u);
    }
    // The directory found nobody: nothing found.
    EXPECT_EQ(infoText(pane->infoLabel()), "No contacts found for qqq");
    EXPECT_FALSE(pane->indicator()->isAnimating());

    // A fourth character within half a second: one directory search, for it.
    core().recorder().clear();
    pane->showSearchByKey("xyz");
    // Stops 0.3 seconds into the wait. The fourth character starts it anew, and the next 0.6
    // seconds run past both deadlines, so a wait left over from xyz would show as a second call.
    ns::RunLoop::main().runFor(0.3);
    pane->showSearchByKey("xyzz");
    ns::RunLoop::main().runFor(0.6);
    ASSERT_EQ(directory(), 1u);
    EXPECT_NE(core().recorder().callsTo("IKeloMessenger", 0, 45)[0].description().find("xyzz"), std::string::npos);
    // Its hit joins the list and stops the spinner.
    ASSERT_EQ(pane->tableView()->numberOfRows(), 1);
    EXPECT_EQ(KLSearchModule::getResultItemId(pane->contactsDataSource()[0].get()), "xyzzy@x");
    EXPECT_FALSE(pane->indicator()->isAnimating());
    EXPECT_EQ(manager()->searchMgr()->resultCount(3), 1);
}

TEST_F(SearchResultsTest, DirectoryHitsMergeOnceOldKeysAreDroppedAndErrorsShowTheirText)
{
    fire("im-set", {"buddy", "xavier@x", "name=Xavier Ray"});
    fire("im-set", {"buddy", "xavi2@x", "name=Xavi Two", "listed=0"});
    open("xav", 3);
    KLPTSearchContactsViewCtrl* pane = contacts();
    // Still within the directory wait, so only the local hit is there; the further 0.6 seconds
    // bring in the directory's.
    ASSERT_EQ(pane->tableView()->numberOfRows(), 1);
    ns::RunLoop::main().runFor(0.6);
    // Xavier was listed already and stays once; Xavi Two joins.
    ASSERT_EQ(pane->tableView()->numberOfRows(), 2);
    std::vector<std::string> ids;
    for (const auto& item : pane->contactsDataSource())
        ids.push_back(KLSearchModule::getResultItemId(item.get()));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "xavier@x"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "xavi2@x"), 1);

    // An answer for an older key is dropped.
    core().setAnswer("IKeloMessenger", 0, 45, ns::Value(false));
    pane->showSearchByKey("xavi");
    ns::RunLoop::main().runFor(0.6);
    // Changes the key alone, without a search, so the row for xavi stays listed while answers for
    // xavi are now out of date.
    pane->setSearchKey("other");
    fire("im-people-found", {"xavi2@x"});
    fire("im-callback", {"26", "xavi", "0"});
    ns::RunLoop::main().runFor(0.01);
    // Had the old answer been taken, Xavi Two would have joined and made two rows.
    EXPECT_EQ(pane->tableView()->numberOfRows(), 1);

    // A directory error with nothing listed: its text, and the key is gone.
    pane->showSearchByKey("qqqq");
    ns::RunLoop::main().runFor(0.6);
    // The core still refuses directory calls here. A refusal does not end the wait by itself; the
    // spinner turns until the answer with the error code comes.
    EXPECT_TRUE(pane->indicator()->isAnimating());
    fire("im-callback", {"26", "qqqq", "3"});
    ns::RunLoop::main().runFor(0.01);
    EXPECT_EQ(infoText(pane->infoLabel()), "The search failed. Please try again.");
    EXPECT_TRUE(pane->searchKey().empty());
    EXPECT_FALSE(pane->indicator()->isAnimating());
    core().setAnswer("IKeloMessenger", 0, 45, ns::Value(true));
}

TEST_F(SearchResultsTest, AClickOpensTheChatOrTheProfileAndTheRowButtonsAct)
{
    fire("im-set", {"buddy", "bob@x", "name=Bob Stone"});
    fire("im-set", {"buddy", "room@x", "name=Board Room", "room-device=1"});
    fire("im-set", {"group", kResultsTeam, "name=Board Team", "members=ann@x,bob@x", "flag=16"});
    struct Case {
        const char* key;
        const char* id;
        bool chatOff;
        std::vector<std::string> opened;
        std::string profile;
    };
    // A person opens a chat, or the profile when chat is off. A room device opens its profile even
    // with chat on, and a channel opens its chat.
    const Case cases[] = {
        {"bob", "bob@x", false, {"bob@x"}, ""},
        {"bob", "bob@x", true, {}, "bob@x"},
        {"board", "room@x", false, {}, "room@x"},
        {"board", kResultsTeam, false, {kResultsTeam}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.chatOff)
            fire("im-set", {"messenger", "chat=0"});
        opened_.clear();
        open(c.key, 3);
        KLPTSearchContactsViewCtrl* pane = contacts();
        // The key board matches both the room and the channel, so the row is found by id and not
        // by an assumed order.
        long row = -1;
        for (size_t i = 0; i < pane->contactsDataSource().size(); ++i) {
            if (KLSearchModule::getResultItemId(pane->contactsDataSource()[i].get()) == c.id)
                row = long(i);
        }
        ASSERT_GE(row, 0);
        ns::TableView* table = pane->tableView();
        const ns::Rect rect = table->rectOfRow(row);
        // Unlike the message jump, this click travels through the application as a press and a
        // release at one screen point, so the table's own hit-testing takes part.
        const ns::Point p = table->convertPointToScreen(ns::Point(rect.origin.x + 300, rect.origin.y + 10));
        ns::Application& app = ns::Application::shared();
        app.moveMouseTo(p);
        app.postMouseEvent(ns::EventType::LeftMouseDown, p, 0, 1);
        app.postMouseEvent(ns::EventType::LeftMouseUp, p, 0, 1);
        ns::RunLoop::main().runFor(0.3);
        EXPECT_FALSE(manager()->isAdvanceSearchShown());
        EXPECT_EQ(opened_, c.opened);
        if (!c.profile.empty()) {
            EXPECT_EQ(KLPTUIMgr::UIMgr()->userManager()->shownProfileUserId(), c.profile);
        }
        // The switch lives in the core and outlasts the window, so it is turned back on before the
        // next case expects a chat.
        if (c.chatOff)
            fire("im-set", {"messenger", "chat=1"});
    }

    // The row buttons: a channel's chat, a buddy's meeting.
    opened_.clear();
    open("board", 3);
    for (size_t i = 0; i < contacts()->contactsDataSource().size(); ++i) {
        auto* view = contacts()->tableView()->viewAtColumn(0, long(i), true);
        if (auto* channel = dynamic_cast<KLSearchChannelItemView*>(view)) {
            channel->chatButton()->performClick(nullptr);
            // The click closes the window, so the loop must not go on asking the pane for views.
            break;
        }
    }
    ns::RunLoop::main().runFor(0.3);
    // Also fails if no channel row was found, since opened_ would then still be empty.
    EXPECT_EQ(opened_, std::vector<std::string>{kResultsTeam});
    EXPECT_FALSE(manager()->isAdvanceSearchShown());
}

TEST_F(SearchResultsTest, VisibleBuddiesAreRefreshedAfterChangesAndAfterScrolling)
{
    for (int i = 0; i < 30; ++i)
        fire("im-set", {"buddy", "pal" + std::to_string(i) + "@x", "name=Pal " + std::to_string(i)});
    core().recorder().clear();
    open("pal", 3);
    KLPTSearchContactsViewCtrl* pane = contacts();
    EXPECT_GE(namedCalls("RefreshBuddyVCards"), 1u);
    EXPECT_GE(namedCalls("SubscribeContactsPresence"), 1u);
    // Lets refreshes still due from opening the window run out, so that the count after the next
    // clear comes from scrolling alone.
    ns::RunLoop::main().runFor(1);
    core().recorder().clear();
    pane->tableView()->scrollRowToVisible(pane->tableView()->numberOfRows() - 1);
    ns::RunLoop::main().runFor(0.1);
    pane->tableView()->scrollRowToVisible(0);
    ns::RunLoop::main().runFor(0.1);
    // Two scrolls 0.1 seconds apart have asked for nothing 0.1 seconds after the second. By 0.25
    // seconds after it there is exactly one refresh, so scrolls close together share one.
    EXPECT_EQ(namedCalls("RefreshBuddyVCards"), 0u);
    ns::RunLoop::main().runFor(0.15);
    EXPECT_EQ(namedCalls("RefreshBuddyVCards"), 1u);
}

} // namespace
} // namespace ptuitest
