// The messenger callbacks about searches, link previews, messages that can
// be shown now and chatbot cards, fired by the simulated core at the
// module's real sink after a sign-in, through the messenger's slots and
// through each service's own callback object: what is posted, what the
// search module's pending requests receive and what the search callback
// module hears.
#include "pt_ui_module/LoaderFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "im_bridge/KLIMMessageSink.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/app_cards/KLCommonAppItems.h"
#include "search/KLChatFileItem.h"
#include "search/KLChatSearchFileInfo.h"
#include "search/KLMessageSearchModule.h"
#include "search/KLSearchResultItem.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchModule.h"

#include "ns/Error.h"
#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <fstream>

namespace ptuitest {
namespace {

// Every test begins after the sign-in, with the search module up. posted() and contextCalls()
// drain what they return, while pages_ only grows, so a test clears it before a further search it
// wants to compare alone.
class MessageSinkSearchTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
        // The loop gets a turn after the start and another after the event, so work left for it
        // can run before the search module is looked for. Without that module the test body does
        // not run.
        ns::RunLoop::main().runFor(0.1);
        fire("app-event", {"0", "0"});
        ns::RunLoop::main().runFor(0.1);
        ASSERT_NE(ui()->searchModule(), nullptr);
        for (const char* name : {kIM_MessageContext_back, kIM_CrawlURLBack, kIM_LinkPreviewDownloaded,
                                 kIM_NotifyUnsupportMessageRefresh, kIM_CommonAppSelectionChange,
                                 kIM_CommonAppEditChange}) {
            // A null object accepts a notification from anyone, which leaves it to posted() to
            // show whether the wrapper was the sender. The observers are added after the sign-in,
            // so what is posted during it is not recorded.
            tokens_.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const ns::Notification& n) { posted_.push_back(n); }));
        }
        pttrace::clear();
    }
    void TearDown() override
    {
        tokens_.clear();
        LoaderTest::TearDown();
    }
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        // An event the core refuses fails with the core's own text. The assertion leaves only this
        // helper, so the calling test goes on with its later checks.
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // "name {key = value; ...}" of each notification, "(wrapper)" when the
    // wrapper is its object; select options as "text=value".
    std::vector<std::string> posted()
    {
        std::vector<std::string> out;
        // The exchange hands the recorded notifications over and leaves posted_ empty, so each
        // call returns just what came since the one before.
        for (const ns::Notification& n : std::exchange(posted_, {})) {
            std::string line = n.name();
            if (n.object() && n.object() == KXLoader::sharedInstance()->imMessageHelper()->imSinkWrapper())
                line += " (wrapper)";
            out.push_back(line + " " + show(ns::Value(n.userInfo())));
        }
        return out;
    }
    // Writes a value as one line, calling itself for the members of arrays and dictionaries. An
    // array of two options reads (Prod=p, Test=t); what no branch takes, such as a number, uses
    // the value's own text.
    static std::string show(const ns::Value& v)
    {
        // An empty string is shown as two quotes, so that a key sent with an empty value can be
        // seen in the expected text.
        if (v.isString())
            return v.stringValue().empty() ? "\"\"" : v.stringValue();
        if (auto option = v.objectAs<KLCommonAppSelectItemData>())
            return option->text + "=" + option->value;
        std::string out;
        if (v.isArray()) {
            for (const ns::Value& item : v.arrayValue())
                out += (out.empty() ? "" : ", ") + show(item);
            return "(" + out + ")";
        }
        if (v.isDict()) {
            for (const auto& [key, item] : v.dictValue())
                out += (out.empty() ? "" : "; ") + key + " = " + show(item);
            return "{" + out + "}";
        }
        return v.toString();
    }
    std::vector<std::string> contextCalls()
    {
        std::vector<std::string> out;
        for (const std::string& line : pttrace::lines()) {
            if (line.rfind("KLPTSearchCallBackModule.", 0) == 0)
                out.push_back(line);
        }
        pttrace::clear();
        return out;
    }

    // A server message search the search module waits for; what its
    // completion received goes to pages_.
    std::string startMessageSearch(const std::string& key = "deck")
    {
        const auto request = ui()->searchModule()->searchMessagesByKey(
            key, "", "", nullptr,
            [this](const std::string&, const std::optional<KLSearchModule::Items>& items,
                   const ns::Ref<KLSearchFilter>& filter, const ns::Error* error) {
                // The page starts with the error code, 0 when there is no error, and the filter.
                // Absent items add nil, while an empty list adds nothing, which keeps the two
                // apart. Each hit follows in brackets, its ranges as location+length.
                std::string line = std::to_string(error ? error->code : 0) + " " +
                                   (filter ? filter->description() : "nil");
                if (!items)
                    line += " nil";
                for (const auto& item : items.value_or(KLSearchModule::Items{})) {
                    EXPECT_EQ(item->resultType(), 4u);
                    const auto m = item->resultData().objectAs<KLChatSearchMessageInfo>();
                    // A result of another class ends the completion before pages_ gets its line,
                    // so the test's comparison of pages fails as well.
                    ASSERT_TRUE(m);
                    line += " [" + m->msgID + " " + m->sessionID + " " + m->content + " " + m->cutPrefix + m->cutSuffix +
                            (m->isLocalSearchMessage() ? " local" : "");
                    for (const ns::Range& r : m->positionArray)
                        line += " " + std::to_string(r.location) + "+" + std::to_string(r.length);
                    line += "]";
                }
                pages_.push_back(line);
            });
        EXPECT_TRUE(request);
        return request.value_or("");
    }
    // Files the messenger knows come back as result items; others drop out.
    std::string startFileSearch()
    {
        const auto request = ui()->searchModule()->searchFilesByKey(
            "deck", false, "", "",
            [this](const std::string& key, const std::optional<KLSearchModule::Items>& items,
                   const ns::Ref<KLSearchFilter>&, const ns::Error* error) {
                std::string line = std::to_string(error ? error->code : 0);
                if (!items)
                    line += " nil";
                for (const auto& item : items.value_or(KLSearchModule::Items{})) {
                    EXPECT_EQ(item->resultType(), 5u);
                    EXPECT_EQ(item->searchKey(), key);
                    const auto f = item->resultData().objectAs<KLChatFileItem>();
                    ASSERT_TRUE(f);
                    line += " [" + f->webID + "]";
                }
                pages_.push_back(line);
            });
        EXPECT_TRUE(request);
        return request.value_or("");
    }

    std::vector<ns::Ref<ns::Object>> tokens_;
    std::vector<ns::Notification> posted_;
    // One line for each completion call, in order of arrival, so its size also tells how often the
    // searches were answered.
    std::vector<std::string> pages_;
};

