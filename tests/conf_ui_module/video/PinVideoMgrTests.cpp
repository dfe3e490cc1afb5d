// Pin and spotlight through the simulated core: who may pin by role and
// state, where a pin goes with one and with two screens while shares come
// and go, the two-person click-to-switch mode, spotlight unpinning first,
// pinning from the gallery and pinning into the floating window while I
// share.
#include "conf_ui_module/video/StripFixture.h"

#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "video/KLPinVideoMgr.h"

#include "ns/NotificationCenter.h"
#include "rnx/Policy.h"

#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace pinvideomgr {

// Each test starts a simulated meeting, puts the core into some state, and compares what the pin
// manager says with what it sends. State goes in through the core's canned answers, user
// attributes and fired events, while commands come back out of the core's call recorder. That
// recorder is shared by the whole test, so a test calls clearCalls just before the action whose
// commands it lists in full. The tables work in pairs: a row's state is applied with true,
// questioned, and undone with false, so a row that does not undo itself fully changes the meaning
// of the rows after it.
class PinVideoMgrTest : public StripTest {
protected:
    KLPinVideoMgr* pin() const { return registry()->pinVideoMgr(); }
    KXConfHelper& helper() const { return *KXConfHelper::sharedConfHelper(); }
    // The video interface's calls of the slots, as "name(args)".
    std::vector<std::string> videoCalls(std::initializer_list<int> slots)
    {
        std::vector<std::string> out;
        // The recorder is walked once and the slots are checked inside, so the result keeps the
        // order in which the calls were made, whatever order the slots are given in. The spotlight
        // test relies on this to show that the unpin came first.
        for (const auto& call : core().recorder().calls()) {
            if (call.interface != "IRnxVideoAPI" || call.base != 1)
                continue;
            for (int slot : slots) {
                if (call.slot != slot)
                    continue;
                std::string text = call.name + "(";
                // The comma goes before every argument but the first, so a pin of user 9 reads
                // "PinUser(1,9)" with no spaces. Expected strings must match that form exactly.
                for (size_t i = 0; i < call.arguments.size(); ++i)
                    text += (i ? "," : "") + call.arguments[i].toString();
                out.push_back(text + ")");
            }
        }
        return out;
    }
    // This changes only what the core answers. The interface learns of my share from
    // startSendingShare and stopSendingShare, which tests call separately. The difference shows in
    // the results: with the answer alone Ann cannot be pinned on one screen, but once the share
    // has really started and the videos float, she can.
    void setSending(bool sending) { core().setAnswer("IRnxShareAPI", 0, 5, sending ? 2 : 0); }
    void shareEvent(uint32_t user, bool on) { fire("share", {std::to_string(user), on ? "on" : "off"}); }
    // Only the reported count changes; the simulated user list stays as it was. That is why Bob
    // can still share in a row where the count says there are two of us.
    void setUserCount(int count) { core().setAnswer("IRnxConfMgrAPI", 0, 90, count); }
    // The count is taken from the user list at the moment of this call, which undoes setUserCount
    // without a remembered old value.
    void restoreUserCount() { setUserCount(int(conf().users().size())); }
    bool unpinItemShown() const
    {
        // A missing toolbar item counts as not shown, so a false result does not tell an absent
        // item from a hidden one.
        ns::View* item = main()->toolbarController()->buttonContainer()->viewWithTag(KXConfButtonContainer::kUnpinTag);
        return item && !item->isHidden();
    }
};

