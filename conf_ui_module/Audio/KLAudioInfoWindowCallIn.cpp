// KLAudioInfoWindowController: the Dial In page and the phone-binding page.
// The page lists the chosen country's call-in numbers (toll-free ones
// marked), the meeting ID, my participant ID and the phone password, or an
// outside provider's rows; the country comes from a menu of the meeting's
// call-in countries and is remembered across meetings. The binding page
// tells a caller which code ties the call to this computer.
#include "Audio/KLAudioInfoWindowController.h"

#include "Audio/KLAudioCallInCountryButton.h"
#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudioTelInfoTextView.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KLAudioCountryInfo.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLTextStyles.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/ICVMeetingItem.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxUser.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/LayoutManager.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextTable.h"
#include "ns/UserDefaults.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// The page is laid out by hand at this width: less a 20 point margin at each side, the scroll view
// and the hint below it are 560 - 40 = 520 wide.
constexpr double kCallInPageWidth = 560;
constexpr double kCallInMargin = 20;
constexpr double kCallInTableFontSize = 15;
constexpr double kCallInCellPadding = 8;
constexpr double kCallInRowSpacing = 10;
// Goes below the last number and below each row after the numbers; the numbers before the last one
// use the 10 points above.
constexpr double kCallInLastRowSpacing = 20;
// The country file is small; anything much larger is not one.
constexpr std::streamsize kCallInCountryFileLimit = 256 * 1024;
// The edition's own pages of international call-in numbers.
constexpr const char* kCallInTelePageQWD = "https://qwd.corvane.example/teleconference";
constexpr const char* kCallInTelePageHalcyra = "https://halcyra.corvane.example/teleconference";
constexpr const char* kCallInTelePage = "https://corvane.example/teleconference";
// This text is also its own look-up key for the translation. updateTelBindView puts the code in
// place of the first %@ by hand, so a translation has to keep that mark for the code to appear.
constexpr const char* kCallInBindText =
    "Enter %@ on your phone\nto associate your phone call with this computer as one participant.";
constexpr const char* kCallInBindFontName = "Helvetica Neue Regular";

std::string callInLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Falls back to the system font of the same size when the named face cannot be had, so text
// attributes are not built from a null font.
ns::Ref<ns::Font> callInFont(const char* name, double size)
{
    ns::Ref<ns::Font> font = ns::Font::withName(name, size);
    return font ? font : ns::Font::systemFont(size);
}

// Holds font and colour only. The paragraph style differs from cell to cell and is added by
// callInAddCell, so one dictionary can serve many cells.
ns::Dict callInAttributes(ns::Ref<ns::Color> color)
{
    return {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kCallInTableFontSize))},
            {ns::ForegroundColorAttributeName, ns::Value(std::move(color))}};
}

// One cell of the numbers table: the text and a line break in a block of
// the table at (row, column), padded 8 points at the sides and by the line
// spacing below, middle-aligned and cut in the middle when too long.
void callInAddCell(ns::AttributedString& target, const ns::Ref<ns::TextTable>& table, const std::string& text,
                   const ns::Dict* attributes, double width, double lineSpace, size_t row, size_t column,
                   ns::TextAlignment alignment)
{
    auto block = ns::TextTableBlock::create(table, row, column);
    block->setContentWidth(width, ns::TextBlockValueType::Absolute);
    block->setWidth(0, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Border);
    block->setWidth(kCallInCellPadding, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Padding, ns::RectEdge::MinX);
    block->setWidth(kCallInCellPadding, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Padding, ns::RectEdge::MaxX);
    block->setWidth(lineSpace, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Padding, ns::RectEdge::MaxY);
    block->setVerticalAlignment(ns::TextBlockVerticalAlignment::Middle);
    block->setBorderColor(ns::Color::white(0.75));
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    // The paragraph style is what ties the text to its block and so to its row and column; text
    // appended without it would not belong to the table.
    paragraph->textBlocks = {block};
    paragraph->alignment = alignment;
    paragraph->lineBreakMode = ns::LineBreakMode::TruncatingMiddle;
    // Works on a copy, so the caller's dictionary can be used again for the next cell. Null
    // attributes mean the table font in the primary text colour.
    ns::Dict cellAttributes = attributes ? *attributes : callInAttributes(klPriTextColor());
    cellAttributes[ns::ParagraphStyleAttributeName] = ns::Value(paragraph);
    // The line break ends the paragraph and with it the cell, so it is added even to an empty
    // label. Each cell is therefore one unit longer than its text, which matters to anyone
    // computing ranges in the table.
    target.append(*ns::AttributedString::create(text + "\n", cellAttributes));
}

std::string callInTrim(const std::string& text)
{
    return ns::str::trimWhitespace(text);
}

} // namespace

