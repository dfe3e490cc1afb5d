// Pictures of whole windows: a window of controls against its golden
// picture, the title bar a person sees, probes of what a user would see,
// windows beyond the size limit or without area, and the files the host
// saves.
#include "render/WindowPicture.h"

#include "render/GoldenPicture.h"
#include "render/PictureRenderer.h"

#include "support/TempFolder.h"
#include "support/VirtualTime.h"

#include "ns/Alert.h"
#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Gradient.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Log.h"
#include "ns/Shadow.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/WindowTitleBar.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

using ns::Rect;

// A card: a gradient band under a white rounded rect with a soft shadow.
class CardView : public ns::View {
public:
    using ns::View::View;
    // The view is not flipped, so y runs up: the band fills the lowest 30 points and the white
    // rect spans y 45 to 95 of the 100-point frame it is given below.
    void drawRect(Rect) override
    {
        ns::Gradient::create(ns::Color::fromHex(0x2D8CFF), ns::Color::fromHex(0x9B59B6))
            ->drawInRect(Rect(0, 0, bounds().size.width, 30), 0);
        // The shadow and the white fill stay in the graphics state once set, so they are bracketed
        // by a save and a restore; otherwise whatever is drawn next would carry the shadow too.
        ns::GraphicsContext::saveCurrentGraphicsState();
        auto shadow = ns::make<ns::Shadow>();
        // With y up, (4, -4) throws the shadow to the right and down, into the gap between the
        // rect and the band. It has to be set before the fill, since it applies only to drawing
        // that follows.
        shadow->setShadowOffset(ns::Size(4, -4));
        shadow->setShadowBlurRadius(6);
        shadow->setShadowColor(ns::Color::black()->withAlpha(0.5));
        shadow->set();
        ns::Color::white()->setFill();
        ns::BezierPath::withRoundedRect(Rect(20, 45, 100, 50), 8, 8)->fill();
        ns::GraphicsContext::restoreCurrentGraphicsState();
    }
};

// Each window made by showWindow is held here until TearDown, so a test may drop its own
// reference. Application state is reset on both sides of a test, which keeps windows and key
// status from leaking into the next one.
class WindowPictureTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so both application resets run inside
        // its virtual time.
        VirtualTimeTest::SetUp();
        ns::Application::resetForTesting();
    }
    void TearDown() override
    {
        // Windows are closed while the list still holds them; clearing first could destroy a
        // window that was never closed.
        for (auto& w : windows_)
            w->close();
        windows_.clear();
        ns::Application::resetForTesting();
        VirtualTimeTest::TearDown();
    }

    // The rect is the content's, so a titled window's picture comes out 22 points taller than it.
    // The window is ordered front but not made key; a test that needs active looks calls
    // makeKeyAndOrderFront itself.
    ns::Ref<ns::Window> showWindow(Rect content, uint64_t style = ns::WindowStyleMask::Titled)
    {
        auto window = ns::make<ns::Window>(content, style);
        window->orderFront();
        windows_.push_back(window);
        return window;
    }

    // The window of the golden picture: two buttons, a label, a PNG image
    // and the card.
    ns::Ref<ns::Window> showControlsWindow()
    {
        auto window = showWindow(Rect(100, 100, 300, 200));
        auto* content = window->contentView();
        filled = ns::make<ns::Button>();
        filled->setFrame(Rect(20, 20, 110, 28));
        filled->setTitle("Join");
        filled->setBezelColor(ns::Color::fromHex(0x0E71EB));
        content->addSubview(filled);
        auto plain = ns::make<ns::Button>();
        plain->setFrame(Rect(150, 20, 110, 28));
        plain->setTitle("Cancel");
        content->addSubview(plain);
        auto label = ns::TextField::labelWithString("Upcoming meetings");
        label->setFrame(Rect(20, 160, 200, 20));
        content->addSubview(label);
        auto avatar = ns::make<ns::ImageView>();
        avatar->setFrame(Rect(230, 130, 48, 48));
        avatar->setImage(ns::Image::named("Avatar_Default"));
        content->addSubview(avatar);
        auto card = ns::make<CardView>();
        card->setFrame(Rect(140, 55, 150, 100));
        content->addSubview(card);
        // Work the controls queued on the main loop runs now, so that a picture taken by the
        // caller shows the settled window.
        ns::RunLoop::main().runUntilIdle();
        return window;
    }

    // In the order they were shown, which is not the front-to-back order once a test reorders
    // them.
    std::vector<ns::Ref<ns::Window>> windows_;
    ns::Ref<ns::Button> filled;
};

