/*
 * Searches contacts and channels in two stages and lists both in one table. showSearchByKey shows
 * the local matches at once and, for longer keys, asks the directory after a delay;
 * appendContactsRemoteSearchData then merges in the answers that are not yet listed.
 * searchContacts_ holds the results and contactsDataSource_ is the copy the rows are read from, so
 * a change to the first shows only after reloadFromContacts. The blocks given to the table, the
 * menu, the timers and other modules hold the pane weakly and do nothing once it is gone.
 */
#include "search/KLPTSearchContactsViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLBaseTableRowView.h"
#include "search/KLPTSearchContactItemView.h"
#include "search/KLSearchChannelItemView.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"
#include "search/KLSearchResultsText.h"

#include "KCommonUI/KLMultiLineTextField.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/IndexSet.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/String.h"
#include "ns/TableColumn.h"
#include "ns/Window.h"

namespace {

// These names tell the pane's two delayed calls apart, so restarting one does not cancel the
// other.
constexpr const char* kContactsRemoteName = "searchRemote";
constexpr const char* kContactsRefreshName = "updateVisibleBuddyInfo";
constexpr double kContactsPaneWidth = 600;
constexpr double kContactsPaneHeight = 500;
constexpr double kContactsMinColumnWidth = 600;

std::string contactsPaneLocal(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Null for an item that holds something else. This helper and contactsChannelOf together serve as
// the test for which kind of row an item needs.
KLBuddyAdapter* contactsBuddyOf(const KLSearchResultItem* item)
{
    return item ? item->resultData().objectAs<KLBuddyAdapter>().get() : nullptr;
}

KLSessionGroupAdapter* contactsChannelOf(const KLSearchResultItem* item)
{
    return item ? item->resultData().objectAs<KLSessionGroupAdapter>().get() : nullptr;
}

} // namespace

KLPTSearchContactsViewCtrl::KLPTSearchContactsViewCtrl() = default;

KLPTSearchContactsViewCtrl::~KLPTSearchContactsViewCtrl()
{
    // cleanUp may have run already, so its steps have to bear a repeat: listening_ and the null
    // checks skip what was released the first time.
    cleanUp();
}

// --- View ---------------------------------------------------------------------------------------------

ns::TableView* KLPTSearchContactsViewCtrl::tableView()
{
    // Calling tableView() creates the table when there is none. Code that must not bring one to
    // life, such as the clean-up and the mouse handlers, tests the field tableView_ instead.
    if (!tableView_) {
        tableView_ = ns::make<ns::TableView>(ns::Rect(0, 0, kContactsPaneWidth, kContactsPaneHeight));
        tableView_->setIdentifier("searchContactsTable");
    }
    return tableView_.get();
}

KLMultiLineTextField* KLPTSearchContactsViewCtrl::infoLabel()
{
    if (!infoLabel_)
        infoLabel_ = KLMultiLineTextField::create(ns::Rect(0, 0, 500, 40));
    return infoLabel_.get();
}

ns::ProgressIndicator* KLPTSearchContactsViewCtrl::indicator()
{
    if (!indicator_) {
        indicator_ = ns::make<ns::ProgressIndicator>(ns::Rect(0, 0, 32, 32));
        indicator_->setStyle(ns::ProgressIndicatorStyle::Spinning);
        indicator_->setDisplayedWhenStopped(false);
        indicator_->setHidden(true);
    }
    return indicator_.get();
}

KLSessionMenuImpl* KLPTSearchContactsViewCtrl::sessionMenuImpl()
{
    if (!sessionMenuImpl_) {
        sessionMenuImpl_ = ns::make<KLSessionMenuImpl>();
        // The pane owns the menu object, so a strong reference inside its block would form a cycle
        // and neither would be released.
        const ns::Weak<ns::Object> weak = weak_from_this();
        sessionMenuImpl_->setMenuWillShowOrClose([weak](bool open) {
            if (auto self = std::dynamic_pointer_cast<KLPTSearchContactsViewCtrl>(weak.lock()))
                self->sessionMenuWillShow(open);
        });
    }
    return sessionMenuImpl_.get();
}

ns::Ref<ns::View> KLPTSearchContactsViewCtrl::makeView()
{
    using namespace ns::AutoresizingMask;
    auto root = ns::make<KLBaseView>(ns::Rect(0, 0, kContactsPaneWidth, kContactsPaneHeight));
    root->setIdentifier("KLPTSearchContactsViewCtrl");
    return root;
}

void KLPTSearchContactsViewCtrl::viewDidLoad()
{
    using namespace ns::AutoresizingMask;
    // The cast relies on makeView returning a KLBaseView; a change to the root's type there has to
    // be matched here.
    auto* root = static_cast<KLBaseView*>(view());
    root->setBackgroundColor(ns::Color::white());
    root->setAutoresizingMask(WidthSizable | HeightSizable);

    ns::TableView* table = tableView();
    scrollView_ = ns::make<KLIMTrackingScrollView>(root->bounds());
    scrollView_->setIdentifier("searchContactsScroll");
    scrollView_->setType(kTrackingType);
    scrollView_->setDelegate(this);
    scrollView_->setAutoresizingMask(WidthSizable | HeightSizable);
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setAutohidesScrollers(true);
    scrollView_->setScrollerStyle(ns::ScrollerStyle::Overlay);
    scrollView_->setDrawsBackground(false);
    scrollView_->setVerticalScrollElasticity(ns::ScrollView::Elasticity::Automatic);
    root->addSubview(scrollView_);

    table->setIntercellSpacing(ns::Size(0, 0));
    table->setFloatsGroupRows(true);
    table->setBackgroundColor(ns::Color::white());
    // The table draws no highlight of its own. The selected look comes from the cell views, which
    // get their colours in configureContactView and configureChannelView.
    table->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    auto column = ns::make<ns::TableColumn>(kColumnIdentifier);
    column->setMinWidth(kContactsMinColumnWidth);
    column->setWidth(kContactsMinColumnWidth);
    table->addTableColumn(column);
    table->setDelegate(this);
    table->setDataSource(this);
    const ns::Weak<ns::Object> weak = weak_from_this();
    table->setAction([weak](ns::Object* sender) {
        if (auto self = std::dynamic_pointer_cast<KLPTSearchContactsViewCtrl>(weak.lock()))
            self->tableCellClick(sender);
    });
    table->setDoubleAction([weak](ns::Object* sender) {
        if (auto self = std::dynamic_pointer_cast<KLPTSearchContactsViewCtrl>(weak.lock()))
            self->tableCellDoubleClick(sender);
    });
    // The table is fully set up by now, with its column, delegate and data source, before the
    // scroll view takes it as its document.
    scrollView_->setDocumentView(tableView_);

    KLMultiLineTextField* info = infoLabel();
    const ns::Rect b = root->bounds();
    // Centred in the root: at 600 by 500 the line starts at x 50, y 230. The flexible margins on
    // all four sides keep it centred when the pane is resized.
    info->setFrame(ns::Rect((b.size.width - 500) / 2, (b.size.height - 40) / 2, 500, 40));
    info->setAutoresizingMask(MinXMargin | MaxXMargin | MinYMargin | MaxYMargin);
    info->setIdentifier("searchContactsInfo");
    info->setFont(ns::Font::systemFont(13));
    info->setTextColor(ns::Color::fromHex(0x232333));
    info->setDrawsBackground(true);
    info->setBackgroundColor(ns::Color::white());
    info->setHidden(true);
    // Added after the scroll view so that the line lies above the table; the spinner follows and
    // lies above both.
    root->addSubview(infoLabel_);
    ns::ProgressIndicator* spinner = indicator();
    spinner->setFrame(ns::Rect((b.size.width - 32) / 2, (b.size.height - 32) / 2, 32, 32));
    spinner->setAutoresizingMask(MinXMargin | MaxXMargin | MinYMargin | MaxYMargin);
    root->addSubview(indicator_);
    registerListen();
}

// --- Searching -------------------------------------------------------------------------------------

void KLPTSearchContactsViewCtrl::showSearchByKey(const std::string& key)
{
    // The result count block called further down belongs to the window and might release the pane,
    // so it is kept alive until this method ends.
    auto protect = ns::protect(this);
    // Loads the view on first use. This has to come before setSearchKey, because loadView empties
    // the key and would wipe out the one being searched.
    view();
    // Started before the local search because showSearchData decides whether the spinner stops or
    // goes on turning.
    starProgressIndicatortAnimation();
    setSearchKey(key);
    searchLocalByKey(key);
    // Each change restarts the wait: only the latest key reaches the directory.
    ns::cancelPerforms(this, kContactsRemoteName);
    // "ab" is searched only locally, while "abc" also goes to the directory. The earlier wait is
    // cancelled before this test, so shortening "abc" to "ab" in time also drops the remote
    // search.
    if (ns::str::utf16Length(key) > 2) {
        const ns::Weak<ns::Object> weak = weak_from_this();
        ns::perform(this, kContactsRemoteName, kRemoteSearchDelay, [weak] {
            if (auto self = std::dynamic_pointer_cast<KLPTSearchContactsViewCtrl>(weak.lock()))
                self->searchRemote();
        });
    }
}

void KLPTSearchContactsViewCtrl::searchLocalByKey(const std::string& key)
{
    KLSearchModule* search = KLSearchModule::shareInstance();
    if (!search) {
        // Without a search module the pane still goes through the normal path with no results, so
        // the count and the information line stay in step.
        showSearchData(std::nullopt);
        return;
    }
    // An empty key lists the recent chats instead of matching anything.
    if (key.empty())
        showSearchData(search->recentChatSessionItems());
    else
        showSearchData(search->searchLocalBuddiesAndChannelsByKey(key));
}

void KLPTSearchContactsViewCtrl::showSearchData(const std::optional<Items>& items)
{
    auto protect = ns::protect(this);
    // No list and an empty list are treated alike from here on.
    searchContacts_ = items.value_or(Items{});
    reloadFromContacts();
    updateVisibleBuddyInfo();
    updateUIAfterFinished();
    // Local matches stop the spinner even if a directory search is still to come; its hits are
    // added later without a sign of waiting.
    if (!contactsDataSource_.empty()) {
        stopProgressIndicatorAnimation();
        return;
    }
    // With no rows, length 0 shows the typing hint and lengths 1 and 2 report nothing found at
    // once, since no directory search follows for them. The limit must match the one in
    // showSearchByKey, or a key could spin forever or be reported too early.
    const size_t length = ns::str::utf16Length(searchKey());
    if (length == 0) {
        stopProgressIndicatorAnimation();
        updateInfoLabelWithStr(contactsPaneLocal(kTypingToSearchKey), false);
    } else if (length <= 2) {
        showNothingFound(searchKey());
    }
    // A longer key waits for the directory with the spinner turning.
}

void KLPTSearchContactsViewCtrl::showNothingFound(const std::string& key)
{
    // The key is passed as an argument and not as part of the format, so a "%" typed by the user
    // is shown as it is.
    updateInfoLabelWithStr(ns::str::formatv("%@ %@", contactsPaneLocal(kNoContactsFoundKey), key), true);
    stopProgressIndicatorAnimation();
}

void KLPTSearchContactsViewCtrl::reloadFromContacts()
{
    // The rows are replaced before the reload, because the table asks numberOfRowsInTableView and
    // viewForTableColumn for the new contents.
    contactsDataSource_ = searchContacts_;
    tableView()->reloadData();
}

void KLPTSearchContactsViewCtrl::searchRemote()
{
    KLSearchModule* search = KLSearchModule::shareInstance();
    if (!search)
        return;
    // The previous request is cancelled under the key it was sent with, which is why that key is
    // remembered. cleanData and cleanUp use it in the same way.
    search->cancelSearchRemoteBuddyByKey(lastSearchRemoteKey_);
    lastSearchRemoteKey_ = searchKey();
    const ns::Weak<ns::Object> weak = weak_from_this();
    search->searchRemoteBuddy(searchKey(), [weak](const std::string& key, const std::optional<Items>& items,
                                                  const ns::Error* error) {
        auto self = std::dynamic_pointer_cast<KLPTSearchContactsViewCtrl>(weak.lock());
        if (!self)
            return;
        auto protect = ns::protect(self.get());
        if (error) {
            // The key is dropped so that no later answer shows under it.
            self->setSearchKey("");
            self->updateInfoLabelWithStr(error->message, false);
            self->stopProgressIndicatorAnimation();
            return;
        }
        // Drops late answers: if "anna" has been typed by the time the answer for "ann" arrives,
        // it is ignored. The test for empty is needed as well, because the current key may itself
        // be empty after an error or a clean-up.
        if (key.empty() || key != self->searchKey())
            return;
        // Nothing found is reported only when the local search also left the table empty;
        // otherwise the local rows simply stay.
        if ((!items || items->empty()) && self->contactsDataSource_.empty())
            self->showNothingFound(key);
        self->appendContactsRemoteSearchData(items, key);
    });
}

void KLPTSearchContactsViewCtrl::appendContactsRemoteSearchData(const std::optional<Items>& items,
                                                                const std::string& key)
{
    Items fresh;
    if (items) {
        for (const ns::Ref<KLSearchResultItem>& item : *items) {
            if (!item)
                continue;
            // Compared with both the listed items and those already accepted from this answer:
            // with A and B listed, an answer of B, C, C adds a single C.
            bool listed = false;
            for (const ns::Ref<KLSearchResultItem>& current : searchContacts_)
                listed = listed || (current && current->isEqual(item.get()));
            // Unlike the listed items, these need no null check, since null items were skipped
            // above and never reach fresh.
            for (const ns::Ref<KLSearchResultItem>& other : fresh)
                listed = listed || other->isEqual(item.get());
            if (!listed)
                fresh.push_back(item);
        }
    }
    // When the answer brings nothing new the table is not reloaded, but the count is still
    // reported below.
    if (!fresh.empty()) {
        Items merged = searchContacts_;
        merged.insert(merged.end(), fresh.begin(), fresh.end());
        // The whole list is sorted again, so directory hits take their place among the local ones
        // instead of standing at the end. If the sort returns nothing, the plain joined order is
        // used and no row is lost.
        searchContacts_ = KLSearchModule::sortSessionByKeyAndMsgTimeWithItems(merged, key).value_or(merged);
        reloadFromContacts();
        updateVisibleBuddyInfo();
        stopProgressIndicatorAnimation();
    }
    updateUIAfterFinished();
}

// --- Information line and spinner --------------------------------------------------------------------

void KLPTSearchContactsViewCtrl::updateInfoLabelWithStr(const std::string& text, bool isNoFound)
{
    KLMultiLineTextField* info = infoLabel();
    if (text.empty()) {
        info->setHidden(true);
        return;
    }
    // The line is drawn over the table on a white ground, so it must not appear while there are
    // rows. Callers therefore update contactsDataSource_ before they set a text.
    if (!contactsDataSource_.empty())
        return;
    // The key goes along only with the nothing-found text; the typing hint and error messages are
    // passed with an empty one.
    info->setAttributedStringValue(searchResultsInfoText(text, isNoFound ? searchKey() : std::string()));
    info->setHidden(false);
}

void KLPTSearchContactsViewCtrl::starProgressIndicatortAnimation()
{
    infoLabel()->setHidden(true);
    ns::ProgressIndicator* spinner = indicator();
    spinner->setHidden(false);
    spinner->startAnimation(nullptr);
}

void KLPTSearchContactsViewCtrl::stopProgressIndicatorAnimation()
{
    ns::ProgressIndicator* spinner = indicator();
    spinner->stopAnimation(nullptr);
    spinner->setHidden(true);
}

void KLPTSearchContactsViewCtrl::updateUIAfterFinished()
{
    // Contacts and channels are counted together, as the number of rows.
    if (updatResultCount)
        updatResultCount(int64_t(contactsDataSource_.size()));
}

// --- Buddies -----------------------------------------------------------------------------------------

void KLPTSearchContactsViewCtrl::updateVisibleBuddyInfo()
{
    if (!tableView_)
        return;
    const ns::Range rows = tableView_->rowsInRect(tableView_->visibleRect());
    std::vector<std::string> jids;
    // The range comes from the table and the second test from the list, so a table that reports
    // rows 0 to 9 while only 4 results exist stops after row 3.
    for (size_t row = rows.location; row < rows.location + rows.length && row < contactsDataSource_.size(); ++row) {
        KLBuddyAdapter* buddy = contactsBuddyOf(contactsDataSource_[row].get());
        // Channel rows give no buddy here and are left out, as are contacts without a jid.
        if (buddy && !buddy->m_jID.empty())
            jids.push_back(buddy->m_jID);
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (jids.empty() || !messenger)
        return;
    messenger->refreshBuddyVCards(jids, false);
    messenger->subscribeContactsPresence_v2(jids, 1);
}

void KLPTSearchContactsViewCtrl::updateBuddyInfoWithJids(const std::vector<std::string>& jids)
{
    ns::Window* window = tableView_ ? tableView_->window() : nullptr;
    // Nothing is redrawn in a hidden window, and rows made later read the buddy record in updateUI
    // anyway.
    if (!window || !window->isVisible())
        return;
    for (const std::string& jid : jids) {
        for (size_t row = 0; row < contactsDataSource_.size(); ++row) {
            KLBuddyAdapter* buddy = contactsBuddyOf(contactsDataSource_[row].get());
            if (!buddy || buddy->m_jID != jid)
                continue;
            // The last argument asks only for a view that already exists, so a row scrolled out of
            // sight gives null and is passed over.
            if (auto* cell = dynamic_cast<KLPTSearchContactItemView*>(tableView_->viewAtColumn(0, long(row), false)))
                cell->updateUI();
            // Only the first row with this jid is refreshed, after which the search moves on to
            // the next jid.
            break;
        }
    }
}

void KLPTSearchContactsViewCtrl::registerListen()
{
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users)
        return;
    const ns::Weak<ns::Object> weak = weak_from_this();
    users->addListenBuddiesUpdateByTarget(this, [weak](const std::vector<std::string>& jids) {
        if (auto self = std::dynamic_pointer_cast<KLPTSearchContactsViewCtrl>(weak.lock()))
            self->updateBuddyInfoWithJids(jids);
    });
    // Set only after a successful registration, so unregisterListen does nothing when there was no
    // user module to listen to.
    listening_ = true;
}

void KLPTSearchContactsViewCtrl::unregisterListen()
{
    if (!listening_)
        return;
    listening_ = false;
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->removeAllListenByTarget(this);
}

void KLPTSearchContactsViewCtrl::documentBoundsDidChange(KLTrackingScrollView*)
{
    // Each scroll step restarts the wait, so buddies are refreshed once the scrolling has rested
    // for kRefreshDelay and not for every row that passes by.
    ns::cancelPerforms(this, kContactsRefreshName);
    const ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kContactsRefreshName, kRefreshDelay, [weak] {
        if (auto self = std::dynamic_pointer_cast<KLPTSearchContactsViewCtrl>(weak.lock()))
            self->updateVisibleBuddyInfo();
    });
}