// Lends the view without handing over a reference; the controller's member keeps it alive.
ns::TextView* KLAudioInfoWindowController::teleInfoTextField() const
{
    return teleInfoTextField_.get();
}

// --- Building ----------------------------------------------------------------------------------------

void KLAudioInfoWindowController::buildCallInPage()
{
    // callInView_ has to exist before this runs, as the subviews are added to it without a test.
    ns::View* page = callInView_.get();
    // The buttons are held by the controller and keep their handlers, so a handler holding a
    // strong reference back would keep both alive for good. Each one locks the weak reference and
    // does nothing once the controller is gone.
    auto weak = ns::weakRef(this);
    teleInfoScrollView_ = ns::make<ns::ScrollView>(ns::Rect(kCallInMargin, 70, kCallInPageWidth - 2 * kCallInMargin, 200));
    teleInfoScrollView_->setHasVerticalScroller(true);
    teleInfoScrollView_->setDrawsBackground(false);
    teleInfoTextField_ = ns::make<KLAudioTelInfoTextView>(ns::Rect(0, 0, kCallInPageWidth - 2 * kCallInMargin, 200));
    teleInfoTextField_->setIdentifier("teleInfo");
    teleInfoTextField_->setEditable(false);
    teleInfoTextField_->setSelectable(true);
    teleInfoTextField_->setDrawsBackground(false);
    teleInfoScrollView_->setDocumentView(teleInfoTextField_);
    page->addSubview(teleInfoScrollView_);

    // Starts empty; updateTelephone decides on each refresh whether there is a hint to show.
    pressParticipantIdTextField_ = ns::TextField::wrappingLabelWithString(std::string());
    pressParticipantIdTextField_->setFrame(ns::Rect(kCallInMargin, 40, kCallInPageWidth - 2 * kCallInMargin, 20));
    pressParticipantIdTextField_->setAlignment(ns::TextAlignment::Center);
    pressParticipantIdTextField_->setIdentifier("pressParticipantId");
    page->addSubview(pressParticipantIdTextField_);

    // The country chooser, above the numbers' scroll view.
    callInCountryFlagButton_ = ns::make<KLAudioCallInCountryButton>(ns::Rect(69, 161, 59, 21));
    callInCountryFlagButton_->setIdentifier("callInCountry");
    callInCountryFlagButton_->setButtonStyle(2);
    callInCountryFlagButton_->setActionHandler([weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onCallInCountryFlagButtonClicked();
    });
    // The flag and title set here only stand in until updateTelephone puts in the country it
    // settles on; the frame above is provisional in the same way.
    callInCountryFlagButton_->setImage(KXConfImageHelper::getConfImage("US"));
    callInCountryFlagButton_->setTitle("US");
    callInCountryFlagButton_->setColorStyle(1);
    callInCountryFlagButton_->setBordered(true);
    callInCountryFlagButton_->setDropDown(true);
    callInCountryFlagButton_->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin | ns::AutoresizingMask::MinYMargin);
    // The button lies inside the scroll view's frame, here and wherever updateTelephone moves it
    // beside the first row, so it must be ordered in front to be seen and clicked.
    page->addSubview(callInCountryFlagButton_, ns::WindowOrderingMode::Above, teleInfoScrollView_.get());
    // The label contains the title, so it has to be set again whenever the title changes;
    // updateTelephone does that right after setting a new one.
    callInCountryFlagButton_->setAccessibilityLabel(callInLocalized("LN_Accessibility_Select_Country_Code_21342") +
                                                    " " + callInCountryFlagButton_->title());

    internationalNumberButton_ = ns::make<KLButton>(ns::Rect(kCallInMargin, 10, 180, 22));
    internationalNumberButton_->setIdentifier("internationalNumbers");
    internationalNumberButton_->setTitle(callInLocalized("International Numbers"));
    internationalNumberButton_->setButtonStyle(2);
    internationalNumberButton_->setTitleColor(klBtnPriNormalBgColor());
    internationalNumberButton_->setActionHandler([weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onInternationalNumber();
    });
    page->addSubview(internationalNumberButton_);

    closeCallInTabButton_ = ns::make<KLButton>(ns::Rect(kCallInPageWidth - kCallInMargin - 90, 8, 90, 26));
    closeCallInTabButton_->setIdentifier("closeCallIn");
    closeCallInTabButton_->setTitle(callInLocalized("Close"));
    closeCallInTabButton_->setColorStyle(2);
    closeCallInTabButton_->setActionHandler([weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onCloseCallInTabButtonClicked();
    });
    page->addSubview(closeCallInTabButton_);
}

// --- The country file ----------------------------------------------------------------------------------

