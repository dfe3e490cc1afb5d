// KLConfWallViewController: the gallery's list (who shows, in which order,
// the first page kept steady through size changes and new talkers), its
// relayout, and the gallery shown and hidden as the window changes layouts.
#include "video/KLConfWallViewController.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "video/KLConfWallView.h"
#include "video/KLWallViewLayoutHelper.h"
#include "video/KXConfVideoMgr.h"

#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"
#include "ns/Window.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Whether the id is in the ids, as the core compares users (an equal id
// needs no asking).
bool wallListContains(const std::vector<uint32_t>& ids, uint32_t userId)
{
    // An exact hit ends the search. A miss, and id 0 in every case, goes on to the helper, which
    // needs a copy of the list as signed ints.
    if (userId != 0 && std::find(ids.begin(), ids.end(), userId) != ids.end())
        return true;
    std::vector<int> asInts(ids.begin(), ids.end());
    return KLUserHelper::isContainUser(asInts, int(userId));
}

// Ids taken from the core's own list name each user once, by the same id:
// they compare exactly, without asking the core for every entry.
long wallListIndexOf(const std::vector<uint32_t>& ids, uint32_t userId)
{
    const auto it = std::find(ids.begin(), ids.end(), userId);
    return it == ids.end() ? -1 : long(it - ids.begin());
}

// The target index counts after the removal and is clamped to the end. Moving index 3 to 1 turns
// 10, 20, 30, 40 into 10, 40, 20, 30. The source index must be inside the list.
void wallListMove(std::vector<uint32_t>& ids, size_t from, size_t to)
{
    const uint32_t id = ids[from];
    ids.erase(ids.begin() + long(from));
    ids.insert(ids.begin() + long(std::min(to, ids.size())), id);
}

// A missing user or audio status gives 0, which the list rebuild treats as never having spoken.
int64_t wallLastSpeakingTime(IRnxUser* user)
{
    const RnxUserAudioStatus* audio = user ? user->GetAudioStatus() : nullptr;
    return audio ? audio->lastSpeakingTime : 0;
}

// Talking with audio, unmuted.
bool wallIsTalking(IRnxUser* user)
{
    const RnxUserAudioStatus* audio = user ? user->GetAudioStatus() : nullptr;
    // Just the low byte of each flag is looked at, so bits above it cannot make a user count as
    // talking or muted.
    return audio && audio->audioType != 2 && (audio->isTalking & 0xFF) != 0 && (audio->isMuted & 0xFF) == 0;
}

bool wallVideoOn(IRnxUser* user)
{
    const RnxUserVideoStatus* video = user ? user->GetVideoStatus() : nullptr;
    return video && video->isSending != 0;
}

// Gives 0 when there is no video manager; resetNoVideoViewActiveSpeakerId takes 0 as nobody.
int32_t wallActiveVideoID()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* videos = registry ? registry->videoMgr() : nullptr;
    return videos ? videos->activeVideoID() : 0;
}

void wallRecordContent()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
}

} // namespace

// --- The list -------------------------------------------------------------------------------------

std::vector<uint32_t> KLConfWallViewController::filteredUserList()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const KXUserIDArray ids = helper->getWallViewUserListShowPureCallInUser(
        showPureCallIn_, helper->isShowNoVideoUser(), helper->isShowMySelfVideo());
    // The list and its index are replaced together, because updateFirstPageUserList looks up
    // places in one and walks the other. No answer from the helper counts as an empty list.
    filteredUsers_ = ids ? std::vector<uint32_t>(ids->begin(), ids->end()) : std::vector<uint32_t>();
    filteredIndex_.clear();
    filteredIndex_.reserve(filteredUsers_.size());
    for (size_t i = 0; i < filteredUsers_.size(); ++i)
        filteredIndex_.emplace(filteredUsers_[i], i);
    // The caller gets a copy to reorder, while filteredUsers_ keeps the order received for later
    // talker changes.
    return filteredUsers_;
}

std::vector<uint32_t> KLConfWallViewController::withMyselfSecond(std::vector<uint32_t> ids) const
{
    if (!KXConfHelper::sharedConfHelper()->isShowMySelfVideo() || ids.size() < 2)
        return ids;
    const long mine = wallListIndexOf(ids, uint32_t(KLUserHelper::getMyUserId()));
    // With ids 7, 8, 9, a local user 9 gives 7, 9, 8, and a local user 7 gives 8, 7, 9. A local
    // user not in the list leaves the order alone.
    if (mine >= 0)
        wallListMove(ids, size_t(mine), 1);
    return ids;
}

