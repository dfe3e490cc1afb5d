/*
 * Builds the meeting scheduling form and takes it apart again: a scroll view with one box per
 * section, and the Cancel and Schedule buttons below it. create makes the object and then runs
 * init, which builds the sections through small local factories and afterwards reads the settings
 * that hide or fill parts of them. Controls call back through action, which holds the form weakly,
 * while notification observers hold it as a plain pointer and must be removed before it dies. The
 * video and meeting ID rows are measured after their texts are set and break into two lines when
 * too wide.
 */
#include "schedule/KLScheduleMainView.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "frame/PTAppSinkNotifications.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "main_window/widgets/KLRadioButtonCell.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAlternateHostTextView.h"
#include "schedule/KLDatePicker.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/klTrackingFieldViewItem.h"
#include "schedule/KLMeetingScheduleHelper.h"
#include "schedule/KLScheduleBase.h"
#include "schedule/KLScheduleMgr.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/KLScheduleScrollView.h"
#include "schedule/KLScheduleWaitingView.h"
#include "schedule/KXPasswordFormatter.h"
#include "schedule/klTrackingFieldsController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLFlashNotificationTextField.h"
#include "KCommonUI/KLIMImageButton.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLSecureTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "KCommonUI/KXMaxLengthFormatter.h"

#include "ca/Layer.h"
#include "ns/Button.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Matrix.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/Scroller.h"
#include "ns/SystemState.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/TimeZone.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <initializer_list>

namespace {

// The right and top margins flex, so a control keeps its distance from the left and bottom edges
// of its box. A box that grows from 63 to 88 points therefore does not carry its title upwards;
// the layout methods move it themselves.
constexpr unsigned kFormFlexibleRightTop = ns::AutoresizingMask::MaxXMargin | ns::AutoresizingMask::MaxYMargin;
constexpr double kFormLabelHeight = 17;
constexpr double kFormCheckHeight = 18;

std::string formLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

ns::Ref<ns::Color> formPriTextColor()
{
    return KLHexColor(0x232333, 0xF5F5F5);
}

ns::Ref<ns::Color> formLinkColor()
{
    return KLHexColor(0x0E71EB, 0x2D8CFF);
}

ns::Ref<ns::View> formMakeBox(ns::Rect frame, const char* identifier)
{
    auto box = ns::make<ns::View>(frame);
    box->setIdentifier(identifier);
    return box;
}

// Takes text that is already localized, while formMakeBoldLabel takes a key and looks it up.
// Passing a key here would show the key itself. The identifier is optional and left unset when
// null.
ns::Ref<ns::TextField> formMakeLabel(ns::Rect frame, const std::string& text, ns::Ref<ns::Font> font,
                                 const char* identifier = nullptr)
{
    auto label = KLScheduleBase::newNSTextFieldWithFrame(frame, kFormFlexibleRightTop, std::move(font), formPriTextColor());
    label->setStringValue(text);
    if (identifier)
        label->setIdentifier(identifier);
    return label;
}

ns::Ref<ns::TextField> formMakeBoldLabel(ns::Rect frame, const char* key, const char* identifier = nullptr)
{
    return formMakeLabel(frame, formLocalized(key), ns::Font::boldSystemFont(ns::Font::systemFontSize()), identifier);
}

// Sits at y 0, the bottom edge of its section, and stays there when the section grows because the
// margin above it is the flexible one.
ns::Ref<KLLine> formMakeSeparator()
{
    return KLScheduleBase::newSeparatorLineWithFrame(ns::Rect(0, 0, KLScheduleMainView::kContentWidth, 1),
                                                     ns::AutoresizingMask::MaxYMargin);
}

// A check box of the form, sized to its title.
ns::Ref<ns::Button> formMakeCheck(ns::Rect frame, const std::string& title, const char* identifier,
                              std::function<void(ns::Object*)> handler)
{
    auto check = KLScheduleBase::newCheckButtonWithFrame(frame, kFormFlexibleRightTop, std::move(handler));
    check->setTitle(title);
    check->setIdentifier(identifier);
    // The title must be set before this call, since the fit works from it. The width in the frame
    // passed in is therefore provisional, and callers that place something beside the check box
    // read its frame afterwards, as initPasswordBox does.
    KLScheduleBase::buttonSizeToFitWithMaxWidth(check.get(), {}, KLScheduleMainView::kContentWidth);
    return check;
}

// Null entries are skipped. The order of the list matters where frames overlap: a later view is
// drawn over an earlier one and gets the click first.
void formAddSubviews(ns::View* parent, std::initializer_list<ns::View*> views)
{
    for (ns::View* view : views)
        if (view)
            parent->addSubview(ns::refOf(view));
}

// A link-style text button (the "Edit" of the countries, "+ Add interpreter").
ns::Ref<KLButton> formMakeLinkButton(ns::Rect frame, const std::string& title, const char* identifier,
                                 std::function<void(ns::Object*)> handler)
{
    auto button = ns::make<KLButton>(frame);
    button->setIdentifier(identifier);
    button->setBordered(false);
    button->setFont(ns::Font::systemFont(13));
    button->setTitle(title);
    button->setTitleColor(formLinkColor());
    button->setAlignment(ns::TextAlignment::Left);
    button->setActionHandler(std::move(handler));
    return button;
}

// The text of a radio group's choice for assistive technology.
void formSetRadioAccessibility(KLScheduleRadioButton* button, const std::string& groupLabel, size_t k, size_t m)
{
    // The button's title must be set before this runs, because the spoken label is put together
    // from it here and does not follow later changes of the title.
    if (!button)
        return;
    // A group label "Audio" and the title "VoIP Only" give "Audio, VoIP Only". With an empty group
    // label the button keeps the label it has.
    if (!groupLabel.empty())
        button->setAccessibilityLabel(ns::str::formatv("%@, %@", groupLabel, button->title()));
    button->setAccessibilityRole("AXRadioButton");
    // k counts from 1 and m is the size of the group, so the second of four buttons passes 2 and 4
    // to the localized pattern. The result is joined to "radio button" as the role description.
    const std::string xOfM = ns::str::formatv(formLocalized("LN_Accessibility_X_Of_M_60995"), int64_t(k), int64_t(m));
    button->setAccessibilityRoleDescription(ns::str::formatv("%@, %@", std::string("radio button"), xOfM));
}

// Works in two passes because each button's text needs the total: the first counts the visible
// buttons, the second numbers them. If the second of four is hidden, the others become 1, 2 and 3
// of 3. Hidden buttons are left untouched, so this has to run again after the visibility of a
// choice changes.
void formSetGroupAccessibility(const std::string& groupLabel, std::initializer_list<KLScheduleRadioButton*> group)
{
    size_t m = 0;
    for (KLScheduleRadioButton* button : group)
        m += button && !button->isHidden() ? 1 : 0;
    size_t k = 0;
    for (KLScheduleRadioButton* button : group)
        if (button && !button->isHidden())
            formSetRadioAccessibility(button, groupLabel, ++k, m);
}

} // namespace

// --- Creation -----------------------------------------------------------------------------------------

ns::Ref<KLScheduleMainView> KLScheduleMainView::create()
{
    // init cannot move into the constructor. It calls action, which takes a weak reference to the
    // form, and that reference is empty until a shared owner exists; the buttons would then get
    // handlers that do nothing.
    auto form = ns::make<KLScheduleMainView>();
    form->init();
    return form;
}

KLScheduleMainView::KLScheduleMainView() : KLBaseView(ns::Rect(0, 0, kWidth, kHeight)) {}

std::function<void(ns::Object*)> KLScheduleMainView::action(void (KLScheduleMainView::*member)(ns::Object*))
{
    // The form owns its buttons and the buttons own these handlers, so a strong reference here
    // would be a cycle that keeps the form alive for good.
    ns::Weak<ns::Object> weak = weak_from_this();
    return [weak, member](ns::Object* sender) {
        // The lock holds the form until the member returns, even if the click makes its owner let
        // go of it. When the form is already gone the click does nothing. The unchecked cast holds
        // because the weak reference was taken from a KLScheduleMainView.
        if (auto self = std::static_pointer_cast<KLScheduleMainView>(weak.lock()))
            (self.get()->*member)(sender);
    };
}

