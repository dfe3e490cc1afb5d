/*
 * Draws one row of a channel list and passes clicks on its three tool buttons to handlers set by
 * the owner. The subviews are built lazily by the first updateUI, which then fills them from the
 * group that getAdapter finds in the current object value, so one cell can serve many rows in
 * turn. Selection, hover and flag changes arrive separately and refresh only the colours, the
 * button pictures or the visibility of the buttons. Those paths meet in
 * updateButtonStateWhenHover, which also recomputes how much room the name must leave at its
 * right. That calculation reads which views are hidden, so visibility has to be settled before it
 * runs.
 */
#include "channels/KLChannelCellView.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelInfo.h"
#include "contacts/KLIMAvatarView.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLAccessibilityTextField.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/String.h"
#include "ns/TextField.h"

namespace channel_cell {
constexpr uint32_t kTextColor = 0x232333;
constexpr uint32_t kCountColor = 0x747487;
constexpr uint32_t kToolHover = 0xE4E4ED;
constexpr uint32_t kToolHoverSelected = 0xC0DCFF;
constexpr double kToolButtonSide = 24;
// Only a starting value for the name's trailing gap; updateButtonStateWhenHover replaces it on
// each run once the views exist.
constexpr double kNameMinTrailing = 40;
constexpr double kCountTrailing = 20;
constexpr double kLockSide = 10;

std::string channelCellText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Normal and hover pictures, plain or selected, and the pressed one (none:
// unchanged).
struct Pictures {
    // Also serves as the hover picture of an unselected row, where only the button's background
    // changes under the pointer.
    const char* normal;
    const char* selected;
    const char* hoverSelected;
    // Null leaves the button's current pressed picture alone, so the one given in setup stays in
    // use.
    const char* press;
};
constexpr Pictures kChannelMeetVideoPictures{"NewUI_contacts_video", "NewUI_contacts_video_selected",
                              "NewUI_contacts_video_highlight", "NewUI_contacts_video_highlight"};
constexpr Pictures kChannelMeetNoVideoPictures{"NewUI_contacts_without_video", "NewUI_contacts_without_video_selected",
                                "NewUI_contacts_without_video_highlight", "NewUI_contacts_without_video_highlight"};
constexpr Pictures kChannelChatPictures{"NewUI_contacts_chat", "NewUI_contacts_chat_selected", "NewUI_contacts_chat_highlight",
                         nullptr};
constexpr Pictures kChannelMorePictures{"NewUI_contacts_more", "NewUI_contacts_more_selected", "NewUI_contacts_more_highlight",
                         nullptr};

// Sets the whole look for one selection state, so switching back and forth leaves nothing behind
// from the other state. A selected chat button, for example, gets its selected picture, the
// highlight picture on hover and the 0xC0DCFF hover background; unselected, it gets the normal
// picture for both and 0xE4E4ED.
void applyPictures(KLButton* button, const Pictures& pictures, bool selected)
{
    button->setImage(ns::Image::named(selected ? pictures.selected : pictures.normal));
    button->setHoverImage(ns::Image::named(selected ? pictures.hoverSelected : pictures.normal));
    if (pictures.press)
        button->setPressImage(ns::Image::named(pictures.press));
    button->setHoverBackgroundColor(ns::Color::fromHex(selected ? kToolHoverSelected : kToolHover));
    button->setNeedsDisplay(true);
}

// Measures the text's natural width instead of the frame, because the string may have just changed
// and the frame may still be the one laid out for the previous row.
double fieldWidth(const ns::TextField* field)
{
    return field->intrinsicContentSize().width;
}
} // namespace channel_cell

using channel_cell::channelCellText;

// Sets only default colours, which the owner may replace. No views are built here: a virtual
// metric called from a constructor would not reach a subclass's override.
KLChannelCellView::KLChannelCellView(ns::Rect frame) : KLBaseTableCellView(frame)
{
    normalTextColor = kl_color::klDark();
    selectedTextColor = ns::Color::white();
    inactiveSelectedTextColor = ns::Color::white();
}

KLChannelCellView::~KLChannelCellView() { cleanUp(); }

// Counts 0 and 1 take the singular word, 2 and above the plural: 1 gives "1 Member", 12 gives "12
// Members", with the words localized.
std::string KLChannelCellView::memberCountText(size_t count)
{
    return ns::str::formatv("%ld %@", static_cast<int64_t>(count), channelCellText(count < 2 ? "Member" : "Members"));
}

// Looks the group up afresh on each call, so a reused cell follows its current object value. An
// object value of another type, or none, fails the cast and gives null. The pointer is borrowed
// from the row model, so callers must not keep it beyond the model's life.
KLSessionGroupAdapter* KLChannelCellView::getAdapter() const
{
    auto* info = dynamic_cast<KLChannelInfo*>(objectValue().objectPointer());
    return info ? info->buddy.get() : nullptr;
}

// --- Parts ---------------------------------------------------------------------------------------

ns::Ref<KLButton> KLChannelCellView::getToolButton(void (KLChannelCellView::*action)(ns::Object*))
{
    using namespace channel_cell;
    auto button = ns::make<KLButton>(ns::Rect{0, 0, kToolButtonSide, kToolButtonSide});
    button->setTitle("");
    button->setBackgroundColor(ns::Color::clear());
    button->setHoverBackgroundColor(ns::Color::fromHex(kToolHover));
    button->setPressBackgoundColor(ns::Color::fromHex(kToolHover)->withAlpha(0.8));
    button->setCornerRadius(8);
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    // The cell owns the button and the button owns this handler, so a strong capture would form a
    // cycle and neither would be freed. Locking it for the call also keeps the cell alive while
    // the action runs.
    const ns::Weak<ns::Object> weak = weak_from_this();
    button->setActionHandler([weak, action](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLChannelCellView>(weak.lock()))
            ((*self).*action)(sender);
    });
    return button;
}

