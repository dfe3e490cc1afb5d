/*
 * Defines the identifiers of the standard items and the base item that carries an identifier.
 * TouchBar uses the test here to make spaces and the proxy itself, without asking its delegate.
 */
#include "tb/TouchBarItem.h"

#include "ns/View.h"

namespace tb {

const char* const TouchBarItemIdentifierFixedSpaceSmall = "NSTouchBarItemIdentifierFixedSpaceSmall";
const char* const TouchBarItemIdentifierFixedSpaceLarge = "NSTouchBarItemIdentifierFixedSpaceLarge";
const char* const TouchBarItemIdentifierFlexibleSpace = "NSTouchBarItemIdentifierFlexibleSpace";
const char* const TouchBarItemIdentifierOtherItemsProxy = "NSTouchBarItemIdentifierOtherItemsProxy";

bool isStandardItemIdentifier(const std::string& identifier)
{
    // The comparison is by characters, not by pointer, so an equal string built elsewhere counts
    // as standard.
    return identifier == TouchBarItemIdentifierFixedSpaceSmall || identifier == TouchBarItemIdentifierFixedSpaceLarge ||
           identifier == TouchBarItemIdentifierFlexibleSpace || identifier == TouchBarItemIdentifierOtherItemsProxy;
}

TouchBarItem::TouchBarItem(std::string identifier) : identifier_(std::move(identifier)) {}
TouchBarItem::~TouchBarItem() = default;

std::string TouchBarItem::description() const
{
    // With class name N and identifier a, the result is "<N a>".
    return "<" + className() + " " + identifier_ + ">";
}

} // namespace tb
