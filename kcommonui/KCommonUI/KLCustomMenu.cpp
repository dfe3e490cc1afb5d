/*
 * Stacks button rows in a borderless panel and places that panel beside a view. Adding or clearing
 * rows runs one layout pass that resizes the panel and positions the rows, so its size is settled
 * before it pops up. The menu holds its rows strongly, and each row gets a pointer back to close
 * it after a click.
 */
#include "KCommonUI/KLCustomMenu.h"

#include "KCommonUI/KLCustomMenuButton.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Screen.h"

KLCustomMenu::KLCustomMenu(double width)
    : ns::Panel(ns::Rect(0, 0, width, 2 * kVerticalPadding), ns::WindowStyleMask::Borderless), width_(width)
{
    setBackgroundColor(ns::Color::white());
    setHasShadow(true);
    setFloatingPanel(true);
    setBecomesKeyOnlyIfNeeded(true);
    setLevel(KLUtil::getFloatingWindowLevel());
    setReleasedWhenClosed(false);
}

void KLCustomMenu::addItem(ns::Ref<KLCustomMenuButton> item)
{
    if (!item)
        return;
    item->setMenu(this);
    items_.push_back(std::move(item));
    layoutItems();
}

void KLCustomMenu::removeAllItems()
{
    for (const auto& item : items_) {
        // Unlinked first, so that a row someone else still holds no longer closes this menu.
        item->setMenu(nullptr);
        item->removeFromSuperview();
    }
    items_.clear();
    layoutItems();
}

void KLCustomMenu::layoutItems()
{
    // The origin is the bottom left corner, so a taller menu must start lower: two rows of 24 make
    // 56, and a menu 8 high at y 100 moves to y 52, its top still at 108.
    double height = 2 * kVerticalPadding;
    for (const auto& item : items_)
        height += item->frame().size.height;
    ns::Rect frame = this->frame();
    // The top edge stays where it is.
    frame.origin.y += frame.size.height - height;
    frame.size = ns::Size(width_, height);
    setFrame(frame, false);
    ns::View* content = contentView();
    double y = height - kVerticalPadding;
    for (const auto& item : items_) {
        ns::Rect row = item->frame();
        // Rows go downwards while y grows upwards: in a menu 56 high, two rows of 24 land at y 28
        // and y 4.
        y -= row.size.height;
        row.origin = ns::Point(0, y);
        row.size.width = width_;
        item->setFrame(row);
        if (item->superview() != content)
            content->addSubview(item);
    }
}

void KLCustomMenu::popUpForView(ns::View* view)
{
    if (!view || !view->window() || items_.empty())
        return;
    const ns::Rect inWindow = view->convertRectToView(view->bounds(), nullptr);
    const ns::Rect onScreen = view->window()->convertRectToScreen(inWindow);
    ns::Rect frame = this->frame();
    frame.origin.x = onScreen.origin.x;
    frame.origin.y = onScreen.origin.y - frame.size.height - 2;
    if (ns::Ref<ns::Screen> screen = ns::Screen::mainScreen()) {
        const ns::Rect visible = screen->visibleFrame();
        // A view at y 20 would put a menu 56 high at y -38; with the visible area starting at 0 it
        // goes above the view instead.
        if (frame.origin.y < visible.origin.y)
            frame.origin.y = onScreen.origin.y + onScreen.size.height + 2;
    }
    setFrame(frame, false);
    orderFront();
}

void KLCustomMenu::closeMenu()
{
    if (isVisible())
        orderOut();
}

void KLCustomMenu::keyDown(ns::Event& event)
{
    if (event.keyCode() == ns::KeyCode::Escape) {
        closeMenu();
        return;
    }
    ns::Panel::keyDown(event);
}