void KLChannelCellView::ensureSetup()
{
    if (isSetup_)
        return;
    // Set before the build, so a nested call made during setup cannot create a second set of
    // subviews.
    isSetup_ = true;
    setup();
}

// Creates the subviews, then adds them, then activates the constraints; the views must share a
// superview before constraints between them become active. The layout metrics, apart from
// nameTrailingConstraint, are read only here, so a subclass that changes one later sees no effect.
void KLChannelCellView::setup()
{
    using namespace channel_cell;
    const ns::Size avatar = avatarSize();
    avatarImageView_ = ns::make<KLIMAvatarView>(ns::Rect{0, 0, avatar.width, avatar.height});
    avatarImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    avatarImageView_->setRadius(8);
    avatarImageView_->setIdentifier("channelAvatar");

    e2eImageView_ = ns::ImageView::imageViewWithImage(ns::Image::named("NewUI_lock"));
    e2eImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    e2eImageView_->setHidden(true);
    e2eImageView_->setIdentifier("channelLock");

    nameTextField_ = ns::make<KLAutoShowToolTipTextField>();
    nameTextField_->setEditable(false);
    nameTextField_->setSelectable(false);
    nameTextField_->setBezeled(false);
    nameTextField_->setBordered(false);
    nameTextField_->setDrawsBackground(false);
    nameTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    nameTextField_->setTextColor(ns::Color::fromHex(kTextColor));
    nameTextField_->setFont(ns::Font::systemFont(13));
    nameTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    nameTextField_->setIdentifier("channelName");

    markTextField_ = kl_view::createTextField();
    markTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    markTextField_->setTextColor(ns::Color::fromHex(kTextColor));
    markTextField_->setFont(ns::Font::systemFont(13));
    // The leading space is part of the text because the mark is pinned to the end of the name with
    // no gap.
    markTextField_->setStringValue(ns::str::formatv(" (%@)", channelCellText("LN_Channel_Public_NewIM")));
    markTextField_->setHidden(true);
    markTextField_->setIdentifier("channelPublicMark");

    numberTextField_ = ns::make<KLAccessibilityTextField>();
    numberTextField_->setEditable(false);
    numberTextField_->setSelectable(false);
    numberTextField_->setBezeled(false);
    numberTextField_->setBordered(false);
    numberTextField_->setDrawsBackground(false);
    numberTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    numberTextField_->setTextColor(ns::Color::fromHex(kCountColor));
    numberTextField_->setFont(ns::Font::systemFont(11));
    numberTextField_->setHidden(true);
    numberTextField_->setIdentifier("channelMemberCount");

    buttonsContainarView_ = ns::make<KLStackView>();
    buttonsContainarView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    buttonsContainarView_->setSpacing(toolButtonSpace());
    buttonsContainarView_->setHidden(true);
    buttonsContainarView_->setIdentifier("channelButtons");

    // The normal and hover pictures given to the three buttons here last until
    // updateButtonWhenSelected first runs. The pressed pictures of chat and more remain, since
    // their picture tables have none.
    chatButton_ = getToolButton(&KLChannelCellView::chatButtonClick);
    chatButton_->setIdentifier("channelChatButton");
    chatButton_->setImage(ns::Image::named("NewUI_contacts_chat"));
    chatButton_->setHoverImage(ns::Image::named("NewUI_contacts_chat_highlight"));
    chatButton_->setPressImage(ns::Image::named("NewUI_contacts_chat_highlight"));
    chatButton_->setToolTip(channelCellText("Chat"));
    chatButton_->setAccessibilityValue(ns::Value(channelCellText("Chat")));

    meetButton_ = getToolButton(&KLChannelCellView::meetButtonClick);
    meetButton_->setIdentifier("channelMeetButton");
    meetButton_->setImage(ns::Image::named("NewUI_contacts_video"));
    meetButton_->setHoverImage(ns::Image::named("NewUI_contacts_video_highlight"));
    meetButton_->setPressImage(ns::Image::named("NewUI_contacts_video_highlight"));

    moreButton_ = getToolButton(&KLChannelCellView::moreButtonClick);
    moreButton_->setIdentifier("channelMoreButton");
    moreButton_->setImage(ns::Image::named("NewUI_contacts_more"));
    moreButton_->setHoverImage(ns::Image::named("NewUI_contacts_more"));
    moreButton_->setPressImage(ns::Image::named("NewUI_contacts_more_highlight"));
    moreButton_->setToolTip(channelCellText("More"));
    moreButton_->setAccessibilityLabel(
        ns::str::formatv("%@, %@", channelCellText("More Options"), channelCellText("LN_collapsed_NewIM")));
    moreButton_->setAccessibilityRoleDescription(channelCellText("LN_Accessibility_Menu_Button"));
    for (const auto& button : {chatButton_, meetButton_, moreButton_})
        buttonsContainarView_->addArrangedSubview(button);

    addSubview(avatarImageView_);
    addSubview(e2eImageView_);
    addSubview(nameTextField_);
    addSubview(markTextField_);
    addSubview(numberTextField_);
    addSubview(buttonsContainarView_);

    const double leading = avatarLeadingConstant() > 0 ? avatarLeadingConstant() : 32;
    // Reads as cell trailing >= name trailing + constant, so a larger constant makes the name end
    // earlier and truncate sooner. It is kept in a member because the constant changes with the
    // visible buttons, count and mark.
    nameTrailConstraint_ =
        trailingAnchor().constraintGreaterThanOrEqualToAnchor(nameTextField_->trailingAnchor(), kNameMinTrailing);
    // With the default metrics the avatar spans x 30 to 54 and the name starts at 62. The lock
    // ends 5 past the avatar, so it spans 49 to 59 and sits 2 above the avatar's top, overlapping
    // its corner.
    ns::LayoutConstraint::activateConstraints({
        avatarImageView_->widthAnchor().constraintEqualToConstant(avatar.width),
        avatarImageView_->heightAnchor().constraintEqualToConstant(avatar.height),
        avatarImageView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        avatarImageView_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), leading),
        e2eImageView_->widthAnchor().constraintEqualToConstant(kLockSide),
        e2eImageView_->heightAnchor().constraintEqualToConstant(kLockSide),
        e2eImageView_->topAnchor().constraintEqualToAnchor(avatarImageView_->topAnchor(), -2),
        e2eImageView_->trailingAnchor().constraintEqualToAnchor(avatarImageView_->trailingAnchor(), 5),
        nameTextField_->leadingAnchor().constraintEqualToAnchor(avatarImageView_->trailingAnchor(), title2AvatarSpace()),
        nameTextField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        nameTrailConstraint_,
        markTextField_->leadingAnchor().constraintEqualToAnchor(nameTextField_->trailingAnchor()),
        markTextField_->centerYAnchor().constraintEqualToAnchor(nameTextField_->centerYAnchor()),
        numberTextField_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        trailingAnchor().constraintEqualToAnchor(numberTextField_->trailingAnchor(), kCountTrailing),
        buttonsContainarView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
        buttonsContainarView_->heightAnchor().constraintEqualToConstant(toolButtonHeightConstant()),
        trailingAnchor().constraintEqualToAnchor(buttonsContainarView_->trailingAnchor(), toolButtonTrailingConstant()),
    });
}

