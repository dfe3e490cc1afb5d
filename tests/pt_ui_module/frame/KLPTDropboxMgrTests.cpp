// Deep links as the core delivers them (the app sink's deep-link event):
// what a link may open, what it cannot, and the prompts and sheet the user
// sees, through the real sign-in and main windows.
#include "pt_ui_module/LoaderFixture.h"

#include "chats/KLChatsMgr.h"
#include "contacts/KLContactsMgr.h"
#include "frame/KLPTDropboxMgr.h"
#include "frame/KXDeeplinkAlertHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/AppSinkRecords.h"
#include "core/ICVPTAppSink.h"
#include "ns/Alert.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/ModalResponder.h"
#include "ns/String.h"

namespace ptuitest {
namespace {

struct LinkRecord {
    int32_t event = 1;
    std::string email = "bob@example.com";
    int32_t snsType = 100;
    std::string session = "s-1";
    std::string target = "ann@example.com";
    std::string uid = "demo.user@corvane.example";
};

// An alert that asked "the user" for an answer: its title, informative
// text and the window it was attached to (null: shown on its own).
struct AskedAlert {
    std::string message;
    std::string info;
    ns::Window* parent = nullptr;
};

class DeepLinkTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        responder_.emplace([this](const ns::ModalRequest& request) -> std::optional<int64_t> {
            if (request.alert)
                asked_.push_back({request.alert->messageText(), request.alert->informativeText(), request.parentWindow});
            return ns::ModalResponse::FirstButton;
        });
    }
    void TearDown() override
    {
        responder_.reset();
        KLNewCommonAPI::setIMEnableForTesting(std::nullopt);
        LoaderTest::TearDown();
    }

    void startSignedIn()
    {
        start();
        runFor(0);
        ASSERT_TRUE(ui()->isLogin());
    }
    // The core's deep-link event, then the pass that attaches sheets.
    void link(const LinkRecord& r)
    {
        DataLunchRequest_s record;
        record.strEmail = r.email.c_str();
        record.nSnsType = r.snsType;
        record.strSessionID = r.session.c_str();
        record.strTargetEmail = r.target.c_str();
        record.strUserID = r.uid.c_str();
        ASSERT_NE(core().appSink(), nullptr);
        core().appSink()->OnDeepLinkRequest(r.event, record);
        runFor(0);
    }
    // How many open-failed notices were shown, and on which window the last.
    size_t failedNotices(ns::Window** lastParent = nullptr) const
    {
        size_t count = 0;
        for (const auto& alert : asked_) {
            if (alert.message != KXBundleHelper::localizedString(KXDeeplinkAlertHelper::kOpenFailedTitleKey))
                continue;
            EXPECT_EQ(alert.info, KXBundleHelper::localizedString(KXDeeplinkAlertHelper::kOpenFailedInfoKey));
            ++count;
            if (lastParent)
                *lastParent = alert.parent;
        }
        return count;
    }
    static KLInvisiblePlainWindow* mainWindow()
    {
        KLPTMainWindowMgr* mgr = ui() ? ui()->ptMainWindowMgr() : nullptr;
        return dynamic_cast<KLInvisiblePlainWindow*>(mgr ? mgr->window() : nullptr);
    }

    std::vector<AskedAlert> asked_;
    std::optional<ns::ModalResponder::Scope> responder_;
};