// The order of the steps matters. The scroll view comes before the sections, which go into its
// content view; the sections come before the settings that show, hide and size their controls; the
// accessibility texts come last, since they count visible buttons.
void KLScheduleMainView::init()
{
    initSteps_.clear();
    setIdentifier("scheduleForm");
    setBackgroundColor(klBackgroundColor());
    scheduleForPMIMeetingDetailsArray_.clear();
    registerObservers();
    datePickerInitialized_ = false;
    meetingNumberforEdit_ = 0;
    isScheduleForOptionEnabled_ = false;
    hasResized4AudioOption_ = false;
    meetingStartTimeDateArray_.clear();
    meetingEndTimeDateArray_.clear();
    meetingTimeZoneArray_.clear();
    timeZoneRowsGeneration_ = 0;
    timeZoneMenuRows_.clear();
    timeZoneMenuGeneration_ = 0;
    trackingFieldsController_ = ns::make<klTrackingFieldsController>();
    editCountriesWindowController_.reset();

    initCancelButton();
    initScheduleButton();
    initScrollView();
    addSubview(scrollView_);
    // The scroller may be missing. Where it exists it is taken out of the accessibility tree, so a
    // screen reader goes through the form's controls without stopping at it.
    if (ns::Scroller* scroller = scrollView_->verticalScroller())
        scroller->setAccessibilityElement(false);

    initTopicBox();
    initWhenBox();
    initMeetingIDBox();
    initPasswordBox();
    initVideoOptionBox();
    initAudioOptionBox();
    initInterpretationOptionBox();
    initMeetingCalendarBox();
    initMeetingOptionBox();
    // Added to the form after the scroll view, so that the banner is drawn over the sections and
    // not behind them.
    initMainErrorTextField();

    // The view is made and set up here but not added to the form yet. The constructor places the
    // form at 0, 0, so its frame can serve as the frame of a view that covers it.
    waitingView_ = ns::make<KLScheduleWaitingView>(frame());
    waitingView_->setUp();

    // Scrolling closes the open menus.
    if (ns::ClipView* clip = scrollView_->contentView()) {
        // A clip view posts bounds changes when it has been asked to. Naming it as the sender
        // keeps scrolling in other views from closing this form's menus. The block captures a
        // plain pointer, so the observer has to be removed before the form dies.
        clip->setPostsBoundsChangedNotifications(true);
        ns::NotificationCenter::defaultCenter().addObserver(this, ns::ViewBoundsDidChangeNotification, clip,
                                                            [this](const ns::Notification&) { closeMenu(); });
    }

    // The box is hidden before the controller fills it. Both must already exist: the controller is
    // made at the start of init, the box in initMeetingOptionBox.
    trackingFieldsBox_->setHidden(true);
    trackingFieldsController_->initTrackingFieldItemListWithUserProfile(trackingFieldsBox_.get());

    // Needs alternateHostTextView_, which initMeetingOptionBox creates through
    // initAlternateHostField. A controller that is already set is kept.
    if (!alternateHostController())
        setAlternateHostController(KLAlternateHostController::initWithScheduleMainView(this, alternateHostTextView_.get()));
    if (!editCountriesWindowController_) {
        editCountriesWindowController_ = ns::make<KLEditCountriesWindowController>();
        editCountriesWindowController_->init();
    }
    editCountriesButton_->widthToFit();
    selectedCountriesDes_->sizeToFit();

    // The helper may be null, and the tests below then give false: the Google option stays
    // visible, while the China meeting check box and the alternative host field are hidden.
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    isHideGoogle_ = app && app->isGoogleCalenderOFF();
    // The Outlook option is offered when the workspace finds an installed application for that
    // bundle identifier. The answer is taken once here, not each time the section is shown.
    isHideOutlook_ = !ns::Workspace::shared().applicationForBundleIdentifier(kKLOutlookBundleID);
    isCNMeetingOn_ = app && app->isCNMeetingON();
    enableCNMeeting_->setHidden(!isCNMeetingOn_);
    // The saved choice is restored only while the feature is on. Any number other than 0 turns the
    // check box on.
    if (isCNMeetingOn_)
        enableCNMeeting_->setState(
            ns::UserDefaults::standardUserDefaults()->integerForKey(kKXScheduleEnableCNMeetingKey) != 0 ? 1 : 0);

    const bool alternativeHosts = app && app->isSupportAlternativeHost();
    alternateHostLabel_->setHidden(!alternativeHosts);
    alternateHostScrollView_->setHidden(!alternativeHosts);

    optionGoogle_->setHidden(isHideGoogle_);
    optionOutlook_->setHidden(isHideOutlook_);
    // The whole section starts hidden, separately from the hiding of its single options. Its
    // options are arranged after Google and Outlook have got their visibility, so that the
    // arrangement can take it into account.
    meetingCalendarBox_->setHidden(true);
    rearrangeMeetingCalendarSubItems();

    // The two group texts that follow count visible buttons, so they have to come after the Google
    // and Outlook options were shown or hidden.
    initAudioOption();
    initAudioOptionButtonAccessibility();
    initCalendarOptionButtonAccessibility();
    initMeetingIDButtonAccessibility();

    thirdPartyTextView_->setAccessibilityLabel(formLocalized("Enter your own audio conference information"));
    alternateHostTextView_->setAccessibilityLabel(formLocalized("LN_Schedule_Input_Alternate_Host_Example_18144"));

    // The pickers inside carry the values.
    for (KLButton* button : {meetingStartDateButton_.get(), meetingStartTimeButton_.get(),
                             meetingEndDateButton_.get(), meetingEndTimeButton_.get()}) {
        // Without these two calls the Tab key and a screen reader could stop twice at each value:
        // once at the button that draws the background and once at the picker lying on it.
        button->setRefusesFirstResponder(true);
        button->setAccessibilityElement(false);
    }
}

void KLScheduleMainView::registerObservers()
{
    // A null sender means that the notification is taken from any object. The blocks capture the
    // form as a plain pointer; cleanUp and the destructor both remove the observers, and one of
    // them must run before the pointer goes stale.
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNoti_PT_Personal_Meeting_ID_Updated, nullptr,
                       [this](const ns::Notification& n) { sinkApplyingNewPMID(n); });
    center.addObserver(this, ns::NSSystemTimeZoneDidChangeNotification, nullptr,
                       [this](const ns::Notification& n) { systemTimeZoneChanged(n); });
    center.addObserver(this, kNoti_Schedule_TrackingFieldValueChanged, nullptr,
                       [this](const ns::Notification& n) { onTrackingFieldValueChanged(n); });
    center.addObserver(this, kNoti_Schedule_SelectedCountriesChanged, nullptr,
                       [this](const ns::Notification& n) { onSelectedCountriesChanged(n); });
    center.addObserver(this, kNoti_PT_Get_Meeting_Detail, nullptr,
                       [this](const ns::Notification& n) { updateScheduleForMeetingDetailsArray(n); });
}

// Repeats part of cleanUp for a form that is destroyed without it. Running after cleanUp does no
// harm, because a delegate or handler that is already cleared is just cleared again. The null
// tests cover a form that was made but never went through init.
KLScheduleMainView::~KLScheduleMainView()
{
    // Delayed calls still waiting for this form are dropped first, so that none of them fires on a
    // destroyed object.
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (alternateHostTextView_)
        alternateHostTextView_->setDelegate(nullptr);
    // The day pickers are held as KLDatePicker and the time pickers as ns::DatePicker. The casts
    // give the list a single element type, without which the loop would not compile.
    for (ns::DatePicker* picker : {static_cast<ns::DatePicker*>(startDayPicker_.get()),
                                   static_cast<ns::DatePicker*>(endDayPicker_.get()), startTimePicker_.get(),
                                   endTimePicker_.get()})
        if (picker)
            picker->setDelegate(nullptr);
    // The element type is spelled out because the list mixes buttons, radio buttons and matrices.
    // A control can outlive the form if someone else still holds it; clearing the handler releases
    // what the handler captured.
    for (ns::Control* control :
         std::initializer_list<ns::Control*>{scheduleButton_.get(), cancelButton_.get(), recurringButton_.get(),
                                             needPasswordButton_.get(), generatedMeetingButton_.get(),
                                             PMIMeetingButton_.get(), hostVideoOptionMatrix_.get(),
                                             attendeeVideoOptionMatrix_.get(), telephonyButton_.get(),
                                             voipButton_.get(), bothButton_.get(), thirdPartyButton_.get(),
                                             audioTSPButton_.get(), editCountriesButton_.get(),
                                             enableInterpretationButton_.get(), addInterpreterButton_.get(),
                                             optionICal_.get(), optionGoogle_.get(), optionUrl_.get(),
                                             optionOutlook_.get(), advanceOptionsButton_.get()})
        if (control)
            control->setActionHandler(nullptr);
    if (subjectField_)
        subjectField_->setDelegate(nullptr);
    if (passwordField_)
        passwordField_->setDelegate(nullptr);
    if (revealedPasswordField_)
        revealedPasswordField_->setDelegate(nullptr);
    if (revealPasswordButton_)
        revealPasswordButton_->setActionHandler(nullptr);
}

// --- Frame, buttons and boxes ---------------------------------------------------------------------------

void KLScheduleMainView::initCancelButton()
{
    // Ends at 336 + 80 = 416, 16 points left of the Schedule button at 432. Both buttons have a
    // flexible left margin and so keep their distance from the right edge when the form gets
    // wider.
    cancelButton_ = ns::make<KLButton>(ns::Rect(336, 24, 80, 32));
    cancelButton_->setIdentifier("scheduleCancelButton");
    cancelButton_->setColorStyle(1);
    // The character is Escape, so that key presses Cancel; the Schedule button takes Return in the
    // same way.
    cancelButton_->setKeyEquivalent("\x1b");
    cancelButton_->setTitleMargins(16, 16);
    cancelButton_->setCornerRadius(8);
    cancelButton_->setButtonStyle(1);
    cancelButton_->setBorder(KLHexColor(0xBABACC, 0x52525B), 1);
    cancelButton_->setFont(ns::Font::systemFont(14));
    cancelButton_->setAlignment(ns::TextAlignment::Center);
    cancelButton_->setTitle(formLocalized("Cancel"));
    cancelButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxYMargin);
    cancelButton_->setActionHandler(action(&KLScheduleMainView::onCancel));
    addSubview(cancelButton_);
}

