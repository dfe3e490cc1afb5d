// KLScheduleMainView: the video and audio choices with the account's
// teleconference accounts, the meeting options with their stored defaults,
// the password's rules, the account's locks over all of them, Advanced
// Options, and the dial-in countries' summary with its "Edit" link.
#include "schedule/KLScheduleMainView.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "home/KXMeetingItemAdapter.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/KLEditPMIMgr.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/KLScheduleScrollView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLIMImageButton.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLSecureTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/ClipView.h"
#include "ns/Format.h"
#include "ns/Matrix.h"
#include "ns/PreferredKeyViews.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <cctype>

namespace {

// The radio buttons share one row while they fit into this width. Otherwise they go into two
// columns, the second starting at half of it, 248, or further right after a wide button.
constexpr double kOptionsAudioRowWidth = 496;
constexpr double kOptionsAudioColumn = 248;
constexpr double kOptionsAudioGap = 10;
constexpr double kOptionsAudioSecondRowY = 25;
constexpr double kOptionsCountriesRight = 496;

KXUserProfileAdapter* optionsProfile()
{
    return KXPTAppInterfaceAdapter::sharedUserProfileInstance();
}

KXPTAppHelperAdapter* optionsApp()
{
    return KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
}

std::string optionsText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// This looks at the view's own flag, not at its place in the view tree. An option that
// placeAdvancedOptions has taken out of the box still counts as shown here, so its state keeps its
// meaning while Advanced Options is folded.
bool optionsShown(const ns::View* view)
{
    return view && !view->isHidden();
}

bool optionsOn(const ns::Button* button)
{
    return button && button->state() != 0;
}

bool optionsShownAndOn(const ns::Button* button)
{
    return optionsShown(button) && optionsOn(button);
}

void optionsSetOn(ns::Button* button, bool on)
{
    if (button)
        button->setState(on ? 1 : 0);
}

void optionsEnable(ns::Control* control, bool enabled)
{
    if (control)
        control->setEnabled(enabled);
}

// A stored switch: a non-empty text other than "OFF" is on; any other type
// counts as its boolean reading.
bool optionsStoredSwitch(const char* key)
{
    // A switch that was never stored is off.
    const ns::Value stored = ns::UserDefaults::standardUserDefaults()->objectForKey(key);
    if (stored.isNil())
        return false;
    // So "ON" is on, "OFF" and the empty text are off, and any other text, "NO" included, is on.
    // The comparison is case-sensitive.
    if (stored.isString()) {
        const std::string text = stored.toString();
        return !text.empty() && text != "OFF";
    }
    return ns::UserDefaults::standardUserDefaults()->boolForKey(key);
}

// This writes the text form that optionsStoredSwitch reads. Keys written by optionsStoreBool hold
// a real boolean and are read back with boolForKey, so a key should stay with one of the two
// helpers.
void optionsStoreSwitch(const char* key, bool on)
{
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setObject(ns::Value(std::string(on ? "ON" : "OFF")), key);
    defaults->synchronize();
}

void optionsStoreBool(const char* key, bool on)
{
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setBool(on, key);
    defaults->synchronize();
}

// The item's audio written as one of the four choices.
void optionsWriteAudio(KXMeetingItemAdapter* item, int64_t type)
{
    // The columns are "off" flags, so false means the item offers that kind of audio. Telephone
    // and computer audio can be on together, which is the kAudioBoth row; the third-party row
    // turns both of them off.
    struct Row {
        int64_t type;
        bool telephonyOff, voipOff, selfTelephonyOff;
    };
    static constexpr Row rows[] = {{KLScheduleMainView::kAudioTelephone, false, true, true},
                                   {KLScheduleMainView::kAudioVoIP, true, false, true},
                                   {KLScheduleMainView::kAudioBoth, false, false, true},
                                   {KLScheduleMainView::kAudio3rdParty, true, true, false}};
    // A type outside the table, such as -1, leaves the item as it was. A match writes all three
    // flags, so nothing from an earlier choice remains.
    for (const Row& row : rows) {
        if (row.type != type)
            continue;
        item->turnOffTelephony(row.telephonyOff);
        item->turnOffVoip(row.voipOff);
        item->turnOffSelfTelephony(row.selfTelephonyOff);
        return;
    }
}

bool optionsIsHttps(const std::string& url)
{
    static constexpr char kScheme[] = "https://";
    if (url.size() <= sizeof(kScheme) - 1)
        return false;
    for (size_t k = 0; k + 1 < sizeof(kScheme); ++k)
        if (std::tolower(static_cast<unsigned char>(url[k])) != kScheme[k])
            return false;
    // A space, tab or line break anywhere in the text refuses it. Nothing else about the address
    // is looked at.
    return url.find_first_of(" \t\r\n") == std::string::npos;
}

} // namespace

// --- Video ---------------------------------------------------------------------------------------------------

bool KLScheduleMainView::isDefaultHostVideoOptionOn() const
{
    // The account's "always on" is asked first, then its "always off", then the user's last
    // choice. With none of these the host's video starts on.
    KXUserProfileAdapter* account = optionsProfile();
    if (account && account->alwaysTurnOnHostVideoByDefault())
        return true;
    if (account && account->alwaysTurnOffHostVideoByDefault())
        return false;
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    // boolForKey can't tell a missing value from a stored false, so the object is looked up first;
    // otherwise a new user would start with video off.
    if (!defaults->objectForKey(kScheduleHostVideoOption).isNil())
        return defaults->boolForKey(kScheduleHostVideoOption);
    return true;
}

// The order is the same as for the host's video, with the participants' own account settings and
// key. The host's choice isn't consulted here; the two are tied together only in
// clickHostVideoOptionButton.
bool KLScheduleMainView::isDefaultAttendeeVideoOptionOn() const
{
    KXUserProfileAdapter* account = optionsProfile();
    if (account && account->alwaysTurnOnAttendeeVideoByDefault())
        return true;
    if (account && account->alwaysTurnOffAttendeeVideoByDefault())
        return false;
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    if (!defaults->objectForKey(kScheduleAttendeeVideoOption).isNil())
        return defaults->boolForKey(kScheduleAttendeeVideoOption);
    return true;
}

// In both video matrices column 0 is on and column 1 is off. Selecting a cell here stores nothing.
void KLScheduleMainView::initHostVideoOption()
{
    if (hostVideoOptionMatrix_)
        hostVideoOptionMatrix_->selectCellAtRow(0, isDefaultHostVideoOptionOn() ? 0 : 1);
}

void KLScheduleMainView::initAttendeeVideoOption()
{
    if (attendeeVideoOptionMatrix_)
        attendeeVideoOptionMatrix_->selectCellAtRow(0, isDefaultAttendeeVideoOptionOn() ? 0 : 1);
}

void KLScheduleMainView::updateVideoMatrixAccessibility()
{
    // The matrices are read as one control: "Host, video off".
    const std::pair<ns::Matrix*, ns::TextField*> groups[] = {{hostVideoOptionMatrix_.get(), mainVideoHost_.get()},
                                                             {attendeeVideoOptionMatrix_.get(), mainVideoParticipant_.get()}};
    // A matrix without its label, or a label without its matrix, is skipped. The text includes the
    // current choice, so it goes stale unless this runs after a change of selection.
    for (const auto& [matrix, label] : groups)
        if (matrix && label)
            matrix->setAccessibilityLabel(ns::str::formatv(
                "%@, %@", label->stringValue(), optionsText(matrix->selectedColumn() == 1 ? "video off" : "video on")));
}

void KLScheduleMainView::setDefaultHostVideoOption(bool on)
{
    optionsStoreBool(kScheduleHostVideoOption, on);
}

void KLScheduleMainView::setDefaultAttendeeVideoOption(bool on)
{
    optionsStoreBool(kScheduleAttendeeVideoOption, on);
}

void KLScheduleMainView::clickHostVideoOptionButton(ns::Object*)
{
    if (!hostVideoOptionMatrix_)
        return;
    const bool on = hostVideoOptionMatrix_->selectedColumn() == 0;
    setDefaultHostVideoOption(on);
    // Without the host's video the participants' is off too.
    if (!on && attendeeVideoOptionMatrix_) {
        // The participants' stored default is overwritten too, not just the cell. Turning the
        // host's video back on therefore doesn't bring the participants' earlier choice back.
        attendeeVideoOptionMatrix_->selectCellAtRow(0, 1);
        setDefaultAttendeeVideoOption(false);
    }
    updateVideoMatrixAccessibility();
}

// This direction is free: the participants' choice leaves the host's matrix and default alone.
void KLScheduleMainView::clickAttendeeVideoOptionButton(ns::Object*)
{
    if (attendeeVideoOptionMatrix_)
        setDefaultAttendeeVideoOption(attendeeVideoOptionMatrix_->selectedColumn() == 0);
    updateVideoMatrixAccessibility();
}

// --- Audio: what the account offers --------------------------------------------------------------------------

