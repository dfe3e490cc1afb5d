// The join dialog as the UI manager shows it: the ID check, the meetings
// joined lately, the remembered name and the choices, and what Join and
// Cancel hand to the meeting core and the meeting module.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KLPTUIMgr.h"
#include "home/KLJoinMeetingNumberTextField.h"
#include "home/KLJoinMeetingViewController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Button.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/ProcessInfo.h"
#include "ns/Window.h"
#include "simcore/SimRnxConfMgrAPI.h"

namespace ptuitest {
namespace {

class JoinMeetingModule : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    void eventChangedWithType(int type, int subType, const ns::Value&) override { events.emplace_back(type, subType); }
    ns::Value getEventValueForType(int, int) override { return {}; }
    std::vector<std::pair<int, int>> events;
};

class JoinMeetingViewTest : public MeetingTest {
protected:
    static constexpr const char* kConf = "IRnxConfMgrAPI";

    void SetUp() override
    {
        MeetingTest::SetUp();
        meeting_ = ns::make<JoinMeetingModule>();
        KLUIInterfaceBridge::sharedBridge()->setKlpMTData(meeting_);
    }
    void TearDown() override
    {
        KLUIInterfaceBridge::sharedBridge()->setKlpMTData(nullptr);
        meeting_.reset();
        MeetingTest::TearDown();
    }
    KLJoinMeetingViewController* join() { return KLPTUIMgr::UIMgr()->joinMeetingViewController(); }
    void show()
    {
        KLPTUIMgr::UIMgr()->showJoinMeeting();
        ASSERT_NE(join()->view()->window(), nullptr);
    }
    std::vector<simcore::RecordedCall> conf(int slot) { return callsTo(kConf, 0, slot); }

