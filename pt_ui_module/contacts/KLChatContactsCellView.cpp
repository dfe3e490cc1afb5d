#include "contacts/KLChatContactsCellView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserAvatarView.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"

#include <algorithm>

namespace {
constexpr uint32_t kNameColor = 0x232333;
constexpr uint32_t kSignColor = 0x747487;
constexpr uint32_t kToolHover = 0xE4E4ED;
constexpr uint32_t kToolHoverSelected = 0xC0DCFF;
constexpr uint32_t kToolPress = 0xE0F0FE;
// The call status of the app while the user is in a meeting.
constexpr uint32_t kInMeetingCallStatus = 2;

std::string contactCellText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// The pictures of a tool button: normal and hover, plain or in the selected look.
struct ToolPictures {
    const char* normal;
    const char* selected;
    const char* hoverSelected;
};
constexpr ToolPictures kMeetVideoPictures{"NewUI_contacts_video", "NewUI_contacts_video_selected",
                                  "NewUI_contacts_video_highlight"};
constexpr ToolPictures kMeetNoVideoPictures{"NewUI_contacts_without_video", "NewUI_contacts_without_video_selected",
                                    "NewUI_contacts_without_video_highlight"};
constexpr ToolPictures kChatPictures{"NewUI_contacts_chat", "NewUI_contacts_chat_selected", "NewUI_contacts_chat_highlight"};
constexpr ToolPictures kMorePictures{"NewUI_contacts_more", "NewUI_contacts_more_selected", "NewUI_contacts_more_highlight"};
constexpr ToolPictures kCallPictures{"NewUI_contacts_call", "NewUI_contacts_call_selected", "NewUI_contacts_call_highlight"};

void applyPictures(ns::Button* button, const ToolPictures& pictures, bool selectedLook)
{
    auto* tool = dynamic_cast<KLButton*>(button);
    if (!tool || tool->isHidden())
        return;
    tool->setImage(ns::Image::named(selectedLook ? pictures.selected : pictures.normal));
    tool->setHoverImage(ns::Image::named(selectedLook ? pictures.hoverSelected : pictures.normal));
    tool->setHoverBackgroundColor(ns::Color::fromHex(selectedLook ? kToolHoverSelected : kToolHover));
    tool->setNeedsDisplay(true);
}

bool isMeetWithVideo(const KLBuddyAdapter* buddy)
{
    return KLStartMeetingHelper::defaultMeetStartWithVideo() || (buddy && buddy->isRoomDevice);
}
} // namespace

KLChatContactsCellView::KLChatContactsCellView(ns::Rect frame) : KLBaseTableCellView(frame)
{
    nameNormalTextColor = ns::Color::fromHex(kNameColor);
    nameSelectedTextColor = ns::Color::white();
    signNormalTextColor = ns::Color::fromHex(kSignColor);
    signSelectedTextColor = ns::Color::white();
}

KLChatContactsCellView::~KLChatContactsCellView() = default;

KLBuddyAdapter* KLChatContactsCellView::getBuddy() const
{
    return nullptr;
}

bool KLChatContactsCellView::isHoverSelected() const
{
    return KLBaseTableCellView::isHoverSelected();
}

// --- Parts ---------------------------------------------------------------------------------------

ns::Ref<ns::Button> KLChatContactsCellView::getToolButton(void (KLChatContactsCellView::*action)(ns::Object*))
{
    const ns::Size size = toolButtonSize();
    auto button = ns::make<KLButton>(ns::Rect{0, 0, size.width, size.height});
    button->setTitle("");
    button->setBackgroundColor(ns::Color::clear());
    button->setHoverBackgroundColor(ns::Color::fromHex(kToolHover));
    button->setPressBackgoundColor(ns::Color::fromHex(kToolPress));
    button->setCornerRadius(8);
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    const ns::Weak<ns::Object> weak = weak_from_this();
    button->setActionHandler([weak, action](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLChatContactsCellView>(weak.lock()))
            ((*self).*action)(sender);
    });
    return button;
}

