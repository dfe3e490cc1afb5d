// Pictures of whole windows: a window of controls against its golden
// picture, probes of what a user would see, and the files the host saves.
#include "render/WindowPicture.h"

#include "render/GoldenPicture.h"

#include "support/TempFolder.h"
#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Gradient.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Shadow.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ns::Rect;

// A card: a gradient band under a white rounded rect with a soft shadow.
class CardView : public ns::View {
public:
    using ns::View::View;
    void drawRect(Rect) override
    {
        ns::Gradient::create(ns::Color::fromHex(0x2D8CFF), ns::Color::fromHex(0x9B59B6))
            ->drawInRect(Rect(0, 0, bounds().size.width, 30), 0);
        ns::GraphicsContext::saveCurrentGraphicsState();
        auto shadow = ns::make<ns::Shadow>();
        shadow->setShadowOffset(ns::Size(4, -4));
        shadow->setShadowBlurRadius(6);
        shadow->setShadowColor(ns::Color::black()->withAlpha(0.5));
        shadow->set();
        ns::Color::white()->setFill();
        ns::BezierPath::withRoundedRect(Rect(20, 45, 100, 50), 8, 8)->fill();
        ns::GraphicsContext::restoreCurrentGraphicsState();
    }
};

class WindowPictureTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::Application::resetForTesting();
    }
    void TearDown() override
    {
        for (auto& w : windows_)
            w->close();
        windows_.clear();
        ns::Application::resetForTesting();
        VirtualTimeTest::TearDown();
    }

    ns::Ref<ns::Window> showWindow(Rect content)
    {
        auto window = ns::make<ns::Window>(content, ns::WindowStyleMask::Titled);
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
        ns::RunLoop::main().runUntilIdle();
        return window;
    }

    std::vector<ns::Ref<ns::Window>> windows_;
    ns::Ref<ns::Button> filled;
};

TEST_F(WindowPictureTest, AWindowOfControlsMatchesItsGoldenPicture)
{
    auto window = showControlsWindow();
    ASSERT_TRUE(ns::Image::named("Avatar_Default"));
    const render::Picture picture = render::WindowPicture::of(*window, 1);
    ASSERT_EQ(picture.width(), 300);
    ASSERT_EQ(picture.height(), 200);
    EXPECT_TRUE(rendertest::matchesGolden(picture, CORVANE_TEST_GOLDEN_DIR "/controls-window.png"));

    // The centre of the filled button, left of its title, is its colour
    // (content y runs up, picture rows down).
    const auto bezel = picture.pixelAt(30, 200 - 34);
    EXPECT_NEAR(bezel.red, 0x0E, 3);
    EXPECT_NEAR(bezel.green, 0x71, 3);
    EXPECT_NEAR(bezel.blue, 0xEB, 3);
}

TEST_F(WindowPictureTest, BackingScaleTwoDoublesTheSameDrawing)
{
    auto window = showControlsWindow();
    const render::Picture one = render::WindowPicture::of(*window, 1);
    const render::Picture two = render::WindowPicture::of(*window, 2);
    ASSERT_EQ(two.width(), 600);
    ASSERT_EQ(two.height(), 400);
    EXPECT_EQ(render::WindowPicture::of(*window, 3).width(), 300) << "only 1 and 2 are backing scales";
    for (auto [x, y] : {std::pair{30, 166}, {215, 130}, {150, 20}}) {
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
    front->orderFront();

    testsupport::TempFolder folder;
    std::string error;
    const auto written = render::WindowPicture::writeVisibleWindows(folder / "new/pictures", 7, 1, &error);
    EXPECT_EQ(error, "");
    const std::string frontName = "007-w" + std::to_string(front->windowNumber()) + "-ns__Window.png";
    const std::string backName = "007-w" + std::to_string(back->windowNumber()) + "-KL_Odd_Name.png";
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(std::filesystem::path(written[0]).filename(), frontName);
    EXPECT_EQ(std::filesystem::path(written[1]).filename(), backName);
    EXPECT_EQ(render::Picture::readPNG(written[1]).width(), 60);

    // A folder that cannot be made is reported and nothing is written.
    const std::string blocker = folder.write("file", "x");
    EXPECT_TRUE(render::WindowPicture::writeVisibleWindows(blocker + "/sub", 1, 1, &error).empty());
    EXPECT_NE(error.find("cannot make the folder"), std::string::npos);
}

} // namespace
