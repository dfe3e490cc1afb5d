/*
 * Shows one channel: its icon, name, star, action buttons and member table. setChannelId loads the
 * view, fetches the channel's model and calls showChannelInfo, which rebuilds the member list and
 * refreshes the other parts from it. Listeners registered in loadView then repeat the whole
 * refresh for a channel update, or just the affected part for buddy, meeting and star events.
 * channelMembers_ supplies the table's rows and memberRows_ maps a member's id to its row, so
 * sortMembers rewrites the two together. cleanUp ends the registrations and cuts the links that
 * views and menu have back to this object.
 */
#include "channels/KLChannelDetailViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelManager.h"
#include "channels/KLChannelMemberCellView.h"
#include "channels/KLChannelModule.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLIMAvatarView.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLBaseTableRowView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/IndexSet.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>

namespace channel_detail {
constexpr uint32_t kTextColor = 0x232333;
// Names the delayed refresh. Scheduling and cancelling must use the same string, or earlier
// refreshes would stay pending.
constexpr const char* kRefreshName = "updateVisibleBuddyInfo";
constexpr double kPaneWidth = 600;
constexpr double kPaneHeight = 600;
constexpr double kIconSide = 100;
// Moves the name up from the icon's centre line when the public mark is shown beneath it.
constexpr double kMarkOffset = -10;

std::string detailText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}
} // namespace channel_detail

using channel_detail::detailText;

KLChannelDetailViewController::KLChannelDetailViewController() = default;

KLChannelDetailViewController::~KLChannelDetailViewController()
{
    cleanUp();
}

// --- View ----------------------------------------------------------------------------------------

ns::Ref<ns::View> KLChannelDetailViewController::loadView()
{
    auto root = ns::make<KLBaseView>(ns::Rect{0, 0, channel_detail::kPaneWidth, channel_detail::kPaneHeight});
    root->setIdentifier("channelDetailView");
    root->setBackgroundColor(ns::Color::white());
    // An event that comes in before the views exist does no harm to them: the update methods the
    // handlers call first check that the view, table or button is there.
    registerListeners();
    buildViews(root.get());
    return root;
}

void KLChannelDetailViewController::registerListeners()
{
    // Guards against a second registration; cleanUp clears the flag when it removes the listeners.
    if (listening_)
        return;
    listening_ = true;
    const ns::Weak<ns::Object> weak = weak_from_this();
    // Gives a strong reference for the length of one handler call, or null once the controller is
    // gone. The handlers below hold a copy of this and no reference of their own, so registering
    // does not keep the controller alive.
    const auto pane = [weak] { return std::dynamic_pointer_cast<KLChannelDetailViewController>(weak.lock()); };
    if (KLChannelModule* channels = KLChannelModule::shareInstance()) {
        channels->addListenChannelInfoUpdateByTarget(
            this, [pane](const std::string& channelId, const ns::Value&, const ns::Error*) {
                auto self = pane();
                // Updates for other channels are ignored. For the shown one the whole pane is
                // refreshed, since name, type, members and admin rights may all differ.
                if (self && self->channelAdapter_ && channelId == self->channelAdapter_->m_gID)
                    self->showChannelInfo();
            });
    }
    if (KLUserModule* users = KLUserModule::shareInstance()) {
        users->addListenBuddiesUpdateByTarget(this, [pane](const std::vector<std::string>& jids) {
            if (auto self = pane())
                self->updateBuddyInfoWithJids(jids);
        });
    }
    if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance()) {
        meetings->addListenMeetingStateChangeByTarget(this, [pane](const std::string&, const ns::Value&,
                                                                   const ns::Error*) {
            if (auto self = pane())
                self->updateMeetingButton();
        });
    }
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    // Observers added by name are removed through the token returned here, so it has to be kept
    // until cleanUp.
    starredObserver_ = center.addObserverForName(KLNewCommonAPIKeys::kIM_ChatsStarredSessions, nullptr, [pane](const ns::Notification& note) {
        auto self = pane();
        const ns::Value& session = note["sessionID"];
        // Compared with channelId_ and not with the model, so the star still follows when no model
        // was found for the channel.
        if (self && session.isString() && session.stringValue() == self->channelId_)
            self->updateStarredState();
    });
    // The Meet button's image and tooltip depend on the start-with-video setting, so they are
    // worked out again when it changes.
    videoObserver_ = center.addObserverForName(kIM_StartMeetWithVideoUpdate, nullptr, [pane](const ns::Notification&) {
        if (auto self = pane())
            self->updateMeetingButton();
    });
}

