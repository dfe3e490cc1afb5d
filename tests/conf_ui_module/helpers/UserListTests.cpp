// The participant and video user lists built from the simulated core's
// participant list: who is listed, the special cases of small meetings, the
// ordering of the video lists, and the queries answered from them.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KXUserListVideoUserInfo.h"
#include "simcore/SimConfObjects.h"

#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace userlists {

using Ids = std::vector<int>;

// Prints nil apart from the empty list.
std::string describe(const KXUserIDArray& list)
{
    // KXUserIDArray can hold no list at all, and several tests depend on telling that from an
    // empty one: the same helper family answers "nil" in one place and "{}" in another.
    if (!list)
        return "nil";
    std::string out = "{";
    // The string already holds the opening brace, so a size above 1 means an id has been written
    // and the next one needs a comma: 7 then 14 gives "{7,14}".
    for (int id : *list)
        out += (out.size() > 1 ? "," : "") + std::to_string(id);
    return out + "}";
}

// Wraps a plain vector so that it goes through the same printing. The wrapped list is present even
// when empty, so this overload yields "{}" and never "nil".
std::string describe(const Ids& ids)
{
    return describe(KXUserIDArray(ids));
}

const std::string kNil = "nil";

// Gives each test a running meeting in which both I (id 1 in the expected strings) and Ann (id 7)
// send video. The setters below change the simulated core or the loader's objects; the helper is
// then asked and its answer compared as text.
class UserListTest : public MeetingUITest {
protected:
    // The meeting has to be started first, because setSendingVideo dereferences the simulated user
    // without checking that it exists.
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        setSendingVideo(kMe, true);
        setSendingVideo(kAnn, true);
    }
    // Hotkey state is set through static calls and so outlives the fixture. Without this reset,
    // the push-to-talk combination enabled in the last test would leak into whichever test runs
    // next.
    void TearDown() override
    {
        KLHotkeyCombo::restoreDefaults();
        MeetingUITest::TearDown();
    }

    KXConfHelper& helper() { return *KXConfHelper::sharedConfHelper(); }
    void addUser(uint32_t id, bool sendingVideo = true)
    {
        conf().addUser(id, "U" + std::to_string(id));
        setSendingVideo(id, sendingVideo);
    }
    // Slot 16 holds a pair, and only its second element is the sending flag. The first stays 1, so
    // a user who stops sending still counts as having a video source.
    void setSendingVideo(uint32_t id, bool sending) { conf().user(id)->set(16, ns::Array{1, sending ? 1 : 0}); }
    // Both answers are written on every call, so setSharing(true, false) also ends a share that
    // was being received. They last until core().clearAnswers().
    void setSharing(bool sending, bool receiving)
    {
        core().setAnswer("IRnxShareAPI", 0, 5, sending ? 2 : 0);
        core().setAnswer("IRnxShareAPI", 0, 20, receiving ? 1 : 0);
    }
    // The style mask is kept by the registry's helper and is not a core answer, so clearAnswers()
    // does not undo it; a test that turns dual mode on must turn it off itself.
    void setDualMode(bool dual)
    {
        registry()->displayStyleHelper()->setStyleMask(dual ? KLMeetingDisplayStyleHelper::kStyleDualMonitor
                                                            : KLMeetingDisplayStyleHelper::kStyleSingleMonitor);
    }
    void setHideNoVideoUsers(bool hide) { core().setAnswer("IRnxVideoAPI", 2, 20, ns::Array{hide ? 1 : 0, 0}); }
    void setViewOnly(bool viewOnly) { core().setAnswer("IRnxConfMgrAPI", 0, 34, viewOnly ? 1 : 0); }
};

