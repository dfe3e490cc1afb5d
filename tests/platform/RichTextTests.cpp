// Rich text in and out: RTF round trips and hand-written documents, what a
// damaged document still gives, RTFD packages with attachments and their
// flat form, and HTML renderings.
#include "ns/RichText.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/FileManager.h"
#include "ns/Font.h"
#include "support/ProcessState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ns::AttributedString;
using ns::RichText;

// The helpers take positions counted in UTF-16 units, as attributesAt() does. A position found in
// utf16() can be passed straight in, while a byte offset from the UTF-8 string() would be wrong
// after any character outside ASCII.
class RichTextTest : public testsupport::ProcessStateTest {
protected:
    static ns::Ref<ns::Font> fontAt(const AttributedString& text, size_t index)
    {
        // Gives a null reference where the text has no font at that index, so the tests assert the
        // result before they use it.
        return text.attributesAt(index)[ns::FontAttributeName].objectAs<ns::Font>();
    }
    static std::string colourAt(const AttributedString& text, size_t index, const char* key)
    {
        auto colour = text.attributesAt(index)[key].objectAs<ns::Color>();
        // The word "none" lets a test check for a missing colour with the same string comparison
        // it uses for a present one.
        return colour ? colour->hexString() : "none";
    }
    static ns::Range all(const AttributedString& text) { return {0, text.length()}; }
};

TEST_F(RichTextTest, AStyledTextSurvivesARoundTripThroughRTF)
{
    // The first run holds what RTF cannot carry as it stands: braces and a backslash, which are
    // its own syntax, and é and an emoji, which are outside ASCII. The final newline closes the
    // paragraph, so the centring below belongs to the second paragraph alone.
    auto text = AttributedString::create("Plain {braces} \\ é 😀\tend\n",
                                         {{ns::FontAttributeName, ns::Font::withName("Helvetica", 12)}});
    auto centred = ns::ParagraphStyle::defaultStyle();
    centred->alignment = ns::TextAlignment::Center;
    text->append(AttributedString("Bold red link\n", {{ns::FontAttributeName, ns::Font::withName("Menlo", 14)->convertToHaveTrait(ns::BoldFontMask)},
                                                     {ns::ForegroundColorAttributeName, ns::Color::fromHex(0xE02828)},
                                                     {ns::BackgroundColorAttributeName, ns::Color::fromHex(0xFFFF00)},
                                                     {ns::UnderlineStyleAttributeName, 1},
                                                     {ns::LinkAttributeName, "https://a.example/?q=\"x\""},
                                                     {ns::ParagraphStyleAttributeName, centred}}));
    const std::string rtf = RichText::toRTF(*text, all(*text));
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // a plain comparison with 0x80.
    for (char c : rtf)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << "RTF is written in ASCII";

    std::string error;
    auto read = RichText::fromRTF(rtf, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->string(), text->string());
    // The B is at 26 in UTF-16 units, because the emoji takes two of them. In UTF-8 bytes it would
    // be at 29. The index comes from the original text and is used on the copy, which holds only
    // if the two strings are equal.
    const size_t plain = 0, styled = text->utf16().find(u'B');
    auto font = fontAt(*read, plain);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->familyName(), "Helvetica");
    EXPECT_EQ(font->pointSize(), 12);
    const auto styledFont = fontAt(*read, styled);
    ASSERT_TRUE(styledFont);
    EXPECT_EQ(read->utf16()[styled], u'B');
    EXPECT_EQ(styledFont->familyName(), "Menlo");
    EXPECT_EQ(styledFont->pointSize(), 14);
    EXPECT_TRUE(styledFont->isBold());
    EXPECT_EQ(colourAt(*read, styled, ns::ForegroundColorAttributeName), "#E02828");
    EXPECT_EQ(colourAt(*read, styled, ns::BackgroundColorAttributeName), "#FFFF00");
    // Formatting of the second run must not leak into the first, and an attribute that was not set
    // must come back unset, not filled in with a default.
    EXPECT_EQ(colourAt(*read, plain, ns::ForegroundColorAttributeName), "none");
    EXPECT_EQ(read->attributesAt(styled)[ns::UnderlineStyleAttributeName].toInt64(), 1);
    // A link is not kept byte for byte: its double quotes come back as single ones.
    EXPECT_EQ(read->attributesAt(styled)[ns::LinkAttributeName].toString(), "https://a.example/?q='x'");
    EXPECT_TRUE(read->attributesAt(plain)[ns::LinkAttributeName].isNil());
    auto style = read->attributesAt(styled)[ns::ParagraphStyleAttributeName].objectAs<ns::ParagraphStyle>();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->alignment, ns::TextAlignment::Center);
    EXPECT_TRUE(read->attributesAt(plain)[ns::ParagraphStyleAttributeName].isNil());
}

