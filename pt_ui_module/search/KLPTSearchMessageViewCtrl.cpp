/*
 * Runs a pane of message search results: it sends a key to the local search and, when needed, to
 * the server, and lists the hits as table rows that can unfold to show the messages around them.
 * searchMessages_ holds the hits plus at most one loading or tip row, while dataSourceCount_ says
 * how many entries the table shows. Answers arrive through callbacks that hold the controller
 * weakly and are matched against the current key or a row's request id, so late ones are dropped.
 * The filter returned with one server page is the starting point for the next.
 */
#include "search/KLPTSearchMessageViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMessageItemInfo.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLBaseTableRowView.h"
#include "main_window/widgets/KLTableViewUtilCellView.h"
#include "main_window/widgets/KLTableViewUtilInfo.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLPTSearchCallBackModule.h"
#include "search/KLPTSearchMessageItemView.h"
#include "search/KLPTSearchMessageTextView.h"
#include "search/KLPTSearchTableView.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"
#include "search/KLSearchResultsText.h"

#include "KCommonUI/KLMultiLineTextField.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/Format.h"
#include "ns/IndexSet.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/String.h"
#include "ns/TableColumn.h"
#include "ns/TextContainer.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr const char* kMessageColumnIdentifier = "KLMessageColumnIdentifier";
constexpr double kMessagePaneWidth = 600;
constexpr double kMessagePaneHeight = 500;

KLSearchModule* messagePaneSearch()
{
    return KLSearchModule::shareInstance();
}

