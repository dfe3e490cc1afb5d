// Avatar paths, usable pictures, the default avatar and named meeting images.
#include "conf_ui_module/ConfUIModuleFixture.h"

#include "frame/entry/KXAvatarImageHelper.h"
#include "frame/entry/KXConfImageHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Image.h"
#include "rnx/CFileName.h"

#include <filesystem>
#include <fstream>

namespace confuitest {
namespace {

// The start of a PNG file declaring that size: all the picture checks read.
std::string avatarPngBytes(uint32_t width, uint32_t height)
{
    // The explicit length of 16 keeps the zero bytes: 8 signature bytes, a chunk length of 13 in 4
    // bytes, and the letters IHDR. Built from the bare literal, the string would stop at its first
    // zero.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height}) {
        // PNG stores its numbers with the highest byte first, so 4000 is written as 00 00 0f a0.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(char((v >> shift) & 0xff));
    }
    // These five bytes complete the 13 of the header chunk. No checksum or pixel data follows, so
    // the result cannot be decoded as a picture.
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

class AvatarImageTest : public ConfUIModuleTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the folder is asked for.
        ConfUIModuleTest::SetUp();
        folder_ = Rnx::CFileName::GetSpecialDirectory(5, 1);
        // With an empty folder the tests would write /avatar_... at the root of the file system. A
        // fatal failure here keeps the test body from running.
        ASSERT_FALSE(folder_.empty());
    }

    // Writes an avatar file for the key and answers its path.
    std::string writeAvatar(const std::string& key, uint32_t width, uint32_t height)
    {
        const std::string path = folder_ + "/avatar_" + key;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is returned. Opening truncates, so a second call for the same key
        // replaces the file.
        std::ofstream(path, std::ios::binary) << avatarPngBytes(width, height);
        return path;
    }
    static bool isDefaultAvatar(const ns::Ref<ns::Image>& image)
    {
        // No image answers false, just as a user's own picture does. The size test therefore
        // asserts that it got an image before it asks this.
        return image && image->filePath().find("Avatar_Default.png") != std::string::npos;
    }

    std::string folder_;
};

TEST_F(AvatarImageTest, AvatarPathOfAKey)
{
    EXPECT_EQ(KXAvatarImageHelper::getUserAvatarPath("abc"), folder_ + "/avatar_abc");
    EXPECT_EQ(KXAvatarImageHelper::getUserAvatarPath("a.b-c_1"), folder_ + "/avatar_a.b-c_1");
    // An empty key gives no path at all, not the bare "avatar_" prefix.
    EXPECT_EQ(KXAvatarImageHelper::getUserAvatarPath(""), "");
}

TEST_F(AvatarImageTest, KeysThatCouldNameAnotherFileGiveNoPath)
{
    // The explicit length keeps the zero inside the last key of this line; without it the key
    // would be a plain "a", which is acceptable. "x..y" is refused for its double dot, while the
    // single dot of "a.b-c_1" passes in the test above.
    const std::string keys[] = {"../../etc/passwd", "a/b", "/abs", "..", "x..y", "a\\b", std::string("a\0b", 3),
                                "line\nbreak", "tab\tkey"};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(KXAvatarImageHelper::getUserAvatarPath(key), "");
    }
}

TEST_F(AvatarImageTest, UsablePictureSizes)
{
    struct Case {
        uint32_t width;
        uint32_t height;
        bool usable;
    };
    // The limits are inclusive: 4000 wide and 2500 high still pass, one pixel more in either
    // direction does not, and neither does a side of zero.
    const Case cases[] = {{4000, 2500, true}, {1, 1, true},      {4001, 100, false},
                          {100, 2501, false}, {0, 100, false},   {100, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The rounds share one key, so the file is overwritten each time. An answer remembered by
        // path alone would fail at 4001x100, after two usable sizes.
        const std::string path = writeAvatar("size", c.width, c.height);
        EXPECT_EQ(KXAvatarImageHelper::isValidImagePath(path), c.usable);
        auto real = KXAvatarImageHelper::getRealAvatarByPath(path, true);
        EXPECT_EQ(real != nullptr, c.usable);
        if (real) {
            // The file holds no pixels, so this size has to come from the header.
            EXPECT_EQ(real->size(), (ns::Size{double(c.width), double(c.height)}));
        }
        auto shown = KXAvatarImageHelper::getAvatarByPath(path, true);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(isDefaultAvatar(shown), !c.usable);
    }
}

TEST_F(AvatarImageTest, FallsBackToTheDefaultAvatar)
{
    const std::string good = writeAvatar("good", 64, 64);
    struct Case {
        const char* label;
        std::string path;
        bool downloaded;
    };
    // The first row uses a usable picture, so the cleared flag alone causes the fallback. The last
    // row's file is written just below, before the loop reads it.
    const Case cases[] = {
        {"not downloaded", good, false},
        {"empty path", "", true},
        {"missing file", folder_ + "/avatar_missing", true},
        {"a folder", folder_, true},
        {"not a picture", folder_ + "/avatar_text", true},
    };
    std::ofstream(folder_ + "/avatar_text") << "hello";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(KXAvatarImageHelper::getRealAvatarByPath(c.path, c.downloaded), nullptr);
        EXPECT_TRUE(isDefaultAvatar(KXAvatarImageHelper::getAvatarByPath(c.path, c.downloaded)));
    }
    // The counterpart of the first row: the same file with the flag set is shown.
    EXPECT_FALSE(isDefaultAvatar(KXAvatarImageHelper::getAvatarByPath(good, true)));
    EXPECT_FALSE(KXAvatarImageHelper::isValidImagePath(""));
}

