/*
 * Runs a picker of people and channels, turning a host's key into rows. showSearchByKey chooses
 * between a channel's members and a local search followed by a delayed directory search. The
 * answers meet in showResult, which filters them through checkVaildItem into searchResults_, and
 * rebuildRows derives arrayOfMemberInfo_ from those. The table callbacks index that array, so the
 * array and the table must change together. Clicks and Return reach the host through its blocks,
 * while hover and outside updates redraw single rows. After cleanUp, searches and late answers do
 * nothing.
 */
#include "channels/KLChannelSearchMembersViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSearchChannelCellView.h"
#include "channels/KLChannelSearchMemberInfo.h"
#include "channels/KLChannelSearchMembersCellView.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLBaseTableRowView.h"
#include "main_window/widgets/KLKeyDownTableView.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/IndexSet.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TableColumn.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

// Names of the delayed calls. Scheduling and cancelling must use the same name, and since the
// three differ, restarting one leaves the others pending.
constexpr const char* kMemberPickerRemoteName = "doSearchRemote";
constexpr const char* kMemberPickerRefreshName = "updateVisibleBuddyInfo";
constexpr const char* kMemberPickerSpeakName = "speakSearchResult";
constexpr double kMemberPickerWidth = 320;
constexpr double kMemberPickerHeight = 240;
constexpr uint32_t kMemberPickerHoverColor = 0xF3F5F9;

// Null for a channel, for other data and for null, so the result doubles as the test for a person
// row.
KLBuddyAdapter* memberPickerPerson(const ns::Object* data)
{
    return dynamic_cast<KLBuddyAdapter*>(const_cast<ns::Object*>(data));
}

ns::Object* memberPickerDataOf(const KLSearchResultItem* item)
{
    return item ? item->resultData().objectPointer() : nullptr;
}

} // namespace

KLChannelSearchMembersViewController::KLChannelSearchMembersViewController() = default;

KLChannelSearchMembersViewController::~KLChannelSearchMembersViewController()
{
    // The host may have cleaned up already; cleanedUp_ then makes this call return at once.
    cleanUp();
}

// --- View ---------------------------------------------------------------------------------------------

ns::Ref<ns::View> KLChannelSearchMembersViewController::loadView()
{
    auto root = ns::make<KLBaseView>(ns::Rect(0, 0, kMemberPickerWidth, kMemberPickerHeight));
    root->setIdentifier("memberPickerView");
    // Set before viewDidLoad runs, because that method takes its root from view().
    setView(root);
    viewDidLoad();
    return root;
}

void KLChannelSearchMembersViewController::viewDidLoad()
{
    using namespace ns::AutoresizingMask;
    auto* root = static_cast<KLBaseView*>(view());
    root->setWantsLayer(true);
    root->setBackgroundColor(ns::Color::white());

    // With the root at 320 by 240 the scroll view becomes 302 by 232. The max keeps a very small
    // root from giving a negative size.
    const ns::Rect bounds = root->bounds();
    // 8 from the leading and top edges, 10 from the trailing one, 0 from the bottom.
    scrollView_ = ns::make<KLIMTrackingScrollView>(
        ns::Rect(8, 0, std::max(0.0, bounds.size.width - 18), std::max(0.0, bounds.size.height - 8)));
    scrollView_->setIdentifier("memberPickerScroll");
    scrollView_->setAutoresizingMask(WidthSizable | HeightSizable);
    scrollView_->setType(kTrackingType);
    scrollView_->setDelegate(this);
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setAutohidesScrollers(true);
    scrollView_->setScrollerStyle(ns::ScrollerStyle::Overlay);
    scrollView_->setDrawsBackground(false);
    scrollView_->setVerticalScrollElasticity(ns::ScrollView::Elasticity::Automatic);
    root->addSubview(scrollView_);

    tableView_ = ns::make<KLKeyDownTableView>(ns::Rect(0, 0, kColumnWidth, scrollView_->frame().size.height));
    tableView_->setIdentifier("memberPickerTable");
    tableView_->setIntercellSpacing(ns::Size(0, 0));
    tableView_->setFloatsGroupRows(true);
    tableView_->setBackgroundColor(ns::Color::white());
    tableView_->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    auto column = ns::make<ns::TableColumn>(kColumnIdentifier);
    column->setWidth(kColumnWidth);
    tableView_->addTableColumn(column);
    tableView_->setDelegate(this);
    tableView_->setDataSource(this);
    // The controller owns the table and the table owns these handlers, so a strong reference here
    // would form a cycle and neither would be released. Each handler takes a strong reference just
    // for its own run.
    const ns::Weak<ns::Object> weak = weak_from_this();
    const auto picker = [weak] { return std::dynamic_pointer_cast<KLChannelSearchMembersViewController>(weak.lock()); };
    tableView_->setAction([picker](ns::Object* sender) {
        if (auto self = picker())
            self->tableCellClick(sender);
    });
    tableView_->setDoubleAction([picker](ns::Object* sender) {
        if (auto self = picker())
            self->tableCellDoubleClick(sender);
    });
    // Return chooses the selected row; other keys keep their table meaning.
    tableView_->setInterceptKeyDownBlock([picker](ns::Event& event) {
        auto self = picker();
        if (!self || event.keyCode() != kReturnKeyCode)
            return false;
        // The null sender marks a key press: tableCellClick then ignores the clicked row, which
        // belongs to the mouse, and uses the selection.
        self->tableCellClick(nullptr);
        return true;
    });
    scrollView_->setDocumentView(tableView_);
    // Done last, so an update that arrives from now on finds the table in place.
    registerListeners();
}

void KLChannelSearchMembersViewController::viewAppear(Completion completion)
{
    view();
    if (scrollView_)
        scrollView_->setFocusRingType(needShowFocusRing ? ns::FocusRingType::Exterior : ns::FocusRingType::None);
    KLBaseViewController::viewAppear(std::move(completion));
}

