// Window and display images: what a capture of the screen shows, which
// windows it leaves out, and the answers for what cannot be captured.
#include "render/ScreenCapture.h"

#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/PixelBuffer.h"
#include "ns/Screen.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/WindowList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ns::Rect;

// Shows windows of one flat colour on a 400 x 300 display and reads single pixels back from
// captures of a window or of the whole display. SetUp configures the display before a window
// opens; showSolidWindow then makes, shows and keeps each window, and TearDown closes them.
// Captures are taken through render::ScreenCapture directly or through ns::WindowList, which hands
// out images instead of pictures. Window rects count y up from the bottom while picture rows count
// down from the top, so a point at height y is sampled at row 300 - y.
class SolidView : public ns::View {
public:
    explicit SolidView(uint32_t rgb) : rgb_(rgb) {}
    // Fills the whole bounds whatever part is asked for, so a sample at any point inside the
    // window has the one colour.
    void drawRect(Rect) override
    {
        ns::Color::fromHex(rgb_)->setFill();
        ns::BezierPath::fillRect(bounds());
    }

private:
    uint32_t rgb_;
};

class ScreenCaptureTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        // One 400 x 300 display keeps the pictures small.
        ns::Screen::configure({{Rect(0, 0, 400, 300), Rect(0, 0, 400, 280), 1.0, "Built-in"}});
    }
    void TearDown() override
    {
        // Windows are closed while the base fixture is still up, including one a test has ordered
        // out.
        for (auto& w : windows_)
            w->close();
        windows_.clear();
        VirtualTimeTest::TearDown();
    }

    // A borderless window filled with the colour; content rect in screen
    // coordinates (origin bottom left).
    ns::Ref<ns::Window> showSolidWindow(Rect content, uint32_t rgb)
    {
        // Style mask 0 gives no title bar, so the frame equals the content rect and a window image
        // has exactly its size.
        auto window = ns::make<ns::Window>(content, uint64_t(0));
        window->setContentView(ns::make<SolidView>(rgb));
        // Windows stack in the order of the calls: a later one lies in front of an earlier one.
        window->orderFront();
        windows_.push_back(window);
        // Lets the work queued by showing the window finish, so a caller can capture as soon as
        // this returns.
        ns::RunLoop::main().runUntilIdle();
        return window;
    }

    static uint32_t number(const ns::Ref<ns::Window>& window) { return uint32_t(window->windowNumber()); }

    static uint32_t rgbAt(const render::Picture& picture, int x, int y)
    {
        const auto p = picture.pixelAt(x, y);
        // Packs the pixel as 0xRRGGBB to compare with the colour given to showSolidWindow; alpha
        // is dropped.
        return uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | uint32_t(p.blue);
    }

    std::vector<ns::Ref<ns::Window>> windows_;
};

TEST_F(ScreenCaptureTest, TheDisplayShowsWindowsBackToFrontAndLeavesOutExcludedOnes)
{
    auto back = showSolidWindow(Rect(20, 20, 200, 150), 0x0000FF);
    auto front = showSolidWindow(Rect(120, 100, 200, 150), 0x00FF00);
    auto excluded = showSolidWindow(Rect(300, 10, 80, 60), 0xFF0000);
    excluded->setSharingType(ns::WindowSharingType::None);

    std::string error;
    const auto display = ns::WindowList::mainDisplayID();
    const render::Picture picture = render::ScreenCapture::displayImage(display, 1, &error);
    // An empty picture stops the test here, with the reason, before pixels are read from it.
    ASSERT_EQ(picture.width(), 400) << error;
    ASSERT_EQ(picture.height(), 300);

    // Picture rows run down from the top of the display.
    const uint32_t desktop = rgbAt(picture, 5, 5);
    // Point (40, 40) lies in the back window, x 20 to 220 and y 20 to 170, and left of the front
    // one, which starts at x 120.
    EXPECT_EQ(rgbAt(picture, 40, 300 - 40), 0x0000FFu) << "the back window where nothing covers it";
    // Point (150, 150) lies in both windows, so the colour tells which one was drawn last.
    EXPECT_EQ(rgbAt(picture, 150, 300 - 150), 0x00FF00u) << "the front window over the back one";
    EXPECT_EQ(rgbAt(picture, 340, 300 - 40), desktop) << "the excluded window is not captured";
    // Were the desktop itself red, the comparison above could not tell it from the excluded
    // window.
    EXPECT_NE(desktop, 0xFF0000u);

    // Its own image still shows it: only display captures leave it out.
    const render::Picture own = render::ScreenCapture::windowImage(number(excluded), 1, &error);
    ASSERT_EQ(own.width(), 80) << error;
    EXPECT_EQ(rgbAt(own, 40, 30), 0xFF0000u);
}

TEST_F(ScreenCaptureTest, AWindowImageFollowsTheWindowAndIsDoubledAtScaleTwo)
{
    auto window = showSolidWindow(Rect(10, 10, 60, 40), 0x336699);
    std::string error;
    const render::Picture one = render::ScreenCapture::windowImage(number(window), 1, &error);
    ASSERT_EQ(one.width(), 60) << error;
    ASSERT_EQ(one.height(), 40);
    EXPECT_EQ(rgbAt(one, 30, 20), 0x336699u);
    const render::Picture two = render::ScreenCapture::windowImage(number(window), 2, &error);
    EXPECT_EQ(two.width(), 120);
    EXPECT_EQ(two.height(), 80);

    // Moved: the display capture shows it at its new place.
    window->setFrame(Rect(300, 200, 60, 40), false);
    ns::RunLoop::main().runUntilIdle();
    const render::Picture screen = render::ScreenCapture::displayImage(ns::WindowList::mainDisplayID(), 1, &error);
    ASSERT_EQ(screen.height(), 300) << error;
    // The new frame spans x 300 to 360 and y 200 to 240; (330, 220) is its centre, at row 80.
    EXPECT_EQ(rgbAt(screen, 330, 300 - 220), 0x336699u);
    EXPECT_NE(rgbAt(screen, 40, 300 - 30), 0x336699u);
}

