#pragma once
// ns::Accessibility: what every accessibility element answers to assistive
// technology: views, windows and elements that are not views (a segment of a
// segmented control, a row). It keeps the attributes a caller set (role,
// subrole, label, value, help, enabled, children, parent) and answers them;
// subclasses compute what they know better (a control's role comes from its
// cell, a window's title is its title) and may override every getter.
//
// The tree: an element's children are the elements below it. A view that is
// not an element itself lends its children to its nearest element ancestor,
// so the tree holds only what a screen-reader user meets. Explicit children
// (setAccessibilityChildren) replace the computed ones; an element keeps them
// alive, and its parent weakly.
//
// Posting: accessibilityPostNotification() hands a notification about an
// element to the assistive technology (ns::ScreenReader), which speaks what a
// user would hear.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

// Roles, spelled as the platform's.
namespace AccessibilityRole {
inline constexpr const char* Unknown = "AXUnknown";
inline constexpr const char* Application = "AXApplication";
inline constexpr const char* Window = "AXWindow";
inline constexpr const char* Group = "AXGroup";
inline constexpr const char* Button = "AXButton";
inline constexpr const char* RadioButton = "AXRadioButton";
inline constexpr const char* RadioGroup = "AXRadioGroup";
inline constexpr const char* CheckBox = "AXCheckBox";
inline constexpr const char* StaticText = "AXStaticText";
inline constexpr const char* TextField = "AXTextField";
inline constexpr const char* Image = "AXImage";
inline constexpr const char* Slider = "AXSlider";
inline constexpr const char* TabGroup = "AXTabGroup";
inline constexpr const char* Table = "AXTable";
inline constexpr const char* Outline = "AXOutline";
inline constexpr const char* List = "AXList";
inline constexpr const char* Row = "AXRow";
inline constexpr const char* Cell = "AXCell";
inline constexpr const char* SplitGroup = "AXSplitGroup";
inline constexpr const char* Splitter = "AXSplitter";
} // namespace AccessibilityRole

namespace AccessibilitySubrole {
inline constexpr const char* StandardWindow = "AXStandardWindow";
inline constexpr const char* Dialog = "AXDialog";
inline constexpr const char* FloatingWindow = "AXFloatingWindow";
inline constexpr const char* CloseButton = "AXCloseButton";
inline constexpr const char* IncrementArrow = "AXIncrementArrow";
inline constexpr const char* DecrementArrow = "AXDecrementArrow";
inline constexpr const char* TabButton = "AXTabButton";
inline constexpr const char* Switch = "AXSwitch";
inline constexpr const char* SecureTextField = "AXSecureTextField";
inline constexpr const char* SearchField = "AXSearchField";
} // namespace AccessibilitySubrole

// Attribute names under which set values are kept (accessibility()).
namespace AccessibilityAttribute {
inline constexpr const char* Element = "AXElement";
inline constexpr const char* Role = "AXRole";
inline constexpr const char* Subrole = "AXSubrole";
inline constexpr const char* RoleDescription = "AXRoleDescription";
inline constexpr const char* Label = "AXDescription";
inline constexpr const char* Title = "AXTitle";
inline constexpr const char* Value = "AXValue";
inline constexpr const char* Help = "AXHelp";
inline constexpr const char* Enabled = "AXEnabled";
inline constexpr const char* Frame = "AXFrame";
} // namespace AccessibilityAttribute

// Notifications posted about an element, and the keys of their user info.
extern const char* const AccessibilityAnnouncementRequestedNotification;   // "AXAnnouncementRequested"
extern const char* const AccessibilityFocusedUIElementChangedNotification; // "AXFocusedUIElementChanged"
extern const char* const AccessibilityValueChangedNotification;            // "AXValueChanged"
extern const char* const AccessibilitySelectedRowsChangedNotification;     // "AXSelectedRowsChanged"
extern const char* const AccessibilityAnnouncementKey;                     // "AXAnnouncementKey"
extern const char* const AccessibilityPriorityKey;                         // "AXPriorityKey"
// Posted on the default notification centre when the screen reader starts or
// stops (ns::ScreenReader::setRunning).
extern const char* const AccessibilityVoiceOverStatusChangedNotification;  // "NSAccessibilityVoiceOverStatusChanged"

// How urgently an announcement is spoken.
enum class AccessibilityPriority : int64_t { Low = 10, Medium = 50, High = 90 };

class Accessibility {
public:
    virtual ~Accessibility();

