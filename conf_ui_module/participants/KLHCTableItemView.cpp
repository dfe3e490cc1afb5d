/*
 * Shows one row of the participants table, as a waiting user, participant, attendee or phone count
 * depending on itemType_. The subviews are built once, hidden, and found again by tag. updateUI
 * loads texts and images from the core, updateState then decides what is visible, and layoutUI
 * places it. That order matters, because an icon without an image stays hidden and hidden views
 * take no room. The flash methods renew just the audio or record icon and lay out again when its
 * visibility has to change. isShowingButton_ records whether the right side holds buttons or
 * icons.
 */
#include "participants/KLHCTableItemView.h"

#include "Audio/KLAudioMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLInterpretLanguage.h"
#include "participants/KLAttentionTrackIcon.h"
#include "participants/KLHCImageView.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "recording/KLRecordMgr.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLIconButton.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloQAAttendee.h"
#include "core/IRnxUser.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/String.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

// Stands in for the height of the tip area when the row is built before it has a size.
constexpr double kItemRowHeight = 40;
// Audio types with a branch of their own; any other value is drawn and described as computer
// audio.
constexpr int kItemNoAudio = 2;
constexpr int kItemTeleAudio = 1;

std::string itemText(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

ns::Ref<ns::Image> itemImage(const std::string& name)
{
    return KXConfImageHelper::getConfImage(name);
}

// Takes components from 0 to 255 and scales them to 0 to 1, so 51 becomes 0.2. The sRGB helper
// below scales the same way but in another colour space, so the two are not interchangeable.
ns::Ref<ns::Color> itemDeviceColor(int r, int g, int b)
{
    return ns::Color::deviceRGB(r / 255.0, g / 255.0, b / 255.0);
}

ns::Ref<ns::Color> itemSRGBColor(int r, int g, int b)
{
    return ns::Color::srgb(r / 255.0, g / 255.0, b / 255.0);
}

KLMainUIMgr* itemMainUIMgr()
{
    return KXConfUIMgr::sharedMainUIMgr();
}

// Null when the main UI manager is missing; callers test the result before use.
KXHCWindowController* itemPlist()
{
    KLMainUIMgr* main = itemMainUIMgr();
    return main ? main->plistMgr() : nullptr;
}

KLBreakoutSessionMgr* itemBOMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->BOMgr() : nullptr;
}

bool itemIsBOSession()
{
    KLBreakoutSessionMgr* breakout = itemBOMgr();
    return breakout && breakout->isBOSession();
}

// The audio image of a status record; talking shows the static frame.
ns::Ref<ns::Image> itemAudioImage(const RnxUserAudioStatus& audio, bool talkingImages)
{
    // Just the low byte of the flag counts, here and for isTalking, so a value of 0x100 reads as
    // not muted.
    const bool muted = (audio.isMuted & 0xff) != 0;
    // A full row refresh passes false and gets the still icon; updateAudioFlashIcon passes true
    // and gets a microphone frame while the user talks.
    const bool talking = talkingImages && (audio.isTalking & 0xff) != 0;
    // No image means no icon, because showViewWithTag hides an image view that has none.
    if (audio.audioType == kItemNoAudio)
        return {};
    if (audio.audioType == kItemTeleAudio) {
        if (muted)
            return itemImage("hostcontrol_tele_unmute_normal");
        return itemImage(talking ? ns::str::formatv("hostcontrol_tele_mic_%d", 0) : "hostcontrol_tele_mute_normal");
    }
    // Muted is tested before talking, so a muted user who is still reported as talking keeps the
    // muted icon.
    if (muted)
        return itemImage("mute_audio_normal");
    // Frame 7 lies in the middle of the 0 to 14 range that updateVoipAudioFlashIcon runs through.
    return itemImage(talking ? ns::str::formatv("hostcontrol_mic_%d", 7) : "audio_normal");
}

// Fits a row button to its title, at least minWidth wide.
void itemFitButton(KLButton* button, double minWidth)
{
    if (!button)
        return;
    // A minimum of 0 means no lower bound: the button becomes as wide as its title needs.
    if (minWidth > 0)
        button->widthToFitWithMinWidth(minWidth, 0);
    else
        button->widthToFit();
    button->setNeedsDisplay(true);
}

} // namespace

KLHCTableItemView::KLHCTableItemView(ns::Rect frame) : ns::TableRowView(frame) {}

KLHCTableItemView::~KLHCTableItemView()
{
    // Ends a menu that is still open, so it does not stay on screen without its row.
    closeMenuIfNeed();
}

// --- Subviews ----------------------------------------------------------------------------------------------

