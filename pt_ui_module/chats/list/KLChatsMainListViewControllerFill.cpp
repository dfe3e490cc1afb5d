// The chat list's set-up when its view loads, the observers it registers,
// the fill of its tree from the messenger and its clean-up.
#include "chats/list/KLChatsMainListViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/list/KLChatsSearchFieldCtrl.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/tab/KLFirstUseView.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "settings/KLNotificationSettingHelper.h"

#include "KCommonUI/KLIMTrackingScrollView.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/LayoutConstraint.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/TableColumn.h"
#include "ns/TableRowView.h"
#include "ns/TreeNode.h"
#include "ns/UserDefaults.h"
#include "ns/VisualEffectView.h"

namespace {

namespace fillids = KLChatsSessionIDs;

constexpr size_t kChatListLoggedCalls = 1024;
// The scroll view and the upper reminder both start this far below the root's top, so the reminder
// lies over the first rows and not above them. The jump-to field takes its height from
// KLChatsSearchFieldCtrl::kHeight, which is not derived from this value: a change to either needs
// a look at the other.
constexpr double kChatListTopInset = 52;
constexpr double kChatListReminderHeight = 32;
constexpr double kChatListReminderInset = 16;

// first.attribute = second.attribute + constant (second null: a size).
void chatListPin(ns::View* holder, ns::View* first, ns::LayoutAttribute attribute, ns::View* second,
                 double constant)
{
    // The same attribute is used on both views, so an offset is the only difference a caller can
    // ask for. Without a second view the multiplier is 0 and the constant alone sets the size. The
    // holder must be an ancestor of both views, or one of them.
    holder->addConstraint(ns::LayoutConstraint::constraintWithItem(
        first, attribute, ns::LayoutRelation::Equal, second,
        second ? attribute : ns::LayoutAttribute::NotAnAttribute, second ? 1.0 : 0.0, constant));
}

// Counts as not compressed while there is no main window yet. The loaded check comes before
// masterWindow() is used.
bool chatListWindowCompressed()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main && main->isWindowLoaded() && main->masterWindow()->isCompressed();
}

} // namespace

void KLChatsMainListViewController::logCall(std::string_view name, std::initializer_list<std::string_view> arguments)
{
    // The limit is checked before recording: the call that finds 1024 lines empties the whole log
    // and is then recorded as the first new entry. Earlier calls are lost together, not one by one
    // from the oldest.
    if (calls_.lines().size() >= kChatListLoggedCalls)
        calls_.clear();
    calls_.record(name, arguments);
}

// --- Set-up ------------------------------------------------------------------------------------------

ns::Ref<ns::View> KLChatsMainListViewController::loadView()
{
    auto root = ns::make<ns::View>(ns::Rect{0, 0, 240, 501});
    root->setIdentifier("chatList");
    setView(root);
    // Needs setView() first, because setup() takes view() as the root for its subviews and
    // constraints.
    setup();
    // Runs the layout handler once by hand; the null stands for a call that no notification
    // caused.
    scrollViewFramDidChange(nullptr);
    return root;
}