void KLChannelSearchMembersViewController::registerListeners()
{
    // The shared modules hold these callbacks, so they refer to the picker weakly and do not keep
    // it alive. The target passed along with them is what cleanUp uses to take them out again.
    const ns::Weak<ns::Object> weak = weak_from_this();
    const auto picker = [weak] { return std::dynamic_pointer_cast<KLChannelSearchMembersViewController>(weak.lock()); };
    if (KLUserModule* users = KLUserModule::shareInstance()) {
        users->addListenBuddiesUpdateByTarget(this, [picker](const std::vector<std::string>& jids) {
            if (auto self = picker())
                self->updateBuddiesWithJids(jids);
        });
        users->addListenAllBuddyListUpdateByTarget(this, [picker] {
            // The whole table is drawn anew here, but the row models stay: the list is not
            // searched or filtered again.
            if (auto self = picker(); self && self->tableView_)
                self->tableView_->reloadData();
        });
    }
    if (KLChannelModule* channels = KLChannelModule::shareInstance()) {
        channels->addListenChannelInfoUpdateByTarget(
            this, [picker](const std::string& channelId, const ns::Value&, const ns::Error*) {
                if (auto self = picker())
                    self->channelInfoUpdated(channelId);
            });
    }
    // Tells cleanUp that there is something to remove; a picker whose view was not loaded skips
    // that step.
    listening_ = true;
}

// Built on first use. cleanUp looks at the member directly and not through this method, so it does
// not create a menu just to close it.
KLSessionMenuImpl* KLChannelSearchMembersViewController::sessionMenuImpl()
{
    if (!sessionMenuImpl_) {
        sessionMenuImpl_ = ns::make<KLSessionMenuImpl>();
        const ns::Weak<ns::Object> weak = weak_from_this();
        sessionMenuImpl_->setMenuWillShowOrClose([weak](bool open) {
            if (auto self = std::dynamic_pointer_cast<KLChannelSearchMembersViewController>(weak.lock()))
                self->sessionMenuWillShow(open);
        });
    }
    return sessionMenuImpl_.get();
}

// --- Host calls ---------------------------------------------------------------------------------------

bool KLChannelSearchMembersViewController::isChannelMembersMode() const
{
    // Both are needed: with the flag set but no channel, the picker searches like an ordinary one.
    return groupAdapter_ && onlyShowChannelMembers;
}

void KLChannelSearchMembersViewController::setGroupAdapter(ns::Ref<KLSessionGroupAdapter> channel)
{
    // The key and the exclusions belong to the channel they were set for, so another channel
    // clears them. Passing the same channel keeps them and just reloads its members.
    if (channel != groupAdapter_) {
        currentSearchKey_.clear();
        removeAllFilter();
    }
    groupAdapter_ = std::move(channel);
    // Reads groupAdapter_, so it must follow the assignment. The rows on screen stay as they are
    // until the next search.
    reloadChannelBuddies();
}

void KLChannelSearchMembersViewController::reloadChannelBuddies()
{
    KLSearchModule* search = KLSearchModule::shareInstance();
    // With no search module, no channel or no answer the list becomes empty, so the members of an
    // earlier channel do not linger.
    channelBuddies_ = search && groupAdapter_ ? search->channelMembersByChannelId(groupAdapter_->m_gID).value_or(Items{})
                                              : Items{};
    refreshChannelBuddyKeys();
}

// Must follow each change of channelBuddies_. rebuildRows looks every row up in these keys, and a
// set avoids walking the member list for each one.
void KLChannelSearchMembersViewController::refreshChannelBuddyKeys()
{
    channelBuddyKeys_.clear();
    channelBuddyKeys_.reserve(channelBuddies_.size());
    for (const auto& item : channelBuddies_)
        channelBuddyKeys_.insert(itemKey(item.get()));
}

// Gives equal items equal text, for use in sets. Type 2 with id "abc" gives "2:abc", so a person
// and a channel of different types do not collide even if their ids match. Null gives an empty
// key.
std::string KLChannelSearchMembersViewController::itemKey(const KLSearchResultItem* item)
{
    if (!item)
        return std::string();
    // As isEqual: the same kind and the same id, or the very same data.
    const std::string id = item->resultId();
    if (!id.empty())
        return std::to_string(item->resultType()) + ":" + id;
    // Without an id the address of the data stands in, behind "@" in place of ":". Two such items
    // match only if they share the type and the very same object.
    return std::to_string(item->resultType()) + "@" +
           std::to_string(reinterpret_cast<uintptr_t>(memberPickerDataOf(item)));
}

// The exclusions are kept twice: the list for order and the set for lookup, and both must change
// together. An empty list is stored as nil. Rows already shown stay until results are shown again.
void KLChannelSearchMembersViewController::setFilterJids(const std::vector<std::string>& jids)
{
    filterJIds_ = jids.empty() ? std::nullopt : std::optional<std::vector<std::string>>(jids);
    filterSet_ = std::unordered_set<std::string>(jids.begin(), jids.end());
}

// Kept as a list and a set like the exclusions, but these people stay in the list: rebuildRows
// reads the set to mark their rows as existing.
void KLChannelSearchMembersViewController::setExistJids(const std::vector<std::string>& jids)
{
    existJIds_ = jids.empty() ? std::nullopt : std::optional<std::vector<std::string>>(jids);
    existSet_ = std::unordered_set<std::string>(jids.begin(), jids.end());
}

void KLChannelSearchMembersViewController::removeAllFilter()
{
    filterJIds_.reset();
    filterSet_.clear();
}

