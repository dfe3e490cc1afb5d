#pragma once
// ns::TabViewItem: one page of an ns::TabView: an identifier, a label and
// the view shown while the page is selected. Subclasses may add state of
// their own. The tab view owns its items; an item's link back to its tab
// view is weak.

#include "ns/Object.h"
#include "ns/Value.h"

#include <string>

namespace ns {

class TabView;
class View;

// Values as on the platform.
enum class TabState : long { Selected = 0, Background = 1, Pressed = 2 };

class TabViewItem : public Object {
public:
    explicit TabViewItem(Value identifier = {});

    const Value& identifier() const { return identifier_; }
    void setIdentifier(Value identifier) { identifier_ = std::move(identifier); }
    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string tip) { toolTip_ = std::move(tip); }
    View* view() const { return view_.get(); }
    // Replaces the page's view; shown at once when the page is selected.
    void setView(Ref<View> view);
    TabView* tabView() const { return tabView_.lock().get(); }
    TabState tabState() const { return state_; }

private:
    friend class TabView;

    Value identifier_;
    std::string label_;
    std::string toolTip_;
    Ref<View> view_;
    Weak<TabView> tabView_;
    TabState state_ = TabState::Background;
};

} // namespace ns
