// How the message cells draw: a rounded white box framed in the cell
// colour, the cell's picture or icon at the left, its text beside it.
#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KLPTSendFileCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/String.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws the frame shared by the message cells. A selected cell takes the selection colour whatever
// stroke the caller passes, so a hover colour gives way to selection.
void drawBox(const ns::Rect& frame, bool selected, uint32_t stroke = 0xEDEDF4)
{
    // The half-point inset centres a one-point stroke inside the frame, so the border is not
    // clipped at the cell's edge and shows at full strength.
    auto path = ns::BezierPath::withRoundedRect(ns::insetRect(frame, 0.5, 0.5), 6, 6);
    ns::Color::white()->setFill();
    path->fill();
    ns::Color::fromHex(selected ? KLPTBaseTextAttachmentCell::kSelectedFrameHex : stroke)->setStroke();
    path->stroke();
}

void drawLine(const std::string& text, const ns::Rect& rect, double size, uint32_t colour, bool bold = false)
{
    if (text.empty())
        return;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(bold ? ns::Font::boldSystemFont(size) : ns::Font::systemFont(size));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(colour));
    ns::AttributedString(text, attributes).drawInRect(rect);
}

// Joins the non-empty "value" strings of the dictionary entries. Entries that are no dictionary
// count as empty, and the separator goes in just between kept values: "A", "", "B" with a space
// gives "A B", not two spaces.
std::string joinedValues(const ns::Array& items, const char* separator)
{
    std::string out;
    for (const ns::Value& item : items) {
        const std::string value = item.isDict() ? ns::valueFor(item.dictValue(), "value").toString() : std::string();
        if (value.empty())
            continue;
        if (!out.empty())
            out += separator;
        out += value;
    }
    return out;
}

// Upright in the flipped message text.
void drawUpright(const ns::Image& image, const ns::Rect& dest)
{
    // The empty source rectangle stands for the whole picture, and the true flag makes the drawing
    // respect a flipped context.
    image.drawInRect(dest, {}, ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::High);
}

} // namespace

// A loaded picture wins over any file status. The note is drawn just when there is none, and
// status 8 alone selects the failure text.
void KLPTIMImageCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected());
    if (image()) {
        drawUpright(*image(), ns::insetRect(frame, 2, 2));
        return;
    }
    const std::string note = fileStatus == 8 ? KXBundleHelper::localizedString("Failed to receive file")
                                             : KXBundleHelper::localizedString("[Image]");
    drawLine(note, {frame.origin.x + 10, frame.origin.y + frame.size.height / 2 - 9, frame.size.width - 20, 18}, 12,
             0x747487);
}

// On one line: paragraph and line separators read as spaces.
std::string KLPTAppIntegrationCell::stringValue() const
{
    // The text is handled in UTF-16 because both separators are a single unit there. Characters
    // outside the basic plane pass through as their two units in order and convert back intact.
    std::u16string out = ns::str::toUtf16(joinedValues(titleArray, " "));
    if (body && body->length() > 0) {
        if (!out.empty())
            out += u' ';
        for (char16_t c : body->utf16())
            out += (c == u'\u2029' || c == u'\u2028' || c == u'\n') ? u' ' : c;
    }
    // Runs after the replacement so that trailing line breaks, by now spaces, go too: title
    // "Build" and body "done\n" read as "Build done".
    while (!out.empty() && out.back() == u' ')
        out.pop_back();
    return ns::str::fromUtf16(out);
}

// Adds the row for the buttons under the base size. firstActionRect() counts up from the bottom of
// this size, so the row has to be included on the same condition here as there.
ns::Size KLPTAppIntegrationCell::cellSize() const
{
    ns::Size size = KLPTBaseTextAttachmentCell::cellSize();
    if (!firstActionTitle().empty())
        size.height += kActionRowHeight;
    return size;
}

// An empty result hides the whole action row. The other methods all ask this one, so a first
// action without a string title also takes away the "More" button, however many actions follow.
std::string KLPTAppIntegrationCell::firstActionTitle() const
{
    if (actionArray.empty() || !actionArray[0].isDict())
        return {};
    const ns::Value& title = ns::valueFor(actionArray[0].dictValue(), "title");
    return title.isString() ? title.stringValue() : std::string();
}

namespace {

constexpr double kIntegrationButtonHeight = 24;
constexpr double kIntegrationButtonGap = 8;

double integrationButtonWidth(const std::string& title)
{
    // Measured in the 13-point system font that the button's title is drawn with. The 24 added is
    // the 12-point margin on each side that the drawing leaves, so the two must change together.
    const ns::AttributedString text(title, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}});
    return std::ceil(text.size().width) + 24;
}

} // namespace

