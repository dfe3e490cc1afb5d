// The emoji picker's animated-image page against the simulated core: the
// trending list, searches and their answers, the grid's downloads, and the
// downloads of messages' images.

#include "pt_ui_module/chats/EmojiPickerFixture.h"

#include "chats/KLChatEmojiToolbarView.h"
#include "chats/KLCollectionView.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLGiphyMgr.h"
#include "chats/message_view/KLGiphyInfo.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/FileManager.h"
#include "ns/ImageCodec.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/PixelBuffer.h"
#include "ns/RunLoop.h"
#include "ns/SearchField.h"

#include <fstream>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

class GiphyMgrTest : public EmojiPickerTest {
protected:
    void SetUp() override
    {
        EmojiPickerTest::SetUp();
        composer_ = open("ann@x");
        ASSERT_TRUE(composer_);
        click(composer_);
        ASSERT_TRUE(picker()->isWindowVisible());
        picker()->buttonClicked(KLChatEmojiToolbarView::kGiphyTag);
        core().recorder().clear();
    }
    static KLGiphyMgr* giphy() { return picker()->giphyMgr(); }
    static std::string picture(const std::string& name)
    {
        const std::string path = ns::FileManager::dataDirectory() + "/" + name + ".png";
        const std::string bytes = ns::ImageCodec::encodePNG(ns::PixelBuffer(2, 1, ns::Rgba{0, 128, 255, 255}));
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
    // An image the core knows, with its small and large files on disk when asked.
    void image(const std::string& id, bool small = false, bool big = false)
    {
        std::vector<std::string> line{"giphy", id, "url=https://g.example/" + id + "-s.gif",
                                      "big-url=https://g.example/" + id + "-b.gif"};
        if (small)
            line.push_back("path=" + picture(id + "-s"));
        if (big)
            line.push_back("big-path=" + picture(id + "-b"));
        fire("im-content", line);
    }
    std::vector<std::string> images(size_t count, const std::string& prefix, bool files = false)
    {
        std::vector<std::string> ids;
        for (size_t i = 0; i < count; ++i) {
            ids.push_back(prefix + std::to_string(i));
            image(ids.back(), files, files);
        }
        return ids;
    }
    void search(const std::string& text)
    {
        ns::SearchField* field = picker()->giphySearchField();
        field->setStringValue(text);
        picker()->controlTextViewDoCommandBySelector(field, nullptr, "insertNewline:");
    }
    // The awaited list answers with these ids (or this error code).
    void answer(const std::vector<std::string>& ids, const std::string& result = "0", std::string requestId = "")
    {
        if (requestId.empty())
            requestId = giphy()->requestID().value_or("");
        std::vector<std::string> words{"137", result, requestId};
        words.insert(words.end(), ids.begin(), ids.end());
        fire("im-callback", words);
    }
    // The core's end of a grid or message download.
    void downloaded(const std::string& requestId, const std::string& id, const std::string& path,
                    const std::string& result = "0", const std::string& session = "-")
    {
        fire("im-callback", {"139", result, requestId, path.empty() ? "-" : path, session, id});
    }
    // The grid downloads asked of the core: "id small|big".
    std::vector<std::string> asked()
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IKeloMessenger", 0, 242))
            out.push_back(call.arguments[0]["strGiphyID"].toString()
                          + (call.arguments[0]["nIsBigPic"].toInt64() ? " big" : " small"));
        core().recorder().clear();
        return out;
    }
    static std::vector<KLGiphyEmojiItemData*> shown()
    {
        std::vector<KLGiphyEmojiItemData*> items;
        for (const ns::Value& value : picker()->giphyEmojiGridView()->content())
            items.push_back(dynamic_cast<KLGiphyEmojiItemData*>(value.objectValue().get()));
        return items;
    }
    static std::vector<std::string> shownIds()
    {
        std::vector<std::string> ids;
        for (KLGiphyEmojiItemData* item : shown())
            ids.push_back(item && item->giphyInfo() ? item->giphyInfo()->gifID() : "spinner");
        return ids;
    }
    static bool showsSpinners()
    {
        return shownIds() == std::vector<std::string>(4, "spinner");
    }
    std::string errorShown() const
    {
        return picker()->isGiphyNormalView() ? std::string() : picker()->giphyErrorTextField()->stringValue();
    }
    size_t sent(int slot) { return core().recorder().callsTo("IKeloMessenger", 0, slot).size(); }

