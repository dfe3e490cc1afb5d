/*
 * Draws the avatar button from stored state: the setters for presence and hover keep their value
 * and mark the view dirty, and updateLayer then places and fills the layers. The layers are made
 * once, when the button first enters a window, so updateLayer does nothing before that. On older
 * systems a resize observer is tied to the current window, added on entering it and removed before
 * leaving.
 */
#include "contacts/KLAvatarButton.h"

#include "contacts/KLMyPresenceInfo.h"

#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/Screen.h"

#include <cmath>

namespace {

constexpr double kAvatarInset = 2;
constexpr double kAvatarSide = 28;
constexpr double kAvatarCornerRadius = 8;
constexpr double kHoverShadeAlpha = 0.1;
// The badge is centred on this point of the button's layer.
constexpr double kBadgeCentreX = 30;
// The avatar starts at 2 and is 28 wide, so its far edge is at 2 + 28 = 30. The point (30, 2) is
// thus a corner of the avatar's square, and the badge lies half outside it.
constexpr double kBadgeCentreY = 2;
constexpr double kBadgeRim = 2;
// Up to this minor version of 10 a window's resize drops the layers' contents.
constexpr int64_t kLastSystemLosingLayersOnResize = 12;

// The minor version of the system, as 10.N; later majors count as beyond.
int64_t systemMinorVersion()
{
    const ns::OperatingSystemVersion version = ns::ProcessInfo::processInfo().operatingSystemVersion();
    // Returning only the minor number would make 11.0 look like 10.0 and turn on the handling for
    // old systems. With 99, such versions pass every "at least" test here and fail the "up to 12"
    // one.
    return version.majorVersion > 10 ? int64_t(99) : int64_t(version.minorVersion);
}

// The in-call badge is drawn without the white disc under it.
bool presenceHidesBottom(int64_t presence, int64_t status)
{
    return presence == 2 && status == 3;
}

} // namespace

KLAvatarButton::KLAvatarButton(ns::Rect frame) : KXTrackingButton(frame)
{
    // The help text exists from 10.11 on.
    if (systemMinorVersion() >= 11)
        setAccessibilityHelp(KXBundleHelper::localizedString("Press to show user profile's menu"));
}

KLAvatarButton::~KLAvatarButton() { ns::NotificationCenter::defaultCenter().removeObserver(this); }

void KLAvatarButton::viewDidMoveToWindow()
{
    KXTrackingButton::viewDidMoveToWindow();
    ns::Window* owner = window();
    // Also called when the button has left its window. There is nothing to draw or observe then.
    if (!owner)
        return;
    // Must come before createLayers, which gives up when the view has no layer of its own.
    setWantsLayer(true);
    if (ns::View* parent = superview())
        parent->setWantsLayer(true);
    createLayers();
    if (systemMinorVersion() <= kLastSystemLosingLayersOnResize) {
        const ns::Weak<ns::Object> weak = weak_from_this();
        ns::NotificationCenter::defaultCenter().addObserver(
            this, ns::WindowDidResizeNotification, owner, [weak](const ns::Notification& notification) {
                if (auto self = std::static_pointer_cast<KLAvatarButton>(weak.lock()))
                    self->updateWhenWindowResize(notification);
            });
    }
    setNeedsDisplay(true);
}

void KLAvatarButton::viewWillMoveToWindow(ns::Window* newWindow)
{
    if (systemMinorVersion() <= kLastSystemLosingLayersOnResize) {
        // window() is still the old window at this point, so the observer can be removed for
        // exactly the window it was added to. Later the old window would no longer be known here.
        if (ns::Window* owner = window())
            ns::NotificationCenter::defaultCenter().removeObserver(this, ns::WindowDidResizeNotification, owner);
    }
    KXTrackingButton::viewWillMoveToWindow(newWindow);
}

void KLAvatarButton::updateWhenWindowResize(const ns::Notification& /*notification*/) { setNeedsDisplay(true); }

