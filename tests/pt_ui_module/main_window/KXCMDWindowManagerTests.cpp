// Incoming-call windows through the real windows on the virtual clock:
// admission and texts, the cascade, the ring and its 60 s end, accepting,
// declining, closing, and the headset's answer and hang-up, checked in the
// windows and in what reached the core and the headset.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KXAvatarLoader.h"
#include "frame/KXLoader.h"
#include "frame/KXPTMediaHelper.h"
#include "home/KXJoinConfHelper.h"
#include "im_bridge/KXInvitationItemAdapter.h"
#include "main_window/KXCMDWindow.h"
#include "main_window/KXCMDWindowManager.h"
#include "main_window/KXCMDWindowModel.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KXIncomingVideoCallView.h"
#include "phone/KLCallMgr.h"
#include "phone/KLSIPCallHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLGradientButton.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "simcore/SimAudioAPI.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMessenger.h"

namespace ptuitest {
namespace {

// Stands in for the headset: it records the states it is told, in order, and does nothing else.
// Answering and hanging up from the device are played by calling the manager's
// acceptCallFromDevice() and denyCallFromDevice() directly.
class FakeHeadset final : public KLExternalDeviceHelperProtocol {
public:
    void setDeviceCallState(uint8_t state) override { states.push_back(state); }
    // Widened from uint8_t to int, so that a whole sequence compares directly with a
    // std::vector<int>.
    std::vector<int> states;
};

using Texts = std::vector<std::string>;

// Signs in with one screen and the recording headset. A test feeds invitations in with invite(),
// moves time with runFor(), and then looks at the windows through call(i), at the core through
// takeCoreCalls() and at the headset through headset_->states.
class IncomingCallTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Set before the first call window is placed, because the cascade tests derive their
        // expected positions from the main screen's visible frame.
        ns::Screen::configure({mainWindowTestScreen(1440)});
        headset_ = std::make_shared<FakeHeadset>();
        KLUIInterfaceBridge::sharedBridge()->setKlPExternalDeviceHelper(headset_);
        // A fatal failure here makes googletest skip the test body, so the tests can rely on being
        // signed in when they reach the call manager through mainMgr().
        ASSERT_NE(signIn(), nullptr);
        // Signing in may reach the core as well; dropping those records lets the first
        // takeCoreCalls() of a test start from nothing.
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The bridge and the media helper are shared by all tests of the process, so the headset
        // and the ring state are taken out here, before the base fixture goes.
        KLUIInterfaceBridge::sharedBridge()->resetForTesting();
        KXPTMediaHelper::setSharedMediaHelper(nullptr);
        MainWindowTest::TearDown();
    }

    // An invitation from sender to the meeting; name, group and size optional.
    void invite(const std::string& sender, int64_t meeting, const std::string& name = "Caller",
                const std::string& group = "", uint32_t members = 0, int64_t option = 0)
    {
        std::string record = "invitation:" + sender + ":" + std::to_string(meeting) + ":" + name;
        if (!group.empty() || option)
            record += ":" + group + ":" + std::to_string(members) + ":" + std::to_string(option);
        std::string error;
        // A fatal assertion in a helper leaves the helper, not the test. The tests therefore check
        // the number of controllers or call(0) themselves before they go on.
        ASSERT_TRUE(core().fireEvent("im-event", {"9", record}, error)) << error;
    }
    // Two canned answers together put the user in the given meeting: one says 2, the other gives
    // the meeting's number. They stay in force until clearAnswers(), so a test that ends the
    // meeting has to clear them.
    void inMeeting(int64_t meeting)
    {
        core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(int64_t{2}));
        core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 3, ns::Value(meeting));
    }

    KXCMDWindowManager* calls() { return mainMgr()->invitationCallMgr(); }
    // Counts in the order of arrival and answers null past the end. When a call goes, the later
    // ones move down: after the second of three is declined, call(1) is the former third. The
    // pointer is borrowed from the manager's list, so it must not be used once its call has ended.
    KXCMDWindowController* call(size_t i)
    {
        return i < calls()->controllers().size() ? calls()->controllers()[i].get() : nullptr;
    }
    static std::string loc(const std::string& key) { return KXBundleHelper::localizedString(key); }

    // What reached the core for the calls since the last look: the call
    // actions, the log, the missed calls and the ring's sounds.
    Texts takeCoreCalls()
    {
        Texts out;
        // Anything not named here is skipped, so an empty result means that none of these calls
        // was made, not that the core heard nothing. In the CallingWindow lines expected below the
        // first value is 0 for an accepted call and 1 for a declined or missed one.
        for (const auto& c : core().recorder().calls()) {
            if (c.name == "AcceptVideoCall" || c.name == "DeclineVideoCall" || c.name == "PlaySound" ||
                c.name == "StopPlaySound")
                out.push_back(c.name);
            else if (c.name == "CallingWindow" && c.arguments.size() == 2)
                out.push_back(ns::str::formatv("CallingWindow %@ %@", c.arguments[0].description(), c.arguments[1].toString()));
            else if (c.name == "NotifyMissedCall" && c.arguments.size() == 1)
                out.push_back("NotifyMissedCall " + c.arguments[0].description());
        }
        // Clearing makes the next look start here. It also empties what acceptedMeetings() reads,
        // so a test should use one of the two and not both for the same stretch of time.
        core().recorder().clear();
        return out;
    }

    static KLMessengerAdapter* messenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }
    // A person the simulated messenger knows; a picture counts as downloaded.
    void addContact(const std::string& jid, const std::string& name, const std::string& email = "",
                    const std::string& picture = "")
    {
        simcore::SimMessenger& model = core().messenger();
        simcore::SimBuddy& buddy = model.contact(jid);
        model.change(buddy, [&](simcore::SimBuddy& b) {
            b.screenName = name;
            b.email = email;
            b.picturePath = picture;
            b.pictureDownloaded = !picture.empty();
        });
    }

    std::shared_ptr<FakeHeadset> headset_;
};