std::string messagePaneLocal(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

KLPTSearchMessageViewCtrl::KLPTSearchMessageViewCtrl() = default;

KLPTSearchMessageViewCtrl::~KLPTSearchMessageViewCtrl()
{
    cleanUp();
}

// --- View ---------------------------------------------------------------------------------------------

ns::Ref<ns::View> KLPTSearchMessageViewCtrl::makeView()
{
    using namespace ns::AutoresizingMask;
    auto root = ns::make<KLBaseView>(ns::Rect(0, 0, kMessagePaneWidth, kMessagePaneHeight));
    root->setIdentifier("KLPTSearchMessageViewCtrl");
    root->setBackgroundColor(ns::Color::white());
    root->setAutoresizingMask(WidthSizable | HeightSizable);

    messagesTableView_ = ns::make<KLPTSearchTableView>(ns::Rect(0, 0, kMessagePaneWidth, kMessagePaneHeight));
    messagesTableView_->setIdentifier("searchMessagesTable");
    auto column = ns::make<ns::TableColumn>(kMessageColumnIdentifier);
    column->setWidth(kMessagePaneWidth);
    messagesTableView_->addTableColumn(column);
    scrollView_ = ns::make<KLIMTrackingScrollView>(root->bounds());
    scrollView_->setIdentifier("searchMessagesScroll");
    scrollView_->setAutoresizingMask(WidthSizable | HeightSizable);
    scrollView_->setDocumentView(messagesTableView_);
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setAutohidesScrollers(true);
    scrollView_->setDrawsBackground(false);
    root->addSubview(scrollView_);

    // The spinner starts at x (600 - 32) / 2 = 284 and y (500 - 32) / 2 = 234, and its flexible
    // margins keep it centred when the pane is resized. It and the label are added after the
    // scroll view so that they lie above it.
    indicator_ = ns::make<ns::ProgressIndicator>(
        ns::Rect((kMessagePaneWidth - 32) / 2, (kMessagePaneHeight - 32) / 2, 32, 32));
    indicator_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    indicator_->setDisplayedWhenStopped(false);
    indicator_->setHidden(true);
    indicator_->setAutoresizingMask(MinXMargin | MaxXMargin | MinYMargin | MaxYMargin);
    root->addSubview(indicator_);

    infoLabel_ = KLMultiLineTextField::create(
        ns::Rect((kMessagePaneWidth - 500) / 2, (kMessagePaneHeight - 40) / 2, 500, 40));
    infoLabel_->setIdentifier("searchMessagesInfo");
    infoLabel_->setAutoresizingMask(MinXMargin | MaxXMargin | MinYMargin | MaxYMargin);
    root->addSubview(infoLabel_);
    return root;
}

void KLPTSearchMessageViewCtrl::viewDidLoad()
{
    scrollView_->setDelegate(this);
    scrollView_->setType(kTrackingType);
    messagesTableView_->setBackgroundColor(ns::Color::white());
    messagesTableView_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    messagesTableView_->setIntercellSpacing(ns::Size(0, 0));
    messagesTableView_->setDataSource(this);
    messagesTableView_->setDelegate(this);
    scrollView_->setScrollerStyle(ns::ScrollerStyle::Overlay);
    infoLabel_->setBordered(false);
    infoLabel_->setDrawsBackground(true);
    infoLabel_->setBackgroundColor(ns::Color::white());
    infoLabel_->setHidden(true);
    searchMessages_.clear();
    // Builds the measuring view ahead of the first search; cleanUp drops it, and a later call
    // makes it anew.
    tmpTextView();
}

KLPTSearchMessageTextView* KLPTSearchMessageViewCtrl::tmpTextView()
{
    // One off-screen text view serves all height measurements, so each use must fill it afresh
    // before reading usedHeight. The padding of 8 applies at both ends of a line and leaves
    // kMeasureWidth - 16 for text; changing it changes where lines break and with that the row
    // heights.
    if (!tmpTextView_) {
        tmpTextView_ = ns::make<KLPTSearchMessageTextView>(ns::Rect(0, 0, kMeasureWidth, 32));
        tmpTextView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
        tmpTextView_->setTextContainerInset(ns::Size(0, 0));
        if (ns::TextContainer* container = tmpTextView_->textContainer())
            container->setLineFragmentPadding(8);
    }
    return tmpTextView_.get();
}

bool KLPTSearchMessageViewCtrl::isViewVisible() const
{
    return scrollView_ && scrollView_->window() && scrollView_->window()->isVisible() && !scrollView_->isHiddenOrHasHiddenAncestor();
}

// --- Starting a search ------------------------------------------------------------------------------------

void KLPTSearchMessageViewCtrl::startSearchWithKey(const std::string& key, const std::string& sendId,
                                                   const std::string& sessionId)
{
    auto protect = ns::protect(this);
    view();
    if (KLSearchModule* search = messagePaneSearch()) {
        search->cancelSearchByRequestId(lastSearchRequestId_);
        search->cancelSearchByRequestId(lastLocalSearchRequestId_);
    }
    // A flag left set from the last key would keep scrollViewDidScroll from asking for more rows.
    isLoadingByWeb_ = false;
    nomoreByWeb_ = false;
    removeTableViewUtilCell();
    currentSearchResultCount_ = 0;
    if (updatResultCount)
        updatResultCount(0);
    // An empty key ends here with the prompt to type; no request is sent, and the stored sender
    // and session stay those of the last search.
    if (key.empty()) {
        cleanData();
        setSearchKey("");
        stopProgressIndicatorAnimation();
        updateInfoLabelWithStr(messagePaneLocal(kTypingToSearchKey), false);
        return;
    }
    updateInfoLabelWithStr("", false);
    starProgressIndicatortAnimation();
    cleanData();
    // The key must be stored before a search starts: each answer is compared with searchKey() and
    // dropped if it differs.
    setSearchKey(key);
    searchSendId_ = sendId;
    searchSessionId_ = sessionId;
    // A new filter makes sure that nothing is carried over from the pages of the last key. Its
    // scope is 1 when no session is given and 0 when the search is confined to one.
    searchFilter_ = KLSearchFilter::searchFilter();
    searchFilter_->setScope(sessionId.empty() ? 1 : 0);
    startLocalSearchWithKey(key, sendId, sessionId);
}

void KLPTSearchMessageViewCtrl::startLocalSearchWithKey(const std::string& key, const std::string& sendId,
                                                        const std::string& sessionId)
{
    KLSearchModule* search = messagePaneSearch();
    if (!search)
        return;
    // The answer may come after this object is gone, so the callback keeps a weak reference and
    // returns when it no longer leads to an object. An answer for an earlier key is dropped as
    // well.
    const ns::Weak<ns::Object> weak = weak_from_this();
    const auto request = search->searchLocalMessagesByKey(
        key, sendId, sessionId,
        [weak, sendId, sessionId](const std::string& answerKey, const std::optional<Items>& items,
                                  const ns::Ref<KLSearchFilter>&, const ns::Error*) {
            auto self = std::dynamic_pointer_cast<KLPTSearchMessageViewCtrl>(weak.lock());
            if (!self || answerKey.empty() || answerKey != self->searchKey())
                return;
            // A failed local search counts as one that found nothing.
            const size_t count = items ? items->size() : 0;
            if (count > 0) {
                self->showMessageData(items, false);
                self->updateUIAfterFinished();
            }
            // The server is asked at once only for a key of two or more UTF-16 units with at most
            // kServerAtOnceMaxLocalHits local hits; with more hits it waits until scrolling has
            // used up the local rows. With no local hits the spinner is left turning, and handling
            // the server's answer stops it.
            if (ns::str::utf16Length(answerKey) > 1 && count <= kServerAtOnceMaxLocalHits) {
                if (count > 0)
                    self->addTableViewLoading();
                self->startWebSearchWithKey(answerKey, sendId, sessionId, self->searchFilter_.get());
                return;
            }
            // Zero hits get this far only with a key of one unit, such as "a": no server search
            // follows, so this is the final answer.
            if (count == 0) {
                self->updateUIAfterFinished();
                self->showNothingFound();
            }
        });
    lastLocalSearchRequestId_ = request.value_or("");
}

void KLPTSearchMessageViewCtrl::startWebSearchWithKey(const std::string& key, const std::string& sendId,
                                                      const std::string& sessionId, const KLSearchFilter* filter)
{
    KLSearchModule* search = messagePaneSearch();
    if (!search)
        return;
    const ns::Weak<ns::Object> weak = weak_from_this();
    const auto request = search->searchMessagesByKey(
        key, sendId, sessionId, filter,
        [weak](const std::string& answerKey, const std::optional<Items>& items,
               const ns::Ref<KLSearchFilter>& answerFilter, const ns::Error* error) {
            auto self = std::dynamic_pointer_cast<KLPTSearchMessageViewCtrl>(weak.lock());
            if (!self || answerKey != self->searchKey())
                return;
            self->didSearchMessages(items, answerFilter, error);
        });
    lastSearchRequestId_ = request.value_or("");
}

void KLPTSearchMessageViewCtrl::showNothingFound()
{
    updateInfoLabelWithStr(ns::str::formatv("%@ %@", messagePaneLocal(kNoMessagesFoundKey), searchKey()), true);
}

// --- Server pages ---------------------------------------------------------------------------------------

void KLPTSearchMessageViewCtrl::didSearchMessages(const std::optional<Items>& items,
                                                  const ns::Ref<KLSearchFilter>& filter, const ns::Error* error)
{
    auto protect = ns::protect(this);
    // The next request continues where this answer ended (a time-out brings none).
    searchFilter_ = filter;
    // Hits already listed stay, and the error becomes a tip row below them; setting nomore then
    // keeps further scrolling from repeating the request. With an empty list the error goes into
    // the label, which takes the place of the scroll view.
    if (error) {
        updateUIAfterFinished();
        if (!searchMessages_.empty()) {
            tableViewLoadFinishedAndNomore(true);
            addTableViewUtilTip(error->message);
        } else {
            updateInfoLabelWithStr(error->message, false);
        }
        return;
    }
    const bool hasMore = filter && filter->has_more;
    if (items && !items->empty()) {
        // The count before and after the page tells whether it brought a hit that was not listed
        // yet. showMessageData takes out the loading row before it counts, so that row does not
        // disturb the comparison: 40 before and 40 after is a page of repeats.
        const int64_t before = currentSearchResultCount_;
        showMessageData(items, true);
        if (before > 0 && currentSearchResultCount_ == before)
            ++existMessagesDataCount_;
        else
            existMessagesDataCount_ = 0;
        // Asking stops when the rows reach beyond the visible part or the server has no more;
        // scrolling takes over from there. Otherwise the next page is fetched straight away, since
        // a list that does not fill the pane cannot be scrolled to its end.
        if (!lastMessageRowVisible() || !hasMore) {
            tableViewLoadFinishedAndNomore(!hasMore);
            updateUIAfterFinished();
            return;
        }
        updateUIAfterFinished();
        // The first page of repeats makes the counter 1 and the next page is still fetched; a
        // second in a row makes it 2 and ends the chain. A page with a new hit sets it back to 0.
        if (existMessagesDataCount_ < 2) {
            loadMoreMessages();
            return;
        }
        // Two pages in a row brought nothing new: stop asking by itself and
        // leave no row turning; the next scroll to the end asks again.
        tableViewLoadFinishedAndNomore(false);
        return;
    }
    existMessagesDataCount_ = 0;
    // A page may be empty although more follow; the filter stored above moves the search on.
    if (hasMore) {
        loadMoreMessages();
        return;
    }
    tableViewLoadFinishedAndNomore(true);
    // The loading row is gone by now, so an empty list means that neither search found anything.
    if (!searchMessages_.empty())
        return;
    updateUIAfterFinished();
    showNothingFound();
}

void KLPTSearchMessageViewCtrl::loadMoreMessages()
{
    // The loading row goes only below existing entries; with an empty list there is nothing for it
    // to follow.
    if (!searchMessages_.empty())
        tableViewShowLoading();
    startWebSearchWithKey(searchKey(), searchSendId_, searchSessionId_, searchFilter_.get());
}

bool KLPTSearchMessageViewCtrl::hasMoreLocalMessage() const
{
    return searchMessages_.size() > dataSourceCount_;
}

void KLPTSearchMessageViewCtrl::loadMoreLocalMessage()
{
    // Reveals at most kMoreLocalRows further rows, fewer if fewer are left. The min keeps the
    // unsigned subtraction from wrapping round should the shown count ever exceed the list.
    const size_t remaining = searchMessages_.size() - std::min(dataSourceCount_, searchMessages_.size());
    showRows(dataSourceCount_ + (remaining <= kMoreLocalRows ? remaining : kMoreLocalRows));
}

void KLPTSearchMessageViewCtrl::showMessageData(const std::optional<Items>& items, bool isWebSearch)
{
    if (!items || items->empty())
        return;
    scrollView_->setHidden(false);
    // The loading row has to leave before new hits are appended, or it would end up in the middle
    // of the list.
    if (isWebSearch)
        removeTableViewUtilCell();
    for (const ns::Ref<KLSearchResultItem>& result : *items) {
        auto message = result ? result->resultData().objectAs<KLChatSearchMessageInfo>() : nullptr;
        if (!message)
            continue;
        // The server can return hits that the local search or an earlier page already listed; they
        // are skipped by id. A hit without an id cannot be compared and is added regardless. Local
        // hits are taken as they come, since cleanData has emptied the list before that search
        // starts.
        if (isWebSearch && !message->msgID.empty() && listedMessageIds_.count(message->msgID))
            continue;
        appendItem(ns::make<KLChatMessageItemInfo>(message));
    }
    currentSearchResultCount_ = int64_t(searchMessages_.size());
    // A server page shows everything listed. A local answer longer than kFirstLocalRows shows only
    // that many rows, and scrolling reveals the rest.
    if (isWebSearch || searchMessages_.size() <= kFirstLocalRows)
        showRows(searchMessages_.size());
    else
        showRows(kFirstLocalRows);
}

void KLPTSearchMessageViewCtrl::appendItem(ns::Ref<KLChatMessageItemInfo> item)
{
    if (!item->messageInfo->msgID.empty())
        listedMessageIds_.insert(item->messageInfo->msgID);
    searchMessages_.push_back(std::move(item));
}

// --- Rows ---------------------------------------------------------------------------------------------

void KLPTSearchMessageViewCtrl::showRows(size_t count)
{
    const size_t shown = std::min(count, searchMessages_.size());
    ns::TableView* table = messagesTableView_.get();
    // Inserting works only while the table's own row count matches dataSourceCount_; if it does
    // not, or if the list is not growing, everything is reloaded. With 20 rows shown and 50
    // wanted, rows 20 to 49 go in.
    if (table && shown > dataSourceCount_ && table->numberOfRows() == long(dataSourceCount_)) {
        // Rows revealed below the shown ones go in as they are: only theirs
        // are measured, however many hits are listed.
        const size_t from = dataSourceCount_;
        // The new count must be in place first, because the table expects its data source to agree
        // with the inserted rows.
        dataSourceCount_ = shown;
        table->insertRowsAtIndexes(ns::IndexSet(ns::Range{from, shown - from}), ns::TableViewAnimation::EffectNone);
        return;
    }
    dataSourceCount_ = shown;
    reloadMessageTableData();
}

void KLPTSearchMessageViewCtrl::reloadMessageTableData()
{
    if (messagesTableView_)
        messagesTableView_->reloadData();
}

long KLPTSearchMessageViewCtrl::utilRowIndex() const
{
    for (size_t i = searchMessages_.size(); i > 0; --i) {
        if (dynamic_cast<KLTableViewUtilInfo*>(searchMessages_[i - 1].get()))
            return long(i - 1);
    }
    return -1;
}

void KLPTSearchMessageViewCtrl::tableViewShowLoading()
{
    // The flag keeps scrollViewDidScroll from sending a second request while this one runs;
    // tableViewLoadFinishedAndNomore clears it.
    isLoadingByWeb_ = true;
    addTableViewLoading();
}

void KLPTSearchMessageViewCtrl::tableViewLoadFinishedAndNomore(bool nomore)
{
    isLoadingByWeb_ = false;
    nomoreByWeb_ = nomore;
    removeTableViewUtilCell();
}

void KLPTSearchMessageViewCtrl::addTableViewLoading()
{
    // Taking out the old row first keeps the list to one such row, which removeTableViewUtilCell
    // counts on, as it removes just one. The new row is last, so showing it also reveals any local
    // hits still held back.
    removeTableViewUtilCell();
    const std::string title = messagePaneLocal(kSearchAllMessageKey);
    auto loading = KLTableViewUtilInfo::utilWithAnimation();
    loading->setTitle(title);
    searchMessages_.push_back(loading);
    showRows(searchMessages_.size());
    KLSpeecher::speakString(title);
}

void KLPTSearchMessageViewCtrl::addTableViewUtilTip(const std::string& text)
{
    removeTableViewUtilCell();
    if (!text.empty())
        searchMessages_.push_back(KLTableViewUtilInfo::utilWithTitle(text));
    showRows(searchMessages_.size());
}

void KLPTSearchMessageViewCtrl::removeTableViewUtilCell()
{
    const long row = utilRowIndex();
    if (row < 0)
        return;
    searchMessages_.erase(searchMessages_.begin() + row);
    // A row that is not shown yet has no counterpart in the table, so the shown count stays as it
    // is.
    if (size_t(row) >= dataSourceCount_) {
        reloadMessageTableData();
        return;
    }
    // Lowered before the table is told, so that both agree afterwards: with 21 rows shown and the
    // loading row at index 20, the count becomes 20 and row 20 is removed.
    --dataSourceCount_;
    if (messagesTableView_ && row < messagesTableView_->numberOfRows())
        messagesTableView_->removeRowsAtIndexes(ns::IndexSet(size_t(row)), ns::TableViewAnimation::SlideDown);
    else
        reloadMessageTableData();
}

bool KLPTSearchMessageViewCtrl::lastMessageRowVisible() const
{
    if (!messagesTableView_)
        return false;
    const ns::Range visible = messagesTableView_->rowsInRect(messagesTableView_->visibleRect());
    if (dataSourceCount_ == 0)
        return visible.location == 0;
    const size_t last = dataSourceCount_ - 1;
    return last >= visible.location && last <= visible.location + visible.length;
}

KLChatMessageItemInfo* KLPTSearchMessageViewCtrl::messageItemAt(size_t row) const
{
    // Null for an index past the end and for a loading or tip row, so loops over the list can skip
    // both with one test.
    return row < searchMessages_.size() ? dynamic_cast<KLChatMessageItemInfo*>(searchMessages_[row].get()) : nullptr;
}

float KLPTSearchMessageViewCtrl::getHeightForMessageItem(const KLChatMessageItemInfo* item)
{
    if (!item || !KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        return 0;
    // The row's own state stays: a copy is laid out folded.
    ns::Ref<KLChatMessageItemInfo> copy = item->copy();
    copy->isShowContext = false;
    KLPTSearchMessageTextView* text = tmpTextView();
    KLPTSearchMessageItemView::fillTextView(text, copy.get());
    return float(text->usedHeight());
}

long KLPTSearchMessageViewCtrl::numberOfRowsInTableView(ns::TableView*)
{
    // The shown rows, not searchMessages_.size(): hits held back must not reach the table.
    return long(dataSourceCount_);
}

ns::Ref<ns::View> KLPTSearchMessageViewCtrl::viewForTableColumn(ns::TableView* table, ns::TableColumn*, long row)
{
    if (!table || row < 0 || size_t(row) >= dataSourceCount_)
        return {};
    ns::Object* entry = searchMessages_[size_t(row)].get();
    if (auto* item = dynamic_cast<KLChatMessageItemInfo*>(entry)) {
        // A recycled view may still carry another row's content, so the item and controller are
        // set and the view is updated each time.
        auto view = std::dynamic_pointer_cast<KLPTSearchMessageItemView>(
            table->makeViewWithIdentifier(KLPTSearchMessageItemView::kIdentifier, this));
        if (!view)
            view = KLPTSearchMessageItemView::create(ns::Rect(0, 0, table->bounds().size.width, kMinRowHeight));
        view->setItemInfo(std::static_pointer_cast<KLChatMessageItemInfo>(item->shared_from_this()));
        view->setController(this);
        view->updateUIFromMessageItem();
        return view;
    }
    if (auto* util = dynamic_cast<KLTableViewUtilInfo*>(entry)) {
        auto view = std::dynamic_pointer_cast<KLTableViewUtilCellView>(
            table->makeViewWithIdentifier(kUtilCellIdentifier, this));
        if (!view) {
            view = KLTableViewUtilCellView::create(ns::Rect(0, 0, table->bounds().size.width, kLoadingRowHeight));
            view->setIdentifier(kUtilCellIdentifier);
        }
        view->setObjectValue(ns::Value(std::static_pointer_cast<ns::Object>(util->shared_from_this())));
        view->updateUI();
        return view;
    }
    return {};
}

ns::Ref<ns::TableRowView> KLPTSearchMessageViewCtrl::rowViewForRow(ns::TableView*, long)
{
    auto rowView = ns::make<KLBaseTableRowView>();
    rowView->setIdentifier(kMessageRowViewIdentifier);
    rowView->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    return rowView;
}

double KLPTSearchMessageViewCtrl::heightOfRow(ns::TableView*, long row)
{
    if (row < 0 || size_t(row) >= dataSourceCount_)
        return 0;
    ns::Object* entry = searchMessages_[size_t(row)].get();
    if (auto* item = dynamic_cast<KLChatMessageItemInfo*>(entry)) {
        // An unfolded row uses the height measured in messageContextCallback. A folded one is
        // measured on first need and keeps the result, so folding back costs no new layout. A
        // measured height at or below kMinRowHeight gives the minimum without padding.
        if (item->isShowContext)
            return double(item->showContextHeight) + kContextPadding;
        if (item->height <= 0)
            item->height = getHeightForMessageItem(item);
        return item->height > kMinRowHeight ? double(item->height) + kRowPadding : kMinRowHeight;
    }
    if (auto* util = dynamic_cast<KLTableViewUtilInfo*>(entry))
        return util->showAnimation() ? kLoadingRowHeight : kTipRowHeight;
    return 0;
}

bool KLPTSearchMessageViewCtrl::shouldSelectRow(ns::TableView* table, long)
{
    ns::Window* window = table ? table->window() : nullptr;
    // Takes the keyboard focus back from a view inside a row, so that key events go to the table
    // again; focus elsewhere in the window is left alone.
    if (auto* focus = window ? dynamic_cast<ns::View*>(window->firstResponder()) : nullptr) {
        if (focus == table || focus->isDescendantOf(table))
            window->makeFirstResponder(table);
    }
    return true;
}

// --- Scrolling and selection ---------------------------------------------------------------------------

void KLPTSearchMessageViewCtrl::scrollViewDidScroll(KLIMTrackingScrollView* scrollView)
{
    if (!scrollView)
        return;
    // Rows coming and going resize the list; only a move of its visible part
    // is the person scrolling.
    const double y = scrollView->documentVisibleRect().origin.y;
    if (y == lastScrollY_)
        return;
    lastScrollY_ = y;
    if (isLoadingByWeb_ || nomoreByWeb_ || !scrollView || !scrollView->shouldAutoScroll())
        return;
    // Local hits that are held back come first and need no request. The server is asked only when
    // all of them are shown, and only for a key of two or more UTF-16 units.
    if (hasMoreLocalMessage()) {
        loadMoreLocalMessage();
        return;
    }
    if (ns::str::utf16Length(searchKey()) > 1)
        loadMoreMessages();
}

void KLPTSearchMessageViewCtrl::updateWhenMouseMove(ns::Event*)
{
    if (!messagesTableView_ || !scrollView_)
        return;
    const ns::Point inTable =
        messagesTableView_->convertPointFromView(scrollView_->mouseLocationInView(), scrollView_.get());
    const long row = messagesTableView_->rowAtPoint(inTable);
    if (row >= 0 && row != messagesTableView_->selectedRow())
        selectRowAlone(messagesTableView_.get(), row);
}

void KLPTSearchMessageViewCtrl::updateWhenMouseExited(ns::Event*)
{
    if (messagesTableView_)
        messagesTableView_->deselectAll();
}

void KLPTSearchMessageViewCtrl::moveUp(ns::Object*)
{
    selectAdjacentRow(messagesTableView_.get(), false);
}

void KLPTSearchMessageViewCtrl::moveDown(ns::Object*)
{
    selectAdjacentRow(messagesTableView_.get(), true);
}

// --- Context --------------------------------------------------------------------------------------------

std::string KLPTSearchMessageViewCtrl::contextSessionOf(const KLChatMessageItemInfo* item) const
{
    // The caller must have checked item and messageInfo, which are used here without a test.
    const KLChatSearchMessageInfo& hit = *item->messageInfo;
    // My own session's hits live in the chat with their sender.
    return KLNewCommonAPI::isMyJid(hit.sessionID) ? hit.senderID : hit.sessionID;
}

void KLPTSearchMessageViewCtrl::showContext(KLChatMessageItemInfo* item)
{
    queryMessageContext(item, false);
}

void KLPTSearchMessageViewCtrl::queryMessageContext(KLChatMessageItemInfo* item, bool localSearch)
{
    KLPTSearchCallBackModule* callbacks = KLPTSearchCallBackModule::shareInstance();
    if (!item || !item->messageInfo || !callbacks)
        return;
    const KLChatSearchMessageInfo& hit = *item->messageInfo;
    // Seconds become milliseconds: 1.5 is sent as 1500. A hit without a date is sent as 0.
    const int64_t timeStamp = hit.date ? int64_t(hit.date->timeIntervalSince1970() * 1000) : 0;
    const ns::Weak<ns::Object> weak = weak_from_this();
    auto block = [weak, localSearch](const std::string& requestId, const ns::Value& answer, const ns::Error* error) {
        auto self = std::dynamic_pointer_cast<KLPTSearchMessageViewCtrl>(weak.lock());
        if (!self)
            return;
        if (error && error->code == KLPTSearchCallBackModule::kContextTimeoutCode) {
            self->searchContextTimeout(requestId);
            return;
        }
        if (answer.isDict())
            self->messageContextCallback(answer.dictValue(), localSearch);
    };
    std::string requestId;
    const std::string session = contextSessionOf(item);
    const bool accepted =
        localSearch ? callbacks->addCallBackLocalMessageContextSessionID(session, &requestId, timeStamp, kContextCount,
                                                                         kContextTimeout, block)
                    : callbacks->addCallBackMessageContextSessionID(session, &requestId, timeStamp, kContextCount,
                                                                    kContextTimeout, block);
    if (accepted) {
        item->isWaiting = true;
        redrawRowOf(item, false);
    }
    // The row remembers only its latest request. When the local query follows the server one, the
    // new id replaces the old, and a late server answer finds no row.
    item->requestID = requestId;
}

void KLPTSearchMessageViewCtrl::searchContextTimeout(const std::string& requestId)
{
    if (requestId.empty())
        return;
    for (size_t i = 0; i < searchMessages_.size(); ++i) {
        KLChatMessageItemInfo* item = messageItemAt(i);
        if (item && item->requestID == requestId) {
            item->isWaiting = false;
            redrawRowOf(item, true);
            return;
        }
    }
}

void KLPTSearchMessageViewCtrl::messageContextCallback(const ns::Dict& answer, bool isLocalSearch)
{
    auto protect = ns::protect(this);
    if (isHide() || searchMessages_.empty())
        return;
    stopProgressIndicatorAnimation();
    updateInfoLabelWithStr("", false);
    const auto text = [&answer](const char* key) {
        const auto it = answer.find(key);
        return it != answer.end() && it->second.isString() ? it->second.toString() : std::string();
    };
    const std::string requestId = text("requestID");
    if (requestId.empty())
        return;
    // The row is looked up by request id, as the list may have changed since the question was
    // asked.
    KLChatMessageItemInfo* item = nullptr;
    for (size_t i = 0; i < searchMessages_.size() && !item; ++i) {
        KLChatMessageItemInfo* candidate = messageItemAt(i);
        if (candidate && candidate->requestID == requestId)
            item = candidate;
    }
    if (!item)
        return;
    item->isWaiting = false;
    std::vector<std::string> ids;
    if (auto it = answer.find("array"); it != answer.end() && it->second.isArray()) {
        for (const ns::Value& id : it->second.arrayValue()) {
            if (id.isString() && !id.toString().empty())
                ids.push_back(id.toString());
        }
    }
    // A server answer without ids is followed by a local query for the same row. isLocalSearch is
    // true when that one is answered, so the fallback cannot repeat itself.
    if (!isLocalSearch && ids.empty()) {
        queryMessageContext(item, true);
        return;
    }
    std::string sessionId = text("sessionID");
    if (sessionId.empty())
        sessionId = contextSessionOf(item);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->getSessionByID(sessionId) : nullptr;
    // Ids turn into messages only through the session; without it the row just stops its animation
    // and stays as it was.
    if (!session) {
        redrawRowOf(item, true);
        return;
    }
    const std::string& hitId = item->messageInfo->msgID;
    std::vector<ns::Ref<KLMessageAdapter>> messages;
    bool containsHit = false;
    for (const std::string& id : ids) {
        // Ids that the session cannot resolve and system messages are left out.
        ns::Ref<KLMessageAdapter> message = session->getMessageByXMPPGuid(id);
        if (!message || message->isSystemMessage())
            continue;
        containsHit = containsHit || id == hitId;
        messages.push_back(std::move(message));
    }
    // Context from the server that lacks the hit itself also falls back to the local query. A
    // local answer is accepted without the hit, since there is nothing further to ask.
    if (!isLocalSearch && !containsHit) {
        queryMessageContext(item, true);
        return;
    }
    // Oldest first. The stable sort keeps the answer's order for equal times: 30, 10a, 10b becomes
    // 10a, 10b, 30.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const ns::Ref<KLMessageAdapter>& a, const ns::Ref<KLMessageAdapter>& b) {
                         return a->svrSideTime < b->svrSideTime;
                     });
    if (messages.empty()) {
        redrawRowOf(item, true);
        return;
    }
    // The messages and the flag must be set before measuring, because fillTextView is given the
    // item as it stands. The table is told last, since heightOfRow then reads showContextHeight.
    item->contextInfo = std::move(messages);
    item->isShowContext = true;
    KLPTSearchMessageTextView* measure = tmpTextView();
    KLPTSearchMessageItemView::fillTextView(measure, item);
    item->showContextHeight = float(measure->usedHeight());
    redrawRowOf(item, true);
    noteHeightOf(item);
}

