/*
 * Measures and draws the attachments inside message search hits so that they fit the search
 * column. For the snippet and the app-integration card, text layout calls
 * cellFrameForTextContainer, which takes its width from searchColumnWidth, measures the text at
 * that width and keeps the result in mutable members. cellSize answers from those members and
 * falls back to the base class while no width is stored. The file card has a fixed height instead
 * and paints itself, and the app card class supplies paragraph indents and spacing only.
 */
#include "search/KLSearchCells.h"

#include "im_bridge/app_cards/KLCommonAppItems.h"

#include "KCommonUI/KLPTSendFileCell.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/TextContainer.h"
#include "ns/View.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <cmath>

namespace {

// Splits 0xRRGGBB into opaque components: 0x747487 gives 116/255, 116/255 and 135/255.
ns::Ref<ns::Color> hexCalibrated(uint32_t rgb)
{
    return ns::Color::calibratedRGB(double((rgb >> 16) & 0xFF) / 255, double((rgb >> 8) & 0xFF) / 255,
                                    double(rgb & 0xFF) / 255, 1);
}

ns::Dict cardTextAttributes(ns::Ref<ns::Font> font, uint32_t colour)
{
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    return ns::Dict{{ns::FontAttributeName, ns::Value(std::move(font))},
                    {ns::ForegroundColorAttributeName, ns::Value(hexCalibrated(colour))},
                    {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}};
}

// The zero height in the bounding size leaves the text free to wrap downwards, and rounding up
// keeps the last line from being cut. Null or empty text and widths of 0 or less give 0, so
// callers can subtract their margins without checking the result.
float textHeightAtWidth(const ns::AttributedString* text, float width)
{
    if (!text || text->length() == 0 || width <= 0)
        return 0;
    return float(std::ceil(text->boundingRect({width, 0}, ns::StringDrawingUsesLineFragmentOrigin).size.height));
}

} // namespace

float searchColumnWidth(const ns::TextContainer* container)
{
    if (!container)
        return 0;
    // A container 500 wide with a padding of 5 gives 500 - 5 - 44 = 451; one narrower than padding
    // and indent together gives 0.
    const float width = float(container->containerSize().width) - float(container->lineFragmentPadding()) -
                        float(kSearchColumnIndent);
    return std::max(0.0f, width);
}

// --- File card ----------------------------------------------------------------------------------

std::string KLSearchFileCell::formattedSizeString() const
{
    return KLPTSendFileCell::sizeText(realSize);
}

std::string KLSearchFileCell::displayName() const
{
    if (!fileName.empty())
        return fileName;
    // "/a/b.txt" gives "b.txt"; a path without a slash is returned whole.
    const size_t slash = filePath.find_last_of('/');
    return slash == std::string::npos ? filePath : filePath.substr(slash + 1);
}