void KLChatsMainListViewController::setup()
{
    // A second run would add the subviews, constraints and observers twice. The flag is set before
    // the work starts, so a nested call returns here too.
    if (setUp_)
        return;
    setUp_ = true;
    ns::View* root = view();
    // 1. The root of the tree.
    if (!dataNode_)
        dataNode_ = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value("root"));
    // 2. Settings.
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    isSortByUnread = settings && settings->keepAllUnreadChannelOnTop();
    isAutoScrollAfterSelected = true;
    // 3. The outline's scroll view, below the jump-to field.
    outlineView();
    KLIMTrackingScrollView* scroll = scrollView();
    // Each subview is added before its pins, since a constraint held by the root may only name
    // views inside it. The order also sets the stacking: the reminders and the field come later
    // and so are drawn over the list.
    root->addSubview(scrollView_);
    chatListPin(root, scroll, ns::LayoutAttribute::Leading, root, 0);
    chatListPin(root, scroll, ns::LayoutAttribute::Trailing, root, 0);
    chatListPin(root, scroll, ns::LayoutAttribute::Bottom, root, 0);
    chatListPin(root, scroll, ns::LayoutAttribute::Top, root, kChatListTopInset);
    // 4, 5. The reminders of unread rows above and below.
    // Both span the list: their titles must never pull the list's pane
    // narrower than its chosen width.
    KLChatsNewMessageReminderButton* up = remindButton();
    // Priority 1 makes the button's wish to be no wider than its title yield to the leading and
    // trailing pins, so the button stretches and the root does not shrink.
    up->setContentHuggingPriority(1, ns::LayoutConstraintOrientation::Horizontal);
    root->addSubview(remindButton_);
    chatListPin(root, up, ns::LayoutAttribute::Height, nullptr, kChatListReminderHeight);
    chatListPin(root, up, ns::LayoutAttribute::Leading, root, kChatListReminderInset);
    // Trailing offsets are negative to move the edge inwards. With the root 240 wide, the button
    // runs from 16 to 224 and is 208 wide.
    chatListPin(root, up, ns::LayoutAttribute::Trailing, root, -kChatListReminderInset);
    chatListPin(root, up, ns::LayoutAttribute::Top, root, kChatListTopInset);
    KLChatsNewMessageReminderButton* down = downRemindButton();
    down->setContentHuggingPriority(1, ns::LayoutConstraintOrientation::Horizontal);
    root->addSubview(downRemindButton_);
    chatListPin(root, down, ns::LayoutAttribute::Height, nullptr, kChatListReminderHeight);
    chatListPin(root, down, ns::LayoutAttribute::Leading, root, kChatListReminderInset);
    chatListPin(root, down, ns::LayoutAttribute::Trailing, root, -kChatListReminderInset);
    chatListPin(root, down, ns::LayoutAttribute::Bottom, root, 0);
    // 6. The jump-to field on top.
    ns::View* field = searchFieldCtrl()->view();
    // Reads the member directly, which works because the searchFieldCtrl() call just before has
    // created it.
    root->addSubview(searchFieldCtrl_->viewRef());
    chatListPin(root, field, ns::LayoutAttribute::Height, nullptr, KLChatsSearchFieldCtrl::kHeight);
    chatListPin(root, field, ns::LayoutAttribute::Leading, root, 0);
    chatListPin(root, field, ns::LayoutAttribute::Top, root, 0);
    chatListPin(root, field, ns::LayoutAttribute::Trailing, root, 0);
    // 7. The session selected at the last exit. The defaults are outside
    // data: anything but text selects nothing.
    const ns::Value saved = ns::UserDefaults::standardUserDefaults()->objectForKey(kLastOpenedSessionKey);
    // constructCell() compares this id with the new chat's id when it decides whether to select
    // that row again, so it has to be set before the first fill runs.
    previewLoginSelectedSessionID = saved.isString() ? saved.stringValue() : std::string();
    // 8, 9. Observers, and the first fill.
    constructNotification();
    // Only queues the fill. The tree has no rows yet when setup() returns, and the observers are
    // already in place when the fill runs.
    scheduleFill();
    // 10. The translucent background under everything.
    if (ns::ProcessInfo::processInfo().operatingSystemVersion().minorVersion > 10 ||
        ns::ProcessInfo::processInfo().operatingSystemVersion().majorVersion > 10) {
        // Reached from 10.11 on: 10.10 fails both tests, 10.11 passes by its minor number, and
        // 11.0 passes by its major number, although its minor number 0 would fail alone. On older
        // systems visualEffectView_ stays null.
        auto effect = ns::make<ns::VisualEffectView>();
        effect->setMaterial(ns::VisualEffectMaterial::Light);
        effect->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The effect view is added after all the others and so must be put below the first
        // subview, or it would cover the list. The empty case is there because front() needs at
        // least one element.
        const auto& subviews = root->subviews();
        if (subviews.empty())
            root->addSubview(effect);
        else
            root->addSubview(effect, ns::WindowOrderingMode::Below, subviews.front().get());
        for (auto attribute : {ns::LayoutAttribute::Leading, ns::LayoutAttribute::Trailing, ns::LayoutAttribute::Top,
                               ns::LayoutAttribute::Bottom})
            chatListPin(root, effect.get(), attribute, root, 0);
        // A white layer at 70% opacity over the blur. It is a child of the effect view and pinned
        // to it, so the two move and resize as one.
        auto tint = ns::make<KLBaseView>();
        tint->setTranslatesAutoresizingMaskIntoConstraints(false);
        tint->setBackgroundColor(ns::Color::fromHex(0xFFFFFF, 0.7));
        effect->addSubview(tint);
        for (auto attribute : {ns::LayoutAttribute::Leading, ns::LayoutAttribute::Trailing, ns::LayoutAttribute::Top,
                               ns::LayoutAttribute::Bottom})
            chatListPin(effect.get(), tint.get(), attribute, effect.get(), 0);
        visualEffectView_ = effect;
    }
    // 11, 12.
    isNarrowModel = chatListWindowCompressed();
    // Comes last so that isNarrowModel and visualEffectView_ already have their values.
    updateBackgroud();
}

