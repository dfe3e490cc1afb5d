// The header bar of a message list: the title between the star, member
// count, meet and phone buttons on the left and the pop-out and
// information buttons on the right, the encryption lock, the peer's
// presence, and the meet menu.

#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatsImageTextButton.h"
#include "chats/message_view/KLChatsInviteContainerViewCtrl.h"
#include "chats/message_view/KLChatSessionHeaderBar.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLIMPresenceView.h"
#include "contacts/KLUserModule.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLChatsTrackingDrawingView.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Box.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/ImageView.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

// Builds the controls of a chat's title bar and then keeps their look, visibility and place in
// step with the session, the peer, the meeting state and the window. The update methods share the
// bar held in header_: they store hidden flags, measured widths and gaps there, and
// updateSessionTitleLayout turns these into frames, first for the buttons through
// layoutHeaderControls and then for the title in the room left between them. A width or gap must
// therefore be stored before the layout runs, and buildHeaderControls must have run before either.
// Star changes travel between controllers as a notification, meeting changes arrive through a
// listener, and addListenEvent and removeListenEvent open and close that period.
KLChatSessionHeaderBar::KLChatSessionHeaderBar() = default;
KLChatSessionHeaderBar::~KLChatSessionHeaderBar() = default;

namespace {

// The call status that isInMeeting compares against; any other value counts as not being in a
// meeting.
constexpr int64_t kCallStatusInMeeting = 2;
constexpr double kSmallButton = 24;
// Top offset shared by the bar's buttons. Separators add 4 to it: a 24 point button spans 16 to 40
// and a 16 point line spans 20 to 36, so both have the same centre.
constexpr double kButtonY = 16;
constexpr double kStarX = 16;
constexpr const char* kNotAllowAutoHiddenKey = "KeloAccessibilityNotAllowAutoHidden";
// Names a pending delayed call. The same name must go to ns::perform and ns::cancelPerforms, or a
// cancel would miss the call it is meant to drop.
constexpr const char* kCloseMeetMenu = "closeMeetMenu";
constexpr const char* kUpdateDragButton = "updateDragButton";

std::string headerText(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// Can return null, so the callers here test the result and treat a missing messenger as "not
// starred", "not blocked" or "nothing to do".
KLMessengerAdapter* headerMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// Line breaks of a name would wrap the one-line title.
std::string withNewlinesAsSpaces(std::string text)
{
    // Replaces character by character, so the length stays the same: "A\r\nB" becomes "A", two
    // spaces, "B".
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

void setButtonImages(KLIMOnlyImageButton* button, const std::string& normal, const std::string& hover,
                     const std::string& pressed)
{
    button->setImage(kl_string::resourceImage(normal));
    button->setHoverImage(kl_string::resourceImage(hover));
    // The pressed look is carried by the button's alternate image.
    button->setAlternateImage(kl_string::resourceImage(pressed));
}

// The look every round icon button of the bar shares.
void styleHeaderButton(KLIMOnlyImageButton* button)
{
    button->setRadius(6);
    button->setHoverBackgroundColor(NSColorFromHex(0xF7F7FA));
    button->setHighlightBackgroundColor(NSColorFromHex(0xE7F1FD));
    button->setKlAccessibilityRoleDescription(headerText("button"));
}

// Only the height and vertical place are final here. The x of 0 is a placeholder until
// layoutHeaderControls moves the line.
ns::Ref<ns::Box> makeSeparator(const char* identifier)
{
    auto line = ns::make<ns::Box>(ns::Rect{0, kButtonY + 4, 1, 16});
    line->setIdentifier(identifier);
    line->setBoxType(ns::BoxType::Separator);
    line->setTitlePosition(ns::TitlePosition::NoTitle);
    return line;
}

} // namespace

// --- Views ------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::buildHeaderControls()
{
    // titleBarView_ and participantBtn_ are used unchecked, so both must exist before this runs.
    // The controls made here get no images, tooltips or colours yet; the update method of each
    // button sets those.
    KLChatSessionHeaderBar& bar = *header_;
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    // Wraps a member function as a click handler. The weak reference keeps a button from
    // prolonging the controller's life, and the lock holds the controller for the length of one
    // click. A click that comes after the controller is gone does nothing.
    auto action = [weak](void (KLChatSessionContentViewCtrl::*method)(ns::Object*)) {
        return [weak, method](ns::Object* sender) {
            if (auto self = weak.lock())
                (self.get()->*method)(sender);
        };
    };
    // The star is the one new control whose x is fixed here. The layout reads its right edge, 16 +
    // 24 = 40, as the start of everything else on the left.
    bar.starBtn = ns::make<KLIMOnlyImageButton>(ns::Rect{kStarX, kButtonY, kSmallButton, kSmallButton});
    bar.starBtn->setIdentifier("starBtn");
    bar.starBtn->setActionHandler(action(&KLChatSessionContentViewCtrl::onSessionStarBtnClicked));
    titleBarView_->addSubview(bar.starBtn);
    participantBtn_->setActionHandler(action(&KLChatSessionContentViewCtrl::onParticipantBtnClicked));
    bar.verLine = makeSeparator("verLine");
    titleBarView_->addSubview(bar.verLine);
    bar.verLineWithVideoBtn = makeSeparator("verLineWithVideoBtn");
    titleBarView_->addSubview(bar.verLineWithVideoBtn);
    // The width is provisional: updateVideoButtonImage measures the button and stores
    // videoBtnWidth, which the layout applies.
    bar.videoButton = ns::make<KLChatsImageTextButton>(ns::Rect{0, kButtonY, kSmallButton, kSmallButton});
    bar.videoButton->setIdentifier("videoButton");
    bar.videoButton->setActionHandler(action(&KLChatSessionContentViewCtrl::meet));
    titleBarView_->addSubview(bar.videoButton);
    bar.videoRightButton = ns::make<KLIMOnlyImageButton>(ns::Rect{0, kButtonY, 16, kSmallButton});
    bar.videoRightButton->setIdentifier("videoRightButton");
    bar.videoRightButton->setActionHandler(action(&KLChatSessionContentViewCtrl::meetMenu));
    titleBarView_->addSubview(bar.videoRightButton);
    bar.sipcallVerLine = makeSeparator("sipcallVerLine");
    titleBarView_->addSubview(bar.sipcallVerLine);
    bar.sipcallBtn = ns::make<KLIMOnlyImageButton>(ns::Rect{0, kButtonY, kSmallButton, kSmallButton});
    bar.sipcallBtn->setIdentifier("sipcallBtn");
    bar.sipcallBtn->setActionHandler(action(&KLChatSessionContentViewCtrl::onSipCallBtnClicked));
    titleBarView_->addSubview(bar.sipcallBtn);
    // Hidden until their rules show them.
    for (ns::View* view : std::initializer_list<ns::View*>{bar.verLine.get(), bar.verLineWithVideoBtn.get(),
                                                           bar.videoButton.get(), bar.videoRightButton.get(),
                                                           bar.sipcallVerLine.get(), bar.sipcallBtn.get()})
        view->setHidden(true);
}

// The buttons stand where the bar's lengths put them: the star, member
// count and meet group from the left, the pop-out and information buttons
// from the right.
void KLChatSessionContentViewCtrl::layoutHeaderControls()
{
    // Without a title bar there is nothing to place. With one, the controls in header_ are used
    // unchecked, so buildHeaderControls must already have run.
    if (!titleBarView_)
        return;
    const KLChatSessionHeaderBar& bar = *header_;
    const double starRight = bar.starBtn->frame().origin.x + bar.starBtn->frame().size.width;
    // For a star ending at 40 and a count button 30 wide, the button spans 46 to 76 and its
    // separator stands at 40 + 30 + 14 = 84.
    participantBtn_->setFrame(ns::Rect{starRight + 6, kButtonY, bar.participantBtnWidth, kSmallButton});
    // Where the meet button's separator stands after a member count, so
    // the two read as one line.
    bar.verLine->setFrameOrigin({starRight + bar.participantBtnWidth + 14, kButtonY + 4});
    // The leading comes from updateVideoButtonConstaint. With a count 30 wide it is 44, giving a
    // line at 84 and a meet button at 87; without a count it is 4, giving 44 and 47.
    const double videoLineX = starRight + bar.verLineWithVideoBtnLeading;
    bar.verLineWithVideoBtn->setFrameOrigin({videoLineX, kButtonY + 4});
    bar.videoButton->setFrame(ns::Rect{videoLineX + 3, kButtonY, bar.videoBtnWidth, kSmallButton});
    const double arrowX = videoLineX + 3 + bar.videoBtnWidth;
    bar.videoRightButton->setFrameOrigin({arrowX, kButtonY});
    // The arrow's width counts even while it is hidden. The phone group's own leading, set in
    // updateVideoButton, makes up for the difference.
    const double arrowRight = arrowX + bar.videoRightButton->frame().size.width;
    bar.sipcallVerLine->setFrameOrigin({arrowRight + bar.sipcallVerLineLeading, kButtonY + 4});
    bar.sipcallBtn->setFrameOrigin({arrowRight + bar.sipcallVerLineLeading + 4, kButtonY});

    // The right-hand buttons are measured from the title bar's current width, so the layout must
    // run again after the bar is resized for them to stay at its edge.
    const double right = titleBarView_->bounds().size.width;
    if (showSessionInfoButton_) {
        const ns::Rect info = showSessionInfoButton_->frame();
        showSessionInfoButton_->setFrameOrigin({right - 14 - info.size.width, info.origin.y});
    }
    if (dragBtn_) {
        const ns::Rect drag = dragBtn_->frame();
        // dragBtnTrailing is the gap between the bar's right edge and this button's right edge.
        // updateDragButtonLayout sets it according to whether the information button is showing.
        dragBtn_->setFrameOrigin({right - bar.dragBtnTrailing - drag.size.width, drag.origin.y});
    }
}

// --- Title ------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::setSessionTitleValue()
{
    steps_.record("setSessionTitleValue");
    if (!sessionTitle_)
        return;
    std::string title;
    if (isMyNotesView_) {
        // The notes title is cut in the middle when it does not fit, so its start and end stay
        // readable; a session name loses its end instead.
        sessionTitle_->setLineBreakMode(ns::LineBreakMode::TruncatingMiddle);
        title = KLNewCommonAPI::myNoteTitle();
    } else {
        sessionTitle_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
        title = sessionName();
    }
    sessionTitle_->setStringValue(withNewlinesAsSpaces(title));
}

// The text must be set first, because the layout measures the string that is in the field at that
// moment.
void KLChatSessionContentViewCtrl::updateSessionTitle()
{
    setSessionTitleValue();
    updateSessionTitleLayout();
}

// Places the buttons, then centres the title in the list's width and pushes it right only if it
// would run into the left-hand buttons. It reads stored widths and hidden flags, so callers must
// update those beforehand. The presence stack and the encryption lock follow the title's end.
void KLChatSessionContentViewCtrl::updateSessionTitleLayout()
{
    if (!sessionTitle_ || !outline_)
        return;
    KLChatSessionHeaderBar& bar = *header_;
    layoutHeaderControls();
    ns::Ref<ns::Font> font = sessionTitle_->font();
    // Measuring needs a font, so a field without one is measured in bold 14.
    if (!font)
        font = ns::Font::boldSystemFont(14);
    const auto text = ns::AttributedString::create(sessionTitle_->stringValue(),
                                                   ns::Dict{{ns::FontAttributeName, ns::Value(font)}});
    // The field draws its text inside its cell's margins: a width of the
    // text alone would cut a title that fits.
    const double textWidth = std::max(KLUtil::widthForHeight(sessionTitle_->bounds().size.height, text.get()),
                                      std::ceil(sessionTitle_->intrinsicContentSize().width));

    // Used as it stands when the star is hidden, as it is for the notes view. The left edge then
    // ignores the meet group's width.
    double left = KLChatSessionHeaderBar::kTitleLeftEdge;
    if (!bar.starBtn->isHidden()) {
        const ns::Rect star = bar.starBtn->frame();
        // Adds up the same pieces that layoutHeaderControls places, plus a gap of 15. With the
        // star ending at 40, a leading of 44, a meet button 28 wide and an arrow 16 wide, left is
        // 40 + 44 + 3 + 28 + 16 + 15 = 146. If a spacing changes in one of the two methods, the
        // other has to follow.
        left = std::trunc(star.origin.x + star.size.width + bar.verLineWithVideoBtnLeading + 3 + bar.videoBtnWidth +
                          bar.videoRightButton->frame().size.width + 15);
    }
    if (!bar.sipcallBtn->isHidden())
        left = std::trunc(left + bar.sipcallBtn->frame().size.width + 12);
    // The width comes from the message list, not from the title bar, so the title is centred over
    // the messages.
    const double listWidth = outline_->bounds().size.width;
    const double infoWidth = showSessionInfoButton_ ? showSessionInfoButton_->frame().size.width : 0;
    const double dragWidth = dragBtn_ ? dragBtn_->frame().size.width : 0;
    // With a list 600 wide, left at 146 and two right-hand buttons 24 wide, the room is 600 - 146
    // - 38 - 28 - 10 = 378. A right-hand button keeps its space reserved while hidden, so the
    // title does not move when the pop-out button appears under the mouse.
    double room = std::trunc(listWidth - left - (infoWidth + 14) - (dragWidth + 4) - 10);
    double presence = 0;
    if (buddyStatusStackView_ && !buddyStatusStackView_->isHidden()) {
        // The extra 8 covers the gap of 4 before the stack and 4 more after it. The amount is
        // taken from the room so that a long title shrinks instead of pushing the presence under
        // the right-hand buttons.
        presence = std::trunc(bar.buddyStatusStackViewWidth + 8);
        room -= presence;
    }
    // A list too narrow for any title leaves none rather than a negative width.
    room = std::max(0.0, room);
    bar.sessionTitleWidth = std::min(room, std::trunc(textWidth));
    // Title and presence are centred as one block. In a 600 point list, a title 100 wide without
    // presence starts at 250; with a presence of 68 it starts at 216. A title cut to 378 would
    // centre at 111, so the left edge of 146 wins.
    bar.sessionTitleLeading = std::max(left, std::trunc((listWidth - bar.sessionTitleWidth - presence) * 0.5));

    const ns::Rect frame = sessionTitle_->frame();
    sessionTitle_->setFrame(ns::Rect{bar.sessionTitleLeading, frame.origin.y, bar.sessionTitleWidth, frame.size.height});
    // A title with no room is hidden, and a later layout with room shows it again.
    sessionTitle_->setHidden(bar.sessionTitleWidth <= 0);
    const double afterTitle = bar.sessionTitleLeading + bar.sessionTitleWidth;
    // The centre value is 1 or 2, so the stack sits 1 point below the title's y value or exactly
    // on it.
    if (buddyStatusStackView_)
        buddyStatusStackView_->setFrameOrigin({afterTitle + 4, frame.origin.y + bar.buddyStatusStackViewCenterY - 2});
    // With no presence showing, the lock stands 4 after the title. With a title ending at 316 and
    // a presence of 68 it stands at 388, past the stack.
    if (e2eImageView_)
        e2eImageView_->setFrameOrigin({afterTitle + presence + 4, e2eImageView_->frame().origin.y});
}

// --- Encryption lock --------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::updateE2EStatus(bool enabled)
{
    steps_.record("updateE2EStatus", {KLChatCallLog::flag(enabled)});
    // The notes view, the starred messages view and a chat not yet created have no single session
    // whose encryption could be shown.
    const bool noLock = isMyNotesView_ || isStarMessageView_ || sessionId_ == kKLChatsNewChatSessionID;
    // In views without a lock, isE2EEnabled_ keeps its earlier value instead of taking the one
    // passed in.
    if (!noLock)
        isE2EEnabled_ = enabled;
    if (e2eImageView_)
        e2eImageView_->setHidden(noLock || !enabled);
}

// --- Presence ---------------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::showsBuddyPresence() const
{
    // Presence belongs to one person, so groups and the special views are ruled out before the
    // buddy is looked up. An unknown buddy or a robot gets none either.
    if (!sessionAdapter_ || sessionAdapter_->isGroup() || isStarMessageView_ || isMyNotesView_ ||
        sessionId_ == kKLChatsNewChatSessionID)
        return false;
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(sessionId_) : nullptr;
    return buddy && !buddy->isRobot;
}

// Created on first use and then kept. The returned pointer is owned by the member, so callers must
// not hold it beyond the controller's life.
KLIMPresenceView* KLChatSessionContentViewCtrl::buddyPresenceView()
{
    if (!buddyPresenceView_) {
        buddyPresenceView_ = ns::make<KLIMPresenceView>(ns::Rect{0, 0, 16, 18});
        buddyPresenceView_->setIdentifier("buddyPresenceView");
        buddyPresenceView_->setType(0);
        buddyPresenceView_->setAligment(0);
        // The badge is left out of accessibility, so a screen reader does not stop on it as a
        // separate element.
        buddyPresenceView_->setIsIgnoreAccessibility(true);
    }
    return buddyPresenceView_.get();
}

// Made on first use with fixed text, so it is fitted once here. updateBuddyPresenceView only shows
// or hides it.
ns::TextField* KLChatSessionContentViewCtrl::buddyStatusTextField()
{
    if (!buddyStatusTextField_) {
        buddyStatusTextField_ = kl_view::createTextField();
        buddyStatusTextField_->setIdentifier("buddyStatusTextField");
        buddyStatusTextField_->setFrame(ns::Rect{0, 0, 100, 16});
        buddyStatusTextField_->setTextColor(NSColorFromHex(0xE02828));
        buddyStatusTextField_->setFont(ns::Font::systemFont(13));
        buddyStatusTextField_->setStringValue(headerText("LN_Presenting_93139"));
        buddyStatusTextField_->sizeToFit();
    }
    return buddyStatusTextField_.get();
}

void KLChatSessionContentViewCtrl::setBuddyPresenceDirtyFlag()
{
    calls_.record("setBuddyPresenceDirtyFlag");
    // Only marks the presence as stale. The flag stays set until updateBuddyPresenceView runs and
    // clears it.
    iChatViewFlag_ |= kFlagPresenceChanged;
}

// Decides whether the peer's presence is shown, fills the badge and the status text, and measures
// the stack so that the title can make room for it.
void KLChatSessionContentViewCtrl::updateBuddyPresenceView()
{
    steps_.record("updateBuddyPresenceView");
    // Cleared before any early return, so a chat that shows no presence does not stay marked as
    // stale.
    iChatViewFlag_ &= ~kFlagPresenceChanged;
    KLStackView* stack = buddyStatusStackView_.get();
    if (!stack)
        return;
    if (!showsBuddyPresence()) {
        stack->setHidden(true);
        // The title must be laid out again, since hiding the stack gives back the room it took.
        updateSessionTitleLayout();
        return;
    }
    KLIMPresenceView* badge = buddyPresenceView();
    ns::TextField* status = buddyStatusTextField();
    // A missing superview means the view has not been added yet, so the stack is set up and filled
    // once and later refreshes only change the contents.
    if (!badge->superview()) {
        stack->setOrientation(ns::UserInterfaceLayoutOrientation::Horizontal);
        stack->setAlignment(ns::LayoutAttribute::CenterY);
        stack->setSpacing(2.0);
        status->setHidden(true);
        stack->addArrangedSubview(ns::protect(badge));
        badge->setHidden(false);
    }
    if (!status->superview()) {
        status->setHidden(true);
        stack->addArrangedSubview(ns::protect(status));
    }
    stack->setHidden(false);

    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(sessionId_) : nullptr;
    KLMessengerAdapter* messenger = headerMessenger();
    const uint64_t presence = buddy ? buddy->presenceType : 0;
    // Being blocked takes precedence over being deactivated, and both take precedence over the
    // reported presence.
    if (messenger && buddy && messenger->isUserBlocked(buddy->m_jID)) {
        badge->setIsBlocked(true);
    } else if (users && users->isDeactivedBuddy(sessionId_)) {
        badge->setPresenceType(2);
    } else {
        badge->setIsBlocked(false);
        badge->setPresenceType(presence);
    }
    header_->buddyStatusStackViewCenterY = presence == 8 || presence == 12 ? 1.0 : 2.0;
    // The status text goes with presence type 12 alone; type 8 shares its vertical offset but
    // shows no text.
    status->setHidden(presence != 12);
    // The order matters: the status text's hidden flag decides the stack's size, the relayout
    // applies it, and only then is the width correct for the title layout to read.
    stack->relayoutUsingFrameCalculation();
    header_->buddyStatusStackViewWidth = stack->frame().size.width;
    updateSessionTitleLayout();
}

// --- Star -------------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::updateStarButton()
{
    steps_.record("updateStarButton");
    KLIMOnlyImageButton* star = header_->starBtn.get();
    if (!star)
        return;
    if (isMyNotesView_) {
        // updateSessionTitleLayout reads this flag to choose the title's left edge, but it is not
        // called from here. The title takes up the change at its next layout.
        star->setHidden(true);
        return;
    }
    KLMessengerAdapter* messenger = headerMessenger();
    const bool starred = messenger && messenger->isSessionStarred(sessionId_);
    // The kind names the present state, so a starred session shows the "Star" images while its
    // tooltip offers the opposite action.
    const std::string kind = starred ? "Star" : "Unstar";
    setButtonImages(star, "NewUI_Chats_Session_" + kind + "_Normal", "NewUI_Chats_Session_" + kind + "_Hover",
                    "NewUI_Chats_Session_" + kind + "_Highlight");
    const bool group = sessionAdapter_ && sessionAdapter_->isGroup();
    const char* tip = starred ? (group ? "LN_UnStarChannelBtn_ToolTip_NewIM" : "LN_UnStarContactBtn_ToolTip_NewIM")
                              : (group ? "LN_StarChannelBtn_ToolTip_NewIM" : "LN_StarContactBtn_ToolTip_NewIM");
    star->setToolTip(headerText(tip));
    styleHeaderButton(star);
    star->setHidden(false);
}

// Toggles the star. The new state is the opposite of what the messenger reports, and nothing is
// redrawn or announced if the messenger does not accept it.
void KLChatSessionContentViewCtrl::onSessionStarBtnClicked(ns::Object* /*sender*/)
{
    KLMessengerAdapter* messenger = headerMessenger();
    if (!messenger || sessionId_.empty())
        return;
    const bool starred = !messenger->isSessionStarred(sessionId_);
    if (!messenger->setSession(sessionId_, starred))
        return;
    updateStarButton();
    // Tells other controllers showing the same session to redraw their stars. This controller may
    // receive its own notification too, which only repeats the redraw.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        KLNewCommonAPIKeys::kIM_ChatsStarredSessions, nullptr,
        ns::Dict{{"sessionID", ns::Value(sessionId_)}, {"isStarred", ns::Value(starred)}});
}

void KLChatSessionContentViewCtrl::sessionStarredChange(const ns::Notification& notification)
{
    // The notification reaches every registered controller, so the id is compared. An absent or
    // empty id is ignored, otherwise it would match a controller whose session id is still empty.
    const std::string id = ns::valueFor(notification.userInfo(), "sessionID").toString();
    if (!id.empty() && id == sessionId_)
        updateStarButton();
}

// --- Member count -----------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::updateParticipantButton()
{
    calls_.record("updateParticipantButton");
    KLButton* button = participantBtn_.get();
    if (!button)
        return;
    const ns::Ref<KLSessionGroupAdapter> group = sessionAdapter_ ? sessionAdapter_->getSessionGroup() : nullptr;
    const size_t count = group ? group->getBuddyCount() : 0;
    // A session without a group adapter counts as 0, so the button disappears for a one-to-one
    // chat.
    button->setHidden(count == 0);
    updateVerLineVisible();
    if (count == 0) {
        // Still needed without a count: it brings the meet group back to a leading of 4 and lays
        // out the title again.
        updateVideoButtonConstaint();
        return;
    }
    const std::string number = std::to_string(count);
    button->setTitle(number);
    button->sizeToFit();
    std::string label = headerText("LN_Accessibility_%lu_participants_60775");
    // The translated label carries a printf-style placeholder that is filled in by hand: for 12
    // members, "%lu" becomes "12". A translation without it is used unchanged.
    if (const size_t at = label.find("%lu"); at != std::string::npos)
        label.replace(at, 3, number);
    button->setAccessibilityLabel(label);
    // Must be stored before updateVideoButtonConstaint, which builds the leading from it. A count
    // 30 wide gives a leading of 44.
    header_->participantBtnWidth = button->frame().size.width;
    updateVideoButtonConstaint();
}

void KLChatSessionContentViewCtrl::updateVerLineVisible()
{
    const ns::Ref<KLSessionGroupAdapter> group = sessionAdapter_ ? sessionAdapter_->getSessionGroup() : nullptr;
    const size_t count = group ? group->getBuddyCount() : 0;
    header_->verLine->setHidden(isPeerBlockedOrDeactivated() || isStarMessageView_ || isMyNotesView_ || count == 0);
}

// Chooses how far the meet group stands from the star, then lays out the bar and the title.
// Callers change the count's width or the phone gap first, because this call is what puts those
// values into effect.
void KLChatSessionContentViewCtrl::updateVideoButtonConstaint()
{
    const ns::Ref<KLSessionGroupAdapter> group = sessionAdapter_ ? sessionAdapter_->getSessionGroup() : nullptr;
    const bool counted = sessionAdapter_ && sessionAdapter_->isGroup() && group && group->getBuddyCount() > 0;
    header_->verLineWithVideoBtnLeading = counted ? header_->participantBtnWidth + 14 : 4;
    updateSessionTitleLayout();
}

void KLChatSessionContentViewCtrl::onParticipantBtnClicked(ns::Object* /*sender*/)
{
    if (showSessionInfo_) {
        // Works on a copy of the callback, so the one being run stays alive even if
        // showSessionInfo_ is replaced or cleared during the call.
        const ShowSessionInfo block = showSessionInfo_;
        block(true, true);
    }
    // Runs whether or not a callback was set, since opening the information panel can change the
    // space around the reminder.
    updateMarkUnreadReminderViewPosition();
}

// --- Meet button and menu ---------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::isInMeeting() const
{
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    return helper && helper->getCallStatus() == kCallStatusInMeeting;
}

// Either condition is enough. The meet button, the phone button and the separator after the member
// count share this check, so they disappear together.
bool KLChatSessionContentViewCtrl::isPeerBlockedOrDeactivated() const
{
    KLMessengerAdapter* messenger = headerMessenger();
    KLUserModule* users = KLUserModule::shareInstance();
    return (messenger && messenger->isUserBlocked(sessionId_)) || (users && users->isDeactivedBuddy(sessionId_));
}

// A group qualifies without looking at its members, whereas a one-to-one chat needs a known buddy
// that is not a robot.
bool KLChatSessionContentViewCtrl::showsVideoButton() const
{
    if (!sessionAdapter_ || isMyNotesView_ || isPeerBlockedOrDeactivated())
        return false;
    if (sessionAdapter_->isGroup())
        return true;
    const ns::Ref<KLBuddyAdapter> buddy = sessionAdapter_->getSessionBuddy();
    return buddy && !buddy->isRobot;
}

// Shows or hides the meet button, its arrow and its separator, and sets the gap before the phone
// group to match. It runs again whenever the meeting state changes or the video setting is toggled
// in the menu.
void KLChatSessionContentViewCtrl::updateVideoButton()
{
    steps_.record("updateVideoButton");
    KLChatSessionHeaderBar& bar = *header_;
    if (!bar.videoButton || !bar.videoRightButton)
        return;
    if (!showsVideoButton()) {
        bar.verLineWithVideoBtn->setHidden(true);
        bar.videoButton->setHidden(true);
        bar.videoRightButton->setHidden(true);
        bar.sipcallVerLineLeading = 4.0;
        updateVideoButtonConstaint();
        return;
    }
    bar.verLineWithVideoBtn->setHidden(false);
    // Must come before updateVideoButtonImage, which returns at once for a hidden button and would
    // leave the images and the width out of date.
    bar.videoButton->setHidden(false);
    bar.videoRightButton->setHidden(false);
    bar.videoButton->setRadius(6);
    updateVideoButtonImage();
    KLIMOnlyImageButton* arrow = bar.videoRightButton.get();
    setButtonImages(arrow, "NewUI_Chats_button_Drop_normal", "NewUI_Chats_button_Drop_hover",
                    "NewUI_Chats_button_Drop_highlight");
    styleHeaderButton(arrow);
    arrow->setToolTip(headerText("LN_Option_ToolTip_NewIM"));
    arrow->setKlAccessibilityLabel(headerText("LN_Accessibility_MeetOption_60775"));
    arrow->setDropDown(true);
    // During a meeting the button invites instead of starting a call, so the choice of starting
    // with video is not offered.
    arrow->setHidden(isInMeeting());
    // The layout counts the arrow's width even when it is hidden. The difference, 20 - 4 = 16,
    // equals that width, so the phone group moves left by just that much when the arrow goes.
    bar.sipcallVerLineLeading = arrow->isHidden() ? 4.0 : 20.0;
    // updateVideoButtonImage has already laid out the title, but with the earlier phone gap. This
    // second pass applies the gap set just above.
    updateVideoButtonConstaint();
}

// Refreshes the meet button's images, texts and width from the meeting state and the video
// setting. It needs the button to be visible already and does nothing otherwise.
void KLChatSessionContentViewCtrl::updateVideoButtonImage()
{
    calls_.record("updateVideoButtonImage");
    KLChatSessionHeaderBar& bar = *header_;
    KLChatsImageTextButton* button = bar.videoButton.get();
    if (!button || button->isHidden())
        return;
    const bool inMeeting = isInMeeting();
    const bool video = KLStartMeetingHelper::defaultMeetStartWithVideo();
    button->setTitle(headerText(inMeeting ? "Invite to Meeting" : "Meet"));
    const std::string kind = video ? "Video" : "Video_Off";
    setButtonImages(button, "NewUI_Chats_button_" + kind + "_normal", "NewUI_Chats_button_" + kind + "_hover",
                    "NewUI_Chats_button_" + kind + "_highlight");
    button->setToolTip(headerText(inMeeting ? "Invite to Meeting"
                                            : (video ? "LN_GroupVideoCallBtn_ToolTip_NewIM"
                                                     : "LN_GroupNoVideoCallBtn_ToolTip_NewIM")));
    styleHeaderButton(button);
    // The title is still set although only the image is drawn. Hiding it has to come before
    // sizeToFit, or the measured width would include the text.
    button->setHideTitle(true);
    button->setHideImage(false);
    button->sizeToFit();
    // An image-only button keeps its fitted size as its intrinsic size.
    const double fitted = button->klIntrinsicContentSize().width;
    // Falls back to the frame's width when the button reports no intrinsic one, so the stored
    // width does not drop to zero while the button has a size.
    bar.videoBtnWidth = fitted > 0 ? fitted : button->frame().size.width;
    button->setNeedsDisplay(true);
    if (bar.videoRightButton)
        bar.videoRightButton->setHidden(inMeeting);
    updateSessionTitleLayout();
}

void KLChatSessionContentViewCtrl::onStartMeetWithVideoUpdateNotification()
{
    calls_.record("onStartMeetWithVideoUpdateNotification");
    updateVideoButtonImage();
}

void KLChatSessionContentViewCtrl::meet(ns::Object* /*sender*/)
{
    startMeetingWithVideo(KLStartMeetingHelper::defaultMeetStartWithVideo());
}

// Looks the session up again by id, so a session the messenger no longer knows starts nothing.
// Groups are called by session id, single chats by the buddy's own id.
void KLChatSessionContentViewCtrl::startMeetingWithVideo(bool video)
{
    KLMessengerAdapter* messenger = headerMessenger();
    const ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->getSessionByID(sessionId_) : nullptr;
    if (!session)
        return;
    if (session->isGroup()) {
        // May be null when the view is not loaded or is in no window; it is passed on as it is.
        ns::Window* window = view_ ? view_->window() : nullptr;
        if (video)
            KLStartMeetingHelper::startVideoMeetingWithChannelId(sessionId_, window);
        else
            KLStartMeetingHelper::startNoVideoMeetingWithChannelId(sessionId_, window);
        return;
    }
    const ns::Ref<KLBuddyAdapter> buddy = session->getSessionBuddy();
    if (!buddy)
        return;
    if (video)
        KLStartMeetingHelper::startVideoMeetingWithFriendJid(buddy->m_jID);
    else
        KLStartMeetingHelper::startNoVideoMeetingWithFriendJid(buddy->m_jID);
}

void KLChatSessionContentViewCtrl::meetMenu(ns::Object* /*sender*/)
{
    KLChatSessionHeaderBar& bar = *header_;
    // The menu is built once and then reused, until removeListenEvent drops it.
    if (!bar.meetMenu)
        bar.meetMenu = ns::protect(createMeetMenu());
    // The video setting may have changed since the menu was last open, so the tick is refreshed
    // before every showing.
    updateMeetMenuItemOption();
    const ns::Rect bounds = bar.videoButton->bounds();
    bar.meetMenu->popupAtPosition({0, bounds.origin.y + bounds.size.height}, bar.videoRightButton.get(),
                                  KLHMenu::kAnchorTopLeft);
}

// Builds the menu with its single row, a checkbox for meeting with video. The menu is stored in
// header_ before the raw pointer is returned; without that, the local reference would be the last
// one and the pointer would dangle.
KLHMenu* KLChatSessionContentViewCtrl::createMeetMenu()
{
    auto menu = ns::make<KLHMenu>();
    menu->setAutoCloseWhenMouseExist(true);
    menu->setCostMouseEventWhenClose(false);
    auto check = ns::make<KLCheckButton>(ns::Rect{0, 0, 40, 30});
    check->setIdentifier("meetWithVideoCheck");
    check->setTitle(headerText("Meet with Video"));
    check->setFont(ns::Font::systemFont(13));
    check->setAttributedTitle(ns::AttributedString::create(
        headerText("Meet with Video"), ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                                                {ns::ForegroundColorAttributeName, ns::Value(NSColorFromHex(0x232333))}}));
    check->setState(KLStartMeetingHelper::defaultMeetStartWithVideo() ? 1 : 0);
    check->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    check->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onStartMeetingWithoutVideo(sender);
    });
    check->sizeToFit();
    const ns::Size size = check->frame().size;
    // The holder is 20 wider than the checkbox and the checkbox starts at x 10, which leaves 10 on
    // either side.
    auto holder = ns::make<ns::View>(ns::Rect{0, 0, size.width + 20, 26});
    // Centres the checkbox in the 26 point row: a height of 18 gives y = 4, and a height of 17
    // gives 4.5, rounded up to 5.
    check->setFrameOrigin({10, std::ceil((26 - size.height) * 0.5)});
    holder->addSubview(check);
    auto item = KLHMenuItem::itemWithView(holder);
    // updateMeetMenuItemOption finds the row again by this tag, so the two must use the same
    // value.
    item->setTag(KLChatSessionHeaderBar::kMeetMenuVideoItemTag);
    menu->setItems({item});
    header_->meetMenu = menu;
    return menu.get();
}