// Three calls, the last one 20 s late, are followed from placement to their common end. Each check
// is made on the real window frames, the recorded core calls and the headset's states.
TEST_F(IncomingCallTest, WindowsCascadeFromTheCentreAndAllEndAsMissedAfterSixtySeconds)
{
    invite("bob@corvane.example", 111, "Bob");
    invite("carol@corvane.example", 222, "Carol");
    // The delay tells a restarted ring from one that runs on: when the 60 s counted from Dave are
    // over, the windows of Bob and Carol have been open for 80 s.
    runFor(20);
    invite("dave@corvane.example", 333, "Dave");
    ASSERT_EQ(calls()->controllers().size(), 3u);

    const ns::Rect first = call(0)->window()->frame();
    const ns::Rect visible = ns::Screen::mainScreen()->visibleFrame();
    // EXPECT_EQ compares exactly, so the expected centre is rounded to float too; a wider value
    // could differ in its last digits.
    EXPECT_EQ(first.origin.x, float(visible.origin.x + (visible.size.width - first.size.width) * 0.5f));
    EXPECT_EQ(first.origin.y, float(visible.origin.y + (visible.size.height - first.size.height) * 0.5f));
    const ns::Rect third = call(2)->window()->frame();
    // Two steps of 50 lie between the first and the third window. The y axis points up, so a lower
    // window has the smaller y and the difference below is taken the other way round.
    EXPECT_EQ(third.origin.x - first.origin.x, 100);
    EXPECT_EQ(first.origin.y - third.origin.y, 100);
    EXPECT_EQ(call(1)->window()->frame().origin.x - first.origin.x, 50);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(call(i)->window()->isVisible());
        EXPECT_EQ(call(i)->window()->className(), "KXCMDWindow");
    }
    EXPECT_EQ(call(2)->nameTextField()->stringValue(), "Dave");
    EXPECT_EQ(call(2)->descTextField()->stringValue(), loc("is calling..."));
    auto* window = dynamic_cast<KXCMDWindow*>(call(2)->window());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->accessibilityLabel(), "Dave " + loc("is calling..."));
    // Each window rings anew and restarts the headset's ringing.
    EXPECT_EQ(takeCoreCalls(), (Texts{"PlaySound", "StopPlaySound", "PlaySound", "StopPlaySound", "PlaySound"}));
    // The headset gets 0 when ringing starts and 2 when it stops. Three windows make one start and
    // two pairs of stop and start, in step with the five sound calls above.
    EXPECT_EQ(headset_->states, (std::vector<int>{0, 2, 0, 2, 0}));

    // The last window's 60 s end every window, the last first.
    runFor(59.9);
    // The two looks bracket the end: 59.9 s after Dave's call nothing has gone, and at 60.1 s all
    // three are gone together.
    EXPECT_EQ(calls()->controllers().size(), 3u);
    runFor(0.2);
    EXPECT_TRUE(calls()->controllers().empty());
    EXPECT_FALSE(calls()->isRingTimerRunning());
    const std::string log = "CallingWindow 1 friendId:%@ title:%@ desc:%@";
    const std::string line = loc("is calling...");
    // The sound stops first and once, then each call yields its missed notice, its decline and its
    // log line. The manager works from the back of the list, hence 333, 222, 111. The whole order
    // is compared, so swapping two of these steps fails here.
    EXPECT_EQ(takeCoreCalls(), (Texts{"StopPlaySound", "NotifyMissedCall 333", "DeclineVideoCall",
                                      ns::str::formatv(log, "dave@corvane.example", "Dave", line),
                                      "NotifyMissedCall 222", "DeclineVideoCall",
                                      ns::str::formatv(log, "carol@corvane.example", "Carol", line),
                                      "NotifyMissedCall 111", "DeclineVideoCall",
                                      ns::str::formatv(log, "bob@corvane.example", "Bob", line)}));
    // Asserted first because back() on an empty vector is undefined.
    ASSERT_FALSE(headset_->states.empty());
    EXPECT_EQ(headset_->states.back(), 2);
    EXPECT_FALSE(KXPTMediaHelper::sharedMediaHelper()->ringHelper()->isRingingStarted());
}

