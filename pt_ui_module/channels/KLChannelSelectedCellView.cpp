/*
 * Shows one public room as a table row and offers to join it. setup makes the subviews once;
 * updateUI then turns the room and the selection state into texts, visibility and fading, and
 * layoutRow places everything by hand from the measured text widths. The two share
 * adminTrailConstraint_, the width that updateUI reserves at the right for the tag or the button,
 * so it has to be set before the layout runs. A click on the button hands the room to joinAction.
 */
#include "channels/KLChannelSelectedCellView.h"

#include "channels/KLPublicRoomInfo.h"
#include "contacts/KLIMAvatarView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

namespace kl_channel_selected_cell {

constexpr double kAvatarLeading = 4;
constexpr double kNameGap = 10;
constexpr double kFieldGap = 5;
constexpr double kButtonTrailing = 5;
constexpr double kButtonHeight = 24;

ns::Ref<ns::TextField> makeRowLabel(const char* identifier, ns::Ref<ns::Font> font)
{
    auto label = ns::TextField::labelWithString("");
    label->setIdentifier(identifier);
    label->setFont(std::move(font));
    return label;
}

// Rounded up so that a fractional text width does not cut off the last letter; a null field counts
// as 0.
double fittingWidth(ns::TextField* field)
{
    return field ? std::ceil(field->intrinsicContentSize().width) : 0;
}

} // namespace kl_channel_selected_cell

KLChannelSelectedCellView::KLChannelSelectedCellView(ns::Rect frame) : KLBaseTableCellView(frame) {}

ns::Ref<KLChannelSelectedCellView> KLChannelSelectedCellView::create(ns::Rect frame)
{
    // A cell made with the constructor alone has no subviews, and its updateUI and layoutRow
    // return at once until setup has run.
    auto cell = ns::make<KLChannelSelectedCellView>(frame);
    cell->setup();
    return cell;
}

void KLChannelSelectedCellView::setup()
{
    using namespace kl_channel_selected_cell;
    avatarImageView_ = ns::make<KLIMAvatarView>(ns::Rect(kAvatarLeading, 0, kAvatarSide, kAvatarSide));
    avatarImageView_->setIdentifier("publicChannelAvatar");
    avatarImageView_->setRadius(8);
    avatarImageView_->setType(kAvatarType);
    avatarImageView_->setNeedShowPresence(false);
    addSubview(avatarImageView_);

    channelNameTextField_ = makeRowLabel("publicChannelName", ns::Font::systemFont(13));
    channelNameTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingMiddle);
    addSubview(channelNameTextField_);

    channelAdminTextField_ = makeRowLabel("publicChannelOwner", ns::Font::systemFont(11));
    channelAdminTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    addSubview(channelAdminTextField_);

    invitedTextField_ = makeRowLabel("publicChannelJoined", ns::Font::systemFont(13));
    invitedTextField_->setTextColor(NSColorFromHexWithAlpha(0x232333, 0.5));
    invitedTextField_->setStringValue(ns::str::formatv("(%@)", KXBundleHelper::localizedString("Joined")));
    invitedTextField_->setHidden(true);
    addSubview(invitedTextField_);

    joinButton_ = ns::make<KLButton>(ns::Rect(0, 0, 40, kButtonHeight));
    joinButton_->setIdentifier("publicChannelJoin");
    joinButton_->setButtonStyle(1);
    joinButton_->setCornerRadius(12);
    joinButton_->setFont(ns::Font::systemFont(13));
    joinButton_->setTitle(KXBundleHelper::localizedString("Join"));
    joinButton_->setKeyEquivalent("");
    joinButton_->setBackgroundColor(NSColorFromHex(0x0E71EB));
    joinButton_->setNormalBackgroundColor(NSColorFromHex(0x0E71EB));
    joinButton_->setTitleColor(ns::Color::white());
    joinButton_->setHoverBackgroundColor(NSColorFromHex(0x2681F2));
    joinButton_->setPressBackgoundColor(NSColorFromHex(0x0C63CE));
    // The fitted width is rounded up and gets 12 points on each side, matching the corner radius:
    // a fit of 30.2 becomes 31 + 24 = 55.
    joinButton_->sizeToFit();
    // The title alone is too tight for a rounded button.
    joinButton_->setFrameSize(ns::Size(std::ceil(joinButton_->frame().size.width) + 24, kButtonHeight));
    // The cell owns the button and the button owns this handler, so a strong reference here would
    // be a cycle that keeps the cell alive for good.
    const ns::Weak<KLChannelSelectedCellView> weak = ns::weakRef(this);
    joinButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->joinButtonClick(sender);
    });
    joinButton_->setHidden(true);
    addSubview(joinButton_);
    layoutRow();
}

