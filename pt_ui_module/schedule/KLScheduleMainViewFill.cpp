// KLScheduleMainView: filling a core meeting item from the form, loading a
// stored meeting back into it, the Schedule button's rules and press, the
// text limits, the error banner, Cancel and the calendar choice.
#include "schedule/KLScheduleMainView.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "home/KXMeetingItemAdapter.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAlternateHostTextView.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/KLMeetingScheduleHelper.h"
#include "schedule/KLScheduleInterpreterItem.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/KLScheduleTextLimit.h"
#include "schedule/klTrackingFieldContent.h"
#include "schedule/klTrackingFieldViewItem.h"
#include "schedule/klTrackingFieldsController.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLFlashNotificationTextField.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLSecureTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Matrix.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/AttributedString.h"
#include "ns/PreferredKeyViews.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

// Fetched afresh at each use rather than kept. The methods below test the result for null and then
// treat a missing profile as an account with no locks, no recording rights and no TSP accounts.
KXUserProfileAdapter* fillProfile()
{
    return KXPTAppInterfaceAdapter::sharedUserProfileInstance();
}

// A missing control counts as hidden, so callers can ask about an optional control without a null
// check of their own.
bool fillShown(const ns::View* view)
{
    return view && !view->isHidden();
}

// Reads the state alone: a hidden button that was left on still answers true. Where a hidden box
// must count as off, fillShownAndOn is the one to use. Any non-zero state is on, and a missing
// button is off.
bool fillOn(const ns::Button* button)
{
    return button && button->state() != 0;
}

bool fillShownAndOn(const ns::Button* button)
{
    return fillShown(button) && fillOn(button);
}

void fillSetOn(ns::Button* button, bool on)
{
    if (button)
        button->setState(on ? 1 : 0);
}

// Used for emptiness tests only, so a text of blanks counts as empty. The text handed to the
// meeting item is the untrimmed one.
std::string fillTrimmed(const std::string& text)
{
    return ns::str::trimWhitespaceAndNewline(text);
}

// Column 0 is "On", column 1 "Off".
void fillSetVideoOff(ns::Matrix* matrix, bool off)
{
    if (matrix)
        matrix->selectCellAtRow(0, off ? 1 : 0);
}

} // namespace

// --- Filling the meeting item -----------------------------------------------------------------------------

