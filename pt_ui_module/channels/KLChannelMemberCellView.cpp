/*
 * Adds the admin tag to a contact row and keeps it in step with the row's buddy and channel. An
 * update first shows or hides the tag, then refreshes the base row, and last moves the tag past a
 * visible pending tag. The room kept after the name is worked out from the same hidden state, so
 * that state has to be current before a layout asks for it. The channel id must be set before an
 * update, since without one nobody is marked as an administrator.
 */
#include "channels/KLChannelMemberCellView.h"

#include "channels/KLChannelModule.h"
#include "contacts/KLBuddyAdapter.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/ImageView.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"

namespace {
constexpr uint32_t kAdminColor = 0x747487;
constexpr double kAdminGap = 5;
} // namespace

KLChannelMemberCellView::KLChannelMemberCellView(ns::Rect frame) : KLChatContactsCellView(frame) {}

KLChannelMemberCellView::~KLChannelMemberCellView() { cleanUp(); }

void KLChannelMemberCellView::cleanUp()
{
    channelId_.clear();
    if (adminLeadingLayoutConstraint_)
        adminLeadingLayoutConstraint_->setActive(false);
    adminLeadingLayoutConstraint_.reset();
    if (adminTextField_)
        adminTextField_->removeFromSuperview();
    adminTextField_.reset();
}

void KLChannelMemberCellView::setup()
{
    KLChatContactsCellView::setup();
    // Setup turns this on itself, so a value assigned before setup is overwritten; a row that must
    // not show the tag has to clear it afterwards.
    needShowAdmin = true;
    adminTextField_ = kl_view::createTextField();
    adminTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    adminTextField_->setFont(ns::Font::systemFont(13));
    adminTextField_->setTextColor(ns::Color::fromHex(kAdminColor));
    adminTextField_->setStringValue(KXBundleHelper::localizedString("(Admin)"));
    adminTextField_->setHidden(true);
    adminTextField_->setIdentifier("memberAdminTag");
    addSubview(adminTextField_);
    adminLeadingLayoutConstraint_ =
        adminTextField_->leadingAnchor().constraintEqualToAnchor(nameTextField()->trailingAnchor(), kAdminGap);
    ns::LayoutConstraint::activateConstraints({
        adminLeadingLayoutConstraint_,
        adminTextField_->centerYAnchor().constraintEqualToAnchor(nameTextField()->centerYAnchor()),
    });
}

void KLChannelMemberCellView::updateUI()
{
    ensureSetup();
    if (!adminTextField_)
        return;
    KLBuddyAdapter* buddy = getBuddy();
    bool admin = false;
    // Without a buddy, a channel id or the channel module the answer stays false, so a reused cell
    // drops the tag of its former member.
    if (needShowAdmin && buddy && !channelId_.empty())
        if (KLChannelModule* channels = KLChannelModule::shareInstance())
            admin = channels->checkAdmin(buddy->m_jID, channelId_);
    adminTextField_->setHidden(!admin);
    KLChatContactsCellView::updateUI();
    // "(Admin)" follows the pending tag when the row shows one.
    ns::TextField* pending = namePendingTextField();
    const double tag = pending && !pending->isHidden() ? pending->frame().size.width : 0;
    // A visible pending tag 50 wide gives 50 + 5 = 55 after the name; a hidden or absent one gives
    // 5.
    adminLeadingLayoutConstraint_->setConstant(tag + kAdminGap);
}

void KLChannelMemberCellView::updateButtonStateWhenHover()
{
    updateToolButtons();
}

void KLChannelMemberCellView::updateTextColor()
{
    KLChatContactsCellView::updateTextColor();
    if (adminTextField_)
        adminTextField_->setTextColor(showsSelectedLook() ? ns::Color::white() : kl_color::klGrey());
}

KLBuddyAdapter* KLChannelMemberCellView::getBuddy() const
{
    return dynamic_cast<KLBuddyAdapter*>(objectValue().objectPointer());
}

bool KLChannelMemberCellView::isHoverSelected() const
{
    return isSelected();
}

double KLChannelMemberCellView::nameTrailingConstraint() const
{
    // Each visible item adds its width and a gap of 5: tool buttons 48 wide and a tag 45 wide give
    // 40 + 53 + 50 = 143.
    double trailing = 40;
    if (const double buttons = visibleToolButtonsWidth(); buttons > 0)
        trailing += buttons + 5;
    if (adminTextField_ && !adminTextField_->isHidden())
        trailing += adminTextField_->intrinsicContentSize().width + 5;
    if (ns::ImageView* bell = reminderBellView(); bell && !bell->isHidden())
        trailing += bell->frame().size.width + 5;
    return trailing;
}