// Takes the rows out at once and records the id, so later results leave it out too. Results are
// not searched again, and searchResultCallback is not called.
void KLChannelSearchMembersViewController::addFilterBuddyByJid(const std::string& jid)
{
    if (jid.empty())
        return;
    // Every row of the id goes: a list may show one person twice (a local
    // and a directory entry).
    ns::IndexSet hidden;
    for (size_t index = 0; index < arrayOfMemberInfo_.size(); ++index) {
        if (arrayOfMemberInfo_[index] && arrayOfMemberInfo_[index]->buddyId() == jid)
            hidden.add(index);
    }
    if (hidden.count() > 0) {
        // Erasing from the end keeps the smaller indexes valid. For rows A, B, A, C and id A the
        // set is 0 and 2: index 2 goes first, then 0, leaving B, C.
        for (size_t index = arrayOfMemberInfo_.size(); index-- > 0;) {
            if (hidden.contains(index))
                arrayOfMemberInfo_.erase(arrayOfMemberInfo_.begin() + std::ptrdiff_t(index));
        }
        currentShowMemberCount_ = std::max<long>(0, currentShowMemberCount_ - long(hidden.count()));
        // Told after the array has shrunk, because the table's row count is read from that array.
        if (tableView_)
            tableView_->removeRowsAtIndexes(hidden, ns::TableViewAnimation::EffectFade);
        // A hover index past the new end would point at no row, so it is forgotten.
        if (lastHoverRow_ >= long(arrayOfMemberInfo_.size()))
            lastHoverRow_ = -1;
    }
    // The insert reports whether the id is new, which keeps the list free of repeats when an id is
    // excluded twice.
    if (filterSet_.insert(jid).second) {
        std::vector<std::string> jids = filterJIds_.value_or(std::vector<std::string>{});
        jids.push_back(jid);
        filterJIds_ = std::move(jids);
    }
}

void KLChannelSearchMembersViewController::removeFilterBuddyByJid(const std::string& jid)
{
    if (jid.empty())
        return;
    // An id that was not excluded leaves the list untouched. When the last one goes, the list
    // returns to nil, the form setFilterJids gives an empty list.
    if (filterSet_.erase(jid) && filterJIds_) {
        filterJIds_->erase(std::remove(filterJIds_->begin(), filterJIds_->end(), jid), filterJIds_->end());
        if (filterJIds_->empty())
            filterJIds_.reset();
    }
    // Whatever the host's field holds, the default list comes back.
    showResult(defaultResults_, false, 0);
}

// The pointer is borrowed from the row model. Rebuilding the rows may release the person, so a
// caller that keeps it must take its own reference.
ns::Object* KLChannelSearchMembersViewController::getCurrentSelectedBuddy() const
{
    const long row = tableView_ ? tableView_->selectedRow() : -1;
    if (row < 0 || size_t(row) >= arrayOfMemberInfo_.size() || !arrayOfMemberInfo_[size_t(row)])
        return nullptr;
    return arrayOfMemberInfo_[size_t(row)]->buddy.get();
}

void KLChannelSearchMembersViewController::makeFirstResponder()
{
    if (ns::Window* window = view() ? view()->window() : nullptr)
        window->makeFirstResponder(tableView_.get());
}

void KLChannelSearchMembersViewController::scrollToTop()
{
    if (tableView_ && !arrayOfMemberInfo_.empty())
        tableView_->scrollRowToVisible(0);
}

void KLChannelSearchMembersViewController::selectRowAlone(long row)
{
    if (!tableView_ || row < 0 || size_t(row) >= arrayOfMemberInfo_.size())
        return;
    tableView_->scrollRowToVisible(row);
    // The false replaces the current selection instead of extending it.
    tableView_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
}

void KLChannelSearchMembersViewController::selectNextUser()
{
    if (!tableView_ || arrayOfMemberInfo_.empty())
        return;
    const long last = long(arrayOfMemberInfo_.size()) - 1;
    const long selected = tableView_->selectedRow();
    // With five rows and row 4 selected, clamp(5, 0, 4) gives 4, so the selection stops at the end
    // and does not wrap. With nothing selected it starts at row 0.
    const long target = selected < 0 ? 0 : std::clamp(selected + 1, 0L, last);
    if (shouldSelectRow(tableView_.get(), target))
        selectRowAlone(target);
}

void KLChannelSearchMembersViewController::selectPreviousUser()
{
    if (!tableView_ || arrayOfMemberInfo_.empty())
        return;
    const long last = long(arrayOfMemberInfo_.size()) - 1;
    const long selected = tableView_->selectedRow();
    // From row 0 the target is clamp(-1, 0, last) = 0, so moving up stops at the top. With nothing
    // selected this also starts at row 0.
    const long target = selected < 0 ? 0 : std::clamp(selected - 1, 0L, last);
    if (shouldSelectRow(tableView_.get(), target))
        selectRowAlone(target);
}

// Empties the picker for another use by the host: the key, rows, channel and exclusions go, while
// the view, listeners, host blocks and existing ids stay.
void KLChannelSearchMembersViewController::cleanData()
{
    currentSearchKey_.clear();
    // Cleared before reloadData, which asks numberOfRowsInTableView for the new count and must get
    // 0.
    arrayOfMemberInfo_.clear();
    currentShowMemberCount_ = 0;
    lastHoverRow_ = -1;
    if (tableView_)
        tableView_->reloadData();
    searchResults_.clear();
    channelBuddies_.clear();
    channelBuddyKeys_.clear();
    removeAllFilter();
    groupAdapter_.reset();
}

