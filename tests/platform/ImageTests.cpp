/*
 * Checks how images are found by name, measured, drawn and tinted, judging the drawing by recorded
 * operations and not by pixels. The fixture makes a fresh graphics context current for each test,
 * and drawing lands there unless an image takes it over, through lockFocus or while its handler
 * runs. The resource folder and the named images are shared by the process, so a test that
 * redirects the folder has to clear the names, and the fixture puts the folder back afterwards.
 * Where just the size matters, a PNG header built by hand takes the place of a whole file.
 */
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageNames.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <variant>

namespace {

class ImageTest : public testsupport::ProcessStateTest {
protected:
    void TearDown() override
    {
        // The folder and the variable belong to the process and outlive the fixture. Resetting
        // them here also covers a test that a failed ASSERT ended early. Otherwise the next test
        // would look for its images in the wrong folder.
        ns::Image::setResourceDirectory({});
        ::unsetenv("CORVANE_RESOURCES_DIR");
        ProcessStateTest::TearDown();
    }

    // Must stay above scope: members are built in the order they are declared, and scope needs the
    // context. They are destroyed in reverse, so the scope ends while the context still exists.
    ns::Ref<ns::GraphicsContext> context = ns::GraphicsContext::create();
    ns::GraphicsContext::Scope scope{context};
};

// Builds the first 29 bytes of a PNG: 8 of signature, 4 of chunk length, 4 of chunk type and 13 of
// IHDR data. Width starts at offset 16 and height at 20, which the tests below rely on when they
// cut or change bytes. No checksum or image data follows.
std::string pngHeader(uint32_t width, uint32_t height)
{
    std::string bytes = "\x89PNG\r\n\x1A\n";
    // The explicit length keeps the three zero bytes. The number they belong to is 13, the size of
    // the IHDR data.
    bytes += std::string("\0\0\0\x0D", 4) + "IHDR";
    for (uint32_t v : {width, height}) {
        // Highest byte first, as PNG stores its numbers: 300 is 0x0000012C and becomes 00 00 01
        // 2C.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((v >> shift) & 0xFF);
    }
    // Eight bits per channel, colour type 6 for RGB with alpha, then zeros for compression, filter
    // and interlace.
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

TEST_F(ImageTest, NamedImagesComeFromTheResourceFolder)
{
    auto dot = ns::Image::named("test_fixture_dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size(), (ns::Size{5, 3}));
    EXPECT_EQ(dot->pixelsWide(), 5);
    EXPECT_EQ(dot->name(), "test_fixture_dot");
    EXPECT_TRUE(dot->isValid());
    EXPECT_EQ(ns::Image::named("test_fixture_dot"), dot);  // one object per name
    EXPECT_EQ(ns::Image::named("test_fixture_dot.png")->size(), (ns::Size{5, 3}));

    // Only a double-resolution file: half its pixels in points.
    auto badge = ns::Image::named("test_fixture_badge");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->size(), (ns::Size{4, 3}));
    EXPECT_EQ(badge->pixelsHigh(), 6);

    EXPECT_FALSE(ns::Image::named("no_such_image"));
    // A name may not lead out of the image folder. A parent step is turned down even where it
    // would end up inside again, as in the third name, and so are an absolute path, an empty name
    // and an empty path part.
    for (const char* escape : {"../images/test_fixture_dot", "/etc/passwd", "a/../test_fixture_dot", "", "a//b"})
        EXPECT_FALSE(ns::Image::named(escape)) << escape;
}

TEST_F(ImageTest, ResourceFolderCanBeRedirected)
{
    // CORVANE_DATA_DIR must be set before the test body runs, because a path cannot be built from
    // a null pointer.
    const auto dir = std::filesystem::path(std::getenv("CORVANE_DATA_DIR")) / "image-resources";
    std::filesystem::create_directories(dir / "images");
    std::ofstream(dir / "images" / "wide.png", std::ios::binary) << pngHeader(300, 20);
    std::ofstream(dir / "images" / "broken.png", std::ios::binary) << "not a png at all, but long enough";
    // 20 bytes end right after the width, so the height is missing.
    std::ofstream(dir / "images" / "short.png", std::ios::binary) << pngHeader(300, 20).substr(0, 20);

    ::setenv("CORVANE_RESOURCES_DIR", dir.c_str(), 1);
    // A name gives the same object each time, so an image found in the old folder could still be
    // handed out if the names were kept.
    ns::Image::clearNamedImages();
    EXPECT_EQ(ns::Image::resourceDirectory(), (dir / "images").string());
    ASSERT_TRUE(ns::Image::named("wide"));
    EXPECT_EQ(ns::Image::named("wide")->size(), (ns::Size{300, 20}));
    EXPECT_FALSE(ns::Image::named("broken"));
    EXPECT_FALSE(ns::Image::named("short"));
    EXPECT_FALSE(ns::Image::named("test_fixture_dot"));

    // A folder set in code does not need the variable, so "wide" is still found once that is gone.
    // An empty value brings back the usual folder.
    ns::Image::setResourceDirectory((dir / "images").string());
    ::unsetenv("CORVANE_RESOURCES_DIR");
    EXPECT_TRUE(ns::Image::named("wide"));
    ns::Image::setResourceDirectory({});
    EXPECT_TRUE(ns::Image::named("test_fixture_dot"));
}

TEST_F(ImageTest, PngHeaderIsReadDefensively)
{
    struct Case {
        std::string bytes;
        bool ok;
    };
    std::string badChunk = pngHeader(5, 5);
    // Offset 12 holds the first letter of IHDR.
    badChunk[12] = 'X';
    std::string badLength = pngHeader(5, 5);
    // Offset 11 is the lowest byte of the chunk length, which must be 13.
    badLength[11] = 12;
    // Both sides must be above zero and fit an int: 0x80000000 is one more than the largest 32-bit
    // int. 23 bytes stop one short of the end of the height.
    const Case cases[] = {
        {pngHeader(5, 7), true},          {pngHeader(0, 7), false},
        {pngHeader(5, 0x80000000), false}, {pngHeader(5, 7).substr(0, 23), false},
        {badChunk, false},                {badLength, false},
        {"", false},
    };
    for (const auto& c : cases) {
        int w = -1, h = -1;
        EXPECT_EQ(ns::Image::readPngSize(c.bytes, w, h), c.ok);
        // After a failure the two numbers are not looked at. Callers should go by the return
        // value.
        if (c.ok) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(5, 7));
        }
    }
}