void KLChatsMainListViewController::constructNotification()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    using Handler = void (KLChatsMainListViewController::*)(const ns::Notification&);
    // Notifications whose handlers share one signature. The null object in the loop accepts any
    // sender, and the names must match the posted ones letter for letter. To observe another one,
    // add a row here.
    const std::pair<const char*, Handler> named[] = {
        {"kIM_UpdateSessionTab", &KLChatsMainListViewController::updateTab},
        {"kIM_UpdateAllSessionTabForMarkUnread", &KLChatsMainListViewController::updateAllTabsForMarkUnread},
        {"kIM_OpenChatSession", &KLChatsMainListViewController::openChat},
        {"kIM_SearchChatSession", &KLChatsMainListViewController::jumpToSearchChat},
        {"kIM_ChatsStarredSessions", &KLChatsMainListViewController::sessionStarredChange},
        {"kIM_ChatsRemoveNewChatSession", &KLChatsMainListViewController::removeNewChat},
        {"kIM_ChatsUpdateStarredSessions", &KLChatsMainListViewController::onStarredSessionsUpdate},
        {"kKXSettingSortByUnreadChanged", &KLChatsMainListViewController::onSortRuleChanged},
        {"kKXSettingOnlyShowUnreadForPrivateAndMentions",
         &KLChatsMainListViewController::onSettingShowUnreadStyleChanged},
    };
    for (const auto& entry : named) {
        const Handler handler = entry.second;
        // The observer blocks hold a plain pointer to the controller and do not keep it alive.
        // That is why both cleanUp() and the destructor remove the observers.
        center.addObserver(this, entry.first, nullptr,
                           [this, handler](const ns::Notification& n) { (this->*handler)(n); });
    }
    KLIMTrackingScrollView* scroll = scrollView();
    // Here the sender is given, so frame changes of other views do not arrive. The scroll view and
    // its content view share one handler; the outline has its own.
    center.addObserver(this, ns::ViewFrameDidChangeNotification, scroll,
                       [this](const ns::Notification& n) { scrollViewFramDidChange(&n); });
    center.addObserver(this, ns::ViewFrameDidChangeNotification, scroll->contentView(),
                       [this](const ns::Notification& n) { scrollViewFramDidChange(&n); });
    center.addObserver(this, ns::ViewFrameDidChangeNotification, outlineView(),
                       [this](const ns::Notification& n) { outlineViewFramDidChange(n); });
    center.addObserver(this, "kKLPTEditInputDraftMessage", nullptr,
                       [this](const ns::Notification& n) { inputDraftChange(n); });
}

// --- Companion objects ----------------------------------------------------------------------------------