TEST_F(ScreenCaptureTest, TheWindowServerHandsOutTheImagesAsImagesWithEachWindowsOpacity)
{
    // The modules ask the window list, which never links the renderer.
    ASSERT_TRUE(ns::WindowList::hasImageCapturer());
    // Covers the display, so the half-transparent window blends over a known colour and not the
    // desktop.
    auto back = showSolidWindow(Rect(0, 0, 400, 300), 0x0000FF);
    auto veil = showSolidWindow(Rect(100, 100, 100, 100), 0xFF0000);
    veil->setAlphaValue(0.5);
    std::string error;
    auto windowImage = ns::WindowList::createWindowImage(number(veil), 2, &error);
    ASSERT_TRUE(windowImage) << error;
    // The size stays in points while the pixels double: 100 points at scale 2 are 200 pixels.
    EXPECT_EQ(windowImage->size(), (ns::Size{100, 100}));
    EXPECT_EQ(windowImage->pixelsWide(), 200);
    const auto frames = windowImage->frames();
    ASSERT_TRUE(frames);
    const ns::Rgba alone = frames->frames.front().pixels.pixelAt(100, 100);
    // The colour is not multiplied by the alpha: red stays 255 and the opacity shows in the alpha
    // alone, 0.5 x 255 = 127.5.
    EXPECT_NEAR(alone.red, 255, 2);
    EXPECT_NEAR(alone.alpha, 128, 1);

    auto displayImage = ns::WindowList::createDisplayImage(ns::WindowList::mainDisplayID(), 1, &error);
    ASSERT_TRUE(displayImage) << error;
    EXPECT_EQ(displayImage->size(), (ns::Size{400, 300}));
    // Half red over the blue window behind it.
    const ns::Rgba mixed = displayImage->frames()->frames.front().pixels.pixelAt(150, 300 - 150);
    EXPECT_NEAR(mixed.red, 128, 2);
    EXPECT_NEAR(mixed.blue, 127, 2);
    EXPECT_EQ(mixed.alpha, 255);

    // The string was passed to earlier calls; cleared, it can hold just this call's reason.
    error.clear();
    EXPECT_FALSE(ns::WindowList::createWindowImage(987654, 1, &error));
    EXPECT_NE(error.find("no window 987654"), std::string::npos) << error;
}

TEST_F(ScreenCaptureTest, OtherApplicationsNeedTheScreenRecordingPermission)
{
    auto& sim = *ns::WindowList::simulated();
    ns::WindowListEntry entry;
    entry.ownerName = "Slides";
    entry.ownerPID = 4242;
    entry.bounds = Rect(0, 0, 100, 100);  // global: top left of the display
    const uint32_t other = sim.openWindow(entry);

    std::string error;
    sim.setScreenCaptureAccess(false);
    EXPECT_TRUE(render::ScreenCapture::windowImage(other, 1, &error).isEmpty());
    EXPECT_NE(error.find("permission"), std::string::npos) << error;
    const render::Picture without = render::ScreenCapture::displayImage(ns::WindowList::mainDisplayID(), 1, &error);
    // Without the permission the display can still be captured; the other application's window is
    // missing from it, so this pixel gives the desktop colour to compare with.
    ASSERT_FALSE(without.isEmpty()) << error;
    const uint32_t desktop = rgbAt(without, 50, 50);

    sim.setScreenCaptureAccess(true);
    const render::Picture with = render::ScreenCapture::displayImage(ns::WindowList::mainDisplayID(), 1, &error);
    ASSERT_FALSE(with.isEmpty()) << error;
    EXPECT_NE(rgbAt(with, 50, 50), desktop) << "the other application's window is shown";
    // Outside the 100 x 100 window nothing changes with the permission.
    EXPECT_EQ(rgbAt(with, 200, 200), desktop);
    EXPECT_EQ(render::ScreenCapture::windowImage(other, 1, &error).width(), 100) << error;
}

TEST_F(ScreenCaptureTest, WhatCannotBeCapturedIsAnEmptyPictureWithAReason)
{
    auto hidden = showSolidWindow(Rect(10, 10, 60, 40), 0x336699);
    // Ordered out but not closed, the window keeps its number, so the reason differs from that for
    // an unknown window.
    hidden->orderOut();
    struct Case {
        const char* what;
        render::Picture picture;
        const char* reason;
    };
    // Must be declared before the table: the captures run while the table is being filled, and
    // each writes its reason here. Entry i of the table belongs to errors[i], so a new case needs
    // a new string.
    std::string errors[3];
    const Case cases[] = {
        {"unknown window", render::ScreenCapture::windowImage(987654, 1, &errors[0]), "no window"},
        {"window off screen", render::ScreenCapture::windowImage(number(hidden), 1, &errors[1]), "not on screen"},
        {"unknown display", render::ScreenCapture::displayImage(424242, 1, &errors[2]), "no display"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(cases[i].picture.isEmpty()) << cases[i].what;
        EXPECT_NE(errors[i].find(cases[i].reason), std::string::npos) << cases[i].what << ": " << errors[i];
    }
}

} // namespace