TEST_F(DeepLinkTest, RecordsThatCannotBeServedEndInTheOpenFailedNoticeAndChangeNothing)
{
    const std::string tooLong(KLPTDropboxMgr::kMaxIdLength + 1, 'x');
    // Characters, not bytes: 256 two-byte letters still fit.
    std::string longButFits;
    for (size_t i = 0; i < KLPTDropboxMgr::kMaxIdLength; ++i)
        longButFits += "\xC3\xA9";
    struct Case {
        const char* name;
        LinkRecord record;
        bool fails;
    };
    const Case cases[] = {
        {"unknown event", {.event = 3}, true},
        {"negative event", {.event = -1}, true},
        {"empty session", {.session = ""}, true},
        {"empty user id", {.uid = ""}, true},
        {"session too long", {.session = tooLong}, true},
        {"user id too long", {.uid = tooLong}, true},
        {"switch without an address", {.event = 2, .email = ""}, true},
        {"switch with a broken address", {.event = 2, .email = "bob@@example.com"}, true},
        {"ids at the limit", {.session = longButFits, .uid = longButFits}, false},
    };
    startSignedOut();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked_.clear();
        ui()->setDeepLinkInfo(nullptr);
        link(c.record);
        ns::Window* parent = reinterpret_cast<ns::Window*>(1);
        EXPECT_EQ(failedNotices(&parent), c.fails ? 1u : 0u);
        if (c.fails) {
            // Signed out: shown on its own, and no request waits.
            EXPECT_EQ(parent, nullptr);
            EXPECT_EQ(ui()->deepLinkInfo(), nullptr);
        } else {
            EXPECT_NE(ui()->deepLinkInfo(), nullptr);
        }
    }
}

TEST_F(DeepLinkTest, ASignInLinkFillsInOnlyAValidAddressAndFallsBackToTheDefaultPage)
{
    struct Case {
        int32_t snsType;
        std::string email;
        std::string page;
        std::string filledIn;
    };
    const Case cases[] = {
        {100, "bob@example.com", KLLoginMgr::kSignInPage, "bob@example.com"},
        // Single sign-on starts its saved sign-in (the field keeps its text).
        {101, "carol@example.com", KLLoginMgr::kLoadingPage, "bob@example.com"},
        // An unknown type is the own-account page.
        {7, "bob@example.com", KLLoginMgr::kSignInPage, "bob@example.com"},
        {-101, "bob@example.com", KLLoginMgr::kSignInPage, "bob@example.com"},
        // An invalid address fills in nothing: the field keeps what it had.
        {100, "<b>carol</b>", KLLoginMgr::kSignInPage, "bob@example.com"},
        {100, "carol@example.com\nx", KLLoginMgr::kSignInPage, "bob@example.com"},
    };
    // Signed out in the core's terms too: no sign-out runs before each page.
    core().setAnswer("ICVPTAppAPI", 1, 63, ns::Value(false));
    startSignedOut();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snsType);
        link({.event = 1, .email = c.email, .snsType = c.snsType});
        runFor(0);
        EXPECT_TRUE(windowShown(KLLoginMgr::kWindowClassName));
        EXPECT_EQ(login()->selectedPage(), c.page);
        EXPECT_EQ(login()->userNameField(), c.filledIn);
        ASSERT_NE(ui()->deepLinkInfo(), nullptr);
    }
    EXPECT_EQ(failedNotices(), 0u);
}

TEST_F(DeepLinkTest, AfterSignInTheWaitingLinkOpensItsSession)
{
    KLNewCommonAPI::setIMEnableForTesting(true);
    startSignedOut();
    link({.event = 1, .session = "s-7", .target = "ann@example.com", .uid = "Demo.User@corvane.example"});
    ui()->didLogin();
    ASSERT_NE(ui()->chatMgr(), nullptr);
    EXPECT_EQ(ui()->chatMgr()->requestedSession(), std::make_pair(std::string("s-7"), std::string("ann@example.com")));
}

TEST_F(DeepLinkTest, AnUnservableLinkWhileSignedInIsASheetOnTheMainWindow)
{
    startSignedIn();
    link({.event = 3});
    ns::Window* parent = nullptr;
    EXPECT_EQ(failedNotices(&parent), 1u);
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(parent, mainWindow());
}

