// The windows before the meeting, driven by the meeting core's joining
// callbacks: the loading window while waiting, the passcode and its error,
// the join-before-host window, the screen-name window and the privacy
// consent, phone verification, and how they all give way to the meeting
// window once the meeting is ready.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "alerts/KLVanityURLSelectWindowController.h"

#include "alerts/KLGDPRConfirmDlg.h"
#include "alerts/KLJBHWindowController.h"
#include "alerts/KLJoinMeetingWindowController.h"
#include "alerts/KXAlertManager.h"
#include "alerts/KXConfJoinByWebController.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfInfoViewController.h"
#include "video/KLVideoPreviewWindowController.h"

#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/NotificationCenter.h"
#include "ns/Button.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Window.h"

#include <functional>
#include <optional>
#include <string>

namespace confuitest {
namespace loader {

using View = KLJoinMeetingWindowController::View;

// Drives the loader through confUI(), which takes a callback as strings: first the slot, then its
// arguments. The results are read back from the loader and from the application's window list, so
// a test sees which windows are up and not only what the loader believes.
class LoaderTest : public MeetingUITest {
protected:
    KXConfUILoader* loader() const { return KXConfUILoader::sharedInstance(); }
    // Goes through loader() without a null check, so it may be used only while the loader exists.
    // The controller itself can be null, which is why the first test asserts it before use.
    KLJoinMeetingWindowController* join() const { return loader()->joinMeetingController(); }