void KLAvatarButton::viewDidChangeBackingProperties()
{
    ns::Window* owner = window();
    ca::Layer* own = layer();
    if (!owner || !owner->screen() || !own)
        return;
    const double scale = owner->screen()->backingScaleFactor();
    own->setContentsScale(scale);
    // Layers added by hand don't follow the screen's scale by themselves; without this their
    // contents would look blurred on a screen with a higher scale.
    for (const auto& sublayer : own->sublayers())
        sublayer->setContentsScale(scale);
}

void KLAvatarButton::createLayers()
{
    ca::Layer* own = layer();
    // Entering another window keeps the existing layers, so they are not added a second time.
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
    // The order of adding is the stacking order, from back to front: the shade darkens the avatar
    // but not the badge, and the white disc lies under the badge.
    for (const auto& sublayer : {avatarLayer_, maskLayer_, presenceBottomLayer_, presenceLayer_})
        own->addSublayer(sublayer);
}

void KLAvatarButton::updateLayer()
{
    ca::Layer* own = layer();
    if (!own || !avatarLayer_)
        return;
    // The badge reaches beyond the button's edge, so neither this layer nor the parent's may clip.
    own->setMasksToBounds(false);
    if (ns::View* parent = superview(); parent && parent->layer())
        parent->layer()->setMasksToBounds(false);

    const ns::Rect avatarFrame(kAvatarInset, kAvatarInset, kAvatarSide, kAvatarSide);
    avatarLayer_->setFrame(avatarFrame);
    avatarLayer_->setContents(image());
    // The corner radius rounds the image itself only when the layer clips its contents.
    avatarLayer_->setMasksToBounds(true);

    const bool showsPresence = KLNewCommonAPI::IMEnable() && presenceImage_;
    presenceLayer_->setHidden(!showsPresence);
    if (!showsPresence) {
        presenceBottomLayer_->setHidden(true);
    } else {
        const ns::Size size = presenceImage_->size();
        // A badge of 10 by 10 starts at 30 - 5 = 25 and 2 - 5 = -3. Rounding the half size down
        // keeps odd sizes on whole points: 11 gives 5, not 5.5. The disc below adds 2 on each
        // side, giving 14 by 14 from (23, -5).
        const ns::Rect badge(kBadgeCentreX - std::floor(size.width / 2), kBadgeCentreY - std::floor(size.height / 2),
                             size.width, size.height);
        presenceLayer_->setFrame(badge);
        presenceLayer_->setContents(presenceImage_);
        const ns::Rect bottom(badge.origin.x - kBadgeRim, badge.origin.y - kBadgeRim, badge.size.width + 2 * kBadgeRim,
                              badge.size.height + 2 * kBadgeRim);
        presenceBottomLayer_->setFrame(bottom);
        const bool rounded = presence_ == 2 && presenceStatus_ != 2;
        // Half the width makes a circle when the bottom layer is square, for example 7 for a width
        // of 14. The other case takes a fixed radius of 4, giving a rounded square at that size.
        presenceBottomLayer_->setCornerRadius(rounded ? 4 : bottom.size.width / 2);
        presenceBottomLayer_->setHidden(presenceHidesBottom(presence_, presenceStatus_));
    }

    maskLayer_->setFrame(avatarFrame);
    maskLayer_->setHidden(!hovered());
}

void KLAvatarButton::setHovered(bool hovered)
{
    KXTrackingButton::setHovered(hovered);
    // The shade's visibility is set only in updateLayer, which reads hovered(), so a change of
    // hover needs a redraw.
    setNeedsDisplay(true);
}

void KLAvatarButton::setPresence(int64_t presence)
{
    // The status menu's own-presence model gives the badge and the texts.
    const ns::Ref<KLMyPresenceInfo> info =
        KLMyPresenceInfo::infoWithPresence(static_cast<int32_t>(presence), static_cast<int32_t>(presenceStatus_));
    // Chosen from the new presence and the status already stored. A status set afterwards alone
    // doesn't change the badge image until the next call.
    presenceImage_ = info->presenceImage;
    if (KLNewCommonAPI::IMEnable())
        setToolTip(info->statusDescription);
    if (KXAppAdapterBase::getptAppAPI())
        setAccessibilityLabel(info->accessibilityString);
    presence_ = presence;
    setNeedsDisplay(true);
}
