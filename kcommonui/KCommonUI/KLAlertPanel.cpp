/*
 * Collects texts, an icon and button entries, then turns them into a content view when layoutPanel
 * is called; setters and addButton change nothing on screen until then. Button clicks and Escape
 * both go through run, which hands the panel to the stored closure. Since layoutPanel resizes the
 * window, centre the panel after it. cleanUp takes the panel off screen and empties the entries,
 * and may be called from inside an action.
 */
#include "KCommonUI/KLAlertPanel.h"

#include "ns/Button.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/View.h"

#include <algorithm>

namespace kl_alert_panel_detail {

constexpr double kMargin = 20;
constexpr double kButtonWidth = 120;
constexpr double kButtonHeight = 28;
constexpr double kIconSize = 48;

} // namespace kl_alert_panel_detail


KLAlertPanel::KLAlertPanel() : ns::Panel(ns::Rect(0, 0, kWidth, 160), ns::WindowStyleMask::Titled)
{
    using namespace kl_alert_panel_detail;
    setClassName("KLAlertPanel");
    setReleasedWhenClosed(false);
    // The action is looked up at the key press, so setEscapeAction may be called at any time;
    // without one, Escape does nothing.
    registerAction("cancelOperation:", [this](const ns::Value&) { run(escapeAction_); });
}

void KLAlertPanel::addButton(std::string title, bool isDefault, int layoutDirection, Action action)
{
    using namespace kl_alert_panel_detail;
    // At most one entry stays default, the last one added as such, so Return is never given to two
    // buttons.
    if (isDefault) {
        for (auto& entry : buttons_)
            entry.isDefault = false;
    }
    buttons_.push_back({std::move(title), isDefault, layoutDirection, std::move(action)});
}

void KLAlertPanel::run(const Action& action)
{
    using namespace kl_alert_panel_detail;
    // An action may drop the last reference to the panel or call cleanUp, which destroys the
    // stored closure. The reference and the copy keep both alive until the call returns.
    auto protect = ns::protect(this);
    if (auto copy = action)
        copy(this);
}

void KLAlertPanel::layoutPanel()
{
    using namespace kl_alert_panel_detail;
    // With an icon the text starts at 20 + 48 + 20 = 88 and is 312 wide; without one it starts at
    // 20 and is 380 wide.
    const double textX = kMargin + (icon_ ? kIconSize + kMargin : 0);
    const double textWidth = kWidth - textX - kMargin;
    auto message = ns::TextField::wrappingLabelWithString(message_);
    message->setIdentifier("message");
    message->setPreferredMaxLayoutWidth(textWidth);
    message->setFrameSize({textWidth, std::max(20.0, message->intrinsicContentSize().height)});
    auto informative = ns::TextField::wrappingLabelWithString(informative_);
    informative->setIdentifier("informative");
    informative->setPreferredMaxLayoutWidth(textWidth);
    informative->setFrameSize({textWidth, std::max(20.0, informative->intrinsicContentSize().height)});
    // Summed from the bottom up: two texts of the minimum height 20 give 20 + 28 + 20 + 20 + 8 +
    // 20 + 20 = 136.
    const double height = kMargin + kButtonHeight + kMargin + informative->frame().size.height + 8 +
                          message->frame().size.height + kMargin;

    auto content = ns::make<ns::View>(ns::Rect(0, 0, kWidth, height));
    double y = height - kMargin - message->frame().size.height;
    message->setFrameOrigin({textX, y});
    content->addSubview(message);
    y -= 8 + informative->frame().size.height;
    informative->setFrameOrigin({textX, y});
    content->addSubview(informative);
    if (icon_) {
        auto iconView = ns::make<ns::ImageView>(ns::Rect(kMargin, height - kMargin - kIconSize, kIconSize, kIconSize));
        iconView->setImage(icon_);
        content->addSubview(iconView);
    }
    double right = kWidth - kMargin;
    double left = kMargin;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const Entry& entry = buttons_[i];
        // The closure keeps an index, not the entry. After cleanUp the buttons are still in the
        // content view but the list is empty, so the check turns a late click into nothing.
        auto button = ns::Button::buttonWithTitle(entry.title, [this, i](ns::Object*) {
            if (i < buttons_.size())
                run(buttons_[i].action);
        });
        double x = left;
        // Each side advances its own edge: right-hand buttons land at x = 280, then 148; left-hand
        // ones at 20, then 152.
        if (entry.layoutDirection == 1) {
            right -= kButtonWidth;
            x = right;
            right -= 12;
        } else {
            left += kButtonWidth + 12;
        }
        button->setFrame(ns::Rect(x, kMargin, kButtonWidth, kButtonHeight));
        if (entry.isDefault)
            button->setKeyEquivalent("\r");
        content->addSubview(button);
    }
    ns::Rect frame = this->frame();
    frame.size = ns::Size(kWidth, height);
    setContentView(content);
    setFrame(frameRectForContentRect(ns::Rect(frame.origin.x, frame.origin.y, kWidth, height)), false);
}

void KLAlertPanel::setFrameCenter(ns::Point center)
{
    using namespace kl_alert_panel_detail;
    const ns::Rect frame = this->frame();
    setFrameOrigin(ns::Point(center.x - frame.size.width / 2, center.y - frame.size.height / 2));
}

ns::Button* KLAlertPanel::buttonWithTitle(const std::string& title) const
{
    using namespace kl_alert_panel_detail;
    ns::View* content = contentView();
    if (!content)
        return nullptr;
    // Looks at direct subviews only and returns the first match when titles repeat. The pointer is
    // not owning, and the next layoutPanel replaces the buttons.
    for (const auto& view : content->subviews()) {
        auto* button = dynamic_cast<ns::Button*>(view.get());
        if (button && button->title() == title)
            return button;
    }
    return nullptr;
}

void KLAlertPanel::cleanUp()
{
    using namespace kl_alert_panel_detail;
    orderOut();
    buttons_.clear();
    escapeAction_ = nullptr;
}
