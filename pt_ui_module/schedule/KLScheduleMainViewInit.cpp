// KLScheduleMainView: the reset for a new meeting, the time-zone list and
// the personal meeting's settings.
#include "schedule/KLScheduleMainView.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAlternateHostTextView.h"
#include "schedule/KLDatePicker.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/KLMeetingScheduleHelper.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/KLTimeZoneList.h"
#include "schedule/klTrackingFieldContent.h"
#include "schedule/klTrackingFieldsController.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLFlashNotificationTextField.h"
#include "KCommonUI/KLIMImageButton.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Bundle.h"
#include "ns/Button.h"
#include "ns/Calendar.h"
#include "ns/Format.h"
#include "ns/Matrix.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/TimeZone.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

std::string initLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

KXUserProfileAdapter* initProfile()
{
    return KXPTAppInterfaceAdapter::sharedUserProfileInstance();
}

// A null button is skipped, so callers can pass a button the form does not have without testing it
// first.
void initSetOn(ns::Button* button, bool on)
{
    if (button)
        button->setState(on ? 1 : 0);
}

// A hidden button counts as off even while its state is still set, so an option the user cannot
// see has no effect on what is worked out from it.
bool initVisibleAndOn(const ns::Button* button)
{
    return button && !button->isHidden() && button->state() != 0;
}

// Whether a time-zone row's value is the identifier given: read in place,
// the hundreds of rows each opening looks through are not copied.
bool zoneRowNames(const ns::Value& value, const std::string& identifier)
{
    return value.isString() ? value.stringValue() == identifier : value.toString() == identifier;
}

// Column 0 is "On", column 1 "Off".
void initSetVideoOn(ns::Matrix* matrix, bool on)
{
    // Leaves a missing matrix alone. On picks column 0 and off picks column 1, so the flag is
    // turned round to get the column.
    if (matrix)
        matrix->selectCellAtRow(0, on ? 0 : 1);
}

} // namespace

// --- Reset for a new meeting ---------------------------------------------------------------------------