void KLAudioInfoWindowController::initCountryInfo()
{
    // Cleared before the early returns as well, so a missing or refused file still leaves no
    // country marked as chosen.
    isCallInCountryChanged_ = false;
    const std::string path = KXBundleHelper::resBundlePathForResource(kCountryFileName, kCountryFileType);
    if (path.empty())
        return;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return;
    // Reads one byte more than the limit to tell a full file from one too large: 262,144 bytes are
    // accepted, while 262,145 fill the buffer and fail the size test below. The resize then cuts
    // the buffer to what was really read.
    std::string text(size_t(kCallInCountryFileLimit) + 1, '\0');
    file.read(text.data(), kCallInCountryFileLimit + 1);
    text.resize(size_t(file.gcount()));
    // The file is taken whole or not at all: cutting it at the limit could leave half a line that
    // parses as a wrong country.
    if (text.empty() || text.size() > size_t(kCallInCountryFileLimit) || !ns::str::isValidUtf8(text))
        return;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line, '\n')) {
        // The file is read in binary, so lines ending in CR LF still carry the CR here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (callInTrim(line).empty())
            continue;
        // The fields are code, name and country ID, in that order, each trimmed. A short line such
        // as "44,United Kingdom" still adds an entry, but one without an ID, which
        // getCountryImageWithId passes over.
        const std::vector<std::string> fields = ns::str::split(line, ",");
        if (fields.empty())
            continue;
        const int64_t code = KLAudioMgr::countryCodeValue(callInTrim(fields[0]));
        std::optional<std::string> name;
        if (fields.size() > 1 && !callInTrim(fields[1]).empty())
            name = callInTrim(fields[1]);
        std::optional<std::string> countryId;
        if (fields.size() > 2 && !callInTrim(fields[2]).empty())
            countryId = callInTrim(fields[2]);
        addCountryWithId(countryId, code, name, KLAudioMgr::countryFlagForId(countryId));
    }
    isCallInCountryChanged_ = false;
}

// Appends without looking for an entry with the same ID. getCountryImageWithId stops at the first
// match, so of two lines with one ID the earlier one supplies the flag.
void KLAudioInfoWindowController::addCountryWithId(const std::optional<std::string>& countryId, int64_t code,
                                                   const std::optional<std::string>& name, ns::Ref<ns::Image> flag)
{
    auto info = ns::make<KLAudioCountryInfo>();
    info->setCountryId(countryId);
    info->setCountryCode(code);
    info->setCountryName(name);
    info->setCountryFlag(std::move(flag));
    countryArray_.push_back(std::move(info));
}

// Null means that no country list is loaded, or that the matching entry has no flag; an ID not in
// the list gets the fallback image instead. updateTelephone leaves the button's picture alone on
// null.
ns::Ref<ns::Image> KLAudioInfoWindowController::getCountryImageWithId(const std::optional<std::string>& countryId) const
{
    if (countryArray_.empty())
        return nullptr;
    for (const auto& info : countryArray_) {
        // The first test matters because two empty optionals compare equal: without it a null
        // countryId would match an entry that has no ID.
        if (info->countryId() && info->countryId() == countryId)
            return info->countryFlag();
    }
    return KXConfImageHelper::getConfImage("unitedstates");
}

// --- The country menu ------------------------------------------------------------------------------------

void KLAudioInfoWindowController::initCallInCountryMenu()
{
    auto protect = ns::protect(this);
    // Prepares the menu in two stages: the list is fetched and sorted and the remembered country
    // applied now, while callInMenu() makes the items when the menu is first asked for. Dropping
    // the old menu and setting the due flag makes that next request build afresh. Without an audio
    // manager the list stays empty, and so will the menu.
    callInMenu_.reset();
    callInMenuCountries_.clear();
    callInMenuDue_ = true;
    KLAudioMgr* audio = audioMgr();
    if (!audio)
        return;
    const std::optional<std::string> remembered = ns::UserDefaults::standardUserDefaults()->stringForKey(kCountryIdKey);
    KLAudioMgr::CountryList countries = audio->getCallInCountryArray();
    // Sorts by name without regard to case; a country without a name sorts as an empty one. Being
    // stable, the sort keeps countries with equal names in the order the meeting gave them.
    std::stable_sort(countries.begin(), countries.end(), [](const auto& a, const auto& b) {
        return ns::str::caseInsensitiveCompare(a->countryName().value_or(""), b->countryName().value_or("")) ==
               ns::OrderedAscending;
    });
    // The remembered country is chosen now; only the menu's items wait.
    for (const auto& country : countries) {
        // Testing remembered first keeps a country without an ID from matching when nothing is
        // stored, as two empty optionals are equal.
        if (remembered && country->countryId() == remembered) {
            if (country->countryFlag())
                callInCountryFlagButton_->setImage(country->countryFlag());
            // Both members must be set before updateTelephone, which ignores the selected country
            // unless isCallInCountryChanged_ is true and would show the meeting's default instead.
            selectCallInCountry_ = country;
            isCallInCountryChanged_ = true;
            updateTelephone();
        }
    }
    // Handed over only after the loop has finished with the list; callInMenu() takes it from this
    // member.
    callInMenuCountries_ = std::move(countries);
}

