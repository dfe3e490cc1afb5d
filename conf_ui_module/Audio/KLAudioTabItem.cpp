/*
 * Draws a tab button from its on or off state, without the standard button look. drawRect paints
 * the background first, then places the title, and finally puts the image relative to where the
 * title landed, so the order of these steps matters. The state selects the fill, the font weight,
 * the title colour and the image.
 */
#include "Audio/KLAudioTabItem.h"

#include "KCommonUI/KLUtil.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <algorithm>

namespace {

constexpr double kTabItemImageGap = 7;
constexpr double kTabItemFontSize = 14;
constexpr double kTabItemNotchWidth = 15;
constexpr double kTabItemNotchDepth = 7;

} // namespace

KLAudioTabItem::KLAudioTabItem(ns::Rect frame) : ns::Button(frame)
{
    // This button type keeps its state after a click, and isOn reads that state each time the tab
    // is drawn.
    setButtonType(ns::ButtonType::PushOnPushOff);
}

KLAudioTabItem::~KLAudioTabItem() = default;

bool KLAudioTabItem::isOn() const
{
    return state() == ns::ControlStateValue::On;
}

void KLAudioTabItem::drawBackground() const
{
    const ns::Rect b = bounds();
    const double w = b.size.width;
    const double maxY = b.origin.y + b.size.height;
    if (!isOn()) {
        KLHexColor(0xF8F8F8, 0x252429)->setFill();
        ns::BezierPath::fillRect(b);
        klLineColor()->setStroke();
        ns::BezierPath::strokeRect(b);
        ns::BezierPath::strokeLine(ns::Point(0, maxY - 1), ns::Point(w, maxY - 1));
        return;
    }
    // The notch points at the page under the strip.
    auto path = ns::BezierPath::create();
    // The notch is cut into the bottom edge, which lies at maxY in flipped coordinates and at 0
    // otherwise, hence two outlines. With a width of 120 and a flipped maxY of 40, it runs from
    // (67.5, 40) up to (60, 33) and back down to (52.5, 40).
    if (isFlipped()) {
        path->moveTo(ns::Point(0, 0));
        path->lineTo(ns::Point(w, 0));
        path->lineTo(ns::Point(w, maxY));
        path->lineTo(ns::Point((w + kTabItemNotchWidth) / 2, maxY));
        path->lineTo(ns::Point(w / 2, maxY - kTabItemNotchDepth));
        path->lineTo(ns::Point((w - kTabItemNotchWidth) / 2, maxY));
        path->lineTo(ns::Point(0, maxY));
    } else {
        path->moveTo(ns::Point(0, 0));
        path->lineTo(ns::Point((w - kTabItemNotchWidth) / 2, 0));
        path->lineTo(ns::Point(w / 2, kTabItemNotchDepth));
        path->lineTo(ns::Point((w + kTabItemNotchWidth) / 2, 0));
        path->lineTo(ns::Point(w, 0));
        path->lineTo(ns::Point(w, maxY));
        path->lineTo(ns::Point(0, maxY));
    }
    path->closePath();
    ns::Color::fromRGB255(0x0E, 0x71, 0xEB)->setFill();
    path->fill();
}

void KLAudioTabItem::drawRect(ns::Rect)
{
    drawBackground();
    const ns::Rect b = bounds();
    const bool on = isOn();
    // A selected tab without an alternate image falls back to the normal one, and the result may
    // be null.
    const ns::Ref<ns::Image> shown = on && alternateImage() ? alternateImage() : image();
    // The width reserved for the image and its gap; zero without an image, so the title is then
    // centred alone.
    const double slot = shown ? shown->size().width + kTabItemImageGap : 0;
    double titleX = 0;
    if (!title().empty()) {
        auto paragraph = ns::ParagraphStyle::defaultStyle();
        paragraph->alignment = ns::TextAlignment::Center;
        paragraph->lineBreakMode = ns::LineBreakMode::TruncatingMiddle;
        const ns::Ref<ns::Color> color = on ? ns::Color::white() : KLHexColor(0x2E2F32, 0x9696A2);
        const ns::Ref<ns::Font> font =
            on ? ns::Font::boldSystemFont(kTabItemFontSize) : ns::Font::systemFont(kTabItemFontSize);
        auto text = ns::AttributedString::create(title(), ns::Dict{{ns::FontAttributeName, ns::Value(font)},
                                                                   {ns::ForegroundColorAttributeName, ns::Value(color)},
                                                                   {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}});
        const ns::Size size = text->size();
        double width = size.width;
        // Centres image and title as one group. In a tab 200 wide, a 20-wide image gives a slot of
        // 27; a title of 80 starts at 73.5 and the image at 46.5, leaving 46.5 free on both sides.
        if (width <= b.size.width - slot) {
            titleX = slot / 2 + (b.size.width - width) / 2;
        } else {
            // A title that is too long takes all the room after the slot, and the paragraph style
            // cuts it in the middle. With the same tab and image, a title of 190 starts at 27 and
            // gets 173.
            titleX = slot;
            width = b.size.width - slot;
        }
        text->drawInRect(ns::Rect(titleX, (b.size.height - size.height) / 2, width, size.height));
    }
    if (!shown)
        return;
    const ns::Size imageSize = shown->size();
    // The image goes one gap to the left of the title, never before the left edge. Without a title
    // it sits at 0 and is not centred.
    const double imageX = title().empty() ? 0 : std::max(0.0, titleX - (imageSize.width + kTabItemImageGap));
    shown->drawInRect(ns::Rect(imageX, (b.size.height - imageSize.height) / 2, imageSize.width, imageSize.height),
                      ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
}
