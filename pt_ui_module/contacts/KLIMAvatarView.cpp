/*
 * Shows an avatar as two stacked image views, the picture and a presence badge above it, with a
 * mask on the picture's layer that cuts out room for the badge. The setters mostly record state:
 * the kind picks a built-in icon and fill, while presence, look and blocking pick a badge image
 * that is held for drawing. updateLayer then turns that state into frames, corner radius, fill and
 * mask. The hover code stands apart and ends in a delayed call that checks the view again before
 * opening the profile.
 */
#include "contacts/KLIMAvatarView.h"

#include "contacts/KLUserManager.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"

#include "ca/Layer.h"
#include "ca/ShapeLayer.h"
#include "ns/AffineTransform.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Perform.h"
#include "ns/Window.h"

#include <cmath>
#include <utility>

namespace {

// Badge stems by presence value; values without one show no badge.
const char* presenceStem(uint64_t presenceType)
{
    // Several values share a stem, such as 1 and 2 or 8 and 12. Value 10 has no row because
    // presenceImageName answers it before looking here.
    static const std::pair<uint64_t, const char*> kStems[] = {
        {1, "NewUI_Chats_Presence_Offline"}, {2, "NewUI_Chats_Presence_Offline"},
        {3, "NewUI_Chats_Presence_Active"},  {4, "NewUI_Chats_Presence_Mobile"},
        {5, "NewUI_Chats_Presence_Away"},    {6, "NewUI_Chats_Presence_DND"},
        {7, "NewUI_Chats_Presence_DND"},     {8, "NewUI_Chats_Presence_InMeeting"},
        {9, "NewUI_Chats_Presence_Call"},    {12, "NewUI_Chats_Presence_InMeeting"},
    };
    for (const auto& [value, stem] : kStems) {
        if (value == presenceType)
            return stem;
    }
    return nullptr;
}

constexpr uint64_t kEncryptedPresence = 10;
constexpr uint64_t kInCallPresence = 9;

} // namespace

KLIMAvatarView::KLIMAvatarView(ns::Rect frame) : ns::Control(frame) {}

KLIMAvatarView::~KLIMAvatarView()
{
    ns::cancelPerforms(this);
}

void KLIMAvatarView::setup()
{
    // Both image views are made in this one call, so testing the first is enough when the
    // accessors call it again.
    if (imageView_)
        return;
    // Drawn by layers: the picture's corner, fill and mask are its layer's.
    setWantsLayer(true);
    imageView_ = ns::make<ns::ImageView>(bounds());
    imageView_->setWantsLayer(true);
    addSubview(imageView_);
    presenceImageView_ = ns::make<ns::ImageView>(ns::Rect{});
    presenceImageView_->setHidden(true);
    addSubview(presenceImageView_);
}

ns::ImageView* KLIMAvatarView::imageView()
{
    setup();
    return imageView_.get();
}

ns::ImageView* KLIMAvatarView::presenceImageView()
{
    setup();
    return presenceImageView_.get();
}

// --- Appearance ------------------------------------------------------------------------------

void KLIMAvatarView::setImage(ns::Ref<ns::Image> image)
{
    imageView()->setImage(std::move(image));
    dumpDidChange();
}

ns::Ref<ns::Image> KLIMAvatarView::image() const
{
    return imageView_ ? imageView_->image() : nullptr;
}

void KLIMAvatarView::setRadius(int32_t radius)
{
    if (ca::Layer* layer = imageView()->layer())
        layer->setCornerRadius(radius);
    // Kept as well as applied, because updateLayer sets the layer's radius from this field.
    radius_ = radius;
    dumpDidChange();
}

void KLIMAvatarView::setInset(ns::Size inset)
{
    inset_ = inset;
}

void KLIMAvatarView::setType(uint64_t type)
{
    if (type_ == type)
        return;
    type_ = type;
    updateImage();
}

const char* KLIMAvatarView::kindImageName(uint64_t type, bool bigIcon)
{
    switch (type) {
    case kAtAllAvatar:
        return "NewUI_Chats_At_All";
    case kChannelAvatar:
        return "NewUI_Chats_Icon_MUC";
    case kGroupAvatar:
    case kBigGroupAvatar:
        return bigIcon ? "NewUI_Chats_Icon_Group_Big" : "NewUI_Chats_Icon_Group_Light";
    case kStarredAvatar:
        return "NewUI_Chats_Icon_Star_Light";
    case kSharedFilesAvatar:
        return "NewUI_Chats_Info_Sharedfiles_highlight";
    case kContactRequestAvatar:
        return "NewIM_Chats_ContactRequest_Light";
    default:
        return nullptr;
    }
}

