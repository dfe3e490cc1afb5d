#pragma once
// KLScheduleCopyView: the page the schedule window shows after a meeting
// was scheduled: the outcome heading, "MEETING INVITATION", the invitation
// text, and Copy Invitation, Close (Escape) and Open (the calendar file, an
// action of the schedule window controller). The invitation, passcode
// included, reaches the pasteboard only from a click on Copy Invitation, as
// plain text, and is never logged. Made and owned by the schedule window
// controller, which sends cleanUp before letting it go; the controller is
// not owned. Main thread only.

#include "KCommonUI/KLBaseViews.h"

class KLButton;
class KLScheduleMgr;
namespace ns {
class Box;
class ScrollView;
class TextField;
class TextView;
} // namespace ns

class KLScheduleCopyView : public KLBaseView {
public:
    static constexpr double kWidth = 560;
    static constexpr double kHeight = 660;
    static constexpr double kButtonsY = 24;
    static constexpr double kGap = 16;

    KLScheduleCopyView();
    ~KLScheduleCopyView() override;
    // Builds the page; once, right after make.
    void init();
    // init, then the controller (not owned) is the Open button's target.
    void initWithScheduleMgr(KLScheduleMgr* scheduleMgr);

    // Back to the state of a new opening: no heading, no invitation.
    void initFields();
    // What the schedule window fills before adjustSubViewsSize.
    ns::TextView* copyTitle() const { return copyTitle_.get(); }
    ns::TextView* copyTextView() const { return copyTextView_.get(); }
    // Sizes the heading to its text, puts the prompt 16 points under it and
    // lets the invitation take the height down to 16 points under that.
    void adjustSubViewsSize();

    // --- Actions ---------------------------------------------------------------------
    // The whole invitation onto the general pasteboard, as plain text only.
    void clickCopyToClipboardButton(ns::Object* sender);
    // Clears the host window's alert window, else closes the view's window.
    void clickCopyCloseButton(ns::Object* sender);

    KLButton* copyToClipboardButton() const { return copyToClipboardButton_.get(); }
    KLButton* copyCloseButton() const { return copyCloseButton_.get(); }
    KLButton* openICSFileButton() const { return openICSFileButton_.get(); }
    ns::TextField* copyPromptInfo() const { return copyPromptInfo_.get(); }
    ns::ScrollView* copyScrollView() const { return copyScrollView_.get(); }

    void cleanUp() override;
    std::string className() const override { return "KLScheduleCopyView"; }

private:
    ns::Ref<ns::TextView> copyTitle_;
    ns::Ref<ns::TextField> copyPromptInfo_;
    ns::Ref<ns::Box> copyBox_;
    ns::Ref<KLButton> copyToClipboardButton_;
    ns::Ref<KLButton> copyCloseButton_;
    ns::Ref<KLButton> openICSFileButton_;
    ns::Ref<ns::ScrollView> copyScrollView_;
    ns::Ref<ns::TextView> copyTextView_;
    KLScheduleMgr* scheduleMgr_ = nullptr;
};
