/*
 * Runs the contact-requests pane: it reads the messenger's requests into a flat list of day
 * headers and request rows and serves them to a table. refreshAllRequestNotify is the one place
 * that replaces messageDatas_ and rowsByJid_, which must change together since the map holds row
 * numbers of the list. Appearing, an updated request and a removal all lead to it, while buddy
 * updates only redraw the cells concerned. Callers that follow the end of the list read
 * shouldAutoScroll before they refresh. cleanUp undoes the registrations made in loadView.
 */
#include "contacts/KLRequestNotificationViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLRequestItemInfo.h"
#include "contacts/KLRequstDateView.h"
#include "contacts/KLRequstItemView.h"
#include "contacts/KLSubscribeRequestAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLBaseTableRowView.h"
#include "main_window/widgets/KLKeyDownTableView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>
#include <unordered_set>

namespace kl_request_pane {

// The delayed refresh is scheduled and cancelled under this same name; with two different names
// the earlier call would not be cancelled.
constexpr const char* kVisibleRefresh = "updateVisibleBuddyInfo";

// The title bar paints white with a line along its bottom.
class KLRequestTitleBarView : public KLBaseView {
public:
    using KLBaseView::KLBaseView;
    // Flipped coordinates put y 0 at the top, so the line drawn at height - 1 is the bottom one.
    bool isFlipped() const override { return true; }
    void drawRect(ns::Rect dirtyRect) override
    {
        KLBaseView::drawRect(dirtyRect);
        ns::Color::fromHex(0xEDEDF4)->setFill();
        ns::BezierPath::fillRect(ns::Rect(0, bounds().size.height - 1, bounds().size.width, 1));
    }
};

// The pane's root: tells its controller when it comes onto a window and
// when it leaves one, and when its size changes.
class KLRequestPaneView : public KLBaseView {
public:
    using KLBaseView::KLBaseView;
    // The pane's layout relies on this: the title bar sits at y 0 and the list starts below it at
    // kTitleBarHeight.
    bool isFlipped() const override { return true; }
    std::function<void(bool onWindow)> windowChanged;
    std::function<void()> layoutHandler;
    void viewWillMoveToWindow(ns::Window* newWindow) override
    {
        // The old state is read before the base class handles the move. Only a change between no
        // window and some window is reported; a move straight from one window to another is not.
        const bool was = window() != nullptr;
        KLBaseView::viewWillMoveToWindow(newWindow);
        if (windowChanged && was != (newWindow != nullptr)) {
            // Works on a copy, because the handler may lead to cleanUp, which sets windowChanged
            // to null and would destroy the function while it runs.
            const auto handler = windowChanged;
            handler(newWindow != nullptr);
        }
    }
    void setFrame(ns::Rect frame) override
    {
        // The frame is set first, as the handler lays out from the new bounds.
        KLBaseView::setFrame(frame);
        if (layoutHandler)
            layoutHandler();
    }
};

} // namespace kl_request_pane

KLRequestNotificationViewController::KLRequestNotificationViewController()
{
    messageDatas_.reserve(100);
}

KLRequestNotificationViewController::~KLRequestNotificationViewController()
{
    // Covers a controller that was not cleaned up by its owner; after an earlier cleanUp this call
    // returns at once.
    cleanUp();
}