ns::Menu* KLAudioInfoWindowController::callInMenu()
{
    // Builds the items on the first request after initCallInCountryMenu and returns that same menu
    // until the next one. The pointer is borrowed: callInMenu_ owns the menu.
    if (!callInMenuDue_)
        return callInMenu_.get();
    callInMenuDue_ = false;
    callInMenu_ = ns::make<ns::Menu>();
    // The list is needed only once, so it is moved out; the clear that follows gives the
    // moved-from vector a definite empty state.
    const KLAudioMgr::CountryList countries = std::move(callInMenuCountries_);
    callInMenuCountries_.clear();
    auto weak = ns::weakRef(this);
    for (const auto& country : countries) {
        auto item = ns::make<ns::MenuItem>(country->countryName().value_or(""));
        item->setTag(country->countryCode());
        item->setAttributedTitle(getMenuTitleWithCountryName(country->countryName().value_or(""), std::nullopt, nullptr));
        if (country->countryFlag())
            item->setImage(country->countryFlag());
        // The country itself travels with the item, and onCallInMenuAction reads it from here
        // rather than from the tag, because countries can share a calling code, as the United
        // States and Canada share 1.
        item->setRepresentedObject(ns::Value(country));
        item->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onCallInMenuAction(dynamic_cast<ns::MenuItem*>(sender));
        });
        callInMenu_->addItem(item);
    }
    return callInMenu_.get();
}

void KLAudioInfoWindowController::onCallInCountryFlagButtonClicked()
{
    auto protect = ns::protect(this);
    // The call to callInMenu() is what builds the items on the first click, so it has to come
    // before callInMenu_ is read below.
    if (!callInCountryFlagButton_ || !callInMenu())
        return;
    const ns::Rect b = callInCountryFlagButton_->bounds();
    // A reference of its own keeps the menu alive while it is open, even if initCallInCountryMenu
    // resets the member in the meantime.
    auto menu = callInMenu_;
    // Opens the menu 5 points past the button's edge: for bounds at the origin and 21 high, at (0,
    // 26).
    menu->popUpMenuPositioningItem(nullptr, ns::Point(b.origin.x, b.origin.y + b.size.height + 5),
                                   callInCountryFlagButton_.get());
}

void KLAudioInfoWindowController::onCallInMenuAction(ns::MenuItem* item)
{
    // The handler's cast gives null for a sender that is not a menu item; that case and an item
    // without a country both end here with nothing changed.
    ns::Ref<KLAudioCountryInfo> country = item ? item->representedObject().objectAs<KLAudioCountryInfo>() : nullptr;
    if (!country)
        return;
    auto protect = ns::protect(this);
    // The choice is recorded before updateTelephone, which reads these two members to decide whose
    // numbers to list.
    isCallInCountryChanged_ = true;
    selectCallInCountry_ = country;
    // updateTelephone sets the flag and title again from the meeting's data, but it returns early
    // when that is lacking; setting them here shows the choice in that case too.
    callInCountryFlagButton_->setImage(KLAudioMgr::countryFlagForId(country->countryId()));
    callInCountryFlagButton_->setTitle(item->title());
    updateTelephone();
    // Adding the tab again titled it "Dial In"; the title follows how I
    // joined, as every refresh leaves it.
    updateTabButtons();
    auto defaults = ns::UserDefaults::standardUserDefaults();
    // This is the key initCallInCountryMenu reads to restore the choice. It is written for a pick
    // from the menu, not for a country updateTelephone falls back to.
    defaults->setObject(ns::Value(country->countryId().value_or("")), kCountryIdKey);
    defaults->synchronize();
}

// --- The numbers ---------------------------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> KLAudioInfoWindowController::getTspCallInInfo() const
{
    // Gives the provider's rows as label and value, in the meeting's order, with both texts passed
    // through localization. The colon is added only to a label that has text, so an unlabelled row
    // shows no stray colon. Without a meeting item the result is empty.
    IRnxConfContext* context = KLConfHelper::getConfContext();
    ICVMeetingItem* item = context ? context->GetMeetingItem() : nullptr;
    if (!item)
        return {};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const ConfTspCallInInfo& pair : item->GetTspCallInInfo()) {
        std::string label = pair.label.IsEmpty() ? std::string() : KXBundleHelper::localizedString(pair.label.GetString());
        if (!label.empty())
            label += ":";
        const std::string value =
            pair.value.IsEmpty() ? std::string() : KXBundleHelper::localizedString(pair.value.GetString());
        rows.emplace_back(std::move(label), value);
    }
    return rows;
}

