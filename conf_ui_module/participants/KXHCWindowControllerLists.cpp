// KXHCWindowController: the participant lists, the participants order, joins
// and leaves one entry at a time, the search filter and the title count.
#include "participants/KXHCWindowController.h"

#include "alerts/KXAlertManager.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLInvisibleWindow.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLHCTableView.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KLUser.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLDialogTipView.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloQAAttendee.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Format.h"
#include "ns/IndexSet.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr const char* kPlistUpdateAttendeeTimer = "kKLTimerPlistUpdateAttendee";
constexpr const char* kPlistSortActiveTimer = "kKLTimerPlistSortActiveChanded";
constexpr const char* kPlistRecheckMouse = "mouseMovedInView";
constexpr const char* kPlistTitle = "Participants";
constexpr const char* kPlistBOTitle = "Breakout Room Participants";
constexpr const char* kPlistTitleFormat = "%@ (%@)";
constexpr const char* kHandRaisedSelf = "LN_Hand_Raised_33393";
constexpr const char* kHandLoweredSelf = "LN_Hand_Lowered_33393";
constexpr const char* kHandRaisedOther = "LN_Hand_Has_Been_Raised_33393";
constexpr const char* kHandLoweredOther = "LN_Hand_Has_Been_Lowered_33393";
constexpr const char* kRaisedHandTip = "LN_Raised_Hand_39858";
constexpr size_t kActiveTalkMinimumUsers = 7;
constexpr size_t kActiveTalkMaximum = 4;
constexpr int32_t kNoAudio = 2;

KLBreakoutSessionMgr* plistBreakout()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->BOMgr() : nullptr;
}

bool plistInBOSession()
{
    KLBreakoutSessionMgr* breakout = plistBreakout();
    return breakout && breakout->isBOSession();
}

bool plistSame(uint32_t a, uint32_t b)
{
    return KXConfHelper::sharedConfHelper()->isSameUser(int(a), int(b));
}

bool plistTalksUnmuted(IRnxUser& user)
{
    const RnxUserAudioStatus* audio = user.GetAudioStatus();
    return audio && audio->audioType != kNoAudio && (audio->isTalking & 0xff) != 0 && (audio->isMuted & 0xff) == 0;
}

// ASCII case folding, byte by byte; an empty name goes after any other.
int plistCompareNames(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        auto fold = [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
        };
        const unsigned x = fold(a[i]);
        const unsigned y = fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A strict weak ordering for sorting: known keys by the participants order,
// unknown ones after them.
bool plistSortsBefore(const KLParticipantSortKey& a, const KLParticipantSortKey& b)
{
    if (a.known != b.known)
        return a.known;
    return KXHCWindowController::compareSortKeys(a, b) < 0;
}

bool plistContainsCaseInsensitive(const std::string& text, const std::string& key)
{
    return ns::str::lowercase(text).find(ns::str::lowercase(key)) != std::string::npos;
}

} // namespace

// --- The participants order ---------------------------------------------------------------

KLParticipantSortContext KXHCWindowController::sortContext() const
{
    KLParticipantSortContext context;
    context.inBOMode = plistInBOSession();
    if (usersArray_.size() >= kActiveTalkMinimumUsers)
        context.activeTalkArray = activeTalkingArray_.value_or(std::vector<uint32_t>{});
    return context;
}

KLParticipantSortKey KXHCWindowController::sortKeyFor(const KLUser* entry, const KLParticipantSortContext& context)
{
    KLParticipantSortKey key;
    IRnxUser* user = entry ? KLUserHelper::getRnxUserById(int(entry->userId())) : nullptr;
    if (!user)
        return key;
    key.known = true;
    key.userId = entry->userId();
    key.name = user->GetScreenName();
    key.handOrder = user->GetRaiseHandOrder();
    KLBreakoutSessionMgr* breakout = context.inBOMode ? plistBreakout() : nullptr;
    const RnxUserShareStatus* share = user->GetShareStatus();
    if (KLUserHelper::isMySelfForUserId(int(key.userId))) {
        key.order = 8;
    } else if (user->IsHost() != 0 || (breakout && breakout->IsDisplayAsHost(key.userId))) {
        key.order = 7;
    } else if (user->IsPureComputerAudioSharing() != 0 || (share && share->isSendingScreenShare != 0)) {
        key.order = 6;
    } else if (user->IsHandRaised() != 0) {
        key.order = 5;
    } else if (user->IsCoHost() != 0) {
        key.order = 4;
    } else {
        const RnxUserAudioStatus* audio = user->GetAudioStatus();
        if (!audio || audio->audioType == kNoAudio) {
            key.order = 0;
        } else if ((audio->isMuted & 0xff) != 0) {
            key.order = 1;
        } else {
            const bool recent = context.activeTalkArray &&
                                std::any_of(context.activeTalkArray->begin(), context.activeTalkArray->end(),
                                            [&](uint32_t id) { return plistSame(id, key.userId); });
            key.order = recent ? 3 : 2;
        }
    }
    return key;
}

