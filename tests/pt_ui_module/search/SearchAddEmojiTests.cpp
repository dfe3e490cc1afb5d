// "Add to Emoji" of the search and file views' pictures, through the real
// file row and image tile over the signed-in module and the simulated core:
// the core is asked to make a sticker of the file's web id, and its answer
// shows as the tip at the emoji button of the row's conversation's composer.
#include "pt_ui_module/chats/EmojiPickerFixture.h"

#include "chats/KLCustomEmojiMgr.h"
#include "main_window/widgets/KLChatToolTipView.h"
#include "main_window/widgets/KLChatToolTipWindow.h"
#include "main_window/widgets/KLChatToolTipWindowCtrl.h"
#include "search/KLChatFileItem.h"
#include "search/KLPTSearchFilesItemView.h"
#include "search/KLPTSearchImageCollectionView.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "simcore/SimCore.h"

#include <functional>
#include <string>

namespace ptuitest {
namespace {

class SearchAddEmojiTest : public EmojiPickerTest {
protected:
    void SetUp() override
    {
        EmojiPickerTest::SetUp();
        composer_ = open("ann@x");
        ASSERT_TRUE(composer_);
        // The search's own window, apart from the chat's.
        searchWindow_ = ns::make<KLInvisiblePlainWindow>(ns::Rect{700, 100, 400, 300});
        searchWindow_->orderFront();
    }
    void TearDown() override
    {
        KLCustomEmojiMgr::sharedInstance()->closeTipWindow();
        KLChatToolTipWindowCtrl::resetForTesting();
        searchWindow_->orderOut();
        EmojiPickerTest::TearDown();
    }
    static ns::Ref<KLChatFileItemInfo> row(const std::string& webId, const std::string& session)
    {
        auto file = ns::make<KLChatFileItem>();
        file->webID = webId;
        file->fileName = webId + ".png";
        file->fileType = 4;
        auto info = ns::make<KLChatFileItemInfo>();
        info->fileItem = file;
        info->currentSession = session;
        return info;
    }
    // The file row's and the image tile's action, each over a row in the search window.
    struct View {
        const char* name;
        std::function<void(SearchAddEmojiTest&, ns::Ref<KLChatFileItemInfo>)> addEmoji;
    };
    static std::vector<View> views()
    {
        return {
            {"file row",
             [](SearchAddEmojiTest& t, ns::Ref<KLChatFileItemInfo> info) {
                 auto view = ns::make<KLPTSearchFilesItemView>();
                 view->setFrame({0, 0, 400, 60});
                 view->itemInfo = std::move(info);
                 t.searchWindow_->contentView()->addSubview(view);
                 view->addEmoji(nullptr);
                 view->removeFromSuperview();
             }},
            {"image tile",
             [](SearchAddEmojiTest& t, ns::Ref<KLChatFileItemInfo> info) {
                 auto item = KLPTSearchImageCollectionItem::initWithFileInfo(std::move(info));
                 t.searchWindow_->contentView()->addSubview(item);
                 item->addEmoji(nullptr);
                 item->removeFromSuperview();
             }},
        };
    }
    static std::string tip()
    {
        KLChatToolTipWindowCtrl* tip = KLChatToolTipWindowCtrl::sharedController();
        return tip->window() && tip->window()->isVisible() ? tip->view()->string() : std::string();
    }
    std::vector<std::string> madeFrom()
    {
        std::vector<std::string> out;
        for (const simcore::RecordedCall& call : core().recorder().callsTo("IPrivateStickerMgr", 0, 5))
            out.push_back(call.arguments[0].toString());
        return out;
    }

    KLChatsInputContainerViewCtrl* composer_ = nullptr;
    ns::Ref<KLInvisiblePlainWindow> searchWindow_;
};

TEST_F(SearchAddEmojiTest, ThePictureGoesToTheCoreAndItsAnswerShowsAtTheConversationsEmojiButton)
{
    const struct {
        int32_t result;
        const char* tip;
    } answers[] = {{1, "Added"}, {2, "This emoji already exists."}, {4, "This emoji already exists."}, {0, ""}, {7, ""}};
    for (const View& view : views()) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(view.name) + " answered " + std::to_string(answer.result));
            KLCustomEmojiMgr::sharedInstance()->closeTipWindow();
            core().recorder().clear();
            core().setAnswer("IPrivateStickerMgr", 0, 5, ns::Value(int64_t{answer.result}));
            view.addEmoji(*this, row("web-7", "ann@x"));
            EXPECT_EQ(madeFrom(), std::vector<std::string>{"web-7"});
            EXPECT_EQ(tip(), answer.tip);
        }
        // "Added" stands at the top centre of Ann's emoji button, over the
        // window the picture was chosen in.
        KLCustomEmojiMgr::sharedInstance()->closeTipWindow();
        core().setAnswer("IPrivateStickerMgr", 0, 5, ns::Value(int64_t{1}));
        view.addEmoji(*this, row("web-8", "ann@x"));
        ns::Window* bubble = KLChatToolTipWindowCtrl::sharedController()->window();
        const ns::Rect button = composer_->emojiButtonFrame();
        ASSERT_NE(button, ns::Rect{});
        EXPECT_NEAR(bubble->frame().origin.x + bubble->frame().size.width / 2, button.origin.x + button.size.width / 2,
                    1.0);
        EXPECT_NEAR(bubble->frame().origin.y,
                    button.origin.y + button.size.height + KLChatToolTipWindowCtrl::kGapAbovePoint, 1.0);
        EXPECT_EQ(bubble->parentWindow(), searchWindow_.get());
    }
}

TEST_F(SearchAddEmojiTest, WithoutAConversationsComposerTheCoreStillMakesItButNoTipShows)
{
    core().setAnswer("IPrivateStickerMgr", 0, 5, ns::Value(int64_t{1}));
    for (const View& view : views()) {
        SCOPED_TRACE(view.name);
        core().recorder().clear();
        // A list across all conversations, and one of a chat not open.
        view.addEmoji(*this, row("web-1", ""));
        view.addEmoji(*this, row("web-2", "bob@x"));
        EXPECT_EQ(madeFrom(), (std::vector<std::string>{"web-1", "web-2"}));
        EXPECT_EQ(tip(), "");
        // A row without a file, or a file without a web id, asks nothing.
        core().recorder().clear();
        auto empty = ns::make<KLChatFileItemInfo>();
        view.addEmoji(*this, empty);
        view.addEmoji(*this, row("", "ann@x"));
        EXPECT_TRUE(madeFrom().empty());
        EXPECT_EQ(tip(), "");
    }
}

} // namespace
} // namespace ptuitest