void KLConfWallViewController::updateWallViewList()
{
    if (!paginationWrapper_)
        return;
    auto protect = ns::protect(this);
    std::vector<uint32_t> list = filteredUserList();
    if (list.empty()) {
        // An empty list clears the pages but leaves the page size, cell cache and banners
        // untouched.
        paginationWrapper_->resetPaginationUsers({});
        return;
    }
    // Read before the size is set below, since the old size bounds which places were on the first
    // page.
    const uint32_t oldSize = getMaxCountPerPage();
    // The grid may change even when the number of cells on the page does not, and the cache would
    // not notice that by its count.
    forgetCellRects();
    const uint32_t newSize = layoutHelper_ ? layoutHelper_->calRowsAndCols(list.size()) : oldSize;
    // The size goes in before the users, so the new list is split into pages of the new size.
    const bool sizeChanged = setMaxCountPerPage(newSize);

    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // When everybody fits on one page there is nobody to keep from slipping to a later one, so the
    // filtered order is used as it is.
    if (list.size() > newSize) {
        // Whoever held a place on the first page and has spoken keeps it.
        const std::vector<uint32_t> previous = getTotalVideoViewIDs();
        const bool showMyself = helper->isShowMySelfVideo();
        const uint32_t myId = uint32_t(KLUserHelper::getMyUserId());
        // Only places on both the old and the new first page count: going from 25 cells to 9 looks
        // at the first 9.
        for (size_t i = 0; i < previous.size() && i < oldSize && i < newSize; ++i) {
            // With my own video shown, index 1 stands for me, whatever id the old list has there.
            const uint32_t userId = i == 1 && showMyself ? myId : previous[i];
            IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
            if (!user || wallLastSpeakingTime(user) <= 0)
                continue;
            const long now = wallListIndexOf(list, userId);
            // Users are only moved forward, and one who is gone has index -1 and fails the test.
            // If 5, 6, 7 have all spoken and the new list is 7, 5, 9, 6, the moves give 5, 7, 9, 6
            // and then 5, 6, 7, 9.
            if (now > long(i))
                wallListMove(list, size_t(now), i);
        }
        // The moves above may have pushed me off the second place.
        list = withMyselfSecond(std::move(list));
    }
    paginationWrapper_->resetPaginationUsers(list);

    if (isWallViewMode()) {
        auto container = ns::protect(buttonContainer());
        if (helper->isViewOnly()) {
            // View-only attendees see the active talker's banner, others the count of users
            // without video. That count is left alone while such users are shown as cells.
            if (container && helper->isMMRSupportViewOnlyClient())
                container->try2ShowActiveTalkingViewForAttendee(uint32_t(wallActiveVideoID()));
        } else if (container && !helper->isShowNoVideoUser()) {
            if (getNoVideoUserCount() >= 1)
                container->showNoVideoUserCountButton();
            else
                container->hideNoVideoUserCountButton();
        }
    }
    // Comes last, when the pagination already holds the new size and users.
    if (sizeChanged)
        wallRecordContent();
}