void KLScheduleMainView::updateAudioOptionBoxAvailability()
{
    // Once the box has been hidden the flag stays set, and later calls return here.
    // initAudioOption and fillLockedValuesIntoItem read the same flag to leave audio alone.
    if (hasResized4AudioOption_ || !audioOptionBox_)
        return;
    KXUserProfileAdapter* account = optionsProfile();
    // A missing account counts as one without telephone audio. Since it has no third-party audio
    // either, the box is then hidden.
    const bool pstnOff = !account || account->isPSTNDisable();
    const bool thirdParty = account && account->has3rdPartyTele();
    if (!KLProductBuildMgr::isBuildForNRV() && !(pstnOff && !thirdParty))
        return;
    audioOptionBox_->setHidden(true);
    hasResized4AudioOption_ = true;
}

void KLScheduleMainView::initAudioOption()
{
    // The voip button stands for the whole row: the other three are used below without a check, so
    // they must exist whenever it does.
    if (!voipButton_)
        return;
    auto protect = ns::protect(this);
    updateAudioOptionBoxAvailability();
    if (hasResized4AudioOption_)
        return;
    KXUserProfileAdapter* account = optionsProfile();
    // The four flags decide which buttons show. On a TSP site these are telephone, voip and, if h
    // is set, both. Elsewhere telephone needs p to be off, both needs p and b off, and third party
    // needs t. With p and t set on an ordinary site, only voip and third party remain.
    const bool p = !account || account->isPSTNDisable();
    const bool t = account && account->has3rdPartyTele();
    const bool b = account && account->isScheduleAudioBothDisabled();
    const bool h = account && account->getTspIsSupportHybirdAudio();
    const bool tspSite = isTspSite_;
    thirdPartyButton_->setHidden(!t || tspSite);
    telephonyButton_->setHidden(p && !tspSite);
    bothButton_->setHidden(tspSite ? !h : (p || b));
    voipButton_->setHidden(false);
    bothButton_->setTitle(optionsText(tspSite ? kLNAudioTspBoth : "Both"));
    // The width must match the new title before adjustAudioOptionBoxFrameSize adds up the widths.
    bothButton_->sizeToFit();

    // The default is applied after the buttons are shown or hidden, because audioButtonStateSet
    // picks among the visible ones. The calls that follow read the button states it leaves.
    audioButtonStateSet(getDefaultAudioType());
    showTSPAccountOption();
    showEditCountriesOption();
    adjustTo3rdPartyModel(optionsOn(thirdPartyButton_.get()));
    // The account's text goes in only while the field is empty, so a later call keeps what is
    // already there.
    if (thirdPartyTextView_ && thirdPartyTextView_->string().empty() && account) {
        const std::string info = account->get3rdPartyTeleInfo();
        if (!info.empty())
            thirdPartyTextView_->setString(info);
    }
    // The button box is sized first because adjustAudioOptionsBox builds the outer height on it.
    adjustAudioOptionBoxFrameSize();
    adjustAudioOptionsBox();
    audioOptionsStateChanged();
    checkScheduleButtonStatus();
}

// The account's default is returned as an audio type, or -1 when it has none. If several settings
// are true, the first one asked wins: both, voip, telephone, third party.
int64_t KLScheduleMainView::getWebDefaultAudioType() const
{
    KXUserProfileAdapter* account = optionsProfile();
    if (!account)
        return -1;
    if (account->alwaysUseBothAsDefaultAudio())
        return kAudioBoth;
    if (account->alwaysUseVoIPAsDefaultAudio())
        return kAudioVoIP;
    if (account->alwaysUseTelephonyAsDefaultAudio())
        return kAudioTelephone;
    if (account->alwaysUse3rdPartyAsDefaultAudio())
        return kAudio3rdParty;
    return -1;
}

// The account's default goes before the user's stored one, and "both" is used when neither exists.
// The stored number isn't checked here; audioButtonStateSet copes with one that fits no visible
// button.
int64_t KLScheduleMainView::getDefaultAudioType() const
{
    const int64_t web = getWebDefaultAudioType();
    if (web != -1)
        return web;
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    if (!defaults->objectForKey(kKXAudioOption).isNil())
        return defaults->integerForKey(kKXAudioOption);
    return kAudioBoth;
}

void KLScheduleMainView::setDefaultAudioType(int64_t type)
{
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setInteger(type, kKXAudioOption);
    defaults->synchronize();
}

// This selects the visible button whose tag is the given type and returns the type now selected.
// If that button is hidden, the first visible one in the order telephone, voip, both, third party
// is taken. With telephone and both hidden, asking for kAudioBoth selects voip. The result is -1
// when no button is visible.
int64_t KLScheduleMainView::audioButtonStateSet(int64_t type)
{
    KLScheduleRadioButton* firstVisible = nullptr;
    KLScheduleRadioButton* matched = nullptr;
    for (AudioType each : {kAudioTelephone, kAudioVoIP, kAudioBoth, kAudio3rdParty}) {
        KLScheduleRadioButton* button = audioButton(each);
        if (!button)
            continue;
        // Hidden buttons are cleared as well, so none of them stays on and misleads the methods
        // that read only the state.
        button->setState(0);
        if (button->isHidden())
            continue;
        if (!firstVisible)
            firstVisible = button;
        if (!matched && button->tag() == type)
            matched = button;
    }
    if (matched) {
        matched->setState(1);
        return type;
    }
    if (!firstVisible)
        return -1;
    firstVisible->setState(1);
    return firstVisible->tag();
}

// --- Audio: choosing -----------------------------------------------------------------------------------------

void KLScheduleMainView::clickAudioButton(ns::Object* sender)
{
    // A sender of another type is ignored, since both the tag and the new state come from the
    // clicked button.
    auto* clicked = dynamic_cast<KLScheduleRadioButton*>(sender);
    if (!clicked)
        return;
    auto protect = ns::protect(this);
    // The scroll position and the content height are noted before anything changes size; the end
    // of the method needs both old values.
    ns::ClipView* clip = scrollView_ ? scrollView_->contentView() : nullptr;
    const ns::Point origin = clip ? clip->bounds().origin : ns::Point();
    const double heightBefore = mainContentView_ ? mainContentView_->frame().size.height : 0;
    // The exclusive choice is made here: the clicked button is set on even if the click had turned
    // it off, and the others go off.
    for (AudioType each : {kAudioTelephone, kAudioVoIP, kAudioBoth, kAudio3rdParty})
        if (KLScheduleRadioButton* button = audioButton(each))
            button->setState(button == clicked ? 1 : 0);
    // The rows under the buttons are updated after the states are set, since what they show
    // depends on which button is on.
    showEditCountriesOption();
    showTSPAccountOption();
    // A button's tag is its audio type, so it can be stored as it is and later matched in
    // audioButtonStateSet.
    setDefaultAudioType(clicked->tag());
    adjustTo3rdPartyModel(clicked->tag() == kAudio3rdParty);
    adjustAudioOptionsBox();
    audioOptionsStateChanged();
    checkScheduleButtonStatus();
    adjustMainContentView();
    if (ns::Window* w = window()) {
        // The keyboard focus goes to the button that is on. The third-party button isn't in the
        // loop; it gets the focus on the last pass if none of the other three is on.
        for (AudioType each : {kAudioTelephone, kAudioVoIP, kAudioBoth}) {
            if (optionsOn(audioButton(each))) {
                w->makeFirstResponder(audioButton(each));
                break;
            }
            if (each == kAudioBoth)
                w->makeFirstResponder(thirdPartyButton_.get());
        }
    }
    // What the user looks at stays where it was while the box grows or shrinks.
    if (!clip || !mainContentView_)
        return;
    // The origin moves by as much as the content grew. With a height of 900, an origin of 100 and
    // a new height of 950, the new origin is 100 - (900 - 950) = 150. The distance to the
    // content's top is 800 both before and after.
    const double heightAfter = mainContentView_->frame().size.height;
    clip->scrollToPoint(ns::Point(origin.x, origin.y - (heightBefore - heightAfter)));
    scrollView_->reflectScrolledClipView(clip);
}

void KLScheduleMainView::adjustTo3rdPartyModel(bool on)
{
    if (thirdPartyScrollView_)
        thirdPartyScrollView_->setHidden(!on);
}

// --- Audio: teleconference accounts --------------------------------------------------------------------------

