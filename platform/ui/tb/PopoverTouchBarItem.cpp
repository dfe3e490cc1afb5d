/*
 * Keeps a collapsed view for the strip and a second bar to bring up; whether that bar is shown is
 * recorded in TouchBar's shared list, not in the item.
 */
#include "tb/PopoverTouchBarItem.h"

#include "ns/Button.h"
#include "ns/Image.h"
#include "tb/TouchBar.h"

namespace tb {

PopoverTouchBarItem::PopoverTouchBarItem(std::string identifier)
    : TouchBarItem(std::move(identifier)), popover_(ns::make<TouchBar>())
{
}

PopoverTouchBarItem::~PopoverTouchBarItem()
{
    // Weak references to this item no longer lock here, so the call removes its entry as an
    // expired one.
    TouchBar::popoverShown(this, false);
}

ns::View* PopoverTouchBarItem::collapsedRepresentation() const
{
    return collapsed_ ? collapsed_.get() : collapsedButton_.get();
}

ns::View* PopoverTouchBarItem::view() const
{
    return collapsedRepresentation();
}

void PopoverTouchBarItem::setCollapsedRepresentationLabel(std::string label)
{
    label_ = std::move(label);
    makeCollapsedButton();
}

void PopoverTouchBarItem::setCollapsedRepresentationImage(ns::Ref<ns::Image> image)
{
    image_ = std::move(image);
    makeCollapsedButton();
}

// Builds a new button on each change of label or image; a view set by the caller still takes
// precedence over it.
void PopoverTouchBarItem::makeCollapsedButton()
{
    // Touching the collapsed button shows the popover, as on the platform.
    auto button = ns::Button::buttonWithTitle(label_, [weak = weakSelf()](ns::Object*) {
        // The item owns the button, so a strong reference here would be a cycle that kept both
        // alive.
        if (auto self = std::static_pointer_cast<PopoverTouchBarItem>(weak.lock()))
            self->showPopover(self.get());
    });
    if (image_)
        button->setImage(image_);
    collapsedButton_ = button;
}

void PopoverTouchBarItem::setPopoverTouchBar(ns::Ref<TouchBar> bar)
{
    popover_ = bar ? std::move(bar) : ns::make<TouchBar>();
}

void PopoverTouchBarItem::showPopover(ns::Object*)
{
    TouchBar::popoverShown(this, true);
}

void PopoverTouchBarItem::dismissPopover(ns::Object*)
{
    TouchBar::popoverShown(this, false);
}

bool PopoverTouchBarItem::isPopoverShown() const
{
    return TouchBar::isPopoverShown(this);
}

} // namespace tb
