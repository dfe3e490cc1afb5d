// The invite window's Phone tab: the meeting calls a telephone number and
// brings the person who answers in under a display name. The core reports
// the call's progress as status codes, each of which sets the status line
// and the Call button's title from one table.
#include "home/KLInviteMgr.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "home/KLInviteCalloutInput.h"
#include "home/KLInviteCountryFlagButton.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLAudioCountryInfo.h"
#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Notification.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/View.h"

#include <algorithm>

namespace {

// What each call-out status shows (statuses not listed: an empty text,
// "Call", shown, enabled).
struct CalloutStatusRow {
    // updateCalloutUIWithStatus looks rows up by this code and keeps the last match, so each code
    // should appear in the table only once.
    int32_t status;
    // A localization key, translated when the row is applied. It still reaches the text field when
    // lineShown is false, as for status 11, but the line around it is then hidden.
    const char* text;
    bool cancel;      // the button offers Cancel
    bool lineShown;   // the status line is shown
    bool fieldsEnabled;
};

// The order of rows has no effect on the lookup. Only 1 and 2 turn the button into Cancel, and
// only 1 to 3 lock the fields. Row 3 therefore locks them while the title is already back to
// "Call".
constexpr CalloutStatusRow kCalloutStatusRows[] = {
    {1, "Calling...", true, true, false},
    {2, "Ringing...", true, true, false},
    {3, "Call accepted", false, true, false},
    {4, "Busy", false, true, true},
    {5, "Busy", false, true, true},
    {6, "Busy", false, true, true},
    {13, "Busy", false, true, true},
    {7, "Failed to Call", false, true, true},
    {9, "Failed to Call", false, true, true},
    {8, "Success", false, true, true},
    {10, "Disconnection Call", false, true, true},
    {11, "Failed to disconnect call", false, false, true},
    {12, "Failed to disconnect call", false, true, true},
    {14, "You cannot call any international phone numbers from this meeting until the host joins.", false, true, true},
    {15, "The number you dialed is not supported.", false, true, true},
    {16, "The number you dialed to join the meeting is not responding", false, true, true},
};

// The country menu's titles: names shortened past this width, tabs added
// up to the code column.
constexpr double kMenuNameMaxWidth = 190;
// Lower than the limit that triggers shortening, which leaves some room for the three dots added
// after the cut.
constexpr double kMenuNameShortWidth = 180;
// Greater than the 190 limit, so a name that was not shortened is still narrower than the column
// and gets at least one tab before its code.
constexpr double kMenuCodeColumn = 195;
// A tab always has width; this only bounds the loop should it not.
constexpr int kMaxMenuTabs = 64;

// The same attributes serve for measuring and for the finished title. If the two differed, the
// widths compared below would no longer match what the menu draws, and the codes would not line
// up.
ns::Dict countryMenuAttributes()
{
    auto style = ns::ParagraphStyle::defaultStyle();
    style->minimumLineHeight = 20;
    style->lineSpacing = 5;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(13));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::srgb(51 / 255.0, 51 / 255.0, 51 / 255.0));
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(style);
    return attributes;
}

// Measures the whole string, tabs included, which is what lets the padding loop see its own
// progress.
double widthWith(const std::string& text, const ns::Dict& attributes)
{
    return ns::AttributedString::create(text, attributes)->size().width;
}

// Takes a localization key, not a finished text. The colour is set explicitly because an
// attributed placeholder brings its own attributes.
ns::Ref<ns::AttributedString> placeholder(const std::string& key)
{
    ns::Dict attributes;
    attributes[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(0x747487));
    return ns::AttributedString::create(KXBundleHelper::localizedString(key), attributes);
}

} // namespace

// --- Building -------------------------------------------------------------------------------