ns::Ref<ns::View> KLRequestNotificationViewController::loadView()
{
    using namespace kl_request_pane;
    auto root = ns::make<KLRequestPaneView>(ns::Rect{0, 0, 520, 501});
    root->setIdentifier("contactRequestPage");
    root->setBackgroundColor(ns::Color::white());
    // The handlers below hold the controller weakly. The controller owns the views that store
    // them, so a strong reference would form a cycle and keep both alive. Each handler locks first
    // and does nothing once the controller is gone.
    const ns::Weak<ns::Object> weak = weak_from_this();
    const auto lock = [weak] { return std::static_pointer_cast<KLRequestNotificationViewController>(weak.lock()); };
    root->windowChanged = [lock](bool onWindow) {
        auto self = lock();
        if (self && onWindow)
            self->viewWillAppear();
        else if (self)
            self->viewWillDisappear();
    };

    titleBarView_ = ns::make<KLRequestTitleBarView>(ns::Rect(0, 0, 520, kTitleBarHeight));
    titleBarView_->setIdentifier("requestTitleBar");
    titleBarView_->setBackgroundColor(ns::Color::white());
    root->addSubview(titleBarView_);
    starButton_ = ns::make<KLButton>(ns::Rect(20, (kTitleBarHeight - 24) / 2, 24, 24));
    starButton_->setIdentifier("requestStarButton");
    starButton_->setCornerRadius(6);
    starButton_->setHoverBackgroundColor(ns::Color::fromHex(0xF7F7FA));
    starButton_->setPressBackgoundColor(ns::Color::fromHex(0xE7F1FD));
    starButton_->setActionHandler([lock](ns::Object*) {
        if (auto self = lock())
            self->starButtonClick();
    });
    titleBarView_->addSubview(starButton_);
    sessionTitle_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kTitleKey));
    sessionTitle_->setIdentifier("requestTitle");
    sessionTitle_->setFont(ns::Font::boldSystemFont(14));
    sessionTitle_->setTextColor(ns::Color::fromHex(0x232333));
    sessionTitle_->setAlignment(ns::TextAlignment::Center);
    titleBarView_->addSubview(sessionTitle_);

    tableView_ = ns::make<KLKeyDownTableView>(ns::Rect(0, 0, 520, 0));
    tableView_->setIdentifier("requestTable");
    tableView_->setIntercellSpacing(ns::Size(0, 0));
    tableView_->setFloatsGroupRows(true);
    tableView_->setBackgroundColor(ns::Color::white());
    tableView_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    auto column = ns::make<ns::TableColumn>(kColumnIdentifier);
    column->setWidth(520);
    tableView_->addTableColumn(column);
    tableView_->setColumnAutoresizingStyle(ns::TableViewColumnAutoresizingStyle::Uniform);
    // The table and the scroll view call back into this controller, which is why cleanUp also
    // cleans up both of them.
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    scrollView_ = ns::make<KLIMTrackingScrollView>(ns::Rect(0, kTitleBarHeight, 520, 501 - kTitleBarHeight));
    scrollView_->setIdentifier("requestScroll");
    scrollView_->setType(kTrackingType);
    scrollView_->setDelegate(this);
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setAutohidesScrollers(true);
    scrollView_->setDrawsBackground(false);
    scrollView_->setDocumentView(tableView_);
    root->addSubview(scrollView_);

    emptyTextField_ = ns::TextField::wrappingLabelWithString(KXBundleHelper::localizedString(kEmptyKey));
    emptyTextField_->setIdentifier("requestEmptyText");
    emptyTextField_->setTextColor(ns::Color::fromHex(0x747487));
    emptyTextField_->setAlignment(ns::TextAlignment::Center);
    emptyTextField_->setHidden(true);
    root->addSubview(emptyTextField_);

    root->layoutHandler = [lock] {
        auto self = lock();
        if (!self || !self->titleBarView_)
            return;
        // Everything is placed from the root's current size, with widths and heights held at 0 or
        // more for a very small pane. At 520 points wide the title gets 400 from x 60, and the
        // empty text gets 360 from x 80.
        const ns::Size size = self->view()->bounds().size;
        self->titleBarView_->setFrame(ns::Rect(0, 0, size.width, kTitleBarHeight));
        self->sessionTitle_->setFrame(ns::Rect(60, (kTitleBarHeight - 18) / 2, std::max(0.0, size.width - 120), 18));
        self->scrollView_->setFrame(ns::Rect(0, kTitleBarHeight, size.width, std::max(0.0, size.height - kTitleBarHeight)));
        if (ns::TableColumn* rows = self->tableView_->tableColumnWithIdentifier(kColumnIdentifier))
            rows->setWidth(size.width);
        const double textWidth = std::max(0.0, size.width - 160);
        // The text wraps, so its height depends on its width: the final width is set first with
        // ample height, then the needed height is read and the text centred. In a pane 501 high, a
        // text 35 high starts at y 233.
        self->emptyTextField_->setFrameSize(ns::Size(textWidth, 1000));
        const double height = self->emptyTextField_->intrinsicContentSize().height;
        self->emptyTextField_->setFrame(ns::Rect(80, (size.height - height) / 2, textWidth, height));
    };
    // The layout handler asks for view(), so the root must be set before the handler is first run
    // by hand.
    setView(root);
    root->layoutHandler();

    mainObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::WindowDidBecomeMainNotification, nullptr, [lock](const ns::Notification& notification) {
            if (auto self = lock())
                self->windowDidBecomeMain(notification);
        });
    // The star can also be changed elsewhere; notifications about other sessions are ignored.
    starObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
        KLNewCommonAPIKeys::kIM_ChatsStarredSessions, nullptr, [lock](const ns::Notification& notification) {
            auto self = lock();
            if (self && notification["sessionID"].stringValue() == kSessionId)
                self->updateStarButton();
        });
    if (KLUserModule* users = KLUserModule::shareInstance()) {
        // The registration is keyed by this controller, and cleanUp removes it by the same key.
        users->addListenBuddiesUpdateByTarget(this, [lock](const std::vector<std::string>& jids) {
            if (auto self = lock())
                self->updateBuddyInfoWithJids(jids);
        });
    }
    // No row is highlighted yet; updateRow ignores -1.
    lastSelectedRow_ = -1;
    firstShow_ = true;
    updateStarButton();
    return root;
}