void KLChannelSearchMembersViewController::cleanUp()
{
    if (cleanedUp_)
        return;
    // Set before anything is torn down, so a search or a second cleanUp that comes in from one of
    // the steps below returns at once.
    cleanedUp_ = true;
    auto protect = ns::protect(this);
    // Removal goes by target, so one call per module takes out all that registerListeners added
    // there.
    if (listening_) {
        listening_ = false;
        if (KLUserModule* users = KLUserModule::shareInstance())
            users->removeAllListenByTarget(this);
        if (KLChannelModule* channels = KLChannelModule::shareInstance())
            channels->removeAllListenByTarget(this);
    }
    // The directory search, the row refresh and the announcement.
    ns::cancelPerforms(this);
    if (sessionMenuImpl_) {
        // The callback is taken away before the menu is closed, so closing it does not call back
        // into a picker that is being taken apart.
        sessionMenuImpl_->setMenuWillShowOrClose(nullptr);
        sessionMenuImpl_->closeMenu();
        sessionMenuImpl_->cleanUp();
        sessionMenuImpl_.reset();
    }
    groupAdapter_.reset();
    currentSearchKey_.clear();
    // The table and scroll view are cleaned up while still held, and released after that. The
    // table's handlers and delegate lead back to this object.
    if (tableView_)
        tableView_->cleanUp();
    if (scrollView_)
        scrollView_->cleanUp();
    tableView_.reset();
    scrollView_.reset();
    searchResults_.clear();
    defaultResults_.clear();
    channelBuddies_.clear();
    channelBuddyKeys_.clear();
    arrayOfMemberInfo_.clear();
    currentShowMemberCount_ = 0;
    removeAllFilter();
    existJIds_.reset();
    existSet_.clear();
    // The host's blocks may hold the host, which may in turn hold this picker; dropping them
    // breaks such a cycle.
    selectBuddy = nullptr;
    chatToBuddy = nullptr;
    searchResultCallback = nullptr;
    existTitle_.reset();
    KLBaseViewController::cleanUp();
}

// --- Searching ------------------------------------------------------------------------------------------

void KLChannelSearchMembersViewController::showSearchByKey(const std::string& key)
{
    if (cleanedUp_)
        return;
    auto protect = ns::protect(this);
    view();
    // The trimmed key is kept for the directory search, for matching its answer and for ordering.
    // The local searches below get the key as typed.
    currentSearchKey_ = ns::str::trimWhitespaceAndNewline(key);
    if (isChannelMembersMode()) {
        searchChannelMembersByKey(key);
        return;
    }
    searchLocalByKey(key);
    // Each new key cancels the waiting directory search before a new one is planned. Typing "anna"
    // quickly therefore leads to at most one request, for the last key, and a key that is too
    // short leaves none waiting.
    cancelRemoteSearch();
    if (ns::str::utf16Length(key) >= kRemoteSearchMinLength) {
        const ns::Weak<ns::Object> weak = weak_from_this();
        ns::perform(this, kMemberPickerRemoteName, kRemoteSearchDelay, [weak] {
            if (auto self = std::dynamic_pointer_cast<KLChannelSearchMembersViewController>(weak.lock()))
                self->doSearchRemote();
        });
    }
}

void KLChannelSearchMembersViewController::cancelRemoteSearch()
{
    ns::cancelPerforms(this, kMemberPickerRemoteName);
}

void KLChannelSearchMembersViewController::searchLocalByKey(const std::string& key)
{
    if (key.empty()) {
        showLocalBuddies();
        return;
    }
    KLSearchModule* search = KLSearchModule::shareInstance();
    if (!search) {
        // Still goes through showSearchResult, so the old rows are cleared and the host is told.
        showSearchResult(std::nullopt, false, 0);
        return;
    }
    showSearchResult(needSearchChannel ? search->searchLocalBuddiesAndChannelsByKey(key)
                                       : search->searchLocalBuddiesByKey(key),
                     false, 0);
}

// Builds the list for an empty key: recent chats first, in the order the search module gives, then
// the local people not already among them. Without needSearchChannel the recent part holds people
// only.
void KLChannelSearchMembersViewController::showLocalBuddies()
{
    KLSearchModule* search = KLSearchModule::shareInstance();
    Items list;
    if (search) {
        if (!needSearchChannel)
            list = search->recentChatBuddiesItems();
        else if (needShowStarredSessions)
            list = search->recentChatAndStarredSessionItems();
        else
            list = search->recentChatSessionItems();
        std::unordered_set<std::string> recent;
        recent.reserve(list.size());
        for (const auto& item : list)
            recent.insert(itemKey(item.get()));
        // The keys of the recent part are looked up here, so someone with a recent chat keeps the
        // earlier place and is not listed a second time.
        for (auto& item : search->localBuddies().value_or(Items{}))
            if (item && !recent.count(itemKey(item.get())))
                list.push_back(std::move(item));
    }
    // Stored before filtering, so that removeFilterBuddyByJid can bring a person back from it. The
    // limit applies to what is shown, not to what is stored.
    defaultResults_ = std::move(list);
    showSearchResult(defaultResults_, false, kDefaultListLimit);
}

void KLChannelSearchMembersViewController::doSearchRemote()
{
    // Reads the key when the delay is over, so the request carries the current trimmed key, the
    // same text the answer is compared with.
    searchRemoteByKey(currentSearchKey_);
}

void KLChannelSearchMembersViewController::searchRemoteByKey(const std::string& key)
{
    KLSearchModule* search = KLSearchModule::shareInstance();
    // A key of spaces alone can pass the length test in showSearchByKey, but it is empty after
    // trimming and ends here.
    if (key.empty() || !search)
        return;
    const ns::Weak<ns::Object> weak = weak_from_this();
    search->searchRemoteBuddy(key, [weak](const std::string& searched, const std::optional<Items>& items,
                                          const ns::Error*) {
        auto self = std::dynamic_pointer_cast<KLChannelSearchMembersViewController>(weak.lock());
        // An empty or failed answer, or one for an older key, leaves the list as it is.
        if (!self || self->cleanedUp_ || !items || items->empty() || searched != self->currentSearchKey_)
            return;
        self->showSearchResult(items, true, 0);
    });
}

void KLChannelSearchMembersViewController::searchChannelMembersByKey(const std::string& key)
{
    // An empty key needs no search: the member list loaded with the channel is shown as it is,
    // subject to the filters.
    if (key.empty()) {
        showSearchResult(channelBuddies_, false, 0);
        return;
    }
    KLSearchModule* search = KLSearchModule::shareInstance();
    showSearchResult(search && groupAdapter_ ? search->searchChannelMembersByKey(key, groupAdapter_->m_gID)
                                             : std::nullopt,
                     false, 0);
}

