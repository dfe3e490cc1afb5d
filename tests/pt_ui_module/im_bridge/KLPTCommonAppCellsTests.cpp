// The card cells: their sizes on a line, what they draw into the flipped
// recording context (boxes, images and text lines at their places and in
// their colours) and what they give to copied text.
#include "pt_ui_module/im_bridge/CardCellRecording.h"
#include "pt_ui_module/im_bridge/CommonAppCardFixture.h"

#include "im_bridge/app_cards/KLPTCommonAppActionCell.h"
#include "im_bridge/app_cards/KLPTCommonAppButtonCell.h"
#include "im_bridge/app_cards/KLPTCommonAppExpandCell.h"
#include "im_bridge/app_cards/KLPTCommonAppFileCell.h"
#include "im_bridge/app_cards/KLPTCommonAppImageCell.h"
#include "im_bridge/app_cards/KLPTCommonAppNameCell.h"
#include "im_bridge/app_cards/KLPTCommonAppSelectCell.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Font.h"
#include "ns/String.h"
#include "ns/TextContainer.h"

#include <cstdint>
#include <limits>

namespace ptuitest {
namespace {

using Lines = std::vector<std::string>;

// Sets a font but no colour, so text made here is recorded with "none" at the end, while strings
// the cells make themselves show a colour.
ns::Ref<ns::AttributedString> cellText(const std::string& text)
{
    return ns::make<ns::AttributedString>(text, ns::Dict{{ns::FontAttributeName, ns::Font::systemFont(13)}});
}

// The image has no name, so the recorder writes "image -" for it, and images loaded from the
// bundle show their name instead.
ns::Ref<ns::Image> blankImage(double w, double h)
{
    return ns::make<ns::Image>(ns::Size(w, h));
}

// Only the lines that start with prefix.
Lines only(const Lines& lines, const std::string& prefix)
{
    // The order of the lines is kept, so a comparison still checks what is drawn before what.
    Lines out;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

class AppCardCellsTest : public CommonAppCardTest {};

TEST_F(AppCardCellsTest, SizeTextsTruncateInSinglePrecision)
{
    struct Row {
        uint64_t bytes;
        const char* text;
    };
    // Below 1 MB the value is cut to a whole number, so 1536 / 1024 = 1.5 gives "1 KB". From there
    // on it has one decimal. The unit is chosen from the exact byte count: 1073741823 is still in
    // the MB range, but as a float it becomes 2^30, and 2^30 / 2^20 reads 1024.0. GB is the
    // largest unit, so 2^64 - 1 rounds to 2^64 and gives 2^34 GB.
    const Row rows[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {1536, "1 KB"},
        {1048575, "1023 KB"},
        {1048576, "1.0 MB"},
        {1572864, "1.5 MB"},
        {1073741823, "1024.0 MB"},  // one byte short of a GB rounds up in single precision
        {1073741824, "1.0 GB"},
        {uint64_t(5) << 40, "5120.0 GB"},
        {std::numeric_limits<uint64_t>::max(), "17179869184.0 GB"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KLPTCommonAppFileCell::formattedSizeStringWith(row.bytes), row.text) << row.bytes;
}

TEST_F(AppCardCellsTest, FileCellSizeOnItsLine)
{
    auto cell = ns::make<KLPTCommonAppFileCell>();
    cell->setSize(10);
    struct Row {
        double lineWidth, glyphX;
        bool preview;
        ns::Size size;
    };
    // The width is what the line leaves after the glyph, between 0 and 316: 500 - 20 = 480 is cut
    // to 316, 250.7 - 20.2 = 230.5 becomes 230, and 10 - 20 is negative and becomes 0. The height
    // 228 is the plain 66 plus the 162 of the preview band.
    const Row rows[] = {
        {500, 20, false, {316, 66}},     // at most 316
        {250.7, 20.2, false, {230, 66}}, // the rest of the line, down to whole points
        {250, 0, true, {250, 228}},      // a preview makes it 228 high
        {0, 0, false, {316, 66}},        // no line limit
        {10, 20, false, {0, 66}},        // no room left
    };
    for (const Row& row : rows) {
        // One cell serves all the rows, so the image has to be taken away again, or the rows after
        // the preview would stay 228 high.
        cell->setImage(row.preview ? blankImage(40, 40) : nullptr);
        // The container is null here: this cell takes its width from the line rectangle and the
        // glyph position alone.
        const ns::Rect frame = cell->cellFrameForTextContainer(nullptr, ns::Rect(0, 0, row.lineWidth, 20),
                                                               ns::Point(row.glyphX, 0), 0);
        EXPECT_EQ(frame.origin, ns::Point(0, 0));
        EXPECT_EQ(frame.size, row.size) << row.lineWidth << " " << row.glyphX;
    }
}

TEST_F(AppCardCellsTest, FileCellLinesTakeTheirSlots)
{
    const std::string hint = KXBundleHelper::localizedString("LN_Click_Download_NewIM");
    // Stops the test if the localized text is not found, since the expected lines further down are
    // built from hint.
    ASSERT_EQ(hint, "Click to download");
    auto cell = ns::make<KLPTCommonAppFileCell>();
    cell->fileName = cellText("report.pdf");
    cell->fileDescription = cellText("Quarterly");
    cell->setSize(1536);
    const ns::Rect frame(10, 100, 300, 66);
    // With three lines the slots start 7, 24 and 44 below the top of the frame, here 107, 124 and
    // 144. The text begins 56 from the left, and its width is the frame's less 68, 300 - 68 = 232.
    EXPECT_EQ(only(drawnByCell(*cell, frame), "text"),
              (Lines{"text \"report.pdf\" {{66, 107}, {232, 22}} none",
                     "text \"Quarterly\" {{66, 124}, {232, 22}} none",
                     "text \"1 KB\" {{66, 144}, {232, 22}} #747487"}));
    // The lines are joined by line breaks in the order they are drawn. A line that is absent
    // leaves no empty row, as the later check with only a file name shows.
    EXPECT_EQ(cell->copyString(), "report.pdf\nQuarterly\n1 KB");

    // Only a description and a size: 15 and 35.
    cell->fileName = nullptr;
    EXPECT_EQ(only(drawnByCell(*cell, frame), "text"),
              (Lines{"text \"Quarterly\" {{66, 115}, {232, 22}} none", "text \"1 KB\" {{66, 135}, {232, 22}} #747487"}));

    // Unknown size: no size line until hovered, then the hint alone on the last slot.
    cell->fileDescription = nullptr;
    cell->fileName = cellText("report.pdf");
    cell->setSize(-1);
    // A line on its own sits 24 below the top and is 230 wide, 2 less than when there are several
    // lines.
    EXPECT_EQ(only(drawnByCell(*cell, frame), "text"), (Lines{"text \"report.pdf\" {{66, 124}, {230, 22}} none"}));
    EXPECT_EQ(cell->copyString(), "report.pdf");
    // Hovering makes the hint a second line, so the file name moves up from 124 to 115, the first
    // of the two-line slots.
    cell->isHover = true;
    EXPECT_EQ(only(drawnByCell(*cell, frame), "text"),
              (Lines{"text \"report.pdf\" {{66, 115}, {232, 22}} none",
                     "text \"" + hint + "\" {{66, 135}, {232, 22}} #747487"}));
    // A known size hovered reads "size - hint".
    cell->setSize(2048);
    EXPECT_EQ(cell->hoverSizeString()->string(), "2 KB - " + hint);
}

TEST_F(AppCardCellsTest, FileCellCardIconAndHoverBadge)
{
    auto cell = ns::make<KLPTCommonAppFileCell>();
    cell->setSize(5);
    cell->iconImage = blankImage(10, 10);
    const Lines drawn = drawnByCell(*cell, ns::Rect(10, 100, 300, 66));
    // Guards the indexing below, which would read past the end if the cell drew less.
    ASSERT_GE(drawn.size(), 3u);
    // The fill has to come before the stroke, or it would cover the inner half of the border.
    EXPECT_EQ(drawn[0], "fill roundedRect {{10, 100}, {300, 66}} 12 12 #FFFFFF");
    EXPECT_EQ(drawn[1], "stroke roundedRect {{10, 100}, {300, 66}} 12 12 #E4E4ED");
    // The icon takes a fixed 28 x 32 place, 16 right of and 18 below the corner, whatever the size
    // of the image, which is 10 x 10 here.
    EXPECT_EQ(only(drawn, "image"), (Lines{"image - {{26, 118}, {28, 32}}"}));

    // The half-point frame shows the difference in rounding: the icon keeps its fraction at 26.5,
    // while the badge goes down to whole points, 10.5 + 48 - 16 = 42.5 becoming 42 and 100.5 + 38
    // = 138.5 becoming 138.
    cell->isHover = true;
    // The badge ends at x + 48 with its top at y + 38; the arrow sits centred in it.
    EXPECT_EQ(only(drawnByCell(*cell, ns::Rect(10.5, 100.5, 300, 66)), "image"),
              (Lines{"image - {{26.5, 118.5}, {28, 32}}", "image NewUI_normal_bg {{42, 138}, {16, 16}}",
                     "image NewUI_downArrow {{46, 142}, {8, 8}}"}));
}

TEST_F(AppCardCellsTest, FilePreviewBandCropsAboutTheCentre)
{
    struct Row {
        double w, iw, ih;
        const char* drawn;
    };
    // The frame's top left is (0, 0); the band is the top 162 points.
    const Row rows[] = {
        {300, 100, 60, "image - {{100, 51}, {100, 60}} from {{0, 0}, {100, 60}}"},    // smaller: centred both ways
        {300, 100, 400, "image - {{100, 0}, {100, 162}} from {{0, 119}, {100, 162}}"}, // taller: middle 162 rows
        {200, 400, 100, "image - {{0, 31}, {200, 100}} from {{100, 0}, {200, 100}}"},  // wider: middle w columns
        {200, 800, 324, "image - {{0, 0}, {200, 162}} from {{200, 0}, {400, 324}}"},   // larger, wide: full height
        {200, 400, 648, "image - {{0, 0}, {200, 162}} from {{0, 162}, {400, 324}}"},   // larger, tall: full width
    };
    for (const Row& row : rows) {
        auto cell = ns::make<KLPTCommonAppFileCell>();
        cell->setImage(blankImage(row.iw, row.ih));
        cell->fileName = cellText("a");
        // The height is 162 for the band plus 66 for the text area. No size has been set, so the
        // name is the only line and takes the single slot at 162 + 24 = 186.
        const Lines drawn = drawnByCell(*cell, ns::Rect(0, 0, row.w, 228));
        EXPECT_EQ(only(drawn, "image"), (Lines{row.drawn})) << row.w << " " << row.iw << "x" << row.ih;
        // The text area starts below the band.
        EXPECT_EQ(only(drawn, "text"), (Lines{"text \"a\" {{56, 186}, {" + ns::str::fromDouble(row.w - 70) + ", 22}} none"}));
    }
}

TEST_F(AppCardCellsTest, SelectCellPlaceholderTextAndArrow)
{
    // The width is what is left of the line, cut to whole points and at most 200: 500 - 30 gives
    // 200, and 150.9 - 30 = 120.9 gives 120.
    auto cell = ns::make<KLPTCommonAppSelectCell>();
    EXPECT_EQ(cell->cellFrameForTextContainer(nullptr, ns::Rect(0, 0, 500, 20), ns::Point(30, 0), 0),
              ns::Rect(0, 0, 200, 24));
    EXPECT_EQ(cell->cellFrameForTextContainer(nullptr, ns::Rect(0, 0, 150.9, 20), ns::Point(30, 0), 0),
              ns::Rect(0, 0, 120, 24));
    // The box is drawn 1 point inside the frame on each side. The text runs from 12 to 175, which
    // leaves 5 points before the arrow at 180.
    const ns::Rect frame(0, 0, 200, 24);
    // The arrow is 8 x 5: at ceil(200 - 12 - 8) and ceil((24 - 5) / 2 + 1).
    EXPECT_EQ(drawnByCell(*cell, frame),
              (Lines{"fill roundedRect {{1, 1}, {198, 22}} 6 6 #FFFFFF", "stroke roundedRect {{1, 1}, {198, 22}} 6 6 #BABACC",
                     "image NewUI_Chats_button_Drop_hover {{180, 11}, {8, 5}}", "text \"Select\" {{12, 2}, {163, 24}} #747487"}));
    // The placeholder is only drawn. Copied text stays empty until the cell has a text of its own.
    EXPECT_EQ(cell->copyString(), "");
    cell->text = "Staging";
    // Hovering changes the border, the text colour and the arrow image. The fill and all the
    // places stay the same, so nothing moves under the pointer.
    cell->isHover = true;
    EXPECT_EQ(drawnByCell(*cell, frame),
              (Lines{"fill roundedRect {{1, 1}, {198, 22}} 6 6 #FFFFFF", "stroke roundedRect {{1, 1}, {198, 22}} 6 6 #0E71EB",
                     "image NewUI_Chats_button_Drop_highlight {{180, 11}, {8, 5}}",
                     "text \"Staging\" {{12, 2}, {163, 24}} #0E71EB"}));
    cell->isHover = false;
    EXPECT_EQ(only(drawnByCell(*cell, frame), "text"), (Lines{"text \"Staging\" {{12, 2}, {163, 24}} #232333"}));
    EXPECT_EQ(cell->copyString(), "Staging");
}

TEST_F(AppCardCellsTest, ButtonStylesByHover)
{
    struct Row {
        unsigned style;
        bool hover;
        Lines drawn;
    };
    const std::string box = "roundedRect {{1, 1}, {98, 22}} 6 6 ";
    // Style 0 has a border and shows hovering on the border and the title. Styles 1 and 2 have no
    // border and change their fill instead. Style 3 looks the same in both states.
    const Row rows[] = {
        {0, false, {"fill " + box + "#FFFFFF", "stroke " + box + "#BABACC", "text \"Go\" {{12, 2}, {77, 24}} #232333"}},
        {0, true, {"fill " + box + "#FFFFFF", "stroke " + box + "#0E71EB", "text \"Go\" {{12, 2}, {77, 24}} #0E71EB"}},
        {1, false, {"fill " + box + "#0E71EB", "text \"Go\" {{12, 2}, {77, 24}} #FFFFFF"}},
        {1, true, {"fill " + box + "#2681F2", "text \"Go\" {{12, 2}, {77, 24}} #FFFFFF"}},
        {2, false, {"fill " + box + "#E02828", "text \"Go\" {{12, 2}, {77, 24}} #FFFFFF"}},
        {2, true, {"fill " + box + "#E44343", "text \"Go\" {{12, 2}, {77, 24}} #FFFFFF"}},
        {3, false, {"fill " + box + "#E4E4ED", "text \"Go\" {{12, 2}, {77, 24}} #ACACBD"}},
        {3, true, {"fill " + box + "#E4E4ED", "text \"Go\" {{12, 2}, {77, 24}} #ACACBD"}},
    };
    for (const Row& row : rows) {
        // Each row gets a new cell because a button keeps the first title string it makes, so a
        // reused cell could carry something over from the row before.
        auto cell = ns::make<KLPTCommonAppButtonCell>();
        cell->name = "Go";
        cell->style = row.style;
        cell->isHover = row.hover;
        EXPECT_EQ(drawnByCell(*cell, ns::Rect(0, 0, 100, 24)), row.drawn) << row.style << " " << row.hover;
    }
    // Without a title only the box; the more button draws its arrow.
    auto empty = ns::make<KLPTCommonAppButtonCell>();
    EXPECT_EQ(drawnByCell(*empty, ns::Rect(0, 0, 100, 24)).size(), 2u);
    auto more = ns::make<KLPTCommonAppButtonCell>();
    more->name = "More";
    more->isMoreButton = true;
    // The arrow follows the select cell's arithmetic: 100 - 12 - 8 = 80 across and ceil((24 - 5) /
    // 2 + 1) = 11 down.
    EXPECT_EQ(only(drawnByCell(*more, ns::Rect(0, 0, 100, 24)), "image"),
              (Lines{"image NewUI_Chats_button_Drop_hover {{80, 11}, {8, 5}}"}));
    // The more button gives nothing to copied text, even though it has a name.
    EXPECT_EQ(more->copyString(), "");
}

TEST_F(AppCardCellsTest, ButtonWidthShrinksOrMovesOn)
{
    auto cell = ns::make<KLPTCommonAppButtonCell>();
    cell->name = "Deploy to production";
    // The title is measured here because its width depends on the font. The call also makes the
    // string that the cell keeps, which the last check of this test relies on.
    const double title = cell->nameAttString()->size().width;
    // The cases below need a long title: with more than 100, the full width is over 124 and cannot
    // fit in the 120 points left in the second case.
    ASSERT_GT(title, 100);
    auto container = ns::make<ns::TextContainer>(ns::Size(400, 0));
    // The container and the line rectangle get the same width, because the cell has to compare the
    // room left on this line with that of a whole line.
    auto widthAt = [&](double containerWidth, double x) {
        container->setContainerSize(ns::Size(containerWidth, 0));
        return cell->cellFrameForTextContainer(container.get(), ns::Rect(0, 0, containerWidth, 20), ns::Point(x, 0), 0)
            .size.width;
    };
    // A button that does not fit either shrinks to the room left less 1, 400 - 280 - 1 = 119, or
    // keeps its full width so that it moves to the next line, as with 70 left. With only 60 on the
    // whole line, moving on would not help, so it shrinks to 59.
    EXPECT_EQ(widthAt(400, 0), title + 24);          // fits
    EXPECT_EQ(widthAt(400, 280), 119);               // 120 left: ends the line
    EXPECT_EQ(widthAt(400, 330), title + 24);        // 70 left: the next line takes it as it is
    EXPECT_FLOAT_EQ(widthAt(title + 10, 0), title + 9);  // wider than the whole line: shrinks to it
    EXPECT_EQ(widthAt(60, 0), 59);                   // a narrow line, still wider than it
    // The more button adds the arrow and 30.
    cell->isMoreButton = true;
    EXPECT_EQ(widthAt(400, 0), title + 8 + 30);
    // The title is made once: a later name change keeps it.
    cell->name = "Other";
    EXPECT_EQ(cell->nameAttString()->string(), "Deploy to production");
}

TEST_F(AppCardCellsTest, NameBadgeSizeAndBox)
{
    auto cell = ns::make<KLPTCommonAppNameCell>();
    // A cell without a name still takes up 10 x 14 on the line, though it draws nothing.
    EXPECT_EQ(cell->cellFrameForTextContainer(nullptr, ns::Rect(0, 0, 300, 20), ns::Point(0, 0), 0), ns::Rect(0, 0, 10, 14));
    EXPECT_TRUE(drawnByCell(*cell, ns::Rect(0, 0, 10, 14)).empty());
    cell->name = cellText("Demo User");
    const ns::Size own = cell->name->size();
    auto sizeAt = [&](double line, double x) {
        return cell->cellFrameForTextContainer(nullptr, ns::Rect(0, 0, line, 20), ns::Point(x, 0), 0).size;
    };
    // For the second case the room is (width + 20) - 4 - 20 = width - 4, and 1 less is width - 5.
    // In the third, 40 - 4 - 50 is negative, so the cell falls back to 40 - 4 = 36. The height
    // stays that of the text throughout.
    EXPECT_EQ(sizeAt(300, 10), own);                                  // room enough
    EXPECT_FLOAT_EQ(sizeAt(own.width + 20, 20).width, own.width - 5);  // a = w - 4 - x: a - 1
    EXPECT_EQ(sizeAt(40, 50), ns::Size(36, own.height));              // nothing left: the line's width - 4
    // The box reaches beyond the text frame: 4 on each side, 1 above and 3 below, so 60 x 16
    // becomes 68 x 20. Drawing therefore goes outside the frame the cell reports.
    const Lines drawn = drawnByCell(*cell, ns::Rect(20, 30, 60, 16));
    EXPECT_EQ(drawn, (Lines{"fill roundedRect {{16, 29}, {68, 20}} 4 4 #0E71EB", "text \"Demo User\" {{20, 30}, {60, 16}} none"}));
    EXPECT_EQ(cell->copyString(), "Demo User");
}

TEST_F(AppCardCellsTest, SmallIconCells)
{
    // Action (pencil): 12 x 12 image, font 13 -> (ceil(x + 7), ceil(y - 0.5) + 3).
    auto action = ns::make<KLPTCommonAppActionCell>();
    // Without an image the cell is 1 x 1, not empty.
    EXPECT_EQ(action->cellSize(), ns::Size(1, 1));
    action->initWithImage(KXBundleHelper::getImageByName("cell_editable"));
    // The width is the image's 12 plus 7 on each side, which matches the x + 7 at which the pencil
    // is drawn: ceil(17.2) = 18, and ceil(19.9) + 3 = 23 down.
    EXPECT_EQ(action->cellSize(), ns::Size(26, 14));
    EXPECT_EQ(drawnByCell(*action, ns::Rect(10.2, 20.4, 26, 14)), (Lines{"image cell_editable {{18, 23}, {12, 12}}"}));

    auto expand = ns::make<KLPTCommonAppExpandCell>();
    expand->setIsExpanded(true);
    EXPECT_EQ(expand->cellSize(), ns::Size(16, 16));
    // Both images start at the same corner, (4.5, 7.5) giving (5, 12), although one is 10 x 6 and
    // the other 6 x 10: they are not centred in the 16 x 16 cell.
    EXPECT_EQ(drawnByCell(*expand, ns::Rect(4.5, 7.5, 16, 16)), (Lines{"image bot_expanded {{5, 12}, {10, 6}}"}));
    expand->setIsExpanded(false);
    EXPECT_EQ(drawnByCell(*expand, ns::Rect(4.5, 7.5, 16, 16)), (Lines{"image bot_collaped {{5, 12}, {6, 10}}"}));

    auto icon = ns::make<KLPTCommonAppImageCell>();
    EXPECT_EQ(icon->cellSize(), ns::Size(1, 1));
    EXPECT_TRUE(drawnByCell(*icon, ns::Rect(0, 0, 1, 1)).empty());
    struct Row {
        double iw, ih;
        const char* drawn;
    };
    // The longer side is scaled to 16 and the other follows, so 32 x 16 becomes 16 x 8. The corner
    // (2.5, 4.5) rounds up to 3 across, and 6 down after 1 is added. A portrait image moves a
    // further (16 - 8) / 2 = 4 to the right, giving 7.
    const Row rows[] = {
        {32, 16, "image - {{3, 6}, {16, 8}}"},   // landscape: 16 wide at the top of the box
        {16, 32, "image - {{7, 6}, {8, 16}}"},   // portrait: 16 high, centred across
        {20, 20, "image - {{3, 6}, {16, 16}}"},  // square
    };
    for (const Row& row : rows) {
        icon->setImage(blankImage(row.iw, row.ih));
        EXPECT_EQ(icon->cellSize(), ns::Size(16, 16));
        EXPECT_EQ(drawnByCell(*icon, ns::Rect(2.5, 4.5, 16, 16)), (Lines{row.drawn})) << row.iw << "x" << row.ih;
    }
    // An image less than a point wide, which would scale to 0.4 x 16, is left out altogether.
    icon->setImage(blankImage(0.5, 20));
    EXPECT_TRUE(drawnByCell(*icon, ns::Rect(0, 0, 16, 16)).empty());
}

} // namespace
} // namespace ptuitest
