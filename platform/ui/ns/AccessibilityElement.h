#pragma once
// ns::AccessibilityElement: an element that is not a view, such as a segment
// of a segmented control, a tab item or a table row. It answers what its
// owner set on it; the owner keeps it (usually among its explicit or
// computed children) and is its parent, held weakly. Its frame is in screen
// coordinates. A press runs pressHandler when one is set, an increment
// or decrement its handler.

#include "ns/Accessibility.h"
#include "ns/Object.h"

#include <functional>
#include <string>

namespace ns {

class AccessibilityElement : public Object, public Accessibility {
public:
    AccessibilityElement() = default;
    // As the platform's convenience: role, frame, label and parent at once.
    static Ref<AccessibilityElement> element(std::string role, Rect frame, std::string label, Object* parent);

    // Always an element.
    bool isAccessibilityElement() const override { return true; }

    // Runs pressHandler; false without one.
    bool accessibilityPerformPress() override;
    std::function<bool()> pressHandler;
    // Run incrementHandler and decrementHandler; false without them.
    bool accessibilityPerformIncrement() override;
    bool accessibilityPerformDecrement() override;
    std::function<bool()> incrementHandler;
    std::function<bool()> decrementHandler;

    std::string description() const override;
};

} // namespace ns