void KLScheduleMainView::initScheduleButton()
{
    scheduleButton_ = ns::make<KLButton>(ns::Rect(432, 24, 100, 32));
    scheduleButton_->setIdentifier("scheduleMeetingButton");
    scheduleButton_->setColorStyle(0);
    scheduleButton_->setKeyEquivalent("\r");
    scheduleButton_->setCornerRadius(8);
    scheduleButton_->setTitleMargins(16, 16);
    scheduleButton_->setButtonStyle(1);
    scheduleButton_->setBorder(NSColorFromHex(0x0E71EB), 1);
    scheduleButton_->setFont(ns::Font::boldSystemFont(14));
    scheduleButton_->setAlignment(ns::TextAlignment::Center);
    scheduleButton_->setTitle(formLocalized("Schedule"));
    scheduleButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxYMargin);
    scheduleButton_->setActionHandler(action(&KLScheduleMainView::clickScheduleButton));
    addSubview(scheduleButton_);
}

void KLScheduleMainView::initScrollView()
{
    // The buttons below take the points up to 24 + 32 = 56, and the scroll view starts 16 points
    // above them. It reaches up to 72 + 588 = 660. Width and height are both flexible, so extra
    // room in the form goes to the sections.
    scrollView_ = ns::make<KLScheduleScrollView>(ns::Rect(-1, 72, 556, 588));
    scrollView_->setIdentifier("scheduleScrollView");
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setHasHorizontalScroller(false);
    scrollView_->setAutohidesScrollers(true);
    scrollView_->setVerticalLineScroll(10);
    scrollView_->setHorizontalLineScroll(10);
    scrollView_->setVerticalPageScroll(10);
    scrollView_->setHorizontalPageScroll(10);
    scrollView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    scrollView_->setDrawsBackground(false);
    // The section methods add their boxes to this view, so it has to exist before they run. They
    // do not stack the boxes: the meeting ID, password, interpretation, calendar and option boxes
    // all start at y 0, and a layout has to follow before the form can be used.
    mainContentView_ = ns::make<ns::View>(ns::Rect(0, 0, 556, 588));
    mainContentView_->setIdentifier("scheduleContent");
    scrollView_->setDocumentView(mainContentView_);
}

void KLScheduleMainView::initMainErrorTextField()
{
    const ns::Rect bounds = this->bounds();
    // y counts from the bottom, so height minus banner height puts the banner along the top edge.
    // The flexible lower margin keeps it there, and its width follows the form.
    mainErrorTextField_ = ns::make<KLFlashNotificationTextField>(
        ns::Rect(0, bounds.size.height - kErrorBannerHeight, bounds.size.width, kErrorBannerHeight));
    mainErrorTextField_->setIdentifier("scheduleBanner");
    mainErrorTextField_->setPreferredMaxLayoutWidth(bounds.size.width);
    mainErrorTextField_->setAlignment(ns::TextAlignment::Center);
    mainErrorTextField_->setBordered(false);
    mainErrorTextField_->setBezeled(false);
    mainErrorTextField_->setDrawsBackground(true);
    mainErrorTextField_->setTextColor(NSColorFromHex(0xB22424));
    mainErrorTextField_->setBackgroundColor(NSColorFromHex(0xF7CBCB));
    mainErrorTextField_->setFont(ns::Font::systemFont(13));
    mainErrorTextField_->setEditable(false);
    mainErrorTextField_->setSelectable(false);
    mainErrorTextField_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    mainErrorTextField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    // Hidden until there is a message; otherwise an empty coloured strip would cover the top of
    // the sections.
    mainErrorTextField_->setHidden(true);
    addSubview(mainErrorTextField_);
}

void KLScheduleMainView::initTopicBox()
{
    // Frames inside a section are measured from its bottom edge: the field takes 0 to 32, its
    // label starts at 40 and the form's title at 79. The remaining height of the box is space
    // above the title.
    topicBox_ = formMakeBox(ns::Rect(kBoxX, 736, kBoxWidth, 142), "topicBox");
    mainTitle_ = formMakeLabel(ns::Rect(0, 79, kContentWidth, 30), formLocalized(kLNScheduleMainTitle),
                           ns::Font::boldSystemFont(24), "scheduleTitle");
    mainTitle_->setTextColor(KLHexColor(0x39394D, 0xF5F5F5));
    mainTopic_ = formMakeBoldLabel(ns::Rect(0, 40, kContentWidth, kFormLabelHeight), "Topic", "topicLabel");
    subjectField_ = ns::make<KLTextField>(ns::Rect(0, 0, kContentWidth, 32));
    subjectField_->setIdentifier("topicField");
    subjectField_->setFont(ns::Font::systemFont(14));
    subjectField_->setTextColor(formPriTextColor());
    subjectField_->setBorderColor(KLHexColor(0xBABACC, 0x52525B));
    subjectField_->setActiveBorderColor(KLHexColor(0x0E71EB, 0x2D8CFF));
    subjectField_->setCornerRadius(8);
    subjectField_->setBorderWidth(1);
    // Leaving the field sends its action as well as pressing Return, so a topic typed before
    // clicking elsewhere is also reported.
    subjectField_->setSendsActionOnEndEditing(true);
    subjectField_->setAccessibilityLabel(formLocalized("Topic"));
    subjectFormatter_ = ns::make<KXMaxLengthFormatter>(kTopicMaxLength);
    subjectField_->setFormatter(subjectFormatter_);
    subjectField_->setDelegate(this);
    formAddSubviews(topicBox_.get(), {mainTitle_.get(), mainTopic_.get(), subjectField_.get()});
    mainContentView_->addSubview(topicBox_);
}