// Builds one of the blue buttons under the icon. The click handler is passed as a member function
// pointer, so Chat, Meet and Edit share this code and differ in title, images and action.
ns::Ref<KLButton> KLChannelDetailViewController::makeActionButton(
    const char* titleKey, const char* image, const char* highlight,
    void (KLChannelDetailViewController::*action)(ns::Object*))
{
    ns::Ref<KLButton> button = KLButton::createBorderFillBlueButton();
    button->setImagePosition(ns::CellImagePosition::ImageLeft);
    button->setFont(ns::Font::boldSystemFont(12));
    button->setTitleMargins(button->leftTitleMargin(), button->rightTitleMargin(), 8, 8);
    button->setCornerRadius(11);
    button->setTitle(detailText(titleKey));
    button->setImage(ns::Image::named(image));
    button->setHoverImage(ns::Image::named(highlight));
    button->setPressImage(ns::Image::named(highlight));
    // The frame starts with no width, and widthToFit then works it out from the content, so font,
    // margins, title and image have to be set before this point. The height equals the 32 that
    // buildViews gives the button row.
    button->setFrame({0, 0, 0, 32});
    button->widthToFit();
    // The controller owns the button and the button owns its handler, so a strong capture would
    // form a cycle that keeps both alive.
    const ns::Weak<ns::Object> weak = weak_from_this();
    button->setActionHandler([weak, action](ns::Object* sender) {
        if (auto self = std::dynamic_pointer_cast<KLChannelDetailViewController>(weak.lock()))
            ((*self).*action)(sender);
    });
    return button;
}

