// The Chats tab's web pictures through the signed-in module and the
// simulated core: add-on images of cards and web messages downloaded once
// into the account's own cache and redrawn on arrival ("im-callback 95"),
// retried no sooner than a minute after a failure; link-preview pictures
// observed only while one is pending ("im-callback 172/173"); the card
// selection and edit results and the refreshed unsupported message
// ("im-callback 178/179/175").
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/PixelBuffer.h"
#include "ns/SHA256.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// takeDownloads looks calls up by this interface name and the slot below. If either stopped
// matching the recorded calls, it would return empty lists: tests that expect a download would
// fail, but those that expect none would pass without having checked anything.
constexpr const char* kImagesMessenger = "IKeloMessenger";
constexpr int kDownloadByUrlSlot = 192;
constexpr const char* kChat = "bot@x";
constexpr const char* kPicture = "https://img.corvane.example/cards/a.png";

// Replaces whatever the file held. An ofstream creates no folders and nothing here reports an
// error, so the folder has to exist before the call.
void writeBytes(const std::string& path, std::string_view bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // whole file is on disk before the caller's next line.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// A 2x1 picture as the web would serve it.
std::string tinyPng()
{
    // Width and height differ, so a test that reads back a width of 2 knows it was given this
    // picture.
    return ns::ImageCodec::encodePNG(ns::PixelBuffer(2, 1, ns::Rgba{0, 128, 255, 255}));
}

// Each test asks chats_ for a picture, reads the resulting call with takeDownloads, puts bytes at
// the asked path where needed, and then plays the core's answer with fire("im-callback", ...).
// Redraws are read from the call logs of the lists that content() opened, so a list has to be
// opened before the callback that should reach it.
class ChatAddonImagesTest : public NewCommonAPITest {
protected:
    // The base class signs in first; the chat manager, the messenger and the account's id are read
    // from that session. The buddy, its session and message m1 are entered before the tab is
    // selected.
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
        messenger_ = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        ASSERT_TRUE(messenger_);
        me_ = messenger_->getMySelfJID();
        // The id is part of both the folder and the file name of a cached picture, so an empty one
        // would make the path checks meaningless.
        ASSERT_FALSE(me_.empty());
        fire("im-set", {"buddy", kChat, "name=Bot"});
        fire("im-set", {"session", kChat, "peer=" + std::string(kChat)});
        fire("im-set", {"message", kChat, "m1", "type=11", "sender=" + std::string(kChat)});
        // The tab's view registers the observed notifications.
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        // Gives the run loop time after the tab is selected, so that work left to it is done
        // before a test fires its callbacks.
        ns::RunLoop::main().runFor(0.6);
    }
    void TearDown() override
    {
        // A picture on disk is served without a download. Left behind, it would make a later test
        // that expects a download for kPicture get an image at once.
        ns::FileManager::defaultManager().removeItem(KLMessengerAdapter::addonImageCacheRoot());
        NewCommonAPITest::TearDown();
    }
    // The DownloadFileByUrl calls since the last look: {url, path,
    // fromOwnService, the request id of the last one}.
    struct Download {
        // Filled from arguments 0, 1 and 3 of the recorded call; the request id is not among them
        // and comes from the simulated messenger.
        std::string url, path;
        int64_t fromOwnService = -1;
        std::string request;
    };
    // Reading also empties the recorder, of all calls and not just downloads, so each look covers
    // only what happened since the one before.
    std::vector<Download> takeDownloads()
    {
        std::vector<Download> out;
        // The request id is the messenger's latest one, read anew for each call but the same for
        // all of them. With two downloads in one look both entries carry the second id, so a test
        // that answers a request should take its downloads one at a time.
        for (const auto& call : core().recorder().callsTo(kImagesMessenger, 0, kDownloadByUrlSlot))
            out.push_back({call.arguments[0].stringValue(), call.arguments[1].stringValue(),
                           call.arguments[3].toInt64(), core().messenger().lastUrlDownloadRequest});
        core().recorder().clear();
        return out;
    }
    static std::string requestOf(const Download& download) { return download.request; }
    // Opens the session as a side effect, which is what lets its list receive redraws. The result
    // is null when no controller opens, so callers assert it.
    KLChatSessionContentViewCtrl* content(const std::string& sessionId)
    {
        KLChatsSessionViewCtrl* ctrl = chats_->openSessionCtrl(sessionId);
        return ctrl ? ctrl->msgContentViewCtrl() : nullptr;
    }
    // Matches part of a line, so "updateStarredMessage(m1" finds the call whatever arguments
    // follow the message id.
    static bool has(const KLChatCallLog& log, std::string_view text)
    {
        for (const std::string& line : log.lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    KLToastCoordinator* toasts() { return KLPTMainWindowMgr::sharedMgr()->toastCoordinator(); }

    KLChatsMgr* chats_ = nullptr;
    KLMessengerAdapter* messenger_ = nullptr;
    std::string me_;
};

// --- Add-on images ------------------------------------------------------------------------

TEST_F(ChatAddonImagesTest, ACardPictureIsDownloadedOnceIntoTheAccountsCacheAndRedrawnOnArrival)
{
    // Opened before the request, so that the redraw for m1 has a list to go to.
    KLChatSessionContentViewCtrl* list = content(kChat);
    ASSERT_TRUE(list);
    // This test never writes to the asked path itself. The picture gets there from this file,
    // which the simulated core is told to serve for kPicture, so the download is played through to
    // the end.
    const std::string served = ns::FileManager::dataDirectory() + "/served.png";
    writeBytes(served, tinyPng());
    fire("im-set", {"web-content", kPicture, served});

    EXPECT_FALSE(chats_->requestToGetWebAddonImageWithURL(kPicture, kChat, "m1", true));
    // The first request started the download; this one finds it pending, returns no image and adds
    // no second call, which the size check below confirms.
    EXPECT_FALSE(chats_->requestToGetWebAddonImageWithURL(kPicture, kChat, "m1", true)) << "still pending";
    const std::vector<Download> asked = takeDownloads();
    ASSERT_EQ(asked.size(), 1u) << "one download per address";
    EXPECT_EQ(asked[0].url, kPicture);
    EXPECT_EQ(asked[0].fromOwnService, 0);
    // The place: the account's folder, a digest name, nothing of the address.
    const std::string folder = KLMessengerAdapter::addonImageCacheRoot() + "/" + ns::SHA256::hexDigest(me_);
    // The file name is the digest of account, a zero byte and address. The zero byte keeps the two
    // parts apart: without it "ab" with "c" and "a" with "bc" would give the same name.
    ns::SHA256 name;
    name.update(me_);
    // The length is given because a string_view made from "\0" alone would end at the zero byte
    // and add nothing to the digest.
    name.update(std::string_view("\0", 1));
    name.update(kPicture);
    EXPECT_EQ(asked[0].path, folder + "/" + name.finishHex() + ".img");
    // The request itself has to have made the folder, open to its owner only, before the core is
    // asked to write there.
    const auto attributes = ns::FileManager::defaultManager().attributesOfItem(folder);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->posixPermissions, 0700u);
    EXPECT_EQ(chats_->pendingWebAddonImageCount(), 1u);

    // Callback 95 takes the request id first and then the result, where 0 is success.
    fire("im-callback", {"95", requestOf(asked[0]), "0"});
    EXPECT_TRUE(list->calls().contains("updateMessageWithID(m1)"));
    // The starred page is told along with the chat's own list, since the same message can be shown
    // in both.
    EXPECT_TRUE(has(chats_->road(), "updateStarredMessage(m1, bot@x, 3, nil)"));
    EXPECT_EQ(chats_->pendingWebAddonImageCount(), 0u);
    // The same call that returned nothing before the arrival now returns the picture, and the
    // empty look at the recorder below shows that it needed no new download.
    const ns::Ref<ns::Image> image = chats_->requestToGetWebAddonImageWithURL(kPicture, kChat, "m1", true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 2);
    EXPECT_TRUE(takeDownloads().empty());
}

// No download is answered here: files are put straight at the cache paths, so an image can come
// only from the lookup on disk.
TEST_F(ChatAddonImagesTest, ThePictureOnDiskServesALaterSignInOfTheSameAccountOnly)
{
    const std::optional<std::string> mine = KLMessengerAdapter::addonImageCachePath(me_, kPicture);
    const std::optional<std::string> theirs = KLMessengerAdapter::addonImageCachePath("other@x", kPicture);
    ASSERT_TRUE(mine && theirs);
    EXPECT_NE(*mine, *theirs);
    // The whole address counts, query included, so "?v=2" is a picture of its own and not another
    // name for the first.
    EXPECT_NE(*mine, *KLMessengerAdapter::addonImageCachePath(me_, std::string(kPicture) + "?v=2"));
    // Another account's copy of the address is not mine to show.
    writeBytes(*theirs, tinyPng());
    // The address is the same as the one just written, but the lookup uses the path made with my
    // id, finds nothing there and asks for a download.
    EXPECT_FALSE(chats_->requestToGetWebAddonImageWithURL(kPicture, kChat, "m1", true));
    EXPECT_EQ(takeDownloads().size(), 1u);

    const std::string other = "https://img.corvane.example/b.png";
    // Written before this address is ever requested, so no earlier request can have put the image
    // in memory.
    writeBytes(*KLMessengerAdapter::addonImageCachePath(me_, other), tinyPng());
    EXPECT_TRUE(chats_->requestToGetWebAddonImageWithURL(other, kChat, "m1", true));
    EXPECT_TRUE(takeDownloads().empty()) << "a picture on disk is not downloaded again";
}

// The last two rows try to climb out of the folder with "..". They are handed to the core because
// the file name is a digest, so nothing in an address can become part of the path.
TEST_F(ChatAddonImagesTest, RefusedAddressesRecordNothingAndNoPathLeavesTheCache)
{
    struct Case {
        const char* url;
        // Whether a download call reaches the core. The returned image is null either way, so only
        // the recorder tells a refusal from a started download.
        bool handed;
    } const cases[] = {
        {"", false},
        {"http://img.corvane.example/a.png", false},
        {"https://127.0.0.1/a.png", false},
        {"https://localhost/a.png", false},
        {"file:///etc/passwd", false},
        {"https://img.corvane.example/../../../../etc/passwd", true},
        {"https://img.corvane.example/a%2F..%2F..%2Fb.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_FALSE(chats_->requestToGetWebAddonImageWithURL(c.url, kChat, "m1", true));
        const std::vector<Download> asked = takeDownloads();
        ASSERT_EQ(asked.size(), c.handed ? 1u : 0u);
        if (c.handed) {
            EXPECT_TRUE(KLMessengerAdapter::isAddonImageCachePath(asked[0].path)) << asked[0].path;
        }
    }
    // A refused address was not recorded: it is asked about again.
    core().recorder().clear();
    EXPECT_FALSE(chats_->requestToGetWebAddonImageWithURL("http://img.corvane.example/a.png", kChat, "m1", true));
    // The two pending entries are the two handed rows of the table, which were never answered. The
    // refused addresses, including the one just repeated, add none.
    EXPECT_EQ(chats_->pendingWebAddonImageCount(), 2u);
    // The bridge refuses any other place for an address download.
    EXPECT_FALSE(messenger_->downloadFileByUrl(kPicture, KLMessengerAdapter::addonImageCacheRoot() + "/x.img", false));
    // The path above lies under the cache root but lacks the account folder and the digest name;
    // this one lies outside the root altogether. Both are refused.
    EXPECT_FALSE(messenger_->downloadFileByUrl(kPicture, "/tmp/a.img", false));
}

// Each row goes through one full round: request, bad result, a refused retry inside the waiting
// time, a second download after it, and a good picture at the end.
TEST_F(ChatAddonImagesTest, AFailedDownloadIsForgottenAndTriedAgainAfterAMinute)
{
    struct Case {
        const char* name;
        const char* result;
        // Rows with result 0 fail on what the file holds. The row over 10 MB is a real picture
        // followed by kMaxWebAddonImageBytes of padding, so it is over the limit by the picture's
        // own length and is refused for its size, not its format.
        std::string written;  // what the core left at the place
    } const cases[] = {
        {"the core failed", "5", std::string()},
        {"not an image", "0", "#!/bin/sh\necho hi\n"},
        {"over 10 MB", "0", tinyPng() + std::string(size_t(KLChatsMgr::kMaxWebAddonImageBytes), 'x')},
        {"nothing written", "0", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has its own address, "the core failed" ending in "the-core-failed", so the
        // waiting time of one row cannot hold back the request of the next.
        std::string url = std::string("https://img.corvane.example/fail/") + c.name;
        std::replace(url.begin(), url.end(), ' ', '-');
        KLChatSessionContentViewCtrl* list = content(kChat);
        ASSERT_TRUE(list);
        EXPECT_FALSE(chats_->requestToGetWebAddonImageWithURL(url, kChat, "m1", true));
        std::vector<Download> asked = takeDownloads();
        ASSERT_EQ(asked.size(), 1u);
        // An empty string means that no file is written at all, not that an empty one is.
        if (!c.written.empty())
            writeBytes(asked[0].path, c.written);
        // Counted after the request and before the callback, so any line added later comes from
        // the failed result.
        const size_t redraws = list->calls().lines().size();
        fire("im-callback", {"95", requestOf(asked[0]), c.result});
        EXPECT_EQ(list->calls().lines().size(), redraws) << "nothing is redrawn";
        EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(asked[0].path)) << "the bad file is deleted";
        EXPECT_EQ(chats_->pendingWebAddonImageCount(), 0u);

        // One second before the interval ends the request is still held back; two seconds on, one
        // second past the end, it goes out. The request in between must not restart the wait, or
        // the later one would be held back too.
        ns::RunLoop::main().runFor(KLChatsMgr::kWebAddonImageRetryInterval - 1);
        EXPECT_FALSE(chats_->requestToGetWebAddonImageWithURL(url, kChat, "m1", true));
        EXPECT_TRUE(takeDownloads().empty()) << "not within the minute";
        ns::RunLoop::main().runFor(2);
        EXPECT_FALSE(chats_->requestToGetWebAddonImageWithURL(url, kChat, "m1", true));
        asked = takeDownloads();
        ASSERT_EQ(asked.size(), 1u) << "asked again after the minute";
        writeBytes(asked[0].path, tinyPng());
        fire("im-callback", {"95", requestOf(asked[0]), "0"});
        // A good second download ends the failure: the address now gives its picture like any
        // other.
        EXPECT_TRUE(chats_->requestToGetWebAddonImageWithURL(url, kChat, "m1", true));
    }
}

// Where an arrival goes depends on two arguments of the request: an empty session id means no
// redraw, and false as the last argument means every open list is told.
TEST_F(ChatAddonImagesTest, AWebMessagesPictureIsKeptWithoutRedrawAndWebhookPicturesReachEveryMainWindowList)
{
    KLChatSessionContentViewCtrl* first = content(kChat);
    fire("im-set", {"session", "ann@x", "peer=ann@x"});
    KLChatSessionContentViewCtrl* second = content("ann@x");
    ASSERT_TRUE(first && second);

    // No session: stored, answered on the next request, nothing redrawn.
    EXPECT_FALSE(chats_->requestToGetWebAddonImageWithURL(kPicture, "", "m1", true));
    std::vector<Download> asked = takeDownloads();
    ASSERT_EQ(asked.size(), 1u);
    writeBytes(asked[0].path, tinyPng());
    // Both lists are counted together, so a redraw in either one would change the sum.
    const size_t before = first->calls().lines().size() + second->calls().lines().size();
    fire("im-callback", {"95", requestOf(asked[0]), "0"});
    EXPECT_EQ(first->calls().lines().size() + second->calls().lines().size(), before);
    EXPECT_FALSE(has(chats_->road(), "updateStarredMessage(m1"));
    EXPECT_TRUE(chats_->requestToGetWebAddonImageWithURL(kPicture, "", "m1", true));

    // A web-hook picture (not a new app's) goes to every list of the main window.
    const std::string hook = "https://img.corvane.example/hook.png";
    // Only the last argument differs from the card requests. The session is kChat, yet the list of
    // ann@x, which asked for nothing, has to get the picture too.
    EXPECT_FALSE(chats_->requestToGetWebAddonImageWithURL(hook, kChat, "m1", false));
    asked = takeDownloads();
    ASSERT_EQ(asked.size(), 1u);
    writeBytes(asked[0].path, tinyPng());
    fire("im-callback", {"95", requestOf(asked[0]), "0"});
    for (KLChatSessionContentViewCtrl* list : {first, second})
        EXPECT_TRUE(list->calls().contains("updateWebHookMessageForURL(" + hook + ", image)"));
}

TEST_F(ChatAddonImagesTest, UnknownOrMalformedResultsChangeNothing)
{
    EXPECT_FALSE(chats_->requestToGetWebAddonImageWithURL(kPicture, kChat, "m1", true));
    const std::vector<Download> asked = takeDownloads();
    ASSERT_EQ(asked.size(), 1u);
    // A good picture lies at the path from here on, so if an image were shown it could only be
    // because a bad result had been taken for success.
    writeBytes(asked[0].path, tinyPng());
    // First an id that was never given out, then a notification whose id is a number and which has
    // no result. Neither may touch the pending entry.
    fire("im-callback", {"95", "sim-url-99", "0"});
    ns::NotificationCenter::defaultCenter().postNotificationName("kIM_DownloadWebAddonImageBack", nullptr,
                                                                 {{"requestID", ns::Value(int64_t{1})}});
    EXPECT_EQ(chats_->pendingWebAddonImageCount(), 1u);
    // A result that is no number is no success.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        "kIM_DownloadWebAddonImageBack", nullptr,
        {{"requestID", ns::Value(requestOf(asked[0]))}, {"result", ns::Value("0")}});
    // Here the id is right but the result is the string "0", not a number. The request is closed
    // as failed, and the next one gets no image although a good picture had been written.
    EXPECT_EQ(chats_->pendingWebAddonImageCount(), 0u);
    EXPECT_FALSE(chats_->requestToGetWebAddonImageWithURL(kPicture, kChat, "m1", true));
}

// --- Link previews ------------------------------------------------------------------------

TEST_F(ChatAddonImagesTest, LinkPreviewPicturesAreObservedOnlyWhilePending)
{
    // Opened first, because the redraw of m2 is checked on this list.
    KLChatSessionContentViewCtrl* list = content(kChat);
    ASSERT_TRUE(list);
    EXPECT_FALSE(chats_->isObservingLinkPreviews());
    // The site icon as the first request of the sign-in.
    ns::Dict icon{{"favicon", ns::Value("https://a.example/favicon.ico")}, {"url", ns::Value("https://a.example")}};
    // The call adds the path it chose to the dictionary it was given, which is how the test learns
    // where the file is expected.
    chats_->downloadLinkPreviewFaviconWithInfo(icon, kChat, "m1");
    ASSERT_TRUE(icon.count("faviconPath"));
    EXPECT_TRUE(KLMessengerAdapter::isDownloadCachePath(icon.at("faviconPath").stringValue()));
    EXPECT_TRUE(chats_->isObservingLinkPreviews());
    ns::Dict picture{{"imageURL", ns::Value("https://a.example/p.png")}, {"url", ns::Value("https://a.example")}};
    chats_->downloadLinkPreviewImageWithInfo(picture, kChat, "m2");
    ASSERT_TRUE(picture.count("imagePath"));
    // The icon was asked for first and the picture second, so their request ids are sim-link-1 and
    // sim-link-2 in that order.
    EXPECT_EQ(chats_->pendingLinkPreviewCount(), 2u);

    // The first result: a failure, nothing redrawn, still observing.
    fire("im-callback", {"173", "7", "sim-link-1"});
    EXPECT_FALSE(list->calls().contains("updateMessageWithID:typeOfFileMessage(m1, 0)"));
    // One of the two requests is still open, so observation has to go on even though the first
    // ended in a failure.
    EXPECT_TRUE(chats_->isObservingLinkPreviews());
    // The second: the message is redrawn and the observation ends.
    writeBytes(picture.at("imagePath").stringValue(), tinyPng());
    // Callbacks 172 and 173 take the result before the request id, the other way round from 95.
    fire("im-callback", {"172", "0", "sim-link-2"});
    EXPECT_TRUE(list->calls().contains("updateMessageWithID:typeOfFileMessage(m2, 0)"));
    EXPECT_FALSE(chats_->isObservingLinkPreviews());
    EXPECT_EQ(chats_->pendingLinkPreviewCount(), 0u);
    // Not observed any more: a late result reaches no handler.
    const size_t handled = chats_->calls().lines().size();
    fire("im-callback", {"172", "0", "sim-link-2"});
    EXPECT_EQ(chats_->calls().lines().size(), handled);
    // TearDown removes only the add-on image cache, so this file has to be deleted here.
    ns::FileManager::defaultManager().removeItem(picture.at("imagePath").stringValue());
}

// The rows cover missing parts, a value of the wrong type and addresses that are not allowed. In
// each case the dictionary, the pending count and the observation must stay as they were.
TEST_F(ChatAddonImagesTest, ARefusedOrIncompleteLinkPreviewRequestRecordsNothing)
{
    struct Case {
        const char* name;
        ns::Dict info;
        const char* session;
        const char* message;
        bool favicon;
    } const cases[] = {
        {"empty info", {}, kChat, "m1", false},
        {"no session", {{"imageURL", ns::Value("https://a.example/p.png")}, {"url", ns::Value("https://a.example")}}, "", "m1", false},
        {"no message", {{"favicon", ns::Value("https://a.example/i.ico")}}, kChat, "", true},
        {"no page for an image", {{"imageURL", ns::Value("https://a.example/p.png")}}, kChat, "m1", false},
        {"no picture", {{"url", ns::Value("https://a.example")}}, kChat, "m1", true},
        {"not a string", {{"favicon", ns::Value(int64_t{3})}, {"url", ns::Value("https://a.example")}}, kChat, "m1", true},
        {"plain http", {{"imageURL", ns::Value("http://a.example/p.png")}, {"url", ns::Value("https://a.example")}}, kChat, "m1", false},
        {"local host", {{"favicon", ns::Value("https://10.0.0.1/i.ico")}, {"url", ns::Value("https://a.example")}}, kChat, "m1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The methods write into the dictionary they are given, so each row works on a copy and
        // compares its size with the untouched original.
        ns::Dict info = c.info;
        if (c.favicon)
            chats_->downloadLinkPreviewFaviconWithInfo(info, c.session, c.message);
        else
            chats_->downloadLinkPreviewImageWithInfo(info, c.session, c.message);
        EXPECT_EQ(info.size(), c.info.size()) << "no path added";
        EXPECT_EQ(chats_->pendingLinkPreviewCount(), 0u);
        EXPECT_FALSE(chats_->isObservingLinkPreviews());
    }
}

// --- Card results and refreshed messages ----------------------------------------------------

TEST_F(ChatAddonImagesTest, CardResultsRedrawTheStarredPageTheChatAndItsPanelThenToastAFailure)
{
    // The starred page is opened under a session id of its own, so it has a list and a call log
    // like any chat.
    KLChatSessionContentViewCtrl* starred = content(KLChatsSessionIDs::kStarMessages);
    KLChatSessionContentViewCtrl* chat = content(kChat);
    ASSERT_TRUE(starred && chat && toasts());
    struct Case {
        const char* name;
        // After the callback number comes a flag where 1 is success, unlike 95, where 0 is. Then
        // follow the chat and the message, and for a selection two more values. Numbers 179 and
        // 180 are both handled as edits.
        std::vector<std::string> callback;
        const char* starredCall;
        const char* chatCall;
        bool toast;
    } const cases[] = {
        {"selection ok", {"178", "1", kChat, "m1", "e1", "Staging=s"}, "commonAppSelectionChangeBackWithInfo()",
         "commonAppSelectionChangeBackWithInfo()", false},
        {"selection failed", {"178", "0", kChat, "m1", "e1", "Staging=s"}, "commonAppSelectionChangeBackWithInfo()",
         "commonAppSelectionChangeBackWithInfo()", true},
        {"edit ok", {"179", "1", kChat, "m1"}, "updateMessageWithID(m1, bot@x)", "updateMessageWithID(m1)", false},
        {"edit failed", {"180", "0", kChat, "m1"}, "updateMessageWithID(m1, bot@x)", "updateMessageWithID(m1)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The logs grow from row to row, so each row notes the counts first and then checks that
        // its own callback added the last line.
        const size_t starredBefore = starred->calls().lines().size();
        const size_t chatBefore = chat->calls().lines().size();
        const size_t toastsBefore = toasts()->toasts().size();
        core().recorder().clear();
        fire("im-callback", c.callback);
        ASSERT_GT(starred->calls().lines().size(), starredBefore);
        // For an edit the starred page's call names the chat as well as the message, while the
        // chat's own list is given the message id alone.
        EXPECT_EQ(starred->calls().lines().back(), c.starredCall);
        ASSERT_GT(chat->calls().lines().size(), chatBefore);
        EXPECT_EQ(chat->calls().lines().back(), c.chatCall);
        ASSERT_EQ(toasts()->toasts().size(), toastsBefore + (c.toast ? 1 : 0));
        if (c.toast) {
            EXPECT_EQ(toasts()->toasts().back()->type(), KLToast::Error);
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the text begins with these words.
            EXPECT_EQ(toasts()->toasts().back()->information().rfind("Failed to edit", 0), 0u);
            // Takes the error away again, so that the next row starts without it.
            toasts()->removeToast(toasts()->toasts().back().get());
        }
    }
}

// The first callback shows that the redraw works for an open chat, so the unchanged count after
// the second is due to closed@x having no open list.
TEST_F(ChatAddonImagesTest, AnUnsupportedMessageIsRedrawnOnlyWhenItsChatIsOpen)
{
    KLChatSessionContentViewCtrl* chat = content(kChat);
    ASSERT_TRUE(chat);
    fire("im-callback", {"175", "0", kChat, "m1"});
    ASSERT_FALSE(chat->calls().lines().empty());
    EXPECT_EQ(chat->calls().lines().back(), "updateMessageWithID(m1)");
    const size_t before = chat->calls().lines().size();
    fire("im-callback", {"175", "0", "closed@x", "m9"});
    EXPECT_EQ(chat->calls().lines().size(), before);
}

} // namespace
} // namespace ptuitest