KXMeetingItemAdapter* KLScheduleMainView::updateMeetingItem(KXMeetingItemAdapter* item)
{
    // Copies the form into the given item and returns that same item. Some values are written on
    // every call, others only while their control is shown; in the second case the item keeps what
    // it already held, which matters when a stored meeting is edited. A new option has to pick one
    // of the two on purpose.
    if (!item)
        return item;
    // Keeps this view alive until the method returns, even if something called below drops another
    // reference to it.
    auto protect = ns::protect(this);
    KeyViewLoopHold loop(*this);
    KXUserProfileAdapter* account = fillProfile();
    item->setMeetingTopic(subjectField_ ? subjectField_->stringValue() : std::string());
    if (fillShown(listAsPublicEventButton_.get()))
        item->setEnableMeetingToPublic(fillOn(listAsPublicEventButton_.get()));
    // The switch decides, not the field: with the switch off the item gets an empty password even
    // if text is still in the field.
    const bool password = fillOn(needPasswordButton_.get());
    item->setHasPassword(password);
    item->setMeetingPassword(password && passwordField_ ? passwordField_->stringValue() : std::string());
    if (isCNMeetingOn_)
        item->turnOnCNMeeting(fillOn(enableCNMeeting_.get()));
    // The join restrictions come from what the account enforces and from the
    // boxes the user sees; a hidden box counts as off, and the item gets one
    // value, not a second write replacing the first.
    if (isSignedInUserMeetingOn_ || isSpecifiedDomainsMeetingOn_) {
        // An account rule wins over the boxes. For example, with isLockOnlySignedinUserCanJoin
        // true and both boxes off or hidden, the item still gets true. Without such a rule, one
        // visible box that is on is enough, since both boxes feed the same flag.
        const bool enforced = account && (account->isLockOnlySignedinUserCanJoin() ||
                                          account->enforceJoinLoginSpecifiedDomainsDefaultOn());
        item->turnOnSignedInUserMeeting(enforced || fillShownAndOn(onlySignedInUserJoin_.get()) ||
                                        fillShownAndOn(onlySpecifiedDomainsJoin_.get()));
        // A visible domain list is taken as typed. With the list hidden, the account's domains are
        // used only if the account locks them; otherwise the item's domains stay as they were.
        if (isSpecifiedDomainsMeetingOn_) {
            if (fillShown(specifiedDomainScrollView_.get()) && specifiedDomainsTextView_)
                item->setRestrictJoinUserDomains(specifiedDomainsTextView_->string());
            else if (account && account->isLockSignedinDomains())
                item->setRestrictJoinUserDomains(account->getRestrictJoinUserDomains());
        }
    }
    item->setCanJoinBeforeHost(fillOn(enableJoinBeforeHost_.get()));
    item->setScheduleType(fillOn(recurringButton_.get()) ? kScheduleTypeRecurring : kScheduleTypeSingle);
    // The form offers no sharing-only choice: a new meeting is a normal one,
    // an edited one keeps what it was.
    item->setSharingOnlyMeeting(meetingNumberforEdit_ != 0 && item->isSharingOnlyMeeting());
    item->setStartTime(getStartDate());
    item->setDurationInMinutes(getMeetingDurationMinutes());
    // Column 0 is "On", so another selected column means video off. Without a matrix the
    // expression is false, which leaves video on.
    item->turnOffVideoForHost(hostVideoOptionMatrix_ && hostVideoOptionMatrix_->selectedColumn() != 0);
    item->turnOffVideoForAttendee(attendeeVideoOptionMatrix_ && attendeeVideoOptionMatrix_->selectedColumn() != 0);
    fillAudioIntoItem(item);
    item->setUsePMIAsMeetingID(fillOn(PMIMeetingButton_.get()));
    // An empty row list skips the call altogether, so the item's tracking fields are then left
    // alone instead of being replaced by an empty list.
    if (fillShown(trackingFieldsBox_.get()) && trackingFieldsController_ &&
        !trackingFieldsController_->trackingFieldItemList().empty()) {
        std::vector<ns::Ref<klTrackingFieldContent>> fields;
        for (const ns::Ref<klTrackingFieldViewItem>& row : trackingFieldsController_->trackingFieldItemList()) {
            if (!row || !row->trackingFieldContent())
                continue;
            // The value on screen is first written into the row's own content object, and that
            // object then goes into the list. Rows without content have nothing to carry the value
            // and are passed over.
            row->trackingFieldContent()->setMtValue(row->currentTrackingFieldValue());
            fields.push_back(ns::protect(row->trackingFieldContent()));
        }
        item->setTrackingFields(fields);
    }
    // Unlike the public event box above, this is written even when the box is hidden, and hidden
    // means false.
    item->setEnableAudioWatermark(fillShownAndOn(enableAudioWaterMark_.get()));
    // With the button hidden, none of the recording flags are touched. With it shown, either
    // exactly one of cloud and local is set to true, or both are set to false.
    if (fillShown(autoRecordingButton_.get())) {
        const bool local = account && account->isEnableLocalRecording();
        const bool cloudAllowed = account && account->isEnableCloudRecording();
        item->setEnableAutoRecordingMtgLevelFirst(local || cloudAllowed);
        if (fillOn(autoRecordingButton_.get())) {
            // The matrix counts only while it is shown, with column 1 as cloud. Otherwise the
            // account decides: one with local recording only has cloudAllowed false, so the item
            // gets cloud off and local on. An account allowed both places but with the matrix
            // hidden gets cloud.
            const bool cloud = fillShown(autoRecordingOptionMatrix_.get())
                                   ? autoRecordingOptionMatrix_->selectedColumn() == 1
                                   : cloudAllowed;
            item->setEnableCloudRecording(cloud);
            item->setEnableLocalRecording(!cloud);
        } else {
            item->setEnableCloudRecording(false);
            item->setEnableLocalRecording(false);
        }
    }
    if (fillShown(alternateHostScrollView_.get()) && alternateHostController())
        item->setAlternateHosts(alternateHostController()->getInvitedUserInfoFromView());
    item->setEnableMuteOnEntry(fillOn(muteParticipantsUponEntry_.get()));
    // The country list belongs to the edit window's controller. Without that controller, or with
    // the edit button hidden, the item's countries stay unchanged.
    KLAvailableDialinCountryContent* countries =
        editCountriesWindowController_ ? editCountriesWindowController_->countryContent() : nullptr;
    if (fillShown(editCountriesButton_.get()) && countries)
        item->setAvailableDialinCountries(countries);
    if (isTspSite_)
        fillTspAccountIntoItem(item);
    // An account without interpretation leaves the item's setting alone. With it, the switch being
    // on is not enough: the option box must be shown too, otherwise interpretation is turned off
    // and no interpreters are passed on.
    if (account && account->isEnableLanguageInterpretation()) {
        if (fillOn(enableInterpretationButton_.get())) {
            const bool shown = fillShown(interpretationOptionBox_.get());
            item->setEnableLanguageInterpretation(shown);
            if (shown)
                item->setInterpreters(interpreters());
        } else {
            item->setEnableLanguageInterpretation(false);
        }
    }
    // Has to stay the last write, so that the values set here replace what the form put into the
    // item above.
    fillLockedValuesIntoItem(item);
    return item;
}

// Turns the four audio radio buttons into the item's three "off" flags. The first button found on
// decides and ends the loop; if none is on, the item's audio settings stay as they were.
void KLScheduleMainView::fillAudioIntoItem(KXMeetingItemAdapter* item)
{
    // {telephony off, VoIP off, self telephony off} of the first choice on.
    struct Audio {
        KLScheduleRadioButton* button;
        bool telephonyOff, voipOff, selfTelephonyOff;
    };
    // The flags are negative, so false means available. The telephony row {false, true, true}
    // leaves the phone on and turns computer audio off; the third party row {true, true, false}
    // turns both off and leaves only self telephony.
    const Audio choices[] = {{telephonyButton_.get(), false, true, true},
                             {voipButton_.get(), true, false, true},
                             {bothButton_.get(), false, false, true},
                             {thirdPartyButton_.get(), true, true, false}};
    for (const Audio& choice : choices) {
        if (!fillOn(choice.button))
            continue;
        item->turnOffTelephony(choice.telephonyOff);
        item->turnOffVoip(choice.voipOff);
        item->turnOffSelfTelephony(choice.selfTelephonyOff);
        // Only the third party choice carries text. The other choices leave the stored text in the
        // item, with the flags saying that it is not in use.
        if (choice.button == thirdPartyButton_.get())
            item->setOtherTeleConfInfo(thirdPartyTextView_ ? thirdPartyTextView_->string() : std::string());
        return;
    }
}