void KLChatSessionContentViewCtrl::updateMeetMenuItemOption()
{
    KLHMenu* menu = header_->meetMenu.get();
    ns::MenuItem* item = menu ? menu->itemWithTag(KLChatSessionHeaderBar::kMeetMenuVideoItemTag) : nullptr;
    ns::View* holder = item ? item->view() : nullptr;
    if (!holder || holder->subviews().empty())
        return;
    ns::View* first = holder->subviews().front().get();
    // The row of a shown menu wraps the item's view in one of its own.
    ns::View* candidate = first->subviews().empty() ? first : first->subviews().front().get();
    // Takes the nested view if it is the checkbox, and otherwise tries the outer one, which covers
    // a checkbox that has subviews of its own. If neither is one, the tick is left alone.
    auto* check = dynamic_cast<KLCheckButton*>(candidate);
    if (!check)
        check = dynamic_cast<KLCheckButton*>(first);
    if (check)
        check->setState(KLStartMeetingHelper::defaultMeetStartWithVideo() ? 1 : 0);
}

// Despite the name, this starts no meeting: it stores the checkbox's state as the default, where 1
// means with video.
void KLChatSessionContentViewCtrl::onStartMeetingWithoutVideo(ns::Object* sender)
{
    auto* check = dynamic_cast<KLCheckButton*>(sender);
    if (!check)
        return;
    // Holds the controller to the end of the method, since the calls below reach other objects
    // that could release it.
    auto protect = ns::protect(this);
    // Must come before updateVideoButton, which reads this default back to choose the camera image
    // and the tooltip.
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(check->state() == 1);
    updateVideoButton();
    // Drops a close that is still waiting, so each new toggle restarts the delay and the menu does
    // not shut in the middle of a series of clicks.
    ns::cancelPerforms(this, kCloseMeetMenu);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kCloseMeetMenu, KLChatSessionHeaderBar::kMeetMenuCloseDelay, [weak] {
        if (auto self = weak.lock())
            self->closeMeetMenu();
    });
    // Announced last, when the setting is stored and this header already shows it.
    if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr())
        chats->onMeetVideoOnOffSettingChanged(check->state() == 1);
}

