#pragma once
// ns::MenuItem: one entry of an ns::Menu. It keeps what the user sees (title
// or attributed title, image, state mark, indentation, key equivalent, tool
// tip, a custom view), whether it can be chosen (enabled, hidden), where it
// leads (a submenu), and what choosing it does: an action handler, or an
// action name sent to a weakly held target (or, without a target, along
// the responder chain; see Application::targetForAction).
//
// An item belongs to at most one menu, which owns it; the item knows its
// menu weakly. Its submenu is owned by the item.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ns {

class AttributedString;
class Event;
class Image;
class Menu;
class MenuItem;
class View;

// Item states, with the platform's control-state numbers.
namespace MenuItemState {
constexpr int64_t Mixed = -1;
constexpr int64_t Off = 0;
constexpr int64_t On = 1;
} // namespace MenuItemState

// Adopted by action targets that decide whether an item is enabled. Asked
// each time the item's menu is about to show or checks a key equivalent,
// when the menu enables its items automatically. A target that does not
// adopt it enables every item whose action it has.
class MenuItemValidation {
public:
    virtual ~MenuItemValidation() = default;
    virtual bool validateMenuItem(MenuItem* /*item*/) { return true; }
};

class MenuItem : public Object {
public:
    using ActionHandler = std::function<void(Object* sender)>;

    explicit MenuItem(std::string title = {}, std::string action = {}, std::string keyEquivalent = {});
    ~MenuItem() override;
    // A separator: no title, never enabled, never chosen.
    static Ref<MenuItem> separatorItem();
    bool isSeparatorItem() const { return separator_; }

    // Look --------------------------------------------------------------------------
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // Shown instead of the title when set; setting it also sets the title
    // to its text.
    AttributedString* attributedTitle() const { return attributedTitle_.get(); }
    void setAttributedTitle(Ref<AttributedString> title);
    Image* image() const { return image_.get(); }
    void setImage(Ref<Image> image) { image_ = std::move(image); }
    // MenuItemState::Off, On or Mixed.
    int64_t state() const { return state_; }
    void setState(int64_t state) { state_ = state; }
    // 0 to 15; larger values are clamped.
    int64_t indentationLevel() const { return indentation_; }
    void setIndentationLevel(int64_t level);
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string tip) { toolTip_ = std::move(tip); }
    // A custom view drawn in place of the title (owned by the item).
    View* view() const { return view_.get(); }
    void setView(Ref<View> view) { view_ = std::move(view); }
    // Shown in place of the previous item while its extra modifiers are held.
    bool isAlternate() const { return alternate_; }
    void setAlternate(bool alternate) { alternate_ = alternate; }

    // Enabled and hidden ------------------------------------------------------------------
    // Menus that enable their items automatically overwrite this each time
    // they validate.
    bool isEnabled() const { return enabled_ && !separator_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool isHiddenOrHasHiddenAncestor() const;
    bool isHighlighted() const { return highlighted_; }

    // Key equivalent ------------------------------------------------------------------------
    // A character ("q", "\r", "\x1b"); an upper-case letter implies Shift.
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) { keyEquivalent_ = std::move(key); }
    // EventModifier bits; Command by default.
    uint64_t keyEquivalentModifierMask() const { return keyModifiers_; }
    void setKeyEquivalentModifierMask(uint64_t mask) { keyModifiers_ = mask; }
    // Whether a key-down event types this item's key equivalent.
    bool matchesKeyEquivalent(const Event& event) const;
    // Hidden items ignore their key equivalent unless this is set.
    bool allowsKeyEquivalentWhenHidden() const { return keyWhenHidden_; }
    void setAllowsKeyEquivalentWhenHidden(bool allows) { keyWhenHidden_ = allows; }

    // Action ---------------------------------------------------------------------------------
    // The action name ("about:"), sent to target() or along the responder chain.
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }
    // Held weakly; null when none was set or it has died.
    Object* target() const;
    void setTarget(Object* target);
    // Whether a target was set (it may have died since).
    bool hasTarget() const { return targetSet_; }
    // Called instead of sending the action name when set.
    const ActionHandler& actionHandler() const { return handler_; }
    void setActionHandler(ActionHandler handler) { handler_ = std::move(handler); }
    bool hasAction() const { return handler_ || !action_.empty(); }
    // Runs the action handler, or sends the action to its target; false when
    // there was nothing to do. Does not check enabled (menus do).
    bool sendAction();

    // Other data -----------------------------------------------------------------------------
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    const Value& representedObject() const { return represented_; }
    void setRepresentedObject(Value value) { represented_ = std::move(value); }

    // Place in the menu tree -------------------------------------------------------------------
    Menu* menu() const;
    Menu* submenu() const { return submenu_.get(); }
    Ref<Menu> submenuRef() const { return submenu_; }
    // Makes menu this item's submenu (taking it from any previous item).
    void setSubmenu(Ref<Menu> menu);
    bool hasSubmenu() const { return submenu_ != nullptr; }
    // The item whose submenu holds this item; null at the top.
    MenuItem* parentItem() const;

    std::string description() const override;

    // Internal, for ns::Menu.
    void setMenu(Menu* menu);
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

private:
    std::string title_;
    Ref<AttributedString> attributedTitle_;
    Ref<Image> image_;
    int64_t state_ = MenuItemState::Off;
    int64_t indentation_ = 0;
    std::string toolTip_;
    Ref<View> view_;
    bool alternate_ = false;
    bool enabled_ = true;
    bool hidden_ = false;
    bool highlighted_ = false;
    bool separator_ = false;
    std::string keyEquivalent_;
    uint64_t keyModifiers_;
    bool keyWhenHidden_ = false;
    std::string action_;
    Object* targetPtr_ = nullptr;
    Weak<Object> target_;
    bool targetOwned_ = false;
    bool targetSet_ = false;
    ActionHandler handler_;
    int64_t tag_ = 0;
    Value represented_;
    Weak<Menu> menu_;
    Ref<Menu> submenu_;
};

} // namespace ns