void KLScheduleMainView::updateTSPAccounts()
{
    // The menu is built only for two or more accounts. With fewer the method leaves the menu and
    // its button as they are.
    KXUserProfileAdapter* account = optionsProfile();
    const std::optional<ns::Array> accounts = account ? account->getTspAccounts() : std::nullopt;
    if (!accounts || accounts->size() < 2)
        return;
    if (!audioTSPMenu_)
        audioTSPMenu_ = ns::make<KLCMenu>();
    const std::string provider = account->getTspServiceProvider();
    std::vector<ns::Ref<KLCMenuItem>> items;
    // The view owns the menu, and the menu's items own their actions. A strong reference inside
    // the action would close that circle and keep the view alive; with the weak one, a late choice
    // does nothing once the view is gone.
    ns::Weak<ns::Object> weak = weak_from_this();
    for (size_t index = 0; index < accounts->size(); ++index) {
        // Titles are numbered from 1, such as "-1" and "-2" after the provider's name. The number
        // keeps them distinct, which audioTSPAccountClick relies on when it looks a row up by
        // title.
        auto item = ns::make<KLCMenuItem>(ns::str::formatv("%@-%i", provider, int(index + 1)));
        item->setItemHeight(28);
        item->setTarget(this);
        item->setHoverColor(klBtnPriNormalBgColor());
        item->setAction([weak](KLCMenuItem* chosen) {
            if (auto self = std::static_pointer_cast<KLScheduleMainView>(weak.lock()))
                self->audioTSPAccountClick(chosen);
        });
        items.push_back(std::move(item));
    }
    audioTSPMenu_->setItems(std::move(items));
    audioTSPMenu_->setMaxVisibleItemCount(2);
    const auto& rows = audioTSPMenu_->items();
    if (rows.empty())
        return;
    // The stored option counts from 1, and an option that was never stored reads as 0. With three
    // rows, 2 gives row 1, while 0 or 5 falls back to row 0. The fallback changes only the
    // button's title; the stored number stays.
    const int64_t stored = getTspAudioOption();
    const size_t row = stored >= 1 && size_t(stored) <= rows.size() ? size_t(stored - 1) : 0;
    selectedTSPAccountChanged(rows[row].get());
}

int64_t KLScheduleMainView::getTspAudioOption() const
{
    return ns::UserDefaults::standardUserDefaults()->integerForKey(kScheduleTspAudioOption);
}

void KLScheduleMainView::saveTspAudioOption(int64_t option)
{
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setInteger(option, kScheduleTspAudioOption);
    defaults->synchronize();
}

// This changes the button's text and nothing else. Storing is left to audioTSPAccountClick, so a
// meeting's account can be shown without changing the user's default.
void KLScheduleMainView::selectedTSPAccountChanged(KLCMenuItem* item)
{
    if (!item || item->title().empty() || !audioTSPButton_)
        return;
    audioTSPButton_->setTitle(item->title());
    audioTSPButton_->setToolTip(item->title());
}

void KLScheduleMainView::audioTSPAccountClick(KLCMenuItem* item)
{
    if (!item)
        return;
    selectedTSPAccountChanged(item);
    if (!audioTSPMenu_)
        return;
    const auto& rows = audioTSPMenu_->items();
    for (size_t index = 0; index < rows.size(); ++index) {
        // The first row with the same title is taken, and its position is stored counting from 1,
        // as updateTSPAccounts expects.
        if (rows[index]->title() == item->title()) {
            saveTspAudioOption(int64_t(index + 1));
            return;
        }
    }
}

void KLScheduleMainView::clickAudioTSPButton(ns::Object*)
{
    if (audioTSPMenu_ && audioTSPButton_)
        audioTSPMenu_->popupMenuForView(audioTSPButton_.get());
}

// The account choice goes with telephone audio, so it is hidden for voip and third party. With no
// button on at all it still shows, provided isMoreThanOne_ is set. It must run after the button
// states change.
void KLScheduleMainView::showTSPAccountOption()
{
    const bool shown = isMoreThanOne_ && !optionsOn(voipButton_.get()) && !optionsOn(thirdPartyButton_.get());
    if (audioTSPButton_)
        audioTSPButton_->setHidden(!shown);
    if (audioTSPImage_)
        audioTSPImage_->setHidden(!shown);
}

// --- Audio: a stored meeting ---------------------------------------------------------------------------------

void KLScheduleMainView::audioButtonSettingWithMeetingItem(KXMeetingItemAdapter* item)
{
    // The voip button again stands for the row: the telephone and both buttons are used below
    // without a check.
    if (!item || !voipButton_)
        return;
    auto protect = ns::protect(this);
    KXUserProfileAdapter* account = optionsProfile();
    int64_t type = kAudioBoth;
    // Third-party audio is recognised first, and only away from a TSP site, where its button isn't
    // offered. On a TSP site the item is read by its telephone and voip flags alone.
    if (!item->isSelfTelephonyOff() && !isTspSite_) {
        type = kAudio3rdParty;
    } else {
        // The two flags give four cases: telephone on with voip off is kAudioTelephone, both on is
        // kAudioBoth, only voip on is kAudioVoIP, and both off is -1.
        const bool telephonyOff = item->isTelephonyOff();
        const bool voipOff = item->isVoipOff();
        if (!telephonyOff)
            type = voipOff ? kAudioTelephone : kAudioBoth;
        else
            // A meeting with neither telephone nor computer audio shows no
            // choice rather than claiming both.
            type = voipOff ? int64_t{-1} : int64_t{kAudioVoIP};
    }
    // A third-party meeting may belong to an account that no longer has third-party audio. It then
    // becomes "both", and the next check can turn that into voip if neither telephone button is
    // visible, so the order of the two checks matters.
    if (type == kAudio3rdParty && !(account && account->has3rdPartyTele()))
        type = kAudioBoth;
    if (type != -1 && type != kAudioVoIP && type != kAudio3rdParty && telephonyButton_->isHidden() &&
        bothButton_->isHidden())
        type = kAudioVoIP;
    // No choice has to be written by hand, because audioButtonStateSet(-1) would select the first
    // visible button.
    if (type == -1) {
        for (AudioType each : {kAudioTelephone, kAudioVoIP, kAudioBoth, kAudio3rdParty})
            optionsSetOn(audioButton(each), false);
    } else {
        audioButtonStateSet(type);
    }
    // The button is asked instead of the type, since audioButtonStateSet may have selected a
    // different one when the wanted one was hidden.
    adjustTo3rdPartyModel(optionsOn(thirdPartyButton_.get()));
    // The account's text replaces what the field holds, and without an account the field is
    // emptied. initAudioOption, in contrast, fills only an empty field.
    if (thirdPartyTextView_)
        thirdPartyTextView_->setString(account ? account->get3rdPartyTeleInfo() : std::string());
    showTSPAccountOption();
    if (isMoreThanOne_ && optionsShown(audioTSPButton_.get()) && audioTSPMenu_) {
        // This needs the visibility that showTSPAccountOption has just set. Row 1 is used for the
        // second account and row 0 for anything else the item reports. The stored default isn't
        // touched.
        const size_t row = item->getSelectedTspAccount() == kScheduleSecondTspAccount ? 1 : 0;
        if (row < audioTSPMenu_->items().size())
            selectedTSPAccountChanged(audioTSPMenu_->items()[row].get());
    }
    showEditCountriesOption();
    if (editCountriesWindowController_) {
        // When this audio choice has no dial-in countries, the chooser goes back to its starting
        // items, so that an earlier meeting's countries don't linger. Otherwise the item's
        // countries are loaded; if it has none, the chooser stays as it is.
        if (!optionsShown(editCountriesButton_.get())) {
            editCountriesWindowController_->initializeItems();
            updateSelectedCountriesDesField();
        } else if (ns::Ref<KLAvailableDialinCountryContent> countries = item->getAvailableDialinCountries()) {
            editCountriesWindowController_->updateCountriesContent(countries.get());
            updateSelectedCountriesDesField();
        }
    }
    audioOptionsStateChanged();
    adjustAudioOptionsBox();
}

// --- Audio: layout and keyboard --------------------------------------------------------------------------------

void KLScheduleMainView::adjustAudioOptionBoxFrameSize()
{
    if (!audioButtonBox_ || !voipButton_)
        return;
    // The visible buttons are collected in their fixed order, and all the placing below goes by
    // position in this list. Hidden buttons leave no gap.
    std::vector<KLScheduleRadioButton*> shown;
    for (AudioType each : {kAudioTelephone, kAudioVoIP, kAudioBoth, kAudio3rdParty})
        if (KLScheduleRadioButton* button = audioButton(each); optionsShown(button))
            shown.push_back(button);
    if (shown.empty())
        return;
    // One row needs the widths plus 10 points between neighbours. Buttons 100, 120 and 80 wide
    // need 300 + 20 = 320, which fits into 496, so they start at 0, 110 and 240. One or two
    // buttons stay in one row however wide they are.
    double widths = 0;
    for (KLScheduleRadioButton* button : shown)
        widths += button->frame().size.width;
    widths += kOptionsAudioGap * double(shown.size() - 1);
    if (shown.size() < 3 || widths <= kOptionsAudioRowWidth) {
        double x = 0;
        for (KLScheduleRadioButton* button : shown) {
            button->setFrameOrigin(ns::Point(x, 0));
            x = ns::maxX(button->frame()) + kOptionsAudioGap;
        }
    } else {
        double column = kOptionsAudioColumn;
        for (size_t index = 0; index < shown.size(); ++index) {
            // Coordinates count from the bottom, so the first two buttons at y 25 form the upper
            // row and the others at y 0 the lower one.
            const double y = index < 2 ? kOptionsAudioSecondRowY : 0;
            if (index % 2 == 0) {
                shown[index]->setFrameOrigin(ns::Point(0, y));
                continue;
            }
            // The second column starts at 248 unless the button to its left reaches further: one
            // 260 points wide pushes it to 270.
            const double x =
                std::max(kOptionsAudioColumn, shown[index - 1]->frame().size.width + kOptionsAudioGap);
            shown[index]->setFrameOrigin(ns::Point(x, y));
            column = std::max(column, x);
        }
        // The two rows may have arrived at different second columns. With four buttons, both take
        // the larger x if they still end within 496. At column 270, widths of 200 and 220 end at
        // 470 and 490, so they are lined up; otherwise each row keeps its own x.
        if (shown.size() == 4 && column + shown[1]->frame().size.width <= kOptionsAudioRowWidth &&
            column + shown[3]->frame().size.width <= kOptionsAudioRowWidth) {
            for (size_t index : {size_t(1), size_t(3)})
                shown[index]->setFrameOrigin(ns::Point(column, shown[index]->frame().origin.y));
        }
    }
    ns::Rect box = audioButtonBox_->frame();
    // The voip button is first or second in the order, so in the two-row layout it lies in the
    // upper row and its top edge gives the height. For an 18-point button that is 18 + 25 = 43 in
    // one row and 25 + 18 + 25 = 68 in two.
    box.size.height = ns::maxY(voipButton_->frame()) + 24 + 1;
    audioButtonBox_->setFrame(box);
}