    // The class names of the visible windows, front to back.
    std::vector<std::string> visibleWindows() const
    {
        std::vector<std::string> names;
        // Hidden windows are skipped and the order is kept. Comparing the whole list with a single
        // name therefore proves two things: that window is shown, and no other one is.
        for (const auto& w : ns::Application::shared().orderedWindows()) {
            if (w->isVisible())
                names.push_back(w->className());
        }
        return names;
    }
    void waiting() { confUI({"9", "6"}); }
};

// Follows one join from start to finish. The prepared name "Me" matters for the status callback
// near the end: with an empty name the loader would open the screen-name window there, as the
// table in MeetingStatusChoosesTheNextWindow shows.
TEST_F(LoaderTest, PasscodeThenJoinBeforeHostThenTheMeeting)
{
    startMeeting();
    core().setAnswer("IRnxConfContext", 0, 37, "Me");
    EXPECT_TRUE(visibleWindows().empty());

    // The core starts joining: the loading window.
    waiting();
    ASSERT_NE(join(), nullptr);
    EXPECT_EQ(visibleWindows(), std::vector<std::string>{"KLJoinMeetingWindow"});
    EXPECT_EQ(join()->currentView(), View::Loading);

    // The meeting needs a passcode.
    confUI({"43", "1", "1", "1"});
    // In callback 43 the first value tells whether the information was accepted and the second
    // whether a passcode is needed. Here both are 1, so the loading view changes to the passcode
    // view without an error yet.
    EXPECT_EQ(join()->currentView(), View::MeetingInfo);
    EXPECT_EQ(join()->errorText(), "");
    EXPECT_TRUE(join()->window()->isVisible());

    // A wrong passcode: the same view with the error.
    confUI({"44", "0", "0"});
    EXPECT_EQ(join()->currentView(), View::MeetingInfo);
    EXPECT_EQ(join()->errorText(), "Incorrect meeting passcode");
    EXPECT_TRUE(join()->window()->isVisible());

    // The right one, but the host has not started: join before host.
    confUI({"44", "1", "1"});
    EXPECT_EQ(visibleWindows(), std::vector<std::string>{"KLJBHWindow"});

    // The host starts; the core confirms the status; then the meeting is
    // ready and only the meeting window remains.
    confUI({"45", "1", "1"});
    // The status alone does not close the join-before-host window, although nothing is left to
    // ask. It stays until the meeting is ready, so there is no moment without a window.
    EXPECT_EQ(visibleWindows(), std::vector<std::string>{"KLJBHWindow"});
    meetingReady();
    EXPECT_EQ(visibleWindows(), std::vector<std::string>{"KXConfMainWindow"});

    // Once ready the waiting windows never come back.
    waiting();
    EXPECT_EQ(visibleWindows(), std::vector<std::string>{"KXConfMainWindow"});
}

// Covers the outcomes of callbacks 43 and 44 that the test above does not reach. The window is
// visible before each of them, because a close can only be proved on a window that was open.
TEST_F(LoaderTest, MeetingInformationWithoutPasscodeOrRefused)
{
    startMeeting();
    waiting();
    // No passcode needed: nothing changes.
    confUI({"43", "1", "0", "1"});
    EXPECT_EQ(join()->currentView(), View::Loading);
    EXPECT_TRUE(join()->window()->isVisible());
    // Refused: the join window closes.
    confUI({"43", "0", "1", "1"});
    EXPECT_FALSE(join()->window()->isVisible());
    // A right passcode without waiting closes it too.
    waiting();
    // waiting() has just brought the window back after the refusal. With 1, 0 the passcode is
    // right and no host has to be awaited, so the list must become empty and no join-before-host
    // window may follow.
    confUI({"44", "1", "0"});
    EXPECT_TRUE(visibleWindows().empty());
}

TEST_F(LoaderTest, WaitingShowsNoLoadingWindowForSomeLaunchReasons)
{
    struct Case {
        int reason;
        bool loading;
    };
    // Reasons 7, 8, 10 and 11 keep the loading window away, while 0, 1 and 9 show it. The
    // suppressed values are not one range: 9 lies between them and still shows it.
    const Case cases[] = {{0, true}, {1, true}, {7, false}, {8, false}, {9, true}, {10, false}, {11, false}};
    startMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        core().setAnswer("IRnxConfContext", 0, 11, c.reason);
        // Closes what the row before may have left open. Reason 7 follows reason 1, which shows
        // the window, so without this the row would find it still visible and fail.
        loader()->closeJoinMeetingWindow();
        loader()->showWaitingUIBeforeMeeting();
        // The controller and its window are expected to exist even when nothing is shown; only the
        // visibility depends on the reason.
        EXPECT_EQ(join()->window()->isVisible(), c.loading);
    }
}

TEST_F(LoaderTest, TheMeetingNumberIsRememberedFromSixDigits)
{
    struct Case {
        const char* number;
        int reason;
        std::string remembered;
    };
    // Five digits are too few and six are enough. A long number is still not remembered with
    // reason 1 but is with reason 7, although the test above shows that reason 7 brings up no
    // loading window. Remembering the number therefore must not depend on that window being shown.
    const Case cases[] = {{"12345", 0, ""}, {"123456", 0, "123456"}, {"845123456", 1, ""}, {"845123456", 7, "845123456"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        startMeeting();
        core().setAnswer("IRnxConfContext", 0, 40, c.number);
        core().setAnswer("IRnxConfContext", 0, 11, c.reason);
        waiting();
        EXPECT_EQ(loader()->meetingId(), c.remembered);
        // The remembered number lives in the loader, so each row gets a new one; otherwise
        // "123456" from the second row could pass for the result of the third.
        terminate();
        ResetConfUIModuleForTesting();
    }
}

TEST_F(LoaderTest, MeetingStatusChoosesTheNextWindow)
{
    struct Case {
        const char* name;
        int canJoinNow;
        int joinDirectly;
        const char* screenName;
        int consent;
        const char* consentText;
        const char* privacyText;
        std::vector<std::string> windows;
        // The two defaults let rows without a sign-in prompt or a preview leave these values out;
        // such rows then expect the loader to go past both steps.
        int promptLogin = 0;
        int preview = 0;
    };
    // The rows fix the order of the questions by leaving the later ones switched on. With no name,
    // consent, sign-in and preview are all wanted too, yet only the name window opens; consent
    // then comes before sign-in, and sign-in before the preview. In the first two rows everything
    // is wanted and the loading window still stays. Consent with an empty privacy text opens no
    // dialog, and as nothing else is wanted there the list is empty.
    const Case cases[] = {
        {"cannot join now: unchanged", 0, 1, "Me", 0, "", "", {"KLJoinMeetingWindow"}, 1, 1},
        {"not directly: waiting", 1, 0, "Me", 0, "", "", {"KLJoinMeetingWindow"}, 1, 1},
        {"no name: the name window", 1, 1, "", 1, "Consent", "Privacy", {"KXConfJoinByWebWindow"}, 1, 1},
        {"consent", 1, 1, "Me", 1, "Consent", "Privacy", {"KLGDPRConfirmDlg"}, 1, 1},
        {"consent without its privacy text", 1, 1, "Me", 1, "Consent", "", {}},
        {"a guest must sign in first", 1, 1, "Me", 0, "", "", {"KXAlert"}, 1, 1},
        {"the video preview", 1, 1, "Me", 0, "", "", {"KLVideoPreviewWindow"}, 0, 1},
        {"nothing more to ask", 1, 1, "Me", 0, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMeeting();
        // The answers have to be in place before the callback below, since that is when the loader
        // decides which window comes next.
        core().setAnswer("IRnxConfContext", 0, 243, c.joinDirectly);
        core().setAnswer("IRnxConfContext", 0, 37, c.screenName);
        core().setAnswer("IRnxConfContext", 0, 237, c.consent);
        core().setAnswer("IRnxConfContext", 0, 238, c.consentText);
        core().setAnswer("IRnxConfContext", 0, 239, c.privacyText);
        core().setAnswer("IRnxConfContext", 0, 241, c.promptLogin);
        core().setAnswer("IRnxConfContext", 0, 242, c.preview);
        waiting();
        // The first value is the row's canJoinNow, while joining directly comes from the answer in
        // slot 243. Both must be 1 before the loader leaves the loading window.
        confUI({"45", std::to_string(c.canJoinNow), "1"});
        EXPECT_EQ(visibleWindows(), c.windows);
        if (std::string(c.name) == "consent") {
            ASSERT_NE(loader()->gdprConfirmDlg(), nullptr);
            EXPECT_EQ(loader()->gdprConfirmDlg()->consentText(), "Consent");
            EXPECT_EQ(loader()->gdprConfirmDlg()->privacyText(), "Privacy");
            // A second confirmation does not open another dialog.
            KLGDPRConfirmDlg* first = loader()->gdprConfirmDlg();
            // The same confirmation can arrive twice. The dialog pointer must stay the same, which
            // shows that the open dialog was kept and not replaced.
            confUI({"45", "1", "1"});
            EXPECT_EQ(loader()->gdprConfirmDlg(), first);
        }
        loader()->destroyUI();
        // The flag is static and so not tied to one loader. destroyUI() has to lower it, or a
        // consent dialog in a later meeting would be taken for one that is already open.
        EXPECT_FALSE(KLGDPRConfirmDlg::isConfirmDlgAlreadyShowed());
        terminate();
        ResetConfUIModuleForTesting();
    }
}

TEST_F(LoaderTest, TheSignInPromptsAnswers)
{
    struct Case {
        const char* button;
        std::vector<int> slots;
        size_t eventRecords;
        bool leaves;
    };
    // Each button leaves its own trace. Signing in calls slot 132 and records one event on the
    // bridge, joining as a guest calls slot 131 and records none, and Leave calls neither but
    // sends the delayed leave command.
    const Case cases[] = {
        {"Sign In to Join", {132}, 1, false},
        {"LN_Join_As_Guest_87404", {131}, 0, false},
        {"Leave", {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        startMeeting();
        auto bridge = ns::make<BridgeRecorder>();
        KLUIInterfaceBridge::sharedBridge()->setKlPTData(bridge);
        core().setAnswer("IRnxConfContext", 0, 37, "Me");
        core().setAnswer("IRnxConfContext", 0, 241, 1);
        // The name is set and neither consent nor a preview is wanted, so this confirmation leads
        // straight to the sign-in alert, as in the guest row of the table above.
        confUI({"45", "1", "1"});
        KXAlert* alert = registry()->alertManager()->signToJoinAlert();
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->title(), KXBundleHelper::localizedString("LN_Join_The_Meeting_87404"));
        EXPECT_EQ(alert->alertContent(), KXBundleHelper::localizedString("LN_Join_Info_87404"));
        clearCalls();
        ns::Button* button = nullptr;
        // The button is found by its localized title, so the test does not depend on which tag
        // belongs to which answer. A tag without a button is passed over, and if no title matches
        // the ASSERT below ends the test.
        for (int tag : {0, 1, 2}) {
            ns::Button* candidate = alert->buttonWithTag(tag);
            if (candidate && candidate->title() == KXBundleHelper::localizedString(c.button))
                button = candidate;
        }
        ASSERT_NE(button, nullptr);
        button->performClick();
        EXPECT_FALSE(alert->isVisible());
        std::vector<int> slots;
        // The list follows the order of this loop and not the order of the calls. That is enough
        // here, since no row expects more than one of the two slots.
        for (int slot : {131, 132})
            if (core().recorder().count("IRnxConfMgrAPI", 0, slot))
                slots.push_back(slot);
        EXPECT_EQ(slots, c.slots);
        EXPECT_EQ(bridge->events.size(), c.eventRecords);
        // The alert closes at once but the leave reaches the core about 0.1 s later. For the other
        // two buttons the same wait proves that no leave follows.
        runFor(0.1);
        EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 17), c.leaves ? 1u : 0u);
        terminate();
        ResetConfUIModuleForTesting();
        // The recorder was installed on the shared bridge, which the module's reset does not cover
        // here, so it is taken off before the next row puts in its own.
        KLUIInterfaceBridge::sharedBridge()->resetForTesting();
        core().clearAnswers();
    }
}

TEST_F(LoaderTest, TheVideoPreviewIsCentredOnItsScreen)
{
    // Two screens of different size, side by side, make a wrong centre visible. The middle of the
    // first is (720, 450) and of the second (2400, 540), so a window centred with the wrong
    // screen's frame cannot match.
    ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1920, 1080))});
    startMeeting();
    core().setAnswer("IRnxConfContext", 0, 37, "Me");
    core().setAnswer("IRnxConfContext", 0, 242, 1);
    confUI({"45", "1", "1"});
    KLVideoPreviewWindowController* preview = loader()->videoPreviewController();
    ASSERT_NE(preview, nullptr);
    ns::Window* w = preview->window();
    ASSERT_TRUE(w->isVisible());
    ASSERT_NE(w->screen(), nullptr);
    // The comparison uses the screen the window is really on, so the test holds for either of the
    // two screens and does not fix which one is chosen.
    EXPECT_DOUBLE_EQ(ns::midX(w->frame()), ns::midX(w->screen()->frame()));
    EXPECT_DOUBLE_EQ(ns::midY(w->frame()), ns::midY(w->screen()->frame()));
    EXPECT_EQ(w->contentView()->bounds().size, ns::Size(640, 478));
    loader()->closeVideoPreviewWindow();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(LoaderTest, APersonalLinkOfSeveralMeetingsIsChosenFromTheCoresListCentredAndKey)
{
    startMeeting();
    // Each record is a link, a meeting number and a flag for the own account. The second has no
    // link and the third no number, so of these four only the first and the last may become rows.
    core().setAnswer("IRnxConfContext", 0, 253,
                     ns::Array{ns::Array{"corvane.example/my/ann.lee", "8451234567", 0},
                               ns::Array{"", "111", 0}, ns::Array{"corvane.example/my/ann.lee", "", 1},
                               ns::Array{"corvane.example/my/ann.lee", "8459876543", 1}});
    waiting();
    // The core asks which meeting the link means (slot 46).
    confUI({"46"});
    KLVanityURLSelectWindowController* vanity = loader()->vanityURLSelectWindowController();
    ASSERT_NE(vanity, nullptr);
    ns::Window* w = vanity->window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(visibleWindows(), std::vector<std::string>{"KLVanityURLSelectWindow"});
    // Being the key window matters for the next step too: the Return key is posted to the
    // application and not to this window, so it has to find its way here.
    EXPECT_TRUE(w->isKeyWindow());
    EXPECT_DOUBLE_EQ(ns::midX(w->frame()), ns::midX(ns::Screen::mainScreen()->frame()));
    EXPECT_DOUBLE_EQ(ns::midY(w->frame()), ns::midY(ns::Screen::mainScreen()->frame()));
    // Records without a link or a meeting number are left out; the own
    // account's row says so; the title names the link's last piece.
    ASSERT_EQ(vanity->vanityURLButtons().size(), 2u);
    // The rows keep the order of the core's list. The title takes the text after the link's last
    // slash, here "ann.lee".
    EXPECT_EQ(vanity->vanityURLButtons()[0]->title(), "corvane.example/my/ann.lee");
    EXPECT_EQ(vanity->vanityURLButtons()[1]->title(), "corvane.example/my/ann.lee (your account)");
    EXPECT_EQ(vanity->title(), "Choose the meeting of ann.lee to join");

    // The user picks the second and presses Return: the core joins it.
    clearCalls();
    // The second row stands for the fourth record, because two records were dropped. If the row's
    // index were used on the core's full list, it would give "111" instead of "8459876543".
    vanity->vanityURLButtons()[1]->performClick();
    ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, ns::KeyCode::Return, "\r");
    const auto chosen = core().recorder().callsTo("IRnxConfMgrAPI", 0, 204);
    // One call also shows that the click only selects and that Return alone confirms; if both
    // joined, there would be two.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].arguments.at(0).toString(), "8459876543");
    EXPECT_FALSE(w->isVisible());

    // The meeting's UI goes: the window is retired with it.
    auto kept = ns::protect(vanity);
    // The reference taken above keeps the controller alive after the loader lets go of it, so the
    // test can still ask it for its window. The loader must have dropped its pointer and the
    // controller its window.
    loader()->cleanUp();
    EXPECT_EQ(loader()->vanityURLSelectWindowController(), nullptr);
    EXPECT_EQ(kept->window(), nullptr);
}