TEST_F(RichTextTest, HandWrittenDocumentsReadAsTheirWritersMeant)
{
    // The field what is only a label, printed when a case fails so that the row can be found.
    struct Case {
        const char* what;
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"escapes and specials", R"({\rtf1 a\{b\}c\\d\~e\_f\-g\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
         "a{b}c\\d\u00A0e\u2011fg\u2014\u2013\u2022\u2018\u2019\u201C\u201D"},
        {"code page bytes", R"({\rtf1\ansi caf\'e9 \'80})", "café €"},
        {"unicode with fallbacks", R"({\rtf1\uc1 \u8364?\uc2 \u233 xyz\u-10179 ??\u-8704 ??})", "€éz😀"},
        {"paragraphs and lines", "{\\rtf1 one\\par two\\line three\r\n\\tab four}", "one\ntwo\u2028three\tfour"},
        {"ignorable and skipped destinations",
         R"({\rtf1{\*\generator Writer 1.0;}{\info{\title T}}{\stylesheet{\s0 Normal;}}{\fonttbl{\f0 Times;}}keep})",
         "keep"},
        {"unknown words keep their text", R"({\rtf1\frobnicate7 text \zap more})", "text more"},
        {"text after the document is not read", R"({\rtf1 in}out)", "in"},
        {"truncated inside a group", R"({\rtf1 start {\b bold)", "start bold"},
        {"truncated inside a control word", R"({\rtf1 x\pa)", "x"},
        {"stray closing braces", R"({\rtf1 a}}}}b)", "a"},
        {"a bad hex escape", R"({\rtf1 a\'zz b})", "azz b"},
        {"huge numbers", R"({\rtf1\fs999999999999999 big\u99999999999 x})", "big\uFFFF"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Damaged rows must be read too, not refused: the reader keeps the text it had reached
        // when the document broke off.
        auto read = RichText::fromRTF(c.rtf, &error);
        ASSERT_TRUE(read) << c.what << ": " << error;
        EXPECT_EQ(read->string(), c.text) << c.what;
    }
    // Fonts and colours come from their tables; \plain drops the formatting.
    auto read = RichText::fromRTF(
        R"({\rtf1{\fonttbl{\f0\fswiss Helvetica;}{\f1\fmodern Menlo;}}{\colortbl;\red0\green128\blue255;}\f1\fs30\cf1\i mono\plain plain})");
    // The space after \plain ends the control word and is not text, so the result is "monoplain"
    // and index 4 is the first character after the reset.
    ASSERT_TRUE(read);
    ASSERT_EQ(read->string(), "monoplain");
    EXPECT_EQ(fontAt(*read, 0)->familyName(), "Menlo");
    // \fs counts half points, so \fs30 is 15 points.
    EXPECT_EQ(fontAt(*read, 0)->pointSize(), 15);
    // The lone semicolon that opens the colour table is entry 0, which makes \cf1 the first colour
    // written out: 0, 128, 255 is #0080FF.
    EXPECT_EQ(colourAt(*read, 0, ns::ForegroundColorAttributeName), "#0080FF");
    // After \plain the size falls back to 12 points, not to the 15 set before it.
    EXPECT_EQ(fontAt(*read, 4)->pointSize(), 12);
    EXPECT_EQ(colourAt(*read, 4, ns::ForegroundColorAttributeName), "none");
}

TEST_F(RichTextTest, WhatIsNotRTFIsRefusedAndDeepNestingIsHarmless)
{
    std::string error;
    EXPECT_FALSE(RichText::fromRTF("plain text", &error));
    EXPECT_NE(error.find("not RTF"), std::string::npos);
    // The error argument may be left out. Empty input is refused like any other text that is not
    // RTF.
    EXPECT_FALSE(RichText::fromRTF(""));

    // A reader that called itself once per group could run out of stack at this depth. The y after
    // the groups checks that the reader has counted its way back to the outer group: had it lost
    // count, one of the closing braces would have ended the document before y.
    const std::string deep = "{\\rtf1 " + std::string(200000, '{') + "x" + std::string(200000, '}') + "y}";
    auto read = RichText::fromRTF(deep);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->string(), "xy");
}

