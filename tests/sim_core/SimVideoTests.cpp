// The simulated core's video: what it draws into the views a module names
// (a video surface view receives the participant's frames; a released view
// is forgotten), and its scenario events refusing words that do not fit.
#include "simcore/SimConfObjects.h"
#include "simcore/SimConfQAPoll.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include "core/IKeloQAUI.h"
#include "core/IRnxVideoAPI.h"
#include "ns/RunLoop.h"
#include "ns/VideoSurfaceView.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets a fresh core. video() and api() are the same object: api() offers only the
// interface a module sees, while video() also opens the model, such as the surfaces and the active
// user.
class SimVideoTest : public testsupport::ProcessStateTest {
protected:
    simcore::SimCore core;
    simcore::SimVideoAPI& video() { return core.confApp().videoSim(); }
    IRnxVideoAPI& api() { return video(); }
};

TEST_F(SimVideoTest, DrawsTheParticipantIntoTheViewAtItsVideoSize)
{
    // The third element packs the video size with the height in the upper 16 bits: 480 * 65536 +
    // 640 = 31457920. The frame checks below read it back as 640 by 480.
    core.confApp().addUser(7, "Ann").set(16, ns::Array{1, 1, int64_t((480u << 16) | 640u), 2});
    auto view = ns::make<ns::VideoSurfaceView>(ns::Rect(0, 0, 320, 180));
    // The view is 320 by 180, yet the frames arrive at 640 by 480: their size follows the
    // participant's video, not the view.
    EXPECT_EQ(api().ShowActiveVideo(view.get(), 7, 180, 320), 1);
    EXPECT_EQ(view->shownSourceID(), 7u);
    EXPECT_EQ(view->lastFrame().width, 640);
    EXPECT_EQ(view->lastFrame().height, 480);
    const simcore::SimVideoSurface* surface = video().surface(view.get());
    // Stops here on null, because the next line reads from the surface.
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->showSlot, 50);
    EXPECT_EQ(video().viewsShowing(7).size(), 1u);

    // The braces zero each field that is not set below.
    RnxPicInfo picture{};
    picture.right = 10;
    picture.bottom = 10;
    // The fourth argument is the length of the record: 32 is accepted, and 16 for the same record
    // returns 0 and adds nothing, so one picture remains.
    EXPECT_EQ(api().AddPicture(view.get(), 1, &picture, 32, 1), 1);
    // A record of another length is refused.
    EXPECT_EQ(api().AddPicture(view.get(), 5, &picture, 16, 1), 0);
    EXPECT_EQ(video().surface(view.get())->pictures.size(), 1u);

    // Stopping ends what the view shows. Releasing goes further and removes the core's entry for
    // it, so the lookup by pointer gives null and user 7 has no view left.
    EXPECT_EQ(api().StopVideo(view.get(), 1), 1);
    EXPECT_FALSE(view->isShowingVideo());
    api().ReleaseView(view.get());
    EXPECT_EQ(video().surface(view.get()), nullptr);
    EXPECT_TRUE(video().viewsShowing(7).empty());
}

TEST_F(SimVideoTest, ViewPortTypeFollowsTheParticipantsVideo)
{
    // The second element decides: 0 gives type 0 and 1 gives type 2, as the two halves of this
    // test show.
    core.confApp().addUser(7, "Ann").set(16, ns::Array{1, 0});
    // Preset to a value other than the expected 0, so a call that wrote nothing would fail.
    int32_t type = 2;
    api().GetViewPortType(7, &type);
    EXPECT_EQ(type, 0);
    // The new value counts at the next call, without any event or run loop pass in between.
    core.confApp().user(7)->set(16, ns::Array{1, 1});
    api().GetViewPortType(7, &type);
    EXPECT_EQ(type, 2);
    // The reserved id always has something to show; strangers cannot be shown.
    api().GetViewPortType(1, &type);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(api().CanShowUserVideo(1), 1);
    EXPECT_EQ(api().CanShowUserVideo(99), 0);
}