KLNOutlineView* KLChatsMainListViewController::outlineView()
{
    // The outline and its scroll view are made together, and scrollView() relies on that. Once
    // cleanUp() has reset outlineView_, a call here would build a new pair, so clean-up code and
    // late callbacks must read the members and not call the accessors.
    if (outlineView_)
        return outlineView_.get();
    outlineView_ = ns::make<KLNOutlineView>(ns::Rect{});
    KLNOutlineView* outline = outlineView_.get();
    outline->setUpMessagingList("chatListOutline", this);
    outline->setIgnoreDoubleClick(true);
    auto column = ns::make<ns::TableColumn>(kColumnIdentifier);
    column->setWidth(200);
    outline->addTableColumn(column);

    scrollView_ = ns::make<KLIMTrackingScrollView>(ns::Rect{});
    KLIMTrackingScrollView* scroll = scrollView_.get();
    // The pins made in setup() place this view. Constraints generated from its empty frame would
    // conflict with them.
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->setDocumentView(outlineView_);
    scroll->setHasVerticalScroller(true);
    scroll->setAutohidesScrollers(true);
    scroll->setVerticalScrollElasticity(ns::ScrollView::Elasticity::Automatic);
    scroll->setDelegate(this);
    scroll->setType(kTrackingType);
    scroll->setFocusRingType(ns::FocusRingType::Exterior);

    // The outline keeps these blocks and the controller keeps the outline, so a strong reference
    // in them would form a cycle and neither would be freed. weak_from_this() requires that the
    // controller is already owned by a shared pointer.
    const ns::Weak<ns::Object> weak = weak_from_this();
    outline->setInterceptKeyDownBlock([weak](ns::Event& event) {
        auto self = std::static_pointer_cast<KLChatsMainListViewController>(weak.lock());
        // Gives false once the controller or its outline is gone, so the key is not handed to
        // processOutlineView() during or after clean-up.
        return self && self->outlineView_ && self->processOutlineView(self->outlineView_.get(), event);
    });
    // The ring shows for keyboard focus only, not after a click.
    outline->setBecomeFirstResponsederBlock([weak](bool) {
        auto self = std::static_pointer_cast<KLChatsMainListViewController>(weak.lock());
        if (!self || !self->outlineView_)
            return;
        const ns::Event* event = ns::Application::shared().currentEvent();
        // With no current event, for example when code moves the focus outside event handling,
        // this is false and the ring is hidden.
        const bool byKey = event && event->type() == ns::EventType::KeyDown;
        self->outlineView_->setFocusRingType(byKey ? ns::FocusRingType::Exterior : ns::FocusRingType::None);
    });
    return outline;
}

KLIMTrackingScrollView* KLChatsMainListViewController::scrollView()
{
    // Called for its side effect: on first use it creates scrollView_ too.
    outlineView();
    return scrollView_.get();
}

KLChatsSearchFieldCtrl* KLChatsMainListViewController::searchFieldCtrl()
{
    if (searchFieldCtrl_)
        return searchFieldCtrl_.get();
    searchFieldCtrl_ = ns::make<KLChatsSearchFieldCtrl>();
    searchFieldCtrl_->view()->setTranslatesAutoresizingMaskIntoConstraints(false);
    const ns::Weak<ns::Object> weak = weak_from_this();
    // Each callback turns the weak reference into a strong one for the length of its call, so the
    // controller cannot be freed in the middle of it. After its end the callbacks do nothing.
    auto lock = [weak] { return std::static_pointer_cast<KLChatsMainListViewController>(weak.lock()); };
    searchFieldCtrl_->setSearchByKey([lock](const std::string& key) {
        if (auto self = lock())
            self->searchBykey(key);
    });
    searchFieldCtrl_->setSelectNextCell([lock](bool up) {
        if (auto self = lock())
            self->selectNextSearchNodeWithOrder(up);
    });
    searchFieldCtrl_->setOpenSelectedSessoin([lock] {
        if (auto self = lock())
            self->openSelectedSearchSession();
    });
    return searchFieldCtrl_.get();
}

