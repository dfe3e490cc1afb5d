/*
 * Shows one chat row as a table cell, together with the avatar view inside it. The row object
 * attached to the cell holds the state, hover and selection included. updateUI makes the subviews
 * on first use, copies the row into them and ends by working out the right-hand spacing;
 * setSelected and setHovered write to the row and then redo the parts that depend on it.
 * isNarrowModel picks between a look with a large avatar and a message preview and one with a
 * small presence badge. Tab, Return and the pointer reach the avatar and the more button through
 * the cell.
 */
#include "chats/list/KLChatsSessionCellView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/list/KLChatsUnreadView.h"
#include "contacts/KLUserManager.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Calendar.h"
#include "ns/Color.h"
#include "ns/DateFormatter.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutAnchor.h"
#include "ns/Perform.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

namespace sids = KLChatsSessionIDs;
using Row = KLChatsSessionHeadInfo;

// The leading space and the gap are used by the constraints in build and again in the width sums
// of updateUIForMoreButtonHideOrNot and setFrame, so these must keep using the same values.
constexpr double kSessionCellAvatarLeading = 14;
constexpr double kSessionCellAvatarGap = 8;
constexpr double kSessionCellWideAvatar = 30;
constexpr double kSessionCellNarrowAvatar = 38;
constexpr double kSessionCellMoreSide = 16;
constexpr double kSessionCellBellSide = 8;
constexpr uint32_t kSessionCellTitleHex = 0x232333;

bool sessionCellIsDark()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui && ui->isDark();
}

bool sessionCellVoiceOver()
{
    return ns::Application::shared().isVoiceOverRunning();
}

// Avatar types by row kind; 0 is a person's picture.
uint64_t sessionCellAvatarType(uint64_t kind)
{
    // The numbers returned are the keys that sessionCellTileColor, sessionCellTileImage and the
    // avatar's drawRect work with, so a new number needs an entry in the colour and image tables
    // too. One-to-one chats and other kinds not listed fall to 0.
    switch (kind) {
    case Row::kNewChatRow: return 3;
    case Row::kStarMessagesRow: return 6;
    case Row::kAllFilesRow: return 7;
    case Row::kContactRequestRow: return 8;
    case Row::kGroupChat:
    case Row::kChannel: return 5;
    default: return 0;
    }
}

ns::Ref<ns::Color> sessionCellTileColor(uint64_t type)
{
    switch (type) {
    case 3: return NSColorFromHex(0x0E71EB);
    case 5: return NSColorFromHex(0x7C5CFF);
    case 6: return NSColorFromHex(0xF7B500);
    case 7: return NSColorFromHex(0x00A870);
    default: return NSColorFromHex(0xFF8A00);
    }
}

// The white glyph each kind's tile shows (the icon table draws them).
const char* sessionCellTileImage(uint64_t type)
{
    switch (type) {
    case 3: return "NewUI_Chats_Avatar_NewChat";
    case 4:
    case 5: return "NewUI_Chats_Avatar_Group";
    case 6: return "NewUI_Chats_Avatar_Starred";
    case 7: return "NewUI_Chats_Avatar_Files";
    case 8: return "NewUI_Chats_Avatar_Requests";
    default: return nullptr;
    }
}

} // namespace

// --- KLChatsRowAvatarView ------------------------------------------------------------------

KLChatsRowAvatarView::KLChatsRowAvatarView(ns::Rect frame) : ns::View(frame)
{
}

KLChatsRowAvatarView::~KLChatsRowAvatarView()
{
    ns::cancelPerforms(this);
}

// Opens the profile panel after a delay, not at once, so a pointer that merely crosses the avatar
// shows nothing. Tiles, avatars without a jid and sessions under VoiceOver do not start the wait.
void KLChatsRowAvatarView::onMouseEntered()
{
    if (sessionCellVoiceOver() || avatarType != 0 || jid.empty())
        return;
    // Entering again restarts the delay instead of queuing a second panel.
    ns::cancelPerforms(this, kProfileHoverName);
    const ns::Weak<ns::Object> weak = weak_from_this();
    // The job holds the view weakly, since the view may be gone by then, and checks again that the
    // avatar is visible and in a window. jid is read when the job fires, so a cell reused
    // meanwhile opens the person it shows now.
    ns::perform(this, kProfileHoverName, kProfileHoverDelay, [weak] {
        auto self = std::static_pointer_cast<KLChatsRowAvatarView>(weak.lock());
        if (!self || self->isHiddenOrHasHiddenAncestor() || !self->window())
            return;
        // Only a pointer still resting on the avatar.
        if (!ns::pointInRect(kl_view::mouseLocationInView(self.get()), self->bounds()))
            return;
        KLUserManager::showUserProfilePannel(self->jid, self.get(), true);
    });
}

bool KLChatsRowAvatarView::accessibilityPerformPress()
{
    if (!actionHandler)
        return false;
    // The handler may remove the row or clear actionHandler, so the view is kept alive and the
    // handler is copied before the call.
    auto protect = ns::protect(this);
    const auto handler = actionHandler;
    handler(this);
    return true;
}

std::string KLChatsRowAvatarView::accessibilityRole() const
{
    return ns::AccessibilityRole::Button;
}

