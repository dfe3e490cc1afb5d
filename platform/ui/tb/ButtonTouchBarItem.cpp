/*
 * Presents a push button as a Touch Bar item. The title, image, bezel colour, enabled state,
 * target and action are all forwarded to one button, so the item keeps no second copy that could
 * drift from what the view shows. Both factories create an item with an untitled button and then
 * configure it through the same setters. A touch ends in the button's own click path, with the
 * item passed along.
 */
#include "tb/ButtonTouchBarItem.h"

#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Image.h"

namespace tb {

ButtonTouchBarItem::ButtonTouchBarItem(std::string identifier)
    : TouchBarItem(std::move(identifier)), button_(ns::Button::buttonWithTitle(""))
{
}

ButtonTouchBarItem::~ButtonTouchBarItem() = default;

ns::Ref<ButtonTouchBarItem> ButtonTouchBarItem::buttonTouchBarItem(std::string identifier, std::string title,
                                                                   ns::Object* target, std::string action)
{
    auto item = ns::make<ButtonTouchBarItem>(std::move(identifier));
    item->setTitle(std::move(title));
    item->setTarget(target);
    item->setAction(std::move(action));
    return item;
}

ns::Ref<ButtonTouchBarItem> ButtonTouchBarItem::buttonTouchBarItem(std::string identifier, ns::Ref<ns::Image> image,
                                                                   ns::Object* target, std::string action)
{
    auto item = ns::make<ButtonTouchBarItem>(std::move(identifier));
    item->setImage(std::move(image));
    item->setTarget(target);
    item->setAction(std::move(action));
    return item;
}

// The pointer is borrowed: the item keeps its reference to the button, so callers must not release
// it.
ns::View* ButtonTouchBarItem::view() const
{
    return button_.get();
}

std::string ButtonTouchBarItem::title() const
{
    return button_->title();
}

void ButtonTouchBarItem::setTitle(std::string title)
{
    button_->setTitle(std::move(title));
}

ns::Ref<ns::Image> ButtonTouchBarItem::image() const
{
    return button_->image();
}

void ButtonTouchBarItem::setImage(ns::Ref<ns::Image> image)
{
    button_->setImage(std::move(image));
}

ns::Ref<ns::Color> ButtonTouchBarItem::bezelColor() const
{
    return button_->bezelColor();
}

void ButtonTouchBarItem::setBezelColor(ns::Ref<ns::Color> color)
{
    button_->setBezelColor(std::move(color));
}

bool ButtonTouchBarItem::isEnabled() const
{
    return button_->isEnabled();
}

void ButtonTouchBarItem::setEnabled(bool enabled)
{
    button_->setEnabled(enabled);
}

void ButtonTouchBarItem::setTarget(ns::Object* target)
{
    button_->setTarget(target);
}

void ButtonTouchBarItem::setAction(std::string action)
{
    button_->setAction(std::move(action));
}

void ButtonTouchBarItem::touch()
{
    // The action may drop the last outside reference to this item, so the item and its button are
    // both held until the click returns.
    auto protect = ns::protect(this);
    auto button = button_;
    // A disabled button ignores the touch, so the action is not sent.
    if (button->isEnabled())
        button->performClick(this);
}

} // namespace tb
