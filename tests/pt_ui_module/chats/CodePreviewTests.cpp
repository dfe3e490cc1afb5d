// The code-snippet preview window as the message view opens it over the
// main window: one floating window, the received rich text in the system
// font with its colours, the line-number ruler (its width by line count,
// numbers on each line's first row only, the empty last line, following
// the scroll) in the window's picture, the wrap switch, Done, closing by
// message or session, and copying refused by the account's policy.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/code_snippet/KLCodePreview.h"
#include "chats/code_snippet/KLCodePreviewWnd.h"
#include "chats/code_snippet/KLLineNumberRulerView.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCheckButton.h"

#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/LayoutManager.h"
#include "ns/MenuItem.h"
#include "ns/Pasteboard.h"
#include "ns/TextStorage.h"
#include "render/WindowPicture.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace ptuitest {
namespace {

// Plain lines as the snippet writer's RTF carries them, the code in red.
std::string snippetRtf(const std::vector<std::string>& lines, bool finalLineEnd = false)
{
    // The colour table opens with an empty entry, so \cf1 picks the entry after it, red 200. \fs22
    // counts half points, so the file asks for Menlo at 11 points, a font the preview must not
    // keep.
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Menlo;}{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs22\\cf1 ";
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines go in unescaped, so a brace or backslash in one would be read as RTF markup. The
        // space after \par only ends the control word: {"a", "b"} reads as two lines, and with
        // finalLineEnd a third, empty one follows.
        rtf += lines[i];
        if (i + 1 < lines.size() || finalLineEnd)
            rtf += "\\par ";
    }
    return rtf + "}";
}

std::vector<std::string> numberedLines(int count)
{
    // Counting starts at 1, so the text of each line states its own line number and a test can
    // find a line by searching for it.
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back("x = " + std::to_string(i));
    return lines;
}