// --- Rows -------------------------------------------------------------------------------------------

long KLPTSearchContactsViewCtrl::numberOfRowsInTableView(ns::TableView*)
{
    return long(contactsDataSource_.size());
}

void KLPTSearchContactsViewCtrl::configureContactView(KLChatContactsCellView* view)
{
    view->setIdentifier(kContactCellIdentifier);
    view->setSelectedBackgroundColor(ns::Color::fromHex(kSelectedColor));
    view->setHoverSelectedBackgroundColor(ns::Color::fromHex(kSelectedColor));
    view->setSelectedEdgeInset(ns::EdgeInsets{0, 32, 0, 40});
    view->setSelectedRadius(12);
    view->setNeedShowToolButtons(true);
    view->setNeedShowSign(true);
    const ns::Weak<ns::Object> weak = weak_from_this();
    // The blocks live in rows held by the pane's table, so they share this weak look-up instead of
    // a strong reference that would keep the pane alive.
    const auto pane = [weak] { return std::dynamic_pointer_cast<KLPTSearchContactsViewCtrl>(weak.lock()); };
    view->chatToBuddy = [pane](KLBuddyAdapter* buddy) {
        auto self = pane();
        if (!self || !buddy)
            return;
        // Copied before dismiss, because closing the window can empty the result lists and release
        // the buddy the pointer refers to.
        const std::string jid = buddy->m_jID;
        self->dismiss();
        KLPTUIApi::startChatByUserId(jid);
    };
    view->callToBuddy = [pane](KLBuddyAdapter* buddy) {
        auto self = pane();
        if (!self || !buddy)
            return;
        // The call needs the whole buddy record and not just its jid, so the record itself is kept
        // alive across dismiss.
        auto keep = ns::protect(buddy);
        self->dismiss();
        KLPTUIApi::startSipCallByBuddy(buddy);
    };
    view->meetToBuddy = [pane](KLBuddyAdapter* buddy) {
        auto self = pane();
        if (!self || !buddy)
            return;
        const std::string jid = buddy->m_jID;
        self->dismiss();
        KLStartMeetingHelper::startMeetingWithFriendJid(jid);
    };
    view->moreButtonAction = [pane](KLChatContactsCellView* cell, ns::Button* button) {
        if (auto self = pane())
            self->moreButtonClickContactCellView(button, cell);
    };
}