void KLInviteMgr::buildPhoneTab(ns::View* page)
{
    // The row's y is that of the 28-point input beside it. Adding 5 centres the 18-point label in
    // that height: 5 + 18 + 5 = 28.
    const auto label = [page](const char* identifier, double y) {
        auto field = ns::TextField::labelWithString({});
        field->setIdentifier(identifier);
        field->setFrame(ns::Rect(40, y + 5, 120, 18));
        field->setAlignment(ns::TextAlignment::Right);
        page->addSubview(field);
        return field;
    };
    // Having this object as delegate is what brings typing to controlTextDidChange, which tells
    // the fields apart by pointer.
    const auto input = [this, page](const char* identifier, ns::Rect frame) {
        auto field = ns::make<KLTextField>(frame);
        field->setIdentifier(identifier);
        field->setDelegate(this);
        page->addSubview(field);
        return field;
    };
    inviteByPhoneInviteeName_ = label("inviteeNameLabel", 250);
    inviteeTextField_ = input("inviteeName", ns::Rect(170, 250, 380, 28));
    inviteByPhonePhoneNumber_ = label("phoneNumberLabel", 200);
    countryFlagButton_ = ns::make<KLInviteCountryFlagButton>(ns::Rect(170, 200, 140, 28));
    countryFlagButton_->setIdentifier("countryButton");
    countryFlagButton_->setActionHandler([this](ns::Object*) { onCountryFlagButtonClicked(); });
    page->addSubview(countryFlagButton_);
    phoneNumberTextField_ = input("phoneNumber", ns::Rect(320, 200, 230, 28));
    // Created after both text fields and the country button. The other methods of this tab test
    // only calloutButton_ before using the rest, so a part they need must not be left out of this
    // function.
    calloutButton_ = ns::make<KLButton>(ns::Rect(260, 140, 100, 32));
    calloutButton_->setIdentifier("phoneCall");
    calloutButton_->setActionHandler([this](ns::Object*) { onCalloutButtonClicked(); });
    page->addSubview(calloutButton_);
    calloutStatusView_ = ns::make<KLBaseView>(ns::Rect(40, 80, 540, 40));
    calloutStatusView_->setIdentifier("phoneStatusLine");
    page->addSubview(calloutStatusView_);
    calloutStatusTextField_ = ns::TextField::wrappingLabelWithString({});
    calloutStatusTextField_->setIdentifier("phoneStatus");
    // Inset within the 540 by 40 status line: 8 + 524 + 8 across and 4 + 32 + 4 down. Change the
    // two frames together.
    calloutStatusTextField_->setFrame(ns::Rect(8, 4, 524, 32));
    calloutStatusTextField_->setAlignment(ns::TextAlignment::Center);
    calloutStatusView_->addSubview(calloutStatusTextField_);
    // The country comes before the number in the keyboard loop.
    inviteeTextField_->setNextKeyView(countryFlagButton_.get());
    countryFlagButton_->setNextKeyView(phoneNumberTextField_.get());
    phoneNumberTextField_->setNextKeyView(calloutButton_.get());
}

// Needs buildPhoneTab to have run, since the controls are used here without a check.
void KLInviteMgr::initPhoneStrings()
{
    inviteByPhoneInviteeName_->setStringValue(KXBundleHelper::localizedString("Invitee Name:"));
    inviteByPhonePhoneNumber_->setStringValue(KXBundleHelper::localizedString("Phone Number:"));
    inviteeTextField_->setPlaceholderAttributedString(placeholder(" Name to be displayed in the meeting"));
    phoneNumberTextField_->setPlaceholderAttributedString(placeholder(" Input the number you want to call"));
    calloutButton_->setTitle(KXBundleHelper::localizedString("Invite"));
    calloutStatusTextField_->setStringValue(KXBundleHelper::localizedString("Calling..."));
    calloutStatusTextField_->setTextColor(ns::Color::srgb(152 / 255.0, 124 / 255.0, 49 / 255.0));
    calloutStatusView_->setBackgroundColor(ns::Color::srgb(252 / 255.0, 243 / 255.0, 219 / 255.0));
    // The line starts hidden although it already has a text. A press of the button or a status
    // from the core brings it up.
    calloutStatusView_->setHidden(true);
    for (KLTextField* field : {inviteeTextField_.get(), phoneNumberTextField_.get()})
        field->setActiveBorderColor(ns::Color::srgb(45 / 255.0, 140 / 255.0, 1.0, 0.5));
    // Sets the button's first state from the fields; with both still empty it comes out disabled.
    updateCallButton();
}

void KLInviteMgr::initOEXCountryFlagButton()
{
    if (!countryFlagButton_)
        return;
    // The tag holds the calling code that onCalloutButtonClicked puts before the number, so it has
    // to agree with the title and flag set below.
    countryFlagButton_->setTag(1);
    countryFlagButton_->setTitle("United States");
    countryFlagButton_->setImage(KXBundleHelper::getImageByName("US"));
}

// --- Country menu ---------------------------------------------------------------------------

void KLInviteMgr::onCountryFlagButtonClicked()
{
    // Holds the manager while the menu is up, because choosing an item calls back into it through
    // onMenuAction.
    auto protect = ns::protect(this);
    initCountryMenu();
    if (!countryMenu_ || !countryFlagButton_)
        return;
    // For the 140 by 28 button with bounds starting at zero, the menu is placed at (-5, 38) in the
    // button's own coordinates.
    const ns::Rect box = countryFlagButton_->bounds();
    countryMenu_->popUpMenuPositioningItem(nullptr, ns::Point(box.origin.x - 5, box.origin.y + box.size.height + 10),
                                           countryFlagButton_.get());
}