int KXHCWindowController::compareSortKeys(const KLParticipantSortKey& a, const KLParticipantSortKey& b)
{
    if (!a.known || !b.known)
        return 0;
    if (a.order != b.order)
        return a.order > b.order ? -1 : 1;
    if (a.order != 5)
        return plistCompareNames(a.name, b.name);
    // Raised hands keep the order they went up in; equal orders fall back on
    // the id so that the order stays strict.
    if (a.handOrder != b.handOrder)
        return a.handOrder < b.handOrder ? -1 : 1;
    if (a.userId != b.userId)
        return a.userId < b.userId ? -1 : 1;
    return 0;
}

int KXHCWindowController::compareParticipantsForSort(const KLUser* a, const KLUser* b,
                                                     const KLParticipantSortContext& context)
{
    return compareSortKeys(sortKeyFor(a, context), sortKeyFor(b, context));
}

void KXHCWindowController::resortUserArray()
{
    if (usersArray_.empty())
        return;
    ++resortCount_;
    const KLParticipantSortContext context = sortContext();
    std::vector<KLParticipantSortKey> keys;
    keys.reserve(usersArray_.size());
    for (const auto& entry : usersArray_)
        keys.push_back(sortKeyFor(entry.get(), context));
    std::vector<size_t> order(usersArray_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](size_t x, size_t y) { return plistSortsBefore(keys[x], keys[y]); });
    Users sorted;
    std::vector<std::unique_ptr<const KLParticipantSortKey>> sortedKeys;
    sorted.reserve(order.size());
    sortedKeys.reserve(order.size());
    for (size_t index : order) {
        sorted.push_back(std::move(usersArray_[index]));
        sortedKeys.push_back(std::make_unique<const KLParticipantSortKey>(std::move(keys[index])));
    }
    usersArray_ = std::move(sorted);
    usersKeys_ = std::move(sortedKeys);
    rebuildPanelistIndex();
}

int64_t KXHCWindowController::calcuteUserIndex(const KLUser* entry, const Users& array) const
{
    // The context is the panelist list's, whichever array is searched.
    const KLParticipantSortContext context = sortContext();
    const KLParticipantSortKey newcomer = sortKeyFor(entry, context);
    const bool cached = &array == &usersArray_ && usersKeys_.size() == usersArray_.size();
    int64_t low = 0;
    int64_t high = int64_t(array.size()) - 1;
    while (low <= high) {
        const int64_t mid = (low + high) / 2;
        const bool before = cached ? plistSortsBefore(newcomer, *usersKeys_[size_t(mid)])
                                   : plistSortsBefore(newcomer, sortKeyFor(array[size_t(mid)].get(), context));
        if (before)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return low;
}

// --- Finding entries -------------------------------------------------------------------------

KLUser* KXHCWindowController::getUserAtIndex(int64_t index, const Users* array)
{
    if (!array || index < 0 || index >= int64_t(array->size()))
        return nullptr;
    return (*array)[size_t(index)].get();
}

KLUser* KXHCWindowController::getUserById(uint32_t userId, const Users* array)
{
    return getUserAtIndex(getUserRowById(userId, array), array);
}

int64_t KXHCWindowController::getUserRowById(uint32_t userId, const Users* array)
{
    if (!array)
        return kNotFound;
    for (size_t row = 0; row < array->size(); ++row) {
        if (plistSame((*array)[row]->userId(), userId))
            return int64_t(row);
    }
    return kNotFound;
}

int64_t KXHCWindowController::panelistRowById(uint32_t userId) const
{
    const auto hit = usersIndex_.find(userId);
    if (hit == usersIndex_.end() || !plistSame(hit->second.entry->userId(), userId))
        return kNotFound;
    const KLUser* entry = hit->second.entry;
    // The key the entry was placed by leads to its row among equal keys.
    if (usersKeys_.size() == usersArray_.size()) {
        const KLParticipantSortKey& key = hit->second.key;
        const auto first = std::lower_bound(
            usersKeys_.begin(), usersKeys_.end(), key,
            [](const std::unique_ptr<const KLParticipantSortKey>& row, const KLParticipantSortKey& probe) {
                return plistSortsBefore(*row, probe);
            });
        for (auto it = first; it != usersKeys_.end() && !plistSortsBefore(key, **it); ++it) {
            const size_t row = size_t(it - usersKeys_.begin());
            if (usersArray_[row].get() == entry)
                return int64_t(row);
        }
    }
    // The keys are no longer in order (a state changed between re-sorts).
    for (size_t row = 0; row < usersArray_.size(); ++row) {
        if (usersArray_[row].get() == entry)
            return int64_t(row);
    }
    return kNotFound;
}

void KXHCWindowController::rebuildPanelistIndex()
{
    usersIndex_.clear();
    usersIndex_.reserve(usersArray_.size());
    for (size_t row = 0; row < usersArray_.size(); ++row) {
        KLParticipantSortKey key = row < usersKeys_.size() ? *usersKeys_[row] : KLParticipantSortKey{};
        usersIndex_[usersArray_[row]->userId()] = {usersArray_[row].get(), std::move(key)};
    }
}

void KXHCWindowController::insertPanelist(const ns::Ref<KLUser>& user, const KLParticipantSortKey& key)
{
    const int64_t index = calcuteUserIndex(user.get(), usersArray_);
    const size_t at = std::min(size_t(index), usersArray_.size());
    usersArray_.insert(usersArray_.begin() + ptrdiff_t(at), user);
    usersKeys_.insert(usersKeys_.begin() + ptrdiff_t(at), std::make_unique<const KLParticipantSortKey>(key));
    usersIndex_[user->userId()] = {user.get(), key};
}

bool KXHCWindowController::isLegalUser(uint32_t userId) const
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user || user->IsViewOnlyUser() != 0)
        return false;
    return plistInBOSession() || user->IsInBreakoutMeeting() == 0;
}