    ns::Ref<JoinMeetingModule> meeting_;
};

TEST(KLJoinMeetingIdCheckTest, NumbersNeedNineDigitsAndLinkNamesFiveToForty)
{
    const std::pair<std::string, bool> cases[] = {
        {"", false},           {"   ", false},          {"12345678", false},
        {"123456789", true},   {"123 456 789", true},   {"123-456-789", true},
        {"abcd", false},       {"abcde", true},         {std::string(40, 'a'), true},
        {std::string(41, 'a'), false},                  {"a b c d e", true},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(KLJoinMeetingViewController::isKeloIDValid(text), valid) << text;
    EXPECT_EQ(KLJoinMeetingViewController::joinIDFromText("123-456-789"), "123456789");
    EXPECT_EQ(KLJoinMeetingViewController::joinIDFromText("my room-1 x"), "myroom-1x");
}

TEST_F(JoinMeetingViewTest, HistoryIsDeduplicatedFormattedAndNamed)
{
    signIn();
    core().confApp().joinHistory() = {{"845123456", ""}, {"845123456", "Dup"}, {"", "Skipped"},
                                      {"ann.room", ""}, {"81234567890", "Design review"}};
    show();
    const auto& entries = join()->historyMeetingListArray();
    for (const auto& entry : entries)
        SCOPED_TRACE(entry.meetingID + " / " + entry.meetingTopic);
    std::string listed;
    for (const auto& entry : entries)
        listed += "[" + entry.meetingID + "|" + entry.meetingTopic + "]";
    ASSERT_EQ(entries.size(), 3u) << listed;
    EXPECT_EQ(entries[0].meetingID, "845-123-456");
    EXPECT_EQ(entries[0].meetingTopic, "Kelo Meeting");
    EXPECT_EQ(entries[1].meetingID, "ann.room");
    EXPECT_EQ(entries[1].meetingTopic, "");
    EXPECT_EQ(entries[2].meetingID, "812-3456-7890");
    EXPECT_FALSE(join()->historyMeetingListButton()->isHidden());

    // A pick fills the ID; Clear History empties the list.
    auto previous = ns::ModalResponder::set(ns::ModalResponder::always(ns::ModalResponder::kNoItem));
    join()->onHistoryMeetingListButtonClicked();
    ns::ModalResponder::set(previous);
    ASSERT_NE(join()->historyListMenu(), nullptr);
    EXPECT_EQ(join()->historyListMenu()->numberOfItems(), 4);
    join()->onMenuAction(join()->historyListMenu()->itemAtIndex(1));
    EXPECT_EQ(join()->meetingIdTextField()->stringValue(), "ann.room");
    join()->onCleanHistory();
    EXPECT_EQ(conf(227).size(), 1u);
    EXPECT_TRUE(join()->historyListMenu() && join()->historyMeetingListArray().empty());
    EXPECT_TRUE(join()->historyMeetingListButton()->isHidden());
}

TEST_F(JoinMeetingViewTest, JoinHandsTheDigitsNameAndChoicesToTheMeetingCore)
{
    signIn();
    show();
    join()->meetingIdTextField()->setStringValue("845-123-456");
    join()->screenNameTextField()->setStringValue("  Ann  ");
    join()->updateJoinButtonStatus();
    ASSERT_TRUE(join()->joinButton()->isEnabled());
    join()->notJoinAudioCheckBox()->setState(1);
    core().recorder().clear();
    meeting_->events.clear();
    join()->joinButton()->performClick();
    ASSERT_EQ(conf(110).size(), 1u);
    EXPECT_EQ(conf(110)[0].arguments[1].toString(), "845123456");
    EXPECT_EQ(conf(110)[0].arguments[2].toInt64(), 1);
    EXPECT_EQ(conf(110)[0].arguments[3].toInt64(), 0);
    ASSERT_EQ(conf(113).size(), 1u);
    EXPECT_EQ(conf(113)[0].arguments[1].toString(), "Ann");
    // Signed in: the box is hidden and the name is remembered.
    EXPECT_EQ(conf(118).size(), 1u);
    EXPECT_EQ(join()->view()->window(), nullptr);
    EXPECT_TRUE(meeting_->events.empty());
}

TEST_F(JoinMeetingViewTest, AJoinBlockingTextHoldsTheJoinButTheNameIsStillSet)
{
    signIn();
    core().setAnswer("IRnxConfContext", 0, 38, ns::Value("waiting"));
    show();
    join()->meetingIdTextField()->setStringValue("845123456");
    join()->screenNameTextField()->setStringValue("Ann");
    join()->updateJoinButtonStatus();
    core().recorder().clear();
    join()->onJoinConference();
    EXPECT_TRUE(conf(110).empty());
    EXPECT_EQ(conf(113).size(), 1u);
}

TEST_F(JoinMeetingViewTest, ANameOfSpacesKeepsJoinDisabledAndCancelTellsTheMeetingModule)
{
    signIn();
    show();
    join()->meetingIdTextField()->setStringValue("845123456");
    join()->screenNameTextField()->setStringValue("   ");
    join()->updateJoinButtonStatus();
    EXPECT_FALSE(join()->joinButton()->isEnabled());
    meeting_->events.clear();
    join()->cancelButton()->performClick();
    EXPECT_EQ(join()->view()->window(), nullptr);
    EXPECT_EQ(meeting_->events, (std::vector<std::pair<int, int>>{{3, 11}}));
}

TEST_F(JoinMeetingViewTest, SignedOutTheRememberBoxShowsAndUntickingForgetsTheName)
{
    signIn();
    show();
    EXPECT_TRUE(join()->rememberNameCheckBox()->isHidden());
    EXPECT_EQ(join()->audioTopLayout(), -18);
    // As a signed-out user sees it.
    KLPTUIMgr::UIMgr()->setIsLogin(false);
    join()->updateUI();
    EXPECT_FALSE(join()->rememberNameCheckBox()->isHidden());
    EXPECT_EQ(join()->audioTopLayout(), 16);
    core().recorder().clear();
    join()->rememberNameCheckBox()->performClick();
    ASSERT_EQ(conf(118).size(), 1u);
    // Nothing of the user's is stored in place of the name.
    EXPECT_EQ(conf(118)[0].arguments[0].toString(), "");
    join()->meetingIdTextField()->setStringValue("845123456");
    join()->screenNameTextField()->setStringValue("Ann");
    join()->updateJoinButtonStatus();
    core().recorder().clear();
    join()->onJoinConference();
    EXPECT_EQ(conf(113).size(), 1u);
    EXPECT_TRUE(conf(118).empty());
    join()->rememberNameCheckBox()->setState(1);
    KLPTUIMgr::UIMgr()->setIsLogin(true);
}

} // namespace
} // namespace ptuitest
