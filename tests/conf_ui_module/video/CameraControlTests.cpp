// Far-end camera control through the simulated core: asking for another
// participant's camera, the answers, steering it from the pad and the keys,
// giving it up, and requests aimed at my own camera.
#include "conf_ui_module/video/VideoFixture.h"

#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfFullScreenTipWindowController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "video/KLCameraControlHelper.h"
#include "video/KLCameraControlInfoWindow.h"
#include "video/KLCameraControllerView.h"
#include "video/KLContinuousControlButton.h"
#include "video/KXConfVideoActiveFrameView.h"

#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace cameracontrol {

// Plays both sides of far-end camera control between me, Bob (9) and Ann (7). Tests act through
// the camera helper, the pad's buttons, the video frame's keys or the request window, and feed the
// other side's messages in with cameraEvent(). They then read the outgoing calls with sent() and
// the toolbar's tips with notices(). Slot 73 carries the requests and answers, slot 75 the
// movements and slot 38 the switching of my own camera. Both logs accumulate, so a test clears
// them before the step it wants to judge.
class CameraControlTest : public VideoTest {
protected:
    // Camera-control bits: pan and tilt only, and with a movable lens.
    static constexpr int kPanTilt = 1;
    static constexpr int kLens = 4;

    // Bob sends video with the camera bits; he is the active speaker.
    void startWithBob(int caps)
    {
        // The order counts: the meeting must be ready before Bob's attributes can be set, and his
        // camera bits are in place before he becomes the speaker. The fatal checks in this helper
        // end the helper only, not the test that called it.
        startReadyMeeting();
        setCaps(kBob, caps);
        auto* toolbar = main()->toolbarController();
        ASSERT_NE(toolbar, nullptr);
        // The tests read the camera button's state from this container, so it has to exist before
        // a message can show or hide that button.
        toolbar->setButtonContainer(ns::make<KXConfButtonContainer>());
        speaker(kBob);
        ASSERT_EQ(activeFrame()->getDisplayingUserID(), kBob);
    }
    void setCaps(uint32_t user, int caps, bool sending = true)
    {
        ASSERT_NE(conf().user(user), nullptr);
        // Replaces the whole video attribute, not just the bits: the second element says whether
        // the user is sending and the last one holds the camera bits.
        conf().user(user)->set(16, ns::Array{1, sending ? 1 : 0, int64_t(k720p), 3, 1, 1, caps});
    }
    // A far-end camera message from the core: code, the participant it
    // names ("-" for none) and the decline reason.
    void cameraEvent(int code, const std::string& user, int reason = 0)
    {
        // The participant and the reason travel as one field, followed by the number of
        // participants named. For example, cameraEvent(12, "9", 3) sends "10", "12", "9:3", "1",
        // while "-" sends "-" with a count of "0".
        confUI({"10", std::to_string(code), user == "-" ? "-" : user + ":" + std::to_string(reason),
                user == "-" ? "0" : "1"});
    }

    KLCameraControlHelper* camera() const { return registry() ? registry()->cameraRemoteController() : nullptr; }
    KLCameraControllerView* pad() const { return camera() ? camera()->controllerView() : nullptr; }
    // Existing is not enough: the pad must also be visible and sit in the active frame's view,
    // since a hidden pad may stay around for later use.
    bool padShown() const { return pad() && !pad()->isHidden() && pad()->superview() == activeFrame()->view(); }
    KXConfButtonContainer* buttons() const { return main()->toolbarController()->buttonContainer(); }
    KLCameraControlInfoWindow* infoWindow() const { return camera() ? camera()->interactiveUI() : nullptr; }

