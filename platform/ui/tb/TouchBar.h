#pragma once
// tb::TouchBar: the bar of controls a responder offers on a computer with a
// Touch Bar. A responder (a window or a view) holds at most one; the
// application shows the bar of the key window. Here it keeps what a caller
// can observe: its customisation identifier and the identifiers of the
// items it shows by default, in order.

#include "ns/Object.h"

#include <string>
#include <vector>

namespace tb {

class TouchBar : public ns::Object {
public:
    const std::string& customizationIdentifier() const { return identifier_; }
    void setCustomizationIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    const std::vector<std::string>& defaultItemIdentifiers() const { return items_; }
    void setDefaultItemIdentifiers(std::vector<std::string> items) { items_ = std::move(items); }

private:
    std::string identifier_;
    std::vector<std::string> items_;
};

} // namespace tb