void KLChatContactsCellView::ensureSetup()
{
    if (isSetup_)
        return;
    isSetup_ = true;
    setup();
}

void KLChatContactsCellView::setup()
{
    const ns::Size avatar = avatarSize();
    avatarImageView_ = ns::make<KLUserAvatarView>(ns::Rect{0, 0, avatar.width, avatar.height});
    avatarImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    avatarImageView_->setRadius(8);
    avatarImageView_->setInset({3, 3});
    avatarImageView_->setIdentifier("contactAvatar");

    nameTextField_ = kl_view::createTextField();
    nameTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    nameTextField_->setFont(ns::Font::systemFont(13));
    nameTextField_->setTextColor(nameNormalTextColor);
    nameTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    nameTextField_->setIdentifier("contactName");

    signTextField_ = kl_view::createTextField();
    signTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    signTextField_->setFont(ns::Font::systemFont(13));
    signTextField_->setTextColor(signNormalTextColor);
    signTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    signTextField_->setHidden(true);
    signTextField_->setIdentifier("contactSign");

    buttonsContainarView_ = ns::make<ns::View>();
    buttonsContainarView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    buttonsContainarView_->setHidden(true);
    chatButton_ = getToolButton(&KLChatContactsCellView::chatButtonClick);
    chatButton_->setToolTip(contactCellText("Chat"));
    chatButton_->setAccessibilityTitle(contactCellText("Chat"));
    meetButton_ = getToolButton(&KLChatContactsCellView::meetButtonClick);
    callButton_ = getToolButton(&KLChatContactsCellView::callButtonClick);
    callButton_->setToolTip(contactCellText("Phone Call"));
    callButton_->setAccessibilityTitle(contactCellText("Phone Call"));
    callButton_->setHidden(true);
    moreButton_ = getToolButton(&KLChatContactsCellView::moreButtonClick);
    moreButton_->setToolTip(contactCellText("More"));
    for (const auto& button : {chatButton_, meetButton_, callButton_, moreButton_})
        buttonsContainarView_->addSubview(button);

    addSubview(avatarImageView_);
    addSubview(nameTextField_);
    addSubview(signTextField_);
    addSubview(buttonsContainarView_);

    const double leading = avatarLeadingConstant() > 0 ? avatarLeadingConstant() : 40;
    nameConstraintCenterY_ = centerYAnchor().constraintEqualToAnchor(nameTextField_->centerYAnchor(), 0);
    nameConstraintTrailing_ = trailingAnchor().constraintGreaterThanOrEqualToAnchor(nameTextField_->trailingAnchor(),
                                                                                    toolButtonTrailingConstant());
    signConstraintTrailing_ = trailingAnchor().constraintGreaterThanOrEqualToAnchor(signTextField_->trailingAnchor(),
                                                                                    toolButtonTrailingConstant());
    buttonsWidth_ = buttonsContainarView_->widthAnchor().constraintEqualToConstant(0);
    ns::LayoutConstraint::activateConstraints({
        avatarImageView_->widthAnchor().constraintEqualToConstant(avatar.width),
        avatarImageView_->heightAnchor().constraintEqualToConstant(avatar.width),
        avatarImageView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        avatarImageView_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), leading),
        nameTextField_->leadingAnchor().constraintEqualToAnchor(avatarImageView_->trailingAnchor(), title2AvatarSpace()),
        nameConstraintTrailing_,
        nameConstraintCenterY_,
        signTextField_->leadingAnchor().constraintEqualToAnchor(nameTextField_->leadingAnchor()),
        signTextField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor(), 8),
        signConstraintTrailing_,
        buttonsContainarView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        trailingAnchor().constraintEqualToAnchor(buttonsContainarView_->trailingAnchor(), toolButtonTrailingConstant()),
        buttonsContainarView_->heightAnchor().constraintEqualToConstant(toolButtonHeightConstant()),
        buttonsWidth_,
    });
}

// --- Content -------------------------------------------------------------------------------------

