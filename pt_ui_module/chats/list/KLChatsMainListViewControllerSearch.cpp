// The chat list's search mode: local and directory results, the highlight and opening a result.

#include "chats/list/KLChatsMainListViewController.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsSearchFieldCtrl.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLIMTrackingScrollView.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Error.h"
#include "ns/Format.h"
#include "ns/Perform.h"
#include "ns/String.h"

#include <algorithm>
#include <unordered_set>

namespace {

using SearchRow = KLChatsSessionHeadInfo;

// Keys are counted as the field counts its text.
size_t chatSearchKeyLength(const std::string& key)
{
    // The length is in UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two towards kWebSearchMinLength.
    return ns::str::utf16Length(key);
}

// A node without row info counts as a placeholder too, so a caller that gets false here may use
// the info without testing it for null.
bool chatSearchIsPlaceholder(const ns::TreeNode* node)
{
    const SearchRow* info = KLChatsMainListViewController::infoOf(node);
    return !info || info->isTempItem();
}

} // namespace

// Maps a result item to the id of the session it opens. The type of the record in the item
// decides: a buddy gives m_jID, a channel gives m_gID. An empty string means the item names no
// session, and updateSearchDataBeforeWebSearch skips such an item.
std::string KLChatsMainListViewController::sessionIDForSearchItem(const KLSearchResultItem* item)
{
    if (!item)
        return std::string();
    const ns::Value& data = item->resultData();
    if (const auto buddy = data.objectAs<KLBuddyAdapter>())
        return buddy->m_jID;
    if (const auto channel = data.objectAs<KLSessionGroupAdapter>())
        return channel->m_gID;
    // A fixed entry has no record behind it: its string is the session id itself. The kind is
    // tested as well, so a bare string in another kind of item is not taken for an id.
    if (item->kind() == KLSearchResultItem::Kind::FixedEntry && data.isString())
        return data.stringValue();
    return std::string();
}

// --- A new key ---------------------------------------------------------------------------------------

void KLChatsMainListViewController::searchBykey(const std::string& key)
{
    logCall("searchBykey", {key});
    auto protect = ns::protect(this);
    // 1.
    searchKey = key;
    // mergeDirectoryResults starts from this list, so items left from the previous key would turn
    // up among the results of the new one.
    tempSearchData.clear();
    if (key.empty()) {
        // 3. The tree again, groups as they were. A directory search still
        // scheduled finds the empty key and is ignored.
        for (const ns::Ref<ns::TreeNode>& old : searchResult)
            if (SearchRow* info = infoOf(old.get()))
                info->cancelAnnouncement();
        searchResult.clear();
        if (outlineView_) {
            // The reload comes first, so that the groups are back as items of the outline when
            // they are expanded. isExpanded in the row info is what carries their state across the
            // search.
            outlineView_->reloadData();
            for (ns::TreeNode* group : dataNode_->childNodes())
                if (const SearchRow* info = infoOf(group); info && info->isExpanded)
                    outlineView_->expandItem(group);
        }
        delayUpdateUnreadMessagesReminder();
        updateFloatBottomViewVisableState();
        return;
    }
    // 2.1 The guides of the tree have nothing to point at in the results.
    for (KLChatsNewMessageReminderButton* button : {remindButton_.get(), downRemindButton_.get()})
        if (button && !button->isHidden())
            button->setHidden(true);
    if (floatRecentView_)
        floatRecentView_->setHidden(true);
    if (floatAppView_)
        floatAppView_->setHidden(true);
    // 2.2
    if (KLSearchModule* search = KLSearchModule::shareInstance())
        if (std::optional<SearchItems> local = search->searchLocalBuddiesAndChannelsAndCustomSessionsByKey(key))
            tempSearchData.insert(tempSearchData.end(), local->begin(), local->end());
    // 2.3
    updateSearchDataBeforeWebSearch(true);
    // 2.4 Each key restarts the wait; short keys never reach the directory.
    ns::cancelPerforms(this, kWebSearchName);
    // The cancel above stands outside this test, so shortening "anna" to "an" also drops the
    // search still waiting for "anna". The lambda takes no key: startWebSearch reads searchKey
    // when it fires, and a burst of typing leads to one request for the last key.
    if (chatSearchKeyLength(key) >= kWebSearchMinLength)
        ns::perform(this, kWebSearchName, kWebSearchDelay, [this] { startWebSearch(); });
}

