/*
 * Holds the look, enabled state and action of one toolbar item. Setters that affect the look
 * report through the toolbar link, so that the bar is laid out and drawn again; until setToolbar
 * has made that link, a change is stored and nobody is told. Validation works out whether the
 * action has a receiver and sets the enabled state, which sendAction checks before it runs a
 * handler or dispatches the action.
 */
#include "ns/ToolbarItem.h"

#include "ns/Application.h"
#include "ns/Image.h"
#include "ns/Toolbar.h"
#include "ns/View.h"

namespace ns {

const char* const ToolbarSpaceItemIdentifier = "NSToolbarSpaceItem";
const char* const ToolbarFlexibleSpaceItemIdentifier = "NSToolbarFlexibleSpaceItem";

ToolbarItem::ToolbarItem(std::string itemIdentifier) : identifier_(std::move(itemIdentifier)) {}

bool ToolbarItem::isSpace() const
{
    return identifier_ == ToolbarSpaceItemIdentifier;
}

bool ToolbarItem::isFlexibleSpace() const
{
    return identifier_ == ToolbarFlexibleSpaceItemIdentifier;
}

void ToolbarItem::changed()
{
    if (Toolbar* bar = toolbar())
        bar->itemDidChange();
}

void ToolbarItem::setLabel(std::string label)
{
    if (label == label_)
        return;
    label_ = std::move(label);
    changed();
}

void ToolbarItem::setToolTip(std::string toolTip)
{
    // The text is kept even without a view, so that setView can apply it to one set later. The
    // toolbar is not told, as no layout depends on it.
    toolTip_ = std::move(toolTip);
    if (view_)
        view_->setToolTip(toolTip_);
}

void ToolbarItem::setImage(Ref<Image> image)
{
    image_ = std::move(image);
    changed();
}

void ToolbarItem::setView(Ref<View> view)
{
    if (view_ == view)
        return;
    if (view_)
        view_->removeFromSuperview();
    view_ = std::move(view);
    if (view_ && !toolTip_.empty())
        view_->setToolTip(toolTip_);
    if (Toolbar* bar = toolbar())
        bar->itemDidChange();
}

void ToolbarItem::setMinSize(Size size)
{
    minSize_ = size;
    changed();
}

void ToolbarItem::setMaxSize(Size size)
{
    maxSize_ = size;
    changed();
}

void ToolbarItem::setEnabled(bool enabled)
{
    // Repeated validation mostly ends here, so an unchanged state causes no new layout.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    changed();
}

// Items with a view, spaces and items that opt out keep their enabled state. For the rest a
// handler enables, a missing action disables, and otherwise the receiver decides: its own answer
// if it implements ToolbarItemValidation, or else whether one was found at all.
void ToolbarItem::validate()
{
    if (!autovalidates_ || view_ || isSpace() || isFlexibleSpace())
        return;
    if (actionHandler_) {
        setEnabled(true);
        return;
    }
    if (action_.empty()) {
        setEnabled(false);
        return;
    }
    Object* receiver = Application::shared().targetForAction(action_, target());
    if (auto* validator = dynamic_cast<ToolbarItemValidation*>(receiver)) {
        auto protect = ns::protect(this);
        setEnabled(validator->validateToolbarItem(*this));
        return;
    }
    setEnabled(receiver != nullptr);
}

// Returns whether the action was handled; a disabled item or one without handler and action gives
// false.
bool ToolbarItem::sendAction()
{
    if (!enabled_)
        return false;
    auto protect = ns::protect(this);
    if (actionHandler_) {
        // The handler is copied because it may replace or clear actionHandler_ while it is
        // running.
        const ActionHandler handler = actionHandler_;
        handler(this);
        return true;
    }
    if (action_.empty())
        return false;
    return Application::shared().sendAction(action_, target(), this);
}

void ToolbarItem::setToolbar(Toolbar* toolbar)
{
    toolbar_ = toolbar ? weakRef(toolbar) : Weak<Toolbar>();
}

} // namespace ns
