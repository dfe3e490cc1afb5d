// The facade's commands through the module: settings pages by type, chat
// sessions only while signed in, the search jump that waits for the main
// window to expand, and phone calls by number.
#include "pt_ui_module/LoaderFixture.h"

#include "frame/KLPTUIApi.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "phone/KLCallMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "settings/KLSettingMgr.h"

#include "ns/NotificationCenter.h"

namespace ptuitest {
namespace {

class KLPTUIApiTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
        token_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            "", nullptr, [this](const ns::Notification& notification) {
                const std::string& name = notification.name();
                if (name == kIM_OpenChatSession || name == kIM_OpenChatSessionInfo || name == kIM_SearchChatSession ||
                    name == kNoti_PT_Dial_In_Meeting)
                    posted_.push_back(name + " " + ns::Value(notification.userInfo()).description());
            });
    }
    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(token_.get());
        LoaderTest::TearDown();
    }

    ns::Ref<ns::Object> token_;
    std::vector<std::string> posted_;
};

TEST_F(KLPTUIApiTest, SettingTypesOpenTheirPagesAndOthersTheGeneralPage)
{
    const std::pair<int, const char*> cases[] = {
        {0, KLPTUIApi::kKLSettingItemIdentifierGeneral},  {1, KLPTUIApi::kKLSettingItemIdentifierAudio},
        {7, KLPTUIApi::kKLSettingItemIdentifierVirtual},  {9, KLPTUIApi::kKLSettingItemIdentifierAccessibility},
        {10, KLPTUIApi::kKLSettingItemIdentifierGeneral}, {-3, KLPTUIApi::kKLSettingItemIdentifierGeneral},
    };
    for (const auto& [type, page] : cases) {
        SCOPED_TRACE(type);
        KLPTUIApi::showSettingWithType(type);
        EXPECT_EQ(ui()->settingMgr()->selectedIdentifier(), page);
        EXPECT_TRUE(ui()->settingMgr()->window()->isVisible());
    }
    KLPTUIApi::closeSetting();
    EXPECT_FALSE(ui()->settingMgr()->window()->isVisible());
}

TEST_F(KLPTUIApiTest, ChatSessionsOpenOnlyForASignedInUserAndANonEmptyId)
{
    KLPTUIApi::startChatBySessionId("s1");
    KLPTUIApi::openChatInfoBySessionId("s1");
    EXPECT_TRUE(posted_.empty());
    ui()->didLogin();
    KLPTUIApi::startChatBySessionId("");
    KLPTUIApi::startChatByChannelId("");
    EXPECT_TRUE(posted_.empty());
    KLPTUIApi::startChatByChannelId("channel-7");
    KLPTUIApi::openChatInfoBySessionId("s1");
    EXPECT_EQ(posted_, (std::vector<std::string>{"kIM_OpenChatSession {sessionID = \"channel-7\"}",
                                                 "kIM_OpenChatSession {sessionID = \"s1\"}",
                                                 "kIM_OpenChatSessionInfo {sessionID = \"s1\"}"}));
    EXPECT_TRUE(KLPTUIApi::isAtChatTab());
}

TEST_F(KLPTUIApiTest, TheSearchJumpWaitsHalfASecondWhenTheMainWindowMustExpand)
{
    ui()->didLogin();
    KLMasterWindow* window = KLPTMainWindowMgr::sharedMgr()->masterWindow();
    ASSERT_NE(window, nullptr);
    KLPTUIApi::jumpToChatBySessionId("s2", "m1", ns::Value("hit"));
    ASSERT_EQ(posted_.size(), 1u);
    EXPECT_EQ(posted_[0], "kIM_SearchChatSession {msgID = \"m1\"; searchedItemInfo = \"hit\"; sessionID = \"s2\"}");

    posted_.clear();
    window->setCompressed(true);
    ASSERT_TRUE(window->isCompressed());
    KLPTUIApi::jumpToChatBySessionId("s2", "m1", ns::Value("hit"));
    EXPECT_TRUE(posted_.empty());
    runFor(0.49);
    EXPECT_TRUE(posted_.empty());
    runFor(0.01);
    EXPECT_EQ(posted_.size(), 1u);
    EXPECT_FALSE(window->isCompressed());
}

TEST_F(KLPTUIApiTest, APhoneNumberIsDialledUnlessItsCallIsOnAlready)
{
    KLPTUIApi::startSipCallBySipnumber("");
    EXPECT_TRUE(posted_.empty());
    KLPTUIApi::startSipCallBySipnumber("+1 555 0100");
    EXPECT_EQ(posted_, (std::vector<std::string>{
                           "kNoti_PT_Dial_In_Meeting {lparam = \"SIP_CALL_BUTTON\"; wparam = \"+1 555 0100\"}"}));
    KLSIPCallHelper* sip = loader()->sipCallHelper();
    sip->setInSIPCall(true);
    sip->setActiveCallNumber("+1 555 0100");
    posted_.clear();
    KLPTUIApi::startSipCallBySipnumber("+1 555 0100");
    EXPECT_TRUE(posted_.empty());
    EXPECT_TRUE(sip->callUIMgr()->isDialPanelShown());
}

} // namespace
} // namespace ptuitest
