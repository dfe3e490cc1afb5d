// The main window's warning banner through the signed-in main window: the
// storage check when the window becomes key, the timed-chat notice by the
// retention the messenger reports, free texts, and which waiting request
// shows when the banner closes.
#include "MainWindowFixture.h"

#include "chats/KLChatTopBanner.h"
#include "chats/KLChatTopBannerTextField.h"
#include "chats/KLChatsMgr.h"
#include "main_window/KLBannerItem.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/widgets/KLNotifyBanner.h"
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextStorage.h"
#include "ns/Format.h"
#include "ns/NotificationQueue.h"
#include "ns/Event.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/String.h"
#include "ns/TextLayout.h"
#include "ns/Workspace.h"
#include "ns/TextField.h"

#include <array>
#include <optional>

namespace ptuitest {
namespace {

// The character the retention notice's clock picture stands on (U+FFFC).
const std::string kClock = "\xEF\xBF\xBC";

class GlobalNotifyBarTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Plenty of space unless a test says otherwise.
        KLNewCommonAPI::setFileSystemFreeSizeForTesting(KLGlobalNotifyBarMgr::kLowStorageBytes * 4);
        window_ = signIn([] { uiMgr()->setChatMgr(ns::make<KLChatsMgr>()); });
        ASSERT_NE(window_, nullptr);
        ASSERT_NE(bar()->diskBanner(), nullptr);
        // The Chat tab, where every kind of notice shows.
        tabs()->selectItemWithAssociatedMgr(uiMgr()->chatMgr());
        ASSERT_EQ(tabs()->currentType(), 2u);
    }

    static KLGlobalNotifyBarMgr* bar() { return KLGlobalNotifyBarMgr::sharedInstance(); }
    static KLChatTopBanner* banner() { return bar()->diskBanner(); }
    static KLMainTabsMgr* tabs() { return mainMgr()->mainTabsMgr(); }
    // The text the strip shows; empty when the strip shows no warning.
    static std::string shownText()
    {
        ns::View* strip = tabs()->bannerView();
        if (strip->isHidden() || strip->subviews().empty() || strip->subviews().back().get() != banner()->view())
            return {};
        return banner()->textField()->stringValue();
    }
    // The main window becomes key again and the run loop goes idle.
    void becomeKey(uint64_t freeBytes)
    {
        KLNewCommonAPI::setFileSystemFreeSizeForTesting(freeBytes);
        auto other = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
        other->makeKeyAndOrderFront();
        window_->makeKeyWindow();
        runUntilIdle();
    }
    void retention(int64_t years, int64_t months, int64_t days)
    {
        core().setAnswer("IKeloMessenger", 0, 210, ns::Value(ns::Dict{{"years", years}, {"months", months}, {"days", days}}));
    }
    static std::string storageText() { return KXBundleHelper::localizedString(KLChatTopBanner::kStorageWarningKey); }

    KLMasterWindow* window_ = nullptr;
};

TEST_F(GlobalNotifyBarTest, TheStorageWarningFollowsTheFreeSpaceAtEachActivation)
{
    const uint64_t limit = KLGlobalNotifyBarMgr::kLowStorageBytes;
    becomeKey(limit);
    EXPECT_EQ(banner()->type(), 0u);
    EXPECT_EQ(shownText(), "");

    becomeKey(limit - 1);
    EXPECT_EQ(banner()->type(), KLChatTopBanner::kTypeStorageIssue);
    EXPECT_EQ(shownText(), storageText());
    ASSERT_NE(banner()->bannerItem(), nullptr);
    EXPECT_EQ(banner()->bannerItem()->priority(), 99u);
    EXPECT_EQ(tabs()->bannerView()->frame().size.height, KLChatTopBanner::kBannerHeight);

    // Freed space closes it by the program: it may show again later.
    becomeKey(limit);
    EXPECT_EQ(banner()->type(), 0u);
    EXPECT_TRUE(tabs()->bannerView()->isHidden());
    EXPECT_TRUE(bar()->notifyParamStack().empty());
    becomeKey(limit - 1);
    EXPECT_EQ(shownText(), storageText());
}