// Creates the views, adds them to the root and ties them together with constraints. Values that
// depend on the channel are left out here and filled in by showChannelInfo.
void KLChannelDetailViewController::buildViews(ns::View* root)
{
    using namespace channel_detail;
    avatarImageView_ = ns::make<KLIMAvatarView>(ns::Rect{0, 0, kIconSide, kIconSide});
    avatarImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    avatarImageView_->setIsBigIcon(true);
    avatarImageView_->setRadius(32);
    avatarImageView_->setType(KLIMAvatarView::kBigGroupAvatar);
    avatarImageView_->setIdentifier("channelDetailIcon");

    groupNameTextField_ = kl_view::createTextField();
    groupNameTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    groupNameTextField_->setFont(ns::Font::boldSystemFont(24));
    groupNameTextField_->setTextColor(ns::Color::fromHex(kTextColor));
    groupNameTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    groupNameTextField_->setIdentifier("channelDetailName");

    markTextField_ = kl_view::createTextField();
    markTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    markTextField_->setFont(ns::Font::systemFont(13));
    markTextField_->setTextColor(ns::Color::fromHex(kTextColor));
    markTextField_->setStringValue(detailText("LN_Channel_PublicChannel_NewIM"));
    // Stays hidden until showChannelInfo finds a public channel.
    markTextField_->setHidden(true);
    markTextField_->setIdentifier("channelDetailMark");

    favButton_ = ns::make<KLButton>(ns::Rect{0, 0, 16, 16});
    favButton_->setTitle("");
    favButton_->setBordered(false);
    // The button has no title and no image yet; updateStarredState sets the image and tooltip.
    favButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    favButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    favButton_->setIdentifier("channelDetailStar");
    {
        const ns::Weak<ns::Object> weak = weak_from_this();
        favButton_->setActionHandler([weak](ns::Object* sender) {
            if (auto self = std::dynamic_pointer_cast<KLChannelDetailViewController>(weak.lock()))
                self->favButtonClick(sender);
        });
    }

    chatButton_ = makeActionButton("Chat", "NewUI_contacts_chat", "NewUI_contacts_chat_highlight",
                                   &KLChannelDetailViewController::chatButtonClick);
    chatButton_->setIdentifier("channelDetailChat");
    meetButton_ = makeActionButton("Meet", "NewUI_contacts_video", "NewUI_contacts_video_highlight",
                                   &KLChannelDetailViewController::meetButtonClick);
    meetButton_->setIdentifier("channelDetailMeet");
    editButton_ = makeActionButton("Edit", "NewUI_contacts_edit", "NewUI_contacts_edit_highlight",
                                   &KLChannelDetailViewController::editButtonClick);
    editButton_->setIdentifier("channelDetailEdit");
    buttonsContainarView_ = ns::make<KLStackView>();
    buttonsContainarView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    buttonsContainarView_->setSpacing(16);
    buttonsContainarView_->setIdentifier("channelDetailButtons");
    for (const auto& button : {chatButton_, meetButton_, editButton_})
        buttonsContainarView_->addArrangedSubview(button);

    groupNumberTextField_ = kl_view::createTextField();
    groupNumberTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    groupNumberTextField_->setFont(ns::Font::systemFont(13));
    groupNumberTextField_->setTextColor(ns::Color::fromHex(kTextColor));
    groupNumberTextField_->setIdentifier("channelDetailCount");

    channelMemberTableView_ = ns::make<ns::TableView>(ns::Rect{0, 0, kPaneWidth, 300});
    channelMemberTableView_->setIdentifier("channelMemberTable");
    channelMemberTableView_->setIntercellSpacing(ns::Size(0, 0));
    channelMemberTableView_->setFloatsGroupRows(true);
    channelMemberTableView_->setBackgroundColor(ns::Color::white());
    channelMemberTableView_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    auto column = ns::make<ns::TableColumn>(kColumnIdentifier);
    column->setWidth(300);
    channelMemberTableView_->addTableColumn(column);
    // The table calls back into this controller for its rows, so cleanUp sets the delegate, the
    // data source and both actions to null again.
    channelMemberTableView_->setDelegate(this);
    channelMemberTableView_->setDataSource(this);
    const ns::Weak<ns::Object> weak = weak_from_this();
    channelMemberTableView_->setAction([weak](ns::Object* sender) {
        if (auto self = std::dynamic_pointer_cast<KLChannelDetailViewController>(weak.lock()))
            self->tableCellClick(sender);
    });
    channelMemberTableView_->setDoubleAction([weak](ns::Object* sender) {
        if (auto self = std::dynamic_pointer_cast<KLChannelDetailViewController>(weak.lock()))
            self->tableCellDoubleClick(sender);
    });

    scrollView_ = ns::make<KLIMTrackingScrollView>(ns::Rect{0, 0, kPaneWidth, 300});
    scrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    scrollView_->setIdentifier("channelMemberScroll");
    scrollView_->setType(4);
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setAutohidesScrollers(true);
    scrollView_->setDrawsBackground(false);
    scrollView_->setDelegate(this);
    scrollView_->setDocumentView(channelMemberTableView_);

    // The constraints below relate these views to the root and to one another, so they join the
    // tree first.
    root->addSubview(avatarImageView_);
    root->addSubview(groupNameTextField_);
    root->addSubview(markTextField_);
    root->addSubview(favButton_);
    root->addSubview(buttonsContainarView_);
    root->addSubview(groupNumberTextField_);
    root->addSubview(scrollView_);

    // Kept in a member because showChannelInfo changes its constant when the public mark appears
    // or goes.
    nameCenterYConstraint_ = groupNameTextField_->centerYAnchor().constraintEqualToAnchor(avatarImageView_->centerYAnchor());
    // The name ends at least 40 before the right edge, so a long one is truncated; the star takes
    // 8 + 16 = 24 of that space and leaves 16. Downwards, the icon ends at 65 + 100 = 165, the
    // buttons span 200 to 232 and the member count starts at 272. The table takes what is left, to
    // 10 above the bottom edge.
    ns::LayoutConstraint::activateConstraints({
        avatarImageView_->widthAnchor().constraintEqualToConstant(kIconSide),
        avatarImageView_->heightAnchor().constraintEqualToConstant(kIconSide),
        avatarImageView_->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 45),
        avatarImageView_->topAnchor().constraintEqualToAnchor(root->topAnchor(), 65),
        groupNameTextField_->leadingAnchor().constraintEqualToAnchor(avatarImageView_->trailingAnchor(), 20),
        root->trailingAnchor().constraintGreaterThanOrEqualToAnchor(groupNameTextField_->trailingAnchor(), 40),
        nameCenterYConstraint_,
        favButton_->widthAnchor().constraintEqualToConstant(16),
        favButton_->heightAnchor().constraintEqualToConstant(16),
        favButton_->leadingAnchor().constraintEqualToAnchor(groupNameTextField_->trailingAnchor(), 8),
        favButton_->centerYAnchor().constraintEqualToAnchor(groupNameTextField_->centerYAnchor()),
        markTextField_->leadingAnchor().constraintEqualToAnchor(groupNameTextField_->leadingAnchor()),
        markTextField_->topAnchor().constraintEqualToAnchor(groupNameTextField_->bottomAnchor(), 8),
        buttonsContainarView_->topAnchor().constraintEqualToAnchor(root->topAnchor(), 200),
        buttonsContainarView_->leadingAnchor().constraintEqualToAnchor(avatarImageView_->leadingAnchor()),
        buttonsContainarView_->heightAnchor().constraintEqualToConstant(32),
        groupNumberTextField_->leadingAnchor().constraintEqualToAnchor(avatarImageView_->leadingAnchor()),
        groupNumberTextField_->topAnchor().constraintEqualToAnchor(buttonsContainarView_->bottomAnchor(), 40),
        scrollView_->topAnchor().constraintEqualToAnchor(groupNumberTextField_->bottomAnchor(), 10),
        scrollView_->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
        scrollView_->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
        root->bottomAnchor().constraintEqualToAnchor(scrollView_->bottomAnchor(), 10),
    });
}

