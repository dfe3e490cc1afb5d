#pragma once
// ns::StatusItem: an item in the system status bar (ns::StatusBar): a
// title and/or image of a given length, with either a menu that a click
// pops up or a click action. Owned by the code that created it; the bar
// only lists it. A click pops the menu up through ns::ModalResponder, as
// every menu does, so it never blocks.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <functional>
#include <string>

namespace ns {

class Image;
class Menu;
class StatusBar;

class StatusItem : public Object {
public:
    using ActionHandler = std::function<void(Object* sender)>;

    // Use StatusBar::statusItemWithLength.
    explicit StatusItem(double length);
    ~StatusItem() override;

    StatusBar* statusBar() const { return bar_; }
    // StatusItemLength::Variable, Square, or a width in points.
    double length() const { return length_; }
    void setLength(double length) { length_ = length; }
    // The width it takes in the bar: the given length, the bar's thickness
    // for a square item, or the title and image plus padding.
    double width() const;
    // Where it is on the menu-bar screen: items are laid from the right end
    // of the menu bar, the newest leftmost, hidden ones taking no room.
    Rect frame() const;

    // Look ----------------------------------------------------------------------------------
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    Image* image() const { return image_.get(); }
    void setImage(Ref<Image> image) { image_ = std::move(image); }
    Image* alternateImage() const { return alternateImage_.get(); }
    void setAlternateImage(Ref<Image> image) { alternateImage_ = std::move(image); }
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string tip) { toolTip_ = std::move(tip); }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool highlightMode() const { return highlightMode_; }
    void setHighlightMode(bool on) { highlightMode_ = on; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // Behaviour ---------------------------------------------------------------------------------
    Menu* menu() const { return menu_.get(); }
    void setMenu(Ref<Menu> menu) { menu_ = std::move(menu); }
    // Sent on a click when there is no menu: the handler, else the action
    // name to the target (or along the responder chain).
    void setActionHandler(ActionHandler handler) { handler_ = std::move(handler); }
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }
    Object* target() const { return target_.lock().get(); }
    void setTarget(Object* target) { target_ = weakRef(target); }
    // What a click does: pops up the menu below the item (true when an item
    // was chosen) or sends the action (true when it was sent). Nothing
    // happens when the item is hidden, disabled or off the bar.
    bool performClick();

    // Internal, for ns::StatusBar.
    void setStatusBar(StatusBar* bar) { bar_ = bar; }

private:
    StatusBar* bar_ = nullptr;  // the bar outlives the items it lists
    double length_;
    std::string title_;
    Ref<Image> image_;
    Ref<Image> alternateImage_;
    std::string toolTip_;
    bool visible_ = true;
    bool highlightMode_ = false;
    bool enabled_ = true;
    Ref<Menu> menu_;
    ActionHandler handler_;
    std::string action_;
    Weak<Object> target_;
};

} // namespace ns
