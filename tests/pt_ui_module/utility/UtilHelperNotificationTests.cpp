// The utility helper's notices: queued posts that coalesce on name and
// sender, the immediate notices to the meeting module, and the audio tip
// handed over the bridge.
#include "pt_ui_module/utility/UtilHelperFixture.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/CVPTDirectShare.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"

#include <vector>

namespace ptuitest {
namespace {

// Every notification of one name, as observers receive it.
class UtilNoticeSpy {
public:
    explicit UtilNoticeSpy(const std::string& name)
    {
        token_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, [this](const ns::Notification& n) { received.push_back(n.userInfo()); });
    }
    ~UtilNoticeSpy() { ns::NotificationCenter::defaultCenter().removeObserver(token_.get()); }

    std::vector<ns::Dict> received;

private:
    ns::Ref<ns::Object> token_;
};

// The meeting module's data object on the bridge.
class UtilMeetingDataSpy : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    struct Event {
        int type;
        int subType;
        ns::Value param;
    };
    void eventChangedWithType(int type, int subType, const ns::Value& param) override
    {
        events.push_back({type, subType, param});
    }
    ns::Value getEventValueForType(int, int) override { return {}; }

    std::vector<Event> events;
};

class UtilHelperNotificationTest : public UtilHelperTest {
protected:
    void TearDown() override
    {
        KLUIInterfaceBridge::sharedBridge()->resetForTesting();
        UtilHelperTest::TearDown();
    }
};

TEST_F(UtilHelperNotificationTest, TwoPostsInOnePassAreDeliveredOnceAfterTheCall)
{
    UtilNoticeSpy spy("Noti_Test");
    helper().postMessage("Noti_Test", ns::Dict{{"n", 1}});
    helper().postMessage("Noti_Test", ns::Dict{{"n", 2}});
    EXPECT_TRUE(spy.received.empty());
    runUntilIdle();
    ASSERT_EQ(spy.received.size(), 1u);
    // The later post takes the place of the earlier one.
    EXPECT_EQ(spy.received[0], (ns::Dict{{"n", 2}}));

    helper().postMessage("Noti_Test", {});
    runUntilIdle();
    EXPECT_EQ(spy.received.size(), 2u);
}

TEST_F(UtilHelperNotificationTest, DifferentNamesAreNotCoalesced)
{
    UtilNoticeSpy first("Noti_A");
    UtilNoticeSpy second("Noti_B");
    helper().postMessage("Noti_A", {});
    helper().postMessage("Noti_B", {});
    runUntilIdle();
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_EQ(second.received.size(), 1u);
}

TEST_F(UtilHelperNotificationTest, QueuedPostsAreDeliveredDuringModalAndTrackingLoops)
{
    UtilNoticeSpy spy("Noti_Test");
    helper().postMessage("Noti_Test", {});
    runUntilIdle(ns::RunLoopMode::ModalPanel);
    EXPECT_EQ(spy.received.size(), 1u);
    helper().postMessage("Noti_Test", {});
    runUntilIdle(ns::RunLoopMode::EventTracking);
    EXPECT_EQ(spy.received.size(), 2u);
}

TEST_F(UtilHelperNotificationTest, ProcessIdentifierGoesToTheMeetingModule)
{
    UtilNoticeSpy spy(KXPTUtilKeys::kNotiPTNotifyConferenceProcessID);
    helper().notifyConferenceAboutPTProcessID();
    runUntilIdle();
    ASSERT_EQ(spy.received.size(), 1u);
    EXPECT_EQ(ns::valueFor(spy.received[0], KXPTUtilKeys::kParamPTNotifyConferenceProcessID).toInt64(),
              ns::ProcessInfo::processInfo().processIdentifier());
}

