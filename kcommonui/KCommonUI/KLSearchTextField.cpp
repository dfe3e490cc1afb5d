/*
 * Replaces a text field's drawing with its own frame and text, and reports each edit through the
 * field's action. Drawing depends on whether a field editor is present, so the start and end of
 * editing both ask for a redraw. The cell made in the constructor places the editor where drawRect
 * puts the resting text.
 */
#include "KCommonUI/KLSearchTextField.h"

#include "KCommonUI/KLSearchTextFieldCell.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/TextFieldCell.h"

// Looked up through KXBundleHelper when the field has no placeholder of its own.
const char* const KLSearchTextFieldPlaceholderKey = "LN_Setting_ChannelNotiSeachPlaceHolder_NewIM";

KLSearchTextField::KLSearchTextField(ns::Rect frame) : ns::TextField(frame)
{
    auto cell = ns::make<KLSearchTextFieldCell>();
    cell->setEditable(true);
    cell->setScrollable(true);
    cell->setFont(ns::Font::systemFont(13));
    setCell(std::move(cell));
    setFocusRingType(ns::FocusRingType::None);
}

void KLSearchTextField::drawRect(ns::Rect)
{
    auto* context = ns::GraphicsContext::current();
    if (!context)
        return;
    // The half-point inset keeps the one-point line wholly inside the bounds, where it would
    // otherwise be half clipped.
    auto outline = ns::BezierPath::withRoundedRect(ns::insetRect(bounds(), 0.5, 0.5), 3, 3);
    outline->setLineWidth(1);
    // While editing, the field editor shows the text; drawing it here too would double it.
    if (currentEditor()) {
        context->setStrokeColor(kl_color::klBlue());
        context->strokePath(*outline);
        return;
    }
    std::string text = stringValue();
    const bool placeholder = text.empty();
    // An owner's own placeholder (already localised) wins over the framework's.
    if (placeholder) {
        const std::string own = placeholderString();
        text = own.empty() ? KXBundleHelper::localizedString(KLSearchTextFieldPlaceholderKey) : own;
    }
    auto shown = ns::AttributedString::create(
        text, {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
               {ns::ForegroundColorAttributeName, ns::Value(placeholder ? kl_color::klGrey() : ns::Color::black())}});
    const ns::Size cellSize = cell()->cellSize();
    // Same left edge and height formula as KLSearchTextFieldCell, so the text does not jump when
    // editing starts: a 28-point field with a 16-point cell gives y = 6.5.
    shown->drawInRect(ns::Rect(10, (frame().size.height - cellSize.height) / 2 + 0.5, cellSize.width, cellSize.height));
    context->setStrokeColor(kl_color::klGrey());
    context->strokePath(*outline);
}

bool KLSearchTextField::becomeFirstResponder()
{
    const bool became = ns::TextField::becomeFirstResponder();
    setNeedsDisplay(true);
    return became;
}

void KLSearchTextField::textDidEndEditing(const ns::Notification& notification)
{
    // Observers told by the base call may release the field, which is still needed for the redraw.
    auto protect = ns::protect(this);
    ns::TextField::textDidEndEditing(notification);
    setNeedsDisplay(true);
}

void KLSearchTextField::textDidChange(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    ns::TextField::textDidChange(notification);
    // Runs after the base notification. A handler on the cell takes precedence; otherwise the
    // named action goes to the delegate, which the cast turns into null if it is not an
    // ns::Object.
    if (actionCell() && actionCell()->actionHandler()) {
        sendAction();
        return;
    }
    sendAction(action(), dynamic_cast<ns::Object*>(delegate()));
}