// The extra height is the room below the radio buttons, and it also becomes their y. A button box
// 43 points high with the third-party text showing gives 43 + 95 = 138, with the buttons at y 95.
// The visibility of the rows below and the button box's height must be settled first.
void KLScheduleMainView::adjustAudioOptionsBox()
{
    if (!audioOptionBox_ || !audioButtonBox_)
        return;
    double extra = 21;
    if (optionsShown(editCountriesButton_.get()))
        extra = 46;
    else if (optionsShown(audioTSPButton_.get()))
        extra = ns::maxY(audioTSPButton_->frame()) + 8;
    else if (optionsShown(thirdPartyScrollView_.get()))
        extra = 95;
    ns::Rect box = audioOptionBox_->frame();
    box.size.height = audioButtonBox_->frame().size.height + extra;
    audioOptionBox_->setFrame(box);
    audioButtonBox_->setFrameOrigin(ns::Point(audioButtonBox_->frame().origin.x, extra));
    // The title is placed from the top edge, so it moves whenever the box changes height.
    if (audioTitle_)
        audioTitle_->setFrameOrigin(ns::Point(0, box.size.height - audioTitle_->frame().size.height));
}

// Links that audioOptionsStateChanged made earlier are removed from both ends. The neighbours are
// found through the button's own links, so those are cleared last.
void KLScheduleMainView::removeAudioButtonsPreferKeyViews()
{
    for (AudioType each : {kAudioTelephone, kAudioVoIP, kAudioBoth, kAudio3rdParty}) {
        KLScheduleRadioButton* button = audioButton(each);
        if (!button)
            continue;
        if (ns::View* previous = ns::preferredPreviousKeyView(button))
            ns::removePreferKeyViews(previous);
        if (ns::View* next = ns::preferredNextKeyView(button))
            ns::removePreferKeyViews(next);
        ns::removePreferKeyViews(button);
    }
}

void KLScheduleMainView::audioOptionsStateChanged()
{
    if (!audioTitle_)
        return;
    // Old links go first; otherwise the title or the next control could still point to a button
    // that is now off or hidden.
    removeAudioButtonsPreferKeyViews();
    // The next stop after the group is whichever control shows under the buttons, or the separator
    // line if there is none.
    ns::View* next = audioSeparatorLine_.get();
    if (optionsShown(editCountriesButton_.get()))
        next = editCountriesButton_.get();
    else if (optionsShown(thirdPartyScrollView_.get()))
        next = thirdPartyScrollView_.get();
    else if (optionsShown(audioTSPButton_.get()))
        next = audioTSPButton_.get();
    // The group behaves as a single stop for the keyboard. Every visible button leads back to the
    // title and on to the same next control, while the title and that control lead only to the
    // button that is on. If none is on, the title gets no link into the group.
    for (AudioType each : {kAudioTelephone, kAudioVoIP, kAudioBoth, kAudio3rdParty}) {
        KLScheduleRadioButton* button = audioButton(each);
        if (!optionsShown(button))
            continue;
        ns::setPreferredPreviousKeyView(button, audioTitle_.get());
        ns::setPreferredNextKeyView(button, next);
        if (!optionsOn(button))
            continue;
        ns::setPreferredNextKeyView(audioTitle_.get(), button);
        if (next)
            ns::setPreferredPreviousKeyView(next, button);
    }
}

// --- Dial-in countries ----------------------------------------------------------------------------------------

void KLScheduleMainView::showEditCountriesOption()
{
    // The countries belong to the site's own telephone audio, so a TSP site, third party and voip
    // all hide them. The button states must be set before this is called.
    const bool hidden = isTspSite_ || optionsOn(thirdPartyButton_.get()) || optionsOn(voipButton_.get());
    if (selectedCountriesDes_)
        selectedCountriesDes_->setHidden(hidden);
    if (editCountriesButton_)
        editCountriesButton_->setHidden(hidden);
}

void KLScheduleMainView::updateSelectedCountriesDesField()
{
    KLEditCountriesWindowController* chooser = editCountriesWindowController_.get();
    KLAvailableDialinCountryContent* content = chooser ? chooser->countryContent() : nullptr;
    // With no country selected the method returns early, and the previous summary stays in the
    // field.
    if (!content || content->selectedCountries().empty() || !selectedCountriesDes_ || !editCountriesButton_)
        return;
    const std::vector<std::string>& codes = content->selectedCountries();
    const std::string first = chooser->replaceCountryName(codes.front());
    std::string text;
    // One or two countries are named in full. From three on, the first is named and the rest are
    // counted, so five codes give the first name and the number 4.
    if (codes.size() == 1)
        text = ns::str::formatv(optionsText(kLNSelectedOneDialinCountry), first);
    else if (codes.size() == 2)
        text = ns::str::formatv(optionsText(kLNSelectedTwoDialinCountry), first, chooser->replaceCountryName(codes[1]));
    else
        text = ns::str::formatv(optionsText(kLNSelectedMoreThanTwoDialinCountry), first, int(codes.size() - 1));
    selectedCountriesDes_->setStringValue(text);
    editCountriesButton_->setAccessibilityLabel(ns::str::formatv("%@, %@", text, optionsText("Edit")));
    // The field is first given its natural width; the check below needs that, not the width left
    // by the previous summary.
    selectedCountriesDes_->sizeToFit();
    ns::Rect summary = selectedCountriesDes_->frame();
    const double editWidth = editCountriesButton_->frame().size.width;
    // The summary and the "Edit" link together must end by x 496. From x 0, a text 480 wide and a
    // link 40 wide would reach 520, so the text is cut to 456 and the full summary goes into the
    // tool tip. The width is kept from going below zero.
    if (ns::maxX(summary) + editWidth > kOptionsCountriesRight) {
        summary.size.width = std::max(0.0, kOptionsCountriesRight - summary.origin.x - editWidth);
        selectedCountriesDes_->setFrame(summary);
        selectedCountriesDes_->setToolTip(text);
    } else {
        // A tool tip left from a longer summary is cleared once the text fits.
        selectedCountriesDes_->setToolTip("");
    }
    // The link follows directly after the text, whose frame must be final by now.
    editCountriesButton_->setFrameOrigin(
        ns::Point(ns::maxX(selectedCountriesDes_->frame()), editCountriesButton_->frame().origin.y));
}

void KLScheduleMainView::clickEditCountriesButton(ns::Object*)
{
    auto protect = ns::protect(this);
    closeMenu();
    // The chooser is shown as an alert window of this view's own window, which only a
    // KLInvisiblePlainWindow offers here. In a window of another type the click does no more than
    // close the menu.
    auto* own = dynamic_cast<KLInvisiblePlainWindow*>(window());
    ns::Window* chooser = editCountriesWindowController_ ? editCountriesWindowController_->window() : nullptr;
    if (!own || !chooser)
        return;
    own->setAlertWindow(ns::protect(chooser));
    // The search field takes typing at once.
    chooser->makeKeyWindow();
}

void KLScheduleMainView::onSelectedCountriesChanged(const ns::Notification&)
{
    updateSelectedCountriesDesField();
}

// --- Options: starting values --------------------------------------------------------------------------------

bool KLScheduleMainView::isJBHDefaultSelected() const
{
    // The account can turn the option on by default, but not off: if it doesn't, the user's stored
    // switch decides. A lock that keeps the option off is applied later, in checkIfButtonLocked.
    KXUserProfileAdapter* account = optionsProfile();
    if (account && account->alwaysEnableJoinBeforeHostByDefault())
        return true;
    return optionsStoredSwitch(kKXScheduleMeetingJBHKey);
}