// The size is checked before the golden comparison: 200 points of content plus 22 of title bar
// give 222 rows. The image is asserted by itself so that a missing resource is reported as such
// and not just as a differing picture.
TEST_F(WindowPictureTest, AWindowOfControlsMatchesItsGoldenPicture)
{
    auto window = showControlsWindow();
    ASSERT_TRUE(ns::Image::named("Avatar_Default"));
    const render::Picture picture = render::WindowPicture::of(*window, 1);
    ASSERT_EQ(picture.width(), 300);
    ASSERT_EQ(picture.height(), 222) << "the content and the title bar";
    EXPECT_TRUE(rendertest::matchesGolden(picture, testpaths::source("tests/render/golden/controls-window.png")));

    // The centre of the filled button, left of its title, is its colour
    // (content y runs up, picture rows down).
    const auto bezel = picture.pixelAt(30, 222 - 34);
    // Row 222 - 34 = 188 is at content y 34, halfway up a button spanning 20 to 48, and column 30
    // is 10 points in from its left edge.
    EXPECT_NEAR(bezel.red, 0x0E, 3);
    EXPECT_NEAR(bezel.green, 0x71, 3);
    EXPECT_NEAR(bezel.blue, 0xEB, 3);
}

// One window is drawn at both scales without changes in between, so differences can come only from
// the scale.
TEST_F(WindowPictureTest, BackingScaleTwoDoublesTheSameDrawing)
{
    auto window = showControlsWindow();
    const render::Picture one = render::WindowPicture::of(*window, 1);
    const render::Picture two = render::WindowPicture::of(*window, 2);
    ASSERT_EQ(two.width(), 600);
    ASSERT_EQ(two.height(), 444);
    // An unsupported scale falls back to 1, hence the plain 300 pixels, and not to the nearest
    // supported one, which would give 600.
    EXPECT_EQ(render::WindowPicture::of(*window, 3).width(), 300) << "only 1 and 2 are backing scales";
    for (auto [x, y] : {std::pair{30, 166}, {215, 130}, {150, 20}}) {
        // Each point becomes a 2 x 2 block, of which the lower right pixel is read: (30, 166) is
        // compared with (61, 333). The three probes hit the plain background, the gap between the
        // card's band and its white rect, and the title bar. The tolerance is wide because soft
        // edges are sampled differently at the two scales.
        const auto a = one.pixelAt(x, y);
        const auto b = two.pixelAt(2 * x + 1, 2 * y + 1);
        EXPECT_NEAR(a.red, b.red, 24) << x << "," << y;
        EXPECT_NEAR(a.blue, b.blue, 24) << x << "," << y;
    }
}

TEST_F(WindowPictureTest, VisibleWindowsAreSavedNamedByStepNumberAndClass)
{
    auto front = showControlsWindow();
    auto hidden = showWindow(Rect(0, 0, 50, 50));
    hidden->orderOut();
    auto back = showWindow(Rect(0, 0, 60, 40));
    back->setClassName("KL Odd/Name");
    // Files are written from front to back. Showing the back window put it on top, so the controls
    // window is raised again to come first in the result.
    front->orderFront();

    testsupport::TempFolder folder;
    std::string error;
    // Neither level of new/pictures exists yet, so this also covers making nested folders.
    const auto written = render::WindowPicture::writeVisibleWindows(folder / "new/pictures", 7, 1, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(written.size(), 2u);
    // The step is padded to three digits and characters unfit for a file name each become an
    // underscore: the two colons of ns::Window give two. The slash in the other class name must go
    // as well, or it would point into a subfolder.
    EXPECT_EQ(std::filesystem::path(written[0]).filename(), "007-ns__Window.png");
    EXPECT_EQ(std::filesystem::path(written[1]).filename(), "007-KL_Odd_Name.png");
    // The width read back ties the file to its window: only the one with 60 points of content is
    // this wide.
    EXPECT_EQ(render::Picture::readPNG(written[1]).width(), 60);

    // A second window of one class is numbered; a window with no area is
    // named in a message and has no picture, and the others are still saved.
    auto twin = showWindow(Rect(0, 0, 30, 30));
    // Borderless, so that no title bar adds to the height and the message can say 0x0.
    auto empty = showWindow(Rect(0, 0, 0, 0), ns::WindowStyleMask::Borderless);
    std::vector<std::string> skipped;
    const auto again = render::WindowPicture::writeVisibleWindows(folder / "again", 8, 1, &error, &skipped);
    EXPECT_EQ(error, "");
    // Four windows are visible and three are saved. The empty one is frontmost and shares the
    // class ns::Window, yet uses up no number: the twin gets the bare name and the controls window
    // behind it gets the -2.
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(std::filesystem::path(again[0]).filename(), "008-ns__Window.png");
    EXPECT_EQ(std::filesystem::path(again[1]).filename(), "008-ns__Window-2.png");
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0], "window " + std::to_string(empty->windowNumber()) + " has no area to draw (0x0 points): no picture");
    // Asked for alone, the same window is a failure with an error, whereas in the batch above it
    // is only listed as skipped and the error stays empty.
    EXPECT_FALSE(render::WindowPicture::write(*empty, folder / "empty.png", 1, &error));
    EXPECT_NE(error.find("has no area"), std::string::npos);

    // A folder that cannot be made is reported and nothing is written.
    const std::string blocker = folder.write("file", "x");
    // The parent here is a regular file, so no folder can be made beneath it.
    EXPECT_TRUE(render::WindowPicture::writeVisibleWindows(blocker + "/sub", 1, 1, &error).empty());
    EXPECT_NE(error.find("cannot make the folder"), std::string::npos);
}

