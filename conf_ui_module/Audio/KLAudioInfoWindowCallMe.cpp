// KLAudioInfoWindowController: the Call Me page. I pick a country and type
// a number; Call Me asks the core to call it, and the core's status moves
// the page between the form and the Hang Up view with a line in the status
// bar. Numbers of accepted calls are remembered when I asked for it, and
// offered again in a history menu.
#include "Audio/KLAudioInfoWindowController.h"

#include "Audio/KLAudioMgr.h"
#include "Audio/KLCallMeHistoryMenuItemView.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KLAudioCountryButton.h"
#include "KCommonUI/KLAudioCountryInfo.h"
#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLPopupMenuButton.h"
#include "KCommonUI/KLTextStyles.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfStatus.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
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
#include <cmath>
#include <cstring>

namespace {

// The row is centred on the page: 80 on the left, 400 of row and 80 on the right make up the 560.
// A change to one of these three values needs the others adjusted.
constexpr double kCallMePageWidth = 560;
constexpr double kCallMeRowX = 80;
constexpr double kCallMeRowWidth = 400;
constexpr double kCallMeMenuFontSize = 13;
// A name wider than 190 is cut until at most 180 of it is left, then "..." is added. Every title
// is then padded with tabs towards 195, so the three widths only work in the order 180 < 190 <
// 195.
constexpr double kCallMeNameMaxWidth = 190;
constexpr double kCallMeNameCutWidth = 180;
constexpr double kCallMeNamePaddedWidth = 195;
constexpr double kCallMeHistoryRowHeight = 25;
constexpr double kCallMeClearRowHeight = 30;
// Caps the padding loop, which would otherwise never end if the font measured a tab as zero width.
constexpr int kCallMeMaxPaddingTabs = 64;
constexpr int kCallMeAudioTypeTelephone = 1;
// The callout type decides how much of the page is offered: none removes the tab, a fixed country
// disables the country button, and any country lets the saved choice be used.
constexpr int kCallMeTypeNone = 0;
constexpr int kCallMeTypeFixedCountry = 1;
constexpr int kCallMeTypeAnyCountry = 2;
constexpr const char* kCallMeDefaultCountryName = "United States";

// Each row gives the code, the text key, the colour, whether the Hang Up view shows, whether the
// status bar shows, and whether the number is saved. Code 3, for example, shows green text over
// the Hang Up view and saves, while code 8 saves with the bar hidden. The first match wins, so a
// code must appear only once.
constexpr KLAudioInfoWindowController::CalloutStatusRow kCallMeStatusRows[] = {
    {1, "Calling...", 0, false, true, false},
    {2, "Ringing...", 0, true, true, false},
    {3, "Call accepted", 1, true, true, true},
    {4, "Busy", 2, false, true, false},
    {5, "Busy", 2, false, true, false},
    {6, "Busy", 2, false, true, false},
    {13, "Busy", 2, false, true, false},
    {7, "Failed to Call", 2, false, true, false},
    {9, "Failed to Call", 2, false, true, false},
    {8, "Success", 0, true, false, true},
    {10, "Disconnection Call", 0, true, true, false},
    {11, "", 0, false, false, false},
    {12, "Failed to disconnect call", 0, true, true, false},
    {14, "You cannot call any international phone numbers from this meeting until the host joins.", 2, false, true,
     false},
    {15, "The number you dialed is not supported.", 2, false, true, false},
    {16, "The number you dialed to join the meeting is not responding", 2, false, true, false},
};
// Any other code: an empty text over the Hang Up view, the bar hidden.
constexpr KLAudioInfoWindowController::CalloutStatusRow kCallMeOtherStatus = {0, "", 0, true, false, false};

std::string callMeLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

ns::Ref<ns::Color> callMeGreen()
{
    return ns::Color::deviceRGB(0.32421875, 0.83984375, 0.41015625);
}

// Colour 1 in the status table is green and 2 is red; any other value falls back to black.
ns::Ref<ns::Color> callMeStatusColour(int colour)
{
    if (colour == 1)
        return callMeGreen();
    return colour == 2 ? ns::Color::red() : ns::Color::black();
}

// The same font measures the country names and draws them. If the two differed, the cut and the
// tab padding would be worked out for the wrong widths.
ns::Ref<ns::Font> callMeMenuFont()
{
    return ns::Font::systemFont(kCallMeMenuFontSize);
}

// Code points that belong to the character before them: combining marks,
// variation selectors, joiners and emoji modifiers and tags.
bool callMeExtendsPrevious(char32_t c)
{
    // In the Thai block U+0E32 and U+0E33 are left out on purpose: they take up their own space,
    // so a cut may fall before them.
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0x200D || c == 0x200C || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
           (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x0E31 && c <= 0x0E3A && c != 0x0E32 && c != 0x0E33) ||
           (c >= 0x0E47 && c <= 0x0E4E);
}

bool callMeIsRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// The byte offsets where a composed character starts, and the end.
std::vector<size_t> callMeCharacterStarts(const std::string& text)
{
    // points and offsets run in parallel: offsets[k] is the byte where points[k] begins. That lets
    // the boundary be decided on code points and reported in bytes.
    std::vector<size_t> starts;
    std::vector<char32_t> points;
    std::vector<size_t> offsets;
    // The loop has no step of its own because decodeUtf8 moves i past the sequence it reads. The
    // offset therefore has to be stored before the call.
    for (size_t i = 0; i < text.size();) {
        offsets.push_back(i);
        points.push_back(ns::str::decodeUtf8(text, i));
    }
    // Counts the unbroken run of regional indicators just before the current point. With two flags
    // in a row, four indicators of 4 bytes each, the count seen is 0, 1, 2, 3. The odd ones join
    // the point before, so the starts are 0 and 8, followed by the end at 16.
    size_t regional = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        bool boundary = k == 0;
        if (!boundary) {
            const char32_t c = points[k];
            // A zero width joiner also binds the character after it, so a joined emoji sequence is
            // kept or dropped as a whole.
            const char32_t before = points[k - 1];
            boundary = !callMeExtendsPrevious(c) && before != 0x200D;
            // Two regional indicators make one flag.
            if (callMeIsRegionalIndicator(c) && callMeIsRegionalIndicator(before) && regional % 2 == 1)
                boundary = false;
        }
        regional = callMeIsRegionalIndicator(points[k]) ? regional + 1 : 0;
        if (boundary)
            starts.push_back(offsets[k]);
    }
    // The end is added even for empty text, so the result is never empty: "" gives {0} and "ab"
    // gives {0, 1, 2}.
    starts.push_back(text.size());
    return starts;
}

} // namespace