void KLScheduleMainView::initFields()
{
    auto protect = ns::protect(this);
    KeyViewLoopHold loop(*this);
    ButtonStatusHold buttonStatus(*this);
    // Starts the record afresh for this reset. A step's name goes in before its work begins, so
    // the newest entry is the step under way; initInitialItems adds its own names in between.
    initSteps_.clear();
    recordStep("getScheduleForList");
    KLMeetingScheduleHelper::sharedScheduleHelper()->getScheduleForList();

    recordStep("ptMainWindow");
    KLPTMainWindowMgr* mainMgr = KLPTMainWindowMgr::sharedMgr();
    ns::Window* mainWindow = mainMgr ? mainMgr->window() : nullptr;
    // The manager hands out a bare pointer, and self() turns it into a counted reference. With no
    // manager or no window, an empty reference replaces whatever an earlier opening left here.
    ptMainWindow_ = mainWindow ? std::static_pointer_cast<ns::Window>(mainWindow->self()) : ns::Ref<ns::Window>();

    recordStep("accountFlags");
    KXUserProfileAdapter* account = initProfile();
    // Without a profile both flags fall to false rather than keeping the values of an earlier
    // opening.
    isTspSite_ = account && account->isTspSite();
    isMoreThanOne_ = account && account->moreThanOneTSPAccounts();
    isEditing_ = false;

    recordStep("hideErrorBanner");
    if (mainErrorTextField_)
        mainErrorTextField_->setHidden(true);
    setMeetingNumberforEdit(0);

    recordStep("updateTSPAccounts");
    updateTSPAccounts();
    recordStep("initInitialItems");
    initInitialItems();
    recordStep("initTimeZones");
    initTimeZones();

    recordStep("optionDefaults");
    initMuteUponEntryOption();
    initJBHOption();
    initHostVideoOption();
    initAttendeeVideoOption();
    initListAsPublicEventOption();
    initAutoRecordingOption();
    initSignedInUserJoinOption();
    initAudioWaterMarkOption();

    recordStep("initScheduleForOption");
    const bool scheduleFor = KLMeetingScheduleHelper::sharedScheduleHelper()->shouldShowScheduleForScheduling();
    initScheduleForOption(scheduleFor);
    initAudioOption();
    updateScheduleForContent(false);

    recordStep("meetingIDOptions");
    // The personal meeting ID counts only if it is selected and its button is on show. When it is
    // selected but the button is hidden, the generated ID is switched on instead, so one of the
    // two is set and the other cleared.
    const bool usePMI = isUsePMISelected() && PMIMeetingButton_ && !PMIMeetingButton_->isHidden();
    initSetOn(PMIMeetingButton_.get(), usePMI);
    initSetOn(generatedMeetingButton_.get(), !usePMI);
    meetingIDOptionsStateChanged();
    interpretationBoxHiddenStateChange();
    // Has to follow the option defaults above: it writes the personal meeting's own values over
    // theirs, and in the other order the defaults would win.
    if (usePMI)
        initPMISetting();

    recordStep("checkIfButtonLocked");
    checkIfButtonLocked();
    recordStep("signedInOrDomainsShowAdvanced");
    // Worked out again here although initPMISetting may have done so already, because that ran
    // before checkIfButtonLocked and this reads the buttons as they stand after it.
    isSignedInUserOrSpecifiedDomainsShowAdvanced_ =
        initVisibleAndOn(onlySignedInUserJoin_.get()) || initVisibleAndOn(onlySpecifiedDomainsJoin_.get());
    recordStep("updateScheduleForSchedulingContent");
    if (isScheduleForOptionEnabled_)
        updateScheduleForSchedulingContent();
    else
        clearScheduleForChooser();

    recordStep("layout");
    calendarOptionsStateChanged();
    adjustAdvanceOptionButtonVoiceOverString();
    initTrackingFields();
    adjustMeetingOptionBoxForRearrangeSubItems();
    adjustMainContentView();
    rearrangeAlternateHostTextField();
    // The hold is given up by hand before the check below instead of at the end of the scope.
    // initInitialItems has already called the same check while the hold was in place; this one
    // runs on the filled form.
    buttonStatus.release();
    checkScheduleButtonStatus();
    scrollToBeginning();
    // Released before focusTopic, so the focus is set with the hold gone and after the layout
    // steps are done.
    loop.release();

    recordStep("focusTopic");
    focusTopic();
}