// Null when the object value is not a public room; updateUI then shows empty texts and no button.
KLPublicRoomInfo* KLChannelSelectedCellView::room() const
{
    return dynamic_cast<KLPublicRoomInfo*>(objectValue().objectValue().get());
}

void KLChannelSelectedCellView::updateUI()
{
    // The button is the last subview that setup makes, so once it exists the others do too.
    if (!joinButton_)
        return;
    KLPublicRoomInfo* info = room();
    const bool joined = info && info->amIInGroup();
    // A room named Design with 12 members reads "Design(12)". The cast gives the count the 64-bit
    // type that %lld expects.
    channelNameTextField_->setStringValue(
        info ? ns::str::formatv("%@(%lld)", info->name, int64_t(info->memberCount)) : std::string());
    channelAdminTextField_->setStringValue(info && !info->ownerName.empty() ? ns::str::formatv("-%@", info->ownerName)
                                                                             : std::string());
    joinButton_->setHidden(!info || joined || !isSelected());
    invitedTextField_->setHidden(!joined);
    const double alpha = joined ? 0.5 : 1.0;
    channelNameTextField_->setTextColor(NSColorFromHexWithAlpha(0x232333, alpha));
    channelAdminTextField_->setTextColor(NSColorFromHexWithAlpha(0x747487, alpha));
    avatarImageView_->setAlphaValue(alpha);
    // The 10 is a gap of 5 before the tag and a margin of 5 after it: a tag 50 wide reserves 60.
    // Without the tag only the margin of 5 is kept.
    adminTrailConstraint_ =
        invitedTextField_->isHidden() ? 5 : kl_channel_selected_cell::fittingWidth(invitedTextField_.get()) + 10;
    // Adds the button and the gap before it: 5 + 55 + 5 = 65 for a button 55 wide.
    if (!joinButton_->isHidden())
        adminTrailConstraint_ += std::ceil(joinButton_->frame().size.width) + 5;
    // Runs after the texts and the reserved width are set, because the layout measures both.
    layoutRow();
    KLBaseTableCellView::updateUI();
}

void KLChannelSelectedCellView::resizeSubviewsWithOldSize(ns::Size oldSize)
{
    KLBaseTableCellView::resizeSubviewsWithOldSize(oldSize);
    layoutRow();
}

// Places the row from left to right, with the button set from the right edge. In a row 400 wide,
// names start at 4 + 24 + 10 = 38; with an owner 80 wide and 5 reserved, the name may take 400 -
// 38 - 5 - 80 - 5 = 272. A longer name is cut to that, and the owner then runs from 315 to 395.
void KLChannelSelectedCellView::layoutRow()
{
    using namespace kl_channel_selected_cell;
    if (!joinButton_)
        return;
    const ns::Rect bounds = this->bounds();
    const double middle = bounds.size.height / 2;
    avatarImageView_->setFrame(ns::Rect(kAvatarLeading, std::round(middle - kAvatarSide / 2), kAvatarSide, kAvatarSide));
    const double nameX = kAvatarLeading + kAvatarSide + kNameGap;
    const double ownerWidth = std::min(kAdminMaxWidth, fittingWidth(channelAdminTextField_.get()));
    // The name gives way (truncated in the middle) before the owner, the tag and the button.
    const double nameRoom = bounds.size.width - nameX - kFieldGap - ownerWidth - adminTrailConstraint_;
    // In a very narrow row the remaining room is negative, and the lower bound of 0 keeps the
    // name's width valid.
    const double nameWidth = std::max(0.0, std::min(fittingWidth(channelNameTextField_.get()), nameRoom));
    // Each field is centred by its own text height, since the fonts differ in size: in a row 40
    // high, a text 16 high starts at 20 - 8 = 12.
    const auto centred = [middle](ns::TextField* field, double x, double width) {
        const double height = std::ceil(field->intrinsicContentSize().height);
        field->setFrame(ns::Rect(x, std::round(middle - height / 2), width, height));
    };
    centred(channelNameTextField_.get(), nameX, nameWidth);
    const double ownerX = nameX + nameWidth + kFieldGap;
    centred(channelAdminTextField_.get(), ownerX, ownerWidth);
    centred(invitedTextField_.get(), ownerX + ownerWidth + kFieldGap, fittingWidth(invitedTextField_.get()));
    // Only the origin changes here; the size stays as setup fitted it. A hidden button is placed
    // as well, so it is in position when it appears.
    const ns::Size button = joinButton_->frame().size;
    joinButton_->setFrameOrigin(
        ns::Point(bounds.size.width - kButtonTrailing - button.width, std::round(middle - button.height / 2)));
}

void KLChannelSelectedCellView::joinButtonClick(ns::Object*)
{
    if (joinAction)
        joinAction(room());
}