void KLScheduleMainView::initWhenBox()
{
    whenBox_ = formMakeBox(ns::Rect(kBoxX, 547, kBoxWidth, 106), "whenBox");
    recurringButton_ = formMakeCheck(ns::Rect(0, 21, 200, kFormCheckHeight), formLocalized("Recurring meeting"),
                                 "recurringButton", action(&KLScheduleMainView::clickRecurringButton));

    // Covers 13 to 87, which overlaps both the check box at 21 and the date row from 50 to 106. It
    // therefore starts hidden, and the section needs a new layout before the tip can be shown.
    recurringTipBox_ = formMakeBox(ns::Rect(0, 13, kBoxWidth, 74), "recurringTipBox");
    recurringTipImageView_ = ns::make<KLBaseView>(ns::Rect(0, 4, kContentWidth, 66));
    recurringTipImageView_->setBackgroundColor(KLHexColor(0xFEFCD8, 0x2E2E2E));
    recurringTipImageView_->setCornerRadius(8);
    // The layer has to be asked for before it is read. If there is still none, the tip just goes
    // without its border.
    recurringTipImageView_->setWantsLayer(true);
    if (ca::Layer* layer = recurringTipImageView_->layer()) {
        layer->setBorderWidth(1);
        layer->setBorderColor(KLHexColor(0xEDE795, 0x3D3D3D));
    }
    recurringTipTextField_ = formMakeLabel(
        ns::Rect(29, 18, 438, 35),
        formLocalized("Please remember to check recurrence or repeat in your calendar invitation to your attendees. "),
        ns::Font::systemFont(13), "recurringTip");
    recurringTipTextField_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    formAddSubviews(recurringTipBox_.get(), {recurringTipImageView_.get(), recurringTipTextField_.get()});
    recurringTipBox_->setHidden(true);

    // The date row (start day and time "to" end day and time).
    mainWhenDateBox_ = formMakeBox(ns::Rect(0, 50, kBoxWidth, 56), "whenDateBox");
    mainWhenDate_ = formMakeBoldLabel(ns::Rect(0, 40, 92, kFormLabelHeight), "Date", "dateLabel");
    // Horizontal geometry of one date or time input. The button draws the background, the picker
    // lies 7 points inside it and the arrow covers the right end. For the start day the button
    // takes 0 to 120, the picker 7 to 115 and the arrow 91 to 117; the start time follows 8 points
    // later at 128.
    struct Cell {
        double buttonX, buttonWidth, pickerX, pickerWidth, arrowX;
    };
    const Cell startDate{0, 120, 7, 108, 91};
    const Cell startTime{128, 104, 135, 92, 203};
    const Cell endDate{264, 120, 271, 108, 355};
    const Cell endTime{392, 104, 399, 92, 467};
    auto makeButton = [](const Cell& c, const char* identifier) {
        auto button = KLScheduleBase::newStartEndDateButtonWithFrame(ns::Rect(c.buttonX, 0, c.buttonWidth, 32));
        button->setIdentifier(identifier);
        return button;
    };
    auto makeArrow = [this](const Cell& c, const char* identifier, void (KLScheduleMainView::*member)(ns::Object*)) {
        auto arrow = KLScheduleBase::newImageButtonWithFrame(ns::Rect(c.arrowX, 3, 26, 26), action(member));
        arrow->setIdentifier(identifier);
        return arrow;
    };
    // One flag decides both the class of the picker and what it edits: year, month and day, or
    // hour and minute. The form becomes the delegate of all four pickers, which is why cleanUp and
    // the destructor clear each of them.
    auto makePicker = [this](const Cell& c, bool day, const char* identifier) {
        auto picker = KLScheduleBase::newDatePickerWithClassType(
            day, ns::Rect(c.pickerX, 4, c.pickerWidth, 23),
            day ? ns::DatePickerElementFlagYearMonthDay : ns::DatePickerElementFlagHourMinute, this);
        picker->setIdentifier(identifier);
        return picker;
    };
    meetingStartDateButton_ = makeButton(startDate, "startDateButton");
    // The cast is unchecked: it relies on newDatePickerWithClassType returning a KLDatePicker when
    // its first argument is true. Changing the flag here without changing the member's type would
    // give a wrong pointer. The end day picker depends on the same rule.
    startDayPicker_ = std::static_pointer_cast<KLDatePicker>(makePicker(startDate, true, "startDayPicker"));
    meetingStartDateImage_ = makeArrow(startDate, "startDateArrow", &KLScheduleMainView::clickStartDateImageButton);
    meetingStartTimeButton_ = makeButton(startTime, "startTimeButton");
    startTimePicker_ = makePicker(startTime, false, "startTimePicker");
    meetingStartTimeImage_ = makeArrow(startTime, "startTimeArrow", &KLScheduleMainView::clickStartTimeImageButton);
    mainWhenTo_ = formMakeLabel(ns::Rect(242, 10, 24, 16), formLocalized("to"), ns::Font::systemFont(13), "toLabel");
    meetingEndDateButton_ = makeButton(endDate, "endDateButton");
    endDayPicker_ = std::static_pointer_cast<KLDatePicker>(makePicker(endDate, true, "endDayPicker"));
    meetingEndDateImage_ = makeArrow(endDate, "endDateArrow", &KLScheduleMainView::clickEndDateImageButton);
    meetingEndTimeButton_ = makeButton(endTime, "endTimeButton");
    endTimePicker_ = makePicker(endTime, false, "endTimePicker");
    meetingEndTimeImage_ = makeArrow(endTime, "endTimeArrow", &KLScheduleMainView::clickEndTimeImageButton);
    // Only the two day pickers get a click area; the time pickers are plain ns::DatePicker objects
    // without one.
    for (KLDatePicker* picker : {startDayPicker_.get(), endDayPicker_.get()})
        picker->setClickRect(dayPickerClickRect());
    // "to" sits in the middle of the gap between the start time and the end day.
    mainWhenTo_->sizeToFit();
    // With the frames above the gap runs from 128 + 104 = 232 to 264, so it is 32 points wide. A
    // 12-point label starts at 232 + (32 - 12) / 2 = 242. A 40-point translation would start at
    // 228, over the start time, so the lower bound holds it at 232 and it runs to the right
    // instead.
    const double gapStart = ns::maxX(meetingStartTimeButton_->frame());
    const double gap = meetingEndDateButton_->frame().origin.x - gapStart;
    const double toX = std::max(gapStart, gapStart + (gap - mainWhenTo_->frame().size.width) / 2);
    mainWhenTo_->setFrameOrigin(ns::Point(toX, 10));
    // For each input the button comes first, then the picker, then the arrow. The arrow overlaps
    // the end of the picker, so it must be added later to be visible and to get the click.
    formAddSubviews(mainWhenDateBox_.get(),
                {mainWhenDate_.get(), meetingStartDateButton_.get(), startDayPicker_.get(),
                 meetingStartDateImage_.get(), meetingStartTimeButton_.get(), startTimePicker_.get(),
                 meetingStartTimeImage_.get(), mainWhenTo_.get(), meetingEndDateButton_.get(), endDayPicker_.get(),
                 meetingEndDateImage_.get(), meetingEndTimeButton_.get(), endTimePicker_.get(),
                 meetingEndTimeImage_.get()});

    meetingTimeZoneTitle_ = formMakeLabel(ns::Rect(248, 21, 270, kFormLabelHeight), "", ns::Font::systemFont(13),
                                      "timeZoneTitle");
    // The title starts empty. A long zone name stays on one line, is cut at its end and can be
    // read in full in the expansion tool tip.
    meetingTimeZoneTitle_->setUsesSingleLineMode(true);
    meetingTimeZoneTitle_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    meetingTimeZoneTitle_->setAllowsExpansionToolTips(true);
    meetingTimeZoneImage_ = KLScheduleBase::newImageButtonWithFrame(ns::Rect(467, 16, 26, 26),
                                                                    action(&KLScheduleMainView::clickTimezoneButton));
    meetingTimeZoneImage_->setIdentifier("timeZoneArrow");
    meetingTimeZoneImage_->setAccessibilityRoleDescription(formLocalized("LN_Acc_CollapsedMenuItem_83341"));
    whenSeparatorLine_ = formMakeSeparator();
    formAddSubviews(whenBox_.get(), {recurringButton_.get(), recurringTipBox_.get(), mainWhenDateBox_.get(),
                                 meetingTimeZoneTitle_.get(), meetingTimeZoneImage_.get(), whenSeparatorLine_.get()});
    mainContentView_->addSubview(whenBox_);
}

void KLScheduleMainView::initMeetingIDBox()
{
    meetingIDBox_ = formMakeBox(ns::Rect(kBoxX, 0, kBoxWidth, 63), "meetingIDBox");
    meetingIDTitle_ = formMakeBoldLabel(ns::Rect(0, 46, 200, kFormLabelHeight), "Meeting ID", "meetingIDLabel");
    // Both choices share one click handler; the last argument, 0 here and 1 for the personal ID,
    // tells them apart.
    generatedMeetingButton_ = KLScheduleBase::newAudioButton(
        ns::Rect(0, 21, 200, kFormCheckHeight), action(&KLScheduleMainView::clickUsePMIMeetingNumberButton), 0);
    generatedMeetingButton_->setIdentifier("generatedMeetingButton");
    // PMIMeetingButton_ does not exist yet at this point. getGeneratedMeetingTitle tests for that
    // and treats the personal ID as not chosen.
    generatedMeetingButton_->setTitle(getGeneratedMeetingTitle());
    generatedMeetingButton_->sizeToFit();
    PMIMeetingButton_ = KLScheduleBase::newAudioButton(
        ns::Rect(0, 21, 431, kFormCheckHeight), action(&KLScheduleMainView::clickUsePMIMeetingNumberButton), 1);
    PMIMeetingButton_->setIdentifier("PMIMeetingButton");
    // The helper gives no title when there is no such choice to offer. The button is then created
    // all the same but hidden, so other methods can use it without a separate case.
    const std::optional<std::string> pmiTitle = KLMeetingScheduleHelper::sharedScheduleHelper()->getUsePMITitle4Schedule(-1);
    PMIMeetingButton_->setHidden(!pmiTitle);
    if (pmiTitle) {
        PMIMeetingButton_->setTitle(*pmiTitle);
        PMIMeetingButton_->sizeToFit();
    }
    meetingIDSeparatorLine_ = formMakeSeparator();
    formAddSubviews(meetingIDBox_.get(), {meetingIDTitle_.get(), generatedMeetingButton_.get(), PMIMeetingButton_.get(),
                                      meetingIDSeparatorLine_.get()});
    mainContentView_->addSubview(meetingIDBox_);
    // Has to come last, because it decides between one and two rows from the fitted widths of both
    // buttons.
    updateMeetingIDAreaFrameSize();
}