// Puts the form's controls back to their starting values. The argument decides about the dates,
// the topic and the final layout: for an edited meeting the first two are only noted as pending
// and the layout is left out, otherwise they are done at once.
void KLScheduleMainView::initInitialItems(InitialDates dates)
{
    recordStep("initInterpretationComponets");
    initInterpretationComponets();
    initWaitingComponents();
    advanceUIMode_ = false;
    if (advanceOptionsButton_)
        advanceOptionsButton_->setImage(KXBundleHelper::getImageByName("NewUI_Drop_Down"));

    recordStep("datePickerInitialized");
    // Stays false while the dates are being put in. showNewMeetingDates lowers and raises it as
    // well, because it can also run later by itself through showNewMeetingDatesIfPending.
    datePickerInitialized_ = false;

    recordStep("dates");
    // The moment of opening is kept, so that dates put off until later are still counted from it
    // and not from the time they are finally shown.
    meetingOpenDate_ = ns::Date::now();
    // An edit's meeting sets pickers, limits and menus anew from its own
    // start, whatever they showed: nothing reads them in between.
    newMeetingDatesPending_ = dates == InitialDates::FromEditedMeeting;
    if (!newMeetingDatesPending_)
        showNewMeetingDates();
    datePickerInitialized_ = true;

    recordStep("scheduleForOff");
    initSetOn(meetingScheduleForButton_.get(), false);

    recordStep("topic");
    // The topic is the schedule title, "My Meeting" when there is none: set
    // once, not the fallback first and the title over it. An edit's meeting
    // sets its own topic over it before anything reads the field.
    const std::string title = meetingTitle4Schedule();
    // Drops a topic that an earlier edit may have left pending; for a new meeting the value then
    // stays empty and the field is written directly.
    newMeetingTopicPending_.reset();
    std::string topic = title.empty() ? initLocalized("My Meeting") : title;
    if (dates == InitialDates::FromEditedMeeting)
        newMeetingTopicPending_ = std::move(topic);
    else if (subjectField_)
        subjectField_->setStringValue(topic);

    recordStep("options");
    // Plain starting values. In initFields the option defaults run after these, and the personal
    // meeting's settings after those, so either may replace them.
    initSetOn(recurringButton_.get(), false);
    initSetOn(enableJoinBeforeHost_.get(), false);
    initSetVideoOn(hostVideoOptionMatrix_.get(), true);
    initSetVideoOn(attendeeVideoOptionMatrix_.get(), true);
    initSetOn(onlySignedInUserJoin_.get(), false);
    initSetOn(onlySpecifiedDomainsJoin_.get(), false);
    adjustToSpecifiedDomainsMeetingOnModel(false);
    resetStatus();

    recordStep("password");
    KXUserProfileAdapter* account = initProfile();
    // An empty string stands for no password, and it drives the checkbox, the text and the field's
    // visibility together. With a prefilled password the box is on and the field shown; without a
    // profile, or when the profile does not ask for prefilling, the box is off and the field
    // hidden.
    const std::string random = account && account->alwaysPreFillRandomPassWord() ? account->getRandomPassWord() : "";
    initSetOn(needPasswordButton_.get(), !random.empty());
    setPasswordText(random);
    setPasswordFieldHidden(random.empty());
    checkShouldShowPasswordHelp();
    checkIfPasswordRequired();

    recordStep("lists");
    if (trackingFieldsController_)
        trackingFieldsController_->initialItems();
    if (KLAlternateHostController* controller = alternateHostController())
        controller->closeAlternateHostSearchListWindow();
    if (alternateHostTextView_)
        alternateHostTextView_->setString("");
    // The stored range belonged to the text just emptied, so it goes back to nothing with it; an
    // old range could point past the end of the new text.
    setAlternateHostTextRange(ns::Range{0, 0});
    if (editCountriesWindowController_)
        editCountriesWindowController_->initializeItems();
    updateSelectedCountriesDesField();
    updateRecurringButtonAndBox();
    checkScheduleButtonStatus();
    clearAllOptions();

    recordStep("calendarChoice");
    const std::string type = lastSelectedCalendarType();
    // The URL option is the fallback for a remembered type that matches no branch below, which
    // includes "google" or "outlook" while that option is hidden. With nothing remembered, a
    // Google login gets Google unless it is hidden, and otherwise iCal is chosen.
    KLScheduleRadioButton* choice = optionUrl_.get();
    if (type.empty()) {
        KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
        choice = app && app->isLoginGoogle() && !isHideGoogle_ ? optionGoogle_.get() : optionICal_.get();
    } else if (type == "ical") {
        choice = optionICal_.get();
    } else if (type == "google" && !isHideGoogle_) {
        choice = optionGoogle_.get();
    } else if (type == "outlook" && !isHideOutlook_) {
        choice = optionOutlook_.get();
    }
    initSetOn(choice, true);

    recordStep("titles");
    if (scheduleButton_)
        scheduleButton_->setTitle(initLocalized("Schedule"));
    if (cancelButton_)
        cancelButton_->setTitle(initLocalized("Cancel"));
    // An edit's meeting places the buttons for its own title ("Save").
    if (dates != InitialDates::FromEditedMeeting)
        relayout();
}