double KLAudioInfoWindowController::getTelephoneMaxKeyWidth()
{
    // Measures the first column in the font the table uses: the widest label, capped at two thirds
    // of the window's content width (about 373 points of 560) and then raised to kTelMinKeyWidth.
    // The minimum is applied last, so it wins over the cap in a very narrow window.
    const ns::Ref<ns::Font> font = ns::Font::systemFont(kCallInTableFontSize);
    // A label added to the table in updateTelephone belongs in this list too, or it may be wider
    // than its column and be cut in the middle.
    std::vector<std::string> labels = {callInLocalized("Dial") + ":", callInLocalized("Toll free") + ":",
                                       callInLocalized("Meeting ID") + ":", callInLocalized("Participant ID:")};
    KLAudioMgr* audio = audioMgr();
    if (audio && audio->hasPSTNPassword())
        labels.push_back(callInLocalized("Password:"));
    for (const auto& [label, value] : getTspCallInInfo())
        labels.push_back(label);
    double widest = 0;
    for (const std::string& label : labels)
        widest = std::max(widest, font->widthOfString(label));
    ns::View* content = window_ ? window_->contentView() : nullptr;
    if (content)
        widest = std::min(widest, content->frame().size.width * 2 / 3);
    return std::max(widest, kTelMinKeyWidth);
}

std::string KLAudioInfoWindowController::formatMeetingNumber(const std::string& number)
{
    std::string grouped = number;
    // Counted before the first space goes in, since grouped is one longer afterwards. Up to ten
    // digits are grouped 3-3-rest and longer numbers 3-4-rest: 123456789 becomes 123 456 789,
    // 1234567890 becomes 123 456 7890 and 12345678901 becomes 123 4567 8901.
    const size_t digits = number.size();
    if (grouped.size() >= 3)
        grouped.insert(3, " ");
    // Both positions count the space already inserted at index 3: 7 is that space plus six digits,
    // 8 is the space plus seven.
    const size_t second = digits > 10 ? 8 : 7;
    if (grouped.size() >= second)
        grouped.insert(second, " ");
    return grouped;
}

std::optional<std::string> KLAudioInfoWindowController::getFormatMeetingNumber() const
{
    // An empty number gives no value rather than an empty text; updateTelephone then leaves the
    // Meeting ID row's value blank.
    const std::string number = KXConfHelper::sharedConfHelper()->getMeetingNumber();
    if (number.empty())
        return std::nullopt;
    return formatMeetingNumber(number);
}

