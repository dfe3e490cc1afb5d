// The invite window's Room System tab: a conference-room system joins the
// meeting by dialling in (the gateways, meeting number and H.323 password
// it needs), by a pairing code the room shows, or by being called out at
// its H.323 or SIP address; a room that joined after a call-out shows its
// name and offers the meeting's dial pad for it.
//
// Gateway entries, room addresses, room names and pairing codes come from
// the core or the user; each passes KLInviteCalloutInput's checks before
// it is shown, called or sent.
#include "home/KLInviteMgr.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/PTAppSinkNotifications.h"
#include "home/KLInviteCalloutInput.h"
#include "home/KLInviteCalloutTextField.h"
#include "home/KLInviteMoreButton.h"
#include "home/KLInvitePairingCodeTextField.h"
#include "home/KLRoomCalloutDevice.h"
#include "home/KXMeetingItemAdapter.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/ButtonCell.h"
#include "ns/CharacterSet.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Matrix.h"
#include "ns/Notification.h"
#include "ns/SegmentedControl.h"
#include "ns/String.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kH323Tag = 12;
constexpr int64_t kSIPTag = 13;
constexpr const char* kBullet = "\u2022     %@";
// Room call statuses.
constexpr int32_t kRoomCallAccepted = 0;
constexpr int32_t kRoomCallRinging = 1;
constexpr int32_t kRoomCallTimeOut = 2;
constexpr int32_t kRoomCallRefused = 5;
// Wider than this, the joined room's name gets a tool tip.
constexpr double kRoomNameToolTipWidth = 400;

// The address and device menus show this many rows and scroll the rest.
constexpr int kInviteMenuVisibleItems = 10;

// Pairing results and their texts; others: the failure with its code.
struct PairingResultRow {
    int32_t result;
    const char* text;
};
constexpr PairingResultRow kPairingResultRows[] = {
    {0, "Device connected."},
    {3001, "This meeting is not existed or has expired."},
    {3021, "Invalid pairing code"},
};
constexpr const char* kPairingFailedFormat = "Pair code failed. Error:%d";
constexpr const char* kInvalidAddressKey = "Enter a valid H.323 or SIP address.";

ns::Ref<ns::Color> rgb(int r, int g, int b)
{
    return ns::Color::srgb(r / 255.0, g / 255.0, b / 255.0);
}

ns::Ref<ns::TextField> addLabel(ns::View* page, const char* identifier, ns::Rect frame)
{
    auto label = ns::TextField::labelWithString({});
    label->setIdentifier(identifier);
    label->setFrame(frame);
    page->addSubview(label);
    return label;
}

void setText(ns::TextField* label, const std::string& text, bool bold = false)
{
    label->setStringValue(text);
    label->setFont(bold ? ns::Font::boldSystemFont(14) : ns::Font::systemFont(14));
    label->setTextColor(ns::Color::black());
}

// The gateway list as the core gives it; nothing when it has none.
std::optional<std::string> currentGateway()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (!util)
        return std::nullopt;
    std::string callIn, gateway, tollFree;
    int32_t phoneId = 0;
    int64_t accessCode = 0;
    if (!util->getTeleConfInfoWithCallinNo(callIn, gateway, phoneId, accessCode, tollFree) || gateway.empty())
        return std::nullopt;
    return gateway;
}

bool h323Enabled()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    return util && util->isH323Enabled();
}

// A device the core listed may be called only at addresses that pass the
// same checks as a typed one.
bool hasCallableAddress(const KLRoomCalloutDevice& device)
{
    const auto& ip = device.ip();
    const auto& e164 = device.e164num();
    if (!ip && !e164)
        return false;
    return (!ip || KLInviteCalloutInput::isValidRoomAddress(*ip)) &&
           (!e164 || KLInviteCalloutInput::isValidRoomAddress(*e164));
}

} // namespace

// --- Building -------------------------------------------------------------------------------

void KLInviteMgr::buildRoomSystemTab(ns::View* page)
{
    const double width = page->frame().size.width;
    const double height = page->frame().size.height;
    h323SegmentedControl_ = ns::SegmentedControl::segmentedControlWithLabels(
        {"", ""}, ns::SegmentSwitchTracking::SelectOne, [this](ns::Object*) { onSelectH323Tab(); });
    h323SegmentedControl_->setIdentifier("roomSystemSide");
    h323SegmentedControl_->setFrame(ns::Rect(0, height - 36, 240, 28));
    page->addSubview(h323SegmentedControl_);
    const ns::Rect sideFrame(0, 0, width, height - 44);
    h323DialInPage_ = ns::make<KLBaseView>(sideFrame);
    h323DialInPage_->setIdentifier("dialin");
    page->addSubview(h323DialInPage_);
    h323CalloutPage_ = ns::make<KLBaseView>(sideFrame);
    h323CalloutPage_->setIdentifier("callout");
    page->addSubview(h323CalloutPage_);
    buildDialInSide(h323DialInPage_.get());
    buildCalloutSide(h323CalloutPage_.get());
}