// Twelve calls without any time passing between them build one long cascade. Each window has to
// lie wholly inside the visible area, and is either one step from its predecessor or back in the
// top left corner.
TEST_F(IncomingCallTest, ManyCallsCascadeWithinTheVisibleAreaWrappingToItsTopLeft)
{
    const size_t count = 12;
    for (size_t i = 0; i < count; ++i)
        invite("caller" + std::to_string(i) + "@corvane.example", int64_t(1000 + i), "Caller");
    ASSERT_EQ(calls()->controllers().size(), count);
    const ns::Rect visible = ns::Screen::mainScreen()->visibleFrame();
    bool wrapped = false;
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const ns::Rect frame = call(i)->window()->frame();
        EXPECT_TRUE(ns::containsRect(visible, frame)) << ns::toString(frame);
        if (i == 0)
            continue;
        const ns::Point before = call(i - 1)->window()->frame().origin;
        // A wrapped window is known by its left and top edges both touching those of the visible
        // area. It has no step to its predecessor, so that check is skipped; the window after it
        // is again measured from it, 50 to the right and 50 down.
        if (frame.origin.x == visible.origin.x && ns::maxY(frame) == ns::maxY(visible)) {
            wrapped = true;
            continue;
        }
        EXPECT_EQ(frame.origin.x - before.x, 50);
        EXPECT_EQ(before.y - frame.origin.y, 50);
    }
    // Without this the loop would also pass if no window ever wrapped, and the corner case would
    // go untested.
    EXPECT_TRUE(wrapped) << "twelve windows from the centre cannot all fit below one another";
}

TEST_F(IncomingCallTest, TheCallButtonsDarkenWhilePressedNotWhileHovered)
{
    invite("bob@corvane.example", 111, "Bob");
    ASSERT_NE(call(0), nullptr);
    // Both buttons are null when a window takes the phone-call form, so they are checked before
    // use. The colours are compared as hex text, since two colour objects with the same value need
    // not be the same object.
    for (KLButton* button : {call(0)->acceptButton(), call(0)->cancelButton()}) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->bezelStyle(), ns::BezelStyle::RegularSquare);
        ASSERT_NE(button->pressBackgoundColor(), nullptr);
        EXPECT_NE(button->pressBackgoundColor()->hexString(), button->backgroundColor()->hexString());
        // No hover colour at all, rather than one equal to the background.
        EXPECT_EQ(button->hoverBackgroundColor(), nullptr);
    }
    EXPECT_EQ(call(0)->acceptButton()->pressBackgoundColor()->hexString(),
              ns::Color::calibratedRGB(0.25, 0.66, 0.11, 1.0)->hexString());
}

// One click settles all open calls: the accepted one is joined and the other ends as missed,
// before any time passes on the virtual clock. The sound alone ends later.
TEST_F(IncomingCallTest, AcceptingOneCallJoinsItAndEndsTheOtherAsMissed)
{
    invite("bob@corvane.example", 111, "Bob");
    invite("carol@corvane.example", 222, "Carol");
    // Drops the ring sounds that the two invitations caused, so the comparison below holds just
    // what the click did.
    takeCoreCalls();
    ASSERT_NE(call(0), nullptr);
    call(0)->acceptButton()->performClick();
    EXPECT_TRUE(calls()->controllers().empty());
    const std::string line = loc("is calling...");
    // The accepted call comes first, although it is also the first in the list. It is logged with
    // 0 and without a missed notice; Carol's call is logged with 1 after its missed notice and
    // decline.
    EXPECT_EQ(takeCoreCalls(),
              (Texts{"AcceptVideoCall", ns::str::formatv("CallingWindow 0 friendId:%@ title:Bob desc:%@", "bob@corvane.example", line),
                     "NotifyMissedCall 222", "DeclineVideoCall",
                     ns::str::formatv("CallingWindow 1 friendId:%@ title:Carol desc:%@", "carol@corvane.example", line)}));
    // The ring stops 0.2 s after the last window went.
    runFor(0.1);
    // Looks at 0.1 s and 0.3 s bracket the delay of 0.2 s. This differs from the 60 s end, where
    // the sound stops before the calls are reported.
    EXPECT_TRUE(takeCoreCalls().empty());
    runFor(0.2);
    EXPECT_EQ(takeCoreCalls(), Texts{"StopPlaySound"});
    EXPECT_FALSE(calls()->isRingTimerRunning());
}

// Ends two calls one after the other in different ways, by the window's close button and by the
// decline button. Neither counts as missed, and the ring may stop only after the second.
TEST_F(IncomingCallTest, DecliningOrClosingOneCallKeepsTheRingForTheOthers)
{
    invite("bob@corvane.example", 111, "Bob");
    invite("carol@corvane.example", 222, "Carol");
    takeCoreCalls();
    headset_->states.clear();

    // The close button declines without a missed call.
    ASSERT_NE(call(1), nullptr);
    call(1)->window()->performClose();
    ASSERT_EQ(calls()->controllers().size(), 1u);
    // 0.5 s is longer than the 0.2 s after which the ring stops once no window is left, so the
    // absence of StopPlaySound below shows that no stop was scheduled.
    runFor(0.5);
    EXPECT_EQ(takeCoreCalls(),
              (Texts{"DeclineVideoCall", ns::str::formatv("CallingWindow 1 friendId:%@ title:Carol desc:%@",
                                                     "carol@corvane.example", loc("is calling..."))}));
    EXPECT_TRUE(calls()->isRingTimerRunning());

    // Decline: the headset hears that no call is left.
    call(0)->cancelButton()->performClick();
    EXPECT_TRUE(calls()->controllers().empty());
    runFor(0.5);
    const Texts last = takeCoreCalls();
    // The three entries are the decline, its log line and the stop of the sound. The size is
    // asserted first because the checks below index into the list.
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0], "DeclineVideoCall");
    EXPECT_EQ(last[2], "StopPlaySound");
    ASSERT_FALSE(headset_->states.empty());
    // The states were cleared after both invitations, so every entry since then comes from ending
    // calls, and each has to be 2. The assertion above is needed because an empty list would pass
    // this count as well.
    EXPECT_EQ(std::count(headset_->states.begin(), headset_->states.end(), 2), long(headset_->states.size()));
}