void KLChatContactsCellView::updateUI()
{
    ensureSetup();
    KLBaseTableCellView::updateUI();
    KLBuddyAdapter* buddy = getBuddy();
    if (!buddy)
        return;
    updateTextColor();
    nameTextField_->setStringValue(buddy->m_screenName);
    const bool showSign = needShowSign_ && !buddy->statusString.empty();
    signTextField_->setHidden(!showSign);
    signTextField_->setStringValue(showSign ? buddy->statusString : std::string());
    avatarImageView_->setImage(KLNewCommonAPI::getUserAvatarByBuddyInfo(buddy));
    avatarImageView_->setJid(buddy->m_jID);
    avatarImageView_->setPresenceType(buddy->presenceType);
    if (buddy->isRoomDevice)
        needShowAvatarPresence = false;
    updateAvatar();
    // The name sits 8 points above the centre when the signature shows below it.
    nameConstraintCenterY_->setConstant(showSign ? 8 : 0);
    updateButtonStateWhenHover();
}

void KLChatContactsCellView::updateTextColor()
{
    if (!nameTextField_)
        return;
    const bool selected = showsSelectedLook();
    nameTextField_->setTextColor(selected ? nameSelectedTextColor : nameNormalTextColor);
    signTextField_->setTextColor(selected ? signSelectedTextColor : signNormalTextColor);
}

void KLChatContactsCellView::updateButtonStateWhenHover()
{
    updateToolButtons();
}

void KLChatContactsCellView::updateToolButtons()
{
    if (!buttonsContainarView_)
        return;
    KLBuddyAdapter* buddy = getBuddy();
    const bool hovered = isHoverSelected();
    if (!needShowToolButtons_ || !buddy || KLNewCommonAPI::isMyJid(buddy->m_jID)) {
        buttonsContainarView_->setHidden(true);
    } else {
        buttonsContainarView_->setHidden(!hovered);
        if (hovered)
            updateButtonState();
    }
    const double trailing = nameTrailingConstraint();
    nameConstraintTrailing_->setConstant(trailing);
    signConstraintTrailing_->setConstant(trailing);
}

bool KLChatContactsCellView::isShowCallButton() const
{
    KLBuddyAdapter* buddy = getBuddy();
    return buddy && !buddy->isRoomDevice && !KLNewCommonAPI::isMyJid(buddy->m_jID) &&
           KLNewCommonAPI::isShowPhoneButton(buddy->m_jID);
}

void KLChatContactsCellView::updateButtonState()
{
    KLBuddyAdapter* buddy = getBuddy();
    if (!buddy || !chatButton_)
        return;
    const bool chatOff = KLNewCommonAPI::chatDisable();
    chatButton_->setHidden(buddy->isRoomDevice || buddy->isKeloRoom || (chatOff && KLNewCommonAPI::accountChatDisable()));
    chatButton_->setEnabled(!chatOff);
    chatButton_->setToolTip(contactCellText(chatOff ? "LN_DisableChat_ToolTip_83180" : "Chat"));

    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool blocked = messenger && messenger->isUserBlocked(buddy->m_jID);
    meetButton_->setHidden(buddy->isRobot || blocked || buddy->isDeactivated);
    if (!meetButton_->isHidden()) {
        KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
        const bool inMeeting = helper && helper->getCallStatus() == kInMeetingCallStatus;
        const std::string tip = inMeeting              ? contactCellText("Invite to Meeting")
                                : isMeetWithVideo(buddy) ? contactCellText("LN_GroupVideoCallBtn_ToolTip_NewIM")
                                                         : contactCellText("LN_GroupNoVideoCallBtn_ToolTip_NewIM");
        meetButton_->setToolTip(tip);
        meetButton_->setAccessibilityValue(ns::Value(tip));
    }
    callButton_->setHidden(!isShowCallButton());
    moreButton_->setHidden(buddy->isRoomDevice);
    updateButtonWhenSelected();
    layoutToolButtons();
}