void KLScheduleMainView::fillTspAccountIntoItem(KXMeetingItemAdapter* item)
{
    // With a single account there is no menu to read, so the first account is selected, and only
    // if the chosen audio includes the phone. Both flags tested on this path, isTspSite_ by the
    // caller and isMoreThanOne_ here, are set in editNormalMeetingItem when a stored meeting is
    // opened.
    if (!isMoreThanOne_) {
        if (fillOn(telephonyButton_.get()) || fillOn(bothButton_.get()))
            item->setSelectedTspAccount(kScheduleFirstTspAccount);
        return;
    }
    if (!fillShown(audioTSPButton_.get()) || !audioTSPMenu_ || audioTSPMenu_->items().empty())
        return;
    KXUserProfileAdapter* account = fillProfile();
    const std::optional<ns::Array> accounts = account ? account->getTspAccounts() : std::nullopt;
    const auto& items = audioTSPMenu_->items();
    for (size_t index = 0; index < items.size(); ++index) {
        // The selected account is found by comparing the button's title with the menu rows, and
        // the first row with that title is taken. Its position is then used as the position in the
        // account list, so menu and list must keep the same order.
        if (items[index]->title() != audioTSPButton_->title())
            continue;
        // A menu row beyond the end of the account list, or an account without an index value,
        // leaves the item's selected account unchanged.
        if (accounts && index < accounts->size()) {
            const ns::Value& chosen = accounts->at(index)[kTspAccountIndexKey];
            if (!chosen.isNil())
                item->setSelectedTspAccount(chosen.toString());
        }
        return;
    }
}

std::vector<ns::Ref<KLScheduleInterpreterItem>> KLScheduleMainView::interpreters() const
{
    return interpretationView_ ? interpretationView_->interpreters()
                               : std::vector<ns::Ref<KLScheduleInterpreterItem>>{};
}

// --- The Schedule button ------------------------------------------------------------------------------------

void KLScheduleMainView::checkScheduleButtonStatus()
{
    // While a ButtonStatusHold is active the check does nothing, so a form being filled does not
    // switch the button on and off at each step. Whoever holds it must call this again after
    // releasing, as editNormalMeetingItem does.
    if (!scheduleButton_ || buttonStatusHolds_ > 0)
        return;
    // These tests look for reasons to disable the button. A missing text view gives no reason
    // here; updateButtonStatus is stricter and wants the view to exist and to hold text.
    const bool thirdPartyEmpty =
        fillOn(thirdPartyButton_.get()) && thirdPartyTextView_ && fillTrimmed(thirdPartyTextView_->string()).empty();
    const bool passwordEmpty =
        fillOn(needPasswordButton_.get()) && passwordField_ && fillTrimmed(passwordField_->stringValue()).empty();
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // Only a visible domain list is checked, so a wrong entry in a hidden one does not block
    // scheduling.
    const bool domainsWrong = fillShown(specifiedDomainScrollView_.get()) && specifiedDomainsTextView_ && util &&
                              util->checkDomainsError(specifiedDomainsTextView_->string());
    const bool trackingMissing = fillShown(trackingFieldsBox_.get()) && trackingFieldsController_ &&
                                 trackingFieldsController_->missedRequiredTrackingFields();
    // One failure is enough to disable the button and stop. Only a form that passes goes on to
    // updateButtonStatus, which adds the topic rule and may still disable it.
    if (thirdPartyEmpty || passwordEmpty || domainsWrong || trackingMissing || checkAlternateHostError() ||
        !endFollowsStart()) {
        scheduleButton_->setEnabled(false);
        return;
    }
    updateButtonStatus();
}

// Enables the button when the topic is not blank and the password, third party text and required
// tracking fields are filled in where they apply. A topic of three spaces is trimmed to nothing
// and disables it. Domains, alternate hosts and dates are not looked at here, so a change to one
// of those must go through checkScheduleButtonStatus.
void KLScheduleMainView::updateButtonStatus()
{
    if (!scheduleButton_)
        return;
    bool enabled = subjectField_ && !fillTrimmed(subjectField_->stringValue()).empty();
    if (fillOn(needPasswordButton_.get()))
        enabled = enabled && passwordField_ && !fillTrimmed(passwordField_->stringValue()).empty();
    if (fillOn(thirdPartyButton_.get()))
        enabled = enabled && thirdPartyTextView_ && !fillTrimmed(thirdPartyTextView_->string()).empty();
    if (fillShown(trackingFieldsBox_.get()) && trackingFieldsController_ &&
        trackingFieldsController_->missedRequiredTrackingFields())
        enabled = false;
    scheduleButton_->setEnabled(enabled);
}