TEST_F(RichTextTest, RTFDPackagesCarryAttachmentsAndFlattenWhole)
{
    // "see " fills indexes 0 to 3 and each attachment takes one character, so the three
    // attachments stand at 4, 5 and 6.
    auto text = AttributedString::create("see ");
    auto photo = ns::make<ns::TextAttachment>();
    photo->setFile("photo.png", ns::Data{1, 2, 3});
    photo->setBounds(ns::Rect(0, 0, 20, 15));
    text->append(*AttributedString::withAttachment(photo));
    auto hostile = ns::make<ns::TextAttachment>();
    // A name with a path cannot be a file in the package, so this attachment is written under a
    // substitute name and keeps its contents.
    hostile->setFile("../../etc/passwd", ns::Data{9});
    text->append(*AttributedString::withAttachment(hostile));
    auto twin = ns::make<ns::TextAttachment>();
    // Same name as the first photo but other contents: both must be kept, so one of them has to be
    // renamed.
    twin->setFile("photo.png", ns::Data{4});
    text->append(*AttributedString::withAttachment(twin));
    text->appendString(" here");

    const RichText::Package package = RichText::toRTFD(*text, all(*text));
    std::vector<std::string> names;
    for (const auto& [name, contents] : package)
        names.push_back(name);
    // The package lists its names in byte order: capitals come before small letters, and the space
    // in "photo 2.png" comes before the dot in "photo.png".
    EXPECT_EQ(names, (std::vector<std::string>{"Attachment", "TXT.rtf", "photo 2.png", "photo.png"}));

    std::string error;
    auto flat = RichText::flatten(package);
    auto unpacked = RichText::unflatten(flat, &error);
    ASSERT_TRUE(unpacked) << error;
    EXPECT_EQ(*unpacked, package);
    // Reads the package that went through the flat form, not the one first built, so the checks
    // below cover flattening as well.
    auto read = RichText::fromRTFD(*unpacked, &error);
    ASSERT_TRUE(read) << error;
    // The comparison includes the characters that stand for attachments, so a lost or doubled
    // attachment shows up here.
    EXPECT_EQ(read->utf16(), text->utf16());
    auto first = read->attributesAt(4)[ns::AttachmentAttributeName].objectAs<ns::TextAttachment>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fileName(), "photo.png");
    EXPECT_EQ(first->fileContents(), (ns::Data{1, 2, 3}));
    EXPECT_EQ(first->bounds(), ns::Rect(0, 0, 20, 15));
    auto renamed = read->attributesAt(5)[ns::AttachmentAttributeName].objectAs<ns::TextAttachment>();
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->fileName(), "Attachment");
    EXPECT_EQ(renamed->fileContents(), ns::Data{9});

    // A file the text names but the package lacks: an empty attachment.
    RichText::Package missing = package;
    missing.erase("photo.png");
    auto partial = RichText::fromRTFD(missing);
    ASSERT_TRUE(partial);
    auto empty = partial->attributesAt(4)[ns::AttachmentAttributeName].objectAs<ns::TextAttachment>();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->fileContents().empty());
    // A package without TXT.rtf has no text to read. It is refused, and the error names the file
    // that is absent.
    EXPECT_FALSE(RichText::fromRTFD(RichText::Package{{"photo.png", {1}}}, &error));
    EXPECT_NE(error.find("TXT.rtf"), std::string::npos);
}

TEST_F(RichTextTest, AttachmentNamesNoPackageCouldHoldAreNotCarriedIntoCopies)
{
    // Read from a damaged package, or made by hand: either way a copy
    // written from the text must read back.
    const char raw[] = "{\\rtf1 {{\\NeXTGraphic dir/to.png\x01\0x}\\'ac} here}";
    // The name in this document contains a zero byte, at which a plain C string would end. Taking
    // the size of the array keeps it whole, and the 1 subtracted is the terminator the compiler
    // adds.
    const std::string rtf(raw, sizeof raw - 1);
    auto read = RichText::fromRTFD(RichText::Package{{"TXT.rtf", ns::Data(rtf.begin(), rtf.end())}});
    ASSERT_TRUE(read);
    auto odd = ns::make<ns::TextAttachment>();
    // The explicit length 3 keeps the zero byte in the name; without it the name would be just
    // "a".
    odd->setFile(std::string("a\0b", 3), ns::Data{7});
    read->append(*AttributedString::withAttachment(odd));

    std::string error;
    // toRTFD must choose names that unflatten accepts. If it wrote either odd name unchanged, the
    // copy would be refused here.
    auto copy = RichText::unflatten(RichText::flatten(RichText::toRTFD(*read, all(*read))), &error);
    ASSERT_TRUE(copy) << error;
    auto again = RichText::fromRTFD(*copy, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->utf16(), read->utf16());
    // The odd attachment was appended last, so it is the last character of the text.
    auto last = again->attributesAt(again->length() - 1)[ns::AttachmentAttributeName].objectAs<ns::TextAttachment>();
    ASSERT_TRUE(last);
    // The substitute name is numbered when it is already in use, as the second photo.png was, so
    // two unusable names do not overwrite each other.
    EXPECT_EQ(last->fileName(), "Attachment 2");
    EXPECT_EQ(last->fileContents(), ns::Data{7});
}