TEST_F(UtilHelperNotificationTest, TipRequestsLeaveOutNilParts)
{
    UtilNoticeSpy spy(KXPTUtilKeys::kNotiConfPoppingUpTipRequest);
    helper().requestPoppingUpTipName(std::string("Tip"), std::string("Hello"), 3);
    runUntilIdle();
    helper().requestPoppingUpTipName(std::nullopt, std::nullopt, 0);
    runUntilIdle();
    ASSERT_EQ(spy.received.size(), 2u);
    EXPECT_EQ(spy.received[0], (ns::Dict{{KXPTUtilKeys::kParamConfPoppingUpTipName, "Tip"},
                                         {KXPTUtilKeys::kParamConfPoppingUpTipMessage, "Hello"},
                                         {KXPTUtilKeys::kParamConfPoppingUpTipType, 3}}));
    EXPECT_EQ(spy.received[1], (ns::Dict{{KXPTUtilKeys::kParamConfPoppingUpTipType, 0}}));
}

TEST_F(UtilHelperNotificationTest, LeavingBeforeQuitAsksWithoutConfirmationAtOnce)
{
    UtilNoticeSpy spy(KXPTUtilKeys::kNotiPTAskConfToLeaveBeforeTerm);
    helper().forceConferenceQuiteBeforePTQuitting();
    ASSERT_EQ(spy.received.size(), 1u);
    EXPECT_EQ(spy.received[0], (ns::Dict{{KXPTUtilKeys::kParamPTAskConfForLeaveNeedConfirm, false}}));
}

TEST_F(UtilHelperNotificationTest, ForcedLeaveCancelsARoomShareFirst)
{
    start();
    struct Row {
        int32_t status;
        size_t cancels;
    };
    for (const Row& row : {Row{21, 1u}, Row{1, 1u}, Row{50, 0u}, Row{0, 0u}}) {
        SCOPED_TRACE(row.status);
        core().recorder().clear();
        core().setAnswer("ICVPTAppAPI", 3, 40, ns::Value(row.status));
        size_t cancelsWhenPosted = 99;
        UtilNoticeSpy spy(KXPTUtilKeys::kNotiPTForceToLeaveCurConf);
        auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
            KXPTUtilKeys::kNotiPTForceToLeaveCurConf, nullptr,
            [&](const ns::Notification&) { cancelsWhenPosted = coreCalls("ICVPTAppAPI", 3, 39); });
        helper().forceLeavingCurrentConference();
        ns::NotificationCenter::defaultCenter().removeObserver(token.get());
        EXPECT_EQ(spy.received.size(), 1u);
        EXPECT_EQ(cancelsWhenPosted, row.cancels);
        if (row.cancels) {
            EXPECT_EQ(lastArguments("ICVPTAppAPI", 3, 39),
                      (ns::Array{kCVPTDirectShareCancel, "", int64_t{0}, 0, 1}));
        }
    }
}

TEST_F(UtilHelperNotificationTest, AudioTipsGoToTheMeetingModuleOverTheBridge)
{
    // Without the meeting module nothing happens.
    helper().requestPoppingUpTipForAudio("Unmute?", 4);

    auto meeting = ns::make<UtilMeetingDataSpy>();
    KLUIInterfaceBridge::sharedBridge()->setKlpMTData(meeting);
    helper().requestPoppingUpTipForAudio("", 4);
    helper().requestPoppingUpTipForAudio("Unmute?", 4);
    ASSERT_EQ(meeting->events.size(), 1u);
    EXPECT_EQ(meeting->events[0].type, 2);
    EXPECT_EQ(meeting->events[0].subType, 2);
    EXPECT_EQ(meeting->events[0].param, ns::Value(ns::Dict{{KXPTUtilKeys::kParamConfPoppingUpTipMessage, "Unmute?"},
                                                           {KXPTUtilKeys::kParamConfPoppingUpTipType, 4u}}));
}

TEST_F(UtilHelperNotificationTest, PopUpWindowsFloatAtLevel27)
{
    EXPECT_TRUE(helper().isOwnFullScreenMode());
    EXPECT_EQ(helper().getPopUpWindowLevel(), 27);
}

} // namespace
} // namespace ptuitest
