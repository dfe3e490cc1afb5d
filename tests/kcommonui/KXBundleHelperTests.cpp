// Resource images and pictures read from files.
#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KXBundleHelper.h"

#include "support/TempFolder.h"

#include "ns/Application.h"
#include "ns/Image.h"
#include "ns/ScreenReader.h"
#include "ns/Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Builds just the first 29 bytes of a PNG: the 8-byte signature, the IHDR chunk's length (13) and
// type, then its 13 data bytes. No checksum or pixel data follows, so a picture size read from it
// can come only from the header.
std::string pngHeader(uint32_t width, uint32_t height)
{
    // The explicit length keeps the embedded zero bytes, at which a plain C string would end.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height}) {
        // PNG stores integers with the high byte first: a width of 30 becomes 00 00 00 1E.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(char((v >> shift) & 0xff));
    }
    return bytes + std::string("\x08\x02\0\0\0", 5);
}

TEST(KXBundleHelperTest, ResourceImagesStayInTheResourceFolder)
{
    auto image = KXBundleHelper::resBundleImageForResource("Avatar_Default", "png");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isValid());
    EXPECT_NE(KXBundleHelper::getImageByName("Avatar_Default"), nullptr);
    // The first four rows are malformed requests: a path in the name, a slash in the type, an
    // empty name and a parent folder. The last is well formed but has no file. All must give null.
    for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>>{
             {"../images/Avatar_Default", "png"}, {"Avatar_Default", "/png"}, {"", "png"}, {"..", "png"},
             {"missing", "png"}}) {
        SCOPED_TRACE(name + "." + type);
        EXPECT_EQ(KXBundleHelper::resBundleImageForResource(name, type), nullptr);
    }
}

TEST(KXBundleHelperTest, PicturesAreReadOnlyWhenSmallEnough)
{
    testsupport::TempFolder folder;
    const std::string good = folder.write("good.png", pngHeader(30, 20));
    auto picture = KXBundleHelper::getAvatarByPath(good);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), (ns::Size{30, 20}));
    EXPECT_EQ(KXBundleHelper::getAvatarByPath(folder.write("text.png", "not a picture")), nullptr);
    EXPECT_EQ(KXBundleHelper::getAvatarByPath(folder / "missing.png"), nullptr);
    EXPECT_EQ(KXBundleHelper::getAvatarByPath(folder.path()), nullptr);
    const std::string huge = folder.write("huge.png", pngHeader(30, 20));
    // Growing the file keeps its valid header, so one byte over the limit is all that sets it
    // apart from the accepted picture.
    std::filesystem::resize_file(huge, KXBundleHelper::kMaxPictureFileBytes + 1);
    EXPECT_EQ(KXBundleHelper::getAvatarByPath(huge), nullptr);
}

// One screen-reader state: the helper, the application and the workspace
// all read the platform's.
TEST(KLAXHelperTest, ReportsTheScreenReaderState)
{
    EXPECT_FALSE(KLAXHelper::isVoiceOverOn());
    EXPECT_FALSE(ns::Application::shared().isVoiceOverRunning());
    EXPECT_FALSE(ns::Workspace::shared().isVoiceOverEnabled());
    KLAXHelper::setVoiceOverOn(true);
    EXPECT_TRUE(KLAXHelper::isVoiceOverOn());
    EXPECT_TRUE(ns::Application::shared().isVoiceOverRunning());
    EXPECT_TRUE(ns::Workspace::shared().isVoiceOverEnabled());
    // Switching the state off at the platform shows that the helper keeps no copy of its own, and
    // leaves it off for later tests in this process.
    ns::ScreenReader::shared().setRunning(false);
    EXPECT_FALSE(KLAXHelper::isVoiceOverOn());
    EXPECT_FALSE(ns::Application::shared().isVoiceOverRunning());
}

} // namespace