// Decides whether an item may be a row, for local and directory results alike. The filter options
// are read at the time of the call, so changing one affects the next showing and not the rows
// already there.
bool KLChannelSearchMembersViewController::checkVaildItem(const KLSearchResultItem* item, bool /*remote*/) const
{
    ns::Object* data = memberPickerDataOf(item);
    if (auto* buddy = dynamic_cast<KLBuddyAdapter*>(data)) {
        const std::string& jid = buddy->m_jID;
        if (filterRoomDevice && buddy->isRoomDevice)
            return false;
        if (filterKeloRoom && buddy->isKeloRoom)
            return false;
        if (filterPending && buddy->isPending)
            return false;
        if (filterSelf && KLNewCommonAPI::isMyJid(jid))
            return false;
        if (buddy->m_screenName.empty())
            return false;
        if (filterSet_.count(jid))
            return false;
        // Without a messenger the encryption and blocked filters let a person pass, but the
        // organisation filter rejects him, since membership cannot be confirmed.
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        if (filterE2E && messenger && messenger->checkE2EAbility(messenger->getMyE2EOption(), jid) == kE2EUnable)
            return false;
        if (filterBlock && messenger && messenger->isUserBlocked(jid))
            return false;
        if (filterMembersInOrg && (!messenger || !messenger->isCompanyContact(jid)))
            return false;
        // Robots are listed as members of a channel but are not offered in an ordinary search.
        return !(buddy->isRobot && !isChannelMembersMode());
    }
    if (auto* channel = dynamic_cast<KLSessionGroupAdapter*>(data)) {
        if (!needSearchChannel)
            return false;
        if (filterE2E && channel->isForceE2E())
            return false;
        // Excluded ids may be channel ids as well as JIDs; one set serves both. A channel without
        // a name would give a blank row and is left out.
        return !channel->m_gName.empty() && !filterSet_.count(channel->m_gID);
    }
    return false;
}

void KLChannelSearchMembersViewController::showSearchResult(const std::optional<Items>& items, bool remote, long limit)
{
    // Static, so the reference passed on stays valid, and no answer is handled like an empty one.
    static const Items kNone;
    showSearchResult(items ? *items : kNone, remote, limit);
}

void KLChannelSearchMembersViewController::showSearchResult(const Items& items, bool remote, long limit)
{
    auto protect = ns::protect(this);
    showResult(items, remote, limit);
    // The host is told after the rows are in place, so it can read the new selection and count.
    // The block is copied first, because the host may replace searchResultCallback while it runs.
    if (auto callback = searchResultCallback)
        callback();
}

void KLChannelSearchMembersViewController::showResult(const Items& items, bool remote, long limit)
{
    if (cleanedUp_)
        return;
    // At most limit items: the list for an empty key stops at exactly the limit.
    const size_t cap = limit > 0 ? size_t(limit) : SIZE_MAX;
    Items kept;
    // The cap counts items kept, not items looked at. With a limit of 2 and the first of five
    // items filtered out, the second and third are kept. A limit of 0 or less means no cap.
    if (!remote) {
        for (const auto& item : items) {
            if (kept.size() >= cap)
                break;
            if (item && checkVaildItem(item.get(), false))
                kept.push_back(item);
        }
    } else {
        // The shown results again, less anyone excluded since they were
        // shown: the results keep an excluded person's item, and a late
        // directory answer must not bring the person back.
        std::unordered_set<std::string> shown;
        shown.reserve(searchResults_.size());
        // What is already shown is carried over without regard to the cap, which only limits what
        // the directory adds.
        for (const auto& item : searchResults_) {
            if (!item || !checkVaildItem(item.get(), true))
                continue;
            shown.insert(itemKey(item.get()));
            kept.push_back(item);
        }
        for (const auto& item : items) {
            if (kept.size() >= cap)
                break;
            // The key is recorded as soon as an item is taken, so one that is repeated within the
            // directory answer is added once.
            if (item && !shown.count(itemKey(item.get())) && checkVaildItem(item.get(), true)) {
                shown.insert(itemKey(item.get()));
                kept.push_back(item);
            }
        }
        // Local and directory hits in one order. The ordering answers the
        // records it holds for the ids, which are checked again.
        Items ordered = KLSearchModule::sortSessionByKeyAndMsgTimeWithItems(kept, currentSearchKey_).value_or(Items{});
        // The list is emptied only after the ordering has read it, and then refilled in the new
        // order.
        kept.clear();
        for (auto& item : ordered)
            if (item && checkVaildItem(item.get(), true))
                kept.push_back(std::move(item));
    }
    searchResults_ = std::move(kept);
    rebuildRows();
}

void KLChannelSearchMembersViewController::rebuildRows()
{
    // Read once for the whole pass, so all rows get the same type.
    const bool membersMode = isChannelMembersMode();
    arrayOfMemberInfo_.clear();
    arrayOfMemberInfo_.reserve(searchResults_.size());
    for (const auto& item : searchResults_) {
        auto info = ns::make<KLChannelSearchMemberInfo>(item ? item->resultData().objectValue() : nullptr);
        info->type = membersMode ? 1 : 0;
        // In an ordinary search a member of the set channel is marked as existing. In
        // channel-members mode that would mark the whole list, so there only the host's existing
        // ids count.
        info->isExist = existSet_.count(info->buddyId()) > 0 ||
                        (!membersMode && channelBuddyKeys_.count(itemKey(item.get())) > 0);
        info->existTitle = existTitle_;
        arrayOfMemberInfo_.push_back(std::move(info));
    }
    currentShowMemberCount_ = long(arrayOfMemberInfo_.size());
    // The old index refers to rows that are gone. Left in place, it would stop the pointer from
    // highlighting whichever new row has the same number.
    lastHoverRow_ = -1;
    if (tableView_) {
        tableView_->reloadData();
        // Follows reloadData, because the row must exist in the table before it can be selected.
        if (defaultSelectFirst && !arrayOfMemberInfo_.empty()) {
            tableView_->selectRowIndexes(ns::IndexSet(size_t(0)), false);
            tableView_->scrollRowToVisible(0);
        }
    }
    // Rows shown by a reload cause no scrolling, so their details are asked for here directly.
    updateVisibleBuddyInfo();
    scheduleSpeak();
}

