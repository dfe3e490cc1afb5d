#pragma once
// ns::AlertButton: the push buttons, the help button and the suppression
// check box of an ns::Alert. A small button view: title, tag, enabled,
// key equivalent, state (the check box's), an action handler, and a click
// (mouse down then up inside, performClick, or the key equivalent) that
// toggles a check box and runs the handler. Disabled or hidden buttons do
// nothing. Owned by the alert and by its panel's content view.

#include "ns/View.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ns {

class AlertButton : public View {
public:
    enum class Kind { Push, CheckBox, Help };
    using ActionHandler = std::function<void(Object* sender)>;

    static constexpr double kPushHeight = 32;
    static constexpr double kPushMinWidth = 82;
    static constexpr double kCheckBoxHeight = 18;
    static constexpr double kHelpSize = 21;

    AlertButton(Kind kind, std::string title);

    std::string className() const override;
    Kind kind() const { return kind_; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // MenuItemState values: Off (0) or On (1).
    int64_t state() const { return state_; }
    void setState(int64_t state) { state_ = state; }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) { keyEquivalent_ = std::move(key); }
    uint64_t keyEquivalentModifierMask() const { return keyModifiers_; }
    void setKeyEquivalentModifierMask(uint64_t mask) { keyModifiers_ = mask; }
    void setActionHandler(ActionHandler handler) { handler_ = std::move(handler); }
    uint64_t clickCount() const { return clicks_; }

    // The size that fits the title (push buttons at least kPushMinWidth wide).
    Size fittingSize() const;
    void sizeToFit() { setFrameSize(fittingSize()); }

    // A click by the user: toggles a check box, then runs the handler.
    void performClick();

    bool performKeyEquivalent(Event& event) override;
    bool acceptsFirstMouse(Event*) const override { return true; }
    void mouseDown(Event& event) override;
    void mouseUp(Event& event) override;
    void drawRect(Rect dirtyRect) override;
    std::string dumpSummary() const override;

private:
    Kind kind_;
    std::string title_;
    int64_t tag_ = 0;
    bool enabled_ = true;
    int64_t state_ = 0;
    std::string keyEquivalent_;
    uint64_t keyModifiers_ = 0;
    ActionHandler handler_;
    bool pressed_ = false;
    uint64_t clicks_ = 0;
};

} // namespace ns
