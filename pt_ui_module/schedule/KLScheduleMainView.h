#pragma once
// KLScheduleMainView: the schedule form, one 560 x 660 view that the
// schedule window controller (KLScheduleMgr) makes once, keeps for its
// whole life and shows over the main window for a new meeting or an edited
// one. It holds every input of a meeting in boxes stacked in a scroll
// view (topic, when, meeting ID, password, video, audio, interpretation,
// calendar, meeting options) with Schedule and Cancel below, and the error
// banner at its top edge. init builds it; initFields brings it back to a
// new meeting at each opening; cleanUp ends it (observers, performs, the
// sub-controllers and menus; the day pickers' pop-ups).
//
// The form owns every control and box it builds; the menus and the
// sub-controllers (tracking fields, alternative hosts, dial-in countries)
// are let go in cleanUp. The meeting items it reads are borrowed for one
// call. Main thread only; observed notifications are expected there.

#include "schedule/KLAlternateHostOwner.h"
#include "schedule/KLScheduleInterpretationView.h"

#include "KCommonUI/KLBaseViews.h"

#include "ns/DatePicker.h"
#include "ns/Date.h"
#include "ns/TextField.h"
#include "ns/TimeZone.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class KLAlternateHostTextView;
class KLButton;
class KLCMenu;
class KLDatePicker;
class KLEditCountriesWindowController;
class KLFlashNotificationTextField;
class KLHelpButton;
class KLIMImageButton;
class KLLine;
class KLScheduleInterpreterItem;
class KLScheduleRadioButton;
class KLCMenuItem;
class KLScheduleScrollView;
class KLScheduleWaitingView;
class KLSecureTextField;
class KLTextField;
class klTrackingFieldsController;
class KXMaxLengthFormatter;
class KXMeetingItemAdapter;
class KXPasswordFormatter;

namespace ns {
class Button;
class Calendar;
class DateFormatter;
class Matrix;
class Notification;
class ScrollView;
class TextView;
class TimeZone;
} // namespace ns

// Literals of the form.
inline constexpr const char kLNScheduleAlternativeHostsLabel[] = "LN_Schedule_Alternative_Hosts_Label_18144";
inline constexpr const char kLNScheduleMainTitle[] = "LN_Schedule_Main_Title_NewIM";
inline constexpr const char kLNScheduleGenerateID[] = "LN_Schedule_Generate_ID_106181";
inline constexpr const char kLNScheduleGenerateAutomatically[] = "LN_Schedule_Generate_Automatically_106181";
inline constexpr const char kLNScheduleMainTimeZone[] = "LN_Schedule_Main_TimeZone_NewIM";
inline constexpr const char kKXScheduleEnableCNMeetingKey[] = "KXScheduleEnableCNMeetingKey";
inline constexpr const char kKXScheduleMeetingUsePMIKey[] = "KXScheduleMeetingUsePMIKey";
inline constexpr const char kKXScheduleMeetingJBHKey[] = "KXScheduleMeetingJBHKey";
inline constexpr const char kKXScheduleMeetingMuteUponEntryKey[] = "KXScheduleMeetingMuteUponEntryKey";
inline constexpr const char kKXAudioOption[] = "KXAudioOption";
inline constexpr const char kScheduleSpecifiedDomainsListOption[] = "SpecifiedDomainsListOption";
inline constexpr const char kScheduleLastSelectedCalendarType[] = "LastSelectedCalendarType";
inline constexpr const char kScheduleTspAudioOption[] = "KXScheduleTspAudioOption";
inline constexpr const char kScheduleFirstTspAccount[] = "tsp1";
inline constexpr const char kScheduleSecondTspAccount[] = "tsp2";
inline constexpr const char kScheduleHostVideoOption[] = "HostVideoOption";
inline constexpr const char kScheduleAttendeeVideoOption[] = "AttendeeVideoOption";
inline constexpr const char kScheduleOnlySignedInUserJoinOption[] = "OnlySignedInUserJoinOption";
inline constexpr const char kScheduleOnlySpecifiedDomainsJoinOption[] = "OnlySpecifiedDomainsJoinOption";
// What the form posts on a press of Schedule (Save), object nil, no user info.
inline constexpr const char kNoti_PT_OnScheduleAction[] = "Noti_PT_OnScheduleAction";
inline constexpr const char kNoti_PT_OnEditScheduledMeeting[] = "Noti_PT_OnEditScheduledMeeting";
// The time-zone list's resource.
inline constexpr const char kKLTimeZonesResource[] = "timezones";
inline constexpr const char kKLTimeZonesResourceType[] = "txt";