TEST_F(LoaderTest, MeetingEventsBecomePopUpTips)
{
    // Returns a function that posts the notification when the row is run, not while the table is
    // built. It captures only the pointer, which is fine for the string literals used here.
    auto post = [](const char* name) {
        return [name] { ns::NotificationCenter::defaultCenter().postNotificationName(name); };
    };
    // The core's conference status: the quality of one kind of stream.
    auto quality = [this](const char* code) { return [this, code] { confUI({"8", code, "3"}); }; };
    const std::string weak = "Your network bandwidth is not sufficient for high quality ";
    struct Case {
        const char* name;
        std::function<void()> fire;
        bool sending;
        // An empty optional means that the request must not carry a name at all, which is checked
        // apart from the name's text.
        std::optional<std::string> title;  // of the tip
        std::string message;               // "" when no tip is asked for
        int type;
    };
    const Case cases[] = {
        {"camera error", post("Noti_Device_CamErr"), false, "Can't start video",
         "Camera is in use by another application, please quit any other application that might be using the "
         "camera or select another camera in Settings window",
         2},
        {"camera error while sharing", post("Noti_Device_CamErr"), true, std::nullopt, "", 0},
        {"weak audio", quality("11"), false, std::nullopt, weak + "audio", 2},
        {"weak video", quality("14"), false, std::nullopt, weak + "video", 2},
        {"weak screen share", quality("15"), false, std::nullopt, weak + "screen share", 2},
        {"weak video while sharing", quality("14"), true, std::nullopt, "", 0},
        {"floating videos hidden, also while sharing", post("Noti_Video_Share_Hide_Floating_Video"), true,
         std::nullopt, KXBundleHelper::localizedString("LN_Meeting_Video_Share_Minimize_Video_Panel_73894"), 0},
    };
    startMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxShareAPI", 0, 5, c.sending ? 2 : 0);
        // A new log for each row, so a tip from an earlier row is not counted again.
        NotificationLog tips({"Noti_ConfPoppingUpTipRequest"});
        c.fire();
        runUntilIdle();
        if (c.message.empty()) {
            EXPECT_EQ(tips.size(), 0u);
            continue;
        }
        ASSERT_EQ(tips.size(), 1u);
        const ns::Dict& info = tips.entries()[0].userInfo;
        EXPECT_EQ(info.at("Param_ConfPoppingUpTipMessage").toString(), c.message);
        EXPECT_EQ(info.at("Param_ConfPoppingUpTipType").toInt32(), c.type);
        // Compares whether the name is present with whether one is expected, so a surplus title
        // fails as well as a missing one. The condition below then keeps at() from throwing when
        // the key is absent, as that failure has already been recorded here.
        EXPECT_EQ(info.count("Param_ConfPoppingUpTipName") != 0, c.title.has_value());
        if (c.title && info.count("Param_ConfPoppingUpTipName")) {
            EXPECT_EQ(info.at("Param_ConfPoppingUpTipName").toString(), *c.title);
        }
    }
    // Once the meeting UI is gone the events show nothing.
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    // The last row left me sending a share, which would silence the camera error by itself. That
    // answer was set back to 0 just before, so the silence below can only come from the UI being
    // gone.
    loader()->destroyUI();
    NotificationLog tips({"Noti_ConfPoppingUpTipRequest"});
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_Device_CamErr");
    EXPECT_EQ(tips.size(), 0u);
}