void KLHCTableItemView::initSubviews()
{
    // A second call would add a second set of views with the same tags. cleanUp clears the flag,
    // so the row can be built again afterwards.
    if (built_)
        return;
    built_ = true;
    namespace Mask = ns::AutoresizingMask;
    // Flexible right, top and bottom margins keep a view at the left edge, centred in height. The
    // pinRight mask frees just the left margin, so those views follow the right edge when the row
    // widens.
    const auto pinLeft = Mask::MaxXMargin | Mask::MinYMargin | Mask::MaxYMargin;
    const auto pinRight = Mask::MinXMargin;
    auto attention = ns::make<KLAttentionTrackIcon>();
    attention->setTag(kTagAttention);
    attention->setAutoresizingMask(pinLeft);
    // Like the other views except the name, this one starts hidden; what a row shows is decided
    // later by its type.
    attention->setHidden(true);
    addSubview(attention);

    auto avatar = ns::make<KLPTRoundImageView>(ns::Rect(0, 0, 30, 30));
    avatar->setTag(kTagAvatar);
    avatar->setImageScaling(ns::ImageScaling::ProportionallyUpOrDown);
    avatar->setAutoresizingMask(pinLeft);
    avatar->setHidden(true);
    addSubview(avatar);

    auto name = ns::TextField::labelWithString("unknow");
    name->setTag(kTagName);
    name->setFrame(ns::Rect(0, 0, 30, 16));
    ns::Ref<ns::Font> font = ns::Font::withName("Helvetica Neue", 13);
    // A font that is not installed comes back as null, and the system font of the same size takes
    // its place.
    name->setFont(font ? font : ns::Font::systemFont(13));
    name->setDrawsBackground(false);
    name->setTextColor(itemDeviceColor(52, 52, 52));
    name->setBordered(false);
    name->setEditable(false);
    name->setSelectable(false);
    name->sizeToFit();
    name->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    name->setAutoresizingMask(Mask::WidthSizable);
    addSubview(name);

    struct Icon {
        int tag;
        double side;
        const char* image;
        const char* text;  // description and tool tip, or state label
        bool textIsState;
    };
    // A null image here is filled in by the update methods. Until then the icon cannot appear,
    // since showViewWithTag ties visibility to having an image.
    const Icon icons[] = {
        {kTagRecord, 20, nullptr, "LN_Plist_Accessibility_Recording_20044", true},
        {kTagShare, 24, "plist_sharing_audio", nullptr, false},
        {kTagAudio, 26, nullptr, nullptr, false},
        {kTagVideo, 26, nullptr, nullptr, false},
        {kTagHand, 26, "hostcontrol_hand", nullptr, false},
        {kTagLanguage, 16, nullptr, nullptr, false},
        {kTagCaption, 26, "hostcontrol_cc", "LN_Plist_Accessibility_CloseCaption_20044", false},
    };
    for (const Icon& icon : icons) {
        auto view = ns::make<KLHCImageView>(ns::Rect(0, 0, icon.side, icon.side));
        view->setTag(icon.tag);
        view->setAutoresizingMask(pinRight);
        view->setHidden(true);
        if (icon.image)
            view->setImage(itemImage(icon.image));
        if (icon.text) {
            const std::string text = itemText(icon.text);
            // The record text describes a state and is read as the label, while the caption text
            // says what the icon is and is read as the value.
            if (icon.textIsState)
                view->setStateLable(text);
            else
                view->setImageDescription(text);
            view->setToolTip(text);
        }
        addSubview(view);
    }

    auto tipArea = ns::make<ns::Control>(ns::Rect(0, 0, 100, frame().size.height > 0 ? frame().size.height : kItemRowHeight));
    tipArea->setTag(kTagTipArea);
    tipArea->setAutoresizingMask(Mask::WidthSizable | Mask::HeightSizable);
    tipArea->setHidden(true);
    // Below with no reference view puts the tip area behind all other subviews, so it covers the
    // row without getting in front of the buttons.
    addSubview(tipArea, ns::WindowOrderingMode::Below, nullptr);

    auto blueStyle = [](KLButton& button) {
        button.setTitleColor(ns::Color::white());
        button.setBackgroundColor(itemDeviceColor(81, 140, 219));
        button.setNormalBackgroundColor(itemDeviceColor(81, 140, 219));
        button.setPressBackgoundColor(itemDeviceColor(60, 108, 168));
        button.setButtonStyle(1);
        button.setCornerRadius(3);
    };
    struct ButtonPlan {
        int tag;
        double width;
        const char* title;
    };
    // Widths are starting values and titles are localization keys. The update methods later
    // retitle or refit several of these buttons.
    const ButtonPlan buttons[] = {
        {kTagAdmit, 70, "Admit"},        {kTagRemove, 70, "Remove"},        {kTagLinkedIn, 20, "LN_Plist_LinkedIn_35020"},
        {kTagHandButton, 80, "Raise Hand"}, {kTagMute, 80, "Mute"},        {kTagRename, 100, "Rename"},
        {kTagPromote, 70, "Promote to Panelist"}, {kTagChat, 70, "LN_Chat_15291"}, {kTagAllowTalk, 70, "LN_Allow_Talk_15291"},
        {kTagMore, 65, "More"},
    };
    for (const ButtonPlan& plan : buttons) {
        ns::Ref<KLButton> button;
        // The More button is an icon button but is held as a KLButton, so buttonWithTag finds it
        // like the rest.
        if (plan.tag == kTagMore) {
            auto more = ns::make<KLIconButton>(ns::Rect(0, 0, plan.width, 20));
            more->setIconBordered(true);
            more->setMargins(8, 2, 8);
            more->setImage(itemImage("plist_more2"));
            more->setImagePosition(ns::CellImagePosition::ImageRight);
            more->setAccessibilityRoleDescription(itemText("LN_Accessibility_Menu_Item_58425"));
            button = more;
        } else {
            button = ns::make<KLButton>(ns::Rect(0, 0, plan.width, 20));
        }
        button->setTag(plan.tag);
        button->setTitle(itemText(plan.title));
        if (plan.tag == kTagRemove) {
            button->setTitleColor(itemDeviceColor(100, 160, 225));
            button->setBorder(itemSRGBColor(91, 153, 218), 1);
            button->setBackgroundColor(ns::Color::white());
            button->setNormalBackgroundColor(ns::Color::white());
            button->setPressBackgoundColor(itemDeviceColor(60, 108, 168));
            button->setButtonStyle(1);
            button->setCornerRadius(3);
        } else if (plan.tag == kTagLinkedIn) {
            button->setImage(KXBundleHelper::getImageByName("plist_linkedin_normal"));
            button->setHoverImage(KXBundleHelper::getImageByName("plist_linkedin_hover"));
            button->setPressImage(KXBundleHelper::getImageByName("plist_linkedin_press"));
            button->setTitleMargins(0, 0, 0, 0);
            button->setImagePosition(ns::CellImagePosition::ImageOnly);
            // The title is not drawn with ImageOnly, so it is offered as a tool tip instead.
            button->setToolTip(button->title());
            button->setBordered(false);
            button->sizeToFit();
        } else {
            blueStyle(*button);
        }
        // No update method refits these two, so their final width, at least 50, is set here.
        if (plan.tag == kTagChat || plan.tag == kTagAllowTalk)
            button->widthToFitWithMinWidth(50, 0);
        button->setAutoresizingMask(pinRight);
        button->setHidden(true);
        // The row owns the button and the button owns this handler, so the row is captured weakly
        // to avoid a cycle. A click after the row is gone does nothing.
        button->setActionHandler([row = weakSelf()](ns::Object* sender) {
            if (auto item = std::dynamic_pointer_cast<KLHCTableItemView>(row.lock()))
                item->onButtonClick(sender);
        });
        addSubview(button);
    }
    // The More button's description names the row's user when asked.
    if (KLButton* more = buttonWithTag(kTagMore))
        more->setAccessibilityLabel(std::string());
}

// Searches the direct children and returns the first match, so tags must be unique within a row.
// The result is null before initSubviews and after cleanUp.
ns::View* KLHCTableItemView::subviewWithTag(int tag) const
{
    for (const auto& view : subviews())
        if (view->tag() == tag)
            return view.get();
    return nullptr;
}

// Also null when the tag belongs to a view of another class, so a wrong tag shows up as a missing
// icon and not as a bad cast.
KLHCImageView* KLHCTableItemView::imageViewWithTag(int tag) const
{
    return dynamic_cast<KLHCImageView*>(subviewWithTag(tag));
}

KLButton* KLHCTableItemView::buttonWithTag(int tag) const
{
    return dynamic_cast<KLButton*>(subviewWithTag(tag));
}

ns::TextField* KLHCTableItemView::nameTextField() const
{
    return dynamic_cast<ns::TextField*>(subviewWithTag(kTagName));
}

void KLHCTableItemView::showViewWithTag(int tag)
{
    ns::View* view = subviewWithTag(tag);
    if (!view)
        return;
    // For image views, showing means showing if there is something to show. Such a call can
    // therefore hide one: showing kTagVideo for a user without a camera leaves the icon hidden.
    // This is why images must be set before the state updates run.
    if (auto* image = dynamic_cast<KLImageView*>(view))
        image->setHidden(!image->image());
    else if (auto* imageView = dynamic_cast<ns::ImageView*>(view))
        imageView->setHidden(!imageView->image());
    else
        view->setHidden(false);
}