TEST_F(SimVideoTest, EventsRefuseWordsThatDoNotFit)
{
    // Only user 7 exists, so some lines are well formed and fail on the state alone: "video 8 on"
    // names nobody here, and "participant 7 Ann" names somebody who is here already.
    core.confApp().addUser(7, "Ann");
    struct Case {
        const char* event;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"speaker", {}},           {"speaker", {"x"}},          {"speaker", {"7", "8"}},
        {"video", {"7"}},          {"video", {"7", "maybe"}},   {"video", {"8", "on"}},
        {"bandwidth", {"1"}},      {"bandwidth", {"2", "0"}},   {"bandwidth", {"1", "0", "512"}},
        {"bandwidth", {"1", "0", "-1", "5"}},
        {"participant", {"7", "Ann"}},  {"participant", {"0", "Nobody"}}, {"participant", {"8"}},
        {"participant", {"8", "Bo", "you"}},
        {"attendee", {"50"}},      {"attendee", {"0", "Zoe"}},  {"attendee", {"50", ""}},
        {"attendee-hand", {"50", "up"}},  {"attendee-hand", {"7", "maybe"}},
        {"video-layout", {}},      {"video-layout", {"grid"}},  {"video-layout", {"gallery", "now"}},
        {"audio", {"7"}},          {"audio", {"7", "radio"}},   {"audio", {"8", "computer"}},
        {"audio", {"0", "none"}},  {"audio", {"7", "phone", "muted", "muted"}},
        {"audio", {"7", "computer", "talking", "loud"}},
        {"hide-no-video", {}},     {"hide-no-video", {"maybe"}},
        {"active-video", {}},      {"active-video", {"x"}},     {"active-video", {"7", "8"}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(core.fireEvent(c.event, c.words, error)) << c.event;
        // A refusal has to come with a reason; which one is left open here.
        EXPECT_FALSE(error.empty()) << c.event;
    }
    // Nothing reached the core's state.
    EXPECT_EQ(video().activeUser(), 0u);
    EXPECT_EQ(video().IsShowVideoAsWallView(), 0);
    // Nil means the field was never written, which is stricter than checking that it is off.
    EXPECT_TRUE(core.confApp().user(7)->get(16).isNil());
    EXPECT_TRUE(core.confApp().user(7)->get(15).isNil());
    // Several refused lines name user 8, and none of them may leave a user behind, even where only
    // a later word was wrong.
    EXPECT_EQ(core.confApp().user(8), nullptr);
    EXPECT_EQ(core.confApp().qaSim().GetAttendeeCount(), 0);
}

TEST_F(SimVideoTest, KeepsWhoIsPinnedAndSpotlightedUntilUndone)
{
    core.confApp().addUser(7, "Ann");
    core.confApp().addUser(9, "Bob");
    // A value that is neither 0 nor 7, so it shows whether the call wrote to it. With nobody
    // pinned it returns 0 and leaves this alone; with a pin it returns the id and stores it as
    // well.
    uint32_t selected = 1;
    EXPECT_EQ(api().GetSelectedUser(selected), 0u);
    EXPECT_EQ(selected, 1u) << "the preset stays when nobody is pinned";
    // The first argument turns the pin on or off, the second names the user. PinUser(0, 0) further
    // down undoes it without naming anyone.
    api().PinUser(1, 7);
    EXPECT_EQ(api().IsUserPinned(7), 1);
    EXPECT_EQ(api().IsAnyUserPinned(), 1);
    EXPECT_EQ(api().GetSelectedUser(selected), 7u);
    EXPECT_EQ(selected, 7u);
    // The main window shows the pinned user; the core's report of it waits
    // for the run loop, and goes nowhere without a meeting module.
    EXPECT_EQ(api().GetActiveUserForMainWindow(), 7u);
    ns::RunLoop::main().runUntilIdle();
    api().PinUser(0, 0);
    EXPECT_EQ(api().IsAnyUserPinned(), 0);

    EXPECT_EQ(api().IsLeadMode(), 0);
    // Lead mode is on while somebody is spotlighted: it comes with Bob's spotlight and goes when
    // that ends.
    api().SetSpotlight(1, 9);
    EXPECT_EQ(api().IsLeadMode(), 1);
    EXPECT_EQ(api().IsSpotlighted(9), 1);
    EXPECT_EQ(api().IsSpotlighted(7), 0);
    EXPECT_EQ(api().GetSpotlightedUser(), 9u);
    // Cancelling somebody else leaves Bob; cancelling Bob, or nobody, ends it.
    api().SetSpotlight(0, 7);
    EXPECT_EQ(api().IsSpotlighted(9), 1);
    api().SetSpotlight(0, 9);
    EXPECT_EQ(api().IsLeadMode(), 0);
    EXPECT_EQ(api().GetSpotlightedUser(), 0u);
    // Bob's spotlight is over, so a new one is needed to show that id 0 ends it whoever holds it.
    api().SetSpotlight(1, 7);
    api().SetSpotlight(0, 0);
    EXPECT_EQ(api().IsLeadMode(), 0);
}

