/*
 * Builds elements that are not views and runs the actions their owner attached to them. Each
 * action answers false without a handler, otherwise whatever the handler returns.
 */
#include "ns/AccessibilityElement.h"

#include <utility>

namespace ns {

Ref<AccessibilityElement> AccessibilityElement::element(std::string role, Rect frame, std::string label, Object* parent)
{
    auto element = make<AccessibilityElement>();
    element->setAccessibilityRole(std::move(role));
    element->setAccessibilityFrame(frame);
    element->setAccessibilityLabel(std::move(label));
    element->setAccessibilityParent(parent);
    return element;
}

bool AccessibilityElement::accessibilityPerformPress()
{
    if (!pressHandler)
        return false;
    // The handler may drop the owner's last reference to this element.
    auto protect = ns::protect(this);
    // Calls a copy, because the handler may reassign or clear pressHandler while it runs, which
    // would destroy the callable being executed.
    auto handler = pressHandler;
    return handler();
}

namespace {

// The handler may drop the owner's last reference to the element.
bool runHandler(AccessibilityElement* element, const std::function<bool()>& handler)
{
    if (!handler)
        return false;
    auto protect = ns::protect(element);
    // The parameter refers to the element's own member, so the copy matters here for the same
    // reason as in accessibilityPerformPress().
    auto copy = handler;
    return copy();
}

} // namespace

bool AccessibilityElement::accessibilityPerformIncrement()
{
    return runHandler(this, incrementHandler);
}

bool AccessibilityElement::accessibilityPerformDecrement()
{
    return runHandler(this, decrementHandler);
}

std::string AccessibilityElement::description() const
{
    return "<" + className() + " " + accessibilityRole() + " \"" + accessibilitySpokenName() + "\">";
}

} // namespace ns
