// The skin-tone control on a plain window: the button shows the module's
// tone, its chooser opens over it (222 x 34, right edge 6 past the
// button's, on the screen) with the current tone rightmost, a click
// outside closes it, a choice sets the tone and every skin-tone button
// follows; when the control is offered; what a picture of it shows; and
// that clean-up withdraws the click monitor.
#include "chats/KLEmojiUnicodeData.h"
#include "chats/KLSkinTone.h"
#include "chats/KLSkinToneButton.h"
#include "chats/KLSkinToneView.h"
#include "chats/KLSkinToneWindow.h"

#include "KCommonUI/KLButtons.h"

#include "render/Picture.h"
#include "render/WindowPicture.h"

#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Works the skin-tone control by sending mouse events through the application and reading back the
// button, its chooser window and the shared current tone. The fixture's place makes a window with
// a control and keeps both until tear-down; the tests then click the button to open the chooser
// and click elsewhere to choose or dismiss. The tone is global, so it is set to 0 before and after
// each test. Tear-down also compares the number of event monitors with the start, so each test
// checks that clean-up withdraws them.
const std::vector<std::string>& samples() { return KLEmojiUnicodeData::skinToneEmojiArray(); }

// The fixture owns the windows and controls that tests place, so the plain pointer from place
// stays good for the whole test.
class SkinToneTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        KLSkinTone::setCurrentSkinTone(0);
        // Counted before a control exists, which makes it the number to return to after clean-up.
        monitorsBefore_ = ns::Application::shared().monitorCount();
    }
    void TearDown() override
    {
        // Controls are cleaned up before the count and windows closed after it, so the count tests
        // cleanUp itself and not the destruction of a window.
        for (const auto& control : controls_)
            control->cleanUp();
        EXPECT_EQ(ns::Application::shared().monitorCount(), monitorsBefore_) << "clean-up withdraws the monitors";
        for (const auto& window : windows_)
            window->close();
        controls_.clear();
        windows_.clear();
        KLSkinTone::setCurrentSkinTone(0);
        // The version is process-wide, and the test of when the control is offered overrides it.
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        VirtualTimeTest::TearDown();
    }
    // A window with the control at (20, 10) of its content, as the picker's
    // bar makes it (155 x 30).
    KLSkinToneButton* place(ns::Rect windowFrame)
    {
        auto window = ns::make<ns::Window>(windowFrame, ns::WindowStyleMask::Borderless);
        // With a flipped content view y runs down from the top, so the control's (20, 10) is
        // measured from the top left.
        window->contentView()->setFlipped(true);
        window->makeKeyAndOrderFront();
        auto control = KLSkinToneButton::create(ns::Rect(20, 10, 155, 30));
        window->contentView()->addSubview(control);
        windows_.push_back(window);
        controls_.push_back(control);
        return control.get();
    }
    // A press and release at a point of a view, as the user clicks.
    static void click(ns::View& view, ns::Point inView)
    {
        ns::Window* window = view.window();
        ASSERT_TRUE(window);
        // A null target converts to the window's own coordinates, which is what the event carries.
        const ns::Point at = view.convertPointToView(inView, nullptr);
        for (auto type : {ns::EventType::LeftMouseDown, ns::EventType::LeftMouseUp}) {
            ns::Ref<ns::Event> event = ns::Event::mouseEvent(type, at, window);
            // Goes through the application instead of straight to the view, so event monitors see
            // the click before the window does.
            ns::Application::shared().sendEvent(*event);
        }
    }
    static void clickCentre(ns::View& view)
    {
        const ns::Rect b = view.bounds();
        click(view, ns::Point(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2));
    }
    // The chooser must exist, be visible and be attached to this control's window; a window that
    // is merely hidden or detached does not count as showing.
    static bool chooserShows(KLSkinToneButton& control)
    {
        KLSkinToneWindow* chooser = control.skinToneWnd();
        return chooser && chooser->isVisible() && chooser->parentWindow() == control.window();
    }
    // The button's top right corner on the screen.
    static ns::Point buttonCorner(KLSkinToneButton& control)
    {
        const ns::Rect b = control.skinToneBtn()->frame();
        return control.window()->convertPointToScreen(
            control.convertPointToView(ns::Point(b.origin.x + b.size.width, b.origin.y), nullptr));
    }
    // The x of each tone's button in the chooser, tone order.
    static std::vector<double> toneXs(KLSkinToneButton& control)
    {
        // Indexed by tone, not by position, so the current tone's entry holds the rightmost x.
        std::vector<double> xs;
        for (int tone = 0; tone <= KLSkinTone::kMaxSkinTone; ++tone)
            xs.push_back(control.skinToneWnd()->toneView()->buttonForTone(tone)->frame().origin.x);
        return xs;
    }

    std::vector<ns::Ref<ns::Window>> windows_;
    std::vector<ns::Ref<KLSkinToneButton>> controls_;
    size_t monitorsBefore_ = 0;
};