// The device's buttons act on the first visible window, not on the first controller. To tell the
// two apart, the test hides the first window while its call stays in the list.
TEST_F(IncomingCallTest, TheHeadsetAnswersOrHangsUpTheFirstVisibleCall)
{
    // Nothing visible: the headset's buttons do nothing.
    EXPECT_FALSE(calls()->existsCMDWindow());
    calls()->acceptCallFromDevice();
    calls()->denyCallFromDevice();
    EXPECT_TRUE(takeCoreCalls().empty());

    invite("bob@corvane.example", 111, "Bob");
    invite("carol@corvane.example", 222, "Carol");
    invite("dave@corvane.example", 333, "Dave");
    // Bob's window is off the screen, but his controller remains at index 0. The first visible
    // call is now Carol's.
    call(0)->window()->orderOut();
    takeCoreCalls();
    ASSERT_TRUE(calls()->existsCMDWindow());
    calls()->denyCallFromDevice();
    ASSERT_EQ(calls()->controllers().size(), 2u);
    // Carol's call was removed from the middle, so Dave has moved from index 2 to 1 while the
    // hidden call still holds index 0.
    EXPECT_EQ(call(1)->model()->friendId, "dave@corvane.example");
    const Texts declined = takeCoreCalls();
    ASSERT_FALSE(declined.empty());
    EXPECT_EQ(declined.front(), "DeclineVideoCall");

    // Dave's is the one visible call left. Accepting it also ends the hidden call, which is why a
    // missed notice for 111 is expected below.
    calls()->acceptCallFromDevice();
    EXPECT_TRUE(calls()->controllers().empty());
    const Texts accepted = takeCoreCalls();
    ASSERT_FALSE(accepted.empty());
    EXPECT_EQ(accepted.front(), "AcceptVideoCall");
    EXPECT_NE(std::find(accepted.begin(), accepted.end(), "NotifyMissedCall 111"), accepted.end());
}