TEST_F(GlobalNotifyBarTest, ClosedByTheUserTheStorageWarningIsNotEvenCheckedAgain)
{
    becomeKey(1);
    ASSERT_EQ(shownText(), storageText());
    banner()->closeButton()->performClick(nullptr);
    EXPECT_EQ(banner()->type(), 0u);
    EXPECT_TRUE(bar()->isHasShowStorageWarning());
    EXPECT_TRUE(tabs()->bannerView()->isHidden());

    KLNewCommonAPI::setFileSystemFreeSizeForTesting(1);
    const size_t queued = ns::NotificationQueue::defaultQueue().queuedCount();
    window_->resignKeyWindow();
    window_->makeKeyWindow();
    EXPECT_EQ(ns::NotificationQueue::defaultQueue().queuedCount(), queued);
    runUntilIdle();
    EXPECT_EQ(shownText(), "");

    // A new main window (cleanUp) forgets the choice.
    bar()->cleanUp();
    EXPECT_FALSE(bar()->isHasShowStorageWarning());
}

TEST_F(GlobalNotifyBarTest, ATimedChatRequestWaitsBehindTheStorageWarningAndShowsWhenItCloses)
{
    retention(0, 1, 0);
    becomeKey(1);
    ASSERT_EQ(banner()->type(), KLChatTopBanner::kTypeStorageIssue);
    bar()->checkTimedChatNotifyTip();
    EXPECT_EQ(banner()->type(), KLChatTopBanner::kTypeStorageIssue);
    EXPECT_EQ(shownText(), storageText());
    EXPECT_EQ(bar()->notifyParamStack(),
              (std::vector<std::string>{KLGlobalNotifyBarMgr::kStorageIssueKey, KLGlobalNotifyBarMgr::kTimedChatKey}));

    becomeKey(KLGlobalNotifyBarMgr::kLowStorageBytes);
    EXPECT_EQ(banner()->type(), KLChatTopBanner::kTypeTimedChat);
    EXPECT_EQ(bar()->notifyParamStack(), std::vector<std::string>{KLGlobalNotifyBarMgr::kTimedChatKey});
    const std::string sentence =
        ns::str::formatv(KXBundleHelper::localizedString(KLChatTopBanner::kMessagesRemovedKey),
                         KXBundleHelper::localizedString("LN_1_Month_33477"));
    // The clock, then the notice.
    EXPECT_EQ(banner()->textField()->stringValue(), kClock + sentence + "  ");

    // Closed by the user, it does not come back; a waiting one of a closed
    // kind leaves the stack without showing.
    banner()->closeButton()->performClick(nullptr);
    EXPECT_TRUE(bar()->isHasShowTimedChat());
    bar()->showGlobalNotifyBarWithContent("Maintenance tonight");
    bar()->addNotifyToStackWithType(KLChatTopBanner::kTypeTimedChat, {});
    banner()->closeButton()->performClick(nullptr);
    EXPECT_EQ(banner()->type(), 0u);
    EXPECT_TRUE(bar()->notifyParamStack().empty());
    bar()->checkTimedChatNotifyTip();
    EXPECT_EQ(banner()->type(), 0u);
}

TEST_F(GlobalNotifyBarTest, ASecondFreeTextReplacesTheFirstWhichReturnsWhenItCloses)
{
    bar()->showGlobalNotifyBarWithContent("");
    EXPECT_EQ(banner()->type(), 0u);
    bar()->showGlobalNotifyBarWithContent("First notice");
    EXPECT_EQ(shownText(), "First notice");
    bar()->showGlobalNotifyBarWithContent(ns::AttributedString::create("Second notice"));
    EXPECT_EQ(shownText(), "Second notice");
    bar()->showGlobalNotifyBarWithContent("First notice");
    EXPECT_EQ(bar()->notifyParamStack(), (std::vector<std::string>{"First notice", "Second notice"}));

    bar()->showGlobalNotifyBarWithContent("Second notice");
    banner()->closeButton()->performClick(nullptr);
    EXPECT_EQ(shownText(), "First notice");
    EXPECT_EQ(banner()->type(), KLChatTopBanner::kTypeContent);
    bar()->closeGlobarNotifyBarWithType(KLChatTopBanner::kTypeStorageIssue);
    EXPECT_EQ(shownText(), "First notice");
    bar()->closeGlobarNotifyBarWithType(KLChatTopBanner::kTypeContent);
    EXPECT_EQ(shownText(), "");
    EXPECT_TRUE(bar()->notifyParamStack().empty());
}

