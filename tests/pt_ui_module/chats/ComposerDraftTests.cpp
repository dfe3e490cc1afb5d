// The composer's draft string through its real text view, in a signed-in
// module: what each kind of run is saved as, that a saved draft comes back
// as it was, and that a stored draft's bad elements are skipped one by one
// (pictures only from the private picture folder).
#include "pt_ui_module/chats/ComposerTextFixture.h"
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/composer/KLChatsScreenCaptureImageCell.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "ns/AttributedString.h"
#include "ns/FileWrapper.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/Json.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/UndoManager.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ptuitest {
namespace composer_draft {
namespace {

namespace fs = std::filesystem;
using Composer = KLChatsInputContainerViewCtrl;

std::string pngBytes(int side)
{
    return ns::ImageCodec::encodePNG(ns::PixelBuffer(side, side, ns::Rgba{200, 40, 40, 255}));
}

ns::Ref<ns::AttributedString> mention(const std::string& name, const std::string& jid)
{
    return mentionText(name, jid);
}

ns::Ref<ns::AttributedString> emoji(uint32_t index)
{
    auto cell = ns::make<KLPTEmojiCell>();
    cell->setIndex(index);
    cell->setName(KLNewCommonAPI::builtInEmojiShortcode(index));
    return attachmentText(cell);
}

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
    text.enumerateAttribute(ns::AttachmentAttributeName, ns::Range{0, text.length()},
                            [&](const ns::Value& value, ns::Range range, bool&) {
                                auto attachment = value.objectAs<ns::TextAttachment>();
                                if (!attachment) {
                                    out.push_back(text.attributedSubstring(range)->string());
                                    return;
                                }
                                for (size_t i = 0; i < range.length; ++i) {
                                    const auto& cell = attachment->attachmentCell();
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
        outside_ = fs::path(testing::TempDir()) / ("composer-draft-" + std::to_string(::getpid()));
        fs::create_directories(outside_);
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(outside_, error);
        fs::remove_all(cache_, error);
        NewCommonAPITest::TearDown();
    }
    KLChatsInputTextView* text() const { return composer_->inputTextView(); }
    void write(const std::vector<ns::Ref<ns::AttributedString>>& pieces)
    {
        ns::AttributedString all;
        for (const auto& piece : pieces)
            all.append(*piece);
        ASSERT_TRUE(text()->changeTextInRange(ns::Range{0, text()->length()}, all));
    }
    std::string put(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    Composer* composer_ = nullptr;
    std::string cache_;
    fs::path outside_;
};

TEST_F(ComposerDraftTest, EachKindOfRunIsSavedInOrderAndComesBack)
{
    const auto plain = [](const char* s) { return ns::AttributedString::create(s); };
    struct Case {
        const char* name;
        std::vector<ns::Ref<ns::AttributedString>> pieces;
        std::string saved;
        std::vector<std::string> restored;
    };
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
        text()->clearContent();
        text()->setSavedString(saved);
        EXPECT_EQ(runs(text()->textStorage()), c.restored);
        EXPECT_EQ(text()->getSavedString(), c.saved);
        text()->clearContent();
    }
}

TEST_F(ComposerDraftTest, PicturesAreKeptOnceInThePrivateFolder)
{
    // A screenshot without a file, and a picture dropped from elsewhere.
    const std::string photo = put(outside_ / "photo.png", pngBytes(12));
    write({ns::AttributedString::create("see "), screenshot(16)});
    text()->dragImageWithPath(photo);
    const std::string saved = text()->getSavedString();
    ns::Value items;
    ASSERT_TRUE(ns::json::read(saved, items));
    ASSERT_EQ(items.count(), 3u) << saved;
    EXPECT_EQ(items.at(0).stringValue(), "see ");
    EXPECT_EQ(items.at(1)["type"].stringValue(), "screenshot");
    EXPECT_EQ(items.at(2)["type"].stringValue(), "file");
    for (size_t i : {1u, 2u}) {
        const fs::path path = items.at(i)["path"].stringValue();
        EXPECT_EQ(path.parent_path(), fs::path(cache_)) << path;
        EXPECT_TRUE(ns::Image::fromFile(path.string())) << path;
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    // Saving again writes no second copy.
    EXPECT_EQ(text()->getSavedString(), saved);
    EXPECT_EQ(std::distance(fs::directory_iterator(cache_), fs::directory_iterator()), 2);

    // Restored pictures keep their files: the next save names the same paths.
    text()->clearContent();
    text()->setSavedString(saved);
    EXPECT_EQ(runs(text()->textStorage()), (std::vector<std::string>{"see ", "screenshot", "picture image"}));
    EXPECT_EQ(text()->getSavedString(), saved);
    EXPECT_EQ(std::distance(fs::directory_iterator(cache_), fs::directory_iterator()), 2);
}

TEST_F(ComposerDraftTest, BadElementsAreSkippedOneByOne)
{
    const std::string good = put(fs::path(cache_) / "good.png", pngBytes(6));
    const std::string junk = put(fs::path(cache_) / "junk.jpg", "not a picture");
    const std::string elsewhere = put(outside_ / "elsewhere.png", pngBytes(6));
    fs::create_symlink(elsewhere, fs::path(cache_) / "link.png");
    fs::create_directories(fs::path(cache_) / "sub");
    put(fs::path(cache_) / "sub" / "deep.png", pngBytes(6));
    const auto file = [](const std::string& path) { return R"({"type":"file","path":")" + path + R"("})"; };
    struct Case {
        std::string element;
        std::vector<std::string> restored;  // between "a" and "b"
    };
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
        if (c.restored.empty())
            expected = {"ab"};
        EXPECT_EQ(runs(text()->textStorage()), expected);
    }
}

TEST_F(ComposerDraftTest, ARestoreAppendsWithoutAnUndoStepAndUnreadableDraftsDoNothing)
{
    ASSERT_TRUE(text()->changeTextInRange(ns::Range{0, 0}, "typed "));
    text()->undoManager()->removeAllActions();
    text()->setSavedString(R"(["kept",{"type":"at","name":"@Bo","jid":"bo@x"}])");
    EXPECT_EQ(runs(text()->textStorage()), (std::vector<std::string>{"typed kept", "at @Bo bo@x"}));
    EXPECT_FALSE(text()->undoManager()->canUndo());

    for (const char* bad : {"", "   ", "not json", R"({"type":"at"})", R"("text")", "[\"open\""}) {
        SCOPED_TRACE(bad);
        text()->setSavedString(bad);
        EXPECT_EQ(text()->textStorage().length(), 11u);
        EXPECT_EQ(KLChatsInputTextView::fetchMessageWithSaveString(bad), nullptr);
    }
    EXPECT_EQ(KLChatsInputTextView::fetchMessageWithSaveString(R"(["  ",{"type":"emoji","index":40}])"), nullptr);

    // The input regrows and the end scrolls into view a moment later.
    ns::RunLoop::main().runFor(1.1);
    EXPECT_EQ(ns::pendingPerformCount(text()), 0u);
}

TEST_F(ComposerDraftTest, TheDraftIsStoredWhenTheViewGoesAndComesBackWithItsTime)
{
    write({ns::AttributedString::create("hi "), mention("@Bo", "bo@x"), emoji(2), ns::AttributedString::create(" bye")});
    const std::string expected =
        R"(["hi ",{"jid":"bo@x","name":"@Bo","type":"at"},{"index":2,"type":"emoji"}," bye"])";
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    ASSERT_TRUE(chats->removeViewCtrlBySessionID("ann@x"));
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const ns::Ref<KLMessageSessionAdapter> session = messenger->findSessionByID("ann@x");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->getmessageDraft(), expected);
    const std::optional<ns::Date> stored = session->getmessageDraftTime();
    ASSERT_TRUE(stored);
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
    composer_ = nullptr;
    chats->setOnline(false);
    EXPECT_EQ(session->getmessageDraft(), R"(["again"])");
    chats->setOnline(true);
}

} // namespace
} // namespace composer_draft
} // namespace ptuitest
