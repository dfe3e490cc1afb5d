/*
 * Draws a file in a chat as a rounded box with its name, an info line and, for a transfer, up to
 * three action boxes. The numeric status selects the info line and the titles of the first two
 * actions, while the more button follows its own flag. Drawing and actionAreas take those titles
 * and rects from the same methods, so what is seen and what is reported as clickable agree. Titles
 * and texts are rebuilt from the fields on each call, so a new status needs no other update here,
 * just a redraw.
 */
#include "KCommonUI/KLPTSendFileCell.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"

namespace {

ns::Value paragraph(ns::TextAlignment alignment, ns::LineBreakMode lineBreak)
{
    // The changes go to a copy, so the shared default style stays as it was.
    auto style = ns::ParagraphStyle::defaultStyle()->copy();
    style->alignment = alignment;
    style->lineBreakMode = lineBreak;
    return ns::Value(style);
}

// A long name keeps its start and its extension; a long status its start.
void drawFileBox(const ns::Rect& frame, const std::string& name, const std::string& info)
{
    // A stroke is centred on its path, so the half-unit inset keeps a line of width 1 inside the
    // frame.
    auto path = ns::BezierPath::withRoundedRect(ns::insetRect(frame, 0.5, 0.5), 6, 6);
    ns::Color::white()->setFill();
    path->fill();
    ns::Color::fromHex(0xEDEDF4)->setStroke();
    path->stroke();
    ns::Dict nameAttributes;
    nameAttributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(13));
    nameAttributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(0x232333));
    nameAttributes[ns::ParagraphStyleAttributeName] =
        paragraph(ns::TextAlignment::Left, ns::LineBreakMode::TruncatingMiddle);
    // In a 260 wide cell the text runs from x 10 to 150, which leaves a gap of 10 before the
    // action boxes at 160. Changing the action rects means changing the 120 here and in the info
    // line.
    ns::AttributedString(name, nameAttributes)
        .drawInRect({frame.origin.x + 10, frame.origin.y + 8, frame.size.width - 120, 18});
    ns::Dict infoAttributes;
    infoAttributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(11));
    infoAttributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(0x747487));
    infoAttributes[ns::ParagraphStyleAttributeName] =
        paragraph(ns::TextAlignment::Left, ns::LineBreakMode::TruncatingTail);
    ns::AttributedString(info, infoAttributes)
        .drawInRect({frame.origin.x + 10, frame.origin.y + 30, frame.size.width - 120, 16});
}

void drawAction(const ns::Rect& frame, const ns::Rect& area, const std::string& title)
{
    // An empty title means the status has no such action; actionAreas leaves the area out by the
    // same test.
    if (title.empty())
        return;
    // The area is relative to the cell, so it is moved by the frame's origin: with a frame at (50,
    // 100) the first action lands at (210, 108).
    const ns::Rect box(frame.origin.x + area.origin.x, frame.origin.y + area.origin.y, area.size.width,
                       area.size.height);
    auto path = ns::BezierPath::withRoundedRect(box, 4, 4);
    ns::Color::fromHex(0xF2F5FF)->setFill();
    path->fill();
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(10));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(0x0E71EB));
    attributes[ns::ParagraphStyleAttributeName] = paragraph(ns::TextAlignment::Center, ns::LineBreakMode::TruncatingTail);
    ns::AttributedString(title, attributes).drawInRect(ns::insetRect(box, 3, 2));
}

} // namespace

// Below 1 MB the size is rounded up to whole KB, so 1 byte reads "1 KB", 1536 bytes read "2 KB"
// and 0 stays "0 KB". From 1048576 bytes on it has one decimal: 1572864 reads "1.5 MB".
std::string KLPTSendFileCell::sizeText(uint64_t bytes)
{
    if (bytes < 1024 * 1024)
        return ns::str::formatv("%ld KB", long((bytes + 1023) / 1024));
    return ns::str::formatv("%.1f MB", double(bytes) / (1024.0 * 1024.0));
}

std::string KLPTSendFileCell::firstActionTitle() const
{
    switch (status_) {
    case 1:
    case 6:
        return KXBundleHelper::localizedString("Cancel");
    case 3:
    case 11:
        return KXBundleHelper::localizedString("Resend");
    case 7:
        return KXBundleHelper::localizedString("Open");
    case 8:
    case 10:
        return KXBundleHelper::localizedString("Download");
    // Status 9 ends up here, so it shows progress without a Cancel action.
    default:
        return {};
    }
}

std::string KLPTSendFileCell::nextActionTitle() const
{
    return status_ == 7 ? KXBundleHelper::localizedString("Show in Finder") : std::string();
}

std::string KLPTSendFileCell::statusText() const
{
    const std::string size = sizeText(realSize_);
    switch (status_) {
    case 1:
    case 6:
    case 9:
        // The speed is in bits, so it is divided by 8 before sizeText: 8388608 bits per second
        // read "1.0 MB/s". The doubled percent sign prints a single one.
        return ns::str::formatv("%d%% · %@ / %@ · %@/s", ratio_, sizeText(receivedSize_), size, sizeText(speed_ / 8));
    case 3:
        return KXBundleHelper::localizedString("Failed to send file");
    case 7:
        // The error counts just for status 7; other statuses ignore fileErrorID_.
        if (fileErrorID_ == kFileMissingError)
            return KXBundleHelper::localizedString("File moved or deleted");
        return size;
    case 8:
        return KXBundleHelper::localizedString("Failed to receive file");
    case 11:
        return KXBundleHelper::localizedString("Not sent");
    default:
        return size;
    }
}

void KLPTSendFileCell::drawWithFrame(const ns::Rect& frame) const
{
    drawFileBox(frame, fileName_, statusText());
    drawAction(frame, firstActionRect(), firstActionTitle());
    drawAction(frame, nextActionRect(), nextActionTitle());
    if (isShowMoreButton_)
        drawAction(frame, moreActionRect(), "...");
}

std::vector<ns::TextAttachmentCell::ActionArea> KLPTSendFileCell::actionAreas() const
{
    std::vector<ActionArea> areas;
    // The title is tested before it is moved into the list, and an area without one is not
    // reported at all.
    if (std::string title = firstActionTitle(); !title.empty())
        areas.push_back({std::move(title), firstActionRect()});
    if (std::string title = nextActionTitle(); !title.empty())
        areas.push_back({std::move(title), nextActionRect()});
    if (isShowMoreButton_)
        areas.push_back({KXBundleHelper::localizedString("More"), moreActionRect()});
    return areas;
}

void KLPTSendedFileCell::drawWithFrame(const ns::Rect& frame) const
{
    // The finished upload shares the box of the transfer cell but has the plain size as its info
    // line and no actions.
    drawFileBox(frame, fileName_, KLPTSendFileCell::sizeText(realSize_));
}