// --- Content -------------------------------------------------------------------------------------

void KLChannelCellView::updateUI()
{
    // Has to come first, as the lines below use the subviews without null checks.
    ensureSetup();
    KLBaseTableCellView::updateUI();
    // Undoes what an earlier group chat row may have left on this reused cell; the end of this
    // method turns it off again where needed.
    nameTextField_->setIsDisabledAutoCheckToolTip(false);
    KLSessionGroupAdapter* group = getAdapter();
    const std::string name = group ? group->m_gName : std::string();
    // Keeps the name on one line. "\r\n" must be replaced before "\n": "a\r\nb" becomes "a b",
    // while the other order would leave a stray "\r".
    nameTextField_->setStringValue(ns::str::replaceAll(ns::str::replaceAll(name, "\r\n", " "), "\n", " "));

    const size_t members = group ? group->m_buddies.size() : 0;
    numberTextField_->setStringValue(std::to_string(members));
    numberTextField_->setHidden(members == 0 || !needShowMembersCount);
    // The field shows bare digits, so VoiceOver gets the full phrase with the word for members.
    numberTextField_->setTheAccessibilityLabel(memberCountText(members));

    markTextField_->setHidden(!(group && group->isPublicRoom()));
    avatarImageView_->setType(group && group->isRoom() ? kChannelAvatarType : kGroupChatAvatarType);
    e2eImageView_->setHidden(!(group && group->isForceE2E()));
    // Must follow the hiding of the count and the mark above, because it adds the widths of those
    // still visible to the name's trailing gap.
    updateButtonStateWhenHover();

    // A group chat that is not a room shows its member list as the tooltip, so the automatic
    // tooltip check is switched off to keep it from competing. An empty list leaves the automatic
    // one in place.
    if (group && !group->isRoom()) {
        const std::string memberList = group->getMucMemberListToolTip();
        if (!memberList.empty()) {
            nameTextField_->setIsDisabledAutoCheckToolTip(true);
            nameTextField_->setToolTip(memberList);
        }
    }
}