// The rule is the same as for joining before the host: the account's default can only add "on" to
// what the user stored.
bool KLScheduleMainView::isMuteUponEntryDefaultSelected() const
{
    KXUserProfileAdapter* account = optionsProfile();
    if (account && account->isDefaultEnableMuteUponEntry())
        return true;
    return optionsStoredSwitch(kKXScheduleMeetingMuteUponEntryKey);
}

void KLScheduleMainView::setSelectedJBHStatus(bool on)
{
    optionsStoreSwitch(kKXScheduleMeetingJBHKey, on);
}

void KLScheduleMainView::setSelectedMuteUponEntryStatus(bool on)
{
    optionsStoreSwitch(kKXScheduleMeetingMuteUponEntryKey, on);
}

void KLScheduleMainView::initJBHOption()
{
    optionsSetOn(enableJoinBeforeHost_.get(), isJBHDefaultSelected());
}

void KLScheduleMainView::initMuteUponEntryOption()
{
    optionsSetOn(muteParticipantsUponEntry_.get(), isMuteUponEntryDefaultSelected());
}

void KLScheduleMainView::initListAsPublicEventOption()
{
    if (!listAsPublicEventButton_ || !checkPublicEventListButton_)
        return;
    // The link is hidden before the account is asked, so it is out of sight on the early return as
    // well.
    checkPublicEventListButton_->setHidden(true);
    KXUserProfileAdapter* account = optionsProfile();
    const bool offered = account && account->isEnableAddMeetingToPublicCalendarEvent();
    listAsPublicEventButton_->setHidden(!offered);
    if (!offered)
        return;
    // An offered option implies that the account exists, so the pointer needs no second check. The
    // starting value comes from the account; no choice of the user is stored for this option.
    const bool on = account->enableListMeetingInPublicEventListByDefault();
    optionsSetOn(listAsPublicEventButton_.get(), on);
    checkPublicEventListButton_->setHidden(!on);
}

void KLScheduleMainView::initAutoRecordingOption()
{
    KXUserProfileAdapter* account = optionsProfile();
    if (!account || !autoRecordingButton_ || !autoRecordingOptionMatrix_)
        return;
    const bool local = account->isEnableLocalRecording();
    const bool cloud = account->isEnableCloudRecording();
    // With no place to record to, the check box and the choice of place both disappear. The state
    // of the check box is left alone.
    if (!local && !cloud) {
        autoRecordingButton_->setHidden(true);
        autoRecordingOptionMatrix_->setHidden(true);
        return;
    }
    autoRecordingButton_->setHidden(false);
    const bool on = account->enableAutoRecordingByDefault();
    optionsSetOn(autoRecordingButton_.get(), on);
    // With both places the user chooses between them: column 0 is the local computer, column 1 the
    // cloud. The choice shows only while recording is on. With a single place there is nothing to
    // choose, so the title names it instead.
    if (local && cloud) {
        autoRecordingButton_->setTitle(optionsText("Record the meeting automatically"));
        autoRecordingOptionMatrix_->setHidden(!on);
        if (on)
            autoRecordingOptionMatrix_->selectCellAtRow(0, account->enableCloudRecordingByDefault() ? 1 : 0);
    } else {
        autoRecordingOptionMatrix_->setHidden(true);
        autoRecordingButton_->setTitle(optionsText(cloud ? "Record the meeting automatically in the cloud"
                                                         : "Record the meeting automatically on the local computer"));
    }
    // All the titles set above differ in length, so the width is fitted once at the end.
    autoRecordingButton_->sizeToFit();
}

bool KLScheduleMainView::isDefaultOnlySignedInUserJoinOn() const
{
    KXPTAppHelperAdapter* app = optionsApp();
    // The feature must be on for this user before a lock or a stored choice counts. A stored "on"
    // therefore has no effect while the feature is off.
    if (!app || !app->isSignedInUserMeetingOn())
        return false;
    KXUserProfileAdapter* account = optionsProfile();
    if (account && account->isLockOnlySignedinUserCanJoin())
        return true;
    return ns::UserDefaults::standardUserDefaults()->boolForKey(kScheduleOnlySignedInUserJoinOption);
}

// The steps are the same as for signed-in users: first the feature, then the account's
// enforcement, then the stored choice, which is false if it was never stored.
bool KLScheduleMainView::isDefaultOnlySpecifiedDomainsJoinOn() const
{
    KXPTAppHelperAdapter* app = optionsApp();
    if (!app || !app->isSpecifiedDomainsMeetingOn())
        return false;
    KXUserProfileAdapter* account = optionsProfile();
    if (account && account->enforceJoinLoginSpecifiedDomainsDefaultOn())
        return true;
    return ns::UserDefaults::standardUserDefaults()->boolForKey(kScheduleOnlySpecifiedDomainsJoinOption);
}

std::string KLScheduleMainView::defaultSpecifiedJoinDomainsList() const
{
    const ns::Value stored = ns::UserDefaults::standardUserDefaults()->objectForKey(kScheduleSpecifiedDomainsListOption);
    // A stored list is used even when it is empty, so a user who cleared it doesn't get the
    // account's domains back. The account's list serves only until something is stored.
    if (stored.isString())
        return stored.toString();
    KXUserProfileAdapter* account = optionsProfile();
    return account ? account->getRestrictJoinUserDomains() : std::string();
}

void KLScheduleMainView::setDefaultOnlySignedInUserJoin(bool on)
{
    optionsStoreBool(kScheduleOnlySignedInUserJoinOption, on);
}

void KLScheduleMainView::setDefaultOnlySpecifiedDomainsJoin(bool on)
{
    optionsStoreBool(kScheduleOnlySpecifiedDomainsJoinOption, on);
}

void KLScheduleMainView::initSignedInUserJoinOption()
{
    KXPTAppHelperAdapter* app = optionsApp();
    // Both answers are kept as members. fillLockedValuesIntoItem reads them later to decide
    // whether these two settings apply to the meeting at all.
    isSignedInUserMeetingOn_ = app && app->isSignedInUserMeetingOn();
    isSpecifiedDomainsMeetingOn_ = app && app->isSpecifiedDomainsMeetingOn();
    if (onlySignedInUserJoin_) {
        // At most one of the two check boxes shows: when domains can be specified, that box takes
        // the place of the one for signed-in users.
        const bool shown = isSignedInUserMeetingOn_ && !isSpecifiedDomainsMeetingOn_;
        onlySignedInUserJoin_->setHidden(!shown);
        if (shown)
            optionsSetOn(onlySignedInUserJoin_.get(), isDefaultOnlySignedInUserJoinOn());
    }
    if (onlySpecifiedDomainsJoin_) {
        onlySpecifiedDomainsJoin_->setHidden(!isSpecifiedDomainsMeetingOn_);
        if (!isSpecifiedDomainsMeetingOn_) {
            adjustToSpecifiedDomainsMeetingOnModel(false);
        } else {
            optionsSetOn(onlySpecifiedDomainsJoin_.get(), isDefaultOnlySpecifiedDomainsJoinOn());
            if (specifiedDomainsTextView_)
                specifiedDomainsTextView_->setString(defaultSpecifiedJoinDomainsList());
            adjustToSpecifiedDomainsMeetingOnModel(optionsOn(onlySpecifiedDomainsJoin_.get()));
        }
    }
    // This is worked out after both boxes have their visibility and state. placeAdvancedOptions
    // uses it to keep a restriction that is on in view while Advanced Options is folded.
    isSignedInUserOrSpecifiedDomainsShowAdvanced_ =
        optionsShownAndOn(onlySignedInUserJoin_.get()) || optionsShownAndOn(onlySpecifiedDomainsJoin_.get());
    initSignedInUserJoinOptionOEX();
}

void KLScheduleMainView::adjustToSpecifiedDomainsMeetingOnModel(bool on)
{
    // isHidden() equal to on means that the list is in the wrong state, for example hidden while
    // on is true. Otherwise nothing is touched.
    if (specifiedDomainScrollView_ && specifiedDomainScrollView_->isHidden() == on)
        specifiedDomainScrollView_->setHidden(!on);
}

// The watermark starts off whatever was chosen before; a lock can turn it on afterwards in
// checkIfButtonLocked.
void KLScheduleMainView::initAudioWaterMarkOption()
{
    updateAudioWaterMarkOption();
    optionsSetOn(enableAudioWaterMark_.get(), false);
}

void KLScheduleMainView::updateAudioWaterMarkOption()
{
    KXUserProfileAdapter* account = optionsProfile();
    if (!account || !enableAudioWaterMark_)
        return;
    // The watermark is offered only while one of the two join restrictions is shown and on. Each
    // change of those boxes has to be followed by a call here. Hiding the option doesn't clear its
    // state.
    const bool restricted =
        optionsShownAndOn(onlySignedInUserJoin_.get()) || optionsShownAndOn(onlySpecifiedDomainsJoin_.get());
    enableAudioWaterMark_->setHidden(!(restricted && account->isEnableAudioWatermark()));
}

// --- Options: clicks ---------------------------------------------------------------------------------------------