// The rows also show which slots look at the result: unsupported messages post for 0 but not for
// 3, selection changes post for 1 but not for 0, and edits and downloads post either way with the
// result inside.
TEST_F(MessageSinkSearchTest, NotificationRowsPostOnlyWithTheirIdsPresent)
{
    struct Row {
        std::vector<std::string> line;
        std::vector<std::string> posted;
        std::vector<std::string> calls = {};
    };
    // A dash stands for an empty word. In the first row m2, a blank and m1 come out as m1, m2: the
    // blank is dropped and the rest is in order. An empty session still posts for slot 118, an
    // empty request does not. Link previews post an empty list when links came but none had a
    // description, and nothing when no link came at all.
    const Row rows[] = {
        {{"im-callback", "118", "r1", "s1", "m2", "-", "m1"},
         {"kIM_MessageContext_back (wrapper) {array = (m1, m2); isLocalSearch = 0; requestID = r1; sessionID = s1}"},
         {"KLPTSearchCallBackModule.onMessageContextBackWithRequestID(r1, [m1 m2], s1)"}},
        {{"im-callback", "118", "r1", "-"},
         {"kIM_MessageContext_back (wrapper) {array = (); isLocalSearch = 0; requestID = r1; sessionID = \"\"}"},
         {"KLPTSearchCallBackModule.onMessageContextBackWithRequestID(r1, [], )"}},
        {{"im-callback", "118", "-", "s1", "m1"}, {}},
        {{"im-service-callback", "search", "3", "r2", "m1", "-"},
         {"kIM_MessageContext_back (wrapper) {array = (m1); isLocalSearch = 1; requestID = r2}"},
         {"KLPTSearchCallBackModule.onLocalMessageContextBackWithRequestID(r2, [m1])"}},
        {{"im-callback", "168", "-", "m1"}, {}},
        {{"im-callback", "171", "s1", "m1", "url=https://a.example", "title=A", "desc=About", "site=Site",
          "url=https://b.example", "title=B"},
         {"kIM_CrawlURLBack {array = ({desc = About; favicon = \"\"; faviconPath = \"\"; imagePath = \"\"; imageURL = "
          "\"\"; siteName = Site; title = A; url = https://a.example}); msgID = m1; sessionID = s1}"}},
        // The only link has no description: the list is empty.
        {{"im-service-callback", "crawler", "2", "s1", "m1", "url=https://b.example", "title=B"},
         {"kIM_CrawlURLBack {array = (); msgID = m1; sessionID = s1}"}},
        {{"im-callback", "171", "s1", "-", "url=https://a.example", "title=A", "desc=About"}, {}},
        {{"im-callback", "171", "s1", "m1"}, {}},
        {{"im-callback", "172", "0", "r3"}, {"kIM_LinkPreviewDownloaded {isImage = 1; requestID = r3; result = 0}"}},
        {{"im-service-callback", "crawler", "4", "5", "r3"},
         {"kIM_LinkPreviewDownloaded {isImage = 0; requestID = r3; result = 5}"}},
        {{"im-callback", "173", "0", "-"}, {}},
        {{"im-callback", "175", "0", "s1", "m1"}, {"kIM_NotifyUnsupportMessageRefresh {messageID = m1; sessionID = s1}"}},
        {{"im-service-callback", "unsupported", "2", "3", "s1", "m1"}, {}},
        {{"im-callback", "175", "0", "-", "m1"}, {}},
        {{"im-callback", "178", "1", "s1", "m1", "env", "Prod=p", "-=skip", "Test=t"},
         {"kIM_CommonAppSelectionChange {data = (Prod=p, Test=t); eventID = env; messageID = m1; result = 1; "
          "sessionID = s1}"}},
        {{"im-service-callback", "common-app", "3", "0", "s1", "m1", "env"}, {}},
        {{"im-callback", "178", "1", "s1", "m1", "-", "Prod=p"}, {}},
        {{"im-callback", "179", "1", "s1", "m1"}, {"kIM_CommonAppEditChange {messageID = m1; result = 1; sessionID = s1}"}},
        {{"im-service-callback", "common-app", "6", "0", "s1", "m1"},
         {"kIM_CommonAppEditChange {messageID = m1; result = 0; sessionID = s1}"}},
        {{"im-callback", "180", "1", "s1", "-"}, {}},
    };
    for (const Row& row : rows) {
        std::string name;
        for (const std::string& word : row.line)
            name += word + " ";
        SCOPED_TRACE(name);
        fire(row.line[0], {row.line.begin() + 1, row.line.end()});
        EXPECT_EQ(posted(), row.posted);
        // Both records are drained for each row, so an unexpected post or call is reported under
        // the row that made it.
        EXPECT_EQ(contextCalls(), row.calls);
    }
}

