#pragma once
// tb::GroupTouchBarItem: several items shown together as one. The group
// holds a Touch Bar of its own whose template items are the group's items
// and whose default identifiers are theirs, in order.

#include "tb/TouchBarItem.h"

#include <vector>

namespace tb {

class TouchBar;

class GroupTouchBarItem : public TouchBarItem {
public:
    explicit GroupTouchBarItem(std::string identifier);
    ~GroupTouchBarItem() override;
    static ns::Ref<GroupTouchBarItem> groupItemWithIdentifier(std::string identifier,
                                                              std::vector<ns::Ref<TouchBarItem>> items);

    TouchBar* groupTouchBar() const { return bar_.get(); }
    void setGroupTouchBar(ns::Ref<TouchBar> bar);

private:
    ns::Ref<TouchBar> bar_;
};

} // namespace tb