void KLChatSessionContentViewCtrl::closeMeetMenu()
{
    // Closes the menu but keeps it, so the next meetMenu call can show the same one again.
    if (header_->meetMenu)
        header_->meetMenu->close();
}

// --- Phone button -----------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::setSipcallBtnImage()
{
    steps_.record("setSipcallBtnImage");
    KLIMOnlyImageButton* button = header_->sipcallBtn.get();
    if (!button)
        return;
    setButtonImages(button, "NewUI_Chats_Call_Normal", "NewUI_Chats_Call_Hover", "NewUI_Chats_Call_Pressed");
    styleHeaderButton(button);
    button->setToolTip(headerText("Phone Call"));
}

void KLChatSessionContentViewCtrl::updateSipcallBtn()
{
    calls_.record("updateSipcallBtn");
    KLChatSessionHeaderBar& bar = *header_;
    if (!bar.sipcallBtn)
        return;
    // A missing session adapter is treated like a group, which keeps the phone button hidden until
    // a one-to-one session is known.
    const bool group = !sessionAdapter_ || sessionAdapter_->isGroup();
    const bool shown = !group && !isMyNotesView_ && !isStarMessageView_ && !isPeerBlockedOrDeactivated() &&
                       KLNewCommonAPI::isShowPhoneButton(sessionId_);
    bar.sipcallBtn->setHidden(!shown);
    bar.sipcallVerLine->setHidden(!shown);
    // The phone button moves the title's left edge by its width plus 12, which is 36 for a button
    // 24 wide, so showing or hiding it needs a new layout.
    updateSessionTitleLayout();
    if (titleBarView_)
        titleBarView_->setNeedsDisplay(true);
}

