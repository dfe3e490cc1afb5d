// The notify-icon manager: "connecting" starts its icon timer, which steps
// through the icon list every 0.16 s and stops itself when the list is empty.
#include "frame/CNotifyIconMgr.h"
#include "frame/CNotificationRegistry.h"

#include "support/VirtualTime.h"

#include <memory>

namespace {

class CNotifyIconMgrTest : public testsupport::VirtualTimeTest {
protected:
    void connecting(int32_t value = 0, uint32_t id = CNotifyIconMgr::kConnectingNotificationId)
    {
        mgr_->OnNotification(id, &value, 0);
    }

    std::unique_ptr<CNotifyIconMgr> mgr_ = std::make_unique<CNotifyIconMgr>();
};

TEST_F(CNotifyIconMgrTest, StartsEmptyAndSubscribesToNothing)
{
    CNotificationRegistry::GetInstance().ResetForTesting();
    mgr_->RegisterHandler();
    EXPECT_TRUE(mgr_->GetIconList().empty());
    EXPECT_EQ(mgr_->GetCurrentIcon(), 0u);
    EXPECT_TRUE(mgr_->GetStatusText().empty());
    EXPECT_FALSE(mgr_->IsTimerRunning());
    EXPECT_EQ(CNotificationRegistry::GetInstance().GetListCount(), 0u);
}

TEST_F(CNotifyIconMgrTest, OnlyConnectingWithZeroStartsTheTimer)
{
    struct Case {
        uint32_t id;
        int32_t value;
        bool nullValue;
    };
    for (const Case& c : {Case{4, 1, false}, Case{4, -1, false}, Case{4, 0, true}, Case{3, 0, false},
                          Case{5, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.value << "/" << c.nullValue);
        int32_t value = c.value;
        mgr_->OnNotification(c.id, c.nullValue ? nullptr : &value, 0);
        EXPECT_FALSE(mgr_->IsTimerRunning());
        EXPECT_TRUE(mgr_->GetStatusText().empty());
    }
    connecting();
    EXPECT_TRUE(mgr_->IsTimerRunning());
    EXPECT_EQ(mgr_->GetStatusText(), "Corvane - Connecting...");
}

TEST_F(CNotifyIconMgrTest, ConnectingEmptiesTheListAndAnEmptyListStopsTheTimerAtItsFirstFiring)
{
    mgr_->SetIconList({1, 2});
    connecting();
    EXPECT_TRUE(mgr_->GetIconList().empty());
    runFor(0.15);
    EXPECT_TRUE(mgr_->IsTimerRunning());
    runFor(0.01);
    EXPECT_FALSE(mgr_->IsTimerRunning());
    EXPECT_EQ(mgr_->GetCurrentIcon(), 0u);
}

TEST_F(CNotifyIconMgrTest, TimerStepsThroughTheListAndWraps)
{
    connecting();
    mgr_->SetIconList({30, 50, 70});
    const uint32_t expected[] = {30, 50, 70, 30, 50};
    for (uint32_t icon : expected) {
        runFor(CNotifyIconMgr::kIconInterval);
        EXPECT_EQ(mgr_->GetCurrentIcon(), icon);
    }
    // An icon that left the list restarts the walk at the first one.
    mgr_->SetIconList({80, 90});
    runFor(CNotifyIconMgr::kIconInterval);
    EXPECT_EQ(mgr_->GetCurrentIcon(), 80u);
    // It keeps running in the common modes, a modal panel included.
    runFor(CNotifyIconMgr::kIconInterval, ns::RunLoopMode::ModalPanel);
    EXPECT_EQ(mgr_->GetCurrentIcon(), 90u);
}

TEST_F(CNotifyIconMgrTest, ConnectingAgainRestartsTheTimer)
{
    connecting();
    mgr_->SetIconList({1, 2});
    runFor(0.1);
    connecting();
    EXPECT_TRUE(mgr_->GetIconList().empty());
    mgr_->SetIconList({1, 2});
    // The new timer first fires 0.16 s after the restart, not at 0.16 s.
    runFor(0.1);
    EXPECT_EQ(mgr_->GetCurrentIcon(), 0u);
    runFor(0.07);
    EXPECT_EQ(mgr_->GetCurrentIcon(), 1u);
}

TEST_F(CNotifyIconMgrTest, DestructionStopsTheTimer)
{
    connecting();
    mgr_->SetIconList({1});
    mgr_.reset();
    runFor(1);
    EXPECT_EQ(loop().scheduledCount(), 0u);
}

} // namespace