TEST_F(MessageSinkSearchTest, TheCommonAppsEmptySlotsDoNothing)
{
    for (const char* slot : {"0", "1", "2", "4"})
        fire("im-service-callback", {"common-app", slot});
    EXPECT_TRUE(posted().empty());
}

TEST_F(MessageSinkSearchTest, APageOfHitsReachesTheWaitingSearchWithItsFilter)
{
    const std::string request = startMessageSearch();
    // An answer with an empty request ID, or with one nobody waits for, is dropped and leaves the
    // real search waiting.
    fire("im-callback", {"166", "-", "0", "hit=x"});
    fire("im-callback", {"166", "other", "0", "hit=x"});
    EXPECT_TRUE(pages_.empty());
    // Each hit= starts a new message and the words after it belong to that one. Positions are
    // start and end with the end left out: 0-1 becomes 0+1, while 3-1, which ends before it
    // starts, and -1-2, with its negative start, give no range. The line break in the first
    // content is removed, leaving ab. Both messages take the page's prefix and suffix, with or
    // without cut=1.
    fire("im-callback", {"166", request, "0", "prefix=<", "suffix=>", "search-time=1700", "last-time=1650", "more=1",
                         "scope=1", "hit=m1", "session=s1", "content=a\r\nb", "pos=0-1,3-1,-1-2", "cut=1", "hit=m2",
                         "session=s2", "content=deck"});
    EXPECT_EQ(pages_, (std::vector<std::string>{
                          "0 <searchTime:1700,lastRecordTime:1650,scope:1,hasMore:1> [m1 s1 ab <> 0+1] [m2 s2 deck <>]"}));
    // The answered request must leave the module's pending list, otherwise the second answer below
    // would find it.
    EXPECT_EQ(ui()->searchModule()->messageSearchModule()->pendingCount(), 0u);
    // A page comes once: another answer for it reaches nobody.
    fire("im-callback", {"166", request, "0", "hit=m3"});
    EXPECT_EQ(pages_.size(), 1u);
}