void KLInviteMgr::initCountryMenu()
{
    // The menu is kept for later clicks, so the list is fetched and sorted only once.
    if (countryMenu_)
        return;
    countryMenu_ = ns::make<ns::Menu>();
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    auto countries = util ? util->getCallOutCountryArray() : std::nullopt;
    if (!countries)
        return;
    // Sorting ignores case, and a country without a name counts as an empty string and comes
    // first. Being stable, the sort leaves countries with equal names in the order the core gave
    // them.
    std::stable_sort(countries->begin(), countries->end(), [](const auto& a, const auto& b) {
        return ns::str::caseInsensitiveCompare(a->countryName().value_or(""), b->countryName().value_or("")) ==
               ns::OrderedAscending;
    });
    for (const auto& country : *countries)
        addMenuItemWithCountryInfo(country);
}

void KLInviteMgr::addMenuItemWithCountryInfo(const ns::Ref<KLAudioCountryInfo>& info)
{
    if (!info || !countryMenu_)
        return;
    auto item = ns::make<ns::MenuItem>();
    // onMenuAction copies this tag to the country button, from where it becomes the dialling
    // prefix.
    item->setTag(info->countryCode());
    if (const auto& name = info->countryName()) {
        bool tooltip = false;
        item->setAttributedTitle(getMenuTitleWithCountryName(
            *name, ns::str::formatv("%d", static_cast<int>(info->countryCode())), tooltip));
        // The plain title repeats the attributed one, tabs and code included, because onMenuAction
        // reads title() for the button.
        item->setTitle(item->attributedTitle()->string());
        // Only a shortened name needs the tooltip, which then gives it in full.
        if (tooltip)
            item->setToolTip(*name);
    }
    if (info->countryFlag())
        item->setImage(info->countryFlag());
    item->setRepresentedObject(ns::Value(info));
    // The manager owns the menu, the menu its items, and each item its handler. A strong reference
    // here would close that circle and keep the manager alive for good.
    ns::Weak<KLInviteMgr> weak = std::static_pointer_cast<KLInviteMgr>(self());
    item->setActionHandler([weak](ns::Object* sender) {
        if (auto alive = weak.lock())
            alive->onMenuAction(dynamic_cast<ns::MenuItem*>(sender));
    });
    countryMenu_->addItem(item);
}

ns::Ref<ns::AttributedString> KLInviteMgr::getMenuTitleWithCountryName(const std::string& name, const std::string& code,
                                                                      bool& shouldShowTooltip)
{
    const ns::Dict attributes = countryMenuAttributes();
    std::string text = name;
    shouldShowTooltip = false;
    if (widthWith(text, attributes) > kMenuNameMaxWidth) {
        // Whole characters are dropped, never half of one.
        std::u16string units = ns::str::toUtf16(text);
        // A name 185 points wide never gets here and stays whole. One of 191 points loses
        // characters from its end until it measures 180 or less.
        while (!units.empty() && widthWith(ns::str::fromUtf16(units), attributes) > kMenuNameShortWidth) {
            units.pop_back();
            // A character outside the basic plane takes two UTF-16 units. Once its second unit is
            // popped, the first is left at the end as a high surrogate, which cannot stand alone
            // and goes too.
            if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF)
                units.pop_back();
        }
        text = ns::str::fromUtf16(units) + "...";
        shouldShowTooltip = true;
    }
    // Tabs are added until the text reaches the code column, so short names get more of them than
    // long ones and the codes start near the same place.
    for (int tabs = 0; tabs < kMaxMenuTabs && widthWith(text, attributes) < kMenuCodeColumn; ++tabs)
        text = ns::str::formatv("%@\t", text);
    return ns::AttributedString::create(ns::str::formatv("%@+%@", text, code), attributes);
}

void KLInviteMgr::onMenuAction(ns::MenuItem* item)
{
    if (!item || !countryFlagButton_)
        return;
    countryFlagButton_->setTag(item->tag());
    // A country without a flag clears the image, so the flag of the previous choice does not stay
    // beside the new name.
    countryFlagButton_->setImage(item->image() ? ns::refOf(item->image()) : nullptr);
    countryFlagButton_->setTitle(item->title());
    // The country id comes from the object stored on the item, as the tag has only the calling
    // code. A missing id is passed on as an empty string.
    if (auto info = item->representedObject().objectAs<KLAudioCountryInfo>())
        countryFlagButton_->setCountryId(info->countryId().value_or(""));
    countryFlagButton_->setNeedsDisplay(true);
}

// --- Typing and calling ---------------------------------------------------------------------