    KLChatsInputContainerViewCtrl* composer_ = nullptr;
};

TEST_F(GiphyMgrTest, TheTrendingListComesFromTheCacheOnlyWhenAllEightHaveBothFiles)
{
    std::vector<std::string> ids = images(8, "hot");
    fire("im-content", [&] {
        std::vector<std::string> line{"hot-giphies"};
        line.insert(line.end(), ids.begin(), ids.end());
        return line;
    }());
    for (const std::string& id : ids)
        image(id, true, true);
    search("dog");
    picker()->giphySearchField()->setStringValue("");
    core().recorder().clear();
    picker()->buttonClicked(KLChatEmojiToolbarView::kGiphyTag);
    // Shown from the cache: no request, no download, every picture there.
    EXPECT_EQ(sent(240), 0u);
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(shownIds(), ids);
    for (KLGiphyEmojiItemData* item : shown()) {
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->itemImage());
        EXPECT_EQ(item->downloadStatus(), 2u);
    }
    EXPECT_EQ(giphy()->requestID(), std::string());
    EXPECT_FALSE(giphy()->lastKey());
    // Already shown: choosing the page again asks nothing.
    picker()->buttonClicked(KLChatEmojiToolbarView::kGiphyTag);
    EXPECT_EQ(sent(240), 0u);
    // One large file gone from disk: asked of the core, spinners meanwhile.
    ns::FileManager::defaultManager().removeItem(ns::FileManager::dataDirectory() + "/hot5-b.png");
    picker()->buttonClicked(KLChatEmojiToolbarView::kGiphyTag);
    const auto hot = core().recorder().callsTo("IKeloMessenger", 0, 240);
    ASSERT_EQ(hot.size(), 1u);
    EXPECT_EQ(hot[0].arguments[0]["nCount"].toInt64(), 8);
    EXPECT_TRUE(showsSpinners());
    ASSERT_TRUE(giphy()->requestID());
    EXPECT_FALSE(giphy()->requestID()->empty());
}

TEST_F(GiphyMgrTest, ReturnTwiceOnTheSameTextSendsOneSearchAndARefusedOneCanBeRepeated)
{
    search("cat");
    search("cat");
    auto searches = core().recorder().callsTo("IKeloMessenger", 0, 239);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].arguments[0]["strSearchText"].toString(), "cat");
    EXPECT_EQ(searches[0].arguments[0]["nCount"].toInt64(), 8);
    EXPECT_EQ(searches[0].arguments[0]["strSessionID"].toString(), "giphyPanel");
    EXPECT_TRUE(showsSpinners());
    EXPECT_EQ(giphy()->lastKey(), std::string("cat"));
    // Clearing the field and searching again asks again.
    picker()->giphySearchField()->setStringValue("");
    picker()->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification", picker()->giphySearchField()));
    search("cat");
    EXPECT_EQ(sent(239), 2u);
    // The core refuses "owl": the text is not kept, so Return asks again.
    core().setAnswer("IKeloMessenger", 0, 239, ns::Value(int64_t{0}));
    search("owl");
    EXPECT_EQ(giphy()->lastKey(), std::string("cat"));
    core().setAnswer("IKeloMessenger", 0, 239, ns::Value(int64_t{1}));
    search("owl");
    EXPECT_EQ(sent(239), 4u);
    EXPECT_EQ(giphy()->lastKey(), std::string("owl"));
}

