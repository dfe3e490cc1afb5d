#include "participants/KLHCTableItemView.h"

#include "frame/helpers/KXConfHelper.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloQAAttendee.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"

#include <cmath>

namespace {
constexpr double kItemNameX = 16;
constexpr double kItemNameHeight = 17;
}

void KLHCTableItemView::initSubviews()
{
    if (nameTextField_)
        return;
    const ns::Rect frame = this->frame();
    nameTextField_ = ns::TextField::labelWithString(std::string());
    nameTextField_->setFont(ns::Font::systemFont(13));
    nameTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    nameTextField_->setFrame(ns::Rect(kItemNameX, std::floor((frame.size.height - kItemNameHeight) / 2),
                                      std::max(0.0, frame.size.width - 2 * kItemNameX), kItemNameHeight));
    nameTextField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin |
                                        ns::AutoresizingMask::MaxYMargin);
    addSubview(nameTextField_);
}

KLHCTableItemView::~KLHCTableItemView() = default;

void KLHCTableItemView::setUserInfo(const std::optional<std::string>& jid, uint32_t userId)
{
    userJid_ = jid;
    userId_ = userId;
}

void KLHCTableItemView::setIsTracking(bool tracking)
{
    if (isTracking_ == tracking)
        return;
    isTracking_ = tracking;
    updateState();
}

std::string KLHCTableItemView::displayName() const
{
    switch (itemType_) {
    case kPhoneCount:
        // Least form: the phone row's own texts come with the row view.
        return std::to_string(KXConfHelper::sharedConfHelper()->getViewOnlyTelephoneUserCount()) + " " +
               KXBundleHelper::localizedString("Phone");
    case kAttendee: {
        IKeloQAAttendee* attendee = userJid_ ? KLUserHelper::getWebinarUserByJid(*userJid_) : nullptr;
        return attendee ? std::string(attendee->GetName()) : std::string();
    }
    default:
        return KLUserHelper::getUserNameById(int(userId_));
    }
}

void KLHCTableItemView::updateUI()
{
    if (nameTextField_)
        nameTextField_->setStringValue(displayName());
    updateState();
}

void KLHCTableItemView::updateState()
{
    setNeedsDisplay(true);
}