bool KXHCWindowController::shouldAddUser(uint32_t userId) const
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user || user->GetSilentModeState() != 0)
        return false;
    return plistInBOSession() || user->IsInBreakoutMeeting() == 0;
}

bool KXHCWindowController::isSomeOneRaiseHand() const
{
    IRnxUserList* list = KLUserHelper::getRnxUserList();
    if (!list)
        return false;
    for (int32_t index = 0; index < list->GetCount(); ++index) {
        IRnxUser* user = list->GetUserAt(index);
        if (user && user->IsViewOnlyUser() == 0 && user->IsHandRaised() != 0)
            return true;
    }
    return false;
}

// --- Rebuilding the lists ----------------------------------------------------------------------

void KXHCWindowController::updateAllUsersData(bool updateUI)
{
    auto protect = ns::protect(this);
    updatePanelistArray();
    updateAttendeeArray();
    updateWaitlistArray();
    updateSpeakingArray();
    updateActiveTalkingArray();
    updateRecordingArray();
    displayUsersArray_ = isAttendeeTabSelected() ? filterAttendeeByKey(searchText_, attendeesArray_)
                                                 : filterPanelistByKey(searchText_, usersArray_);
    updateTitle();
    if (updateUI)
        this->updateUI();
}

void KXHCWindowController::updatePanelistArray()
{
    usersArray_.clear();
    usersKeys_.clear();
    usersIndex_.clear();
    IRnxUserList* list = KLUserHelper::getRnxUserList();
    if (!list)
        return;
    const bool inBreakout = plistInBOSession();
    for (int32_t index = 0; index < list->GetCount(); ++index) {
        IRnxUser* user = list->GetUserAt(index);
        if (!user || user->IsExcludedFromLists() != 0 || user->GetSilentModeState() != 0 ||
            user->IsViewOnlyUser() != 0 || (!inBreakout && user->IsInBreakoutMeeting() != 0))
            continue;
        usersArray_.push_back(KLUser::initWithRnxUser(user));
    }
    resortUserArray();
}

void KXHCWindowController::updateAttendeeArray()
{
    attendeesArray_.clear();
    if (auto attendees = KLUserHelper::getFilterBuddyListByKey(std::string()))
        attendeesArray_ = std::move(*attendees);
    if (KXConfHelper::sharedConfHelper()->getViewOnlyTelephoneUserCount() >= 1)
        attendeesArray_.insert(attendeesArray_.begin(), KLUser::initWithUserJid(kPhoneEntryJid));
}

void KXHCWindowController::updateWaitlistArray()
{
    if (KLUserHelper::amIHostCoHost())
        setWaitingUsers(KLUserHelper::getWaitingUsersArray());
    else
        setWaitingUsers(std::nullopt);
}

void KXHCWindowController::setWaitingUsers(std::optional<Users> users)
{
    waitingUsersArray_ = std::move(users);
    waitingIds_.clear();
    if (waitingUsersArray_) {
        for (const auto& user : *waitingUsersArray_)
            waitingIds_.insert(user->userId());
    }
}

int64_t KXHCWindowController::waitingRowById(uint32_t userId) const
{
    if (!waitingUsersArray_ || !waitingIds_.count(userId))
        return kNotFound;
    const Users& users = *waitingUsersArray_;
    for (size_t row = 0; row < users.size(); ++row) {
        if (users[row]->userId() == userId)
            return int64_t(row);
    }
    return kNotFound;
}

void KXHCWindowController::updateSpeakingArray()
{
    IRnxUserList* list = KLUserHelper::getRnxUserList();
    if (!list)
        return;
    voipTalkingArray_.clear();
    teleTalkingArray_.clear();
    voipTalkingIds_.clear();
    teleTalkingIds_.clear();
    for (int32_t index = 0; index < list->GetCount(); ++index) {
        IRnxUser* user = list->GetUserAt(index);
        if (!user || !plistTalksUnmuted(*user))
            continue;
        if (user->GetAudioStatus()->audioType == 0)
            voipTalkingArray_.push_back(user->GetUserID());
        else
            teleTalkingArray_.push_back(user->GetUserID());
    }
    for (uint32_t id : voipTalkingArray_)
        voipTalkingIds_.insert(id);
    for (uint32_t id : teleTalkingArray_)
        teleTalkingIds_.insert(id);
    updateAudioFlashTimer(false);
}

