#pragma once
// KLAudioTabView: the tab strip over the join-audio window's pages. Its
// tabs are its subviews, one KLAudioTabItem per page tag (123 Dial In, 124
// Computer Audio, 125 Call Me), placed in tag order whatever the order they
// were added in; a tab of computer audio I joined by is wider. A click or
// an arrow key selects a tab and tells the window controller, which shows
// the page. It holds no meeting state: it asks the audio manager only how I
// joined, to size the tabs. Made and owned by the window controller, which
// calls cleanUp before dropping it. Main thread only.

#include "ns/View.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
}
class KLAudioInfoWindowController;
class KLAudioTabItem;

class KLAudioTabView : public ns::View {
public:
    explicit KLAudioTabView(ns::Rect frame = {});
    ~KLAudioTabView() override;

    // --- Lifecycle --------------------------------------------------------------------
    // No tab selected, the three tabs added with their titles and images.
    void initSubviews();
    // Clears every tab's action.
    void cleanUp();

    // --- Tabs ---------------------------------------------------------------------------
    // Adds a tab; a tab of that tag only takes the new title.
    void addItemWithTitle(const std::string& title, int64_t tag, ns::Ref<ns::Image> image,
                          ns::Ref<ns::Image> alternateImage);
    void removeTabWithTag(int64_t tag);
    KLAudioTabItem* getTabItemWithTag(int64_t tag) const;
    // Empty titles and unknown tags are ignored.
    void setItemTitle(const std::string& title, int64_t tag);
    // Switches that tab on, and every other off (all off for an unknown tag).
    void selectTabItemWithTag(int64_t tag);
    int64_t getSelectedTabTag() const { return selectedTag_; }
    // Widths by how I joined, positions by tag.
    void relayout();

    // --- Events -------------------------------------------------------------------------
    void onTabItemClicked(KLAudioTabItem* sender);
    // Left and right arrows move the selection round the tabs.
    void keyDown(ns::Event& event) override;
    void drawRect(ns::Rect dirtyRect) override;

    void setAudioWindowController(KLAudioInfoWindowController* controller);
    KLAudioInfoWindowController* audioWindowController() const;
    std::string className() const override { return "KLAudioTabView"; }

private:
    ns::Weak<KLAudioInfoWindowController> audioWindowController_;
    int64_t selectedTag_ = 0;
};
