/*
 * Keeps an item's look in its button, works out its place in the menu bar and carries out its
 * clicks. The frame is computed afresh on each call from the bar's list and the visible items'
 * widths, so a changed title or length needs no layout pass. A click takes the first that is set
 * of menu, handler and action, and falls back to the button's own action.
 */
#include "ns/StatusItem.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/Screen.h"
#include "ns/StatusBar.h"

namespace ns {

namespace {

constexpr double kStatusItemPadding = 6;       // each side of a variable item's content
constexpr double kStatusItemImageTitleGap = 4;  // between image and title
constexpr double kStatusItemFontSize = 14;      // the menu bar's font

} // namespace

StatusItem::StatusItem(double length) : length_(length), button_(make<Button>())
{
    button_->setBordered(false);
}

std::string StatusItem::title() const
{
    return button_->title();
}

void StatusItem::setTitle(std::string title)
{
    button_->setTitle(std::move(title));
}

Ref<Image> StatusItem::image() const
{
    return button_->image();
}

void StatusItem::setImage(Ref<Image> image)
{
    button_->setImage(std::move(image));
}

Ref<Image> StatusItem::alternateImage() const
{
    return button_->alternateImage();
}

void StatusItem::setAlternateImage(Ref<Image> image)
{
    button_->setAlternateImage(std::move(image));
}

std::string StatusItem::toolTip() const
{
    return button_->toolTip();
}

void StatusItem::setToolTip(std::string tip)
{
    button_->setToolTip(std::move(tip));
}

StatusItem::~StatusItem()
{
    if (bar_)
        bar_->removeStatusItem(this);
}

double StatusItem::width() const
{
    if (length_ == StatusItemLength::Square)
        return bar_ ? bar_->thickness() : 22;
    // Zero counts as a fixed width; a negative length other than Square is sized to the content.
    if (length_ >= 0)
        return length_;
    // A 30-point image with a 50-point title gives 30 + 4 + 50 + 2 * 6 = 96; with neither, only
    // the 12 points of padding remain.
    double content = 0;
    Ref<Image> shown = image();
    const std::string text = title();
    if (shown)
        content += shown->size().width;
    if (!text.empty()) {
        if (shown)
            content += kStatusItemImageTitleGap;
        content += Font::menuFont(kStatusItemFontSize)->widthOfString(text);
    }
    return content + 2 * kStatusItemPadding;
}

Rect StatusItem::frame() const
{
    auto screens = Screen::screens();
    if (!bar_ || screens.empty())
        return {};
    Rect screen = screens.front()->frame();
    double thickness = bar_->thickness();
    double right = screen.origin.x + screen.size.width;
    // Newer items sit to the left of older ones.
    for (auto& item : bar_->statusItems()) {
        if (!item->isVisible())
            continue;
        // With the right edge at 1000 and widths of 40, then 60, the older item starts at 960 and
        // the newer at 900.
        right -= item->width();
        if (item.get() == this)
            break;
    }
    return Rect(right, screen.origin.y + screen.size.height - thickness, width(), thickness);
}

bool StatusItem::performClick()
{
    if (!bar_ || !visible_ || !enabled_)
        return false;
    // What the click runs may drop the last outside reference to this item.
    auto protect = ns::protect(this);
    if (menu_)
        return popUpStatusItemMenu(menu_);
    if (handler_) {
        // Called through a copy, as the handler may replace or clear handler_ while it runs.
        auto handler = handler_;
        handler(this);
        return true;
    }
    if (!action_.empty())
        return Application::shared().sendAction(action_, target(), this);
    return button_->sendAction();
}

bool StatusItem::popUpStatusItemMenu(const Ref<Menu>& menu)
{
    if (!menu || !bar_)
        return false;
    auto protect = ns::protect(this);
    Rect f = frame();
    button_->highlight(true);
    bool chosen = menu->popUpMenuPositioningItem(nullptr, Point{f.origin.x, f.origin.y}, nullptr);
    button_->highlight(false);
    return chosen;
}

} // namespace ns
