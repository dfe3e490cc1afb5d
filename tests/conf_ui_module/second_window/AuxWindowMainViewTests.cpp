// The second-monitor window's content view and its floating buttons: full
// screen or maximise, gallery while sending, unpin and the room-system
// keypad, in a meeting on two screens.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLDialInPadMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLAuxWindowMainView.h"
#include "frame/second_window/KLAuxWindowMainViewController.h"
#include "frame/second_window/KLMeetingAuxWindow.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Screen.h"
#include "ns/Window.h"
#include "rnx/Policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace confuitest {
namespace {

using Calls = std::vector<std::string>;

// The second window's active speaker: shows whom the test says.
struct AuxSpeaker : KXConfVideoActiveFrameViewController {
    // Stays 0, naming nobody, until a test sets it. The tests change it directly and then trigger
    // an update.
    uint32_t shown = 0;
    uint32_t getDisplayingUserID() const override { return shown; }
};

// The dial-in keypad: opening and closing retitle the second window's
// keypad button, as the keypad window does.
class AuxDialPad : public KLDialInPadMgr {
public:
    bool isVisible() const override { return visible; }
    // Logs the user it is aimed at, so a test can check both the target and that it was set before
    // the window opened.
    void resetDialNameWithId(uint32_t userId) override { calls.push_back("dial " + std::to_string(userId)); }
    void showDialInPadWindow() override
    {
        calls.push_back("show");
        visible = true;
        // The state changes before the retitling, so code that asks isVisible() during the
        // callback sees the new value. With no content set, or one already gone, only the call is
        // logged.
        if (auto target = content.lock())
            target->resetKeypadTitle(true);
    }
    void closeDialInPadWindow() override
    {
        calls.push_back("close");
        visible = false;
        if (auto target = content.lock())
            target->resetKeypadTitle(false);
    }

    Calls calls;
    bool visible = false;
    // Weak, so the pad does not keep a content controller alive after a test has replaced it.
    ns::Weak<KLAuxWindowMainViewController> content;
};

class AuxWindowMainViewTest : public MeetingUITest {
protected:
    static constexpr uint32_t kRoom = 9;

    // A meeting on two screens, ready, whose second window the manager
    // built. With separate spaces the window takes the system's full
    // screen, else it is maximised instead.
    void openSecondWindow(bool separateSpaces = true)
    {
        // Policy, screens and spaces are set before the meeting starts, because the checks
        // straight after startMeeting() already expect the second window's manager and content
        // view.
        Rnx::SetPolicyValue(kPolicyDualMonitorMode, 1);
        // The second screen begins at x 1440 and is 1280 by 800. The full-screen and maximised
        // positions expected below are worked out from that width.
        ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1280, 800))});
        ns::Screen::setScreensHaveSeparateSpaces(separateSpaces);
        startMeeting();
        ASSERT_NE(aux(), nullptr);
        ASSERT_NE(controller(), nullptr);
        ASSERT_NE(controller()->mainView(), nullptr);
        // The speaker region shows whom the test says; it takes the real
        // one's place before the buttons are made above it.
        if (auto real = ns::refOf(aux()->activeVideoController()))
            real->cleanUp();
        speaker = ns::make<AuxSpeaker>();
        speaker->initWithParentView(view());
        aux()->setActiveVideoController(speaker);
        meetingReady();
        runFor(0.01);
        ASSERT_NE(auxWindow(), nullptr);
        ASSERT_TRUE(auxWindow()->isVisible());
    }

    // Passes null on when the registry or manager is absent, so an ASSERT can report it instead of
    // the test crashing.
    KLAuxWindowMainViewController* controller() const { return aux() ? aux()->mainViewController() : nullptr; }
    ns::Window* auxWindow() const { return aux() ? aux()->auxWindow() : nullptr; }
    KLAuxUIMgr* aux() const { return registry() ? registry()->auxUIMgr() : nullptr; }
    // Has no null check of its own, so it may be used only after openSecondWindow() has found the
    // controller.
    KLAuxWindowMainView* view() const { return controller()->mainView(); }
    // Looks the button up afresh on each call, so a test sees the current one. The result is null
    // while the button has not been made, or if the tagged view is not a KLButton.
    KLButton* button(int64_t tag) const { return dynamic_cast<KLButton*>(controller()->view()->viewWithTag(tag)); }
    KLButton* fullScreen() const { return button(KLAuxWindowMainView::kFullscreenButtonTag); }
    KLButton* gallery() const { return button(KLAuxWindowMainView::kGalleryViewButtonTag); }
    KLButton* unpin() const { return button(KLAuxWindowMainViewController::kUnlockButtonTag); }
    KLButton* keypad() const { return button(KLAuxWindowMainViewController::kKeypadButtonTag); }
    // Counts direct subviews with the tag. A lookup by tag yields a single view and could not
    // reveal that a button was made twice.
    size_t subviewsTagged(int64_t tag) const
    {
        size_t count = 0;
        for (const auto& subview : controller()->view()->subviews())
            count += subview->tag() == tag ? 1 : 0;
        return count;
    }
    // Gives an empty string for a missing button or image, which lets a table row expect "no
    // image" with a plain comparison.
    static std::string imageName(const KLButton* button)
    {
        return button && button->image() ? button->image()->name() : std::string();
    }
    static std::string text(const std::string& key) { return KXBundleHelper::localizedString(key); }

    // This setter and the two after it change only what the simulated core reports. The tests call
    // relayoutUI() afterwards to make the buttons follow.
    void setSending(bool sending) { core().setAnswer("IRnxShareAPI", 0, 5, sending ? 2 : 0); }
    void setReceiving(bool receiving) { core().setAnswer("IRnxShareAPI", 0, 20, receiving ? 1 : 0); }
    // The second element of the pair carries the sending flag; the first stays 1 either way.
    void setVideo(uint32_t user, bool sending) { conf().user(user)->set(16, ns::Array{1, sending ? 1 : 0}); }
    void addRoomSystem()
    {
        conf().addUser(kRoom, "Board room");
        // This value makes the user count as a room system: the keypad table sets it back to 0 for
        // its ordinary participant and expects no button.
        conf().user(kRoom)->set(29, 1);
    }

    // Shared with the window's manager, so setting shown here changes whom the content view finds
    // in the speaker region.
    ns::Ref<AuxSpeaker> speaker;
};

