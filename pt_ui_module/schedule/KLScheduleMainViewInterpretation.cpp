// KLScheduleMainView: the account's tracking-field rows in the meeting
// options, and the interpretation section with its interpreter list.
#include "schedule/KLScheduleMainView.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "schedule/KLScheduleInterpretationView.h"
#include "schedule/KLScheduleInterpreterItem.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/klTrackingFieldsController.h"

#include "KCommonUI/KLButtons.h"

#include "ns/Button.h"
#include "ns/TextField.h"

namespace {

// The section: its height with the check box off, and the room the add
// link takes under the list with it on.
constexpr double kInterpretationBoxHeight = 63;
// With the check box on, the section is 63 + 25 + the list's height, so a 200-point list makes it
// 288 points tall. The list starts at this y, and the add link at y 4 fits in the strip beneath
// it.
constexpr double kInterpretationListBottom = 25;
constexpr double kInterpretationLinkY = 4;
constexpr double kInterpretationTitleFromTop = 17;
constexpr double kInterpretationCheckFromTop = 42;
// The rows' labels line up with the alternative-host label, 33 points in.
constexpr double kTrackingFieldsLabelInset = 33;

KXUserProfileAdapter* interpretationProfile()
{
    return KXPTAppInterfaceAdapter::sharedUserProfileInstance();
}

// A missing button reads as off, so callers need no null check of their own.
bool interpretationOn(const ns::Button* button)
{
    return button && button->state() != 0;
}

} // namespace

// --- Tracking fields ------------------------------------------------------------------------------

void KLScheduleMainView::initTrackingFields()
{
    // The controller holds the rows and the box shows them; without both there is nothing to set
    // up.
    if (!trackingFieldsController_ || !trackingFieldsBox_)
        return;
    // The box is unhidden only when the account has rows to show. This method doesn't hide it
    // again for an empty list.
    if (!trackingFieldsController_->trackingFieldItemList().empty()) {
        trackingFieldsBox_->setHidden(false);
        initTrackingFieldBoxFrame();
    }
    if (advanceUIMode_)
        showAllTrackingFieldsUI();
    else
        showRequiredTrackingFieldsUI();
    checkScheduleButtonStatus();
}

// The contents are moved by shifting the bounds origin, not the box itself. With the box at x 10
// and the alternative-host label at x 50, the origin becomes 10 + 33 - 50 = -7, which draws the
// rows 7 points further right: 10 + 33 + 7 = 50.
void KLScheduleMainView::initTrackingFieldBoxFrame()
{
    if (!trackingFieldsBox_)
        return;
    const double labelX = alternateHostLabel_ ? alternateHostLabel_->frame().origin.x : 0;
    const ns::Rect bounds = trackingFieldsBox_->bounds();
    trackingFieldsBox_->setBoundsOrigin(
        ns::Point(trackingFieldsBox_->frame().origin.x + kTrackingFieldsLabelInset - labelX, bounds.origin.y));
}

void KLScheduleMainView::hideAllTrackingFieldsItems()
{
    if (trackingFieldsController_)
        trackingFieldsController_->hideAllTrackingFieldsItems();
}

void KLScheduleMainView::showAllTrackingFieldsUI()
{
    if (trackingFieldsController_)
        trackingFieldsController_->showTrackingFieldsItems(true);
}

void KLScheduleMainView::showRequiredTrackingFieldsUI()
{
    if (trackingFieldsController_)
        trackingFieldsController_->showTrackingFieldsItems(false);
}

// --- Interpreters ------------------------------------------------------------------------------------

void KLScheduleMainView::initInterpretationComponets()
{
    // This comes before the account check so that the section is hidden even when the method
    // returns early.
    interpretationBoxHiddenStateChange();
    KXUserProfileAdapter* account = interpretationProfile();
    if (!account || !account->isEnableLanguageInterpretation())
        return;
    if (enableInterpretationButton_)
        enableInterpretationButton_->setState(0);
    if (interpretationView_) {
        interpretationView_->initialItems();
        interpretationView_->addInterpreterItem();
    }
}