// Three looks share this method. A type 0 view with drawsPresence paints just a badge, another
// type 0 view paints a picture over grey, and the remaining types paint a coloured tile with an
// icon.
void KLChatsRowAvatarView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    const ns::Rect b = bounds();
    auto clip = ns::BezierPath::withRoundedRect(b, cornerRadius, cornerRadius);
    if (avatarType == 0 && drawsPresence) {
        ns::Ref<ns::Image> badge = ns::Image::named(presenceBadgeName(presenceType, isBlocked));
        if (!badge)
            return;
        constexpr double kBadgeSide = 10;
        badge->drawInRect(ns::Rect{{b.origin.x + std::round((b.size.width - kBadgeSide) / 2),
                                    b.origin.y + std::round((b.size.height - kBadgeSide) / 2)},
                                   {kBadgeSide, kBadgeSide}});
        return;
    }
    if (avatarType == 0) {
        // The grey shape comes first, so it stands in when there is no picture and shows through
        // the clear parts of one that has them.
        NSColorFromHex(0xBABACC)->setFill();
        clip->fill();
        if (picture) {
            // The picture takes the rounded shape too.
            ns::GraphicsContext::saveCurrentGraphicsState();
            clip->addClip();
            picture->drawInRect(b);
            ns::GraphicsContext::restoreCurrentGraphicsState();
        }
        return;
    }
    sessionCellTileColor(avatarType)->setFill();
    clip->fill();
    const char* iconName = sessionCellTileImage(avatarType);
    ns::Ref<ns::Image> icon = iconName ? ns::Image::named(iconName) : nullptr;
    if (!icon)
        return;
    // For the 30-point avatar, 30 * 0.64 = 19.2 gives a 19-point icon at an offset of 5.5, rounded
    // to 6. For the 38-point one it is 24 points at an offset of 7.
    const double side = std::round(std::min(b.size.width, b.size.height) * 0.64);
    icon->drawInRect(ns::Rect{{b.origin.x + std::round((b.size.width - side) / 2),
                               b.origin.y + std::round((b.size.height - side) / 2)},
                              {side, side}});
}

namespace {

// Image and word sit in one record so that the badge drawn and the state named in dumpSummary come
// from the same lookup.
struct PresenceBadge {
    const char* image;
    const char* word;
};

// By buddy presence type; types without a row show offline.
const PresenceBadge& presenceBadgeOf(uint64_t presenceType, bool blocked)
{
    static const PresenceBadge kBlocked{"NewUI_Chats_Presence_Blocked", "blocked"};
    static const PresenceBadge kOffline{"NewUI_Chats_Presence_Offline", "offline"};
    // Some types share an image but keep their own word, as 6 and 7 do, so the word tells more
    // than the picture.
    static const std::pair<uint64_t, PresenceBadge> kBadges[] = {
        {3, {"NewUI_Chats_Presence_Active", "available"}},
        {4, {"NewUI_Chats_Presence_Mobile", "mobile"}},
        {5, {"NewUI_Chats_Presence_Away", "away"}},
        {6, {"NewUI_Chats_Presence_DND", "dnd"}},
        {7, {"NewUI_Chats_Presence_DND", "calendar"}},
        {8, {"NewUI_Chats_Presence_InMeeting", "meeting"}},
        {9, {"NewUI_Presence_InCall", "call"}},
        {12, {"NewUI_Chats_Presence_InMeeting", "presenting"}},
    };
    // Blocking is tested first and hides the real presence: a blocked buddy of type 3 shows as
    // blocked, not available.
    if (blocked)
        return kBlocked;
    for (const auto& [type, badge] : kBadges) {
        if (type == presenceType)
            return badge;
    }
    return kOffline;
}

} // namespace

const char* KLChatsRowAvatarView::presenceBadgeName(uint64_t presenceType, bool blocked)
{
    return presenceBadgeOf(presenceType, blocked).image;
}

const char* KLChatsRowAvatarView::presenceBadgeWord(uint64_t presenceType, bool blocked)
{
    return presenceBadgeOf(presenceType, blocked).word;
}

std::string KLChatsRowAvatarView::dumpSummary() const
{
    std::string summary = "type=" + std::to_string(avatarType) + " radius=" + std::to_string(int(cornerRadius));
    if (drawsPresence && avatarType == 0)
        summary += std::string(" presence=") + presenceBadgeWord(presenceType, isBlocked);
    // Which picture shows: a new file under the same path shows as a new size.
    if (picture && avatarType == 0 && !drawsPresence) {
        const ns::Size size = picture->size();
        summary += " picture=" + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height));
    }
    return summary;
}

// --- KLChatsSessionCellView ------------------------------------------------------------------

KLChatsSessionCellView::KLChatsSessionCellView(ns::Rect frame) : ns::TableCellView(frame)
{
}