// Cell coordinates, and an empty rectangle when there is no button. Drawing, accessible areas and
// clicks all take the place from here, so they agree.
ns::Rect KLPTAppIntegrationCell::firstActionRect() const
{
    const std::string title = firstActionTitle();
    if (title.empty())
        return {};
    const ns::Size size = cellSize();
    // Leaves 10 points at each side and, with two or more actions, 78 more for the gap and the
    // "More" button. A 300-point cell gives a long title 280 points alone and 202 beside "More".
    const double room = size.width - 20 - (actionArray.size() > 1 ? kIntegrationButtonGap + 70 : 0);
    // The inner maximum keeps a very narrow cell from producing a negative width.
    const double width = std::min(integrationButtonWidth(title), std::max(0.0, room));
    return {10, size.height - kActionRowHeight + 2, width, kIntegrationButtonHeight};
}

// Sits directly after the first button, so it moves with that title's width. Callers read a zero
// width as "no such button".
ns::Rect KLPTAppIntegrationCell::moreActionsRect() const
{
    if (actionArray.size() < 2 || firstActionTitle().empty())
        return {};
    const ns::Rect first = firstActionRect();
    const double width = integrationButtonWidth(KXBundleHelper::localizedString("More"));
    return {first.origin.x + first.size.width + kIntegrationButtonGap, first.origin.y, width, kIntegrationButtonHeight};
}

std::vector<ns::TextAttachmentCell::ActionArea> KLPTAppIntegrationCell::actionAreas() const
{
    std::vector<ActionArea> areas;
    if (const std::string title = firstActionTitle(); !title.empty())
        areas.push_back({title, firstActionRect()});
    if (const ns::Rect more = moreActionsRect(); more.size.width > 0)
        areas.push_back({KXBundleHelper::localizedString("More"), more});
    return areas;
}

// The click comes in the host view's coordinates while the button rectangles are the cell's own,
// so the host has to supply the cell's frame. A view that is not such a host ignores the click.
void KLPTAppIntegrationCell::onMouseClickOnPoint(ns::Point point, ns::View* controlView)
{
    auto* host = dynamic_cast<KLPTAppIntegrationCellHost*>(controlView);
    if (!host)
        return;
    const ns::Rect frame = host->frameOfAppIntegrationCell(this);
    // With the cell at (50, 200), a click at (65, 290) becomes (15, 90) in the cell.
    const ns::Point local{point.x - frame.origin.x, point.y - frame.origin.y};
    if (ns::pointInRect(local, moreActionsRect())) {
        host->showAddonMenuInCell(this);
        return;
    }
    if (!ns::pointInRect(local, firstActionRect()))
        return;
    // A hit on the first button implies a non-empty title, and firstActionTitle() returns one only
    // after checking that the first entry exists and is a dictionary. That is why neither is
    // checked again here.
    const ns::Value& command = ns::valueFor(actionArray[0].dictValue(), "action");
    // An action without a command string is drawn and can be clicked, but sends nothing. The jid
    // travels along with the command.
    if (command.isString() && !command.stringValue().empty())
        host->sendAddonActionWithInfo(ns::Dict{{"string", command}, {"jid", ns::Value(jid)}});
}

void KLPTAppIntegrationCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected());
    const bool hasActions = !firstActionTitle().empty();
    // The body gets what remains above the action row. It starts 30 points down and is 36 shorter
    // than this height, which leaves 6 points free below it.
    const double bodyHeight = frame.size.height - (hasActions ? kActionRowHeight : 0);
    double x = frame.origin.x + 10;
    if (image()) {
        drawUpright(*image(), {x, frame.origin.y + 10, 32, 32});
        // 32 points of icon and a 10-point gap. The text widths below are computed from x, so they
        // shrink with it: in a 300-point frame at 0 they are 280 without an icon and 238 with one.
        x += 42;
    }
    drawLine(joinedValues(titleArray, " "), {x, frame.origin.y + 8, frame.origin.x + frame.size.width - x - 10, 18},
             14, 0x232333, true);
    if (body)
        body->drawInRect({x, frame.origin.y + 30, frame.origin.x + frame.size.width - x - 10, bodyHeight - 36});
    if (!hasActions)
        return;
    // Takes a rectangle in cell coordinates and moves it by the frame's origin, so a button is
    // painted exactly where the click test looks for it.
    auto button = [&](const ns::Rect& local, const std::string& title) {
        const ns::Rect r{frame.origin.x + local.origin.x, frame.origin.y + local.origin.y, local.size.width,
                         local.size.height};
        auto path = ns::BezierPath::withRoundedRect(ns::insetRect(r, 0.5, 0.5), 6, 6);
        ns::Color::white()->setFill();
        path->fill();
        ns::Color::fromHex(0xBABACC)->setStroke();
        path->stroke();
        drawLine(title, {r.origin.x + 12, r.origin.y + 3, r.size.width - 24, 18}, 13, 0x232333);
    };
    button(firstActionRect(), firstActionTitle());
    if (const ns::Rect more = moreActionsRect(); more.size.width > 0)
        button(more, KXBundleHelper::localizedString("More"));
}