// The section shows only when the account allows interpretation and the PMI button is off. The
// list is checked afterwards because its place in the view tree depends on the hidden flag set
// here.
void KLScheduleMainView::interpretationBoxHiddenStateChange()
{
    if (!interpretationOptionBox_)
        return;
    KXUserProfileAdapter* account = interpretationProfile();
    const bool allowed = account && account->isEnableLanguageInterpretation();
    interpretationOptionBox_->setHidden(!allowed || interpretationOn(PMIMeetingButton_.get()));
    checkIfRemoveInterpretationViewFromSuper();
}

void KLScheduleMainView::checkIfRemoveInterpretationViewFromSuper()
{
    if (!interpretationView_ || !interpretationOptionBox_)
        return;
    // The list belongs in the section only while the section shows and the check box is on.
    // Checking the superview first means that repeated calls neither add the list twice nor remove
    // it twice.
    const bool wanted = !interpretationOptionBox_->isHidden() && interpretationOn(enableInterpretationButton_.get());
    if (wanted && !interpretationView_->superview()) {
        interpretationView_->setFrameOrigin(ns::Point(0, kInterpretationListBottom));
        interpretationOptionBox_->addSubview(interpretationView_);
    } else if (!wanted && interpretationView_->superview()) {
        // The member still refers to the view, so the same list can be put back when the box is
        // turned on again.
        interpretationView_->removeFromSuperview();
    }
}

void KLScheduleMainView::clickEnableInterpretationButton(ns::Object*)
{
    auto protect = ns::protect(this);
    interpretationItemDidChange();
    checkScheduleButtonStatus();
}

void KLScheduleMainView::clickAddInterpreterButton(ns::Object*)
{
    if (interpretationView_)
        interpretationView_->addInterpreterItem();
}

// The order matters: the list is shown or hidden and attached, then its height is read, then the
// section is resized and its children are placed from the new height.
void KLScheduleMainView::interpretationItemDidChange()
{
    if (!interpretationOptionBox_)
        return;
    auto protect = ns::protect(this);
    const bool on = interpretationOn(enableInterpretationButton_.get());
    if (addInterpreterButton_) {
        addInterpreterButton_->setHidden(!on);
        addInterpreterButton_->setFrameOrigin(ns::Point(addInterpreterButton_->frame().origin.x, kInterpretationLinkY));
    }
    if (interpretationView_)
        interpretationView_->setHidden(!on);
    checkIfRemoveInterpretationViewFromSuper();
    // With the box off, or with no list, nothing is added for it; in the off case the section
    // falls back to 63 points.
    const double listHeight = on && interpretationView_ ? interpretationView_->frame().size.height : 0;
    const double height =
        on ? kInterpretationBoxHeight + kInterpretationListBottom + listHeight : kInterpretationBoxHeight;
    ns::Rect box = interpretationOptionBox_->frame();
    box.size.height = height;
    interpretationOptionBox_->setFrame(box);
    // The title and the check box stay at the top of the section.
    if (interpretationTitle_)
        interpretationTitle_->setFrameOrigin(
            ns::Point(interpretationTitle_->frame().origin.x, height - kInterpretationTitleFromTop));
    // Positions count from the bottom, so a fixed distance from the top must be worked out again
    // for each height: 63 - 42 = 21 when off, 288 - 42 = 246 with a 200-point list.
    if (enableInterpretationButton_)
        enableInterpretationButton_->setFrameOrigin(
            ns::Point(enableInterpretationButton_->frame().origin.x, height - kInterpretationCheckFromTop));
    // checkIfRemoveInterpretationViewFromSuper places the list only when it attaches it; this line
    // covers a list that was already in the section.
    if (interpretationView_ && interpretationView_->superview())
        interpretationView_->setFrameOrigin(ns::Point(0, kInterpretationListBottom));
    // This runs last so that the outer layout works from the section's new frame.
    adjustMainContentView();
}

// This passes the rows on and does no layout; the section's height is worked out in
// interpretationItemDidChange.
void KLScheduleMainView::setInterpreterItemsWithArray(const std::vector<ns::Ref<KLScheduleInterpreterItem>>& items)
{
    if (interpretationView_)
        interpretationView_->setInterpreterItemsWithArray(items);
}