void KLHCTableItemView::hideViewWithTag(int tag)
{
    ns::View* view = subviewWithTag(tag);
    if (view && !view->isHidden())
        view->setHidden(true);
}

void KLHCTableItemView::hideAll(std::initializer_list<int> tags)
{
    for (int tag : tags)
        hideViewWithTag(tag);
}

void KLHCTableItemView::showAll(std::initializer_list<int> tags)
{
    for (int tag : tags)
        showViewWithTag(tag);
}

void KLHCTableItemView::setUserInfo(const std::optional<std::string>& jid, uint32_t userId)
{
    // Attendee rows look their user up mostly by jid and participant rows by id. Having a jid also
    // makes enableShowButtonView skip its check of the user's own record.
    userJid_ = jid;
    userId_ = userId;
}

std::string KLHCTableItemView::displayName() const
{
    ns::TextField* name = nameTextField();
    return name ? name->stringValue() : std::string();
}

bool KLHCTableItemView::isMyself() const
{
    IRnxUser* me = KLUserHelper::getMySelf();
    // Goes through the helper's isSameUser instead of comparing the two ids directly. Without my
    // own user record no row counts as mine.
    return me && KXConfHelper::sharedConfHelper()->isSameUser(int(userId_), int(me->GetUserID()));
}

bool KLHCTableItemView::isTalking() const
{
    // An id of 0 stands for no user and is answered before the panel is asked.
    if (userId_ == 0)
        return false;
    KXHCWindowController* plist = itemPlist();
    return plist && (plist->isUserVoipTalkingById(userId_) || plist->isUserTeleTalkingById(userId_));
}

// --- Updates -----------------------------------------------------------------------------------------------

void KLHCTableItemView::updateUI()
{
    auto protect = ns::protect(this);
    // Reset on each full update and set again just by updateAttendeeUI, so a row reused for
    // another user does not keep the permission of the last one.
    isAttendeeCanTempTalking_ = false;
    switch (itemType_) {
    case kWaitingUser:
        updateWaitingListUI();
        break;
    case kParticipant:
        updatePanelistUI();
        break;
    case kAttendee:
        updateAttendeeUI();
        break;
    case kPhoneCount:
        updateTELCountUI();
        break;
    default:
        break;
    }
    // Assistive technology reads the row as the name it shows.
    setAccessibilityLabel(displayName());
    // Comes after the content, because which icons can be shown depends on the images loaded
    // above.
    updateState();
}

void KLHCTableItemView::updateState()
{
    auto protect = ns::protect(this);
    switch (itemType_) {
    case kWaitingUser:
        updateWaitingListStateUI();
        break;
    case kParticipant:
        updatePanelistStateUI();
        break;
    case kAttendee:
        updateAttendeeStateUI();
        break;
    case kPhoneCount:
        updateTELCountStateUI();
        break;
    default:
        break;
    }
    // Has to follow the state update, since the layout skips hidden views and gives their room to
    // the name.
    layoutUI();
    setNeedsDisplay(true);
}

void KLHCTableItemView::setAvatar(const ns::Ref<ns::Image>& image, double alpha)
{
    auto* avatar = dynamic_cast<ns::ImageView*>(subviewWithTag(kTagAvatar));
    if (!avatar || avatar->image() == image)
        return;
    avatar->setImage(image);
    avatar->setAlphaValue(alpha);
    avatar->setNeedsDisplay(true);
}

std::string KLHCTableItemView::panelistDisplayText() const
{
    // Builds the name with its roles in brackets. For a host named Ann who is also me, the English
    // text comes out like "Ann (Host, me)"; a user with no role gets the bare name.
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
    if (!user)
        return std::string();
    std::string name = KLUserHelper::getUserNameByRnxUser(user);
    // A name that is not valid UTF-8 is replaced as a whole, just like an empty one.
    if (name.empty() || !ns::str::isValidUtf8(name))
        name = itemText("unknown user");
    const bool inBO = itemIsBOSession();
    KLBreakoutSessionMgr* breakout = itemBOMgr();
    std::string role;
    // Host is tested first, so a user who meets both conditions is listed as host. In a breakout
    // session the breakout roles count as well.
    if (user->IsHost() || (inBO && breakout && breakout->IsDisplayAsHost(userId_)))
        role = itemText("Host");
    else if (user->IsCoHost() || (inBO && user->HasBOCoHostRole()))
        role = itemText("Co-host");
    // The interpreter role of the core's user record (1: an interpreter).
    if (user->GetInterpreterRole() == 1)
        role = role.empty() ? itemText("LN_Interpretation_Interpreter_73504")
                            : role + ", " + itemText("LN_Interpretation_Interpreter_LowerCase_73504");
    if (isMyself()) {
        role += (role.empty() ? "" : ", ") + itemText("me");
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
        if (!(audio && audio->isJoinAudioByVoip()) && KLUserHelper::isEnableParticipantID())
            role += ns::str::formatv(role.empty() ? "%@:%d" : ", %@:%d", itemText("participant ID"),
                                     int(user->GetAttendeeID()));
    }
    if (!role.empty())
        role = ns::str::formatv(" (%@)", role);
    return ns::str::formatv("%@%@", name, role);
}

