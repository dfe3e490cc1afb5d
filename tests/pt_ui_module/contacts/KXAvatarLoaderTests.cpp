// Avatar pictures from files: the cache serves a picture while its file is
// unchanged and reads it again when the file changed; pictures without an
// area or beyond 4000 by 2500, unreadable files and empty paths give none;
// the module registers the friend avatar transformer while it is loaded.
#include "contacts/KXAvatarLoader.h"
#include "contacts/KXFriendAvatarTransformer.h"

#include "pt_ui_module/PTUIModuleFixture.h"

#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/PixelBuffer.h"
#include "ns/ValueTransformer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

class KXAvatarLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KXAvatarLoader::resetForTesting();
        std::string pattern = (std::filesystem::temp_directory_path() / "avatar-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        KXAvatarLoader::resetForTesting();
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }

    // Writes a PNG of that size and answers its path.
    std::string picture(const std::string& name, int width, int height)
    {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << ns::ImageCodec::encodePNG(ns::PixelBuffer(width, height, ns::Rgba{0, 128, 255, 255}));
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(KXAvatarLoaderTest, AnUnchangedFileIsServedFromTheCacheAndAChangedOneIsReadAgain)
{
    const std::string path = picture("ann.png", 32, 32);
    ns::Ref<ns::Image> first = KXAvatarLoader::imageWithPath(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(KXAvatarLoader::imageWithPath(path), first);
    EXPECT_EQ(KXAvatarLoader::cachedImageCount(), 1u);

    // Replaced in place by a new picture: the new one shows.
    picture("ann.png", 48, 40);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    ns::Ref<ns::Image> second = KXAvatarLoader::imageWithPath(path);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->size().width, 48);
    EXPECT_EQ(KXAvatarLoader::cachedImageCount(), 1u);

    // Gone: none, and the cache forgets it.
    std::filesystem::remove(path);
    EXPECT_EQ(KXAvatarLoader::imageWithPath(path), nullptr);
    EXPECT_EQ(KXAvatarLoader::cachedImageCount(), 0u);
}

TEST_F(KXAvatarLoaderTest, ARewriteWithinTheSameSecondShowsTheNewPicture)
{
    // Same size, modified a fraction of a second later: the finer stamp
    // still sees the change, so a quick re-download is not hidden.
    const std::string path = picture("bo.png", 20, 20);
    const auto stamp = std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(path));
    std::filesystem::last_write_time(path, stamp);
    ns::Ref<ns::Image> first = KXAvatarLoader::imageWithPath(path);
    ASSERT_NE(first, nullptr);
    picture("bo.png", 20, 20);
    std::filesystem::last_write_time(path, stamp + std::chrono::milliseconds(300));
    ns::Ref<ns::Image> second = KXAvatarLoader::imageWithPath(path);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Untouched since: the cached one.
    EXPECT_EQ(KXAvatarLoader::imageWithPath(path), second);
}

TEST_F(KXAvatarLoaderTest, TheDefaultAvatarStandsInAndPathsResolveOnlyToFiles)
{
    ns::Ref<ns::Image> fallback = KXAvatarLoader::defaultAvatarImage();
    ASSERT_NE(fallback, nullptr);
    EXPECT_FALSE(KXAvatarLoader::defaultAvatarPath().empty());
    EXPECT_EQ(KXAvatarLoader::normalImage(""), fallback);
    EXPECT_EQ(KXAvatarLoader::normalImage(picture("wide.png", 4001, 10)), fallback);
    EXPECT_EQ(KXAvatarLoader::normalImage(picture("high.png", 10, 2501)), fallback);
    const std::string fine = picture("fine.png", 16, 16);
    EXPECT_NE(KXAvatarLoader::normalImage(fine), fallback);

    EXPECT_EQ(KXAvatarLoader::resolveImagePath(fine), fine);
    EXPECT_EQ(KXAvatarLoader::resolveImagePath((dir_ / "missing.png").string()), "");
    EXPECT_EQ(KXAvatarLoader::resolveImagePath(""), "");
}

TEST_F(KXAvatarLoaderTest, PicturesOutsideTheLimitsAndUnreadableFilesGiveNone)
{
    struct Case {
        const char* name;
        int width, height;
        bool shown;
    };
    const Case cases[] = {
        {"largest.png", 4000, 2500, true},
        {"too-wide.png", 4001, 10, false},
        {"too-high.png", 10, 2501, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KXAvatarLoader::imageWithPath(picture(c.name, c.width, c.height)) != nullptr, c.shown);
    }
    EXPECT_EQ(KXAvatarLoader::cachedImageCount(), 1u);

    const std::string text = (dir_ / "not-a-picture.png").string();
    std::ofstream(text) << "hello";
    EXPECT_EQ(KXAvatarLoader::imageWithPath(text), nullptr);
    EXPECT_EQ(KXAvatarLoader::imageWithPath((dir_ / "missing.png").string()), nullptr);
    EXPECT_EQ(KXAvatarLoader::imageWithPath(""), nullptr);
}

