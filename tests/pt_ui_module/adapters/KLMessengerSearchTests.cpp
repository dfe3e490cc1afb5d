// The messenger adapter's searches and link previews against the simulated
// search manager, messenger and link crawler: the request records the core
// received, the recent terms in the order the list shows them, cached
// previews read and attached, and preview pictures fetched only from
// public https addresses into the module's cache and used only when they
// are images of a sane size.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "search/KLRecentSearchItem.h"
#include "search/KLSearchFilter.h"

#include "ns/FileManager.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <fstream>

namespace ptuitest {
namespace {

using simcore::SimLinkCrawler;
using simcore::SimMessenger;
using simcore::SimSearchMgr;

// Calls the adapter's search and link functions and compares the record each one left in the core
// with a complete expected one. fire puts groups, conversations and cached links into the
// simulated core, the adapter builds its request from them, and recorded hands that request back.
// Because recorded expects a single call of a slot, a test clears the recorder before using the
// same slot again. Refusals show in the return value and in call counts of zero. The link tests
// derive from this fixture and share its helpers.
class KLMessengerSearchTest : public MessengerAdapterTest {
protected:
    // For "im-set" the words are the kind of object, its id, then name=value fields. A failed
    // ASSERT ends only this helper, so the test runs on without the object.
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << error;
    }
    // The record of the only call of that slot since the last clear.
    ns::Value recorded(const char* interface, int slot)
    {
        const auto calls = callsTo(interface, 0, slot);
        // EXPECT rather than ASSERT, since an ASSERT needs a function returning void. With no call
        // an empty value goes back and the caller's comparison fails as well; with several, the
        // last one is used.
        EXPECT_EQ(calls.size(), 1u) << interface << " slot " << slot;
        // The argument list is wrapped as an array, so even a slot with one argument is compared
        // with an ns::Array around it.
        return calls.empty() ? ns::Value() : ns::Value(calls.back().arguments);
    }
    // One conversation as a message search names it. Below, a group has kind 1, flag 0 and its JID
    // as channel; a one-to-one chat has kind 2, flag 1 and its JID as contact. The other field
    // stays an empty string.
    static ns::Dict sessionFilter(int64_t kind, int64_t flag, const std::string& contact, const std::string& channel)
    {
        return {{"kind", kind}, {"flag", flag}, {"contact", contact}, {"channel", channel}};
    }
    // Spells out the whole record, because the comparison is for equality and an extra or absent
    // key must fail. "value" is 1 for these searches; the local ones further down expect 0.
    static ns::Dict messageSearch(const std::string& key, int64_t count, ns::Array filters, const std::string& sender,
                                  int64_t searchTime, int64_t lastTime, int64_t scope)
    {
        return {{"key", key},           {"count", count},     {"value", int64_t{1}}, {"filters", filters},
                {"sender", sender},     {"searchTime", searchTime}, {"lastRecordTime", lastTime},
                {"scope", scope}};
    }
};

TEST_F(KLMessengerSearchTest, MessageSearchesAskTheirCountFilterAndConversationKind)
{
    fire("im-set", {"group", "team@conference.x", "name=Team", "flag=16"});
    fire("im-set", {"session", "team@conference.x", "group=1"});
    fire("im-set", {"session", "bo@x", "peer=bo@x"});
    // Used by the second case, which also names a sender: its count is 99 instead of 500, and
    // 1700, 1650 and 1 arrive as searchTime, lastRecordTime and scope. Without a filter those
    // three go out as 0.
    auto paging = KLSearchFilter::searchFilter();
    paging->setSearch_time(1700);
    paging->setLast_record_time(1650);
    paging->setScope(1);
    struct Case {
        std::string key, sender, session;
        // Not owned: it is null or points at paging, which lives until the end of the test.
        const KLSearchFilter* filter;
        ns::Dict sent;
    };
    const Case cases[] = {
        {"deck", "", "", nullptr, messageSearch("deck", 500, {}, "", 0, 0, 0)},
        {"deck", "ann@x", "", paging.get(), messageSearch("deck", 99, {}, "ann@x", 1700, 1650, 1)},
        {"deck", "", "team@conference.x", nullptr,
         messageSearch("deck", 500, {sessionFilter(1, 0, "", "team@conference.x")}, "", 0, 0, 0)},
        {"deck", "", "bo@x", nullptr, messageSearch("deck", 500, {sessionFilter(2, 1, "bo@x", "")}, "", 0, 0, 0)},
        // A conversation the messenger does not know is a one-to-one chat.
        {"deck", "", "nobody@x", nullptr,
         messageSearch("deck", 500, {sessionFilter(2, 1, "nobody@x", "")}, "", 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session + "|" + c.sender);
        core().recorder().clear();
        // The marker makes an id that was never written show up in the comparison below.
        std::string request = "unset";
        EXPECT_TRUE(messenger()->searchMessagesByKey(c.key, c.sender, c.session, c.filter, &request));
        EXPECT_EQ(request, core().messenger().searchMgr().lastRequestId());
        EXPECT_EQ(recorded(SimSearchMgr::kInterface, 2), ns::Value(ns::Array{c.sent}));
    }
    core().recorder().clear();
    // An empty key stops before the core, and the caller's request id keeps its old content.
    std::string untouched = "unset";
    EXPECT_FALSE(messenger()->searchMessagesByKey("", "", "", nullptr, &untouched));
    EXPECT_EQ(untouched, "unset");
    EXPECT_EQ(callsOn(SimSearchMgr::kInterface), 0u);
}

TEST_F(KLMessengerSearchTest, FileAndLocalSearchesFillTheirRecords)
{
    fire("im-set", {"group", "team@conference.x", "name=Team"});
    fire("im-set", {"session", "team@conference.x", "group=1"});
    std::string request;
    // An empty key is still sent.
    EXPECT_TRUE(messenger()->searchFilesByKey("", true, "ann@x", "team@conference.x", &request));
    EXPECT_EQ(recorded(SimSearchMgr::kInterface, 6),
              ns::Value(ns::Array{ns::Dict{{"channel", "team@conference.x"}, {"contact", ""}, {"key", ""},
                                           {"count", int64_t{99}}, {"value", int64_t{1}}, {"imageOnly", int64_t{1}},
                                           {"sessionKind", int64_t{0}}, {"value2", int64_t{1}},
                                           {"sender", "ann@x"}}}));
    core().recorder().clear();
    // bo@x has no session in this test and is taken as a one-to-one chat: it lands in contact with
    // sessionKind 1. A null request id pointer is accepted.
    EXPECT_TRUE(messenger()->searchFilesByKey("deck", false, "", "bo@x", nullptr));
    EXPECT_EQ(recorded(SimSearchMgr::kInterface, 6),
              ns::Value(ns::Array{ns::Dict{{"channel", ""}, {"contact", "bo@x"}, {"key", "deck"},
                                           {"count", int64_t{99}}, {"value", int64_t{1}}, {"imageOnly", int64_t{0}},
                                           {"sessionKind", int64_t{1}}, {"value2", int64_t{1}}, {"sender", ""}}}));
    core().recorder().clear();
    // Local searches send the conversation in one session field, without the split into channel
    // and contact.
    EXPECT_TRUE(messenger()->searchLocalMessagesByKey("deck", "ann@x", "bo@x", &request));
    EXPECT_EQ(recorded(SimSearchMgr::kInterface, 9),
              ns::Value(ns::Array{ns::Dict{{"key", "deck"}, {"count", int64_t{99}}, {"value", int64_t{0}},
                                           {"session", "bo@x"}, {"sender", "ann@x"}}}));
    core().recorder().clear();
    // The local file record is the local message record plus imageOnly. Without a conversation or
    // sender both fields are still present, as empty strings.
    EXPECT_TRUE(messenger()->searchLocalFilesByKey("deck", true, "", "", nullptr));
    EXPECT_EQ(recorded(SimSearchMgr::kInterface, 10),
              ns::Value(ns::Array{ns::Dict{{"key", "deck"}, {"count", int64_t{99}}, {"value", int64_t{0}},
                                           {"session", ""}, {"sender", ""}, {"imageOnly", int64_t{1}}}}));
    core().recorder().clear();
    // The first search above sends an empty key, but both local searches refuse it.
    EXPECT_FALSE(messenger()->searchLocalMessagesByKey("", "", "", &request));
    EXPECT_FALSE(messenger()->searchLocalFilesByKey("", false, "", "", &request));
    EXPECT_EQ(callsOn(SimSearchMgr::kInterface), 0u);
}

TEST_F(KLMessengerSearchTest, ARefusedSearchStillHandsBackTheRequestIdTheCoreNamed)
{
    core().setAnswer(SimSearchMgr::kInterface, 0, 2, ns::Value(false));
    std::string request = "unset";
    // The id is overwritten even though the search fails: it becomes "" instead of staying
    // "unset". Callers must go by the return value, not by whether the id changed.
    EXPECT_FALSE(messenger()->searchMessagesByKey("deck", "", "", nullptr, &request));
    EXPECT_EQ(request, "");
}

TEST_F(KLMessengerSearchTest, ContextsAskTheGivenCountAndJumpsTheirDirection)
{
    std::string request;
    // The local context goes to slot 3 of the search manager, the server one to slot 130 of the
    // messenger. Both send conversation, time and count in that order.
    EXPECT_TRUE(messenger()->searchLocalMessageContextWith("bo@x", &request, 1700000000000, 10));
    EXPECT_EQ(recorded(SimSearchMgr::kInterface, 3), ns::Value(ns::Array{"bo@x", int64_t{1700000000000}, int64_t{10}}));
    // The server context asks for the caller's count too.
    EXPECT_TRUE(messenger()->searchMessageContextWith("bo@x", &request, 1700000000000, 10));
    EXPECT_EQ(recorded(SimMessenger::kInterface, 130), ns::Value(ns::Array{"bo@x", int64_t{1700000000000}, int64_t{10}}));
    // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the id open.
    EXPECT_EQ(request.rfind("sim-ctx-", 0), 0u);
    core().recorder().clear();
    // The count is capped, not truncated: 1 << 40 is 1099511627776 and goes out as INT32_MAX,
    // 2147483647, whereas its low 32 bits would be 0.
    EXPECT_TRUE(messenger()->searchMessageContextWith("bo@x", nullptr, 5, int64_t{1} << 40));
    EXPECT_EQ(recorded(SimMessenger::kInterface, 130), ns::Value(ns::Array{"bo@x", int64_t{5}, int64_t{INT32_MAX}}));
    EXPECT_FALSE(messenger()->searchMessageContextWith("", &request, 5, 5));
    EXPECT_FALSE(messenger()->searchLocalMessageContextWith("", &request, 5, 5));

    const auto jump = [](int64_t back) {
        return ns::Dict{{"sessionID", "bo@x"}, {"timeStamp", int64_t{1700}}, {"maxCount", int64_t{30}}, {"isBack", back}};
    };
    // isBack 1 gives direction 3, isBack 0 gives direction 2. The 0 is accepted, so the key has to
    // be present but need not be non-zero.
    for (const int64_t back : {int64_t{1}, int64_t{0}}) {
        core().recorder().clear();
        const ns::Dict info = jump(back);
        EXPECT_TRUE(messenger()->getJumpToMessageWithInfo(&info, &request));
        EXPECT_EQ(recorded(SimMessenger::kInterface, 131),
                  ns::Value(ns::Array{ns::Dict{{"direction", back ? int64_t{3} : int64_t{2}}, {"session", "bo@x"},
                                               {"timeStamp", int64_t{1700}}, {"reserved1", int64_t{0}},
                                               {"maxCount", int64_t{30}}, {"reserved2", int64_t{0}}}}));
        EXPECT_EQ(request.rfind("sim-jump-", 0), 0u);
    }
    core().recorder().clear();
    // Each pass starts from a complete dictionary and erases one key, so a refusal can only be due
    // to that key.
    for (const char* missing : {"sessionID", "timeStamp", "maxCount", "isBack"}) {
        ns::Dict info = jump(1);
        info.erase(missing);
        EXPECT_FALSE(messenger()->getJumpToMessageWithInfo(&info, &request)) << missing;
    }
    // An empty conversation id is refused like an absent one, and so is a null dictionary.
    ns::Dict empty = jump(1);
    empty["sessionID"] = "";
    EXPECT_FALSE(messenger()->getJumpToMessageWithInfo(&empty, &request));
    EXPECT_FALSE(messenger()->getJumpToMessageWithInfo(nullptr, &request));
    EXPECT_EQ(callsTo(SimMessenger::kInterface, 0, 131).size(), 0u);
}

TEST_F(KLMessengerSearchTest, RecentTermsComeNewestFirstAndTypeZeroIsRefused)
{
    // An empty history gives a false result, not an empty list; the end of the test sees the same
    // once all terms are removed.
    EXPECT_FALSE(messenger()->getAllRecentSearch());
    EXPECT_FALSE(messenger()->addRecentSearch("deck", 0));
    EXPECT_FALSE(messenger()->addRecentSearch("", 1));
    EXPECT_EQ(callsTo(SimSearchMgr::kInterface, 0, 12).size(), 0u);
    EXPECT_TRUE(messenger()->addRecentSearch("deck", 1));
    EXPECT_TRUE(messenger()->addRecentSearch("notes", 2));
    const auto terms = messenger()->getAllRecentSearch();
    ASSERT_TRUE(terms);
    ASSERT_EQ(terms->size(), 2u);
    // notes was added after deck and so stands at index 0.
    EXPECT_EQ((*terms)[0]->key, "notes");
    EXPECT_EQ((*terms)[0]->type, 2u);
    EXPECT_EQ((*terms)[1]->key, "deck");
    // The caller passes no time when adding a term, so only a lower bound is checked.
    EXPECT_GT((*terms)[1]->time, 1600000000);
    // Index 1 is deck, so notes is the term the core must still hold afterwards.
    EXPECT_TRUE(messenger()->removeRecentSearch((*terms)[1].get()));
    EXPECT_FALSE(messenger()->removeRecentSearch(nullptr));
    ASSERT_EQ(core().messenger().searchMgr().recentTerms.size(), 1u);
    EXPECT_EQ(std::string(core().messenger().searchMgr().recentTerms[0].key), "notes");
    EXPECT_TRUE(messenger()->removeAllRecentSearch());
    EXPECT_FALSE(messenger()->getAllRecentSearch());
}

// --- Link previews ------------------------------------------------------------------------

class KLMessengerLinksTest : public KLMessengerSearchTest {
protected:
    SimLinkCrawler& crawler() { return core().messenger().linkCrawler(); }
};

TEST_F(KLMessengerLinksTest, ALookUpTriesTheOtherSlashOnceAndNeedsAnAddressAndImageOrText)
{
    // The first entry has a title and a description, the second only an image, the third only a
    // title. A preview needs an image or a description, so the third is not given although it is
    // cached.
    fire("im-link", {"set", "https://a.example/page/", "title=Page", "desc=About", "site=A"});
    fire("im-link", {"set", "https://b.example/x", "image=https://b.example/i.png"});
    fire("im-link", {"set", "https://c.example/bare", "title=Only a title"});
    // The cached address ends in a slash and this one does not: the first call misses, the second
    // asks with the slash and hits. Those are the two calls counted below.
    const auto preview = messenger()->getLinkMetaInfoWithURL("https://a.example/page");
    ASSERT_TRUE(preview);
    // url is the cached address, not the one asked for. Fields without a value are present as
    // empty strings, so all eight keys can be read.
    EXPECT_EQ(*preview, (ns::Dict{{"url", "https://a.example/page/"}, {"siteName", "A"}, {"title", "Page"},
                                  {"desc", "About"}, {"imageURL", ""}, {"favicon", ""}, {"imagePath", ""},
                                  {"faviconPath", ""}}));
    EXPECT_EQ(callsTo(SimLinkCrawler::kInterface, 0, 4).size(), 2u);
    // The same in the other direction: the entry is cached without the slash.
    const auto untitled = messenger()->getLinkMetaInfoWithURL("https://b.example/x/");
    ASSERT_TRUE(untitled);
    EXPECT_EQ(untitled->at("title"), ns::Value(""));
    EXPECT_FALSE(messenger()->getLinkMetaInfoWithURL("https://c.example/bare"));
    EXPECT_FALSE(messenger()->getLinkMetaInfoWithURL("https://none.example/"));
    core().recorder().clear();
    // One-character addresses are refused before the crawler is called; "/" without its slash
    // would be nothing. "é" is one character but two bytes in UTF-8, and is refused like "a".
    EXPECT_FALSE(messenger()->getLinkMetaInfoWithURL("/"));
    EXPECT_FALSE(messenger()->getLinkMetaInfoWithURL("é"));
    EXPECT_FALSE(messenger()->fuzzyGetLinkMetaInfoWithURL("a"));
    EXPECT_EQ(callsOn(SimLinkCrawler::kInterface), 0u);
    // Found despite the capitals and the missing slash, with one call of slot 5: here the adapter
    // makes no second try.
    EXPECT_TRUE(messenger()->fuzzyGetLinkMetaInfoWithURL("HTTPS://A.example/page"));
    EXPECT_EQ(callsTo(SimLinkCrawler::kInterface, 0, 5).size(), 1u);
}

TEST_F(KLMessengerLinksTest, SendingAttachesTheCachedPreviewsLastFirstAndLeavesTheRestToFetch)
{
    fire("im-link", {"set", "https://two.example", "title=Two", "desc=2"});
    fire("im-link", {"set", "https://four.example", "title=Four", "desc=4"});
    std::vector<std::string> urls = {"https://one.example", "https://two.example", "https://three.example",
                                     "https://four.example"};
    // urls is also an output: addresses with a cached preview are taken out, and one and three
    // remain for the caller to fetch.
    messenger()->sendLinkMetaInfoWithSessionID("bo@x", "m1", urls);
    EXPECT_EQ(urls, (std::vector<std::string>{"https://one.example", "https://three.example"}));
    const ns::Value sent = recorded(SimLinkCrawler::kInterface, 6);
    ASSERT_TRUE(sent.isArray());
    // A reference into sent, which is why the result is kept in a variable; into a temporary it
    // would dangle.
    const ns::Array& args = sent.arrayValue();
    EXPECT_EQ(args[0], ns::Value("bo@x"));
    EXPECT_EQ(args[1], ns::Value("m1"));
    // In reverse of the input: four, then two. Empty fields are left out here, unlike in a
    // looked-up preview.
    EXPECT_EQ(args[2], ns::Value(ns::Array{ns::Dict{{"url", "https://four.example"}, {"title", "Four"}, {"desc", "4"}},
                                           ns::Dict{{"url", "https://two.example"}, {"title", "Two"}, {"desc", "2"}}}));
    // The conversation id goes out twice, as first and as last argument.
    EXPECT_EQ(args[3], ns::Value("bo@x"));

    core().recorder().clear();
    // Without a cached preview there is nothing to attach, so no call is made and the list keeps
    // its entry. An empty conversation id stops the call as well.
    std::vector<std::string> none = {"https://one.example"};
    messenger()->sendLinkMetaInfoWithSessionID("bo@x", "m1", none);
    messenger()->sendLinkMetaInfoWithSessionID("", "m1", urls);
    EXPECT_EQ(callsTo(SimLinkCrawler::kInterface, 0, 6).size(), 0u);
    EXPECT_EQ(none.size(), 1u);

    const ns::Dict fetch{{"sessionID", "bo@x"}, {"messageID", "m1"}, {"urlsArray", ns::Array{"", "https://one.example"}}};
    EXPECT_TRUE(messenger()->crawlLinkMetaInfoWithInfo(&fetch));
    EXPECT_EQ(recorded(SimLinkCrawler::kInterface, 3), ns::Value(ns::Array{"bo@x", "m1", ns::Array{"https://one.example"}}));
    core().recorder().clear();
    // A list of blanks still goes out, as an empty array, and reports success. A list that is
    // empty from the start is refused further down.
    const ns::Dict blanks{{"sessionID", "bo@x"}, {"messageID", "m1"}, {"urlsArray", ns::Array{"", ""}}};
    EXPECT_TRUE(messenger()->crawlLinkMetaInfoWithInfo(&blanks));
    EXPECT_EQ(recorded(SimLinkCrawler::kInterface, 3), ns::Value(ns::Array{"bo@x", "m1", ns::Array{}}));
    core().recorder().clear();
    // One fault each: no addresses, an empty conversation id, no messageID.
    for (const ns::Dict& bad : {ns::Dict{{"sessionID", "bo@x"}, {"messageID", "m1"}, {"urlsArray", ns::Array{}}},
                                ns::Dict{{"sessionID", ""}, {"messageID", "m1"}, {"urlsArray", ns::Array{"u"}}},
                                ns::Dict{{"sessionID", "bo@x"}, {"urlsArray", ns::Array{"u"}}}})
        EXPECT_FALSE(messenger()->crawlLinkMetaInfoWithInfo(&bad));
    EXPECT_FALSE(messenger()->crawlLinkMetaInfoWithInfo(nullptr));
    EXPECT_EQ(callsOn(SimLinkCrawler::kInterface), 0u);
}

TEST_F(KLMessengerLinksTest, PicturesComeOnlyFromPublicHttpsIntoTheCache)
{
    const std::optional<std::string> place = KLMessengerAdapter::linkPreviewCachePath();
    ASSERT_TRUE(place);
    const std::string folder = KLMessengerAdapter::downloadCacheFolder();
    EXPECT_EQ(place->rfind(folder + "/", 0), 0u);
    // Each call gives a new path, so two downloads do not share a file.
    EXPECT_NE(*place, *KLMessengerAdapter::linkPreviewCachePath());
    struct Case {
        std::string url, page, path;
        bool handed;
    };
    // Only the first entry goes through; each of the others changes its address, page or path. The
    // addresses cover plain http, loopback, a private range, IPv4 and IPv6 link-local, localhost,
    // a file scheme and none at all. "/../escape.png" follows the cache folder's own text, so
    // comparing prefixes alone would accept it.
    const Case cases[] = {
        {"https://img.example/a.png", "https://a.example", *place, true},
        {"http://img.example/a.png", "https://a.example", *place, false},
        {"https://127.0.0.1/a.png", "https://a.example", *place, false},
        {"https://10.1.2.3/a.png", "https://a.example", *place, false},
        {"https://[fe80::1]/a.png", "https://a.example", *place, false},
        {"https://169.254.169.254/latest", "https://a.example", *place, false},
        {"https://localhost/a.png", "https://a.example", *place, false},
        {"file:///etc/passwd", "https://a.example", *place, false},
        {"https://img.example/a.png", "https://a.example", "/tmp/elsewhere.png", false},
        {"https://img.example/a.png", "https://a.example", folder + "/../escape.png", false},
        // In the cache, but named after the address.
        {"https://img.example/a.png", "https://a.example", folder + "/a.png", false},
        {"https://img.example/a.png", "", *place, false},
        {"", "https://a.example", *place, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " -> " + c.path);
        core().recorder().clear();
        // Image and favicon obey the same rules and get the same input: an accepted case makes one
        // call each, 1 + 1 = 2, and a refused one reaches neither slot.
        EXPECT_EQ(messenger()->downloadLinkPreviewImageWithURL(c.url, c.page, c.path).has_value(), c.handed);
        EXPECT_EQ(messenger()->downloadLinkPreviewFaviconWithURL(c.url, c.page, c.path).has_value(), c.handed);
        EXPECT_EQ(callsTo(SimLinkCrawler::kInterface, 0, 9).size() + callsTo(SimLinkCrawler::kInterface, 0, 10).size(),
                  c.handed ? 2u : 0u);
    }
    core().recorder().clear();
    const auto image = messenger()->downloadLinkPreviewImageWithURL("https://img.example/a.png", "https://a.example", *place);
    ASSERT_TRUE(image);
    EXPECT_EQ(recorded(SimLinkCrawler::kInterface, 9),
              ns::Value(ns::Array{ns::Dict{{"url", "https://a.example"}, {"image", "https://img.example/a.png"}}, *place}));
    // What the download call returned can be redeemed once: the first take gives the path, the
    // second finds nothing.
    EXPECT_EQ(messenger()->takeLinkPreviewDownload(*image), *place);
    EXPECT_FALSE(messenger()->takeLinkPreviewDownload(*image));
    const auto icon = messenger()->downloadLinkPreviewFaviconWithURL("https://img.example/i.ico", "https://a.example", *place);
    ASSERT_TRUE(icon);
    EXPECT_EQ(recorded(SimLinkCrawler::kInterface, 10),
              ns::Value(ns::Array{ns::Dict{{"url", "https://a.example"}, {"favicon", "https://img.example/i.ico"}}, *place}));
    // The address, page and path are those accepted above, so the missing result comes from the
    // core's answer alone.
    core().setAnswer(SimLinkCrawler::kInterface, 0, 9, ns::Value(false));
    EXPECT_FALSE(messenger()->downloadLinkPreviewImageWithURL("https://img.example/a.png", "https://a.example", *place));
}

// A whole 1x1 PNG.
const unsigned char kTinyPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                  0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                                  0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
                                  0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
                                  0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

TEST_F(KLMessengerLinksTest, APictureIsUsedOnlyWhenItIsAnImageWithinTheCap)
{
    // All three paths come from the cache, so the content decides and not the place.
    const std::string png = *KLMessengerAdapter::linkPreviewCachePath();
    const std::string page = *KLMessengerAdapter::linkPreviewCachePath();
    const std::string huge = *KLMessengerAdapter::linkPreviewCachePath();
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng);
    std::ofstream(page, std::ios::binary) << "<html><body>not a picture</body></html>";
    {
        // The inner block closes this stream before the checks. The file begins with the valid
        // picture and is padded with as many zero bytes as the cap, so it exceeds the cap by the
        // picture's own length.
        std::ofstream out(huge, std::ios::binary);
        out.write(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng);
        out << std::string(KLMessengerAdapter::kMaxLinkPreviewImageBytes, '\0');
    }
    EXPECT_TRUE(KLMessengerAdapter::readLinkPreviewImage(png));
    EXPECT_FALSE(KLMessengerAdapter::readLinkPreviewImage(page));
    EXPECT_FALSE(KLMessengerAdapter::readLinkPreviewImage(huge));
    EXPECT_FALSE(KLMessengerAdapter::readLinkPreviewImage("/etc/hostname"));
    // These are real files on disk. The checks above are EXPECTs, which do not end the test, so
    // the removal is reached even when one fails.
    for (const std::string& path : {png, page, huge})
        ns::FileManager::defaultManager().removeItem(path);
}

} // namespace
} // namespace ptuitest