void KLPTSearchMessageViewCtrl::hideContext(KLChatMessageItemInfo* item)
{
    if (!item)
        return;
    // item->height is left alone, so a folded height measured earlier serves heightOfRow again.
    item->isShowContext = false;
    item->contextInfo.clear();
    redrawRowOf(item, false);
    noteHeightOf(item);
}

void KLPTSearchMessageViewCtrl::redrawRowOf(KLChatMessageItemInfo* item, bool stopAnimation)
{
    if (!messagesTableView_)
        return;
    for (size_t row = 0; row < dataSourceCount_; ++row) {
        if (searchMessages_[row].get() != item)
            continue;
        // With false the table returns only a view that already exists. A row scrolled out of
        // sight may have none and needs no redraw: viewForTableColumn fills its view from the item
        // later.
        auto* view = dynamic_cast<KLPTSearchMessageItemView*>(messagesTableView_->viewAtColumn(0, long(row), false));
        if (view) {
            view->updateUIFromMessageItem();
            if (stopAnimation)
                view->stopAnimation();
        }
        return;
    }
}

void KLPTSearchMessageViewCtrl::noteHeightOf(KLChatMessageItemInfo* item)
{
    for (size_t row = 0; row < dataSourceCount_; ++row) {
        if (searchMessages_[row].get() == item) {
            messagesTableView_->noteHeightOfRowsWithIndexesChanged(ns::IndexSet(row));
            return;
        }
    }
}