TEST_F(LoaderTest, SentInvitationsNameTheInvitees)
{
    // Wraps the entries in one group element: "FBIM" with one buddy Ann gives
    // <FBIM><Buddy>Ann</Buddy></FBIM>. The outer <r> is added by each row, so a row can combine
    // groups or leave the document broken.
    auto buddies = [](const std::string& group, std::initializer_list<const char*> entries) {
        std::string xml = "<" + group + ">";
        for (const char* entry : entries)
            xml += entry;
        return xml + "</" + group + ">";
    };
    struct Case {
        const char* name;
        std::string xml;
        std::string message;   // "" when the request carries none
        std::string waiting;   // the information view's waiting line
    };
    // Up to three names are written out; with five, the first two are named and 5 - 2 = 3 become
    // "others". FBIM names come before Email ones whatever their order in the document, so Ann
    // precedes Bo. A failed buddy counts only if it has a reason. A room system goes by its ip or
    // number and is left out if it has neither. The waiting line appears only when a room system
    // is the one invitee.
    const Case cases[] = {
        {"one person", "<r>" + buddies("FBIM", {"<Buddy>Ann</Buddy>"}) + "</r>", "Ann has been invited.", ""},
        {"two, across groups",
         "<r>" + buddies("Email", {"<Buddy>Bo</Buddy>"}) + buddies("FBIM", {"<Buddy>Ann</Buddy>"}) + "</r>",
         "Ann and Bo have been invited.", ""},
        {"five persons",
         "<r>" + buddies("FBIM", {"<Buddy>A</Buddy>", "<Buddy>B</Buddy>", "<Buddy>C</Buddy>"}) +
             buddies("Email", {"<Buddy>D</Buddy>", "<Buddy>E</Buddy>"}) + "</r>",
         "A, B and 3 others have been invited.", ""},
        {"failure without reason is not counted",
         "<r>" + buddies("FBIM", {"<Buddy success='0'>X</Buddy>", "<Buddy>Ann</Buddy>"}) + "</r>",
         "Ann has been invited.", ""},
        {"failure with reason counts",
         "<r>" + buddies("FBIM", {"<Buddy success='0' reason='5'>X</Buddy>", "<Buddy>Ann</Buddy>"}) + "</r>",
         "X and Ann have been invited.", ""},
        {"empty buddy is not counted", "<r>" + buddies("FBIM", {"<Buddy/>", "<Buddy>Ann</Buddy>"}) + "</r>",
         "Ann has been invited.", ""},
        {"three with a room system named by ip",
         "<r>" + buddies("FBIM", {"<Buddy>A</Buddy>", "<Buddy>B</Buddy>"}) +
             "<RoomSystemArr><RoomSystem ip='10.0.0.9'/></RoomSystemArr></r>",
         "A, B and 10.0.0.9 have been invited.", ""},
        {"lone room system by number",
         "<r><RoomSystemArr><RoomSystem e164Num='+4930123'/></RoomSystemArr></r>", "+4930123 has been invited.",
         "Waiting for +4930123 to join..."},
        {"lone room system without a name", "<r><RoomSystemArr><RoomSystem/></RoomSystemArr></r>", "", ""},
        {"nobody", "<r><FBIM/></r>", "", ""},
        {"not xml", "Ann", "", ""},
        {"unclosed", "<r><FBIM><Buddy>Ann</Buddy></FBIM>", "", ""},
    };
    startMeeting();
    KXConfInfoViewController* info = main()->confInfoViewController();
    ASSERT_NE(info, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the waiting line of the row before. The row after the lone room system expects an
        // empty line and would otherwise still read the text about +4930123.
        info->closeInviteRoomDevice();
        NotificationLog tips({"Noti_ConfPoppingUpTipRequest"});
        confUI({"15", c.xml});
        runUntilIdle();
        // One request is expected for every row, even with nobody invited or with text that is not
        // valid XML. In those cases it simply carries no message.
        ASSERT_EQ(tips.size(), 1u);
        const ns::Dict& request = tips.entries()[0].userInfo;
        EXPECT_EQ(request.at("Param_ConfPoppingUpTipType").toInt32(), 1);
        EXPECT_EQ(request.count("Param_ConfPoppingUpTipName"), 0u);
        // Looked up with find(), because some requests have no message and at() would throw. A
        // missing message and an empty one are treated alike here.
        const auto message = request.find("Param_ConfPoppingUpTipMessage");
        EXPECT_EQ(message == request.end() ? std::string() : message->second.toString(), c.message);
        EXPECT_EQ(info->infoString(), c.waiting);
    }
    // Nothing is asked for while I send a share.
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    NotificationLog tips({"Noti_ConfPoppingUpTipRequest"});
    // Uses the first row again, which is known to give a message when no share is running, so the
    // silence must come from the sending answer set above.
    confUI({"15", cases[0].xml});
    runUntilIdle();
    EXPECT_EQ(tips.size(), 0u);
}