// --- The directory ---------------------------------------------------------------------------------------

void KLChatsMainListViewController::startWebSearch()
{
    logCall("startWebSearch", {searchKey});
    KLSearchModule* search = KLSearchModule::shareInstance();
    if (!search)
        return;
    // The answer can come after the controller is gone. A weak reference does not keep it alive
    // for the request, and the answer is then dropped.
    const ns::Weak<ns::Object> weak = weak_from_this();
    search->searchRemoteBuddy(searchKey, [weak](const std::string& key, const std::optional<SearchItems>& items,
                                                const ns::Error* error) {
        if (auto self = std::static_pointer_cast<KLChatsMainListViewController>(weak.lock()))
            self->searchRemoteBuddyBackWithKey(key, items, error);
    });
}

// Builds the new result list from its arguments alone and leaves the members to the caller. The
// current items go in first, so where the directory repeats a local result, the local item is the
// one kept.
KLChatsMainListViewController::SearchItems
KLChatsMainListViewController::mergeDirectoryResults(const SearchItems& current, const SearchItems& found,
                                                     const SearchItems& fixedEntries, const std::string& key)
{
    SearchItems merged = current;
    // 3.1 Equality of the items: the same kind and the same record or id.
    for (const ns::Ref<KLSearchResultItem>& item : found) {
        // Fixed entries reach the list through fixedEntries only, at the position worked out
        // below.
        if (!item || item->kind() == KLSearchResultItem::Kind::FixedEntry)
            continue;
        // The search runs over merged, not current, so a record that the directory returns twice
        // is also added once.
        const bool known = std::any_of(merged.begin(), merged.end(), [&item](const ns::Ref<KLSearchResultItem>& had) {
            return had && had->isEqual(item.get());
        });
        if (!known)
            merged.push_back(item);
    }
    // 3.3 The sort keeps the buddies and channels only.
    SearchItems sorted = KLSearchModule::sortSessionByKeyAndMsgTimeWithItems(merged, key).value_or(SearchItems{});
    // 3.4 At most six results precede the fixed entries.
    const size_t at = sorted.size() < KLSearchModule::kCustomEntriesAppendBelow ? sorted.size()
                                                                                  : KLSearchModule::kCustomEntriesIndex;
    // A short list gets the fixed entries at its end. With ten sorted results and an index of six,
    // the order is six results, the fixed entries, then the other four. kCustomEntriesIndex must
    // not exceed kCustomEntriesAppendBelow, or the insert position could lie past the end.
    sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), fixedEntries.begin(), fixedEntries.end());
    return sorted;
}

// Takes the directory's answer, which may arrive after the user has typed on: an answer for "ann"
// is dropped once searchKey is "anna". An answer for the current key goes on to
// updateSearchDataBeforeWebSearch(false) whether it holds items, is empty or failed, since that
// call replaces the progress row.
void KLChatsMainListViewController::searchRemoteBuddyBackWithKey(const std::string& key,
                                                                 const std::optional<SearchItems>& result,
                                                                 const ns::Error* error)
{
    logCall("searchRemoteBuddyBackWithKey", {key, result ? std::to_string(result->size()) : "nil",
                                             error ? "error" : "nil"});
    // 2. Only the answer for the current key counts.
    if (key.empty() || searchKey.empty() || key != searchKey)
        return;
    auto protect = ns::protect(this);
    // 3.
    if (!error && result && !result->empty()) {
        // The fixed entries are looked up again because the sort in the merge drops those already
        // in tempSearchData.
        SearchItems fixedEntries;
        if (KLSearchModule* search = KLSearchModule::shareInstance())
            fixedEntries = search->searchCustomSessionsByKey(key).value_or(SearchItems{});
        // Reached only with at least one directory item. Otherwise tempSearchData keeps the local
        // results in their local order.
        tempSearchData = mergeDirectoryResults(tempSearchData, *result, fixedEntries, key);
    }
    // 4. Also after an error: the local results, or "No results" in place
    // of the progress row.
    updateSearchDataBeforeWebSearch(false);
}