// --- The shown channel ---------------------------------------------------------------------------

void KLChannelDetailViewController::setChannelId(const std::string& channelId)
{
    // Setting the same id again does nothing once the view is loaded. Before that the call goes
    // through even for an equal id, so the first one still fills the pane.
    if (isViewLoaded() && channelId == channelId_)
        return;
    // Called for its side effect: it loads the view if needed. Without it showChannelInfo would
    // return at once and the new channel would not be shown.
    view();
    channelId_ = channelId;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    // The model is null when there is no channel module or it does not find the id.
    // showChannelInfo then shows an empty name and no members, and the Chat, Meet and Edit actions
    // do nothing.
    channelAdapter_ = channels ? channels->getChannelById(channelId_, true) : nullptr;
    showChannelInfo();
}

// Rebuilds the member list, admins first and then by name ignoring case, along with the map from
// member id to row. Both are cleared before the check for a channel, so without one they end up
// empty.
void KLChannelDetailViewController::sortMembers()
{
    channelMembers_.clear();
    memberRows_.clear();
    if (!channelAdapter_)
        return;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    // Each key is worked out once: the admin test and the lower-cased name.
    struct Keyed {
        bool admin;
        std::string name;
        ns::Ref<KLBuddyAdapter> buddy;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(channelAdapter_->m_buddies.size());
    for (const ns::Ref<KLBuddyAdapter>& buddy : channelAdapter_->m_buddies) {
        // Null entries are dropped here, so later code can use the entries of channelMembers_
        // without testing them.
        if (!buddy)
            continue;
        // Without a channel module nobody counts as an admin and the list is ordered by name
        // alone.
        const bool admin = channels && channels->checkAdmin(buddy->m_jID, channelAdapter_->m_gID);
        keyed.push_back({admin, ns::str::lowercase(buddy->m_screenName), buddy});
    }
    // An admin named Zeta with the members Beta and alpha gives Zeta, alpha, Beta. The sort is
    // stable, so members with equal keys keep the order of the channel's own list.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.admin != b.admin)
            return a.admin;
        return a.name < b.name;
    });
    channelMembers_.reserve(keyed.size());
    for (Keyed& entry : keyed) {
        // The size before the push is the row this member is about to get, so the first one gets
        // 0. The id must be read here because the next line moves the buddy out of the entry. If
        // an id occurs twice, emplace keeps the first row.
        memberRows_.emplace(entry.buddy->m_jID, channelMembers_.size());
        channelMembers_.push_back(std::move(entry.buddy));
    }
}

// Refreshes the whole pane from the current model. Both setChannelId and the channel update
// listener end up here.
void KLChannelDetailViewController::showChannelInfo()
{
    if (!isViewLoaded())
        return;
    // Reloading the table and setting the views runs code outside this class; the reference keeps
    // the controller alive until the end.
    auto protect = ns::protect(this);
    if (channelAdapter_) {
        if (KLChannelModule* channels = KLChannelModule::shareInstance())
            if (ns::Ref<KLSessionGroupAdapter> fresh = channels->getChannelById(channelAdapter_->m_gID))
                channelAdapter_ = fresh;
    }
    // Must come before reloadData, because the table reads its row count and cells from
    // channelMembers_.
    sortMembers();
    channelMemberTableView_->reloadData();

    groupNameTextField_->setStringValue(channelAdapter_ ? channelAdapter_->m_gName : std::string());
    const bool isPublic = channelAdapter_ && channelAdapter_->isPublicRoom();
    markTextField_->setHidden(!isPublic);
    // With the mark shown, the name's centre lies 10 above the icon's; otherwise the two centres
    // line up.
    nameCenterYConstraint_->setConstant(isPublic ? channel_detail::kMarkOffset : 0);
    // A pane without a channel gets the same icon type as a room; the plain group icon is for a
    // model that is not a room.
    avatarImageView_->setType(channelAdapter_ && !channelAdapter_->isRoom() ? KLIMAvatarView::kGroupAvatar
                                                                            : KLIMAvatarView::kBigGroupAvatar);
    updateButtonState();

    const size_t count = channelMembers_.size();
    // A count of 0 shows the "Members" text with no number, 1 puts the number before the "Member"
    // text, and 12 before "Members".
    if (count == 0)
        groupNumberTextField_->setStringValue(detailText("Members"));
    else
        groupNumberTextField_->setStringValue(
            ns::str::formatv("%ld %@", static_cast<int64_t>(count), detailText(count == 1 ? "Member" : "Members")));
    groupNumberTextField_->sizeToFit();

    updateStarredState();
    // Comes after the reload, since it asks the table which rows are visible now.
    updateVisibleBuddyInfo();
}