void KLScheduleMainView::clickJBHOption(ns::Object*)
{
    auto protect = ns::protect(this);
    const bool on = optionsOn(enableJoinBeforeHost_.get());
    setSelectedJBHStatus(on);
    KXUserProfileAdapter* account = optionsProfile();
    // For a PMI meeting the account may demand a password as soon as people can join before the
    // host. Turning the option on then turns the password on and shows its field.
    if (account && account->isEnableForcePMIJBHWithPassword() && optionsOn(PMIMeetingButton_.get()) && on) {
        optionsSetOn(needPasswordButton_.get(), true);
        setPasswordFieldHidden(false);
    }
    // This runs after the step above so that the account's lock has the last word on the password
    // box.
    checkIfRequirePasswordLocked();
    checkShouldShowPasswordHelp();
    checkScheduleButtonStatus();
}

void KLScheduleMainView::clickMuteUponEntryOption(ns::Object*)
{
    setSelectedMuteUponEntryStatus(optionsOn(muteParticipantsUponEntry_.get()));
}

void KLScheduleMainView::clickeEnableCNMeeting(ns::Object*)
{
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    // This key holds the button's state as a number, unlike the "ON" and "OFF" texts of the
    // neighbouring options. A missing button stores 0.
    defaults->setInteger(enableCNMeeting_ ? enableCNMeeting_->state() : 0, kKXScheduleEnableCNMeetingKey);
    defaults->synchronize();
}

void KLScheduleMainView::clickOnlySignedInUserJoin(ns::Object*)
{
    auto protect = ns::protect(this);
    setDefaultOnlySignedInUserJoin(optionsOn(onlySignedInUserJoin_.get()));
    // The watermark may appear or vanish with this click, so it is updated before the options box
    // is arranged again.
    updateAudioWaterMarkOption();
    adjustMeetingOptionBoxForRearrangeSubItems();
    adjustMainContentView();
}

void KLScheduleMainView::clickOnlySpecifiedDomainsJoin(ns::Object*)
{
    auto protect = ns::protect(this);
    const bool on = optionsOn(onlySpecifiedDomainsJoin_.get());
    setDefaultOnlySpecifiedDomainsJoin(on);
    // The domain list opens or closes with its check box. This and the watermark come before the
    // layout, which has to make room for what is visible.
    adjustToSpecifiedDomainsMeetingOnModel(on);
    updateAudioWaterMarkOption();
    adjustMeetingOptionBoxForRearrangeSubItems();
    adjustMainContentView();
    checkScheduleButtonStatus();
}

void KLScheduleMainView::clickAudioWaterMarkOption(ns::Object*) {}

void KLScheduleMainView::clickAutoRecordingButton(ns::Object*)
{
    auto protect = ns::protect(this);
    // The old origin and height are noted here for the correction at the end, which works as in
    // clickAudioButton.
    ns::ClipView* clip = scrollView_ ? scrollView_->contentView() : nullptr;
    const ns::Point origin = clip ? clip->bounds().origin : ns::Point();
    const double heightBefore = mainContentView_ ? mainContentView_->frame().size.height : 0;
    KXUserProfileAdapter* account = optionsProfile();
    const bool bothPlaces = account && account->isEnableLocalRecording() && account->isEnableCloudRecording();
    // The choice of place shows only while recording is on and the account allows both places.
    if (autoRecordingOptionMatrix_)
        autoRecordingOptionMatrix_->setHidden(!(optionsOn(autoRecordingButton_.get()) && bothPlaces));
    // The recording button is in the box only while Advanced Options is open, so all the tracking
    // fields belong in view here, not just the required ones.
    showAllTrackingFieldsUI();
    adjustMeetingOptionBoxForRearrangeSubItems();
    adjustMainContentView();
    if (!clip || !mainContentView_)
        return;
    const double heightAfter = mainContentView_->frame().size.height;
    clip->scrollToPoint(ns::Point(origin.x, origin.y - (heightBefore - heightAfter)));
    scrollView_->reflectScrolledClipView(clip);
}

void KLScheduleMainView::clickPublicEventButton(ns::Object*)
{
    if (checkPublicEventListButton_)
        checkPublicEventListButton_->setHidden(!optionsOn(listAsPublicEventButton_.get()));
}

void KLScheduleMainView::clickCheckPublicEventListButton(ns::Object*)
{
    KXUserProfileAdapter* account = optionsProfile();
    const std::string url = account ? account->getPublicEventListUrl() : std::string();
    // Only a secure web page is opened; anything else the account hands out
    // (another scheme, a file, a command) opens nothing.
    if (optionsIsHttps(url))
        ns::Workspace::shared().openURL(url);
}

// --- Advanced Options ---------------------------------------------------------------------------------------------

std::vector<ns::View*> KLScheduleMainView::advancedOptionViews() const
{
    // These are the options that appear only with Advanced Options open. Entries may be null, and
    // callers have to skip them. The two join restrictions are left out because
    // placeAdvancedOptions treats them separately.
    return {enableJoinBeforeHost_.get(),       muteParticipantsUponEntry_.get(), enableCNMeeting_.get(),
            enableAudioWaterMark_.get(),       autoRecordingButton_.get(),       autoRecordingOptionMatrix_.get(),
            listAsPublicEventButton_.get(),    checkPublicEventListButton_.get(), alternateHostLabel_.get(),
            meetingScheduleForBox_.get(),      alternateHostScrollView_.get()};
}

void KLScheduleMainView::placeAdvancedOptions()
{
    if (!meetingOptionBox_)
        return;
    // A view already in place is left alone, so repeated calls change nothing. Folding takes views
    // out of the tree without touching their hidden flag or state, which is why their values
    // survive until they are put back.
    const auto place = [this](ns::View* view, bool inBox) {
        if (!view)
            return;
        if (inBox && view->superview() != meetingOptionBox_.get())
            meetingOptionBox_->addSubview(ns::refOf(view));
        else if (!inBox && view->superview())
            view->removeFromSuperview();
    };
    for (ns::View* view : advancedOptionViews())
        place(view, advanceUIMode_);
    // The join restrictions stay in the box when it is folded if one of them was on. The flag is a
    // snapshot, so a later click doesn't move them until clickAdvanceOptionsButton takes it again.
    const bool signedIn = advanceUIMode_ || isSignedInUserOrSpecifiedDomainsShowAdvanced_;
    for (ns::View* view : {static_cast<ns::View*>(onlySignedInUserJoin_.get()),
                           static_cast<ns::View*>(onlySpecifiedDomainsJoin_.get()),
                           static_cast<ns::View*>(specifiedDomainScrollView_.get())})
        place(view, signedIn);
}

std::string KLScheduleMainView::adjustAdvanceOptionButtonVoiceOverString()
{
    // The spoken text names the button and whether the section is open, so it must be set after
    // advanceUIMode_ has changed.
    const std::string text = ns::str::formatv("%@, %@", optionsText("Advanced Options"),
                                              optionsText(advanceUIMode_ ? "LN_expanded_NewIM" : "LN_collapsed_NewIM"));
    if (advanceOptionsButton_)
        advanceOptionsButton_->setAccessibilityLabel(text);
    return text;
}

void KLScheduleMainView::clickAdvanceOptionsButton(ns::Object*)
{
    auto protect = ns::protect(this);
    ns::ClipView* clip = scrollView_ ? scrollView_->contentView() : nullptr;
    const ns::Rect bounds = clip ? clip->bounds() : ns::Rect();
    // The snapshot is renewed on each click before the layout, because placeAdvancedOptions
    // decides by it whether the join restrictions stay in the folded form.
    isSignedInUserOrSpecifiedDomainsShowAdvanced_ =
        optionsShownAndOn(onlySignedInUserJoin_.get()) || optionsShownAndOn(onlySpecifiedDomainsJoin_.get());
    advanceUIMode_ = !advanceUIMode_;
    adjustAdvanceOptionButtonVoiceOverString();
    if (advanceOptionsButton_)
        advanceOptionsButton_->setImage(
            KXBundleHelper::getImageByName(advanceUIMode_ ? "NewUI_Schedule_Pop_Up" : "NewUI_Drop_Down"));
    if (advanceUIMode_)
        showAllTrackingFieldsUI();
    else
        showRequiredTrackingFieldsUI();
    adjustMeetingOptionBoxForRearrangeSubItems();
    // On opening, the content gets its new height first; scrollToMeetingOptions measures that
    // height and would otherwise stop short of the new rows.
    if (advanceUIMode_) {
        adjustMainContentView();
        scrollToMeetingOptions();
        if (scrollView_)
            scrollView_->flashScrollers();
        return;
    }
    // On folding, the view goes back to the scroll origin it had at the click instead of jumping
    // to the options.
    if (clip) {
        clip->scrollToPoint(bounds.origin);
        scrollView_->reflectScrolledClipView(clip);
    }
    adjustMainContentView();
}

