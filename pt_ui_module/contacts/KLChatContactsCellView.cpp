/*
 * Shows one contact row: avatar, name with an optional tag, signature, and buttons that appear on
 * hover. The contact, a messaging or a cloud phone one, is read from the KLContactsInfo in
 * objectValue whenever it is needed. updateUI builds the subviews on first use, fills them, then
 * lets updateButtonStateWhenHover choose the tool buttons or the accept and ignore pair; the space
 * these take decides how far the name may reach. Clicks look the contact up again and go to the
 * owner's callbacks, or start a call or open the profile directly.
 */
#include "contacts/KLChatContactsCellView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsInfo.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserAvatarView.h"
#include "contacts/KLUserManager.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "phone/KLSipContactItem.h"

#include "KCommonUI/KLAXHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/ImageView.h"
#include "ns/String.h"
#include "ns/TextField.h"

#include <algorithm>

namespace {
constexpr uint32_t kContactCellNameColor = 0x232333;
constexpr uint32_t kContactCellSignColor = 0x747487;
constexpr uint32_t kContactCellNameFieldColor = 0x232323;
constexpr uint32_t kContactCellToolHover = 0xE4E4ED;
constexpr uint32_t kContactCellToolHoverSelected = 0xC0DCFF;
constexpr uint32_t kContactCellToolPress = 0xE0F0FE;
constexpr uint32_t kContactCellBlockedTagColor = 0xE02828;
constexpr uint32_t kContactCellMeetTitleHover = 0x0E71EB;
constexpr uint32_t kContactCellMeetTitlePress = 0x295EBD;
constexpr uint32_t kContactCellNoMailAvatarFill = 0x00A48C;
// The section type of contact requests.
constexpr int64_t kContactCellSubscribeRequestGroupType = 4;
// Pictures made from initials, and the icon for a nameless cloud contact, are drawn at this size
// whatever avatarSize() returns.
constexpr double kContactCellInitialsAvatarSide = 32;
// The call status of the app while the user is in a meeting.
constexpr uint32_t kContactCellInMeetingCallStatus = 2;

std::string contactCellText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// The pictures of a tool button: normal and hover, plain or in the selected
// look, and disabled in both looks (chat only).
struct ContactCellToolPictures {
    const char* normal;
    const char* selected;
    const char* hoverSelected;
    // The two disabled pictures go together: contactCellApplyPictures tests only this one and then
    // may use disabledSelected.
    const char* disabled = nullptr;
    const char* disabledSelected = nullptr;
    // Given only for the meeting button, whose picture changes with the video setting. The other
    // buttons get their one press picture in setup().
    const char* press = nullptr;
};
constexpr ContactCellToolPictures kContactCellMeetVideoPictures{
    "NewUI_contacts_video", "NewUI_contacts_video_selected", "NewUI_contacts_video_highlight", nullptr, nullptr,
    "NewUI_contacts_video_highlight"};
constexpr ContactCellToolPictures kContactCellMeetNoVideoPictures{
    "NewUI_contacts_without_video", "NewUI_contacts_without_video_selected",
    "NewUI_contacts_without_video_highlight", nullptr, nullptr, "NewUI_contacts_without_video_highlight"};
constexpr ContactCellToolPictures kContactCellChatPictures{
    "NewUI_contacts_chat", "NewUI_contacts_chat_selected", "NewUI_contacts_chat_highlight",
    "NewUI_contacts_chat_disable", "NewUI_contacts_chat_selected_disable"};
constexpr ContactCellToolPictures kContactCellMorePictures{"NewUI_contacts_more", "NewUI_contacts_more_selected",
                                                           "NewUI_contacts_more_highlight"};
constexpr ContactCellToolPictures kContactCellCallPictures{"NewUI_contacts_call", "NewUI_contacts_call_selected",
                                                           "NewUI_contacts_call_highlight"};

// The cast holds only for buttons from getToolButton, which makes a KLButton and returns it as a
// plain button.
KLButton* contactCellToolButtonOf(const ns::Ref<ns::Button>& button) { return static_cast<KLButton*>(button.get()); }

void contactCellApplyPictures(ns::Button* button, const ContactCellToolPictures& pictures, bool selectedLook)
{
    auto* tool = dynamic_cast<KLButton*>(button);
    // Hidden buttons are passed over, so a button must be unhidden before its pictures are
    // applied. updateButtonState therefore sets the hidden flags first and calls
    // updateButtonWhenSelected afterwards.
    if (!tool || tool->isHidden())
        return;
    tool->setImage(ns::Image::named(selectedLook ? pictures.selected : pictures.normal));
    // In the plain look the hover picture equals the normal one, so only the background colour
    // shows the hover.
    tool->setHoverImage(ns::Image::named(selectedLook ? pictures.hoverSelected : pictures.normal));
    if (pictures.press)
        tool->setPressImage(ns::Image::named(pictures.press));
    if (pictures.disabled)
        tool->setDisableImage(ns::Image::named(selectedLook ? pictures.disabledSelected : pictures.disabled));
    tool->setHoverBackgroundColor(ns::Color::fromHex(selectedLook ? kContactCellToolHoverSelected : kContactCellToolHover));
    tool->setNeedsDisplay(true);
}

bool contactCellIsMeetWithVideo(const KLBuddyAdapter* buddy)
{
    // Chooses only the meeting button's pictures and tip. A room device counts as video even when
    // meetings start without it by default.
    return KLStartMeetingHelper::defaultMeetStartWithVideo() || (buddy && buddy->isRoomDevice);
}

// The first entry whose number is not blank once spaces are taken out.
std::string contactCellFirstUsableNumber(const ns::Array& entries)
{
    // Entries that are no dictionary, or have no text under the number key, are skipped. Spaces
    // are removed only for the test: from "  " and then "555 01" the result is "555 01", space
    // included. An empty result means that no entry can be dialled.
    for (const ns::Value& entry : entries) {
        if (!entry.isDict())
            continue;
        const ns::Dict& fields = entry.dictValue();
        const auto number = fields.find(KLSipContactItem::kPhoneNumberKey);
        if (number != fields.end() && number->second.isString() &&
            !ns::str::replaceAll(number->second.stringValue(), " ", "").empty())
            return number->second.stringValue();
    }
    return {};
}

bool contactCellHasPhoneNumber(const KLSipContactItem* cloud)
{
    // Only asks whether a list has entries; whether one of them can be dialled is settled in
    // callButtonClick. The contact must not be null.
    return !cloud->phoneArray.empty() || !cloud->customPhoneTypeArray.empty();
}
} // namespace