class CodePreviewTest : public ChatsTabTest {
protected:
    void TearDown() override
    {
        // The preview is one shared instance opened on the fixture's window_, so it is released
        // before the base class tears down, and the next test does not start with this one's
        // window.
        KLCodePreviewWnd::releaseInstance();
        ChatsTabTest::TearDown();
    }
    std::string write(const std::string& name, const std::string& contents)
    {
        const std::string path = (std::filesystem::path(folder_.path()) / name).string();
        // The stream is a temporary that closes at the end of this statement, so the contents are
        // on disk before the path is returned. Writing the same name again replaces the file.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    // Writes the RTF to a file named after the message id and opens it. The line count is handed
    // over as given, not counted from the RTF, so a test may claim any number. The result is the
    // shared instance, or null if there is none.
    KLCodePreviewWnd* show(const std::string& rtf, int64_t lines = 5, const std::string& name = "steps.py",
                           const std::string& msgId = "m1", const std::string& sessionId = "ann@x")
    {
        KLCodePreviewWnd::showCodePreviewWithRTFPath(write(msgId + "._rtf", rtf), name, window_, lines, sessionId,
                                                     msgId);
        KLCodePreviewWnd* preview = KLCodePreviewWnd::existingInstance();
        if (preview) {
            // Layout and drawing are finished here, so frames read afterwards are settled and a
            // later needsDisplay tells of what the test did, not of the opening.
            preview->layoutIfNeeded();
            preview->displayIfNeeded();
        }
        return preview;
    }
    // Null while no preview exists. labels() and inkInRuler() use the result unchecked, so call
    // them only after a successful show().
    KLCodePreview* view() const
    {
        KLCodePreviewWnd* preview = KLCodePreviewWnd::existingInstance();
        return preview ? preview->codePreview() : nullptr;
    }
    // The numbers the ruler draws now, with their y in the ruler.
    std::vector<std::pair<std::string, double>> labels()
    {
        KLLineNumberRulerView* ruler = view()->rulerView();
        // The context records drawing operations instead of being read as pixels. It takes the
        // ruler's flippedness, so the recorded y values are in the ruler's own coordinates, and
        // labels come out in the order they were drawn.
        auto context = ns::GraphicsContext::create(ruler->bounds().size, ruler->isFlipped());
        ns::GraphicsContext::Scope scope(context);
        ruler->drawRect(ruler->bounds());
        std::vector<std::pair<std::string, double>> out;
        for (const auto& drawn : context->payloadsOf<ns::DrawOp::Text>())
            out.emplace_back(drawn.text->string(), drawn.point.y);
        return out;
    }
    // Dark pixels of the window's picture in a band of the ruler (y in the
    // ruler, from its top).
    size_t inkInRuler(const render::Picture& picture, double y, double height)
    {
        KLLineNumberRulerView* ruler = view()->rulerView();
        KLCodePreviewWnd* preview = KLCodePreviewWnd::existingInstance();
        // A null view converts to window coordinates, whose y grows upwards from the bottom edge.
        const ns::Rect band = ruler->convertRectToView(ns::Rect(0, y, ruler->ruleThickness(), height), nullptr);
        const double windowHeight = preview->frame().size.height;
        size_t dark = 0;
        // Picture rows count from the top, so the band is turned over. In a window 455 high, a
        // band at y 400 with height 14 covers rows 41 to 54. Points serve directly as pixels, so
        // the picture must be taken at scale 1.
        for (int py = int(windowHeight - band.origin.y - band.size.height); py < int(windowHeight - band.origin.y);
             ++py)
            for (int px = int(band.origin.x); px < int(band.origin.x + band.size.width); ++px) {
                const auto pixel = picture.pixelAt(px, py);
                // Only nearly opaque pixels with all three channels below 110 count, so a light
                // background and pale glyph edges are left out.
                if (pixel.alpha > 200 && pixel.red < 110 && pixel.green < 110 && pixel.blue < 110)
                    ++dark;
            }
        return dark;
    }

    testsupport::TempFolder folder_;
};

TEST_F(CodePreviewTest, OneFloatingWindowOverTheChatShowsTheSnippetInTheSystemFont)
{
    KLCodePreviewWnd* preview = show(snippetRtf({"alpha = 1", "beta = 2"}));
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->level(), 3);
    EXPECT_EQ(preview->frame().size, (ns::Size{560, 455}));
    EXPECT_EQ(preview->minSize(), (ns::Size{560, 455}));
    EXPECT_EQ(preview->styleMask(), ns::WindowStyleMask::Borderless);
    EXPECT_EQ(preview->title(), "steps.py");
    EXPECT_EQ(window_->alertWindow(), preview);
    EXPECT_EQ(preview->attachedMsgID(), "m1");
    EXPECT_EQ(preview->attachedSessionID(), "ann@x");
    KLCodePreview* content = view();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->headingField()->stringValue(), "steps.py");
    KLTextView* text = content->textView();
    EXPECT_EQ(text->string(), "alpha = 1\nbeta = 2");
    EXPECT_FALSE(text->isEditable());
    // "alpha = 1" fills indexes 0 to 8 and the line end is 9, so index 10 is the "b" of the second
    // line. The font there must be the 13 point system font although the file names another.
    auto font = text->textStorage().attributeAt(ns::FontAttributeName, 10).objectAs<ns::Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 13);
    EXPECT_EQ(font->fontName(), ns::Font::systemFont(13)->fontName());
    auto colour = text->textStorage().attributeAt(ns::ForegroundColorAttributeName, 10).objectAs<ns::Color>();
    ASSERT_TRUE(colour);
    // 200 is C8 in hexadecimal: the file's colour survives the change of font.
    EXPECT_EQ(colour->hexString(), "#C80000");

    // Another snippet replaces the contents in the same window.
    EXPECT_EQ(show(snippetRtf({"gamma = 3"}), 5, "other.c", "m2"), preview);
    // The text pointer was taken before the second snippet, so this also shows that the text view
    // itself is kept.
    EXPECT_EQ(text->string(), "gamma = 3");
    EXPECT_EQ(preview->title(), "other.c");
    EXPECT_EQ(preview->attachedMsgID(), "m2");
}