void KLRequestNotificationViewController::cleanUp()
{
    // Runs once, though it may be called by the owner and again by the destructor.
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    // Drops a pending refresh of the visible buddies before the state it reads is taken down.
    ns::cancelPerforms(this);
    if (mainObserver_)
        ns::NotificationCenter::defaultCenter().removeObserver(mainObserver_.get());
    if (starObserver_)
        ns::NotificationCenter::defaultCenter().removeObserver(starObserver_.get());
    mainObserver_.reset();
    starObserver_.reset();
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->removeAllListenByTarget(this);
    if (starButton_)
        starButton_->setActionHandler(nullptr);
    if (tableView_)
        tableView_->cleanUp();
    if (scrollView_)
        scrollView_->cleanUp();
    // The root view may outlive this controller in its parent, so its callbacks are removed;
    // isViewLoaded is asked first so that cleaning up does not create a view.
    if (auto* root = isViewLoaded() ? dynamic_cast<kl_request_pane::KLRequestPaneView*>(view()) : nullptr) {
        root->windowChanged = nullptr;
        root->layoutHandler = nullptr;
    }
    messageDatas_.clear();
    rowsByJid_.clear();
    // Without a loaded zone showsRows answers false, so the cleared list cannot pass for a current
    // one.
    loadedZone_.reset();
    KLBaseViewController::cleanUp();
}

// --- Appearing ------------------------------------------------------------------------------------

void KLRequestNotificationViewController::viewWillAppear()
{
    // Asked before the refresh, because new rows change the height of the document and with it the
    // answer.
    const bool autoScroll = shouldAutoScroll();
    refreshAllRequestNotify();
    // The first showing goes to the end whatever the scroll view says. Later ones do so only if
    // the list was already following the end; otherwise the position saved by viewWillDisappear is
    // restored and the unread count is left alone.
    if (autoScroll || firstShow_) {
        firstShow_ = false;
        scrollToEnd();
        clearUnreadMessage();
        return;
    }
    // An empty rectangle means that no position has been saved.
    if (lastVisibleRect_ != ns::Rect())
        tableView_->scrollRectToVisible(lastVisibleRect_);
}

void KLRequestNotificationViewController::viewWillDisappear()
{
    // Saved while the pane still has its window, since the root reports the move before it takes
    // place.
    if (scrollView_)
        lastVisibleRect_ = scrollView_->documentVisibleRect();
}

bool KLRequestNotificationViewController::isMainWindow() const
{
    // The cast is needed only because view() is not const; isViewLoaded keeps this query from
    // loading the view.
    ns::Window* host = isViewLoaded() ? const_cast<KLRequestNotificationViewController*>(this)->view()->window() : nullptr;
    return host && host->isMainWindow();
}

bool KLRequestNotificationViewController::shouldAutoScroll() const
{
    return scrollView_ && scrollView_->shouldAutoScroll();
}

void KLRequestNotificationViewController::scrollToEnd()
{
    // An empty list has no last row: size - 1 would be -1.
    if (!tableView_ || messageDatas_.empty())
        return;
    tableView_->scrollRowToVisible(long(messageDatas_.size()) - 1);
}