TEST_F(UserListTest, EachListKeepsTheCoresOrderAndLeavesOutWhomItsFiltersName)
{
    // 11 is left out by the core, 12 and 17 are held in the waiting room,
    // 13 is in a breakout meeting, 14 calls in by telephone, 15 is a room
    // system, 16 sends no video.
    struct Special {
        // One user who differs from an ordinary participant in a single slot of the simulated
        // user.
        uint32_t id;
        int slot;
        int value;
    };
    for (const Special& s : {Special{11, 27, 1}, {12, 43, 1}, {13, 70, 1}, {14, 28, 1}, {15, 29, 1}, {16, 16, 0},
                             {17, 43, 2}}) {
        // For slot 16 the table's 0 only marks the row. The slot needs a pair, so the value goes
        // through addUser's flag, and writing the plain number is skipped.
        addUser(s.id, s.slot != 16);
        if (s.slot != 16)
            conf().user(s.id)->set(s.slot, s.value);
    }
    // Now two listed users, 14 and 16, send no video, which is the 2 expected from
    // getNoVideoUserCount below.
    setSendingVideo(14, false);
    EXPECT_EQ(describe(helper().generateVideoListWithoutMyself()), "{7,14,15,16}");
    EXPECT_EQ(describe(helper().getChatUserListID()), "{7,14,15,16}");
    // The three variants differ in how much they drop: the general list keeps 14 and 15, this one
    // loses the telephone caller 14, and the next loses the room system 15 as well.
    EXPECT_EQ(describe(helper().generateVideoListWithoutPureCallInAndMyself()), "{7,15,16}");
    EXPECT_EQ(describe(helper().getUserIDListWithoutMyself()), "{7,16}");
    EXPECT_EQ(helper().getVideoUserListCountWithoutMyself(), 4);
    EXPECT_EQ(helper().getNoVideoUserCount(), 2);
    // Me too, when I send no video.
    setSendingVideo(kMe, false);
    // The three are now 14, 16 and me, so this count includes me although the list count above
    // leaves me out.
    EXPECT_EQ(helper().getNoVideoUserCount(), 3);

    // Inside a breakout session the breakout test is skipped.
    core().setAnswer("IRnxBOMgrAPI", 0, 8, 1);
    // Only 13 comes back in the session. 11, 12 and 17 stay out, since the core's own exclusion
    // and the waiting room are still tested.
    registry()->setBOMgr(ns::make<KLBreakoutSessionMgr>());
    ASSERT_TRUE(registry()->BOMgr()->isBOSession());
    EXPECT_EQ(describe(helper().generateVideoListWithoutMyself()), "{7,13,14,15,16}");
    registry()->setBOMgr(nullptr);

    // Records follow the id list; mine comes last in the users array.
    auto users = helper().getUsersArray();
    // Four others (7, 14, 15, 16) plus me. 13 is gone again because the breakout manager was
    // removed. The assertion stops the test before front() and back() are used on an empty vector.
    ASSERT_EQ(users.size(), 5u);
    EXPECT_EQ(users.front()->userID(), int(kAnn));
    EXPECT_EQ(users.back()->userID(), int(kMe));

    // What each needs of the core.
    struct Missing {
        // One thing taken away from the core, with the text expected from each list method and the
        // number expected from the no-video count.
        const char* what;
        std::function<void()> make;
        const char* list;
        int noVideoCount;
    };
    // The last row differs from the others: without my id the lists "without myself" cannot be
    // built, yet the no-video count still works and finds 1, 14 and 16.
    const Missing missing[] = {
        {"user list", [&] { hideSlot("IRnxConfMgrAPI", 99); }, "nil", 0},
        {"status object", [&] { hideSlot("IRnxConfMgrAPI", 76); }, "nil", 0},
        {"my user", [&] { conf().setMyUserId(0); }, "nil", 3},
    };
    for (const Missing& m : missing) {
        SCOPED_TRACE(m.what);
        m.make();
        EXPECT_EQ(describe(helper().generateVideoListWithoutMyself()), m.list);
        EXPECT_EQ(describe(helper().getUserIDListWithoutMyself()), m.list);
        EXPECT_EQ(describe(helper().getWallViewUserListShowPureCallInUser(true, true, true)), m.list);
        EXPECT_EQ(helper().getVideoUserListCountWithoutMyself(), 0);
        EXPECT_EQ(helper().getNoVideoUserCount(), m.noVideoCount);
        EXPECT_FALSE(helper().getChatUserListInfo().has_value());
        // Clearing the answers also brings hidden slots back. Were they left hidden, the "my user"
        // row would get a count of 0 instead of 3.
        core().clearAnswers();
        conf().setMyUserId(kMe);
    }
}