// Records the Q&A events the component sends its sink.
class HandSink : public IKeloQAUI {
public:
    void OnWebinarAttendeeRaisedHand(uint32_t userId) override { events.push_back("up " + std::to_string(userId)); }
    void OnWebinarAttendeeLoweredHand(uint32_t userId) override
    {
        events.push_back("down " + std::to_string(userId));
    }
    // Kept in order of arrival, as "up 50" or "down 51", so a repeated report would show as an
    // extra entry.
    std::vector<std::string> events;
};

TEST_F(SimVideoTest, WebinarAttendeesAreQARecordsWhoseHandsTellTheSinkAndCount)
{
    simcore::SimQAComponent& qa = core.confApp().qaSim();
    // A second way to the same records: qa holds the attendees, and this interface counts the
    // raised hands among them.
    IKeloRaiseHandInWebinar* hands = core.confApp().GetRaiseHandInWebinar();
    ASSERT_NE(hands, nullptr);
    std::string error;
    ASSERT_TRUE(core.fireEvent("attendee", {"50", "Zoe"}, error)) << error;
    // A name of "-" stands for no name. The attendee is still a full record and counts as the
    // second one.
    ASSERT_TRUE(core.fireEvent("attendee", {"51", "-"}, error)) << error;
    ASSERT_EQ(qa.GetAttendeeCount(), 2);
    // The address is made from the id: 50 gives "attendee-50@webinar". An id that is no attendee
    // gives an empty one.
    EXPECT_EQ(std::string(qa.GetJIDByUserId(50).c_str()), "attendee-50@webinar");
    EXPECT_TRUE(qa.GetJIDByUserId(7).empty());
    // Lookup by address and by index lead to the same object, which stays in use to the end of the
    // test.
    IKeloQAAttendee* zoe = qa.GetAttendeeByJID(qa.GetJIDByUserId(50));
    ASSERT_NE(zoe, nullptr);
    EXPECT_EQ(zoe, qa.GetAttendeeAt(0));
    EXPECT_EQ(std::string(zoe->GetName().c_str()), "Zoe");
    EXPECT_EQ(zoe->GetUserID(), 50u);
    EXPECT_TRUE(qa.GetAttendeeAt(1)->GetName().empty());
    EXPECT_EQ(qa.GetAttendeeAt(2), nullptr);
    EXPECT_EQ(qa.GetAttendeeByJID(""), nullptr);

    // Without a sink only the record changes; with one it hears each change.
    ASSERT_TRUE(core.fireEvent("attendee-hand", {"51", "up"}, error)) << error;
    EXPECT_EQ(hands->GetRaisedHandCount(), 1);
    HandSink sink;
    qa.SetSink(&sink);
    ASSERT_TRUE(core.fireEvent("attendee-hand", {"50", "up"}, error)) << error;
    // The hand is up already: the line is accepted, but the sink hears nothing new.
    ASSERT_TRUE(core.fireEvent("attendee-hand", {"50", "up"}, error)) << error;
    ASSERT_TRUE(core.fireEvent("attendee-hand", {"51", "down"}, error)) << error;
    EXPECT_EQ(sink.events, (std::vector<std::string>{"up 50", "down 51"}));
    EXPECT_EQ(zoe->IsHandRaised(), 1);
    // The count goes 1 with 51 up, 2 with 50 up, 2 again after the repeat, and back to 1 with 51
    // down.
    EXPECT_EQ(hands->GetRaisedHandCount(), 1);
    core.setAnswer("IKeloRaiseHandInWebinar", 0, 3, 4);
    EXPECT_EQ(hands->GetRaisedHandCount(), 4) << "an answered count wins";
    // The sink is a local and is destroyed before the fixture's core, so the core must let go of
    // it first. Its list then stays at two entries when 50 lowers the hand.
    qa.SetSink(nullptr);
    ASSERT_TRUE(core.fireEvent("attendee-hand", {"50", "down"}, error)) << error;
    EXPECT_EQ(sink.events.size(), 2u);
    // A new name for an attendee who is here already.
    ASSERT_TRUE(core.fireEvent("attendee", {"50", "Zoey"}, error)) << error;
    EXPECT_EQ(qa.GetAttendeeCount(), 2);
    EXPECT_EQ(std::string(zoe->GetName().c_str()), "Zoey");
}

