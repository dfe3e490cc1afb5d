// The small video parts through a ready meeting on the simulated core: the
// "Talking: " tip, the bandwidth record the main-window module asks for,
// and the minimal window's video container, which starts its video once
// per show.

#include "conf_ui_module/video/VideoFixture.h"

#include "video/KLConfActiveSpeakerTipView.h"
#include "video/KLConfMinimalVideoMgr.h"
#include "video/KLConfRenderViewInfoTipItem.h"
#include "video/KLConfRenderViewInfoTipView.h"
#include "video/KLConfSmallVideoContainer.h"

#include "KCommonUI/KLBandWidthInfo.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/AttributedString.h"
#include "ns/NotificationCenter.h"
#include "ns/Value.h"

#include <gtest/gtest.h>

#include <vector>

namespace confuitest {
namespace {

class SmallVideoPartsTest : public VideoTest {
protected:
    size_t showCalls() { return callCount(50) + callCount(51) + callCount(52); }
    void speakerNamed(const std::string& name) { core().setAnswer("IRnxConfMgrAPI", 0, 21, ns::Value(name)); }
    KLConfSmallVideoContainer* container() const { return main()->minimalVideoMgr()->videoView(); }
};

TEST_F(SmallVideoPartsTest, TheTalkingTipNamesTheSpeakerTruncatedInTheMiddle)
{
    startReadyMeeting();
    auto tip = ns::make<KLConfActiveSpeakerTipView>(ns::Rect(60, 0, 187, 40));
    speakerNamed("");
    tip->updateSpeakerName();
    EXPECT_EQ(tip->speakerName(), "Talking: ");

    speakerNamed("Ann");
    tip->updateSpeakerName();
    EXPECT_EQ(tip->speakerName(), "Talking: Ann");
    // Nobody named again: the prefix alone.
    speakerNamed("");
    tip->updateSpeakerName();
    EXPECT_EQ(tip->speakerName(), "Talking: ");

    // A long name loses its middle, keeping who it starts and ends with.
    const auto it = tip->attributes().find(ns::ParagraphStyleAttributeName);
    ASSERT_NE(it, tip->attributes().end());
    auto paragraph = it->second.objectAs<ns::ParagraphStyle>();
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->lineBreakMode, ns::LineBreakMode::TruncatingMiddle);
    EXPECT_EQ(paragraph->alignment, ns::TextAlignment::Left);
    tip->cleanup();
    EXPECT_TRUE(tip->attributes().empty());
}

TEST_F(SmallVideoPartsTest, TheBandwidthRecordIsAllZeroWithoutALimitAndInCoreOrderWithOne)
{
    startReadyMeeting();
    auto meeting = KLUIInterfaceBridge::sharedBridge()->klpMTData();
    ASSERT_TRUE(meeting);
    auto none = meeting->getEventValueForType(3, 38).objectAs<KLBandWidthInfo>();
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->isEnableBandWidthLimit());
    EXPECT_EQ(none->bandWidthLimitUp(), 0);
    EXPECT_EQ(none->bandWidthLimitDown(), 0);
    EXPECT_FALSE(none->isLimitSendVideo());
    EXPECT_FALSE(none->isLimitReceiveVideo());

    core().setAnswer("IRnxConfStatus", 0, 59, 1);
    fire("bandwidth", {"1", "0", "256", "2048"});
    auto limited = meeting->getEventValueForType(3, 38).objectAs<KLBandWidthInfo>();
    ASSERT_NE(limited, nullptr);
    EXPECT_TRUE(limited->isEnableBandWidthLimit());
    EXPECT_EQ(limited->bandWidthLimitUp(), 256);
    EXPECT_EQ(limited->bandWidthLimitDown(), 2048);
    EXPECT_TRUE(limited->isLimitSendVideo());
    EXPECT_FALSE(limited->isLimitReceiveVideo());
}

TEST_F(SmallVideoPartsTest, TheContainerStartsItsVideoOncePerShow)
{
    startReadyMeeting();
    speaker(kAnn);
    KLConfSmallVideoContainer* video = container();
    ASSERT_NE(video, nullptr);
    // Hiding before any show does nothing.
    const size_t calls = core().recorder().calls().size();
    video->hideMinimalVideo();
    EXPECT_EQ(core().recorder().calls().size(), calls);
    EXPECT_EQ(video->userID(), 0u);

    const size_t shows = showCalls();
    video->showMinimalVideo();
    EXPECT_TRUE(video->isShowingActiveVideo());
    EXPECT_FALSE(video->isHidden());
    EXPECT_EQ(video->userID(), kAnn);
    EXPECT_GT(showCalls(), shows);
    const size_t once = showCalls();
    video->showMinimalVideo();
    EXPECT_EQ(showCalls(), once);

    // A resize keeps the item at the container's full size.
    video->setFrame(ns::Rect(1, 1, 300, 170));
    EXPECT_EQ(video->videoItem()->frame(), ns::Rect(0, 0, 300, 170));

    // Bob's audio status leaves Ann's video alone; hers refreshes it.
    auto audioStatus = [](uint32_t user) {
        ns::NotificationCenter::defaultCenter().postNotificationName(
            "Noti_User_AudioStatus", nullptr, ns::Dict{{"param", ns::Value(int64_t(user))}});
    };
    // The renderer lays the name and mute marks out anew on each update.
    KLConfRenderViewInfoTipView* marks = video->videoItem()->infoView();
    ASSERT_NE(marks, nullptr);
    setAudio(kAnn, 1, true);
    audioStatus(kAnn);
    ASSERT_FALSE(marks->infoContents().empty());
    const std::vector<ns::Ref<KLConfRenderViewInfoTipItem>> before = marks->infoContents();
    audioStatus(kBob);
    EXPECT_EQ(marks->infoContents(), before);
    audioStatus(kAnn);
    EXPECT_NE(marks->infoContents(), before);

    video->hideMinimalVideo();
    EXPECT_FALSE(video->isShowingActiveVideo());
    EXPECT_TRUE(video->isHidden());
    EXPECT_EQ(video->userID(), 0u);
}

} // namespace
} // namespace confuitest