void KLScheduleMainView::clickScheduleButton(ns::Object* sender)
{
    auto protect = ns::protect(this);
    closeMenu();
    // Moving the focus to the pressed control ends the editing in a text field, so the field's
    // last input is in place before the form is read.
    if (ns::Window* w = window(); w && sender)
        if (auto* responder = dynamic_cast<ns::Responder*>(sender))
            w->makeFirstResponder(responder);
    // Interpreter rows that do not pass their own check stop the press here, before a notification
    // is sent or the domains are stored.
    if (fillShown(interpretationOptionBox_.get()) && fillOn(enableInterpretationButton_.get()) &&
        !isInterpretationLegal())
        return;
    // Zero means a new meeting; any other number is the stored meeting being edited. Only a new
    // meeting updates the remembered domain list, so editing an old one does not change what is
    // stored as the default.
    if (meetingNumberforEdit_ != 0) {
        onEditScheduledMeeting();
        return;
    }
    setDefaultSpecifiedDomains(specifiedDomainsTextView_ ? specifiedDomainsTextView_->string() : std::string());
    onScheduleAction();
}

bool KLScheduleMainView::isInterpretationLegal() const
{
    return !interpretationView_ || interpretationView_->isLegal();
}

// Replaces the stored list outright, so scheduling with an empty domain field stores an empty
// list.
void KLScheduleMainView::setDefaultSpecifiedDomains(const std::string& domains)
{
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setObject(ns::Value(domains), kScheduleSpecifiedDomainsListOption);
    defaults->synchronize();
}

// The view does not schedule anything itself: it only announces the press, and the work is left to
// the notification's observers. The notification carries no data from here, and
// onEditScheduledMeeting follows the same pattern for a stored meeting.
void KLScheduleMainView::onScheduleAction()
{
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_PT_OnScheduleAction);
}

void KLScheduleMainView::onEditScheduledMeeting()
{
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_PT_OnEditScheduledMeeting);
}

// --- Text input ------------------------------------------------------------------------------------------

void KLScheduleMainView::controlTextDidChange(const ns::Notification& notification)
{
    // The masked and the plain password field hold the same text.
    if (passwordField_ && revealedPasswordField_) {
        // The copy goes from the field that was typed in to the other one. Checking the sender
        // matters, as copying the wrong way would overwrite the new text with the old.
        if (notification.object() == passwordField_.get())
            revealedPasswordField_->setStringValue(passwordField_->stringValue());
        else if (notification.object() == revealedPasswordField_.get())
            passwordField_->setStringValue(revealedPasswordField_->stringValue());
    }
    if (notification.object() == passwordField_.get() || notification.object() == revealedPasswordField_.get())
        checkShouldShowPasswordHelp();
    checkScheduleButtonStatus();
}

// Returning true tells the text system that the command has been dealt with. Other selectors and
// other controls return false and keep their usual handling.
bool KLScheduleMainView::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView*,
                                                            const std::string& selector)
{
    // Return in the topic neither adds a line nor presses Schedule.
    return control && control == subjectField_.get() && selector == "insertNewline:";
}

bool KLScheduleMainView::textViewShouldChangeTextInRange(ns::TextView* textView, ns::Range range,
                                                         const std::string& replacement)
{
    if (!textView)
        return true;
    // The domain list has a limit of its own; the other text views that report here share the
    // general one. The answer from apply is what tells the text view whether to make the change
    // itself.
    const size_t limit = textView == specifiedDomainsTextView_.get() ? kDomainListMaxLength : kTextViewMaxLength;
    return kl_text_limit::apply(textView, range, replacement, limit);
}

void KLScheduleMainView::textDidChange(const ns::Notification& notification)
{
    checkScheduleButtonStatus();
    if (alternateHostTextView_ && notification.object() == alternateHostTextView_.get())
        styleAlternateHostText();
}

// Keys typed in the alternate host field go to the KLAlternateHostOwner base class. For other text
// views, false leaves the command to the view.
bool KLScheduleMainView::textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector)
{
    if (textView && textView == alternateHostTextView_.get())
        return KLAlternateHostOwner::textViewDoCommandBySelector(textView, selector);
    return false;
}

