// The composer's draft string through its real text view, in a signed-in
// module: what each kind of run is saved as, that a saved draft comes back
// as it was, that a stored draft's bad elements are skipped one by one
// (pictures only from the private picture folder), the previews the chat
// list shows, the message editor's own form, the edit tracking, the draft
// pictures' lifetime and the new-chat composer's hand-over.
#include "pt_ui_module/chats/ChatsTabFixture.h"
#include "pt_ui_module/chats/ComposerTextFixture.h"
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChatsInviteTextView.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/composer/KLChatInputBaseTextView.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/composer/KLChatsScreenCaptureImageCell.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsInviteContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLIMUserInfo.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/FileWrapper.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/Json.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/TextStorage.h"
#include "ns/UndoManager.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <unistd.h>

namespace ptuitest {
namespace composer_draft {
namespace {

namespace fs = std::filesystem;
using Composer = KLChatsInputContainerViewCtrl;

// Returns a real encoded PNG in one opaque colour. Tests that expect a picture to load need bytes
// that decode; the "junk.jpg" case uses plain text instead because it must fail to decode.
std::string pngBytes(int side)
{
    return ns::ImageCodec::encodePNG(ns::PixelBuffer(side, side, ns::Rgba{200, 40, 40, 255}));
}

ns::Ref<ns::AttributedString> mention(const std::string& name, const std::string& jid)
{
    return mentionText(name, jid);
}

// Fills the cell by hand with an index, a name and a small image. The saved form holds only the
// index, so after a restore the name and image that runs() reports must have been looked up again
// from that index. Use an index that restores: 0 and 19 do, 20 does not.
ns::Ref<ns::AttributedString> emoji(uint32_t index)
{
    auto cell = ns::make<KLPTEmojiCell>();
    cell->setIndex(index);
    cell->setName(KLNewCommonAPI::builtInEmojiShortcode(index));
    cell->setImage(ns::Image::withPixels(ns::PixelBuffer(4, 4, ns::Rgba{250, 200, 0, 255})));
    return attachmentText(cell);
}

// The cell gets an image but no file path, so a test that saves it makes the text view write a
// file of its own. That is how the tests tell a fresh screenshot from a picture that already has a
// file.
ns::Ref<ns::AttributedString> screenshot(int side)
{
    auto cell = ns::make<KLChatsScreenCaptureImageCell>();
    cell->setImage(ns::Image::withPixels(ns::PixelBuffer(side, side, ns::Rgba{0, 90, 0, 255})));
    return attachmentText(cell);
}

// What the text holds, run by run: text as it is, cells by kind.
std::vector<std::string> runs(const ns::AttributedString& text)
{
    std::vector<std::string> out;
    // Stretches without an attachment arrive here with an empty value and are taken as one piece
    // of text. Two strings inserted next to each other therefore come out as one entry: "a" and
    // "b" with nothing between them give "ab".
    text.enumerateAttribute(ns::AttachmentAttributeName, ns::Range{0, text.length()},
                            [&](const ns::Value& value, ns::Range range, bool&) {
                                auto attachment = value.objectAs<ns::TextAttachment>();
                                if (!attachment) {
                                    out.push_back(text.attributedSubstring(range)->string());
                                    return;
                                }
                                // Adds one entry per character rather than per range, so a range
                                // that covers several attachment characters is not counted as one
                                // attachment.
                                for (size_t i = 0; i < range.length; ++i) {
                                    const auto& cell = attachment->attachmentCell();
                                    // The three known cell kinds are tried first and whatever is
                                    // left counts as a picture. The " image" suffix looks at the
                                    // cell for an emoji but at the attachment for a picture, so a
                                    // picture that lost its image shows up as plain "picture".
                                    if (auto at = std::dynamic_pointer_cast<KLPTAtUserCell>(cell))
                                        out.push_back("at " + at->name() + " " + at->jid());
                                    else if (auto e = std::dynamic_pointer_cast<KLPTEmojiCell>(cell))
                                        out.push_back("emoji " + std::to_string(e->index()) + " " + e->name() +
                                                      (e->image() ? " image" : ""));
                                    else if (std::dynamic_pointer_cast<KLChatsScreenCaptureImageCell>(cell))
                                        out.push_back("screenshot");
                                    else
                                        out.push_back(std::string("picture") + (attachment->image() ? " image" : ""));
                                }
                            });
    return out;
}

class ComposerDraftTest : public NewCommonAPITest {
protected:
    // The buddy and the session are set up before the chat is opened, and view() is called before
    // a test touches the text view. A failed ASSERT here makes GoogleTest skip the test body, but
    // TearDown still runs.
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
        fire("im-set", {"session", "ann@x", "peer=ann@x"});
        KLChatsSessionViewCtrl* ctrl = KLNewCommonAPI::chatMgr()->openSessionCtrl("ann@x");
        ASSERT_TRUE(ctrl && ctrl->inputViewCtrl());
        composer_ = ctrl->inputViewCtrl();
        composer_->view();
        cache_ = Composer::pictureCacheFolder();
        ASSERT_FALSE(cache_.empty());
        // The process id in the name keeps test processes that run side by side out of each
        // other's folder.
        outside_ = fs::path(testing::TempDir()) / ("composer-draft-" + std::to_string(::getpid()));
        fs::create_directories(outside_);
    }
    // The error_code overloads keep a folder that is already gone from throwing. Emptying the
    // picture folder after each test matters for the next one: some tests count the files in it
    // and expect exactly their own.
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(outside_, error);
        fs::remove_all(cache_, error);
        NewCommonAPITest::TearDown();
    }
    KLChatsInputTextView* text() const { return composer_->inputTextView(); }
    // Replaces the whole text as an edit, unlike setSavedString(), which appends. The ASSERT
    // returns from this helper alone, so after a failure the calling test carries on with the old
    // text.
    void write(const std::vector<ns::Ref<ns::AttributedString>>& pieces)
    {
        ns::AttributedString all;
        for (const auto& piece : pieces)
            all.append(*piece);
        ASSERT_TRUE(text()->changeTextInRange(ns::Range{0, text()->length()}, all));
    }
    // The folder must exist, as an ofstream does not create it. The stream is a temporary that is
    // closed at the end of its statement, so the bytes are on disk before the path is returned.
    std::string put(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // A plain pointer to a composer that the chat's controllers own. Once a test removes the
    // session's view controller it must be fetched again or set to null before text() or write()
    // is used.
    Composer* composer_ = nullptr;
    std::string cache_;
    // Stands for any place other than the private picture folder: pictures dropped from here must
    // be copied, and stored drafts that name files here must lose those elements.
    fs::path outside_;
};

// Each case goes through save, clear, restore and save again. Comparing the second save with the
// first catches anything a restore drops or changes that the list of runs would not show.
TEST_F(ComposerDraftTest, EachKindOfRunIsSavedInOrderAndComesBack)
{
    const auto plain = [](const char* s) { return ns::AttributedString::create(s); };
    struct Case {
        const char* name;
        std::vector<ns::Ref<ns::AttributedString>> pieces;
        std::string saved;
        std::vector<std::string> restored;
    };
    // The saved strings are compared letter by letter, so the order of the JSON keys counts too:
    // "jid", "name", "type". Blank text saves as an empty string rather than an empty list, and
    // restoring that string leaves the text empty.
    const Case cases[] = {
        {"plain text, emoji and line breaks", {plain("hi \xF0\x9F\x98\x80\n two")}, R"(["hi 😀\n two"])", {"hi 😀\n two"}},
        {"word, mention, word",
         {plain("hi "), mention("@Ann Lee", "ann@x"), plain(" there")},
         R"(["hi ",{"jid":"ann@x","name":"@Ann Lee","type":"at"}," there"])",
         {"hi ", "at @Ann Lee ann@x", " there"}},
        {"two attachments side by side",
         {emoji(3), emoji(19), mention("@Bo", "bo@x")},
         R"([{"index":3,"type":"emoji"},{"index":19,"type":"emoji"},{"jid":"bo@x","name":"@Bo","type":"at"}])",
         {"emoji 3 :tongue_out: image", "emoji 19 " + std::string(KLNewCommonAPI::builtInEmojiShortcode(19)) + " image",
          "at @Bo bo@x"}},
        {"a tagged-looking string stays text", {plain("$data")}, R"(["$data"])", {"$data"}},
        {"blank text", {plain("  \n\t ")}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.pieces);
        const std::string saved = text()->getSavedString();
        EXPECT_EQ(saved, c.saved);
        // Needed because a restore appends: without it the saved text would appear twice.
        text()->clearContent();
        text()->setSavedString(saved);
        EXPECT_EQ(runs(text()->textStorage()), c.restored);
        EXPECT_EQ(text()->getSavedString(), c.saved);
        text()->clearContent();
    }
}

// Covers the two ways a picture comes without a private file: a screenshot that exists just as an
// image in memory, and a dropped file that lies elsewhere. Saving must give both a path in the
// private folder, and later saves must go on using that path.
TEST_F(ComposerDraftTest, PicturesAreKeptOnceInThePrivateFolder)
{
    // A screenshot without a file, and a picture dropped from elsewhere.
    const std::string photo = put(outside_ / "photo.png", pngBytes(12));
    write({ns::AttributedString::create("see "), screenshot(16)});
    // The drop comes after write(), which replaces the whole text and would remove the picture. It
    // becomes the third item, after "see " and the screenshot.
    text()->dragImageWithPath(photo);
    const std::string saved = text()->getSavedString();
    ns::Value items;
    ASSERT_TRUE(ns::json::read(saved, items));
    ASSERT_EQ(items.count(), 3u) << saved;
    EXPECT_EQ(items.at(0).stringValue(), "see ");
    EXPECT_EQ(items.at(1)["type"].stringValue(), "screenshot");
    EXPECT_EQ(items.at(2)["type"].stringValue(), "file");
    // Each path must lie directly in the private folder, load as an image, and have exactly owner
    // read and write set (0600). The mask drops mode bits outside the nine ordinary permissions
    // before the comparison.
    for (size_t i : {1u, 2u}) {
        const fs::path path = items.at(i)["path"].stringValue();
        EXPECT_EQ(path.parent_path(), fs::path(cache_)) << path;
        EXPECT_TRUE(ns::Image::fromFile(path.string())) << path;
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    // Saving again writes no second copy.
    EXPECT_EQ(text()->getSavedString(), saved);
    // One file for the screenshot and one for the dropped picture. A save that wrote afresh would
    // leave three or four here.
    EXPECT_EQ(std::distance(fs::directory_iterator(cache_), fs::directory_iterator()), 2);

    // Restored pictures keep their files: the next save names the same paths.
    text()->clearContent();
    text()->setSavedString(saved);
    EXPECT_EQ(runs(text()->textStorage()), (std::vector<std::string>{"see ", "screenshot", "picture image"}));
    EXPECT_EQ(text()->getSavedString(), saved);
    EXPECT_EQ(std::distance(fs::directory_iterator(cache_), fs::directory_iterator()), 2);
}

// Every element is placed between "a" and "b", so one check shows both that a bad element leaves
// nothing behind and that the good ones around it are still restored.
TEST_F(ComposerDraftTest, BadElementsAreSkippedOneByOne)
{
    const std::string good = put(fs::path(cache_) / "good.png", pngBytes(6));
    // This file has a picture's extension and lies in the right folder, so what it fails on is its
    // content.
    const std::string junk = put(fs::path(cache_) / "junk.jpg", "not a picture");
    const std::string elsewhere = put(outside_ / "elsewhere.png", pngBytes(6));
    // The link lies in the private folder and leads to a valid picture outside it. It must be
    // refused although both its own folder and the decoded image look right.
    fs::create_symlink(elsewhere, fs::path(cache_) / "link.png");
    // The folder serves two cases: a valid picture one level too deep, and "sub/../good.png",
    // which leads back to a file that is accepted under its direct path. The second is still
    // refused, so a path has to name the folder plainly and not just end up there.
    fs::create_directories(fs::path(cache_) / "sub");
    put(fs::path(cache_) / "sub" / "deep.png", pngBytes(6));
    // The path is pasted into the JSON without escaping, so it must not contain quotes or
    // backslashes.
    const auto file = [](const std::string& path) { return R"({"type":"file","path":")" + path + R"("})"; };
    struct Case {
        std::string element;
        std::vector<std::string> restored;  // between "a" and "b"
    };
    // Types are checked as well as values: index "3" as a string and name 7 as a number are both
    // refused. The same good.png comes back as a picture under "file" and as a screenshot under
    // "screenshot", so the element's type decides the cell, not the file.
    const Case cases[] = {
        {R"({"type":"emoji","index":0})", {"emoji 0 :smile: image"}},
        {R"({"type":"emoji","index":20})", {}},
        {R"({"type":"emoji","index":-1})", {}},
        {R"({"type":"emoji","index":"3"})", {}},
        {R"({"type":"emoji"})", {}},
        {R"({"type":"at","name":"@Bo","jid":""})", {}},
        {R"({"type":"at","jid":"bo@x"})", {}},
        {R"({"type":"at","name":7,"jid":"bo@x"})", {}},
        {file(good), {"picture image"}},
        {R"({"type":"screenshot","path":")" + good + R"("})", {"screenshot"}},
        {file(cache_ + "/missing.jpg"), {}},
        {file(junk), {}},
        {file(elsewhere), {}},
        {file(cache_ + "/link.png"), {}},
        {file(cache_ + "/sub/deep.png"), {}},
        {file(cache_ + "/sub/../good.png"), {}},
        {file(""), {}},
        {R"({"type":"file"})", {}},
        {R"({"type":"video","path":"x"})", {}},
        {R"(12)", {}},
        {R"(null)", {}},
        {R"(["nested"])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        text()->clearContent();
        text()->setSavedString(R"(["a",)" + c.element + R"(,"b"])");
        std::vector<std::string> expected{"a"};
        expected.insert(expected.end(), c.restored.begin(), c.restored.end());
        expected.push_back("b");
        // With the element skipped, "a" and "b" touch and runs() reports them as one piece. A
        // placeholder or stray character left between them would break the match.
        if (c.restored.empty())
            expected = {"ab"};
        EXPECT_EQ(runs(text()->textStorage()), expected);
    }
}

// Restoring into a text that already holds something shows that the draft is added at the end, and
// the bad drafts that follow must leave that result as it is.
TEST_F(ComposerDraftTest, ARestoreAppendsWithoutAnUndoStepAndUnreadableDraftsDoNothing)
{
    ASSERT_TRUE(text()->changeTextInRange(ns::Range{0, 0}, "typed "));
    // Typing above left an undo step of its own. Clearing it makes canUndo() below speak for the
    // restore alone.
    text()->undoManager()->removeAllActions();
    text()->setSavedString(R"(["kept",{"type":"at","name":"@Bo","jid":"bo@x"}])");
    EXPECT_EQ(runs(text()->textStorage()), (std::vector<std::string>{"typed kept", "at @Bo bo@x"}));
    EXPECT_FALSE(text()->undoManager()->canUndo());

    // Only a complete JSON array counts as a draft; an object, a bare string and an unclosed array
    // are refused like plain rubbish. The preview then answers with no value, which is different
    // from an empty string.
    for (const char* bad : {"", "   ", "not json", R"({"type":"at"})", R"("text")", "[\"open\""}) {
        SCOPED_TRACE(bad);
        text()->setSavedString(bad);
        // The length is unchanged from before the loop: "typed kept" is 10 characters and the
        // mention's attachment takes one more, which makes 11.
        EXPECT_EQ(text()->textStorage().length(), 11u);
        EXPECT_EQ(KLChatsInputTextView::fetchMessageWithSaveString(bad), std::nullopt);
    }

    // The input regrows and the end scrolls into view a moment later.
    ns::RunLoop::main().runFor(1.1);
    // The wait is longer than the last delayed step at 1.0 s, so a count above zero would mean
    // that a delayed call is still attached to the view.
    EXPECT_EQ(ns::pendingPerformCount(text()), 0u);
}

// Follows one session's draft through the ways it is stored: closing the view, emptying the text,
// going offline and signing out. The session adapter is read each time, so the checks see what was
// stored and not what the composer shows.
TEST_F(ComposerDraftTest, TheDraftIsStoredWhenTheViewGoesAndComesBackWithItsTime)
{
    write({ns::AttributedString::create("hi "), mention("@Bo", "bo@x"), emoji(2), ns::AttributedString::create(" bye")});
    const std::string expected =
        R"(["hi ",{"jid":"bo@x","name":"@Bo","type":"at"},{"index":2,"type":"emoji"}," bye"])";
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    // Removing the controller is what stores the draft. composer_ points at the old composer from
    // here until it is fetched again below.
    ASSERT_TRUE(chats->removeViewCtrlBySessionID("ann@x"));
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const ns::Ref<KLMessageSessionAdapter> session = messenger->findSessionByID("ann@x");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->getmessageDraft(), expected);
    const std::optional<ns::Date> stored = session->getmessageDraftTime();
    ASSERT_TRUE(stored);
    // A lower bound is enough to show that a real clock time in seconds was stored, and not zero
    // or the length of an interval.
    EXPECT_GT(stored->timeIntervalSince1970(), 1.0e9);

    // Opening the chat again puts it back, with the stored time.
    KLChatsSessionViewCtrl* ctrl = chats->openSessionCtrl("ann@x");
    ASSERT_TRUE(ctrl && ctrl->inputViewCtrl());
    composer_ = ctrl->inputViewCtrl();
    composer_->view();
    EXPECT_EQ(runs(text()->textStorage()),
              (std::vector<std::string>{"hi ", "at @Bo bo@x", "emoji 2 :laugh: image", " bye"}));
    ASSERT_TRUE(composer_->draftLastEditTime());
    EXPECT_NEAR(composer_->draftLastEditTime()->timeIntervalSince1970(), stored->timeIntervalSince1970(), 0.001);

    // Emptying the text clears it at once; going offline stores what is
    // written for every chat but the current one.
    ASSERT_TRUE(text()->changeTextInRange(ns::Range{0, text()->length()}, ""));
    EXPECT_EQ(session->getmessageDraft(), "");
    ASSERT_TRUE(text()->changeTextInRange(ns::Range{0, 0}, "again"));
    // Dropped before the chats go offline, so nothing below reaches the old composer through it;
    // the chat is opened again instead.
    composer_ = nullptr;
    chats->setOnline(false);
    EXPECT_EQ(session->getmessageDraft(), R"(["again"])");
    chats->setOnline(true);

    // Signing out cleans the Chats tab up: what is written is stored.
    KLChatsSessionViewCtrl* again = chats->openSessionCtrl("ann@x");
    ASSERT_TRUE(again && again->inputViewCtrl());
    again->inputViewCtrl()->view();
    KLChatsInputTextView* last = again->inputViewCtrl()->inputTextView();
    ASSERT_TRUE(last->changeTextInRange(ns::Range{0, last->length()}, "signing off"));
    // The session is held by a counted reference and can still be read after this call. The plain
    // pointers to the controller and its text view are not used again.
    KLPTUIApi::logout();
    EXPECT_EQ(session->getmessageDraft(), R"(["signing off"])");
}

// Each case is previewed twice, from the open composer and then from the stored draft after the
// view is gone. The two can differ, so the table keeps an expected value for each.
TEST_F(ComposerDraftTest, PreviewsShowNamesAndImageForPictures)
{
    const auto plain = [](const char* text) { return ns::AttributedString::create(text); };
    struct Case {
        const char* name;
        std::vector<ns::Ref<ns::AttributedString>> pieces;
        std::string live;                  // the open composer's preview
        std::optional<std::string> stored; // the stored draft's, once the view went
    };
    const Case cases[] = {
        {"a mention by its name", {plain("hi "), mention("@Bo", "bo@x"), plain(" there")}, "hi @Bo there", "hi @Bo there"},
        {"a screenshot", {plain("see "), screenshot(8)}, "see [Image]", "see [Image]"},
        // A built-in emoji is a picture in the live text; the stored
        // draft's preview leaves it out.
        {"a built-in emoji", {emoji(3), plain("x")}, "[Image]x", "x"},
        {"a mention without id", {plain("a"), mention("@Bo", "")}, "a", "a"},
        {"blank", {plain(" \n ")}, "", std::nullopt},
    };
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.pieces);
        EXPECT_EQ(text()->getDraftString(), c.live);
        const ns::Ref<ns::AttributedString> shown = KLNewCommonAPI::getDraftMessageWithSessionId("ann@x");
        // A missing preview is turned into "nil" so that it cannot pass for an empty one. Blank
        // text is the case that needs this: the composer's own preview is "", yet the chat list
        // gets no string at all.
        EXPECT_EQ(shown ? shown->string() : std::string("nil"), c.live.empty() ? "nil" : c.live);
        ASSERT_TRUE(chats->removeViewCtrlBySessionID("ann@x"));
        const ns::Ref<KLMessageSessionAdapter> session =
            KXPTAppInterfaceAdapter::sharedMessengerAdapter()->findSessionByID("ann@x");
        EXPECT_EQ(KLChatsInputTextView::fetchMessageWithSaveString(session->getmessageDraft()), c.stored);
        const ns::Ref<ns::AttributedString> listed = KLNewCommonAPI::getDraftMessageWithSessionId("ann@x");
        EXPECT_EQ(listed ? listed->string() : std::string("nil"), c.stored.value_or("nil"));
        // Reopening restores the draft stored by this case. The next write() replaces the whole
        // text, so nothing carries over from one case to the next.
        KLChatsSessionViewCtrl* ctrl = chats->openSessionCtrl("ann@x");
        ASSERT_TRUE(ctrl && ctrl->inputViewCtrl());
        composer_ = ctrl->inputViewCtrl();
        composer_->view();
    }
    // A picture whose file went is no longer previewed.
    const std::string gone = put(fs::path(cache_) / "gone.png", pngBytes(4));
    // The emoji adds nothing to a stored draft's preview, so the one [Image] in the result belongs
    // to the file. Deleting that file must take the mark away, which shows that the preview looks
    // at the disk and not just at the JSON.
    const std::string stored = R"(["kept",{"type":"emoji","index":1},{"type":"file","path":")" + gone + R"("}])";
    EXPECT_EQ(KLChatsInputTextView::fetchMessageWithSaveString(stored), "kept[Image]");
    fs::remove(gone);
    EXPECT_EQ(KLChatsInputTextView::fetchMessageWithSaveString(stored), "kept");
}

TEST_F(ComposerDraftTest, ARestoredDraftRegrowsTheInputAndScrollsToItsEndLater)
{
    std::vector<double> heights;
    composer_->setHeightChange([&](double height) { heights.push_back(height); });
    // Thirty lines are more than the input may show, so the one reported height must be the upper
    // limit. They are also what gives the view something to scroll.
    ns::Array lines;
    for (int i = 0; i < 30; ++i)
        lines.emplace_back("line " + std::to_string(i) + "\n");
    std::string saved;
    // The JSON writer escapes the line breaks, which a string put together by hand would have to
    // do itself.
    ASSERT_TRUE(ns::json::write(ns::Value(std::move(lines)), saved));
    ns::ClipView* shown = composer_->inputScrollView()->contentView();
    const double top = shown->bounds().origin.y;
    text()->setSavedString(saved);
    EXPECT_EQ(text()->textStorage().string().substr(0, 7), "line 0\n");
    ns::RunLoop::main().runFor(0.85);
    EXPECT_TRUE(heights.empty()) << "no regrowing before 0.9 s";
    ns::RunLoop::main().runFor(0.1);
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_EQ(heights.back(), Composer::kMaxTextHeight);
    EXPECT_EQ(shown->bounds().origin.y, top) << "no scrolling before 1.0 s";
    ns::RunLoop::main().runFor(0.1);
    EXPECT_NE(shown->bounds().origin.y, top) << "the end of the text is in view";
}

// An edit is judged when it ends, by comparing the text with what it was at the start. A real
// change is announced with the session's id and dated, and blank text ends up without a time.
TEST_F(ComposerDraftTest, AnEditThatEndsChangedIsDatedAndAnnounced)
{
    std::vector<std::string> told;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kKLPTEditInputDraftMessage, nullptr,
        [&](const ns::Notification& note) { told.push_back(ns::valueFor(note.userInfo(), "sessionID").toString()); });
    KLChatsSessionViewCtrl* ctrl = KLNewCommonAPI::chatMgr()->getSessionCtrlByID("ann@x");
    struct Step {
        const char* name;
        std::function<void()> edit;
        bool announced;
        bool dated;
    };
    // The steps build on each other and must stay in this order. "hello" sets the time; the next
    // two end with the same "hello", so they announce nothing and the time stays. The last
    // replaces everything with two spaces, which is a change but leaves no draft to date.
    const Step steps[] = {
        {"typed", [&] { text()->insertText("hello"); }, true, true},
        {"nothing more", [] {}, false, true},
        {"typed and taken back", [&] { text()->insertText("x"); text()->deleteBackward(); }, false, true},
        {"only spaces left", [&] { text()->setSelectedRange(ns::Range{0, text()->length()}); text()->insertText("  "); },
         true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        told.clear();
        step.edit();
        // Giving up the keyboard focus ends the edit. Up to here the step has only changed the
        // text.
        text()->resignFirstResponder();
        EXPECT_EQ(told, step.announced ? std::vector<std::string>{"ann@x"} : std::vector<std::string>{});
        EXPECT_FALSE(composer_->isEdited());
        EXPECT_EQ(composer_->draftLastEditTime().has_value(), step.dated);
        // The session's own end of editing changes nothing more.
        told.clear();
        ctrl->endInputViewEdit();
        EXPECT_TRUE(told.empty());
    }
    // Nothing was stored on the way; the blank text stores no time.
    const ns::Ref<KLMessageSessionAdapter> session =
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->findSessionByID("ann@x");
    const auto& recorded = core().recorder().calls();
    // Ending an edit only announces it. The store call must not appear before saveDraft() is
    // called below.
    EXPECT_EQ(std::count_if(recorded.begin(), recorded.end(), [](const auto& call) { return call.name == "SetDraft"; }), 0);
    composer_->saveDraft();
    EXPECT_EQ(session->getmessageDraft(), "");
    EXPECT_FALSE(session->getmessageDraftTime());
}

// A draft picture's file is shared between chats: it may go only when no stored draft names it and
// no composer still needs it. The test sends from Ann's chat, closes it, and then clears Bo's
// text, checking the files after each step.
TEST_F(ComposerDraftTest, DraftPicturesGoOnceNoDraftNamesThem)
{
    const std::string photo = put(outside_ / "photo.png", pngBytes(10));
    write({ns::AttributedString::create("a "), screenshot(12)});
    text()->dragImageWithPath(photo);
    composer_->saveDraft();
    // Copied out of the composer because its own list may change as the draft is sent and closed,
    // while the paths are needed to the end.
    const std::vector<std::string> kept(composer_->draftPictures().begin(), composer_->draftPictures().end());
    ASSERT_EQ(kept.size(), 2u);
    // The dropped picture is kept as the file it was, so it is sent as a PNG.
    const auto copy = std::find_if(kept.begin(), kept.end(), [](const std::string& p) { return p.ends_with(".png"); });
    ASSERT_NE(copy, kept.end());
    // Equal sizes show that the dropped file was copied as it was and not encoded again.
    EXPECT_EQ(fs::file_size(*copy), fs::file_size(photo));

    // Bo's stored draft names the screenshot too (pasted there).
    fire("im-set", {"session", "bo@x", "peer=bo@x"});
    const std::string shot = *std::find_if(kept.begin(), kept.end(), [](const std::string& p) { return p.ends_with(".jpg"); });
    // Writes Bo's draft straight to his session with no composer open, so the stored text alone
    // must be enough to keep the file.
    KXPTAppInterfaceAdapter::sharedMessengerAdapter()->findSessionByID("bo@x")->saveMessageDraft(
        R"([{"type":"screenshot","path":")" + shot + R"("}])", 1.0e9);

    // Sending empties the text and the stored draft: the PNG went to the
    // core by its path and stays while the composer lives; the screenshot
    // stays for Bo's draft.
    core().recorder().clear();
    composer_->sendMessage();
    EXPECT_EQ(text()->length(), 0u);
    // The recorder was cleared just before sending, so these calls come from this one message. A
    // text run and two pictures must lead to at least two of them.
    EXPECT_GE(core().recorder().count("IKeloMessenger", 0, 232), 2u);
    EXPECT_TRUE(fs::exists(*copy));
    EXPECT_TRUE(fs::exists(shot));
    ASSERT_TRUE(KLNewCommonAPI::chatMgr()->removeViewCtrlBySessionID("ann@x"));
    composer_ = nullptr;
    EXPECT_FALSE(fs::exists(*copy)) << "gone with the composer";
    EXPECT_TRUE(fs::exists(shot)) << "Bo's draft still names it";
    EXPECT_TRUE(fs::exists(photo)) << "the user's own file is never touched";

    // Bo's composer restores it; clearing the text lets it go.
    KLChatsSessionViewCtrl* bo = KLNewCommonAPI::chatMgr()->openSessionCtrl("bo@x");
    ASSERT_TRUE(bo && bo->inputViewCtrl());
    bo->inputViewCtrl()->view();
    KLChatsInputTextView* boText = bo->inputViewCtrl()->inputTextView();
    EXPECT_EQ(runs(boText->textStorage()), std::vector<std::string>{"screenshot"});
    // An ordinary edit that empties the text is enough here: Bo's draft was the last one to name
    // the screenshot, and it was not sent, so its file goes at once.
    ASSERT_TRUE(boText->changeTextInRange(ns::Range{0, boText->length()}, ""));
    EXPECT_FALSE(fs::exists(shot));
}

// The message editor's view keeps its own form: only an empty text is no
// draft, screenshots are kept as pictures, and a restored text takes the
// editor's plain look.
class EditorDraftDelegate : public ns::Object, public ns::TextViewDelegate, public KLChatInputTextViewDraftDelegate {
public:
    // Notes the text at each call. The test uses the number of entries to show that a restore asks
    // for the emoji fonts once, not once per element.
    void changeEmojiStringFontOnEditor(ns::TextStorage& storage) override { refonted.push_back(storage.string()); }
    std::vector<std::string> refonted;
};

// The same kinds of run as in the chat composer, saved and restored by a view that stands alone,
// without a session or controller. The expectations differ on purpose, so a change to shared draft
// code has to satisfy both sets.
TEST_F(ComposerDraftTest, TheMessageEditorsViewKeepsItsOwnForm)
{
    auto editor = ns::make<KLChatInputTextView>(ns::Rect{0, 0, 300, 60});
    editor->setEditable(true);
    // Without undo switched on, the later check that a restore leaves no undo step would pass
    // whatever the restore did.
    editor->setAllowsUndo(true);
    const auto write = [&](const std::vector<ns::Ref<ns::AttributedString>>& pieces) {
        ns::AttributedString all;
        for (const auto& piece : pieces)
            all.append(*piece);
        editor->changeTextInRange(ns::Range{0, editor->length()}, all);
    };
    write({ns::AttributedString::create("   ")});
    // Three spaces are kept here, whereas the chat composer saves blank text as an empty string.
    EXPECT_EQ(editor->getSavedString(), R"(["   "])");
    write({ns::AttributedString::create("x"), screenshot(6), mention("@Bo", "bo@x")});
    const std::string saved = editor->getSavedString();
    ns::Value items;
    ASSERT_TRUE(ns::json::read(saved, items));
    ASSERT_EQ(items.count(), 3u) << saved;
    EXPECT_EQ(items.at(1)["type"].stringValue(), "file");
    const std::string shot = items.at(1)["path"].stringValue();

    // Restored after an underlined word, with a screenshot element the
    // editor does not take.
    auto delegate = ns::make<EditorDraftDelegate>();
    editor->setDelegate(delegate.get());
    // Underlined red text is put in first to show that a restore resets the look of the whole
    // text, including what was there before it.
    write({ns::AttributedString::create("u", ns::Dict{{ns::UnderlineStyleAttributeName, ns::Value(1)},
                                                      {ns::ForegroundColorAttributeName, ns::Value(ns::Color::red())}})});
    editor->undoManager()->removeAllActions();
    // substr(1) drops the opening bracket of the saved list, so the two new elements go in front
    // of the old ones. The result reads screenshot, emoji, "x", file, mention; the screenshot is
    // skipped, which is why the emoji follows "u" directly.
    editor->setSavedString(R"([{"type":"screenshot","path":")" + shot + R"("},{"type":"emoji","index":0},)" +
                           saved.substr(1));
    EXPECT_EQ(runs(editor->textStorage()),
              (std::vector<std::string>{"u", "emoji 0 :smile: image", "x", "picture image", "at @Bo bo@x"}));
    EXPECT_FALSE(editor->undoManager()->canUndo());
    EXPECT_EQ(delegate->refonted.size(), 1u);
    const ns::TextStorage& storage = editor->textStorage();
    // Goes through every position, so the characters that hold attachments are checked for the
    // plain look as well as the letters.
    for (size_t i = 0; i < storage.length(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(storage.attributeAt(ns::UnderlineStyleAttributeName, i).isNil());
        EXPECT_TRUE(storage.attributeAt(ns::ForegroundColorAttributeName, i).objectAs<ns::Color>()->isEqual(ns::Color::black().get()));
        EXPECT_TRUE(storage.attributeAt(ns::BackgroundColorAttributeName, i).objectAs<ns::Color>()->isEqual(ns::Color::white().get()));
        EXPECT_EQ(storage.attributeAt(ns::FontAttributeName, i).objectAs<ns::Font>()->pointSize(), 13);
    }
    // A single delayed call is waiting, the scroll to the end; running the loop for 1.05 s carries
    // it past its time.
    EXPECT_EQ(ns::pendingPerformCount(editor.get()), 1u);
    ns::RunLoop::main().runFor(1.05);
    EXPECT_EQ(ns::pendingPerformCount(editor.get()), 0u) << "scrolled to the end";
    // The editor was given a plain pointer, and the delegate, declared after the editor, is
    // destroyed before it. Taking it off keeps the editor from calling into a dead object.
    editor->setDelegate(nullptr);
}

// The new chat's page: its composer cannot send; it hands what was written
// to the Chats tab, which makes the chat and sends it there.
class NewChatComposerTest : public NewCommonAPITest {
protected:
    // Ends with the new-chat page open, its composer and invite field at hand, and the recorder
    // cleared, so the test sees only the calls that follow. The run loop has to turn after
    // newChat() before the page is looked up under its fixed session id.
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
        fire("im-set", {"session", "ann@x", "peer=ann@x"});
        chats_ = KLNewCommonAPI::chatMgr();
        KLChatsMainListViewController* list = showChatsTabWithRecent(chats_, {"ann@x"});
        ASSERT_TRUE(list);
        list->newChat();
        ns::RunLoop::main().runFor(0.3);
        KLChatsSessionViewCtrl* page = chats_->getSessionCtrlByID(KLChatsSessionViewCtrl::kNewChatSessionID);
        ASSERT_TRUE(page && page->inputViewCtrl() && page->msgContentViewCtrl()->memberPicker());
        composer_ = page->inputViewCtrl();
        invite_ = page->msgContentViewCtrl()->memberPicker()->inviteTextView();
        token_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            kIM_ChatsCreateNewChat, nullptr, [this](const ns::Notification& note) { heard_.push_back(note.userInfo()); });
        core().recorder().clear();
    }
    // The observer's block holds this fixture, so the token goes first. The at-list window is
    // shared and would otherwise carry over into the next test.
    void TearDown() override
    {
        token_.reset();
        KLChatsAtListWindowCtrl::releaseShared();
        NewCommonAPITest::TearDown();
    }
    // Goes through the text view's key command and not sendMessage(), so the page's own handling
    // of Return is what gets tested.
    void pressReturn() { composer_->inputTextView()->doCommandBySelector("insertNewline:"); }