void KLChannelCellView::setSelected(bool selected)
{
    if (selected == isSelected())
        return;
    // The base has to store the new state first, since both updates below read isSelected. Before
    // the subviews exist they return at once.
    KLBaseTableCellView::setSelected(selected);
    updateTextColor();
    updateButtonWhenSelected();
}

bool KLChannelCellView::isHoverSelected() const
{
    if (KLAXHelper::isVoiceOverOn())
        return isSelected();
    // Rows with a KLChannelInfo keep the hover flag in the model, so it belongs to the row and not
    // to the reused cell. Other row models fall back to the base's answer.
    if (auto* info = dynamic_cast<KLChannelInfo*>(objectValue().objectPointer()))
        return info->isHoverSelected;
    return KLBaseTableCellView::isHoverSelected();
}

// Before the first updateUI this only stores the flag, as there are no buttons yet; that updateUI
// then applies it.
void KLChannelCellView::setNeedShowToolButtons(bool show)
{
    if (needShowToolButtons_ == show)
        return;
    needShowToolButtons_ = show;
    updateButtonStateWhenHover();
}

void KLChannelCellView::backgroundColorDidChange()
{
    updateTextColor();
}

// Picks one colour for the name, mark and count. A selected row uses selectedTextColor only while
// its table has the keyboard focus, otherwise inactiveSelectedTextColor.
void KLChannelCellView::updateTextColor()
{
    if (!nameTextField_)
        return;
    ns::Ref<ns::Color> color = normalTextColor;
    if (isSelected())
        color = kl_view::isTableViewFirstResponse(this) ? selectedTextColor : inactiveSelectedTextColor;
    for (ns::TextField* field : {static_cast<ns::TextField*>(nameTextField_.get()), markTextField_.get(),
                                 static_cast<ns::TextField*>(numberTextField_.get())})
        field->setTextColor(color);
}