// --- Showing the results ----------------------------------------------------------------------------------

void KLChatsMainListViewController::updateSearchDataBeforeWebSearch(bool beforeWebSearch)
{
    // Rebuilds searchResult from tempSearchData. The nodes are new on each call, so a node pointer
    // taken earlier must not be used afterwards, and a highlight can be carried over only by its
    // session id.
    logCall("updateSearchDataBeforeWebSearch", {KLChatCallLog::flag(beforeWebSearch)});
    auto protect = ns::protect(this);
    // 1.
    for (const ns::Ref<ns::TreeNode>& old : searchResult)
        if (SearchRow* info = infoOf(old.get()))
            info->cancelAnnouncement();
    // The announcements are cancelled before this, while the old rows can still be reached through
    // their nodes.
    searchResult.clear();
    if (!tempSearchData.empty()) {
        // 2. A session shows once, even when two items name it.
        ns::TreeNode* remembered = nullptr;
        // Ids are compared here because isEqual in the merge also looks at the kind: a buddy and a
        // fixed entry with the same id pass there as two items. The first in tempSearchData's
        // order wins.
        std::unordered_set<std::string> shown;
        for (const ns::Ref<KLSearchResultItem>& item : tempSearchData) {
            const std::string sessionId = sessionIDForSearchItem(item.get());
            if (sessionId.empty() || shown.contains(sessionId))
                continue;
            ns::Ref<SearchRow> info = SearchRow::initWithSessionID(sessionId, true);
            if (!info || info->isInvalid)
                continue;
            // The id is noted only once a valid row exists, so an item that gave none does not
            // block a later one with the same id.
            shown.insert(sessionId);
            searchResult.push_back(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(info)));
            // The raw pointer stays good while the vector grows, because the vector holds
            // references and the node itself does not move.
            if (!beforeWebSearch && !lastSelectedSearchSessionID.empty() && sessionId == lastSelectedSearchSessionID)
                remembered = searchResult.back().get();
        }
        // 3. Typing highlights the first result; the directory answer
        // keeps a highlight the user moved.
        if (remembered) {
            // lastSelectedSearchSessionID already holds this id, so only the row needs updating.
            updateNode(remembered, true);
        } else if (!searchResult.empty()) {
            updateNode(searchResult.front().get(), true);
            // The id has to follow the highlight, as openSelectedSearchSession opens the id and
            // never looks at the row. This branch also runs when the remembered session is missing
            // from the directory's merged results.
            lastSelectedSearchSessionID = infoOf(searchResult.front().get())->sessionID;
        }
        if (!searchResult.empty())
            schedule2SpkSearchResult();
    } else {
        // 4. The directory is still to come for keys of 3 or more characters.
        auto placeholder = ns::make<SearchRow>();
        // This is the same limit searchBykey uses to schedule the request, so the progress row
        // appears only when an answer is to be expected. With no local match, "an" shows the
        // no-result row at once, while "ann" shows the searching row first.
        const bool pending = beforeWebSearch && chatSearchKeyLength(searchKey) >= kWebSearchMinLength;
        placeholder->type = pending ? SearchRow::kSearchingPlaceholder : SearchRow::kNoResultPlaceholder;
        searchResult.push_back(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(placeholder)));
        schedule2SpkNoResult();
    }
    // 5. A row index the tree had selected would make a click on the
    // result now at that index no change, so nothing would open: the
    // results start without an outline selection.
    if (outlineView_) {
        outlineView_->reloadData();
        if (outlineView_->numberOfSelectedRows() > 0)
            outlineView_->deselectAll();
        // Only a new key goes back to the top. The directory's answer leaves the scroll position
        // to the user, who may already have moved down the list.
        if (beforeWebSearch && scrollView_)
            scrollView_->scrollToBeginningOfDocument();
    }
    // Comes after the reload and the scroll, since these decide which rows are visible.
    subscribeVisableUsersPresence();
}