void KLChatSessionContentViewCtrl::onSipCallBtnClicked(ns::Object* /*sender*/)
{
    KLNewCommonAPI::startSipCallByJid(sessionId_);
}

// --- Pop-out button ---------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::updateDragButton()
{
    steps_.record("updateDragButton");
    KLIMOnlyImageButton* button = dragBtn_.get();
    if (!button)
        return;
    // The same button serves both directions: in a single chat window it merges the chat back,
    // elsewhere it opens a window. The state is read on each call, so this must run again after
    // the view changes windows.
    const bool single = isInSingleChatWindow();
    const std::string name = single ? "NewIM_Drag_Combine" : "NewIM_Drag_Popout";
    setButtonImages(button, name, name + "_hover", name + "_highlight");
    const std::string tip = headerText(single ? "Merge back to main window" : "Open in new window");
    button->setToolTip(tip);
    button->setKlAccessibilityLabel(tip);
    styleHeaderButton(button);
    updateDragButtonVisible();
}

void KLChatSessionContentViewCtrl::updateDragButtonLayout()
{
    steps_.record("updateDragButtonLayout");
    const bool infoHidden = !showSessionInfoButton_ || showSessionInfoButton_->isHidden();
    // With an information button 24 wide, the trailing gap is 42. That button starts 38 from the
    // right edge, which leaves 4 between the two. When it is hidden, the pop-out button takes the
    // place 14 from the edge.
    header_->dragBtnTrailing = infoHidden ? 14 : showSessionInfoButton_->frame().size.width + 18;
    layoutHeaderControls();
    updateDragButtonVisible();
}

