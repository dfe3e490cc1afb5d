#pragma once
// tb::TouchBarItem: one item of a Touch Bar, known by its identifier, and
// the standard items every bar understands without its delegate: the small
// and large fixed spaces, the flexible space, and the place where the items
// of the bars further along the responder chain go (the other-items proxy).
//
// The base item shows nothing (the spaces and the proxy are such items);
// the kinds that show a control are CustomTouchBarItem (any view),
// ButtonTouchBarItem, GroupTouchBarItem and PopoverTouchBarItem.

#include "ns/Object.h"

#include <string>

namespace ns {
class View;
}

namespace tb {

extern const char* const TouchBarItemIdentifierFixedSpaceSmall;  // "NSTouchBarItemIdentifierFixedSpaceSmall"
extern const char* const TouchBarItemIdentifierFixedSpaceLarge;  // "NSTouchBarItemIdentifierFixedSpaceLarge"
extern const char* const TouchBarItemIdentifierFlexibleSpace;    // "NSTouchBarItemIdentifierFlexibleSpace"
extern const char* const TouchBarItemIdentifierOtherItemsProxy;  // "NSTouchBarItemIdentifierOtherItemsProxy"

// Whether the identifier is one of the four standard items above.
bool isStandardItemIdentifier(const std::string& identifier);

inline constexpr float TouchBarItemPriorityHigh = 1000;
inline constexpr float TouchBarItemPriorityNormal = 0;
inline constexpr float TouchBarItemPriorityLow = -1000;

class TouchBarItem : public ns::Object {
public:
    explicit TouchBarItem(std::string identifier);
    ~TouchBarItem() override;

    const std::string& identifier() const { return identifier_; }
    // The view the item shows; null for the spaces and the proxy.
    virtual ns::View* view() const { return nullptr; }
    // What the customisation palette calls the item.
    const std::string& customizationLabel() const { return label_; }
    void setCustomizationLabel(std::string label) { label_ = std::move(label); }
    // Items of lower priority give way first when the bar runs out of room.
    float visibilityPriority() const { return priority_; }
    void setVisibilityPriority(float priority) { priority_ = priority; }

    std::string description() const override;

private:
    std::string identifier_;
    std::string label_;
    float priority_ = TouchBarItemPriorityNormal;
};

} // namespace tb