TEST_F(MessageSinkSearchTest, AFailedOrEmptySearchGivesNoMessagesAndTheRecordsFilter)
{
    struct Case {
        std::vector<std::string> answer;
        std::string page;
    };
    // The first case brings a hit, yet with result 7 the completion gets nil items; the times and
    // scope of the answer still reach the filter. Words an answer leaves out count as 0.
    const Case cases[] = {
        {{"166", "7", "search-time=9", "last-time=8", "scope=1", "hit=m1"},
         "7 <searchTime:9,lastRecordTime:8,scope:1,hasMore:0> nil"},
        {{"166", "0", "more=1"}, "0 <searchTime:0,lastRecordTime:0,scope:0,hasMore:1> nil"},
        // A local search reports 0 even with no hits.
        {{"167", "scope=1"}, "0 <searchTime:0,lastRecordTime:0,scope:1,hasMore:0> nil"},
    };
    for (const Case& c : cases) {
        pages_.clear();
        const std::string request = startMessageSearch();
        // The fresh request ID goes in right after the slot number, so 166, 0, more=1 is fired as
        // 166, request, 0, more=1.
        std::vector<std::string> words = {c.answer[0], request};
        words.insert(words.end(), c.answer.begin() + 1, c.answer.end());
        fire("im-callback", words);
        EXPECT_EQ(pages_, std::vector<std::string>{c.page});
    }
}

TEST_F(MessageSinkSearchTest, LocalHitsComeThroughTheSearchManagersObjectWithByteRangesConverted)
{
    // The é takes two bytes and one UTF-16 unit, so byte 3 is unit 2 and the range 3-4 becomes
    // 2+1. The range 2-9 runs past the four bytes of the content and is dropped. The expected line
    // has two spaces before local because prefix and suffix are empty.
    const std::string request = startMessageSearch();
    // "é x": bytes 3 to 4 are the x, the third UTF-16 unit; 9 is past the end.
    fire("im-service-callback", {"search", "5", request, "hit=m1", "session=s1", "content=é x", "pos=3-4,2-9"});
    EXPECT_EQ(pages_, (std::vector<std::string>{
                          "0 <searchTime:0,lastRecordTime:0,scope:0,hasMore:0> [m1 s1 é x  local 2+1]"}));
    pages_.clear();
    const std::string server = startMessageSearch();
    fire("im-service-callback", {"search", "2", server, "7"});
    EXPECT_EQ(pages_, (std::vector<std::string>{"7 <searchTime:0,lastRecordTime:0,scope:0,hasMore:0> nil"}));
}

