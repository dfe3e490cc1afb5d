/*
 * Draws a person in the picker from the row model held as the object value. setup adds a check
 * mark and a tag to the base member row, and updateUI fills them from the model on each redraw.
 * The base row is steered through flags set before its own updateUI, and the name, fonts, colours
 * and fading are put on afterwards. Since rows are reused, the redraw sets both the on and the off
 * state of what it controls.
 */
#include "channels/KLChannelSearchMembersCellView.h"

#include "channels/KLChannelSearchMemberInfo.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserAvatarView.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLViewExtensions.h"

#include "ns/Color.h"
#include "ns/Format.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"

namespace {
constexpr double kSearchMemberTagGap = 5;
constexpr double kSearchMemberCheckSide = 16;
constexpr double kSearchMemberCheckTrailing = 24;
} // namespace

KLChannelSearchMemberInfo* KLChannelSearchMembersCellView::memberInfo() const
{
    return dynamic_cast<KLChannelSearchMemberInfo*>(objectValue().objectPointer());
}

// The object value is the row model and not the person, so the person is taken out of it here.
// Null for an empty row or a channel.
KLBuddyAdapter* KLChannelSearchMembersCellView::getBuddy() const
{
    KLChannelSearchMemberInfo* info = memberInfo();
    return info ? dynamic_cast<KLBuddyAdapter*>(info->buddy.get()) : nullptr;
}

bool KLChannelSearchMembersCellView::isHoverSelected() const
{
    KLChannelSearchMemberInfo* info = memberInfo();
    return info && info->isHoverSelected;
}

void KLChannelSearchMembersCellView::setup()
{
    // The base goes first because the tag is anchored to its name field below.
    KLChannelMemberCellView::setup();
    checkMarkView_ = ns::make<ns::ImageView>(ns::Rect(0, 0, kSearchMemberCheckSide, kSearchMemberCheckSide));
    // Constraints place this view; left on, the autoresizing mask would add its own constraints
    // and conflict with them.
    checkMarkView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    checkMarkView_->setImage(ns::Image::named(kCheckMarkImage));
    checkMarkView_->setIdentifier("memberCheckMark");
    checkMarkView_->setHidden(true);
    addSubview(checkMarkView_);

    existTextField_ = kl_view::createTextField();
    existTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    existTextField_->setFont(ns::Font::systemFont(13));
    existTextField_->setTextColor(ns::Color::fromHex(kExistTagColor));
    existTextField_->setIdentifier("memberExistTag");
    existTextField_->setHidden(true);
    addSubview(existTextField_);
    // Kept in a member because updateUI moves the tag by changing this constant.
    existLeading_ =
        existTextField_->leadingAnchor().constraintEqualToAnchor(nameTextField()->trailingAnchor(), kSearchMemberTagGap);
    ns::LayoutConstraint::activateConstraints({
        checkMarkView_->widthAnchor().constraintEqualToConstant(kSearchMemberCheckSide),
        checkMarkView_->heightAnchor().constraintEqualToConstant(kSearchMemberCheckSide),
        checkMarkView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        checkMarkView_->trailingAnchor().constraintEqualToAnchor(trailingAnchor(), -kSearchMemberCheckTrailing),
        existLeading_,
        existTextField_->centerYAnchor().constraintEqualToAnchor(nameTextField()->centerYAnchor()),
    });
}

double KLChannelSearchMembersCellView::nameTrailingConstraint() const
{
    double trailing = KLChannelMemberCellView::nameTrailingConstraint();
    // Room for the tag beside the name.
    if (existTextField_ && !existTextField_->isHidden() && adminTextField())
        trailing += adminTextField()->intrinsicContentSize().width + kSearchMemberTagGap;
    return trailing;
}

void KLChannelSearchMembersCellView::updateUI()
{
    // The tag field and check mark are touched below, so they have to be built first.
    ensureSetup();
    KLChannelSearchMemberInfo* info = memberInfo();
    KLBuddyAdapter* buddy = getBuddy();
    if (!info || !buddy || !existTextField_)
        return;
    const bool exist = info->isExist;
    existTextField_->setHidden(!exist);
    if (exist) {
        existTextField_->setStringValue(ns::str::formatv("(%@)", info->existTagText()));
        existTextField_->sizeToFit();
    }
    // Both flags are set before the base redraw that follows. An existing person shows the tag in
    // place of the blocked mark.
    needShowAdmin = info->type == 1;
    needShowBlocked = !exist;
    KLChannelMemberCellView::updateUI();
    // Written after the base redraw, so in channel-members mode the plain screen name is what
    // stays in the field.
    if (info->type == 1)
        nameTextField()->setStringValue(buddy->m_screenName);
    checkMarkView_->setHidden(!(showMarkedWhenSelected && isSelected()));
    // Bold needs both the option and an empty status; a person with a status keeps the regular
    // font.
    nameTextField()->setFont(showBolderName && buddy->statusString.empty() ? ns::Font::boldSystemFont(13)
                                                                           : ns::Font::systemFont(13));
    // Set in both cases, because a reused row may still be faded from the person it showed before.
    if (KLUserAvatarView* avatar = avatarImageView())
        avatar->setAlphaValue(exist ? 0.5 : 1.0);
    applyColors(exist);
    // The tag follows the pending or blocked tag when the row shows one.
    ns::TextField* pending = namePendingTextField();
    // A visible pending tag 40 wide puts this tag 45 after the name; with none shown the distance
    // is the bare gap of 5.
    const double tag = pending && !pending->isHidden() ? pending->frame().size.width : 0;
    existLeading_->setConstant(tag + kSearchMemberTagGap);
}

void KLChannelSearchMembersCellView::applyColors(bool exist)
{
    ns::Ref<ns::Color> text;
    // Selection is tested first, so an existing person on a selected row gets plain white and not
    // the half-transparent grey.
    if (isSelected())
        text = ns::Color::white();
    else if (exist)
        text = ns::Color::fromHex(kExistTextColor, 0.5);
    else
        text = kl_color::klDark();
    for (ns::TextField* field : {existTextField_.get(), nameTextField(), namePendingTextField(), signTextField()})
        if (field)
            field->setTextColor(text);
    // The admin label has its own rule: white when selected, else grey, whether or not the person
    // exists already.
    if (ns::TextField* admin = adminTextField())
        admin->setTextColor(isSelected() ? ns::Color::white() : kl_color::klGrey());
}