// Never returns null: an unknown code gets the fallback row. The rows are static constants, so
// callers may keep the pointer and must not free it.
const KLAudioInfoWindowController::CalloutStatusRow* KLAudioInfoWindowController::calloutStatusRow(int code)
{
    for (const CalloutStatusRow& row : kCallMeStatusRows) {
        if (row.code == code)
            return &row;
    }
    return &kCallMeOtherStatus;
}

// --- Building ----------------------------------------------------------------------------------------

void KLAudioInfoWindowController::buildCallOutPage()
{
    // callOutView_, statusView_ and statusTextField_ are used here without being created, so they
    // must exist before this runs.
    ns::View* page = callOutView_.get();
    const ns::Rect bounds = page->bounds();
    // The controller owns these buttons and the buttons own their handlers, so a strong reference
    // here would form a cycle. The lock keeps the controller alive for the length of one click,
    // and a click that arrives after it is gone does nothing.
    auto weak = ns::weakRef(this);
    auto action = [weak](void (KLAudioInfoWindowController::*member)()) {
        return [weak, member](ns::Object*) {
            if (auto self = weak.lock())
                ((*self).*member)();
        };
    };

    // The form and the Hang Up view cover the same bounds, so just one of them should be visible
    // at a time. The page starts on the form.
    callMeView_ = ns::make<ns::View>(bounds);
    callMeView_->setIdentifier("callMeForm");
    hangUpView_ = ns::make<ns::View>(bounds);
    hangUpView_->setIdentifier("hangUpForm");
    page->addSubview(callMeView_);
    page->addSubview(hangUpView_);
    hangUpView_->setHidden(true);

    // The children are placed relative to this row: the country button spans 0 to 170, the number
    // field 178 to 358 and the history button 364 to 400, which is exactly the row's width.
    countryNumberView_ = ns::make<ns::View>(ns::Rect(kCallMeRowX, 180, kCallMeRowWidth, 32));
    countryNumberView_->setIdentifier("countryNumber");
    callMeView_->addSubview(countryNumberView_);
    countryFlagButton_ = ns::make<KLAudioCountryButton>(ns::Rect(0, 2, 170, 28));
    countryFlagButton_->setIdentifier("callMeCountry");
    countryFlagButton_->setImagePosition(ns::CellImagePosition::ImageLeft);
    countryFlagButton_->setColorStyle(2);
    countryFlagButton_->setActionHandler(action(&KLAudioInfoWindowController::onCountryFlagButtonClicked));
    countryNumberView_->addSubview(countryFlagButton_);
    phoneNumberTextField_ = ns::make<ns::TextField>(ns::Rect(178, 2, 180, 28));
    phoneNumberTextField_->setIdentifier("phoneNumber");
    phoneNumberTextField_->setFont(ns::Font::systemFont(14));
    phoneNumberTextField_->setPlaceholderAttributedString(ns::AttributedString::create(
        callMeLocalized("The number you want us to call you"),
        ns::Dict{{ns::ForegroundColorAttributeName, ns::Value(klSecTextColor())},
                 {ns::FontAttributeName, ns::Value(ns::Font::systemFont(12))}}));
    // As the field's delegate, the controller gets controlTextDidChange on edits, and that is
    // where the text is filtered and the Call Me button switched.
    phoneNumberTextField_->setDelegate(this);
    countryNumberView_->addSubview(phoneNumberTextField_);
    callMeHistoryCountryButton_ = ns::make<KLPopupMenuButton>(ns::Rect(364, 2, 36, 28));
    callMeHistoryCountryButton_->setIdentifier("callMeHistory");
    callMeHistoryCountryButton_->setTitle(callMeLocalized("LN_Accessibility_Call_Me_History_21342"));
    callMeHistoryCountryButton_->setImage(KXConfImageHelper::getConfImage("audio_callme_history"));
    callMeHistoryCountryButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    callMeHistoryCountryButton_->setColorStyle(2);
    callMeHistoryCountryButton_->setTriangleDirection(KLPopupMenuButton::kTriangleDown);
    callMeHistoryCountryButton_->setAccessibilityLabel(callMeLocalized("LN_Accessibility_Call_Me_History_21342"));
    callMeHistoryCountryButton_->setActionHandler(action(&KLAudioInfoWindowController::onCallMeHistoryNumberButtonClicked));
    countryNumberView_->addSubview(callMeHistoryCountryButton_);

    rememberNumberCheckBox_ =
        ns::Button::checkboxWithTitle(callMeLocalized("Remember the number on this computer"),
                                      action(&KLAudioInfoWindowController::onRememberNumberButtonClicked));
    rememberNumberCheckBox_->setIdentifier("rememberNumber");
    rememberNumberCheckBox_->sizeToFit();
    rememberNumberCheckBox_->setFrameOrigin(ns::Point(kCallMeRowX, 145));
    callMeView_->addSubview(rememberNumberCheckBox_);

    callMeButton_ = ns::make<KLButton>(ns::Rect((kCallMePageWidth - 180) / 2, 85, 180, 36));
    callMeButton_->setIdentifier("callMeButton");
    callMeButton_->setTitle(callMeLocalized("Call Me"));
    callMeButton_->setColorStyle(0);
    callMeButton_->setActionHandler(action(&KLAudioInfoWindowController::onCallMeButtonClicked));
    callMeView_->addSubview(callMeButton_);

    // Starts empty; onCallMeButtonClicked fills it with the number once the core has taken the
    // call.
    callMeTeleTextField_ = ns::TextField::labelWithString(std::string());
    callMeTeleTextField_->setIdentifier("callMeNumber");
    callMeTeleTextField_->setFrame(ns::Rect(20, 180, kCallMePageWidth - 40, 24));
    callMeTeleTextField_->setAlignment(ns::TextAlignment::Center);
    callMeTeleTextField_->setFont(ns::Font::systemFont(18));
    hangUpView_->addSubview(callMeTeleTextField_);
    hangupButton_ = ns::make<KLButton>(ns::Rect((kCallMePageWidth - 180) / 2, 110, 180, 36));
    hangupButton_->setIdentifier("hangUpButton");
    hangupButton_->setTitle(callMeLocalized("Hang Up"));
    hangupButton_->setColorStyle(3);
    hangupButton_->setActionHandler(action(&KLAudioInfoWindowController::onHangUp));
    hangUpView_->addSubview(hangupButton_);

    // The window's status bar sits under the page it reports on.
    statusView_->setIdentifier("callStatus");
    statusTextField_->setIdentifier("callStatusText");
    statusView_->setHidden(true);
    // The bar is added to the page itself rather than to either form, so it stays in place when
    // the two views swap.
    page->addSubview(statusView_);
}