TEST_F(AuxWindowMainViewTest, ContentViewIsAFlippedDarkViewOfTheBaseSizeOwnedByTheController)
{
    openSecondWindow();
    EXPECT_EQ(view()->frame(), ns::Rect(0, 0, 880, 495));
    EXPECT_TRUE(view()->isFlipped());
    EXPECT_EQ(view()->controller(), controller());
    EXPECT_EQ(auxWindow()->contentView(), view());
    EXPECT_EQ(KLAuxWindowMainViewController::getBaseViewSize(), ns::Size());

    // The view draws into an off-screen context that records its operations, so the background can
    // be checked without a real display. The scope makes that context current only while the view
    // draws.
    auto context = ns::GraphicsContext::create(view()->bounds().size, true);
    {
        ns::GraphicsContext::Scope scope(context);
        view()->display();
    }
    auto fills = context->payloadsOf<ns::DrawOp::FillPath>();
    // Only the first fill matters here: it must cover the whole bounds in the background colour.
    // Later fills would lie on top and are not checked.
    ASSERT_FALSE(fills.empty());
    ASSERT_NE(fills.front().path, nullptr);
    EXPECT_EQ(fills.front().path->bounds(), ns::Rect(0, 0, 880, 495));
    ASSERT_NE(fills.front().color, nullptr);
    EXPECT_EQ(fills.front().color->hexString(), "#1C1E20");

    // The owner's clean-up lets go of the view and the view of its owner.
    ns::Ref<ns::View> kept = ns::refOf(controller()->view());
    // The reference taken above keeps the view alive through the clean-up, so its link back to the
    // controller can still be read afterwards.
    controller()->cleanUp();
    EXPECT_EQ(controller()->view(), nullptr);
    EXPECT_EQ(static_cast<KLAuxWindowMainView*>(kept.get())->controller(), nullptr);
}