TEST_F(SkinToneTest, TheChooserOpensOverTheButtonWithTheCurrentToneRightmost)
{
    struct Case {
        int tone;
        std::vector<double> xs;  // tone 0 to 5
    };
    // The six places are 36 apart from x = 3 to x = 183. The current tone takes 183 and the others
    // fill the rest in order: with tone 4 current, tones 0 to 3 stand at 3, 39, 75 and 111, and
    // tone 5 at 147. The last button ends at 219, leaving 3 on the right of the 222.
    const Case cases[] = {
        {0, {183, 3, 39, 75, 111, 147}},
        {4, {3, 39, 75, 111, 183, 147}},
        {5, {3, 39, 75, 111, 147, 183}},
    };
    KLSkinToneButton* control = place(ns::Rect(300, 200, 400, 120));
    EXPECT_EQ(control->skinToneField()->stringValue(), "Skin tone:");
    // The label is centred in the control's height: (30 - 17) / 2 = 6.5.
    EXPECT_EQ(control->skinToneField()->frame(), ns::Rect(0, 6.5, 120, 17));
    EXPECT_EQ(control->skinToneBtn()->frame(), ns::Rect(122, 0, 30, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE("tone " + std::to_string(c.tone));
        KLSkinTone::setCurrentSkinTone(c.tone);
        // The tone is set directly here, so the button is asked to refresh before its title is
        // read.
        control->updateSkinToneBtn();
        EXPECT_EQ(control->skinToneBtn()->title(), samples()[size_t(c.tone)]);
        clickCentre(*control->skinToneBtn());
        ASSERT_TRUE(chooserShows(*control));
        KLSkinToneWindow* chooser = control->skinToneWnd();
        const ns::Point corner = buttonCorner(*control);
        // With the window at x 300, the control at 20 and the button ending at 152, the corner is
        // at 472; the chooser starts at 472 - 222 + 6 = 256 and ends at 478.
        EXPECT_EQ(chooser->frame(), ns::Rect(corner.x - 222 + 6, corner.y, 222, 34))
            << "on top of the button, its right edge 6 past the button's";
        EXPECT_EQ(toneXs(*control), c.xs);
        for (int tone = 0; tone <= KLSkinTone::kMaxSkinTone; ++tone) {
            KLButton* button = chooser->toneView()->buttonForTone(tone);
            // The tag follows the tone and not the place, so tone 4 has tag 154 even when it
            // stands rightmost.
            EXPECT_EQ(button->tag(), 150 + tone);
            EXPECT_EQ(button->title(), samples()[size_t(tone)]);
            EXPECT_EQ(button->frame().origin.y, 2);
            EXPECT_EQ(button->frame().size, ns::Size(36, 30));
            // The chooser is reopened for each case, and no button may carry a hover look over
            // from the last one.
            EXPECT_FALSE(button->hovered());
        }
        // The button again, while the chooser shows: it stays where it is.
        const ns::Rect shown = chooser->frame();
        // The button lies outside the chooser, yet a click on it must not count as a click that
        // closes the chooser.
        clickCentre(*control->skinToneBtn());
        EXPECT_TRUE(chooserShows(*control));
        EXPECT_EQ(chooser->frame(), shown);
        control->closeSkinToneWnd();
        EXPECT_FALSE(chooserShows(*control));
        // Closing must also detach the chooser from its parent, not just hide it.
        EXPECT_TRUE(control->window()->childWindows().empty());
    }
}

TEST_F(SkinToneTest, NearTheScreensRightEdgeTheChooserEndsOnIt)
{
    const double screenRight = ns::maxX(ns::Screen::mainScreen()->frame());
    struct Case {
        const char* name;
        double windowX;
        bool moved;
    };
    // The chooser wants to end 20 + 152 + 6 = 178 right of the window's left edge. At 200 from the
    // screen's edge that leaves 22 to spare; at 160 it would run 18 past and at 120 it would run
    // 58 past, so those two are moved back.
    for (const Case& c : {Case{"room enough", screenRight - 200, false}, Case{"past the edge", screenRight - 160, true},
                          Case{"partly off the screen", screenRight - 120, true}}) {
        SCOPED_TRACE(c.name);
        KLSkinToneButton* control = place(ns::Rect(c.windowX, 300, 200, 60));
        clickCentre(*control->skinToneBtn());
        ASSERT_TRUE(chooserShows(*control));
        const ns::Rect frame = control->skinToneWnd()->frame();
        const double wanted = buttonCorner(*control).x + 6;
        EXPECT_EQ(ns::maxX(frame), c.moved ? screenRight : wanted);
        // Only x gives way at the edge; the chooser's height on the screen still follows the
        // button.
        EXPECT_EQ(frame.origin.y, buttonCorner(*control).y);
        control->closeSkinToneWnd();
    }
}

TEST_F(SkinToneTest, AClickInsideKeepsTheChooserAndAnyOtherClickClosesItAndStillArrives)
{
    KLSkinToneButton* control = place(ns::Rect(300, 200, 400, 120));
    // Another window with a button of its own.
    auto other = ns::make<ns::Window>(ns::Rect(800, 200, 200, 100), ns::WindowStyleMask::Borderless);
    other->makeKeyAndOrderFront();
    // Kept with the fixture's windows so that tear-down closes it too.
    windows_.push_back(other);
    auto plain = ns::make<KLButton>(ns::Rect(10, 10, 80, 24));
    int pressed = 0;
    plain->setActionHandler([&pressed](ns::Object*) { ++pressed; });
    other->contentView()->addSubview(plain);

    struct Case {
        const char* name;
        std::function<void()> clickAt;
        bool stays;
    };
    // The clicks are stored as functions so that they run after the chooser has opened. The point
    // (1, 1) lies in the chooser's margin, before the first button at x = 3, so it picks no tone.
    const Case cases[] = {
        {"the chooser's edge", [&] { click(*control->skinToneWnd()->toneView(), ns::Point(1, 1)); }, true},
        {"the window's empty part", [&] { click(*control->window()->contentView(), ns::Point(380, 100)); }, false},
        {"another window's button", [&] { clickCentre(*plain); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After the first case the chooser is still open, and this click leaves it so.
        clickCentre(*control->skinToneBtn());
        ASSERT_TRUE(chooserShows(*control));
        c.clickAt();
        EXPECT_EQ(chooserShows(*control), c.stays);
        if (!c.stays) {
            EXPECT_FALSE(control->skinToneWnd()->isVisible());
            EXPECT_TRUE(control->window()->childWindows().empty());
        }
    }
    // The monitor closes the chooser but passes the event on, so the other window's button gets
    // its press.
    EXPECT_EQ(pressed, 1) << "the click that closed the chooser still reached its button";
    EXPECT_EQ(KLSkinTone::currentSkinTone(), 0) << "closing chooses nothing";
}

TEST_F(SkinToneTest, AChoiceSetsTheToneAndEverySkinToneButtonShowsItAndClosesItsChooser)
{
    KLSkinToneButton* first = place(ns::Rect(300, 200, 400, 120));
    KLSkinToneButton* second = place(ns::Rect(300, 500, 400, 120));
    int posted = 0;
    const ns::Ref<ns::Object> token = ns::NotificationCenter::defaultCenter().addObserverForName(
        KLSkinTone::kSkinToneChangedNotification, nullptr, [&posted](const ns::Notification& notification) {
            // The notification carries neither sender nor tone, so a listener has to read the
            // current tone itself.
            EXPECT_EQ(notification.object(), nullptr);
            EXPECT_TRUE(notification.userInfo().empty());
            ++posted;
        });
    clickCentre(*first->skinToneBtn());
    clickCentre(*second->skinToneBtn());
    ASSERT_TRUE(chooserShows(*second));
    // A click on one control's button is outside the other's chooser. The first is opened last, so
    // the choice is made there while the second control just follows.
    clickCentre(*first->skinToneBtn());
    ASSERT_TRUE(chooserShows(*first));

    clickCentre(*first->skinToneWnd()->toneView()->buttonForTone(2));
    EXPECT_EQ(KLSkinTone::currentSkinTone(), 2);
    // One choice posts once, however many controls are listening.
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(chooserShows(*first));
    EXPECT_FALSE(chooserShows(*second));
    EXPECT_EQ(first->skinToneBtn()->title(), samples()[2]);
    EXPECT_EQ(second->skinToneBtn()->title(), samples()[2]);
    // The thumbs-up sign followed by a skin-tone modifier, the second of the five in Unicode,
    // which matches index 2 because index 0 is the first entry.
    EXPECT_EQ(samples()[2], "\U0001F44D\U0001F3FC");
    // Opened again, the chosen tone stands rightmost.
    clickCentre(*second->skinToneBtn());
    ASSERT_TRUE(chooserShows(*second));
    // Tone 2 moves to 183, so tones 3, 4 and 5 each shift one place left, to 75, 111 and 147.
    EXPECT_EQ(toneXs(*second), (std::vector<double>{3, 39, 183, 75, 111, 147}));
    clickCentre(*second->skinToneWnd()->toneView()->buttonForTone(0));
    EXPECT_EQ(KLSkinTone::currentSkinTone(), 0);
    EXPECT_EQ(first->skinToneBtn()->title(), samples()[0]);
    EXPECT_EQ(posted, 2);

    // A control cleaned up follows the tone no more.
    first->cleanUp();
    KLSkinTone::setCurrentSkinTone(3);
    ns::NotificationCenter::defaultCenter().postNotificationName(KLSkinTone::kSkinToneChangedNotification);
    EXPECT_EQ(second->skinToneBtn()->title(), samples()[3]);
    // Clean-up drops the button and the chooser, so both are asked for again here instead of using
    // earlier pointers.
    EXPECT_EQ(first->skinToneBtn(), nullptr);
    EXPECT_EQ(first->skinToneWnd(), nullptr);
}

TEST_F(SkinToneTest, OfferedOnlyWithTheEmojiFaceAndFromTenTenThree)
{
    struct Case {
        ns::OperatingSystemVersion version;
        bool offered;
    };
    // The parts must be compared in order. 10.9.5 fails although its patch number is above 3, and
    // 11.0.0 passes although its minor and patch numbers are lower than 10.10.3's.
    const Case cases[] = {
        {{10, 9, 5}, false}, {{10, 10, 2}, false}, {{10, 10, 3}, true}, {{10, 11, 0}, true},
        {{10, 15, 7}, true}, {{11, 0, 0}, true},   {{14, 2, 1}, true},  {{6, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version.majorVersion) + "." + std::to_string(c.version.minorVersion) + "." +
                     std::to_string(c.version.patchVersion));
        ns::ProcessInfo::processInfo().setOperatingSystemVersion(c.version);
        EXPECT_EQ(KLSkinToneButton::isSupportSkinTone(), c.offered);
    }
    // The version is then set to one that passes above, so the missing face alone decides the
    // result.
    ns::Font::removeFaceForTesting(ns::Font::EmojiFontName);
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 7});
    EXPECT_FALSE(KLSkinToneButton::isSupportSkinTone()) << "no emoji face";
}

TEST_F(SkinToneTest, TheButtonsShareOneLookAndFallBackToTheSystemFontWithoutTheEmojiFace)
{
    // Shared by the bar's button and the chooser's buttons, so a change to one look has to be made
    // to both.
    auto expectLook = [](KLButton& button, const std::string& font, double size) {
        EXPECT_FALSE(button.isBordered());
        ASSERT_TRUE(button.font());
        EXPECT_EQ(button.font()->fontName(), font);
        EXPECT_EQ(button.font()->pointSize(), size);
        EXPECT_TRUE(button.backgroundColor()->isEqual(ns::Color::white(1).get()));
        // Hover and press use this same grey. It is built from the same fractions of 255, since
        // the comparison is on colour values.
        const ns::Ref<ns::Color> active = ns::Color::deviceRGB(232.0 / 255, 232.0 / 255, 239.0 / 255, 1);
        EXPECT_TRUE(button.hoverBackgroundColor()->isEqual(active.get()));
        EXPECT_TRUE(button.pressBackgoundColor()->isEqual(active.get()));
        EXPECT_EQ(button.buttonStyle(), 1);
        EXPECT_EQ(button.cornerRadius(), 2);
    };
    KLSkinToneButton* control = place(ns::Rect(300, 200, 400, 120));
    expectLook(*control->skinToneBtn(), ns::Font::EmojiFontName, 22);
    // The chooser and its buttons exist before the first click, so their look can be read without
    // opening it.
    expectLook(*control->skinToneWnd()->toneView()->buttonForTone(3), ns::Font::EmojiFontName, 22);
    EXPECT_EQ(control->skinToneWnd()->level(), 1);
    EXPECT_TRUE(control->skinToneWnd()->hasShadow());
    EXPECT_FALSE(control->skinToneWnd()->isOpaque());
    EXPECT_EQ(control->skinToneWnd()->styleMask(), ns::WindowStyleMask::Borderless);

    // The face is removed before the second control is made, and that control is the one expected
    // to fall back, at size 20 instead of 22.
    ns::Font::removeFaceForTesting(ns::Font::EmojiFontName);
    KLSkinToneButton* bare = place(ns::Rect(300, 500, 400, 120));
    const std::string system = ns::Font::systemFont(20)->fontName();
    expectLook(*bare->skinToneBtn(), system, 20);
    expectLook(*bare->skinToneWnd()->toneView()->buttonForTone(0), system, 20);
}

// The control and its open chooser as pictures: the chooser is a white
// rounded row of six toned thumbs, the current one rightmost.
TEST_F(SkinToneTest, APictureShowsTheToneButtonAndTheChoosersRowOfThumbs)
{
    // Set before the control is made so that its button starts with this tone.
    KLSkinTone::setCurrentSkinTone(4);
    KLSkinToneButton* control = place(ns::Rect(300, 200, 220, 60));
    control->window()->setBackgroundColor(ns::Color::white(0.93));
    clickCentre(*control->skinToneBtn());
    ASSERT_TRUE(chooserShows(*control));
    KLSkinToneWindow* chooser = control->skinToneWnd();
    // Both windows are drawn before the pictures are taken.
    control->window()->display();
    chooser->display();
    // Scale 1 gives one pixel per point, so the chooser's picture must be 222 x 34 and button
    // positions can be used as pixel columns.
    const render::Picture host = render::WindowPicture::of(*control->window(), 1);
    const render::Picture row = render::WindowPicture::of(*chooser, 1);
    // Writes the pictures to a folder for looking at when the variable is set; the checks below do
    // not depend on it.
    if (const char* dir = std::getenv("SKIN_TONE_PICTURES")) {
        render::WindowPicture::write(*control->window(), std::string(dir) + "/skin-tone-button.png", 1);
        render::WindowPicture::write(*chooser, std::string(dir) + "/skin-tone-chooser.png", 1);
    }
    ASSERT_EQ(row.width(), 222);
    ASSERT_EQ(row.height(), 34);
    // White inside, see-through at the rounded corners.
    const auto inside = row.pixelAt(1, 17);
    EXPECT_GE(inside.red, 250);
    EXPECT_GE(inside.green, 250);
    EXPECT_LT(row.pixelAt(0, 0).alpha, 64);
    // Every button's middle holds colour: the drawn thumb.
    auto coloured = [&row](double x) {
        int count = 0;
        for (int dx = 4; dx < 32; ++dx)
            for (int y = 6; y < 28; ++y) {
                const auto p = row.pixelAt(int(x) + dx, y);
                if (p.alpha > 0 && (p.red < 235 || p.blue < 200))
                    ++count;
            }
        return count;
    };
    for (double x : {3.0, 39.0, 75.0, 111.0, 147.0, 183.0}) {
        SCOPED_TRACE(x);
        // More than 20 of the 616 pixels looked at is a low bar: it tells a drawn thumb from a
        // blank button without fixing the exact glyph.
        EXPECT_GT(coloured(x), 20);
    }
    ASSERT_FALSE(host.isEmpty());
}

} // namespace