// Placeholders are left out, so a list holding just the "No results" row counts as 0 and
// spkSearchResult stays silent.
size_t KLChatsMainListViewController::searchResultCount() const
{
    return size_t(std::count_if(searchResult.begin(), searchResult.end(),
                                [](const ns::Ref<ns::TreeNode>& node) { return !chatSearchIsPlaceholder(node.get()); }));
}

// The highlight is the isSelected flag of the row info, not the selection of the outline, which is
// cleared whenever results are shown. Null means that no result is highlighted.
ns::TreeNode* KLChatsMainListViewController::highlightedSearchNode() const
{
    for (const ns::Ref<ns::TreeNode>& node : searchResult)
        if (const SearchRow* info = infoOf(node.get()); info && !info->isTempItem() && info->isSelected)
            return node.get();
    return nullptr;
}

// --- The highlight ------------------------------------------------------------------------------------

void KLChatsMainListViewController::selectNextSearchNodeWithOrder(bool up)
{
    // Moves the highlight by one result and stops at either end without wrapping. With three
    // results and the last highlighted, down finds no target and nothing changes or is spoken.
    logCall("selectNextSearchNodeWithOrder", {KLChatCallLog::flag(up)});
    if (searchKey.empty())
        return;
    auto protect = ns::protect(this);
    std::vector<ns::TreeNode*> rows;
    for (const ns::Ref<ns::TreeNode>& node : searchResult)
        if (!chatSearchIsPlaceholder(node.get()))
            rows.push_back(node.get());
    ns::TreeNode* current = highlightedSearchNode();
    ns::TreeNode* target = nullptr;
    if (!current) {
        // Up from nothing reaches the last result; down from nothing stays.
        if (up && !rows.empty())
            target = rows.back();
    } else {
        // highlightedSearchNode skips the same placeholders as the loop that fills rows, so
        // current is found here and the steps to its neighbours stay in range.
        const auto at = std::find(rows.begin(), rows.end(), current);
        if (up && at != rows.begin())
            target = *(at - 1);
        else if (!up && at + 1 < rows.end())
            target = *(at + 1);
    }
    if (!target)
        return;
    if (current)
        updateNode(current, false);
    updateNode(target, true);
    // A negative row means the outline does not show the item, and there is nothing to scroll to.
    if (outlineView_)
        if (const long row = outlineView_->rowForItem(target); row >= 0)
            outlineView_->scrollRowToVisible(row);
    // Must be set before the speech, because selectedBuddyVoiceString reads this id and would
    // otherwise describe the previous result.
    lastSelectedSearchSessionID = infoOf(target)->sessionID;
    spkSelectedItem();
}

// --- Opening ----------------------------------------------------------------------------------------------

void KLChatsMainListViewController::openSelectedSearchSession()
{
    logCall("openSelectedSearchSession");
    auto protect = ns::protect(this);
    // 1.
    bool withEnter = false;
    // The flag is read once and reset at once, even if nothing opens below, so that an Enter does
    // not affect a later opening that came about another way.
    if (KLChatsSearchFieldCtrl* field = searchFieldCtrl_.get()) {
        withEnter = field->isOpenWithEnter;
        field->isOpenWithEnter = false;
    }
    // 2.
    if (lastSelectedSearchSessionID.empty())
        return;
    // A copy, so that the calls below work with one id even if lastSelectedSearchSessionID changes
    // meanwhile.
    const std::string sessionId = lastSelectedSearchSessionID;
    if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr(); chats && chats->tryActiveSingleChatWindow(sessionId))
        return;
    // Switched off around the opening so that the scroll two lines below, which knows about Enter,
    // sets the position. Both early returns come before this line; one added between here and the
    // reset would leave the flag off.
    isAutoScrollAfterSelected = false;
    openChatSessionWithID(sessionId, true, true);
    scrollSelectedRowToTheRightPlace(withEnter);
    isAutoScrollAfterSelected = true;
}