void KLChannelDetailViewController::updateButtonState()
{
    if (!editButton_)
        return;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Edit is shown to admins of this channel; if the module, the messenger or the channel is
    // missing, it is hidden.
    const bool admin = channels && messenger && channelAdapter_ &&
                       channels->checkAdmin(messenger->getMySelfJID(), channelAdapter_->m_gID);
    editButton_->setHidden(!admin);
    chatButton_->setHidden(KLNewCommonAPI::chatDisable());
    updateMeetingButton();
    // Showing or hiding a button changes the row's layout. updateMeetingButton returns before its
    // own relayout when Meet is hidden, so the row is laid out here as well.
    buttonsContainarView_->relayoutUsingFrameCalculation();
}

void KLChannelDetailViewController::updateMeetingButton()
{
    if (!meetButton_ || meetButton_->isHidden())
        return;
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    const bool video = KLStartMeetingHelper::defaultMeetStartWithVideo();
    std::string tip;
    // The same test as in meetButtonClick, so the tooltip announces what a click will do: invite
    // to the running meeting or start a new one.
    if (helper && helper->getCallStatus() == kInMeetingCallStatus)
        tip = detailText("Invite to Meeting");
    else
        tip = detailText(video ? "LN_GroupVideoCallBtn_ToolTip_NewIM" : "LN_GroupNoVideoCallBtn_ToolTip_NewIM");
    // The image follows the start-with-video setting even during a meeting; just the tooltip
    // depends on the call status.
    const char* image = video ? "NewUI_contacts_video" : "NewUI_contacts_without_video";
    const char* highlight = video ? "NewUI_contacts_video_highlight" : "NewUI_contacts_without_video_highlight";
    meetButton_->setImage(ns::Image::named(image));
    meetButton_->setHoverImage(ns::Image::named(highlight));
    meetButton_->setPressImage(ns::Image::named(highlight));
    meetButton_->setTitle(detailText("Meet"));
    meetButton_->setToolTip(tip);
    meetButton_->setAccessibilityValue(ns::Value(tip));
    // Title and image decide the width, so this follows them, and the row is then laid out again
    // around the new width.
    meetButton_->widthToFit();
    buttonsContainarView_->relayoutUsingFrameCalculation();
}

void KLChannelDetailViewController::updateStarredState()
{
    if (!favButton_)
        return;
    // With no channel set, the star is drawn as unstarred and the messenger is not asked.
    const bool starred = !channelId_.empty() && KLNewCommonAPI::isSessionStarred(channelId_);
    favButton_->setImage(
        ns::Image::named(starred ? "NewUI_Chats_Session_Star_Normal" : "NewUI_Chats_Session_Unstar_Normal"));
    // The image shows the present state, while the text names what a click does: a starred channel
    // gets the unstar text.
    const std::string tip = detailText(starred ? "LN_Starred_UnStarChannel_NewIM" : "LN_Starred_StarChannel_NewIM");
    favButton_->setToolTip(tip);
    favButton_->setAccessibilityValue(ns::Value(tip));
}

// --- Actions -------------------------------------------------------------------------------------

void KLChannelDetailViewController::favButtonClick(ns::Object* /*sender*/)
{
    if (channelId_.empty())
        return;
    // Flips the state as it is now, not as the icon shows it. The icon is left alone here;
    // updateStarredState redraws it when the starred notification for this channel arrives.
    KLNewCommonAPI::starSession(channelId_, !KLNewCommonAPI::isSessionStarred(channelId_));
}