TEST_F(WindowPictureTest, TitledWindowsWearTheirTitleBarAndBorderlessOnesNone)
{
    using namespace ns::WindowStyleMask;
    auto window = showWindow(Rect(100, 100, 400, 100), Titled | Closable | Miniaturizable | Resizable);
    window->setTitle("Meeting ID: 845 123 456");
    window->makeKeyAndOrderFront();
    ns::RunLoop::main().runUntilIdle();
    const render::Picture picture = render::WindowPicture::of(*window, 1);
    ASSERT_EQ(picture.height(), 122);
    // The traffic lights, centred 11 points below the top.
    struct Light {
        ns::WindowButton kind;
        uint32_t rgb;
    };
    for (auto [kind, rgb] : {Light{ns::WindowButton::Close, 0xFF5F57}, Light{ns::WindowButton::Miniaturize, 0xFEBC2E},
                             Light{ns::WindowButton::Zoom, 0x28C840}}) {
        // The rect is in window coordinates with y up, and adding 6 reaches the middle of the
        // light. Rows count down from 0, hence the final - 1: a centre at y 111 is read at row 122
        // - 111 - 1 = 10.
        const Rect circle = ns::WindowTitleBar::buttonRect(*window, kind);
        const auto p = picture.pixelAt(int(circle.origin.x + 6), 122 - int(circle.origin.y + 6) - 1);
        EXPECT_NEAR(p.red, int(rgb >> 16), 8) << int(kind);
        EXPECT_NEAR(p.green, int(rgb >> 8 & 0xff), 8) << int(kind);
        EXPECT_NEAR(p.blue, int(rgb & 0xff), 8) << int(kind);
    }
    // The title: dark ink in the bar, centred.
    int left = 400;
    // The bounds start crossed over, so if no dark pixel is found right stays below left and the
    // assertion after the loop fails.
    int right = -1;
    // Only the 22 rows of the title bar are scanned, and from column 70 on, to keep the lights out
    // of the measurement.
    for (int y = 0; y < 22; ++y) {
        for (int x = 70; x < 400; ++x) {
            if (picture.pixelAt(x, y).red < 110) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GT(right, left);
    // Half of the 400-point width is 200. The ink may differ a little from the measured text
    // width, since glyphs do not fill their advance exactly.
    EXPECT_NEAR((left + right) / 2.0, 200, 4);
    const double titleWidth = ns::Font::systemFont(13)->widthOfString(window->title());
    EXPECT_NEAR(right - left, titleWidth, 4);

    // A window that is not key nor main: grey lights. A style without the
    // button: grey light.
    auto other = showWindow(Rect(0, 0, 200, 60), Titled | Closable);
    // Making the first window key again leaves the other one neither key nor main.
    window->makeKeyAndOrderFront();
    const render::Picture inactive = render::WindowPicture::of(*other, 1);
    const Rect close = ns::WindowTitleBar::buttonRect(*other, ns::WindowButton::Close);
    const auto grey = inactive.pixelAt(int(close.origin.x + 6), 82 - int(close.origin.y + 6) - 1);
    // An active close light has red 255 and blue 87, so equal channels can only mean the grey one.
    // The height is 82 here: 60 of content and 22 of bar.
    EXPECT_EQ(grey.red, grey.blue);
    other->makeKeyAndOrderFront();
    const render::Picture active = render::WindowPicture::of(*other, 1);
    EXPECT_GT(active.pixelAt(int(close.origin.x + 6), 82 - int(close.origin.y + 6) - 1).red, 240);
    const Rect zoom = ns::WindowTitleBar::buttonRect(*other, ns::WindowButton::Zoom);
    const auto noZoom = active.pixelAt(int(zoom.origin.x + 6), 82 - int(zoom.origin.y + 6) - 1);
    // The window is active by now, so the grey comes from the missing style bit alone; a live zoom
    // light has red 40 against green 200.
    EXPECT_EQ(noZoom.red, noZoom.green) << "no Resizable: a grey zoom light";

    // Borderless: the content only, no lights.
    auto borderless = showWindow(Rect(0, 0, 200, 60), Borderless);
    const render::Picture bare = render::WindowPicture::of(*borderless, 1);
    EXPECT_EQ(bare.height(), 60);
    // A button the window does not have is reported as a rect of no width.
    EXPECT_TRUE(ns::WindowTitleBar::buttonRect(*borderless, ns::WindowButton::Close).size.width == 0);
    const auto background = ns::Color::windowBackgroundColor()->components();
    // Row 11 is where a titled window's lights sit; here it shows plain window background.
    EXPECT_NEAR(bare.pixelAt(14, 11).red, background.red * 255, 2);
}

TEST_F(WindowPictureTest, LabelsTextFieldsAndTextViewsShowTheirTextsDecorations)
{
    // Without a title bar the picture is exactly the content, so y converts to a row as 120 - y.
    auto window = showWindow(Rect(100, 100, 300, 120), ns::WindowStyleMask::Borderless);
    auto* content = window->contentView();
    const auto font = ns::Value(ns::Font::systemFont(13));
    // A label with a link, a text field struck through, a text view with a
    // highlighted word.
    auto label = ns::TextField::labelWithAttributedString(ns::AttributedString::create(
        "Open the recording", {{ns::FontAttributeName, font}, {ns::LinkAttributeName, ns::Value("https://example.com/r")}}));
    label->setFrame(Rect(10, 90, 200, 20));
    content->addSubview(label);
    auto field = ns::TextField::textFieldWithString("");
    field->setAttributedStringValue(ns::AttributedString::create(
        "old topic", {{ns::FontAttributeName, font},
                      {ns::StrikethroughStyleAttributeName, ns::Value(ns::UnderlineStyleSingle)},
                      {ns::StrikethroughColorAttributeName, ns::Value(ns::Color::rgb(1, 0, 0))}}));
    field->setFrame(Rect(10, 55, 200, 22));
    content->addSubview(field);
    auto textView = ns::make<ns::TextView>();
    textView->setFrame(Rect(10, 10, 200, 30));
    textView->setString("a highlighted word");
    // Location 2 and length 11 cover just the word "highlighted", leaving out the space on either
    // side.
    textView->textStorage().addAttribute(ns::BackgroundColorAttributeName, ns::Value(ns::Color::rgb(1, 1, 0)),
                                         ns::Range{2, 11});
    content->addSubview(textView);
    ns::RunLoop::main().runUntilIdle();
    const render::Picture picture = render::WindowPicture::of(*window, 1);
    ASSERT_EQ(picture.height(), 120);

    // Counts pixels of a colour inside a content rect (y up).
    auto count = [&](Rect area, auto colour) {
        // The area's top edge becomes the first row: the label's rect, y 90 to 110, is scanned as
        // rows 10 to 29 and columns 10 to 209.
        int n = 0;
        for (int y = int(120 - ns::maxY(area)); y < int(120 - area.origin.y); ++y)
            for (int x = int(area.origin.x); x < int(ns::maxX(area)); ++x)
                n += colour(picture.pixelAt(x, y)) ? 1 : 0;
        return n;
    };
    const auto link = ns::Color::linkColor()->components();
    // Blended glyph edges drift away from the pure colour, so each channel may be off by up to 30
    // of 255.
    auto isLink = [&](const render::Picture::Pixel& p) {
        return std::abs(p.red - link.red * 255) < 30 && std::abs(p.green - link.green * 255) < 30
            && std::abs(p.blue - link.blue * 255) < 30;
    };
    auto isRed = [](const render::Picture::Pixel& p) { return p.red > 200 && p.green < 80 && p.blue < 80; };
    auto isYellow = [](const render::Picture::Pixel& p) { return p.red > 240 && p.green > 240 && p.blue < 30; };
    const double labelWidth = ns::Font::systemFont(13)->widthOfString("Open the recording");
    // One matching pixel per point of text width is not enough to pass, so a lone thin underline
    // of that length falls short without coloured glyphs.
    EXPECT_GT(count(label->frame(), isLink), labelWidth) << "link-coloured glyphs and underline";
    EXPECT_GT(count(field->frame(), isRed), ns::Font::systemFont(13)->widthOfString("old topic") * 0.8)
        << "a red line through the field's text";
    // A low estimate of the area: 11 characters, each at least 5 points wide and 10 high, make 550
    // pixels.
    EXPECT_GT(count(textView->frame(), isYellow), 11 * 5 * 10) << "the highlighted word's background";
    // Equal counts for the whole window and the text view mean no yellow was painted outside the
    // view.
    EXPECT_EQ(count(Rect(0, 0, 300, 120), isYellow), count(textView->frame(), isYellow));
}

TEST_F(WindowPictureTest, AnAlertMatchesItsGoldenPicture)
{
    auto alert = ns::make<ns::Alert>();
    alert->setMessageText("Leave the meeting?");
    alert->setInformativeText("The others can go on without you.");
    alert->addButtonWithTitle("Leave");
    alert->addButtonWithTitle("Cancel");
    alert->layout();
    ns::Window* window = alert->window();
    ASSERT_TRUE(window);
    window->orderFront();
    ns::RunLoop::main().runUntilIdle();
    const render::Picture picture = render::WindowPicture::of(*window, 1);
    EXPECT_TRUE(rendertest::matchesGolden(picture, testpaths::source("tests/render/golden/alert.png")));
    // The alert owns this window and it is not in windows_, so TearDown does not reach it and it
    // is taken off screen here.
    window->orderOut();
}

// Two windows go over the limit, one by width at scale 1 and one by height only because of scale
// 2. Both still yield a picture, and each adds one line to the log.
TEST_F(WindowPictureTest, AWindowBeyondTheSizeLimitIsScaledDownWithALogLine)
{
    std::vector<std::string> logged;
    auto previous = ns::Log::setSink([&](const ns::LogLine& line) {
        if (line.category == "render")
            logged.push_back(line.message);
    });
    auto wide = showWindow(Rect(0, 0, 40000, 80));
    auto tall = showWindow(Rect(0, 0, 20, 16384), ns::WindowStyleMask::Borderless);
    testsupport::TempFolder folder;
    std::string error;
    ASSERT_TRUE(render::WindowPicture::write(*wide, folder / "wide.png", 1, &error)) << error;
    const render::Picture picture = render::Picture::readPNG(folder / "wide.png", &error);
    EXPECT_EQ(picture.width(), render::PictureRenderer::kMaxSide);
    // The height shrinks by the same factor as the width and is rounded up: 102 * 32767 / 40000 is
    // 83.56, so 84 rows.
    EXPECT_EQ(picture.height(), int(std::ceil(102 * 32767.0 / 40000)));
    // 16,384 points at scale 2 is one pixel too many.
    const render::Picture tallPicture = render::WindowPicture::of(*tall, 2, &error);
    EXPECT_EQ(tallPicture.height(), render::PictureRenderer::kMaxSide);
    // 40 * 32767 / 32768 is just under 40 and rounds up to 40, so the narrow side loses nothing.
    EXPECT_EQ(tallPicture.width(), 40);
    // The sink captures a local list by reference, so it must not stay installed after this
    // function returns.
    ns::Log::setSink(previous);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "window " + std::to_string(wide->windowNumber())
                             + " of 40000x102 points is beyond 32767 pixels at scale 1: drawn at scale 0.8192");

    // The renderer itself refuses what cairo cannot make, with the reason.
    const std::vector<ns::DrawOp> none;
    // Scaling down is done for windows only: the same width handed straight to the renderer gives
    // an empty picture and an error.
    EXPECT_TRUE(render::PictureRenderer::renderLayers({{&none, Rect(0, 0, 40000, 10)}}, ns::Size(40000, 10), 1,
                                                      nullptr, &error)
                    .isEmpty());
    EXPECT_EQ(error, "a picture of 40000x10 pixels is beyond the limit of 32767");
    EXPECT_TRUE(render::PictureRenderer::render(none, ns::Size(40000, 10), 1, nullptr).isEmpty());
}

} // namespace