void KLInviteMgr::buildDialInSide(ns::View* side)
{
    h323DialInLabel_ = addLabel(side, "dialInHeading", ns::Rect(40, 250, 540, 20));
    h323DialInDailIn_ = addLabel(side, "dialInDial", ns::Rect(60, 215, 60, 18));
    h323DailInIP_ = addLabel(side, "dialInAddress", ns::Rect(140, 215, 100, 18));
    h323MoreButton_ = ns::make<KLInviteMoreButton>(ns::Rect(257, 214, 20, 20));
    h323MoreButton_->setIdentifier("dialInAddresses");
    h323MoreButton_->setActionHandler([this](ns::Object*) { onH323DialInMoreButtonClicked(); });
    side->addSubview(h323MoreButton_);
    h323DialInMeeting_ = addLabel(side, "dialInMeetingLabel", ns::Rect(40, 187, 80, 18));
    h323DialInMeetingID_ = addLabel(side, "dialInMeetingID", ns::Rect(140, 187, 100, 18));
    h323DialInPassword_ = addLabel(side, "dialInPasswordLabel", ns::Rect(40, 159, 80, 18));
    h323DialInPasswordID_ = addLabel(side, "dialInPassword", ns::Rect(140, 159, 100, 18));
    h323EnterPairingCodeTextField_ = addLabel(side, "pairingPrompt", ns::Rect(40, 94, 540, 20));
    for (size_t index = 0; index < h323PairingCodeFields_.size(); ++index) {
        auto field = ns::make<KLInvitePairingCodeTextField>(ns::Rect(134 + 60.0 * index, 34, 40, 40));
        field->setIdentifier(ns::str::formatv("pairingCode%d", static_cast<int>(index + 1)));
        field->setTag(static_cast<int64_t>(index));
        field->setAlignment(ns::TextAlignment::Center);
        field->setDelegate(this);
        if (KLInvitePairingCodeTextFieldCell* cell = field->pairingCell())
            cell->setTxDelegate(this);
        side->addSubview(field);
        h323PairingCodeFields_[index] = std::move(field);
    }
    for (size_t index = 0; index + 1 < h323PairingCodeFields_.size(); ++index)
        h323PairingCodeFields_[index]->setNextKeyView(h323PairingCodeFields_[index + 1].get());
    h323ConnectButton_ = ns::make<KLButton>(ns::Rect(440, 38, 100, 32));
    h323ConnectButton_->setIdentifier("pairingConnect");
    h323ConnectButton_->setActionHandler([this](ns::Object*) { onH323ConnectButtonClicked(); });
    side->addSubview(h323ConnectButton_);
    h323PairingResultField_ = addLabel(side, "pairingResult", ns::Rect(40, 6, 540, 18));
    h323PairingResultField_->setAlignment(ns::TextAlignment::Center);
}

void KLInviteMgr::buildCalloutSide(ns::View* side)
{
    h323CalloutLabel_ = addLabel(side, "calloutHeading", ns::Rect(40, 250, 540, 20));
    h323CalloutTextField_ = ns::make<KLInviteCalloutTextField>(ns::Rect(110, 200, 400, 30));
    h323CalloutTextField_->setIdentifier("roomAddress");
    h323CalloutTextField_->setDelegate(this);
    side->addSubview(h323CalloutTextField_);
    h323CalloutSelect_ = ns::make<KLInviteCalloutMoreButton>(ns::Rect(484, 203, 24, 24));
    h323CalloutSelect_->setIdentifier("roomDevices");
    h323CalloutSelect_->setActionHandler([this](ns::Object*) { onH323CalloutSelectButtonClick(); });
    side->addSubview(h323CalloutSelect_);
    h323CalloutTypeMatrix_ = ns::make<ns::Matrix>(ns::Rect(110, 160, 240, 22), ns::MatrixMode::Radio);
    h323CalloutTypeMatrix_->setIdentifier("roomAddressType");
    h323CalloutTypeMatrix_->renewRows(1, 2);
    h323CalloutTypeMatrix_->setCellSize(ns::Size(120, 22));
    const std::pair<int64_t, const char*> types[] = {{kH323Tag, "H.323"}, {kSIPTag, "SIP"}};
    for (size_t column = 0; column < 2; ++column) {
        auto cell = ns::make<ns::ButtonCell>(types[column].second);
        cell->setButtonType(ns::ButtonType::Radio);
        cell->setTag(types[column].first);
        h323CalloutTypeMatrix_->putCell(cell, 0, column);
    }
    h323CalloutTypeMatrix_->setActionHandler([this](ns::Object*) { onH323CalloutTypeMatrixClicked(); });
    side->addSubview(h323CalloutTypeMatrix_);
    h323CalloutButton_ = ns::make<KLButton>(ns::Rect(260, 110, 100, 32));
    h323CalloutButton_->setIdentifier("roomCall");
    h323CalloutButton_->setActionHandler([this](ns::Object*) { onH323CalloutButtonClicked(); });
    side->addSubview(h323CalloutButton_);
    h323CalloutStatusView_ = ns::make<KLBaseView>(ns::Rect(40, 56, 540, 30));
    h323CalloutStatusView_->setIdentifier("roomStatusLine");
    side->addSubview(h323CalloutStatusView_);
    h323CalloutStatusTextField_ = addLabel(h323CalloutStatusView_.get(), "roomStatus", ns::Rect(8, 6, 524, 18));
    h323CalloutStatusTextField_->setAlignment(ns::TextAlignment::Center);
    inviteDialInNameField_ = ns::TextField::wrappingLabelWithString({});
    inviteDialInNameField_->setIdentifier("roomName");
    inviteDialInNameField_->setFrame(ns::Rect(60, 150, 500, 70));
    side->addSubview(inviteDialInNameField_);
    inviteOpenDialInButton_ = ns::make<KLButton>(ns::Rect(154, 80, 146, 32));
    inviteOpenDialInButton_->setIdentifier("roomKeypad");
    inviteOpenDialInButton_->setActionHandler([this](ns::Object*) { onH323OpenDialInPadButtonClicked(); });
    side->addSubview(inviteOpenDialInButton_);
    inviteCalloutDoneButton_ = ns::make<KLButton>(ns::Rect(320, 80, 146, 32));
    inviteCalloutDoneButton_->setIdentifier("roomDone");
    inviteCalloutDoneButton_->setActionHandler([this](ns::Object*) { onH323CalloutDoneButtonClicked(); });
    side->addSubview(inviteCalloutDoneButton_);
}