// Runs one invitation per row and compares the line in the model, in the text field and in the
// tool tip. The lines depend on the group's name, its number of members and whether the user is in
// a meeting.
TEST_F(IncomingCallTest, TheCallLineFollowsTheGroupAndWhetherTheUserIsInAMeeting)
{
    const std::string forty(40, 'g');
    const std::string fortyOne(41, 'g');
    const std::string thirtyOne(31, 'g');
    const std::string inMeetingLine =
        "is calling you. You are already in another meeting, do you want to leave and join this meeting?";
    // A localization key whose localized text is itself a format: loc() has to run first, and
    // formatv() then puts in the group's name and the member count.
    const std::string group = "LN_is_Calling_%@_%d_54635";
    const std::string groupInMeeting = "LN_is_Calling_WhenInAnotherMeeting_%@_%d_54635";
    struct Case {
        const char* name;
        bool inMeeting;
        std::string group;
        uint32_t members;
        std::string desc;
        // The full line is empty when it adds nothing to the shown one. The field then gets no
        // tool tip.
        std::string fullDesc;
    };
    // Outside a meeting a name of 40 characters is shown whole, and one of 41 becomes its first 40
    // plus "...", with the whole line kept as the full one. In a meeting the shown line is not cut
    // even at 31 characters, but a full line is given as well; at the 4 characters of "team" it is
    // not.
    const Case cases[] = {
        {"one to one", false, "", 0, loc("is calling..."), ""},
        {"a group without members counts as one to one", false, "team", 0, loc("is calling..."), ""},
        {"40 characters stay whole", false, forty, 3, ns::str::formatv(loc(group), forty, 3), ""},
        {"41 characters are shortened", false, fortyOne, 3, ns::str::formatv(loc(group), forty + "...", 3),
         ns::str::formatv(loc(group), fortyOne, 3)},
        {"in another meeting", true, "", 0, loc(inMeetingLine), ""},
        {"in another meeting, a long short name", true, thirtyOne, 4, ns::str::formatv(loc(groupInMeeting), thirtyOne, 4),
         ns::str::formatv(loc(groupInMeeting), thirtyOne, 4)},
        {"in another meeting, a short name", true, "team", 4, ns::str::formatv(loc(groupInMeeting), "team", 4), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answers of a row with a meeting would otherwise carry over and change the line of
        // the next row.
        core().clearAnswers();
        if (c.inMeeting)
            inMeeting(999);
        invite("bob@corvane.example", 111, "Bob", c.group, c.members);
        ASSERT_EQ(calls()->controllers().size(), 1u);
        EXPECT_EQ(call(0)->model()->desc, c.desc);
        EXPECT_EQ(call(0)->model()->fullDesc, c.fullDesc);
        EXPECT_EQ(call(0)->descTextField()->stringValue(), c.desc);
        EXPECT_EQ(call(0)->descTextField()->toolTip(), c.fullDesc);
        // All rows use the same caller and meeting. If the call stayed open, the next invitation
        // would be taken as a repeat and would not make a new model.
        calls()->resetManager();
    }
    // The meeting the user is in: ignored.
    inMeeting(111);
    invite("bob@corvane.example", 111, "Bob");
    // Here the invitation names meeting 111 while the user is in 111, so no controller is made. In
    // the rows above the user was in 999, and the call was shown.
    EXPECT_TRUE(calls()->controllers().empty());
}

// Calls are grouped by meeting. A second caller to meeting 111 changes the texts of the open
// window and leaves its sound and its remaining time alone.
TEST_F(IncomingCallTest, FurtherCallersJoinTheOpenWindowOfTheirMeetingWithoutRingingAgain)
{
    invite("bob@corvane.example", 111, "Bob");
    runFor(30);
    takeCoreCalls();
    // The same caller again: nothing new.
    invite("bob@corvane.example", 111, "Bob");
    invite("carol@corvane.example", 111, "Carol");
    ASSERT_EQ(calls()->controllers().size(), 1u);
    // The names are joined by a comma without a space, in the order of the calls. Bob appears once
    // although he called twice.
    EXPECT_EQ(call(0)->model()->title, "Bob,Carol");
    EXPECT_EQ(call(0)->nameTextField()->stringValue(), "Bob,Carol");
    EXPECT_EQ(call(0)->descTextField()->stringValue(), loc("are calling..."));
    EXPECT_EQ(dynamic_cast<KXCMDWindow*>(call(0)->window())->accessibilityText(), "Bob,Carol " + loc("are calling..."));
    // The manager's current model is the latest caller's, while the window shows both.
    EXPECT_EQ(calls()->incomeModel()->friendId, "carol@corvane.example");
    EXPECT_TRUE(takeCoreCalls().empty());
    // The ring is not extended: the first window's 60 s still end it.
    runFor(30.1);
    // 30 s before Carol and 30.1 s after her make 60.1 s since Bob. Had her call restarted the
    // time, the window would still have about 30 s left.
    EXPECT_TRUE(calls()->controllers().empty());
}

// Silence concerns the sound and not the call: the window appears and the 60 s run as usual, but
// no PlaySound reaches the core.
TEST_F(IncomingCallTest, DoNotDisturbShowsTheCallSilentlyAndStillEndsItAsMissed)
{
    KLNotificationSettingHelper::sharedHelper()->settingDoNotDisturbTime(60);
    invite("bob@corvane.example", 111, "Bob");
    ASSERT_EQ(calls()->controllers().size(), 1u);
    EXPECT_TRUE(call(0)->window()->isVisible());
    EXPECT_TRUE(takeCoreCalls().empty());
    runFor(60.1);
    EXPECT_TRUE(calls()->controllers().empty());
    const Texts ended = takeCoreCalls();
    ASSERT_FALSE(ended.empty());
    // Searched for rather than compared in order, since what matters here is that the silent call
    // is still reported as missed.
    EXPECT_NE(std::find(ended.begin(), ended.end(), "NotifyMissedCall 111"), ended.end());
}

// While a phone call is up, the phone helper does the ringing in place of the core's sound.
// Accepting has to end both that ringing and the phone call itself.
TEST_F(IncomingCallTest, DuringAPhoneCallThePhoneRingsAndAcceptingHangsItUp)
{
    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    sip->setInSIPCall(true);
    // The option travels in the record as decimal 16384. With it the model counts as an audio-only
    // call, which is checked below.
    invite("bob@corvane.example", 111, "Bob", "", 0, 0x4000);
    EXPECT_TRUE(sip->isMeetingRinging());
    ASSERT_NE(call(0), nullptr);
    EXPECT_TRUE(KXCMDWindowController::isOnlyAudioCall(call(0)->model()));
    // An empty list means no PlaySound went out: the ringing is seen in isMeetingRinging() alone.
    EXPECT_TRUE(takeCoreCalls().empty());
    // The phone-call form's button ends the phone call and joins.
    ASSERT_NE(call(0)->incomingCallView(), nullptr);
    call(0)->incomingCallView()->acceptButton()->performClick();
    // Both states of the phone helper are checked, because a ring left on or a phone call left up
    // would outlast the accepted invitation.
    EXPECT_FALSE(sip->isInSIPCall());
    EXPECT_FALSE(sip->isMeetingRinging());
    const Texts accepted = takeCoreCalls();
    ASSERT_FALSE(accepted.empty());
    EXPECT_EQ(accepted.front(), "AcceptVideoCall");
}

TEST_F(IncomingCallTest, DuringAPhoneCallTheWindowTakesThePhoneCallForm)
{
    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    sip->setInSIPCall(true);
    // Bob has to be a known contact. For a stranger the view shows the name but replaces the line
    // by a stock text and leaves out the avatar.
    addContact("bob@corvane.example", "Bob");
    invite("bob@corvane.example", 111, "Bob", "", 0, 0x8000);
    ASSERT_NE(call(0), nullptr);
    // Kept: the window goes with its controller.
    const auto window = ns::refOf(call(0)->window());
    EXPECT_EQ(window->styleMask(), ns::WindowStyleMask::Borderless);
    EXPECT_EQ(window->frame().size, ns::Size(280, 300));
    // The cascade's centring applies to the phone-call form's size.
    const ns::Rect visible = ns::Screen::mainScreen()->visibleFrame();
    EXPECT_EQ(window->frame().origin.x, float(visible.origin.x + (visible.size.width - 280) * 0.5f));
    auto* view = dynamic_cast<KXIncomingVideoCallView*>(window->contentView());
    ASSERT_NE(view, nullptr);
    // The form is the window's whole content, so the ordinary accept and decline buttons are never
    // made and their getters answer null.
    EXPECT_EQ(view, call(0)->incomingCallView());
    EXPECT_EQ(call(0)->acceptButton(), nullptr);
    EXPECT_EQ(call(0)->cancelButton(), nullptr);
    EXPECT_EQ(view->nameField()->stringValue(), "Bob");
    EXPECT_EQ(view->callTxtField()->stringValue(), loc("is calling..."));
    // The short line has no full version, and the view then uses the shown line as its own tool
    // tip. The ordinary window leaves the tool tip empty in the same case.
    EXPECT_EQ(view->callTxtField()->toolTip(), loc("is calling..."));
    EXPECT_NE(view->avatarImageView()->image(), nullptr);
    EXPECT_EQ(view->acceptButton()->title(), loc("End phone call and Start a meeting"));
    EXPECT_EQ(view->declineButton()->title(), loc("Decline"));
    EXPECT_EQ(view->declineButton()->frame().origin.y, 100 + 80 + 25 + 36 + 11);

    // A further caller of the meeting refreshes the form.
    invite("carol@corvane.example", 111, "Carol");
    // The same view object is read again, so the form has to be updated in place and not replaced
    // by a new one.
    EXPECT_EQ(view->nameField()->stringValue(), "Bob,Carol");
    EXPECT_EQ(view->callTxtField()->stringValue(), loc("are calling..."));

    // The form's decline declines the call and closes the window.
    takeCoreCalls();
    view->declineButton()->performClick();
    EXPECT_TRUE(calls()->controllers().empty());
    EXPECT_FALSE(window->isVisible());
    const Texts declined = takeCoreCalls();
    ASSERT_FALSE(declined.empty());
    EXPECT_EQ(declined.front(), "DeclineVideoCall");
    // Declining leaves the phone call up; accepting, in the test before, hangs it up.
    EXPECT_TRUE(sip->isInSIPCall());
}

// Drives the view directly, without manager or window, so that each input of updateUI() can be
// varied on its own.
TEST_F(IncomingCallTest, ThePhoneCallViewShowsAKnownContactOnly)
{
    addContact("bob@corvane.example", "Bob");
    // Pat's picture is the default avatar's own path, so both contacts' avatars come from one
    // path; the cache count at the end depends on that.
    addContact("pic@corvane.example", "Pat", "", KXAvatarLoader::defaultAvatarPath());
    const std::string video = loc("invites you to a 1 on 1 video call...");
    const std::string voice = loc("invites you to a 1 on 1 voice call...");
    struct Case {
        const char* name;
        std::string jid, caller, desc, toolTip;
        bool audio;
        std::string shownText, shownToolTip;
        bool avatar;
    };
    // An empty line is replaced by the stock voice or video text, and a given tool tip such as
    // "tip" is then dropped. A given line is used as its own tool tip unless another is passed.
    // For the avatar a known contact needs either a name or a downloaded picture.
    const Case cases[] = {
        {"a stranger: the name only", "who@corvane.example", "Who", "calls", "", false, video, "", false},
        {"no line, a voice call", "bob@corvane.example", "Bob", "", "tip", true, voice, "", true},
        {"no line, a video call", "bob@corvane.example", "Bob", "", "", false, video, "", true},
        {"the line is its own tool tip", "bob@corvane.example", "Bob", "calls", "", false, "calls", "calls", true},
        {"a given tool tip", "bob@corvane.example", "Bob", "calls", "all of it", false, "calls", "all of it", true},
        {"no name, no picture: no avatar", "bob@corvane.example", "", "calls", "", false, "calls", "calls", false},
        {"a downloaded picture", "pic@corvane.example", "", "calls", "", false, "calls", "calls", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view per row, so nothing left from the row before can hide a field that
        // updateUI() did not set. initSubview() comes first because updateUI() fills the fields.
        auto view = ns::make<KXIncomingVideoCallView>();
        view->initSubview();
        view->updateUI(c.jid, c.caller, c.desc, c.toolTip, c.audio);
        EXPECT_EQ(view->nameField()->stringValue(), c.caller);
        EXPECT_EQ(view->callTxtField()->stringValue(), c.shownText);
        EXPECT_EQ(view->callTxtField()->toolTip(), c.shownToolTip);
        EXPECT_EQ(view->avatarImageView()->image() != nullptr, c.avatar);
    }
    // Several rows showed an avatar, each in a new view, yet one image is cached.
    EXPECT_EQ(KXAvatarLoader::cachedImageCount(), 1u);
}

TEST_F(IncomingCallTest, TheModelTakesTheAvatarAndFallsBackToTheContactsName)
{
    // Differs from the default path, so the checks on photoUrl can tell the contact's picture from
    // the default.
    const std::string picture = KXAvatarLoader::defaultAvatarPath() + ".bob.png";
    addContact("bob@corvane.example", "Bobby", "", picture);
    addContact("u-42@xmpp.corvane.example", "Carol C", "Carol@Corvane.example");
    invite("bob@corvane.example", 111, "");
    invite("carol@corvane.example", 222, "");
    invite("nobody@corvane.example", 333, "");
    ASSERT_EQ(calls()->controllers().size(), 3u);
    EXPECT_EQ(call(0)->model()->title, "Bobby");
    // The e-mail address of a contact finds the contact.
    EXPECT_EQ(call(1)->model()->title, "Carol C");
    // With neither a name in the invitation nor a contact to take it from, the title stays empty;
    // the sender's address is not put in its place.
    EXPECT_EQ(call(2)->model()->title, "");
    // Signed in with the own account: the contact's picture, else the default.
    EXPECT_EQ(call(0)->model()->photoUrl, picture);
    EXPECT_EQ(call(2)->model()->photoUrl, KXAvatarLoader::defaultAvatarPath());
    EXPECT_EQ(KXCMDWindowModel::getUserAvatarPathById(""), KXAvatarLoader::defaultAvatarPath());
}

// Accepting during a meeting takes two steps: the meeting is asked to leave and the accept is
// stored, then a new meeting window lets it run. The test walks through each moment at which it
// could run too early or twice.
TEST_F(IncomingCallTest, AcceptingDuringAMeetingWaitsForThatMeetingToEnd)
{
    std::vector<std::string> leaves;
    // The block writes to leaves by reference. The vector is declared before the observer and so
    // is destroyed after it.
    auto observer = ns::NotificationCenter::defaultCenter().addObserverForName(
        "Noti_PTForceToLeaveCurConf", nullptr, [&](const ns::Notification& n) { leaves.push_back(n.name()); });
    inMeeting(999);
    invite("bob@corvane.example", 111, "Bob");
    takeCoreCalls();
    ASSERT_NE(call(0), nullptr);
    call(0)->acceptButton()->performClick();
    // The meeting is asked to leave; the invitation waits (its window is gone).
    EXPECT_EQ(leaves.size(), 1u);
    EXPECT_TRUE(calls()->controllers().empty());
    Texts taken = takeCoreCalls();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "AcceptVideoCall"), 0);
    EXPECT_TRUE(KXLoader::sharedInstance()->joinConfHelper()->hasPendingAccept());

    // The meeting ending is not enough: the accept waits for the meeting
    // window that replaces it.
    std::string error;
    // The answers go before the event is fired, so whatever asks the core while the event is
    // handled no longer finds the user in meeting 999.
    core().clearAnswers();
    ASSERT_TRUE(core().fireEvent("app-event", {"22", "0"}, error)) << error;
    runFor(1);
    taken = takeCoreCalls();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "AcceptVideoCall"), 0);
    EXPECT_TRUE(KXLoader::sharedInstance()->joinConfHelper()->hasPendingAccept());
    // The window appears: the invitation is accepted 0.1 s later, once.
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_ConferenceUIDidCreate");
    // At 0.05 s the accept is still waiting, and at 0.11 s it has run: the two looks bracket the
    // 0.1 s delay.
    runFor(0.05);
    taken = takeCoreCalls();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "AcceptVideoCall"), 0);
    runFor(0.06);
    taken = takeCoreCalls();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "AcceptVideoCall"), 1);
    EXPECT_FALSE(KXLoader::sharedInstance()->joinConfHelper()->hasPendingAccept());
    // The stored accept was used up by the first window, so a second window must not send it
    // again.
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_ConferenceUIDidCreate");
    runFor(0.2);
    taken = takeCoreCalls();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "AcceptVideoCall"), 0);

    // With several meetings allowed, the call is accepted at once.
    inMeeting(999);
    // This answer allows several meetings at once. The user is in 999 again, but no leave is
    // requested, so the count of leaves below stays at 1.
    core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, 197, ns::Value(1));
    invite("carol@corvane.example", 222, "Carol");
    takeCoreCalls();
    ASSERT_NE(call(0), nullptr);
    call(0)->acceptButton()->performClick();
    taken = takeCoreCalls();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "AcceptVideoCall"), 1);
    EXPECT_EQ(leaves.size(), 1u);
}