class KLScheduleMainView : public KLBaseView,
                           public KLAlternateHostOwner,
                           public ns::TextFieldDelegate,
                           public ns::DatePickerCellDelegate,
                           public KLScheduleInterpretationMgrDelegate {
public:
    static constexpr double kWidth = 560;
    static constexpr double kHeight = 660;
    static constexpr double kBoxX = 32;
    static constexpr double kBoxWidth = 528;
    static constexpr double kContentWidth = 496;
    static constexpr double kErrorBannerHeight = 52;
    static constexpr int kTopicMaxLength = 128;
    static constexpr int32_t kPasswordMaxLength = 10;
    static constexpr double kTimeZoneRowHeight = 28;
    static constexpr size_t kDomainListMaxLength = 256;
    static constexpr size_t kTextViewMaxLength = 2048;
    static constexpr double kErrorDisplayTime = 5;
    static constexpr int32_t kScheduleTypeSingle = 2;
    static constexpr int32_t kScheduleTypeRecurring = 3;
    static constexpr int kTimeZoneVisibleRows = 10;
    // The day pickers' calendar area (the icon the form places on them).
    static ns::Rect dayPickerClickRect() { return ns::Rect(117, 0, 26, 23); }
    // Audio types: the tags of the four choices.
    enum AudioType : int64_t { kAudioTelephone = 0, kAudioVoIP = 1, kAudioBoth = 2, kAudio3rdParty = 3 };

    // The built form (init run).
    static ns::Ref<KLScheduleMainView> create();
    KLScheduleMainView();
    ~KLScheduleMainView() override;

    // --- Lifecycle ------------------------------------------------------------------------
    // Builds the whole form; once, right after make.
    void init();
    // Resets the form to a new meeting (every opening for a new meeting).
    void initFields();
    // Resets dates, topic, options, password, lists and the calendar choice.
    // An edit gives the dates the meeting's own right after: the new
    // meeting's are then shown only if the meeting sets none (see
    // showNewMeetingDatesIfPending).
    enum class InitialDates { NewMeeting, FromEditedMeeting };
    void initInitialItems(InitialDates dates = InitialDates::NewMeeting);
    // Removes observers and performs, closes the pickers' pop-ups, lets go
    // of the sub-controllers and menus.
    void cleanUp() override;

    // --- Initial state ----------------------------------------------------------------------
    // The default topic for the chosen host; an empty one leaves the topic.
    void initMeetingTitle4Schedule();
    // The title a new meeting's topic starts with (the core's name for whom
    // it is scheduled).
    std::string meetingTitle4Schedule() const;
    // The personal meeting's settings (absent item: boxes off, video on).
    void initPMISetting();
    // The item of the user's personal meeting ID; null without one.
    ns::Ref<KXMeetingItemAdapter> getPMIMeetingItem() const;
    // Builds the time-zone list from the resource file, then the menu with
    // the local zone's row selected.
    void initTimeZonesContents();
    void initTimeZones();
    // The generated-ID choice's title: the edited meeting's number grouped
    // 3-3-rest when it has more than 8 digits, else "generate automatically".
    std::string getGeneratedMeetingTitle() const;
    int64_t meetingNumberforEdit() const { return meetingNumberforEdit_; }
    // Stores the number, retitles and sizes the generated-ID choice, then
    // lays out the meeting-ID box.
    void setMeetingNumberforEdit(int64_t number);
    // One row when both choices fit in 496 points, else two (88 high).
    void updateMeetingIDAreaFrameSize();
    // Accessibility texts of the three radio groups ("X of M"), set once.
    void initAudioOptionButtonAccessibility();
    void initCalendarOptionButtonAccessibility();
    void initMeetingIDButtonAccessibility();
    // Always "other".
    std::string lastSelectedCalendarType() const { return "other"; }
    // Hides both join restrictions and the domain list.
    void initSignedInUserJoinOptionOEX();

    // --- Dates and the time zone ---------------------------------------------------------------
    // date plus 30 minutes with its seconds removed.
    static ns::Date getMeetingStartDateFromDate(ns::Date date, const ns::Calendar& calendar);
    // The start (end) day with the start (end) time of day, in the pickers' zone.
    ns::Date getStartDate() const;
    ns::Date getEndDate() const;
    // Whole minutes from start to end; 0 when the end is not after the start.
    uint32_t getMeetingDurationMinutes() const;
    // The offset text of a zone now: "+05:30", "-03:30", "-00:00" at GMT.
    static std::string offsetTextOfTimeZone(const ns::TimeZone& zone, ns::Date at);
    // Selects the title of that menu row; past the end nothing happens.
    void timezoneSelectItemAtIndex(size_t index);
    const std::string& selectedTimezoneItemTitle() const { return selectedTimezoneItemTitle_; }
    // Stores the title and shows the text after its first ")" in the title field.
    void setSelectedTimezoneItemTitle(const std::string& title);
    // The list's rows: {title: zone identifier}, row 0 the local zone.
    const std::vector<ns::Dict>& meetingTimeZoneArray() const { return meetingTimeZoneArray_; }
    // Sorted insertion of a row while the list is built.
    void insertObjectWithArray(std::vector<ns::Dict>& rows, const ns::Dict& row);
    // Selects the menu row of exactly that title; NO when none has it.
    bool timezoneSelectItemWithTitle(const std::string& title);
    // The zone of the selected row (the default zone for an identifier that
    // names none); nullopt only while no row is selected.
    std::optional<ns::TimeZone> getSelectedTimeZone() const;

    // --- Calendar helpers (each in the calendar given) ------------------------------------------
    // A day value: the first moment of the date's day.
    static ns::Date extractDayFromDate(ns::Date date, const ns::Calendar& calendar);
    // A time value: a date of the hour, minute and second alone.
    static ns::Date extractTimeFromDate(ns::Date date, const ns::Calendar& calendar);
    // The first moment of day plus the hour and minute of time.
    static ns::Date joinTime(ns::Date time, ns::Date day, const ns::Calendar& calendar);
    static bool isSameDayWithDate1(ns::Date date1, ns::Date date2, const ns::Calendar& calendar);
    // Whole hours from date (its second 1 when 0) to the next day's first moment.
    static int64_t hoursBeforeMidnight(ns::Date date, const ns::Calendar& calendar);
    // 00:00, 00:30 ... 23:30 of day, as time values.
    static void getDataArrayWithAllDay(ns::Date day, const ns::Calendar& calendar, std::vector<ns::Date>& array);
    // Every half-hour boundary strictly after date up to 23:30, as time values.
    static void getDataArrayBeforMidnight(ns::Date date, const ns::Calendar& calendar, std::vector<ns::Date>& array);

    // --- The half-hour menus and the pickers ------------------------------------------------------
    // The start-time menu for a day: the rest of the opening day, else 48 rows.
    void refreshStartTimeMenuWithDay(ns::Date day, bool select);
    // The end-time menu: the rest of the start's day when the end is on it, else 48 rows.
    void refreshEndTimeMenuWithStartDate(ns::Date start, ns::Date end, bool select);
    void refreshEndTimeMenuWithStartDate(ns::Date start, bool select);
    // The end day picker's minimum and value.
    void refreshEndDayPickerWithDay(std::optional<ns::Date> day);
    // The time of that menu row to the picker; past the end nothing happens.
    void startTimeSelectItemAtIndex(size_t index);
    void endTimeSelectItemAtIndex(size_t index);
    // Shows a moment on a day and time picker pair in a zone, kept at or
    // after the minimum when one is given.
    void updateDateValue(ns::Date value, std::optional<ns::Date> minimum, const ns::TimeZone& zone,
                         ns::DatePicker* dayPicker, ns::DatePicker* timePicker, const ns::Calendar& calendar);
    KLCMenu* meetingStartTimeMenu() const { return meetingStartTimeMenu_.get(); }
    KLCMenu* meetingEndTimeMenu() const { return meetingEndTimeMenu_.get(); }
    const std::vector<ns::Date>& meetingStartTimeDateArray() const { return meetingStartTimeDateArray_; }
    const std::vector<ns::Date>& meetingEndTimeDateArray() const { return meetingEndTimeDateArray_; }
    ns::View* mainWhenDateBox() const { return mainWhenDateBox_.get(); }
    ns::View* recurringTipBox() const { return recurringTipBox_.get(); }
    ns::View* whenBox() const { return whenBox_.get(); }
    KLIMImageButton* meetingTimeZoneImage() const { return meetingTimeZoneImage_.get(); }
    static constexpr double kRequiredWhenBoxHeight = 106;
    static constexpr double kTimeMenuRowHeight = 28;
    static constexpr int kTimeMenuVisibleRows = 10;
    KLCMenu* meetingTimezoneMenu() const { return meetingTimezoneMenu_.get(); }
    bool datePickerInitialized() const { return datePickerInitialized_; }
    std::optional<ns::Date> meetingOpenDate() const { return meetingOpenDate_; }
    std::optional<ns::Date> startDate() const { return startDate_; }
    std::optional<ns::Date> endDate() const { return endDate_; }

    // --- Controls (for the schedule window and tests) ----------------------------------------------
    KLAlternateHostTextView* alternateHostField() const { return alternateHostTextView_.get(); }
    KLTextField* subjectField() const { return subjectField_.get(); }
    KLDatePicker* startDayPicker() const { return startDayPicker_.get(); }
    KLDatePicker* endDayPicker() const { return endDayPicker_.get(); }
    ns::DatePicker* startTimePicker() const { return startTimePicker_.get(); }
    ns::DatePicker* endTimePicker() const { return endTimePicker_.get(); }
    KLFlashNotificationTextField* mainErrorTextField() const { return mainErrorTextField_.get(); }
    KLScheduleScrollView* scrollView() const { return scrollView_.get(); }
    ns::View* mainContentView() const { return mainContentView_.get(); }
    KLScheduleWaitingView* waitingView() const { return waitingView_.get(); }
    ns::TextField* meetingTimeZoneTitle() const { return meetingTimeZoneTitle_.get(); }
    KLScheduleRadioButton* generatedMeetingButton() const { return generatedMeetingButton_.get(); }
    KLScheduleRadioButton* PMIMeetingButton() const { return PMIMeetingButton_.get(); }
    ns::View* meetingIDBox() const { return meetingIDBox_.get(); }
    ns::View* videoOptionBox() const { return videoOptionBox_.get(); }
    ns::View* meetingCalendarBox() const { return meetingCalendarBox_.get(); }
    ns::Matrix* hostVideoOptionMatrix() const { return hostVideoOptionMatrix_.get(); }
    ns::Matrix* attendeeVideoOptionMatrix() const { return attendeeVideoOptionMatrix_.get(); }
    ns::Button* needPasswordButton() const { return needPasswordButton_.get(); }
    // The masked field; while revealed, revealedPasswordField() shows the text.
    KLSecureTextField* passwordField() const { return passwordField_.get(); }
    ns::Button* enableJoinBeforeHost() const { return enableJoinBeforeHost_.get(); }
    ns::Button* muteParticipantsUponEntry() const { return muteParticipantsUponEntry_.get(); }
    ns::Button* enableCNMeeting() const { return enableCNMeeting_.get(); }
    ns::Button* onlySignedInUserJoin() const { return onlySignedInUserJoin_.get(); }
    ns::Button* onlySpecifiedDomainsJoin() const { return onlySpecifiedDomainsJoin_.get(); }
    ns::Button* enableAudioWaterMark() const { return enableAudioWaterMark_.get(); }
    ns::Button* autoRecordingButton() const { return autoRecordingButton_.get(); }
    ns::Matrix* autoRecordingOptionMatrix() const { return autoRecordingOptionMatrix_.get(); }
    ns::TextView* specifiedDomainsTextView() const { return specifiedDomainsTextView_.get(); }
    ns::Button* recurringButton() const { return recurringButton_.get(); }
    KLScheduleRadioButton* audioButton(AudioType type) const;
    KLScheduleRadioButton* calendarOption(int index) const;
    KLButton* scheduleButton() const { return scheduleButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    bool isHideGoogle() const { return isHideGoogle_; }
    bool isHideOutlook() const { return isHideOutlook_; }
    bool isCNMeetingOn() const { return isCNMeetingOn_; }
    bool isEditing() const { return isEditing_; }
    bool advanceUIMode() const { return advanceUIMode_; }
    klTrackingFieldsController* trackingFieldsController() const { return trackingFieldsController_.get(); }
    ns::View* audioOptionBox() const { return audioOptionBox_.get(); }
    ns::View* audioButtonBox() const { return audioButtonBox_.get(); }
    KLButton* audioTSPButton() const { return audioTSPButton_.get(); }
    KLIMImageButton* audioTSPImage() const { return audioTSPImage_.get(); }
    KLCMenu* audioTSPMenu() const { return audioTSPMenu_.get(); }
    ns::ScrollView* thirdPartyScrollView() const { return thirdPartyScrollView_.get(); }
    ns::TextField* selectedCountriesDes() const { return selectedCountriesDes_.get(); }
    KLButton* editCountriesButton() const { return editCountriesButton_.get(); }
    KLHelpButton* passwordHelpButton() const { return passwordHelpButton_.get(); }
    ns::Button* revealPasswordButton() const { return revealPasswordButton_.get(); }
    KLTextField* revealedPasswordField() const { return revealedPasswordField_.get(); }
    KLButton* advanceOptionsButton() const { return advanceOptionsButton_.get(); }
    ns::Button* listAsPublicEventButton() const { return listAsPublicEventButton_.get(); }
    KLButton* checkPublicEventListButton() const { return checkPublicEventListButton_.get(); }
    ns::View* meetingOptionBox() const { return meetingOptionBox_.get(); }
    // The eleven controls Advanced Options folds away (in this order).
    std::vector<ns::View*> advancedOptionViews() const;
    ns::View* trackingFieldsBox() const { return trackingFieldsBox_.get(); }
    ns::View* interpretationOptionBox() const { return interpretationOptionBox_.get(); }
    ns::Button* enableInterpretationButton() const { return enableInterpretationButton_.get(); }
    KLButton* addInterpreterButton() const { return addInterpreterButton_.get(); }
    KLScheduleInterpretationView* interpretationView() const { return interpretationView_.get(); }

    // --- Tracking fields and interpreters --------------------------------------------------------
    // Shows the box when the account has fields, lays the rows out (all of
    // them with the advanced options open, else the required ones) and
    // checks Schedule again.
    void initTrackingFields();
    // Lines the rows up with the alternative-host label.
    void initTrackingFieldBoxFrame();
    void hideAllTrackingFieldsItems();
    void showAllTrackingFieldsUI();
    void showRequiredTrackingFieldsUI();
    // The section hidden without the account's interpretation or with the
    // personal meeting ID chosen; the list follows.
    void interpretationBoxHiddenStateChange();
    // The list in the section exactly while it shows and its check box is on.
    void checkIfRemoveInterpretationViewFromSuper();
    // The section sized to the check box and the list, then the boxes stacked.
    void interpretationItemDidChange() override;

    // --- Video and audio defaults (read and stored by the form) ----------------------------------
    bool isDefaultHostVideoOptionOn() const;
    bool isDefaultAttendeeVideoOptionOn() const;
    // The account's default type (-1 for none), then the stored one, then "Both".
    int64_t getWebDefaultAudioType() const;
    int64_t getDefaultAudioType() const;
    // Turns on the visible choice of that type, else the first visible one;
    // answers the type turned on, -1 when no choice is visible.
    int64_t audioButtonStateSet(int64_t type);
    // Stored defaults of the options (a stored value of any type is read).
    bool isJBHDefaultSelected() const;
    bool isMuteUponEntryDefaultSelected() const;
    bool isDefaultOnlySignedInUserJoinOn() const;
    bool isDefaultOnlySpecifiedDomainsJoinOn() const;
    std::string defaultSpecifiedJoinDomainsList() const;
    // The account's locks over the options, then the password's.
    void checkIfButtonLocked();
    void checkIfRequirePasswordLocked();
    // The Advanced Options button's accessibility text, as set.
    std::string adjustAdvanceOptionButtonVoiceOverString();
    KLEditCountriesWindowController* editCountriesWindowController() const
    {
        return editCountriesWindowController_.get();
    }
    // The steps the last init, initFields and initInitialItems ran, by name,
    // in order (the form's own account of its set-up, for diagnostics).
    const std::vector<std::string>& initSteps() const { return initSteps_; }

    // --- Filling, editing and the Schedule button -----------------------------------------------
    // Writes the form into the item in its fixed order; answers the item.
    KXMeetingItemAdapter* updateMeetingItem(KXMeetingItemAdapter* item);
    // Whether Schedule may be pressed: off for an empty 3rd-party text or
    // password (box on), a wrong domain list, missing tracking values or a
    // wrong alternative host; else on exactly for a non-empty topic.
    void checkScheduleButtonStatus();
    void updateButtonStatus();
    // Posted on a press for a new meeting, and for an edited one.
    void onScheduleAction();
    void onEditScheduledMeeting();
    // The error banner at the form's top edge for 5 seconds.
    void showErrorMsg(const std::string& message);
    // Loads a stored meeting into the form ("Save" instead of "Schedule").
    void editNormalMeetingItem(int64_t meetingNumber);
    // Whether a meeting of that number filled the form.
    bool initByMeetingNumber(int64_t meetingNumber);
    // The new meeting's dates, from the moment the form was opened, when an
    // edit's meeting gave the form none.
    void showNewMeetingDatesIfPending();
    // Another item's options (a nil item changes nothing), or the account's defaults.
    void initOptionsByMeetingItem(KXMeetingItemAdapter* item);
    void initOptionsData();
    KLScheduleRadioButton* optionICal() const { return optionICal_.get(); }
    KLScheduleRadioButton* optionGoogle() const { return optionGoogle_.get(); }
    KLScheduleRadioButton* optionOutlook() const { return optionOutlook_.get(); }
    KLScheduleRadioButton* optionUrl() const { return optionUrl_.get(); }
    // Stored under "LastSelectedCalendarType" (never read back).
    void setLastSelectedCalendarType(const std::string& type);
    // Whether the topic differs from every generated default title.
    bool meetingTitleHasBeenEdit() const;
    ns::TextView* thirdPartyTextView() const { return thirdPartyTextView_.get(); }
    ns::ScrollView* specifiedDomainScrollView() const { return specifiedDomainScrollView_.get(); }
    bool isSignedInUserMeetingOn() const { return isSignedInUserMeetingOn_; }
    bool isSpecifiedDomainsMeetingOn() const { return isSpecifiedDomainsMeetingOn_; }

    // --- Layout -----------------------------------------------------------------------------------
    // Stacks the visible boxes top to bottom, then fits the window to them.
    void adjustMainContentView();
    // Sizes the form's own window to its content (at most 826 high) and
    // places it over the main window, its top on the main window's top.
    // Shown as the main window's overlay the form leaves the main window as
    // its user sized it.
    void adjustWindow();
    void scrollToBeginning();
    // The topic takes the focus with its whole text selected.
    void focusTopic();
    void flashScroller();
    // Closes the open menus and the alternative-host search list.
    void closeMenu();

    // --- Schedule-for (read by the schedule window) ----------------------------------------------
    // Whether the meeting is the user's own; else the host is the menu's row.
    bool isForMyself() const;
    // The core index of the chosen host's row; -1 without a menu or rows.
    int optionScheduleForIndexOfSelectedItem() const;

    // --- Schedule-for and the personal meeting ID ----------------------------------------------
    // Puts the first row of that title on the chooser; NO when none has it.
    bool optionScheduleForSelectItemWithTitle(const std::string& title);
    // Puts that row on the chooser; nothing without a menu or past the rows.
    void optionScheduleForSelectItemAtIndex(int row);
    // The chooser's row (-1 when none) and its host's user ID.
    int optionScheduleForSelectedRow() const { return selectedScheduleForRow_; }
    std::string optionScheduleForSelectedHostID() const;
    // The box is 54 high while a host is chosen from the menu, else 24.
    void rearrangeScheduleForBox(bool choosing);
    // Decides which item fills the options for the ID choice and host, then
    // runs the completion with YES, or waits for another host's personal
    // meeting (at most 5 s) and runs it when the wait ends.
    void usePMIStateChanged(std::function<void(bool)> completion);
    // The stored personal meeting of that host; null when none arrived.
    KXMeetingItemAdapter* getScheduleForMeetingItemByHostID(const std::string& hostID) const;
    // Asks the core for the personal meeting of that number.
    void getPMIMeetingDetails(int64_t personalMeetingID);
    // The dial-in countries of the chosen host go to the country chooser.
    void getScheduleForCountries();
    // After a host change: the PMI choice's title and an unedited topic.
    void scheduleForUserChanged();
    void startWaitingAnimationForBossPMIInfo();
    void stopWaitingAnimationForBossPMIInfo();
    void getBossPMIInfoDone();
    void getBossPMIInfoFail();
    bool isWaitingForBossPMI() const { return isWaitingForBossPMI_; }
    size_t scheduleForMeetingDetailsCount() const { return scheduleForPMIMeetingDetailsArray_.size(); }
    ns::Button* meetingScheduleForButton() const { return meetingScheduleForButton_.get(); }
    KLButton* optionScheduleForButton() const { return optionScheduleForButton_.get(); }
    KLIMImageButton* optionScheduleForImage() const { return optionScheduleForImage_.get(); }
    KLCMenu* optionScheduleForMenu() const { return optionScheduleForMenu_.get(); }
    ns::TextField* meetingScheduleForEditingLabel() const { return meetingScheduleForEditingLabel_.get(); }
    ns::View* meetingScheduleForBox() const { return meetingScheduleForBox_.get(); }
    ns::TextField* alternateHostLabel() const { return alternateHostLabel_.get(); }
    ns::ScrollView* alternateHostScrollView() const { return alternateHostScrollView_.get(); }

    // --- Keyboard and mouse ---------------------------------------------------------------------
    // Numeric-pad left and right arrows walk the audio, meeting-ID and
    // calendar choices; every other key goes to the superclass once.
    void keyDown(ns::Event& event) override;
    // YES for the left arrow; answers whether a choice took the focus.
    bool setOptionFirstResponderByArrow(bool left);
    // A press on the background closes the menus and goes no further.
    void mouseDown(ns::Event& event) override;
    // Makes Schedule the window's default button (Return schedules).
    void viewDidMoveToWindow() override;
    void klScheduleRecalculateKeyViewLoop();
    // Sizes Schedule and Cancel to their titles, right-aligned 32 from the
    // edge with 16 between them.
    void relayout();
    // While a fill holds the key-view loop, its many relayouts recalculate
    // the loop once, when the outermost hold ends.
    class KeyViewLoopHold {
    public:
        explicit KeyViewLoopHold(KLScheduleMainView& form) : form_(form) { ++form_.keyViewLoopHolds_; }
        ~KeyViewLoopHold() { release(); }
        KeyViewLoopHold(const KeyViewLoopHold&) = delete;
        KeyViewLoopHold& operator=(const KeyViewLoopHold&) = delete;
        // Ends the hold early: the loop is whole again from here on.
        void release();

    private:
        KLScheduleMainView& form_;
        bool held_ = true;
    };
    // An opening sets the Schedule button once, at its end: the checks its
    // steps ask for read the fields and only set the button, which nothing
    // reads before the opening is over.
    class ButtonStatusHold {
    public:
        explicit ButtonStatusHold(KLScheduleMainView& form) : form_(form) { ++form_.buttonStatusHolds_; }
        ~ButtonStatusHold() { release(); }
        ButtonStatusHold(const ButtonStatusHold&) = delete;
        ButtonStatusHold& operator=(const ButtonStatusHold&) = delete;
        void release()
        {
            if (held_)
                --form_.buttonStatusHolds_;
            held_ = false;
        }

    private:
        KLScheduleMainView& form_;
        bool held_ = true;
    };
    void scrollToMeetingOptions();
    // Clears an image button's hover look.
    static void mouseExitWithButton(KLIMImageButton* button);

    // --- Actions --------------------------------------------------------------------------------
    // The start and end days' arrows open their picker's calendar pop-up.
    void clickStartDateImageButton(ns::Object* sender);
    void clickEndDateImageButton(ns::Object* sender);

    // --- Delegates ------------------------------------------------------------------------------
    ns::Window* alternateHostOwnerWindow() const override { return window(); }
    // The field changed height: the options and the boxes are stacked again.
    void alternateHostFieldDidRearrange() override;
    void datePickerCell(ns::DatePickerCell* cell, ns::Date& proposedDateValue, double* proposedTimeInterval) override;
    void controlTextDidChange(const ns::Notification& notification) override;
    // Return in the topic is taken here and does nothing.
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;
    // 256 units for the domain list, 2048 for the other text views.
    bool textViewShouldChangeTextInRange(ns::TextView* textView, ns::Range range,
                                         const std::string& replacement) override;
    void textDidChange(const ns::Notification& notification) override;
    bool textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector) override;

    std::string className() const override { return "KLScheduleMainView"; }

private:
    // Construction, one part each.
    void registerObservers();
    void initCancelButton();
    void initScheduleButton();
    void initScrollView();
    void initTopicBox();
    void initWhenBox();
    void initMeetingIDBox();
    void initPasswordBox();
    void initVideoOptionBox();
    void initAudioOptionBox();
    void initInterpretationOptionBox();
    void initMeetingCalendarBox();
    void initMeetingOptionBox();
    void initMainErrorTextField();
    void initAlternateHostField(ns::View* box);
    void layoutVideoRow();
    void recordStep(const char* name) { initSteps_.emplace_back(name); }
    // A handler that calls the member on the living form.
    std::function<void(ns::Object*)> action(void (KLScheduleMainView::*member)(ns::Object*));
    void showDates(ns::Date start, ns::Date end);
    // The new meeting's start and end, from the moment the form was opened.
    void showNewMeetingDates();

    // --- Neighbours' steps (each names the behaviour it stands for) ---------------------------------
    // Alternative hosts and schedule-for.
    void initScheduleForOption(bool show);
    void updateScheduleForContent(bool editing);
    void updateScheduleForSchedulingContent();
    void clearScheduleForChooser();
    bool isUsePMISelected() const;
    void meetingIDOptionsStateChanged();
    void removeMeetingIDButtonsPreferKeyViews();
    void initWaitingComponents();
    void scheduleForUserChanged(KLCMenuItem* row);
    void updateScheduleForPMITitle();
    // Dates and recurrence.
    void refreshStartTimeMenuWithSelectItem(bool select);
    void refreshEndTimeMenuWithSelectItem(bool select);
    void updateRecurringButtonAndBox();
    void adjustWhenBox();
    // The start and end shown again in a zone, the menus rebuilt unselected.
    void reshowDatesInTimeZone(const ns::TimeZone& zone);
    // A time menu's rows for its list, titled in the zone; the rows `shown`
    // holds when they already bear those titles.
    std::vector<ns::Ref<KLCMenuItem>> timeMenuItems(const std::vector<ns::Date>& times, const ns::TimeZone& zone,
                                                    void (KLScheduleMainView::*member)(ns::Object*),
                                                    const KLCMenu* shown);
    static ns::Calendar calendarOfPicker(const ns::DatePicker* picker);
    // The last moment a pair of pickers gave, with what it was made of: the
    // form reads both ends on every change it checks, mostly unchanged.
    struct JoinedMoment {
        ns::Date time;
        ns::Date day;
        std::optional<ns::TimeZone> zone;
        ns::Date joined;
    };
    static ns::Date joinedMoment(std::optional<JoinedMoment>& kept, const ns::DatePicker& time,
                                 const ns::DatePicker& day);
    // Whether the end lies after the start (a recurring meeting has no fixed times).
    bool endFollowsStart() const;
    // Video and audio.
    void updateTSPAccounts();
    void initHostVideoOption();
    void initAttendeeVideoOption();
    void initAudioOption();
    void audioButtonSettingWithMeetingItem(KXMeetingItemAdapter* item);
    void removeAudioButtonsPreferKeyViews();
    // Options, passwords and locks.
    void resetStatus();
    void checkShouldShowPasswordHelp();
    void checkIfPasswordRequired();
    void initMuteUponEntryOption();
    void initJBHOption();
    void initListAsPublicEventOption();
    void initAutoRecordingOption();
    void initSignedInUserJoinOption();
    void initAudioWaterMarkOption();
    void adjustToSpecifiedDomainsMeetingOnModel(bool on);
    // Video and audio, stored only on clicks.
    void setDefaultHostVideoOption(bool on);
    void updateVideoMatrixAccessibility();
    void setDefaultAttendeeVideoOption(bool on);
    void updateAudioOptionBoxAvailability();
    void setDefaultAudioType(int64_t type);
    void saveTspAudioOption(int64_t option);
    void audioTSPAccountClick(KLCMenuItem* item);
    void showTSPAccountOption();
    void adjustTo3rdPartyModel(bool on);
    void adjustAudioOptionBoxFrameSize();
    void adjustAudioOptionsBox();
    void audioOptionsStateChanged();
    void showEditCountriesOption();
    // The type a locked audio choice takes.
    int64_t lockedAudioType() const;
    // Options.
    void setSelectedJBHStatus(bool on);
    void setSelectedMuteUponEntryStatus(bool on);
    void setDefaultOnlySignedInUserJoin(bool on);
    void setDefaultOnlySpecifiedDomainsJoin(bool on);
    void updateAudioWaterMarkOption();
    // Puts the advanced group into the options box or takes it out.
    void placeAdvancedOptions();
    // Masked or shown password; both fields hold the same text.
    void setPasswordRevealed(bool revealed);
    void setPasswordText(const std::string& text);
    void setPasswordFieldHidden(bool hidden);
    bool isPasswordFieldHidden() const;
    // The account's locked values written over the item's (whatever shows).
    void fillLockedValuesIntoItem(KXMeetingItemAdapter* item);
    // Filling, editing and the calendar choice.
    void fillAudioIntoItem(KXMeetingItemAdapter* item);
    void fillTspAccountIntoItem(KXMeetingItemAdapter* item);
    std::vector<ns::Ref<KLScheduleInterpreterItem>> interpreters() const;
    bool isInterpretationLegal() const;
    void setInterpreterItemsWithArray(const std::vector<ns::Ref<KLScheduleInterpreterItem>>& items);
    void setDefaultSpecifiedDomains(const std::string& domains);
    void showPasswordOfItem(KXMeetingItemAdapter* item);
    void showTrackingFieldsOfItem(KXMeetingItemAdapter* item);
    void showRecordingOfItem(KXMeetingItemAdapter* item);
    void styleAlternateHostText();
    void updateScheduleForEditingContent(int64_t meetingNumber);
    void updateTimeZoneItem(const std::string& zoneID);
    void updateDate(uint32_t minutes, std::optional<ns::Date> start, const ns::TimeZone& zone);
    int64_t getTspAudioOption() const;
    void selectedTSPAccountChanged(KLCMenuItem* item);
    void clearAllOptions();
    void calendarOptionsStateChanged();
    void removeCalendarButtonsPreferKeyViews();
    // Layout and scrolling.
    void adjustMeetingOptionBoxForRearrangeSubItems();
    void rearrangeMeetingCalendarSubItems();
    // Countries, tracking fields, interpreters.
    void updateSelectedCountriesDesField();
    void initInterpretationComponets();
    // Observed notifications.
    void sinkApplyingNewPMID(const ns::Notification& notification);
    void systemTimeZoneChanged(const ns::Notification& notification);
    void onTrackingFieldValueChanged(const ns::Notification& notification);
    void onSelectedCountriesChanged(const ns::Notification& notification);
    void updateScheduleForMeetingDetailsArray(const ns::Notification& notification);
    // Control actions.
    void onCancel(ns::Object* sender);
    void clickScheduleButton(ns::Object* sender);
    void clickRecurringButton(ns::Object* sender);
    void clickStartTimeImageButton(ns::Object* sender);
    void clickEndTimeImageButton(ns::Object* sender);
    void onStartTimeMenuClicked(ns::Object* sender);
    void onEndTimeMenuClicked(ns::Object* sender);
    void clickTimezoneButton(ns::Object* sender);
    void onTimeZoneMenuClicked(ns::Object* sender);
    void clickUsePMIMeetingNumberButton(ns::Object* sender);
    void clickNeedPasswordButton(ns::Object* sender);
    void clickHostVideoOptionButton(ns::Object* sender);
    void clickAttendeeVideoOptionButton(ns::Object* sender);
    void clickAudioButton(ns::Object* sender);
    void clickAudioTSPButton(ns::Object* sender);
    void clickEditCountriesButton(ns::Object* sender);
    void clickEnableInterpretationButton(ns::Object* sender);
    void clickAddInterpreterButton(ns::Object* sender);
    void clickOptionButton(ns::Object* sender);
    void clickAdvanceOptionsButton(ns::Object* sender);
    void clickJBHOption(ns::Object* sender);
    void clickMuteUponEntryOption(ns::Object* sender);
    void clickeEnableCNMeeting(ns::Object* sender);
    void clickOnlySignedInUserJoin(ns::Object* sender);
    void clickOnlySpecifiedDomainsJoin(ns::Object* sender);
    void clickAudioWaterMarkOption(ns::Object* sender);
    void clickAutoRecordingButton(ns::Object* sender);
    void clickPublicEventButton(ns::Object* sender);
    void clickCheckPublicEventListButton(ns::Object* sender);
    void clickOptionScheduleForButton(ns::Object* sender);
    void clickScheduleForButton(ns::Object* sender);

    // Frame and containers.
    ns::Ref<KLScheduleScrollView> scrollView_;
    ns::Ref<ns::View> mainContentView_;
    ns::Ref<ns::View> topicBox_, whenBox_, meetingIDBox_, passwordBox_, videoOptionBox_, audioOptionBox_,
        interpretationOptionBox_, meetingCalendarBox_, meetingOptionBox_;
    ns::Ref<ns::View> mainWhenDateBox_, recurringTipBox_, audioButtonBox_, meetingScheduleForBox_, trackingFieldsBox_;
    ns::Ref<KLButton> scheduleButton_, cancelButton_;
    ns::Ref<KLFlashNotificationTextField> mainErrorTextField_;
    ns::Ref<KLScheduleWaitingView> waitingView_;
    ns::Weak<ns::Window> ptMainWindow_;
    // Topic.
    ns::Ref<ns::TextField> mainTitle_, mainTopic_;
    ns::Ref<KLTextField> subjectField_;
    ns::Ref<KXMaxLengthFormatter> subjectFormatter_;
    // Date, time and recurrence.
    ns::Ref<ns::Button> recurringButton_;
    ns::Ref<KLBaseView> recurringTipImageView_;
    ns::Ref<ns::TextField> recurringTipTextField_, mainWhenDate_, mainWhenTo_;
    ns::Ref<KLButton> meetingStartDateButton_, meetingStartTimeButton_, meetingEndDateButton_, meetingEndTimeButton_;
    ns::Ref<KLIMImageButton> meetingStartDateImage_, meetingStartTimeImage_, meetingEndDateImage_,
        meetingEndTimeImage_;
    ns::Ref<KLDatePicker> startDayPicker_, endDayPicker_;
    ns::Ref<ns::DatePicker> startTimePicker_, endTimePicker_;
    mutable std::optional<JoinedMoment> startJoined_, endJoined_;
    ns::Ref<ns::TextField> meetingTimeZoneTitle_;
    ns::Ref<KLIMImageButton> meetingTimeZoneImage_;
    ns::Ref<KLCMenu> meetingTimezoneMenu_, meetingStartTimeMenu_, meetingEndTimeMenu_;
    std::vector<ns::Dict> meetingTimeZoneArray_;
    // The kept list's generation the rows were last given (0: none). Only
    // row 0 is changed after that (retitled for a zone the list lacks).
    uint64_t timeZoneRowsGeneration_ = 0;
    // The rows the time-zone menu's items were made from, and their
    // generation (0: none).
    std::vector<ns::Dict> timeZoneMenuRows_;
    uint64_t timeZoneMenuGeneration_ = 0;
    std::vector<ns::Date> meetingStartTimeDateArray_, meetingEndTimeDateArray_;
    ns::Ref<ns::DateFormatter> timeMenuFormatter_;
    std::optional<ns::Date> meetingOpenDate_, startDate_, endDate_;
    bool datePickerInitialized_ = false;
    // An edit's reset left the dates to the meeting, which has not set them yet.
    bool newMeetingDatesPending_ = false;
    // An edit's reset leaves the topic and the buttons' places to the
    // meeting: the new meeting's topic, shown only if no meeting fills the
    // form.
    std::optional<std::string> newMeetingTopicPending_;
    int keyViewLoopHolds_ = 0;
    int buttonStatusHolds_ = 0;
    bool keyViewLoopPending_ = false;
    std::string selectedTimezoneItemTitle_;
    // The zone the last selected row's identifier names (nullopt: none): a
    // name stands for the same zone for good, and ICU's look-up is dear.
    mutable std::optional<std::pair<std::string, std::optional<ns::TimeZone>>> selectedZoneByName_;
    ns::Ref<KLLine> whenSeparatorLine_;
    // Meeting ID.
    ns::Ref<ns::TextField> meetingIDTitle_;
    ns::Ref<KLScheduleRadioButton> generatedMeetingButton_, PMIMeetingButton_;
    ns::Ref<KLLine> meetingIDSeparatorLine_;
    int64_t meetingNumberforEdit_ = 0;
    // Password.
    ns::Ref<ns::Button> needPasswordButton_;
    ns::Ref<KLSecureTextField> passwordField_;
    ns::Ref<KLTextField> revealedPasswordField_;
    ns::Ref<ns::Button> revealPasswordButton_;
    bool passwordRevealed_ = false;
    ns::Ref<KXPasswordFormatter> passwordFormatter_;
    ns::Ref<KLHelpButton> passwordHelpButton_;
    ns::Ref<KLLine> passwordSeparatorLine_;
    // Video.
    ns::Ref<ns::TextField> videoTitle_, mainVideoHost_, mainVideoParticipant_;
    ns::Ref<ns::Matrix> hostVideoOptionMatrix_, attendeeVideoOptionMatrix_;
    ns::Ref<KLLine> videoSeparatorLine_;
    // Audio.
    ns::Ref<ns::TextField> audioTitle_;
    ns::Ref<KLScheduleRadioButton> telephonyButton_, voipButton_, bothButton_, thirdPartyButton_;
    ns::Ref<ns::ScrollView> thirdPartyScrollView_;
    ns::Ref<ns::TextView> thirdPartyTextView_;
    ns::Ref<KLButton> audioTSPButton_;
    ns::Ref<KLIMImageButton> audioTSPImage_;
    ns::Ref<KLCMenu> audioTSPMenu_;
    bool isTspSite_ = false;
    bool isMoreThanOne_ = false;
    bool hasResized4AudioOption_ = false;
    ns::Ref<ns::TextField> selectedCountriesDes_;
    ns::Ref<KLButton> editCountriesButton_;
    ns::Ref<KLEditCountriesWindowController> editCountriesWindowController_;
    ns::Ref<KLLine> audioSeparatorLine_;
    // Interpretation.
    ns::Ref<ns::TextField> interpretationTitle_;
    ns::Ref<ns::Button> enableInterpretationButton_;
    ns::Ref<KLScheduleInterpretationView> interpretationView_;
    ns::Ref<KLButton> addInterpreterButton_;
    ns::Ref<KLLine> interpretationSeparatorLine_;
    // Calendar.
    ns::Ref<ns::TextField> calendarTitle_;
    ns::Ref<KLScheduleRadioButton> optionICal_, optionGoogle_, optionUrl_, optionOutlook_;
    bool isHideGoogle_ = false;
    bool isHideOutlook_ = false;
    ns::Ref<KLLine> calendarSeparatorLine_;
    // Meeting options.
    ns::Ref<KLButton> advanceOptionsButton_;
    bool advanceUIMode_ = false;
    ns::Ref<ns::Button> enableJoinBeforeHost_, muteParticipantsUponEntry_, enableCNMeeting_;
    bool isCNMeetingOn_ = false;
    ns::Ref<ns::Button> onlySignedInUserJoin_, onlySpecifiedDomainsJoin_;
    ns::Ref<ns::ScrollView> specifiedDomainScrollView_;
    ns::Ref<ns::TextView> specifiedDomainsTextView_;
    bool isSignedInUserMeetingOn_ = false;
    bool isSpecifiedDomainsMeetingOn_ = false;
    bool isSignedInUserOrSpecifiedDomainsShowAdvanced_ = false;
    ns::Ref<ns::Button> enableAudioWaterMark_, autoRecordingButton_;
    ns::Ref<ns::Matrix> autoRecordingOptionMatrix_;
    ns::Ref<ns::Button> listAsPublicEventButton_;
    ns::Ref<KLButton> checkPublicEventListButton_;
    ns::Ref<KLButton> optionScheduleForButton_;
    ns::Ref<KLIMImageButton> optionScheduleForImage_;
    ns::Ref<KLCMenu> optionScheduleForMenu_;
    ns::Ref<ns::TextField> meetingScheduleForEditingLabel_;
    ns::Ref<ns::Button> meetingScheduleForButton_;
    bool isScheduleForOptionEnabled_ = false;
    ns::Ref<ns::TextField> alternateHostLabel_;
    ns::Ref<ns::ScrollView> alternateHostScrollView_;
    ns::Ref<KLAlternateHostTextView> alternateHostTextView_;
    ns::Ref<klTrackingFieldsController> trackingFieldsController_;
    // Schedule-for and another host's personal meeting ID.
    bool isWaitingForBossPMI_ = false;
    std::function<void(bool)> scheduleForPMICallBackBlock_;
    std::vector<ns::Ref<KXMeetingItemAdapter>> scheduleForPMIMeetingDetailsArray_;
    // The chooser's rows: {"index": core index, "hostID": user ID} each.
    int selectedScheduleForRow_ = -1;
    // Editing.
    bool isEditing_ = false;
    std::vector<std::string> initSteps_;
};