TEST_F(DeepLinkTest, TheSwitchAccountPromptShowsTheAddressInBoldAsPlainText)
{
    startSignedIn();
    // Format characters in the address stay as they are.
    const std::string email = "a%d%s+b@example.com";
    link({.event = 2, .email = email, .snsType = 101});
    KLPopupAlertViewController* prompt = login()->popupAlertViewController();
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(mainWindow()->alertView(), prompt->view());
    EXPECT_EQ(prompt->titleString(), KXBundleHelper::localizedString(KXDeeplinkAlertHelper::kSwitchAccountTitleKey));
    EXPECT_EQ(prompt->confirmTitle(), KXBundleHelper::localizedString(KXDeeplinkAlertHelper::kSwitchAccountConfirmKey));

    ns::AttributedString* content = prompt->contentAttributedString();
    ASSERT_NE(content, nullptr);
    const std::string text = content->string();
    const ns::Range at = ns::str::rangeOf(text, email, ns::str::Literal);
    ASSERT_NE(at.location, ns::NotFound);
    EXPECT_EQ(text, ns::str::formatv(KXBundleHelper::localizedString(KXDeeplinkAlertHelper::kSwitchAccountInfoKey), email));
    // Bold exactly over the address, the 13 pt system font elsewhere.
    size_t index = 0;
    while (index < content->length()) {
        ns::Range run;
        auto font = content->attributeAt(ns::FontAttributeName, index, &run).objectAs<ns::Font>();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->pointSize(), 13);
        const bool inAddress = index >= at.location && index < at.location + at.length;
        EXPECT_EQ(font->isBold(), inAddress) << "at " << index;
        index = run.location + run.length;
    }

    // Confirming keeps the link for after the sign-in and fills in the address.
    ASSERT_NE(prompt->confirmButton(), nullptr);
    prompt->confirmButton()->performClick(nullptr);
    EXPECT_EQ(mainWindow() ? mainWindow()->alertView() : nullptr, nullptr);
    ASSERT_NE(ui()->deepLinkInfo(), nullptr);
    EXPECT_EQ(ui()->deepLinkInfo()->email(), email);
    // A single-sign-on account: its saved sign-in starts after the sign-out.
    runFor(0);
    EXPECT_EQ(login()->selectedPage(), KLLoginMgr::kLoadingPage);
}

TEST_F(DeepLinkTest, ThePromptsAreNotBuiltWithoutTheirValue)
{
    EXPECT_EQ(KXDeeplinkAlertHelper::createSwitchAccountDialogWithEmail(""), nullptr);
    auto join = KXDeeplinkAlertHelper::createJoinChannelDialogWithName("Design <team>");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->titleString(), "");
    EXPECT_EQ(join->confirmTitle(), KXBundleHelper::localizedString(KXDeeplinkAlertHelper::kJoinChannelConfirmKey));
    EXPECT_NE(join->contentString().find("Design <team>"), std::string::npos);
}

TEST_F(DeepLinkTest, ASessionLinkWithoutChatOpensAddContactOnlyWhenAllowed)
{
    KLNewCommonAPI::setIMEnableForTesting(true);
    startSignedIn();
    ui()->setChatMgr(nullptr);
    ASSERT_NE(ui()->contactsMgr(), nullptr);
    link({.event = 0, .target = "ann@example.com"});
    EXPECT_EQ(ui()->contactsMgr()->addContactRequest(),
              std::make_pair(std::string("ann@example.com"), std::string("s-1")));
    EXPECT_EQ(failedNotices(), 0u);

    // The messenger's policy forbids adding contacts.
    ui()->contactsMgr()->openAddContactWithEmail("", "");
    core().setAnswer("IKeloMessenger", 0, 215, ns::Value(int64_t(2)));
    link({.event = 0, .target = "ann@example.com"});
    EXPECT_EQ(ui()->contactsMgr()->addContactRequest(), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(failedNotices(), 1u);
    EXPECT_GE(core().recorder().count("IKeloMessenger", 0, 215), 1u);
}

} // namespace
} // namespace ptuitest