    // The far-end messages and movements that reached the core, as
    // "code,user,argument".
    std::vector<std::string> sent(int slot)
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxVideoAPI", 1, slot)) {
            std::string line;
            // A comma goes in front of an argument once the line has some text, so an empty last
            // argument shows up as a trailing comma, as in "1,".
            for (const auto& argument : call.arguments)
                line += (line.empty() ? "" : ",") + argument.toString();
            out.push_back(line);
        }
        return out;
    }
    void clearCalls() { core().recorder().clear(); }
    size_t cameraSwitches() { return callCount(38); }

    // The notices the toolbar's tips manager shows or has waiting, oldest
    // first.
    std::vector<std::string> notices() const
    {
        std::vector<std::string> out;
        KXConfToolbarTipsMgr* tips = main()->toolbarController()->tipsMgr();
        // Tips on screen come before the queued ones, which is why back() gives the newest notice
        // even while an older one is still showing.
        for (const auto& tip : tips->runningTips())
            out.push_back(tip->textField()->stringValue());
        for (const std::string& text : tips->queuedTips())
            out.push_back(text);
        return out;
    }
    void clearNotices() { main()->toolbarController()->tipsMgr()->closeAllAutoCloseTip(); }
};

TEST_F(CameraControlTest, RequestApprovalSteeringAndGivingUpReachTheCore)
{
    startWithBob(kLens);
    ASSERT_NE(camera(), nullptr);
    EXPECT_FALSE(padShown());
    EXPECT_TRUE(camera()->canRequestRemoteCameraControl(kBob));

    clearCalls();
    // Asking sends code 11 and pins Bob's video, but the pad stays away until the approval, code
    // 13, arrives.
    camera()->requestControlCameraOfUser(kBob);
    EXPECT_EQ(sent(73), (std::vector<std::string>{"11,9,0"}));
    ASSERT_FALSE(notices().empty());
    EXPECT_EQ(notices().back(), "Waiting for Bob to approve your request");
    // Bob's video is pinned while I wait.
    EXPECT_EQ(video().IsUserPinned(kBob), 1);
    EXPECT_FALSE(padShown());

    cameraEvent(13, "9");
    EXPECT_EQ(notices().back(), "Request approved. You can now control Bob's camera.");
    EXPECT_TRUE(buttons()->isCameraButtonShown());
    ASSERT_TRUE(padShown());
    EXPECT_TRUE(pad()->isLensButtonsShowing());
    EXPECT_EQ(pad()->userID(), kBob);
    EXPECT_TRUE(camera()->isControllingCamera());
    // Holding the control already rules out a second request for the same camera.
    EXPECT_FALSE(camera()->canRequestRemoteCameraControl(kBob));

    // Holding "up" for one second: a start, a continue every 330 ms, a stop.
    clearCalls();
    auto* up = pad()->buttonWithTag(KLCameraControllerView::Up);
    ASSERT_NE(up, nullptr);
    auto press = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {}, window());
    auto release = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, {}, window());
    up->mouseDown(*press);
    // The continue messages come from a timer, so they need the run loop to turn while the button
    // is held.
    runFor(1.0);
    up->mouseUp(*release);
    runFor(1.0);
    // The start goes out at once, the continues at 330, 660 and 990 ms, and the stop at the
    // release after 1000 ms. The further second of running shows that no continue follows the
    // stop.
    EXPECT_EQ(sent(75), (std::vector<std::string>{"15,9,48", "16,9,48", "16,9,48", "16,9,48", "17,9,48"}));

    // The keys steer through the video frame: an arrow until released,
    // Command-"=" moves the lens until shortly after the last key event.
    clearCalls();
    auto* frame = activeFrame()->getFrameView();
    ASSERT_NE(frame, nullptr);
    frame->keyDown(*ns::Event::keyEvent(ns::EventType::KeyDown, 123, "", window()));
    // The last argument marks an automatic key repeat. It sends its continue (16) at once, with no
    // time passing between the two events.
    frame->keyDown(*ns::Event::keyEvent(ns::EventType::KeyDown, 123, "", window(), 0, true));
    frame->keyUp(*ns::Event::keyEvent(ns::EventType::KeyUp, 123, "", window()));
    // No key-up is sent here, as macOS does not normally deliver one while Command is held. The
    // stop therefore has to come from a timeout: it is still missing after 0.1 s and present after
    // 0.25 s.
    frame->keyDown(*ns::Event::keyEvent(ns::EventType::KeyDown, 24, "=", window(), ns::EventModifier::Command));
    runFor(0.1);
    // Left arrow gives the same argument, 128, as the pad's Left button, and Command-"=" the same
    // 12 as its LensIn button.
    EXPECT_EQ(sent(75), (std::vector<std::string>{"15,9,128", "16,9,128", "17,9,128", "15,9,12"}));
    runFor(0.15);
    ASSERT_FALSE(sent(75).empty());
    EXPECT_EQ(sent(75).back(), "17,9,12");

    clearCalls();
    // Giving up tells the core with code 14 and takes away the pad and the toolbar button without
    // waiting for an answer.
    camera()->giveUpControlCameraOfUser(kBob);
    EXPECT_EQ(sent(73), (std::vector<std::string>{"14,9,0"}));
    EXPECT_FALSE(padShown());
    EXPECT_FALSE(buttons()->isCameraButtonShown());
    EXPECT_FALSE(camera()->isControllingCamera());
    // Once given up, the keys no longer reach the camera.
    frame->keyDown(*ns::Event::keyEvent(ns::EventType::KeyDown, 126, "", window()));
    EXPECT_TRUE(sent(75).empty());
}