TEST_F(PinVideoMgrTest, RoleAndStateDecideWhoMayPinWhom)
{
    startReadyMeeting();
    struct Case {
        const char* name;
        std::function<void(bool on)> state;
        bool canPin;
        bool canPinAnn;
    };
    // Off passes 0 for both arguments, which clears the spotlight whoever has it. The rows below
    // capture this lambda by reference, so it has to be declared before the table and outlive it.
    auto spotlight = [this](bool on) { video().SetSpotlight(on ? 1 : 0, on ? kBob : 0); };
    const Case cases[] = {
        {"a participant", [](bool) {}, true, true},
        {"a participant while Bob is spotlighted", spotlight, false, false},
        {"the host while Bob is spotlighted",
         [&](bool on) {
             // The spotlight and the role both follow the flag. If the role stayed set, the later
             // spotlight row for a view-only attendee, which expects a refusal, would run with the
             // host's rights.
             spotlight(on);
             conf().user(kMe)->set(37, on ? 1 : 0);
         },
         true, true},
        {"a co-host while Bob is spotlighted",
         [&](bool on) {
             spotlight(on);
             conf().user(kMe)->set(38, on ? 1 : 0);
         },
         true, true},
        {"a webinar panelist while Bob is spotlighted",
         [&](bool on) {
             spotlight(on);
             core().setAnswer("IRnxConfContext", 0, 63, on ? 1 : 0);
         },
         true, true},
        {"alone", [this](bool on) { on ? setUserCount(1) : restoreUserCount(); }, false, false},
        {"a view-only attendee, whatever the count",
         [this](bool on) {
             // Read this against the row "alone": the same count of 1 refuses everybody there but
             // not here, so the count must not be applied to a view-only attendee.
             core().setAnswer("IRnxConfMgrAPI", 0, 34, on ? 1 : 0);
             on ? setUserCount(1) : restoreUserCount();
         },
         true, true},
        {"a view-only attendee while Bob is spotlighted",
         [&](bool on) {
             spotlight(on);
             core().setAnswer("IRnxConfMgrAPI", 0, 34, on ? 1 : 0);
         },
         false, false},
        {"Ann on the telephone only", [this](bool on) { conf().user(kAnn)->set(28, on ? 1 : 0); }, true, false},
        {"Ann without video", [this](bool on) { setVideo(kAnn, !on, k720p); }, true, false},
        {"Ann without video but pinned",
         [this](bool on) {
             // The pin is set directly on the core, not through the manager under test. It is what
             // separates this row from the one before: having no video rules Ann out only while
             // she is not pinned.
             video().PinUser(on ? 1 : 0, on ? kAnn : 0);
             setVideo(kAnn, !on, k720p);
         },
         true, true},
        {"while I share on one screen", [this](bool on) { setSending(on); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.state(true);
        EXPECT_EQ(pin()->canPinVideo(), c.canPin);
        EXPECT_EQ(pin()->canPinVideoByUserId(kAnn), c.canPinAnn);
        c.state(false);
        // Time runs after the undo so that work it posted is handled before the next row sets its
        // own state.
        runFor(0.2);
    }
    // Somebody not in the meeting never.
    EXPECT_FALSE(pin()->canPinVideoByUserId(42));

    // Only what may be pinned reaches the core.
    clearCalls();
    // Ann is put on the telephone only, which the table shows makes her unpinnable, and 42 is
    // nobody's id. Both commands must stop in the manager, before the core is called.
    conf().user(kAnn)->set(28, 1);
    pin()->pinToFocusWnd(kAnn);
    pin()->pinToFocusWnd(42);
    EXPECT_TRUE(videoCalls({3}).empty());
    conf().user(kAnn)->set(28, 0);
    pin()->pinToFocusWnd(kAnn);
    // The recorder was not cleared after the refused attempts, so a single entry here also
    // confirms that neither of them got through late.
    EXPECT_EQ(videoCalls({3}), (std::vector<std::string>{"PinUser(1,7)"}));
}

TEST_F(PinVideoMgrTest, OnOneScreenTheSharesDecideWhereAPinGoes)
{
    startReadyMeeting();
    speaker(kAnn);
    struct Case {
        const char* name;
        std::function<void(bool on)> state;
        bool onMain;
        bool floatingFocus;
        int pinType;
        bool canPinAnn;
    };
    const Case cases[] = {
        {"no share", [](bool) {}, true, false, KLPinVideoMgr::kPinFocus, true},
        {"Bob's share in the window", [this](bool on) { shareEvent(kBob, on); }, true, false, KLPinVideoMgr::kPinNone,
         true},
        // Full screen, the share covers the window and the videos float.
        {"Bob's share full screen",
         [this](bool on) {
             shareEvent(kBob, on);
             runFor(0.5);
             // The toggle ignores the flag: the call with true enters full screen and the call
             // with false leaves it. The state must therefore run exactly twice per row.
             main()->toggleFullScreen();
             runFor(1);
         },
         false, true, KLPinVideoMgr::kPinFocus, true},
        {"my share, the videos floating",
         [this](bool on) {
             // The core's answer changes before the interface is told, in both directions, so
             // anything that asks the core during start or stop already gets the new state.
             setSending(on);
             on ? registry()->startSendingShare() : registry()->stopSendingShare();
         },
         false, true, KLPinVideoMgr::kPinFocus, true},
        {"two of us, no share", [this](bool on) { on ? setUserCount(2) : restoreUserCount(); }, true, false,
         KLPinVideoMgr::kPinSwitch, true},
        {"two of us, Bob's share",
         [this](bool on) {
             // Compared with the row above, only the share differs, and it turns the pin type from
             // switch to none although the main window still takes pins.
             on ? setUserCount(2) : restoreUserCount();
             shareEvent(kBob, on);
         },
         true, false, KLPinVideoMgr::kPinNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.state(true);
        runFor(0.5);
        EXPECT_EQ(pin()->canPinVideoOnMainWindow(), c.onMain);
        EXPECT_FALSE(pin()->canPinVideoOnAuxWindow());
        EXPECT_EQ(pin()->canPinVideoOnFloatUserList(), c.floatingFocus);
        EXPECT_EQ(pin()->getCurrentPinFocusWndType(),
                  c.floatingFocus ? KLPinVideoMgr::kFocusFloatingWnd : KLPinVideoMgr::kFocusMainWnd);
        EXPECT_EQ(pin()->calcPinType(), c.pinType);
        EXPECT_EQ(pin()->canPinVideoByUserId(kAnn), c.canPinAnn);
        c.state(false);
        runFor(1);
    }
}

TEST_F(PinVideoMgrTest, WhileISendWithTheVideosFloatingAPinShowsOneSmallVideo)
{
    startReadyMeeting();
    setSending(true);
    registry()->startSendingShare();
    runFor(0.5);
    ASSERT_TRUE(strip()->isUserListFloating());
    ASSERT_EQ(floating()->displayingVideoType(), KLFloatingVideoMgr::kFloatingUserList);
    clearCalls();
    pin()->pinToFocusWnd(kBob);
    // Pinning has two effects here: the floating list shrinks to one small video, and the pin
    // still goes to the core as an ordinary main-window pin.
    EXPECT_EQ(floating()->displayingVideoType(), KLFloatingVideoMgr::kFloatingSingleSmall);
    EXPECT_EQ(videoCalls({3}), (std::vector<std::string>{"PinUser(1,9)"}));
    setSending(false);
    registry()->stopSendingShare();
}

TEST_F(PinVideoMgrTest, OnTwoScreensTheSecondWindowTakesPinsUnlessItShowsAShare)
{
    // The policy and both screens are set before the meeting starts, so that it comes up in dual
    // mode with a second window. The two assertions below stop the test if it did not.
    Rnx::SetPolicyValue(kPolicyDualMonitorMode, 1);
    ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1280, 800))});
    startReadyMeeting();
    ASSERT_TRUE(registry()->isDualMode());
    ASSERT_NE(registry()->auxUIMgr(), nullptr);
    speaker(kAnn);

    EXPECT_TRUE(pin()->canPinVideoOnMainWindow());
    EXPECT_TRUE(pin()->canPinVideoOnAuxWindow());
    EXPECT_EQ(pin()->calcPinType(), KLPinVideoMgr::kPinFocus);
    clearCalls();
    pin()->pinToAuxWnd(kBob);
    pin()->pinToAuxWnd(kBob);  // pinned there already
    EXPECT_EQ(videoCalls({4}), (std::vector<std::string>{"PinUserFor2ndScreen(1,9)"}));
    EXPECT_TRUE(pin()->isSecSelectedUser(kBob));
    pin()->unpinAuxWnd();
    // Calling back() on an empty vector is undefined, so this assertion has to end the test before
    // the next line reads the last call.
    ASSERT_FALSE(videoCalls({4}).empty());
    EXPECT_EQ(videoCalls({4}).back(), "PinUserFor2ndScreen(0,0)");

    // A share shown on each screen in turn.
    shareEvent(kBob, true);
    runFor(0.5);
    // The test does not fix which window receives Bob's share. It reads that from the helper and
    // derives the expectations below from it, after checking that at least one window has it.
    const bool onMain = helper().isReceivingSharing2MainWnd();
    const bool onAux = helper().isReceivingSharing2AuxWnd();
    ASSERT_TRUE(onMain || onAux);
    EXPECT_EQ(pin()->canPinVideoOnAuxWindow(), !onAux);
    EXPECT_EQ(pin()->canPinVideoOnMainWindow(), !onMain);
    // Dual mode, not sending: both receive -> floating (0 or 2); only aux
    // -> 2; only main -> 3.
    EXPECT_EQ(pin()->calcPinType(), onMain && onAux ? (strip()->isUserListFloating() ? 2 : 0)
                                    : onMain       ? KLPinVideoMgr::kPinAux
                                                   : KLPinVideoMgr::kPinFocus);
    // One window free of the share is enough to pin Ann; she is refused only when both show it.
    EXPECT_EQ(pin()->canPinVideoByUserId(kAnn), !onMain || !onAux);
    clearCalls();
    pin()->pinToAuxWnd(kAnn);
    EXPECT_EQ(videoCalls({4}).size(), onAux ? 0u : 1u);
    shareEvent(kBob, false);
    runFor(0.5);

    // My own share: the second screen still takes pins.
    setSending(true);
    registry()->startSendingShare();
    runFor(0.5);
    EXPECT_FALSE(pin()->canPinVideoOnMainWindow());
    EXPECT_TRUE(pin()->canPinVideoOnAuxWindow());
    EXPECT_EQ(pin()->calcPinType(), KLPinVideoMgr::kPinAux);
    // Sending on one screen with nothing floating rules Ann out, but here the second window can
    // still take her.
    EXPECT_TRUE(pin()->canPinVideoByUserId(kAnn));
    setSending(false);
    registry()->stopSendingShare();
}