TEST_F(UserListTest, ARecordCarriesTheUsersFactsAsTheCoreGaveThem)
{
    // The facts are written straight into the simulated user's numbered slots, and the record is
    // fetched only afterwards, so each check below compares a slot with its accessor.
    simcore::SimConfUser* ann = conf().user(kAnn);
    ASSERT_NE(ann, nullptr);
    ann->set(54, 4242);
    ann->set(68, "ann@example");
    ann->set(37, 1);
    ann->set(38, 2);
    ann->set(41, 1);
    ann->set(44, 1);
    ann->set(55, 1);
    ann->set(33, 1);
    // A source without sending: the two elements differ so that swapping them in the record would
    // be noticed.
    ann->set(16, ns::Array{1, 0});
    // The low byte of 0x100 is 0 and that of 0x101 is 1, so one flag must read as clear and the
    // other as set. A plain non-zero test would take both as set. The leading 3 is the audio type.
    ann->set(15, ns::Array{3, 0, 0x100, 0x101});
    auto info = helper().getUserInfoByID(int(kAnn));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->userID(), int(kAnn));
    EXPECT_EQ(info->attendeeID(), 4242u);
    EXPECT_EQ(info->JID(), "ann@example");
    EXPECT_EQ(info->userName(), "Ann");
    EXPECT_TRUE(info->isHost());
    EXPECT_TRUE(info->isCoHost());
    EXPECT_TRUE(info->canRecord());
    EXPECT_TRUE(info->isRecording());
    EXPECT_TRUE(info->isRaiseHand());
    EXPECT_FALSE(info->isPureCallInUser());
    EXPECT_FALSE(info->isTrueUser());
    EXPECT_TRUE(info->videoStatus()->isSource());
    EXPECT_FALSE(info->videoStatus()->isSending());
    // Only the low byte of the audio flags counts.
    EXPECT_FALSE(info->audioStatus()->isMuted());
    EXPECT_TRUE(info->audioStatus()->isTalking());
    EXPECT_EQ(info->audioStatus()->type(), 3);
    EXPECT_EQ(info->avatar(), nullptr);

    // A nameless user gets an empty name; an unknown one no record.
    addUser(20);
    // Overwrites the name "U20" that addUser gave, so an empty name is seen to yield a record and
    // not a null pointer.
    conf().user(20)->set(19, "");
    ASSERT_NE(helper().getUserInfoByID(20), nullptr);
    EXPECT_EQ(helper().getUserInfoByID(20)->userName(), "");
    EXPECT_EQ(helper().getUserInfoByID(99), nullptr);
    EXPECT_EQ(helper().getMyUserInfo()->userID(), int(kMe));
}

TEST_F(UserListTest, RemoteControlListTakesTheCoresListWithMeButNotTheWaitingRoom)
{
    addUser(11);
    addUser(12);
    conf().user(11)->set(27, 1);  // not asked here
    conf().user(12)->set(43, 1);
    // Ann is not marked, which is why 7 is missing from the expected list although she is an
    // ordinary participant.
    for (uint32_t id : {kMe, 11u, 12u})
        conf().user(id)->setMayRemoteControl(true);
    auto users = helper().getCanRemoteControlUserList();
    ASSERT_TRUE(users.has_value());
    std::vector<int> ids;
    for (auto& info : *users)
        ids.push_back(info->userID());
    EXPECT_EQ(describe(ids), "{1,11}");
    hideSlot("IRnxConfMgrAPI", 100);
    // With the core's list unavailable the result is absent, not an empty vector.
    EXPECT_FALSE(helper().getCanRemoteControlUserList().has_value());
}