// Shows the button while the mouse is over the title bar, or constantly when hiding is not
// allowed. If the title bar is not a tracking view, the mouse position is unknown and the button
// stays as it was.
void KLChatSessionContentViewCtrl::updateDragButtonVisible()
{
    if (!dragBtn_)
        return;
    if (isNotAllowHideBtn()) {
        dragBtn_->setHidden(false);
        return;
    }
    if (auto* tracking = dynamic_cast<KLChatsTrackingDrawingView*>(titleBarView_.get()))
        dragBtn_->setHidden(!tracking->isCurrentMouseOnView());
}

void KLChatSessionContentViewCtrl::sessionTitleBarMouseLocactionChanged(bool inside)
{
    // Uses the reported state instead of asking the tracking view, but keeps the same exception as
    // updateDragButtonVisible.
    if (dragBtn_)
        dragBtn_->setHidden(!(inside || isNotAllowHideBtn()));
}

bool KLChatSessionContentViewCtrl::isNotAllowHideBtn() const
{
    // VoiceOver users may never move the mouse over the bar, so a button that appears only on
    // hover would be out of their reach.
    if (KLAXHelper::isVoiceOverOn())
        return true;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    return util && util->getSettingsItemValueForKey(kNotAllowAutoHiddenKey);
}

// The view is in its new window by the time the refresh runs.
void KLChatSessionContentViewCtrl::scheduleDragButtonRefresh()
{
    // Several requests in a row collapse into one refresh, timed from the last of them.
    ns::cancelPerforms(this, kUpdateDragButton);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kUpdateDragButton, KLChatSessionHeaderBar::kDragButtonRefreshDelay, [weak] {
        if (auto self = weak.lock())
            self->updateDragButton();
    });
}