void KLRequestNotificationViewController::windowDidBecomeMain(const ns::Notification&)
{
    // A user who has scrolled away from the end keeps both the position and the unread mark.
    if (!isViewLoaded() || !view()->window() || !shouldAutoScroll())
        return;
    scrollToEnd();
    clearUnreadMessage();
}

// --- The list -------------------------------------------------------------------------------------

void KLRequestNotificationViewController::refreshAllRequestNotify()
{
    // Makes sure that the view is loaded, as the table and the labels used below are created in
    // loadView.
    view();
    // New data may bring new unread requests, so the next clearUnreadMessage has to do its work
    // again.
    didClearUnread_ = false;
    // If a view inside a cell has the keyboard focus, the table takes it over, so that the focus
    // does not rest on a cell the reload may discard.
    if (ns::Window* host = view()->window()) {
        auto* responder = dynamic_cast<ns::View*>(host->firstResponder());
        if (responder && responder != tableView_.get() && responder->isDescendantOf(tableView_.get()))
            host->makeFirstResponder(tableView_.get());
    }
    // The new list is built aside, so that it can be compared with the shown one before anything
    // is replaced.
    std::vector<ns::Ref<KLRequestItemInfo>> rows;
    std::unordered_map<std::string, std::vector<long>> rowsByJid;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Without a messenger the count is 0, so the loop below does not run and never touches the
    // null pointer.
    const long count = messenger ? long(messenger->getSubscribeRequestCount()) : 0;
    ns::Ref<KLRequestItemInfo> header;
    // The messenger's last request shows first.
    for (long index = count - 1; index >= 0; --index) {
        // A request skipped here takes no row, but the index still moves on, so the others keep
        // their true places in the messenger's list.
        const ns::Ref<KLSubscribeRequestAdapter> request = messenger->getSubscribeRequestAt(index);
        // The core gives a request without a time as time 0.
        if (!request || request->requestID.empty() || !request->timeStamp ||
            request->timeStamp->timeIntervalSince1970() <= 0)
            continue;
        // A header is added whenever the day differs from that of the last header. With request 0
        // from Monday and requests 1 and 2 from Tuesday the rows are: Tuesday, request 2, request
        // 1, Monday, request 0.
        if (!header || !kl_date::isSameDayWithDate(*request->timeStamp, header->date)) {
            header = KLRequestItemInfo::dateRow(*request->timeStamp);
            rows.push_back(header);
        }
        // Taken before the row is added, so the size is the number the row will get. One JID may
        // have several requests and therefore several rows.
        rowsByJid[request->requestID].push_back(long(rows.size()));
        ns::Ref<KLRequestItemInfo> row = KLRequestItemInfo::fromRequest(*request);
        // Remove deletes by position: the place the request was read from,
        // which the request's own number need not be once others were
        // deleted before it.
        row->index = index;
        rows.push_back(std::move(row));
    }
    if (showsRows(rows)) {
        // The same rows: the shown ones stay, only what they show of each
        // person (name, avatar, contact or not) is read again.
        for (size_t row = 0; row < messageDatas_.size(); ++row)
            if (!messageDatas_[row]->isDateRow())
                updateItemViewByRow(long(row));
    } else {
        // The list and its map are in place before reloadData, because the table then asks for
        // heights and cells, which are read from messageDatas_. When the rows are the same the old
        // map stays valid, as the positions are equal too.
        messageDatas_ = std::move(rows);
        rowsByJid_ = std::move(rowsByJid);
        loadedAt_ = ns::Date::now();
        loadedZone_ = ns::TimeZone::defaultZone();
        // The remembered number belongs to the old list; kept, it would later clear the highlight
        // of an unrelated row.
        lastSelectedRow_ = -1;
        tableView_->reloadData();
    }
    showEmpty(count <= 0);
}

bool KLRequestNotificationViewController::showsRows(const std::vector<ns::Ref<KLRequestItemInfo>>& rows) const
{
    // Equal rows are not enough: a list loaded on an earlier day or in another time zone counts as
    // changed, since days are then reckoned differently. Before the first load there is no zone,
    // so that load goes through reloadData.
    if (!loadedZone_ || !(*loadedZone_ == ns::TimeZone::defaultZone()) ||
        !kl_date::isSameDayWithDate(loadedAt_, ns::Date::now()))
        return false;
    // The table's own count is checked as well, so the cells are reused only if the table has
    // taken in the current list.
    if (rows.size() != messageDatas_.size() || tableView_->numberOfRows() != long(rows.size()))
        return false;
    for (size_t row = 0; row < rows.size(); ++row)
        if (!rows[row]->showsSameAs(*messageDatas_[row]))
            return false;
    return true;
}

