// Pinning a participant from the large video's menu: the core is told, the
// large video shows the pinned participant, the recording's content is reset
// and the action logged; pinning twice, unpinning alone in the meeting and
// pinning somebody who cannot be shown change nothing in the core.
#include "conf_ui_module/video/VideoFixture.h"

#include "video/KLPinVideoMgr.h"

namespace confuitest {
namespace activepin {

class ActiveSpeakerPinTest : public VideoTest {
protected:
    // The pin commands the core received, as "pin:user".
    std::vector<std::string> pins()
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxVideoAPI", 1, 3))
            out.push_back(call.arguments.at(0).toString() + ":" + call.arguments.at(1).toString());
        return out;
    }
    size_t loggedActions()
    {
        size_t count = 0;
        for (const auto& call : calls()) {
            if (call.name == "LogClientAction")
                ++count;
        }
        return count;
    }
    KLPinVideoMgr* pinMgr() const { return registry() ? registry()->pinVideoMgr() : nullptr; }
};

TEST_F(ActiveSpeakerPinTest, PinningShowsTheParticipantLargeUntilUnpinned)
{
    startReadyMeeting();
    speaker(kAnn);
    ASSERT_EQ(activeFrame()->getDisplayingUserID(), kAnn);
    clearCalls();
    activeFrame()->onLockVideoByUserId(kBob);
    EXPECT_EQ(pins(), (std::vector<std::string>{"1:9"}));
    EXPECT_TRUE(pinMgr()->isSelectedUser(kBob));
    // The core reports the window's new active video a moment later.
    runFor(0.2);
    EXPECT_EQ(activeFrame()->getDisplayingUserID(), kBob);
    EXPECT_EQ(loggedActions(), 1u);
    // Already pinned: nothing more.
    activeFrame()->onLockVideoByUserId(kBob);
    EXPECT_EQ(pins().size(), 1u);
    EXPECT_EQ(loggedActions(), 1u);

    pinMgr()->showUnlockBtnOnMainWnd(true);
    activeFrame()->onUnlockVideoByUserId(kBob);
    EXPECT_EQ(pins(), (std::vector<std::string>{"1:9", "0:0"}));
    EXPECT_FALSE(pinMgr()->isSelectedUser(kBob));
    EXPECT_FALSE(pinMgr()->isUnlockBtnShownOnMainWnd());
    EXPECT_EQ(loggedActions(), 2u);
}

TEST_F(ActiveSpeakerPinTest, NothingReachesTheCoreForWhoCannotBePinnedOrWhenAlone)
{
    startReadyMeeting();
    speaker(kAnn);
    setVideo(kBob, false);
    conf().user(kAnn)->set(28, 1);
    clearCalls();
    activeFrame()->onLockVideoByUserId(kBob);
    activeFrame()->onLockVideoByUserId(kAnn);
    activeFrame()->onLockVideoByUserId(42);
    EXPECT_TRUE(pins().empty());
    EXPECT_EQ(activeFrame()->getDisplayingUserID(), kAnn);

    // Alone in the meeting, unpinning only records the action.
    core().setAnswer("IRnxConfMgrAPI", 0, 90, 1);
    activeFrame()->onUnlockVideoByUserId(kAnn);
    EXPECT_TRUE(pins().empty());
    EXPECT_EQ(loggedActions(), 4u);
}

} // namespace activepin
} // namespace confuitest