void KLScheduleMainView::scrollToMeetingOptions()
{
    ns::ClipView* clip = scrollView_ ? scrollView_->contentView() : nullptr;
    if (!advanceUIMode_ || !clip || !mainContentView_ || !meetingOptionBox_)
        return;
    const double clipHeight = clip->bounds().size.height;
    // When all the content fits into the clip there is nothing to scroll.
    if (clipHeight >= mainContentView_->frame().size.height)
        return;
    // The options box sits lowest; its top comes into view at the clip's top
    // when it is taller than the clip, else the content's end shows.
    const double top = ns::maxY(meetingOptionBox_->frame());
    // With the box's top at 700 and a clip 400 points high, the origin becomes 300, so the top
    // edge just shows. With the top at 300 the result would be negative and is held at 0, the
    // content's end.
    clip->scrollToPoint(ns::Point(0, std::max(0.0, top - clipHeight)));
    scrollView_->reflectScrolledClipView(clip);
}

// --- The password ------------------------------------------------------------------------------------------------

void KLScheduleMainView::setPasswordRevealed(bool revealed)
{
    // This is read before the fields change, because it is worked out from their hidden flags and
    // has to hold for all the lines below.
    const bool hidden = isPasswordFieldHidden();
    // The text is carried to the field about to be shown. On the way back it is copied only if the
    // plain field was in use; otherwise an old text in it would overwrite what was typed into the
    // masked one.
    if (passwordField_ && revealedPasswordField_) {
        if (revealed)
            revealedPasswordField_->setStringValue(passwordField_->stringValue());
        else if (passwordRevealed_)
            passwordField_->setStringValue(revealedPasswordField_->stringValue());
    }
    // The flag changes after the copy, which still needs the previous state.
    passwordRevealed_ = revealed;
    if (passwordField_)
        passwordField_->setHidden(hidden || revealed);
    if (revealedPasswordField_)
        revealedPasswordField_->setHidden(hidden || !revealed);
    if (revealPasswordButton_) {
        revealPasswordButton_->setHidden(hidden);
        // The title names what the next click does, not the present state.
        revealPasswordButton_->setTitle(optionsText(revealed ? "Hide" : "Show"));
        revealPasswordButton_->setAccessibilityLabel(
            optionsText(revealed ? "LN_Schedule_Hide_Password" : "LN_Schedule_Show_Password"));
    }
}

// Both fields get the text, so it doesn't matter which of them is showing.
void KLScheduleMainView::setPasswordText(const std::string& text)
{
    if (passwordField_)
        passwordField_->setStringValue(text);
    if (revealedPasswordField_)
        revealedPasswordField_->setStringValue(text);
}

bool KLScheduleMainView::isPasswordFieldHidden() const
{
    // The masked field stands for the pair: hidden while revealed only when
    // the plain one is hidden too.
    return passwordField_ && passwordField_->isHidden() && (!revealedPasswordField_ || revealedPasswordField_->isHidden());
}

// Hiding covers both fields and the button. Showing brings back only the field that
// passwordRevealed_ names, so the user's choice of plain or masked survives, and so does the text.
void KLScheduleMainView::setPasswordFieldHidden(bool hidden)
{
    if (passwordField_)
        passwordField_->setHidden(hidden || passwordRevealed_);
    if (revealedPasswordField_)
        revealedPasswordField_->setHidden(hidden || !passwordRevealed_);
    if (revealPasswordButton_)
        revealPasswordButton_->setHidden(hidden);
}

void KLScheduleMainView::clickNeedPasswordButton(ns::Object*)
{
    auto protect = ns::protect(this);
    const bool on = optionsOn(needPasswordButton_.get());
    setPasswordFieldHidden(!on);
    // A password is made up only for a meeting without the PMI, and only if the field is empty.
    // Turning the box off and on again therefore keeps the earlier password.
    if (on && !optionsOn(PMIMeetingButton_.get()) && passwordField_ && passwordField_->stringValue().empty()) {
        KXUserProfileAdapter* account = optionsProfile();
        setPasswordText(account ? account->getRandomPassWord() : std::string());
    }
    checkShouldShowPasswordHelp();
    checkScheduleButtonStatus();
}

void KLScheduleMainView::checkShouldShowPasswordHelp()
{
    if (!passwordHelpButton_)
        return;
    const std::string text = passwordField_ ? passwordField_->stringValue() : std::string();
    // The help shows for a password with anything but digits in it: "12a4" shows it, "1234"
    // doesn't. An empty password counts as all digits. It stays hidden as long as the password
    // fields are hidden.
    const size_t first = text.find_first_not_of("0123456789");
    passwordHelpButton_->setHidden(isPasswordFieldHidden() || first == std::string::npos);
}

// This can only turn the password on; where none is required, the box keeps its state. Turning it
// off for a lock is left to checkIfRequirePasswordLocked.
void KLScheduleMainView::checkIfPasswordRequired()
{
    KXUserProfileAdapter* account = optionsProfile();
    if (account) {
        if (optionsOn(PMIMeetingButton_.get())) {
            // For the PMI there are two reasons for a password: the account's general rule, or its
            // rule for joining before the host while that option is on.
            const bool required =
                account->isEnablePMIRequirePassword() ||
                (account->isEnableForcePMIJBHWithPassword() && optionsOn(enableJoinBeforeHost_.get()));
            // A number other than 0 means that an existing meeting is being edited. It keeps its
            // own setting unless the account has locked the rule; a new meeting follows the rule
            // in either case.
            if (required && !(meetingNumberforEdit_ != 0 && !account->isLockPMIRequirePassword())) {
                optionsSetOn(needPasswordButton_.get(), true);
                setPasswordFieldHidden(false);
            }
        } else {
            if (account->isEnableRequirePassword() &&
                !(meetingNumberforEdit_ != 0 && !account->isLockScheduleRequirePassword())) {
                optionsSetOn(needPasswordButton_.get(), true);
                setPasswordFieldHidden(false);
            }
            // This covers a password that was already on as well as one just required, so a
            // meeting without the PMI doesn't keep an empty field while the account is known.
            if (optionsOn(needPasswordButton_.get()) && passwordField_ && passwordField_->stringValue().empty())
                setPasswordText(account->getRandomPassWord());
        }
    }
    checkShouldShowPasswordHelp();
}

void KLScheduleMainView::checkIfRequirePasswordLocked()
{
    KXUserProfileAdapter* account = optionsProfile();
    if (account && needPasswordButton_) {
        const bool jbh = optionsOn(enableJoinBeforeHost_.get());
        if (optionsOn(PMIMeetingButton_.get())) {
            const bool force = account->isEnableForcePMIJBHWithPassword();
            // A locked PMI rule normally disables the box. The exception is an account that forces
            // a password only together with joining before the host: while that option is off, the
            // user may still choose.
            bool enabled = !account->isLockPMIRequirePassword() || (force && !jbh);
            // Without the general password feature, the forced case disables the box even if the
            // rule isn't locked. So with force and jbh both true, the user can't turn the password
            // off.
            if (!account->isSupportFeatureRequirePassword() && force && jbh)
                enabled = false;
            needPasswordButton_->setEnabled(enabled);
            // A disabled box must show the value that applies, so it is set from the account's
            // rules. An enabled one keeps the user's choice.
            if (!enabled) {
                const bool on = account->isEnablePMIRequirePassword() || (force && jbh);
                optionsSetOn(needPasswordButton_.get(), on);
                setPasswordFieldHidden(!on);
            }
        } else {
            // Without the PMI the lock alone decides, and a locked box takes the account's value,
            // on or off. Joining before the host plays no part here.
            const bool enabled = !account->isLockScheduleRequirePassword();
            needPasswordButton_->setEnabled(enabled);
            if (!enabled) {
                const bool on = account->isEnableRequirePassword();
                optionsSetOn(needPasswordButton_.get(), on);
                setPasswordFieldHidden(!on);
            }
            if (optionsOn(needPasswordButton_.get()) && passwordField_ && passwordField_->stringValue().empty())
                setPasswordText(account->getRandomPassWord());
        }
    }
    checkShouldShowPasswordHelp();
}

void KLScheduleMainView::resetStatus()
{
    // The box goes back to off and enabled, and the fields are hidden, but the text in them stays.
    // The help is checked last because it depends on the fields being hidden.
    optionsSetOn(needPasswordButton_.get(), false);
    optionsEnable(needPasswordButton_.get(), true);
    setPasswordFieldHidden(true);
    checkShouldShowPasswordHelp();
}

// --- The account's locks -----------------------------------------------------------------------------------------

int64_t KLScheduleMainView::lockedAudioType() const
{
    // This is the type that a lock imposes. It is the account's default if that button is visible,
    // and otherwise telephone, which also serves when the account has no default. Telephone needs
    // no check in the loop because it is the fallback anyway.
    const int64_t web = getWebDefaultAudioType();
    if (web == -1)
        return kAudioTelephone;
    for (AudioType each : {kAudio3rdParty, kAudioBoth, kAudioVoIP})
        if (web == each && (!audioButton(each) || audioButton(each)->isHidden()))
            return kAudioTelephone;
    return web;
}

