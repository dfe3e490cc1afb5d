/*
 * Draws a file attachment as a card inside text: an optional preview band, an icon and up to three
 * lines. setSize prepares a plain and a hover form of the size line, both with the attributes that
 * dict() builds on first use. cellFrameForTextContainer reserves the space; drawWithFrame then
 * paints into that frame, background first, and shifts icon and text down when drawPreview has
 * filled the band. copyString and actionAreas read the same stored strings.
 */
#include "im_bridge/app_cards/KLPTCommonAppFileCell.h"

#include "im_bridge/app_cards/KLPTCommonAppCellSupport.h"

#include "KCommonUI/KLBezierPath.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr char kFileCellDownloadHint[] = "LN_Click_Download_NewIM";
constexpr char kFileCellHoverBadge[] = "NewUI_normal_bg";
constexpr char kFileCellHoverArrow[] = "NewUI_downArrow";

} // namespace

// The unit is picked from the exact integer, but the division uses a float, which holds about
// seven digits. KB is cut, not rounded: 1536 gives 1.5 and shows 1 KB, while 1572864 shows 1.5 MB.
// Just below a limit the float can round up, so 1073741823 shows 1024.0 MB.
std::string KLPTCommonAppFileCell::formattedSizeStringWith(uint64_t n)
{
    const float bytes = float(n);
    if (n < 1024)
        return ns::str::formatv("%llu bytes", n);
    if (n < 1048576)
        return ns::str::formatv("%u KB", uint64_t(bytes / 1024.0f));
    if (n < 1073741824)
        return ns::str::formatv("%.1f MB", double(bytes / 1048576.0f));
    return ns::str::formatv("%.1f GB", double(bytes / 1073741824.0f));
}

const ns::Dict& KLPTCommonAppFileCell::dict() const
{
    // Built on the first call and kept, which is why the members are mutable; the returned
    // reference is good for as long as the cell lives.
    if (hasDict_)
        return dict_;
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Natural;
    style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    dict_ = ns::Dict{{ns::ParagraphStyleAttributeName, style},
                     {ns::ForegroundColorAttributeName, kl_appcell::color(0x747487)},
                     {ns::FontAttributeName, kl_appcell::regularFont(12)}};
    hasDict_ = true;
    return dict_;
}

void KLPTCommonAppFileCell::setSize(int64_t size)
{
    size_ = size;
    const std::string hint = KXBundleHelper::localizedString(kFileCellDownloadHint);
    // An unknown size leaves an empty line, which drawWithFrame and copyString skip by its length,
    // and a hover line that is the hint alone.
    if (size < 0) {
        sizeString_ = ns::make<ns::AttributedString>("", dict());
        hoverSizeString_ = ns::make<ns::AttributedString>(hint, dict());
        return;
    }
    const std::string text = formattedSizeStringWith(uint64_t(size));
    sizeString_ = ns::make<ns::AttributedString>(text, dict());
    hoverSizeString_ = ns::make<ns::AttributedString>(ns::str::formatv("%@ - %@", text, hint), dict());
}

ns::Ref<ns::AttributedString> KLPTCommonAppFileCell::hoverSizeString() const
{
    // setSize stores this line, so the code below serves a cell whose size was never set; it
    // builds a new string per call and stores nothing.
    if (hoverSizeString_)
        return hoverSizeString_;
    const std::string shown = sizeString_ ? sizeString_->string() : std::string();
    return ns::make<ns::AttributedString>(
        ns::str::formatv("%@ - %@", shown, KXBundleHelper::localizedString(kFileCellDownloadHint)), dict());
}

ns::Rect KLPTCommonAppFileCell::cellFrameForTextContainer(const ns::TextContainer*, ns::Rect proposedLineFragment,
                                                         ns::Point glyphPosition, size_t) const
{
    const float room = std::floor(kl_appcell::roomLeft(proposedLineFragment, glyphPosition, float(kMaxWidth)));
    const double width = std::clamp(double(room), 0.0, kMaxWidth);
    // 228 is the 66-point card plus the 162 points of kPreviewHeight, so these numbers have to
    // change together.
    return ns::Rect(0, 0, width, image_ ? 228 : 66);
}

