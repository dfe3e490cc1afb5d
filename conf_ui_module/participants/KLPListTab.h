#pragma once
// KLPListTab: the participants panel's two tabs in a webinar, panelists
// (tag 76) and attendees (tag 77), each centred in its half of the bar. A
// click on the other tab selects it and tells the panel; a click on the
// selected one does nothing.

#include "ns/Control.h"

#include <string>

namespace ns {
class Image;
}

class KLPListTabItem;

class KLPListTab : public ns::Control {
public:
    static constexpr int kPanelistTag = 76;
    static constexpr int kAttendeeTag = 77;

    explicit KLPListTab(ns::Rect frame = {});
    ~KLPListTab() override;

    // Called right after make: the two items, then the first selected.
    void initSubviews();
    void setFrame(ns::Rect frame) override;
    void drawRect(ns::Rect dirtyRect) override;
    // Clears each item's action and removes them all.
    void cleanUp();

    void onTabItemClicked(KLPListTabItem* item);
    void selectTab(int tag);
    // Nothing for an empty title.
    void setTitle(const std::string& title, int tag);
    // The tag of the first selected item, or -1.
    int getSelectedItemTag() const;
    // Both nil: the item goes back to its title alone.
    void setNormalImage(const ns::Ref<ns::Image>& normal, const ns::Ref<ns::Image>& selected, int tag);
    KLPListTabItem* itemWithTag(int tag) const;

    std::string className() const override { return "KLPListTab"; }
};