void KLInviteMgr::initRoomSystemStrings()
{
    h323DialInLabel_->setStringValue(
        ns::str::formatv(kBullet, KXBundleHelper::localizedString("Dial In from a H.323/SIP Room System")));
    h323CalloutLabel_->setStringValue(KXBundleHelper::localizedString("Call a H.323/SIP Room System"));
    h323ConnectButton_->setTitle(KXBundleHelper::localizedString("Invite"));
    h323CalloutButton_->setTitle(KXBundleHelper::localizedString("Call"));
    inviteOpenDialInButton_->setTitle(KXBundleHelper::localizedString("LN_H323_Show_Keypad_57206"));
    inviteCalloutDoneButton_->setTitle(KXBundleHelper::localizedString("LN_Dtmf_Done_57206"));
    h323MoreButton_->setAccessibilityLabel(KXBundleHelper::localizedString("LN_Dial_In_List_Collapsed_67196"));
    h323MoreButton_->setAccessibilityRoleDescription(KXBundleHelper::localizedString("LN_Dial_In_Menu_Item_67196"));
    h323CalloutStatusTextField_->setTextColor(rgb(152, 124, 49));
    h323CalloutStatusView_->setBackgroundColor(rgb(252, 243, 219));
    h323CalloutStatusView_->setHidden(true);
    h323ConnectButton_->setEnabled(false);
    for (const auto& field : h323PairingCodeFields_)
        field->setActiveBorderColor(ns::Color::srgb(45 / 255.0, 140 / 255.0, 1.0, 0.5));
    h323CalloutTypeMatrix_->selectCellWithTag(kH323Tag);
    setCalloutPlaceHolderStringWithTag(kH323Tag);
    h323CalloutButton_->setEnabled(false);
}

void KLInviteMgr::setupH323TabView()
{
    if (!h323SegmentedControl_)
        return;
    h323SegmentedControl_->setLabel(KXBundleHelper::localizedString("Dial In"), 0);
    h323SegmentedControl_->setLabel(KXBundleHelper::localizedString("Call Out"), 1);
    h323SegmentedControl_->sizeToFit();
    if (ns::View* page = h323SegmentedControl_->superview()) {
        ns::Rect frame = h323SegmentedControl_->frame();
        frame.origin.x = std::floor((page->frame().size.width - frame.size.width) / 2);
        h323SegmentedControl_->setFrame(frame);
    }
    if (h323SegmentedControl_->selectedSegment() < 0)
        h323SegmentedControl_->setSelectedSegment(0);
    onSelectH323Tab();
    updateH323CalloutItems(false);
}

void KLInviteMgr::onSelectH323Tab()
{
    const bool callout = h323SegmentedControl_->selectedSegment() == 1;
    h323DialInPage_->setHidden(callout);
    h323CalloutPage_->setHidden(!callout);
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    if (!(meetings && meetings->isCallingRoomDevice()))
        h323CalloutStatusView_->setHidden(true);
}

// --- Dial In --------------------------------------------------------------------------------

ns::Dict KLInviteMgr::getFormateH323DiallinStringsWithInfo(const std::optional<std::string>& gateway)
{
    ns::Dict strings;
    strings["dailString"] = ns::Value(ns::str::formatv("%@: ", KXBundleHelper::localizedString("Dial")));
    ns::Array addresses;
    std::string ips;
    if (gateway) {
        for (const std::string& entry : KLInviteCalloutInput::splitGatewayList(gateway)) {
            addresses.push_back(ns::Value(entry));
            if (!entry.empty())
                ips += entry + "\n";
        }
        strings["ipAddressArray"] = ns::Value(std::move(addresses));
    }
    strings["ipsString"] = ns::Value(ns::str::trim(ips, ns::CharacterSet::newline()));
    strings["meetingString"] = ns::Value(KXBundleHelper::localizedString("Enter Meeting ID: "));
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    strings["meetingIdString"] =
        ns::Value(KLInviteCalloutInput::formateMeeingNumberWithOriginNumber(util ? util->getActiveMeetingId() : 0));
    // The password is shown for the room's remote; only plain text is.
    if (auto password = KLInviteCalloutInput::displayableName(util ? util->getH323Password() : std::nullopt)) {
        strings["passwordString"] = ns::Value(KXBundleHelper::localizedString("Enter Meeting Password: "));
        strings["passwordIdString"] = ns::Value(*password);
    }
    return strings;
}