// --- Countries ---------------------------------------------------------------------------------------------

std::string KLAudioInfoWindowController::shortenCountryName(const std::string& name, double maxWidth)
{
    // maxWidth limits the kept part of the name only; the "..." comes on top of it, so the result
    // can be wider than maxWidth.
    const ns::Ref<ns::Font> font = callMeMenuFont();
    // For "Abc" the starts are {0, 1, 2, 3}, so keep begins at 2 and tries "Ab", then "A". The
    // whole name is never tried, since the caller has already found it too wide. With fewer than
    // two starts keep is 0, which also stops the unsigned subtraction from wrapping.
    const std::vector<size_t> starts = callMeCharacterStarts(name);
    // Drop whole composed characters from the end, starting with the last.
    for (size_t keep = starts.size() >= 2 ? starts.size() - 2 : 0; keep > 0; --keep) {
        const std::string rest = name.substr(0, starts[keep]);
        if (font->widthOfString(rest) <= maxWidth)
            return rest + "...";
    }
    // Reached when not even the first character fits, or when the name has no more than one.
    return "...";
}

// Builds one line of the country menu: the name, tabs up to the code column, then "+" and the
// code. shouldShowTooltip may be null; otherwise it reports whether the name was cut, so that the
// caller can offer the full one.
ns::Ref<ns::AttributedString> KLAudioInfoWindowController::getMenuTitleWithCountryName(
    const std::string& name, const std::optional<std::string>& code, bool* shouldShowTooltip)
{
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->minimumLineHeight = 20;
    paragraph->maximumLineHeight = 0;
    paragraph->lineSpacing = 5;
    const ns::Dict attributes{{ns::FontAttributeName, ns::Value(callMeMenuFont())},
                              {ns::ForegroundColorAttributeName, ns::Value(klPriTextColor())},
                              {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}};
    if (shouldShowTooltip)
        *shouldShowTooltip = false;
    // Without a code there is no column to line up, so the name is returned uncut and unpadded,
    // with the tooltip flag already false.
    if (!code)
        return ns::AttributedString::create(name, attributes);
    const ns::Ref<ns::Font> font = callMeMenuFont();
    std::string shown = name;
    // A name measuring 185 stays whole, while one measuring 191 is cut down to 180 or less plus
    // the dots. A name left whole is at most 190 wide, below the padded width of 195, so it gets
    // at least one tab.
    if (font->widthOfString(shown) > kCallMeNameMaxWidth) {
        shown = shortenCountryName(name, kCallMeNameCutWidth);
        if (shouldShowTooltip)
            *shouldShowTooltip = true;
    }
    // Tabs pad the name to the code's column (a bounded number, whatever
    // width a tab measures).
    for (int tabs = 0; tabs < kCallMeMaxPaddingTabs && font->widthOfString(shown) < kCallMeNamePaddedWidth; ++tabs)
        shown += "\t";
    // The code is passed in without its plus sign: "44" ends up as "+44" after the tabs.
    return ns::AttributedString::create(shown + "+" + *code, attributes);
}

