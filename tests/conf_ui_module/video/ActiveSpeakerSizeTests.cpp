// The active speaker's low-bandwidth mode: the prompt above the video names
// whose bandwidth is low (mine when my downstream is poor, else the sender's
// when its upstream is), never when I am the one shown, and goes away when
// the bandwidth recovers.
#include "conf_ui_module/video/VideoFixture.h"

#include "frame/entry/KXConfEventHandler.h"
#include "video/KXActiveVideoSizeHelper.h"
#include "video/KXConfVideoActiveFrameView.h"

namespace confuitest {
namespace activesize {

class ActiveSpeakerSizeTest : public VideoTest {
protected:
    // The user's video record with its bandwidth flags.
    void setBandwidth(uint32_t user, bool upOK, bool downOK)
    {
        ASSERT_NE(conf().user(user), nullptr);
        conf().user(user)->set(16, ns::Array{1, 1, int64_t(k720p), 3, upOK ? 1 : 0, downOK ? 1 : 0});
    }
    void bandwidthChanged() { KXConfEventHandler::notify(KXActiveVideoSizeHelper::kNotiUserBWchanged, ns::Value()); }
    KXActiveVideoSizeHelper* helper() const { return activeFrame() ? activeFrame()->sizeHelper() : nullptr; }
    std::string shownPrompt() const
    {
        KXConfVideoActiveFrameView* frame = activeFrame() ? activeFrame()->getFrameView() : nullptr;
        return frame ? frame->promptString() : std::string();
    }
};

TEST_F(ActiveSpeakerSizeTest, PromptNamesWhoseBandwidthIsLow)
{
    struct Case {
        const char* name;
        bool myDownOK;
        bool annUpOK;
        const char* prompt;
    };
    const Case cases[] = {
        {"the sender's upstream", true, false, "Ann's network bandwidth is low."},
        {"my downstream, whoever sends", false, true, "Your network bandwidth is low."},
        {"my downstream first", false, false, "Your network bandwidth is low."},
        {"both fine", true, true, ""},
    };
    startReadyMeeting();
    speaker(kAnn);
    ASSERT_NE(helper(), nullptr);
    ASSERT_EQ(activeFrame()->getDisplayingUserID(), kAnn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBandwidth(kMe, true, c.myDownOK);
        setBandwidth(kAnn, c.annUpOK, true);
        bandwidthChanged();
        EXPECT_EQ(helper()->isSmallVideoMode(), *c.prompt != 0);
        EXPECT_EQ(helper()->promptString(), c.prompt);
        EXPECT_EQ(shownPrompt(), c.prompt);
    }
}

TEST_F(ActiveSpeakerSizeTest, MyOwnVideoShownLargeIsNeverSmall)
{
    startReadyMeeting();
    setBandwidth(kMe, false, false);
    speaker(kMe);
    ASSERT_EQ(activeFrame()->getDisplayingUserID(), kMe);
    bandwidthChanged();
    EXPECT_FALSE(helper()->isSmallVideoMode());
    EXPECT_EQ(shownPrompt(), "");
    // Ann becomes the speaker: the check runs with the new speaker at once.
    setBandwidth(kAnn, false, true);
    setBandwidth(kMe, true, true);
    speaker(kAnn);
    EXPECT_TRUE(helper()->isSmallVideoMode());
    EXPECT_EQ(shownPrompt(), "Ann's network bandwidth is low.");
}

} // namespace activesize
} // namespace confuitest