void KLInviteMgr::updateH323InfoTabView()
{
    if (!klTabView_)
        return;
    const std::optional<std::string> gateway = currentGateway();
    if (!h323Enabled() && !gateway) {
        klTabView_->removeNewTabViewItem(h323TabViewItem_.get());
        return;
    }
    klTabView_->insertNewTabViewItem(h323TabViewItem_, klTabView_->indexOfItem(emailTabViewItem_.get()));
    const ns::Dict strings = getFormateH323DiallinStringsWithInfo(gateway);
    const auto text = [&strings](const char* key) {
        auto found = strings.find(key);
        return found == strings.end() ? std::string() : found->second.toString();
    };
    h323IpAddressArray_.clear();
    if (auto found = strings.find("ipAddressArray"); found != strings.end()) {
        for (const ns::Value& entry : found->second.arrayValue())
            h323IpAddressArray_.push_back(entry.toString());
    }
    if (!text("dailString").empty()) {
        setText(h323DialInDailIn_.get(), text("dailString"));
        h323DialInDailIn_->sizeToFit();
    }
    const ns::Rect dial = h323DialInDailIn_->frame();
    const std::string ips = text("ipsString");
    if (!ips.empty())
        showDialInAddress(ips.substr(0, ips.find('\n')));
    setText(h323DialInMeeting_.get(), text("meetingString"));
    h323DialInMeeting_->sizeToFit();
    ns::Rect meeting = h323DialInMeeting_->frame();
    meeting.origin = ns::Point(ns::maxX(dial) - meeting.size.width, dial.origin.y - 10 - meeting.size.height);
    h323DialInMeeting_->setFrame(meeting);
    setText(h323DialInMeetingID_.get(), text("meetingIdString"));
    h323DialInMeetingID_->sizeToFit();
    h323DialInMeetingID_->setFrameOrigin(ns::Point(ns::maxX(dial) + 20, meeting.origin.y));
    const bool password = !text("passwordIdString").empty();
    double lineY = meeting.origin.y;
    if (password) {
        setText(h323DialInPassword_.get(), text("passwordString"));
        h323DialInPassword_->sizeToFit();
        ns::Rect label = h323DialInPassword_->frame();
        label.origin = ns::Point(ns::maxX(meeting) - label.size.width, meeting.origin.y - 10 - label.size.height);
        h323DialInPassword_->setFrame(label);
        setText(h323DialInPasswordID_.get(), text("passwordIdString"));
        h323DialInPasswordID_->sizeToFit();
        h323DialInPasswordID_->setFrameOrigin(ns::Point(ns::maxX(label) + 20, label.origin.y));
        lineY = label.origin.y;
    }
    h323DialInPassword_->setHidden(!password);
    h323DialInPasswordID_->setHidden(!password);
    if (gateway) {
        h323EnterPairingCodeTextField_->setStringValue(
            ns::str::formatv(kBullet, KXBundleHelper::localizedString("Or Enter the pairing code below")));
        h323EnterPairingCodeTextField_->setFrameOrigin(
            ns::Point(h323EnterPairingCodeTextField_->frame().origin.x, lineY - 65));
        for (const auto& field : h323PairingCodeFields_)
            field->setFrameOrigin(ns::Point(field->frame().origin.x, lineY - 125));
        h323ConnectButton_->setFrameOrigin(ns::Point(h323ConnectButton_->frame().origin.x, lineY - 125));
    } else {
        h323EnterPairingCodeTextField_->setStringValue(
            ns::str::formatv(kBullet, KXBundleHelper::localizedString("Enter the pairing code below")));
    }
    for (ns::View* view : {static_cast<ns::View*>(h323DialInMeeting_.get()),
                           static_cast<ns::View*>(h323DialInMeetingID_.get()),
                           static_cast<ns::View*>(h323MoreButton_.get())})
        view->setHidden(!gateway);
    h323DailInIP_->setHidden(!gateway);

    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    h323CalloutDeviceArray_ = meetings ? meetings->getRoomDevicesForCurrentMeeting()
                                       : std::vector<ns::Ref<KLRoomCalloutDevice>>{};
    h323CalloutSelect_->setHidden(h323CalloutDeviceArray_.empty());
    h323CalloutTextField_->setPaddingX(h323CalloutDeviceArray_.empty() ? 0 : 28);
}

void KLInviteMgr::showDialInAddress(const std::string& address)
{
    const ns::Rect dial = h323DialInDailIn_->frame();
    setText(h323DailInIP_.get(), address, true);
    h323DailInIP_->sizeToFit();
    h323DailInIP_->setFrameOrigin(ns::Point(ns::maxX(dial) + 20, dial.origin.y));
    const ns::Rect shown = h323DailInIP_->frame();
    h323MoreButton_->setFrameOrigin(ns::Point(ns::maxX(shown) + 17, shown.origin.y));
}

void KLInviteMgr::onH323DialInMoreButtonClicked()
{
    auto protect = ns::protect(this);
    if (h323MoreMenu_ && h323MoreMenu_->isShown()) {
        h323MoreButton_->setSelected(false);
        closeH323MoreMenu();
        return;
    }
    showMoreMenu();
    h323MoreButton_->setSelected(h323MoreMenu_ && h323MoreMenu_->isShown());
}