void KLRequestNotificationViewController::showEmpty(bool empty)
{
    emptyTextField_->setHidden(!empty);
    scrollView_->setHidden(empty);
}

void KLRequestNotificationViewController::clearUnreadMessage()
{
    // documentBoundsDidChange may call this many times while the user scrolls; the flag limits the
    // work to once for each refresh.
    if (didClearUnread_)
        return;
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The messenger is told only if something is unread, but the counts shown in the interface are
    // reset either way.
    if (contacts && messenger && contacts->getUnreadSubscribeCount() != 0) {
        messenger->setAllRequestAsRead();
        messenger->syncAllSubScribeReqAsReaded();
    }
    KLNewCommonAPI::updateUnreadCountWithUserInfo(ns::Dict());
    KLNewCommonAPI::resetUnreadCountBySessionId(kSessionId);
    didClearUnread_ = true;
}

void KLRequestNotificationViewController::updateSubscribeRequestWithJid(const std::string& jid)
{
    if (!isViewLoaded() || !view()->window())
        return;
    if (KLContactsModule* contacts = KLContactsModule::shareInstance())
        contacts->getLastSubscribeByJid(jid);
    // Read before the refresh for the same reason as in viewWillAppear.
    const bool autoScroll = shouldAutoScroll();
    refreshAllRequestNotify();
    if (!autoScroll)
        return;
    // In a window that is not the main one the list still follows the end, but the requests stay
    // unread until windowDidBecomeMain or a later scroll clears them.
    if (isMainWindow())
        clearUnreadMessage();
    scrollToEnd();
}

void KLRequestNotificationViewController::updateStarButton()
{
    if (!starButton_)
        return;
    // Image names are put together from the state: a starred session uses
    // NewUI_Chats_Session_Star_Normal, _Hover and _Highlight. The tooltip names the opposite
    // action, the one a click would perform.
    const bool starred = KLNewCommonAPI::isSessionStarred(kSessionId);
    const std::string prefix = std::string("NewUI_Chats_Session_") + (starred ? "Star" : "Unstar");
    starButton_->setImage(ns::Image::named(prefix + "_Normal"));
    starButton_->setHoverImage(ns::Image::named(prefix + "_Hover"));
    starButton_->setPressImage(ns::Image::named(prefix + "_Highlight"));
    starButton_->setToolTip(KXBundleHelper::localizedString(starred ? "LN_UnStarChannelBtn_ToolTip_NewIM"
                                                                    : "LN_StarChannelBtn_ToolTip_NewIM"));
}

void KLRequestNotificationViewController::starButtonClick()
{
    // Toggles from the stored state rather than from what the button shows, then reads it back, so
    // the button follows the result.
    KLNewCommonAPI::starSession(kSessionId, !KLNewCommonAPI::isSessionStarred(kSessionId));
    updateStarButton();
}

// --- Actions ----------------------------------------------------------------------------------------

void KLRequestNotificationViewController::buttonsClick(long index, KLRequestItemInfo* item)
{
    if (!item || item->requestId.empty())
        return;
    // On an accepted request every button opens the chat, whatever its index.
    if (item->requestStatus == KLSubscribeRequestAdapter::kAccepted) {
        KLPTUIApi::startChatByUserId(item->requestId);
        return;
    }
    // Sent requests and those already answered have nothing to acknowledge.
    if (!item->isPendingReceived())
        return;
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    // Button 0 passes true and the others false. If the acknowledgement fails, nothing is marked
    // as read.
    if (!contacts || !contacts->ackBuddySubscribeWithJID(item->requestId, index == 0))
        return;
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter()) {
        messenger->setAllRequestAsRead();
        messenger->syncAllSubScribeReqAsReaded();
    }
}