// Fills the pickers and the time menus for a new meeting, counting from the moment of opening, or
// from now if none was stored.
void KLScheduleMainView::showNewMeetingDates()
{
    datePickerInitialized_ = false;
    const ns::Calendar calendar = ns::Calendar::current();
    const ns::Date start = getMeetingStartDateFromDate(meetingOpenDate_.value_or(ns::Date::now()), calendar);
    // The same step applied to the start gives the end, half an hour later: a form opened at
    // 10:07:42 starts at 10:37:00 and ends at 11:07:00.
    const ns::Date end = getMeetingStartDateFromDate(start, calendar);
    showDates(start, end);
    refreshStartTimeMenuWithSelectItem(true);
    refreshEndTimeMenuWithSelectItem(true);
    // Taken from the getters after the pickers and menus have been filled, not from the two dates
    // computed above, so this has to stay below the refresh calls.
    startDate_ = getStartDate();
    endDate_ = getEndDate();
    datePickerInitialized_ = true;
}

// Makes up for the dates that initInitialItems put off for an edited meeting. The flag is cleared
// before the work, so a second call does nothing; the pending topic is not touched here.
void KLScheduleMainView::showNewMeetingDatesIfPending()
{
    if (!newMeetingDatesPending_)
        return;
    newMeetingDatesPending_ = false;
    showNewMeetingDates();
}

std::string KLScheduleMainView::meetingTitle4Schedule() const
{
    KLMeetingScheduleHelper* helper = KLMeetingScheduleHelper::sharedScheduleHelper();
    // An index of -1 stands for scheduling for oneself; otherwise the row chosen in the
    // schedule-for list says whose title is wanted.
    const int index = isForMyself() ? -1 : optionScheduleForIndexOfSelectedItem();
    return helper->getMeetingTitle4Schedule(index);
}

// Unlike initInitialItems, this has no fallback: an empty title leaves the topic field as it is.
void KLScheduleMainView::initMeetingTitle4Schedule()
{
    const std::string title = meetingTitle4Schedule();
    if (!title.empty() && subjectField_)
        subjectField_->setStringValue(title);
}

// --- Dates ------------------------------------------------------------------------------------------

ns::Date KLScheduleMainView::getMeetingStartDateFromDate(ns::Date date, const ns::Calendar& calendar)
{
    // Goes half an hour on and then cuts back to the whole minute, so 10:07:42.5 becomes
    // 10:37:42.5 and then 10:37:00.
    const ns::Date later = date.dateByAddingTimeInterval(30 * 60);
    const int64_t seconds = calendar.component(ns::CalendarUnit::Second, later);
    // The calendar gives whole seconds only, so the part below a second is found separately.
    // Without it the example would end at 10:37:00.5.
    const int64_t wholeSeconds = int64_t(later.timeIntervalSince1970());
    const double fraction = later.timeIntervalSince1970() - double(wholeSeconds);
    return later.dateByAddingTimeInterval(-double(seconds) - fraction);
}

void KLScheduleMainView::clickStartDateImageButton(ns::Object*)
{
    if (startDayPicker_)
        startDayPicker_->showCalendarWindow();
}

void KLScheduleMainView::clickEndDateImageButton(ns::Object*)
{
    if (endDayPicker_)
        endDayPicker_->showCalendarWindow();
}

// --- Time zones -------------------------------------------------------------------------------------

std::string KLScheduleMainView::offsetTextOfTimeZone(const ns::TimeZone& zone, ns::Date at)
{
    // The offset is asked for at the given moment, since a zone with daylight saving has different
    // offsets over the year.
    return KLTimeZoneList::offsetText(zone.secondsFromGMT(at));
}