TEST_F(CodePreviewTest, WhatCannotBeShownLeavesTheWindowAsItWas)
{
    struct Case {
        const char* name;
        std::string path;
        std::string fileName;
    };
    const std::vector<Case> cases = {
        {"no path", "", "a.py"},
        {"no name", write("a._rtf", snippetRtf({"a"})), ""},
        {"missing", (std::filesystem::path(folder_.path()) / "none._rtf").string(), "a.py"},
        {"folder", folder_.path(), "a.py"},
        {"empty text", write("e._rtf", "{\\rtf1\\ansi }"), "a.py"},
        {"not rich text", write("n._rtf", "plain words"), "a.py"},
        {"empty file", write("z._rtf", ""), "a.py"},
    };
    // No snippet has been shown yet in this pass, so either no instance or a hidden one is
    // accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLCodePreviewWnd::showCodePreviewWithRTFPath(c.path, c.fileName, window_, 5, "ann@x", "m9");
        KLCodePreviewWnd* preview = KLCodePreviewWnd::existingInstance();
        EXPECT_TRUE(!preview || !preview->isVisible());
    }
    // Shown, a snippet that cannot be read changes nothing of it.
    KLCodePreviewWnd* preview = show(snippetRtf({"kept"}));
    ASSERT_TRUE(preview);
    // The session and message ids differ from those on show, so a call that stored its message id
    // before failing would be seen as "m9" below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLCodePreviewWnd::showCodePreviewWithRTFPath(c.path, c.fileName, window_, 5, "bob@x", "m9");
        EXPECT_TRUE(preview->isVisible());
        EXPECT_EQ(view()->textView()->string(), "kept");
        EXPECT_EQ(preview->attachedMsgID(), "m1");
    }
}

TEST_F(CodePreviewTest, TheRulerIsWiderForMoreLines)
{
    struct Case {
        int64_t lines;
        double width;
    };
    // The values sit on both sides of each step: up to 99 gives 27, 100 to 999 gives 35, and from
    // 1000 on it stays 45. The text is a single line throughout, so the width can only come from
    // the count passed in.
    for (const Case& c : {Case{0, 27}, Case{99, 27}, Case{100, 35}, Case{999, 35}, Case{1000, 45}, Case{100000, 45}}) {
        SCOPED_TRACE(c.lines);
        ASSERT_TRUE(show(snippetRtf({"a"}), c.lines));
        KLLineNumberRulerView* ruler = view()->rulerView();
        EXPECT_EQ(ruler->ruleThickness(), c.width);
        EXPECT_EQ(ruler->frame().size.width, c.width);
        // The text area begins exactly where the ruler ends, so the two neither overlap nor leave
        // a gap.
        EXPECT_EQ(view()->scrollView()->contentView()->frame().origin.x, c.width);
    }
}