TEST_F(AuxWindowMainViewTest, FloatingButtonsAreMadeAtMeetingReadyInTheTopRightCorner)
{
    openSecondWindow();
    ASSERT_NE(fullScreen(), nullptr);
    ASSERT_NE(gallery(), nullptr);
    EXPECT_FALSE(fullScreen()->isHidden());
    EXPECT_TRUE(gallery()->isHidden());
    // The view is 880 wide: 880 less the button's 30 and a margin of 10 gives 840. The gallery
    // button stands 5 to its left, at 840 - 5 - 30 = 805.
    EXPECT_EQ(fullScreen()->frame(), ns::Rect(840, 10, 30, 27));
    EXPECT_EQ(gallery()->frame(), ns::Rect(805, 10, 30, 27));
    EXPECT_EQ(imageName(fullScreen()), "icon_topbar_enter_fullscreen_normal");
    EXPECT_EQ(imageName(gallery()), "icon_topbar_gallery_view_normal");
    EXPECT_EQ(fullScreen()->toolTip(), text("Enter Full Screen"));
    EXPECT_EQ(gallery()->toolTip(), text("Gallery View"));
    // Above the content the manager puts in.
    ASSERT_GE(view()->subviews().size(), 2u);
    // The last subview is the topmost one, so the gallery button being last shows that no content
    // covers it.
    EXPECT_EQ(view()->subviews().back().get(), gallery());

    // The shared look.
    ASSERT_NE(fullScreen()->normalBackgroundColor(), nullptr);
    EXPECT_EQ(fullScreen()->normalBackgroundColor()->hexString(), "#232333");
    // Checked apart from the colour, whose hex text holds only red, green and blue.
    EXPECT_DOUBLE_EQ(fullScreen()->normalBackgroundColor()->alphaComponent(), 0.7);
    EXPECT_EQ(fullScreen()->hoverBackgroundColor()->hexString(), "#666666");
    EXPECT_EQ(fullScreen()->pressBackgoundColor()->hexString(), "#444444");
    EXPECT_EQ(fullScreen()->cornerRadius(), 4);
    EXPECT_EQ(fullScreen()->buttonStyle(), 1);
    EXPECT_EQ(gallery()->buttonStyle(), 1);

    // A second meeting-ready makes nothing twice.
    controller()->onConfReady();
    EXPECT_EQ(subviewsTagged(KLAuxWindowMainView::kFullscreenButtonTag), 1u);
    EXPECT_EQ(subviewsTagged(KLAuxWindowMainView::kGalleryViewButtonTag), 1u);
}