void KLChatsMainListViewController::startSearchChat()
{
    logCall("startSearchChat");
    if (searchFieldCtrl_)
        searchFieldCtrl_->startSearchChat();
}

// --- Speech ---------------------------------------------------------------------------------------------------

void KLChatsMainListViewController::schedule2SpkSearchResult()
{
    if (!KLAXHelper::isVoiceOverOn())
        return;
    // Only the last of a burst of updates is spoken.
    ns::cancelPerforms(this, kSpeakResultName);
    // Both names are cancelled, so a waiting "No results" is not spoken after the directory has
    // brought results. schedule2SpkNoResult does the same the other way round.
    ns::cancelPerforms(this, kSpeakNoResultName);
    ns::perform(this, kSpeakResultName, kSearchSpeechDelay, [this] { spkSearchResult(); });
}

void KLChatsMainListViewController::schedule2SpkNoResult()
{
    if (!KLAXHelper::isVoiceOverOn())
        return;
    ns::cancelPerforms(this, kSpeakResultName);
    ns::cancelPerforms(this, kSpeakNoResultName);
    ns::perform(this, kSpeakNoResultName, kSearchSpeechDelay, [this] { spkNoResult(); });
}

void KLChatsMainListViewController::spkNoResult()
{
    // Tested again when the delay is over, as VoiceOver may have been turned off or the search
    // ended in the meantime.
    if (!KLAXHelper::isVoiceOverOn() || searchKey.empty())
        return;
    KLSpeecher::speakString(KXBundleHelper::localizedString("No results"));
}

void KLChatsMainListViewController::spkSearchResult()
{
    // The count is taken when speaking, not when scheduling, so it matches the list shown at that
    // moment.
    const size_t count = searchResultCount();
    if (!KLAXHelper::isVoiceOverOn() || searchKey.empty() || count == 0)
        return;
    const std::string results =
        ns::str::formatv(KXBundleHelper::localizedString("LN_Accessibility_%ld_Results_60775"), int64_t(count));
    // Speaks the count and then the highlighted result. Without a voice string for the result,
    // only the count is heard.
    KLSpeecher::speakString(results + ns::str::formatv(" %@", selectedBuddyVoiceString().value_or(std::string())));
}

void KLChatsMainListViewController::spkSelectedItem()
{
    const std::optional<std::string> voice = selectedBuddyVoiceString();
    if (voice && !voice->empty())
        KLSpeecher::speakString(*voice);
}

// Describes the highlighted result for speech. No value means there is nothing to describe:
// VoiceOver is off, no search is on or no id is recorded. An empty string means the session gave
// no text, and spkSelectedItem is silent in both cases.
std::optional<std::string> KLChatsMainListViewController::selectedBuddyVoiceString() const
{
    if (!KLAXHelper::isVoiceOverOn() || searchKey.empty() || lastSelectedSearchSessionID.empty())
        return std::nullopt;
    std::string voice = KLNewCommonAPI::voiceStringForSessionID(lastSelectedSearchSessionID);
    // The suffix needs a name in front of it, or the user would hear the words for "selected" and
    // "button" with nothing they refer to.
    if (!voice.empty())
        voice += ns::str::formatv(",%@, %@", KXBundleHelper::localizedString("LN_Accessibility_Selected_60775"),
                                  KXBundleHelper::localizedString("button"));
    return voice;
}
