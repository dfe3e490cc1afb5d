// KLScheduleMainView: what the form's set-up calls of its other areas
// (dates, video and audio, options and locks, schedule-for, layout,
// countries, tracking fields, interpreters) and the controls' actions.
// Each area's own behaviour is completed in place; until then a method
// here does the least its caller relies on and says what it lacks.
#include "schedule/KLScheduleMainView.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLDatePicker.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/KLScheduleScrollView.h"
#include "schedule/KLScheduleWaitingView.h"
#include "schedule/klTrackingFieldsController.h"

#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLFlashNotificationTextField.h"
#include "KCommonUI/KLIMImageButton.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLTextField.h"

#include "ns/Button.h"
#include "ns/ClipView.h"
#include "ns/Matrix.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/TextView.h"
#include "ns/TimeZone.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

// These steps serve twice in the option box: summed for its height, then subtracted one by one to
// place the rows. Both passes must read the same values, or rows run out of the box.
constexpr double kPartsOptionStep = 25;
constexpr double kPartsDomainListStep = 30;
constexpr double kPartsBoxGap = 17;
// Height the window has beyond the content view. With 500 of content the window wants 572; with
// 900 it wants 972 and is held at the maximum of 826.
constexpr double kPartsWindowExtraHeight = 72;
constexpr double kPartsWindowMaxHeight = 826;
constexpr double kPartsCompressedScreenMargin = 64;

// Shown: not hidden and in the box (folded options are taken out of it).
bool partsShown(const ns::View* view)
{
    return view && !view->isHidden() && view->superview();
}

} // namespace

// --- Layout and scrolling ------------------------------------------------------------------------------

void KLScheduleMainView::closeMenu()
{
    auto protect = ns::protect(this);
    if (KLAlternateHostController* controller = alternateHostController())
        controller->closeAlternateHostSearchListWindow();
    // Any of these menus may not have been made yet, so each is tested before it is cancelled.
    for (KLCMenu* menu : {meetingTimezoneMenu_.get(), meetingStartTimeMenu_.get(), meetingEndTimeMenu_.get(),
                          optionScheduleForMenu_.get(), audioTSPMenu_.get()})
        if (menu)
            menu->cancelMenu();
    if (startDayPicker_ && endDayPicker_) {
        startDayPicker_->cleanUp();
        endDayPicker_->cleanUp();
    }
    // mouseExitWithButton ignores null, so buttons that do not exist can stand in this list.
    for (KLIMImageButton* button : {meetingEndDateImage_.get(), meetingEndTimeImage_.get(), meetingTimeZoneImage_.get(),
                                    meetingStartDateImage_.get(), meetingStartTimeImage_.get(),
                                    optionScheduleForImage_.get(), audioTSPImage_.get()})
        mouseExitWithButton(button);
}