bool KXHCWindowController::updateActiveTalkingArray()
{
    if (!activeTalkingArray_)
        activeTalkingArray_.emplace();
    IRnxUserList* list = KLUserHelper::getRnxUserList();
    if (!list || list->GetCount() < int32_t(kActiveTalkMinimumUsers))
        return false;
    std::vector<uint32_t>& talkers = *activeTalkingArray_;
    // Talkers who left, lead, raised a hand or went quiet leave the list.
    for (size_t i = talkers.size(); i-- > 0;) {
        IRnxUser* user = KLUserHelper::getRnxUserById(int(talkers[i]));
        const RnxUserAudioStatus* audio = user ? user->GetAudioStatus() : nullptr;
        if (!user || user->HasCoHostRole() != 0 || user->HasBOCoHostRole() != 0 || user->IsHandRaised() != 0 ||
            !audio || audio->audioType == kNoAudio || (audio->isMuted & 0xff) != 0)
            talkers.erase(talkers.begin() + ptrdiff_t(i));
    }
    bool changed = false;
    for (int32_t index = 0; index < list->GetCount(); ++index) {
        IRnxUser* user = list->GetUserAt(index);
        if (!user || user->HasCoHostRole() != 0 || user->HasBOCoHostRole() != 0 || user->IsHandRaised() != 0)
            continue;
        const uint32_t id = user->GetUserID();
        if (KLUserHelper::isMySelfForUserId(int(id)) || !plistTalksUnmuted(*user))
            continue;
        if (std::any_of(talkers.begin(), talkers.end(), [id](uint32_t each) { return plistSame(each, id); }))
            continue;
        if (talkers.size() < kActiveTalkMaximum) {
            talkers.push_back(id);
            changed = true;
            continue;
        }
        // A full list: a talker who left, else the least recent one older
        // than the newcomer, makes room.
        const int64_t recency = user->GetAudioStatus()->lastSpeakingTime;
        std::optional<size_t> taken;
        int64_t oldest = 0;
        for (size_t i = 0; i < talkers.size(); ++i) {
            IRnxUser* talker = KLUserHelper::getRnxUserById(int(talkers[i]));
            if (!talker) {
                taken = i;
                break;
            }
            const int64_t when = talker->GetAudioStatus()->lastSpeakingTime;
            if (when < recency && (!taken || when < oldest)) {
                taken = i;
                oldest = when;
            }
        }
        if (taken) {
            talkers[*taken] = id;
            changed = true;
        }
    }
    return changed;
}

void KXHCWindowController::updateRecordingArray()
{
    IRnxUserList* list = KLUserHelper::getRnxUserList();
    if (!list)
        return;
    recordingArray_.clear();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLRecordMgr* record = registry ? registry->recordMgr() : nullptr;
    const bool cloudRecording = record && record->isCMRStart();
    for (int32_t index = 0; index < list->GetCount(); ++index) {
        IRnxUser* user = list->GetUserAt(index);
        if (!user || user->GetSilentModeState() != 0)
            continue;
        if (user->IsRecording() != 0 || (user->HasCoHostRole() != 0 && cloudRecording))
            recordingArray_.push_back(user->GetUserID());
    }
    updateRecordingFlashTimer(false);
}

// --- Search, tabs and title ----------------------------------------------------------------------

bool KXHCWindowController::matchUser(const KLUser* user, const std::string& key) const
{
    if (!user)
        return false;
    if (KLUserHelper::isMySelfForUserId(int(user->userId())))
        return true;
    return plistContainsCaseInsensitive(KLUserHelper::getUserNameById(int(user->userId())), key);
}

KXHCWindowController::Users KXHCWindowController::filterPanelistByKey(const std::string& key,
                                                                      const Users& array) const
{
    if (key.empty())
        return array;
    Users kept;
    for (const auto& entry : array) {
        if (matchUser(entry.get(), key))
            kept.push_back(entry);
    }
    return kept;
}

KXHCWindowController::Users KXHCWindowController::filterAttendeeByKey(const std::string& key,
                                                                      const Users& array) const
{
    if (key.empty())
        return array;
    Users kept;
    for (const auto& entry : array) {
        IKeloQAAttendee* attendee = entry->userJid() ? KLUserHelper::getWebinarUserByJid(*entry->userJid()) : nullptr;
        if (attendee && plistContainsCaseInsensitive(std::string(attendee->GetName()), key))
            kept.push_back(entry);
    }
    return kept;
}

void KXHCWindowController::setSearchText(const std::string& text)
{
    if (ns::SearchField* field = searchField())
        field->setStringValue(text);
    searchText_ = text;
    reloadData();
}