void KLScheduleMainView::initPasswordBox()
{
    passwordBox_ = formMakeBox(ns::Rect(kBoxX, 0, kBoxWidth, 63), "passwordBox");
    // Kept in a local because no other method changes this label; the box holds it once it is
    // added.
    auto title = formMakeBoldLabel(ns::Rect(0, 46, 200, kFormLabelHeight), "Password", "passwordLabel");
    needPasswordButton_ = formMakeCheck(ns::Rect(0, 21, 200, kFormCheckHeight), formLocalized("Require meeting password"),
                                    "requirePasswordCheck", action(&KLScheduleMainView::clickNeedPasswordButton));
    needPasswordButton_->setToolTip(formLocalized("LN_Schedule_Requiredpassword_Tooltip_85368"));
    // The row starts after the fitted width of the check box, so a longer translation pushes
    // everything to the right. With a check box 180 points wide the field starts at 188, the
    // reveal button at 188 + 150 + 6 = 344 and the help button at 344 + 44 + 6 = 394.
    const double fieldX = ns::maxX(needPasswordButton_->frame()) + 8;
    // The password shows masked; the reveal button swaps in a plain field
    // holding the same text, so typing goes on in whichever shows.
    passwordField_ = ns::make<KLSecureTextField>(ns::Rect(fieldX, 21, 150, 20));
    passwordField_->setIdentifier("passwordField");
    revealedPasswordField_ = ns::make<KLTextField>(ns::Rect(fieldX, 21, 150, 20));
    revealedPasswordField_->setIdentifier("passwordRevealedField");
    passwordFormatter_ = ns::make<KXPasswordFormatter>();
    passwordFormatter_->setMaxLength(kPasswordMaxLength);
    // The parameter is generic because the masked and the plain field are of different classes.
    // Both get the same formatter object, so the same limit and rules apply whichever of them is
    // showing. A setting added for one field belongs here, or the look would change on reveal.
    const auto stylePassword = [this](auto* field) {
        field->setFont(ns::Font::systemFont(13));
        field->setTextColor(formPriTextColor());
        field->setBorderColor(KLHexColor(0xBABACC, 0x52525B));
        field->setActiveBorderColor(KLHexColor(0x0E71EB, 0x2D8CFF));
        field->setCornerRadius(6);
        field->setBorderWidth(1);
        field->setPlaceholderString(formLocalized("LN_Schedule_Meeting_Password_40564"));
        field->setAccessibilityLabel(formLocalized("Password"));
        field->setFormatter(passwordFormatter_);
        field->setDelegate(this);
    };
    stylePassword(passwordField_.get());
    stylePassword(revealedPasswordField_.get());
    // Both fields have the same frame, so one of them must be hidden at any time. The masked one
    // shows first.
    revealedPasswordField_->setHidden(true);
    revealPasswordButton_ = ns::make<ns::Button>(ns::Rect(fieldX + 150 + 6, 19, 44, 24));
    revealPasswordButton_->setIdentifier("revealPasswordButton");
    revealPasswordButton_->setBordered(false);
    revealPasswordButton_->setFont(ns::Font::systemFont(12));
    revealPasswordButton_->setTitle(formLocalized("Show"));
    // Written out instead of using action, because the click calls a method that takes the new
    // state and not the sender. It follows the same rule: the form is held weakly, and a click
    // after its end does nothing.
    revealPasswordButton_->setActionHandler([weak = weak_from_this()](ns::Object*) {
        if (auto self = std::static_pointer_cast<KLScheduleMainView>(weak.lock()))
            self->setPasswordRevealed(!self->passwordRevealed_);
    });
    passwordHelpButton_ = ns::make<KLHelpButton>(ns::Rect(fieldX + 150 + 6 + 44 + 6, 19, 24, 24));
    passwordHelpButton_->setIdentifier("passwordHelpButton");
    passwordHelpButton_->setImage(KXBundleHelper::getImageByName("help_normal"));
    passwordHelpButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    // The button shows just an image, so the text is given twice: as help for the pointer and as a
    // label for screen readers, which have no title to read.
    passwordHelpButton_->setHelpString(formLocalized("LN_Schedule_Password_Tip_Numeric_106186"));
    passwordHelpButton_->setAccessibilityLabel(formLocalized("LN_Schedule_Password_Tip_Numeric_106186"));
    passwordSeparatorLine_ = formMakeSeparator();
    formAddSubviews(passwordBox_.get(), {title.get(), needPasswordButton_.get(), passwordField_.get(),
                                     revealedPasswordField_.get(), revealPasswordButton_.get(),
                                     passwordHelpButton_.get(), passwordSeparatorLine_.get()});
    mainContentView_->addSubview(passwordBox_);
}

void KLScheduleMainView::initVideoOptionBox()
{
    videoOptionBox_ = formMakeBox(ns::Rect(kBoxX, 439, kBoxWidth, 63), "videoBox");
    videoTitle_ = formMakeBoldLabel(ns::Rect(0, 46, 200, kFormLabelHeight), "Video", "videoLabel");
    mainVideoHost_ = formMakeLabel(ns::Rect(0, 21, 40, kFormLabelHeight), formLocalized("Host"), ns::Font::systemFont(13),
                               "hostVideoLabel");
    mainVideoHost_->sizeToFit();
    // Each matrix has two cells in one row: column 0 is On and column 1 is Off. The x positions
    // given here do not count, since layoutVideoRow sets them at the end of this method.
    hostVideoOptionMatrix_ = KLScheduleBase::newVideoOptionMatrixWithFrame(
        ns::Rect(0, 21, 120, 16), kFormFlexibleRightTop, action(&KLScheduleMainView::clickHostVideoOptionButton));
    hostVideoOptionMatrix_->setIdentifier("hostVideoMatrix");
    mainVideoParticipant_ = formMakeLabel(ns::Rect(0, 21, 80, kFormLabelHeight), formLocalized("Participants"),
                                      ns::Font::systemFont(13), "attendeeVideoLabel");
    mainVideoParticipant_->sizeToFit();
    attendeeVideoOptionMatrix_ = KLScheduleBase::newVideoOptionMatrixWithFrame(
        ns::Rect(0, 21, 120, 16), kFormFlexibleRightTop, action(&KLScheduleMainView::clickAttendeeVideoOptionButton));
    attendeeVideoOptionMatrix_->setIdentifier("attendeeVideoMatrix");
    const std::pair<ns::Matrix*, ns::TextField*> groups[] = {{hostVideoOptionMatrix_.get(), mainVideoHost_.get()},
                                                             {attendeeVideoOptionMatrix_.get(),
                                                              mainVideoParticipant_.get()}};
    for (const auto& [matrix, label] : groups) {
        const char* titles[] = {"On", "Off"};
        const char* spoken[] = {"video on", "video off"};
        for (size_t column = 0; column < 2; ++column) {
            // A missing cell is skipped, so the loop does not depend on the factory having made
            // both columns.
            ns::Cell* cell = matrix->cellAtRow(0, column);
            if (!cell)
                continue;
            cell->setTitle(formLocalized(titles[column]));
        }
        // The cells are read through the matrix: "Host, video on".
        const int64_t selected = matrix->selectedColumn();
        // Column 1 reads as "video off" and any other value, also no selection, as "video on". The
        // text describes the selection at this moment and has to be set again when the selection
        // changes.
        matrix->setAccessibilityLabel(
            ns::str::formatv("%@, %@", label->stringValue(), formLocalized(spoken[selected == 1 ? 1 : 0])));
        matrix->sizeToCells();
    }
    videoSeparatorLine_ = formMakeSeparator();
    formAddSubviews(videoOptionBox_.get(), {videoTitle_.get(), mainVideoHost_.get(), hostVideoOptionMatrix_.get(),
                                        mainVideoParticipant_.get(), attendeeVideoOptionMatrix_.get(),
                                        videoSeparatorLine_.get()});
    mainContentView_->addSubview(videoOptionBox_);
    // Comes after the labels and cells have their final sizes, since the choice of layout depends
    // on these widths.
    layoutVideoRow();
}

void KLScheduleMainView::layoutVideoRow()
{
    // The width of one group is its label, a gap of 16 points and its matrix. A label of 34 points
    // and a matrix of 120 make 170.
    const double host = mainVideoHost_->frame().size.width + 16 + hostVideoOptionMatrix_->frame().size.width;
    const double attendee =
        mainVideoParticipant_->frame().size.width + 16 + attendeeVideoOptionMatrix_->frame().size.width;
    ns::Rect box = videoOptionBox_->frame();
    // One row is used if both groups fit with more than 10 points to spare. Half of the free width
    // goes between them and the other half stays at the right: groups of 170 and 210 leave
    // kContentWidth - 380, so the second starts at 170 + (kContentWidth - 380) / 2.
    if (host + attendee + 10 < kContentWidth) {
        box.size = ns::Size(kBoxWidth, 63);
        videoOptionBox_->setFrame(box);
        videoTitle_->setFrameOrigin({0, 46});
        mainVideoHost_->setFrameOrigin({0, 21});
        hostVideoOptionMatrix_->setFrameOrigin({ns::maxX(mainVideoHost_->frame()) + 16, 21});
        const double labelX = ns::maxX(hostVideoOptionMatrix_->frame()) + (kContentWidth - host - attendee) / 2;
        mainVideoParticipant_->setFrameOrigin({labelX, 21});
        attendeeVideoOptionMatrix_->setFrameOrigin({ns::maxX(mainVideoParticipant_->frame()) + 16, 21});
        return;
    }
    // The second row adds 25 points: the box goes from 63 to 88, the title from 46 to 71 and the
    // host group from 21 to 46, while the participants take the row at 21. Only the size of the
    // box changes, not its origin, so the neighbouring sections have to be laid out again by the
    // caller.
    box.size = ns::Size(kBoxWidth, 88);
    videoOptionBox_->setFrame(box);
    videoTitle_->setFrameOrigin({0, 71});
    mainVideoHost_->setFrameOrigin({0, 46});
    hostVideoOptionMatrix_->setFrameOrigin({ns::maxX(mainVideoHost_->frame()) + 16, 46});
    mainVideoParticipant_->setFrameOrigin({0, 21});
    attendeeVideoOptionMatrix_->setFrameOrigin({ns::maxX(mainVideoParticipant_->frame()) + 16, 21});
}