// The user's choice and the module's setter write the same value, so the later one wins, whichever
// side it comes from.
TEST_F(SimVideoTest, TheLayoutTheUserChoseLastIsTheCoresAnswerUntilTheModuleSetsAnother)
{
    std::string error;
    ASSERT_TRUE(core.fireEvent("video-layout", {"gallery"}, error)) << error;
    EXPECT_EQ(video().IsShowVideoAsWallView(), 1);
    video().SetShowVideoAsWallView(0);
    EXPECT_EQ(video().IsShowVideoAsWallView(), 0);
    // Back to gallery first, since the layout is already 0 and "speaker" would otherwise have
    // nothing to change.
    ASSERT_TRUE(core.fireEvent("video-layout", {"gallery"}, error)) << error;
    ASSERT_TRUE(core.fireEvent("video-layout", {"speaker"}, error)) << error;
    EXPECT_EQ(video().IsShowVideoAsWallView(), 0);
}

// Two checks in turn: a word that is not a decimal number, with or without a minus, gets the
// usage; a number outside the range gets the range, with the word quoted as written.
TEST_F(SimVideoTest, AUserIdOutOfRangeGetsTheRangeAndAnythingElseTheUsage)
{
    struct Case {
        const char* event;
        std::vector<std::string> words;
        const char* error;
    };
    // The upper limit is that of uint32_t, so 4294967296 is the first number too large. The number
    // of twenty nines does not fit 64 bits either and still gets the range message. The lower
    // limit is 1 for a participant joining and 0 for the other events here.
    const Case cases[] = {
        {"participant", {"0", "Nobody"}, "a user id is a number from 1 to 4294967295, not 0"},
        {"participant", {"4294967296", "Big"}, "a user id is a number from 1 to 4294967295, not 4294967296"},
        {"participant", {"-3", "Neg"}, "a user id is a number from 1 to 4294967295, not -3"},
        {"participant", {"99999999999999999999", "Huge"},
         "a user id is a number from 1 to 4294967295, not 99999999999999999999"},
        {"speaker", {"4294967296"}, "a user id is a number from 0 to 4294967295, not 4294967296"},
        {"video", {"-1", "on"}, "a user id is a number from 0 to 4294967295, not -1"},
        // Not decimal numbers at all: the usage.
        {"participant", {"0x10", "Hex"}, "expected \"participant USER NAME [me] [host|co-host]\""},
        {"participant", {"+5", "Plus"}, "expected \"participant USER NAME [me] [host|co-host]\""},
        {"participant", {std::string("5\0", 2) + "9", "Nul"}, "expected \"participant USER NAME [me] [host|co-host]\""},
        {"speaker", {" 7"}, "expected \"speaker USER\""},
        {"speaker", {"-"}, "expected \"speaker USER\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(core.fireEvent(c.event, c.words, error)) << c.event << " " << c.words[0];
        EXPECT_EQ(error, c.error);
    }
    // "+5" and the word with a NUL after its 5 would both give user 5 to a parser that skipped the
    // sign or stopped at the NUL.
    EXPECT_EQ(core.confApp().user(5), nullptr);
}

TEST_F(SimVideoTest, ParticipantJoinsWithoutVideoAndCanBeMeAndHost)
{
    std::string error;
    // The optional words have a fixed order: "me" first, then one role.
    ASSERT_TRUE(core.fireEvent("participant", {"3", "Cy", "me", "host"}, error)) << error;
    ASSERT_TRUE(core.fireEvent("participant", {"8", "Bo"}, error)) << error;
    ASSERT_TRUE(core.fireEvent("participant", {"9", "Di", "co-host"}, error)) << error;
    ASSERT_NE(core.confApp().user(8), nullptr);
    EXPECT_EQ(core.confApp().myUserId(), 3u);
    // Preset to 2, so the 0 below must have been written by the call.
    int32_t type = 2;
    api().GetViewPortType(8, &type);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(core.confApp().user(3)->IsHost(), 1);
    EXPECT_EQ(core.confApp().user(8)->IsHost(), 0);
    EXPECT_EQ(core.confApp().user(9)->IsCoHost(), 1);
    // A co-host answers yes to both questions, the one about the state and the one about the role.
    EXPECT_EQ(core.confApp().user(9)->HasCoHostRole(), 1);
    // In turn: the words in the wrong order, a word twice, two roles at once, and an unknown role.
    // They share id 4, so the single check after the loop covers all four.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"4", "Ed", "host", "me"}, {"4", "Ed", "me", "me"}, {"4", "Ed", "host", "co-host"}, {"4", "Ed", "chair"}}) {
        EXPECT_FALSE(core.fireEvent("participant", bad, error));
        EXPECT_NE(error.find("participant USER NAME [me] [host|co-host]"), std::string::npos) << error;
    }
    EXPECT_EQ(core.confApp().user(4), nullptr);
}

} // namespace