// --- Keeping rows fresh ------------------------------------------------------------------------------------

void KLChannelSearchMembersViewController::documentBoundsDidChange(KLTrackingScrollView*)
{
    // Each movement restarts the delay, so a long scroll asks for details once, after it comes to
    // rest, and not for the rows that flew past.
    ns::cancelPerforms(this, kMemberPickerRefreshName);
    const ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kMemberPickerRefreshName, kRefreshDelay, [weak] {
        if (auto self = std::dynamic_pointer_cast<KLChannelSearchMembersViewController>(weak.lock()))
            self->updateVisibleBuddyInfo();
    });
}

void KLChannelSearchMembersViewController::updateVisibleBuddyInfo()
{
    if (!tableView_)
        return;
    const ns::Range rows = tableView_->rowsInRect(tableView_->visibleRect());
    std::vector<std::string> jids;
    // The range comes from the table and is checked against the array as well. With a range of 8
    // from row 10 and 15 rows in the array, rows 10 to 14 are visited.
    for (size_t row = rows.location; row < rows.location + rows.length && row < arrayOfMemberInfo_.size(); ++row) {
        const auto& info = arrayOfMemberInfo_[row];
        // Channels are skipped: cards and presence are asked for people only.
        if (info && memberPickerPerson(info->buddy.get()))
            if (std::string jid = info->buddyId(); !jid.empty())
                jids.push_back(std::move(jid));
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (jids.empty() || !messenger)
        return;
    messenger->refreshBuddyVCards(jids, false);
    messenger->subscribeContactsPresence_v2(jids, 1);
}

void KLChannelSearchMembersViewController::updateBuddiesWithJids(const std::vector<std::string>& jids)
{
    // Nobody sees the rows of a hidden window, so updates for it are dropped.
    ns::Window* window = tableView_ ? tableView_->window() : nullptr;
    if (!window || !window->isVisible())
        return;
    // Only a row with a view can need a redraw, and only the rows in view
    // have one: the walk is as long as the view, not the list.
    std::unordered_set<std::string> wanted(jids.begin(), jids.end());
    const ns::Range rows = tableView_->rowsInRect(tableView_->visibleRect());
    for (size_t row = rows.location; row < rows.location + rows.length && row < arrayOfMemberInfo_.size(); ++row) {
        const auto& info = arrayOfMemberInfo_[row];
        // Redraws the row's existing view and leaves the table alone, so the selection and the
        // scroll position stay.
        if (info && wanted.erase(info->buddyId()))
            redrawRow(long(row));
    }
}

void KLChannelSearchMembersViewController::redrawRow(long row)
{
    if (!tableView_ || row < 0 || size_t(row) >= arrayOfMemberInfo_.size())
        return;
    // The false asks for a view only if there is one; a row out of view gives null and is drawn
    // afresh when it scrolls in.
    if (auto* cell = dynamic_cast<KLBaseTableCellView*>(tableView_->viewAtColumn(0, row, false)))
        cell->updateUI();
}

void KLChannelSearchMembersViewController::channelInfoUpdated(const std::string& channelId)
{
    if (!groupAdapter_ || channelId.empty() || channelId != groupAdapter_->m_gID)
        return;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    ns::Ref<KLSessionGroupAdapter> channel = channels ? channels->getChannelById(channelId, false) : nullptr;
    // The module's channel is preferred, as it may be newer than the one held here. An update that
    // leaves the number of members as it was, such as a new name, ends at the next test and causes
    // no new search.
    const size_t members = (channel ? channel : groupAdapter_)->getBuddies().size();
    if (members == channelBuddies_.size())
        return;
    auto protect = ns::protect(this);
    // Comes before either branch, since an empty key shows channelBuddies_ itself.
    reloadChannelBuddies();
    if (currentSearchKey_.empty())
        showSearchResult(channelBuddies_, false, 0);
    else if (isChannelMembersMode())
        showSearchByKey(currentSearchKey_);
}

// --- Keys, clicks and the pointer --------------------------------------------------------------------------

void KLChannelSearchMembersViewController::tableCellClick(ns::Object* sender)
{
    if (!tableView_)
        return;
    auto protect = ns::protect(this);
    // A click on no row, and Return, act on the selected row.
    long row = sender ? tableView_->clickedRow() : -1;
    // clickedRow is -1 for a click below the last row, which then falls back to the selection.
    if (row < 0)
        row = tableView_->selectedRow();
    if (row < 0 || size_t(row) >= arrayOfMemberInfo_.size() || !shouldSelectRow(tableView_.get(), row))
        return;
    // Held by its own reference, because selecting the row or the host's block may rebuild the
    // rows and release the model that owned it.
    const ns::Ref<ns::Object> buddy = arrayOfMemberInfo_[size_t(row)]->buddy;
    tableView_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
    if (auto* person = memberPickerPerson(buddy.get()))
        person->refreshVCard(false);
    // Runs on a copy, so the host may clear or replace selectBuddy, or clean the picker up, from
    // within the block.
    if (auto block = selectBuddy)
        block(buddy.get());
}

void KLChannelSearchMembersViewController::tableCellDoubleClick(ns::Object*)
{
    // Unlike a single click, a double click on empty space does not fall back to the selected row
    // and is ignored.
    const long row = tableView_ ? tableView_->clickedRow() : -1;
    if (row < 0 || size_t(row) >= arrayOfMemberInfo_.size())
        return;
    auto protect = ns::protect(this);
    const ns::Ref<ns::Object> buddy = arrayOfMemberInfo_[size_t(row)]->buddy;
    if (auto block = chatToBuddy)
        block(buddy.get());
}

bool KLChannelSearchMembersViewController::shouldSelectRow(ns::TableView*, long row)
{
    if (row < 0 || size_t(row) >= arrayOfMemberInfo_.size() || !arrayOfMemberInfo_[size_t(row)])
        return false;
    // A deactivated person is never chosen, by click or by key.
    const KLBuddyAdapter* person = memberPickerPerson(arrayOfMemberInfo_[size_t(row)]->buddy.get());
    // A channel casts to a null person and so can be chosen.
    return !(person && person->isDeactivated);
}

// Accepts -1 or an outdated row and does nothing, so the callers can pass the previous row without
// a test of their own.
void KLChannelSearchMembersViewController::updateTableCellByRow(long row, bool selected)
{
    if (!tableView_ || row < 0 || size_t(row) >= arrayOfMemberInfo_.size())
        return;
    // hoverShowState is a set of bits, so a row can be highlighted, selected, both or neither. The
    // flag is written to the model and the view then redrawn from it, so it survives the reuse of
    // the view.
    if (hoverShowState & kHoverHighlights) {
        arrayOfMemberInfo_[size_t(row)]->isHoverSelected = selected;
        redrawRow(row);
    }
    if (hoverShowState & kHoverSelects) {
        // Leaving a row clears the selection, and entering one selects it unless the person is
        // deactivated, in which case nothing stays selected.
        if (!selected)
            tableView_->deselectAll();
        else if (shouldSelectRow(tableView_.get(), row))
            tableView_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
    }
}

void KLChannelSearchMembersViewController::updateWhenMouseMove(ns::Event*)
{
    if (!tableView_ || !scrollView_)
        return;
    // The pointer is known in the scroll view's coordinates and must be converted, or a scrolled
    // table would answer the wrong row.
    const ns::Point inTable = tableView_->convertPointFromView(scrollView_->mouseLocationInView(), scrollView_.get());
    const long row = tableView_->rowAtPoint(inTable);
    if (row < 0 || row == lastHoverRow_ || size_t(row) >= arrayOfMemberInfo_.size())
        return;
    auto protect = ns::protect(this);
    const long previous = lastHoverRow_;
    // Recorded before the rows are updated. Selecting the row reports a selection change, and
    // tableViewSelectionDidChange stops when the row is already the hover row.
    lastHoverRow_ = row;
    // The old row comes first: in selecting mode leaving it clears the whole selection, which
    // would undo the new row's selection if done second.
    updateTableCellByRow(previous, false);
    updateTableCellByRow(row, true);
}

void KLChannelSearchMembersViewController::updateWhenMouseExited(ns::Event*)
{
    const long previous = lastHoverRow_;
    // Forgotten, so coming back to the same row counts as a new hover and highlights it again.
    lastHoverRow_ = -1;
    updateTableCellByRow(previous, false);
}

void KLChannelSearchMembersViewController::tableViewSelectionDidChange(const ns::Notification&)
{
    speakSelectedRow();
    // From here on the hover highlight follows a selection made by key, so the pointer's row and
    // the selected row are not both lit. With neither bit set there is no highlight to move.
    if (!(hoverShowState & (kHoverSelects | kHoverHighlights)) || !tableView_)
        return;
    const long row = tableView_->selectedRow();
    if (row < 0 || row == lastHoverRow_ || size_t(row) >= arrayOfMemberInfo_.size())
        return;
    const long previous = lastHoverRow_;
    // previous is -1 when nothing was hovered, and there is then no row to clear.
    if (previous >= 0 && size_t(previous) < arrayOfMemberInfo_.size()) {
        arrayOfMemberInfo_[size_t(previous)]->isHoverSelected = false;
        redrawRow(previous);
    }
    arrayOfMemberInfo_[size_t(row)]->isHoverSelected = true;
    redrawRow(row);
    lastHoverRow_ = row;
}

void KLChannelSearchMembersViewController::moreButtonClick(ns::Button* button, ns::Object* rowObject)
{
    // rowObject is the row model the cell carries, and it is cast again here because it arrives as
    // a plain object. The menu needs a channel, so without one the click does nothing.
    const auto* info = dynamic_cast<const KLChannelSearchMemberInfo*>(rowObject);
    if (!button || !info || !groupAdapter_ || groupAdapter_->m_gID.empty())
        return;
    sessionMenuImpl()->showContactChannelId(info->buddyId(), groupAdapter_->m_gID, button,
                                            ns::Point{0, button->frame().size.height});
}

void KLChannelSearchMembersViewController::sessionMenuWillShow(bool show)
{
    // Called for both opening and closing, so the stop set when the menu opens is lifted when it
    // closes.
    if (scrollView_)
        scrollView_->setStopForMenuPopup(show);
}

// --- VoiceOver ------------------------------------------------------------------------------------------------

void KLChannelSearchMembersViewController::scheduleSpeak()
{
    if (!KLAXHelper::isVoiceOverOn())
        return;
    // Results that follow one another quickly, such as local hits and then the directory's,
    // restart the delay and are announced once.
    ns::cancelPerforms(this, kMemberPickerSpeakName);
    const ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kMemberPickerSpeakName, kSpeakDelay, [weak] {
        if (auto self = std::dynamic_pointer_cast<KLChannelSearchMembersViewController>(weak.lock()))
            self->speakSearchResult();
    });
}