TEST_F(PinVideoMgrTest, TwoOfUsSwitchTheVideosByPinningMeAndBack)
{
    startMeeting();
    // Both videos are turned on between the start and the ready event, so they are already there
    // when the meeting becomes ready.
    setVideo(kMe, true, k720p);
    setVideo(kAnn, true, k720p);
    meetingReady();
    speaker(kAnn);
    ASSERT_TRUE(pin()->canDoubleClickToSwitch());
    ASSERT_FALSE(pin()->isInClick2SwitchMode());
    EXPECT_EQ(pin()->getRealThumbnailVideoUserId(kMe), kMe);

    // Pinning me switches on; again, the mode stays and the video restarts.
    pin()->pinToFocusWnd(kMe);
    EXPECT_TRUE(pin()->isInClick2SwitchMode());
    // The small video shows the other for me, the pinned one.
    EXPECT_EQ(pin()->getRealThumbnailVideoUserId(kMe), kAnn);
    // The rule is that only the pinned user is swapped for the other one. With me pinned, me gives
    // Ann and Ann gives Ann; with Ann pinned, further down, Ann gives me and me gives me.
    EXPECT_EQ(pin()->getRealThumbnailVideoUserId(kAnn), kAnn);
    pin()->pinToFocusWnd(kMe);
    EXPECT_TRUE(pin()->isInClick2SwitchMode());

    // Pinning Ann switches off; the small video shows me for her.
    pin()->pinToFocusWnd(kAnn);
    EXPECT_FALSE(pin()->isInClick2SwitchMode());
    EXPECT_EQ(pin()->getRealThumbnailVideoUserId(kAnn), kMe);
    EXPECT_EQ(pin()->getRealThumbnailVideoUserId(kMe), kMe);

    // The event hub's recount: on exactly while I am the one pinned.
    pin()->calcDoubleClickToSwitchStatus();
    EXPECT_FALSE(pin()->isInClick2SwitchMode());
    // This pin bypasses the manager, so the recount has to find it in the core's state.
    video().PinUser(1, kMe);
    pin()->calcDoubleClickToSwitchStatus();
    EXPECT_TRUE(pin()->isInClick2SwitchMode());
    // A third participant, or the gallery, suspends it.
    setUserCount(3);
    EXPECT_FALSE(pin()->isInClick2SwitchMode());
    // The count is restored first, so that the next refusal comes from the gallery alone.
    restoreUserCount();
    main()->setIsWallViewMode(true);
    EXPECT_FALSE(pin()->isInClick2SwitchMode());
    main()->setIsWallViewMode(false);
    // The mode returns without a new pin or recount, so a third participant or the gallery must
    // only mask it, not clear it.
    EXPECT_TRUE(pin()->isInClick2SwitchMode());

    // Unpinning leaves the mode.
    clearCalls();
    pin()->unpinFoucsWnd();
    EXPECT_FALSE(pin()->isInClick2SwitchMode());
    EXPECT_EQ(videoCalls({3}), (std::vector<std::string>{"PinUser(0,0)"}));
    EXPECT_FALSE(pin()->hasPinUserOnMainWnd());
}