// The meetings the accepts that reached the core were for, in order.
std::vector<int64_t> acceptedMeetings(simcore::SimCore& core)
{
    std::vector<int64_t> meetings;
    // Only reads the records and does not clear them, so a later look includes the earlier
    // accepts. A call with fewer than four arguments is listed as -1, which keeps it in the count
    // and makes a comparison with real meeting numbers fail.
    for (const auto& c : core.recorder().callsTo(simcore::SimCVPTAppAPI::kInterface, 3, 7))
        meetings.push_back(c.arguments.size() > 3 ? c.arguments[3].toInt64() : -1);
    return meetings;
}

// There is room for one stored accept. A second one takes its place and restarts the waiting time,
// and the next meeting window runs it once.
TEST_F(IncomingCallTest, ANewerAcceptReplacesTheStoredOneAndRunsOnceAtTheNextMeetingWindow)
{
    KLCallMgr* phone = KXLoader::sharedInstance()->sipCallHelper()->callUIMgr();
    // Taken as a starting value, so the test checks the increase and not the total.
    const size_t leavesBefore = phone->confLeaveCount();
    KXJoinConfHelper* join = KXLoader::sharedInstance()->joinConfHelper();
    inMeeting(999);
    invite("bob@corvane.example", 111, "Bob");
    ASSERT_NE(call(0), nullptr);
    call(0)->acceptButton()->performClick();
    EXPECT_TRUE(join->needJoin());
    runFor(20);
    // A second call accepted while the first waits: it alone is kept, and
    // it waits its own full time from its own leave.
    invite("carol@corvane.example", 222, "Carol");
    ASSERT_NE(call(0), nullptr);
    call(0)->acceptButton()->performClick();
    core().recorder().clear();
    runFor(25);
    // 20 s and 25 s make 45 s since the first accept, beyond its 30 s. The second has 5 s left, so
    // an old timer still running would show here as a lost accept or an alert.
    EXPECT_TRUE(join->hasPendingAccept()) << "45 s after the first leave, 25 after the second";
    EXPECT_EQ(KLPTAlertMgr::sharedAlertMgr()->alert(), nullptr);

    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_ConferenceUIDidCreate");
    runFor(0.2);
    // 0.2 s is past the 0.1 s delay. Bob's meeting 111 is missing because his accept was replaced,
    // not queued.
    EXPECT_EQ(acceptedMeetings(core()), std::vector<int64_t>{222});
    EXPECT_FALSE(join->needJoin());
    // Two accepts were made but one meeting was left, so the count rises by one.
    EXPECT_EQ(phone->confLeaveCount(), leavesBefore + 1) << "the phone hears the meeting was really left";
    // Nothing runs at a later window, and no time-out follows.
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_ConferenceUIDidCreate");
    runFor(60);
    // Still one in total, the accept of 222, since the records were not cleared in between.
    EXPECT_EQ(acceptedMeetings(core()).size(), 1u);
    EXPECT_EQ(KLPTAlertMgr::sharedAlertMgr()->alert(), nullptr);
}