namespace {

// Where the file cell's action symbol sits: at the right, centred.
ns::Rect fileActionSlot(const ns::Size& size, int slot)
{
    // Slots count from the right edge in steps of 28, with 6 points between the 22-point symbols.
    // In a 200-point cell slot 0 starts at 172 and slot 1 at 144.
    return {size.width - 28.0 * (slot + 1), size.height / 2 - 11, 22, 22};
}

ns::Rect offsetRect(const ns::Rect& local, const ns::Rect& frame)
{
    // Turns a rectangle in cell coordinates into one for drawing. The action rectangles are
    // cell-local, and drawing them without this would place them relative to the view.
    return {frame.origin.x + local.origin.x, frame.origin.y + local.origin.y, local.size.width, local.size.height};
}

bool hasArea(const ns::Rect& rect)
{
    // The rectangle methods return an empty rectangle for a part that is absent, and this is the
    // test for it.
    return rect.size.width > 0 && rect.size.height > 0;
}

} // namespace

// Shares slot 0 with cancelSendActionRect(). The two never overlap because their status sets have
// no value in common, a rule to keep when a status is added to either.
ns::Rect KLPTFileCell::cancelDownloadActionRect() const
{
    const bool running = status == 1 || status == 5 || status == 6 || status == 9;
    return running ? fileActionSlot(cellSize(), 0) : ns::Rect{};
}

ns::Rect KLPTFileCell::cancelSendActionRect() const
{
    return status == 3 || status == 4 ? fileActionSlot(cellSize(), 0) : ns::Rect{};
}

// Appears for the same statuses as the send cancel and takes the next slot to its left, so both
// symbols show side by side.
ns::Rect KLPTFileCell::retryActionRect() const
{
    return status == 3 || status == 4 ? fileActionSlot(cellSize(), 1) : ns::Rect{};
}

ns::Rect KLPTFileCell::fileNameRect() const
{
    if (fileName.empty())
        return {};
    // Covers the text itself, not the full line, so a click beside a short name misses. The limit
    // takes 20 points of margin and 60 for the two symbol slots, the same 80 that the drawn line
    // leaves out.
    const double width = std::min(cellSize().width - 20 - 60,
                                  ns::AttributedString(fileName, ns::Dict{{ns::FontAttributeName,
                                                                           ns::Value(ns::Font::systemFont(13))}})
                                          .size()
                                          .width);
    return {10, 8, std::max(0.0, width), 18};
}

// The areas follow the status. The download cancel is listed here although the cell does not paint
// it, so its rectangle still has to be right.
std::vector<ns::TextAttachmentCell::ActionArea> KLPTFileCell::actionAreas() const
{
    std::vector<ActionArea> areas;
    if (const ns::Rect rect = cancelDownloadActionRect(); hasArea(rect))
        areas.push_back({"Cancel", rect});
    if (const ns::Rect rect = cancelSendActionRect(); hasArea(rect))
        areas.push_back({"Delete", rect});
    if (const ns::Rect rect = retryActionRect(); hasArea(rect))
        areas.push_back({"Retry", rect});
    if (const ns::Rect rect = fileNameRect(); hasArea(rect))
        areas.push_back({"Name", rect});
    return areas;
}

void KLPTFileCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected(), isHovered ? 0x0E71EB : 0xEDEDF4);
    drawLine(fileName, {frame.origin.x + 10, frame.origin.y + 8, frame.size.width - 80, 18}, 13, 0x232333);
    std::string info = KLPTSendFileCell::sizeText(realSize);
    // The same statuses that offer the download cancel get the percentage in front of the size, as
    // in "45% · " and then the size.
    if (status == 1 || status == 5 || status == 6 || status == 9)
        info = ns::str::formatv("%ld%% · %@", long(ratio), info);
    drawLine(info, {frame.origin.x + 10, frame.origin.y + 30, frame.size.width - 80, 16}, 11, 0x747487);
    // Narrower than the test above: statuses 5 and 9 keep the percentage but get neither the bar
    // nor the moving mark.
    if (status == 1 || status == 6) {
        // The ratio is held to 0 to 100 so the bar cannot leave its track. In a 220-point frame
        // the track is 200 points, so 45 draws 90 and 150 draws the full 200.
        const double width = (frame.size.width - 20) * double(std::min<int64_t>(100, std::max<int64_t>(0, ratio))) / 100;
        ns::Color::fromHex(0x0E71EB)->setFill();
        ns::BezierPath::fillRect({frame.origin.x + 10, frame.origin.y + frame.size.height - 6, width, 2});
        // The spinner's mark goes round with the cell timer, after the progress text.
        const double angle = double(animatedCounter % 12) * 3.14159265358979 / 6;
        // Has to measure the finished info text in the 11-point font it was drawn with, or the
        // mark would land on the text or drift away from it.
        const double textWidth =
            ns::AttributedString(info, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(11))}}).size().width;
        const ns::Point centre{frame.origin.x + 10 + textWidth + 12, frame.origin.y + 38};
        // Angle 0 is the top, and with y growing downward the mark goes clockwise in twelve steps:
        // counter 3 is a quarter turn and puts it 4 points to the right. The -1 centres the
        // 2-point dot.
        ns::BezierPath::fillRect({centre.x + 4 * std::sin(angle) - 1, centre.y - 4 * std::cos(angle) - 1, 2, 2});
    }
    // A running or paused transfer's cancel is the row's own button, drawn there.
    if (const ns::Rect rect = cancelSendActionRect(); hasArea(rect))
        drawLine("\u00D7", offsetRect(rect, frame), 16, 0xE02828);
    if (const ns::Rect rect = retryActionRect(); hasArea(rect))
        drawLine("\u21BB", offsetRect(rect, frame), 16, 0x0E71EB);
}