TEST_F(CameraControlTest, HidingTheVideoEndsAHoldWithAStop)
{
    startWithBob(kPanTilt);
    camera()->requestControlCameraOfUser(kBob);
    cameraEvent(13, "9");
    ASSERT_TRUE(padShown());
    clearCalls();
    auto* left = pad()->buttonWithTag(KLCameraControllerView::Left);
    ASSERT_NE(left, nullptr);
    left->mouseDown(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {}, window()));
    // The mouse button is not released, so the stop has to come from the video being hidden.
    // Without it Bob's camera would go on moving with no button left to end it.
    activeFrame()->stopActiveVideo();
    runFor(1.0);
    // No continue (16) appears, because the hold ended before its first 330 ms were over and the
    // timer did not outlive it.
    EXPECT_EQ(sent(75), (std::vector<std::string>{"15,9,128", "17,9,128"}));
}

TEST_F(CameraControlTest, APadButtonShowsItsHoverImageAndItsPressedImageWhileHeld)
{
    ns::Ref<ns::Image> images[3];
    const char* names[3] = {"camera_remote_controller_up_normal", "camera_remote_controller_up_hover",
                            "camera_remote_controller_up_press"};
    for (int i = 0; i < 3; ++i) {
        images[i] = ns::make<ns::Image>(ns::Size(23, 23));
        // The images are named before the pad is created, so that its lookup by name finds these
        // very objects; the checks below compare identity, not looks.
        images[i]->setName(names[i]);
    }
    startWithBob(kPanTilt);
    camera()->requestControlCameraOfUser(kBob);
    cameraEvent(13, "9");
    ASSERT_TRUE(padShown());
    KLContinuousControlButton* up = pad()->buttonWithTag(KLCameraControllerView::Up);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->getDisplayImage(), images[0]);
    up->mouseEntered(*ns::Event::mouseEvent(ns::EventType::MouseEntered, {}, window()));
    EXPECT_EQ(up->getDisplayImage(), images[1]);
    up->mouseDown(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {}, window()));
    // Runs past the first timer beat at 330 ms, so the pressed image is seen to last while the
    // button repeats.
    runFor(0.4);
    EXPECT_EQ(up->getDisplayImage(), images[2]);
    up->mouseUp(*ns::Event::mouseEvent(ns::EventType::LeftMouseUp, {}, window()));
    // After the release the pointer is still over the button, so it returns to the hover image;
    // only leaving brings the normal one back.
    EXPECT_EQ(up->getDisplayImage(), images[1]);
    up->mouseExited(*ns::Event::mouseEvent(ns::EventType::MouseExited, {}, window()));
    EXPECT_EQ(up->getDisplayImage(), images[0]);
    // Named images are shared by the whole process and would otherwise be found by the tests that
    // follow.
    ns::Image::clearNamedImages();
}