// Sets the colours only. The subviews wait for ensureSetup, because weak_from_this gives an empty
// reference inside a constructor and the button handlers would then never reach the cell.
KLChatContactsCellView::KLChatContactsCellView(ns::Rect frame) : KLBaseTableCellView(frame)
{
    nameNormalTextColor = ns::Color::fromHex(kContactCellNameColor);
    nameSelectedTextColor = ns::Color::white();
    signNormalTextColor = ns::Color::fromHex(kContactCellSignColor);
    signSelectedTextColor = ns::Color::white();
}

KLChatContactsCellView::~KLChatContactsCellView() = default;

KLBuddyAdapter* KLChatContactsCellView::getBuddy() const
{
    // Null when the row holds no KLContactsInfo or the info has no messaging contact. The pointer
    // is not owned here, so callers fetch it anew and do not store it.
    auto* info = dynamic_cast<KLContactsInfo*>(objectValue().objectPointer());
    return info ? info->buddy() : nullptr;
}

KLSipContactItem* KLChatContactsCellView::getCloudBuddy() const
{
    auto* info = dynamic_cast<KLContactsInfo*>(objectValue().objectPointer());
    return info ? info->cloudBuddy() : nullptr;
}

bool KLChatContactsCellView::isSubscribeRequest() const
{
    auto* info = dynamic_cast<KLContactsInfo*>(objectValue().objectPointer());
    return info && info->groupType == kContactCellSubscribeRequestGroupType;
}

bool KLChatContactsCellView::isHoverSelected() const
{
    // The hover flag of the list entry goes before that of the view, so it stays with the contact
    // when the view shows another row.
    if (auto* info = dynamic_cast<KLContactsInfo*>(objectValue().objectPointer()))
        return info->isHoverSelected;
    return KLBaseTableCellView::isHoverSelected();
}

// --- Parts ---------------------------------------------------------------------------------------

ns::Ref<ns::Button> KLChatContactsCellView::getToolButton(void (KLChatContactsCellView::*action)(ns::Object*))
{
    const ns::Size size = toolButtonSize();
    auto button = ns::make<KLButton>(ns::Rect{0, 0, size.width, size.height});
    button->setTitle("");
    button->setBackgroundColor(ns::Color::clear());
    button->setHoverBackgroundColor(ns::Color::fromHex(kContactCellToolHover));
    button->setPressBackgoundColor(ns::Color::fromHex(kContactCellToolPress));
    button->setCornerRadius(8);
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    button->setButtonStyle(1);
    // The cell owns the button and the button owns this handler, so a strong reference here would
    // keep the cell alive for good. Locking it also holds the cell for the length of the click.
    const ns::Weak<ns::Object> weak = weak_from_this();
    button->setActionHandler([weak, action](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLChatContactsCellView>(weak.lock()))
            ((*self).*action)(sender);
    });
    return button;
}

ns::Ref<KLButton> KLChatContactsCellView::getRequestButton(ns::Ref<KLButton> button, const char* titleKey,
                                                           void (KLChatContactsCellView::*action)(ns::Object*))
{
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    button->setTitle(contactCellText(titleKey));
    button->setCornerRadius(8);
    // The title has to be set before this, since the width comes from it. nameTrailingConstraint
    // later reads that frame width to keep the name clear of the button.
    button->widthToFit();
    button->setHidden(true);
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
    // Set before setup() runs, so that a call coming back here in the meantime does not build the
    // subviews a second time.
    isSetup_ = true;
    setup();
}