void KLChannelDetailViewController::chatButtonClick(ns::Object* /*sender*/)
{
    if (channelAdapter_)
        KLPTUIApi::startChatByChannelId(channelAdapter_->m_gID);
}

void KLChannelDetailViewController::meetButtonClick(ns::Object* /*sender*/)
{
    if (!channelAdapter_)
        return;
    // Handed to the meeting helper with the channel id; it stays null when the view is in no
    // window.
    ns::Window* window = view() ? view()->window() : nullptr;
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (helper && helper->getCallStatus() == kInMeetingCallStatus)
        KLStartMeetingHelper::inviteMeetingWithChannelId(channelAdapter_->m_gID, window);
    else
        KLStartMeetingHelper::startMeetingWithChannelId(channelAdapter_->m_gID, window);
}

void KLChannelDetailViewController::editButtonClick(ns::Object* /*sender*/)
{
    if (channelAdapter_)
        KLChannelManager::showEditChannlePanel(channelAdapter_->m_gID);
}

void KLChannelDetailViewController::tableCellClick(ns::Object* /*sender*/)
{
    // A click outside the rows gives a negative row. The upper bound covers a row number that the
    // member list no longer reaches.
    const long row = channelMemberTableView_ ? channelMemberTableView_->clickedRow() : -1;
    if (row >= 0 && size_t(row) < channelMembers_.size())
        chatToBuddy(channelMembers_[size_t(row)].get());
}

void KLChannelDetailViewController::tableCellDoubleClick(ns::Object* sender)
{
    // A double click leads to the same chat as a single one.
    tableCellClick(sender);
}

void KLChannelDetailViewController::chatToBuddy(KLBuddyAdapter* buddy)
{
    if (buddy)
        KLPTUIApi::startChatByUserId(buddy->m_jID);
}

// Created on first use and then kept for all rows, until cleanUp closes and drops it. The
// controller owns the menu, so the callback holds it weakly to avoid a cycle.
KLSessionMenuImpl* KLChannelDetailViewController::sessionMenuImpl()
{
    if (!sessionMenuImpl_) {
        sessionMenuImpl_ = ns::make<KLSessionMenuImpl>();
        const ns::Weak<ns::Object> weak = weak_from_this();
        sessionMenuImpl_->setMenuWillShowOrClose([weak](bool open) {
            if (auto self = std::dynamic_pointer_cast<KLChannelDetailViewController>(weak.lock()))
                self->sessionMenuWillShow(open);
        });
    }
    return sessionMenuImpl_.get();
}

void KLChannelDetailViewController::moreButtonClick(ns::Button* button, KLChatContactsCellView* cell)
{
    KLBuddyAdapter* buddy = cell ? cell->getBuddy() : nullptr;
    if (!button || !buddy)
        return;
    // The menu is placed relative to the button, offset by its height: for a button 24 high the
    // point is (0, 24). The channel id goes along with the member's id, so the menu has both.
    sessionMenuImpl()->showContactChannelId(buddy->m_jID, channelId_, button,
                                            ns::Point{0, button->frame().size.height});
}

void KLChannelDetailViewController::sessionMenuWillShow(bool show)
{
    // Passes the menu's state on to the scroll view: true as the menu opens, false as it closes.
    if (scrollView_)
        scrollView_->setStopForMenuPopup(show);
}

// --- Fresh member data ---------------------------------------------------------------------------

void KLChannelDetailViewController::updateBuddyInfoWithJids(const std::vector<std::string>& jids)
{
    if (!channelMemberTableView_)
        return;
    // The rows in memberRows_ match the table because showChannelInfo reloads it right after
    // sortMembers. Ids of people outside this channel are not in the map and are skipped.
    for (const std::string& jid : jids) {
        const auto found = memberRows_.find(jid);
        if (found == memberRows_.end())
            continue;
        // The last argument asks for an existing cell without creating one, so off-screen rows
        // give null and are skipped. They are brought up to date when viewForTableColumn sets them
        // up.
        if (auto* cell = dynamic_cast<KLChannelMemberCellView*>(
                channelMemberTableView_->viewAtColumn(0, long(found->second), false)))
            cell->updateUI();
    }
}