void KLRequestNotificationViewController::removeItem(KLRequestItemInfo* item)
{
    if (!item || item->requestId.empty())
        return;
    // The item may be owned only by the list, and a refresh replaces that list, so a reference is
    // held until this method ends.
    const ns::Ref<KLRequestItemInfo> keep = ns::protect(item);
    // A stale index (the messenger's list moved meanwhile) must not delete
    // someone else's request: only the list is rebuilt then.
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The range is checked before the request is fetched, and the JID found there is then compared
    // with the row's, so both a shortened and a shifted list are noticed.
    const bool inRange = messenger && item->index >= 0 && item->index < int64_t(messenger->getSubscribeRequestCount());
    const ns::Ref<KLSubscribeRequestAdapter> current = inRange ? messenger->getSubscribeRequestAt(item->index) : nullptr;
    if (!current || current->requestID != item->requestId) {
        refreshAllRequestNotify();
        return;
    }
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    // A deletion moves the later requests down by one, so request 2 becomes 1 once request 1 is
    // gone; the rebuild gives the rows their new indexes.
    if (contacts && contacts->deleteSubscribeWithIndex(item->index))
        refreshAllRequestNotify();
}

// --- Buddy data -------------------------------------------------------------------------------------

void KLRequestNotificationViewController::updateBuddyInfoWithJids(const std::vector<std::string>& jids)
{
    ns::Window* host = isViewLoaded() ? view()->window() : nullptr;
    if (!host || !host->isVisible() || jids.empty() || messageDatas_.empty())
        return;
    // A JID named twice redraws its rows once.
    const std::unordered_set<std::string> wanted(jids.begin(), jids.end());
    // Only the rows of the named people are redrawn, found through the map without a walk over the
    // list.
    for (const std::string& jid : wanted) {
        if (jid.empty())
            continue;
        for (long row : rowsOfJid(jid))
            updateItemViewByRow(row);
    }
}

const std::vector<long>& KLRequestNotificationViewController::rowsOfJid(const std::string& jid) const
{
    // Shared empty result, so that a reference can be returned for an unknown JID. A reference to
    // a real entry points into rowsByJid_ and must not be kept across a refresh.
    static const std::vector<long> kNone;
    const auto found = rowsByJid_.find(jid);
    return found == rowsByJid_.end() ? kNone : found->second;
}

void KLRequestNotificationViewController::updateItemViewByRow(long row)
{
    if (KLRequstItemView* cell = itemViewAtRow(row))
        cell->updateUI();
}

KLRequstItemView* KLRequestNotificationViewController::itemViewAtRow(long row) const
{
    // Callers may pass -1 for no row. A day header also gives null, because its cell is of another
    // type and the cast fails.
    if (!tableView_ || row < 0 || row >= tableView_->numberOfRows())
        return nullptr;
    return dynamic_cast<KLRequstItemView*>(tableView_->viewAtColumn(0, row, false));
}

void KLRequestNotificationViewController::updateVisibleBuddyInfo()
{
    if (!tableView_ || !scrollView_)
        return;
    const ns::Range rows = tableView_->rowsInRect(scrollView_->documentVisibleRect());
    std::vector<std::string> jids;
    // The end is also bound by the list, in case the table reports more rows than it holds: a
    // range of 5 rows from row 2 over 5 entries reads rows 2, 3 and 4.
    for (size_t row = rows.location; row < rows.location + rows.length && row < messageDatas_.size(); ++row) {
        const KLRequestItemInfo& item = *messageDatas_[row];
        if (!item.isDateRow() && !item.requestId.empty())
            jids.push_back(item.requestId);
    }
    if (jids.empty())
        return;
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->refreshBuddyVCards(jids);
}

void KLRequestNotificationViewController::documentBoundsDidChange(KLTrackingScrollView*)
{
    // Each change of the bounds cancels the waiting refresh and starts the delay again, so a
    // continuous scroll asks for the visible buddies once, after it has come to rest.
    ns::cancelPerforms(this, kl_request_pane::kVisibleRefresh);
    const ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kl_request_pane::kVisibleRefresh, kVisibleRefreshDelay, [weak] {
        if (auto self = std::static_pointer_cast<KLRequestNotificationViewController>(weak.lock()))
            self->updateVisibleBuddyInfo();
    });
    // Scrolling back to the end in the main window counts as having seen the requests.
    if (isMainWindow() && shouldAutoScroll())
        clearUnreadMessage();
}

void KLRequestNotificationViewController::updateWhenMouseMove(ns::Event* event)
{
    if (!event || !tableView_)
        return;
    // The event's point is in window coordinates and is converted for the row lookup; the cell
    // gets the unconverted point.
    const long row = tableView_->rowAtPoint(tableView_->convertPointFromView(event->locationInWindow(), nullptr));
    if (KLRequstItemView* cell = itemViewAtRow(row))
        cell->onMouseEntered(event->locationInWindow());
}