void KLChannelSearchMembersViewController::speakSearchResult()
{
    if (!KLAXHelper::isVoiceOverOn() || !tableView_)
        return;
    // The count is read when the delay is over, so it is that of the latest list. The selected
    // row's text, if there is one, follows after a space.
    std::string text = ns::str::formatv(KXBundleHelper::localizedString(kResultsVoiceKey),
                                        int64_t(tableView_->numberOfRows()));
    const long row = tableView_->selectedRow();
    if (row >= 0 && size_t(row) < arrayOfMemberInfo_.size())
        if (const std::string voice = arrayOfMemberInfo_[size_t(row)]->buddyVoiceString().value_or(""); !voice.empty())
            text += ns::str::formatv(" %@", voice);
    KLSpeecher::speakString(text);
}

// Speaks at once, without the delay used for results, so moving through the rows by key is
// answered row by row.
void KLChannelSearchMembersViewController::speakSelectedRow()
{
    if (!KLAXHelper::isVoiceOverOn() || !tableView_)
        return;
    const long row = tableView_->selectedRow();
    if (row < 0 || size_t(row) >= arrayOfMemberInfo_.size())
        return;
    if (const std::string voice = arrayOfMemberInfo_[size_t(row)]->buddyVoiceString().value_or(""); !voice.empty())
        KLSpeecher::speakString(voice);
}