// Asks the messenger for fresh cards and presence for the members on screen, so a large channel
// does not request its whole list at once. Runs after a full refresh and, with a delay, after
// scrolling.
void KLChannelDetailViewController::updateVisibleBuddyInfo()
{
    if (!channelMemberTableView_)
        return;
    const ns::Range rows = channelMemberTableView_->rowsInRect(channelMemberTableView_->visibleRect());
    std::vector<std::string> jids;
    // The second bound matters when the table's range reaches past the list: rows 5 to 14 with 12
    // members stop at row 11. Members without an id are left out of the request.
    for (size_t row = rows.location; row < rows.location + rows.length && row < channelMembers_.size(); ++row)
        if (!channelMembers_[row]->m_jID.empty())
            jids.push_back(channelMembers_[row]->m_jID);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (jids.empty() || !messenger)
        return;
    messenger->refreshBuddyVCards(jids, false);
    messenger->subscribeContactsPresence_v2(jids, 1);
}

void KLChannelDetailViewController::documentBoundsDidChange(KLTrackingScrollView* /*scrollView*/)
{
    // Each scroll step cancels the waiting refresh and starts the delay again, so a continuous
    // scroll ends in one request, kRefreshDelay after its last step.
    ns::cancelPerforms(this, channel_detail::kRefreshName);
    const ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, channel_detail::kRefreshName, kRefreshDelay, [weak] {
        if (auto self = std::dynamic_pointer_cast<KLChannelDetailViewController>(weak.lock()))
            self->updateVisibleBuddyInfo();
    });
}

// Moves the keyboard focus from a view inside a row to the table itself. The callers use it before
// they change the selection, so the focus does not stay in a cell that loses its highlight.
void KLChannelDetailViewController::checkTableViewFirstResponse()
{
    ns::Window* window = channelMemberTableView_ ? channelMemberTableView_->window() : nullptr;
    auto* focus = window ? dynamic_cast<ns::View*>(window->firstResponder()) : nullptr;
    // A focus outside the table is left where it is, and a table that already has it is not made
    // first responder again.
    if (focus && focus != channelMemberTableView_.get() && focus->isDescendantOf(channelMemberTableView_.get()))
        window->makeFirstResponder(channelMemberTableView_.get());
}

// The table's selection doubles as the hover highlight: the row under the pointer is selected as
// the mouse moves.
void KLChannelDetailViewController::updateWhenMouseMove(ns::Event* /*event*/)
{
    if (!channelMemberTableView_ || !scrollView_)
        return;
    // The pointer is given in the scroll view's coordinates and has to be converted to allow for
    // scrolling: with the table scrolled down by 200, a point 50 below the top lies at 250 in the
    // table.
    const ns::Point inTable =
        channelMemberTableView_->convertPointFromView(scrollView_->mouseLocationInView(), scrollView_.get());
    const long row = channelMemberTableView_->rowAtPoint(inTable);
    // Staying within the selected row changes nothing, which avoids selecting it again on each
    // movement. Over empty space the last row stays selected until the mouse leaves.
    if (row < 0 || size_t(row) >= channelMembers_.size() || row == channelMemberTableView_->selectedRow())
        return;
    checkTableViewFirstResponse();
    channelMemberTableView_->deselectAll();
    channelMemberTableView_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
}

void KLChannelDetailViewController::updateWhenMouseExited(ns::Event* /*event*/)
{
    if (!channelMemberTableView_)
        return;
    checkTableViewFirstResponse();
    channelMemberTableView_->deselectAll();
}

// --- Table ---------------------------------------------------------------------------------------

long KLChannelDetailViewController::numberOfRowsInTableView(ns::TableView*)
{
    return long(channelMembers_.size());
}

// Sets what stays the same for a cell whichever member it shows. It runs once, when the cell is
// created, so nothing that depends on the row belongs here.
void KLChannelDetailViewController::configureMemberCell(KLChannelMemberCellView* cell)
{
    // viewForTableColumn looks for reusable cells under this identifier; without it a cell could
    // not be found again.
    cell->setIdentifier(kCellIdentifier);
    cell->setHoverSelectedBackgroundColor(kl_color::klBlue());
    cell->setSelectedBackgroundColor(kl_color::klBlue());
    cell->setSelectedEdgeInset(ns::EdgeInsets{0, 36, 0, 30});
    cell->setSelectedRadius(12);
    cell->setNeedShowToolButtons(true);
    cell->needShowAvatarHighlight = true;
    // A cell is reused for different members, so the handlers get the buddy as an argument instead
    // of capturing one. These two do not need the controller either.
    cell->chatToBuddy = [](KLBuddyAdapter* buddy) {
        if (buddy)
            KLPTUIApi::startChatByUserId(buddy->m_jID);
    };
    cell->meetToBuddy = [](KLBuddyAdapter* buddy) {
        if (buddy)
            KLStartMeetingHelper::startMeetingWithFriendJid(buddy->m_jID);
    };
    // The menu needs the controller for the shared menu object and the channel id. The reference
    // is weak because the controller owns the table that holds the cells.
    const ns::Weak<ns::Object> weak = weak_from_this();
    cell->moreButtonAction = [weak](KLChatContactsCellView* view, ns::Button* button) {
        if (auto self = std::dynamic_pointer_cast<KLChannelDetailViewController>(weak.lock()))
            self->moreButtonClick(button, view);
    };
}