// The stored accept lives for 30 s. Looks at 29.9 s and 30.1 s bracket that limit: before it
// nothing is shown, after it both flags are down and the alert is up.
TEST_F(IncomingCallTest, AStoredAcceptThatHasNotRunAfter30SecondsIsDroppedAndTheUserTold)
{
    KXJoinConfHelper* join = KXLoader::sharedInstance()->joinConfHelper();
    inMeeting(999);
    invite("bob@corvane.example", 111, "Bob");
    ASSERT_NE(call(0), nullptr);
    call(0)->acceptButton()->performClick();
    core().recorder().clear();
    runFor(29.9);
    EXPECT_TRUE(join->hasPendingAccept());
    EXPECT_EQ(KLPTAlertMgr::sharedAlertMgr()->alert(), nullptr);
    runFor(0.2);
    EXPECT_FALSE(join->hasPendingAccept());
    EXPECT_FALSE(join->needJoin());
    KXAlert* alert = KLPTAlertMgr::sharedAlertMgr()->alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertContent(), "The call could not be joined.");
    // A meeting window that comes too late accepts nothing.
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_ConferenceUIDidCreate");
    runFor(0.2);
    // The accept was dropped with the time-out, so the late window finds nothing to run, even
    // after the 0.1 s delay.
    EXPECT_TRUE(acceptedMeetings(core()).empty());
}