// Needs an image with positive width and height, which drawWithFrame checks first, because the
// sizes are used as divisors.
void KLPTCommonAppFileCell::drawPreview(const ns::Rect& frame) const
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width;
    const double iw = image_->size().width, ih = image_->size().height;
    const double band = kPreviewHeight;
    ns::Rect dest(x, y, iw, ih);
    ns::Rect source(0, 0, iw, ih);
    if (w < iw && ih > band) {
        // Larger both ways: fill the band, cropped to its proportions about the centre.
        dest = ns::Rect(x, y, w, band);
        // A 640 x 480 picture in a 316 x 162 band: 1.33 is below 1.95, so the full width is kept
        // and about 328 points of height are taken, starting 76 in.
        if (iw / ih >= w / band)
            source = ns::Rect((iw - ih * w / band) / 2, 0, ih * w / band, ih);
        else
            source = ns::Rect(0, (ih - iw * band / w) / 2, iw, iw * band / w);
    } else {
        // No scaling here: a side that fits is centred and a longer one is cropped equally at both
        // ends. A 640 x 100 picture shows its middle 316 points, 31 points into the band.
        if (w >= iw) {
            dest.origin.x = x + (w - iw) / 2;
        } else {
            dest.size.width = w;
            source.origin.x = (iw - w) / 2;
            source.size.width = w;
        }
        if (ih <= band) {
            dest.origin.y = y + (band - ih) / 2;
        } else {
            dest.size.height = band;
            source.origin.y = (ih - band) / 2;
            source.size.height = band;
        }
    }
    ns::GraphicsContext* context = ns::GraphicsContext::current();
    if (!context)
        return;
    // Saved and restored around the clip, which would otherwise still apply to the icon and text
    // drawn after the band.
    context->saveGraphicsState();
    // Corner style 12: the two corners at the top of the flipped view, where
    // the band meets the card's rounded outline.
    context->clipToPath(*kl_path::bezierPathWithCornerSpecificallyRoundedRect(
        frame, kl_path::KLRectCorner::BottomLeft | kl_path::KLRectCorner::BottomRight, ns::Size(12, 12), true));
    kl_appcell::drawImage(*image_, dest, source);
    context->restoreGraphicsState();
}

void KLPTCommonAppFileCell::drawWithFrame(const ns::Rect& frame) const
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width;
    kl_appcell::paintRoundedRect(frame, 12, kl_appcell::color(0xFFFFFF), kl_appcell::color(0xE4E4ED));
    double u = 0;
    if (image_ && image_->size().width > 0 && image_->size().height > 0) {
        drawPreview(frame);
        u = kPreviewHeight;
    }
    if (iconImage)
        kl_appcell::drawImage(*iconImage, ns::Rect(x + 16, y + u + 18, 28, 32));
    if (isHover) {
        if (auto badge = kl_appcell::resourceImage(kFileCellHoverBadge)) {
            const ns::Size b = badge->size();
            // The badge's right edge lands at x + 48, 4 points past the icon's.
            const ns::Rect at(std::floor(x + 48 - b.width), std::floor(y + u + 38), b.width, b.height);
            kl_appcell::drawImage(*badge, at);
            if (auto arrow = kl_appcell::resourceImage(kFileCellHoverArrow)) {
                const ns::Size a = arrow->size();
                kl_appcell::drawImage(*arrow, ns::Rect(std::floor(at.origin.x + (b.width - a.width) / 2),
                                                       std::floor(at.origin.y + (b.height - a.height) / 2), a.width,
                                                       a.height));
            }
        }
    }
    std::vector<ns::Ref<ns::AttributedString>> lines;
    if (fileName && fileName->length() > 0)
        lines.push_back(fileName);
    if (fileDescription && fileDescription->length() > 0)
        lines.push_back(fileDescription);
    if ((sizeString_ && sizeString_->length() > 0) || isHover)
        lines.push_back(isHover ? hoverSizeString() : sizeString_);
    // The row is the number of lines minus one; the early return below keeps that index from
    // wrapping when there are none.
    static constexpr double kTops[3][3] = {{24, 0, 0}, {15, 35, 0}, {7, 24, 44}};
    const size_t n = lines.size();
    if (n == 0)
        return;
    const double width = n == 1 ? w - 70 : w - 68;
    for (size_t i = 0; i < n; ++i) {
        if (lines[i])
            lines[i]->drawWithRect(ns::Rect(x + 56, y + u + kTops[n - 1][i], width, 22),
                                   ns::StringDrawingUsesLineFragmentOrigin);
    }
}

std::string KLPTCommonAppFileCell::copyString() const
{
    std::string out;
    // Takes the plain size line even while hovered, so the download hint is not copied.
    for (const auto* line : {&fileName, &fileDescription, &sizeString_}) {
        if (!*line || (*line)->length() == 0)
            continue;
        out += (out.empty() ? "" : "\n") + (*line)->string();
    }
    return out;
}

std::vector<ns::TextAttachmentCell::ActionArea> KLPTCommonAppFileCell::actionAreas() const
{
    if (!fileName || fileName->length() == 0)
        return {};
    return {{fileName->string(), ns::Rect()}};
}