void KLHCTableItemView::updatePanelistUI()
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
    IRnxUser* me = KLUserHelper::getMySelf();
    // Without both records the row keeps the texts and images it had.
    if (!user || !me)
        return;
    updateAttentionTrackIcon();
    if (KXHCWindowController* plist = itemPlist())
        if (ns::View* avatar = subviewWithTag(kTagAvatar))
            setAvatar(plist->getDisplayAvatarByUserId(userId_, avatar->frame().size), 1.0);
    if (ns::TextField* name = nameTextField()) {
        name->setStringValue(panelistDisplayText());
        name->setTextColor(itemSRGBColor(68, 68, 68));
    }
    // The title is set just while the hand is up, which is also the one case in which
    // updatePanelistStateUI shows this button.
    if (KLButton* hand = buttonWithTag(kTagHandButton); hand && user->IsHandRaised()) {
        hand->setTitle(itemText("Lower Hand"));
        itemFitButton(hand, 0);
    }
    const RnxUserAudioStatus* audio = user->GetAudioStatus();
    if (KLButton* mute = buttonWithTag(kTagMute)) {
        // The title names the action and not the state, so a muted user gets "Unmute". Without an
        // audio record it reads "Mute", but updatePanelistStateUI hides the button then.
        mute->setTitle(itemText(audio && (audio->isMuted & 0xff) ? "Unmute" : "Mute"));
        itemFitButton(mute, 50);
    }
    itemFitButton(buttonWithTag(kTagRename), 50);
    itemFitButton(buttonWithTag(kTagMore), 0);

    if (KLHCImageView* caption = imageViewWithTag(kTagCaption)) {
        const bool mayAssign = me->IsHost() || me->IsClosedCaptionTypist();
        ns::Ref<ns::Image> image =
            mayAssign && user->CanBeAssignedCCTypist() && user->IsClosedCaptionTypist() ? itemImage("hostcontrol_cc")
                                                                                       : ns::Ref<ns::Image>();
        caption->setImage(image);
    }
    if (KLHCImageView* language = imageViewWithTag(kTagLanguage)) {
        if (user->GetInterpreterRole() == 1) {
            ns::Ref<KLInterpretLanguage> entry =
                KLInterpretLanguage::interpretLanguage(uint32_t(user->GetInterpretationLanguage()));
            language->setImage(entry ? ns::protect(entry->icon()) : ns::Ref<ns::Image>());
            language->setStateLable(entry ? entry->name() : std::nullopt);
        } else {
            language->setImage({});
            language->setStateLable(std::nullopt);
        }
    }
    if (KLHCImageView* hand = imageViewWithTag(kTagHand)) {
        // Both start without a value, so when getFeedbackImage returns early the old description,
        // label and tool tip are cleared as well.
        std::optional<std::string> description;
        std::optional<std::string> state;
        hand->setImage(getFeedbackImage(description, state));
        hand->setImageDescription(description);
        hand->setStateLable(state);
        hand->setToolTip(state.value_or(std::string()));
    }
    // The row refresh shows the first of the two recording frames; updateRecordFlashIcon
    // alternates them.
    if (KLHCImageView* record = imageViewWithTag(kTagRecord))
        record->setImage(getRecordImage(true));
    if (KLHCImageView* share = imageViewWithTag(kTagShare)) {
        std::string image;
        std::string text;
        const RnxUserShareStatus* sharing = user->GetShareStatus();
        // Sharing computer audio alone is tested first and wins over the screen-share flag.
        if (user->IsPureComputerAudioSharing()) {
            image = "plist_sharing_audio";
            text = itemText("LN_Plist_Accessibility_Share_Audio_21795");
        } else if (sharing && sharing->isSendingScreenShare) {
            image = "plist_sharing_screen";
            text = itemText("LN_Plist_Accessibility_Share_Screen_41522");
        }
        ns::Ref<ns::Image> picture = image.empty() ? ns::Ref<ns::Image>() : itemImage(image);
        // Skips image and texts when the picture has not changed. The text depends on the picture
        // alone, so it cannot go stale this way.
        if (picture != share->image()) {
            share->setImage(picture);
            share->setImageDescription(text);
            share->setToolTip(text);
        }
    }
    if (KLHCImageView* audioIcon = imageViewWithTag(kTagAudio); audioIcon && audio) {
        updateAudioAccessibility(*audio);
        audioIcon->setImage(itemAudioImage(*audio, false));
    }
    if (KLHCImageView* video = imageViewWithTag(kTagVideo)) {
        const RnxUserVideoStatus* status = user->GetVideoStatus();
        const bool noSource = !status || (status->hasSource & 0xff) == 0 || user->IsPureCallInUser();
        if (noSource) {
            // The label is set even though the image is cleared and the icon hidden, because
            // accessibilityChildren offers the video icon without asking for an image.
            video->setStateLable(itemText("LN_Plist_Accessibility_No_Video_20044"));
            video->setImage({});
        } else if (status->isSending) {
            video->setStateLable(itemText("LN_Plist_Accessibility_Video_On_20044"));
            video->setImage(itemImage("video_normal"));
        } else {
            video->setStateLable(itemText("LN_Plist_Accessibility_Video_Off_20044"));
            video->setImage(itemImage("mute_video_normal"));
        }
    }
    // Clears a tool tip that a reused row may still hold from an attendee.
    if (ns::View* tip = subviewWithTag(kTagTipArea))
        tip->setToolTip(std::string());
}

void KLHCTableItemView::updateAttendeeUI()
{
    // Attendees are found by jid, so a row without one keeps its content unchanged.
    IKeloQAAttendee* attendee = userJid_ ? KLUserHelper::getWebinarUserByJid(*userJid_) : nullptr;
    if (!attendee)
        return;
    // Must run before the name and the audio icon are set, since both depend on this flag.
    // updateUI has already reset it to false.
    if (attendee->IsAllowedToTalk())
        isAttendeeCanTempTalking_ = true;
    updateAttentionTrackIcon();
    if (KXHCWindowController* plist = itemPlist())
        if (ns::View* avatar = subviewWithTag(kTagAvatar))
            setAvatar(plist->getDisplayAvatarByJid(*userJid_, avatar->frame().size), 1.0);
    if (ns::TextField* name = nameTextField()) {
        std::string text(attendee->GetName());
        if (!ns::str::isValidUtf8(text))
            text = itemText("unknown user");
        if (isAttendeeCanTempTalking_)
            text += ns::str::formatv(" (%@)", itemText("LN_Talk_Allowed_15291"));
        name->setStringValue(text);
        // A reused row never keeps a panelist's colour.
        name->setTextColor(itemDeviceColor(52, 52, 52));
    }
    if (KLHCImageView* hand = imageViewWithTag(kTagHand)) {
        if (attendee->IsHandRaised()) {
            const std::string state = itemText("LN_Plist_Accessibility_HandRaised_20044");
            hand->setImage(itemImage("feedback_hand_normal"));
            hand->setImageDescription(std::string());
            hand->setStateLable(state);
            hand->setToolTip(state);
        } else {
            // Clearing the image is enough: the state update that follows hides an icon without
            // one.
            hand->setImage({});
        }
    }
    if (KLHCImageView* audioIcon = imageViewWithTag(kTagAudio)) {
        if (isAttendeeCanTempTalking_) {
            // An attendee who may talk also has an ordinary user record, looked up by id, and the
            // audio status comes from there.
            IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
            if (const RnxUserAudioStatus* audio = user ? user->GetAudioStatus() : nullptr) {
                updateAudioAccessibility(*audio);
                audioIcon->setImage(itemAudioImage(*audio, false));
            }
        } else {
            audioIcon->setImage({});
        }
    }
    if (KLHCImageView* video = imageViewWithTag(kTagVideo))
        video->setImage({});
    itemFitButton(buttonWithTag(kTagPromote), 0);
    itemFitButton(buttonWithTag(kTagMore), 0);
    if (attendee->CanBeAllowedToTalk() && attendee->IsAllowedToTalk())
        if (KLButton* mute = buttonWithTag(kTagMute)) {
            // As with panelists the title is the action: an unmuted attendee gets "Mute".
            mute->setTitle(itemText(attendee->IsUnmuted() ? "Mute" : "Unmute"));
            itemFitButton(mute, 50);
        }
    if (KLUserHelper::amIHostCoHost())
        if (ns::View* tip = subviewWithTag(kTagTipArea)) {
            const std::string text(attendee->GetTooltip());
            // An empty text or one that is not valid UTF-8 clears the tool tip.
            tip->setToolTip(!text.empty() && ns::str::isValidUtf8(text) ? text : std::string());
        }
}

