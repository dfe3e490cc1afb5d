#pragma once
// KLSidePanelSessionTitleView: the 44-point title strip of a side-panel
// section: the manage button (which opens the section's menu), the title
// text and the click area that collapses or expands the section. Owned by
// its section view; main thread only.

#include "KCommonUI/KLTagView.h"

#include <string>

class KLButton;
class KLSidePanelSessionTitleContainer;

namespace ns {
class Object;
class TextField;
}

class KLSidePanelSessionTitleView : public KLTagView {
public:
    // Tags of the strip's parts.
    static constexpr int kManageButtonTag = 200;
    static constexpr int kTitleTextTag = 201;
    static constexpr int kClickAreaTag = 202;

    explicit KLSidePanelSessionTitleView(ns::Rect frame = {});

    // --- Lifecycle --------------------------------------------------------------

    // Builds the manage button, the title text and the click area.
    void initWithFrame();
    // Drops the button's action and removes the three parts.
    void cleanUp();

    // --- Content ------------------------------------------------------------------

    // A non-empty title is shown and names the manage button for assistive
    // technology; an empty one changes nothing.
    void setTitle(const std::string& title);
    std::string title() const;
    void updateUI() {}
    // The manage button's rectangle on the screen (zero without it).
    ns::Rect getArrowButtonFrame() const;
    // The manage button's action: handed to the section view.
    void onExpandCollapseButtonClicked(ns::Object* sender);

    KLButton* manageButton() const { return manageButton_.get(); }
    ns::TextField* titleText() const { return titleText_.get(); }
    KLSidePanelSessionTitleContainer* clickArea() const { return clickArea_.get(); }

    void drawRect(ns::Rect dirtyRect) override;

private:
    ns::Ref<KLButton> manageButton_;
    ns::Ref<ns::TextField> titleText_;
    ns::Ref<KLSidePanelSessionTitleContainer> clickArea_;
};