    KLChatsMgr* chats_ = nullptr;
    KLChatsInputContainerViewCtrl* composer_ = nullptr;
    KLChatsInviteTextView* invite_ = nullptr;
    ns::Ref<ns::Object> token_;
    std::vector<ns::Dict> heard_;
};

// Return is pressed twice with the same text, first with nobody invited and then with Ann, so the
// invitation is the only thing that differs between being ignored and being handed over.
TEST_F(NewChatComposerTest, WhatIsWrittenGoesToTheChatItCreatesOnceSomebodyIsInvited)
{
    KLChatsInputTextView* text = composer_->inputTextView();
    auto written = ns::AttributedString::create("hi ");
    written->append(*mention("@Bo", "bo@x"));
    ASSERT_TRUE(text->changeTextInRange(ns::Range{0, 0}, *written));

    // Nobody invited: Return hands nothing over and the text stays editable.
    pressReturn();
    // The hand-over is posted with a delay, so an empty list means something only after the run
    // loop has had the time in which it would have arrived.
    ns::RunLoop::main().runFor(0.3);
    EXPECT_TRUE(heard_.empty());
    EXPECT_TRUE(text->isEditable());
    EXPECT_EQ(runs(text->textStorage()), (std::vector<std::string>{"hi ", "at @Bo bo@x"}));

    // Typing part of the name and pressing Return in the invite field picks the buddy set up
    // earlier. The hand-over below must carry the full id "ann@x" and not the three letters typed.
    invite_->insertText("ann");
    invite_->doCommandBySelector("insertNewline:");
    ns::RunLoop::main().runFor(0.15);
    pressReturn();
    EXPECT_FALSE(text->isEditable()) << "handed over";
    EXPECT_TRUE(heard_.empty()) << "posted once the key is handled";
    ns::RunLoop::main().runFor(0.3);
    ASSERT_EQ(heard_.size(), 1u);
    // Both pointers lead into heard_[0], so they hold only as long as no further notification is
    // added to the list.
    const ns::Dict* info = KLIMUserInfo::dict(heard_[0], "chatInfo");
    const ns::Dict* data = KLIMUserInfo::dict(heard_[0], "data");
    ASSERT_TRUE(info && data);
    EXPECT_EQ(ns::valueFor(*info, "jids"), ns::Value(ns::Array{ns::Value("ann@x")}));
    const auto content = ns::valueFor(*data, "content").objectAs<ns::AttributedString>();
    ASSERT_TRUE(content);
    // The content travels as rich text with its mention cell intact. The id "bo@x" has to survive
    // until the message is sent, where it goes into the at-list while the body shows the name
    // alone.
    EXPECT_EQ(runs(*content), (std::vector<std::string>{"hi ", "at @Bo bo@x"}));

    // Ann's chat sent it, the mention by its name and in the at-list.
    const auto sent = core().recorder().callsTo("IKeloMessenger", 0, 232);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].arguments[0]["strBody"].toString(), "hi @Bo");
    EXPECT_EQ(sent[0].arguments[0]["atList"], ns::Value(ns::Array{ns::Value("bo@x")}));
    // The chat that was made is now the current one, in place of the new-chat page.
    EXPECT_EQ(chats_->currentSessionID(), "ann@x");
}

} // namespace
} // namespace composer_draft
} // namespace ptuitest