void KXHCWindowController::reloadData()
{
    if (isAttendeeTabSelected()) {
        displayUsersArray_.clear();
        if (auto attendees = KLUserHelper::getFilterBuddyListByKey(searchText_))
            displayUsersArray_ = std::move(*attendees);
        if (KXConfHelper::sharedConfHelper()->getViewOnlyTelephoneUserCount() >= 1)
            displayUsersArray_.insert(displayUsersArray_.begin(), KLUser::initWithUserJid(kPhoneEntryJid));
    } else {
        displayUsersArray_ = filterPanelistByKey(searchText_, usersArray_);
    }
    const ns::Ref<KLHCTableView> table = ns::protect(tableView());
    if (!table)
        return;
    table->deselectAll();
    table->reloadData();
    // The row under a still pointer is looked for again once the rows settle.
    ns::cancelPerforms(this, kPlistRecheckMouse);
    ns::perform(this, kPlistRecheckMouse, 0.5, [weak = ns::weakRef(this)] {
        auto self = weak.lock();
        if (auto recheck = ns::protect(self ? self->tableView() : nullptr))
            recheck->mouseMovedInView();
    });
}

void KXHCWindowController::didSelectedTab(int tag)
{
    selectedTab_ = tag == kAttendeeTab ? kAttendeeTab : kPanelistTab;
    resetSearchField();
    updateUI();
}

std::string KXHCWindowController::title() const
{
    if (titleStale_)
        const_cast<KXHCWindowController*>(this)->updateTitle();
    return title_;
}

void KXHCWindowController::updateTitle()
{
    titleStale_ = false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isWebinar()) {
        title_ = KXBundleHelper::localizedString(kPlistTitle);
    } else {
        int host = 0;
        int coHost = 0;
        int waiting = 0;
        int tempTalk = 0;
        int shown = KLUserHelper::getAllUserCount(host, coHost, waiting, tempTalk) - tempTalk;
        if (!KLUserHelper::amIHostCoHost())
            shown -= waiting;
        const char* base = plistInBOSession() ? kPlistBOTitle : kPlistTitle;
        title_ = ns::str::formatv(kPlistTitleFormat,
                                  KXBundleHelper::localizedString(base), std::to_string(shown));
    }
    if (window_)
        window_->setTitle(title_);
}

void KXHCWindowController::updateAttendeeList()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (KXAlertManager* alerts = registry ? registry->alertManager() : nullptr)
        alerts->closeAllowTempTalkErrorAlertIfNeed();
    KLTimerMgr* timer = KLTimerMgr::shareTimer_1_0();
    if (!timer || timer->isExistTimer(this, kPlistUpdateAttendeeTimer))
        return;
    timer->addTimer(this, kPlistUpdateAttendeeTimer, 1.0, 1, [weak = ns::weakRef(this)](bool*) {
        auto self = weak.lock();
        if (!self)
            return;
        self->updateAttendeeArray();
        if (self->isPlistViewShowing()) {
            if (self->isAttendeeTabSelected())
                self->reloadData();
            self->updateUIWithoutReloadTable();
        }
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
        if (KXConfToolbarView* view = toolbar ? toolbar->toolbarView() : nullptr)
            view->updateParticipantButton();
        KXConfUIMgr* ui = KXConfUIMgr::sharedUIMgr();
        KLShareMgr* share = ui ? ui->shareMgr() : nullptr;
        if (KLFitMgr* fit = share ? share->getFitMgr() : nullptr)
            fit->updateUI();
    });
}

// --- Participant events ----------------------------------------------------------------------------

// --- The host's tip about the waiting room ---------------------------------------------------------

bool KXHCWindowController::shouldUpdateWaitListTip(uint32_t userId) const
{
    // Only a host who sees no waiting list gets the tip: not a co-host, not
    // inside a breakout room, not with the panel open, not while held.
    if (!KLUserHelper::amIHost() || plistInBOSession() || isPlistViewShowing() ||
        KXConfHelper::sharedConfHelper()->isInSilentMode())
        return false;
    // A user now waiting answers at once: a burst of arrivals must not walk
    // the users the tip showed once per arrival.
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (user && user->GetSilentModeState() != 0)
        return true;
    for (uint32_t shown : waitingListTipUsers_) {
        if (plistSame(shown, userId))
            return true;
    }
    return false;
}