TEST_F(UserListTest, TheStripsListForSmallMeetingsTheWaitingRoomAndViewOnlyClients)
{
    // A change applied to the two-person meeting and the strip expected from it. The loop undoes
    // the change after each row, so rows do not depend on their order.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string videoList;
    };
    const Case cases[] = {
        // Two of us: the other one is on the big view.
        {"two participants", [] {}, "{1}"},
        {"spotlighting myself", [&] { core().setAnswer("IRnxVideoAPI", 2, 6, 1); }, "{1,7}"},
        {"window shows no video", [&] { main()->setIsWindowShowingVideo(false); }, "{1,7}"},
        {"sending a share", [&] { setSharing(true, false); }, "{1,7}"},
        {"alone", [&] { conf().removeUser(kAnn); }, kNil},
        {"alone, sending a share", [&] { conf().removeUser(kAnn); setSharing(true, false); }, "{1}"},
        {"in the waiting room", [&] { core().setAnswer("IRnxConfContext", 0, 117, 1); }, kNil},
        {"view-only, no share", [&] { setViewOnly(true); }, kNil},
        {"view-only, receiving, no active video", [&] { setViewOnly(true); setSharing(false, true); }, "{1}"},
        {"view-only, receiving, active video",
         [&] {
             // The active id is stored in the video manager itself, so clearing the core's answers
             // leaves it in place; the end of the loop sets it back to 0.
             setViewOnly(true);
             setSharing(false, true);
             if (auto* video = registry()->videoMgr())
                 video->setActiveVideoID(7);
         },
         "{7}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        EXPECT_EQ(describe(helper().getVideoUserList(0)), c.videoList);
        // The expected count is derived from the text: n one-digit ids take 2n + 1 characters, so
        // "{1,7}" has 5 and gives (5 - 1) / 2 = 2. This holds only for ids below 10. "nil" needs
        // its own branch, as its 3 characters would give 1.
        EXPECT_EQ(helper().getCountOfVideoUserList(), c.videoList == kNil ? 0 : (long long)(c.videoList.size() - 1) / 2);
        core().clearAnswers();
        main()->setIsWindowShowingVideo(true);
        // Two rows remove Ann. She must be added again, and sending, before the next row, whose
        // setup counts on two participants.
        if (!conf().user(kAnn)) {
            conf().addUser(kAnn, "Ann");
            setSendingVideo(kAnn, true);
        }
        if (auto* video = registry()->videoMgr())
            video->setActiveVideoID(0);
    }
}