// Called after each change in the alternate host field, and restyles the whole text, since pasted
// or inserted pieces may bring their own font and colours. An empty field returns early because
// there is no range to style.
void KLScheduleMainView::styleAlternateHostText()
{
    ns::TextView* field = alternateHostTextView_.get();
    if (!field || field->length() == 0)
        return;
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->lineSpacing = 2;
    ns::TextStorage& storage = field->textStorage();
    const ns::Range all{0, storage.length()};
    // Grouping the four attribute changes between beginEditing and endEditing lets the text
    // storage process them as one edit instead of laying the text out after each.
    storage.beginEditing();
    storage.addAttribute(ns::ParagraphStyleAttributeName, ns::Value(paragraph), all);
    storage.addAttribute(ns::FontAttributeName, ns::Value(ns::Font::systemFont(13)), all);
    storage.addAttribute(ns::ForegroundColorAttributeName, ns::Value(KLHexColor(0x232333, 0xF5F5F5)), all);
    storage.addAttribute(ns::BackgroundColorAttributeName, ns::Value(KLHexColor(0xFFFFFF, 0x2E2E2E)), all);
    storage.endEditing();
    // What is typed next takes the same style, so the text does not move
    // under the search list placed beside it.
    field->setTypingAttributes({{ns::ParagraphStyleAttributeName, ns::Value(paragraph)},
                                {ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                                {ns::ForegroundColorAttributeName, ns::Value(KLHexColor(0x232333, 0xF5F5F5))},
                                {ns::BackgroundColorAttributeName, ns::Value(KLHexColor(0xFFFFFF, 0x2E2E2E))}});
}

// --- The error banner and Cancel --------------------------------------------------------------------------

void KLScheduleMainView::showErrorMsg(const std::string& message)
{
    KLFlashNotificationTextField* banner = mainErrorTextField_.get();
    if (!banner)
        return;
    banner->setDisplayTime(kErrorDisplayTime);
    banner->setStringValue(message);
    banner->setToolTip(message);
    // The origin is the lower left corner, so the banner sits at the top edge when its y is the
    // parent's height less its own: a parent 600 high and a banner 30 high give 570. Without a
    // parent the form's own height is used.
    const ns::View* parent = banner->superview();
    const double top = parent ? parent->bounds().size.height : frame().size.height;
    banner->setFrameOrigin(ns::Point(0, top - banner->frame().size.height));
    banner->flash();
}

void KLScheduleMainView::onCancel(ns::Object*)
{
    // Taking the form off its host below may release the last other reference to it, and the
    // method still runs after that, so it holds one of its own.
    auto protect = ns::protect(this);
    closeMenu();
    ns::Window* w = window();
    if (!w)
        return;
    auto* own = dynamic_cast<KLInvisiblePlainWindow*>(w);
    if (own)
        own->setAlertWindow(nullptr);
    // With a host window the form is taken down from there and its window is not closed. The
    // overlay is cleared only if it is this view or contains it, so an unrelated overlay stays up.
    // Without a host, the window itself is closed.
    if (KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(w)) {
        host->setAlertWindow(nullptr);
        // Here the form (or the panel holding it) is the host window's
        // overlay, not a window of its own.
        if (ns::View* overlay = host->alertView(); overlay && (overlay == this || isDescendantOf(overlay)))
            host->setAlertView(nullptr);
        return;
    }
    w->close();
}

// --- The calendar choice ----------------------------------------------------------------------------------

void KLScheduleMainView::setLastSelectedCalendarType(const std::string& type)
{
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setObject(ns::Value(type), kScheduleLastSelectedCalendarType);
    defaults->synchronize();
}

// The four calendar buttons are made exclusive by hand: all are switched off, then the pressed one
// is switched on. The key view links are rebuilt last because they depend on which button is on.
void KLScheduleMainView::clickOptionButton(ns::Object* sender)
{
    clearAllOptions();
    auto* chosen = dynamic_cast<KLScheduleRadioButton*>(sender);
    if (!chosen)
        return;
    if (ns::Window* w = window())
        w->makeFirstResponder(chosen);
    chosen->setState(1);
    calendarOptionsStateChanged();
}

void KLScheduleMainView::clearAllOptions()
{
    // A calendar option that does not exist is skipped by fillSetOn, so the four positions need
    // not all be filled.
    for (int index = 0; index < 4; ++index)
        fillSetOn(calendarOption(index), false);
}

void KLScheduleMainView::removeCalendarButtonsPreferKeyViews()
{
    for (KLScheduleRadioButton* button : {optionICal_.get(), optionGoogle_.get(), optionOutlook_.get(), optionUrl_.get()}) {
        if (!button)
            continue;
        // Both neighbours are looked up and unlinked before the button's own links go, as those
        // links are the way to find them. Otherwise a neighbour would keep pointing at a button
        // that is no longer the chosen one.
        if (ns::View* previous = ns::preferredPreviousKeyView(button))
            ns::removePreferKeyViews(previous);
        if (ns::View* next = ns::preferredNextKeyView(button))
            ns::removePreferKeyViews(next);
        ns::removePreferKeyViews(button);
    }
}

// Makes the group a single stop in keyboard order. Each visible button points back to the title
// and on to the separator line, but only the button that is on is linked from those two, so
// tabbing in lands on the current choice. Old links must be removed first, or the previous choice
// would stay reachable.
void KLScheduleMainView::calendarOptionsStateChanged()
{
    removeCalendarButtonsPreferKeyViews();
    for (KLScheduleRadioButton* button : {optionICal_.get(), optionGoogle_.get(), optionOutlook_.get(), optionUrl_.get()}) {
        if (!fillShown(button))
            continue;
        ns::setPreferredPreviousKeyView(button, calendarTitle_.get());
        ns::setPreferredNextKeyView(button, calendarSeparatorLine_.get());
        if (fillOn(button)) {
            if (calendarTitle_)
                ns::setPreferredNextKeyView(calendarTitle_.get(), button);
            if (calendarSeparatorLine_)
                ns::setPreferredPreviousKeyView(calendarSeparatorLine_.get(), button);
        }
    }
}

// --- The topic --------------------------------------------------------------------------------------------

bool KLScheduleMainView::meetingTitleHasBeenEdit() const
{
    const std::string topic = subjectField_ ? subjectField_->stringValue() : std::string();
    KLMeetingScheduleHelper* helper = KLMeetingScheduleHelper::sharedScheduleHelper();
    // Index -1 asks for the title without a chosen host. A topic equal to it, including letter
    // case, counts as not edited.
    if (topic == helper->getMeetingTitle4Schedule(-1))
        return false;
    if (!optionScheduleForMenu_)
        return true;
    for (const ns::Ref<KLCMenuItem>& row : optionScheduleForMenu_->items()) {
        const ns::Value& host = row->representedObject();
        // The topic is also unedited if it matches the default title of some host in the menu,
        // this time ignoring case. Rows that do not hold a dictionary get -1 and are skipped, so
        // separators or plain entries are not compared.
        const int index = host.isDict() ? int(ns::valueFor(host.dictValue(), "index").toInt64()) : -1;
        if (index >= 0 &&
            ns::str::caseInsensitiveCompare(topic, helper->getMeetingTitle4Schedule(index)) == ns::OrderedSame)
            return false;
    }
    return true;
}

// --- Editing a stored meeting --------------------------------------------------------------------------------

void KLScheduleMainView::editNormalMeetingItem(int64_t meetingNumber)
{
    auto protect = ns::protect(this);
    KeyViewLoopHold loop(*this);
    // Filling the form touches many controls that lead to a button check. The hold keeps those
    // checks quiet until the form is complete and is released just before the one check that
    // counts.
    ButtonStatusHold buttonStatus(*this);
    KXUserProfileAdapter* account = fillProfile();
    // Both flags are set before updateTSPAccounts and the audio setup run, and updateMeetingItem
    // reads them again when the form is saved.
    isTspSite_ = account && account->isTspSite();
    isMoreThanOne_ = account && account->moreThanOneTSPAccounts();
    isEditing_ = true;
    if (mainErrorTextField_)
        mainErrorTextField_->setHidden(true);
    updateTSPAccounts();
    initInitialItems(InitialDates::FromEditedMeeting);
    initListAsPublicEventOption();
    initAudioOption();
    if (!initByMeetingNumber(meetingNumber)) {
        // No meeting filled the form: it shows the new meeting's topic, and
        // its buttons are placed for the titles it has.
        if (newMeetingTopicPending_ && subjectField_)
            subjectField_->setStringValue(*newMeetingTopicPending_);
        newMeetingTopicPending_.reset();
        relayout();
    }
    showNewMeetingDatesIfPending();
    checkIfButtonLocked();
    datePickerInitialized_ = true;
    KLMeetingScheduleHelper* helper = KLMeetingScheduleHelper::sharedScheduleHelper();
    updateScheduleForContent(true);
    const bool otherHost = helper->shouldShowScheduleForEditing(meetingNumber);
    initScheduleForOption(otherHost);
    if (otherHost)
        updateScheduleForEditingContent(meetingNumber);
    if (const std::optional<std::string> title = helper->getUsePMITitleByMeetingItem(meetingNumber);
        title && !title->empty() && PMIMeetingButton_) {
        PMIMeetingButton_->setTitle(*title);
        PMIMeetingButton_->sizeToFit();
    }
    isSignedInUserOrSpecifiedDomainsShowAdvanced_ =
        fillShownAndOn(onlySignedInUserJoin_.get()) || fillShownAndOn(onlySpecifiedDomainsJoin_.get());
    calendarOptionsStateChanged();
    adjustAdvanceOptionButtonVoiceOverString();
    initTrackingFields();
    adjustMeetingOptionBoxForRearrangeSubItems();
    adjustMainContentView();
    rearrangeAlternateHostTextField();
    // The order matters: checkScheduleButtonStatus returns at once while the hold is active, so
    // calling it before the release would leave the button in an outdated state. The key view loop
    // is likewise released before the focus moves to the topic.
    buttonStatus.release();
    checkScheduleButtonStatus();
    scrollToBeginning();
    loop.release();
    focusTopic();
}

bool KLScheduleMainView::initByMeetingNumber(int64_t meetingNumber)
{
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    const ns::Ref<KXMeetingItemAdapter> edited = meetings ? meetings->getMeetingItemByNO(meetingNumber) : nullptr;
    // Returns before any control is changed, so on false the caller still has the form as its
    // initial setup left it and can fall back to the new meeting's topic.
    if (!edited)
        return false;
    auto protect = ns::protect(this);
    const bool pmi = edited->isUsePMIAsMeetingID();
    fillSetOn(PMIMeetingButton_.get(), pmi);
    fillSetOn(generatedMeetingButton_.get(), !pmi);
    meetingIDOptionsStateChanged();
    // From here on the form counts as editing, provided the number is not zero:
    // clickScheduleButton then takes the edit path, and updateMeetingItem keeps the sharing-only
    // value of the item.
    setMeetingNumberforEdit(meetingNumber);
    interpretationBoxHiddenStateChange();

    newMeetingTopicPending_.reset();
    if (subjectField_)
        subjectField_->setStringValue(edited->getMeetingTopic());
    // The time zone must be selected before the date is set, because the next call reads the
    // selected zone to show the start time. If none is selected, the default zone is used.
    updateTimeZoneItem(edited->getTimeZone());
    updateDate(edited->getDurationInMinutes(), edited->getStartTime(),
               getSelectedTimeZone().value_or(ns::TimeZone::defaultZone()));
    if (edited->getScheduleType() == kScheduleTypeRecurring)
        fillSetOn(recurringButton_.get(), true);
    if (fillShown(listAsPublicEventButton_.get())) {
        fillSetOn(listAsPublicEventButton_.get(), edited->isEnableMeetingToPublic());
        // Setting a button's state by code does not run its action, so the handler is called
        // directly to bring the dependent parts of the form into line.
        clickPublicEventButton(listAsPublicEventButton_.get());
    }
    if (fillShown(interpretationOptionBox_.get())) {
        fillSetOn(enableInterpretationButton_.get(), edited->isEnableLanguageInterpretation());
        setInterpreterItemsWithArray(edited->getInterpreters());
    }

    // A meeting on the personal meeting ID shows that meeting's own options.
    ns::Ref<KXMeetingItemAdapter> options = edited;
    // Topic, time, recurrence, public event and interpretation come from the edited meeting; the
    // options below are read from the personal meeting if one is found. If the lookup finds
    // nothing, the edited meeting's own options are used.
    if (pmi && edited->getMeetingNumber() != 0)
        if (ns::Ref<KXMeetingItemAdapter> personal = meetings->getMeetingItemByNO(edited->getMeetingNumber()))
            options = personal;
    KXMeetingItemAdapter* item = options.get();

    if (isCNMeetingOn_)
        fillSetOn(enableCNMeeting_.get(), item->isCNMeetingOn());
    if (isSignedInUserMeetingOn_)
        fillSetOn(onlySignedInUserJoin_.get(), item->isSignedInUserMeetingOn());
    // The item has one signed-in flag for both boxes, so the domain box is set from the same flag
    // as the signed-in box. This mirrors updateMeetingItem, where either box turns the flag on.
    if (isSpecifiedDomainsMeetingOn_) {
        fillSetOn(onlySpecifiedDomainsJoin_.get(), item->isSignedInUserMeetingOn());
        if (specifiedDomainsTextView_)
            specifiedDomainsTextView_->setString(item->GetRestrictJoinUserDomains());
    }
    adjustToSpecifiedDomainsMeetingOnModel(fillOn(onlySpecifiedDomainsJoin_.get()));

    fillSetOn(enableJoinBeforeHost_.get(), item->canJoinBeforeHost());
    fillSetVideoOff(hostVideoOptionMatrix_.get(), item->isHostVideoOff());
    fillSetVideoOff(attendeeVideoOptionMatrix_.get(), item->isAttendeeVideoOff());
    audioButtonSettingWithMeetingItem(item);
    updateRecurringButtonAndBox();

    showPasswordOfItem(item);
    checkIfPasswordRequired();

    if (scheduleButton_) {
        scheduleButton_->setTitle(KXBundleHelper::localizedString("Save"));
        scheduleButton_->setNeedsDisplay(true);
    }
    showTrackingFieldsOfItem(item);
    // The option is set up first, as whether the box is shown is tested right after. Only a
    // visible box takes the meeting's value.
    initAudioWaterMarkOption();
    if (fillShown(enableAudioWaterMark_.get()))
        fillSetOn(enableAudioWaterMark_.get(), item->isEnableAudioWatermark());
    if (fillShown(audioOptionBox_.get()))
        showRecordingOfItem(item);
    if (fillShown(alternateHostScrollView_.get()))
        for (const std::string& email : item->getAlternateHosts())
            updateAlternateHostTextViewByEmail(email);
    if (fillShown(muteParticipantsUponEntry_.get()))
        fillSetOn(muteParticipantsUponEntry_.get(), item->isEnableMuteOnEntry());
    relayout();
    return true;
}

// The switch follows from the password itself: an empty one, or a missing item, turns the switch
// off and hides the field. The help check comes last so that it sees the final text and
// visibility.
void KLScheduleMainView::showPasswordOfItem(KXMeetingItemAdapter* item)
{
    const std::string password = item ? item->getMeetingPassword() : std::string();
    fillSetOn(needPasswordButton_.get(), !password.empty());
    setPasswordText(password);
    setPasswordFieldHidden(password.empty());
    checkShouldShowPasswordHelp();
}

void KLScheduleMainView::showTrackingFieldsOfItem(KXMeetingItemAdapter* item)
{
    if (!item || !fillShown(trackingFieldsBox_.get()) || !trackingFieldsController_)
        return;
    // Values are matched to the rows by field id and not by position, so the order of the item's
    // list does not matter.
    for (const ns::Ref<klTrackingFieldContent>& field : item->GetTrackingFields())
        if (field)
            trackingFieldsController_->updateMtValueByIdxToUI(field->id(), field->mtValue());
}

// Reverse of the recording part of updateMeetingItem. The place matrix appears only if the meeting
// is recorded and the account allows both places. With local recording only, the button is on and
// the matrix stays hidden, and saving then falls back to the account's rights and gives local
// again. Should both flags be set, cloud is selected.
void KLScheduleMainView::showRecordingOfItem(KXMeetingItemAdapter* item)
{
    const bool cloud = item && item->isEnableCloudRecording();
    const bool recorded = cloud || (item && item->isEnableLocalRecording());
    fillSetOn(autoRecordingButton_.get(), recorded);
    KXUserProfileAdapter* account = fillProfile();
    const bool bothPlaces = account && account->isEnableLocalRecording() && account->isEnableCloudRecording();
    if (!autoRecordingOptionMatrix_)
        return;
    autoRecordingOptionMatrix_->setHidden(!(recorded && bothPlaces));
    if (recorded && bothPlaces)
        autoRecordingOptionMatrix_->selectCellAtRow(0, cloud ? 1 : 0);
}

// Loads only the options of a meeting, not its topic, dates, recurrence or number, so the form
// does not turn into an edit of that meeting.
void KLScheduleMainView::initOptionsByMeetingItem(KXMeetingItemAdapter* item)
{
    if (!item)
        return;
    auto protect = ns::protect(this);
    fillSetVideoOff(hostVideoOptionMatrix_.get(), item->isHostVideoOff());
    fillSetVideoOff(attendeeVideoOptionMatrix_.get(), item->isAttendeeVideoOff());
    audioButtonSettingWithMeetingItem(item);
    showPasswordOfItem(item);
    fillSetOn(enableJoinBeforeHost_.get(), item->canJoinBeforeHost());
    checkIfPasswordRequired();
    fillSetOn(muteParticipantsUponEntry_.get(), item->isEnableMuteOnEntry());
    fillSetOn(enableCNMeeting_.get(), item->isCNMeetingOn());
    const bool signedIn = item->isSignedInUserMeetingOn();
    fillSetOn(onlySignedInUserJoin_.get(), signedIn);
    fillSetOn(onlySpecifiedDomainsJoin_.get(), signedIn);
    if (specifiedDomainsTextView_)
        specifiedDomainsTextView_->setString(item->GetRestrictJoinUserDomains());
    // The domain model is switched on only if the domain box is visible, because the flag alone
    // may stem from the plain signed-in box.
    adjustToSpecifiedDomainsMeetingOnModel(fillShown(onlySpecifiedDomainsJoin_.get()) && signedIn);
    isSignedInUserOrSpecifiedDomainsShowAdvanced_ =
        fillShownAndOn(onlySignedInUserJoin_.get()) || fillShownAndOn(onlySpecifiedDomainsJoin_.get());
    initAudioWaterMarkOption();
    fillSetOn(enableAudioWaterMark_.get(), item->isEnableAudioWatermark());
    showTrackingFieldsOfItem(item);
    showRecordingOfItem(item);
    // The old text and its tracked range are cleared together before the addresses are added one
    // by one; otherwise hosts from the previous meeting would remain in the field.
    if (alternateHostTextView_)
        alternateHostTextView_->setString("");
    setAlternateHostTextRange(ns::Range{0, 0});
    for (const std::string& email : item->getAlternateHosts())
        updateAlternateHostTextViewByEmail(email);
}

void KLScheduleMainView::initOptionsData()
{
    auto protect = ns::protect(this);
    KeyViewLoopHold loop(*this);
    KXUserProfileAdapter* account = fillProfile();
    initHostVideoOption();
    initAttendeeVideoOption();
    initAudioOption();
    if (audioTSPMenu_ && !audioTSPMenu_->items().empty()) {
        const int64_t stored = getTspAudioOption();
        const auto& items = audioTSPMenu_->items();
        // The stored choice counts from 1 and the menu from 0. With four rows, a stored 3 selects
        // items[2], while 0 or 5 is out of range and falls back to the first row. The check above
        // makes sure that a first row exists.
        const size_t index = stored > 0 && size_t(stored) <= items.size() ? size_t(stored - 1) : 0;
        selectedTSPAccountChanged(items[index].get());
    }
    if (editCountriesWindowController_)
        editCountriesWindowController_->initializeItems();
    updateSelectedCountriesDesField();
    // The random password is fetched only if the account wants it filled in. An empty result
    // leaves the password switch off and the field hidden, by the same rule as in
    // showPasswordOfItem.
    const std::string random = account && account->alwaysPreFillRandomPassWord() ? account->getRandomPassWord() : "";
    fillSetOn(needPasswordButton_.get(), !random.empty());
    setPasswordText(random);
    setPasswordFieldHidden(random.empty());
    checkShouldShowPasswordHelp();
    initJBHOption();
    checkIfPasswordRequired();
    initMuteUponEntryOption();
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Kept as a member because updateMeetingItem writes the CN setting only while this is true,
    // and initByMeetingNumber reads it before showing a stored one.
    isCNMeetingOn_ = app && app->isCNMeetingON();
    initSignedInUserJoinOption();
    initAudioWaterMarkOption();
    initTrackingFields();
    if (trackingFieldsController_)
        trackingFieldsController_->initialItems();
    initAutoRecordingOption();
    if (alternateHostTextView_)
        alternateHostTextView_->setString("");
    setAlternateHostTextRange(ns::Range{0, 0});
}