// --- Animated images ----------------------------------------------------------------------------

void KLPTGiphyHeaderCell::updateTitle()
{
    // The cell draws this stored copy, so the call has to be repeated after the data changes.
    // Without data the title is empty.
    title_ = giphyData ? giphyData->giphyString() : std::string();
}

// A strip 22 points wide over the full height, larger than the triangle drawn in it, so it is
// easier to hit.
ns::Rect KLPTGiphyHeaderCell::collapseControlRect() const
{
    const ns::Size size = cellSize();
    return {size.width - 22, 0, 22, size.height};
}

// The point is compared with the control directly, so it must already be in the cell's
// coordinates. The cell does not change isCollapsed itself but leaves that to the target, and a
// view that is no such target ignores the click.
void KLPTGiphyHeaderCell::onMouseClickOnPoint(ns::Point point, ns::View* controlView)
{
    const ns::Rect control = collapseControlRect();
    const bool inside = point.x >= control.origin.x && point.x < control.origin.x + control.size.width &&
                        point.y >= control.origin.y && point.y < control.origin.y + control.size.height;
    if (!inside)
        return;
    if (auto* target = dynamic_cast<KLPTGiphyCollapseTarget*>(controlView))
        target->expandOrCollapseGiphyImg(this);
}

std::vector<ns::TextAttachmentCell::ActionArea> KLPTGiphyHeaderCell::actionAreas() const
{
    // The label names what a click will do, not the present state, so a collapsed header offers
    // "Expand".
    return {{isCollapsed ? "Expand" : "Collapse", collapseControlRect()}};
}

void KLPTGiphyHeaderCell::drawWithFrame(const ns::Rect& frame) const
{
    // The title ends 24 points from the right edge, 2 short of the collapse control.
    drawLine(title_, {frame.origin.x + 2, frame.origin.y + 2, frame.size.width - 26, 18}, 12, 0x747487, true);
    const ns::Rect control = offsetRect(collapseControlRect(), frame);
    drawLine(isCollapsed ? "\u25B8" : "\u25BE", {control.origin.x + 5, control.origin.y + 2, 16, 18}, 12, 0x747487);
}

void KLPTGiphyImageCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected());
    if (image())
        drawUpright(*image(), ns::insetRect(frame, 2, 2));
    // While it downloads a bar sweeps along the bottom.
    const bool loading = giphyData && giphyData->downloadStatus == 1;
    if (!loading)
        return;
    const double width = frame.size.width - 20;
    // The bar is a tenth of the track and moves in ten steps, so the last step ends at the right
    // margin. In a 220-point frame at 0, counter 13 is step 3 and puts a 20-point bar at x 70.
    const double x = frame.origin.x + 10 + double(animatedCounter % 10) * width / 10;
    ns::Color::fromHex(0x0E71EB)->setFill();
    ns::BezierPath::fillRect({x, frame.origin.y + frame.size.height - 6, width / 10, 2});
}

// Swaps the placeholder for the downloaded picture. When the data is gone or has no local path
// yet, it returns before changing anything, so the present cell and wrapper stay.
void KLPTGiphyImgAttachment::updateImage()
{
    // The weak reference is locked for the whole call, which also keeps the path reference taken
    // below valid.
    const ns::Ref<KLPTGiphyData> data = giphyData.lock();
    if (!data || data->imageLocalPath.empty())
        return;
    const std::string& path = data->imageLocalPath;
    auto wrapper = ns::make<KLPTFileWrapper>();
    wrapper->filePath = path;
    wrapper->setFilename(path);
    // The preferred name is the part after the last slash, "cat.gif" for "/tmp/a/cat.gif", and the
    // whole path when there is no slash.
    const size_t slash = path.find_last_of('/');
    wrapper->setPreferredFilename(slash == std::string::npos ? path : path.substr(slash + 1));
    // The picture is drawn by a cell of its own, fitted into the placeholder's size.
    // (No data on it: the data keeps this attachment.)
    auto cell = ns::make<KLPTGiphyImageCell>();
    // If the file does not load as an image the new cell is still installed, without a picture,
    // and draws as a bare box.
    if (ns::Ref<ns::Image> image = KXBundleHelper::getAvatarByPath(path)) {
        const ns::Size size = image->size();
        // Fits the picture into 200 by 150 with its proportions kept and never enlarges it: 400 by
        // 300 becomes 200 by 150, and 400 by 100 becomes 200 by 50. The inner maxima avoid
        // dividing by zero.
        const double scale = std::min({1.0, 200.0 / std::max(1.0, size.width), 150.0 / std::max(1.0, size.height)});
        // Rounding down could leave nothing of a very flat picture: 2000 by 4 scales to a height
        // of 0.4, which is raised to 1.
        cell->setCellSize({std::max(1.0, std::floor(size.width * scale)), std::max(1.0, std::floor(size.height * scale))});
        cell->initImageCell(image);
    }
    setAttachmentCell(cell);
    setFileWrapper(wrapper);
}

void KLPTMissCallCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected());
    if (image())
        drawUpright(*image(), {frame.origin.x + 10, frame.origin.y + 10, 20, 20});
    // The text starts at 38 with or without an icon: 10 of margin, 20 of icon and a gap of 8. That
    // keeps the lines of several such cells aligned.
    drawLine(message, {frame.origin.x + 38, frame.origin.y + 11, frame.size.width - 48, 18}, 13,
             isDeclined ? 0xE02828 : 0x232333);
}

void KLPTIMVoiceCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected());
    // The wave: three bars growing to the right, those of the frame shown
    // in blue while it plays, the others faint.
    const int64_t shown = shownWaveArcs();
    for (int64_t arc = 0; arc < 3; ++arc) {
        // The bars are 6, 11 and 16 points high, each centred on the cell's middle. With one arc
        // shown just the shortest is lit, and a lit bar is grey until the message has been
        // downloaded.
        const double height = 6 + 5 * double(arc);
        ns::Color::fromHex(arc < shown ? (isDownloaded ? 0x0E71EB : 0xBABACC) : 0xE4E4ED)->setFill();
        ns::BezierPath::fillRect({frame.origin.x + 12 + 6 * double(arc), frame.origin.y + frame.size.height / 2 - height / 2,
                                  3, height});
    }
    drawLine(ns::str::formatv("%ld\"", long(length)), {frame.origin.x + 38, frame.origin.y + 9, frame.size.width - 48, 18},
             13, 0x232333);
}

// --- Link previews -------------------------------------------------------------------------------

namespace {

constexpr double kPreviewPad = 10;
constexpr double kFaviconSide = 16;
constexpr double kSiteLine = 16;

// The flag is checked before the path, so a file still being written is not opened. Callers read
// null as "no picture" and give it no room in the layout.
ns::Ref<ns::Image> downloadedPicture(const ns::Dict& info, const char* pathKey, const char* flagKey)
{
    if (!ns::valueFor(info, flagKey).toBool())
        return nullptr;
    const std::string path = ns::valueFor(info, pathKey).toString();
    return path.empty() ? nullptr : ns::Image::fromFile(path);
}

ns::Ref<ns::AttributedString> previewText(const std::string& text, double size, uint32_t colour, bool bold)
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(bold ? ns::Font::boldSystemFont(size) : ns::Font::systemFont(size));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(colour));
    return ns::make<ns::AttributedString>(text, attributes);
}

// A wrapped text's height at a width, at most that many lines.
double wrappedHeight(const ns::AttributedString& text, double width, double size, int lines)
{
    // A height of 0 is how the layout and the drawing know that this text is absent.
    if (text.length() == 0)
        return 0;
    const double h = text.boundingRect({std::max(1.0, width), 0}, ns::StringDrawingUsesLineFragmentOrigin).size.height;
    // Caps the measured height at the given number of lines, using the line height of the regular
    // font, and rounds up so the last line is not cut by a fraction. Five lines of 16 points with
    // a limit of 2 give 32.
    return std::ceil(std::min(h, ns::Font::systemFont(size)->lineHeight() * lines));
}

// The largest rectangle of the picture's proportions centred in the box.
ns::Rect fitted(ns::Size picture, const ns::Rect& box)
{
    // A picture without a usable size would divide by zero below, so it takes the whole box.
    if (picture.width <= 0 || picture.height <= 0)
        return box;
    // The smaller ratio makes both sides fit, and small pictures are enlarged. In a box of 60 by
    // 60, one of 20 by 10 is scaled by 3 to 60 by 30, with 15 points free above and below.
    const double scale = std::min(box.size.width / picture.width, box.size.height / picture.height);
    const double w = picture.width * scale, h = picture.height * scale;
    return {box.origin.x + (box.size.width - w) / 2, box.origin.y + (box.size.height - h) / 2, w, h};
}