void KLPTSearchContactsViewCtrl::configureChannelView(KLSearchChannelItemView* view)
{
    view->setIdentifier(kChannelCellIdentifier);
    view->setSelectedBackgroundColor(ns::Color::fromHex(kSelectedColor));
    view->setHoverSelectedBackgroundColor(ns::Color::fromHex(kSelectedColor));
    view->setSelectedEdgeInset(ns::EdgeInsets{0, 32, 0, 40});
    view->setSelectedRadius(12);
    view->needShowToolButtons = true;
    view->needShowPrivateIcon = false;
    view->needShowMembersCount = false;
    const ns::Weak<ns::Object> weak = weak_from_this();
    const auto pane = [weak] { return std::dynamic_pointer_cast<KLPTSearchContactsViewCtrl>(weak.lock()); };
    view->chatToChannel = [pane](KLSessionGroupAdapter* channel) {
        auto self = pane();
        if (!self || !channel)
            return;
        // The id is copied before dismiss for the same reason as the jid in the contact row.
        const std::string id = channel->m_gID;
        self->dismiss();
        KLPTUIApi::startChatByChannelId(id);
    };
    view->meetToChannel = [pane](KLSessionGroupAdapter* channel) {
        auto self = pane();
        if (!self || !channel)
            return;
        const std::string id = channel->m_gID;
        self->dismiss();
        KLStartMeetingHelper::startMeetingWithChannelId(id, nullptr);
    };
    view->moreButtonAction = [pane](KLSearchChannelItemView* cell, ns::Button* button) {
        if (auto self = pane())
            self->moreButtonClickChannelCellView(button, cell);
    };
}