void KLInviteMgr::controlTextDidChange(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    ns::Object* sender = notification.object();
    if (sender == phoneNumberTextField_.get()) {
        // Only what a dialler understands stays, wherever the rest stood.
        const std::string text = phoneNumberTextField_->stringValue();
        const std::string filtered = KLInviteCalloutInput::filterPhoneNumber(text);
        // The field is written only when the filter dropped something, so ordinary typing leaves
        // its content alone.
        if (filtered != text)
            phoneNumberTextField_->setStringValue(filtered);
        updateCallButton();
        return;
    }
    if (sender == inviteeTextField_.get()) {
        updateCallButton();
        return;
    }
    // This object is also the delegate for other tabs' fields, so a sender that is neither Phone
    // field is handed on to the Room System side.
    roomSystemTextDidChange(sender);
}

void KLInviteMgr::updateCallButton()
{
    if (!calloutButton_)
        return;
    // Both a number and a name are required. This runs after the filter, so typing nothing but
    // rejected characters leaves the button disabled.
    calloutButton_->setEnabled(!phoneNumberTextField_->stringValue().empty() &&
                               !inviteeTextField_->stringValue().empty());
}

// One button both starts and cancels a call. Which of the two happens depends on the core's answer
// at the time of the click, not on the title shown.
void KLInviteMgr::onCalloutButtonClicked()
{
    auto protect = ns::protect(this);
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (!app || !calloutButton_)
        return;
    int32_t state = 0;
    if (!app->isCallOutInProgress(&state)) {
        // The field filters as the user types; filtering again here keeps
        // anything set around the editor out of the dialler too.
        const std::string number = KLInviteCalloutInput::filterPhoneNumber(phoneNumberTextField_->stringValue());
        // The calling code goes first without a plus sign: tag 1 and number 5550100 give 15550100.
        // With no digits left the result is empty rather than the bare code.
        const std::string dialled =
            number.empty() ? std::string()
                           : ns::str::formatv("%ld%@", static_cast<long>(countryFlagButton_->tag()), number);
        // The result only picks the first text. Locking the fields and changing the title to
        // Cancel wait for updateCalloutUIWithStatus.
        const bool calling = app->inviteCallOutUserWithName(inviteeTextField_->stringValue(), dialled);
        calloutStatusTextField_->setStringValue(KXBundleHelper::localizedString(calling ? "Calling..." : "Failed to Call"));
    } else if (state != 0) {
        app->cancelCallOut();
    }
    calloutStatusView_->setHidden(false);
}

void KLInviteMgr::updateCalloutUIWithStatus(int32_t status)
{
    // Status 0 changes nothing, so whatever the page showed before stays.
    if (status == 0 || !KXPTAppInterfaceAdapter::sharedDARavHelperInstance() || !calloutButton_)
        return;
    // The defaults for a code missing from the table. Status 17, for example, gives an empty line
    // that is shown, the title "Call" and usable fields.
    CalloutStatusRow row{status, "", false, true, true};
    for (const CalloutStatusRow& candidate : kCalloutStatusRows) {
        if (candidate.status == status)
            row = candidate;
    }
    // An empty text is set as it is instead of being looked up as a localization key.
    calloutStatusTextField_->setStringValue(*row.text ? KXBundleHelper::localizedString(row.text) : std::string());
    calloutButton_->setTitle(KXBundleHelper::localizedString(row.cancel ? "Cancel" : "Call"));
    calloutStatusView_->setHidden(!row.lineShown);
    phoneNumberTextField_->setEnabled(row.fieldsEnabled);
    inviteeTextField_->setEnabled(row.fieldsEnabled);
    // calloutType_ 1 keeps the country button disabled even when the text fields are usable.
    // resetInviteByCalloutStatus applies the same test, so keep the two in step.
    countryFlagButton_->setEnabled(row.fieldsEnabled && calloutType_ != 1);
    // While the fields are locked the button must stay pressable to cancel.
    if (!row.fieldsEnabled)
        calloutButton_->setEnabled(true);
    else
        updateCallButton();
}

// Clears the name, the number and the status but leaves the chosen country in place. It touches
// only the controls and does not cancel a running call.
void KLInviteMgr::resetInviteByCalloutStatus()
{
    if (!calloutButton_)
        return;
    calloutStatusView_->setHidden(true);
    calloutStatusTextField_->setStringValue({});
    calloutButton_->setTitle(KXBundleHelper::localizedString("Call"));
    for (KLTextField* field : {phoneNumberTextField_.get(), inviteeTextField_.get()}) {
        field->setEnabled(true);
        field->setStringValue({});
    }
    countryFlagButton_->setEnabled(calloutType_ != 1);
    // Both fields have just been emptied, so this is the state updateCallButton would arrive at.
    calloutButton_->setEnabled(false);
}