// The measurements of one preview at one width. The total height includes the padding above and
// below but not the dividing line between previews.
struct PreviewLayout {
    ns::Ref<ns::AttributedString> title;
    ns::Ref<ns::AttributedString> desc;
    double textWidth = 0;
    double titleHeight = 0;
    double descHeight = 0;
    double height = 0;
    bool siteLine = false;
};

// Both the height calculation and the drawing go through here, so they match as long as they pass
// the same width. Nothing is cached, and each call measures the texts again.
PreviewLayout layoutPreview(const KLPTURLPreviewCell::Preview& preview, double width)
{
    PreviewLayout out;
    // A picture takes its side and one more padding from the text column. At 300 points wide, a
    // preview without a picture has 280 for its text.
    out.textWidth = width - 2 * kPreviewPad - (preview.picture ? KLPTURLPreviewCell::kPictureSide + kPreviewPad : 0);
    out.siteLine = preview.favicon || !preview.siteName.empty();
    out.title = previewText(preview.title, 13, 0x232333, true);
    out.desc = previewText(preview.desc, 12, 0x747487, false);
    out.titleHeight = wrappedHeight(*out.title, out.textWidth, 13, 2);
    out.descHeight = wrappedHeight(*out.desc, out.textWidth, 12, 3);
    double text = (out.siteLine ? kSiteLine + 4 : 0) + out.titleHeight + out.descHeight;
    // The 2-point gap exists just between a title and a description. A site line, a 16-point title
    // and a 30-point description make 20 + 16 + 2 + 30 = 68, or 88 with the padding unless a
    // picture is taller.
    if (out.titleHeight > 0 && out.descHeight > 0)
        text += 2;
    out.height = std::max(text, preview.picture ? KLPTURLPreviewCell::kPictureSide : 0.0) + 2 * kPreviewPad;
    return out;
}

} // namespace

// Rebuilds the previews from scratch and loads their pictures here, not while drawing. A picture
// whose download finishes later therefore appears only once the infos are set again.
void KLPTURLPreviewCell::setPreviewInfos(ns::Array infos)
{
    previewInfos_ = std::move(infos);
    previews_.clear();
    for (const ns::Value& entry : previewInfos_) {
        if (!entry.isDict())
            continue;
        const ns::Dict& info = entry.dictValue();
        // The values are assigned by position, so their order has to follow the order of the
        // members of Preview.
        Preview preview{ns::valueFor(info, "siteName").toString(), ns::valueFor(info, "title").toString(),
                        ns::valueFor(info, "desc").toString(),
                        downloadedPicture(info, "faviconPath", "isFaviconDownloaded"),
                        downloadedPicture(info, "imagePath", "isImageDownloaded")};
        // A favicon alone does not make a preview: an entry with nothing else is dropped and takes
        // no room.
        if (preview.siteName.empty() && preview.title.empty() && preview.desc.empty() && !preview.picture)
            continue;
        previews_.push_back(std::move(preview));
    }
}

// Puts each non-empty part on a line of its own, with no empty line between two previews.
std::string KLPTURLPreviewCell::stringValue() const
{
    std::string out;
    for (const Preview& preview : previews_) {
        for (const std::string* part : {&preview.siteName, &preview.title, &preview.desc}) {
            if (part->empty())
                continue;
            if (!out.empty())
                out += "\n";
            out += *part;
        }
    }
    return out;
}

double KLPTURLPreviewCell::heightForWidth(double width) const
{
    double height = 0;
    for (const Preview& preview : previews_)
        height += layoutPreview(preview, width).height;
    // A thin line between two previews.
    if (previews_.size() > 1)
        height += double(previews_.size() - 1);
    // With no previews the cell still keeps its padding, 20 points in all, so its frame is not
    // empty.
    return std::max(height, 2 * kPreviewPad);
}

ns::Rect KLPTURLPreviewCell::cellFrameForTextContainer(const ns::TextContainer*, ns::Rect proposedLineFragment,
                                                       ns::Point glyphPosition, size_t) const
{
    // The cell fills what is left of the line after the glyph's position: 400 points with the
    // glyph at 5 leave 395. A line without a width falls back to the default.
    const double room = proposedLineFragment.size.width > 0 ? proposedLineFragment.size.width - glyphPosition.x
                                                            : kDefaultWidth;
    const double width = std::floor(std::max(room, 4 * kPreviewPad));
    // The height is computed for the rounded width that goes into the frame. drawWithFrame() lays
    // out again from the frame's width, so this keeps the two results equal.
    return ns::Rect(0, 0, width, heightForWidth(width));
}

void KLPTURLPreviewCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected());
    const double x = frame.origin.x + kPreviewPad;
    double y = frame.origin.y;
    for (size_t i = 0; i < previews_.size(); ++i) {
        const Preview& preview = previews_[i];
        const PreviewLayout layout = layoutPreview(preview, frame.size.width);
        if (i > 0) {
            ns::Color::fromHex(0xEDEDF4)->setFill();
            ns::BezierPath::fillRect({x, y, frame.size.width - 2 * kPreviewPad, 1});
            // Matches the one point per dividing line that heightForWidth() adds, so the last
            // preview ends at the bottom of the frame.
            y += 1;
        }
        // This cursor moves down through the texts while y stays at the preview's top, where the
        // picture still needs it.
        double line = y + kPreviewPad;
        if (layout.siteLine) {
            double siteX = x;
            if (preview.favicon) {
                drawUpright(*preview.favicon, {x, line, kFaviconSide, kFaviconSide});
                siteX += kFaviconSide + 6;
            }
            // The right edge stays that of the text column, so a favicon shortens the name's line
            // by 22 points rather than pushing it under the picture.
            drawLine(preview.siteName, {siteX, line, x + layout.textWidth - siteX, kSiteLine}, 12, 0x747487);
            line += kSiteLine + 4;
        }
        if (layout.titleHeight > 0) {
            layout.title->drawWithRect({x, line, layout.textWidth, layout.titleHeight},
                                       ns::StringDrawingUsesLineFragmentOrigin | ns::StringDrawingTruncatesLastVisibleLine);
            line += layout.titleHeight + (layout.descHeight > 0 ? 2 : 0);
        }
        if (layout.descHeight > 0)
            layout.desc->drawWithRect({x, line, layout.textWidth, layout.descHeight},
                                      ns::StringDrawingUsesLineFragmentOrigin | ns::StringDrawingTruncatesLastVisibleLine);
        if (preview.picture)
            drawUpright(*preview.picture, fitted(preview.picture->size(),
                                                 {frame.origin.x + frame.size.width - kPreviewPad - kPictureSide,
                                                  y + kPreviewPad, kPictureSide, kPictureSide}));
        // Advances by the measured height and not by the text cursor, because a picture can reach
        // further down than the text.
        y += layout.height;
    }
}

// --- Code snippets --------------------------------------------------------------------------------

namespace {

constexpr const char* kSnippetLoadingKey = "LN_CodeSnippet_Loading_95889";
constexpr const char* kSnippetFailedKey = "LN_CodeSnippet_LoadFailed_95889";
constexpr const char* kSnippetViewMoreKey = "LN_CodeSnippet_ViewMore_%ld_95889";
constexpr const char* kSnippetDownloadKey = "LN_CodeSnippet_DownloadEditor_95889";

// The right and bottom edges are excluded, so a point on the border between two stacked parts
// belongs to just the lower one. An absent part is never hit.
bool inRect(ns::Point point, const ns::Rect& rect)
{
    return hasArea(rect) && point.x >= rect.origin.x && point.x < rect.origin.x + rect.size.width &&
           point.y >= rect.origin.y && point.y < rect.origin.y + rect.size.height;
}

} // namespace

// Every status other than failed reads as loading. The drawing uses this same text.
std::string KLPTCodeSnippetPlaceholderCell::stringValue() const
{
    return KXBundleHelper::localizedString(fileStatus == kStatusFailed ? kSnippetFailedKey : kSnippetLoadingKey);
}

std::vector<ns::TextAttachmentCell::ActionArea> KLPTCodeSnippetPlaceholderCell::actionAreas() const
{
    // A failed one is a button as a whole: a click retries.
    if (fileStatus != kStatusFailed)
        return {};
    return {{"Retry", {}}};
}

void KLPTCodeSnippetPlaceholderCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected());
    const bool failed = fileStatus == kStatusFailed;
    drawLine(stringValue(), {frame.origin.x + 12, frame.origin.y + frame.size.height / 2 - 9, frame.size.width - 24, 18},
             12, failed ? 0xE02828 : 0x747487);
    if (failed)
        return;
    // While it loads a bar sweeps along the bottom.
    const double width = frame.size.width - 24;
    // The double remainder keeps the step between 0 and 9 for a negative counter as well: -3 gives
    // 7, and 13 gives 3.
    const double x = frame.origin.x + 12 + double(((animatedCounter % 10) + 10) % 10) * width / 10;
    ns::Color::fromHex(0x0E71EB)->setFill();
    ns::BezierPath::fillRect({x, frame.origin.y + frame.size.height - 8, width / 10, 2});
}

// Keeps the plain text next to the styled one. It is read from the member because the argument has
// been moved from by then, and null content clears both.
void KLPTCodeSnippetCell::initContent(ns::Ref<ns::AttributedString> content)
{
    content_ = std::move(content);
    snippetText_ = content_ ? content_->string() : std::string();
}

ns::Rect KLPTCodeSnippetCell::titleRect() const
{
    return {0, 0, kWidth, kTitleHeight};
}

// The height depends on the fixed number of preview lines and not on the content, so a short
// snippet takes the same room. The extra 10 points are the 5 above and below that the drawing
// leaves free.
ns::Rect KLPTCodeSnippetCell::previewRect() const
{
    if (isCollapsed)
        return {};
    return {0, kTitleHeight, kWidth, double(kPreviewLines) * kLineHeight + 10};
}