TEST_F(AuxWindowMainViewTest, FullScreenButtonFollowsTheWindowsFullScreenOrMaximisedState)
{
    struct Case {
        const char* what;
        bool separateSpaces;  // else the window is maximised instead
        bool resizable;
        bool click;           // the button is clicked, else the view lays out
        const char* image;
        std::string tip;
        ns::Rect frame;
    };
    // Full screen uses a margin of 15, so x is 1280 - 30 - 15 = 1235. The maximised window keeps
    // the margin of 10, giving 1280 - 30 - 10 = 1240, and the ordinary window gives 880 - 30 - 10
    // = 840. In the last row the button is hidden but keeps its place.
    const Case cases[] = {
        // Full screen fills the right-hand screen, 1280 wide.
        {"full screen", true, true, true, "icon_topbar_exit_fullscreen_normal",
         "Exit Full Screen. Meeting ID:123-456-789", ns::Rect(1235, 15, 30, 27)},
        {"windowed", true, true, false, "icon_topbar_enter_fullscreen_normal", text("Enter Full Screen"),
         ns::Rect(840, 10, 30, 27)},
        {"maximised", false, true, true, "icon_topbar_exit_fullscreen_normal", text("Exit Maximize"),
         ns::Rect(1240, 10, 30, 27)},
        {"not maximised", false, true, false, "icon_topbar_enter_fullscreen_normal", text("Enter Maximize"),
         ns::Rect(840, 10, 30, 27)},
        {"neither full screen nor maximise", false, false, false, "", "", ns::Rect(840, 10, 30, 27)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The spaces setting has to be in place before the meeting starts, so each row opens a
        // meeting of its own.
        openSecondWindow(c.separateSpaces);
        // The core supplies bare digits; the full-screen tip must show them grouped as
        // 123-456-789.
        core().setAnswer("IRnxConfContext", 0, 40, "123456789");
        if (!c.resizable)
            auxWindow()->setStyleMask(KLMeetingAuxWindow::kNormalWindowStyle & ~ns::WindowStyleMask::Resizable);
        ASSERT_NE(fullScreen(), nullptr);
        // A click changes the window's state and must refresh the button by itself. The other rows
        // leave the state alone and only lay out again.
        if (c.click)
            fullScreen()->performClick();
        else
            controller()->relayoutUI();
        // A click leads to one of the two states, never both: full screen with separate spaces,
        // maximised without them.
        EXPECT_EQ(aux()->isFullScreen(), c.click && c.separateSpaces);
        EXPECT_EQ(auxWindow()->isZoomed(), c.click && !c.separateSpaces);
        EXPECT_EQ(imageName(fullScreen()), c.image);
        EXPECT_EQ(fullScreen()->toolTip(), c.tip);
        // A row without an image is the one where the window can do neither, and there the button
        // must be hidden.
        EXPECT_EQ(fullScreen()->isHidden(), std::string(c.image).empty());
        EXPECT_EQ(fullScreen()->frame(), c.frame);
        // The gallery button follows at a fixed distance of 35, its own width of 30 plus the gap
        // of 5. In full screen that is 1235 - 35 = 1200.
        EXPECT_EQ(gallery()->frame(), ns::Rect(c.frame.origin.x - 35, c.frame.origin.y, 30, 27));
        // Restarts the fixture by hand between rows. The SetUp() after the last row is needed too,
        // as the framework calls TearDown() once more when the test ends.
        TearDown();
        SetUp();
    }
}

TEST_F(AuxWindowMainViewTest, FullScreenTipNamesNoMeetingWithoutANumberAndButtonsFollowTheWidth)
{
    // No meeting number is set in this test, so the full-screen tip must be empty altogether, not
    // a text with a gap in it.
    openSecondWindow();
    fullScreen()->performClick();
    ASSERT_TRUE(aux()->isFullScreen());
    // The new width takes effect at the next layout. 1001.6 - 45 is 956.6, and the expected 956
    // shows that the fraction is dropped and not rounded up to 957.
    view()->setFrameSize(ns::Size(1001.6, 600));
    controller()->relayoutUI();
    EXPECT_EQ(imageName(fullScreen()), "icon_topbar_exit_fullscreen_normal");
    EXPECT_EQ(fullScreen()->toolTip(), "");
    // 1001.6 - 30 - 15 is placed at a whole point.
    EXPECT_EQ(fullScreen()->frame(), ns::Rect(956, 15, 30, 27));
    // 956 less the 30 of the button and the gap of 5.
    EXPECT_EQ(view()->getGalleryViewButtonRect(), ns::Rect(921, 15, 30, 27));
}

TEST_F(AuxWindowMainViewTest, ClickingFullScreenTogglesTheSecondWindowsFullScreen)
{
    openSecondWindow();
    // Kept so that leaving full screen can be checked to restore exactly this frame.
    const ns::Rect windowed = auxWindow()->frame();
    fullScreen()->performClick();
    EXPECT_TRUE(aux()->isFullScreen());
    EXPECT_TRUE(auxWindow()->isFullScreen());
    EXPECT_EQ(auxWindow()->frame(), ns::Rect(1440, 0, 1280, 800));
    EXPECT_EQ(imageName(fullScreen()), "icon_topbar_exit_fullscreen_normal");

    fullScreen()->performClick();
    EXPECT_FALSE(aux()->isFullScreen());
    EXPECT_FALSE(auxWindow()->isFullScreen());
    EXPECT_EQ(auxWindow()->frame(), windowed);
    EXPECT_EQ(imageName(fullScreen()), "icon_topbar_enter_fullscreen_normal");
    // Back in the ordinary window the margin is 10 again, not the 15 of full screen.
    EXPECT_EQ(fullScreen()->frame(), ns::Rect(840, 10, 30, 27));
}

TEST_F(AuxWindowMainViewTest, GalleryButtonShowsWhileISendAndSwitchesBetweenGalleryAndSpeaker)
{
    openSecondWindow();
    // Ann's video is on from the start, so my not sending is the one condition that still hides
    // the button.
    setVideo(kAnn, true);
    controller()->relayoutUI();
    EXPECT_TRUE(gallery()->isHidden()) << "not sending";

    setSending(true);
    controller()->relayoutUI();
    ASSERT_FALSE(gallery()->isHidden());
    EXPECT_EQ(gallery()->frame(), ns::Rect(805, 10, 30, 27));

    gallery()->performClick();
    EXPECT_TRUE(aux()->isInWallVideo4SendingSharing());
    // The button shows where a click leads, not the present view: in the gallery it offers the
    // speaker view, and the other way round.
    EXPECT_EQ(imageName(gallery()), "icon_topbar_speaker_view_normal");
    EXPECT_EQ(gallery()->toolTip(), text("Speaker View"));
    EXPECT_FALSE(gallery()->isHidden());

    gallery()->performClick();
    EXPECT_FALSE(aux()->isInWallVideo4SendingSharing());
    EXPECT_EQ(imageName(gallery()), "icon_topbar_gallery_view_normal");
    EXPECT_EQ(gallery()->toolTip(), text("Gallery View"));
}

TEST_F(AuxWindowMainViewTest, GalleryButtonHidesWithoutOthersVideoOrWhileAShareIsReceived)
{
    struct Case {
        const char* what;
        bool annInMeeting;  // sending video
        bool receiving;
    };
    const Case cases[] = {
        {"nobody else in the meeting", false, false},
        {"a share is received", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openSecondWindow();
        setSending(true);
        if (c.annInMeeting)
            setVideo(kAnn, true);
        else
            conf().removeUser(kAnn);
        setReceiving(c.receiving);
        controller()->relayoutUI();
        EXPECT_TRUE(gallery()->isHidden());
        // A click sent to the hidden button by code must not switch the view either.
        gallery()->performClick();
        EXPECT_FALSE(aux()->isInWallVideo4SendingSharing());
        TearDown();
        SetUp();
    }
}

TEST_F(AuxWindowMainViewTest, UnpinButtonIsMadeOnceAndUnpinsTheSecondScreensVideo)
{
    openSecondWindow();
    EXPECT_EQ(unpin(), nullptr) << "made on its first show";
    core().setAnswer("IRnxVideoAPI", 1, 6, int64_t(kAnn));

    controller()->showUnlockButton();
    ASSERT_NE(unpin(), nullptr);
    EXPECT_FALSE(unpin()->isHidden());
    EXPECT_EQ(unpin()->title(), text("LN_Unpin_Video_30742"));
    EXPECT_EQ(unpin()->autoresizingMask(), 36u);
    ASSERT_NE(unpin()->titleColor(), nullptr);
    EXPECT_EQ(unpin()->titleColor()->hexString(), "#FFFFFF");
    // As wide as its title needs, in the top-left corner.
    const double width = unpin()->cell()->cellSize().width;
    EXPECT_EQ(unpin()->frame(), ns::Rect(10, 10, width, 27));

    // Hiding keeps the button, so the next show brings the same one back; the count below would be
    // 2 if a new one were made.
    controller()->hideUnlockButton();
    EXPECT_TRUE(unpin()->isHidden());
    controller()->showUnlockButton();
    EXPECT_FALSE(unpin()->isHidden());
    EXPECT_EQ(subviewsTagged(KLAuxWindowMainViewController::kUnlockButtonTag), 1u);

    // Leaves only the calls made by the click for the search below.
    clearCalls();
    unpin()->performClick();
    bool unpinned = false;
    // Searches by name instead of comparing the whole list, so other core calls caused by the
    // click do no harm. Each matching call must carry the arguments 0 and 0.
    for (const auto& call : calls()) {
        if (call.interface == "IRnxVideoAPI" && call.name == "PinUserFor2ndScreen") {
            unpinned = true;
            EXPECT_EQ(call.arguments, (ns::Array{0, 0}));
        }
    }
    EXPECT_TRUE(unpinned);
}

TEST_F(AuxWindowMainViewTest, KeypadButtonFollowsTheRoomSystemTheSecondWindowShows)
{
    struct Case {
        const char* what;
        bool roomSystem;
        bool waiting;
        bool galleryWhileSending;
        bool shown;
    };
    // Only the first row shows the button. Each other row changes one thing: the user is no room
    // system, still waits, or the window shows the gallery while sending.
    const Case cases[] = {
        {"room system", true, false, false, true},
        {"ordinary participant", false, false, false, false},
        {"room system in the waiting room", true, true, false, false},
        {"gallery while sending", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openSecondWindow();
        addRoomSystem();
        // Overrides the value addRoomSystem() has just set, so the user exists in each row and
        // only its kind differs.
        conf().user(kRoom)->set(29, c.roomSystem ? 1 : 0);
        conf().user(kRoom)->set(43, c.waiting ? 1 : 0);
        aux()->setIsShowingWallVideoWhenSendingSharing(c.galleryWhileSending);
        speaker->shown = kRoom;
        controller()->showKeypadButton();  // shown before: the update must hide it
        controller()->updateH323Keypad();
        // The button exists even in the rows that expect it hidden, because it was shown
        // beforehand.
        ASSERT_NE(keypad(), nullptr);
        EXPECT_EQ(!keypad()->isHidden(), c.shown);
        TearDown();
        SetUp();
    }
}

TEST_F(AuxWindowMainViewTest, KeypadButtonStaysAsItIsInAWebinar)
{
    openSecondWindow();
    addRoomSystem();
    speaker->shown = kRoom;
    // In a webinar the update leaves the button as it is, in both directions: here it makes none
    // although a room system is shown, and further down it does not hide an existing one.
    core().setAnswer("IRnxConfContext", 0, 63, 1);
    controller()->updateH323Keypad();
    EXPECT_EQ(keypad(), nullptr);

    core().setAnswer("IRnxConfContext", 0, 63, 0);
    controller()->updateH323Keypad();
    ASSERT_NE(keypad(), nullptr);
    core().setAnswer("IRnxConfContext", 0, 63, 1);
    // Ann is no room system, so outside a webinar this update would hide the button.
    speaker->shown = kAnn;
    controller()->updateH323Keypad();
    EXPECT_FALSE(keypad()->isHidden());
}

TEST_F(AuxWindowMainViewTest, KeypadButtonSitsBesideTheUnpinButtonAndBelowAnEmbeddedStrip)
{
    openSecondWindow();
    addRoomSystem();
    // The core names the room system the speaker; the event hub passes it
    // on to the second window's content view.
    speaker->shown = kRoom;
    std::string error;
    // The speaker region already names the room system at this point, because the update asks the
    // region whom it shows. The loop then runs briefly so that the event can travel through the
    // hub.
    ASSERT_TRUE(core().fireEvent("speaker", {std::to_string(kRoom)}, error)) << error;
    runFor(0.2);
    ASSERT_NE(keypad(), nullptr);
    EXPECT_FALSE(keypad()->isHidden());
    // There is no unpin button yet, so the keypad button takes the top-left corner itself.
    EXPECT_EQ(keypad()->frame().origin, ns::Point(10, 10));
    EXPECT_EQ(keypad()->title(), text("LN_H323_Show_Keypad_57206"));
    EXPECT_EQ(keypad()->autoresizingMask(), 4u);
    ASSERT_NE(keypad()->pressBackgoundColor(), nullptr);
    EXPECT_EQ(keypad()->pressBackgoundColor()->hexString(), "#39394D");
    EXPECT_NEAR(keypad()->pressBackgoundColor()->alphaComponent(), 0xE5 / 255.0, 1e-9);
    // Sized to its title between margins of 5.
    const double fitted = keypad()->frame().size.width;
    // Loose limits, because the exact width depends on the localized title.
    EXPECT_GE(fitted, 30);
    EXPECT_LT(fitted, 150);

    // A video pinned to the second screen: the pin manager shows the unpin
    // button and the keypad moves beside it.
    KLPinVideoMgr* pin = registry()->pinVideoMgr();
    ASSERT_NE(pin, nullptr);
    pin->showUnlockBtnOnAuxWnd(true);
    ASSERT_NE(unpin(), nullptr);
    EXPECT_FALSE(unpin()->isHidden());
    // Left margin of 10, the unpin button's width and a gap of 10: with an unpin button 80 wide
    // the keypad button would start at x 100.
    EXPECT_EQ(keypad()->frame().origin, ns::Point(unpin()->frame().origin.x + unpin()->frame().size.width + 10, 10));

    // The strip moves into the second window: both buttons go below it.
    KXConfVideoThumbnailViewBarController* strip = KXConfUIMgr::sharedThumbnailController();
    ASSERT_NE(strip, nullptr);
    ns::View* list = strip->getUserListView();
    ASSERT_NE(list, nullptr);
    list->setHidden(false);
    list->setFrame(ns::Rect(0, 0, 880, 90));
    view()->addSubview(ns::refOf(list));
    // The strip counts as embedded only once its list lies in this window. Without that, the
    // positions below would not test the move.
    ASSERT_TRUE(strip->isEmbed2AuxWnd());
    // The test announces the change itself after moving the list, and the buttons are expected at
    // their new places right after this call.
    registry()->thumbnailVideoListVisibleChanged(true);
    // The strip is 90 high, and the usual margin of 10 below it gives 100.
    EXPECT_EQ(unpin()->frame().origin, ns::Point(10, 100));
    EXPECT_EQ(keypad()->frame().origin, ns::Point(unpin()->frame().origin.x + unpin()->frame().size.width + 10, 100));

    pin->showUnlockBtnOnAuxWnd(false);
    EXPECT_TRUE(unpin()->isHidden());
    // With the unpin button hidden the keypad button moves back to the left margin, but it stays
    // below the strip.
    EXPECT_EQ(keypad()->frame().origin, ns::Point(10, 100));

    // A taller strip: the shown keypad follows it, the hidden unpin button
    // stays where it was.
    list->setFrame(ns::Rect(0, 0, 880, 120));
    registry()->thumbnailVideoListVisibleChanged(true);
    // 120 for the taller strip plus the margin of 10.
    EXPECT_EQ(keypad()->frame().origin, ns::Point(10, 130));
    EXPECT_EQ(unpin()->frame().origin, ns::Point(10, 100));
    // Undoes the move made above, since the list belongs to the strip's controller and not to this
    // view.
    list->removeFromSuperview();
}

TEST_F(AuxWindowMainViewTest, KeypadButtonOpensTheKeypadAimedAtTheRoomSystemAndClosesIt)
{
    openSecondWindow();
    auto pad = ns::make<AuxDialPad>();
    pad->content = ns::weakRef(controller());
    // Replaces the registry's keypad manager before the button is made, so the clicks below reach
    // this pad and its log.
    registry()->setDialInPadMgr(pad);
    addRoomSystem();
    speaker->shown = kRoom;
    controller()->updateH323Keypad();
    ASSERT_NE(keypad(), nullptr);
    // The button is sized to its title, so the width must change with the hide title and return to
    // exactly this value afterwards.
    const double showWidth = keypad()->frame().size.width;

    keypad()->performClick();
    // The order counts: the pad is aimed at user 9, the room system, before it opens.
    EXPECT_EQ(pad->calls, (Calls{"dial 9", "show"}));
    EXPECT_EQ(keypad()->title(), text("LN_H323_Hide_Keypad_57206"));
    EXPECT_NE(keypad()->frame().size.width, showWidth);

    keypad()->performClick();
    EXPECT_EQ(pad->calls, (Calls{"dial 9", "show", "close"}));
    EXPECT_EQ(keypad()->title(), text("LN_H323_Show_Keypad_57206"));
    EXPECT_EQ(keypad()->frame().size.width, showWidth);

    // The keypad opened elsewhere before the button was made: it starts in
    // its hide form, and a click while the speaker is no room system only
    // opens the keypad.
    controller()->cleanUp();
    // A new content controller has no keypad button yet, which is what this part needs: the button
    // must take its first title from a pad that is already visible.
    auto fresh = ns::make<KLAuxWindowMainViewController>();
    fresh->initUI();
    aux()->setMainViewController(fresh);
    // The pad must point at the new controller, or its retitling would go to the one just cleaned
    // up.
    pad->content = fresh;
    pad->visible = true;
    controller()->showKeypadButton();
    ASSERT_NE(keypad(), nullptr);
    EXPECT_EQ(keypad()->title(), text("LN_H323_Hide_Keypad_57206"));
    // Set directly, without closeDialInPadWindow(), so the button keeps its hide title. The click
    // below must therefore go by the pad's visibility and open it, whatever the title says.
    pad->visible = false;
    pad->calls.clear();
    speaker->shown = kAnn;
    keypad()->performClick();
    // There is no "dial" entry, because Ann is no room system to aim at.
    EXPECT_EQ(pad->calls, Calls{"show"});
}

} // namespace
} // namespace confuitest