TEST_F(UserListTest, TheStripWithOptionsShowsTheOtherUserWhenIAmOnTheBigView)
{
    // Two of us, and the core shows me as the active video.
    EXPECT_EQ(describe(helper().getVideoUserListWithActiveId(0, true, true)), "{1}");
    // The big view now shows me, so the strip switches from my entry to the other user's.
    core().setAnswer("IRnxVideoAPI", 1, 8, int(kMe));
    EXPECT_EQ(describe(helper().getVideoUserListWithActiveId(0, true, true)), "{7}");
    EXPECT_EQ(describe(helper().getVideoUserListWithActiveId(0, false, true)), "{7}");
    setSendingVideo(kAnn, false);
    EXPECT_EQ(describe(helper().getVideoUserListWithActiveId(0, true, true)), "{7}");
    // Ann, the only candidate here, sends nothing and is filtered out, which leaves nil; the call
    // before keeps her because it asks for users without video.
    EXPECT_EQ(describe(helper().getVideoUserListWithActiveId(0, false, true)), kNil);
    core().clearAnswers();
    setSendingVideo(kAnn, true);

    // More of us: users without video go when asked, and so do I unless I
    // send video myself (a list of one keeps me).
    addUser(8, false);
    addUser(9);
    struct Case {
        bool showNoVideo;
        bool showSelf;
        bool meSending;
        std::string list;
    };
    const Case cases[] = {
        {true, true, true, "{1,7,8,9}"},  {true, false, true, "{7,8,9}"},  {false, true, true, "{1,7,9}"},
        {false, true, false, "{7,9}"},    {true, true, false, "{1,7,8,9}"}, {false, false, false, "{7,9}"},
    };
    for (const Case& c : cases) {
        // The three flags are printed as if they were ids, so a failing row shows up as, for
        // example, "{0,1,1}".
        SCOPED_TRACE(describe(KXUserIDArray(Ids{c.showNoVideo, c.showSelf, c.meSending})));
        setSendingVideo(kMe, c.meSending);
        EXPECT_EQ(describe(helper().getVideoUserListWithActiveId(0, c.showNoVideo, c.showSelf)), c.list);
    }
    setSendingVideo(kMe, false);
    setSendingVideo(9, false);
    setSendingVideo(kAnn, false);
    // Nobody sends: I stay as the only entry.
    EXPECT_EQ(describe(helper().getVideoUserListWithActiveId(0, false, true)), "{1}");
    hideSlot("IRnxConfMgrAPI", 76);
    EXPECT_EQ(describe(helper().getVideoUserListWithActiveId(0, true, true)), kNil);
}

// Two rules are checked together: a user with a high grade in slot 21 moves behind the others, and
// the active user goes last once the list has five entries. The first entry is exempt from both.
TEST_F(UserListTest, OrderingMovesGradedUsersBackAndTheActiveUserLast)
{
    for (uint32_t id : {2u, 3u, 4u, 5u, 6u})
        addUser(id);
    // 6 and 5 lie on either side of the limit: in the list {1,3,2,4,5} user 3 moves to the end
    // while 4 keeps its place.
    conf().user(3)->set(21, 6);
    conf().user(4)->set(21, 5);
    struct Case {
        const char* name;
        Ids list;
        int active;
        std::function<void()> setUp;
        std::string ordered;
    };
    const Case cases[] = {
        {"four entries keep the active user in place", {1, 7, 2, 5}, 7, [] {}, "{1,7,2,5}"},
        {"five entries put it last", {1, 7, 2, 5, 6}, 7, [] {}, "{1,2,5,6,7}"},
        {"not when it is me", {2, 7, 1, 5, 6}, 1, [] {}, "{2,7,1,5,6}"},
        {"the first entry stays first", {7, 2, 5, 6, 1}, 7, [] {}, "{7,2,5,6,1}"},
        {"grade 6 after every grade up to 5", {1, 3, 2, 4, 5}, 0, [] {}, "{1,2,4,5,3}"},
        {"the first entry keeps its place whatever its grade", {3, 2, 1}, 0, [] {}, "{3,2,1}"},
        {"users the core does not know drop out", {1, 99, 2}, 0, [] {}, "{1,2}"},
        {"an unknown active user moves nothing", {1, 7, 2, 5, 6}, 99, [] {}, "{1,7,2,5,6}"},
        {"hidden no-video users: an active user without video stays",
         {1, 7, 2, 5, 6},
         7,
         [&] {
             setHideNoVideoUsers(true);
             setSendingVideo(kAnn, false);
         },
         "{1,7,2,5,6}"},
        {"hidden no-video users: an active user with video moves", {1, 7, 2, 5, 6}, 7,
         [&] { setHideNoVideoUsers(true); }, "{1,2,5,6,7}"},
        {"during a share only in dual-monitor mode", {1, 7, 2, 5, 6}, 7, [&] { setSharing(false, true); },
         "{1,7,2,5,6}"},
        {"during a share in dual-monitor mode",
         {1, 7, 2, 5, 6},
         7,
         [&] {
             // Either direction of sharing blocks the move in single-monitor mode, so this row
             // needs the dual style as well to get 7 to the end.
             setSharing(true, false);
             setDualMode(true);
         },
         "{1,2,5,6,7}"},
        {"one entry is left alone", {99}, 7, [] {}, "{99}"},
        {"an empty list is nil", {}, 7, [] {}, kNil},
        {"nil without the video interface", {1, 7}, 0, [&] { hideSlot("IRnxConfMgrAPI", 78); }, kNil},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        EXPECT_EQ(describe(helper().orderVideoUsers(c.list, c.active)), c.ordered);
        core().clearAnswers();
        // Dual mode and Ann's video are not core answers, so clearAnswers() leaves them as the row
        // set them and they are reset by hand.
        setDualMode(false);
        setSendingVideo(kAnn, true);
    }
    EXPECT_EQ(describe(helper().orderVideoUsers(std::nullopt, 7)), kNil);
    // The strip's list is ordered with the active user.
    EXPECT_EQ(describe(helper().getVideoUserList(3)), "{1,7,2,4,5,6,3}");
    // The core's order is 1,7,2,3,4,5,6. Grading moves 3 to the end, then the active user 2 is
    // placed behind even 3, giving {1,7,4,5,6,3,2}.
    EXPECT_EQ(describe(helper().getVideoUserList(2)), "{1,7,4,5,6,3,2}");
}