TEST_F(AvatarImageTest, AnOversizedFileIsNeverRead)
{
    // Its header is fine; its size on disk is not.
    const std::string path = writeAvatar("huge", 64, 64);
    // Growing the file appends zeros and leaves the header declaring 64x64. One byte over the
    // limit is the smallest size that must be refused.
    std::filesystem::resize_file(path, KXBundleHelper::kMaxPictureFileBytes + 1);
    EXPECT_EQ(KXAvatarImageHelper::getRealAvatarByPath(path, true), nullptr);
    EXPECT_TRUE(isDefaultAvatar(KXAvatarImageHelper::getAvatarByPath(path, true)));
}

TEST_F(AvatarImageTest, OnlyPicturesInsideTheAvatarFolderAreShown)
{
    // A usable picture outside the folder, and ways of reaching it.
    const std::string outsideFolder = testing::TempDir() + "/avatar_outside";
    std::filesystem::create_directories(outsideFolder);
    const std::string outside = outsideFolder + "/picture.png";
    std::ofstream(outside, std::ios::binary) << avatarPngBytes(64, 64);
    const std::string inside = writeAvatar("inside", 64, 64);
    // Creating a link fails if the name is already taken, for instance by an earlier run. Removing
    // a missing file is no error.
    std::filesystem::remove(folder_ + "/avatar_link_out");
    std::filesystem::create_symlink(outside, folder_ + "/avatar_link_out");
    std::filesystem::remove(folder_ + "/avatar_link_in");
    std::filesystem::create_symlink(inside, folder_ + "/avatar_link_in");
    struct Case {
        const char* label;
        std::string path;
        bool shown;
    };
    // What counts is where a path leads, not how it is spelled. The third and fourth paths begin
    // with the avatar folder yet end outside it, so comparing the prefix would not be enough.
    const Case cases[] = {
        {"inside", inside, true},
        {"outside", outside, false},
        {"dot segments out of the folder", folder_ + "/../avatar_outside/picture.png", false},
        {"a link leading out", folder_ + "/avatar_link_out", false},
        {"a link staying inside", folder_ + "/avatar_link_in", true},
        {"the folder itself", folder_, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(KXAvatarImageHelper::getRealAvatarByPath(c.path, true) != nullptr, c.shown);
        EXPECT_EQ(isDefaultAvatar(KXAvatarImageHelper::getAvatarByPath(c.path, true)), !c.shown);
    }
}

TEST_F(AvatarImageTest, AvatarPathsOfUsersComeFromTheCore)
{
    // No core yet.
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(KXAvatarImageHelper::getAvatarPathByUserID(5), "");
    EXPECT_EQ(KXAvatarImageHelper::getUserAvatarPathByUser(5), "");
    ASSERT_EQ(send<CCVMBMessage_NotifyAfterInit>("Corvane"), 0);

    auto& ada = conf().addUser(5, "Ada");
    ada.set(47, "k5");
    ada.set(24, "/core/avatars/5.png");
    conf().addUser(6, "Bob").set(47, "../6");
    conf().addUser(7, "Cy");
    // The value in slot 47 is the key and goes through the same check as above, so "../6" gives
    // nothing. The value in slot 24 is answered as it stands.
    EXPECT_EQ(KXAvatarImageHelper::getAvatarPathByUserID(5), folder_ + "/avatar_k5");
    EXPECT_EQ(KXAvatarImageHelper::getAvatarPathByUserID(6), "");
    EXPECT_EQ(KXAvatarImageHelper::getAvatarPathByUserID(7), "");
    EXPECT_EQ(KXAvatarImageHelper::getAvatarPathByUserID(99), "");
    EXPECT_EQ(KXAvatarImageHelper::getUserAvatarPathByUser(5), "/core/avatars/5.png");
    EXPECT_EQ(KXAvatarImageHelper::getUserAvatarPathByUser(7), "");
    EXPECT_EQ(KXAvatarImageHelper::getUserAvatarPathByUser(99), "");

    // Without the core's user list the key path is not asked for.
    hideSlot("IRnxConfMgrAPI", 99);
    // Cleared here so that the count below covers just the next query.
    clearCalls();
    EXPECT_EQ(KXAvatarImageHelper::getAvatarPathByUserID(5), "");
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 67), 0u);
}

TEST_F(AvatarImageTest, NamedMeetingImages)
{
    auto image = KXConfImageHelper::getConfImage(kConfImageAvatarDefault);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isValid());
    // An unknown name answers null and is not replaced by the default avatar.
    EXPECT_EQ(KXConfImageHelper::getConfImage("no_such_image"), nullptr);
}

} // namespace
} // namespace confuitest