ns::Ref<ns::Color> KLIMAvatarView::kindFillColor(uint64_t type)
{
    switch (type) {
    case kAtAllAvatar:
        return NSColorFromHex(0xE7F1FD);
    case kChannelAvatar:
        return ns::Color::white();
    case kGroupAvatar:
    case kBigGroupAvatar:
    case kStarredAvatar:
    case kSharedFilesAvatar:
    case kContactRequestAvatar:
        return NSColorFromHex(0xF7F7FA);
    default:
        return nullptr;
    }
}

void KLIMAvatarView::updateImage()
{
    if (type_ == kCustomAvatar)
        return;
    // A person's picture belongs to the owner and is left as it is. The fill is dropped, also on a
    // window change, so an owner who wants a fill of their own uses kind 1.
    if (type_ == kPersonAvatar) {
        setAvatarFillColor(nullptr);
        setNeedsDisplay(true);
        return;
    }
    const char* name = kindImageName(type_, isBigIcon_);
    // A kind outside the table, such as 9, gets a null name and colour, which clears both picture
    // and fill.
    setImage(name ? ns::Image::named(name) : nullptr);
    setAvatarFillColor(kindFillColor(type_));
    setNeedsDisplay(true);
}

// --- Presence badge ----------------------------------------------------------------------------

void KLIMAvatarView::setPresenceType(uint64_t presenceType)
{
    if (presenceImage_ && presenceType_ == presenceType)
        return;
    presenceType_ = presenceType;
    updatePresenceImage();
}

void KLIMAvatarView::setIsHighlighted(bool highlighted)
{
    if (std::exchange(isHighlighted_, highlighted) != highlighted)
        updatePresenceImage();
}

void KLIMAvatarView::setIsDark(bool dark)
{
    if (std::exchange(isDark_, dark) != dark)
        updatePresenceImage();
}

void KLIMAvatarView::setIsBlocked(bool blocked)
{
    if (std::exchange(isBlocked_, blocked) != blocked)
        updatePresenceImage();
}

void KLIMAvatarView::setNeedShowPresence(bool show)
{
    if (std::exchange(needShowPresence_, show) != show)
        setNeedsDisplay(true);
}

bool KLIMAvatarView::shouldAddPresence() const
{
    // updateLayer and dumpSummary use presenceImage_ without a null check once this returns true,
    // so the test for it has to stay.
    return needShowPresence_ && presenceImage_ && type_ == kPersonAvatar;
}

void KLIMAvatarView::updatePresenceImage()
{
    // Blocking wins over presence and look; presenceType_ is kept, so unblocking brings the
    // person's badge back.
    presenceImage_ = isBlocked_ ? ns::Image::named(kBlockedBadgeName)
                                : getPresenceByType(presenceType_, isDark_, isHighlighted_);
    setNeedsDisplay(true);
}

std::string KLIMAvatarView::presenceImageName(uint64_t presenceType, bool dark, bool highlight)
{
    // Has to come before the stem lookup, which knows no value 10 and would yield an empty name.
    if (presenceType == kEncryptedPresence)
        return highlight ? "NewUI_Chats_Icon_E2E_highlight" : "NewUI_Chats_Icon_E2E";
    const char* stem = presenceStem(presenceType);
    if (!stem)
        return {};
    // For example, value 3 with dark and highlight set gives
    // NewUI_Chats_Presence_Active_Dark_Selected.
    return std::string(stem) + (dark ? "_Dark" : "_Light") + (highlight ? "_Selected" : "");
}

ns::Ref<ns::Image> KLIMAvatarView::getPresenceByType(uint64_t presenceType, bool dark, bool highlight)
{
    const std::string name = presenceImageName(presenceType, dark, highlight);
    return name.empty() ? nullptr : ns::Image::named(name);
}

float KLIMAvatarView::getPresenceRadiusByType(uint64_t presenceType)
{
    switch (presenceType) {
    case 4:
    case 10:
        return 3;
    case 8:
    case 12:
        return 4;
    default:
        return 6;
    }
}

// --- Profile hover -------------------------------------------------------------------------------

void KLIMAvatarView::onMouseEntered()
{
    if (KLAXHelper::isVoiceOverOn())
        return;
    // Entering again restarts the delay instead of queuing a second popover.
    ns::cancelPerforms(this);
    // The waiting call holds the view weakly, so it neither keeps it alive nor runs once it is
    // gone.
    const ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kShowProfileName, kProfileHoverDelay, [weak] {
        if (auto self = std::static_pointer_cast<KLIMAvatarView>(weak.lock()))
            self->showProfile();
    });
}

void KLIMAvatarView::showProfile()
{
    ns::View* parent = superview();
    ns::Window* host = window();
    if (isHidden() || !parent || !host || !host->isVisible())
        return;
    // Leaving does not cancel the call: the pointer must still be on the view.
    if (!ns::pointInRect(kl_view::mouseLocationInView(parent), frame()))
        return;
    if (auto* plain = dynamic_cast<KLInvisiblePlainWindow*>(host); plain && plain->alertView())
        return;
    KLUserManager::showUserProfilePannel(jid_, this, true);
}