KLChatsNewMessageReminderButton* KLChatsMainListViewController::remindButton()
{
    if (!remindButton_) {
        remindButton_ = ns::make<KLChatsNewMessageReminderButton>();
        remindButton_->setIdentifier("unreadAboveButton");
        remindButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
        remindButton_->setStyle(KLChatsNewMessageReminderButton::kStyleUp);
        // Starts hidden but is still added and pinned by setup(), so showing it later needs no
        // layout set-up.
        remindButton_->setHidden(true);
        const ns::Weak<ns::Object> weak = weak_from_this();
        remindButton_->setActionHandler([weak](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLChatsMainListViewController>(weak.lock()))
                self->showUnreadSession(sender);
        });
    }
    return remindButton_.get();
}

KLChatsNewMessageReminderButton* KLChatsMainListViewController::downRemindButton()
{
    // Built like remindButton() except for identifier, style and action; a change to the common
    // set-up belongs in both.
    if (!downRemindButton_) {
        downRemindButton_ = ns::make<KLChatsNewMessageReminderButton>();
        downRemindButton_->setIdentifier("unreadBelowButton");
        downRemindButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
        downRemindButton_->setStyle(KLChatsNewMessageReminderButton::kStyleDown);
        downRemindButton_->setHidden(true);
        const ns::Weak<ns::Object> weak = weak_from_this();
        downRemindButton_->setActionHandler([weak](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLChatsMainListViewController>(weak.lock()))
                self->showDownUnreadSession(sender);
        });
    }
    return downRemindButton_.get();
}

KLSessionMenuImpl* KLChatsMainListViewController::sessionMenuImpl()
{
    if (!sessionMenuImpl_) {
        sessionMenuImpl_ = ns::make<KLSessionMenuImpl>();
        sessionMenuImpl_->setIsSession(true);
        const ns::Weak<ns::Object> weak = weak_from_this();
        sessionMenuImpl_->setMenuWillShowOrClose([weak](bool open) {
            if (auto self = std::static_pointer_cast<KLChatsMainListViewController>(weak.lock()))
                self->sessionMenuWillShow(open);
        });
    }
    return sessionMenuImpl_.get();
}

void KLChatsMainListViewController::sessionMenuWillShow(bool open)
{
    // The scroll view is told to stop while the menu is open and released when it closes. The
    // hover row is then worked out again, as the pointer may have moved in the meantime.
    if (scrollView_)
        scrollView_->setStopForMenuPopup(open);
    if (!open)
        updateHoverCell();
}

void KLChatsMainListViewController::addFirstView()
{
    // A later fill can ask for the hint again while its conditions still hold; the existing view
    // is then kept.
    if (firstView_)
        return;
    firstView_ = KLFirstUseView::hintWithFrame(ns::Rect{0, 0, 200, 42});
    const KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    const bool dark = ui && ui->isDark();
    // Only the dark theme in the wide layout goes without a shadow. A missing UI manager counts as
    // light.
    firstView_->setHasShadow(!dark || isNarrowModel);
    firstView_->setHidden(true);
    scrollView()->addSubview(firstView_);
}

void KLChatsMainListViewController::closeFirstView()
{
    if (firstView_)
        firstView_->closeView(nullptr);
}

