/*
 * Turns four conference notifications into short pop-up tips. initMessages subscribes, each
 * handler builds a localized text, and KXConfHelper is asked to show it with an icon kind. Three
 * handlers go through requestPoppingUpConfTipName, while the hidden video tip calls
 * poppingUpConfTipName directly. Invitations take the longest path: their XML is reduced to a list
 * of invitees, which then becomes one sentence.
 */
#include "alerts/KXConfTipNotifications.h"

#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfInfoViewController.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Xml.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

constexpr const char* kTipCameraErrorTitle = "Can't start video";
constexpr const char* kTipCameraErrorMessage =
    "Camera is in use by another application, please quit any other application that might be using the camera "
    "or select another camera in Settings window";
constexpr const char* kTipQualityFormat = "Your network bandwidth is not sufficient for high quality %@";
constexpr const char* kTipFloatingVideoHidden = "LN_Meeting_Video_Share_Minimize_Video_Panel_73894";
// Kinds of the pop-up tip (the HUD's icon).
constexpr int kTipTypeInformation = 0;
constexpr int kTipTypeSuccess = 1;
constexpr int kTipTypeWarning = 2;

// One invited person or room system that counts toward the sentence.
struct KXConfTipInvitee {
    // May be empty for a room system without name or address; such an entry still counts toward
    // the total.
    std::string displayText;
    bool roomSystem = false;
};

// success absent, not an integer or non-zero counts; a failure counts only
// with its reason.
bool tipInviteeCounts(const ns::xml::Element& entry)
{
    // With success="0" an entry counts only if reason reads as an integer, whatever its value. A
    // missing success, success="abc" and success="1" all count.
    const std::optional<int32_t> success = entry.intAttribute("success");
    if (success && *success == 0)
        return entry.intAttribute("reason").has_value();
    return true;
}

void tipReadBuddies(const ns::xml::Element* group, std::vector<KXConfTipInvitee>& out)
{
    if (!group)
        return;
    for (const ns::xml::Element* buddy = group->firstChildElement("Buddy"); buddy;
         buddy = buddy->nextSiblingElement("Buddy")) {
        // A buddy without text is skipped entirely, so it adds neither a name nor to the count.
        if (buddy->text() && tipInviteeCounts(*buddy))
            out.push_back({*buddy->text(), false});
    }
}

void tipReadRoomSystems(const ns::xml::Element* group, std::vector<KXConfTipInvitee>& out)
{
    if (!group)
        return;
    for (const ns::xml::Element* room = group->firstChildElement("RoomSystem"); room;
         room = room->nextSiblingElement("RoomSystem")) {
        if (!tipInviteeCounts(*room))
            continue;
        const std::string name = room->attribute("name").value_or("");
        const std::string ip = room->attribute("ip").value_or("");
        const std::string e164 = room->attribute("e164Num").value_or("");
        // The first non-empty value wins: name, then IP address, then E.164 number. With all three
        // empty the room is still added, unlike a buddy without text.
        out.push_back({!name.empty() ? name : !ip.empty() ? ip : e164, true});
    }
}

} // namespace

KXConfTipNotifications::~KXConfTipNotifications()
{
    // The registered lambdas hold a raw this, so they must be removed before the object goes away;
    // otherwise the next notification would call into freed memory.
    uninitMessages();
}

void KXConfTipNotifications::initMessages()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    // Registered with this as the observer, which lets uninitMessages drop all four with one call.
    // The nullptr accepts the notification from any sender.
    center.addObserver(this, KXConfVideoMgr::kNotiDeviceCamErr, nullptr,
                       [this](const ns::Notification&) { onCameraError(); });
    center.addObserver(this, kNotiConfQuality, nullptr,
                       [this](const ns::Notification& n) { onConfQuality(n); });
    center.addObserver(this, kNotiInvitationSent, nullptr,
                       [this](const ns::Notification& n) { onInvitationSent(n); });
    center.addObserver(this, kNotiFloatingVideoHidden, nullptr,
                       [this](const ns::Notification&) { onVideoShareHideFloatingVideo(); });
}

void KXConfTipNotifications::uninitMessages()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string KXConfTipNotifications::getQualityMsgByType(int type, int)
{
    // Types 11, 14 and 15 name the affected medium; any other value, including the 0 used for a
    // missing type, fills the slot with an empty string. The score has no influence on the text.
    const char* kind = type == 11 ? "audio" : type == 14 ? "video" : type == 15 ? "screen share" : nullptr;
    const std::string kindText = kind ? KXBundleHelper::localizedString(kind) : std::string();
    return ns::str::formatv(KXBundleHelper::localizedString(kTipQualityFormat), kindText);
}