// Adds one row, a single pair of title and zone identifier, and keeps the list in order: row 0
// fixed, then known zones by rising offset from GMT, then zones the system does not know. A row
// without exactly one pair is dropped.
void KLScheduleMainView::insertObjectWithArray(std::vector<ns::Dict>& rows, const ns::Dict& row)
{
    if (row.size() != 1)
        return;
    const ns::Date now = ns::Date::now();
    const std::optional<ns::TimeZone> zone = ns::TimeZone::withName(row.begin()->second.toString());
    // Rows of zones the system does not know stay out of the order, after it.
    size_t ordered = rows.size();
    while (ordered > 1 && !ns::TimeZone::withName(rows[ordered - 1].begin()->second.toString()))
        --ordered;
    // An unknown zone goes to the very end. With fewer than two rows there is nothing to sort
    // against, as row 0 takes no part in the order.
    if (!zone || rows.size() < 2) {
        rows.push_back(row);
        return;
    }
    const int offset = zone->secondsFromGMT(now);
    // A zone that cannot be found would count as offset 0 here; the trimming above keeps those at
    // the tail out of the search.
    auto offsetAt = [&](size_t index) {
        const std::optional<ns::TimeZone> at = ns::TimeZone::withName(rows[index].begin()->second.toString());
        return at ? at->secondsFromGMT(now) : 0;
    };
    // Halving over rows 1 ... ordered - 1; row 0 never moves, and rows of an
    // equal offset stay before the new one.
    size_t lo = 1;
    // The upper bound is the last ordered row, not the place after it, so the search can stop on a
    // row it has not compared.
    size_t hi = ordered > 1 ? ordered - 1 : 1;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (offsetAt(mid) > offset)
            hi = mid;
        else
            lo = mid + 1;
    }
    // Settles the row the search stopped on. With offsets 0, 3600 and 7200 in rows 1 to 3, a new
    // 3600 stops at row 3 and goes in before it, since 7200 is greater; a new 7200 also stops
    // there but goes in at 4. If only unknown zones follow row 0, the place is 1, ahead of them.
    const size_t at = lo < ordered && offsetAt(lo) > offset ? lo : ordered;
    rows.insert(rows.begin() + std::ptrdiff_t(at), row);
}

void KLScheduleMainView::initTimeZonesContents()
{
    const std::optional<std::string> language = KXPTUtilHelper::sharedHelper()->getCurrentLanguage();
    const ns::Ref<ns::Bundle> bundle = ns::Bundle::mainBundle();
    // The file is looked up for the language and the bundle's resources.
    const std::string place = language.value_or(std::string()) + '\n' + bundle->resourcePath();
    const std::optional<std::string> text = KLTimeZoneList::keptFileText(place, [&] {
        std::string path;
        // The folder of the current language is tried first. With no language, or no such file in
        // it, the path stays empty and the lookup falls back to the resource bundle.
        if (language && !language->empty()) {
            if (auto found = bundle->pathForResource(kKLTimeZonesResource, kKLTimeZonesResourceType,
                                                     *language + ".lproj"))
                path = *found;
        }
        if (path.empty())
            path = KXBundleHelper::resBundlePathForResource(kKLTimeZonesResource, kKLTimeZonesResourceType);
        return path;
    });
    const ns::TimeZone local = ns::TimeZone::defaultZone();
    // If no text could be had, an empty string is passed on. The callback places rows by
    // insertObjectWithArray's order, and the generation goes along so that initTimeZones can
    // recognise rows it has already made items for.
    KLTimeZoneList::buildKept(
        text.value_or(std::string()), local, ns::Date::now(), meetingTimeZoneArray_,
        [this](std::vector<ns::Dict>& rows, const ns::Dict& row) { insertObjectWithArray(rows, row); },
        timeZoneRowsGeneration_);
}