void KLScheduleMainView::initAudioOptionBox()
{
    // The four choices in one row under the title, as the audio section lays
    // them out when they fit and nothing shows below them.
    audioOptionBox_ = formMakeBox(ns::Rect(kBoxX, 333, kBoxWidth, 63), "audioBox");
    audioTitle_ = formMakeBoldLabel(ns::Rect(0, 46, 200, kFormLabelHeight), "Audio", "audioLabel");
    audioButtonBox_ = formMakeBox(ns::Rect(0, 21, kContentWidth, 20), "audioButtonBox");
    // Holds a pointer to the member that receives the button, so that one loop can create the four
    // buttons and fill four different fields. The tag is the AudioType value that identifies the
    // choice to the shared handler.
    struct Choice {
        ns::Ref<KLScheduleRadioButton>* field;
        const char* title;
        const char* identifier;
        AudioType tag;
    };
    const Choice choices[] = {{&telephonyButton_, "Telephone Only", "telephonyButton", kAudioTelephone},
                              {&voipButton_, "VoIP Only", "voipButton", kAudioVoIP},
                              {&bothButton_, "Both", "bothButton", kAudioBoth},
                              {&thirdPartyButton_, "3rd Party Audio", "thirdPartyButton", kAudio3rdParty}};
    double x = 0;
    for (const Choice& choice : choices) {
        *choice.field = KLScheduleBase::newAudioButton(ns::Rect(x, 0, 120, kFormCheckHeight),
                                                       action(&KLScheduleMainView::clickAudioButton), choice.tag);
        (*choice.field)->setTitle(formLocalized(choice.title));
        (*choice.field)->setIdentifier(choice.identifier);
        (*choice.field)->sizeToFit();
        // Each button starts 10 points after the fitted end of the one before. The titles differ
        // in length between languages, so fixed positions would overlap or leave holes.
        x = ns::maxX((*choice.field)->frame()) + 10;
        audioButtonBox_->addSubview(*choice.field);
    }
    // This area (16 to 82) and the button made below (8 to 40) both overlap the row of choices at
    // 21 to 41. They start hidden and need a new layout of the section before one of them is
    // shown.
    thirdPartyScrollView_ = ns::make<ns::ScrollView>(ns::Rect(0, 16, kContentWidth, 66));
    thirdPartyScrollView_->setHidden(true);
    thirdPartyTextView_ = ns::make<ns::TextView>(ns::Rect(0, 0, 458, 66));
    thirdPartyTextView_->setIdentifier("thirdPartyAudioText");
    thirdPartyTextView_->setMinSize(ns::Size(458, 66));
    // The very large maximum height lets the text grow freely downwards, and the scroll view then
    // scrolls it. The width may grow from 458 to the width of the content.
    thirdPartyTextView_->setMaxSize(ns::Size(kContentWidth, 10000000));
    thirdPartyTextView_->setAllowsUndo(true);
    thirdPartyTextView_->setTextContainerInset(ns::Size(1, 4));
    thirdPartyTextView_->setDelegate(this);
    thirdPartyScrollView_->setDocumentView(thirdPartyTextView_);

    audioTSPButton_ = KLScheduleBase::newMeetingDateButtonWithFrame(ns::Rect(0, 8, 200, 32),
                                                                    action(&KLScheduleMainView::clickAudioTSPButton));
    audioTSPButton_->setIdentifier("audioTSPButton");
    audioTSPButton_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    audioTSPButton_->setHidden(true);
    // Lies inside the right end of the 200-point button, from 172 to 198, and runs the same
    // action, so a click on the arrow and one on the text have the same effect. The two must be
    // shown and hidden together.
    audioTSPImage_ = KLScheduleBase::newImageButtonWithFrame(ns::Rect(172, 11, 26, 26),
                                                             action(&KLScheduleMainView::clickAudioTSPButton));
    audioTSPImage_->setIdentifier("audioTSPArrow");
    audioTSPImage_->setHidden(true);

    // Empty for now. init sizes this label and the link beside it after all sections exist.
    selectedCountriesDes_ = formMakeLabel(ns::Rect(0, 21, 300, kFormLabelHeight), "", ns::Font::systemFont(13),
                                      "selectedCountries");
    selectedCountriesDes_->setTextColor(KLHexColor(0x747487, 0x98989F));
    editCountriesButton_ = formMakeLinkButton(ns::Rect(300, 21, 40, kFormLabelHeight), formLocalized("Edit"), "editCountriesButton",
                                          action(&KLScheduleMainView::clickEditCountriesButton));
    editCountriesButton_->setTitleColor(formLinkColor());
    audioSeparatorLine_ = formMakeSeparator();
    formAddSubviews(audioOptionBox_.get(), {audioTitle_.get(), audioButtonBox_.get(), thirdPartyScrollView_.get(),
                                        audioTSPButton_.get(), audioTSPImage_.get(), selectedCountriesDes_.get(),
                                        editCountriesButton_.get(), audioSeparatorLine_.get()});
    mainContentView_->addSubview(audioOptionBox_);
}

void KLScheduleMainView::initInterpretationOptionBox()
{
    interpretationOptionBox_ = formMakeBox(ns::Rect(kBoxX, 0, kBoxWidth, 63), "interpretationBox");
    interpretationTitle_ = formMakeBoldLabel(ns::Rect(0, 46, 300, kFormLabelHeight),
                                         "LN_Interpretation_InterpretationTitle_73504", "interpretationLabel");
    enableInterpretationButton_ =
        formMakeCheck(ns::Rect(0, 21, 300, kFormCheckHeight), formLocalized("LN_Interpretation_ScheduleEnableCheckBox_73504"),
                  "enableInterpretationButton", action(&KLScheduleMainView::clickEnableInterpretationButton));
    // The list joins the section only while its check box is on.
    interpretationView_ = ns::make<KLScheduleInterpretationView>(ns::Rect(0, 25, kBoxWidth, 0));
    // Until the list is added to the section the member is the only thing here that keeps it
    // alive. cleanUp runs the list's own cleanUp and then drops it.
    interpretationView_->setDelegate(this);
    addInterpreterButton_ = formMakeLinkButton(
        ns::Rect(0, 0, 200, 17), ns::str::formatv("+ %@", formLocalized("LN_Interpretation_AddInterpreter_73504")),
        "addInterpreterButton", action(&KLScheduleMainView::clickAddInterpreterButton));
    // Starts hidden like the list it belongs to; its frame at 0, 0 lies over the separator and is
    // not a final position.
    addInterpreterButton_->setHidden(true);
    interpretationSeparatorLine_ = formMakeSeparator();
    formAddSubviews(interpretationOptionBox_.get(),
                {interpretationTitle_.get(), enableInterpretationButton_.get(), addInterpreterButton_.get(),
                 interpretationSeparatorLine_.get()});
    mainContentView_->addSubview(interpretationOptionBox_);
}

void KLScheduleMainView::initMeetingCalendarBox()
{
    meetingCalendarBox_ = formMakeBox(ns::Rect(kBoxX, 0, kBoxWidth, 63), "calendarBox");
    calendarTitle_ = formMakeBoldLabel(ns::Rect(0, 46, 200, kFormLabelHeight), "Calendar", "calendarLabel");
    struct Choice {
        ns::Ref<KLScheduleRadioButton>* field;
        const char* title;
        const char* identifier;
        double x;
    };
    // The order of the array is not the order on screen: Outlook is listed last but stands at 222,
    // between Google at 81 and the other calendars at 311. calendarOption uses the same order for
    // its indexes.
    const Choice choices[] = {{&optionICal_, "iCal", "optionICal", 0},
                              {&optionGoogle_, "Google Calendar", "optionGoogle", 81},
                              {&optionUrl_, "Other Calendars", "optionOther", 311},
                              {&optionOutlook_, "Outlook", "optionOutlook", 222}};
    // All four buttons get the same last argument, 0, so clickOptionButton has to recognise the
    // choice by its sender, unlike the audio buttons, which carry different tags.
    for (const Choice& choice : choices) {
        *choice.field = KLScheduleBase::newAudioButton(ns::Rect(choice.x, 21, 120, kFormCheckHeight),
                                                       action(&KLScheduleMainView::clickOptionButton), 0);
        (*choice.field)->setTitle(formLocalized(choice.title));
        (*choice.field)->setIdentifier(choice.identifier);
        (*choice.field)->sizeToFit();
    }
    calendarSeparatorLine_ = formMakeSeparator();
    formAddSubviews(meetingCalendarBox_.get(), {calendarTitle_.get(), optionICal_.get(), optionGoogle_.get(),
                                            optionUrl_.get(), optionOutlook_.get(), calendarSeparatorLine_.get()});
    mainContentView_->addSubview(meetingCalendarBox_);
}