ns::Ref<ns::View> KLPTSearchContactsViewCtrl::viewForTableColumn(ns::TableView* table, ns::TableColumn*, long row)
{
    // The table may ask for a row the list no longer has; an empty view is returned instead of
    // reading past the end.
    if (!table || row < 0 || size_t(row) >= contactsDataSource_.size())
        return {};
    const ns::Ref<KLSearchResultItem>& item = contactsDataSource_[size_t(row)];
    const ns::Rect frame(0, 0, table->bounds().size.width, kRowHeight);
    if (contactsBuddyOf(item.get())) {
        auto view = std::dynamic_pointer_cast<KLPTSearchContactItemView>(
            table->makeViewWithIdentifier(kContactCellIdentifier, this));
        // Colours and blocks are set once, when a view is made. A view from the reuse pool still
        // has them and only gets a new item.
        if (!view) {
            view = ns::make<KLPTSearchContactItemView>(frame);
            configureContactView(view.get());
        }
        // The item has to be set before updateUI, which reads the buddy and the search key from
        // it.
        view->setObjectValue(ns::Value(std::static_pointer_cast<ns::Object>(item)));
        view->updateUI();
        return view;
    }
    if (contactsChannelOf(item.get())) {
        auto view = std::dynamic_pointer_cast<KLSearchChannelItemView>(
            table->makeViewWithIdentifier(kChannelCellIdentifier, this));
        if (!view) {
            view = KLSearchChannelItemView::create(frame);
            configureChannelView(view.get());
        }
        view->setObjectValue(ns::Value(std::static_pointer_cast<ns::Object>(item)));
        view->updateUI();
        return view;
    }
    return {};
}