// Loads the rows, makes or reuses one menu item for each usable row, and then selects the system's
// own zone, retitling row 0 for it when the list does not have it.
void KLScheduleMainView::initTimeZones()
{
    initTimeZonesContents();
    if (!meetingTimezoneMenu_) {
        meetingTimezoneMenu_ = ns::make<KLCMenu>();
        // The remembered rows and generation describe the items of a menu, and a new menu has
        // none. Generation 0 means there is nothing to match.
        timeZoneMenuRows_.clear();
        timeZoneMenuGeneration_ = 0;
    }
    std::vector<ns::Ref<KLCMenuItem>> items;
    const ns::Ref<ns::Color> hover = klBtnPriNormalBgColor();
    // Rows of the generation the items were made from are those rows again
    // (the kept list gives them back whole): no need to compare them.
    const bool sameRows =
        !timeZoneMenuRows_.empty() && meetingTimezoneMenu_->items().size() == timeZoneMenuRows_.size() &&
        ((timeZoneMenuGeneration_ != 0 && timeZoneMenuGeneration_ == timeZoneRowsGeneration_) ||
         timeZoneMenuRows_ == meetingTimeZoneArray_);
    if (sameRows) {
        // The same rows as last time: their items again, titled afresh (row
        // 0's is retitled for the meeting shown).
        items = meetingTimezoneMenu_->items();
        for (size_t k = 0; k < items.size(); ++k) {
            // The titles come from the menu's own copy of the rows, taken before row 0 of
            // meetingTimeZoneArray_ can be renamed below. An item renamed at an earlier opening
            // thus gets its first title back.
            const std::string& title = timeZoneMenuRows_[k].begin()->first;
            if (items[k]->title() != title)
                items[k]->setTitle(title);
            items[k]->setHoverColor(hover);
        }
    } else {
        // The view owns the menu, the menu its items and the items this action, so a strong
        // reference here would form a cycle and keep the view alive for good.
        ns::Weak<ns::Object> weak = weak_from_this();
        for (const ns::Dict& row : meetingTimeZoneArray_) {
            if (row.size() != 1)
                continue;
            auto item = ns::make<KLCMenuItem>(row.begin()->first);
            item->setItemHeight(kTimeZoneRowHeight);
            item->setTarget(this);
            item->setHoverColor(hover);
            item->setAction([weak](KLCMenuItem* sender) {
                if (auto self = std::static_pointer_cast<KLScheduleMainView>(weak.lock()))
                    self->onTimeZoneMenuClicked(sender);
            });
            items.push_back(std::move(item));
        }
        timeZoneMenuRows_.clear();
        timeZoneMenuGeneration_ = 0;
        // Remembered only if no row was skipped: then item k belongs to row k and each row has its
        // one pair, which the reuse branch relies on. Otherwise the record stays empty and the
        // items are built anew next time.
        if (items.size() == meetingTimeZoneArray_.size()) {
            timeZoneMenuRows_ = meetingTimeZoneArray_;
            timeZoneMenuGeneration_ = timeZoneRowsGeneration_;
        }
    }
    meetingTimezoneMenu_->setItems(std::move(items));
    meetingTimezoneMenu_->setMaxVisibleItemCount(kTimeZoneVisibleRows);

    const ns::TimeZone local = ns::TimeZone::defaultZone();
    // Row 0 is left for last, so a listed row for the local zone is preferred to it.
    for (size_t k = 1; k < meetingTimeZoneArray_.size(); ++k) {
        const ns::Dict& row = meetingTimeZoneArray_[k];
        if (row.size() == 1 && zoneRowNames(row.begin()->second, local.name())) {
            timezoneSelectItemAtIndex(k);
            return;
        }
    }
    if (!meetingTimeZoneArray_.empty() && meetingTimeZoneArray_.front().size() == 1 &&
        zoneRowNames(meetingTimeZoneArray_.front().begin()->second, local.name())) {
        timezoneSelectItemAtIndex(0);
        return;
    }
    if (meetingTimezoneMenu_->items().empty())
        return;
    const std::string title = KLTimeZoneList::localTitle(local, ns::Date::now());
    // Neither search found the local zone, so row 0 takes its place. The item and the row change
    // together, to keep the menu and the array naming the same zone.
    meetingTimezoneMenu_->items().front()->setTitle(title);
    meetingTimeZoneArray_.front() = ns::Dict{{title, ns::Value(local.name())}};
    timezoneSelectItemAtIndex(0);
}