void KLScheduleMainView::initMeetingOptionBox()
{
    // Just high enough for the Advanced Options button, which takes 20 to 36. The options below it
    // are created at once but need a larger box when they are opened.
    meetingOptionBox_ = formMakeBox(ns::Rect(kBoxX, 0, kBoxWidth, 36), "meetingOptionBox");
    advanceOptionsButton_ = ns::make<KLButton>(ns::Rect(0, 20, 115, 16));
    advanceOptionsButton_->setIdentifier("advanceOptionsButton");
    advanceOptionsButton_->setBordered(false);
    advanceOptionsButton_->setFont(ns::Font::boldSystemFont(ns::Font::systemFontSize()));
    advanceOptionsButton_->setTitle(formLocalized("Advanced Options"));
    advanceOptionsButton_->setTitleColor(formPriTextColor());
    advanceOptionsButton_->setImage(KXBundleHelper::getImageByName("NewUI_Drop_Down"));
    advanceOptionsButton_->setImagePosition(ns::CellImagePosition::ImageRight);
    advanceOptionsButton_->setDropDown(true);
    advanceOptionsButton_->setAlignment(ns::TextAlignment::Left);
    advanceOptionsButton_->setActionHandler(action(&KLScheduleMainView::clickAdvanceOptionsButton));

    // A provisional frame shared by the check boxes that follow. They lie on top of each other
    // until a layout gives each its own row; only their fitted widths are final here.
    const ns::Rect row(0, 0, kContentWidth, kFormCheckHeight);
    enableJoinBeforeHost_ = formMakeCheck(row, formLocalized("Enable join before host"), "joinBeforeHostCheck",
                                      action(&KLScheduleMainView::clickJBHOption));
    muteParticipantsUponEntry_ =
        formMakeCheck(row, formLocalized("LN_Schedule_Mute_Participants_On_Entry_15154"), "muteUponEntryCheck",
                  action(&KLScheduleMainView::clickMuteUponEntryOption));
    enableCNMeeting_ = formMakeCheck(row, formLocalized("Host meeting in China"), "chinaMeetingCheck",
                                 action(&KLScheduleMainView::clickeEnableCNMeeting));
    onlySignedInUserJoin_ = formMakeCheck(row, formLocalized("Only signed-in users can join this meeting"),
                                      "signedInUsersCheck", action(&KLScheduleMainView::clickOnlySignedInUserJoin));
    onlySpecifiedDomainsJoin_ =
        formMakeCheck(row, formLocalized("Only signed-in users with specified domains can join this meeting"),
                  "specifiedDomainsCheck", action(&KLScheduleMainView::clickOnlySpecifiedDomainsJoin));
    // The text view is 2 points smaller than its scroll view in both directions, 341 x 22 inside
    // 343 x 24. Its minimum size equals its first size, so it cannot shrink below the visible area
    // when the text is short.
    specifiedDomainScrollView_ = ns::make<ns::ScrollView>(ns::Rect(25, 60, 343, 24));
    specifiedDomainsTextView_ = ns::make<ns::TextView>(ns::Rect(0, 0, 341, 22));
    specifiedDomainsTextView_->setIdentifier("specifiedDomainsText");
    specifiedDomainsTextView_->setMinSize(ns::Size(341, 22));
    specifiedDomainsTextView_->setMaxSize(ns::Size(463, 10000000));
    specifiedDomainsTextView_->setAllowsUndo(true);
    specifiedDomainsTextView_->setTextContainerInset(ns::Size(0, 3));
    specifiedDomainsTextView_->setDelegate(this);
    specifiedDomainScrollView_->setDocumentView(specifiedDomainsTextView_);
    enableAudioWaterMark_ = formMakeCheck(row, formLocalized("LN_Schedule_Add_Audio_Water_Mark_KELO_53042"),
                                      "audioWatermarkCheck", action(&KLScheduleMainView::clickAudioWaterMarkOption));
    autoRecordingButton_ = formMakeCheck(row, formLocalized("Record the meeting automatically"), "autoRecordingCheck",
                                     action(&KLScheduleMainView::clickAutoRecordingButton));
    // Radio mode lets one cell be selected at a time. The matrix calls the factory for its cells,
    // which makes them radio cells of the app's own style.
    autoRecordingOptionMatrix_ = ns::make<ns::Matrix>(ns::Rect(25, 0, 160, 18), ns::MatrixMode::Radio, [] {
        return ns::Ref<ns::Cell>(ns::make<KLRadioButtonCell>());
    });
    autoRecordingOptionMatrix_->setIdentifier("autoRecordingMatrix");
    // Creates the two cells, so it has to come before the loop that sets their titles.
    autoRecordingOptionMatrix_->renewRows(1, 2);
    autoRecordingOptionMatrix_->setCellSize(ns::Size(77, 18));
    autoRecordingOptionMatrix_->setIntercellSpacing(ns::Size(4, 2));
    const char* recordTitles[] = {"Locally", "In the cloud"};
    for (size_t column = 0; column < 2; ++column) {
        // The matrix hands out plain cells, while type and title setting need a button cell. A
        // missing cell or one of another class is skipped.
        if (auto* cell = dynamic_cast<ns::ButtonCell*>(autoRecordingOptionMatrix_->cellAtRow(0, column))) {
            cell->setButtonType(ns::ButtonType::Radio);
            cell->setTitle(formLocalized(recordTitles[column]));
        }
    }
    autoRecordingOptionMatrix_->sizeToCells();
    autoRecordingOptionMatrix_->setHidden(true);
    listAsPublicEventButton_ = formMakeCheck(row, formLocalized("LN_Schedule_List_In_The_Public_Event_List_47189"),
                                         "publicEventCheck", action(&KLScheduleMainView::clickPublicEventButton));
    checkPublicEventListButton_ =
        formMakeLinkButton(ns::Rect(0, 0, 120, kFormCheckHeight), formLocalized("LN_Schedule_View_The_List_47189"),
                       "publicEventListLink", action(&KLScheduleMainView::clickCheckPublicEventListButton));
    checkPublicEventListButton_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    checkPublicEventListButton_->sizeToFit();
    // The link follows the fitted check box with a gap of 4 points and is cut at the content's
    // edge. If the check box ends 60 points before the edge, an 80-point link would run 24 points
    // over and is narrowed to 56. If the check box fills the whole width, the difference is
    // negative and the width becomes 0.
    const double linkX = ns::maxX(listAsPublicEventButton_->frame()) + 4;
    ns::Rect link = checkPublicEventListButton_->frame();
    link.origin.x = linkX;
    if (ns::maxX(link) > kContentWidth) {
        link.size.width = std::max(0.0, kContentWidth - linkX);
        // The full title is offered as a tool tip only when the link was cut; it reads title(),
        // which the truncation on screen does not change.
        checkPublicEventListButton_->setToolTip(checkPublicEventListButton_->title());
    }
    checkPublicEventListButton_->setFrame(link);

    // Schedule-for: the chooser with its arrow, its label and its check box.
    meetingScheduleForBox_ = formMakeBox(ns::Rect(0, 17, kContentWidth, 54), "scheduleForBox");
    meetingScheduleForButton_ = formMakeCheck(ns::Rect(0, 31, 120, kFormCheckHeight), formLocalized("Schedule For:"),
                                          "scheduleForCheck", action(&KLScheduleMainView::clickScheduleForButton));
    // Same text and same place as the check box above, so only one of the two may be visible. The
    // label starts hidden.
    meetingScheduleForEditingLabel_ = formMakeLabel(ns::Rect(0, 31, 120, kFormLabelHeight), formLocalized("Schedule For:"),
                                                ns::Font::systemFont(13), "scheduleForLabel");
    meetingScheduleForEditingLabel_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    meetingScheduleForEditingLabel_->setHidden(true);
    optionScheduleForButton_ = KLScheduleBase::newMeetingDateButtonWithFrame(
        ns::Rect(0, 0, 300, 30), action(&KLScheduleMainView::clickOptionScheduleForButton));
    optionScheduleForButton_->setIdentifier("scheduleForChooser");
    optionScheduleForImage_ = KLScheduleBase::newImageButtonWithFrame(
        ns::Rect(270, 2, 26, 26), action(&KLScheduleMainView::clickOptionScheduleForButton));
    formAddSubviews(meetingScheduleForBox_.get(), {meetingScheduleForButton_.get(), meetingScheduleForEditingLabel_.get(),
                                               optionScheduleForButton_.get(), optionScheduleForImage_.get()});
    meetingScheduleForBox_->setHidden(true);

    trackingFieldsBox_ = formMakeBox(ns::Rect(0, 184, 456, 6), "trackingFieldsBox");

    formAddSubviews(meetingOptionBox_.get(),
                {advanceOptionsButton_.get(), enableJoinBeforeHost_.get(), muteParticipantsUponEntry_.get(),
                 enableCNMeeting_.get(), onlySignedInUserJoin_.get(), onlySpecifiedDomainsJoin_.get(),
                 specifiedDomainScrollView_.get(), enableAudioWaterMark_.get(), autoRecordingButton_.get(),
                 autoRecordingOptionMatrix_.get(), listAsPublicEventButton_.get(), checkPublicEventListButton_.get(),
                 meetingScheduleForBox_.get()});
    // Creates the text view that init later hands to the alternate host controller, so it cannot
    // be moved behind that step.
    initAlternateHostField(meetingOptionBox_.get());
    meetingOptionBox_->addSubview(trackingFieldsBox_);
    mainContentView_->addSubview(meetingOptionBox_);
}

void KLScheduleMainView::initAlternateHostField(ns::View* box)
{
    alternateHostLabel_ = formMakeLabel(ns::Rect(0, 96, kContentWidth, kFormLabelHeight),
                                    formLocalized(kLNScheduleAlternativeHostsLabel), ns::Font::systemFont(13),
                                    "alternateHostLabel");
    alternateHostScrollView_ = ns::make<ns::ScrollView>(ns::Rect(18, 68, kFieldWidth, 23));
    alternateHostScrollView_->setHasVerticalScroller(true);
    alternateHostScrollView_->setAutohidesScrollers(true);
    // 341 x 21 is also the minimum size, while the height may grow almost without limit; the
    // scroll view shows a part of it and displays its scroller when the text is longer.
    alternateHostTextView_ = ns::make<KLAlternateHostTextView>(ns::Rect(0, 0, 341, 21));
    alternateHostTextView_->setIdentifier("alternateHostTextView");
    alternateHostTextView_->setMinSize(ns::Size(341, 21));
    alternateHostTextView_->setMaxSize(ns::Size(463, 1000000));
    alternateHostTextView_->setAllowsUndo(true);
    alternateHostTextView_->setFont(ns::Font::systemFont(14));
    alternateHostTextView_->setTextContainerInset(ns::Size(1, 4));
    alternateHostTextView_->setDelegate(this);
    alternateHostScrollView_->setDocumentView(alternateHostTextView_);
    box->addSubview(alternateHostLabel_);
    box->addSubview(alternateHostScrollView_);
    // The three views are passed as plain pointers. The form's own members keep them alive, so
    // those must not be reset while the pointers are still in use.
    setAlternateHostViews(alternateHostLabel_.get(), alternateHostScrollView_.get(), alternateHostTextView_.get());
}

