#pragma once
// ns::StatusItem: an item in the system status bar (ns::StatusBar): a
// button (title and/or image) of a given length, with either a menu that a
// click pops up or a click action (the item's own, else its button's).
// Owned by the code that created it; the bar only lists it. Menus pop up
// through ns::ModalResponder, as every menu does, so nothing blocks.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <functional>
#include <string>

namespace ns {

class Button;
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

    // Look (kept by the button) ----------------------------------------------------------------
    // The button in the bar; its title, image, target and action are the item's.
    Button* button() const { return button_.get(); }
    std::string title() const;
    void setTitle(std::string title);
    Ref<Image> image() const;
    void setImage(Ref<Image> image);
    Ref<Image> alternateImage() const;
    void setAlternateImage(Ref<Image> image);
    std::string toolTip() const;
    void setToolTip(std::string tip);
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
    // name to the target (or along the responder chain), else the button's
    // own action.
    void setActionHandler(ActionHandler handler) { handler_ = std::move(handler); }
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }
    Object* target() const { return target_.lock().get(); }
    void setTarget(Object* target) { target_ = weakRef(target); }
    // What a click does: pops up the menu below the item (true when an item
    // was chosen) or sends the action (true when it was sent). Nothing
    // happens when the item is hidden, disabled or off the bar.
    bool performClick();
    // Pops menu up below the item, as a click does for the item's own menu.
    bool popUpStatusItemMenu(const Ref<Menu>& menu);

    // Internal, for ns::StatusBar.
    void setStatusBar(StatusBar* bar) { bar_ = bar; }

private:
    StatusBar* bar_ = nullptr;  // the bar outlives the items it lists
    double length_;
    Ref<Button> button_;
    bool visible_ = true;
    bool highlightMode_ = false;
    bool enabled_ = true;
    Ref<Menu> menu_;
    ActionHandler handler_;
    std::string action_;
    Weak<Object> target_;
};

} // namespace ns