void KLAudioInfoWindowController::updateTelephone()
{
    // Brings the whole page up to date from the meeting's state: the tab, the country, the button,
    // the hint and the table, and last the button's place, which depends on the laid-out text. It
    // can be called at any time after a change; where data is missing it returns and leaves the
    // remaining parts as they were.
    KLAudioMgr* audio = audioMgr();
    if (!audio || !teleInfoTextField_)
        return;
    auto protect = ns::protect(this);
    if (audio->isSupportDialIn())
        addTelephonyTab();
    else
        removeTelephonyTab();

    // The country: the one chosen while the meeting offers it, else the
    // meeting's default, the United States, the first offered.
    std::optional<std::string> countryId;
    // The choice is checked against the meeting on each refresh but not forgotten when it fails,
    // so it applies again once the meeting offers that country.
    if (isCallInCountryChanged_ && selectCallInCountry_ && audio->isAvailableCallInCountry(selectCallInCountry_->countryId()))
        countryId = selectCallInCountry_->countryId();
    if (!countryId) {
        countryId = audio->getDefaultCallInCountryId();
        if (!countryId)
            countryId = audio->isAvailableCallInCountry(std::string("US")) ? std::optional<std::string>("US")
                                                                            : audio->getFirstCallInCountry();
        // Reached when the look-up of the first offered country gives nothing either; the flag can
        // then still be chosen by an ID.
        if (!countryId)
            countryId = "US";
    }
    if (ns::Ref<ns::Image> flag = getCountryImageWithId(countryId))
        callInCountryFlagButton_->setImage(flag);
    const ns::Ref<KLAudioCountryInfo> country = audio->getCallInCountryInfoById(countryId);
    // The flag is already updated at this point; title, hint and numbers keep their last state
    // when the meeting has no data for the country.
    if (!country)
        return;
    callInCountryFlagButton_->setTitle(country->countryName().value_or(""));
    callInCountryFlagButton_->setAccessibilityLabel(callInLocalized("LN_Accessibility_Select_Country_Code_21342") +
                                                    " " + callInCountryFlagButton_->title());
    const std::optional<std::string> meetingId = getFormatMeetingNumber();
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me)
        return;
    const uint32_t participantId = me->GetAttendeeID();

    // The hint to enter my participant ID on the phone, only while someone
    // is in by telephone alone.
    if (KLUserHelper::getPureTelephoneUserCount() < 1) {
        setParticipantIdHint(nullptr);
    } else {
        auto paragraph = ns::ParagraphStyle::defaultStyle();
        paragraph->alignment = ns::TextAlignment::Center;
        const ns::Ref<ns::Color> green = ns::Color::deviceRGB(0.2549, 0.5373, 0.0588);
        const ns::Dict plain{{ns::ForegroundColorAttributeName, ns::Value(green)},
                             {ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                             {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}};
        // Differs from plain in the font alone, so colour and centring run on through the three
        // pieces of the hint.
        ns::Dict bold = plain;
        bold[ns::FontAttributeName] = ns::Value(ns::Font::boldSystemFont(13));
        // With participant IDs enabled, ID 42 is shown as #42#; otherwise the helper's merge code
        // is used as it comes.
        const std::string code = KLUserHelper::isEnableParticipantID()
                                     ? ns::str::formatv("#%u#", participantId)
                                     : KXConfHelper::sharedConfHelper()->getTspMergeCode();
        auto hint = ns::AttributedString::create(callInLocalized(kEnterIdPrefix), plain);
        hint->append(*ns::AttributedString::create(code, bold));
        hint->append(*ns::AttributedString::create(" " + callInLocalized(kEnterIdSuffix), plain));
        setParticipantIdHint(hint);
    }

    // The numbers table: labels right-aligned in the first column, values
    // left-aligned in the second.
    const ns::Dict primary = callInAttributes(klPriTextColor());
    const ns::Dict secondary = callInAttributes(klSecTextColor());
    auto table = ns::make<ns::TextTable>();
    table->setNumberOfColumns(2);
    table->setLayoutAlgorithm(ns::TextTableLayoutAlgorithm::Automatic);
    table->setCollapsesBorders(false);
    table->setHidesEmptyCells(true);
    auto rows = ns::make<ns::AttributedString>();
    const double keyWidth = getTelephoneMaxKeyWidth();
    // An empty range means no secret; it stays so unless the password row below is added.
    ns::Range secret{0, 0};
    size_t row = 0;
    // Adds both cells under one row index and only then moves on. Any row written without this
    // helper, such as the password's, has to advance the index itself.
    auto addRow = [&](const std::string& label, const ns::Dict* labelAttributes, const std::string& value,
                      const ns::Dict* valueAttributes, double lineSpace) {
        callInAddCell(*rows, table, label, labelAttributes, keyWidth, lineSpace, row, 0, ns::TextAlignment::Right);
        callInAddCell(*rows, table, value, valueAttributes, kTelValueWidth, lineSpace, row, 1, ns::TextAlignment::Left);
        ++row;
    };
    const std::vector<std::string>& numbers = country->numberArray();
    for (size_t i = 0; i < numbers.size(); ++i) {
        const std::string shown = country->isTollFreeNumber(numbers[i])
                                      ? numbers[i] + " (" + callInLocalized("Toll free") + ")"
                                      : numbers[i];
        // Only the first number is labelled; the others get an empty label cell, which keeps them
        // in the value column. With three numbers the spacing below them is 10, 10 and 20.
        const bool first = i == 0;
        addRow(first ? callInLocalized("Dial") + ": " : std::string(), first ? &primary : nullptr, shown, &primary,
               i + 1 == numbers.size() ? kCallInLastRowSpacing : kCallInRowSpacing);
    }
    if (!KLUserHelper::isEnableParticipantID()) {
        // Without participant IDs the provider's rows take the place of the meeting ID,
        // participant ID and password rows. The null attributes select callInAddCell's default
        // look.
        for (const auto& [label, value] : getTspCallInInfo())
            addRow(label, nullptr, value, nullptr, kCallInLastRowSpacing);
    } else {
        addRow(callInLocalized("Meeting ID") + ":", &secondary, meetingId.value_or(""), &primary, kCallInLastRowSpacing);
        addRow(callInLocalized("Participant ID:"), &secondary, ns::str::formatv("%u", participantId), &primary,
               kCallInLastRowSpacing);
        if (audio->hasPSTNPassword()) {
            if (const std::optional<std::string> password = audio->getPSTNPassword()) {
                const ns::Dict strong{{ns::FontAttributeName, ns::Value(ns::Font::boldSystemFont(kCallInTableFontSize))}};
                // Written out instead of using addRow, because the start of the secret range has
                // to be taken between the label cell and the value cell.
                callInAddCell(*rows, table, callInLocalized("Password:"), nullptr, keyWidth, kCallInLastRowSpacing, row,
                              0, ns::TextAlignment::Right);
                // At this moment the text's length is the index of the password's first character:
                // after 80 units, a six-digit password gives {80, 6}. The length is in UTF-16
                // units, as ranges are, and leaves out the cell's line break.
                secret = {rows->length(), ns::str::utf16Length(*password)};
                callInAddCell(*rows, table, *password, &strong, kTelValueWidth, kCallInLastRowSpacing, row, 1,
                              ns::TextAlignment::Left);
                ++row;
            }
        }
    }
    teleInfoTextField_->textStorage().setAttributedString(*rows);
    // Set after the text, because the range refers to the new contents, and set on each refresh,
    // so that a range from an earlier text does not stay on when there is no password now.
    teleInfoTextField_->setSecretRange(secret);
    teleInfoTextField_->scrollRangeToVisible({rows->length(), 0});
    // This second scroll decides where the view ends up, at the first row. The button's place
    // below is converted through the scrolled text view, so it has to be worked out after this.
    teleInfoTextField_->scrollRangeToVisible({0, 0});
    teleInfoScrollView_->setHidden(audio->isJoin3rdPartyTele());

    // The country button beside the first row.
    const ns::Rect button = callInCountryFlagButton_->frame();
    const ns::Rect scroll = teleInfoScrollView_->frame();
    // The place used when the table is empty: the scroll view's left edge and its top less the
    // button's height, 70 + 200 - 21 = 249 with the frames set in buildCallInPage.
    double x = scroll.origin.x;
    double y = scroll.origin.y + scroll.size.height - button.size.height;
    if (rows->length() > 0) {
        ns::LayoutManager* layout = teleInfoTextField_->layoutManager();
        // Glyph boxes are measured from the text container, so the container's origin in the text
        // view is added to them.
        ns::Point glyph = teleInfoTextField_->textContainerOrigin();
        if (layout) {
            // The first glyph's own box: the labels are right-aligned in
            // their cells, so its line fragment starts left of it.
            const ns::Rect box = layout->boundingRectForGlyphRange({0, 1}, teleInfoTextField_->textContainer());
            glyph = ns::Point(glyph.x + box.origin.x, glyph.y + box.origin.y);
        }
        // The button is a subview of callInView_, so its origin must be in that view's coordinates
        // and not the text view's.
        const ns::Point p = callInView_->convertPointFromView(glyph, teleInfoTextField_.get());
        // Puts the button's right edge against the start of the label, rounded down to a whole
        // point: a label starting at 130.4 and a button 59 wide give 71. A label that starts too
        // far left for the button would give a negative x, hence the stop at 0.
        x = std::floor(p.x - button.size.width);
        if (x <= 0)
            x = 0;
        // Capped so that the button rises at most one point past the scroll view's top: with the
        // built frames the cap is 250, so a first row at 262 still gives 250.
        y = std::ceil(std::min(p.y, scroll.origin.y + scroll.size.height - button.size.height + 1));
    }
    callInCountryFlagButton_->setFrameOrigin(ns::Point(x, y));
    callInCountryFlagButton_->setNeedsDisplay(true);
}