TEST_F(RichTextTest, DamagedFlatPackagesAreRefusedWithAReason)
{
    // The flat form is the tag RTFD1, a four-byte count with the low byte first, then for each
    // file a four-byte name length, the name, a four-byte content length and the contents. This
    // package takes 9 + 17 + 11 = 37 bytes.
    const ns::Data whole = RichText::flatten(RichText::Package{{"TXT.rtf", {'{', '}'}}, {"a", {1, 2}}});
    // Gives the first n bytes; n must not exceed the size of the whole. Cutting at 7 ends within
    // the count in bytes 5 to 8, and cutting at 13 ends just after the first name's length, before
    // the name itself.
    auto cut = [&](size_t n) { return ns::Data(whole.begin(), whole.begin() + ptrdiff_t(n)); };
    auto withTail = whole;
    withTail.push_back(0);
    // The count claims 4294967295 files and no data follows, so reading must stop at the first
    // file.
    ns::Data hugeCount{'R', 'T', 'F', 'D', '1', 0xFF, 0xFF, 0xFF, 0xFF};
    ns::Data twice = RichText::flatten(RichText::Package{{"a", {}}});
    // Byte 5 is the low byte of the count. Raising it to 2 and appending a second empty file "a"
    // gives a document that is well formed except for the repeated name.
    twice[5] = 2;
    twice.insert(twice.end(), {1, 0, 0, 0, 'a', 0, 0, 0, 0});
    struct Case {
        const char* what;
        ns::Data data;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "not a flat"},
        {"another format", {'{', '\\', 'r', 't', 'f'}, "not a flat"},
        {"cut in the count", cut(7), "file count"},
        {"cut in a name", cut(13), "name"},
        {"cut in a file", cut(whole.size() - 1), "ends inside file"},
        {"bytes after the last file", withTail, "after its last file"},
        {"a count beyond the data", hugeCount, "ends inside file 1"},
        {"a name twice", twice, "twice"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RichText::unflatten(c.data, &error)) << c.what;
        // Checking the reason as well as the refusal makes sure that each row fails for its own
        // damage and not for some other.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(RichTextTest, AttachmentNamesStayInsideThePackage)
{
    // A flat package naming a file with a path is refused.
    for (const char* name : {"../escape", "/etc/passwd", "sub/file", "..", ".", "a\\b"}) {
        std::string error;
        // flatten writes the name as it is given; it is unflatten that refuses it. The backslash
        // in the last name counts as a path separator too.
        EXPECT_FALSE(RichText::unflatten(RichText::flatten(RichText::Package{{name, {1}}}), &error)) << name;
        EXPECT_NE(error.find("outside itself"), std::string::npos) << name << ": " << error;
    }
    // A text naming one: the attachment keeps the last component and gets
    // nothing from the package, even a file of that name.
    const std::string rtf = "{\\rtf1 {{\\NeXTGraphic ../secret \\width20 \\height20}\\'ac}}";
    auto read = RichText::fromRTFD({{"TXT.rtf", ns::Data(rtf.begin(), rtf.end())}, {"secret", {7}}});
    ASSERT_TRUE(read);
    auto attachment = read->attributesAt(0)[ns::AttachmentAttributeName].objectAs<ns::TextAttachment>();
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->fileName(), "secret");
    EXPECT_TRUE(attachment->fileContents().empty());

    // On disk: the package's regular files are read; a link out of it and a
    // sub-folder are not.
    testsupport::TempFolder folder;
    // The link's target must exist. Otherwise the link could be absent from the result merely
    // because it led nowhere.
    const std::string outside = folder.write("outside.txt", "not the package's");
    auto text = AttributedString::create("see ");
    auto photo = ns::make<ns::TextAttachment>();
    photo->setFile("photo.png", ns::Data{1, 2, 3});
    text->append(*AttributedString::withAttachment(photo));
    const std::string packagePath = folder / "Note.rtfd";
    std::string error;
    ASSERT_TRUE(RichText::writeRTFDPackage(RichText::toRTFD(*text, all(*text)), packagePath, &error)) << error;
    // The link and the sub-folder are added after the package is written, since writing refuses a
    // folder that already exists.
    ASSERT_EQ(::symlink(outside.c_str(), (packagePath + "/link.txt").c_str()), 0);
    ASSERT_EQ(::mkdir((packagePath + "/inner").c_str(), 0700), 0);
    auto package = RichText::readRTFDPackage(packagePath, &error);
    ASSERT_TRUE(package) << error;
    std::vector<std::string> names;
    for (const auto& [name, contents] : *package)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"TXT.rtf", "photo.png"}));
    auto back = RichText::fromRTFD(*package);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->attributesAt(4)[ns::AttachmentAttributeName].objectAs<ns::TextAttachment>()->fileContents(),
              (ns::Data{1, 2, 3}));

    // Writing refuses names with paths before creating anything, and never
    // writes into an existing folder.
    EXPECT_FALSE(RichText::writeRTFDPackage({{"../escape", {1}}}, folder / "Bad.rtfd", &error));
    EXPECT_NE(error.find("outside itself"), std::string::npos) << error;
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(folder / "Bad.rtfd"));
    // This is where "../escape" would have landed, one level above Bad.rtfd.
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExists(folder / "escape"));
    // The name "a" is acceptable here, so the refusal comes from the folder being there already.
    EXPECT_FALSE(RichText::writeRTFDPackage({{"a", {1}}}, packagePath, &error));
    EXPECT_FALSE(RichText::readRTFDPackage(folder / "missing.rtfd", &error));
}