TEST_F(GiphyMgrTest, OnlyTheAwaitedAnswerCountsAndItsErrorsShowThePagesStates)
{
    const std::vector<std::string> ids = images(2, "cat");
    struct Case {
        const char* text;
        const char* result;
        std::vector<std::string> ids;
        const char* error; // nullptr: the grid
    };
    const std::vector<Case> cases = {
        {"a1", "1005", {}, "LN_Giphy_Net_Error_23623"},
        {"a2", "1000", {}, "LN_Giphy_Net_Error_23623"},
        {"a3", "999", {}, "LN_Giphy_Server_Error_23623"},
        {"a4", "5", {"cat0"}, "LN_Giphy_Server_Error_23623"},
        {"a5", "0", {}, "LN_Giphy_No_Matched_23623"},
        {"a6", "0", {"nobody"}, nullptr},
        {"a7", "0", ids, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        picker()->updateGiphyView(KLChatEmojiWindowController::kGiphyNormal);
        search(c.text);
        // An answer, error or not, to a request no longer awaited changes nothing.
        answer({"cat1"}, "1005", "sim-giphy-old");
        answer({"cat1"}, "0", "sim-giphy-old");
        EXPECT_TRUE(picker()->isGiphyNormalView());
        EXPECT_TRUE(showsSpinners());
        answer(c.ids, c.result);
        EXPECT_EQ(errorShown(), c.error ? KXBundleHelper::localizedString(c.error) : std::string());
    }
    EXPECT_EQ(shownIds(), ids);
    // An image the core has no record of is left out.
    search("a8");
    answer({"nobody", "cat1"});
    EXPECT_EQ(shownIds(), std::vector<std::string>{"cat1"});
}

TEST_F(GiphyMgrTest, FourDownloadsStartTheFirstHalfsSmallFilesFirstAndEachEndStartsTheNext)
{
    const std::vector<std::string> ids = images(8, "g");
    search("go");
    answer(ids);
    EXPECT_EQ(shownIds(), ids);
    EXPECT_EQ(asked(), (std::vector<std::string>{"g0 small", "g1 small", "g2 small", "g3 small"}));
    std::vector<std::string> pending = giphy()->downloadingRequestIDs();
    ASSERT_EQ(pending.size(), 4u);
    // Two ends in a burst: each starts the next, the grid redraws once, 0.2 s later.
    downloaded(pending[0], "g0", picture("g0-s"));
    downloaded(pending[1], "g1", picture("g1-s"));
    EXPECT_EQ(asked(), (std::vector<std::string>{"g0 big", "g1 big"}));
    EXPECT_FALSE(shown()[0]->itemImage());
    EXPECT_EQ(ns::pendingPerformCount(giphy()), 1u);
    ns::RunLoop::main().runFor(0.25);
    EXPECT_TRUE(shown()[0]->itemImage());
    EXPECT_TRUE(shown()[1]->itemImage());
    EXPECT_EQ(shown()[0]->giphyInfo()->localPath(), ns::FileManager::dataDirectory() + "/g0-s.png");
    EXPECT_EQ(giphy()->downloadingRequestIDs().size(), 4u);
    // An end for an image no longer listed changes nothing but starts the next.
    downloaded(giphy()->downloadingRequestIDs()[0], "elsewhere", picture("x"));
    EXPECT_EQ(asked(), std::vector<std::string>{"g2 big"});
    // A new list cancels the grid downloads in progress.
    pending = giphy()->downloadingRequestIDs();
    search("gone");
    const auto cancelled = core().recorder().callsTo("IKeloMessenger", 0, 241);
    ASSERT_EQ(cancelled.size(), pending.size());
    for (size_t i = 0; i < pending.size(); ++i)
        EXPECT_EQ(cancelled[i].arguments[0].toString(), pending[i]);
    EXPECT_TRUE(giphy()->downloadingRequestIDs().empty());
}

TEST_F(GiphyMgrTest, ShortListsDownloadWhatTheyHold)
{
    const std::vector<std::string> three = images(3, "t");
    search("three");
    answer(three);
    // The first half is the first image: its small and large files, then the next small one.
    EXPECT_EQ(asked(), (std::vector<std::string>{"t0 small", "t0 big", "t1 small"}));
    image("one");
    search("one");
    answer({"one"});
    EXPECT_EQ(asked(), std::vector<std::string>{"one small"});
    downloaded(giphy()->downloadingRequestIDs().at(0), "one", picture("one-s"));
    EXPECT_EQ(asked(), std::vector<std::string>{"one big"});
    downloaded(giphy()->downloadingRequestIDs().at(0), "one", picture("one-b"));
    EXPECT_TRUE(asked().empty());
    ns::RunLoop::main().runFor(0.25);
    EXPECT_EQ(shown().at(0)->giphyInfo()->localPath(), ns::FileManager::dataDirectory() + "/one-b.png");
    EXPECT_EQ(shown().at(0)->downloadStatus(), 2u);
}

TEST_F(GiphyMgrTest, AFailedGridDownloadIsAskedOnceMoreAndTheChainGoesOn)
{
    image("f0");
    image("f1");
    search("fail");
    answer({"f0", "f1"});
    EXPECT_EQ(asked(), (std::vector<std::string>{"f0 small", "f0 big"}));
    const std::string big = giphy()->downloadingRequestIDs().at(1);
    downloaded(big, "f0", "", "3");
    // Left the list, its item dropped back and asked again.
    EXPECT_EQ(giphy()->downloadingRequestIDs().size(), 2u);
    EXPECT_EQ(asked(), std::vector<std::string>{"f0 big"});
    EXPECT_EQ(shown().at(0)->downloadStatus(), 2u);
    downloaded(giphy()->downloadingRequestIDs().back(), "f0", "", "3");
    // Failed again: no third ask, the next file goes.
    EXPECT_EQ(asked(), std::vector<std::string>{"f1 small"});
    EXPECT_EQ(giphy()->downloadingRequestIDs().size(), 2u);
    // A small file failing while the large one is on its way drops nothing.
    downloaded(giphy()->downloadingRequestIDs().at(0), "f0", "", "3");
    EXPECT_EQ(asked(), std::vector<std::string>{"f1 big"});
    EXPECT_FALSE(shown().at(0)->itemImage());
}

TEST_F(GiphyMgrTest, AMessagesDownloadEndsWithinThirtySecondsWithItsUpdate)
{
    image("m");
    fire("im-content", {"giphy", "small-only", "url=https://g.example/s.gif"});
    std::vector<ns::Dict> updates;
    ns::Ref<ns::Object> token = ns::NotificationCenter::defaultCenter().addObserverForName(
        "kIM_UpdateGiphyMsg", nullptr, [&](const ns::Notification& n) { updates.push_back(n.userInfo()); });
    const auto update = [](const std::string& session, const std::string& guid, bool ok) {
        return ns::Dict{{"sessionID", ns::Value(session)}, {"msgID", ns::Value(guid)}, {"isDownloadSuc", ns::Value(ok)}};
    };
    // Refused: no id, no guid, no session, an image the core does not know.
    EXPECT_FALSE(giphy()->downloadGiphy("", "m1", "ann@x"));
    EXPECT_FALSE(giphy()->downloadGiphy("m", "", "ann@x"));
    EXPECT_FALSE(giphy()->downloadGiphy("m", "m1", ""));
    EXPECT_FALSE(giphy()->downloadGiphy("unknown", "m1", "ann@x"));
    EXPECT_EQ(sent(242), 0u);
    // The simulated core numbers its requests: the next ones follow a search's.
    search("msg");
    const std::string last = giphy()->requestID().value_or("");
    ASSERT_EQ(last.rfind("sim-giphy-", 0), 0u);
    const int base = std::stoi(last.substr(10));
    const auto requestId = [&](int n) { return "sim-giphy-" + std::to_string(base + n); };
    // The large file when there is one, else the small one.
    ASSERT_TRUE(giphy()->downloadGiphy("small-only", "m0", "ann@x"));
    ASSERT_TRUE(giphy()->downloadGiphy("m", "m1", "ann@x"));
    ASSERT_TRUE(giphy()->downloadGiphy("m", "m2", "bob@x"));
    const auto calls = core().recorder().callsTo("IKeloMessenger", 0, 242);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].arguments[0]["nIsBigPic"].toInt64(), 0);
    EXPECT_EQ(calls[0].arguments[0]["strUrl"].toString(), "https://g.example/s.gif");
    EXPECT_EQ(calls[1].arguments[0]["nIsBigPic"].toInt64(), 1);
    EXPECT_EQ(calls[1].arguments[0]["strUrl"].toString(), "https://g.example/m-b.gif");
    EXPECT_EQ(calls[1].arguments[0]["strSessionID"].toString(), "ann@x");
    // Answered after 20 s: success once; a non-zero result is a failure.
    ns::RunLoop::main().runFor(20);
    EXPECT_TRUE(updates.empty());
    downloaded(requestId(2), "m", picture("m-b"), "0", "ann@x");
    downloaded(requestId(3), "m", "", "7", "bob@x");
    downloaded(requestId(3), "m", "", "0", "bob@x");
    EXPECT_EQ(updates, (std::vector<ns::Dict>{update("ann@x", "m1", true), update("bob@x", "m2", false)}));
    // 30 s: the unanswered one is cancelled and fails; the answered ones' time-outs do nothing.
    core().recorder().clear();
    ns::RunLoop::main().runFor(10.5);
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates[2], update("ann@x", "m0", false));
    const auto cancelled = core().recorder().callsTo("IKeloMessenger", 0, 241);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].arguments[0].toString(), requestId(1));
    ns::RunLoop::main().runFor(30);
    EXPECT_EQ(updates.size(), 3u);
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
}

} // namespace
} // namespace ptuitest