ns::Ref<ns::View> KLChannelDetailViewController::viewForTableColumn(ns::TableView* table, ns::TableColumn*, long row)
{
    // The table may still ask for a row that the list no longer has; it then gets no view.
    if (!table || row < 0 || size_t(row) >= channelMembers_.size())
        return {};
    auto cell = std::dynamic_pointer_cast<KLChannelMemberCellView>(table->makeViewWithIdentifier(kCellIdentifier, this));
    if (!cell) {
        cell = ns::make<KLChannelMemberCellView>(ns::Rect{0, 0, table->bounds().size.width, kRowHeight});
        configureMemberCell(cell.get());
    }
    // Set for new and reused cells alike, since a reused one still carries its previous member.
    // updateUI comes last, once both the member and the channel id are in place.
    cell->setObjectValue(ns::Value(std::static_pointer_cast<ns::Object>(channelMembers_[size_t(row)])));
    cell->setChannelId(channelId_);
    cell->updateUI();
    return cell;
}

ns::Ref<ns::TableRowView> KLChannelDetailViewController::rowViewForRow(ns::TableView* table, long)
{
    auto rowView = table ? std::dynamic_pointer_cast<KLBaseTableRowView>(table->makeViewWithIdentifier(kRowViewIdentifier, this))
                         : nullptr;
    // Nothing to reuse yet, so a row view is made and given the identifier under which the table
    // can offer it again.
    if (!rowView) {
        rowView = ns::make<KLBaseTableRowView>();
        rowView->setIdentifier(kRowViewIdentifier);
    }
    return rowView;
}

bool KLChannelDetailViewController::shouldSelectRow(ns::TableView*, long)
{
    // Selection is always allowed; this call is a chance to pull the focus out of a row's subview
    // first.
    checkTableViewFirstResponse();
    return true;
}

// --- Clean-up ------------------------------------------------------------------------------------

void KLChannelDetailViewController::cleanUp()
{
    // Dropping handlers and closing the menu may release the last outside reference, so the
    // controller holds itself until the end.
    auto protect = ns::protect(this);
    for (ns::Ref<ns::Object>* token : {&starredObserver_, &videoObserver_}) {
        if (*token)
            ns::NotificationCenter::defaultCenter().removeObserver(token->get());
        // An empty token is skipped above, so a second cleanUp does not remove the observer twice.
        token->reset();
    }
    if (listening_) {
        listening_ = false;
        if (KLChannelModule* channels = KLChannelModule::shareInstance())
            channels->removeAllListenByTarget(this);
        if (KLUserModule* users = KLUserModule::shareInstance())
            users->removeAllListenByTarget(this);
        if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance())
            meetings->removeAllListenByTarget(this);
    }
    // Drops a refresh that documentBoundsDidChange may have left waiting.
    ns::cancelPerforms(this);
    if (sessionMenuImpl_) {
        // The callback is cleared before the menu closes, so closing does not call back into
        // sessionMenuWillShow during the clean-up.
        sessionMenuImpl_->setMenuWillShowOrClose(nullptr);
        sessionMenuImpl_->closeMenu();
        sessionMenuImpl_->cleanUp();
        sessionMenuImpl_.reset();
    }
    for (const auto& button : {chatButton_, meetButton_, editButton_, favButton_})
        if (button)
            button->cleanup();
    if (channelMemberTableView_) {
        // Detached before the member list is cleared below, so the table does not ask this
        // controller for rows that are gone.
        channelMemberTableView_->setDelegate(nullptr);
        channelMemberTableView_->setDataSource(nullptr);
        channelMemberTableView_->setAction(nullptr);
        channelMemberTableView_->setDoubleAction(nullptr);
    }
    if (scrollView_)
        scrollView_->cleanUp();
    channelMembers_.clear();
    memberRows_.clear();
    channelAdapter_.reset();
    // The base class comes last, after this class has let go of its own listeners, views and data.
    KLBaseViewController::cleanUp();
}