void KLChatContactsCellView::setup()
{
    // Runs once, through ensureSetup. Sizes and spacings are asked for here, so most later changes
    // to them would not reach the constraints and fixed frames made below.
    const ns::Size avatar = avatarSize();
    avatarImageView_ = ns::make<KLUserAvatarView>(ns::Rect{0, 0, avatar.width, avatar.height});
    avatarImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    avatarImageView_->setRadius(8);
    avatarImageView_->setInset({3, 3});
    avatarImageView_->setIdentifier("contactAvatar");
    {
        const ns::Weak<ns::Object> weak = weak_from_this();
        avatarImageView_->setActionHandler([weak](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLChatContactsCellView>(weak.lock()))
                self->avatarClick(sender);
        });
    }

    // Set up by hand as a plain one-line label, because this class, unlike the other two texts,
    // does not come from createTextField.
    auto name = ns::make<KLAutoShowToolTipTextField>();
    name->setEditable(false);
    name->setSelectable(false);
    name->setBezeled(false);
    name->setBordered(false);
    name->setDrawsBackground(false);
    name->setUsesSingleLineMode(true);
    name->setTextColor(ns::Color::fromHex(kContactCellNameFieldColor));
    nameTextField_ = name;
    nameTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    nameTextField_->setFont(ns::Font::systemFont(13));
    // Replaces the colour given just above; updateTextColor sets it again on each content update
    // and background change.
    nameTextField_->setTextColor(nameNormalTextColor);
    nameTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    nameTextField_->setIdentifier("contactName");

    namePendingTextField_ = kl_view::createTextField();
    namePendingTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    namePendingTextField_->setFont(ns::Font::systemFont(13));
    namePendingTextField_->setTextColor(ns::Color::fromHex(kContactCellNameColor));
    namePendingTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    // Hidden until showTag gives it a text. Its leading edge is tied to the end of the name, so it
    // moves as the name grows or is cut short.
    namePendingTextField_->setHidden(true);
    namePendingTextField_->setIdentifier("contactTag");

    signTextField_ = kl_view::createTextField();
    signTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    signTextField_->setFont(ns::Font::systemFont(13));
    signTextField_->setTextColor(signNormalTextColor);
    signTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    signTextField_->setHidden(true);
    signTextField_->setIdentifier("contactSign");

    // The buttons are placed by hand (layoutToolButtons), from their fixed
    // size, so that a hidden one leaves no gap at once.
    buttonsContainarView_ = ns::make<KLStackView>();
    buttonsContainarView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    buttonsContainarView_->setSpacing(toolButtonSpace());
    buttonsContainarView_->setHidden(true);
    chatButton_ = getToolButton(&KLChatContactsCellView::chatButtonClick);
    chatButton_->setIdentifier("contactChatButton");
    contactCellToolButtonOf(chatButton_)->setPressImage(ns::Image::named("NewUI_contacts_chat_highlight"));
    chatButton_->setToolTip(contactCellText("Chat"));
    chatButton_->setAccessibilityTitle(contactCellText("Chat"));
    meetButton_ = getToolButton(&KLChatContactsCellView::meetButtonClick);
    meetButton_->setIdentifier("contactMeetButton");
    contactCellToolButtonOf(meetButton_)->setTitleColor(ns::Color::fromHex(kContactCellNameColor));
    contactCellToolButtonOf(meetButton_)->setHoverTitleColor(ns::Color::fromHex(kContactCellMeetTitleHover));
    contactCellToolButtonOf(meetButton_)->setPressTitleColor(ns::Color::fromHex(kContactCellMeetTitlePress));
    callButton_ = getToolButton(&KLChatContactsCellView::callButtonClick);
    callButton_->setIdentifier("contactCallButton");
    contactCellToolButtonOf(callButton_)->setPressImage(ns::Image::named("NewUI_contacts_call_highlight"));
    callButton_->setToolTip(contactCellText("Phone Call"));
    callButton_->setAccessibilityTitle(contactCellText("Phone Call"));
    // Stays hidden until updateButtonState has checked that this contact can be called.
    callButton_->setHidden(true);
    moreButton_ = getToolButton(&KLChatContactsCellView::moreButtonClick);
    moreButton_->setIdentifier("contactMoreButton");
    contactCellToolButtonOf(moreButton_)->setPressImage(ns::Image::named("NewUI_contacts_more_highlight"));
    moreButton_->setToolTip(contactCellText("More"));
    moreButton_->setAccessibilityLabel(contactCellText("More Options") + ", " + contactCellText("LN_collapsed_NewIM"));
    moreButton_->setAccessibilityRoleDescription(contactCellText("LN_Accessibility_Menu_Button"));
    // layoutToolButtons and visibleToolButtonsWidth go through the same four buttons. A new button
    // has to be added to all three lists, or it gets no place or no room beside the name.
    for (const auto& button : {chatButton_, meetButton_, callButton_, moreButton_})
        buttonsContainarView_->addSubview(button);

    resendInvitedButton_ = getRequestButton(ns::make<KLButton>(), "LN_Contact_Resend_Invitation_NewIM",
                                            &KLChatContactsCellView::resendInviteButtonClick);
    resendInvitedButton_->setButtonStyle(0);
    acceptSubcribeButton_ =
        getRequestButton(ns::make<KLButton>(), "Accept", &KLChatContactsCellView::acceptButtonClick);
    acceptSubcribeButton_->setButtonStyle(0);
    acceptSubcribeButton_->setColorStyle(0);
    ignoreSubcribeButton_ = getRequestButton(KLButton::createBorderFillBlueButton(), "LN_Contact_Ignore_NewIM",
                                             &KLChatContactsCellView::ignoreButtonClick);
    reminderBellView_ = ns::ImageView::imageViewWithImage(ns::Image::named("NewUI_Chats_Bell"));
    reminderBellView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    reminderBellView_->setFrame({0, 0, 8, 8});
    reminderBellView_->setAccessibilityLabel(contactCellText("LN_AlertWhenAvailable_65418"));
    reminderBellView_->setHidden(true);

    addSubview(avatarImageView_);
    addSubview(nameTextField_);
    addSubview(namePendingTextField_);
    addSubview(signTextField_);
    addSubview(buttonsContainarView_);
    addSubview(resendInvitedButton_);
    addSubview(acceptSubcribeButton_);
    addSubview(ignoreSubcribeButton_);
    addSubview(reminderBellView_);

    // A leading constant of 0 or less counts as not set, and 40 is used.
    const double leading = avatarLeadingConstant() > 0 ? avatarLeadingConstant() : 40;
    // Written from the cell to the name, so a positive constant moves the name up: 8 puts its
    // centre 8 above the cell's. The signature's constraint runs the other way round, and its 8
    // moves it down.
    nameConstraintCenterY_ = centerYAnchor().constraintEqualToAnchor(nameTextField_->centerYAnchor(), 0);
    // The constant is the least gap between the end of the name and the row's trailing edge. A
    // short name ends earlier, a long one is cut at the gap, and setTrailingConstraints adjusts it
    // to what is shown there.
    nameConstraintTrailing_ = trailingAnchor().constraintGreaterThanOrEqualToAnchor(nameTextField_->trailingAnchor(),
                                                                                    toolButtonTrailingConstant());
    signConstraintTrailing_ = trailingAnchor().constraintGreaterThanOrEqualToAnchor(signTextField_->trailingAnchor(),
                                                                                    toolButtonTrailingConstant());
    // Starts at 0 because no button has been placed yet; layoutToolButtons sets the real width.
    buttonsWidth_ = buttonsContainarView_->widthAnchor().constraintEqualToConstant(0);
    // The avatar's width is used for its height too, which keeps it square. The accept button
    // hangs on the leading edge of the ignore button, so the two move together when the width of
    // the ignore button changes.
    ns::LayoutConstraint::activateConstraints({
        avatarImageView_->widthAnchor().constraintEqualToConstant(avatar.width),
        avatarImageView_->heightAnchor().constraintEqualToConstant(avatar.width),
        avatarImageView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        avatarImageView_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), leading),
        nameTextField_->leadingAnchor().constraintEqualToAnchor(avatarImageView_->trailingAnchor(), title2AvatarSpace()),
        nameConstraintTrailing_,
        nameConstraintCenterY_,
        namePendingTextField_->centerYAnchor().constraintEqualToAnchor(nameTextField_->centerYAnchor()),
        namePendingTextField_->leadingAnchor().constraintEqualToAnchor(nameTextField_->trailingAnchor()),
        signTextField_->leadingAnchor().constraintEqualToAnchor(nameTextField_->leadingAnchor()),
        signTextField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor(), 8),
        signConstraintTrailing_,
        buttonsContainarView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        trailingAnchor().constraintEqualToAnchor(buttonsContainarView_->trailingAnchor(), toolButtonTrailingConstant()),
        buttonsContainarView_->heightAnchor().constraintEqualToConstant(toolButtonHeightConstant()),
        buttonsWidth_,
        ignoreSubcribeButton_->heightAnchor().constraintEqualToConstant(24),
        ignoreSubcribeButton_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        ignoreSubcribeButton_->trailingAnchor().constraintEqualToAnchor(trailingAnchor(), -16),
        acceptSubcribeButton_->heightAnchor().constraintEqualToConstant(24),
        acceptSubcribeButton_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        acceptSubcribeButton_->trailingAnchor().constraintEqualToAnchor(ignoreSubcribeButton_->leadingAnchor(), -4),
        resendInvitedButton_->heightAnchor().constraintEqualToConstant(24),
        resendInvitedButton_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        resendInvitedButton_->trailingAnchor().constraintEqualToAnchor(trailingAnchor(), -16),
        reminderBellView_->widthAnchor().constraintEqualToConstant(8),
        reminderBellView_->heightAnchor().constraintEqualToConstant(8),
        reminderBellView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        trailingAnchor().constraintEqualToAnchor(reminderBellView_->trailingAnchor(), toolButtonTrailingConstant()),
    });
}