// Selecting means passing on the item's title; without a menu, or with an index past its end, the
// selection stays as it was.
void KLScheduleMainView::timezoneSelectItemAtIndex(size_t index)
{
    if (!meetingTimezoneMenu_ || index >= meetingTimezoneMenu_->items().size())
        return;
    setSelectedTimezoneItemTitle(meetingTimezoneMenu_->items()[index]->title());
}

void KLScheduleMainView::setSelectedTimezoneItemTitle(const std::string& title)
{
    // Selecting the same title again returns before the label is measured or placed.
    if (title == selectedTimezoneItemTitle_)
        return;
    selectedTimezoneItemTitle_ = title;
    // The label shows what follows the first closing bracket: "(A) B" gives the part after "(A)".
    // A title with no bracket, or with nothing behind it, is still remembered as selected, but the
    // label keeps its old text.
    const size_t paren = title.find(')');
    if (paren == std::string::npos || paren + 1 >= title.size() || !meetingTimeZoneTitle_)
        return;
    const std::string text = ns::str::formatv("%@: %@", initLocalized(kLNScheduleMainTimeZone), title.substr(paren + 1));
    meetingTimeZoneTitle_->setStringValue(text);
    if (meetingTimeZoneImage_)
        meetingTimeZoneImage_->setAccessibilityLabel(text);
    meetingTimeZoneTitle_->sizeToFit();
    ns::Rect frame = meetingTimeZoneTitle_->frame();
    // Cleared first, so that the full text of an earlier, longer title does not linger as the
    // tooltip; it is set again below when the width is limited.
    meetingTimeZoneTitle_->setToolTip("");
    if (frame.size.width > 270) {
        frame.size.width = 270;
        meetingTimeZoneTitle_->setToolTip(text);
    }
    const double recurringRight = recurringButton_ ? ns::maxX(recurringButton_->frame()) : 0;
    // When the label would come too close to the recurring button, it gets exactly the room
    // between that button and x = 470. With the button ending at 250, the label is 220 wide and
    // begins at 250.
    if (recurringRight + frame.size.width + 26 > kContentWidth) {
        frame.size.width = 470 - recurringRight;
        meetingTimeZoneTitle_->setToolTip(text);
    }
    // The right edge stays at 470 whatever the width, so a label at the 270 limit begins at x =
    // 200.
    frame.origin = ns::Point(470 - frame.size.width, 21);
    meetingTimeZoneTitle_->setFrame(frame);
    meetingTimeZoneTitle_->setAccessibilityLabel(ns::str::formatv("%@, %@", text, initLocalized("LN_collapsed_NewIM")));
}

// --- Personal meeting settings -------------------------------------------------------------------------

ns::Ref<KXMeetingItemAdapter> KLScheduleMainView::getPMIMeetingItem() const
{
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    if (!meetings)
        return {};
    return meetings->getMeetingItemByNO(meetings->getPMIMeetingNumber());
}