// --- Radio groups -------------------------------------------------------------------------------------

KLScheduleRadioButton* KLScheduleMainView::audioButton(AudioType type) const
{
    // There is no default case, so a compiler can warn when a new AudioType value is not handled
    // here. A value outside the enum gives null, and so does a button that has not been created
    // yet; callers have to test the result.
    switch (type) {
    case kAudioTelephone:
        return telephonyButton_.get();
    case kAudioVoIP:
        return voipButton_.get();
    case kAudioBoth:
        return bothButton_.get();
    case kAudio3rdParty:
        return thirdPartyButton_.get();
    }
    return nullptr;
}

KLScheduleRadioButton* KLScheduleMainView::calendarOption(int index) const
{
    // The indexes are 0 iCal, 1 Google, 2 other calendars and 3 Outlook; -1 or 4 gives null.
    // Reordering this list would change the meaning of the numbers callers pass.
    KLScheduleRadioButton* options[] = {optionICal_.get(), optionGoogle_.get(), optionUrl_.get(),
                                        optionOutlook_.get()};
    return index >= 0 && index < 4 ? options[index] : nullptr;
}

void KLScheduleMainView::initAudioOptionButtonAccessibility()
{
    // Without a title the group label is empty, and the buttons then keep their own labels while
    // role and position are still set.
    formSetGroupAccessibility(audioTitle_ ? audioTitle_->stringValue() : std::string(),
                          {telephonyButton_.get(), voipButton_.get(), bothButton_.get(), thirdPartyButton_.get()});
}

void KLScheduleMainView::initCalendarOptionButtonAccessibility()
{
    formSetGroupAccessibility(calendarTitle_ ? calendarTitle_->stringValue() : std::string(),
                          {optionICal_.get(), optionGoogle_.get(), optionUrl_.get(), optionOutlook_.get()});
}

void KLScheduleMainView::initMeetingIDButtonAccessibility()
{
    // The empty group label means that these two buttons are read by their own titles, without the
    // name of the section in front.
    formSetRadioAccessibility(generatedMeetingButton_.get(), {}, 1, 2);
    formSetRadioAccessibility(PMIMeetingButton_.get(), {}, 2, 2);
}

// --- Meeting ID ---------------------------------------------------------------------------------------

std::string KLScheduleMainView::getGeneratedMeetingTitle() const
{
    const std::string digits = std::to_string(meetingNumberforEdit_);
    const bool pmiOn = PMIMeetingButton_ && PMIMeetingButton_->state() != 0;
    // A number is shown only if it has at least nine digits and the personal ID is not selected;
    // otherwise the title offers an automatic ID. The length test also guarantees that the split
    // below has digits for its last part.
    if (meetingNumberforEdit_ <= 0 || digits.size() <= 8 || pmiOn)
        return formLocalized(kLNScheduleGenerateAutomatically);
    // Splits into three, three and the rest: 123456789 becomes 123-456-789 and 1234567890 becomes
    // 123-456-7890.
    const std::string grouped = ns::str::formatv("%@-%@-%@", digits.substr(0, 3), digits.substr(3, 3), digits.substr(6));
    return ns::str::formatv(formLocalized(kLNScheduleGenerateID), grouped);
}

void KLScheduleMainView::setMeetingNumberforEdit(int64_t number)
{
    meetingNumberforEdit_ = number;
    // Before the sections exist only the number is stored, and init sets it back to 0, so an
    // edited meeting's number has to be set after create.
    if (!generatedMeetingButton_)
        return;
    // The order is fixed: the title is made from the number just stored, the button is fitted to
    // the title, and the row is then laid out from the new width. Going from the automatic text to
    // a number can make the row break in two.
    generatedMeetingButton_->setTitle(getGeneratedMeetingTitle());
    generatedMeetingButton_->sizeToFit();
    updateMeetingIDAreaFrameSize();
}

void KLScheduleMainView::updateMeetingIDAreaFrameSize()
{
    // The method needs all three views, so a call made while the section is still being built
    // changes nothing.
    if (!meetingIDBox_ || !generatedMeetingButton_ || !PMIMeetingButton_)
        return;
    const double w1 = generatedMeetingButton_->frame().size.width;
    const double w2 = PMIMeetingButton_->frame().size.width;
    ns::Rect box = meetingIDBox_->frame();
    // Same rule as in layoutVideoRow. Buttons of 180 and 240 points leave kContentWidth - 420;
    // half of it separates them, so the second starts at 180 + (kContentWidth - 420) / 2. If they
    // do not fit with more than 10 points to spare, each gets its own row.
    if (w1 + w2 + 10 < kContentWidth) {
        box.size = ns::Size(kBoxWidth, 63);
        meetingIDBox_->setFrame(box);
        meetingIDTitle_->setFrameOrigin({0, 46});
        generatedMeetingButton_->setFrameOrigin({0, 21});
        PMIMeetingButton_->setFrameOrigin(
            {ns::maxX(generatedMeetingButton_->frame()) + (kContentWidth - w1 - w2) / 2, 21});
        return;
    }
    // The section grows by one row of 25 points, and title and first button move up by the same
    // amount. The layout can go back to one row later, because the branch above sets every
    // position and size again.
    box.size = ns::Size(kBoxWidth, 88);
    meetingIDBox_->setFrame(box);
    meetingIDTitle_->setFrameOrigin({0, 71});
    generatedMeetingButton_->setFrameOrigin({0, 46});
    PMIMeetingButton_->setFrameOrigin({0, 21});
}

// --- End ------------------------------------------------------------------------------------------------

void KLScheduleMainView::cleanUp()
{
    // Notifications and delayed calls are stopped first, so that none of them reaches a form whose
    // parts are already gone.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    removeCalendarButtonsPreferKeyViews();
    removeAudioButtonsPreferKeyViews();
    // Only the day pickers have a cleanUp of their own. The delegates of all four pickers are
    // cleared further down.
    for (KLDatePicker* picker : {startDayPicker_.get(), endDayPicker_.get()})
        if (picker)
            picker->cleanUp();
    meetingStartTimeDateArray_.clear();
    meetingEndTimeDateArray_.clear();
    meetingTimeZoneArray_.clear();
    timeZoneRowsGeneration_ = 0;
    timeZoneMenuRows_.clear();
    timeZoneMenuGeneration_ = 0;
    // Drops the member only; the banner is still a subview of the form. Code that can run after
    // cleanUp has to test this member for null.
    mainErrorTextField_.reset();
    // Clearing the callback also releases whatever it captured, which may otherwise live as long
    // as the form.
    scheduleForPMICallBackBlock_ = nullptr;
    scheduleForPMIMeetingDetailsArray_.clear();
    for (ns::TextView* text : {thirdPartyTextView_.get(), specifiedDomainsTextView_.get()})
        if (text)
            text->setDelegate(nullptr);
    // The controller cleans up while the form still holds it. Dropping the reference alone would
    // not be enough if something else kept the controller alive.
    if (trackingFieldsController_)
        trackingFieldsController_->cleanup();
    trackingFieldsController_.reset();
    if (alternateHostTextView_)
        alternateHostTextView_->setDelegate(nullptr);
    if (passwordField_)
        passwordField_->setDelegate(nullptr);
    if (revealedPasswordField_)
        revealedPasswordField_->setDelegate(nullptr);
    if (revealPasswordButton_)
        revealPasswordButton_->setActionHandler(nullptr);
    for (ns::DatePicker* picker : {startTimePicker_.get(), endTimePicker_.get(),
                                   static_cast<ns::DatePicker*>(startDayPicker_.get()),
                                   static_cast<ns::DatePicker*>(endDayPicker_.get())})
        if (picker)
            picker->setDelegate(nullptr);
    if (subjectField_)
        subjectField_->setDelegate(nullptr);
    cleanupAlternateHost();
    // The window is closed before its controller is let go, so that it does not stay on screen
    // without a form behind it.
    if (editCountriesWindowController_) {
        editCountriesWindowController_->close();
        editCountriesWindowController_->cleanup();
    }
    editCountriesWindowController_.reset();
    meetingOpenDate_.reset();
    // The list holds pointers to the members, not copies of the references, so that the loop can
    // empty the members themselves. A menu that may still be open is cancelled before it is
    // released.
    for (ns::Ref<KLCMenu>* menu : {&meetingStartTimeMenu_, &meetingEndTimeMenu_, &meetingTimezoneMenu_,
                                   &optionScheduleForMenu_, &audioTSPMenu_}) {
        if (*menu)
            (*menu)->cancelMenu();
        menu->reset();
    }
    // After this the form has no interpreter list, so methods that use it must test the member.
    if (interpretationView_)
        interpretationView_->cleanUp();
    interpretationView_.reset();
    startDate_.reset();
    endDate_.reset();
    newMeetingDatesPending_ = false;
    selectedTimezoneItemTitle_.clear();
    // The base class comes last, after the form has let go of its own controllers, menus and
    // delegates.
    KLBaseView::cleanUp();
}
