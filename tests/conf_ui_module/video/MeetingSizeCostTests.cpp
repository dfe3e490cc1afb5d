// What a speaker change and a gallery round trip ask of the core must not
// grow with the meeting: the same number of core calls in a small meeting
// and in one of 1,000 participants, with nobody pinned, with someone pinned
// and with users without video hidden. A whole-list walk on either path
// shows here as a count that grows with the meeting.
#include "conf_ui_module/video/VideoFixture.h"

#include "frame/helpers/KXConfHelper.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace meetingsize {

// The core calls of one speaker change and of one round trip through the
// gallery.
struct Costs {
    size_t speakerChange = 0;
    size_t galleryRoundTrip = 0;
};

// A state of the meeting, reached through the user's actions and the core's
// events.
struct Setting {
    const char* name;
    std::function<void()> apply;
};

class MeetingSizeCostTest : public VideoTest {
protected:
    // The costs in each setting, applied in order to a fresh meeting of that
    // many participants.
    std::vector<Costs> costsOf(uint32_t participants, const std::vector<Setting>& settings)
    {
        TearDown();
        SetUp();
        meetingOf(participants);
        std::vector<Costs> costs;
        for (const Setting& setting : settings) {
            setting.apply();
            costs.push_back(measure());
        }
        return costs;
    }
    void expectSameCosts(uint32_t small, uint32_t large, const std::vector<Setting>& settings)
    {
        const std::vector<Costs> smallCosts = costsOf(small, settings);
        const std::vector<Costs> largeCosts = costsOf(large, settings);
        for (size_t i = 0; i < settings.size(); ++i) {
            SCOPED_TRACE(settings[i].name);
            EXPECT_GT(smallCosts[i].speakerChange, 0u);
            EXPECT_EQ(largeCosts[i].speakerChange, smallCosts[i].speakerChange);
            EXPECT_EQ(largeCosts[i].galleryRoundTrip, smallCosts[i].galleryRoundTrip);
        }
    }

    void pin(uint32_t user) { activeFrame()->onLockVideoByUserId(user); }
    void unpin(uint32_t user) { activeFrame()->onUnlockVideoByUserId(user); }

private:
    // Me, Ann and more up to `participants`, everybody sending video, ready
    // in the speaker view with the last to join speaking.
    void meetingOf(uint32_t participants)
    {
        startMeeting();
        for (uint32_t i = 0; i + 2 < participants; ++i)
            conf().addUser(kFirstOther + i, "User " + std::to_string(i));
        for (uint32_t id : everybody())
            setVideo(id, true, k720p);
        meetingReady();
        speakers_ = {kFirstOther + participants - 3, kFirstOther + participants - 4};
        turn_ = 0;
        changeSpeaker();
    }

    // Each path once unmeasured, so that what is built on first use stays out
    // of the count, then once measured. The round trip comes before the
    // next speaker change: coming back, the strip rebuilds its list for a
    // speaker it was not built for.
    Costs measure()
    {
        changeSpeaker();
        roundTrip();
        Costs costs;
        core().recorder().clear();
        roundTrip();
        costs.galleryRoundTrip = calls().size();
        core().recorder().clear();
        changeSpeaker();
        costs.speakerChange = calls().size();
        return costs;
    }
    void changeSpeaker() { speaker(speakers_[turn_++ % 2]); }
    void roundTrip()
    {
        main()->toggleWallViewMode();
        runFor(0.05);
        EXPECT_TRUE(main()->isWallViewMode());
        main()->toggleWallViewMode();
        runFor(0.05);
        EXPECT_FALSE(main()->isWallViewMode());
    }

    std::array<uint32_t, 2> speakers_{};
    size_t turn_ = 0;
};

TEST_F(MeetingSizeCostTest, SpeakerChangeAndGalleryRoundTripCostTheSameAtTenAndAThousand)
{
    expectSameCosts(10, 1000,
                    {
                        {"nobody pinned", [] {}},
                        {"Ann pinned",
                         [this] {
                             pin(kAnn);
                             runFor(0.2);
                         }},
                        {"Ann spotlighted, nobody pinned",
                         [this] {
                             unpin(kAnn);
                             KXConfHelper::sharedConfHelper()->spotlightUserById(int(kAnn), true);
                             runFor(0.2);
                         }},
                    });
}

// The gallery then shows only users with video, and a meeting of 10 fills
// less than its first page: both meetings here fill more, so that only the
// meeting's size differs.
TEST_F(MeetingSizeCostTest, WithUsersWithoutVideoHiddenTheCostsStayTheSameBeyondOnePage)
{
    expectSameCosts(100, 1000, {
                                   {"users without video hidden, Ann among them",
                                    [this] {
                                        fire("video", {std::to_string(kAnn), "off"});
                                        registry()->toggleNoVideoUsers();
                                        runFor(1);
                                    }},
                               });
}

// Hands raised, then a share received: each adds its own per-event work,
// none of which may walk the meeting.
TEST_F(MeetingSizeCostTest, WithHandsRaisedAndAShareReceivedTheCostsStayTheSame)
{
    expectSameCosts(10, 1000,
                    {
                        {"Ann's and a later user's hands up",
                         [this] {
                             fire("hand", {std::to_string(kAnn), "up"});
                             fire("hand", {std::to_string(kFirstOther + 5), "up"});
                             runFor(0.5);
                         }},
                        {"Ann shares her desktop",
                         [this] {
                             fire("share", {std::to_string(kAnn), "on"});
                             runFor(1);
                         }},
                    });
}

} // namespace meetingsize
} // namespace confuitest