void KLHCTableItemView::updateWaitingListUI()
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
    if (!user)
        return;
    if (KXHCWindowController* plist = itemPlist())
        if (ns::View* avatar = subviewWithTag(kTagAvatar))
            if (auto image = plist->getDisplayAvatarByUserId(userId_, avatar->frame().size))
                setAvatar(image, 0.5);
    if (ns::TextField* name = nameTextField()) {
        std::string text = KLUserHelper::getUserNameByRnxUser(user);
        name->setStringValue(text.empty() || !ns::str::isValidUtf8(text) ? itemText("unknown user") : text);
        name->setTextColor(itemSRGBColor(147, 147, 147));
    }
    if (KLButton* admit = buttonWithTag(kTagAdmit)) {
        // The wording depends on whether people wait on entry or were put on hold;
        // updateWaitingListStateUI uses the same test to decide on the Remove button.
        admit->setTitle(itemText(KXConfHelper::sharedConfHelper()->isSupportWaitingOnEntry() ? "Admit" : "Take off hold"));
        itemFitButton(admit, 50);
    }
    itemFitButton(buttonWithTag(kTagRemove), 50);
    if (ns::View* tip = subviewWithTag(kTagTipArea))
        tip->setToolTip(std::string());
}

std::optional<std::string> KLHCTableItemView::getTeleUserCountString() const
{
    const int count = KXConfHelper::sharedConfHelper()->getViewOnlyTelephoneUserCount();
    const std::string format =
        itemText(count < 2 ? "Total %d phone call-in listener" : "Total %d phone call-in listeners");
    // An empty format gives no value, which updateTELCountUI turns into an empty name.
    if (format.empty())
        return std::nullopt;
    return ns::str::formatv(format, count);
}

void KLHCTableItemView::updateTELCountUI()
{
    ns::TextField* name = nameTextField();
    if (!name)
        return;
    // The attributed string carries its own font, colour and truncation, so this row does not
    // depend on the label's settings from initSubviews.
    ns::Ref<ns::Font> font = ns::Font::withName("Lucida Grande Bold", 12);
    auto paragraph = ns::ParagraphStyle::defaultStyle()->copy();
    paragraph->alignment = ns::TextAlignment::Left;
    paragraph->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(font ? font : ns::Font::boldSystemFont(12));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(itemDeviceColor(51, 51, 51));
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(paragraph);
    name->setAttributedStringValue(
        ns::AttributedString::create(getTeleUserCountString().value_or(std::string()), std::move(attributes)));
    if (ns::View* tip = subviewWithTag(kTagTipArea))
        tip->setToolTip(std::string());
}

// --- Visibility --------------------------------------------------------------------------------------------

bool KLHCTableItemView::enableShowButtonView() const
{
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me || me->GetSilentModeState() != 0)
        return false;
    // Rows without a jid also need a user record that is not in silent mode. Attendee rows with a
    // jid skip this, since they are looked up in another way.
    if (!userJid_) {
        IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
        if (!user || user->GetSilentModeState() != 0)
            return false;
    }
    if (itemType_ == kAttendee)
        return me->HasCoHostRole() || me->IsHost() || me->IsCoHost();
    // Waiting rows show their buttons through their own state update, and the phone count row has
    // none.
    if (itemType_ != kParticipant)
        return false;
    KLBreakoutSessionMgr* breakout = itemBOMgr();
    if (breakout && breakout->isBOSession() && breakout->isBOModerator())
        return true;
    if (me->HasCoHostRole() || me->IsHost())
        return true;
    // Everyone else gets buttons on their own row alone, where Mute and Rename can apply.
    return isMyself();
}

bool KLHCTableItemView::enableShowLinkedIn() const
{
    return KLUserHelper::isLinkedInSwitchOn() && !isMyself() &&
           KLUserHelper::getLinkedInURLByUserID(int(userId_)).has_value();
}

void KLHCTableItemView::updatePanelistStateUI()
{
    // Hides the views that belong to the other row types, which a reused row may still be showing.
    hideAll({kTagTipArea, kTagAdmit, kTagRemove, kTagPromote, kTagChat, kTagAllowTalk});
    showAll({kTagAvatar, kTagName});
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!user || !me)
        return;
    // Starts false and turns true with the first button shown, so afterwards it tells whether the
    // icons must make room.
    isShowingButton_ = false;
    // Selection plays the part of hovering here: the buttons appear on the selected row.
    const bool hovered = isSelected();
    // Decided apart from the other buttons, so a participant without host rights can still get
    // LinkedIn on somebody else's row.
    if (hovered && enableShowLinkedIn()) {
        showViewWithTag(kTagLinkedIn);
        isShowingButton_ = true;
    } else {
        hideViewWithTag(kTagLinkedIn);
    }
    if (!hovered || !enableShowButtonView()) {
        hideAll({kTagHandButton, kTagMute, kTagRename, kTagMore});
    } else {
        const bool mine = isMyself();
        const bool meHostCoHost = me->HasCoHostRole() || me->IsHost();
        // Shows or hides one button and records that at least one is visible. Hiding does not
        // reset the flag, so the order of the calls below does not matter.
        auto show = [this](int tag, bool on) {
            if (on) {
                showViewWithTag(tag);
                isShowingButton_ = true;
            } else {
                hideViewWithTag(tag);
            }
        };
        // Offered on other people's rows, and just while their hand is up.
        show(kTagHandButton, !mine && user->IsHandRaised());
        const RnxUserAudioStatus* audio = user->GetAudioStatus();
        // A user without audio has nothing to mute, so the button needs an audio record of another
        // type.
        show(kTagMute, audio && audio->audioType != kItemNoAudio);
        show(kTagRename, mine && (KXConfHelper::sharedConfHelper()->isAllowParticipantRename() ||
                                  KLUserHelper::amIBOModerator() || me->HasCoHostRole() || me->IsHost()));
        // My own row gets no More button. On others' rows a host or co-host sees it, and a
        // breakout co-host sees it during a breakout session.
        bool more = false;
        if (meHostCoHost)
            more = !mine;
        else if (itemIsBOSession() && me->HasBOCoHostRole())
            more = !mine;
        show(kTagMore, more);
    }
    if (isShowingButton_)
        hideAll({kTagRecord, kTagShare, kTagAudio, kTagVideo, kTagHand, kTagLanguage, kTagCaption});
    else
        showAll({kTagCaption, kTagLanguage, kTagHand, kTagShare, kTagRecord, kTagAudio, kTagVideo});
}