void KLConfWallViewController::updateFirstPageUserList(uint32_t oldPageSize, uint32_t newPageSize,
                                                       bool activeChanged, uint32_t talkerId)
{
    if (!paginationWrapper_)
        return;
    // Read only before resetPaginationUsers replaces the list; the part worth keeping is copied
    // into first.
    const std::vector<uint32_t>& previous = paginationWrapper_->userIds();
    std::vector<uint32_t> first;
    if (!activeChanged) {
        const std::vector<uint32_t> filtered = filteredUserList();
        if (filtered.size() <= newPageSize) {
            paginationWrapper_->resetPaginationUsers(filtered);
            return;
        }
        // A page growing from 9 to 25 keeps its 9 users and fills the other places from the
        // filtered list; one shrinking from 25 to 9 keeps the first 9.
        const size_t keep = std::min<size_t>(std::min(oldPageSize, newPageSize), previous.size());
        first.assign(previous.begin(), previous.begin() + long(keep));
    } else {
        // Talkers join the first page, each in place of the longest silent.
        // They come from the audio events kept in talkingUsers_ and the
        // participant the core just named; the rest of the list is the one
        // the last rebuild filtered, so a change costs the work of the page
        // and its talkers, not of the meeting.
        const size_t pageSize = newPageSize;
        first.assign(previous.begin(), previous.begin() + long(std::min(pageSize, previous.size())));
        const uint32_t myId = uint32_t(KLUserHelper::getMyUserId());
        KXConfHelper* helper = KXConfHelper::sharedConfHelper();
        // Records the named participant before the walk below. Being named is not enough: one
        // whose audio status does not say talking is dropped from the set.
        if (talkerId != 0)
            userAudioStatusChanged(talkerId);
        // In the list's order, as a walk of the list would meet them.
        std::vector<std::pair<size_t, IRnxUser*>> talkers;
        // Entries that went stale since their last audio event are erased here. erase returns the
        // next iterator, so only the kept ones advance at the bottom of the loop.
        for (auto it = talkingUsers_.begin(); it != talkingUsers_.end();) {
            IRnxUser* user = KLUserHelper::getRnxUserById(int(*it));
            if (!user || !wallIsTalking(user)) {
                it = talkingUsers_.erase(it);
                continue;
            }
            const auto place = filteredIndex_.find(user->GetUserID());
            if (place != filteredIndex_.end() && !helper->isSameUser(int(user->GetUserID()), int(myId)))
                talkers.emplace_back(place->second, user);
            ++it;
        }
        // The set has no order of its own; without sorting, which talker takes which place could
        // vary from run to run.
        std::sort(talkers.begin(), talkers.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        bool changed = false;
        for (const auto& [place, talker] : talkers) {
            const uint32_t candidate = talker->GetUserID();
            // Compared the core's way, so a participant already on the page under another id does
            // not get a second cell.
            if (wallListContains(first, candidate))
                continue;
            changed = true;
            if (first.size() < pageSize) {
                first.push_back(candidate);
                continue;
            }
            const bool videoOn = wallVideoOn(talker);
            // Starting from the talker's own time means only someone silent for longer can be
            // replaced. For a talker at 100 and cells at 80, 40, 60, 40, the bound falls to 80 and
            // then 40: with video index 1 is chosen, without video the equal time at index 3 wins.
            int64_t bound = wallLastSpeakingTime(talker);
            long chosen = -1;
            for (size_t i = 0; i < first.size(); ++i) {
                // My own cell is never given to a talker.
                if (first[i] == myId || helper->isSameUser(int(first[i]), int(myId)))
                    continue;
                IRnxUser* entry = KLUserHelper::getRnxUserById(int(first[i]));
                // A cell whose user the core no longer knows is taken at once, ahead of any silent
                // one.
                if (!entry) {
                    chosen = long(i);
                    break;
                }
                const int64_t spoke = wallLastSpeakingTime(entry);
                // A talker without video takes the last of equally silent places.
                if (videoOn ? spoke < bound : spoke <= bound) {
                    bound = spoke;
                    chosen = long(i);
                }
            }
            if (chosen >= 0)
                first[size_t(chosen)] = candidate;
        }
        // Every talker already has a cell, so the pagination is not reset and the view is spared a
        // rebuild.
        if (!changed)
            return;
    }
    const std::unordered_set<uint32_t> onFirstPage(first.begin(), first.end());
    std::vector<uint32_t> order = first;
    order.reserve(filteredUsers_.size());
    // Everyone not on the first page follows in filtered order, which puts a replaced user back on
    // a later page at the usual place.
    for (uint32_t userId : filteredUsers_) {
        if (!onFirstPage.count(userId))
            order.push_back(userId);
    }
    paginationWrapper_->resetPaginationUsers(withMyselfSecond(std::move(order)));
}

void KLConfWallViewController::userAudioStatusChanged(uint32_t userId)
{
    IRnxUser* user = userId != 0 ? KLUserHelper::getRnxUserById(int(userId)) : nullptr;
    if (user && wallIsTalking(user))
        talkingUsers_.insert(user->GetUserID());
    else
        talkingUsers_.erase(userId);
}

void KLConfWallViewController::activeSpeakerChanged(uint32_t talkerId)
{
    // Later pages stay still while someone is looking at them, and a hidden gallery is not
    // reordered.
    if (!isWallViewMode() || !isFirstPage())
        return;
    const uint32_t size = getMaxCountPerPage();
    // Equal sizes, because only the talkers changed and not the grid.
    updateFirstPageUserList(size, size, true, talkerId);
}

// --- Layout ------------------------------------------------------------------------------------------

void KLConfWallViewController::relayoutUI()
{
    auto gallery = ns::protect(wallView());
    if (!gallery)
        return;
    auto protect = ns::protect(this);
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // The frame comes first, as the number of cells that fit depends on it.
    if (layout && gallery->window())
        gallery->setFrame(layout->getWallViewResizingRect(gallery->window()));
    const uint32_t oldSize = getMaxCountPerPage();
    forgetCellRects();
    const uint32_t newSize = layoutHelper_ ? layoutHelper_->calRowsAndCols(getTotalUsersCount()) : 0;
    const bool sizeChanged = setMaxCountPerPage(newSize);
    // An unchanged page size keeps the order; a plain resize then only moves cells.
    if (sizeChanged)
        updateFirstPageUserList(oldSize, newSize, false);
    // After the list update, so the view lays out the cells of the new page.
    gallery->relayoutUI();
    if (sizeChanged)
        wallRecordContent();
}

// --- Shown and hidden ----------------------------------------------------------------------------------

void KLConfWallViewController::startWallViewVideo()
{
    auto gallery = ns::protect(wallView());
    if (!gallery)
        return;
    auto protect = ns::protect(this);
    // The view is started while still hidden and then revealed with its videos locked;
    // stopWallViewVideo goes through the reverse order.
    gallery->startWallViewVideo();
    lockVideo();
    gallery->setHidden(false);
    unlockVideo();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    auto container = ns::protect(buttonContainer());
    if (helper->isViewOnly()) {
        if (container && helper->isMMRSupportViewOnlyClient())
            container->try2ShowActiveTalkingViewForAttendee(uint32_t(wallActiveVideoID()));
        return;
    }
    // The banners matter only when users without video are filtered out and there is at least one.
    if (!helper->isShowNoVideoUser() && getNoVideoUserCount() >= 1) {
        if (container)
            container->showNoVideoUserCountButton();
        resetNoVideoViewActiveSpeakerId(wallActiveVideoID());
    }
}

void KLConfWallViewController::stopWallViewVideo()
{
    auto gallery = ns::protect(wallView());
    if (!gallery)
        return;
    auto protect = ns::protect(this);
    lockVideo();
    gallery->setHidden(true);
    unlockVideo();
    gallery->stopWallViewVideo();
    auto container = ns::protect(buttonContainer());
    if (KXConfHelper::sharedConfHelper()->isViewOnly()) {
        // Hidden without asking about server support, unlike when showing it.
        if (container)
            container->hideActiveTalkingViewForAttendee();
        return;
    }
    if (container)
        container->hideNoVideoUserCountButton();
    // Id 0 takes the path that clears the talker's name.
    resetNoVideoViewActiveSpeakerId(0);
}

void KLConfWallViewController::resetNoVideoViewActiveSpeakerId(int32_t userId)
{
    auto container = ns::protect(buttonContainer());
    if (!container)
        return;
    IRnxUser* user = userId != 0 ? KLUserHelper::getRnxUserById(userId) : nullptr;
    // A talker with video is visible in a cell already, so the name is cleared for that case as
    // well as for silence and unknown ids.
    if (user && wallIsTalking(user) && !wallVideoOn(user)) {
        container->updateNoVideoTalkingUserName(KLUserHelper::getUserNameByRnxUser(user), uint32_t(userId));
        return;
    }
    container->updateNoVideoTalkingUserName(std::string(), 0);
}

// --- The user's gallery preference -----------------------------------------------------------------------

bool KLConfWallViewController::isShowVideoAsWallView() const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    // static_cast does no run-time check, so the object from getVideoApi has to implement the
    // secondary interface too.
    return video && static_cast<IRnxVideoSecondaryAPI*>(video)->IsShowVideoAsWallView() != 0;
}

void KLConfWallViewController::setShowVideoAsWallView(bool wall)
{
    if (IRnxVideoAPI* video = KLConfHelper::getVideoApi())
        static_cast<IRnxVideoSecondaryAPI*>(video)->SetShowVideoAsWallView(wall ? 1 : 0);
}
