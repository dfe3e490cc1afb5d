/*
 * Makes one line of a welcome view: the kind picks colour, font and identifier, while frame,
 * resizing and centring are the same for both kinds.
 */
#include "chats/message_view/KLWelcomeLabel.h"

#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"

namespace kl_welcome {

namespace {
constexpr double kLabelHeight = 30;
constexpr double kWidthInset = 8;
constexpr double kTitleSize = 18;
constexpr double kDetailSize = 13;
constexpr uint32_t kTitleColor = 0x232333;
constexpr uint32_t kDetailColor = 0x39394D;
} // namespace

ns::Ref<ns::TextField> makeLabel(ns::View& view, double top, LabelKind kind, const char* key)
{
    const bool title = kind == LabelKind::Title;
    ns::Ref<ns::TextField> label = kl_view::createTextField();
    // The label starts at x = 0, so the inset is all on the right: a view 400 wide gets a label of
    // 392. The width is taken from the view's bounds now; the mask below handles later resizing.
    label->setFrame(ns::Rect{0, top, view.bounds().size.width - kWidthInset, kLabelHeight});
    label->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::WidthSizable |
                               ns::AutoresizingMask::MaxXMargin | ns::AutoresizingMask::MinYMargin |
                               ns::AutoresizingMask::MaxYMargin);
    label->setTextColor(ns::Color::fromHex(title ? kTitleColor : kDetailColor));
    label->setFont(title ? ns::Font::boldSystemFont(kTitleSize) : ns::Font::systemFont(kDetailSize));
    label->setAlignment(ns::TextAlignment::Center);
    label->setIdentifier(title ? "welcomeTitle" : "welcomeDetail");
    label->setStringValue(KXBundleHelper::localizedString(key));
    // The view holds the label from here on; the returned reference lets the caller reach it
    // later.
    view.addSubview(label);
    return label;
}

} // namespace kl_welcome