// --- Jumps -------------------------------------------------------------------------------------------

void KLPTSearchMessageViewCtrl::jumpTo(KLChatMessageItemInfo* item)
{
    if (!item || !item->messageInfo)
        return;
    // The controller, the item, the session and the message id are all secured before dismiss(),
    // so the jump does not depend on what dismissing leaves behind.
    auto protect = ns::protect(this);
    auto keep = std::static_pointer_cast<KLChatMessageItemInfo>(item->shared_from_this());
    const std::string session = contextSessionOf(item);
    const std::string messageId = item->messageInfo->msgID;
    dismiss();
    KLPTUIApi::jumpToChatBySessionId(session, messageId, ns::Value(std::static_pointer_cast<ns::Object>(keep)));
}

void KLPTSearchMessageViewCtrl::jumpToSession(const std::string& sessionId)
{
    auto protect = ns::protect(this);
    // The argument may refer to a string owned by a row; the copy outlives the dismissal.
    const std::string session = sessionId;
    dismiss();
    KLPTUIApi::startChatByChannelId(session);
}

// --- Empty state ---------------------------------------------------------------------------------------

void KLPTSearchMessageViewCtrl::updateInfoLabelWithStr(const std::string& text, bool isNoFound)
{
    if (!infoLabel_)
        return;
    // Hiding the label does not bring the list back; showMessageData does that when there are
    // hits. A text, on the other hand, takes the list's place.
    if (text.empty()) {
        infoLabel_->setHidden(true);
        return;
    }
    infoLabel_->setAttributedStringValue(searchResultsInfoText(text, isNoFound ? searchKey() : std::string()));
    infoLabel_->setHidden(false);
    scrollView_->setHidden(true);
}