TEST_F(CameraControlTest, TheDeclineReasonDecidesBetweenATipAndSilence)
{
    startWithBob(kPanTilt);
    camera()->requestControlCameraOfUser(kBob);
    // The button normally appears with an approval, which is missing here. It is shown by hand so
    // that the two refusals can be told apart by whether it stays.
    buttons()->showCameraButton();
    clearNotices();

    // An ordinary refusal is reported.
    cameraEvent(12, "9", 1);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0], "Bob declined your request of camera control");
    EXPECT_TRUE(buttons()->isCameraButtonShown());

    // Reason 3 only takes the controls away.
    clearNotices();
    // The same message code as before; the reason alone turns the tip into a silent removal of the
    // controls.
    cameraEvent(12, "9", 3);
    EXPECT_TRUE(notices().empty());
    EXPECT_FALSE(buttons()->isCameraButtonShown());
    EXPECT_FALSE(padShown());
    EXPECT_TRUE(sent(75).empty());
}

TEST_F(CameraControlTest, ThePadFollowsTheVideoTheToolbarAndTheCamerasAbilities)
{
    startWithBob(kLens);
    camera()->requestControlCameraOfUser(kBob);
    cameraEvent(13, "9");
    ASSERT_TRUE(padShown());
    // Bottom right in the (flipped) frame, lifted above the bottom controls.
    const ns::Size area = activeFrame()->view()->bounds().size;
    // 148 is the pad's 108 points plus a 20-point margin above and below. In a lower area the pad
    // is centred instead, and the position expected next would not hold.
    ASSERT_GT(area.height, 148);
    // In an area of 960 x 600, for instance, the pad's origin would be (740, 436): 960 - 200 - 20
    // across and 600 - 108 - 56 down.
    EXPECT_EQ(pad()->frame(), ns::Rect(area.width - 200 - 20, area.height - 108 - (20 + 36), 200, 108));

    main()->toolbarController()->hideToolbar();
    // The pad is placed anew by this call, so the tests make it after each change of the toolbar
    // or of the camera bits.
    activeFrame()->updateRemoteCameraController();
    EXPECT_FALSE(padShown());
    main()->toolbarController()->showToolbar(0);
    activeFrame()->updateRemoteCameraController();
    EXPECT_TRUE(padShown());

    // Without a movable lens the pad is narrower and has no lens buttons.
    setCaps(kBob, kPanTilt);
    activeFrame()->updateRemoteCameraController();
    ASSERT_TRUE(padShown());
    EXPECT_FALSE(pad()->isLensButtonsShowing());
    EXPECT_EQ(pad()->frame().size.width, 110);

    // Each pair breaks one condition alone: video without camera bits, then camera bits without
    // video. Either one must hide the pad and end the control.
    for (auto [caps, sending] : {std::pair{0, true}, std::pair{kLens, false}}) {
        setCaps(kBob, caps, sending);
        activeFrame()->updateRemoteCameraController();
        EXPECT_FALSE(padShown()) << caps << " " << sending;
        EXPECT_FALSE(camera()->isControllingCamera());
    }
    // The camera's owner left the meeting: no pad is left behind.
    setCaps(kBob, kLens);
    activeFrame()->updateRemoteCameraController();
    // The pad comes back without a new request, so losing the video or the bits did not give up
    // the permission held in the core.
    ASSERT_TRUE(padShown());
    conf().removeUser(kBob);
    // Passes the departed user's ID directly to the helper, so the case does not depend on whom
    // the frame shows once Bob has gone.
    camera()->updateRemoteCameraController(activeFrame()->view(), kBob);
    EXPECT_FALSE(padShown());
}