void KLHCTableItemView::updateAttendeeStateUI()
{
    hideAll({kTagRecord, kTagShare, kTagVideo, kTagCaption, kTagLanguage, kTagMute, kTagAdmit, kTagRemove, kTagRename,
             kTagHandButton, kTagPromote, kTagMore, kTagChat, kTagAllowTalk, kTagLinkedIn});
    showAll({kTagTipArea, kTagAvatar, kTagName});
    isShowingButton_ = false;
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me) {
        showAll({kTagHand, kTagAudio});
        return;
    }
    if (isSelected()) {
        IKeloQAAttendee* attendee = userJid_ ? KLUserHelper::getWebinarUserByJid(*userJid_) : nullptr;
        KXConfHelper* helper = KXConfHelper::sharedConfHelper();
        // Shows the given button and hides hand and audio, the two icons an attendee row can have.
        auto buttonsInstead = [this](int tag) {
            if (tag)
                showViewWithTag(tag);
            isShowingButton_ = true;
            hideAll({kTagHand, kTagAudio});
        };
        if (me->HasCoHostRole() || me->IsHost()) {
            KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
            KLAudioMgr* audioMgr = registry ? registry->audioMgr() : nullptr;
            // Stays 0 when no button fits, for example for an attendee who may talk but has no
            // audio; the code then falls through to the icons at the end.
            int shown = 0;
            // At most one of three buttons is picked, in this order: Promote when a third-party
            // phone service is in use or view-only clients are not supported, Allow Talk when the
            // attendee may not talk yet, and Mute otherwise.
            if ((audioMgr && audioMgr->isJoin3rdPartyTele()) || !helper->isMMRSupportViewOnlyClient()) {
                shown = kTagPromote;
            } else if (!attendee || !attendee->IsAllowedToTalk()) {
                shown = kTagAllowTalk;
            } else {
                IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
                const RnxUserAudioStatus* audio = user ? user->GetAudioStatus() : nullptr;
                if (audio && audio->audioType != kItemNoAudio)
                    shown = kTagMute;
            }
            if (shown) {
                // More goes together with the picked button, so it does not appear on an attendee
                // row by itself.
                showViewWithTag(kTagMore);
                buttonsInstead(shown);
                return;
            }
        } else if (!helper->isChatOff() && !helper->isPrivateChatOff() && attendee && !attendee->IsTelephoneUser()) {
            buttonsInstead(kTagChat);
            return;
        }
    }
    showAll({kTagHand, kTagAudio});
}

void KLHCTableItemView::updateWaitingListStateUI()
{
    hideAll({kTagTipArea, kTagAttention, kTagRecord, kTagShare, kTagAudio, kTagVideo, kTagHand, kTagLanguage,
             kTagCaption, kTagMute, kTagRename, kTagMore, kTagPromote, kTagHandButton, kTagChat, kTagAllowTalk,
             kTagLinkedIn});
    showAll({kTagAvatar, kTagName, kTagAdmit});
    // Without waiting on entry the row offers just "Take off hold", so the Remove button goes.
    if (KXConfHelper::sharedConfHelper()->isSupportWaitingOnEntry())
        showViewWithTag(kTagRemove);
    else
        hideViewWithTag(kTagRemove);
}

void KLHCTableItemView::updateTELCountStateUI()
{
    // Everything but the name is hidden, since this row stands for a number of callers and not for
    // one user.
    hideAll({kTagTipArea, kTagAttention, kTagAvatar, kTagRecord, kTagShare, kTagAudio, kTagVideo, kTagHand,
             kTagLanguage, kTagCaption, kTagMute, kTagAdmit, kTagRemove, kTagRename, kTagMore, kTagPromote,
             kTagHandButton, kTagChat, kTagAllowTalk, kTagLinkedIn});
    showViewWithTag(kTagName);
}

// --- Layout ------------------------------------------------------------------------------------------------

void KLHCTableItemView::layoutUI()
{
    const float W = float(bounds().size.width);
    const float H = float(bounds().size.height);
    // Rounds up to whole points: in a row 40 high a 26 high icon sits at 7, and in a row 41 high
    // at 8, since 7.5 is rounded up.
    auto centred = [H](ns::View* view) { return std::ceil((H - float(view->bounds().size.height)) / 2.0f); };
    if (ns::View* attention = subviewWithTag(kTagAttention))
        attention->setFrameOrigin(ns::Point(10, centred(attention)));
    // Where the name starts: 26 without an avatar, and 26 + 30 + 5 = 61 with the 30 wide one.
    float left = 26;
    if (ns::View* avatar = subviewWithTag(kTagAvatar); avatar && !avatar->isHidden()) {
        avatar->setFrameOrigin(ns::Point(26, centred(avatar)));
        left = 26 + float(avatar->frame().size.width) + 5;
    }
    // The running edge, moved to the left by each visible view. In a row 300 wide it starts at
    // 290, the video icon goes to 264, and the audio icon to 264 - 26 - 2 = 236.
    float right = W - 10;
    float park = W - 33;
    float lastPlaced = W;
    const std::pair<int, float> icons[] = {{kTagVideo, 0},  {kTagAudio, 2},    {kTagShare, 2},  {kTagRecord, 2},
                                           {kTagHand, 0},   {kTagLanguage, 2}, {kTagCaption, 0}};
    for (const auto& [tag, gap] : icons) {
        KLHCImageView* icon = imageViewWithTag(tag);
        if (!icon)
            continue;
        if (!icon->isHidden() && icon->image()) {
            right = right - float(icon->frame().size.width) - gap;
            icon->setFrameOrigin(ns::Point(right, centred(icon)));
            lastPlaced = right;
        } else {
            // Hidden icons do not move the running edge. They are parked at an x of their own,
            // left of the last placed icon: with video at 264 in a row 300 wide, a hidden audio
            // icon goes to min(267, 263) = 263 and a hidden share icon after it to 262.
            const float x = std::min(park, lastPlaced - 1);
            icon->setFrameOrigin(ns::Point(x, centred(icon)));
            park = x - 1;
        }
    }
    // Listed from right to left. The icons are hidden whenever hover buttons show, so the buttons
    // start from the same right edge.
    const int buttons[] = {kTagRemove, kTagAdmit,  kTagMore,   kTagPromote,    kTagAllowTalk,
                           kTagChat,   kTagRename, kTagMute,   kTagHandButton, kTagLinkedIn};
    for (int tag : buttons) {
        ns::View* button = subviewWithTag(tag);
        if (!button || button->isHidden())
            continue;
        right = right - float(button->frame().size.width) - 4;
        button->setFrameOrigin(ns::Point(right, centred(button)));
    }
    if (ns::View* tip = subviewWithTag(kTagTipArea); tip && !tip->isHidden())
        tip->setFrame(ns::Rect(0, 0, right - 2, H));
    if (ns::TextField* name = nameTextField(); name && !name->isHidden()) {
        const float height = float(name->attributedStringValue()->size().height);
        // The maximum with 0 prevents a negative width when the buttons of a narrow row reach past
        // the name. In the 300 wide example the name gets 236 - 61 - 2 = 173.
        name->setFrame(ns::Rect(left, std::ceil((H - height) / 2.0f) - 2, std::max(right - left - 2, 0.0f), height));
    }
}

// --- Icons the table refreshes -----------------------------------------------------------------------------