TEST_F(ImageTest, SystemNamesAndTemplates)
{
    auto icon = ns::Image::named("NSApplicationIcon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), (ns::Size{128, 128}));
    EXPECT_TRUE(icon->isValid());
    EXPECT_TRUE(ns::Image::named("NSIconViewTemplate")->isTemplate());
    EXPECT_FALSE(ns::Image::named("NSUserGuest")->isTemplate());
    // The named constants lead to the same images.
    auto stop = ns::Image::named(ns::ImageNameStopProgressTemplate);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->size(), (ns::Size{11, 11}));
    EXPECT_TRUE(stop->isTemplate());
    auto video = ns::Image::named(ns::ImageNameTouchBarCommunicationVideoTemplate);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->size(), (ns::Size{22, 14}));
    EXPECT_TRUE(video->isTemplate());
}

// A name belongs to one image at a time. A second claim gives false and changes nothing, until the
// owner gives the name up by taking the empty one.
TEST_F(ImageTest, SetNameRegistersForLookUp)
{
    auto image = ns::make<ns::Image>(ns::Size{2, 2});
    EXPECT_TRUE(image->setName("made-in-code"));
    EXPECT_EQ(ns::Image::named("made-in-code"), image);
    auto other = ns::make<ns::Image>(ns::Size{2, 2});
    EXPECT_FALSE(other->setName("made-in-code"));
    EXPECT_TRUE(image->setName(""));
    EXPECT_FALSE(ns::Image::named("made-in-code"));
    EXPECT_TRUE(other->setName("made-in-code"));
}

TEST_F(ImageTest, HandlerImagesCarryTheirDrawingIntoEveryDraw)
{
    int runs = 0;
    // The handler holds runs by reference, so this image must not be drawn after the test function
    // has returned.
    auto image = ns::Image::withSize({30, 30}, false, [&](const ns::Rect& rect) {
        ++runs;
        ns::Color::fromHex(0xFF4242)->setFill();
        ns::rectFill(rect);
        return true;
    });
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(image->isValid());
    image->drawInRect(ns::Rect(10, 10, 30, 30));
    image->drawAtPoint({0, 0}, ns::Rect(), ns::CompositingOperation::SourceOver, 0.5);
    // The first draw runs the handler and its operations are kept. The second draw uses them
    // again, so two draws make one run.
    EXPECT_EQ(runs, 1);
    // Nested operations stay in the image's own coordinates: the offset of {10, 10} appears in the
    // image line and not in the fill below it.
    EXPECT_EQ(context->dump(),
              "image {30, 30} in {{10, 10}, {30, 30}}\n"
              "  fillRect {{0, 0}, {30, 30}} color=#FF4242\n"
              "image {30, 30} in {{0, 0}, {30, 30}} fraction=0.5\n"
              "  fillRect {{0, 0}, {30, 30}} color=#FF4242\n");
    EXPECT_EQ(ns::GraphicsContext::current(), context.get());
}