TEST_F(GlobalNotifyBarTest, TheTimedChatNoticeShowsOnlyForShortRetention)
{
    struct Case {
        const char* name;
        std::optional<std::array<int64_t, 3>> retention;
        int64_t editOption;
        uint64_t type;
    };
    const Case cases[] = {
        {"1 month 30 days", std::array<int64_t, 3>{0, 1, 30}, 0, KLChatTopBanner::kTypeTimedChat},
        {"admin", std::array<int64_t, 3>{0, 0, 7}, 1, KLChatTopBanner::kTypeTimedChatAdmin},
        {"2 months", std::array<int64_t, 3>{0, 2, 0}, 0, 0},
        {"31 days", std::array<int64_t, 3>{0, 0, 31}, 0, 0},
        {"a year", std::array<int64_t, 3>{1, 0, 0}, 0, 0},
        {"no limit", std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.retention)
            retention((*c.retention)[0], (*c.retention)[1], (*c.retention)[2]);
        else
            core().setAnswer("IKeloMessenger", 0, 210, ns::Value(false));
        core().setAnswer("IKeloMessenger", 0, 211, ns::Value(c.editOption));
        bar()->checkTimedChatNotifyTip();
        EXPECT_EQ(banner()->type(), c.type);
        bar()->closeGlobarNotifyBarWithType(banner()->type());
    }
}

TEST_F(GlobalNotifyBarTest, TheTimedChatNoticeBelongsToTheChatTabOfTheFullForm)
{
    retention(0, 0, 1);
    bar()->checkTimedChatNotifyTip();
    KLBannerItem* item = banner()->bannerItem();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->available());
    EXPECT_TRUE(item->available()(2, false));
    EXPECT_FALSE(item->available()(2, true));
    EXPECT_FALSE(item->available()(1, false));
    EXPECT_EQ(banner()->textField()->stringValue(),
              kClock + ns::str::formatv(KXBundleHelper::localizedString(KLChatTopBanner::kMessagesRemovedKey),
                               KXBundleHelper::localizedString("LN_24_Hours_33477")) +
                  "  ");
    // The storage warning shows on every tab and form.
    bar()->closeGlobarNotifyBarWithType(KLChatTopBanner::kTypeTimedChat);
    becomeKey(1);
    ASSERT_NE(banner()->bannerItem(), nullptr);
    EXPECT_TRUE(banner()->bannerItem()->available()(1, true));
}

TEST_F(GlobalNotifyBarTest, ABannerItemWithoutHeightTakesItsViewsHeight)
{
    auto item = KLBannerItem::itemWithContentView(ns::make<ns::View>(ns::Rect(0, 0, 100, 36.6)), 3);
    EXPECT_EQ(item->height(), 36);
    item->setHeight(20);
    EXPECT_EQ(item->height(), 20);
    EXPECT_EQ(item->description(), "KLBannerItem with priority:3");
}