    // Set attributes -----------------------------------------------------------------------------
    // The value set under an attribute name (AccessibilityAttribute), nil when
    // none; setting nil removes it.
    Value accessibility(const std::string& attribute) const;
    void setAccessibility(const std::string& attribute, Value value);

    // Whether assistive technology meets this object as an element (else it
    // is skipped and its children are lent to its parent). The default is
    // what was set, else no.
    virtual bool isAccessibilityElement() const;
    void setAccessibilityElement(bool on) { setAccessibility(AccessibilityAttribute::Element, on); }

    // Attributes: each answers what was set, else the object's own default ----------------------
    virtual std::string accessibilityRole() const;
    void setAccessibilityRole(std::string role);
    virtual std::string accessibilitySubrole() const;
    void setAccessibilitySubrole(std::string subrole);
    virtual std::string accessibilityRoleDescription() const;
    void setAccessibilityRoleDescription(std::string description);
    // What the element is called (the label a screen reader speaks first).
    virtual std::string accessibilityLabel() const;
    void setAccessibilityLabel(std::string label);
    // The visible title, spoken when there is no label.
    virtual std::string accessibilityTitle() const;
    void setAccessibilityTitle(std::string title);
    virtual Value accessibilityValue() const;
    void setAccessibilityValue(Value value);
    virtual std::string accessibilityHelp() const;
    void setAccessibilityHelp(std::string help);
    // True unless set otherwise.
    virtual bool isAccessibilityEnabled() const;
    void setAccessibilityEnabled(bool enabled);
    // In screen coordinates.
    virtual Rect accessibilityFrame() const;
    void setAccessibilityFrame(Rect frame);

    // Tree --------------------------------------------------------------------------------------------
    // Each child is an Object that is also an Accessibility.
    virtual std::vector<Ref<Object>> accessibilityChildren() const;
    // Replaces the computed children; an empty list restores them.
    void setAccessibilityChildren(std::vector<Ref<Object>> children);
    bool hasExplicitAccessibilityChildren() const { return !children_.empty(); }
    // The element above, null at the top. What was set, else the object's own.
    virtual Object* accessibilityParent() const;
    void setAccessibilityParent(Object* parent);

    // Tables ---------------------------------------------------------------------------------------------
    // What assistive technology asks a table (or outline) to read its rows:
    // the number of columns, the selected rows in order, and the cell element
    // at a column and row (null where there is none or it is hidden from
    // assistive technology). Not a table by default.
    virtual long accessibilityColumnCount() const { return 0; }
    virtual std::vector<long> accessibilitySelectedRows() const { return {}; }
    virtual Object* accessibilityCellForColumn(long /*column*/, long /*row*/) { return nullptr; }

    // Actions ----------------------------------------------------------------------------------------
    // What a screen-reader user's "press" does; false when the element has no
    // such action (the default).
    virtual bool accessibilityPerformPress() { return false; }
    // Steps a value up or down (a slider's, a splitter's position); false
    // when the element has no such action (the default).
    virtual bool accessibilityPerformIncrement() { return false; }
    virtual bool accessibilityPerformDecrement() { return false; }

    // What a screen reader speaks for the element: the label, else the title.
    std::string accessibilitySpokenName() const;

protected:
    Accessibility() = default;
    Object* explicitAccessibilityParent() const;
    // After setAccessibility stored or removed a value.
    virtual void accessibilityAttributeDidChange(const std::string& /*attribute*/) {}

private:
    Dict attributes_;
    std::vector<Ref<Object>> children_;
    Weak<Object> parent_;
};

// The accessibility side of an object, null when it has none.
Accessibility* accessibilityOf(Object* object);
const Accessibility* accessibilityOf(const Object* object);

// Hands a notification about element to the assistive technology; nothing
// happens for a null element. An announcement carries its text under
// AccessibilityAnnouncementKey and may carry its priority (an integer)
// under AccessibilityPriorityKey.
void accessibilityPostNotification(Object* element, const std::string& name, const Dict& userInfo = {});
// Asks for text to be announced, with a priority, on behalf of element.
void accessibilityAnnounce(Object* element, const std::string& text,
                           AccessibilityPriority priority = AccessibilityPriority::Medium);

// The element that has the keyboard focus: the key window's first responder
// (a text field for its field editor), the key window itself when no view
// holds the focus; null without a key window.
Object* accessibilityFocusedUIElement();

} // namespace ns