// --- Content -------------------------------------------------------------------------------------

void KLChatContactsCellView::updateUI()
{
    // Comes first because the content methods below use the subviews without testing them for
    // null.
    ensureSetup();
    KLBaseTableCellView::updateUI();
    KLBuddyAdapter* buddy = getBuddy();
    KLSipContactItem* cloud = getCloudBuddy();
    // Nothing below runs for a row with neither kind of contact, so the subviews keep their last
    // content.
    if (!buddy && !cloud)
        return;
    // Has to run before the content is filled: the tag of a deactivated contact copies the name's
    // current colour.
    updateTextColor();
    if (buddy)
        updateBuddyContent(buddy);
    else
        updateCloudContent(cloud);
    // The name sits 8 points above the centre when the signature shows below it.
    nameConstraintCenterY_->setConstant(signTextField_->isHidden() ? 0 : 8);
    // Comes last, since the room left for the name depends on whether a tag is shown and how wide
    // it has become.
    updateButtonStateWhenHover();
}

void KLChatContactsCellView::showTag(const std::string& text, ns::Ref<ns::Color> color)
{
    namePendingTextField_->setHidden(false);
    namePendingTextField_->setTextColor(std::move(color));
    namePendingTextField_->setStringValue("(" + text + ")");
    // The frame must fit the new text, as setTrailingConstraints adds its width to the gap after
    // the name.
    namePendingTextField_->sizeToFit();
}