TEST_F(PinVideoMgrTest, SpotlightUnpinsFirstAndCancelsForThatUser)
{
    startReadyMeeting();
    speaker(kAnn);
    conf().user(kMe)->set(37, 1);
    pin()->pinToFocusWnd(kAnn);
    runFor(0.2);
    ASSERT_TRUE(pin()->hasPinUserOnMainWnd());
    ASSERT_TRUE(unpinItemShown());
    clearCalls();
    pin()->spotlightUser(kBob);
    EXPECT_EQ(videoCalls({3, 18}), (std::vector<std::string>{"PinUser(0,0)", "SetSpotlight(1,9)"}));
    EXPECT_FALSE(unpinItemShown());
    EXPECT_TRUE(pin()->hasUserSpotlighted());
    EXPECT_TRUE(pin()->isUserSpotlighted(kBob));
    EXPECT_FALSE(pin()->isUserSpotlighted(kAnn));
    // The host may still pin during a spotlight, as the first table shows, yet the pin type is
    // none.
    EXPECT_EQ(pin()->calcPinType(), KLPinVideoMgr::kPinNone);

    // Nobody pinned: straight to the spotlight.
    clearCalls();
    pin()->spotlightUser(kAnn);
    pin()->cancelSpotlightUser(kAnn);
    // Ann's spotlight replaces Bob's with no cancel sent for him. Cancelling names the user,
    // (0,7), while unpinning sends (0,0).
    EXPECT_EQ(videoCalls({3, 18}), (std::vector<std::string>{"SetSpotlight(1,7)", "SetSpotlight(0,7)"}));
    EXPECT_FALSE(pin()->hasUserSpotlighted());
}