void KLAudioInfoWindowController::initCountryButton()
{
    KLAudioMgr* audio = audioMgr();
    if (!audio || !countryFlagButton_)
        return;
    // Holds a reference to the controller until the method returns, so it outlives the calls made
    // below even if one of them releases it.
    auto protect = ns::protect(this);
    KXConfHelper* settings = KXConfHelper::sharedConfHelper();
    const int type = audio->getCalloutType();
    ns::Ref<KLAudioCountryInfo> saved;
    std::string savedId;
    // The saved id is only a hint: if the audio manager no longer knows it, saved stays null and
    // the choice below moves on.
    if (settings->getStringSettingValueForKey(kCallMeCountryIdKey, &savedId) && !savedId.empty())
        saved = audio->getCallMeCountryInfoById(savedId);
    const ns::Ref<KLAudioCountryInfo> us = audio->getCallMeCountryInfoById(std::string("US"));
    ns::Ref<KLAudioCountryInfo> chosen;
    // Order of choice: the saved country if any country is allowed, then the manager's US entry,
    // then the first country offered, again only if any is allowed. With a fixed country the saved
    // one is passed over even when it exists.
    if (saved && type == kCallMeTypeAnyCountry) {
        chosen = saved;
    } else if (us) {
        chosen = us;
    } else if (type == kCallMeTypeAnyCountry) {
        const KLAudioMgr::CountryList offered = audio->getCallOutCountryArray();
        if (!offered.empty())
            chosen = offered.front();
    }
    // Last resort when the manager supplied nothing: an entry is built by hand with code 1 and id
    // "US", so the button below is always given a country.
    if (!chosen) {
        chosen = ns::make<KLAudioCountryInfo>();
        chosen->setCountryCode(1);
        chosen->setCountryName(callMeLocalized(kCallMeDefaultCountryName));
        chosen->setCountryId(std::string("US"));
        chosen->setCountryFlag(KXConfImageHelper::getConfImage("US"));
    }
    // With remembering on, the field takes the number stored for the chosen country, or is emptied
    // if there is none. With it off, the field keeps whatever it held.
    if (settings->getBoolSettingValueForKey(kRememberPhoneKey)) {
        rememberNumberCheckBox_->setState(ns::ControlStateValue::On);
        const ns::Ref<KLAudioCountryInfo> entry = audio->getCallMeHistoryCountryInfoById(chosen->countryId());
        phoneNumberTextField_->setStringValue(entry ? entry->countryNumber().value_or("") : std::string());
    } else {
        rememberNumberCheckBox_->setState(ns::ControlStateValue::Off);
    }
    // Has to follow the change to the field, because the Call Me button is enabled by whether that
    // field is empty.
    updateCallMeButton();
    // The button itself holds the current choice: tag is the calling code, beside the title, image
    // and country id. Dialling reads the tag, and saving to the history reads the tag, title and
    // id, so these must be changed together.
    countryFlagButton_->setTag(chosen->countryCode());
    countryFlagButton_->setTitle(chosen->countryName().value_or(""));
    countryFlagButton_->setImage(chosen->countryFlag());
    countryFlagButton_->setCountryId(chosen->countryId().value_or(""));
    setDefaultCountryButtonInfoOEX();
    // Built from the button's own title and tag rather than from chosen, so the label follows what
    // the button holds at this point.
    countryFlagButton_->setAccessibilityLabel(ns::str::formatv(
        "%s %s +%lld", callMeLocalized("LN_Accessibility_Select_Country_Code_21342").c_str(),
        countryFlagButton_->title().c_str(), static_cast<long long>(countryFlagButton_->tag())));
    countryFlagButton_->setNeedsDisplay(true);
}