// Subviews are added once the cell is owned, which the constructor is not yet.
void KLChatsSessionCellView::build()
{
    // avatarView_ doubles as the mark that the cell is built: it makes repeated calls do nothing,
    // and several other methods test it before they touch a subview.
    if (avatarView_)
        return;
    auto place = [this](ns::View* view) {
        // Without this, constraints made from the view's frame would clash with the ones activated
        // below.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(ns::protect(view));
    };
    avatarView_ = ns::make<KLChatsRowAvatarView>(ns::Rect(4, 4, kSessionCellWideAvatar, kSessionCellWideAvatar));
    avatarView_->setToolTip({});
    avatarView_->setAccessibilityLabel(KXBundleHelper::localizedString("LN_Accessibility_ViewProfile_61896"));
    avatarView_->setAccessibilityRoleDescription(KXBundleHelper::localizedString("button"));
    // This handler and the more button's below hold a bare this; the destructor clears both,
    // because something else may still hold the subviews when the cell goes.
    avatarView_->actionHandler = [this](ns::Object* sender) { onAvatarAccessibilityClicked(sender); };
    presenceView_ = ns::make<KLChatsRowAvatarView>(ns::Rect{});
    presenceView_->drawsPresence = true;
    atTextField_ = kl_view::createTextField();
    messageField_ = kl_view::createTextField();
    messageField_->setTextColor(kl_color::klGrey());
    messageField_->setUsesSingleLineMode(true);
    dateField_ = kl_view::createTextField();
    dateField_->setFont(ns::Font::systemFont(11));
    dateField_->setTextColor(kl_color::klGrey());
    nameField_ = ns::make<KLAutoShowToolTipTextField>(ns::Rect{});
    nameField_->setBordered(false);
    nameField_->setBezeled(false);
    nameField_->setDrawsBackground(false);
    nameField_->setEditable(false);
    nameField_->setSelectable(false);
    nameField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    nameField_->setTextColor(NSColorFromHex(kSessionCellTitleHex));
    markField_ = kl_view::createTextField();
    markField_->setTextColor(NSColorFromHex(kSessionCellTitleHex));
    markField_->setStringValue(" (" + KXBundleHelper::localizedString("LN_Channel_Public_NewIM") + ")");
    markField_->sizeToFit();
    markField_->setHidden(true);
    moreButton_ = ns::make<KLIMOnlyImageButton>(ns::Rect(0, 0, kSessionCellMoreSide, kSessionCellMoreSide));
    moreButton_->setImage(ns::Image::named("NewIM_DropDown_Icon_Drak"));
    moreButton_->setHoverImage(ns::Image::named("NewIM_DropDown_Icon_Highlight_Drak"));
    moreButton_->setAlternateImage(ns::Image::named("NewIM_DropDown_Icon_Highlight_Drak"));
    moreButton_->setKlAccessibilityRoleDescription(KXBundleHelper::localizedString("button"));
    moreButton_->setActionHandler([this](ns::Object* sender) { moreButtonClicked(sender); });
    moreButton_->setHidden(true);
    unreadView_ = ns::make<KLChatsUnreadView>(ns::Rect(0, 0, 16, 16));
    reminderBellView_ = ns::make<ns::ImageView>(ns::Rect(0, 0, kSessionCellBellSide, kSessionCellBellSide));
    reminderBellView_->setImage(ns::Image::named("NewUI_Chats_Bell"));
    reminderBellView_->setAccessibilityLabel(KXBundleHelper::localizedString("LN_AlertWhenAvailable_65418"));
    reminderBellView_->setHidden(true);
    for (ns::View* view : std::initializer_list<ns::View*>{avatarView_.get(), presenceView_.get(), atTextField_.get(),
                                                           messageField_.get(), dateField_.get(), nameField_.get(),
                                                           markField_.get(), moreButton_.get(), unreadView_.get(),
                                                           reminderBellView_.get()})
        place(view);

    // The constraints kept in members are those whose constant or priority changes with the row;
    // the ones written straight into the list below stay fixed.
    avatarWidth_ = avatarView_->widthAnchor().constraintEqualToConstant(kSessionCellWideAvatar);
    avatarHeight_ = avatarView_->heightAnchor().constraintEqualToConstant(kSessionCellWideAvatar);
    // The name has two competing vertical positions, centred in the cell or level with the
    // avatar's top; updateUI chooses by priority.
    nameCenter_ = nameField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor());
    nameCenter_->setPriority(250);
    nameTop_ = nameField_->topAnchor().constraintEqualToAnchor(avatarView_->topAnchor(), 1);
    nameTop_->setPriority(1000);
    // An inequality, so a short name keeps its own width and a long one is cut off before the
    // space reserved on its right.
    textTailWidth_ = trailingAnchor().constraintGreaterThanOrEqualToAnchor(nameField_->trailingAnchor(), 16);
    reminderBellTrailing_ = trailingAnchor().constraintEqualToAnchor(reminderBellView_->trailingAnchor(), 22);
    atViewTail_ = trailingAnchor().constraintEqualToAnchor(atTextField_->trailingAnchor(), 16);
    messageTail_ = trailingAnchor().constraintEqualToAnchor(messageField_->trailingAnchor(), 16);
    dateLeadConst_ = dateField_->leadingAnchor().constraintEqualToAnchor(nameField_->trailingAnchor(), 8);
    unreadTrailing_ = trailingAnchor().constraintEqualToAnchor(unreadView_->trailingAnchor(), 16);
    unreadViewWidth_ = unreadView_->widthAnchor().constraintEqualToConstant(24);
    moreBtnTrailing_ = trailingAnchor().constraintEqualToAnchor(moreButton_->trailingAnchor(), 17);
    ns::LayoutConstraint::activateConstraints({
        avatarWidth_,
        avatarHeight_,
        avatarView_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), kSessionCellAvatarLeading),
        avatarView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        presenceView_->widthAnchor().constraintEqualToConstant(20),
        presenceView_->heightAnchor().constraintEqualToConstant(20),
        presenceView_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 20),
        presenceView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        nameCenter_,
        nameTop_,
        nameField_->leadingAnchor().constraintEqualToAnchor(avatarView_->trailingAnchor(), kSessionCellAvatarGap),
        textTailWidth_,
        markField_->centerYAnchor().constraintEqualToAnchor(nameField_->centerYAnchor()),
        markField_->leadingAnchor().constraintEqualToAnchor(nameField_->trailingAnchor()),
        reminderBellView_->widthAnchor().constraintEqualToConstant(kSessionCellBellSide),
        reminderBellView_->heightAnchor().constraintEqualToConstant(kSessionCellBellSide),
        reminderBellView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        reminderBellTrailing_,
        atTextField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        atViewTail_,
        messageField_->leadingAnchor().constraintEqualToAnchor(avatarView_->trailingAnchor(), kSessionCellAvatarGap),
        messageField_->bottomAnchor().constraintEqualToAnchor(avatarView_->bottomAnchor(), -2),
        messageField_->heightAnchor().constraintEqualToConstant(17),
        messageTail_,
        dateLeadConst_,
        dateField_->centerYAnchor().constraintEqualToAnchor(nameField_->centerYAnchor()),
        unreadView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        unreadTrailing_,
        unreadViewWidth_,
        unreadView_->heightAnchor().constraintEqualToConstant(16),
        moreButton_->widthAnchor().constraintEqualToConstant(kSessionCellMoreSide),
        moreButton_->heightAnchor().constraintEqualToConstant(kSessionCellMoreSide),
        moreButton_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        moreBtnTrailing_,
    });
}