// An accept without a call must be turned down before anything else happens; otherwise the user
// would lose the running meeting for nothing.
TEST_F(IncomingCallTest, AnAcceptNamingNoCallKeepsTheMeeting)
{
    std::vector<std::string> leaves;
    auto observer = ns::NotificationCenter::defaultCenter().addObserverForName(
        "Noti_PTForceToLeaveCurConf", nullptr, [&](const ns::Notification& n) { leaves.push_back(n.name()); });
    KXJoinConfHelper* join = KXLoader::sharedInstance()->joinConfHelper();
    inMeeting(999);
    // An adapter that exists but wraps no item, so a check for a null adapter alone would let it
    // through. The Ref keeps it alive while the table holds its bare pointer.
    const ns::Ref<KXInvitationItemAdapter> empty = KXInvitationItemAdapter::adapterWithInvitationItem(nullptr);
    const std::pair<const char*, const KXInvitationItemAdapter*> cases[] = {
        {"no invitation", nullptr},
        {"an invitation without its item", empty.get()},
    };
    for (const auto& [name, invitation] : cases) {
        SCOPED_TRACE(name);
        core().recorder().clear();
        EXPECT_EQ(join->acceptVideoCall(invitation, "template"), 0);
        EXPECT_TRUE(leaves.empty()) << "there is no call to leave the meeting for";
        EXPECT_FALSE(join->needJoin());
        ns::NotificationCenter::defaultCenter().postNotificationName("Noti_ConferenceUIDidCreate");
        // 31 s covers both the 0.1 s delay after the window and the 30 s time-out. No accept and
        // no alert by then mean that nothing was stored.
        runFor(31);
        EXPECT_TRUE(acceptedMeetings(core()).empty());
        EXPECT_EQ(KLPTAlertMgr::sharedAlertMgr()->alert(), nullptr);
    }
}

// With no meeting to leave, the accept goes to the core within the click itself. Waiting 31 s then
// shows that no 30 s time-out was started for it.
TEST_F(IncomingCallTest, AcceptingOutsideAMeetingStoresNothing)
{
    KXJoinConfHelper* join = KXLoader::sharedInstance()->joinConfHelper();
    invite("bob@corvane.example", 111, "Bob");
    ASSERT_NE(call(0), nullptr);
    call(0)->acceptButton()->performClick();
    EXPECT_EQ(acceptedMeetings(core()), std::vector<int64_t>{111});
    EXPECT_FALSE(join->needJoin());
    runFor(31);
    EXPECT_EQ(KLPTAlertMgr::sharedAlertMgr()->alert(), nullptr);
}

} // namespace
} // namespace ptuitest