void KLChatContactsCellView::updateBuddyContent(KLBuddyAdapter* buddy)
{
    const bool pending = needShowPending && buddy->isPending;
    const bool request = needShowAcceptButtons && isSubscribeRequest();
    namePendingTextField_->setHidden(true);
    // A pending contact is named by its e-mail address when it has one; the initials in its avatar
    // still come from m_screenName.
    nameTextField_->setStringValue(pending && !buddy->m_email.empty() ? buddy->m_email : buddy->m_screenName);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // One tag at most, the first that applies: pending, then deactivated or terminated, then
    // blocked. A contact that is both deactivated and blocked therefore shows only the deactivated
    // text.
    if (pending) {
        showTag(contactCellText("LN_Contact_Pending_NewIM"), ns::Color::fromHex(kContactCellNameColor));
    } else if (buddy->isDeactivated) {
        if (const std::string status = buddy->buddyDeactivatedStatusString(); !status.empty())
            showTag(status, nameTextField_->textColor());
    } else if (needShowBlocked && messenger && messenger->isUserBlocked(buddy->m_jID)) {
        showTag(contactCellText("LN_Contact_Blocked_NewIM"), ns::Color::fromHex(kContactCellBlockedTagColor));
    }

    // Pending contacts and requests never show a signature. The text is emptied as well as hidden,
    // so nothing of the previous contact stays in the field.
    const bool showSign = !pending && !request && needShowSign_ && !buddy->statusString.empty();
    signTextField_->setHidden(!showSign);
    signTextField_->setStringValue(showSign ? buddy->statusString : std::string());

    KLContactsModule* contacts = KLContactsModule::shareInstance();
    // A request from someone who is not yet a contact. Without the contacts module the sender
    // counts as a stranger too, and such a row gets initials instead of the avatar picture.
    const bool stranger = request && !(contacts && contacts->isMyContact(buddy->m_jID));
    if (pending || stranger)
        avatarImageView_->setImage(KLPTRoundImageView::generateFixedSizeImageWithName(
            buddy->m_screenName, buddy->m_jID, {kContactCellInitialsAvatarSide, kContactCellInitialsAvatarSide}));
    else
        avatarImageView_->setImage(KLNewCommonAPI::getUserAvatarByBuddyInfo(buddy));
    avatarImageView_->setJid(buddy->m_jID);
    // The mark on the avatar does not depend on needShowBlocked, which governs only the tag.
    avatarImageView_->setIsBlocked(messenger && messenger->isUserBlocked(buddy->m_jID));
    avatarImageView_->setPresenceType(buddy->presenceType);
    if (buddy->isRoomDevice)
        needShowAvatarPresence = false;
    updateAvatar();
}

void KLChatContactsCellView::updateCloudContent(KLSipContactItem* cloud)
{
    const std::string displayName = cloud->firstName + " " + cloud->lastName;
    const ns::Size side{kContactCellInitialsAvatarSide, kContactCellInitialsAvatarSide};
    // The joined name holds at least the space between its two parts, so it is never empty itself.
    // With both parts empty it is " ", which strips to nothing and selects the icon instead of
    // initials. The label below shows userName, not this joined name.
    if (ns::str::replaceAll(displayName, " ", "").empty())
        avatarImageView_->setImage(KLPTRoundImageView::generateImageWithIcon(
            ns::Image::named("NewUI_avatar_nomail_min"), ns::Color::fromHex(kContactCellNoMailAvatarFill), side));
    else
        avatarImageView_->setImage(KLPTRoundImageView::generateFixedSizeImageWithName(displayName, "", side));
    avatarImageView_->setJid(cloud->sipContactID);
    avatarImageView_->setNeedShowPresence(false);
    avatarImageView_->setPresenceType(0);
    nameTextField_->setStringValue(cloud->userName);
    signTextField_->setHidden(true);
    namePendingTextField_->setHidden(true);
    reminderBellView_->setHidden(true);
}