void KLInviteMgr::showMoreMenu()
{
    if (!h323MoreMenu_) {
        h323MoreMenu_ = ns::make<KLCMenu>();
        h323MoreMenu_->setMaxVisibleItemCount(kInviteMenuVisibleItems);
    }
    std::vector<ns::Ref<KLCMenuItem>> items;
    if (h323Enabled() || currentGateway()) {
        for (const std::string& address : h323IpAddressArray_) {
            auto item = ns::make<KLCMenuItem>(address);
            item->setHoverColor(rgb(14, 113, 255));
            item->setTarget(this);
            item->setAction([this](KLCMenuItem* sender) { onMoreButtonItemClicked(sender); });
            items.push_back(std::move(item));
        }
    }
    if (!items.empty()) {
        h323MoreMenu_->setItems(std::move(items));
        h323MoreMenu_->popupMenuForView(h323MoreButton_.get());
        if (ns::Window* menuWindow = h323MoreMenu_->window(); menuWindow && window())
            menuWindow->setLevel(window()->level() + 1);
    }
    h323MoreButton_->setAccessibilityLabel(KXBundleHelper::localizedString("LN_Dial_In_List_Expanded_67196"));
}

void KLInviteMgr::onMoreButtonItemClicked(KLCMenuItem* item)
{
    if (!item)
        return;
    h323MoreButton_->setSelected(false);
    showDialInAddress(item->title());
    closeH323MoreMenu();
}

void KLInviteMgr::closeH323MoreMenu()
{
    if (h323MoreMenu_)
        h323MoreMenu_->cancelMenu();
    if (h323MoreButton_)
        h323MoreButton_->setAccessibilityLabel(KXBundleHelper::localizedString("LN_Dial_In_List_Collapsed_67196"));
}

void KLInviteMgr::closeMenu()
{
    const auto closeFor = [](ns::View* button, const ns::Ref<KLCMenu>& menu) {
        // A click on the button itself is left to the button, which toggles.
        ns::Window* host = button ? button->window() : nullptr;
        if (host) {
            const ns::Rect onScreen = host->convertRectToScreen(button->convertRectToView(button->bounds(), nullptr));
            if (ns::pointInRect(ns::Event::mouseLocation(), onScreen))
                return;
        }
        menu->cancelMenu();
    };
    if (h323CalloutMenu_ && h323CalloutMenu_->isShown()) {
        h323CalloutSelect_->setSelected(false);
        h323CalloutSelect_->setNeedsDisplay(true);
        closeFor(h323CalloutSelect_.get(), h323CalloutMenu_);
    } else if (h323MoreMenu_ && h323MoreMenu_->isShown()) {
        h323MoreButton_->setSelected(false);
        h323MoreButton_->setNeedsDisplay(true);
        closeFor(h323MoreButton_.get(), h323MoreMenu_);
        h323MoreButton_->setAccessibilityLabel(KXBundleHelper::localizedString("LN_Dial_In_List_Collapsed_67196"));
    }
}

// --- Pairing code ---------------------------------------------------------------------------

std::string KLInviteMgr::getPairingCode() const
{
    std::string code;
    for (const auto& field : h323PairingCodeFields_) {
        if (field)
            code += field->stringValue();
    }
    return code;
}

void KLInviteMgr::pairingFieldDidChange(KLInvitePairingCodeTextField* field)
{
    auto protect = ns::protect(this);
    // One letter or digit a field: more is cut, anything else refused.
    const std::string text = field->stringValue();
    const std::string kept = KLInviteCalloutInput::pairingCharacter(text);
    if (kept != text)
        field->setStringValue(kept);
    if (!kept.empty()) {
        const auto at = std::find_if(h323PairingCodeFields_.begin(), h323PairingCodeFields_.end(),
                                     [field](const auto& candidate) { return candidate.get() == field; });
        if (at != h323PairingCodeFields_.end() && at + 1 != h323PairingCodeFields_.end() && window())
            window()->makeFirstResponder(at[1].get());
    }
    h323ConnectButton_->setEnabled(KLInviteCalloutInput::isValidPairingCode(getPairingCode()));
}

void KLInviteMgr::onH323ConnectButtonClicked()
{
    const std::string code = getPairingCode();
    if (code.empty())
        return;
    // Only a whole code of letters and digits goes to the core.
    if (!KLInviteCalloutInput::isValidPairingCode(code)) {
        h323ConnectButton_->setEnabled(false);
        return;
    }
    h323ConnectButton_->setEnabled(false);
    h323PairingResultField_->setStringValue({});
    if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        app->sendPairingCode(code);
}

void KLInviteMgr::pairCodeStatusChanged(const ns::Notification&)
{
    if (!h323ConnectButton_)
        return;
    h323ConnectButton_->setEnabled(!h323DialInMeetingID_->stringValue().empty());
}

void KLInviteMgr::pairingResult(const ns::Notification& notification)
{
    if (!h323PairingResultField_)
        return;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    const int64_t active = util ? util->getActiveMeetingId() : 0;
    // A result for another meeting is not this window's.
    if (active == 0 || notification[kPairingMeetingIDKey].toInt64() != active)
        return;
    const int32_t result = notification[kPairingResultKey].toInt32();
    std::string text = ns::str::formatv(KXBundleHelper::localizedString(kPairingFailedFormat), result);
    for (const PairingResultRow& row : kPairingResultRows) {
        if (row.result == result)
            text = KXBundleHelper::localizedString(row.text);
    }
    h323PairingResultField_->setStringValue(text);
    h323ConnectButton_->setEnabled(KLInviteCalloutInput::isValidPairingCode(getPairingCode()));
}