KLChatsSessionCellView::~KLChatsSessionCellView()
{
    if (avatarView_)
        avatarView_->actionHandler = nullptr;
    if (!moreButton_)
        return;
    moreButton_->setActionHandler({});
    moreButton_->cleanUp();
}

// Returns null for a cell with no row or with another kind of object, so callers must check. The
// pointer does not own the row and is meant for use within the calling method.
KLChatsSessionHeadInfo* KLChatsSessionCellView::info() const
{
    return dynamic_cast<KLChatsSessionHeadInfo*>(objectValue().objectValue().get());
}

// A selected search result is left out: drawRect gives it the faint hover tint rather than the
// selection fill, so it keeps the ordinary text colours.
bool KLChatsSessionCellView::isHighlighted() const
{
    const Row* r = info();
    return r && r->isSelected && !r->isSearchInfo;
}

// A missing row counts as having no mention, and so does a row in the apps group whatever its
// atType.
bool KLChatsSessionCellView::noMention() const
{
    const Row* r = info();
    return !r || r->underType == Row::kUnderApps || r->atType == Row::kNoMention;
}

// The narrow look shows a draft in its preview line instead, so the separate marker is for wide
// rows, and for unselected ones.
bool KLChatsSessionCellView::showsDraftMarker() const
{
    const Row* r = info();
    return r && !r->isSelected && !KLUtil::isEmptyString(r->draftBody.value_or("")) && !isNarrowModel &&
           r->underType != Row::kUnderApps;
}

bool KLChatsSessionCellView::isDarkWide() const
{
    return !isNarrowModel && sessionCellIsDark();
}

// Two forms: in English, 14:05 today reads as 02:05 PM, while a date on another day shows month,
// day and two-digit year without a time.
std::string KLChatsSessionCellView::timeText(ns::Date date, ns::Date now)
{
    auto formatter = ns::make<ns::DateFormatter>();
    formatter->setDateFormat(ns::Calendar::current().isDateInSameDayAsDate(date, now) ? "hh:mm a" : "MM/dd/yy");
    return formatter->stringFromDate(date);
}

// Rendering steps 1 and 2: the badge for unread or an error outside the
// apps group, the marker for a mention, else for a draft.
void KLChatsSessionCellView::applyBadgeAndMarker()
{
    const Row* r = info();
    if (!r)
        return;
    const bool badge = (r->hasUnread || r->showSendError) && r->underType != Row::kUnderApps;
    unreadView_->setHidden(!badge);
    if (badge) {
        // A negative count becomes 0 first; cast directly to unsigned, -1 would turn into a huge
        // number.
        unreadView_->setUnreadCount(uint64_t(std::max<int64_t>(0, r->unreadMessageCount)));
        unreadView_->setIsHighlight(isHighlighted());
        unreadView_->setShowError(r->showSendError);
        // updateUIForMoreButtonHideOrNot reads the badge's width back from this constant, so it
        // has to be set before the spacing is worked out.
        unreadViewWidth_->setConstant(unreadView_->fitWidth());
        unreadView_->setNeedsDisplay(true);
    }
    const bool marker = !noMention() || showsDraftMarker();
    atTextField_->setHidden(!marker);
    if (marker) {
        const char* key = noMention() ? "LN_Draft_Message_71414" : r->atType == Row::kMentionMe ? "@me" : "@all";
        atTextField_->setStringValue(KXBundleHelper::localizedString(key));
        atTextField_->setTextColor(isHighlighted() ? ns::Color::white() : kl_color::klRed());
        atTextField_->sizeToFit();
    }
}

// A narrow row shows the avatar at all times. A wide row shows the small view, and swaps in the
// avatar while a person's row is hovered; other kinds keep the small view, which then draws their
// tile since updateUI gives it the same avatarType.
void KLChatsSessionCellView::applyIconVisibility()
{
    if (isNarrowModel) {
        avatarView_->setHidden(false);
        presenceView_->setHidden(true);
        return;
    }
    const Row* r = info();
    const bool person = avatarView_->avatarType == 0;
    const bool showAvatar = person && r && r->isHovered;
    avatarView_->setHidden(!showAvatar);
    presenceView_->setHidden(showAvatar);
}