TEST_F(CameraControlTest, WhoseCameraMayBeRequested)
{
    startWithBob(kPanTilt);
    // Ann sends video just as Bob does, so the missing camera bits are the one reason to refuse
    // her.
    conf().user(kAnn)->set(16, ns::Array{1, 1, int64_t(k720p), 3, 1, 1, 0});
    EXPECT_FALSE(camera()->canRequestRemoteCameraControl(kMe));
    EXPECT_TRUE(camera()->canRequestRemoteCameraControl(kBob));
    EXPECT_FALSE(camera()->canRequestRemoteCameraControl(kAnn)) << "no camera bits";
    EXPECT_FALSE(camera()->canRequestRemoteCameraControl(42)) << "not in the meeting";
    // Nobody's camera while a share is sent or received.
    for (auto [slot, value] : {std::pair{5, 2}, std::pair{20, 1}}) {
        core().setAnswer("IRnxShareAPI", 0, slot, value);
        EXPECT_FALSE(camera()->canRequestRemoteCameraControl(kBob)) << slot;
        // Each share answer is taken back before the next is set, so that the second pair is
        // tested on its own.
        core().setAnswer("IRnxShareAPI", 0, slot, 0);
    }
    EXPECT_TRUE(camera()->canRequestRemoteCameraControl(kBob));
    // A camera the meeting itself controls needs the meeting's support.
    conf().user(kAnn)->set(59, 1);
    // Ann still has no camera bits. The attribute set above replaces them only together with the
    // meeting's support, which is switched on next.
    EXPECT_FALSE(camera()->canRequestRemoteCameraControl(kAnn));
    core().setAnswer("IRnxConfContext", 0, 125, 1);
    EXPECT_TRUE(camera()->canRequestRemoteCameraControl(kAnn));
    EXPECT_FALSE(camera()->canGiveUpRemoteCameraControl(kAnn));
    // Being in control turns both answers round: the camera can now be given up and can no longer
    // be requested.
    video().setCameraControllable(kAnn, true);
    EXPECT_TRUE(camera()->canGiveUpRemoteCameraControl(kAnn));
    EXPECT_FALSE(camera()->canRequestRemoteCameraControl(kAnn)) << "already controlled";
}