// --- Table ------------------------------------------------------------------------------------------

double KLRequestNotificationViewController::heightOfRow(ns::TableView*, long row)
{
    // A row outside the list still gets a usable height rather than reading past the end.
    if (row < 0 || size_t(row) >= messageDatas_.size())
        return KLRequstItemView::kShortRowHeight;
    const KLRequestItemInfo& item = *messageDatas_[size_t(row)];
    return item.isDateRow() ? KLRequstDateView::kHeight : KLRequstItemView::rowHeight(item.requestType, item.requestStatus);
}

ns::Ref<ns::View> KLRequestNotificationViewController::viewForTableColumn(ns::TableView* table, ns::TableColumn*,
                                                                         long row)
{
    if (row < 0 || size_t(row) >= messageDatas_.size())
        return nullptr;
    const ns::Ref<KLRequestItemInfo>& item = messageDatas_[size_t(row)];
    if (item->isDateRow()) {
        auto cell = std::dynamic_pointer_cast<KLRequstDateView>(
            table->makeViewWithIdentifier(KLRequstDateView::kIdentifier, this));
        if (!cell)
            cell = ns::make<KLRequstDateView>(ns::Rect(0, 0, 520, KLRequstDateView::kHeight));
        cell->setItem(item);
        cell->updateUI();
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<KLRequstItemView>(
        table->makeViewWithIdentifier(KLRequstItemView::kIdentifier, this));
    // The handlers are set only on a new cell, as a reused one still has them. They are given the
    // item clicked, not a row number, so they stay right when the cell moves to another row.
    if (!cell) {
        cell = ns::make<KLRequstItemView>(ns::Rect(0, 0, 520, 100));
        const ns::Weak<ns::Object> weak = weak_from_this();
        const auto lock = [weak] { return std::static_pointer_cast<KLRequestNotificationViewController>(weak.lock()); };
        cell->setClickAction([lock](long index, KLRequestItemInfo* clicked) {
            if (auto self = lock())
                self->buttonsClick(index, clicked);
        });
        cell->setRemoveAction([lock](KLRequestItemInfo* removed) {
            if (auto self = lock())
                self->removeItem(removed);
        });
    }
    cell->setItem(item);
    cell->updateUI();
    // A reused cell may still carry the highlight of its former row, so it is set for both
    // outcomes.
    cell->setHighlighted(row == tableView_->selectedRow());
    return cell;
}

ns::Ref<ns::TableRowView> KLRequestNotificationViewController::rowViewForRow(ns::TableView* table, long)
{
    auto rowView = std::dynamic_pointer_cast<KLBaseTableRowView>(table->makeViewWithIdentifier("RowViewIdentifier", this));
    if (!rowView) {
        rowView = ns::make<KLBaseTableRowView>();
        // The identifier is what lets makeViewWithIdentifier find this row view again for reuse.
        rowView->setIdentifier("RowViewIdentifier");
    }
    return rowView;
}

bool KLRequestNotificationViewController::shouldSelectRow(ns::TableView*, long row)
{
    // Day headers cannot be selected.
    return row >= 0 && size_t(row) < messageDatas_.size() && !messageDatas_[size_t(row)]->isDateRow();
}

void KLRequestNotificationViewController::updateRow(long row, bool selected)
{
    if (KLRequstItemView* cell = itemViewAtRow(row))
        cell->setHighlighted(selected);
}

void KLRequestNotificationViewController::tableViewSelectionDidChange(const ns::Notification&)
{
    // Takes the focus back from a view inside a cell, so that key presses go to the table with the
    // new selection.
    if (ns::Window* host = view()->window()) {
        auto* responder = dynamic_cast<ns::View*>(host->firstResponder());
        if (responder && responder != tableView_.get() && responder->isDescendantOf(tableView_.get()))
            host->makeFirstResponder(tableView_.get());
    }
    // The old row is cleared before the new one is marked; if both are the same row it ends up
    // highlighted.
    updateRow(lastSelectedRow_, false);
    lastSelectedRow_ = tableView_->selectedRow();
    updateRow(lastSelectedRow_, true);
}