// Works in two passes over one table: the first adds up the steps of the shown rows to get the box
// height, the second walks down from the top and gives each shown row its origin. With a 20 high
// button and two plain options the height is 20 + 25 + 25 + 8 = 78; the button goes to y 58 and
// the options to 33 and 8. The last shown row therefore ends up 8 above the bottom edge.
void KLScheduleMainView::adjustMeetingOptionBoxForRearrangeSubItems()
{
    if (!meetingOptionBox_ || !advanceOptionsButton_)
        return;
    // Done before any measuring, since partsShown asks whether a row is in the box, and a row put
    // in or taken out later would not match the computed height.
    placeAdvancedOptions();
    if (KLAlternateHostController* controller = alternateHostController())
        controller->closeAlternateHostSearchListWindow();
    struct Step {
        ns::View* view;
        double step;
    };
    // The two values equal the heights that rearrangeScheduleForBox gives the schedule-for box
    // with and without its chooser; change them together.
    const double scheduleForStep = partsShown(optionScheduleForButton_.get()) ? 54 : 24;
    // The order here is the order on screen, top to bottom. An option missing from the table is
    // neither counted in the height nor moved. Each step is the distance from the origin of the
    // row above to the row's own origin, so it has to cover the row's height. The tracking fields
    // box is tested for null in its entry because the step is worked out before partsShown can
    // reject the view.
    const Step steps[] = {{enableJoinBeforeHost_.get(), kPartsOptionStep},
                          {muteParticipantsUponEntry_.get(), kPartsOptionStep},
                          {enableCNMeeting_.get(), kPartsOptionStep},
                          {onlySignedInUserJoin_.get(), kPartsOptionStep},
                          {onlySpecifiedDomainsJoin_.get(), kPartsOptionStep},
                          {specifiedDomainScrollView_.get(), kPartsDomainListStep},
                          {enableAudioWaterMark_.get(), kPartsOptionStep},
                          {autoRecordingButton_.get(), kPartsOptionStep},
                          {autoRecordingOptionMatrix_.get(), kPartsOptionStep},
                          {listAsPublicEventButton_.get(), kPartsOptionStep},
                          {meetingScheduleForBox_.get(), scheduleForStep},
                          {alternateHostLabel_.get(), kPartsOptionStep},
                          {alternateHostScrollView_.get(), requiredAHTextFieldHeight() + 6},
                          {trackingFieldsBox_.get(), trackingFieldsBox_ ? trackingFieldsBox_->frame().size.height : 0}};
    double height = advanceOptionsButton_->frame().size.height;
    for (const Step& s : steps)
        if (partsShown(s.view))
            height += s.step;
    height += 8;
    ns::Rect box = meetingOptionBox_->frame();
    box.size.height = height;
    meetingOptionBox_->setFrame(box);
    // The button stays pinned to the top edge.
    advanceOptionsButton_->setFrameOrigin(ns::Point(0, height - advanceOptionsButton_->frame().size.height));
    double previousY = advanceOptionsButton_->frame().origin.y;
    for (const Step& s : steps) {
        if (!partsShown(s.view))
            continue;
        // The recording choices are indented by 20 from the check box they belong to; the other
        // rows keep the x they have.
        const double x = s.view == autoRecordingOptionMatrix_.get() && autoRecordingButton_
                             ? autoRecordingButton_->frame().origin.x + 20
                             : s.view->frame().origin.x;
        // Subtracted before placing because y grows upwards and an origin is the row's lower edge.
        previousY -= s.step;
        s.view->setFrameOrigin(ns::Point(x, previousY));
        // The link has no row of its own: it sits at the right edge of the public event check box,
        // on the same y, and so has to be moved along with it.
        if (s.view == listAsPublicEventButton_.get() && checkPublicEventListButton_)
            checkPublicEventListButton_->setFrameOrigin(
                ns::Point(ns::maxX(listAsPublicEventButton_->frame()), previousY));
    }
    // The link goes with a hidden check box; folded away, both keep their state.
    if (checkPublicEventListButton_ && listAsPublicEventButton_ && listAsPublicEventButton_->isHidden())
        checkPublicEventListButton_->setHidden(true);
}

void KLScheduleMainView::alternateHostFieldDidRearrange()
{
    // The option box gets its new height first, because adjustMainContentView stacks the boxes by
    // the heights they have at that moment.
    adjustMeetingOptionBoxForRearrangeSubItems();
    adjustMainContentView();
}

// Stacks the visible boxes from the bottom up, then fits the content view, the window, the waiting
// view and the key loop to the result. Call it after a box has been shown, hidden or resized. It
// also hides the main error field, so an error set there before the call is gone afterwards.
void KLScheduleMainView::adjustMainContentView()
{
    if (mainErrorTextField_)
        mainErrorTextField_->setHidden(true);
    if (!mainContentView_)
        return;
    double total = 0;
    const std::vector<ns::Ref<ns::View>> boxes = mainContentView_->subviews();
    // Runs backwards so that the last subview lands at y 0 and the first one on top. Boxes of 100
    // and 60 give the second y 0 and the first y 77.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        ns::View* box = it->get();
        if (box->isHidden())
            continue;
        box->setFrameOrigin(ns::Point(box->frame().origin.x, total));
        total += box->frame().size.height + kPartsBoxGap;
    }
    ns::Rect content = mainContentView_->frame();
    // The loop adds a gap after the topmost box too, which is taken off here: 100 + 60 + 2 × 17
    // becomes 177. With every box hidden the sum would be -17, hence the lower bound of 0.
    content.size.height = std::max(0.0, total - kPartsBoxGap);
    mainContentView_->setFrame(content);
    if (!window())
        return;
    adjustWindow();
    // Follows adjustWindow, which may have changed the form's frame that the waiting view has to
    // cover.
    if (waitingView_)
        waitingView_->setFrame(frame());
    klScheduleRecalculateKeyViewLoop();
}