bool KXHCWindowController::updateTipContent()
{
    const auto waiting = KLUserHelper::getWaitingUsersArray();
    waitingListTipUsers_.clear();
    if (waiting) {
        for (const auto& entry : *waiting)
            waitingListTipUsers_.push_back(entry->userId());
    }
    if (waitingListTipUsers_.empty())
        return false;
    if (waitingListTipUsers_.size() == 1)
        waitingListTipText_ =
            ns::str::formatv(KXBundleHelper::localizedString("%@ has entered the waiting room for this meeting").c_str(),
                             KLUserHelper::getUserNameById(int(waitingListTipUsers_.front())));
    else
        waitingListTipText_ = ns::str::formatv(
            KXBundleHelper::localizedString("%d people have entered the waiting room for this meeting").c_str(),
            int(waitingListTipUsers_.size()));
    if (auto tip = waitingListTip_) {
        ns::Array shown;
        for (uint32_t id : waitingListTipUsers_)
            shown.push_back(ns::Value(uint64_t(id)));
        tip->setRepresentedObject(ns::Value(std::move(shown)));
        tip->setAttributedContent(
            ns::AttributedString::create(waitingListTipText_, waitingListTipAttr_ ? *waitingListTipAttr_ : ns::Dict()));
        // Several waiting users are let in from the panel, one by one.
        if (ns::Button* admit = tip->buttonWithTag(kWaitListTipAdmitTag))
            admit->setHidden(waitingListTipUsers_.size() >= 2);
        tip->updateUI();
    }
    return true;
}

namespace {

constexpr const char* kPlistWaitListTipPerform = "showWaitListTip";

KXConfToolbarTipsMgr* plistToolbarTips(KXConfToolbarController* toolbar)
{
    return toolbar ? toolbar->tipsMgr() : nullptr;
}

// The tip window is over the meeting window: not while a share without the
// meeting's own windows is sent, not in minimal video, not while that
// window is hidden.
bool plistMayShowWaitListTipWindow(KXConfMainWindow* meetingWindow)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    if (KXConfHelper::sharedConfHelper()->isSendingSharing() && !(share && share->isEnableShareKeloWindows()))
        return false;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && main->isMinimalVideoMode())
        return false;
    return meetingWindow && meetingWindow->isVisible();
}

} // namespace

void KXHCWindowController::scheduleWaitListTip()
{
    // A burst of joins and leaves in one run-loop pass shares one refresh,
    // that is one walk of the user list.
    if (waitListTipPending_)
        return;
    waitListTipPending_ = true;
    ns::perform(this, kPlistWaitListTipPerform, 0, [weak = ns::weakRef(this)] {
        if (auto self = weak.lock()) {
            self->waitListTipPending_ = false;
            self->showWaitListTip();
        }
    });
}

void KXHCWindowController::showWaitListTip()
{
    auto protect = ns::protect(this);
    ++waitListTipRefreshes_;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    auto toolbar = ns::protect(main ? main->toolbarController() : nullptr);
    auto tips = ns::protect(plistToolbarTips(toolbar.get()));
    if (!updateTipContent()) {
        if (tips)
            tips->removeIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipWaitingRoom);
        if (toolbar)
            toolbar->stopParticipantFlash();
        return;
    }
    if (toolbar)
        toolbar->waitListMsgReceived();
    auto meetingWindow = ns::protect(KXConfUIMgr::sharedMainWindow());
    if (!plistMayShowWaitListTipWindow(meetingWindow.get()) || !tips || !waitingListTip_)
        return;
    const ns::Rect anchor = tips->getTipArrowBaseRectWithTag(KXConfToolbarTipsMgr::kIndicatorTipWaitingRoom);
    const ns::Point point(anchor.origin.x + anchor.size.width / 2, anchor.origin.y + anchor.size.height);
    ns::Ref<KLTipWindow> window = ns::protect(tips->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipWaitingRoom));
    if (!window) {
        window = ns::make<KLTipWindow>();
        window->initWithView(waitingListTip_, point, meetingWindow.get(), kWaitListTipSide, kWaitListTipDistance);
        window->setTag(KXConfToolbarTipsMgr::kIndicatorTipWaitingRoom);
        window->setBorderColor(ns::Color::fromRGB255(30, 30, 32));
        window->setViewBackgroundColor(ns::Color::fromRGB255(40, 40, 42));
        window->setViewMargin(15);
        window->setBorderWidth(2);
        window->setCornerRadius(3);
        window->setHasArrow(true);
        window->setDrawsRoundCornerBesideArrow(true);
        window->setArrowBaseWidth(23);
        window->setArrowHeight(12);
        window->reDisplay();
    }
    tips->showIndicatorTip(window, meetingWindow.get(), float(kWaitListTipHideDelay));
}

void KXHCWindowController::onAdmitClick(ns::Object*)
{
    auto protect = ns::protect(this);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    auto toolbar = ns::protect(main ? main->toolbarController() : nullptr);
    if (auto tips = ns::protect(plistToolbarTips(toolbar.get())))
        tips->removeIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipWaitingRoom);
    if (toolbar)
        toolbar->stopParticipantFlash();
    const int32_t first = int32_t(KLUserHelper::getFirstWaitingUserId());
    if (first <= 0)
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto silent = ns::protect(registry ? registry->silentModeHelper() : nullptr))
        silent->switchSilentMode4User(first, false);
}

