#include "contacts/KXAvatarLoader.h"
#include "contacts/KXFriendAvatarTransformer.h"

#include "pt_ui_module/PTUIModuleFixture.h"

#include "ns/Image.h"
#include "ns/ValueTransformer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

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

TEST_F(AvatarLoaderTest, TheCacheKeepsThe200MostRecentlyAskedPictures)
{
    start();
    const auto first = KXAvatarLoader::imageWithPath(picture(0));
    ASSERT_NE(first, nullptr);
    for (int n = 1; n < 200; ++n)
        ASSERT_NE(KXAvatarLoader::imageWithPath(picture(n)), nullptr);
    EXPECT_EQ(KXAvatarLoader::cachedImageCount(), 200u);
    // Asking again is a hit: the same image, and the first becomes the newest.
    EXPECT_EQ(KXAvatarLoader::imageWithPath(picture(0)), first);
    const auto second = KXAvatarLoader::imageWithPath(picture(1));
    ASSERT_NE(KXAvatarLoader::imageWithPath(picture(200)), nullptr);
    ASSERT_NE(KXAvatarLoader::imageWithPath(picture(201)), nullptr);
    EXPECT_EQ(KXAvatarLoader::cachedImageCount(), 200u);
    // Pictures 2 and 3 were the oldest: read again, they are new images.
    EXPECT_EQ(KXAvatarLoader::imageWithPath(picture(0)), first);
    EXPECT_EQ(KXAvatarLoader::imageWithPath(picture(1)), second);
    EXPECT_EQ(KXAvatarLoader::imageWithPath("/no/such/picture.png"), nullptr);
    EXPECT_EQ(KXAvatarLoader::cachedImageCount(), 200u);
}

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