void KLChatContactsCellView::updateTextColor()
{
    // backgroundColorDidChange can come before the subviews exist. The signature is made in the
    // same setup, so testing one field covers both.
    if (!nameTextField_)
        return;
    if (!showsSelectedLook()) {
        nameTextField_->setTextColor(nameNormalTextColor);
        signTextField_->setTextColor(signNormalTextColor);
        return;
    }
    // The inactive colours apply only when the table does not have the keyboard focus and the
    // owner has set them. Otherwise a selected row uses the normal selected colours, white unless
    // changed.
    const bool active = kl_view::isTableViewFirstResponse(this);
    nameTextField_->setTextColor(active || !nameInactiveSelectedTextColor ? nameSelectedTextColor
                                                                          : nameInactiveSelectedTextColor);
    signTextField_->setTextColor(active || !signInactiveSelectedTextColor ? signSelectedTextColor
                                                                          : signInactiveSelectedTextColor);
}

bool KLChatContactsCellView::isHoveredForButtons() const
{
    // With VoiceOver on there may be no pointer over the row, so the selected row counts as
    // hovered and its buttons can be reached.
    return isHoverSelected() || (isSelected() && KLAXHelper::isVoiceOverOn());
}

void KLChatContactsCellView::updateButtonStateWhenHover()
{
    KLBuddyAdapter* buddy = getBuddy();
    if (needShowPending && buddy && buddy->isPending)
        return;
    // Each of the two methods hides the other one's buttons before showing its own, so a cell used
    // again for another kind of row does not show both sets.
    if (needShowAcceptButtons && isSubscribeRequest())
        updateFuncButtons();
    else
        updateToolButtons();
}

void KLChatContactsCellView::updateToolButtons()
{
    if (!buttonsContainarView_)
        return;
    KLBuddyAdapter* buddy = getBuddy();
    const bool hovered = isHoveredForButtons();
    const bool alert = buddy && buddy->isAvailableAlert;
    resendInvitedButton_->setHidden(true);
    acceptSubcribeButton_->setHidden(true);
    ignoreSubcribeButton_->setHidden(true);
    // The user's own row, or a list without tool buttons, gets no tools on hover, so the bell may
    // stay visible there.
    if (!needShowToolButtons_ || (buddy && KLNewCommonAPI::isMyJid(buddy->m_jID))) {
        buttonsContainarView_->setHidden(true);
        reminderBellView_->setHidden(!alert);
    } else {
        buttonsContainarView_->setHidden(!hovered);
        // The bell and the tool buttons share the trailing end of the row, so the bell gives way
        // while the row is hovered.
        reminderBellView_->setHidden(hovered || !alert);
        // The buttons are worked out only while they can be seen. This has to come before
        // setTrailingConstraints, which measures the shown ones.
        if (hovered)
            updateButtonState();
    }
    setTrailingConstraints();
}

void KLChatContactsCellView::updateFuncButtons()
{
    if (!buttonsContainarView_)
        return;
    KLBuddyAdapter* buddy = getBuddy();
    const bool hovered = isHoveredForButtons();
    buttonsContainarView_->setHidden(true);
    resendInvitedButton_->setHidden(true);
    // In a list that shows no pending tags a request row carries no tag at all, so one set by
    // updateBuddyContent is taken away again.
    if (!needShowPending)
        namePendingTextField_->setHidden(true);
    acceptSubcribeButton_->setHidden(!hovered);
    ignoreSubcribeButton_->setHidden(!hovered);
    // The bell gives way to the accept and ignore buttons on hover, as it does for the tool
    // buttons.
    reminderBellView_->setHidden(hovered || !(buddy && buddy->isAvailableAlert));
    setTrailingConstraints();
}

void KLChatContactsCellView::setTrailingConstraints()
{
    const double trailing = nameTrailingConstraint();
    const double tag = namePendingTextField_->isHidden() ? 0 : namePendingTextField_->frame().size.width;
    // The tag follows the name on the same line, so its width is kept free as well; the signature
    // has its own line and needs only the buttons' room. With 20 for the trailing end and a tag 60
    // wide, the name gets 80 and the signature 20.
    nameConstraintTrailing_->setConstant(trailing + tag);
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
    KLSipContactItem* cloud = getCloudBuddy();
    if ((!buddy && !cloud) || !chatButton_)
        return;
    // A cloud phone contact can only be called, and only while the phone service is registered, so
    // the other three buttons go away.
    if (!buddy) {
        chatButton_->setHidden(true);
        meetButton_->setHidden(true);
        moreButton_->setHidden(true);
        callButton_->setHidden(!(contactCellHasPhoneNumber(cloud) && KLNewCommonAPI::sipIsRegisted()));
        updateButtonWhenSelected();
        layoutToolButtons();
        return;
    }
    const bool chatOff = KLNewCommonAPI::chatDisable();
    // Chat switched off by chatDisable alone leaves the button visible but disabled, with a tip
    // that says so. It disappears only when accountChatDisable holds as well, or for a room device
    // or a contact marked isKeloRoom.
    chatButton_->setHidden(buddy->isRoomDevice || buddy->isKeloRoom || (chatOff && KLNewCommonAPI::accountChatDisable()));
    chatButton_->setEnabled(!chatOff);
    chatButton_->setToolTip(contactCellText(chatOff ? "LN_DisableChat_ToolTip_83180" : "Chat"));

    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool blocked = messenger && messenger->isUserBlocked(buddy->m_jID);
    KLUserModule* users = KLUserModule::shareInstance();
    // There is no meeting with a robot, a blocked contact or a deactivated one. A missing
    // messenger or user module counts as not blocked or not deactivated.
    meetButton_->setHidden(buddy->isRobot || blocked || (users && users->isDeactivedBuddy(buddy->m_jID)));
    if (!meetButton_->isHidden()) {
        KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
        // During a meeting the tip speaks of inviting to it, otherwise of a call with or without
        // video. A missing helper counts as not being in a meeting.
        const bool inMeeting = helper && helper->getCallStatus() == kContactCellInMeetingCallStatus;
        const std::string tip = inMeeting              ? contactCellText("Invite to Meeting")
                                : contactCellIsMeetWithVideo(buddy) ? contactCellText("LN_GroupVideoCallBtn_ToolTip_NewIM")
                                                         : contactCellText("LN_GroupNoVideoCallBtn_ToolTip_NewIM");
        meetButton_->setToolTip(tip);
        meetButton_->setAccessibilityValue(ns::Value(tip));
    }
    callButton_->setHidden(!isShowCallButton());
    moreButton_->setHidden(buddy->isRoomDevice);
    // Only now are the hidden flags final. Both calls skip hidden buttons, so running them earlier
    // would leave a newly shown button without fresh pictures or without a place.
    updateButtonWhenSelected();
    layoutToolButtons();
}