void KLSearchFileCell::drawWithFrame(const ns::Rect& frame, ns::View* controlView, size_t /*characterIndex*/) const
{
    const double x = frame.origin.x;
    const double y = frame.origin.y;
    // At x 44 in a view 280 wide, a 260 wide card would end at 304, so it becomes 280 - 88 = 192
    // and ends at 236, leaving 44 on both sides.
    double w = frame.size.width;
    if (controlView && x + w > controlView->bounds().size.width)
        w = std::max(0.0, controlView->bounds().size.width - 2 * x);
    // The card offers no transfer action: those areas stay empty, and the
    // card is 70 high whatever its line gave it.
    self().setCellFrame({x, y, w, frame.size.height});
    const double h = kCardHeight;

    // The lookup runs only while no image is set, so later draws reuse the icon. The path is
    // preferred over the bare name.
    if (!image()) {
        ns::Workspace& workspace = ns::Workspace::shared();
        if (!filePath.empty())
            self().setImage(workspace.iconForFile(filePath));
        else if (!fileName.empty()) {
            // Only the part after the last dot counts: "a.tar.gz" asks for "gz".
            const size_t dot = fileName.find_last_of('.');
            self().setImage(workspace.iconForFileType(dot == std::string::npos ? std::string() : fileName.substr(dot + 1)));
        }
    }

    // The 1 point stroke is centred on the path and reaches half a point outwards, so the inset
    // keeps it inside the frame.
    auto card = ns::BezierPath::withRoundedRect(ns::insetRect(ns::Rect{x, y, w, h}, 1.0, 1.0), 12, 12);
    card->setLineWidth(1);
    ns::Color::white()->setFill();
    card->fill();
    hexCalibrated(kStrokeHex)->setStroke();
    card->stroke();

    const ns::Ref<ns::Image>& icon = image();
    if ((filePath.empty() && fileName.empty()) || !icon)
        return;
    const ns::Size iconSize = icon->size();
    // The icon is centred in the 70 points, and the name and size lines hang from its top edge: a
    // 32 high icon starts 19 down, the name beside it and the size 18 lower.
    const double top = y + (h - iconSize.height) / 2;
    icon->drawInRect({x + 21, top, iconSize.width, iconSize.height}, {}, ns::CompositingOperation::SourceOver, 1.0,
                     true, ns::ImageInterpolation::High);

    // The 54 is 32 before the name and 22 after it: with a 32 wide icon on a 260 wide card the
    // name starts at 64, is 174 wide and ends at 238.
    const ns::Rect nameRect{x + iconSize.width + 32, top, std::max(0.0, w - iconSize.width - 54), 18};
    ns::AttributedString(displayName(), cardTextAttributes(ns::Font::boldSystemFont(13), kNameHex)).drawInRect(nameRect);

    const ns::AttributedString size(formattedSizeString(), cardTextAttributes(ns::Font::systemFont(13), kSizeHex));
    // Never past the card's right edge less 15 points (6 of slack).
    const double room = std::floor(x + w - 15 - nameRect.origin.x);
    const double width = std::min(size.size().width, room) + 6;
    // Room turns negative on a very narrow card: w 60 with a 32 wide icon gives 60 - 15 - 64 =
    // -19, and -13 with the slack, hence the floor at 0.
    size.drawInRect({nameRect.origin.x, nameRect.origin.y + 18, std::max(0.0, width), 18});
}

// --- Code snippet -------------------------------------------------------------------------------

float KLSearchCodeSnipeCell::stringHeightForFixedWidth(float width) const
{
    // The preview shows its first lines only.
    const float preview = float(double(kPreviewLines) * kLineHeight);
    // Missing content or a width of 20 or less measures as 0, and longer text is capped at the
    // preview height.
    return std::min(textHeightAtWidth(content().get(), width - 20), preview);
}

float KLSearchCodeSnipeCell::downloadStringHeightForFixedWidth(float /*width*/) const
{
    return needShowDownloadUI() ? float(kDownloadHeight) : 0.0f;
}

ns::Rect KLSearchCodeSnipeCell::cellFrameForTextContainer(const ns::TextContainer* container, ns::Rect /*proposed*/,
                                                          ns::Point /*glyphPosition*/, size_t /*characterIndex*/) const
{
    // Text drawn without its container (the view's drawing lays it out
    // again) keeps the column the cell was last laid out in.
    if (container || width_ <= 0)
        width_ = searchColumnWidth(container);
    // Returns before cellHeight_ is written, so cachedHeight keeps the last expanded measurement
    // while the snippet is collapsed.
    if (isCollapsed)
        return {0, 0, width_, 20};
    // Text 60 high gives 60 + 46 = 106; a download line adds its own height and a gap of 6.
    float height = std::max(0.0f, stringHeightForFixedWidth(width_)) + 20 + 26;
    if (const float download = downloadStringHeightForFixedWidth(width_); download > 1)
        height += download + 6;
    cellHeight_ = height;
    return {0, 0, width_, cellHeight_};
}