// Only gathers and sorts the countries; the menu is built by callOutMenu when it is first needed.
// Calling this again drops the old menu. Without an audio manager the list stays empty but still
// due, so the next request gives an empty menu.
void KLAudioInfoWindowController::initCallOutCountryMenu()
{
    callOutMenu_.reset();
    callOutMenuCountries_.clear();
    callOutMenuDue_ = true;
    KLAudioMgr* audio = audioMgr();
    if (!audio)
        return;
    KLAudioMgr::CountryList countries = audio->getCallOutCountryArray();
    // Names are compared without regard to case, and a country with no name sorts as an empty
    // string, ahead of the named ones. The stable sort keeps the manager's order between equal
    // names.
    std::stable_sort(countries.begin(), countries.end(), [](const auto& a, const auto& b) {
        return ns::str::caseInsensitiveCompare(a->countryName().value_or(""), b->countryName().value_or("")) ==
               ns::OrderedAscending;
    });
    callOutMenuCountries_ = std::move(countries);
}

// Builds the menu at most once per initCallOutCountryMenu and afterwards returns the same one. The
// controller keeps ownership of the returned pointer, and the next init releases its reference.
ns::Menu* KLAudioInfoWindowController::callOutMenu()
{
    if (!callOutMenuDue_)
        return callOutMenu_.get();
    callOutMenuDue_ = false;
    callOutMenu_ = ns::make<ns::Menu>();
    // The list is moved into a local because it is needed only for this build. The explicit clear
    // matters since a moved-from list is not guaranteed to be empty.
    const KLAudioMgr::CountryList countries = std::move(callOutMenuCountries_);
    callOutMenuCountries_.clear();
    auto weak = ns::weakRef(this);
    for (const auto& country : countries) {
        auto item = ns::make<ns::MenuItem>(country->countryName().value_or(""));
        // The tag carries the calling code, which onCallMeMenuAction copies straight to the
        // country button.
        item->setTag(country->countryCode());
        if (const std::optional<std::string>& name = country->countryName()) {
            bool shortened = false;
            item->setAttributedTitle(
                getMenuTitleWithCountryName(*name, ns::str::formatv("%lld", static_cast<long long>(country->countryCode())),
                                            &shortened));
            if (shortened)
                item->setToolTip(*name);
        }
        if (country->countryFlag())
            item->setImage(country->countryFlag());
        // The item carries the country itself, as the handler needs its id and the title cannot
        // supply that.
        item->setRepresentedObject(ns::Value(country));
        item->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onCallMeMenuAction(dynamic_cast<ns::MenuItem*>(sender));
        });
        callOutMenu_->addItem(item);
    }
    return callOutMenu_.get();
}

void KLAudioInfoWindowController::onCountryFlagButtonClicked()
{
    // Asking for the menu here is what triggers the delayed build.
    if (!countryFlagButton_ || !callOutMenu())
        return;
    auto protect = ns::protect(this);
    // A local reference keeps the menu alive while it is open: initCallOutCountryMenu may reset
    // callOutMenu_ in the meantime.
    auto menu = callOutMenu_;
    const ns::Rect b = countryFlagButton_->bounds();
    menu->popUpMenuPositioningItem(nullptr, ns::Point(b.origin.x - 6, b.origin.y + b.size.height + 8),
                                   countryFlagButton_.get());
}

void KLAudioInfoWindowController::onCallMeMenuAction(ns::MenuItem* item)
{
    // Null when there is no item or when it carries no country; both cases end at the check below.
    ns::Ref<KLAudioCountryInfo> country = item ? item->representedObject().objectAs<KLAudioCountryInfo>() : nullptr;
    KLAudioMgr* audio = audioMgr();
    if (!country || !audio)
        return;
    auto protect = ns::protect(this);
    const std::string& title = item->title();
    // Strips the tabs and the code that getMenuTitleWithCountryName appends. If the title has no
    // tab, find returns npos and the whole title is kept.
    const std::string name = title.substr(0, title.find('\t'));
    countryFlagButton_->setTag(item->tag());
    countryFlagButton_->setImage(ns::refOf(item->image()));
    countryFlagButton_->setTitle(name);
    countryFlagButton_->setCountryId(country->countryId().value_or(""));
    countryFlagButton_->setNeedsDisplay(true);
    KXConfHelper* settings = KXConfHelper::sharedConfHelper();
    // Changing the country always replaces the number: with the remembered one if remembering is
    // on and the history has it, otherwise with nothing. A number typed for the previous country
    // does not carry over.
    ns::Ref<KLAudioCountryInfo> entry;
    if (settings->getBoolSettingValueForKey(kRememberPhoneKey))
        entry = audio->getCallMeHistoryCountryInfoById(country->countryId());
    phoneNumberTextField_->setStringValue(entry && entry->countryNumber() ? *entry->countryNumber() : std::string());
    updateCallMeButton();
    // Stored whether or not numbers are remembered; initCountryButton reads this key to restore
    // the country.
    settings->setSettingStringValueForKey(kCallMeCountryIdKey, country->countryId().value_or(""));
}