void KXHCWindowController::onWaitListClick(ns::Object*)
{
    auto protect = ns::protect(this);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto tips = ns::protect(plistToolbarTips(main ? main->toolbarController() : nullptr)))
        tips->removeIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipWaitingRoom);
    if (auto mainUI = ns::protect(main))
        mainUI->openParticipantPanel();
}

void KXHCWindowController::onAdmitAllButtonClicked(ns::Object*)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto silent = ns::protect(registry ? registry->silentModeHelper() : nullptr))
        silent->admitAllSilentUser();
}

void KXHCWindowController::setAdmitAllEnable(bool enable)
{
    if (admitAllButton_)
        admitAllButton_->setEnabled(enable);
}

// --- Participant events ----------------------------------------------------------------------------

void KXHCWindowController::userJoinById(uint32_t userId)
{
    if (!isLegalUser(userId))
        return;
    if (shouldUpdateWaitListTip(userId))
        scheduleWaitListTip();
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user)
        return;
    if (user->GetSilentModeState() != 0)
        waitingUserJoinById(userId);
    else
        panelistJoinById(userId);
    // The count others read follows, without a walk while the panel is hidden.
    if (!isPlistViewShowing())
        titleStale_ = true;
}

void KXHCWindowController::panelistJoinById(uint32_t userId)
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user || panelistRowById(userId) != kNotFound)
        return;
    ns::Ref<KLUser> entry = KLUser::initWithRnxUser(user);
    const KLParticipantSortKey key = sortKeyFor(entry.get(), sortContext());
    insertPanelist(entry, key);
    if (!isAttendeeTabSelected() && matchUser(entry.get(), searchText_)) {
        const int64_t index = calcuteUserIndex(entry.get(), displayUsersArray_);
        const size_t at = std::min(size_t(index), displayUsersArray_.size());
        displayUsersArray_.insert(displayUsersArray_.begin() + ptrdiff_t(at), entry);
        if (tableView_ && isPlistViewShowing())
            ns::protect(tableView_.get())->insertRowsAtIndexes(ns::IndexSet(at));
    }
    updateUIWithoutReloadTable();
}

void KXHCWindowController::waitingUserJoinById(uint32_t userId)
{
    if (!waitingUsersArray_ || waitingRowById(userId) != kNotFound)
        return;
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user)
        return;
    waitingUsersArray_->push_back(KLUser::initWithRnxUser(user));
    waitingIds_.insert(waitingUsersArray_->back()->userId());
    if (!isPlistViewShowing())
        return;
    if (waitingTableView_)
        ns::protect(waitingTableView_.get())->insertRowsAtIndexes(ns::IndexSet(waitingUsersArray_->size() - 1));
    updateUIWithoutReloadTable();
}

void KXHCWindowController::userLeftById(uint32_t userId)
{
    auto protect = ns::protect(this);
    removeAvatarsOfUser(userId);
    if (shouldUpdateWaitListTip(userId))
        scheduleWaitListTip();
    const bool showing = isPlistViewShowing();
    const int64_t row = panelistRowById(userId);
    if (row != kNotFound) {
        const KLUser* entry = usersArray_[size_t(row)].get();
        if (!isAttendeeTabSelected() && showing) {
            // With no search the table shows the list as it is.
            const bool same = searchText_.empty() && displayUsersArray_.size() == usersArray_.size() &&
                              displayUsersArray_[size_t(row)].get() == entry;
            const int64_t shown = same ? row : getUserRowById(userId, &displayUsersArray_);
            if (shown != kNotFound && displayUsersArray_[size_t(shown)].get() == entry) {
                displayUsersArray_.erase(displayUsersArray_.begin() + shown);
                if (auto table = ns::protect(tableView_.get())) {
                    table->closeMenuByRow(shown);
                    table->removeRowsAtIndexes(ns::IndexSet(size_t(shown)));
                }
            }
        }
        usersIndex_.erase(entry->userId());
        usersArray_.erase(usersArray_.begin() + row);
        if (size_t(row) < usersKeys_.size())
            usersKeys_.erase(usersKeys_.begin() + row);
    }
    if (waitingUsersArray_) {
        const int64_t waitingRow = waitingRowById(userId);
        if (waitingRow != kNotFound) {
            waitingIds_.erase(userId);
            waitingUsersArray_->erase(waitingUsersArray_->begin() + waitingRow);
            if (auto table = ns::protect(showing ? waitingTableView_.get() : nullptr)) {
                table->closeMenuByRow(waitingRow);
                table->removeRowsAtIndexes(ns::IndexSet(size_t(waitingRow)));
            }
        }
    }
    updateUIWithoutReloadTable();
    if (!showing)
        titleStale_ = true;
}

void KXHCWindowController::onPanelistUserUpdate(uint32_t userId)
{
    if (userId == 0)
        return;
    const bool listed = panelistRowById(userId) != kNotFound;
    const bool waiting = waitingRowById(userId) != kNotFound;
    if (listed || waiting) {
        // The user moved between the lists: out of his old one first.
        IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
        const bool nowWaiting = user && user->GetSilentModeState() != 0;
        if ((listed && nowWaiting) || (waiting && !nowWaiting) || (listed && waiting)) {
            userLeftById(userId);
            if (user)
                userJoinById(userId);
        }
        return;
    }
    userJoinById(userId);
}