// The pad's questions about Bob's camera, each read from the core: NO when
// the video interface, the context or the user is missing.
TEST_F(CameraControlTest, CameraQuestionsAnswerFromTheCoreAndNoWithoutIt)
{
    startWithBob(kPanTilt);
    struct Case {
        const char* name;
        std::function<void()> script;
        // The rows below fill these by position, in the same order in which the loop checks them.
        bool canControl, inControl, controlling, kubi, supported;
    };
    const Case cases[] = {
        {"nothing scripted", [] {}, false, false, false, false, false},
        {"I control Bob's camera", [this] { video().setCameraControllable(kBob, true); }, true, true, true, false,
         false},
        {"someone else controls it", [this] { core().setAnswer("IRnxVideoAPI", 1, 76, 1); }, false, true, false,
         false, false},
        {"a control status other than mine", [this] { core().setAnswer("IRnxVideoAPI", 1, 74, 2); }, false, false,
         false, false, false},
        {"Bob's camera stand is connected", [this] { conf().user(kBob)->set(56, 1); }, false, false, false, true,
         false},
        {"the meeting supports camera control", [this] { core().setAnswer("IRnxConfContext", 0, 125, 1); }, false,
         false, false, false, true},
        {"no video interface",
         [this] {
             // Control is granted before the interface is hidden. With the interface present this
             // row would answer yes three times, so the no can only come from its absence.
             video().setCameraControllable(kBob, true);
             hideSlot("IRnxConfMgrAPI", 78);
         },
         false, false, false, false, false},
        {"no conference context",
         [this] {
             // Support is answered with yes first, for the same reason: the missing context must
             // win over the scripted answer.
             core().setAnswer("IRnxConfContext", 0, 125, 1);
             hideSlot("IRnxConfMgrAPI", 101);
         },
         false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().clearAnswers();
        // Control and the camera stand are kept on the simulated users, not among the answers, so
        // they have to be reset separately before each row.
        video().setCameraControllable(kBob, false);
        conf().user(kBob)->set(56, 0);
        c.script();
        EXPECT_EQ(camera()->canControlCameraOfID(kBob), c.canControl);
        // True whoever holds the camera, while the check before it asks about me alone; the row
        // with someone else in control separates the two.
        EXPECT_EQ(camera()->isCameraInControlWithUserId(kBob), c.inControl);
        // Takes no user ID. With Bob as the displayed speaker it must agree with
        // canControlCameraOfID(kBob) in each row.
        EXPECT_EQ(camera()->isControllingCamera(), c.controlling);
        EXPECT_EQ(camera()->isKubiConnectedWithUserId(kBob), c.kubi);
        EXPECT_EQ(camera()->isMeetingSupportCameraControl(), c.supported);
    }
    conf().user(kBob)->set(56, 1);
    EXPECT_FALSE(camera()->isKubiConnectedWithUserId(42)) << "not in the meeting";
}

TEST_F(CameraControlTest, OnlyTheApprovedParticipantMaySwitchMyCamera)
{
    startWithBob(kPanTilt);
    // Starts listening before the first message, so that the refused switch requests are covered
    // by the zero count further down.
    NotificationLog closes({KLCameraControlHelper::kNotiConfNotifyPTCloseSetting});

    // Nobody approved yet: a switch request from anyone is ignored.
    cameraEvent(20, "9");
    // A switch message that names nobody must not match the state in which nobody has been
    // approved.
    cameraEvent(20, "-");
    EXPECT_EQ(cameraSwitches(), 0u);

    cameraEvent(11, "9");
    ASSERT_NE(infoWindow(), nullptr);
    ASSERT_TRUE(infoWindow()->window()->isVisible());
    EXPECT_EQ(infoWindow()->infoContent()->stringValue(), "Bob requested to control your camera");
    EXPECT_EQ(infoWindow()->confirmButton()->title(), "Approve");
    clearCalls();
    // Approving sends code 13 back and remembers Bob as the one who may switch my camera; the
    // later switch messages are compared with him.
    infoWindow()->confirmButton()->performClick();
    EXPECT_EQ(sent(73), (std::vector<std::string>{"13,9,0"}));
    EXPECT_FALSE(infoWindow()->window()->isVisible());
    EXPECT_EQ(camera()->approvedControllerID(), kBob);

    // Ann asks too and is declined; her switch request stays ignored.
    cameraEvent(11, "7");
    clearCalls();
    // Declining Ann sends code 12 and must leave Bob's approval alone, which his own switch
    // message proves below.
    infoWindow()->cancelButton()->performClick();
    EXPECT_EQ(sent(73), (std::vector<std::string>{"12,7,0"}));
    cameraEvent(20, "7");
    EXPECT_EQ(cameraSwitches(), 0u);
    // The refusal has to come before any side effect: an ignored request may not close my settings
    // either.
    EXPECT_EQ(closes.size(), 0u);
    bool logged = false;
    for (const auto& line : log().lines())
        logged = logged || (line.category == "KLCameraControlHelper" && line.message.find("user 7") != std::string::npos);
    // An ignored request still leaves a trace in the log that names the user who sent it.
    EXPECT_TRUE(logged);

    // Bob switches my camera: the video settings close, the next camera.
    cameraEvent(20, "9");
    EXPECT_EQ(sent(38), (std::vector<std::string>{"1,"}));
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_TRUE(closes.entries()[0].hasObject);

    // Bob gives up: reported, and he may switch it no more.
    clearNotices();
    cameraEvent(14, "9");
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0], "Bob no longer controls your camera");
    cameraEvent(20, "9");
    // The recorder has not been cleared since Ann was declined, so the one switch counted is the
    // earlier one, from when Bob was still approved.
    EXPECT_EQ(cameraSwitches(), 1u);
}

TEST_F(CameraControlTest, AskingBobToSwitchHisCameraSendsTheMessage)
{
    startWithBob(kPanTilt);
    clearCalls();
    // Code 20 goes out here. It is the same code that, when it comes in, asks to switch my own
    // camera.
    camera()->onRequestSwitchCamera(kBob);
    EXPECT_EQ(sent(73), (std::vector<std::string>{"20,9,0"}));
}

