#include "contacts/KLAvatarButton.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/Format.h"

#include <cmath>

namespace {

constexpr double kAvatarInset = 2;
constexpr double kAvatarSide = 28;
constexpr double kAvatarCornerRadius = 8;
constexpr double kHoverShadeAlpha = 0.1;
// The badge is centred on this point of the button's layer.
constexpr double kBadgeCentreX = 30;
constexpr double kBadgeCentreY = 2;
constexpr double kBadgeRim = 2;
constexpr const char* kAccountDescription = "Kelo, %@, %@, %@ account";

struct PresenceLook {
    int64_t presence;
    int64_t status;  // -1: any status
    const char* badge;
    const char* text;
    bool hidesBottom;
};

// The badge and text of each presence; the first row that matches wins,
// and presences missing here read as offline.
constexpr PresenceLook kPresenceLooks[] = {
    {1, -1, "NewUI_Chats_Presence_Away", "Away", false},
    {2, 3, "NewUI_Presence_InCall", "LN_In_Call_Label_64477", true},
    {2, 2, "NewUI_Chats_Presence_DND", "LN_In_Calendar_Event_69117", false},
    {2, 4, "NewUI_Chats_Presence_InMeeting", "LN_Presenting_93139", false},
    {2, -1, "NewUI_Chats_Presence_InMeeting", "LN_In_Kelo_Meeting_Label_19901", false},
    {3, -1, "NewUI_Chats_Presence_Active", "Available", false},
    {4, -1, "NewUI_Chats_Presence_DND", "LN_Do_Not_Disturb_19901", false},
};
constexpr PresenceLook kOfflineLook = {0, -1, "NewUI_Chats_Presence_Offline", "LN_Offline_19901", false};

const PresenceLook& presenceLookFor(int64_t presence, int64_t status)
{
    for (const PresenceLook& look : kPresenceLooks) {
        if (look.presence == presence && (look.status < 0 || look.status == status))
            return look;
    }
    return kOfflineLook;
}


} // namespace

KLAvatarButton::KLAvatarButton(ns::Rect frame) : KXTrackingButton(frame)
{
    setAccessibilityHelp(KXBundleHelper::localizedString("Press to show user profile's menu"));
}

void KLAvatarButton::viewDidMoveToWindow()
{
    KXTrackingButton::viewDidMoveToWindow();
    if (!window())
        return;
    setWantsLayer(true);
    if (ns::View* parent = superview())
        parent->setWantsLayer(true);
    createLayers();
    setNeedsDisplay(true);
}

void KLAvatarButton::createLayers()
{
    ca::Layer* own = layer();
    if (!own || avatarLayer_)
        return;
    avatarLayer_ = ns::make<ca::Layer>();
    avatarLayer_->setName("avatar");
    avatarLayer_->setCornerRadius(kAvatarCornerRadius);
    maskLayer_ = ns::make<ca::Layer>();
    maskLayer_->setName("hoverShade");
    maskLayer_->setBackgroundColor(ns::Color::black()->withAlpha(kHoverShadeAlpha));
    maskLayer_->setCornerRadius(kAvatarCornerRadius);
    maskLayer_->setHidden(true);
    presenceBottomLayer_ = ns::make<ca::Layer>();
    presenceBottomLayer_->setName("presenceBottom");
    presenceBottomLayer_->setBackgroundColor(ns::Color::white());
    presenceBottomLayer_->setHidden(true);
    presenceLayer_ = ns::make<ca::Layer>();
    presenceLayer_->setName("presence");
    for (const auto& sublayer : {avatarLayer_, maskLayer_, presenceBottomLayer_, presenceLayer_})
        own->addSublayer(sublayer);
}

void KLAvatarButton::updateLayer()
{
    ca::Layer* own = layer();
    if (!own || !avatarLayer_)
        return;
    own->setMasksToBounds(false);
    if (ns::View* parent = superview(); parent && parent->layer())
        parent->layer()->setMasksToBounds(false);

    const ns::Rect avatarFrame(kAvatarInset, kAvatarInset, kAvatarSide, kAvatarSide);
    avatarLayer_->setFrame(avatarFrame);
    avatarLayer_->setContents(image());
    avatarLayer_->setMasksToBounds(true);

    const bool showsPresence = KLNewCommonAPI::IMEnable() && presenceImage_;
    presenceLayer_->setHidden(!showsPresence);
    if (!showsPresence) {
        presenceBottomLayer_->setHidden(true);
    } else {
        const ns::Size size = presenceImage_->size();
        const ns::Rect badge(kBadgeCentreX - std::floor(size.width / 2), kBadgeCentreY - std::floor(size.height / 2),
                             size.width, size.height);
        presenceLayer_->setFrame(badge);
        presenceLayer_->setContents(presenceImage_);
        const ns::Rect bottom(badge.origin.x - kBadgeRim, badge.origin.y - kBadgeRim, badge.size.width + 2 * kBadgeRim,
                              badge.size.height + 2 * kBadgeRim);
        presenceBottomLayer_->setFrame(bottom);
        const bool rounded = presence_ == 2 && presenceStatus_ != 2;
        presenceBottomLayer_->setCornerRadius(rounded ? 4 : bottom.size.width / 2);
        presenceBottomLayer_->setHidden(presenceLookFor(presence_, presenceStatus_).hidesBottom);
    }

    maskLayer_->setFrame(avatarFrame);
    maskLayer_->setHidden(!hovered());
}

void KLAvatarButton::setHovered(bool hovered)
{
    KXTrackingButton::setHovered(hovered);
    setNeedsDisplay(true);
}

void KLAvatarButton::setPresence(int64_t presence)
{
    const PresenceLook& look = presenceLookFor(presence, presenceStatus_);
    presenceImage_ = KXBundleHelper::getImageByName(look.badge);
    const std::string text = KXBundleHelper::localizedString(look.text);
    if (KLNewCommonAPI::IMEnable())
        setToolTip(text);
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance()) {
        KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
        const std::string name = profile ? profile->getUserName() : std::string();
        const std::string account = KXBundleHelper::localizedString(helper->isPaidAccount() ? "Pro" : "Basic");
        setAccessibilityLabel(
            ns::str::formatv(KXBundleHelper::localizedString(kAccountDescription), name, text, account));
    }
    presence_ = presence;
    setNeedsDisplay(true);
}