TEST_F(KXAvatarLoaderTest, PhotosWhoseHeadersDeclareAnOversizedPictureAreRefusedBeforeAnyDecode)
{
    // Headers only: decoding either would fail, so an empty decode error
    // shows that nothing was decoded.
    const auto jpeg = [](uint16_t width, uint16_t height) {
        std::string bytes("\xff\xd8\xff\xc0\x00\x11\x08", 7);
        for (const uint16_t side : {height, width}) {
            bytes += char(side >> 8);
            bytes += char(side & 0xff);
        }
        bytes += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
        return bytes + std::string("\xff\xd9", 2);
    };
    const auto gif = [](uint16_t width, uint16_t height) {
        std::string bytes = "GIF89a";
        for (const uint16_t side : {width, height}) {
            bytes += char(side & 0xff);
            bytes += char(side >> 8);
        }
        // The screen descriptor's rest, then one 1 x 1 frame (no pixel data).
        bytes += std::string("\0\0\0", 3);
        bytes += std::string("\x2c\0\0\0\0\x01\0\x01\0\0\x02\0", 12);
        return bytes + ";";
    };
    struct Case {
        const char* name;
        std::string bytes;
        double width, height;
    };
    const Case cases[] = {
        {"wide.jpg", jpeg(4001, 10), 4001, 10},
        {"high.jpg", jpeg(10, 2501), 10, 2501},
        {"wide.gif", gif(4001, 10), 4001, 10},
        {"high.gif", gif(10, 2501), 10, 2501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir_ / c.name).string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(KXAvatarLoader::imageWithPath(path), nullptr);
        ns::Ref<ns::Image> header = ns::Image::fromFile(path);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->size(), ns::Size(c.width, c.height));
        EXPECT_TRUE(header->decodeError().empty()) << header->decodeError();
    }
    EXPECT_EQ(KXAvatarLoader::cachedImageCount(), 0u);
}

TEST_F(KXAvatarLoaderTest, TheCacheKeepsTheMostRecentlyAskedPictures)
{
    const std::string first = picture("p0.png", 8, 8);
    ns::Ref<ns::Image> kept = KXAvatarLoader::imageWithPath(first);
    ns::Ref<ns::Image> oldest;
    for (size_t i = 1; i <= KXAvatarLoader::kCacheCapacity; ++i) {
        ns::Ref<ns::Image> image = KXAvatarLoader::imageWithPath(picture("p" + std::to_string(i) + ".png", 8, 8));
        ASSERT_NE(image, nullptr);
        if (i == 1)
            oldest = image;
        // The first stays the most recently asked until the last round.
        if (i < KXAvatarLoader::kCacheCapacity) {
            EXPECT_EQ(KXAvatarLoader::imageWithPath(first), kept);
        }
    }
    EXPECT_EQ(KXAvatarLoader::cachedImageCount(), KXAvatarLoader::kCacheCapacity);
    // p1 was the least recently asked and went; the first is still cached.
    EXPECT_EQ(KXAvatarLoader::imageWithPath(first), kept);
    EXPECT_NE(KXAvatarLoader::imageWithPath((dir_ / "p1.png").string()), oldest);
}

class AvatarLoaderTest : public ptuitest::PTUIModuleTest {
protected:
    // Copies of the built-in picture, as downloaded avatars are.
    static std::string picture(int n)
    {
        const std::filesystem::path folder = std::filesystem::path(std::getenv("CORVANE_DATA_DIR")) / "avatars";
        std::filesystem::create_directories(folder);
        const auto path = folder / ("p" + std::to_string(n) + ".png");
        if (!std::filesystem::exists(path))
            std::filesystem::copy_file(KXAvatarLoader::defaultAvatarPath(), path);
        return path.string();
    }
};

TEST_F(AvatarLoaderTest, TheFriendAvatarTransformerIsRegisteredWhileTheModuleIsLoaded)
{
    start();
    auto transformer = ns::ValueTransformer::valueTransformerForName("KXFriendAvatarTransformer");
    ASSERT_NE(transformer, nullptr);
    EXPECT_EQ(transformer->transformedValueClass(), "NSImage");
    EXPECT_TRUE(transformer->transformedValue(ns::Value()).isNil());
    // A path gives the cached picture; an image stays itself.
    const auto image = KXAvatarLoader::imageWithPath(picture(7));
    EXPECT_EQ(transformer->transformedValue(ns::Value(picture(7))).objectAs<ns::Image>(), image);
    EXPECT_EQ(transformer->transformedValue(ns::Value(image)).objectAs<ns::Image>(), image);
    // A path without a picture falls back to the built-in one.
    EXPECT_EQ(transformer->transformedValue(ns::Value("/no/such/picture.png")).objectAs<ns::Image>(),
              KXAvatarLoader::imageWithPath(KXAvatarLoader::defaultAvatarPath()));
    EXPECT_FALSE(transformer->allowsReverseTransformation());
    transformer.reset();
    terminate();
    EXPECT_EQ(ns::ValueTransformer::valueTransformerForName("KXFriendAvatarTransformer"), nullptr);
}

} // namespace