// --- The international numbers page and closing ----------------------------------------------------------

std::optional<std::string> KLAudioInfoWindowController::getTeleUrlString() const
{
    // A missing context and an empty address both give no value, so the caller needs one fallback
    // only. The text is copied into a std::string because the local string it points into ends
    // with this method.
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return std::nullopt;
    const Rnx::CStringT<char> url = context->GetTeleconferenceURL();
    if (url.IsEmpty())
        return std::nullopt;
    return std::string(url.GetString());
}

std::string KLAudioInfoWindowController::teleconferencePageForEdition()
{
    // The general page serves each build that neither test claims.
    if (KLProductBuildMgr::isBuildForQWD())
        return kCallInTelePageQWD;
    if (KLProductBuildMgr::isBuildForHalcyra())
        return kCallInTelePageHalcyra;
    return kCallInTelePage;
}

void KLAudioInfoWindowController::onInternationalNumber()
{
    // Only a well-formed https address from the core is opened: anything
    // else could start another program through its scheme.
    std::string url = getTeleUrlString().value_or("");
    if (url.empty() || !ns::Workspace::isValidURL(url) || !ns::str::hasPrefixCaseInsensitive(url, "https://") ||
        url.size() <= std::string("https://").size())
        url = teleconferencePageForEdition();
    ns::Workspace::shared().openURL(url);
}

void KLAudioInfoWindowController::onCloseCallInTabButtonClicked()
{
    // The local copy keeps the window alive during the call. Ordering it out hides it without
    // closing it.
    if (auto window = window_)
        window->orderOut();
}

// --- The phone-binding page ----------------------------------------------------------------------------------

void KLAudioInfoWindowController::initSubview()
{
    initTelBindView();
}