void KLPTSearchMessageViewCtrl::starProgressIndicatortAnimation()
{
    if (!indicator_ || !isViewVisible())
        return;
    scrollView_->setHidden(true);
    indicator_->setHidden(false);
    indicator_->startAnimation(nullptr);
}

void KLPTSearchMessageViewCtrl::stopProgressIndicatorAnimation()
{
    if (!indicator_)
        return;
    indicator_->stopAnimation(nullptr);
    indicator_->setHidden(true);
}

void KLPTSearchMessageViewCtrl::updateUIAfterFinished()
{
    if (updatResultCount)
        updatResultCount(currentSearchResultCount_);
    stopProgressIndicatorAnimation();
}

// --- Clean-up ---------------------------------------------------------------------------------------------

void KLPTSearchMessageViewCtrl::cleanData()
{
    // Pending calls, searches and context callbacks are withdrawn before the list is emptied, so
    // that their answers do not arrive for rows that are gone.
    ns::cancelPerforms(this);
    if (KLSearchModule* search = messagePaneSearch()) {
        search->cancelSearchByRequestId(lastSearchRequestId_);
        search->cancelSearchByRequestId(lastLocalSearchRequestId_);
    }
    if (KLPTSearchCallBackModule* callbacks = KLPTSearchCallBackModule::shareInstance()) {
        callbacks->removeModuleCallbackByKey(KLPTSearchCallBackModule::kMessageContextKey);
        callbacks->removeModuleCallbackByKey(KLPTSearchCallBackModule::kLocalMessageContextKey);
    }
    searchMessages_.clear();
    listedMessageIds_.clear();
    existMessagesDataCount_ = 0;
    showRows(0);
}

// Also runs from the destructor, perhaps without a view ever having been built, hence the tests
// for null. The base class comes last, once this class has let go of its own state.
void KLPTSearchMessageViewCtrl::cleanUp()
{
    auto protect = ns::protect(this);
    cleanData();
    if (scrollView_)
        scrollView_->cleanUp();
    if (messagesTableView_) {
        // The table must stop calling this object before the object goes away.
        messagesTableView_->setDelegate(nullptr);
        messagesTableView_->setDataSource(nullptr);
    }
    tmpTextView_.reset();
    searchSendId_.clear();
    searchSessionId_.clear();
    searchFilter_.reset();
    lastSearchRequestId_.clear();
    lastLocalSearchRequestId_.clear();
    KLPTSearchBaseViewCtrl::cleanUp();
}