// --- Listeners --------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::addListenEvent()
{
    steps_.record("addListenEvent");
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance()) {
        meetings->addListenMeetingStateChangeByTarget(this, [weak](const std::string&, const ns::Value&,
                                                                   const ns::Error*) {
            // A meeting that starts or ends changes the button's text, the arrow and the phone
            // gap, so the whole group is updated and not just the image.
            if (auto self = weak.lock())
                self->updateVideoButton();
        });
    }
    ns::NotificationCenter::defaultCenter().addObserver(this, KLNewCommonAPIKeys::kIM_ChatsStarredSessions, nullptr,
                                                        [weak](const ns::Notification& notification) {
                                                            if (auto self = weak.lock())
                                                                self->sessionStarredChange(notification);
                                                        });
}

// Undoes addListenEvent and also stops what the header has left running: the two delayed calls and
// the menu.
void KLChatSessionContentViewCtrl::removeListenEvent()
{
    steps_.record("removeListenEvent");
    if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance())
        meetings->removeAllListenByTarget(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this, KLNewCommonAPIKeys::kIM_ChatsStarredSessions);
    ns::cancelPerforms(this, kCloseMeetMenu);
    ns::cancelPerforms(this, kUpdateDragButton);
    if (header_->meetMenu) {
        // The menu is closed before it is cleaned up and released. Clearing the pointer makes a
        // later meetMenu call build a new menu instead of showing the one already cleaned up.
        header_->meetMenu->close();
        header_->meetMenu->cleanUp();
        header_->meetMenu = nullptr;
    }
}