void KLHCTableItemView::updateAttentionTrackIcon()
{
    // Sets the icon's visibility directly. The state updates of participant and attendee rows
    // leave this icon alone, so what is decided here stands.
    ns::View* clock = subviewWithTag(kTagAttention);
    if (!clock)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    bool inattentive = false;
    if (itemType_ == kParticipant) {
        IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
        // Somebody who is sharing is not marked, and neither is a user without a record.
        inattentive = helper->isEnableUpdatePanelistAttentionTrack() && user &&
                      !KLUserHelper::isUserSendingShareByUserId(int(userId_)) && user->IsPayingAttention() == 0;
    } else if (itemType_ == kAttendee) {
        // Looks the attendee up by id, unlike updateAttendeeUI, so userId_ must be set as well as
        // the jid.
        IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByUserId(int(userId_));
        inattentive = helper->isEnableUpdateAttendeeAttentionTrack() && attendee && attendee->IsPayingAttention() == 0;
    }
    // Attention is judged just while something is being shared, by me or by someone else.
    const bool show = inattentive && helper->isEnableConfAttentionTrack() &&
                      (helper->isSendingSharing() || helper->isReceivingSharing());
    clock->setHidden(!show);
}

void KLHCTableItemView::updateAudioAccessibility(const RnxUserAudioStatus& audio)
{
    KLHCImageView* icon = imageViewWithTag(kTagAudio);
    if (!icon)
        return;
    const bool tele = audio.audioType == kItemTeleAudio;
    const char* key = nullptr;
    // No audio is tested first, so the mute flag is ignored for such a user. The label is set in
    // this case too, because the icon is offered to assistive technology even without an image.
    if (audio.audioType == kItemNoAudio)
        key = "LN_Plist_Accessibility_No_Audio_20044";
    else if (audio.isMuted & 0xff)
        key = tele ? "LN_Plist_Accessibility_Tele_Muted_20044" : "LN_Plist_Accessibility_VoIP_Muted_20044";
    else
        key = tele ? "LN_Plist_Accessibility_Tele_Unmuted_20044" : "LN_Plist_Accessibility_VoIP_Unmuted_20044";
    icon->setStateLable(itemText(key));
}

void KLHCTableItemView::showAudioIcon()
{
    ns::View* icon = subviewWithTag(kTagAudio);
    if (!icon)
        return;
    // Lays out just when the visibility has to change. The flash updates come through here again
    // and again, and a full layout for each frame would be wasted work.
    if (!isShowingButton_ && icon->isHidden()) {
        showViewWithTag(kTagAudio);
        layoutUI();
    } else if (isShowingButton_ && !icon->isHidden()) {
        icon->setHidden(true);
        layoutUI();
    }
}

void KLHCTableItemView::updateAudioFlashIcon()
{
    if (itemType_ != kParticipant && itemType_ != kAttendee)
        return;
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
    const RnxUserAudioStatus* audio = user ? user->GetAudioStatus() : nullptr;
    KLHCImageView* icon = imageViewWithTag(kTagAudio);
    if (!audio || !icon)
        return;
    updateAudioAccessibility(*audio);
    // Passes true, so a talking user gets a fixed microphone frame at this point; the moving
    // frames come from the two methods below.
    icon->setImage(itemAudioImage(*audio, true));
    showAudioIcon();
}

void KLHCTableItemView::updateVoipAudioFlashIcon(int frame)
{
    if (itemType_ != kParticipant && itemType_ != kAttendee)
        return;
    KLHCImageView* icon = imageViewWithTag(kTagAudio);
    if (!icon)
        return;
    // The double modulo keeps the result in 0 to 29 for negative frames too: -1 becomes 29.
    const long k = ((long(frame) % 30) + 30) % 30;
    // The 30 steps run up and down again over images 0 to 14: step 14 and step 15 both give image
    // 14, and step 29 gives image 0.
    icon->setImage(itemImage(ns::str::formatv("hostcontrol_mic_%ld", k < 15 ? k : 29 - k)));
    showAudioIcon();
}

void KLHCTableItemView::updateTeleAudioFlashIcon(int frame)
{
    if (itemType_ != kParticipant && itemType_ != kAttendee)
        return;
    KLHCImageView* icon = imageViewWithTag(kTagAudio);
    if (!icon)
        return;
    long k = ((long(frame) % 4) + 4) % 4;
    // Four steps over three images give 0, 1, 2, 1 and then start again, so the animation swings
    // back instead of jumping.
    if (k == 3)
        k = 1;
    icon->setImage(itemImage(ns::str::formatv("hostcontrol_tele_mic_%ld", k)));
    showAudioIcon();
}

ns::Ref<ns::Image> KLHCTableItemView::getRecordImage(bool firstFrame) const
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
    if (!user)
        return {};
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLRecordMgr* record = registry ? registry->recordMgr() : nullptr;
    // Cloud recording is shown on the rows of the host and co-hosts and wins over a local
    // recording by the same user.
    if (record && record->isCMRStart() && (user->IsHost() || user->HasCoHostRole()))
        return itemImage(firstFrame ? "hostcontrol_recording_cloud1" : "hostcontrol_recording_cloud2");
    if (user->IsRecording())
        return itemImage(firstFrame ? "hostcontrol_recording_local1" : "hostcontrol_recording_local2");
    return {};
}

void KLHCTableItemView::showRecordIcon(bool show)
{
    ns::View* icon = subviewWithTag(kTagRecord);
    if (!icon)
        return;
    // The icon is shown if wanted and no buttons are up, and hidden otherwise. As with the audio
    // icon, the layout runs just on a change.
    if (show && !isShowingButton_ && icon->isHidden()) {
        showViewWithTag(kTagRecord);
        layoutUI();
    } else if ((!show || isShowingButton_) && !icon->isHidden()) {
        icon->setHidden(true);
        layoutUI();
    }
}

void KLHCTableItemView::updateRecordFlashIcon(int frame)
{
    if (itemType_ != kParticipant)
        return;
    KLHCImageView* icon = imageViewWithTag(kTagRecord);
    if (!icon)
        return;
    // Even frames take the first image and odd frames the second, which makes the icon blink.
    ns::Ref<ns::Image> image = getRecordImage(frame % 2 == 0);
    // Read before the image is moved away on the next line; afterwards the reference would be
    // empty.
    const bool any = static_cast<bool>(image);
    icon->setImage(std::move(image));
    showRecordIcon(any);
}