TEST_F(CameraControlTest, ThePadSizesItselfFromItsBackgroundAndSitsByTheParentsSize)
{
    auto pad = ns::make<KLCameraControllerView>();
    // The pad is used here without the helper, so the test has to initialise it itself before the
    // images exist.
    pad->init();
    // The background image gives the first size and is drawn stretched.
    ASSERT_NE(pad->bkImage(), nullptr);
    EXPECT_EQ(pad->frame().size, pad->bkImage()->size());
    ASSERT_NE(pad->directionBkImage(), nullptr);
    EXPECT_EQ(pad->directionBkImage()->frame().size, ns::Size(23, 23));
    ASSERT_NE(pad->directionBkImage()->image(), nullptr);

    struct Case {
        double width, height;
        bool lens;
        ns::Rect frame;
    };
    // The pad keeps 20 points from the right and bottom edges: 400 - 200 - 20 = 180 with the lens,
    // 400 - 110 - 20 = 270 without. When a side is shorter than the pad plus 40, the pad is
    // centred along it and rounded down: (149 - 110) / 2 = 19.5 gives 19, and (147 - 108) / 2
    // gives 19 too. A parent smaller than the pad yields a negative origin, as (100 - 110) / 2 =
    // -5.
    const Case cases[] = {
        {400, 300, true, ns::Rect(180, 20, 200, 108)},
        {400, 300, false, ns::Rect(270, 20, 110, 108)},
        // Narrower than the pad and 40 pt: centred across.
        {230, 300, true, ns::Rect(15, 20, 200, 108)},
        {149, 300, false, ns::Rect(19, 20, 110, 108)},
        {150, 300, false, ns::Rect(20, 20, 110, 108)},
        // Lower than 148 pt: centred up and down.
        {400, 147, true, ns::Rect(180, 19, 200, 108)},
        {400, 148, true, ns::Rect(180, 20, 200, 108)},
        {100, 100, false, ns::Rect(-5, -4, 110, 108)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        auto parent = ns::make<ns::View>(ns::Rect(0, 0, c.width, c.height));
        if (c.lens)
            pad->showLensButtons();
        else
            pad->hideLensButtons();
        // One pad moves through all the parents, so each call must take it out of the previous
        // parent and work out its place afresh.
        pad->showControllerWithParentView(parent.get(), kBob);
        EXPECT_EQ(pad->superview(), parent.get());
        EXPECT_EQ(pad->frame(), c.frame);
        EXPECT_FALSE(pad->isHidden());
        EXPECT_EQ(pad->isLensButtonsShowing(), c.lens);
        // The direction buttons form a plus around the centre mark.
        const double r = c.frame.size.width - 43;
        // The plus hangs on the pad's right side, so it moves with the width. At 200 points Right
        // is at 157, the centre mark at 134 and Left at 111; at 110 points they are at 67, 44 and
        // 21.
        EXPECT_EQ(pad->buttonWithTag(KLCameraControllerView::Right)->frame().origin, ns::Point(r, 42));
        EXPECT_EQ(pad->buttonWithTag(KLCameraControllerView::Left)->frame().origin, ns::Point(r - 46, 42));
        EXPECT_EQ(pad->buttonWithTag(KLCameraControllerView::Up)->frame().origin, ns::Point(r - 23, 65));
        EXPECT_EQ(pad->buttonWithTag(KLCameraControllerView::Down)->frame().origin, ns::Point(r - 23, 19));
        EXPECT_EQ(pad->directionBkImage()->frame().origin, ns::Point(r - 23, 42));
        if (c.lens) {
            // The lens buttons keep a fixed place on the left and touch each other: LensOut starts
            // at 18 and is 36 high, so LensIn starts at 54.
            EXPECT_EQ(pad->buttonWithTag(KLCameraControllerView::LensIn)->frame(), ns::Rect(40, 54, 26, 36));
            EXPECT_EQ(pad->buttonWithTag(KLCameraControllerView::LensOut)->frame(), ns::Rect(40, 18, 26, 36));
        }
    }
    // The background is drawn first, stretched over the whole pad.
    auto context = ns::GraphicsContext::create(pad->bounds().size, pad->isFlipped());
    // Displays the whole pad, so images of its buttons may follow; that is why just the first
    // recorded image is compared with the background.
    pad->display(context.get());
    const auto images = context->payloadsOf<ns::DrawOp::Image>();
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images.front().image.get(), pad->bkImage());
    EXPECT_EQ(images.front().rect, pad->bounds());

    // A null parent changes nothing.
    const ns::Rect before = pad->frame();
    // A different user ID goes along with the null parent, to show that the call returns before it
    // stores the ID.
    pad->showControllerWithParentView(nullptr, 42);
    EXPECT_EQ(pad->frame(), before);
    EXPECT_EQ(pad->userID(), kBob);

    // Clean-up lets both images and the participant go.
    pad->cleanup();
    EXPECT_EQ(pad->bkImage(), nullptr);
    EXPECT_EQ(pad->directionBkImage(), nullptr);
    EXPECT_EQ(pad->userID(), 0u);
}