// Collapsing takes effect here at once, but the expanded height is whatever was last measured. A
// cell laid out only while collapsed therefore needs another cellFrameForTextContainer call after
// it is expanded.
ns::Size KLSearchCodeSnipeCell::cellSize() const
{
    if (width_ <= 0)
        return KLPTCodeSnippetCell::cellSize();
    return {width_, isCollapsed ? 20.0 : double(cellHeight_)};
}

// --- App integration card -----------------------------------------------------------------------

float KLSearchAppIntegrationCell::stringHeightForFixedWidth(float width) const
{
    // The body starts under the title, beside the picture when there is one.
    return textHeightAtWidth(body.get(), width - 62);
}

ns::Rect KLSearchAppIntegrationCell::cellFrameForTextContainer(const ns::TextContainer* container,
                                                               ns::Rect /*proposed*/, ns::Point /*glyphPosition*/,
                                                               size_t /*characterIndex*/) const
{
    // Text drawn without its container keeps the size last laid out.
    if (!container && size_.width > 0)
        return {0, 0, size_.width, size_.height};
    // With neither a container nor an earlier size the width is 0 and the body measures 0, so the
    // height is just 31, plus 42 with a button. The stored width stays 0, so the next call
    // measures again.
    const float width = searchColumnWidth(container);
    float height = std::max(0.0f, stringHeightForFixedWidth(width)) + 31;
    if (hasActionButton())
        height += float(kActionButtonHeight);
    size_ = {width, height};
    return {0, 0, size_.width, size_.height};
}

ns::Size KLSearchAppIntegrationCell::cellSize() const
{
    // A width of 0 marks a card not yet measured, whatever height is stored beside it.
    return size_.width > 0 ? size_ : KLPTAppIntegrationCell::cellSize();
}

// --- App card styles ----------------------------------------------------------------------------

ns::Ref<ns::ParagraphStyle> KLSearchAppData::paragraphStyleForType(unsigned type, bool isFirstItem) const
{
    // Each case sets only what differs from the default style. The first item gets a larger space
    // before it than later ones of its type, and often loses the other spacing.
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Natural;
    // Sets both indents alike so that wrapped lines align with the first one.
    auto indent = [&](double points) {
        style->firstLineHeadIndent = points;
        style->headIndent = points;
    };
    switch (type) {
    case KLCommonAppItemType::kHead:
        indent(isFirstItem ? 0 : kSearchColumnIndent);
        style->paragraphSpacingBefore = isFirstItem ? 16 : 4;
        if (!isFirstItem)
            style->paragraphSpacing = 4;
        break;
    case KLCommonAppItemType::kSubHead:
        indent(isFirstItem ? 0 : kSearchColumnIndent);
        // A later subhead sits 3 below the head when the card has one, and directly against the
        // preceding text otherwise.
        style->paragraphSpacingBefore = isFirstItem ? 16 : (head ? 3 : 0);
        break;
    // The name gets no indent from this case, and only a later one is cut with an ellipsis instead
    // of wrapping.
    case KLCommonAppItemType::kAttachmentName:
        if (isFirstItem)
            style->paragraphSpacingBefore = 16;
        else
            style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
        break;
    case KLCommonAppItemType::kField:
        indent(66);
        style->paragraphSpacingBefore = isFirstItem ? 11 : 4;
        break;
    case KLCommonAppItemType::kAttachment:
        indent(66);
        style->paragraphSpacingBefore = isFirstItem ? 16 : 3;
        if (!isFirstItem)
            style->paragraphSpacing = 4;
        break;
    case KLCommonAppItemType::kAttachmentsHeader:
        indent(66);
        style->paragraphSpacingBefore = isFirstItem ? 16 : 10;
        if (!isFirstItem)
            style->lineSpacing = 4;
        break;
    case KLCommonAppItemType::kSelect:
        indent(66);
        style->paragraphSpacingBefore = isFirstItem ? 16 : 6;
        break;
    // Unlisted types share the 66 indent, 22 further in than the column's 44, with the widest gap
    // between later items.
    default:
        indent(66);
        style->paragraphSpacingBefore = isFirstItem ? 16 : 12;
        break;
    }
    return style;
}