ns::Ref<ns::Image> KLHCTableItemView::getFeedbackImage(std::optional<std::string>& description,
                                                       std::optional<std::string>& state) const
{
    const std::string handState = "LN_Plist_Accessibility_HandRaised_20044";
    if (itemType_ == kAttendee) {
        description = std::string();
        state = itemText(handState);
        return itemImage("feedback_hand_normal");
    }
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
    // Leaves description and state untouched, so callers should pass them in without a value.
    if (!user || user->GetSilentModeState() != 0)
        return {};
    // A raised hand wins over whatever feedback value the user has.
    if (user->IsHandRaised()) {
        description = std::string();
        state = itemText(handState);
        return itemImage("feedback_hand_normal");
    }
    struct Feedback {
        const char* image;
        const char* state;
    };
    // Indexed by feedback value minus 1, so the order must follow KLFeedbackViewController::Type
    // from RaiseHand on: 4 (GoFaster) picks the fourth line and 7 (Like) the seventh.
    static const Feedback table[] = {
        {"feedback_hand_normal", "LN_Plist_Accessibility_HandRaised_20044"},
        {"feedback_yes_normal", "LN_Plist_Accessibility_YES_20044"},
        {"feedback_no_normal", "LN_Plist_Accessibility_No_20044"},
        {"feedback_faster_normal", "LN_Plist_Accessibility_Faster_20044"},
        {"feedback_slower_normal", "LN_Plist_Accessibility_Slower_20044"},
        {"feedback_emoji_dislike", "LN_Plist_Accessibility_Dislike_20044"},
        {"feedback_emoji_like", "LN_Plist_Accessibility_Like_20044"},
        {"feedback_emoji_enlightened", "LN_Plist_Accessibility_Clap_20044"},
        {"feedback_emoji_coffee", "LN_Plist_Accessibility_Break_20044"},
        {"feedback_emoji_clock", "LN_Plist_Accessibility_Away_20044"},
    };
    const int value = user->GetFeedback();
    // Set before the range test, so a user without feedback (0) gets a description but no image
    // and no state.
    description = value == 1 ? std::string() : itemText("LN_Plist_Accessibility_Feedback_20044");
    // Guards the table access; a new line in the table needs this upper limit raised with it.
    if (value < 1 || value > 10)
        return {};
    state = itemText(table[value - 1].state);
    return itemImage(table[value - 1].image);
}

// --- Menus, input and drawing ------------------------------------------------------------------------------

void KLHCTableItemView::closeMenuIfNeed()
{
    // The menu is moved out of the member first, so a nested call during the cancelling finds
    // nothing left to close.
    if (ns::Ref<ns::Menu> menu = std::move(moreMenu_)) {
        menu->cancelTrackingWithoutAnimation();
        menu->removeAllItems();
    }
}

void KLHCTableItemView::cleanUp()
{
    userJid_.reset();
    closeMenuIfNeed();
    if (ns::Ref<ns::View> tip = ns::protect(subviewWithTag(kTagTipArea)))
        tip->removeFromSuperview();
    for (int tag : {kTagAttention, kTagAvatar, kTagName, kTagRecord, kTagAudio, kTagVideo, kTagHand, kTagLanguage,
                    kTagCaption, kTagShare}) {
        // Holds the view through the block, because the row may own the last reference and
        // removeFromSuperview would release it.
        if (ns::Ref<ns::View> view = ns::protect(subviewWithTag(tag))) {
            if (auto* image = dynamic_cast<KLImageView*>(view.get()))
                image->cleanUp();
            view->removeFromSuperview();
        }
    }
    // Relies on the button tags being consecutive from kTagMute to kTagLinkedIn; a button tag
    // outside that range would not be cleaned up here.
    for (int tag = kTagMute; tag <= kTagLinkedIn; ++tag) {
        if (ns::Ref<ns::View> view = ns::protect(subviewWithTag(tag))) {
            if (auto* button = dynamic_cast<KLButton*>(view.get()))
                button->cleanup();
            view->removeFromSuperview();
        }
    }
    built_ = false;
}

ns::View* KLHCTableItemView::hitTest(ns::Point pointInSuperview)
{
    ns::View* hit = ns::TableRowView::hitTest(pointInSuperview);
    // A click on the name is handed to the row, so that mouseDown can open the chat. With
    // VoiceOver on, the name remains a target of its own.
    if (hit && hit == nameTextField() && !hit->isHidden() && !KLAXHelper::isVoiceOverOn())
        return this;
    return hit;
}

void KLHCTableItemView::mouseDown(ns::Event& event)
{
    // The base class or the chat opened below may cause the table to drop this row, so it is kept
    // alive until the end.
    auto protect = ns::protect(this);
    ns::TableRowView::mouseDown(event);
    if (itemType_ != kParticipant)
        return;
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
    // No chat is opened when chat is off, or for users who are in silent mode, dialled in by phone
    // alone or connected through H.323.
    if (!user || KXConfHelper::sharedConfHelper()->isChatOff() || user->GetSilentModeState() != 0 ||
        user->IsPureCallInUser() || user->IsH323User())
        return;
    if (KXHCWindowController* plist = itemPlist())
        ns::protect(plist)->onChatById(userId_);
}

void KLHCTableItemView::drawSelectionInRect(ns::Rect)
{
    if (selectionHighlightStyle() == ns::TableViewSelectionHighlightStyle::None || itemType_ == kPhoneCount)
        return;
    itemSRGBColor(236, 236, 236)->setFill();
    // Fills the whole row and not just the part passed in, so the colour has no seams.
    ns::BezierPath::withRect(bounds())->fill();
}

void KLHCTableItemView::drawBackgroundInRect(ns::Rect dirtyRect)
{
    // The guest colour replaces the usual background completely; the base class is not called in
    // that case.
    if (KLUserHelper::needShowUserAsGuest(int(userId_))) {
        itemSRGBColor(255, 247, 244)->setFill();
        ns::BezierPath::withRect(bounds())->fill();
        return;
    }
    ns::TableRowView::drawBackgroundInRect(dirtyRect);
}

ns::BackgroundStyle KLHCTableItemView::interiorBackgroundStyle() const
{
    // Staying with Normal keeps the system from switching the text to its light, emphasised look
    // on a selected row, which would be hard to read on the pale grey drawn above.
    return ns::BackgroundStyle::Normal;
}

std::vector<ns::Ref<ns::Object>> KLHCTableItemView::accessibilityChildren() const
{
    std::vector<ns::Ref<ns::Object>> children = ns::TableRowView::accessibilityChildren();
    // Adds an icon unless the base class already listed it. With needsImage false an icon without
    // a picture is still offered, so the label for no audio or no video can be read out.
    auto append = [&children, this](int tag, bool needsImage) {
        KLHCImageView* icon = imageViewWithTag(tag);
        if (!icon || (needsImage && !icon->image()))
            return;
        for (const auto& child : children)
            if (child.get() == icon)
                return;
        children.push_back(ns::protect(static_cast<ns::Object*>(icon)));
    };
    const bool panelist = itemType_ == kParticipant;
    const bool attendee = itemType_ == kAttendee;
    if (panelist) {
        append(kTagCaption, true);
        append(kTagLanguage, false);
    }
    if (panelist || attendee)
        append(kTagHand, true);
    if (panelist) {
        append(kTagRecord, true);
        append(kTagShare, true);
    }
    // An attendee's audio is offered just while talking is allowed; otherwise the row has no audio
    // state to report.
    if (panelist || (attendee && isAttendeeCanTempTalking_))
        append(kTagAudio, false);
    if (panelist)
        append(kTagVideo, false);
    return children;
}