// Returns the sentence for the tip, or nothing if the XML does not parse, nobody counts or too few
// names are known. It also has a side effect: a single named room system is passed to the
// conference info view.
std::optional<std::string> KXConfTipNotifications::getStringFromInvitationXML(const std::string& xml)
{
    ns::xml::Document document;
    if (!document.parse(xml) || !document.rootElement())
        return std::nullopt;
    const ns::xml::Element& root = *document.rootElement();
    std::vector<KXConfTipInvitee> invitees;
    // The reading order decides who is named: FBIM buddies first, then Email, then room systems.
    // With many invitees the later groups tend to end up among the others.
    tipReadBuddies(root.firstChildElement("FBIM"), invitees);
    tipReadBuddies(root.firstChildElement("Email"), invitees);
    tipReadRoomSystems(root.firstChildElement("RoomSystemArr"), invitees);
    const size_t count = invitees.size();
    if (count == 0)
        return std::nullopt;

    // An empty display text leaves its slot empty for the next entry.
    std::array<std::string, 3> names;
    // Fills the first empty slot each time. Texts "", "Ann", "Bob", "Cy" give Ann, Bob, Cy, while
    // the count stays 4, so the result reads "Ann, Bob and 2 others have been invited."
    for (const KXConfTipInvitee& invitee : invitees) {
        auto slot = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.empty(); });
        if (slot == names.end())
            break;
        *slot = invitee.displayText;
    }

    if (count == 1 && invitees[0].roomSystem && !invitees[0].displayText.empty()) {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        if (KXConfInfoViewController* info = main ? main->confInfoViewController() : nullptr)
            info->showInviteRoomDevice(invitees[0].displayText);
    }

    auto format = [](const char* key) { return KXBundleHelper::localizedString(key); };
    if (count == 1) {
        if (names[0].empty())
            return std::nullopt;
        return ns::str::formatv(format("%@ has been invited."), names[0]);
    }
    // From two invitees on, every sentence needs the first two names, so no message is built
    // without them.
    if (names[0].empty() || names[1].empty())
        return std::nullopt;
    if (count == 2)
        return ns::str::formatv(format("%@ and %@ have been invited."), names[0], names[1]);
    if (count == 3)
        return ns::str::formatv(format("%@, %@ and %@ have been invited."), names[0], names[1], names[2]);
    // Two people are named, so five invitees give "3 others". The cast matches the %d in the
    // format, which expects an int rather than a size_t.
    return ns::str::formatv(format("%@, %@ and %d others have been invited."), names[0], names[1],
                            static_cast<int>(count - 2));
}

void KXConfTipNotifications::onInvitationSent(const ns::Notification& notification)
{
    const ns::Dict& info = notification.userInfo();
    const auto param = info.find(kKXConfNotifyParamKey);
    std::optional<std::string> message;
    // A missing or non-string parameter leaves the message unset, as does XML that yields no
    // sentence; the request below is made in each case.
    if (param != info.end() && param->second.isString())
        message = getStringFromInvitationXML(param->second.toString());
    KXConfHelper::sharedConfHelper()->requestPoppingUpConfTipName(std::nullopt, message, kTipTypeSuccess,
                                                                   std::nullopt);
}

void KXConfTipNotifications::onCameraError()
{
    KXConfHelper::sharedConfHelper()->requestPoppingUpConfTipName(
        KXBundleHelper::localizedString(kTipCameraErrorTitle), KXBundleHelper::localizedString(kTipCameraErrorMessage),
        kTipTypeWarning, std::nullopt);
}

void KXConfTipNotifications::onConfQuality(const ns::Notification& notification)
{
    const ns::Dict& info = notification.userInfo();
    const auto type = info.find(kParamConfQualityType);
    const auto score = info.find(kParamConfQualityScore);
    // A missing key reads as 0, so the tip is still requested when the notification carries
    // incomplete data.
    const int typeValue = type == info.end() ? 0 : type->second.toInt32();
    const int scoreValue = score == info.end() ? 0 : score->second.toInt32();
    KXConfHelper::sharedConfHelper()->requestPoppingUpConfTipName(
        std::nullopt, getQualityMsgByType(typeValue, scoreValue), kTipTypeWarning, std::nullopt);
}

void KXConfTipNotifications::onVideoShareHideFloatingVideo()
{
    // Shown even while sharing: the user must learn where the videos went.
    KXConfHelper::sharedConfHelper()->poppingUpConfTipName(
        std::nullopt, KXBundleHelper::localizedString(kTipFloatingVideoHidden), kTipTypeInformation, std::nullopt);
}