// Sizes the form's own window to its content, within the maximum and the screen, and hangs it from
// the top edge of the main window. Without a main window its own frame is the reference, so its
// top edge stays where it is.
void KLScheduleMainView::adjustWindow()
{
    ns::Window* own = window();
    if (!own || !mainContentView_)
        return;
    KLPTMainWindowMgr* mgr = KLPTMainWindowMgr::sharedMgr();
    KLMasterWindow* master = mgr && mgr->isWindowLoaded() ? mgr->masterWindow() : nullptr;
    ns::Window* main = ptMainWindow_.lock().get();
    // Shown as the main window's own overlay the form has no window of its
    // own: the main window keeps the size its user gave it.
    if (own == main || own == master)
        return;
    const ns::Ref<ns::Screen> screen = ns::Screen::mainScreen();
    const ns::Rect visible = screen ? screen->visibleFrame() : own->frame();
    double height = std::min(mainContentView_->frame().size.height + kPartsWindowExtraHeight, kPartsWindowMaxHeight);
    if (master && master->isCompressed()) {
        // Beside a compressed master window only the height changes: the top left corner stays
        // fixed and the form is not centred on anything.
        height = std::min(height, visible.size.height - kPartsCompressedScreenMargin);
        kl_window::setFrameSizeAnchorCorner(own, ns::Size(own->frame().size.width, height), kl_window::kAnchorTopLeft,
                                            false);
        return;
    }
    height = std::min(height, visible.size.height);
    const ns::Rect m = main ? main->frame() : own->frame();
    // If the main window reaches below the visible screen, its own height is the limit. Otherwise
    // the form may extend from the main window's top down to the visible bottom: a main window at
    // y 200 with height 600 over a visible bottom of 50 allows 800 - 50 = 750.
    if (visible.origin.y > m.origin.y)
        height = std::min(height, m.size.height);
    else
        height = std::min(height, ns::maxY(m) - visible.origin.y);
    ns::Rect next = own->frame();
    next.size.height = height;
    next.origin.y = ns::maxY(m) - height;
    // Centred over the main window only while it is no taller than that window; a taller form
    // keeps its x.
    if (height <= m.size.height)
        next.origin.x = m.origin.x + (m.size.width - next.size.width) / 2;
    own->setFrame(next, true, false);
}

void KLScheduleMainView::flashScroller()
{
    if (scrollView_)
        scrollView_->flashScrollers();
}

// Lays the two buttons out from the right edge. In a superview 600 wide, a Schedule button that
// fits in 80 is widened to 100 and starts at 600 - 32 - 100 = 468; a Cancel button 70 wide then
// starts at 468 - 16 - 70 = 382.
void KLScheduleMainView::relayout()
{
    if (!scheduleButton_ || !cancelButton_ || !scheduleButton_->superview())
        return;
    // Each button's frame goes straight to where the fitted size puts it:
    // fitted first and then placed, it would change twice, and lay out and
    // draw for the size between.
    const auto fitted = [](const ns::Control& control) {
        // A negative intrinsic size means the control has none in that direction, so the present
        // frame size is kept.
        const ns::Size size = control.intrinsicContentSize();
        return size.width < 0 || size.height < 0 ? control.frame().size : size;
    };
    ns::Rect schedule = scheduleButton_->frame();
    schedule.size = fitted(*scheduleButton_);
    schedule.size.width = std::max(100.0, schedule.size.width);
    schedule.size.height = 32;
    schedule.origin.x = scheduleButton_->superview()->bounds().size.width - 32 - schedule.size.width;
    scheduleButton_->setFrame(schedule);
    ns::Rect cancel = cancelButton_->frame();
    cancel.size = fitted(*cancelButton_);
    cancel.size.height = 32;
    cancel.origin.x = schedule.origin.x - 16 - cancel.size.width;
    cancelButton_->setFrame(cancel);
}