ns::Ref<ns::TableRowView> KLPTSearchContactsViewCtrl::rowViewForRow(ns::TableView*, long)
{
    auto rowView = ns::make<KLBaseTableRowView>();
    rowView->setIdentifier(kRowViewIdentifier);
    rowView->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    return rowView;
}

bool KLPTSearchContactsViewCtrl::shouldSelectRow(ns::TableView* table, long)
{
    ns::Window* window = table ? table->window() : nullptr;
    if (auto* focus = window ? dynamic_cast<ns::View*>(window->firstResponder()) : nullptr) {
        // If the focus is inside a row it moves to the table itself. A focus outside the table,
        // such as in the search field, is left alone so that typing can go on.
        if (focus == table || focus->isDescendantOf(table))
            window->makeFirstResponder(table);
    }
    return true;
}

// --- Clicks, keys and the pointer --------------------------------------------------------------------------

void KLPTSearchContactsViewCtrl::tableCellClick(ns::Object*)
{
    // A click below the last row gives -1, which openRow turns away.
    openRow(tableView_ ? tableView_->clickedRow() : -1);
}

void KLPTSearchContactsViewCtrl::tableCellDoubleClick(ns::Object*)
{
    openRow(tableView_ ? tableView_->clickedRow() : -1);
}

void KLPTSearchContactsViewCtrl::openRow(long row)
{
    if (row < 0 || size_t(row) >= contactsDataSource_.size())
        return;
    auto protect = ns::protect(this);
    // Held by a reference of its own, since dismiss can clear contactsDataSource_ and the item is
    // still needed to open the chat.
    const ns::Ref<KLSearchResultItem> item = contactsDataSource_[size_t(row)];
    dismiss();
    if (KLBuddyAdapter* buddy = contactsBuddyOf(item.get())) {
        // Where chatting is not possible, because chat is disabled or the contact is a room
        // device, the contact's details open instead.
        if (KLNewCommonAPI::chatDisable() || buddy->isRoomDevice)
            KLPTUIApi::openContactDetailByUserId(buddy->m_jID);
        else
            KLPTUIApi::startChatByUserId(buddy->m_jID);
        return;
    }
    if (KLSessionGroupAdapter* channel = contactsChannelOf(item.get()))
        KLPTUIApi::startChatByChannelId(channel->m_gID);
}

