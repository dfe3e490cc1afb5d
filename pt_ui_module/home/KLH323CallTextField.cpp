#include "home/KLH323CallTextField.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Font.h"

#include <cmath>

namespace {

// The height of a text as the cell lays it out, whole points up.
double h323TextHeight(const ns::Ref<ns::AttributedString>& text)
{
    return text ? std::ceil(text->size().height) : 0;
}

} // namespace

void KLH323CallTextFieldCell::setFont(ns::Ref<ns::Font> font)
{
    fontCleared_ = !font;
    KLTextFieldCell::setFont(std::move(font));
}

ns::Rect KLH323CallTextFieldCell::drawingRectForBounds(ns::Rect bounds) const
{
    ns::Rect rect = bounds;
    const auto* field = dynamic_cast<const KLTextField*>(controlView());
    if (field)
        rect = ns::insetRect(rect, field->paddingH(), 0);

    double h = 0;
    ns::Ref<ns::AttributedString> placeholder = placeholderAttributedString();
    if (!stringValue().empty()) {
        h = h323TextHeight(attributedStringValue());
    } else if (placeholder && placeholder->length() > 0) {
        h = h323TextHeight(placeholder);
    } else if (ns::Application::appKitVersionNumber() <= kLetterHeightKitVersion) {
        // Without a font the older kits measure 0 for both and keep the 2.
        h = hasFont() ? font()->xHeight() + font()->capHeight() + 2 : 2;
    } else if (hasFont()) {
        // Every glyph of the font fits between its descender and ascender.
        h = font()->ascender() - font()->descender();
    }

    const float offset = std::floor(static_cast<float>(rect.size.height - std::ceil(h)) * 0.5f);
    ns::Rect result(rect.origin.x, rect.origin.y + offset, rect.size.width, h);
    if (field)
        result.size.width -= field->paddingX();
    return result;
}

KLH323CallTextField::KLH323CallTextField(ns::Rect frame) : KLTextField(frame, ns::make<KLH323CallTextFieldCell>()) {}

KLH323CallTextFieldCell* KLH323CallTextField::h323Cell() const
{
    return dynamic_cast<KLH323CallTextFieldCell*>(cell());
}
