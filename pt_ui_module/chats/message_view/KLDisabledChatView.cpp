/*
 * Paints a white panel and places one centred button near its bottom edge, whose click hands the
 * session id to the meeting helper. The session id also acts as the switch for the whole view:
 * while it is empty, setupSubviews builds nothing and a click does nothing. cleanUp empties it, so
 * the view cannot be set up again afterwards.
 */
#include "chats/message_view/KLDisabledChatView.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "home/KLStartMeetingHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"

KLDisabledChatView::KLDisabledChatView(ns::Rect frame, std::string sessionId)
    : ns::View(frame), sessionId_(std::move(sessionId))
{
    setIdentifier("disabledChatView");
}

void KLDisabledChatView::setupSubviews()
{
    // A second call would otherwise add a second button on top of the first.
    if (meetBtn_ || sessionId_.empty())
        return;
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Without a helper the user counts as not in a meeting, so the title falls back to "Meet".
    const bool inMeeting = app && app->getCallStatus() == kCallStatusInMeeting;
    meetBtn_ = KLButton::createBorderFillBlueButton();
    meetBtn_->setIdentifier("disabledChatMeetButton");
    meetBtn_->setTitleMargins(16, 16);
    meetBtn_->setTitle(KXBundleHelper::localizedString(inMeeting ? "Invite" : "Meet"));
    // Has to follow the margins and the title, because the width read below depends on both.
    meetBtn_->sizeToFit();
    const ns::Rect b = bounds();
    const double width = meetBtn_->frame().size.width;
    // Centres the button: with bounds 400 wide and a fitted width of 80, x is (400 - 80) / 2 =
    // 160. Only the width comes from sizeToFit; the height is fixed.
    meetBtn_->setFrame(ns::Rect{(b.size.width - width) / 2, kButtonBottom, width, kButtonHeight});
    // Both side margins stretch, which keeps the button centred on resize; the stretching top
    // margin keeps its distance from the bottom.
    meetBtn_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                                  ns::AutoresizingMask::MaxYMargin);
    // The button lives inside this view and loses its action with it.
    meetBtn_->setActionHandler([this](ns::Object* sender) { onMeetBtnClicked(sender); });
    addSubview(meetBtn_);
}

KLDisabledChatView::~KLDisabledChatView()
{
    // The handler captures a bare this, so it must go in case the button outlives the view through
    // another reference.
    if (meetBtn_)
        meetBtn_->setActionHandler(nullptr);
}

void KLDisabledChatView::onMeetBtnClicked(ns::Object* /*sender*/)
{
    if (sessionId_.empty())
        return;
    if (KLStartMeetingHelper::defaultMeetStartWithVideo())
        KLStartMeetingHelper::startVideoMeetingWithFriendJid(sessionId_);
    else
        KLStartMeetingHelper::startNoVideoMeetingWithFriendJid(sessionId_);
}

void KLDisabledChatView::cleanUp()
{
    sessionId_.clear();
    if (meetBtn_) {
        meetBtn_->setActionHandler(nullptr);
        meetBtn_->removeFromSuperview();
        meetBtn_.reset();
    }
}

void KLDisabledChatView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    ns::Color::white()->setFill();
    ns::BezierPath::fillRect(bounds());
}