void KLPTSearchContactsViewCtrl::moreButtonClickContactCellView(ns::Button* button, KLChatContactsCellView* view)
{
    // The buddy is read from the clicked view and not from a row number, so it fits what the user
    // sees even if rows have shifted.
    const auto* item = view ? dynamic_cast<const KLSearchResultItem*>(view->objectValue().objectPointer()) : nullptr;
    KLBuddyAdapter* buddy = contactsBuddyOf(item);
    if (!button || !buddy)
        return;
    sessionMenuImpl()->showSession(buddy->m_jID, button, ns::Point{0, button->frame().size.height});
}

void KLPTSearchContactsViewCtrl::moreButtonClickChannelCellView(ns::Button* button, KLSearchChannelItemView* view)
{
    KLSessionGroupAdapter* channel = view ? view->channel() : nullptr;
    if (!button || !channel)
        return;
    sessionMenuImpl()->showSession(channel->m_gID, button, ns::Point{0, button->frame().size.height});
}

void KLPTSearchContactsViewCtrl::sessionMenuWillShow(bool show)
{
    // Passes on both the opening and the closing of the menu, so the scroll view's stop is lifted
    // again when the menu goes away.
    if (scrollView_)
        scrollView_->setStopForMenuPopup(show);
}

void KLPTSearchContactsViewCtrl::updateWhenMouseMove(ns::Event*)
{
    if (!tableView_ || !scrollView_)
        return;
    // The pointer is given in the scroll view's coordinates, and converting it takes the scrolled
    // distance into account: 30 points from the top with 120 scrolled away is 150 in the table.
    const ns::Point inTable = tableView_->convertPointFromView(scrollView_->mouseLocationInView(), scrollView_.get());
    const long row = tableView_->rowAtPoint(inTable);
    // Hovering is shown through the selection, which is touched only when the pointer reaches
    // another row. Over empty space the row is -1, so the old row is deselected and none takes its
    // place.
    if (row != tableView_->selectedRow()) {
        tableView_->deselectAll();
        if (row >= 0)
            tableView_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
    }
    if (row >= 0) {
        // Only contact rows pass this cast; channel rows show the hover through the selection
        // alone.
        if (auto* cell = dynamic_cast<KLPTSearchContactItemView*>(tableView_->viewAtColumn(0, row, false)))
            cell->onMouseEntered();
    }
}

