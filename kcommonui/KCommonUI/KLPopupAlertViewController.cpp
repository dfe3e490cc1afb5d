/*
 * Builds a fixed-size alert box on a dimmed overlay and puts it over a window's content. The text
 * and cancel setters store their value and, once the view is loaded, rebuild the overlay's
 * children through loadView, so an overlay already placed in a window stays the same object.
 * Showing hands that overlay to a host window's alert slot or adds it to a content view. A button
 * press goes to the action handler and does not close the alert by itself; dismiss does that.
 */
#include "KCommonUI/KLPopupAlertViewController.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace kl_popup_alert_detail {

constexpr double kBoxWidth = 360;
constexpr double kBoxHeight = 170;
constexpr double kMargin = 20;
constexpr double kButtonWidth = 110;
constexpr double kButtonHeight = 28;

} // namespace kl_popup_alert_detail


void KLPopupAlertViewController::setTitleString(std::string title)
{
    using namespace kl_popup_alert_detail;
    title_ = std::move(title);
    rebuildIfLoaded();
}

void KLPopupAlertViewController::setContentString(std::string content)
{
    using namespace kl_popup_alert_detail;
    content_ = std::move(content);
    // loadView prefers the attributed content, so a leftover one would hide the new plain text.
    attributedContent_.reset();
    rebuildIfLoaded();
}

void KLPopupAlertViewController::setContentAttributedString(ns::Ref<ns::AttributedString> content)
{
    using namespace kl_popup_alert_detail;
    attributedContent_ = std::move(content);
    // Reads the member, since the parameter has been moved from; a null content leaves the plain
    // text empty.
    content_ = attributedContent_ ? attributedContent_->string() : std::string();
    rebuildIfLoaded();
}

void KLPopupAlertViewController::setConfirmTitle(std::string title)
{
    using namespace kl_popup_alert_detail;
    confirmTitle_ = std::move(title);
    rebuildIfLoaded();
}

void KLPopupAlertViewController::setShowCancel(bool show)
{
    using namespace kl_popup_alert_detail;
    showCancel_ = show;
    rebuildIfLoaded();
}

void KLPopupAlertViewController::rebuildIfLoaded()
{
    using namespace kl_popup_alert_detail;
    if (!isViewLoaded())
        return;
    // The overlay stays where it is; its box is built again.
    ns::View* overlay = view();
    // Walks a copy, because removeFromSuperview changes the overlay's own list.
    for (const auto& subview : std::vector<ns::Ref<ns::View>>(overlay->subviews()))
        subview->removeFromSuperview();
    // Called directly for a throwaway overlay: its box moves across, and confirmButton_ and
    // cancelButton_ already point at the new buttons.
    auto fresh = loadView();
    for (const auto& subview : std::vector<ns::Ref<ns::View>>(fresh->subviews())) {
        subview->removeFromSuperview();
        overlay->addSubview(subview);
    }
}