void KXHCWindowController::userRenameWithId(uint32_t userId)
{
    if (isPlistViewShowing())
        updatePanelistItemUI(userId);
    resortUserArray();
    if (isPlistViewShowing() && !isAttendeeTabSelected())
        reloadData();
}

void KXHCWindowController::activeSpeakerChanged()
{
    updateSpeakingArray();
    if (!updateActiveTalkingArray())
        return;
    KLTimerMgr* timer = KLTimerMgr::shareTimer_1_0();
    if (!timer || timer->isExistTimer(this, kPlistSortActiveTimer))
        return;
    timer->addTimer(this, kPlistSortActiveTimer, 2.0, 1, [weak = ns::weakRef(this)](bool*) {
        auto self = weak.lock();
        if (!self)
            return;
        self->resortAndReloadShownList();
    });
}

void KXHCWindowController::updateAllUserRaiseHandStatus()
{
    IRnxUserList* list = KLUserHelper::getRnxUserList();
    if (!list)
        return;
    KLBreakoutSessionMgr* breakout = plistBreakout();
    const bool marks = KLUserHelper::amIHostCoHost() || (breakout && breakout->isBOSession() && breakout->isBOModerator());
    KXConfUIMgr* ui = KXConfUIMgr::sharedUIMgr();
    auto wall = ns::protect(ui ? ui->getWallViewController() : nullptr);
    auto strip = ns::protect(ui ? ui->thumbnailController() : nullptr);
    for (int32_t index = 0; index < list->GetCount(); ++index) {
        IRnxUser* user = list->GetUserAt(index);
        if (!user || KLUserHelper::isMySelfForUserId(int(user->GetUserID())))
            continue;
        const uint32_t id = user->GetUserID();
        const bool raised = marks && user->IsHandRaised() != 0;
        if (wall)
            raised ? wall->userRaiseHandById(id) : wall->userLowerHandById(id);
        if (strip)
            raised ? strip->userRaiseHandById(id) : strip->userLowerHandById(id);
    }
}

void KXHCWindowController::resortAndReloadShownList()
{
    resortUserArray();
    if (isPlistViewShowing() && !isAttendeeTabSelected())
        reloadData();
}

void KXHCWindowController::userRaiseHandWithId(uint32_t userId)
{
    userHandChanged(userId, true);
}

void KXHCWindowController::userLowerHandWithId(uint32_t userId)
{
    userHandChanged(userId, false);
}

void KXHCWindowController::userHandChanged(uint32_t userId, bool raised)
{
    if (userId == 0)
        return;
    auto protect = ns::protect(this);
    userFeedbackChangedById(int(userId));
    if (!KLUserHelper::getMySelf())
        return;
    const bool host = KLUserHelper::amIHost();
    const bool coHost = KLUserHelper::amICoHost();
    KLBreakoutSessionMgr* breakout = plistBreakout();
    const bool boSession = breakout && breakout->isBOSession();
    const bool boModerator = breakout && breakout->isBOModerator();
    const bool mine = KLUserHelper::isMySelfForUserId(int(userId));
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (mine) {
        if (toolbar)
            toolbar->updateHandButton(false);
        updateHandButton();
        relayoutTopView();
        KLSpeecher::speakString(KXBundleHelper::localizedString(raised ? kHandRaisedSelf : kHandLoweredSelf));
    }
    if (!raised && toolbar)
        toolbar->userHandStatusChangedWithId(userId);
    if (!host && !coHost && !(boModerator && boSession))
        return;
    KXConfUIMgr* ui = KXConfUIMgr::sharedUIMgr();
    if (KLConfWallViewController* wall = ui ? ui->getWallViewController() : nullptr) {
        if (raised)
            wall->userRaiseHandById(userId);
        else
            wall->userLowerHandById(userId);
    }
    if (KXConfVideoThumbnailViewBarController* strip = ui ? ui->thumbnailController() : nullptr) {
        if (raised)
            strip->userRaiseHandById(userId);
        else
            strip->userLowerHandById(userId);
    }
    const std::string name = KLUserHelper::getUserNameById(int(userId));
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (raised && !mine) {
        if (helper->isSendingSharing()) {
            const std::string shown = name.empty() ? std::string("unknown") : name;
            helper->poppingUpConfTipName(std::nullopt,
                                         shown + " " + KXBundleHelper::localizedString(kRaisedHandTip), 0,
                                         std::nullopt);
        } else if (toolbar) {
            toolbar->userHandStatusChangedWithId(userId);
        }
    }
    if (!mine && !name.empty())
        KLSpeecher::speakString(name + " " +
                                KXBundleHelper::localizedString(raised ? kHandRaisedOther : kHandLoweredOther));
}