void KLChatContactsCellView::updateButtonWhenSelected()
{
    if (!chatButton_)
        return;
    // A cell that has its own inactive selected background uses the selected pictures only while
    // the table has the keyboard focus. Without such a background the selected look alone decides.
    const bool selectedLook =
        showsSelectedLook() && (!inactiveSelectedBackgroundColor() || kl_view::isTableViewFirstResponse(this));
    KLBuddyAdapter* buddy = getBuddy();
    contactCellApplyPictures(meetButton_.get(), contactCellIsMeetWithVideo(buddy) ? kContactCellMeetVideoPictures : kContactCellMeetNoVideoPictures, selectedLook);
    contactCellApplyPictures(chatButton_.get(), kContactCellChatPictures, selectedLook);
    contactCellApplyPictures(moreButton_.get(), kContactCellMorePictures, selectedLook);
    contactCellApplyPictures(callButton_.get(), kContactCellCallPictures, selectedLook);
}

void KLChatContactsCellView::layoutToolButtons()
{
    // The shown buttons side by side from the container's leading edge; the
    // container is as wide as they are, its trailing edge fixed by the row.
    const ns::Size size = toolButtonSize();
    double x = 0;
    size_t shown = 0;
    for (const auto& button : {chatButton_, meetButton_, callButton_, moreButton_}) {
        if (button->isHidden())
            continue;
        // The space goes in front of every shown button but the first. With buttons 28 wide and a
        // space of 4, three shown buttons start at 0, 32 and 64, and the container becomes 92
        // wide.
        if (shown++ > 0)
            x += toolButtonSpace();
        button->setFrame({x, (toolButtonHeightConstant() - size.height) / 2, size.width, size.height});
        x += size.width;
    }
    // With no button shown this is 0, which closes the container up.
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
    // The same sum as in layoutToolButtons, taken from the frames: three buttons of 28 and two
    // spaces of 4 give 92. The two must agree, or the name runs under the buttons or stops too
    // early.
    return shown > 0 ? width + toolButtonSpace() * static_cast<double>(shown - 1) : 0;
}

double KLChatContactsCellView::nameTrailingConstraint() const
{
    const double t = toolButtonTrailingConstant();
    // The first group found visible decides, in the order tool buttons, resend, accept and ignore,
    // bell; with none of them only the plain trailing gap is left. With a trailing gap of 16 and
    // 92 of buttons the name stops 113 from the edge, which leaves 5 between them.
    if (buttonsContainarView_ && !buttonsContainarView_->isHidden()) {
        const double buttons = visibleToolButtonsWidth();
        return buttons > 0 ? t + 5 + buttons : t;
    }
    if (resendInvitedButton_ && !resendInvitedButton_->isHidden())
        return resendInvitedButton_->frame().size.width + 5 + 20;
    // The 4 is the space between the two buttons. With widths of 60 and 50 the result is 139,
    // while the buttons reach 130 in from the edge (16 + 50 + 4 + 60), so the name keeps 9 clear.
    // Both widths count even if only one button is visible.
    if (acceptSubcribeButton_ && (!acceptSubcribeButton_->isHidden() || !ignoreSubcribeButton_->isHidden()))
        return acceptSubcribeButton_->frame().size.width + 5 + 4 + ignoreSubcribeButton_->frame().size.width + 20;
    if (reminderBellView_ && !reminderBellView_->isHidden())
        return reminderBellView_->frame().size.width + 5 + t;
    return t;
}

void KLChatContactsCellView::updateAvatar()
{
    if (!avatarImageView_)
        return;
    avatarImageView_->setNeedShowPresence(needShowAvatarPresence);
    // Without needShowAvatarHighlight the avatar's highlight is left as it is, not switched off.
    if (needShowAvatarHighlight)
        avatarImageView_->setIsHighlighted(showsSelectedLook());
}