ns::Ref<ns::View> KLPopupAlertViewController::loadView()
{
    using namespace kl_popup_alert_detail;
    auto overlay = ns::make<KLBaseView>(ns::Rect(0, 0, kBoxWidth + 2 * kMargin, kBoxHeight + 2 * kMargin));
    overlay->setBackgroundColor(ns::Color::rgb(0, 0, 0, 0.3));
    auto box = ns::make<KLBaseView>(ns::Rect(kMargin, kMargin, kBoxWidth, kBoxHeight));
    box->setIdentifier("popupAlertBox");
    box->setBackgroundColor(ns::Color::rgb(1, 1, 1));
    box->setCornerRadius(8);
    // Four flexible margins keep the box at its size and share extra room equally: an overlay
    // grown from 400 to 800 points wide has side margins of 220 instead of 20.
    box->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                             ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxYMargin);
    overlay->addSubview(box);

    auto title = ns::TextField::labelWithString(title_);
    title->setIdentifier("title");
    title->setFrame(ns::Rect(kMargin, kBoxHeight - kMargin - 20, kBoxWidth - 2 * kMargin, 20));
    box->addSubview(title);
    auto content = attributedContent_ ? ns::TextField::labelWithAttributedString(attributedContent_)
                                      : ns::TextField::wrappingLabelWithString(content_);
    content->setIdentifier("content");
    // Starts at 20 + 28 + 12 = 60 and ends at 130, where the title's frame begins (170 - 20 - 20).
    content->setFrame(ns::Rect(kMargin, kMargin + kButtonHeight + 12, kBoxWidth - 2 * kMargin, 70));
    box->addSubview(content);

    // The buttons live in the view this controller owns, so a strong capture would make a cycle.
    // shared_from_this needs the controller to be held by a shared pointer before its view loads.
    ns::Weak<KLPopupAlertViewController> weak =
        std::static_pointer_cast<KLPopupAlertViewController>(shared_from_this());
    // A long title widens its button rather than being cut.
    const auto widthFor = [](const ns::Button& button) {
        const ns::Ref<ns::Font> font = button.font() ? button.font() : ns::Font::systemFont(13);
        // A title up to 62 points wide keeps the 110 minimum; one of 100 gets 148.
        const double text = std::ceil(font->widthOfString(button.title())) + 48;
        return std::max(kButtonWidth, text);
    };
    auto confirm = ns::Button::buttonWithTitle(confirmTitle_, [weak](ns::Object*) {
        if (auto self = weak.lock())
            self->pressed(kConfirmIndex);
    });
    confirm->setTag(kConfirmIndex);
    confirm->setIdentifier("confirmButton");
    confirm->setKeyEquivalent("\r");
    double width = widthFor(*confirm);
    double x = kBoxWidth - kMargin - width;
    confirm->setFrame(ns::Rect(x, kMargin, width, kButtonHeight));
    box->addSubview(confirm);
    confirmButton_ = confirm.get();
    // Cleared so that a rebuild without cancel leaves no pointer to the removed button.
    cancelButton_ = nullptr;
    if (showCancel_) {
        auto cancel = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Cancel"), [weak](ns::Object*) {
            if (auto self = weak.lock())
                self->pressed(kCancelIndex);
        });
        cancel->setTag(kCancelIndex);
        cancel->setIdentifier("cancelButton");
        width = widthFor(*cancel);
        // With both buttons at minimum width, confirm starts at 360 - 20 - 110 = 230 and cancel at
        // 230 - 122 = 108.
        x -= width + 12;
        cancel->setFrame(ns::Rect(x, kMargin, width, kButtonHeight));
        box->addSubview(cancel);
        cancelButton_ = cancel.get();
    }
    return overlay;
}

void KLPopupAlertViewController::pressed(int index)
{
    using namespace kl_popup_alert_detail;
    // The handler may drop the controller's last owner or set another handler; this protection and
    // the local copy keep both alive until the call returns.
    auto protect = ns::protect(this);
    if (auto handler = actionHandler_)
        handler(index);
}

void KLPopupAlertViewController::showInWindow(ns::Window* window)
{
    if (!window)
        return;
    if (KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(window)) {
        host->setAlertView(viewRef());
        return;
    }
    showOverContentOf(window);
}

void KLPopupAlertViewController::showOverContentOf(ns::Window* window)
{
    // A plain window has no overlay slot: the view covers its content.
    ns::View* content = window ? window->contentView() : nullptr;
    if (!content)
        return;
    ns::View* overlay = view();
    overlay->removeFromSuperview();
    overlay->setFrame(content->bounds());
    overlay->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    content->addSubview(viewRef());
}

bool KLPopupAlertViewController::isShown()
{
    return isViewLoaded() && view()->window() != nullptr;
}

void KLPopupAlertViewController::dismiss()
{
    using namespace kl_popup_alert_detail;
    if (!isViewLoaded())
        return;
    ns::View* overlay = view();
    // Empties the slot only while it still holds this overlay, so an alert that has since replaced
    // it stays up.
    if (auto* window = dynamic_cast<KLInvisiblePlainWindow*>(overlay->window()); window && window->alertView() == overlay)
        window->setAlertView(nullptr);
    cleanUp();
    confirmButton_ = nullptr;
    cancelButton_ = nullptr;
}