// Shows or hides the buttons, then reserves room for what is visible. The order matters:
// nameTrailingConstraint looks at the container's and the buttons' hidden state, so both must be
// up to date first. With three buttons 24 wide, a visible count 18 wide and no mark, the gap is 72
// + 35 + 18 = 125; with the buttons hidden it is 20 + 18 = 38.
void KLChannelCellView::updateButtonStateWhenHover()
{
    if (!buttonsContainarView_)
        return;
    const bool active = isHoverSelected() || (isSelected() && KLAXHelper::isVoiceOverOn());
    const bool show = needShowToolButtons_ && active;
    buttonsContainarView_->setHidden(!show);
    if (show)
        updateButtonState();
    double trailing = nameTrailingConstraint();
    if (!numberTextField_->isHidden())
        trailing += channel_cell::fieldWidth(numberTextField_.get());
    if (!markTextField_->isHidden())
        trailing += channel_cell::fieldWidth(markTextField_.get());
    nameTrailConstraint_->setConstant(trailing);
}

// Gives the base gap without the count and the mark, which the caller adds. Three buttons 24 wide
// give 72 + 35 = 107; with chat hidden it is 48 + 35 = 83. A subclass override takes part in the
// same sum.
double KLChannelCellView::nameTrailingConstraint() const
{
    if (!buttonsContainarView_ || buttonsContainarView_->isHidden())
        return 20;
    double width = 0;
    for (const auto& button : {chatButton_, meetButton_, moreButton_})
        if (!button->isHidden())
            width += button->frame().size.width;
    return width > 0 ? width + 35 : 30;
}

// Runs each time the buttons are shown, so a changed chat or video setting is picked up then.
void KLChannelCellView::updateButtonState()
{
    if (!chatButton_)
        return;
    chatButton_->setHidden(KLNewCommonAPI::chatDisable());
    updateMeetButtonStatus();
    updateButtonWhenSelected();
    // Comes last, since hiding or showing the chat button changes which buttons the stack has to
    // place.
    buttonsContainarView_->relayoutUsingFrameCalculation();
}

// The tooltip and the accessibility value share one text: an invitation during a meeting,
// otherwise a video or no-video call according to the user's default. Without a helper the user
// counts as not in a meeting.
void KLChannelCellView::updateMeetButtonStatus()
{
    if (!meetButton_)
        return;
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    std::string tip;
    if (helper && helper->getCallStatus() == kInMeetingCallStatus)
        tip = channelCellText("Invite to Meeting");
    else
        tip = channelCellText(KLStartMeetingHelper::defaultMeetStartWithVideo() ? "LN_GroupVideoCallBtn_ToolTip_NewIM"
                                                                                   : "LN_GroupNoVideoCallBtn_ToolTip_NewIM");
    meetButton_->setToolTip(tip);
    meetButton_->setAccessibilityValue(ns::Value(tip));
}