ns::Rect KLInviteMgr::cellAccessibilityAdjustedFrameInScreenCoordinate(ns::TextFieldCell* cell, ns::Rect)
{
    ns::Window* invite = window();
    ns::Control* control = cell ? dynamic_cast<ns::Control*>(cell->controlView()) : nullptr;
    const ns::Rect frame = invite ? invite->frame() : ns::Rect();
    const double tag = control ? static_cast<double>(control->tag()) : 0;
    return ns::Rect(frame.origin.x + 134 + 60 * tag, frame.origin.y + 108, 10, 10);
}

// --- Call Out: devices and completion -------------------------------------------------------

void KLInviteMgr::onH323CalloutTypeMatrixClicked()
{
    setCalloutPlaceHolderStringWithTag(h323CalloutTypeMatrix_->selectedColumn() == 0 ? kH323Tag : kSIPTag);
    if (window())
        window()->makeFirstResponder(h323CalloutTextField_.get());
}

void KLInviteMgr::setCalloutPlaceHolderStringWithTag(int64_t tag)
{
    std::string text;
    if (tag == kH323Tag)
        text = KXBundleHelper::localizedString("IP address or E.164 number");
    else if (tag == kSIPTag)
        text = KXBundleHelper::localizedString("IP address or URI");
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Center;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(13));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(0x747487));
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(style);
    h323CalloutTextField_->setPlaceholderAttributedString(ns::AttributedString::create(text, attributes));
}

void KLInviteMgr::selectTypeOfDevice(const KLRoomCalloutDevice& device)
{
    const int64_t tag = device.type() == 1 ? kH323Tag : kSIPTag;
    h323CalloutTypeMatrix_->selectCellWithTag(tag);
    setCalloutPlaceHolderStringWithTag(tag);
}

std::vector<size_t> KLInviteMgr::listedDevices() const
{
    std::vector<size_t> listed;
    for (size_t index = 0; index < h323CalloutDeviceArray_.size(); ++index) {
        const auto name = KLInviteCalloutInput::displayableName(h323CalloutDeviceArray_[index]->name());
        if (name && !name->empty())
            listed.push_back(index);
    }
    return listed;
}

void KLInviteMgr::onH323CalloutSelectButtonClick()
{
    auto protect = ns::protect(this);
    if (h323CalloutMenu_ && h323CalloutMenu_->isShown()) {
        h323CalloutSelect_->setSelected(false);
        closeH323CalloutMenu();
        return;
    }
    showH323CalloutMenu();
    h323CalloutSelect_->setSelected(h323CalloutMenu_ && h323CalloutMenu_->isShown());
}

void KLInviteMgr::showH323CalloutMenu()
{
    const std::vector<size_t> listed = listedDevices();
    if (listed.empty())
        return;
    if (!h323CalloutMenu_) {
        h323CalloutMenu_ = ns::make<KLCMenu>();
        h323CalloutMenu_->setMaxVisibleItemCount(kInviteMenuVisibleItems);
    }
    std::vector<ns::Ref<KLCMenuItem>> items;
    for (size_t row = 0; row < listed.size(); ++row) {
        auto item = ns::make<KLCMenuItem>(*h323CalloutDeviceArray_[listed[row]]->name());
        item->setHoverColor(rgb(14, 113, 255));
        item->setRepresentedObject(ns::Value(static_cast<int64_t>(listed[row])));
        item->setTarget(this);
        item->setAction([this](KLCMenuItem* sender) { onH323CalloutItemClicked(sender); });
        items.push_back(std::move(item));
    }
    h323CalloutMenu_->setItems(std::move(items));
    h323CalloutMenu_->popupMenuForView(h323CalloutTextField_.get());
    if (ns::Window* menuWindow = h323CalloutMenu_->window(); menuWindow && window())
        menuWindow->setLevel(window()->level() + 1);
}

void KLInviteMgr::closeH323CalloutMenu()
{
    if (h323CalloutMenu_)
        h323CalloutMenu_->cancelMenu();
    if (h323CalloutSelect_)
        h323CalloutSelect_->setSelected(false);
}

void KLInviteMgr::chooseDevice(std::optional<size_t> index, bool writeName)
{
    const KLRoomCalloutDevice* device =
        index && *index < h323CalloutDeviceArray_.size() ? h323CalloutDeviceArray_[*index].get() : nullptr;
    if (writeName) {
        const auto name = device ? KLInviteCalloutInput::displayableName(device->name()) : std::nullopt;
        h323CalloutTextField_->setStringValue(name.value_or(""));
    }
    if (device)
        selectTypeOfDevice(*device);
    const bool filled = !h323CalloutTextField_->stringValue().empty();
    if (filled) {
        h323CalloutButton_->setEnabled(true);
        h323CalloutTypeMatrix_->setEnabled(false);
    } else if (writeName) {
        h323CalloutTypeMatrix_->selectCellWithTag(kH323Tag);
        setCalloutPlaceHolderStringWithTag(kH323Tag);
        h323CalloutButton_->setEnabled(false);
        h323CalloutTypeMatrix_->setEnabled(true);
    }
}

void KLInviteMgr::onH323CalloutItemClicked(KLCMenuItem* item)
{
    if (!item)
        return;
    h323CalloutSelect_->setSelected(false);
    chooseDevice(static_cast<size_t>(item->representedObject().toInt64()), true);
}