// Spreads the calendar choices along the row. The iCal choice never moves and the others are
// placed to its right, each from the edge of the one before, so the order of the placeX calls
// matters.
void KLScheduleMainView::rearrangeMeetingCalendarSubItems()
{
    if (!meetingCalendarBox_ || !optionICal_ || !optionUrl_ || !optionGoogle_ || !optionOutlook_)
        return;
    const double available = meetingCalendarBox_->frame().size.width - 32;
    const double left = optionICal_->frame().origin.x;
    auto placeX = [](ns::View* view, double x) { view->setFrameOrigin(ns::Point(x, view->frame().origin.y)); };
    const bool googleShown = !optionGoogle_->isHidden();
    const bool outlookShown = !optionOutlook_->isHidden();
    if (!googleShown && !outlookShown) {
        placeX(optionUrl_.get(), available * 0.5);
        return;
    }
    if (googleShown != outlookShown) {
        ns::View* visible = googleShown ? static_cast<ns::View*>(optionGoogle_.get()) : optionOutlook_.get();
        // Cut to whole points and never negative, so a narrow box puts the choices edge to edge
        // instead of over each other. With 568 available, three choices of 100 and a left edge of
        // 0, the gap is 268 / 3, cut to 89.
        const double gap = std::max(0.0, double(int64_t((available - optionICal_->frame().size.width -
                                                          optionUrl_->frame().size.width - visible->frame().size.width -
                                                          2 * left) /
                                                         3)));
        placeX(visible, ns::maxX(optionICal_->frame()) + gap);
        placeX(optionUrl_.get(), ns::maxX(visible->frame()) + gap);
        return;
    }
    const double widths = optionICal_->frame().size.width + optionGoogle_->frame().size.width +
                          optionOutlook_->frame().size.width + optionUrl_->frame().size.width;
    const double gap = std::max(0.0, double(int64_t((available - widths - left) * 0.25)));
    placeX(optionGoogle_.get(), ns::maxX(optionICal_->frame()) + gap);
    placeX(optionOutlook_.get(), ns::maxX(optionGoogle_->frame()) + gap);
    placeX(optionUrl_.get(), ns::maxX(optionOutlook_->frame()) + gap);
}

void KLScheduleMainView::focusTopic()
{
    ns::Window* host = window();
    if (!host || !subjectField_)
        return;
    // A refill while the topic is being edited selects its text again in the
    // same editing session: ending it and starting another would show the
    // same focus and selection, at the cost of the field editor leaving the
    // window and coming back.
    if (ns::TextView* editor = subjectField_->currentEditor(); editor && host->firstResponder() == editor) {
        subjectField_->selectText(nullptr);
        return;
    }
    host->makeFirstResponder(subjectField_.get());
}

// The start of the form is its top, which has the largest y here: content 900 high in a clip of
// 600 scrolls to y 300. Content that fits entirely is left alone.
void KLScheduleMainView::scrollToBeginning()
{
    if (!scrollView_ || !mainContentView_)
        return;
    ns::ClipView* clip = scrollView_->contentView();
    if (!clip)
        return;
    const double contentHeight = mainContentView_->frame().size.height;
    const double clipHeight = clip->bounds().size.height;
    if (clipHeight >= contentHeight)
        return;
    clip->scrollToPoint(ns::Point(0, contentHeight - clipHeight));
    // Scrolling the clip view directly does not move the scrollers; this brings them in line.
    scrollView_->reflectScrolledClipView(clip);
}

// --- Countries, tracking fields, interpreters -------------------------------------------------------------

void KLScheduleMainView::onTrackingFieldValueChanged(const ns::Notification&)
{
    checkScheduleButtonStatus();
}
