#pragma once
// ns::StatusBar: the system status bar, the row of status items at the
// right of the menu bar. It lists the items the application created, in
// creation order; it does not own them: an item stays in the bar while its
// creator keeps it (or until removeStatusItem), as on the platform.

#include "ns/Object.h"

#include <vector>

namespace ns {

class StatusItem;

// Lengths of a status item.
namespace StatusItemLength {
constexpr double Variable = -1;
constexpr double Square = -2;
} // namespace StatusItemLength

class StatusBar : public Object {
public:
    static StatusBar& systemStatusBar();
    // Forgets every item.
    static void resetForTesting();

    Ref<StatusItem> statusItemWithLength(double length);
    void removeStatusItem(StatusItem* item);
    // The live items, in creation order.
    std::vector<Ref<StatusItem>> statusItems() const;
    double thickness() const { return 22; }
    bool isVertical() const { return false; }

private:
    std::vector<Weak<StatusItem>> items_;
};

} // namespace ns