// Copies the personal meeting's settings into the form. If the meeting cannot be found, the
// checkboxes set here go off, the password is emptied and both videos are switched on.
void KLScheduleMainView::initPMISetting()
{
    auto protect = ns::protect(this);
    const ns::Ref<KXMeetingItemAdapter> item = getPMIMeetingItem();
    KXMeetingItemAdapter* pmi = item.get();
    initSetOn(enableJoinBeforeHost_.get(), pmi && pmi->canJoinBeforeHost());
    initSetOn(enableCNMeeting_.get(), pmi && pmi->isCNMeetingOn());
    // One setting feeds both buttons; which of them takes effect depends on which is visible, as
    // the checks below treat a hidden button as off.
    const bool signedIn = pmi && pmi->isSignedInUserMeetingOn();
    initSetOn(onlySignedInUserJoin_.get(), signedIn);
    initSetOn(onlySpecifiedDomainsJoin_.get(), signedIn);
    if (specifiedDomainsTextView_)
        specifiedDomainsTextView_->setString(pmi ? pmi->GetRestrictJoinUserDomains() : std::string());
    adjustToSpecifiedDomainsMeetingOnModel(onlySpecifiedDomainsJoin_ && !onlySpecifiedDomainsJoin_->isHidden() &&
                                           signedIn);
    isSignedInUserOrSpecifiedDomainsShowAdvanced_ =
        initVisibleAndOn(onlySignedInUserJoin_.get()) || initVisibleAndOn(onlySpecifiedDomainsJoin_.get());
    initAudioWaterMarkOption();
    // Turned round because the meeting stores "video off": a missing meeting therefore leaves the
    // video on.
    initSetVideoOn(hostVideoOptionMatrix_.get(), !(pmi && pmi->isHostVideoOff()));
    initSetVideoOn(attendeeVideoOptionMatrix_.get(), !(pmi && pmi->isAttendeeVideoOff()));
    audioButtonSettingWithMeetingItem(pmi);

    const std::string password = pmi ? pmi->getMeetingPassword() : std::string();
    initSetOn(needPasswordButton_.get(), !password.empty());
    setPasswordText(password);
    setPasswordFieldHidden(password.empty());
    checkShouldShowPasswordHelp();

    if (pmi && trackingFieldsBox_ && !trackingFieldsBox_->isHidden() && trackingFieldsController_) {
        // Values are copied only while the tracking fields box is shown, and empty entries are
        // skipped.
        for (const ns::Ref<klTrackingFieldContent>& field : pmi->GetTrackingFields())
            if (field)
                trackingFieldsController_->updateMtValueByIdxToUI(field->id(), field->mtValue());
    }
    // Comes after initAudioWaterMarkOption above, so the meeting's own value is the one that
    // stays.
    initSetOn(enableAudioWaterMark_.get(), pmi && pmi->isEnableAudioWatermark());

    const bool cloud = pmi && pmi->isEnableCloudRecording();
    // Cloud recording takes precedence: a meeting with both kinds set selects column 1, and one
    // with local recording alone column 0. The choice is shown only if the meeting records and the
    // account allows both places.
    const bool recorded = cloud || (pmi && pmi->isEnableLocalRecording());
    initSetOn(autoRecordingButton_.get(), recorded);
    KXUserProfileAdapter* account = initProfile();
    const bool bothPlaces = account && account->isEnableLocalRecording() && account->isEnableCloudRecording();
    if (autoRecordingOptionMatrix_) {
        autoRecordingOptionMatrix_->setHidden(!(recorded && bothPlaces));
        if (recorded && bothPlaces)
            autoRecordingOptionMatrix_->selectCellAtRow(0, cloud ? 1 : 0);
    }
    if (pmi) {
        // The text view is not emptied here; in initFields, initInitialItems has done that
        // beforehand.
        for (const std::string& email : pmi->getAlternateHosts())
            updateAlternateHostTextViewByEmail(email);
    }
    initSetOn(muteParticipantsUponEntry_.get(), pmi && pmi->isEnableMuteOnEntry());
    checkIfPasswordRequired();
}

void KLScheduleMainView::initSignedInUserJoinOptionOEX()
{
    // Hides the controls without changing their state. That is enough for the advanced-options
    // flag, which counts a hidden button as off.
    for (ns::View* view : {static_cast<ns::View*>(onlySignedInUserJoin_.get()),
                           static_cast<ns::View*>(onlySpecifiedDomainsJoin_.get()),
                           static_cast<ns::View*>(specifiedDomainScrollView_.get())})
        if (view)
            view->setHidden(true);
}