// Unlike orderVideoUsers, this sort changes nothing outside a received share, and it answers an
// empty list with an empty list, not nil.
TEST_F(UserListTest, APreferredUserComesFirstOnlyWhileAShareIsReceived)
{
    const Ids list{1, 7, 9};
    EXPECT_EQ(describe(helper().sortUserListArray(list, 9)), "{1,7,9}");
    setSharing(false, true);
    EXPECT_EQ(describe(helper().sortUserListArray(list, 9)), "{9,1,7}");
    // A preferred id that is not in the list is not inserted, and neither is 0.
    EXPECT_EQ(describe(helper().sortUserListArray(list, 4)), "{1,7,9}");
    EXPECT_EQ(describe(helper().sortUserListArray(list, 0)), "{1,7,9}");
    EXPECT_EQ(describe(helper().sortUserListArray(Ids{}, 9)), "{}");
    // The core's same-user test decides, and the preferred id is what comes first.
    core().setAnswer("IRnxConfStatus", 0, 13, 1);
    // With the same-user test answering yes to any pair, the first entry, 5, counts as the match.
    // It is taken out and the preferred 9 is put in front, while 6 stays, so only one entry is
    // replaced.
    EXPECT_EQ(describe(helper().sortUserListArray(Ids{5, 6}, 9)), "{9,6}");
}