void KLChatContactsCellView::updateButtonWhenSelected()
{
    if (!chatButton_)
        return;
    const bool selectedLook =
        showsSelectedLook() && (!inactiveSelectedBackgroundColor() || kl_view::isTableViewFirstResponse(this));
    KLBuddyAdapter* buddy = getBuddy();
    applyPictures(meetButton_.get(), isMeetWithVideo(buddy) ? kMeetVideoPictures : kMeetNoVideoPictures, selectedLook);
    applyPictures(chatButton_.get(), kChatPictures, selectedLook);
    applyPictures(moreButton_.get(), kMorePictures, selectedLook);
    applyPictures(callButton_.get(), kCallPictures, selectedLook);
}

void KLChatContactsCellView::layoutToolButtons()
{
    const ns::Size size = toolButtonSize();
    double x = 0;
    size_t shown = 0;
    for (const auto& button : {chatButton_, meetButton_, callButton_, moreButton_}) {
        if (button->isHidden())
            continue;
        if (shown++ > 0)
            x += toolButtonSpace();
        button->setFrame({x, (toolButtonHeightConstant() - size.height) / 2, size.width, size.height});
        x += size.width;
    }
    buttonsWidth_->setConstant(x);
}

double KLChatContactsCellView::visibleToolButtonsWidth() const
{
    if (!buttonsContainarView_ || buttonsContainarView_->isHidden())
        return 0;
    double width = 0;
    size_t shown = 0;
    for (const auto& button : {chatButton_, meetButton_, callButton_, moreButton_}) {
        if (button->isHidden())
            continue;
        width += button->frame().size.width;
        ++shown;
    }
    return shown > 0 ? width + toolButtonSpace() * static_cast<double>(shown - 1) : 0;
}

double KLChatContactsCellView::nameTrailingConstraint() const
{
    const double t = toolButtonTrailingConstant();
    const double buttons = visibleToolButtonsWidth();
    return buttons > 0 ? t + 5 + buttons : t;
}

void KLChatContactsCellView::updateAvatar()
{
    if (!avatarImageView_)
        return;
    avatarImageView_->setNeedShowPresence(needShowAvatarPresence);
    if (needShowAvatarHighlight)
        avatarImageView_->setIsHighlighted(showsSelectedLook());
}

void KLChatContactsCellView::backgroundColorDidChange()
{
    updateTextColor();
    updateAvatar();
    updateButtonWhenSelected();
}

void KLChatContactsCellView::viewWillMoveToWindow(ns::Window* newWindow)
{
    KLBaseTableCellView::viewWillMoveToWindow(newWindow);
    if (buttonsContainarView_)
        buttonsContainarView_->setHidden(true);
}

void KLChatContactsCellView::onMouseEntered()
{
    if (!avatarImageView_ || avatarImageView_->isHidden())
        return;
    const ns::Point pointer = kl_view::mouseLocationInView(this);
    if (ns::pointInRect(pointer, avatarImageView_->frame()))
        avatarImageView_->onMouseEntered();
}

// --- Clicks --------------------------------------------------------------------------------------

void KLChatContactsCellView::chatButtonClick(ns::Object* /*sender*/)
{
    KLBuddyAdapter* buddy = getBuddy();
    if (!buddy || !chatToBuddy)
        return;
    auto protect = ns::protect(this);
    chatToBuddy(buddy);
}

void KLChatContactsCellView::meetButtonClick(ns::Object* /*sender*/)
{
    KLBuddyAdapter* buddy = getBuddy();
    if (!buddy || !meetToBuddy)
        return;
    auto protect = ns::protect(this);
    meetToBuddy(buddy);
}

void KLChatContactsCellView::callButtonClick(ns::Object* /*sender*/)
{
    KLBuddyAdapter* buddy = getBuddy();
    if (!buddy || !callToBuddy)
        return;
    auto protect = ns::protect(this);
    callToBuddy(buddy);
}

void KLChatContactsCellView::moreButtonClick(ns::Object* /*sender*/)
{
    if (!moreButtonAction)
        return;
    auto protect = ns::protect(this);
    moreButtonAction(this, moreButton_.get());
}