// The order matters. Badge, bell, date, avatar size and mark are settled first, because the
// spacing step near the end reads their visibility and widths to place everything on the right. A
// cell without a row is left untouched and may stay unbuilt.
void KLChatsSessionCellView::updateUI()
{
    Row* r = info();
    if (!r)
        return;
    build();
    applyBadgeAndMarker();
    reminderBellView_->setHidden(!r->isAvailableAlert);

    const bool hasDraft = !KLUtil::isEmptyString(r->draftBody.value_or(""));
    const std::string body = r->lastMessageBody.value_or("");
    // The preview needs a draft or a last message, and only the narrow look has it. A draft takes
    // precedence over the message.
    const bool preview = isNarrowModel && (hasDraft || !body.empty());
    messageField_->setHidden(!preview);
    if (preview && !hasDraft) {
        messageField_->setStringValue(body);
    } else if (preview) {
        const std::string marker = KXBundleHelper::localizedString("LN_Draft_Message_71414");
        ns::Dict attributes;
        attributes[ns::ForegroundColorAttributeName] = ns::Value(kl_color::klRed());
        attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(13));
        auto text = ns::AttributedString::create(marker, std::move(attributes));
        if (text->length() > 1) {
            // The style covers the marker except for its last character, so a 7-character marker
            // is styled over positions 0 to 5.
            auto style = ns::ParagraphStyle::defaultStyle();
            style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
            text->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(style), ns::makeRange(0, text->length() - 1));
        }
        ns::Dict own;
        own[ns::FontAttributeName] = ns::Value(messageField_->font());
        own[ns::ForegroundColorAttributeName] = ns::Value(kl_color::klGrey());
        text->append(*ns::AttributedString::create(*r->draftBody, std::move(own)));
        messageField_->setAttributedStringValue(text);
    }

    // A row with just a draft has a preview but no message to date, so the time stays hidden.
    const bool time = preview && !body.empty();
    dateField_->setHidden(!time);
    if (time && r->lastMessageDate) {
        dateField_->setStringValue(timeText(*r->lastMessageDate, ns::Date::now()));
        dateField_->sizeToFit();
    }

    // Both positions stay active and the higher priority wins: with a preview the name goes to the
    // top to leave room for the message, otherwise it is centred.
    nameTop_->setPriority(preview ? 999 : 250);
    nameCenter_->setPriority(preview ? 250 : 999);
    updateTextFontAndColor();

    if (!KLUtil::isEmptyString(r->mucToolTip)) {
        nameField_->setIsDisabledAutoCheckToolTip(true);
        nameField_->setToolTip(r->mucToolTip);
    } else {
        // Needed when the cell is reused: an earlier row may have switched the automatic check
        // off.
        nameField_->setIsDisabledAutoCheckToolTip(false);
        nameField_->checkTooltip();
    }
    nameField_->setStringValue(KLChatsSessionHeadInfo::flattenToOneLine(r->name));

    const double side = isNarrowModel ? kSessionCellNarrowAvatar : kSessionCellWideAvatar;
    avatarWidth_->setConstant(side);
    avatarHeight_->setConstant(side);
    avatarView_->cornerRadius = isNarrowModel ? 10 : 8;
    avatarView_->isHighlighted = isHighlighted();
    avatarView_->jid = r->sessionID;
    avatarView_->avatarType = sessionCellAvatarType(r->type);
    // Kinds outside these two that still map to type 0 get no picture and show the plain grey
    // shape.
    avatarView_->picture = avatarView_->avatarType == 0 && (r->type == Row::kOneToOne || r->type == Row::kMyNotes)
                               ? KLNewCommonAPI::getUserAvatarByID(r->sessionID)
                               : nullptr;
    applyIconVisibility();

    const bool dark = !isNarrowModel && sessionCellIsDark();
    bool blocked = false;
    if (r->type == Row::kOneToOne)
        if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
            blocked = messenger->isUserBlocked(r->sessionID);
    for (KLChatsRowAvatarView* view : {avatarView_.get(), presenceView_.get()}) {
        view->isDark = dark;
        view->isBlocked = blocked;
        view->presenceType = r->presenceType;
        view->isHighlighted = isHighlighted();
    }
    presenceView_->avatarType = avatarView_->avatarType;
    presenceView_->cornerRadius = 4;
    avatarView_->setNeedsDisplay(true);
    presenceView_->setNeedsDisplay(true);

    // Has to come before the spacing step, which reserves room for the mark's fitted width.
    updateMarkField();
    updateUIForMoreButtonHideOrNot();
    setNeedsDisplay(true);
}

// Shows one word after the name, with a fixed rank: own account, public channel, terminated,
// deactivated. The terminated test is reached only for a buddy already reported as deactivated, so
// it narrows that state down and does not bring up the mark by itself.
void KLChatsSessionCellView::updateMarkField()
{
    const Row* r = info();
    if (!avatarView_ || !r)
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    const bool deactivated = users && users->isDeactivedBuddy(r->sessionID);
    const bool mine = KLNewCommonAPI::isMyJid(r->sessionID);
    const bool shown = deactivated || mine || r->isPublicChannel;
    markField_->setHidden(!shown);
    if (!shown)
        return;
    const char* key = mine                                                ? "LN_You_65146"
                      : r->isPublicChannel                                ? "LN_Channel_Public_NewIM"
                      : users && users->isTerminatedBuddy(r->sessionID) ? "LN_Contact_Terminated_62073"
                                                                          : "LN_Contact_Deactivated_62073";
    markField_->setStringValue(" (" + KXBundleHelper::localizedString(key) + ")");
    markField_->sizeToFit();
}