TEST_F(CodePreviewTest, NumbersStandOnlyOnALinesFirstRowAndOnTheEmptyLastLine)
{
    std::string longLine;
    for (int i = 0; i < 40; ++i)
        longLine += "word" + std::to_string(i) + " ";
    KLCodePreviewWnd* preview = show(snippetRtf({"first", longLine, "third"}, true));
    ASSERT_TRUE(preview);
    KLTextView* text = view()->textView();
    ns::LayoutManager* layout = text->layoutManager();
    // The second line wraps onto more rows; the text ends with a line end,
    // whose empty line is the last row.
    std::vector<double> rows;
    layout->enumerateLineFragments(ns::Range{0, text->length()},
                                   [&](ns::Rect rect, ns::Rect, ns::Range, bool&) { rows.push_back(rect.origin.y); });
    ASSERT_GE(rows.size(), 5u);
    // Three rows belong to other lines: "first", "third" and the empty last one. With 7 rows in
    // all, the long line has 4, at indexes 1 to 4, and "third" is at index 1 + 4 = 5.
    const size_t wrapped = rows.size() - 3;  // rows of the long line
    ASSERT_GE(wrapped, 2u);

    const auto drawn = labels();
    ASSERT_EQ(drawn.size(), 4u);
    // The text view's origin in ruler coordinates turns a row's y in the text into a y in the
    // ruler. Each label is expected one point above its row.
    const double top = view()->rulerView()->convertPointFromView(ns::Point(0, 0), text).y;
    EXPECT_EQ(drawn[0], std::make_pair(std::string("1"), rows[0] + top - 1));
    EXPECT_EQ(drawn[1], std::make_pair(std::string("2"), rows[1] + top - 1));
    EXPECT_EQ(drawn[2], std::make_pair(std::string("3"), rows[1 + wrapped] + top - 1));
    EXPECT_EQ(drawn[3], std::make_pair(std::string("4"), rows.back() + top - 1));
    // Right-aligned: each number ends 5 points before the ruler's edge.
    auto context = ns::GraphicsContext::create(ns::Size{27, 400}, true);
    {
        // labels() drops the x positions, so the ruler is drawn once more to read them. The
        // context is 27 wide, the ruler's width for the default count of 5; a label 8 wide must
        // start at 14.
        ns::GraphicsContext::Scope scope(context);
        view()->rulerView()->drawRect(view()->rulerView()->bounds());
    }
    for (const auto& label : context->payloadsOf<ns::DrawOp::Text>())
        EXPECT_DOUBLE_EQ(label.point.x + label.text->size().width, 27 - 5) << label.text->string();

    // In the window's picture: ink beside each first row, none beside the
    // long line's other rows.
    preview->displayIfNeeded();
    const render::Picture picture = render::WindowPicture::of(*preview, 1);
    // The image file is written only when the variable names a folder; no check depends on it.
    if (const char* dir = std::getenv("CODE_PREVIEW_PICTURES"))
        render::WindowPicture::write(*preview, std::string(dir) + "/code-preview-ruler.png", 1);
    ASSERT_FALSE(picture.isEmpty());
    const double rowHeight = rows[1] - rows[0];
    for (size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(row);
        const bool numbered = row == 0 || row == 1 || row >= 1 + wrapped;
        // The band leaves out 2 points at the top and bottom of the row, so a neighbouring number
        // that reaches slightly over the edge is not counted. The first row's height stands for
        // all rows.
        const size_t ink = inkInRuler(picture, rows[row] + top + 2, rowHeight - 4);
        if (numbered)
            EXPECT_GT(ink, 5u);
        else
            EXPECT_EQ(ink, 0u);
    }
}

TEST_F(CodePreviewTest, TheNumbersFollowTheScroll)
{
    // The text has 1000 lines but the count passed is 995, which keeps the ruler at 35 instead of
    // 45. The numbers themselves follow the text.
    KLCodePreviewWnd* preview = show(snippetRtf(numberedLines(1000)), 995);
    ASSERT_TRUE(preview);
    EXPECT_EQ(view()->rulerView()->ruleThickness(), 35);
    KLTextView* text = view()->textView();
    ns::LayoutManager* layout = text->layoutManager();
    // Line 500 (index 499) at the top of the view.
    const size_t start = text->string().find("x = 500\n");
    ASSERT_NE(start, std::string::npos);
    // A character offset is used as a glyph index, which relies on this plain text having one
    // glyph per character.
    const ns::Rect row = layout->lineFragmentRectForGlyphAtIndex(start);
    view()->scrollView()->contentView()->scrollToPoint(ns::Point(0, row.origin.y));
    view()->scrollView()->reflectScrolledClipView(view()->scrollView()->contentView());
    EXPECT_TRUE(view()->rulerView()->needsDisplay());
    // The line above, touching the top edge, is drawn out of sight.
    auto drawn = labels();
    ASSERT_GE(drawn.size(), 10u);
    EXPECT_EQ(drawn.front().first, "499");
    EXPECT_NEAR(drawn.front().second, -row.size.height - 1, 1e-9);
    drawn.erase(drawn.begin());
    EXPECT_EQ(drawn.front().second, -1);
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i].first, std::to_string(500 + i));
    EXPECT_LE(drawn.size(), 30u) << "only the lines in view";
    // The picture shows them too.
    preview->displayIfNeeded();
    const render::Picture picture = render::WindowPicture::of(*preview, 1);
    EXPECT_GT(inkInRuler(picture, 0, row.size.height), 5u);
}