TEST_F(CameraControlTest, ASecondPressWhileTheTimerRunsStopsFirst)
{
    startWithBob(kLens);
    camera()->requestControlCameraOfUser(kBob);
    cameraEvent(13, "9");
    ASSERT_TRUE(padShown());
    clearCalls();
    auto* in = pad()->buttonWithTag(KLCameraControllerView::LensIn);
    ASSERT_NE(in, nullptr);
    auto press = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {}, window());
    in->mouseDown(*press);
    runFor(0.4);
    // Pressed again without a release, 400 ms after the first press and 70 ms after its first
    // continue.
    in->mouseDown(*press);
    runFor(0.2);
    in->mouseUp(*ns::Event::mouseEvent(ns::EventType::LeftMouseUp, {}, window()));
    // The release came at 600 ms, before the first hold's next beat at 660 ms and the second's
    // first at 730 ms. The extra second would reveal either timer if it were still running.
    runFor(1.0);
    // The second hold's first continue comes 330 ms after its own start.
    EXPECT_EQ(sent(75), (std::vector<std::string>{"15,9,12", "16,9,12", "17,9,12", "15,9,12", "17,9,12"}));
}

TEST_F(CameraControlTest, LongNamesAreShortenedOnWholeCharactersInTheTips)
{
    startWithBob(kPanTilt);
    const std::string smile = "\xF0\x9F\x98\x80";  // two UTF-16 units
    struct Case {
        std::string name;
        int code;  // 0: my request; else the core's far-end message
        std::string tip;
    };
    // Names over 20 UTF-16 units are cut to 17 plus three dots; the approval tip allows 15, so 12
    // plus the dots. With 16 letters before it the emoji takes units 17 and 18, would be split by
    // the cut and is dropped whole. With 15 letters it takes units 16 and 17 and just fits.
    const Case cases[] = {
        {"Bartholomew Longname-Smith", 0, "Waiting for Bartholomew Longn... to approve your request"},
        {"Bartholomew Longname-Smith", 13, "Request approved. You can now control Bartholomew ...'s camera."},
        {"Bartholomew Longname-Smith", 12, "Bartholomew Longn... declined your request of camera control"},
        {"Bartholomew Longname-Smith", 14, "Bartholomew Longn... no longer controls your camera"},
        // Twenty units exactly: whole.
        {"Twenty Characters Ok", 0, "Waiting for Twenty Characters Ok to approve your request"},
        // The seventeenth unit is the first half of an emoji: the emoji goes.
        {"Bartholomew Long" + smile + "ishname", 0, "Waiting for Bartholomew Long... to approve your request"},
        {"Bartholomew Lon" + smile + "ishname", 0, "Waiting for Bartholomew Lon" + smile + "... to approve your request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        conf().user(kBob)->set(19, ns::Value(c.name));
        // Without this an old tip could still be the last in the list and be taken for the new
        // one.
        clearNotices();
        // My own request tip is asked for directly from the window, while the others arrive as
        // core messages. They carry reason 1, because a refusal with reason 3 would show no tip.
        if (c.code == 0)
            infoWindow()->showRequestControlUI(kBob);
        else
            cameraEvent(c.code, "9", 1);
        ASSERT_FALSE(notices().empty());
        EXPECT_EQ(notices().back(), c.tip);
    }
}

} // namespace cameracontrol
} // namespace confuitest