TEST_F(LoaderTest, PhoneVerification)
{
    struct Case {
        int slot;
        int result;
        View view;
        const char* error;
        bool shown;
    };
    // For slot 48, results 1 and 3 share one text, 2 has its own, and each brings up the phone
    // view; result 4 leaves the window closed without an error. For slot 80 the view and the
    // window stay as they were and only the error text changes, with result 6 leaving it empty.
    const Case cases[] = {
        {48, 1, View::VerifyPhone, "LN_Verify_Error_Identify_Code_109148", true},
        {48, 3, View::VerifyPhone, "LN_Verify_Error_Identify_Code_109148", true},
        {48, 2, View::VerifyPhone, "LN_Verify_Error_Expired_109148", true},
        {48, 4, View::Loading, "", false},
        // The code request: the error in place, the window not brought up.
        {80, 1, View::Loading, "LN_Verify_Error_Send_Failed_109148", false},
        {80, 3, View::Loading, "LN_Verify_Error_Invalid_Number_109148", false},
        {80, 4, View::Loading, "LN_Verify_Error_Already_Bound_109148", false},
        {80, 5, View::Loading, "LN_Verify_Error_Too_Frequent_109148", false},
        {80, 6, View::Loading, "", false},
    };
    startMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.result);
        // Puts each row in the same starting state, the loading view in a closed window. Without
        // it the phone view of one row would still be there in the next, and the rows that expect
        // Loading or a hidden window would fail.
        join()->showLoadingView();
        join()->close();
        confUI({std::to_string(c.slot), "0", std::to_string(c.result)});
        EXPECT_EQ(join()->currentView(), c.view);
        // The error reads in words, never as its key.
        EXPECT_EQ(join()->errorText(), *c.error ? KXBundleHelper::localizedString(c.error) : std::string());
        // rfind with position 0 only looks at the start of the text and gives 0 when it begins
        // with "LN_". This is needed beside the comparison above, which would also pass if both
        // sides were the untranslated key.
        EXPECT_NE(join()->errorText().rfind("LN_", 0), 0u);
        EXPECT_EQ(join()->window()->isVisible(), c.shown);
    }
    // The core asks for verification: the phone view, shown.
    confUI({"47"});
    // The last row left the loading view in a closed window, so both the phone view and its being
    // visible come from this callback. The count of attempts must start at 0.
    EXPECT_EQ(join()->currentView(), View::VerifyPhone);
    EXPECT_EQ(join()->verifyCount(), 0);
    EXPECT_TRUE(join()->window()->isVisible());
}

} // namespace loader
} // namespace confuitest