TEST_F(UserListTest, TheGalleryPutsMeSecond)
{
    addUser(14);
    conf().user(14)->set(28, 1);
    addUser(16, false);
    struct Case {
        bool pureCallIn;
        bool noVideo;
        bool self;
        std::string list;
    };
    // In the last row the telephone caller 14 stays although users without video are hidden,
    // because addUser gave it video; only 16 goes.
    const Case cases[] = {
        {true, true, true, "{7,1,14,16}"},
        {true, true, false, "{7,14,16}"},
        {false, true, true, "{7,1,16}"},
        {true, false, true, "{7,1,14}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(KXUserIDArray(Ids{c.pureCallIn, c.noVideo, c.self})));
        EXPECT_EQ(describe(helper().getWallViewUserListShowPureCallInUser(c.pureCallIn, c.noVideo, c.self)), c.list);
    }
    // Without my own video I leave a gallery that hides users without video.
    setSendingVideo(kMe, false);
    EXPECT_EQ(describe(helper().getWallViewUserListShowPureCallInUser(true, false, true)), "{7,14}");
    // The variant with a single flag leaves me at the front in the core's order, and keeps me and
    // 16 although neither of us sends video.
    EXPECT_EQ(describe(helper().getWallViewUserListWithPureCallInUser(true)), "{1,7,14,16}");
    EXPECT_EQ(describe(helper().getWallViewUserListWithPureCallInUser(false)), "{1,7,16}");

    // Alone I am the whole gallery, except for a view-only client.
    for (uint32_t id : {kAnn, 14u, 16u})
        conf().removeUser(id);
    EXPECT_EQ(describe(helper().getWallViewUserListShowPureCallInUser(true, true, true)), "{1}");
    setViewOnly(true);
    // A view-only client gets an empty gallery here, while a missing user list or status object
    // gives nil in the first test.
    EXPECT_EQ(describe(helper().getWallViewUserListShowPureCallInUser(true, true, true)), "{}");
}

TEST_F(UserListTest, SpotlightedAndPinnedUsersAndPushToTalk)
{
    addUser(9);
    EXPECT_EQ(helper().getSpotlightVideoUser(), nullptr);
    EXPECT_EQ(helper().getLockedUser(), nullptr);
    // The pinned and the spotlighted participant's record, when the lists
    // hold them (12 waits in the waiting room).
    addUser(12);
    conf().user(12)->set(43, 1);
    // Turns a missing record into 0, so that one integer comparison covers both "nobody" and a
    // particular user, and a null pointer is never dereferenced.
    auto lockedId = [this] {
        auto locked = helper().getLockedUser();
        return locked ? locked->userID() : 0;
    };
    auto spotlightId = [this] {
        auto spotlight = helper().getSpotlightVideoUser();
        return spotlight ? spotlight->userID() : 0;
    };
    // The closing 0 switches pin and spotlight off again, so the checks after the loop start with
    // neither set. For 12 the core does name a user, but the result is still none.
    for (uint32_t pinned : {kAnn, kMe, 12u, 0u}) {
        SCOPED_TRACE(pinned);
        conf().videoSim().PinUser(pinned != 0 ? 1 : 0, pinned);
        EXPECT_EQ(lockedId(), pinned == 12 ? 0 : int(pinned));
        conf().videoSim().SetSpotlight(pinned != 0 ? 1 : 0, pinned);
        EXPECT_EQ(spotlightId(), pinned == 12 ? 0 : int(pinned));
    }
    // Spotlight counts only in lead mode.
    conf().videoSim().SetSpotlight(1, kAnn);
    // Only the mode answer changes between the two checks; the spotlight itself stays set on Ann,
    // so she is found again as soon as the mode is back.
    core().setAnswer("IRnxVideoAPI", 1, 16, 0);
    EXPECT_EQ(spotlightId(), 0);
    core().setAnswer("IRnxVideoAPI", 1, 16, 1);
    EXPECT_EQ(spotlightId(), int(kAnn));
    // When the core does not name whom it pinned, the lists are asked.
    conf().videoSim().PinUser(1, kAnn);
    // The core now answers 0 for the pinned id although Ann is pinned, so her record can only be
    // found by going through the listed users.
    core().setAnswer("IRnxVideoAPI", 1, 5, 0);
    EXPECT_EQ(lockedId(), int(kAnn));
    hideSlot("IRnxConfMgrAPI", 78);
    EXPECT_EQ(helper().getSpotlightVideoUser(), nullptr);
    EXPECT_EQ(helper().getLockedUser(), nullptr);

    EXPECT_FALSE(helper().isEnablePushToTalk());
    // The state lives in KLHotkeyCombo and not in the meeting, so it takes effect at once;
    // TearDown restores it.
    KLHotkeyCombo::setHotkeyState(kKLHotkeyPushToTalk, false, true);
    EXPECT_TRUE(helper().isEnablePushToTalk());
}

} // namespace userlists
} // namespace confuitest