// The new-chat row uses the button to close itself, so it gets its own images and tooltip. Other
// rows get the options look in one of three colour sets, where selection beats the dark scheme.
void KLChatsSessionCellView::updateMoreButton()
{
    const Row* r = info();
    if (!avatarView_ || !r || r->sessionID.empty())
        return;
    moreButton_->setRadius(6);
    const bool selected = r->isSelected;
    const bool darkWide = isDarkWide();
    auto image = [](const char* name) { return ns::Image::named(name); };
    if (r->sessionID == sids::kNewChat) {
        moreButton_->setToolTip(KXBundleHelper::localizedString("Close"));
        const char* normal = selected || darkWide ? "NewUI_Chats_Info_RemoveMember_Highlight"
                                                  : "NewUI_Chats_Info_RemoveMember";
        moreButton_->setImage(image(normal));
        moreButton_->setHoverImage(image(selected ? "NewUI_Chats_Info_RemoveMember_Selected_Highlight"
                                                  : "NewUI_Chats_Info_RemoveMember_Highlight"));
        moreButton_->setAlternateImage(image(normal));
        moreButton_->setNormalBackgroundColor(nullptr);
        moreButton_->setHoverBackgroundColor(selected ? ns::Color::white() : NSColorFromHex(0x747487));
        moreButton_->setHighlightBackgroundColor(nullptr);
        return;
    }
    moreButton_->setToolTip(KXBundleHelper::localizedString("Options"));
    struct Look {
        const char* image;
        const char* pressed;
        uint32_t normal, hover, pressedFill;
    };
    const Look look = selected   ? Look{"NewIM_DropDown_Icon_Selected", "NewIM_DropDown_Icon_Selected_Highlight",
                                      0xC0DCFF, 0xE0EEFF, 0xFFFFFF}
                      : darkWide ? Look{"NewIM_DropDown_Icon_Drak", "NewIM_DropDown_Icon_Highlight_Drak", 0x39394D,
                                        0x343445, 0xBABACC}
                                 : Look{"NewIM_DropDown_Icon_Light", "NewIM_DropDown_Icon_Highlight_Light",
                                        0xC9C9C9, 0xBDBDBD, 0xFFFFFF};
    moreButton_->setImage(image(look.image));
    moreButton_->setHoverImage(image(look.image));
    moreButton_->setAlternateImage(image(look.pressed));
    moreButton_->setNormalBackgroundColor(NSColorFromHex(look.normal));
    moreButton_->setHoverBackgroundColor(NSColorFromHex(look.hover));
    moreButton_->setHighlightBackgroundColor(NSColorFromHex(look.pressedFill));
}

// Decides whether the more button shows, then lays out the right side from the edge inwards: badge
// or button, bell, then marker. The constants grow with what is visible, so the bell, the date and
// the mark must be up to date beforehand. A row without a session ID keeps its old spacing.
void KLChatsSessionCellView::updateUIForMoreButtonHideOrNot()
{
    const Row* r = info();
    if (!avatarView_ || !r || r->sessionID.empty())
        return;
    const double T = isNarrowModel ? 16 : 17;
    // The button gives way to what the user has to notice: unread messages, a mention or a send
    // error keep it hidden even under the pointer. Badge and button therefore never share the
    // edge.
    const bool more = !r->isSearchInfo && r->isHovered && r->sessionID != sids::kStarMessages &&
                      r->sessionID != sids::kContent && !r->hasUnread && noMention() && !r->showSendError;
    moreButton_->setHidden(!more);
    if (more) {
        updateMoreButton();
        moreBtnTrailing_->setConstant(T);
    }
    if (!r->isHovered || !more || showsDraftMarker()) {
        applyBadgeAndMarker();
    } else {
        unreadView_->setHidden(true);
        atTextField_->setHidden(true);
    }
    const bool badge = !unreadView_->isHidden();
    const bool marker = !atTextField_->isHidden();
    const bool bell = !reminderBellView_->isHidden();
    const bool mark = !markField_->isHidden();
    const bool time = !dateField_->isHidden();
    const double badgeWidth = unreadViewWidth_->constant();
    const double moreWidth = kSessionCellMoreSide;
    if (badge)
        unreadTrailing_->setConstant(T);
    // Skips past what lies to the right. In a narrow row with a bell and a 24-point badge: 16 + (8
    // + 8) + (24 + 8) = 64.
    if (marker)
        atViewTail_->setConstant(T + (bell ? kSessionCellBellSide + 8 : 0) + (badge ? badgeWidth + 8 : 0) +
                                 (more ? moreWidth + 4 : 0));
    // Alone, the bell sits at the margin. Beside a 24-point badge in a narrow row it moves to 16 +
    // 24 + 8 = 48, and the marker at 64 begins 8 points past the bell's far side at 56.
    if (bell)
        reminderBellTrailing_->setConstant(!more && !badge ? T
                                                           : T + (more ? moreWidth + 4 : 0) +
                                                                 (badge ? badgeWidth + 8 : 0));
    // The date is tied to the end of the name, so it has to jump over the mark that stands there.
    dateLeadConst_->setConstant(mark ? markField_->frame().size.width + 8 : 8);
    // W is the width taken at the right edge. With T 16, a 24-point badge, a 30-point marker and a
    // bell it is 16 + 28 + 34 + 16 = 94. F adds the date and the mark, which follow the name and
    // so shorten it as well; a 40-point date makes it 138.
    const double W = T + (badge ? badgeWidth + 4 : 0) + (marker ? atTextField_->frame().size.width + 4 : 0) +
                     (more ? moreWidth + 4 : 0) + (bell ? kSessionCellBellSide + 8 : 0);
    const double F = W + (time ? dateField_->frame().size.width + 4 : 0) + (mark ? markField_->frame().size.width : 0);
    // A is what remains beside the avatar: 240 - (30 + 14 + 8) = 188. Reserving more than that
    // would ask for a name of negative width, so F = 200 is cut to 187, which leaves the name 1
    // point. While the frame has no usable width, F is kept as it is.
    const double A = frame().size.width - (avatarWidth_->constant() + kSessionCellAvatarLeading + kSessionCellAvatarGap);
    textTailWidth_->setConstant(F > A && A > 0 ? A - 1 : F);
    if (!messageField_->isHidden())
        messageTail_->setConstant(more ? moreWidth + 24 : W);
    setNeedsUpdateConstraints(true);
}