// --- The number -----------------------------------------------------------------------------------------------

std::string KLAudioInfoWindowController::filterPhoneNumber(const std::string& text)
{
    std::string kept;
    for (char c : text) {
        // strchr also matches the terminating zero of its string, so without the first test a zero
        // byte in the text would be kept.
        if (c != '\0' && std::strchr(kPhoneNumberCharacters, c))
            kept.push_back(c);
    }
    return kept;
}

void KLAudioInfoWindowController::controlTextDidChange(const ns::Notification& notification)
{
    // The controller may be told about other text fields as well; only the phone number is
    // filtered.
    if (notification.object() != phoneNumberTextField_.get())
        return;
    auto protect = ns::protect(this);
    const std::string text = phoneNumberTextField_->stringValue();
    // Every character a phone cannot dial goes, wherever it was typed or
    // pasted, so that the number called is the number shown.
    const std::string kept = filterPhoneNumber(text);
    // Written back only when something was removed, so clean input leaves the field untouched.
    if (kept != text)
        phoneNumberTextField_->setStringValue(kept);
    updateCallMeButton();
}

void KLAudioInfoWindowController::updateCallMeButton()
{
    KLAudioMgr* audio = audioMgr();
    if (!audio || !callMeButton_)
        return;
    // Once audio runs over the telephone there is nothing left to call: the number row and the
    // checkbox are hidden, the button is disabled, and the status bar says how the phone is
    // connected. The early return keeps the lines below from undoing this.
    if (audio->isJoinAudioByTelephone()) {
        callMeButton_->setEnabled(false);
        countryNumberView_->setHidden(true);
        rememberNumberCheckBox_->setHidden(true);
        statusTextField_->setStringValue(
            callMeLocalized(audio->isDialIn() ? "Your audio is connected using Dial In." : "Phone Connected"));
        statusTextField_->setTextColor(callMeGreen());
        statusView_->setHidden(false);
        return;
    }
    // Brings back the rows hidden by the telephone state. The status bar is left as it is, because
    // it may be showing a message from a call.
    countryNumberView_->setHidden(false);
    rememberNumberCheckBox_->setHidden(false);
    callMeButton_->setEnabled(!phoneNumberTextField_->stringValue().empty());
}

void KLAudioInfoWindowController::updateCallMe()
{
    KLAudioMgr* audio = audioMgr();
    if (!audio)
        return;
    auto protect = ns::protect(this);
    // The type is asked for on each update, so the tab is added or removed as the core's answer
    // changes.
    const int type = audio->getCalloutType();
    if (type == kCallMeTypeNone) {
        removeCallMeTab();
    } else {
        addCallMeTab();
        countryFlagButton_->setEnabled(type != kCallMeTypeFixedCountry);
        updateCallMeButton();
        updateCallMeHistoryButton();
    }
    // Decided by the audio state alone, whatever the callout type, so a call that is already up
    // keeps its Hang Up view.
    if (audio->isJoinAudioByCallOut())
        showHangoutView();
    else
        hideHangoutView();
}

void KLAudioInfoWindowController::showHangoutView()
{
    // The hidden flags are also read as state: onCallMeButtonClicked refuses to run while the form
    // is hidden, and onHangUp while the Hang Up view is. Both views therefore have to be switched
    // together.
    callMeView_->setHidden(true);
    hangUpView_->setHidden(false);
}

void KLAudioInfoWindowController::hideHangoutView()
{
    callMeView_->setHidden(false);
    hangUpView_->setHidden(true);
}

void KLAudioInfoWindowController::onRememberNumberButtonClicked()
{
    resetSavedPhoneInfo();
}

// Stores the preference only. Unticking the box does not erase numbers already in the history;
// Clear History does that.
void KLAudioInfoWindowController::resetSavedPhoneInfo()
{
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(
        kRememberPhoneKey, rememberNumberCheckBox_->state() == ns::ControlStateValue::On);
}

// --- Calling ----------------------------------------------------------------------------------------------------