// Shown just while expanded and with a positive linesNumber, directly under the preview.
ns::Rect KLPTCodeSnippetCell::viewMoreRect() const
{
    if (isCollapsed || linesNumber <= 0)
        return {};
    const ns::Rect preview = previewRect();
    return {0, preview.origin.y + preview.size.height, kWidth, kViewMoreHeight};
}

ns::Rect KLPTCodeSnippetCell::downloadRect() const
{
    if (!needShowDownloadUI_)
        return {};
    // Attaches to the lowest part that is present. A collapsed cell has neither preview nor "view
    // more", so the row moves up to just under the title.
    const ns::Rect above = hasArea(viewMoreRect()) ? viewMoreRect() : hasArea(previewRect()) ? previewRect() : titleRect();
    return {0, above.origin.y + above.size.height, kWidth, kDownloadHeight};
}

// The parts are stacked without gaps and absent ones have no height, so this sum is also the
// bottom edge of the last part.
ns::Size KLPTCodeSnippetCell::cellSize() const
{
    double height = kTitleHeight;
    for (const ns::Rect& part : {previewRect(), viewMoreRect(), downloadRect()})
        height += part.size.height;
    return {kWidth, height};
}

// More than a test: a hit toggles the collapsed state. Call it once per click, with the point in
// cell coordinates. The other rectangles and cellSize() change with it, so the caller has to lay
// the cell out again afterwards.
bool KLPTCodeSnippetCell::isPointOnTitle(ns::Point point)
{
    if (!inRect(point, titleRect()))
        return false;
    isCollapsed = !isCollapsed;
    return true;
}

bool KLPTCodeSnippetCell::isPointOnDownload(ns::Point point) const
{
    return inRect(point, downloadRect());
}

bool KLPTCodeSnippetCell::isPointOnViewMore(ns::Point point) const
{
    return inRect(point, viewMoreRect());
}

std::string KLPTCodeSnippetCell::stringValue() const
{
    return fileName;
}

std::vector<ns::TextAttachmentCell::ActionArea> KLPTCodeSnippetCell::actionAreas() const
{
    std::vector<ActionArea> areas{{isCollapsed ? "Expand" : "Collapse", titleRect()}};
    if (hasArea(viewMoreRect()))
        areas.push_back({"View more", viewMoreRect()});
    if (hasArea(downloadRect()))
        areas.push_back({"Download", downloadRect()});
    return areas;
}

void KLPTCodeSnippetCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected());
    const ns::Rect title = offsetRect(titleRect(), frame);
    ns::Color::fromHex(0xF7F7FA)->setFill();
    // The one-point inset leaves the box's border visible around the title bar.
    ns::BezierPath::fillRect(ns::insetRect(title, 1, 1));
    const std::string heading = languageName_.empty() ? fileName : fileName + "  \u00B7  " + languageName_;
    drawLine(heading, {title.origin.x + 10, title.origin.y + 5, title.size.width - 40, 18}, 12, 0x232333, true);
    drawLine(isCollapsed ? "\u25B8" : "\u25BE", {title.origin.x + title.size.width - 22, title.origin.y + 5, 16, 18}, 12,
             0x747487);
    // Without content the preview area still takes its room but stays blank. Text that does not
    // fit is cut with an ellipsis on the last visible line.
    if (const ns::Rect preview = previewRect(); hasArea(preview) && content_) {
        const ns::Rect at = offsetRect(preview, frame);
        content_->drawWithRect({at.origin.x + 10, at.origin.y + 5, at.size.width - 20, at.size.height - 10},
                               ns::StringDrawingUsesLineFragmentOrigin | ns::StringDrawingTruncatesLastVisibleLine);
    }
    if (const ns::Rect more = viewMoreRect(); hasArea(more)) {
        const ns::Rect at = offsetRect(more, frame);
        // The localized text serves as the format string and receives one long, so a translation
        // has to keep a single matching placeholder.
        drawLine(ns::str::formatv(KXBundleHelper::localizedString(kSnippetViewMoreKey), long(linesNumber)),
                 {at.origin.x + 10, at.origin.y + 3, at.size.width - 20, 18}, 12, 0x0E71EB);
    }
    if (const ns::Rect download = downloadRect(); hasArea(download)) {
        const ns::Rect at = offsetRect(download, frame);
        ns::Color::fromHex(0xEDEDF4)->setFill();
        // The dividing line stops one point short at both ends so it does not paint over the box's
        // border.
        ns::BezierPath::fillRect({at.origin.x + 1, at.origin.y, at.size.width - 2, 1});
        drawLine(KXBundleHelper::localizedString(kSnippetDownloadKey), {at.origin.x + 10, at.origin.y + 5, at.size.width - 20, 18},
                 12, 0x0E71EB);
    }
}