TEST_F(PinVideoMgrTest, PinningFromTheGalleryLeavesItWithThePinnedUserActive)
{
    galleryMeeting(3);
    std::vector<int64_t> wallActive;
    // The block writes to wallActive by reference. The token is declared after the vector and so
    // is destroyed before it.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        KLConfWallViewController::kNotiUserActiveVideoForWall, nullptr,
        [&](const ns::Notification& n) { wallActive.push_back(KXConfEventHandler::parseNotifyInt(n)); });
    clearCalls();
    pin()->pinToFocusWnd(kAnn);
    // No time has run since the pin, so the notification must be posted, and the gallery left,
    // within the call itself. The active frame and the unpin item are checked only after 0.5 s.
    EXPECT_EQ(wallActive, (std::vector<int64_t>{kAnn}));
    EXPECT_FALSE(main()->isWallViewMode());
    EXPECT_EQ(videoCalls({3}), (std::vector<std::string>{"PinUser(1,7)"}));
    runFor(0.5);
    EXPECT_EQ(activeFrame()->getDisplayingUserID(), kAnn);
    EXPECT_TRUE(unpinItemShown());
}

// Without the video interface nothing is asked or commanded, and every
// question answers NO.
TEST_F(PinVideoMgrTest, WithoutTheVideoInterfaceNothingHappens)
{
    startReadyMeeting();
    // The slot is hidden only once the meeting is ready, so the start itself runs with the
    // interface in place.
    hideSlot("IRnxConfMgrAPI", 78);
    clearCalls();
    pin()->pinToFocusWnd(kAnn);
    pin()->pinToAuxWnd(kAnn);
    pin()->unpinFoucsWnd();
    pin()->spotlightUser(kAnn);
    pin()->cancelSpotlightUser(kAnn);
    EXPECT_FALSE(pin()->isSelectedUser(kAnn));
    EXPECT_FALSE(pin()->hasPinUserOnMainWnd());
    EXPECT_FALSE(pin()->hasUserSpotlighted());
    EXPECT_EQ(pin()->calcPinType(), KLPinVideoMgr::kPinNone);
    // With no pin to look up, the id comes back unchanged, not as 0.
    EXPECT_EQ(pin()->getRealThumbnailVideoUserId(kAnn), kAnn);
    EXPECT_TRUE(videoCalls({0, 1, 2, 3, 4, 5, 16, 17, 18}).empty());
}

} // namespace pinvideomgr
} // namespace confuitest