void KLChatContactsCellView::backgroundColorDidChange()
{
    // Each of these three returns early before setup, so a colour change may arrive at any time.
    // They change colours and pictures only, not which buttons are shown.
    updateTextColor();
    updateAvatar();
    updateButtonWhenSelected();
}

void KLChatContactsCellView::viewWillMoveToWindow(ns::Window* newWindow)
{
    KLBaseTableCellView::viewWillMoveToWindow(newWindow);
    if (!buttonsContainarView_)
        return;
    // Hover buttons must not survive a move into or out of a window, or a row could come back with
    // buttons from an earlier hover. The next updateUI or hover update decides again what to show.
    buttonsContainarView_->setHidden(true);
    resendInvitedButton_->setHidden(true);
    acceptSubcribeButton_->setHidden(true);
    ignoreSubcribeButton_->setHidden(true);
}

std::vector<ns::Ref<ns::Object>> KLChatContactsCellView::accessibilityChildren() const
{
    std::vector<ns::Ref<ns::Object>> children = KLBaseTableCellView::accessibilityChildren();
    const auto add = [&children](ns::Ref<ns::Object> child) {
        // The base class may already list a child, and a second entry would make it appear twice
        // to assistive tools, so known ones are skipped along with null.
        if (child && std::find(children.begin(), children.end(), child) == children.end())
            children.push_back(std::move(child));
    };
    // The text field's cell is added, not the field itself; a field without a cell adds nothing.
    if (nameTextField_)
        add(nameTextField_->cell() ? nameTextField_->cell()->shared_from_this() : nullptr);
    if (signTextField_ && !signTextField_->isHidden())
        add(signTextField_->cell() ? signTextField_->cell()->shared_from_this() : nullptr);
    add(avatarImageView_);
    return children;
}

void KLChatContactsCellView::onMouseEntered()
{
    if (!avatarImageView_ || avatarImageView_->isHidden())
        return;
    // The avatar is a direct subview, so its frame and the pointer, taken in this view's
    // coordinates, can be compared as they are. The event is passed on only when the pointer is
    // already over the avatar.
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
    // The callback may reload the list and drop the last reference to this cell; the guard keeps
    // it alive until the callback has returned. The other click methods that call an owner's
    // callback do the same.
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
    KLSipContactItem* cloud = getCloudBuddy();
    // A row that has both kinds of contact is handled as a cloud contact and dialled by number.
    if (buddy && !cloud) {
        KLPTUIApi::startSipCallByBuddy(buddy);
        return;
    }
    if (!cloud)
        return;
    // Custom numbers count only for a contact without typed ones.
    const std::string number = cloud->phoneArray.empty() ? contactCellFirstUsableNumber(cloud->customPhoneTypeArray)
                                                         : contactCellFirstUsableNumber(cloud->phoneArray);
    // When every entry is blank the click does nothing.
    if (!number.empty())
        KLPTUIApi::startSipCallBySipnumber(number);
}

void KLChatContactsCellView::avatarClick(ns::Object* /*sender*/)
{
    KLBuddyAdapter* buddy = getBuddy();
    // A pending contact opens no profile, and neither does a cloud phone contact, which has no
    // messaging contact behind it.
    if (!buddy || (needShowPending && buddy->isPending))
        return;
    if (needShowAcceptButtons && isSubscribeRequest()) {
        KLContactsModule* contacts = KLContactsModule::shareInstance();
        // A request opens the profile only if its sender is already a contact; without the
        // contacts module the click is ignored.
        if (!contacts || !contacts->isMyContact(buddy->m_jID))
            return;
    }
    KLUserManager::showUserProfilePannel(buddy->m_jID, avatarImageView_.get(), false);
}

void KLChatContactsCellView::resendInviteButtonClick(ns::Object* /*sender*/)
{
    KLBuddyAdapter* buddy = getBuddy();
    // Without a contact or a callback the click has no effect; the same holds for accept and
    // ignore below.
    if (!buddy || !resendToBuddy)
        return;
    auto protect = ns::protect(this);
    resendToBuddy(buddy);
}

void KLChatContactsCellView::acceptButtonClick(ns::Object* /*sender*/)
{
    KLBuddyAdapter* buddy = getBuddy();
    if (!buddy || !acceptToBuddy)
        return;
    auto protect = ns::protect(this);
    acceptToBuddy(buddy);
}

void KLChatContactsCellView::ignoreButtonClick(ns::Object* /*sender*/)
{
    KLBuddyAdapter* buddy = getBuddy();
    if (!buddy || !ignoreToBuddy)
        return;
    auto protect = ns::protect(this);
    ignoreToBuddy(buddy);
}

void KLChatContactsCellView::moreButtonClick(ns::Object* /*sender*/)
{
    if (!moreButtonAction)
        return;
    auto protect = ns::protect(this);
    // Passes the cell and the button instead of a contact, and does not check that there is one.
    // The callback has to ask the cell for the contact and allow for null.
    moreButtonAction(this, moreButton_.get());
}

// Null until ensureSetup has run. The cell stays the owner, so the pointer must not outlive it.
KLStackView* KLChatContactsCellView::buttonsContainarView() const { return buttonsContainarView_.get(); }