void KLAudioInfoWindowController::onCallMeButtonClicked()
{
    IRnxConfStatus* status = getConfStatusObject();
    if (getSelectedTab() != kTabCallMe || callMeView_->isHidden() || !status)
        return;
    const int32_t current = status->GetCallOutStatus();
    // Codes 1 and 2 are Calling and Ringing in the status table, so a second click during a call
    // attempt is ignored.
    if (current == 1 || current == 2)
        return;
    auto protect = ns::protect(this);
    // The + flag writes the sign in front of the calling code: tag 1 with "5550100" in the field
    // gives "+1 5550100". The same string is dialled and shown in the Hang Up view.
    const std::string number = ns::str::formatv("%+lld %s", static_cast<long long>(countryFlagButton_->tag()),
                                                phoneNumberTextField_->stringValue().c_str());
    updateCallMeHistoryButton();
    // A nonzero result means the core took the request. The Hang Up view appears at once, and
    // later changes arrive through updateCalloutWithStatus.
    if (status->StartCallOut(number.c_str(), "", 0, 0) != 0) {
        callMeTeleTextField_->setStringValue(number);
        showHangoutView();
        return;
    }
    // The request was refused, so the form stays up for another try, with a warning in the bar.
    // The yellow background lasts until updateCalloutWithStatus sets the normal one again.
    statusTextField_->setStringValue(callMeLocalized(kFailToStartCall));
    statusTextField_->setTextColor(ns::Color::fromRGB255(0xC0, 0x8B, 0x2B));
    statusView_->setBackgroundColor(ns::Color::fromRGB255(0xFF, 0xF1, 0xA6));
    statusView_->setNeedsDisplay(true);
    statusView_->setHidden(false);
}

void KLAudioInfoWindowController::onHangUp()
{
    IRnxConfStatus* status = getConfStatusObject();
    if (getSelectedTab() != kTabCallMe || hangUpView_->isHidden() || !status)
        return;
    auto protect = ns::protect(this);
    bool success = false;
    // With telephone audio the hang-up itself must succeed. Otherwise having no call in progress
    // already counts as success, and the short circuit means HangUpCallOut is then not called.
    if (getAudioType() == kCallMeAudioTypeTelephone)
        success = status->HangUpCallOut() != 0;
    else
        success = status->IsCallOutInProgress() == 0 || status->HangUpCallOut() != 0;
    statusTextField_->setStringValue(success ? std::string() : callMeLocalized("Failed to disconnect call"));
    statusTextField_->setTextColor(ns::Color::fromRGB255(0xC0, 0x8B, 0x2B));
    statusView_->setBackgroundColor(ns::Color::fromRGB255(0xFF, 0xF1, 0xA6));
    statusView_->setNeedsDisplay(true);
    // On failure the Hang Up view stays, so the user can try again.
    if (!success)
        return;
    hideHangoutView();
    statusView_->setHidden(true);
}

void KLAudioInfoWindowController::updateCalloutWithStatus(int status)
{
    // A status can arrive before the page has been built; there is then nothing to update.
    if (!callMeView_)
        return;
    auto protect = ns::protect(this);
    const CalloutStatusRow* row = calloutStatusRow(status);
    if (row->hangUpView)
        showHangoutView();
    else
        hideHangoutView();
    // An empty text is not looked up as a key but shown as an empty string.
    statusTextField_->setStringValue(row->text[0] ? callMeLocalized(row->text) : std::string());
    statusTextField_->setTextColor(callMeStatusColour(row->colour));
    // Resets the bar after the yellow warning that a failed start or hang-up may have left.
    statusView_->setBackgroundColor(klBackgroundColor());
    statusView_->setHidden(!row->statusShown);
    // Rows 3 and 8 ask for a save, so one call that reports both saves twice. The box is read when
    // the status arrives, so ticking it during the call still counts.
    if (row->save && rememberNumberCheckBox_->state() == ns::ControlStateValue::On)
        onSaveCallMeCountryInfo();
}

void KLAudioInfoWindowController::hideCallStatusTip()
{
    if (!statusView_)
        return;
    statusTextField_->setStringValue(std::string());
    statusView_->setHidden(true);
}

// --- History ------------------------------------------------------------------------------------------------------

void KLAudioInfoWindowController::onSaveCallMeCountryInfo()
{
    KLAudioMgr* audio = audioMgr();
    if (!audio)
        return;
    // The entry is put together from what the controls show now. The number is the field's text
    // without the calling code, which is stored separately, so choosing the entry later fills the
    // field correctly.
    auto info = ns::make<KLAudioCountryInfo>();
    info->setCountryId(countryFlagButton_->countryId());
    info->setCountryNumber(phoneNumberTextField_->stringValue());
    info->setCountryName(countryFlagButton_->title());
    info->setCountryCode(countryFlagButton_->tag());
    audio->saveCallMeCountryInfo(info.get());
    // The first saved number takes the history from empty to not empty, and that is when the
    // history button has to appear.
    updateCallMeHistoryButton();
}

void KLAudioInfoWindowController::updateCallMeHistoryButton()
{
    KLAudioMgr* audio = audioMgr();
    if (!audio || !callMeHistoryCountryButton_)
        return;
    callMeHistoryCountryButton_->setHidden(audio->getCallMeHistoryCount() < 1);
}