void KLScheduleMainView::checkIfButtonLocked()
{
    auto protect = ns::protect(this);
    // Everything is enabled first and the locks then disable their own controls. A lock that no
    // longer applies is thus undone when the method runs again.
    for (ns::Control* control : std::initializer_list<ns::Control*>{
             hostVideoOptionMatrix_.get(), attendeeVideoOptionMatrix_.get(), telephonyButton_.get(), voipButton_.get(),
             bothButton_.get(), thirdPartyButton_.get(), enableJoinBeforeHost_.get(), muteParticipantsUponEntry_.get(),
             onlySignedInUserJoin_.get(), onlySpecifiedDomainsJoin_.get(), enableAudioWaterMark_.get(),
             autoRecordingButton_.get(), autoRecordingOptionMatrix_.get(), listAsPublicEventButton_.get()})
        optionsEnable(control, true);
    KXUserProfileAdapter* account = optionsProfile();
    // With no account there are no locks, so the controls stay enabled and the password box isn't
    // touched.
    if (!account) {
        updateVideoMatrixAccessibility();
        return;
    }
    KXPTAppHelperAdapter* app = optionsApp();
    // A lock fixes the value as well as the control. The account's "always on" selects column 0;
    // without it the locked value is off, whatever the user stored.
    if (account->isLockHostVideo() && hostVideoOptionMatrix_) {
        hostVideoOptionMatrix_->selectCellAtRow(0, account->alwaysTurnOnHostVideoByDefault() ? 0 : 1);
        hostVideoOptionMatrix_->setEnabled(false);
    }
    if (account->isLockParticipants() && attendeeVideoOptionMatrix_) {
        attendeeVideoOptionMatrix_->selectCellAtRow(0, account->alwaysTurnOnAttendeeVideoByDefault() ? 0 : 1);
        attendeeVideoOptionMatrix_->setEnabled(false);
    }
    if (account->isLockAudioType()) {
        // The locked type may itself be hidden, as telephone can be; audioButtonStateSet then
        // takes the first visible button. The calls below follow the button that was really
        // selected.
        audioButtonStateSet(lockedAudioType());
        showTSPAccountOption();
        showEditCountriesOption();
        adjustTo3rdPartyModel(optionsOn(thirdPartyButton_.get()));
        adjustAudioOptionsBox();
        checkScheduleButtonStatus();
        for (AudioType each : {kAudioTelephone, kAudioVoIP, kAudioBoth, kAudio3rdParty})
            optionsEnable(audioButton(each), false);
    }
    if (account->isLockJoinBeforeHost()) {
        optionsSetOn(enableJoinBeforeHost_.get(), account->alwaysEnableJoinBeforeHostByDefault());
        optionsEnable(enableJoinBeforeHost_.get(), false);
    }
    if (account->isLockMuteUponEntry()) {
        optionsSetOn(muteParticipantsUponEntry_.get(), account->isDefaultEnableMuteUponEntry());
        optionsEnable(muteParticipantsUponEntry_.get(), false);
    }
    if (account->isLockOnlySignedinUserCanJoin()) {
        // A locked option is on only if the feature is on for this user; a lock with the feature
        // off fixes it at off.
        const bool on = app && app->isSignedInUserMeetingOn();
        optionsEnable(onlySignedInUserJoin_.get(), false);
        optionsSetOn(onlySignedInUserJoin_.get(), on);
        // When the domains box is shown in place of this one, the lock is carried over to it, and
        // its list opens.
        if (on && optionsShown(onlySpecifiedDomainsJoin_.get())) {
            optionsSetOn(onlySpecifiedDomainsJoin_.get(), true);
            optionsEnable(onlySpecifiedDomainsJoin_.get(), false);
            adjustToSpecifiedDomainsMeetingOnModel(true);
        }
        updateAudioWaterMarkOption();
    }
    // The list is made editable again before its own lock is looked at, for the same reason as the
    // controls at the top.
    if (specifiedDomainsTextView_)
        specifiedDomainsTextView_->setEditable(true);
    // This comes after the signed-in lock and may overwrite what that one set on the domains box,
    // so with both locks this value stands.
    if (account->isLockSignedinDomains()) {
        const bool on = app && app->isSpecifiedDomainsMeetingOn();
        optionsEnable(onlySpecifiedDomainsJoin_.get(), false);
        optionsSetOn(onlySpecifiedDomainsJoin_.get(), on);
        adjustToSpecifiedDomainsMeetingOnModel(on);
        if (specifiedDomainsTextView_) {
            // The account's list replaces whatever was stored or typed, because a locked list has
            // to show the domains that apply.
            specifiedDomainsTextView_->setString(account->getRestrictJoinUserDomains());
            specifiedDomainsTextView_->setEditable(false);
        }
        updateAudioWaterMarkOption();
    }
    if (account->isLockAudioWatermark()) {
        optionsSetOn(enableAudioWaterMark_.get(), true);
        optionsEnable(enableAudioWaterMark_.get(), false);
    }
    if (account->isLockAutomaticRecording()) {
        // The whole option is set up again from the account, which undoes any change the user made
        // before the lock took hold. Disabling follows.
        initAutoRecordingOption();
        optionsEnable(autoRecordingButton_.get(), false);
        optionsEnable(autoRecordingOptionMatrix_.get(), false);
    }
    if (account->isLockAddMeetingToPublicCalendarEvent()) {
        initListAsPublicEventOption();
        optionsEnable(listAsPublicEventButton_.get(), false);
    }
    // The password rules read the join-before-host box, so that lock has to be applied first.
    checkIfRequirePasswordLocked();
    // The spoken labels contain the selected column, which the video locks above may have changed.
    updateVideoMatrixAccessibility();
}

void KLScheduleMainView::fillLockedValuesIntoItem(KXMeetingItemAdapter* item)
{
    // What the account locks is the meeting's value whatever the form shows
    // (a hidden or folded control included).
    KXUserProfileAdapter* account = optionsProfile();
    if (!item || !account)
        return;
    KXPTAppHelperAdapter* app = optionsApp();
    // The setter takes "off" while the account's setting says "on", hence the negation here and in
    // the next lock.
    if (account->isLockHostVideo())
        item->turnOffVideoForHost(!account->alwaysTurnOnHostVideoByDefault());
    if (account->isLockParticipants())
        item->turnOffVideoForAttendee(!account->alwaysTurnOnAttendeeVideoByDefault());
    // If the audio box was hidden because the account has no audio to choose from, the item's
    // audio isn't written, even with a lock.
    if (account->isLockAudioType() && !hasResized4AudioOption_) {
        const int64_t type = lockedAudioType();
        optionsWriteAudio(item, type);
        // The third-party text is written only with that type; for the others the item's text is
        // left alone.
        if (type == kAudio3rdParty)
            item->setOtherTeleConfInfo(thirdPartyTextView_ ? thirdPartyTextView_->string() : std::string());
    }
    if (account->isLockJoinBeforeHost())
        item->setCanJoinBeforeHost(account->alwaysEnableJoinBeforeHostByDefault());
    if (account->isLockMuteUponEntry())
        item->setEnableMuteOnEntry(account->isDefaultEnableMuteUponEntry());
    // The cached flag limits this to forms where the option was offered when they were set up; the
    // value itself is asked for again.
    if (account->isLockOnlySignedinUserCanJoin() && isSignedInUserMeetingOn_)
        item->turnOnSignedInUserMeeting(app && app->isSignedInUserMeetingOn());
    // Domains use the same signed-in switch on the item. Being later, this lock wins when both
    // apply. With the feature off, the domain list is emptied as well.
    if (account->isLockSignedinDomains() && isSpecifiedDomainsMeetingOn_) {
        const bool on = app && app->isSpecifiedDomainsMeetingOn();
        item->turnOnSignedInUserMeeting(on);
        item->setRestrictJoinUserDomains(on ? account->getRestrictJoinUserDomains() : std::string());
    }
    // The lock turns the watermark on; the meeting carries it on.
    if (account->isLockAudioWatermark())
        item->setEnableAudioWatermark(true);
    if (account->isLockAutomaticRecording()) {
        const bool local = account->isEnableLocalRecording();
        const bool cloudAllowed = account->isEnableCloudRecording();
        // If the account allows neither place, the item's recording settings stay as they are.
        if (local || cloudAllowed) {
            const bool on = account->enableAutoRecordingByDefault();
            // With both places the account's default decides between them; with one, that place is
            // taken. If only local recording is allowed, cloud is false and the local setting
            // becomes true. At most one of the two is on, and both are off when automatic
            // recording is off.
            const bool cloud = on && (local && cloudAllowed ? account->enableCloudRecordingByDefault() : cloudAllowed);
            item->setEnableCloudRecording(on && cloud);
            item->setEnableLocalRecording(on && !cloud);
        }
    }
    // The lock counts only together with the feature; without it, the item's public setting isn't
    // written.
    if (account->isLockAddMeetingToPublicCalendarEvent() && account->isEnableAddMeetingToPublicCalendarEvent())
        item->setEnableMeetingToPublic(account->enableListMeetingInPublicEventListByDefault());
}
