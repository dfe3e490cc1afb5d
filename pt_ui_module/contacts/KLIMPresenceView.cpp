/*
 * Shows a single badge image in a child image view. The setters that affect the picture lead to
 * updateImage, which asks imageNameFor for a resource name, loads it and then places the image
 * view; layout places it again when the bounds or alignment change. The image view is made on
 * first use, and cleanUp is final: afterwards the setters only record their values.
 */
#include "contacts/KLIMPresenceView.h"

#include "chats/list/KLChatsSessionCellView.h"
#include "contacts/KLIMAvatarView.h"

#include "ns/Accessibility.h"
#include "ns/Image.h"
#include "ns/ImageView.h"

#include <cmath>
#include <utility>

namespace {

// No leading underscore, because the names it is added to end in one: dark and highlighted
// together give Dark_Selected.
std::string lookSuffix(bool dark, bool highlighted)
{
    return std::string(dark ? "Dark" : "Light") + (highlighted ? "_Selected" : "");
}

} // namespace

KLIMPresenceView::KLIMPresenceView(ns::Rect frame) : ns::View(frame) {}

// The image view goes with the view's subviews: taking it out of a view
// being destroyed would reach a superview that is gone.
KLIMPresenceView::~KLIMPresenceView() = default;

void KLIMPresenceView::setup()
{
    // After cleanUp no new image view is made, so imageView() returns null and its callers have to
    // test for that.
    if (imageView_ || cleanedUp_)
        return;
    imageView_ = ns::make<ns::ImageView>(ns::Rect{});
    addSubview(imageView_);
}

ns::ImageView* KLIMPresenceView::imageView()
{
    setup();
    return imageView_.get();
}

void KLIMPresenceView::cleanUp()
{
    cleanedUp_ = true;
    if (!imageView_)
        return;
    imageView_->removeFromSuperview();
    imageView_ = nullptr;
}

// --- What the badge shows ----------------------------------------------------------------------

void KLIMPresenceView::setType(uint64_t type)
{
    if (std::exchange(type_, type) != type)
        updateImage();
}

void KLIMPresenceView::setPresenceType(uint64_t presenceType)
{
    if (std::exchange(presenceType_, presenceType) != presenceType)
        updateImage();
}

void KLIMPresenceView::setIsHighlighted(bool highlighted)
{
    if (std::exchange(isHighlighted_, highlighted) != highlighted)
        updateImage();
}

void KLIMPresenceView::setIsBlocked(bool blocked)
{
    if (std::exchange(isBlocked_, blocked) != blocked)
        updateImage();
}

void KLIMPresenceView::setIsDark(bool dark)
{
    if (std::exchange(isDark_, dark) != dark)
        updateImage();
}

void KLIMPresenceView::setAligment(uint64_t alignment)
{
    // Alignment moves the image without changing it, so only a layout pass is asked for.
    if (std::exchange(aligment_, alignment) != alignment)
        setNeedsLayout(true);
}

void KLIMPresenceView::setIsIgnoreAccessibility(bool ignore)
{
    isIgnoreAccessibility_ = ignore;
    // Makes the image view if needed, so the role is in place before the first image arrives.
    if (ns::ImageView* image = imageView())
        image->setAccessibilityRole(ignore ? std::string() : std::string(ns::AccessibilityRole::Image));
}

// --- Image ---------------------------------------------------------------------------------------

std::string KLIMPresenceView::imageNameFor(uint64_t type, uint64_t presenceType, bool dark, bool highlighted,
                                           bool blocked)
{
    switch (type) {
    case kPresenceBadge:
        // The blocked badge has one look, so dark and highlighted count only for a person who is
        // not blocked.
        return blocked ? KLIMAvatarView::kBlockedBadgeName
                       : KLIMAvatarView::presenceImageName(presenceType, dark, highlighted);
    case kAtAllBadge:
        return "NewUI_Chats_At_All";
    case kChannelBadge:
    case kRoomBadge:
        return highlighted ? "NewUI_Chats_Icon_MUC_Selected" : "NewUI_Chats_Icon_MUC";
    case kGroupBadge:
        return "NewUI_Chats_Icon_Group_" + lookSuffix(dark, highlighted);
    case kStarredBadge:
        return "NewUI_Chats_Icon_Star_" + lookSuffix(dark, highlighted);
    case kAllFilesBadge:
        // Highlighting is tested first and wins: this kind has one highlighted image for light and
        // dark alike.
        if (highlighted)
            return "NewUI_Chats_Icon_AllFiles_Dark_highlight";
        return dark ? "NewUI_Chats_Icon_AllFiles_Dark" : "NewUI_Chats_Icon_AllFiles_light";
    case kContactRequestBadge:
        return "NewIM_Chats_ContactRequest_" + lookSuffix(dark, highlighted);
    default:
        return {};
    }
}

void KLIMPresenceView::updateImage()
{
    ns::ImageView* view = imageView();
    if (!view)
        return;
    const std::string name = imageNameFor(type_, presenceType_, isDark_, isHighlighted_, isBlocked_);
    // A kind or presence without a name clears the image, so the old badge does not linger.
    view->setImage(name.empty() ? nullptr : ns::Image::named(name));
    updateImageFrame();
}

void KLIMPresenceView::updateImageFrame()
{
    const ns::Ref<ns::Image> image = imageView_ ? imageView_->image() : nullptr;
    if (!image || !image->isValid())
        return;
    const ns::Size size = image->size();
    const ns::Size area = bounds().size;
    // Centred unless told otherwise: a 13 point image in 20 points gives 3.5, rounded up to 4;
    // aligned right it starts at 7.
    double x = std::ceil((area.width - size.width) * 0.5);
    if (aligment_ == kAlignLeft)
        x = 0;
    else if (aligment_ == kAlignRight)
        x = std::ceil(area.width - size.width);
    const double y = std::ceil((area.height - size.height) * 0.5);
    imageView_->setFrame(ns::Rect{{x, y}, size});
}

void KLIMPresenceView::layout()
{
    ns::View::layout();
    updateImageFrame();
}

std::string KLIMPresenceView::dumpSummary() const
{
    if (type_ == kPresenceBadge)
        return std::string("presence=") + KLChatsRowAvatarView::presenceBadgeWord(presenceType_, isBlocked_);
    // Reads the member rather than imageView(), so dumping creates nothing.
    const ns::Ref<ns::Image> image = imageView_ ? imageView_->image() : nullptr;
    return "type=" + std::to_string(type_) + (image ? " image=" + image->name() : std::string());
}