TEST_F(GlobalNotifyBarTest, ClicksOnTheBannersLinkedWordsOpenThroughTheGuardedOpener)
{
    ns::Workspace::shared().resetForTesting();
    auto text = ns::AttributedString::create("Low space: read more here or open settings now, docs");
    const std::string whole = text->string();
    const auto linkWords = [&](const std::string& words, const std::string& link) {
        text->addAttribute(KLChatTopBannerTextField::kLinkAttribute, ns::Value(link), ns::str::rangeOf(whole, words));
    };
    linkWords("read more", "https://help.corvane.example/storage");
    linkWords("open settings", "file:///etc/passwd");
    linkWords("now", "");
    linkWords("here", "corvane-app://run");
    linkWords("docs", "javascript:alert(1)");
    bar()->showGlobalNotifyBarWithContent(text);
    runUntilIdle();
    auto* field = dynamic_cast<KLChatTopBannerTextField*>(banner()->textField());
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->stringValue(), whole);
    // A click at the middle of a word, in the field's coordinates.
    const auto clickOn = [&](const std::string& words) {
        const ns::Range range = ns::str::rangeOf(whole, words);
        ns::TextLayout::Options options;
        options.width = field->bounds().size.width;
        const ns::TextLayout layout(*field->attributedStringValue(), options);
        const ns::Rect box = layout.rectForRange(range);
        const ns::Point inText(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        const ns::Point local(inText.x, field->isFlipped() ? inText.y : field->bounds().size.height - inText.y);
        EXPECT_EQ(field->linkAtPoint(local), text->attributeAt(KLChatTopBannerTextField::kLinkAttribute, range.location).toString());
        auto down = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, field->convertPointToView(local, nullptr), field->window());
        field->mouseDown(*down);
    };
    const auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_NE(recorder, nullptr);
    clickOn("Low space");
    clickOn("now");
    EXPECT_TRUE(recorder->openedURLs().empty());
    // Only the web address opens: a file, a custom scheme or a script from
    // outside never does.
    clickOn("read more");
    clickOn("open settings");
    clickOn("here");
    clickOn("docs");
    EXPECT_EQ(recorder->openedURLs(), std::vector<std::string>{"https://help.corvane.example/storage"});
    EXPECT_TRUE(recorder->openedFiles().empty());
    // Past the end of the text: no word.
    EXPECT_EQ(field->linkAtPoint(ns::Point(field->bounds().size.width - 0.5, field->bounds().size.height / 2)), "");
    ns::Workspace::shared().resetForTesting();
}

TEST_F(GlobalNotifyBarTest, TheRemovedMessagesNoticeNamesTheRetentionAndLinksLearnMore)
{
    retention(0, 1, 0);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ASSERT_NE(messenger, nullptr);
    const std::string period = messenger->localStorageTimeString();
    ASSERT_FALSE(period.empty());
    auto banner = ns::make<KLNotifyBanner>(ns::Rect(0, 0, 400, 40));
    banner->viewWillLoad();
    const std::string body = ns::str::formatv(KXBundleHelper::localizedString("LN_Msg_Removed_%@_33477"), period);
    const std::string learn = KXBundleHelper::localizedString("LN_Msg_Learn_More_33477");
    const std::string gold = ns::Color::srgb(222 / 255.0, 170 / 255.0, 0)->hexString();
    struct Case {
        unsigned long kind;
        const char* trailing;
    };
    for (const Case c : {Case{10, "  "}, Case{11, "    "}}) {
        SCOPED_TRACE(c.kind);
        banner->setNotifyType(c.kind);
        ASSERT_NE(banner->content(), nullptr);
        // The clock image, then the notice and its trailing blanks.
        const std::string text = banner->content()->string();
        EXPECT_TRUE(text.ends_with(body + c.trailing)) << text;
        EXPECT_EQ(banner->content()->length(), 1 + body.size() + std::string(c.trailing).size());
        const size_t link = 1 + ns::str::rangeOf(body, learn).location;
        auto colour = banner->content()->attributeAt(ns::ForegroundColorAttributeName, link).objectAs<ns::Color>();
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour->hexString(), gold);
        EXPECT_EQ(banner->content()->attributeAt(KLNotifyBanner::kURLAttributeName, link), ns::Value(std::string()));
        EXPECT_GT(banner->viewHeightConstraint()->constant(), 0);
    }
    banner->cleanUp();
}

TEST_F(GlobalNotifyBarTest, ABannerItemsViewIsPutInTheUsersLanguage)
{
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 300, 40));
    auto label = ns::TextField::labelWithString("LN_SignOut_NewIM");
    view->addSubview(label);
    auto item = KLBannerItem::itemWithContentView(view, 10);
    EXPECT_EQ(label->stringValue(), KXBundleHelper::localizedString("LN_SignOut_NewIM"));
    auto other = ns::make<ns::View>(ns::Rect(0, 0, 300, 40));
    auto button = ns::Button::buttonWithTitle("LN_Try_Again_33447");
    other->addSubview(button);
    item->setContentView(other);
    EXPECT_EQ(button->title(), KXBundleHelper::localizedString("LN_Try_Again_33447"));
    EXPECT_EQ(item->contentView(), other.get());
}

} // namespace
} // namespace ptuitest
