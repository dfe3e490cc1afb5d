// KLChatSessionContentViewCtrl: the tip over an empty list (say hi, the My
// Notes and starred welcomes) and the notify banner over the list.

#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "chats/message_view/KLTipViewMgr.h"
#include "main_window/widgets/KLNotifyBanner.h"

#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/Perform.h"

namespace {

// The end-to-end notices: closing one means the user dismissed it.
constexpr unsigned long kTipsBannerCannotDecrypt = 12;
constexpr unsigned long kTipsBannerNeedsPeer = 13;

} // namespace

// --- Tips ---------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::initTipView(uint64_t tipType)
{
    // The manager is built once, so a second call adds no second tip and no duplicate constraints.
    // cleanUpTipView releases it, and only then can a new one be built here.
    if (tipViewMgr_ || !view_)
        return;
    const double height = tipType == KLTipViewMgr::kTipTypeSayHi ? kSayHiTipHeight : kWelcomeTipHeight;
    tipViewMgr_ = ns::make<KLTipViewMgr>(ns::Rect{0, 0, view_->bounds().size.width, height}, tipType, sessionId_,
                                         sessionName());
    ns::View* tip = tipViewMgr_->tipView();
    if (!tip)
        return;
    // Left on, the autoresizing mask would turn the tip's frame into constraints of its own that
    // compete with the ones added below.
    tip->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The tip has to be a subview of view_ before the constraints that tie the two are added.
    // Placed above the outline, it is drawn over the list.
    view_->addSubview(ns::refOf(tip), ns::WindowOrderingMode::Above, outline_.get());
    view_->addConstraints({tip->heightAnchor().constraintEqualToConstant(height),
                           tip->leadingAnchor().constraintEqualToAnchor(view_->leadingAnchor(), kTipSideInset),
                           tip->trailingAnchor().constraintEqualToAnchor(view_->trailingAnchor(), -kTipSideInset),
                           tip->centerYAnchor().constraintEqualToAnchor(view_->centerYAnchor())});
    // Building never shows the tip; showTipOfType reveals it once the manager accepts the type.
    tip->setHidden(true);
}

namespace {

// A manager that answers false to showType leaves the tip hidden, even if it was on view before.
// With no manager or no tip view nothing happens.
void showTipOfType(KLTipViewMgr* tips, uint64_t type)
{
    ns::View* tip = tips ? tips->tipView() : nullptr;
    if (tip)
        tip->setHidden(!tips->showType(type));
}

} // namespace

void KLChatSessionContentViewCtrl::showSayHiView()
{
    initTipView(KLTipViewMgr::kTipTypeSayHi);
    showTipOfType(tipViewMgr_.get(), KLTipViewMgr::kTipTypeSayHi);
}

void KLChatSessionContentViewCtrl::showNoteTipView()
{
    initTipView(KLTipViewMgr::kTipTypeMyNotes);
    showTipOfType(tipViewMgr_.get(), KLTipViewMgr::kTipTypeMyNotes);
}

void KLChatSessionContentViewCtrl::showStarTipView()
{
    initTipView(KLTipViewMgr::kTipTypeStarred);
    showTipOfType(tipViewMgr_.get(), KLTipViewMgr::kTipTypeStarred);
}

void KLChatSessionContentViewCtrl::closeTipView()
{
    if (ns::View* tip = tipViewMgr_ ? tipViewMgr_->tipView() : nullptr)
        tip->setHidden(true);
}

// True for whichever tip is on view, the notes and starred ones included, so updateTipView
// compares the type as well.
bool KLChatSessionContentViewCtrl::isSayHiViewVisible() const
{
    const ns::View* tip = tipViewMgr_ ? tipViewMgr_->tipView() : nullptr;
    return tip && !tip->isHidden();
}

void KLChatSessionContentViewCtrl::updateTipView()
{
    steps_.record("updateTipView");
    if (isSayHiViewVisible() && tipViewMgr_->tipType() == KLTipViewMgr::kTipTypeSayHi)
        tipViewMgr_->updateUI();
}

void KLChatSessionContentViewCtrl::cleanUpTipView()
{
    steps_.record("cleanUpTipView");
    if (!tipViewMgr_)
        return;
    // The view leaves its superview while the manager still answers for it; after the reset there
    // would be no way to reach it from here.
    if (ns::View* tip = tipViewMgr_->tipView())
        tip->removeFromSuperview();
    tipViewMgr_->cleanUp();
    tipViewMgr_.reset();
}

// --- Notify banner ------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::showNotifyViewWithType(int32_t type, const ns::Value& param, bool autoHide,
                                                          double second)
{
    // Recorded ahead of the guard, so refused calls are logged too. The delay is logged in whole
    // seconds: 2.9 appears as 2.
    calls_.record("showNotifyViewWithType", {KLChatCallLog::number(type), KLChatCallLog::flag(autoHide),
                                             KLChatCallLog::number(static_cast<int64_t>(second))});
    // A negative type must stop here, since the cast to unsigned below would turn it into a huge
    // type number.
    if (!notifyBanner_ || type < 0)
        return;
    // A param that is not a string clears the name, so the file of an earlier notice does not show
    // up in this one.
    notifyBanner_->setFileName(param.isString() ? param.stringValue() : std::string());
    notifyBanner_->setNotifyType(static_cast<unsigned long>(type));
    notifyBanner_->setHidden(false);
    notifyBanner_->setNeedsDisplay(true);
    // A notice shown again stays its whole time from the new showing, and
    // the delay of an earlier one never closes a notice that stays (an
    // encryption notice closed so would count as dismissed).
    ns::cancelPerforms(this, kCloseNotifyViewPerform);
    if (autoHide) {
        // The delayed call holds only a weak reference, so it neither keeps the controller alive
        // nor runs on one that is gone.
        const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
        ns::perform(this, kCloseNotifyViewPerform, second, [weak] {
            if (auto self = weak.lock())
                self->closeNotifyView();
        });
    }
    // Runs after the banner's hidden state has changed, here as in closeNotifyView.
    updateMarkUnreadReminderViewPosition();
}

void KLChatSessionContentViewCtrl::closeNotifyView()
{
    calls_.record("closeNotifyView");
    if (!notifyBanner_)
        return;
    // Whoever closes an encryption notice, it does not come back.
    const unsigned long type = notifyBanner_->notifyType();
    if (type == kTipsBannerCannotDecrypt || type == kTipsBannerNeedsPeer)
        e2eNotiType_ = kE2EBannerClosed;
    if (!notifyBanner_->isHidden())
        notifyBanner_->setHidden(true);
    updateMarkUnreadReminderViewPosition();
}

// Closes the banner only while it shows this very type: a late request to close 12 leaves a notice
// of type 5 standing.
void KLChatSessionContentViewCtrl::closeNotifyViewWithType(uint64_t type)
{
    if (notifyBanner_ && !notifyBanner_->isHidden() && notifyBanner_->notifyType() == type)
        closeNotifyView();
}