void KLPTSearchContactsViewCtrl::updateWhenMouseExited(ns::Event*)
{
    if (tableView_)
        tableView_->deselectAll();
}

void KLPTSearchContactsViewCtrl::moveUp(ns::Object*)
{
    // The field may still be null before the view is loaded; selectAdjacentRow then counts no rows
    // and returns.
    selectAdjacentRow(tableView_.get(), false);
}

void KLPTSearchContactsViewCtrl::moveDown(ns::Object*)
{
    selectAdjacentRow(tableView_.get(), true);
}

// --- Clean-up -----------------------------------------------------------------------------------------

void KLPTSearchContactsViewCtrl::cleanData()
{
    // Without a name this cancels both delayed calls, so no directory search or buddy refresh
    // starts on the emptied lists.
    ns::cancelPerforms(this);
    if (KLSearchModule* search = KLSearchModule::shareInstance())
        search->cancelSearchRemoteBuddyByKey(lastSearchRemoteKey_);
    // Both lists are emptied before the reload, so the table finds no rows and lets go of the old
    // ones.
    searchContacts_.clear();
    contactsDataSource_.clear();
    if (tableView_)
        tableView_->reloadData();
}

void KLPTSearchContactsViewCtrl::cleanUp()
{
    // Releasing the blocks and the view further down could drop the last reference to the pane
    // while this method is still running.
    auto protect = ns::protect(this);
    unregisterListen();
    ns::cancelPerforms(this);
    if (KLSearchModule* search = KLSearchModule::shareInstance())
        search->cancelSearchRemoteBuddyByKey(lastSearchRemoteKey_);
    if (sessionMenuImpl_) {
        // The block is taken off before the menu closes, so closing it does not call back into
        // sessionMenuWillShow during the clean-up.
        sessionMenuImpl_->setMenuWillShowOrClose(nullptr);
        sessionMenuImpl_->closeMenu();
        sessionMenuImpl_->cleanUp();
        sessionMenuImpl_.reset();
    }
    if (tableView_) {
        // Detached before the base's cleanUp, which calls cleanData and so reloads the table; by
        // then it must no longer ask this pane for rows.
        tableView_->setDelegate(nullptr);
        tableView_->setDataSource(nullptr);
        tableView_->setAction(nullptr);
        tableView_->setDoubleAction(nullptr);
    }
    if (scrollView_)
        scrollView_->cleanUp();
    // Comes last because it clears the search state and the view, which the steps above may still
    // need. It also runs cleanData, which empties the lists.
    KLPTSearchBaseViewCtrl::cleanUp();
}