KLChatsGroupCellView* KLChatsMainListViewController::makeFloatingHeader(uint64_t type)
{
    auto header = ns::make<KLChatsGroupCellView>(ns::Rect{0, 0, 200, KLChatsGroupCellView::kHeight});
    auto info = ns::make<KLChatsSessionHeadInfo>();
    // The header has no row in the tree behind it, so it gets an info object of its own with the
    // group's id and title. Any type other than kGroupApps is treated as the recent group.
    info->sessionID = type == kGroupApps ? kAppsGroupID : kRecentGroupID;
    info->type = type;
    info->underType = KLChatsSessionHeadInfo::kUnderGroupHeader;
    info->name = KXBundleHelper::localizedString(type == kGroupApps ? "APPS" : "RECENT");
    header->setObjectValue(info);
    header->setIsNarrowModel(isNarrowModel);
    header->updateUI();
    header->setDelegate(this);
    header->setHidden(true);
    KLIMTrackingScrollView* scroll = scrollView();
    // Placed under the scroller, which would otherwise be covered by the header at the right edge.
    if (ns::Scroller* scroller = scroll->verticalScroller())
        scroll->addSubview(header, ns::WindowOrderingMode::Below, scroller);
    else
        scroll->addSubview(header);
    // The local reference ends with this return. The header lives on because the scroll view holds
    // it as a subview, so it must be added before this point. Callers wrap the plain pointer in
    // ns::protect() to own it as well.
    return header.get();
}

KLChatsGroupCellView* KLChatsMainListViewController::floatRecentView()
{
    if (!floatRecentView_)
        floatRecentView_ = ns::protect(makeFloatingHeader(kGroupRecent));
    return floatRecentView_.get();
}

KLChatsGroupCellView* KLChatsMainListViewController::floatAppView()
{
    if (!floatAppView_)
        floatAppView_ = ns::protect(makeFloatingHeader(kGroupApps));
    return floatAppView_.get();
}

// --- Filling ---------------------------------------------------------------------------------------------

void KLChatsMainListViewController::scheduleFill()
{
    // Cancelling first merges requests: three calls within kFillDelay lead to a single
    // constructCell(), kFillDelay after the last one. The queued block holds a plain pointer to
    // the controller, so cleanUp() and the destructor must cancel it.
    ns::cancelPerforms(this, kFillName);
    ns::perform(this, kFillName, kFillDelay, [this] { constructCell(); });
}

void KLChatsMainListViewController::onGroupListReady()
{
    groupListReady_ = true;
    scheduleFill();
}

void KLChatsMainListViewController::onRecentChatReady()
{
    // Until this is set, a fill neither shows the first-use hint nor opens a session that is
    // waiting, because an empty recent group may just mean that the data has not come.
    isReloadFromRecentChatsReady = true;
    scheduleFill();
}

void KLChatsMainListViewController::constructCell()
{
    // Keeps the controller alive to the end of the fill, even if a call made on the way drops the
    // last outside reference.
    auto protect = ns::protect(this);
    ++fills_;
    logCall("constructCell");
    // 1.
    const bool hadNewChat = getNodeByID(fillids::kNewChat) != nullptr;
    // 2. The recent chats always exist after a fill.
    addGroupCellWithType(kGroupRecent, false);
    logCall("addGroupCellWithType", {"0", "NO"});
    // 3 to 8.
    addAllStarredSessions();
    // Must come before the unread sessions: it can empty the recent group, and rows added earlier
    // would be lost. The sort follows once all rows are in, and the one reloadData() below shows
    // the result.
    addLastOpenedSessions();
    addAllUnreadSessions();
    addSystenNotificationNode();
    addAllAppsAndShouldReload(false);
    sortChatsList(false);
    // 9. Shown.
    if (isViewLoaded() && outlineView_) {
        // The groups are expanded after the reload, as the outline has to know them as items
        // first.
        outlineView_->reloadData();
        for (ns::TreeNode* group : dataNode_->childNodes())
            outlineView_->expandItem(group);
        logCall("reloadData");
        delayScrollSelectedRowToRightPlace();
        // Set before the selection is restored, and only when there is an outline that shows the
        // rows.
        listIsReady = true;
        selectLastOpenSession();
        if (hadNewChat) {
            // The test for an old new-chat row was made at the start, since the steps in between
            // can empty the recent group. The row is selected again if it was the saved session or
            // is the current selection; otherwise it is only put back.
            const KLChatsSessionHeadInfo* selected = infoOf(selectedItem());
            newChatAndShouldSelect(previewLoginSelectedSessionID == fillids::kNewChat ||
                                   (selected && selected->sessionID == fillids::kNewChat));
        }
    }
    // 10.
    delayUpdateUnreadMessagesReminder();
    subscribeVisableUsersPresence();
    scrollViewFramDidChange(nullptr);
    // 11. A first start: nothing to show yet.
    ns::TreeNode* recent = getGroupNodeByType(kGroupRecent);
    // A key that was never stored reads as false, so a fresh profile passes this test. The hint
    // also needs the recent chats to have arrived and their group to be empty.
    if (recent && isReloadFromRecentChatsReady && recent->childCount() == 0 &&
        !ns::UserDefaults::standardUserDefaults()->boolForKey(KLFirstUseView::kNotFirstUserKey)) {
        addFirstView();
        logCall("addFirstView");
    }
    // 12. A session asked to open before the list was ready.
    if (!openSessionAfterReady_.empty() && isReloadFromRecentChatsReady) {
        // The id is taken out before the session is opened, so a later fill does not open the same
        // one again.
        const std::string sessionId = std::exchange(openSessionAfterReady_, std::string());
        openChatSessionWithID(sessionId, true, true);
    }
}