// --- Rows -------------------------------------------------------------------------------------------------------

long KLChannelSearchMembersViewController::numberOfRowsInTableView(ns::TableView*)
{
    // The array is the single source of the row count. Code that changes it must reload the table
    // or remove the same rows from it.
    return long(arrayOfMemberInfo_.size());
}

double KLChannelSearchMembersViewController::heightOfRow(ns::TableView*, long)
{
    // The tool buttons appear only in channel-members mode, and the taller row is used under that
    // same condition.
    return needShowToolButtons && isChannelMembersMode() ? kToolRowHeight : kRowHeight;
}

ns::Ref<ns::TableRowView> KLChannelSearchMembersViewController::rowViewForRow(ns::TableView* table, long)
{
    auto rowView = std::dynamic_pointer_cast<KLBaseTableRowView>(
        table ? table->makeViewWithIdentifier(kRowViewIdentifier, this) : nullptr);
    if (!rowView) {
        rowView = ns::make<KLBaseTableRowView>();
        rowView->setIdentifier(kRowViewIdentifier);
    }
    // Set on reused row views as well as new ones, so the table's own highlight is not drawn and
    // the cell's background shows the selection.
    rowView->setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
    return rowView;
}

ns::Ref<ns::View> KLChannelSearchMembersViewController::viewForTableColumn(ns::TableView* table, ns::TableColumn*,
                                                                          long row)
{
    // The table may ask for a row of an older, longer list; it gets no view.
    if (!table || row < 0 || size_t(row) >= arrayOfMemberInfo_.size())
        return {};
    const ns::Ref<KLChannelSearchMemberInfo>& info = arrayOfMemberInfo_[size_t(row)];
    const ns::Rect frame(0, 0, table->bounds().size.width, heightOfRow(table, row));
    const ns::Weak<ns::Object> weak = weak_from_this();
    const auto picker = [weak] { return std::dynamic_pointer_cast<KLChannelSearchMembersViewController>(weak.lock()); };
    if (memberPickerPerson(info->buddy.get())) {
        auto cell = std::dynamic_pointer_cast<KLChannelSearchMembersCellView>(
            table->makeViewWithIdentifier(kBuddyCellIdentifier, this));
        // What is the same for every use is set once, when the cell is made. The handlers can stay
        // on a reused cell because they find the picker weakly and get the person or row model at
        // the time of the call.
        if (!cell) {
            cell = ns::make<KLChannelSearchMembersCellView>(frame);
            cell->setIdentifier(kBuddyCellIdentifier);
            cell->setSelectedBackgroundColor(kl_color::klBlue());
            cell->setHoverSelectedBackgroundColor(ns::Color::fromHex(kMemberPickerHoverColor));
            cell->setSelectedEdgeInset(ns::EdgeInsets{2, 0, 2, 10});
            cell->setSelectedRadius(8);
            cell->needShowAvatarHighlight = true;
            cell->chatToBuddy = [picker](KLBuddyAdapter* buddy) {
                auto self = picker();
                if (self && self->chatToBuddy)
                    self->chatToBuddy(buddy);
            };
            cell->meetToBuddy = [](KLBuddyAdapter* buddy) {
                if (buddy)
                    KLStartMeetingHelper::startMeetingWithFriendJid(buddy->m_jID);
            };
            cell->moreButtonAction = [picker](KLChatContactsCellView* view, ns::Button* button) {
                if (auto self = picker(); self && view)
                    self->moreButtonClick(button, view->objectValue().objectPointer());
            };
        }
        // These depend on the picker's present options, so a reused cell gets them again on each
        // use.
        cell->setNeedShowSign(showBuddySign);
        cell->setNeedShowToolButtons(isChannelMembersMode() && needShowToolButtons);
        cell->showMarkedWhenSelected = showMarkedWhenSelected;
        cell->showBolderName = showBolderName;
        cell->setChannelId(groupAdapter_ ? groupAdapter_->m_gID : std::string());
        // The cell shares the model with arrayOfMemberInfo_, which is why redrawRow can show a
        // changed hover flag without setting the value again. It must be set before updateUI,
        // which reads from it.
        cell->setObjectValue(ns::Value(std::static_pointer_cast<ns::Object>(info)));
        cell->updateUI();
        return cell;
    }
    // Channel cells have their own reuse identifier, so a cell of the other class is not handed
    // out here and the cast succeeds on reuse.
    if (dynamic_cast<KLSessionGroupAdapter*>(info->buddy.get())) {
        auto cell = std::dynamic_pointer_cast<KLChannelSearchChannelCellView>(
            table->makeViewWithIdentifier(kChannelCellIdentifier, this));
        if (!cell) {
            cell = ns::make<KLChannelSearchChannelCellView>(frame);
            cell->setIdentifier(kChannelCellIdentifier);
            cell->setSelectedBackgroundColor(kl_color::klBlue());
            cell->setHoverSelectedBackgroundColor(ns::Color::fromHex(kMemberPickerHoverColor));
            cell->setSelectedEdgeInset(ns::EdgeInsets{2, 0, 2, 10});
            cell->setSelectedRadius(12);
            cell->setNeedShowToolButtons(false);
            cell->needShowMembersCount = false;
        }
        cell->setObjectValue(ns::Value(std::static_pointer_cast<ns::Object>(info)));
        cell->updateUI();
        return cell;
    }
    return {};
}
