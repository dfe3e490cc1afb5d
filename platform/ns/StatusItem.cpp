/*
 * Works out how wide a status item is and where it sits in the menu bar, and carries out a click
 * on it. Position is not stored: frame() adds up widths from the bar's item list on each call, so
 * changes to a title or to visibility show at once.
 */
#include "ns/StatusItem.h"

#include "ns/Application.h"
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

StatusItem::StatusItem(double length) : length_(length) {}

StatusItem::~StatusItem()
{
    if (bar_)
        bar_->removeStatusItem(this);
}

double StatusItem::width() const
{
    if (length_ == StatusItemLength::Square)
        return bar_ ? bar_->thickness() : 22;
    if (length_ >= 0)
        return length_;
    // Any other negative length means fit the content. A 16 point image with a 30 point title
    // gives 16 + 4 + 30 + 2 * 6 = 62.
    double content = 0;
    if (image_)
        content += image_->size().width;
    if (!title_.empty()) {
        if (image_)
            content += kStatusItemImageTitleGap;
        content += Font::menuFont(kStatusItemFontSize)->widthOfString(title_);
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
        // With the screen's right edge at 1440 and visible items 30 and 40 wide, the second one
        // starts at 1440 - 30 - 40 = 1370.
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
    // The menu or handler may drop the last outside reference to this item.
    auto keep = self();
    if (menu_) {
        Rect f = frame();
        Ref<Menu> menu = menu_;
        return menu->popUpMenuPositioningItem(nullptr, Point{f.origin.x, f.origin.y}, nullptr);
    }
    if (handler_) {
        // Copied so that a handler which replaces itself does not destroy the function being run.
        auto handler = handler_;
        handler(this);
        return true;
    }
    if (action_.empty())
        return false;
    return Application::shared().sendAction(action_, target(), this);
}

} // namespace ns