void KLChatsMainListViewController::addLastOpenedSessions()
{
    logCall("addLastOpenedSessions");
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::optional<std::vector<std::string>> ids =
        messenger ? messenger->getLastOpenedSessionsID() : std::nullopt;
    // A missing list and an empty one both leave the present rows alone. The group is emptied only
    // when there is something to put in its place.
    if (!ids || ids->empty())
        return;
    if (ns::TreeNode* recent = getGroupNodeByType(kGroupRecent)) {
        for (ns::TreeNode* row : recent->childNodes())
            if (KLChatsSessionHeadInfo* info = infoOf(row))
                info->cancelAnnouncement();
        // The index and the tree must be emptied together, or a lookup could still find rows that
        // have left the tree. Announcements are cancelled before that, while the rows can still be
        // reached.
        rowIndex_[kGroupRecent].clear();
        recent->removeAllChildren();
    }
    ns::TreeNode* recent = getGroupNodeByType(kGroupRecent);
    // An app missing from the installed apps only gets no row: its data
    // goes when it is removed on purpose.
    for (auto it = ids->rbegin(); it != ids->rend(); ++it) {
        // Starred sessions are left to addAllStarredSessions(), which keeps them out of the recent
        // group. The walk goes from the last id to the first: for A, B, C with B starred, C is
        // added and then A.
        if (!messenger->IsRemoveDeleteAppFromChatListWithJid(*it) && !messenger->isSessionStarred(*it))
            addCellWithSessionID(*it, recent, false);
    }
}

void KLChatsMainListViewController::addAllUnreadSessions()
{
    logCall("addAllUnreadSessions");
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::optional<std::vector<std::string>> ids =
        messenger ? messenger->getAllUnreadSessionsID() : std::nullopt;
    // Unlike the last-opened sessions, this step only adds and clears nothing, so an empty list
    // needs no case of its own.
    if (!ids)
        return;
    ns::TreeNode* recent = getGroupNodeByType(kGroupRecent);
    ns::TreeNode* starred = getGroupNodeByType(kGroupStarred);
    for (auto it = ids->rbegin(); it != ids->rend(); ++it) {
        if (messenger->IsRemoveDeleteAppFromChatListWithJid(*it))
            continue;
        // If the chosen group does not exist, the session gets no row here. An unread starred
        // session is not moved to the recent group instead.
        if (ns::TreeNode* group = messenger->isSessionStarred(*it) ? starred : recent)
            addCellWithSessionID(*it, group, false);
    }
}

// --- Persisted selection ---------------------------------------------------------------------------------

void KLChatsMainListViewController::saveLastSelectedSession()
{
    const KLChatsSessionHeadInfo* selected = infoOf(selectedItem());
    const ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    // Without a selection an empty text replaces the earlier id, so an old choice does not come
    // back at the next start. setup() reads this key.
    defaults->setObject(ns::Value(selected ? selected->sessionID : std::string()), kLastOpenedSessionKey);
    defaults->synchronize();
}