TEST_F(CodePreviewTest, WrapOffScrollsUpTo3000PointsAndWrapOnReturnsToTheLeftEdge)
{
    std::string longLine;
    for (int i = 0; i < 50; ++i)
        longLine += "token" + std::to_string(i) + " ";
    KLCodePreviewWnd* preview = show(snippetRtf({longLine, "b"}));
    ASSERT_TRUE(preview);
    KLCodePreview* content = view();
    KLTextView* text = content->textView();
    const double contentWidth = content->scrollView()->contentSize().width;
    EXPECT_EQ(text->frame().size.width, contentWidth);
    const size_t wrappedRows = text->layoutManager()->numberOfLineFragments();
    EXPECT_GT(wrappedRows, 2u);

    content->wrapButton()->performClick();
    EXPECT_FALSE(content->isWrapOn());
    EXPECT_EQ(text->frame().size.width, 3000);
    // At 3000 points the long line fits on one row, leaving one row for each of the two lines.
    EXPECT_EQ(text->layoutManager()->numberOfLineFragments(), 2u);
    content->scrollView()->contentView()->scrollToPoint(ns::Point(600, 0));
    // Confirms that the view really moved to the right; without that, the 0 expected after
    // wrapping again would prove nothing.
    EXPECT_EQ(text->visibleRect().origin.x, 600);

    content->wrapButton()->performClick();
    EXPECT_TRUE(content->isWrapOn());
    EXPECT_EQ(text->frame().size.width, contentWidth);
    EXPECT_EQ(text->visibleRect().origin.x, 0);
    EXPECT_EQ(text->layoutManager()->numberOfLineFragments(), wrappedRows);
}

TEST_F(CodePreviewTest, DoneAndTheCloseRequestsOfAMessageOrASession)
{
    KLCodePreviewWnd* preview = show(snippetRtf({"a"}));
    ASSERT_TRUE(preview);
    view()->doneButton()->performClick();
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(window_->alertWindow(), nullptr);
    // Done hides the window and empties it, but the instance lives on, so preview and view() can
    // still be used.
    EXPECT_EQ(view()->textView()->string(), "");
    EXPECT_EQ(preview->attachedMsgID(), "");

    struct Case {
        bool bySession;
        const char* id;
        bool closes;
    };
    // For messages and sessions alike: another id, an empty id, then the matching one. The snippet
    // is shown anew before each case, so each starts from an open window holding "m1" and "ann@x".
    for (const Case& c : {Case{false, "m2", false}, Case{false, "", false}, Case{false, "m1", true},
                          Case{true, "bob@x", false}, Case{true, "", false}, Case{true, "ann@x", true}}) {
        SCOPED_TRACE(std::string(c.id) + (c.bySession ? " session" : " message"));
        ASSERT_TRUE(show(snippetRtf({"a"})));
        if (c.bySession)
            KLCodePreviewWnd::closeCodePreviewWithSessionID(c.id);
        else
            KLCodePreviewWnd::closeCodePreviewWithMsgID(c.id);
        EXPECT_EQ(preview->isVisible(), !c.closes);
        EXPECT_EQ(preview->attachedMsgID(), c.closes ? "" : "m1");
    }
    // Shown without ids, nothing closes it by id.
    ASSERT_TRUE(show(snippetRtf({"a"}), 5, "a.py", ""));
    // The stored message id is empty as well, so a bare comparison would match; an empty id must
    // still close nothing.
    KLCodePreviewWnd::closeCodePreviewWithMsgID("");
    EXPECT_TRUE(preview->isVisible());
}

TEST_F(CodePreviewTest, CopyingIsRefusedWhileThePolicyDisablesIt)
{
    ASSERT_TRUE(show(snippetRtf({"secret = 1"})));
    KLTextView* text = view()->textView();
    auto copyItem = ns::make<ns::MenuItem>("Copy", "copy:");
    text->selectAll();
    EXPECT_TRUE(text->validateMenuItem(copyItem.get()));
    // Emptied first, so the text found afterwards can only come from this copy.
    ns::Pasteboard::general().clearContents();
    text->copy();
    EXPECT_EQ(ns::Pasteboard::general().stringForType().value_or(""), "secret = 1");

    // The setting changes while the preview is open, and the same text view must obey it without
    // being shown again.
    fire("im-set", {"messenger", "copy=2"});
    EXPECT_FALSE(text->validateMenuItem(copyItem.get()));
    // Without this the text from the allowed copy would still be there and hide the refusal.
    ns::Pasteboard::general().clearContents();
    text->copy();
    EXPECT_FALSE(ns::Pasteboard::general().stringForType().has_value());
    fire("im-set", {"messenger", "copy=0"});
}

} // namespace
} // namespace ptuitest
