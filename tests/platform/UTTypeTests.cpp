// Uniform types: conformance through the tree, found from extensions, from
// contents when the extension says nothing, and from a path.
#include "ns/UTType.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UTTypeTest, ExtensionsFindTypesThatConformUpTheTree)
{
    // The rows also vary the spelling: "JPG" is upper case and ".mov" carries its dot, and both
    // must still resolve. The last column is a near miss, such as zip, which is an archive but not
    // content.
    const struct {
        const char* extension;
        const char* identifier;
        const char* conformsTo;
        const char* doesNotConformTo;
    } cases[] = {
        {"png", ns::UTTypePNG, ns::UTTypeImage, ns::UTTypeMovie},
        {"JPG", ns::UTTypeJPEG, ns::UTTypeContent, ns::UTTypeArchive},
        {".mov", ns::UTTypeQuickTimeMovie, ns::UTTypeMovie, ns::UTTypeImage},
        {"mp4", ns::UTTypeMPEG4Movie, ns::UTTypeAudiovisualContent, ns::UTTypeAudio},
        {"zip", ns::UTTypeZIP, ns::UTTypeArchive, ns::UTTypeContent},
        {"svg", ns::UTTypeSVG, ns::UTTypeImage, ns::UTTypeText},
        {"txt", ns::UTTypePlainText, ns::UTTypeText, ns::UTTypeImage},
        {"pdf", ns::UTTypePDF, ns::UTTypeData, ns::UTTypeImage},
    };
    for (const auto& c : cases) {
        auto type = ns::UTType::typeWithFilenameExtension(c.extension);
        // A fatal check, because the lines below dereference the result.
        ASSERT_TRUE(type) << c.extension;
        EXPECT_EQ(type->identifier(), c.identifier) << c.extension;
        EXPECT_TRUE(type->conformsTo(c.conformsTo)) << c.extension;
        EXPECT_TRUE(type->conformsTo(ns::UTTypeItem)) << c.extension;
        // A conformsTo() that said yes to everything would pass the two checks above; this one
        // catches it.
        EXPECT_FALSE(type->conformsTo(c.doesNotConformTo)) << c.extension;
    }
    // An unknown or empty extension gives no type at all, not a generic one.
    EXPECT_FALSE(ns::UTType::typeWithFilenameExtension("exe-like-nonsense"));
    EXPECT_FALSE(ns::UTType::typeWithFilenameExtension(""));
    EXPECT_EQ(ns::UTType::typeWithIdentifier(ns::UTTypeJPEG)->preferredFilenameExtension(), "jpeg");
    EXPECT_FALSE(ns::UTType::typeWithIdentifier("public.nothing"));
}

TEST(UTTypeTest, AFileIsKnownByItsExtensionElseByItsContents)
{
    testsupport::TempFolder folder;
    // The binary rows pass their length because a string built from a bare literal stops at the
    // first zero byte, and the mp4 row begins with three. Its literal is split after \x18 since
    // the f of "ftyp" is a hex digit and would join the escape.
    const struct {
        std::string name;
        std::string contents;
        const char* identifier;
    } cases[] = {
        {"photo.png", "not really", ns::UTTypePNG},
        {"photo", std::string("\x89PNG\r\n\x1a\n....", 12), ns::UTTypePNG},
        {"clip.bin", std::string("\0\0\0\x18" "ftypmp42", 12), ns::UTTypeMPEG4Movie},
        {"bundle", std::string("PK\x03\x04rest", 8), ns::UTTypeZIP},
        {"doc", "%PDF-1.7", ns::UTTypePDF},
        {"short", "G", ns::UTTypeData},
        {"empty", "", ns::UTTypeData},
    };
    for (const auto& c : cases) {
        // "photo.png" holds plain text and is still PNG, so the extension wins. One byte or none
        // falls back to plain data, not to a null result.
        auto type = ns::UTType::typeOfFile(folder.write(c.name, c.contents));
        ASSERT_TRUE(type) << c.name;
        EXPECT_EQ(type->identifier(), c.identifier) << c.name;
    }
    // A folder has a type of its own, while a path with nothing there gives null.
    EXPECT_EQ(ns::UTType::typeOfFile(folder.path())->identifier(), ns::UTTypeFolder);
    EXPECT_FALSE(ns::UTType::typeOfFile(folder / "missing"));
}

} // namespace