TEST_F(MessageSinkSearchTest, FileSearchesGiveTheKnownFilesNilOnFailureAndALocalEmptyList)
{
    // w1 and w2 are known with an owner; w3 has none; w4 was refused (type 6).
    fire("im-set", {"buddy", "ann@x", "name=Ann"});
    fire("im-file", {"set", "w1", "owner=ann@x", "name=deck.key"});
    fire("im-file", {"set", "w2", "owner=ann@x", "name=deck v2.key"});
    fire("im-file", {"set", "w3", "name=stray.key"});
    fire("im-file", {"set", "w4", "owner=ann@x", "name=refused.key", "type=6"});
    struct Case {
        std::vector<std::string> answer;  // the request goes after the slot
        std::string page;
    };
    // The first answer names five files and only w1 and w2 come back, in the order of the answer.
    // Its match words, among them one with empty content and a range 5-1, do not keep w1 out.
    const Case cases[] = {
        {{"im-callback", "169", "0", "file=w1", "key=deck", "match=1", "content=deck.key", "pos=0-4,5-1",
          "match=2", "content=-", "pos=0-1", "file=w2", "file=w3", "file=w4", "file=unknown"},
         "0 [w1] [w2]"},
        {{"im-callback", "169", "3", "file=w1"}, "3 nil"},
        // A server search that found nothing gets nil, a local one an empty list.
        {{"im-callback", "169", "0"}, "0 nil"},
        {{"im-callback", "170"}, "0"},
        {{"im-service-callback", "search", "6", "file=w1"}, "0 [w1]"},
        {{"im-service-callback", "search", "4", "0", "file=w2"}, "0 [w2]"},
    };
    for (const Case& c : cases) {
        pages_.clear();
        const std::string request = startFileSearch();
        std::vector<std::string> words(c.answer.begin() + 1, c.answer.end());
        // A service event has the service's name before the slot, so the request goes to index 2
        // there and to index 1 otherwise: 169, 0 becomes 169, request, 0, and search, 6, file=w1
        // becomes search, 6, request, file=w1.
        words.insert(words.begin() + (c.answer[0] == "im-callback" ? 1 : 2), request);
        fire(c.answer[0], words);
        EXPECT_EQ(pages_, std::vector<std::string>{c.page});
    }
}

// A whole 1x1 PNG.
const unsigned char kSinkTinyPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
    0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01,
    0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

TEST_F(MessageSinkSearchTest, ADownloadedPictureThatIsNotAnImageIsRemovedAndReportedRefused)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string good = *KLMessengerAdapter::linkPreviewCachePath();
    const std::string bad = *KLMessengerAdapter::linkPreviewCachePath();
    // The events below carry only a result and a request ID, so the path to check can come only
    // from these requests.
    const auto goodRequest = messenger->downloadLinkPreviewImageWithURL("https://img.example/a.png", "https://a.example", good);
    const auto badRequest = messenger->downloadLinkPreviewFaviconWithURL("https://img.example/i.ico", "https://a.example", bad);
    ASSERT_TRUE(goodRequest && badRequest);
    // Each stream is a temporary and closes at the end of its statement, so both files are
    // complete on disk before the events are fired.
    std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(kSinkTinyPng), sizeof kSinkTinyPng);
    std::ofstream(bad, std::ios::binary) << "#!/bin/sh\n";
    // The core reports 0 for both downloads. The text in the favicon's file is no image, so its
    // result is changed to -1 and the file is gone, while the PNG keeps result 0 and stays.
    fire("im-callback", {"172", "0", *goodRequest});
    fire("im-callback", {"173", "0", *badRequest});
    EXPECT_EQ(posted(), (std::vector<std::string>{
                            "kIM_LinkPreviewDownloaded {isImage = 1; requestID = " + *goodRequest + "; result = 0}",
                            "kIM_LinkPreviewDownloaded {isImage = 0; requestID = " + *badRequest + "; result = -1}"}));
    ns::FileManager& files = ns::FileManager::defaultManager();
    EXPECT_TRUE(files.fileExists(good));
    EXPECT_FALSE(files.fileExists(bad));
    files.removeItem(good);
}

} // namespace
} // namespace ptuitest