void KLAudioInfoWindowController::onCallMeHistoryNumberButtonClicked()
{
    auto protect = ns::protect(this);
    // The menu is rebuilt on each click, so numbers saved since the last time are in it.
    updateCallMeHistoryMenu();
    if (!callMeHistoryMenu_ || !countryFlagButton_)
        return;
    auto menu = callMeHistoryMenu_;
    // The menu opens from the country button, not from the history button that was clicked, so it
    // lines up with the country menu and the left end of the row.
    const ns::Rect b = countryFlagButton_->bounds();
    menu->popUpMenuPositioningItem(nullptr, ns::Point(b.origin.x - 6, b.origin.y + b.size.height + 8),
                                   countryFlagButton_.get());
}

void KLAudioInfoWindowController::updateCallMeHistoryMenu()
{
    KLAudioMgr* audio = audioMgr();
    if (!audio)
        return;
    const KLAudioMgr::CountryList history = audio->getCallMeHistoryCountryArray();
    if (history.empty())
        return;
    // The menu object is made once and then reused; its items are removed and added afresh from
    // the current history.
    if (!callMeHistoryMenu_)
        callMeHistoryMenu_ = ns::make<ns::Menu>();
    callMeHistoryMenu_->removeAllItems();
    // Menu rows take the full width of the number row, 400 as built, so the open menu matches the
    // controls it sits under.
    const double width = countryNumberView_->frame().size.width;
    auto weak = ns::weakRef(this);
    auto onChoose = [weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onCallMeHistoryMenuAction(dynamic_cast<ns::MenuItem*>(sender));
    };
    for (const auto& entry : history) {
        const std::string number = entry->countryNumber().value_or("");
        const std::string name = entry->countryName().value_or("");
        // An entry needs both a number to dial and a name to show; one lacking either is left out
        // of the menu but stays in the history.
        if (number.empty() || name.empty())
            continue;
        auto item = ns::make<ns::MenuItem>(std::string());
        auto row = KLCallMeHistoryMenuItemView::initWithFrame(ns::Rect(0, 0, width, kCallMeHistoryRowHeight));
        row->setCountryFlag(entry->countryFlag());
        // Shows the name with its code, such as "Canada (+1)"; the phone number goes in a field of
        // its own.
        row->setCountryName(ns::str::formatv("%s (+%lld)", name.c_str(), static_cast<long long>(entry->countryCode())));
        row->setPhoneNumber(number);
        row->setEnclosingMenuItem(item.get());
        item->setView(row);
        item->setRepresentedObject(ns::Value(entry));
        // Every entry and the Clear History row share this one handler, which tells them apart by
        // tag and takes the entry from the represented object.
        item->setActionHandler(onChoose);
        callMeHistoryMenu_->addItem(item);
    }
    callMeHistoryMenu_->addItem(ns::MenuItem::separatorItem());
    auto clear = ns::make<ns::MenuItem>(std::string());
    clear->setTag(kClearHistoryTag);
    auto clearRow = KLCallMeHistoryMenuItemView::initWithFrame(ns::Rect(0, 0, width, kCallMeClearRowHeight));
    clearRow->setCountryName(callMeLocalized("Clear History"));
    clearRow->setIsClearItem(true);
    clearRow->setEnclosingMenuItem(clear.get());
    clear->setView(clearRow);
    clear->setActionHandler(onChoose);
    callMeHistoryMenu_->addItem(clear);
}

void KLAudioInfoWindowController::onCallMeHistoryMenuAction(ns::MenuItem* item)
{
    KLAudioMgr* audio = audioMgr();
    if (!item || !audio)
        return;
    auto protect = ns::protect(this);
    // Tested before the represented object is read, because the clear item has none and would
    // otherwise be dropped by the null check below. Clearing leaves the country and number on the
    // form as they are.
    if (item->tag() == kClearHistoryTag) {
        audio->clearAllCallMeHistoryCountry();
        updateCallMeHistoryButton();
        return;
    }
    const ns::Ref<KLAudioCountryInfo> entry = item->representedObject().objectAs<KLAudioCountryInfo>();
    if (!entry)
        return;
    // Sets the same properties as a choice in the country menu, but takes the number from the
    // entry itself, without asking whether remembering is still on.
    countryFlagButton_->setTag(entry->countryCode());
    countryFlagButton_->setImage(entry->countryFlag());
    countryFlagButton_->setTitle(entry->countryName().value_or(""));
    if (entry->countryNumber())
        phoneNumberTextField_->setStringValue(*entry->countryNumber());
    countryFlagButton_->setCountryId(entry->countryId().value_or(""));
    countryFlagButton_->setNeedsDisplay(true);
    // Uses the same key as the country menu, so a country picked from the history is also the one
    // restored later.
    KXConfHelper::sharedConfHelper()->setSettingStringValueForKey(kCallMeCountryIdKey, entry->countryId().value_or(""));
    // Comes last because it reads the number just placed in the field.
    updateCallMeButton();
}