TEST_F(RichTextTest, HTMLEscapesMarkupAndKeepsParagraphsStylesAndLinks)
{
    // The text holds all five characters that HTML escapes: both angle brackets, the ampersand and
    // both kinds of quote.
    auto text = AttributedString::create("<script>alert('x')</script> & \"q\"\n",
                                         {{ns::FontAttributeName, ns::Font::withName("Helvetica", 12)}});
    auto right = ns::ParagraphStyle::defaultStyle();
    right->alignment = ns::TextAlignment::Right;
    text->append(AttributedString("bold link", {{ns::FontAttributeName, ns::Font::withName("Helvetica", 13)->convertToHaveTrait(ns::BoldFontMask)},
                                               {ns::ForegroundColorAttributeName, ns::Color::fromHex(0x0E71EB)},
                                               {ns::LinkAttributeName, "https://a.example/?a=1&b=\"2\""},
                                               {ns::ParagraphStyleAttributeName, right}}));
    const std::string html = RichText::toHTML(*text, all(*text));
    EXPECT_EQ(html.find("<script>"), std::string::npos) << html;
    EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;"), std::string::npos) << html;
    // Escaping must reach the attributes as well: the & and the quotes in the link would otherwise
    // change the address or end the href early. The font's size of 13 points is written as 13px.
    EXPECT_NE(html.find("<p style=\"margin:0;white-space:pre-wrap;text-align:right\"><a href=\"https://a.example/?a=1&amp;b=&quot;2&quot;\">"
                        "<span style=\"font-family:&#39;Helvetica&#39;;font-size:13px;font-weight:bold;color:#0E71EB\">"
                        "bold link</span></a></p>"),
              std::string::npos)
        << html;
    size_t paragraphs = 0;
    // The space in "<p " keeps longer tag names starting with p out of the count, and ++at steps
    // past a match so that it is not found again.
    for (size_t at = 0; (at = html.find("<p ", at)) != std::string::npos; ++at)
        ++paragraphs;
    // The newline ends the first paragraph and opens the second; it must not add an empty one.
    EXPECT_EQ(paragraphs, 2u) << html;
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    // A part of the text renders only that part.
    const std::string part = RichText::toHTML(*text, {text->length() - 4, 4});
    EXPECT_NE(part.find(">link</span>"), std::string::npos) << part;
    EXPECT_EQ(part.find("script"), std::string::npos);
}

} // namespace