void KLInviteMgr::changeRow(const ns::Notification& notification)
{
    // Only the device menu's own rows move this window's choice.
    auto* table = notification.objectAs<ns::TableView>();
    if (!table || !h323CalloutMenu_ || !h323CalloutMenu_->isShown() ||
        table->window() != static_cast<ns::Window*>(h323CalloutMenu_->window()))
        return;
    const std::vector<size_t> listed = listedDevices();
    const int64_t row = table->selectedRow();
    chooseDevice(row >= 0 && size_t(row) < listed.size() ? std::optional<size_t>(listed[size_t(row)]) : std::nullopt,
                 true);
}

void KLInviteMgr::roomAddressDidChange()
{
    auto protect = ns::protect(this);
    const std::string text = h323CalloutTextField_->stringValue();
    if (text.empty()) {
        h323CalloutButton_->setEnabled(false);
        h323CalloutTypeMatrix_->setEnabled(true);
        return;
    }
    h323CalloutButton_->setEnabled(true);
    const std::vector<size_t> listed = listedDevices();
    std::vector<std::string> names;
    for (size_t index : listed)
        names.push_back(*h323CalloutDeviceArray_[index]->name());
    if (h323CalloutTextField_->isAutoFill()) {
        for (size_t row = 0; row < names.size(); ++row) {
            if (names[row] == text) {
                selectTypeOfDevice(*h323CalloutDeviceArray_[listed[row]]);
                h323CalloutTypeMatrix_->setEnabled(false);
                return;
            }
        }
        h323CalloutTypeMatrix_->setEnabled(true);
        return;
    }
    const std::optional<size_t> match = KLInviteCalloutInput::completionIndex(names, text);
    if (!match) {
        h323CalloutTypeMatrix_->setEnabled(true);
        return;
    }
    const std::string& name = names[*match];
    const size_t typed = ns::str::utf16Length(text);
    const size_t full = ns::str::utf16Length(name);
    h323CalloutTextField_->setStringValue(name);
    if (ns::TextView* editor = h323CalloutTextField_->currentEditor())
        editor->setSelectedRange(ns::Range{std::min(typed, full), full > typed ? full - typed : 0});
    selectTypeOfDevice(*h323CalloutDeviceArray_[listed[*match]]);
    h323CalloutTypeMatrix_->setEnabled(false);
}

void KLInviteMgr::roomSystemTextDidChange(ns::Object* sender)
{
    if (h323CalloutTextField_ && sender == h323CalloutTextField_.get()) {
        roomAddressDidChange();
        return;
    }
    if (auto* field = dynamic_cast<KLInvitePairingCodeTextField*>(sender))
        pairingFieldDidChange(field);
}

bool KLInviteMgr::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                                     const std::string& selector)
{
    auto* field = dynamic_cast<KLInviteCalloutTextField*>(control);
    if (selector != "deleteBackward:" || !field || !textView)
        return false;
    auto protect = ns::protect(this);
    // Deleting never completes again.
    field->setIsAutoFill(true);
    textView->deleteBackward();
    field->setIsAutoFill(false);
    return true;
}

KLRoomCalloutDevice* KLInviteMgr::getRoomCallDeviceByString(const std::optional<std::string>& text) const
{
    if (!text)
        return nullptr;
    for (const auto& device : h323CalloutDeviceArray_) {
        if (device->name() && *device->name() == *text)
            return device.get();
    }
    return nullptr;
}

// --- Call Out: calling ----------------------------------------------------------------------

void KLInviteMgr::setRoomEntryEnabled(bool enabled)
{
    h323CalloutTextField_->setEnabled(enabled);
    h323CalloutSelect_->setEnabled(enabled);
    h323CalloutTypeMatrix_->setEnabled(enabled);
}

void KLInviteMgr::onH323CalloutButtonClicked()
{
    auto protect = ns::protect(this);
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    if (meetings && meetings->isCallingRoomDevice()) {
        meetings->cancelCallRoomDevice();
        setRoomEntryEnabled(true);
        h323CalloutButton_->setTitle(KXBundleHelper::localizedString("Call"));
        h323CalloutStatusView_->setHidden(true);
        return;
    }
    const std::string text = h323CalloutTextField_->stringValue();
    ns::Ref<KLRoomCalloutDevice> device;
    if (KLRoomCalloutDevice* known = getRoomCallDeviceByString(text))
        device = ns::refOf(known);
    bool callable = device ? hasCallableAddress(*device) : KLInviteCalloutInput::isValidRoomAddress(text);
    if (!device && callable) {
        device = ns::make<KLRoomCalloutDevice>();
        device->setType(h323CalloutTypeMatrix_->selectedTag() == kH323Tag ? 1 : 2);
        device->setIp(text);
        device->setEncrypt(2);
    }
    if (!callable) {
        // Nothing malformed reaches the core; the user learns why.
        h323CalloutStatusTextField_->setStringValue(KXBundleHelper::localizedString(kInvalidAddressKey));
        h323CalloutStatusView_->setHidden(false);
        return;
    }
    if (!meetings || !meetings->callRoomDevice(device.get())) {
        updateH323CalloutStatus(kRoomCallRefused);
        return;
    }
    setRoomEntryEnabled(false);
    h323CalloutButton_->setTitle(KXBundleHelper::localizedString("Cancel"));
    h323CalloutStatusTextField_->setStringValue(KXBundleHelper::localizedString("Calling..."));
    h323CalloutStatusView_->setHidden(false);
}