void KLChatsSessionCellView::updateTextFontAndColor()
{
    const Row* r = info();
    if (!avatarView_ || !r)
        return;
    ns::Ref<ns::Color> title;
    if (isHighlighted())
        title = ns::Color::white();
    else if (isNarrowModel)
        title = NSColorFromHex(0x39394D);
    else if (sessionCellIsDark())
        title = NSColorFromHex(0xBABACC);
    else
        title = NSColorFromHexWithAlpha(kSessionCellTitleHex, 0.63);
    // A brighter title for dark wide rows that are hovered or are selected search results.
    // Highlighted rows cannot match either half of the test, so their white title is kept.
    if (isDarkWide() && ((r->isSearchInfo && (r->isSelected || r->isHovered)) ||
                         (!r->isSelected && !r->isSearchInfo && r->isHovered)))
        title = NSColorFromHex(0xF2F2F7);
    nameField_->setTextColor(title);
    markField_->setTextColor(title);
}

// Stores the flag in the row, so it survives the cell being reused, and then updates just the
// parts that depend on it; a full updateUI is not needed.
void KLChatsSessionCellView::setSelected(bool selected)
{
    Row* r = info();
    if (!r)
        return;
    build();
    r->isSelected = selected;
    updateTextFontAndColor();
    if (!unreadView_->isHidden()) {
        unreadView_->setIsHighlight(isHighlighted());
        unreadView_->setNeedsDisplay(true);
    }
    if (!atTextField_->isHidden())
        atTextField_->setTextColor(isHighlighted() ? ns::Color::white() : kl_color::klRed());
    avatarView_->isHighlighted = presenceView_->isHighlighted = isHighlighted();
    // Under VoiceOver selection takes the place of hovering. setHovered then copies isSelected and
    // does not store its argument, so passing true is right when deselecting too.
    if (sessionCellVoiceOver())
        setHovered(true);
    if (!moreButton_->isHidden())
        updateUIForMoreButtonHideOrNot();
    setNeedsDisplay(true);
}

void KLChatsSessionCellView::setHovered(bool hovered)
{
    Row* r = info();
    if (!r)
        return;
    build();
    r->isHovered = sessionCellVoiceOver() ? r->isSelected : hovered;
    // The row's controls keep the keyboard only while the row is the cursor's.
    if (!hovered)
        setFocusedControl(FocusedControl::None);
    applyIconVisibility();
    updateUIForMoreButtonHideOrNot();
    updateTextFontAndColor();
    setNeedsDisplay(true);
}

void KLChatsSessionCellView::moreButtonClicked(ns::Object* sender)
{
    const Row* r = info();
    if (!r || r->sessionID.empty() || r->isGroupItem())
        return;
    if (r->sessionID == sids::kNewChat) {
        removeSession(sender);
        return;
    }
    if (!moreButton_)
        return;
    const ns::Rect b = moreButton_->bounds();
    if (showMenu)
        showMenu(r->sessionID, moreButton_.get(), {b.origin.x, b.origin.y + b.size.height},
                 r->underType == Row::kUnderRecent);
}

void KLChatsSessionCellView::removeSession(ns::Object*)
{
    const Row* r = info();
    if (r && removeCell)
        removeCell(r->sessionID, r->underType);
}

// Draws in layers: the narrow look's white base, the rounded fill for selection or hover, then the
// focus ring.
void KLChatsSessionCellView::drawRect(ns::Rect dirtyRect)
{
    if (isNarrowModel) {
        ns::Color::white()->setFill();
        ns::BezierPath::fillRect(dirtyRect);
    }
    const Row* r = info();
    if (!r)
        return;
    const ns::Rect b = bounds();
    const ns::Rect inset(b.origin.x + 12, b.origin.y + 2, b.size.width - 24, b.size.height - 4);
    ns::Ref<ns::Color> fill;
    // A selected search result shares the faint tint with hovered rows; an idle row gets no fill.
    if (r->isSelected && !r->isSearchInfo)
        fill = NSColorFromHex(kSelectedFillHex);
    else if ((r->isSelected && r->isSearchInfo) || (r->isHovered && !r->isSelected))
        fill = isNarrowModel        ? NSColorFromHex(0xF7F7FA)
               : sessionCellIsDark() ? NSColorFromHexWithAlpha(0xFFFFFF, 0.12)
                                     : NSColorFromHexWithAlpha(kSessionCellTitleHex, 0.08);
    if (fill) {
        fill->setFill();
        ns::BezierPath::withRoundedRect(inset, 10, 10)->fill();
    }
    ns::View* focused = focused_ == FocusedControl::Avatar       ? static_cast<ns::View*>(avatarView_.get())
                        : focused_ == FocusedControl::MoreButton ? static_cast<ns::View*>(moreButton_.get())
                                                                 : nullptr;
    // The focus may be on a control that the current look or state hides, and then no ring is
    // drawn.
    if (!focused || focused->isHidden())
        return;
    const ns::Rect f = focused->frame();
    auto ring = ns::BezierPath::withRoundedRect(
        ns::Rect(f.origin.x - 2, f.origin.y - 2, f.size.width + 4, f.size.height + 4), 6, 6);
    ring->setLineWidth(2);
    (isHighlighted() ? ns::Color::white() : ns::Color::keyboardFocusIndicatorColor())->setStroke();
    ring->stroke();
}

