#include "home/KLInviteCalloutTextField.h"

#include "ns/Application.h"
#include "ns/Font.h"

#include <algorithm>
#include <cmath>

namespace {

// From this platform version on one line is as high as the font's
// bounding rectangle; before it, as its letters.
constexpr double kBoundingRectLineVersion = 1343;

} // namespace

ns::Rect KLInviteCalloutTextfieldCell::drawingRectForBounds(ns::Rect bounds) const
{
    ns::Rect rect = bounds;
    const auto* field = dynamic_cast<const KLTextField*>(controlView());
    if (field)
        rect = ns::insetRect(rect, field->paddingH(), 0);
    ns::Ref<ns::Font> textFont = font();
    if (!textFont)
        textFont = ns::Font::systemFont(ns::Font::systemFontSize());
    // Every glyph of the font fits between its descender and its ascender:
    // that is the height of its bounding rectangle.
    const double lineHeight = ns::Application::appKitVersionNumber() > kBoundingRectLineVersion
                                  ? textFont->ascender() - textFont->descender()
                                  : textFont->xHeight() + textFont->capHeight() + 2;
    const double h = static_cast<float>(lineHeight);
    ns::Rect result(rect.origin.x, std::floor((rect.size.height - h) / 2) + rect.origin.y, rect.size.width, h);
    if (field)
        result.size.width = std::max(0.0, result.size.width - field->paddingX());
    return result;
}

KLInviteCalloutTextField::KLInviteCalloutTextField(ns::Rect frame)
    : KLTextField(frame, ns::make<KLInviteCalloutTextfieldCell>())
{
}
