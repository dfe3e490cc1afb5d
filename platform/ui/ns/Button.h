#pragma once
// ns::Button: a push button, check box, radio button or any other button
// type, drawn and tracked through its ns::ButtonCell (subclasses may give
// it another ButtonCell with setCell).
//
// A click (mouse up inside, performClick, or the key equivalent) advances
// the state when the type keeps one (radio buttons only turn on) and sends
// the action. Radio buttons with the same action in the same superview act
// as a group: turning one on, by a click or setState, turns the others
// off. A key equivalent is honoured when the button is visible and
// enabled: Return ("\r") makes the window's default button, Escape ("\x1b")
// its cancel button; the window offers them keys that nothing else took.

#include "ns/ButtonCell.h"
#include "ns/Control.h"

#include <cstdint>
#include <string>

namespace ns {

class TrackingArea;

class Button : public Control {
public:
    explicit Button(Rect frame = {});

    // Factories as the platform's: sized to fit, with a closure action (or
    // a target and named action).
    static Ref<Button> buttonWithTitle(std::string title, ActionHandler action = {});
    static Ref<Button> buttonWithTitle(std::string title, Object* target, std::string action);
    static Ref<Button> buttonWithImage(Ref<Image> image, ActionHandler action = {});
    static Ref<Button> checkboxWithTitle(std::string title, ActionHandler action = {});
    static Ref<Button> radioButtonWithTitle(std::string title, ActionHandler action = {});

    // The cell as a ButtonCell (null when a non-button cell was set).
    ButtonCell* buttonCell() const;

    // Type and look ---------------------------------------------------------------------------
    ButtonType buttonType() const;
    void setButtonType(ButtonType type);
    BezelStyle bezelStyle() const;
    void setBezelStyle(BezelStyle style);
    bool isBordered() const;
    void setBordered(bool bordered);
    bool isTransparent() const;
    void setTransparent(bool transparent);
    bool showsBorderOnlyWhileMouseInside() const;
    // Also watches the pointer (a tracking area over the visible rect).
    void setShowsBorderOnlyWhileMouseInside(bool on);
    Ref<Color> bezelColor() const;
    void setBezelColor(Ref<Color> color);
    Ref<Color> contentTintColor() const;
    void setContentTintColor(Ref<Color> color);

    // Titles and images ---------------------------------------------------------------------------
    std::string title() const;
    void setTitle(std::string title);
    std::string alternateTitle() const;
    void setAlternateTitle(std::string title);
    Ref<AttributedString> attributedTitle() const;
    void setAttributedTitle(Ref<AttributedString> title);
    Ref<AttributedString> attributedAlternateTitle() const;
    void setAttributedAlternateTitle(Ref<AttributedString> title);
    Ref<Image> image() const;
    void setImage(Ref<Image> image);
    // "image" is bindable (View::bind), besides the control's.
    std::optional<Value> valueForBindingKey(std::string_view key) const override;
    bool setValueForBindingKey(std::string_view key, const Value& value) override;
    Ref<Image> alternateImage() const;
    void setAlternateImage(Ref<Image> image);
    CellImagePosition imagePosition() const;
    void setImagePosition(CellImagePosition position);
    ImageScaling imageScaling() const;
    void setImageScaling(ImageScaling scaling);
    bool imageHugsTitle() const;
    void setImageHugsTitle(bool on);

    // State ----------------------------------------------------------------------------------------
    int state() const;
    // Radio buttons turned on turn the others of their group off.
    void setState(int state);
    bool allowsMixedState() const;
    void setAllowsMixedState(bool on);
    void setNextState();
    // Highlights or unhighlights the button (as while pressed).
    void highlight(bool flag);

    // Key equivalent ------------------------------------------------------------------------------------
    const std::string& keyEquivalent() const;
    void setKeyEquivalent(std::string key);
    uint64_t keyEquivalentModifierMask() const;
    void setKeyEquivalentModifierMask(uint64_t mask);
    // Clicks the button when the event is its key equivalent.
    bool performKeyEquivalent(Event& event) override;

    // The radio buttons this one is grouped with (itself included), in
    // subview order; empty for other types.
    std::vector<Button*> radioGroup() const;

    // Events -------------------------------------------------------------------------------------------------
    void mouseEntered(Event& event) override;
    void mouseExited(Event& event) override;
    // Space clicks a focused button.
    void keyDown(Event& event) override;
    void updateTrackingAreas() override;

    std::string dumpSummary() const override;

protected:
    void advanceStateForClick() override;
    std::string displayedValueForDump() const override { return title(); }

private:
    void turnOffOtherRadios();

    Ref<TrackingArea> hoverArea_;
};

} // namespace ns