// --- Drawing ---------------------------------------------------------------------------------------

void KLIMAvatarView::viewDidMoveToWindow()
{
    ns::Control::viewDidMoveToWindow();
    // Both pictures are chosen afresh here, which covers values that no setter acted on, such as
    // the initial kind 0 or a setIsBigIcon called after setType.
    updateImage();
    updatePresenceImage();
}

bool KLIMAvatarView::wantsUpdateLayer() const
{
    return layer() != nullptr || ns::Control::wantsUpdateLayer();
}

const ns::BezierPath* KLIMAvatarView::maskPath() const
{
    const ca::Layer* picture = imageView_ ? imageView_->layer() : nullptr;
    // maskLayer_ outlives the badge, so its path counts only while it is actually the picture
    // layer's mask.
    if (!picture || !maskLayer_ || picture->mask() != maskLayer_.get())
        return nullptr;
    return maskLayer_->path().get();
}

void KLIMAvatarView::updateLayer()
{
    ns::ImageView* picture = imageView();
    const ns::Rect b = bounds();
    // Set before the badge work below, because the cut-out is measured from this frame's origin.
    picture->setFrame(ns::insetRect(b, inset_.width, inset_.height));
    ca::Layer* pictureLayer = picture->layer();
    if (pictureLayer) {
        pictureLayer->setCornerRadius(radius_);
        pictureLayer->setBackgroundColor(avatarFillColor_);
    }
    ns::ImageView* badge = presenceImageView();
    if (!shouldAddPresence()) {
        // Without this the picture would keep the hole of a badge that no longer shows; maskLayer_
        // itself stays for the next one.
        if (pictureLayer)
            pictureLayer->setMask(nullptr);
        badge->setHidden(true);
        return;
    }
    badge->setHidden(false);
    badge->setImage(presenceImage_);
    const ns::Size badgeSize = presenceImage_->size();
    const ns::Size size = frame().size;
    const ns::Rect badgeFrame{{std::floor(size.width - badgeSize.width), std::floor(size.height - badgeSize.height)},
                              badgeSize};
    badge->setFrame(badgeFrame);
    if (!pictureLayer)
        return;
    // A ring of background 2 points wide stays between the picture and the badge.
    const ns::Point origin = picture->frame().origin;
    // The mask works in the picture layer's coordinates, so the picture's origin is taken off.
    // With a 40 by 40 view, an inset of 2 and a 12 by 12 badge, the badge sits at 28, the cut
    // starts at 28 - 2 - 2 = 24 and is 16 wide.
    const ns::Rect cut{{badgeFrame.origin.x - 2 - origin.x, badgeFrame.origin.y - 2 - origin.y},
                       {badgeSize.width + 4, badgeSize.height + 4}};
    ns::Ref<ns::BezierPath> hole;
    if (presenceType_ == kInCallPresence) {
        // The oval is 8 points wide and as long as the cut's diagonal: 16 by 16 gives 22.6,
        // rounded up to 23. It starts upright at the pivot and is then turned, so that in a square
        // cut it lies along the diagonal to the opposite corner.
        const double length = std::ceil(std::hypot(cut.size.width, cut.size.height));
        const ns::Point pivot{ns::maxX(cut), ns::minY(cut)};
        hole = ns::BezierPath::withOvalInRect(ns::Rect{{pivot.x - 4, pivot.y}, {8, length}});
        ns::AffineTransform turn;
        // Read from the bottom up: the pivot moves to the origin, the oval turns by 45 degrees,
        // and the pivot moves back. Without the two moves it would swing around the origin.
        turn.translate(pivot.x, pivot.y);
        turn.rotateByDegrees(45);
        turn.translate(-pivot.x, -pivot.y);
        hole->transform(turn);
    } else {
        const double corner = getPresenceRadiusByType(presenceType_);
        hole = ns::BezierPath::withRoundedRect(cut, corner, corner);
    }
    ns::Ref<ns::BezierPath> path = ns::BezierPath::withRect(ns::Rect{{0, 0}, picture->frame().size});
    // Reversing the hole makes its winding cancel the rectangle's, so under the shape layer's
    // default non-zero rule the overlap is left empty and the picture is not drawn there.
    path->appendPath(*hole->reversed());
    path->closePath();
    if (!maskLayer_)
        maskLayer_ = ca::ShapeLayer::layer();
    maskLayer_->setPath(path.get());
    if (pictureLayer->mask() != maskLayer_.get())
        pictureLayer->setMask(maskLayer_);
}

std::string KLIMAvatarView::dumpSummary() const
{
    std::string summary = "type=" + std::to_string(type_) + " radius=" + std::to_string(radius_);
    if (const ns::Ref<ns::Image> picture = image(); picture && !picture->name().empty())
        summary += " image=" + picture->name();
    if (shouldAddPresence())
        summary += " badge=" + presenceImage_->name();
    return summary;
}