void KLInviteMgr::updateH323CalloutStatus(int32_t status)
{
    if (!h323CalloutStatusTextField_)
        return;
    const char* key = "Failed to Call";
    if (status == kRoomCallAccepted)
        key = "Call accepted";
    else if (status == kRoomCallRinging)
        key = "Ringing...";
    else if (status == kRoomCallTimeOut)
        key = "Time out";
    h323CalloutStatusTextField_->setStringValue(KXBundleHelper::localizedString(key));
    h323CalloutStatusView_->setHidden(false);
    const bool ringing = status == kRoomCallRinging;
    setRoomEntryEnabled(!ringing);
    if (ringing)
        closeH323CalloutMenu();
    h323CalloutButton_->setTitle(KXBundleHelper::localizedString(ringing ? "Cancel" : "Call"));
}

void KLInviteMgr::resetH323CalloutStatus()
{
    if (!h323CalloutTextField_)
        return;
    h323CalloutTextField_->setStringValue({});
    setRoomEntryEnabled(true);
    h323CalloutButton_->setTitle(KXBundleHelper::localizedString("Call"));
    h323CalloutStatusView_->setHidden(true);
}

// --- Connected room -------------------------------------------------------------------------

void KLInviteMgr::h323CalloutNodeIdChanged(const ns::Notification& notification)
{
    if (!KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        return;
    const int32_t userId = notification[kParam_H323CaloutUserId].toInt32();
    const std::string name = notification[kParam_H323CaloutUserName].toString();
    if (userId == 0 || name.empty())
        return;
    h323userId_ = userId;
    dialNameChanged(name);
}

void KLInviteMgr::dialNameChanged(const std::string& name)
{
    // The name is the core's: shown only when it is plain text.
    const auto shown = KLInviteCalloutInput::displayableName(name);
    if (!shown || shown->empty() || !isWindowLoaded() || !window()->isVisible() || !meetingID_)
        return;
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    ns::Ref<KXMeetingItemAdapter> item = meetings ? meetings->getMeetingItemByID(*meetingID_) : nullptr;
    if (!item || item->isWebinarMeeting())
        return;
    updateH323CalloutItems(true);
    auto centred = ns::ParagraphStyle::defaultStyle();
    centred->alignment = ns::TextAlignment::Center;
    centred->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    ns::Dict nameAttributes;
    nameAttributes[ns::FontAttributeName] = ns::Value(ns::Font::boldSystemFont(22));
    nameAttributes[ns::ForegroundColorAttributeName] = ns::Value(rgb(114, 114, 135));
    nameAttributes[ns::ParagraphStyleAttributeName] = ns::Value(centred);
    ns::Dict connectedAttributes;
    connectedAttributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(14));
    connectedAttributes[ns::ForegroundColorAttributeName] = ns::Value(rgb(44, 134, 78));
    connectedAttributes[ns::ParagraphStyleAttributeName] = ns::Value(centred);
    const std::string connected = KXBundleHelper::localizedString("LN_Dtmf_Connected_57206");
    auto nameText = ns::AttributedString::create(*shown + "\n", nameAttributes);
    auto connectedText = ns::AttributedString::create(connected, connectedAttributes);
    const bool wide = nameText->size().width > kRoomNameToolTipWidth ||
                      connectedText->size().width > kRoomNameToolTipWidth;
    auto whole = nameText->copy();
    whole->append(*connectedText);
    inviteDialInNameField_->setAttributedStringValue(whole);
    inviteDialInNameField_->setToolTip(wide ? ns::str::formatv("%@%@", *shown, connected) : std::string());
}

void KLInviteMgr::updateH323CalloutItems(bool connected)
{
    if (!h323CalloutButton_)
        return;
    h323CalloutButton_->setHidden(connected);
    h323CalloutTextField_->setHidden(connected);
    h323CalloutTypeMatrix_->setHidden(connected);
    h323CalloutSelect_->setHidden(connected || h323CalloutDeviceArray_.empty());
    inviteDialInNameField_->setHidden(!connected);
    inviteOpenDialInButton_->setHidden(!connected);
    inviteCalloutDoneButton_->setHidden(!connected);
}

void KLInviteMgr::onH323OpenDialInPadButtonClicked()
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (!app || h323userId_ == 0)
        return;
    app->openDialPadWithUserId(ns::str::formatv("%d", h323userId_));
    close();
}

void KLInviteMgr::onH323CalloutDoneButtonClicked()
{
    close();
}

// --- Opening on the call-out ----------------------------------------------------------------

void KLInviteMgr::switchToCalloutTab()
{
    auto protect = ns::protect(this);
    if (!h323Enabled() && !currentGateway())
        return;
    showHangoutWindow();
    if (klTabView_ && klTabView_->containsItem(h323TabViewItem_.get()))
        klTabView_->selectTabViewItem(h323TabViewItem_.get());
    h323SegmentedControl_->setSelectedSegment(1);
    onSelectH323Tab();
    h323CalloutTypeMatrix_->selectCellWithTag(kSIPTag);
    setCalloutPlaceHolderStringWithTag(kSIPTag);
    if (window())
        window()->makeFirstResponder(h323CalloutTextField_.get());
}
