// The host's window pictures: the "pictures" step and the pictures saved
// whenever the window tree changes, against the real module in virtual time.
#include "HostTestFixture.h"

#include "ScenarioRunner.h"

#include "render/GoldenPicture.h"
#include "support/TempFolder.h"

#include "ns/Application.h"
#include "ns/Window.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <filesystem>

namespace hosttest {
namespace {

class HostPicturesTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        ns::Application::resetForTesting();
        std::string error;
        ASSERT_TRUE(app().start(realModuleOptions(), error)) << error;
        runner_.emplace(app(), out_);
    }
    void TearDown() override
    {
        runner_.reset();
        HostTest::TearDown();
        ns::Application::resetForTesting();
    }

    // The file names in dir, sorted.
    static std::vector<std::string> files(const std::string& dir)
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::optional<host::ScenarioRunner> runner_;
    testsupport::TempFolder folder_;
};

TEST_F(HostPicturesTest, ThePicturesStepSavesTheMainWindowAfterTheDemoSignIn)
{
    const std::string dir = folder_ / "shots";
    std::string error;
    EXPECT_FALSE(runner_->runStep("pictures", error));
    EXPECT_EQ(error, "too few arguments to pictures: expected \"pictures DIR\"");
    ASSERT_TRUE(runner_->runStep("wait 0.5", error)) << error;
    ASSERT_TRUE(runner_->runStep("pictures " + dir, error)) << error;

    const auto names = files(dir);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "003-KLMasterWindow.png") << "the third step ran";
    const render::Picture picture = render::Picture::readPNG(dir + "/" + names[0], &error);
    ASSERT_FALSE(picture.isEmpty()) << error;
    EXPECT_TRUE(rendertest::matchesGolden(picture, testpaths::source("tests/host/golden/main-window.png")));

    // A window with no area is named in a line and the step goes on.
    auto empty = ns::make<ns::Window>(ns::Rect(0, 0, 0, 0), ns::WindowStyleMask::Borderless);
    empty->orderFront();
    ASSERT_TRUE(runner_->runStep("pictures " + dir + "/again", error)) << error;
    EXPECT_NE(out_.str().find("pictures: window " + std::to_string(empty->windowNumber())
                              + " has no area to draw (0x0 points): no picture"),
              std::string::npos)
        << out_.str();
    EXPECT_EQ(files(dir + "/again"), std::vector<std::string>{"004-KLMasterWindow.png"});
    empty->close();

    // A folder that cannot be made fails the step.
    const std::string blocker = folder_.write("file", "x");
    EXPECT_FALSE(runner_->runStep("pictures " + blocker + "/sub", error));
    EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
}

TEST_F(HostPicturesTest, PicturesFollowEveryChangeOfThePrintedWindowTree)
{
    const std::string dir = folder_ / "auto";
    runner_->setPicturesDir(dir);
    ASSERT_TRUE(runner_->run({"echo start", "wait 0.5", "echo unchanged", "dump"}, "test"));
    // The sign-in window when the tree is first printed (before the first
    // step), the main window in the pass that signed in; unchanged trees
    // and "dump" save nothing.
    const auto names = files(dir);
    ASSERT_EQ(names.size(), 2u) << out_.str();
    EXPECT_EQ(names[0], "000-KLLoginWindow.png");
    EXPECT_EQ(names[1], "002-KLMasterWindow.png");
}

// What a person sees right after a click: the pass the click asked for is
// laid out and drawn before the picture (the Chat tab, not Home), and the
// main window keeps its close, minimise and zoom lights in every picture.
// The lights live in a view that outlived the window's first content view.
TEST_F(HostPicturesTest, PicturesAfterAClickShowItsResultAndTheTitleBarLights)
{
    const std::string dir = folder_ / "click";
    std::string error;
    ASSERT_TRUE(runner_->runStep("wait 0.5", error)) << error;
    ASSERT_TRUE(runner_->runStep("pictures " + dir + "/before", error)) << error;
    runner_->setPicturesDir(dir + "/auto");
    ASSERT_TRUE(runner_->runStep("click KLMasterWindow Chat", error)) << error;
    runner_->setPicturesDir("");
    ASSERT_TRUE(runner_->runStep("pictures " + dir + "/after", error)) << error;

    struct Shot {
        const char* name;
        std::string path;
        bool chat;
    };
    const Shot shots[] = {
        {"before the click", dir + "/before/002-KLMasterWindow.png", false},
        {"the automatic picture of the click", dir + "/auto/003-KLMasterWindow.png", true},
        {"the pictures step after the click", dir + "/after/004-KLMasterWindow.png", true},
    };
    // The lights' centres from the top left, 8 points in, 20 apart.
    const struct {
        int x;
        int red, green, blue;
    } lights[] = {{14, 0xFF, 0x5F, 0x57}, {34, 0xFE, 0xBC, 0x2E}, {54, 0x28, 0xC8, 0x40}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        const render::Picture picture = render::Picture::readPNG(shot.path, &error);
        ASSERT_FALSE(picture.isEmpty()) << error << "\n" << out_.str();
        for (const auto& light : lights) {
            const render::Picture::Pixel pixel = picture.pixelAt(light.x, 14);
            EXPECT_NEAR(pixel.red, light.red, 2) << "light at x " << light.x;
            EXPECT_NEAR(pixel.green, light.green, 2) << "light at x " << light.x;
            EXPECT_NEAR(pixel.blue, light.blue, 2) << "light at x " << light.x;
        }
        // The selected tab's icon is blue, the others grey: Chat's after
        // the click, Home's before.
        const render::Picture::Pixel home = picture.pixelAt(336, 22);
        const render::Picture::Pixel chat = picture.pixelAt(408, 22);
        EXPECT_EQ(chat.blue > 200 && chat.red < 60, shot.chat) << "Chat's icon red " << chat.red;
        EXPECT_EQ(home.blue > 200 && home.red < 60, !shot.chat) << "Home's icon red " << home.red;
    }
}

} // namespace
} // namespace hosttest