void KLChannelCellView::updateButtonWhenSelected()
{
    if (!chatButton_)
        return;
    const bool selected = isSelected();
    // The meet button's picture set follows the default video setting, which is read again here,
    // while its tooltip is set separately in updateMeetButtonStatus.
    channel_cell::applyPictures(meetButton_.get(),
                                KLStartMeetingHelper::defaultMeetStartWithVideo() ? channel_cell::kChannelMeetVideoPictures
                                                                                  : channel_cell::kChannelMeetNoVideoPictures,
                                selected);
    channel_cell::applyPictures(chatButton_.get(), channel_cell::kChannelChatPictures, selected);
    channel_cell::applyPictures(moreButton_.get(), channel_cell::kChannelMorePictures, selected);
}

// Joins the name, mark and count with commas, leaving out the hidden ones. A public channel
// "Design" with 12 members and the mark " (Public)" reads "Design, (Public),12 Members". Before
// the subviews exist the base's label is used.
std::string KLChannelCellView::accessibilityLabel() const
{
    if (!nameTextField_)
        return KLBaseTableCellView::accessibilityLabel();
    std::string label = nameTextField_->stringValue();
    if (!markTextField_->isHidden() && !markTextField_->stringValue().empty())
        label += ns::str::formatv(",%@", markTextField_->stringValue());
    const KLSessionGroupAdapter* group = getAdapter();
    // Counted from the group because the number field holds only digits and the phrase needs the
    // number to choose its word.
    const size_t members = group ? group->m_buddies.size() : 0;
    if (!numberTextField_->isHidden() && members > 0)
        label += "," + memberCountText(members);
    return label;
}

// Can run before setup and more than once, since each view, button and constraint is checked for
// null first. The destructor calls it too. The owner's handlers are dropped at the start, so what
// they captured is released even if no view was ever built.
void KLChannelCellView::cleanUp()
{
    chatToChannel = nullptr;
    meetToChannel = nullptr;
    moreButtonAction = nullptr;
    // Deactivated while the views it links are still in place, then released.
    if (nameTrailConstraint_)
        nameTrailConstraint_->setActive(false);
    nameTrailConstraint_.reset();
    // The buttons get their own cleanup before they are detached and released, while the pointers
    // are still valid.
    for (const auto& button : {chatButton_, meetButton_, moreButton_})
        if (button)
            button->cleanup();
    for (ns::View* view : {static_cast<ns::View*>(avatarImageView_.get()), static_cast<ns::View*>(e2eImageView_.get()),
                           static_cast<ns::View*>(nameTextField_.get()), static_cast<ns::View*>(markTextField_.get()),
                           static_cast<ns::View*>(numberTextField_.get()),
                           static_cast<ns::View*>(buttonsContainarView_.get())})
        if (view)
            view->removeFromSuperview();
    chatButton_.reset();
    meetButton_.reset();
    moreButton_.reset();
    buttonsContainarView_.reset();
    avatarImageView_.reset();
    e2eImageView_.reset();
    nameTextField_.reset();
    markTextField_.reset();
    numberTextField_.reset();
}

// --- Clicks --------------------------------------------------------------------------------------

void KLChannelCellView::chatButtonClick(ns::Object* /*sender*/)
{
    KLSessionGroupAdapter* group = getAdapter();
    // A row without a group, or a cell without a handler, ignores the click.
    if (!group || !chatToChannel)
        return;
    // The handler may cause the list to drop this cell; the guard holds it until the call returns,
    // and with it the function object being run.
    auto protect = ns::protect(this);
    chatToChannel(group);
}

void KLChannelCellView::meetButtonClick(ns::Object* /*sender*/)
{
    KLSessionGroupAdapter* group = getAdapter();
    if (!group || !meetToChannel)
        return;
    auto protect = ns::protect(this);
    meetToChannel(group);
}

// Unlike chat and meet, this does not require a group: the handler receives the cell and the
// button, so it must ask getAdapter itself and cope with null. The button is passed along so that
// the handler knows which view was clicked.
void KLChannelCellView::moreButtonClick(ns::Object* /*sender*/)
{
    if (!moreButtonAction)
        return;
    auto protect = ns::protect(this);
    moreButtonAction(this, moreButton_.get());
}
