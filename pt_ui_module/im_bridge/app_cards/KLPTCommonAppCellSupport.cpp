/*
 * Small stateless helpers that the card cells use to pick fonts, colours and images, to paint, and
 * to work out the room left on a line. Painting a box goes to the current graphics context and
 * does nothing when there is none.
 */
#include "im_bridge/app_cards/KLPTCommonAppCellSupport.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

namespace kl_appcell {

ns::Ref<ns::Font> regularFont(double size)
{
    // The lookup gives null when the font is not available, hence the fallback at the same size.
    ns::Ref<ns::Font> font = ns::Font::withName("SFProText-Regular", size);
    return font ? font : ns::Font::systemFont(size);
}

ns::Ref<ns::Color> color(uint32_t rgb)
{
    return ns::Color::fromHex(rgb);
}

ns::Ref<ns::Image> resourceImage(const std::string& name)
{
    return KXBundleHelper::getImageByName(name);
}

void drawImage(const ns::Image& image, const ns::Rect& dest, const ns::Rect& source)
{
    // The true makes the image respect a flipped context; without it, images would appear upside
    // down in the message row's text view.
    image.drawInRect(dest, source, ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::High);
}

void paintRoundedRect(const ns::Rect& rect, double radius, const ns::Ref<ns::Color>& fill,
                      const ns::Ref<ns::Color>& stroke)
{
    ns::GraphicsContext* context = ns::GraphicsContext::current();
    if (!context)
        return;
    auto path = ns::BezierPath::withRoundedRect(rect, radius, radius);
    // The fill comes first, or it would cover the inner half of the border, which is centred on
    // the path.
    if (fill) {
        context->setFillColor(fill);
        context->fillPath(*path);
    }
    if (stroke) {
        path->setLineWidth(1);
        context->setStrokeColor(stroke);
        context->strokePath(*path);
    }
}

float roomLeft(const ns::Rect& proposedLineFragment, const ns::Point& glyphPosition, float unlimited)
{
    if (proposedLineFragment.size.width <= 0)
        return unlimited;
    // A fragment 300 wide with the glyph at x 120 leaves 180; a glyph past the end gives a
    // negative result.
    return float(proposedLineFragment.size.width) - float(glyphPosition.x);
}

} // namespace kl_appcell
