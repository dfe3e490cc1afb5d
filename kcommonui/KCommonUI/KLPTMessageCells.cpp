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

namespace {

void drawBox(const ns::Rect& frame, bool selected, uint32_t stroke = 0xEDEDF4)
{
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
    image.drawInRect(dest, {}, ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::High);
}

} // namespace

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
    std::u16string out = ns::str::toUtf16(joinedValues(titleArray, " "));
    if (body && body->length() > 0) {
        if (!out.empty())
            out += u' ';
        for (char16_t c : body->utf16())
            out += (c == u'\u2029' || c == u'\u2028' || c == u'\n') ? u' ' : c;
    }
    while (!out.empty() && out.back() == u' ')
        out.pop_back();
    return ns::str::fromUtf16(out);
}

void KLPTAppIntegrationCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected());
    double x = frame.origin.x + 10;
    if (image()) {
        drawUpright(*image(), {x, frame.origin.y + 10, 32, 32});
        x += 42;
    }
    drawLine(joinedValues(titleArray, " "), {x, frame.origin.y + 8, frame.origin.x + frame.size.width - x - 10, 18},
             14, 0x232333, true);
    if (body)
        body->drawInRect({x, frame.origin.y + 30, frame.origin.x + frame.size.width - x - 10, frame.size.height - 36});
}

void KLPTFileCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected(), isHovered ? 0x0E71EB : 0xEDEDF4);
    drawLine(fileName, {frame.origin.x + 10, frame.origin.y + 8, frame.size.width - 20, 18}, 13, 0x232333);
    std::string info = KLPTSendFileCell::sizeText(realSize);
    if (status == 1 || status == 5 || status == 6 || status == 9)
        info = ns::str::formatv("%ld%% · %@", long(ratio), info);
    drawLine(info, {frame.origin.x + 10, frame.origin.y + 30, frame.size.width - 20, 16}, 11, 0x747487);
    if (status == 1 || status == 6) {
        const double width = (frame.size.width - 20) * double(std::min<int64_t>(100, std::max<int64_t>(0, ratio))) / 100;
        ns::Color::fromHex(0x0E71EB)->setFill();
        ns::BezierPath::fillRect({frame.origin.x + 10, frame.origin.y + frame.size.height - 6, width, 2});
    }
}

void KLPTMissCallCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected());
    if (image())
        drawUpright(*image(), {frame.origin.x + 10, frame.origin.y + 10, 20, 20});
    drawLine(message, {frame.origin.x + 38, frame.origin.y + 11, frame.size.width - 48, 18}, 13,
             isDeclined ? 0xE02828 : 0x232333);
}

void KLPTIMVoiceCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected());
    drawLine(ns::str::formatv("%ld\"", long(length)), {frame.origin.x + 10, frame.origin.y + 9, frame.size.width - 20, 18},
             13, 0x232333);
}

std::string KLPTURLPreviewCell::stringValue() const
{
    std::string out;
    for (const ns::Value& info : previewInfos) {
        if (!info.isDict())
            continue;
        for (const char* key : {"siteName", "title", "desc"}) {
            const std::string part = ns::valueFor(info.dictValue(), key).toString();
            if (part.empty())
                continue;
            if (!out.empty())
                out += "\n";
            out += part;
        }
    }
    return out;
}

void KLPTURLPreviewCell::drawWithFrame(const ns::Rect& frame) const
{
    drawBox(frame, isSelected());
    drawLine(stringValue(), ns::insetRect(frame, 10, 8), 12, 0x232333);
}