// --- Observed notifications ----------------------------------------------------------------------------------

void KLChatsMainListViewController::onSortRuleChanged(const ns::Notification&)
{
    logCall("onSortRuleChanged");
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    // The flag is refreshed before the sort so that the new order follows the new setting. Without
    // a settings helper unread sessions are not put on top.
    isSortByUnread = settings && settings->keepAllUnreadChannelOnTop();
    sortChatsList(true);
}

// --- Interaction -------------------------------------------------------------------------------------------------

// --- Clean-up ----------------------------------------------------------------------------------------------------------

void KLChatsMainListViewController::cleanUp()
{
    // Dropping the observers, callbacks and views below may release references to the controller;
    // this one keeps it until the end.
    auto protect = ns::protect(this);
    // 1. The selection survives the sign-out.
    saveLastSelectedSession();
    // 2. Nothing of the list runs or is reached any more.
    ns::cancelPerforms(this);
    // Done before the views are taken apart. A frame change during the teardown would otherwise
    // reach handlers whose members are partly gone.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // 3.
    if (scrollView_)
        scrollView_->cleanUp();
    if (outlineView_) {
        outlineView_->cleanUp();
        // With this member null, the outline's key and focus blocks return early if they are still
        // called.
        outlineView_.reset();
    }
    // 4.
    if (sessionMenuImpl_) {
        // Removed before closeMenu(), so that closing does not call sessionMenuWillShow() and
        // update the hover row of a list being taken down.
        sessionMenuImpl_->setMenuWillShowOrClose(nullptr);
        sessionMenuImpl_->closeMenu();
        sessionMenuImpl_->cleanUp();
    }
    // 5.
    for (ns::Ref<KLChatsNewMessageReminderButton>* button : {&remindButton_, &downRemindButton_}) {
        if (*button) {
            (*button)->setActionHandler(nullptr);
            (*button)->cleanUp();
        }
        // The loop runs over the members' addresses, so this empties the members themselves and
        // not copies of them.
        button->reset();
    }
    if (searchFieldCtrl_) {
        searchFieldCtrl_->cleanUp();
        searchFieldCtrl_.reset();
    }
    removeViewCtrl_ = nullptr;
    if (firstView_) {
        firstView_->cleanUp();
        firstView_.reset();
    }
    // 6.
    for (ns::Ref<KLChatsGroupCellView>* header : {&floatRecentView_, &floatAppView_}) {
        // The scroll view also holds the header as a subview, so the header can outlive this
        // reference and must not keep the controller as its delegate.
        if (*header)
            (*header)->setDelegate(nullptr);
        header->reset();
    }
    // The rows' pending announcements would keep them (and speak) after
    // the list is gone.
    for (ns::TreeNode* group : dataNode_->childNodes())
        for (ns::TreeNode* row : group->childNodes())
            if (KLChatsSessionHeadInfo* info = infoOf(row))
                info->cancelAnnouncement();
    // The selection may go only now, as saveLastSelectedSession() at the start still needed it.
    // All references to single rows are dropped before the tree lets go of its rows.
    selectedItem_.set(nullptr);
    lastSelectedItem_.reset();
    previewSelectedNode_.reset();
    otherGroupPreviewSelectedNode_.reset();
    searchResult.clear();
    for (NodeIndex& index : rowIndex_)
        index.clear();
    // Only the groups and their rows go; the root node itself stays.
    dataNode_->removeAllChildren();
    scrollView_.reset();
    visualEffectView_.reset();
    KLBaseViewController::cleanUp();
}

KLChatsMainListViewController::~KLChatsMainListViewController()
{
    // For a controller that is freed without cleanUp(): queued calls and observers hold a plain
    // pointer to it and would otherwise run on a dead object. After cleanUp() both calls are
    // harmless repeats. The selection is not saved on this path.
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}