// --- Keyboard and pointer ----------------------------------------------------------------------

void KLChatsSessionCellView::setFocusedControl(FocusedControl control)
{
    if (focused_ == control)
        return;
    focused_ = control;
    setNeedsDisplay(true);
}

// Moves the focus one step and returns true while it stays inside the cell. Forward in a
// one-to-one row it goes none, avatar, more button, none, with false at the last step so the
// caller can move on; backward is the reverse. Other rows skip the avatar.
bool KLChatsSessionCellView::tabViewInCellWithSelectionDirection(bool forward)
{
    const Row* r = info();
    if (!r)
        return false;
    const bool person = r->type == Row::kOneToOne;
    switch (focused_) {
    case FocusedControl::Avatar:
        setFocusedControl(forward ? FocusedControl::MoreButton : FocusedControl::None);
        return forward;
    case FocusedControl::MoreButton:
        setFocusedControl(!forward && person ? FocusedControl::Avatar : FocusedControl::None);
        return !forward && person;
    case FocusedControl::None:
        setFocusedControl(forward && person ? FocusedControl::Avatar : FocusedControl::MoreButton);
        return true;
    }
    return false;
}

bool KLChatsSessionCellView::doEnter()
{
    // Either action can lead the owner to remove this row, which could free the cell in mid-call.
    auto protect = ns::protect(this);
    switch (focused_) {
    case FocusedControl::Avatar:
        onAvatarAccessibilityClicked(avatarView_.get());
        return true;
    case FocusedControl::MoreButton:
        moreButtonClicked(moreButton_.get());
        return true;
    case FocusedControl::None:
        return false;
    }
    return false;
}

void KLChatsSessionCellView::onMouseEntered()
{
    if (!avatarView_ || avatarView_->isHidden() || !window())
        return;
    // The avatar is a direct subview, so its frame and the pointer are both in the cell's
    // coordinates.
    if (ns::pointInRect(kl_view::mouseLocationInView(this), avatarView_->frame()))
        avatarView_->onMouseEntered();
}

void KLChatsSessionCellView::onAvatarAccessibilityClicked(ns::Object*)
{
    const Row* r = info();
    if (!r || !avatarView_)
        return;
    KLUserManager::showUserProfilePannel(r->sessionID, avatarView_.get(), false);
}

std::string KLChatsSessionCellView::dumpSummary() const
{
    const Row* r = info();
    if (!r)
        return {};
    std::string summary = std::string("selected=") + (r->isSelected ? "yes" : "no") +
                          " hovered=" + (r->isHovered ? "yes" : "no");
    if (focused_ != FocusedControl::None)
        summary += focused_ == FocusedControl::Avatar ? " focus=avatar" : " focus=more";
    return summary;
}

std::vector<ns::Ref<ns::Object>> KLChatsSessionCellView::accessibilityChildren() const
{
    std::vector<ns::Ref<ns::Object>> children = ns::TableCellView::accessibilityChildren();
    if (!avatarView_)
        return children;
    const ns::Ref<ns::Object> avatar = avatarView_;
    if (std::find(children.begin(), children.end(), avatar) == children.end())
        children.push_back(avatar);
    return children;
}

bool KLChatsSessionCellView::acceptsFirstMouse(ns::Event*) const
{
    // In an inactive window the click that activates it also reaches the row, rather than being
    // spent on the activation.
    return true;
}

// Tightens the reserved space before the narrower frame takes effect, so the constraint can still
// be met. Going to 200 points with a 30-point avatar gives A = 148, and a reserve of 160 drops to
// 147. A wider frame does not restore it; updateUIForMoreButtonHideOrNot works it out anew.
void KLChatsSessionCellView::setFrame(ns::Rect frame)
{
    if (!textTailWidth_) {
        ns::TableCellView::setFrame(frame);
        return;
    }
    const double A = frame.size.width - (avatarWidth_->constant() + kSessionCellAvatarLeading + kSessionCellAvatarGap);
    if (textTailWidth_->constant() > A)
        textTailWidth_->setConstant(A - 1);
    ns::TableCellView::setFrame(frame);
}

// Builds one spoken line from the name and the states that the row otherwise shows by badges,
// markers and its place in the list, joined by commas with no space.
std::string KLChatsSessionCellView::accessibilityLabel() const
{
    const Row* r = info();
    if (!r)
        return ns::TableCellView::accessibilityLabel();
    std::string label = r->name;
    auto add = [&label](const std::string& part) { label += "," + part; };
    if (r->underType == Row::kUnderStarred)
        add(KXBundleHelper::localizedString("LN_Starred_NewIM"));
    const std::string presence = KLUserModule::buddyPresenceString(int64_t(r->presenceType));
    if (!presence.empty())
        add(presence);
    if (r->hasUnread) {
        std::string format = KXBundleHelper::localizedString("LN_Accessibility_%lu_MessagesUnread_61896");
        // The count is put in by hand, as the localized text carries a %lu mark; a translation
        // without it is read as it stands.
        const size_t at = format.find("%lu");
        if (at != std::string::npos)
            format.replace(at, 3, std::to_string(r->unreadMessageCount));
        add(format);
    }
    if (r->showSendError)
        add(KXBundleHelper::localizedString("LN_Accessibility_Send_Error_82591"));
    if (r->atType == Row::kMentionMe)
        add(KXBundleHelper::localizedString("LN_Accessibility_atme_61896"));
    else if (r->atType == Row::kMentionAll)
        add(KXBundleHelper::localizedString("LN_Accessibility_atall_61896"));
    return label;
}