TEST_F(ImageTest, LockFocusRedirectsDrawingIntoTheImage)
{
    auto icon = ns::Image::named("NSApplicationIcon");
    auto badged = ns::make<ns::Image>(icon->size());
    // A size alone does not make an image valid; it needs content, which the drawing below gives
    // it.
    EXPECT_FALSE(badged->isValid());
    // Must be paired with unlockFocus, which makes the earlier context current again.
    badged->lockFocus();
    EXPECT_NE(ns::GraphicsContext::current(), context.get());
    icon->drawInRect(ns::Rect({0, 0}, icon->size()), ns::Rect(), ns::CompositingOperation::SourceOver, 1.0);
    ns::Color::fromHex(0xFF4242)->setFill();
    ns::BezierPath::withOvalInRect(ns::Rect(98, 98, 30, 30))->fill();
    badged->unlockFocus();
    EXPECT_EQ(ns::GraphicsContext::current(), context.get());
    EXPECT_TRUE(badged->isValid());
    EXPECT_TRUE(context->ops().empty());

    auto ops = badged->recordedOps();
    ASSERT_TRUE(ops);
    EXPECT_EQ(ns::dumpOps(*ops),
              "image \"NSApplicationIcon\" in {{0, 0}, {128, 128}}\n"
              "fillPath oval {{98, 98}, {30, 30}} color=#FF4242\n");

    // A copy keeps the content; drawing into the copy leaves the original.
    auto copy = badged->copy();
    copy->lockFocus();
    ns::rectFill(ns::Rect(0, 0, 1, 1));
    copy->unlockFocus();
    // The copy begins with the two recorded operations and adds its own fill, making 3.
    EXPECT_EQ(copy->recordedOps()->size(), 3u);
    EXPECT_EQ(badged->recordedOps()->size(), 2u);
}

TEST_F(ImageTest, DrawCallsRecordEveryParameter)
{
    auto dot = ns::Image::named("test_fixture_dot");
    // The context says High while the first call names None, so the recorded states show that an
    // argument beats the context and that the context fills in when the argument is left out.
    context->setImageInterpolation(ns::ImageInterpolation::High);
    context->setFlipped(true);
    dot->drawInRect(ns::Rect(0, 0, 10, 6), ns::Rect(1, 0, 2, 3), ns::CompositingOperation::Copy, 0.5, true,
                    ns::ImageInterpolation::None);
    dot->drawInRect(ns::Rect(0, 0, 5, 3));
    ASSERT_EQ(context->ops().size(), 2u);
    const auto& op = context->ops()[0];
    // std::get throws if the operation is of another kind, so a wrong kind fails the test here.
    const auto& drawn = std::get<ns::DrawOp::Image>(op.payload);
    EXPECT_EQ(drawn.image, dot);
    EXPECT_EQ(drawn.rect, ns::Rect(0, 0, 10, 6));
    EXPECT_EQ(drawn.sourceRect, ns::Rect(1, 0, 2, 3));
    EXPECT_EQ(drawn.fraction, 0.5);
    EXPECT_TRUE(drawn.respectFlipped);
    EXPECT_FALSE(drawn.nested);
    EXPECT_EQ(op.state.operation, ns::CompositingOperation::Copy);
    EXPECT_EQ(op.state.interpolation, ns::ImageInterpolation::None);
    EXPECT_EQ(context->ops()[1].state.interpolation, ns::ImageInterpolation::High);  // from the state
    EXPECT_EQ(op.describe(),
              "image \"test_fixture_dot\" in {{0, 0}, {10, 6}} from {{1, 0}, {2, 3}} fraction=0.5 respectFlipped "
              "op=copy interpolation=none flipped");
}

TEST_F(ImageTest, TintedCopiesRecordTheTint)
{
    auto base = ns::Image::withSize({8, 8}, false, [](const ns::Rect& r) {
        ns::rectFill(r);
        return true;
    });
    base->setTemplate(true);
    auto tinted = base->tinted(ns::Color::fromHex(0x2E8CFF));
    EXPECT_EQ(tinted->baseImage(), base);
    EXPECT_EQ(tinted->size(), base->size());
    EXPECT_TRUE(tinted->isValid());
    tinted->drawInRect(ns::Rect(0, 0, 8, 8));
    // The tint is noted on the image line and the nested fill keeps its own black, so the recorded
    // drawing itself is not rewritten.
    EXPECT_EQ(context->dump(),
              "image {8, 8} in {{0, 0}, {8, 8}} tint=#2E8CFF\n"
              "  fillRect {{0, 0}, {8, 8}} color=#000000\n");
    // A null colour still gives an image, just one without a tint.
    EXPECT_FALSE(base->tinted(nullptr)->tintColor());
}

} // namespace
