#pragma once
// KLSidePanelSessionView: one section of the meeting window's side panel
// (participants, chat or captions, told apart by its tag): a 44-point title
// strip on top of a white content view into which the feature moves its own
// view. Clicks on the strip and its manage button go to the action delegate
// (the panel's view controller, held weakly) with the section's tag. Owned
// by the panel's split view; main thread only.

#include "KCommonUI/KLTagView.h"
#include "ns/Delegate.h"

#include <string>

class KLSidePanelSessionTitleView;

namespace ns {
class Object;
}

// What a section asks of whoever arranges the sections; each receives the
// section's tag.
class KLSidePanelSessionActionDelegate {
public:
    virtual ~KLSidePanelSessionActionDelegate() = default;
    virtual void expandCollapseSessionViewWithTag(int) {}
    virtual void managePanelWithTag(int) {}
    virtual void closeSessionViewWithTag(int) {}
};

class KLSidePanelSessionView : public KLTagView {
public:
    static constexpr int kTitleViewTag = 220;
    static constexpr int kContentViewTag = 221;
    static constexpr double kTitleHeight = 44;

    explicit KLSidePanelSessionView(ns::Rect frame = {});

    // --- Lifecycle ----------------------------------------------------------------

    // Builds the title strip and the content view for the current frame.
    void initWithFrame();
    // Forgets the delegate, cleans up and removes the strip, removes the
    // content view.
    void cleanUp();

    // --- Parts -----------------------------------------------------------------------

    KLSidePanelSessionTitleView* getTitleView() const;
    ns::View* getContentView() const;
    void setTitle(const std::string& title);
    void updateUI();
    void showArrowButton();
    void hideArrowButton();
    void setActionDelegate(KLSidePanelSessionActionDelegate* delegate) { actionDelegate_.set(delegate); }

    // --- Actions, handed to the delegate with the tag ----------------------------------

    void expandCollapseSessionView();
    void onManagePanelButtonClicked(ns::Object* sender);
    void closeSessionView();

private:
    ns::WeakDelegate<KLSidePanelSessionActionDelegate> actionDelegate_;
};