void KLAudioInfoWindowController::initTelBindView()
{
    // The link button is the last view made, so its presence marks the page as built and a second
    // call does nothing. Without the container there is no size to lay out in, and a later call
    // can still build the page.
    if (!viewContainer_ || showDialInNumberButton_)
        return;
    const ns::Rect bounds = viewContainer_->bounds();
    telBindView_->setFrame(bounds);
    // The sizes given to this view and to the button are provisional; updateTelBindView fits both
    // to their text and centres them.
    telBindingTextView_ = ns::make<ns::TextView>(ns::Rect(0, 0, std::ceil(bounds.size.width - 100), 54));
    telBindingTextView_->setIdentifier("telBindingText");
    telBindingTextView_->setDrawsBackground(false);
    telBindView_->addSubview(telBindingTextView_);
    showDialInNumberButton_ = ns::make<KLButton>(ns::Rect(0, 0, 120, 14));
    showDialInNumberButton_->setIdentifier("showDialInNumber");
    auto weak = ns::weakRef(this);
    showDialInNumberButton_->setActionHandler([weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onShowDailInNumBtnClick();
    });
    telBindView_->addSubview(showDialInNumberButton_);
}

void KLAudioInfoWindowController::updateTelBindView()
{
    // Refreshes the binding page and can be called early: until initTelBindView has made the
    // views, or while my own user is unknown, it does nothing.
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me || !telBindingTextView_ || !showDialInNumberButton_)
        return;
    const std::string code = ns::str::formatv("#%u#", me->GetAttendeeID());
    const std::string format = callInLocalized(kCallInBindText);
    const size_t at = format.find("%@");
    // Only the first mark is replaced. A translation without one is shown as it stands, and the
    // highlighting below is skipped, as there is no code to highlight.
    const std::string text = at == std::string::npos ? format : format.substr(0, at) + code + format.substr(at + 2);
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->minimumLineHeight = 27;
    paragraph->alignment = ns::TextAlignment::Center;
    auto shown = ns::AttributedString::create(
        text, ns::Dict{{ns::FontAttributeName, ns::Value(callInFont(kCallInBindFontName, 14))},
                       {ns::ForegroundColorAttributeName, ns::Value(ns::Color::fromRGB255(0x71, 0x71, 0x83))},
                       {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}});
    if (at != std::string::npos) {
        // The position found above counts bytes, while text ranges count UTF-16 units, so the part
        // before the mark is measured again; with a translation holding non-ASCII letters the two
        // differ. For the English text and ID 42 the range is {6, 4}.
        const ns::Range codeRange{ns::str::utf16Length(format.substr(0, at)), ns::str::utf16Length(code)};
        shown->addAttribute(ns::FontAttributeName, ns::Value(callInFont(kCallInBindFontName, 28)), codeRange);
        shown->addAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::fromRGB255(0x74, 0xC2, 0x78)),
                            codeRange);
    }
    telBindingTextView_->textStorage().setAttributedString(*shown);
    // The view has to be fitted to the new text before its size is read, or it would be centred by
    // its former size.
    telBindingTextView_->sizeToFit();
    const ns::Rect page = telBindView_->frame();
    const ns::Size size = telBindingTextView_->frame().size;
    // Centred across the page and set 20 points above the middle value in y, which leaves room for
    // the link at y 19: a page 300 high and a text 54 high give 123 + 20 = 143.
    telBindingTextView_->setFrameOrigin(ns::Point(std::ceil((page.size.width - size.width) / 2),
                                                  std::ceil((page.size.height - size.height) / 2) + 20));
    telBindingTextView_->setEditable(false);
    telBindingTextView_->setSelectable(false);
    telBindingTextView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin |
                                             ns::AutoresizingMask::MaxYMargin);

    const ns::Ref<ns::Color> linkColor = ns::Color::fromRGB255(0xAF, 0xAF, 0xC2);
    showDialInNumberButton_->setTitle(callInLocalized("Show Dial-in Number"));
    showDialInNumberButton_->setTitleColor(linkColor);
    showDialInNumberButton_->setFont(callInFont(kCallInBindFontName, 12));
    // Underlining needs an attributed title, which brings its own attributes, so the font and
    // colour set just above are repeated in it.
    showDialInNumberButton_->setAttributedTitle(ns::AttributedString::create(
        callInLocalized("Show Dial-in Number"),
        ns::Dict{{ns::FontAttributeName, ns::Value(callInFont(kCallInBindFontName, 12))},
                 {ns::ForegroundColorAttributeName, ns::Value(linkColor)},
                 {ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleSingle)}}));
    showDialInNumberButton_->sizeToFit();
    showDialInNumberButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                                                 ns::AutoresizingMask::MinYMargin);
    const ns::Size link = showDialInNumberButton_->frame().size;
    // Uses the width left by sizeToFit, so a longer translation stays centred: a link 121 wide on
    // a page of 560 starts at 219.5, rounded up to 220.
    showDialInNumberButton_->setFrameOrigin(ns::Point(std::ceil((page.size.width - link.width) / 2), 19));
}

void KLAudioInfoWindowController::onShowDailInNumBtnClick()
{
    selecteAudioTabWithTag(kTabDialIn);
}
