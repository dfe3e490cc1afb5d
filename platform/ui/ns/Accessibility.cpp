/*
 * Keeps what callers set on an element and answers it back. The typed getters and setters are thin
 * layers over one attribute dictionary, reached through accessibility() and setAccessibility();
 * children and parent have fields of their own because they involve ownership. The free functions
 * find the accessibility side of an object, pass notifications on to the screen reader and work
 * out which element has the keyboard focus.
 */
#include "ns/Accessibility.h"

#include "ns/Application.h"
#include "ns/Responder.h"
#include "ns/ScreenReader.h"
#include "ns/TextView.h"
#include "ns/Window.h"

namespace ns {

// A const pointer at namespace scope is local to its file by default; the extern declarations in
// the header are what make these visible elsewhere.
const char* const AccessibilityAnnouncementRequestedNotification = "AXAnnouncementRequested";
const char* const AccessibilityFocusedUIElementChangedNotification = "AXFocusedUIElementChanged";
const char* const AccessibilityValueChangedNotification = "AXValueChanged";
const char* const AccessibilitySelectedRowsChangedNotification = "AXSelectedRowsChanged";
const char* const AccessibilityAnnouncementKey = "AXAnnouncementKey";
const char* const AccessibilityPriorityKey = "AXPriorityKey";
const char* const AccessibilityVoiceOverStatusChangedNotification = "NSAccessibilityVoiceOverStatusChanged";

Accessibility::~Accessibility() = default;

// Set attributes ------------------------------------------------------------------------------------------

Value Accessibility::accessibility(const std::string& attribute) const
{
    return valueFor(attributes_, attribute);
}

void Accessibility::setAccessibility(const std::string& attribute, Value value)
{
    // Nil erases the entry rather than storing it, so getters with a default, such as the role and
    // the enabled flag, fall back to it again.
    if (value.isNil())
        attributes_.erase(attribute);
    else
        attributes_[attribute] = std::move(value);
    // Runs after the dictionary has changed, so an override reads the new state. It is also called
    // when the value is the same as before or when there was nothing to erase.
    accessibilityAttributeDidChange(attribute);
}

bool Accessibility::isAccessibilityElement() const
{
    return accessibility(AccessibilityAttribute::Element).toBool();
}

// Attributes ---------------------------------------------------------------------------------------------------

std::string Accessibility::accessibilityRole() const
{
    Value set = accessibility(AccessibilityAttribute::Role);
    // Only nil falls back to the unknown role; a role that was set is returned as it stands.
    return set.isNil() ? std::string(AccessibilityRole::Unknown) : set.toString();
}

void Accessibility::setAccessibilityRole(std::string role)
{
    setAccessibility(AccessibilityAttribute::Role, std::move(role));
}

std::string Accessibility::accessibilitySubrole() const
{
    return accessibility(AccessibilityAttribute::Subrole).toString();
}

void Accessibility::setAccessibilitySubrole(std::string subrole)
{
    setAccessibility(AccessibilityAttribute::Subrole, std::move(subrole));
}

std::string Accessibility::accessibilityRoleDescription() const
{
    return accessibility(AccessibilityAttribute::RoleDescription).toString();
}

void Accessibility::setAccessibilityRoleDescription(std::string description)
{
    setAccessibility(AccessibilityAttribute::RoleDescription, std::move(description));
}

std::string Accessibility::accessibilityLabel() const
{
    return accessibility(AccessibilityAttribute::Label).toString();
}

void Accessibility::setAccessibilityLabel(std::string label)
{
    setAccessibility(AccessibilityAttribute::Label, std::move(label));
}

std::string Accessibility::accessibilityTitle() const
{
    return accessibility(AccessibilityAttribute::Title).toString();
}

void Accessibility::setAccessibilityTitle(std::string title)
{
    setAccessibility(AccessibilityAttribute::Title, std::move(title));
}

Value Accessibility::accessibilityValue() const
{
    return accessibility(AccessibilityAttribute::Value);
}

void Accessibility::setAccessibilityValue(Value value)
{
    setAccessibility(AccessibilityAttribute::Value, std::move(value));
}

std::string Accessibility::accessibilityHelp() const
{
    return accessibility(AccessibilityAttribute::Help).toString();
}

void Accessibility::setAccessibilityHelp(std::string help)
{
    setAccessibility(AccessibilityAttribute::Help, std::move(help));
}

bool Accessibility::isAccessibilityEnabled() const
{
    Value set = accessibility(AccessibilityAttribute::Enabled);
    // Unset and false must stay apart here: a missing entry means enabled, while a stored false
    // means disabled.
    return set.isNil() || set.toBool();
}

void Accessibility::setAccessibilityEnabled(bool enabled)
{
    setAccessibility(AccessibilityAttribute::Enabled, enabled);
}

Rect Accessibility::accessibilityFrame() const
{
    return accessibility(AccessibilityAttribute::Frame).rectValue();
}

void Accessibility::setAccessibilityFrame(Rect frame)
{
    setAccessibility(AccessibilityAttribute::Frame, frame);
}

std::string Accessibility::accessibilitySpokenName() const
{
    // Goes through the virtual getters, so a label or title computed by a subclass is spoken too.
    // With an empty label and the title "Save", the result is "Save".
    std::string label = accessibilityLabel();
    return label.empty() ? accessibilityTitle() : label;
}

// Tree ----------------------------------------------------------------------------------------------------------

std::vector<Ref<Object>> Accessibility::accessibilityChildren() const
{
    // The returned list is a copy holding strong references, so a caller can walk it even if
    // setAccessibilityChildren() replaces the stored one meanwhile.
    return children_;
}

// Null entries go too, since accessibilityOf() answers null for them. If nothing survives the
// filter, the list is empty and hasExplicitAccessibilityChildren() is false, just as if an empty
// list had been passed. Unlike the dictionary setters, this does not call
// accessibilityAttributeDidChange().
void Accessibility::setAccessibilityChildren(std::vector<Ref<Object>> children)
{
    // Only objects that answer as elements belong in the tree.
    std::erase_if(children, [](const Ref<Object>& child) { return accessibilityOf(child.get()) == nullptr; });
    children_ = std::move(children);
}

Object* Accessibility::accessibilityParent() const
{
    return explicitAccessibilityParent();
}

void Accessibility::setAccessibilityParent(Object* parent)
{
    // Weak because a parent may own this element through its children; strong references both ways
    // would keep the two alive forever.
    parent_ = weakRef(parent);
}

// Not virtual, so an override of accessibilityParent() can ask for the set parent before computing
// its own. The result is null once the parent is gone, and the raw pointer does not keep the
// parent alive.
Object* Accessibility::explicitAccessibilityParent() const
{
    return parent_.lock().get();
}

// Free functions ---------------------------------------------------------------------------------------------

Accessibility* accessibilityOf(Object* object)
{
    // Object and Accessibility are separate bases, so only a dynamic cast can cross from one to
    // the other. A null object gives null.
    return dynamic_cast<Accessibility*>(object);
}

const Accessibility* accessibilityOf(const Object* object)
{
    return dynamic_cast<const Accessibility*>(object);
}

void accessibilityPostNotification(Object* element, const std::string& name, const Dict& userInfo)
{
    // With no screen reader running the notification is dropped here, not kept for later.
    if (!element || !ScreenReader::shared().isRunning())
        return;
    // The screen reader reads the element back; keep it alive while it does.
    auto protect = ns::protect(element);
    ScreenReader::shared().elementPosted(element, name, userInfo);
}

// The priority travels as its integer value, so the default Medium arrives as 50. The same
// conditions apply as for other notifications: nothing is announced for a null element or without
// a running screen reader.
void accessibilityAnnounce(Object* element, const std::string& text, AccessibilityPriority priority)
{
    Dict info;
    info[AccessibilityAnnouncementKey] = Value(text);
    info[AccessibilityPriorityKey] = Value(static_cast<int64_t>(priority));
    accessibilityPostNotification(element, AccessibilityAnnouncementRequestedNotification, info);
}

Object* accessibilityFocusedUIElement()
{
    Window* window = Application::shared().keyWindow();
    if (!window)
        return nullptr;
    Responder* responder = window->firstResponder();
    // A field editor edits on behalf of its text field: the field has the focus.
    if (auto* editor = dynamic_cast<TextView*>(responder); editor && editor->isFieldEditor()) {
        // The cast fails when there is no delegate or it is not an Object; the field editor itself
        // is then returned below.
        if (auto* field = dynamic_cast<Object*>(editor->delegate()))
            return field;
    }
    return responder;
}

} // namespace ns
