// KXConfHelper: the participant and video user lists, built afresh from the
// core's participant list at each call, and the queries answered from them.
// Each list walks the participant list once and looks users up by id, so
// building and ordering cost grows linearly with the meeting.
#include "frame/helpers/KXConfHelper.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KXAvatarImageHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KXUserListVideoUserInfo.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"
#include "core/IRnxVideoAPI.h"
#include "ns/Image.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Above this grade a user is listed after the others.
constexpr int32_t kUserListsTailGrade = 5;
// The active user moves to the end only in lists at least this long.
constexpr size_t kUserListsMoveActiveMinCount = 5;
// What a view-only client shows when the registry has no active video.
constexpr int kUserListsViewOnlyDefaultActiveId = 1;

// What every list is read from, fetched once per list.
struct UserListsSource {
    IRnxConfMgrAPI* api = nullptr;
    IRnxUserList* list = nullptr;
    IRnxUser* me = nullptr;
    IRnxConfStatus* status = nullptr;
    // Stays 0 when there is no own user, so it means something only once me is known to be set.
    uint32_t myId = 0;
    bool inBreakoutSession = false;
};

// Each pointer is fetched only if the one it depends on exists, so a missing link leaves the later
// ones null instead of crashing. Callers have to check what they use, mostly through
// userListsComplete.
UserListsSource userListsSource(const KXConfHelper& helper)
{
    UserListsSource source;
    source.api = helper.getConfAppAPI();
    source.list = source.api ? source.api->GetUserList() : nullptr;
    source.me = source.list ? source.list->GetMyself() : nullptr;
    source.myId = source.me ? source.me->GetUserID() : 0;
    source.status = source.api ? source.api->GetConfStatusObj() : nullptr;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    // Without a registry or breakout manager the client counts as outside a breakout session,
    // which applies the stricter room test.
    source.inBreakoutSession = breakout && breakout->isBOSession();
    return source;
}

// Has to hold before userListsForEachOther is called, because that walk uses the list and the
// status object without checking them.
bool userListsComplete(const UserListsSource& source)
{
    return source.api && source.list && source.me && source.status;
}

// Not held in the waiting room and, outside a breakout session, not in a
// breakout meeting (the remote-control list's test, without slot 27).
bool userListsPassesRoomTests(IRnxUser& user, bool inBreakoutSession)
{
    if (user.GetSilentModeState() != 0)
        return false;
    // Inside a breakout session the second test is waived, since the people to be listed there are
    // themselves in a breakout meeting.
    return inBreakoutSession || user.IsInBreakoutMeeting() == 0;
}

// Accepts null and answers false for it, so after a true answer the callers can use the pointer
// without a check of their own.
bool userListsIsListable(IRnxUser* user, bool inBreakoutSession)
{
    return user && user->IsExcludedFromLists() == 0 && userListsPassesRoomTests(*user, inBreakoutSession);
}

// Video counts only while it is being sent; a user who merely has a camera source does not pass. A
// missing status counts as no video.
bool userListsHasVideo(IRnxUser& user)
{
    const RnxUserVideoStatus* video = user.GetVideoStatus();
    return video && video->isSending != 0;
}

// Calls visit(user) for each listable user other than me, in the core's order.
template <class Visit>
void userListsForEachOther(const UserListsSource& source, Visit&& visit)
{
    // The count is read once before the walk, so a visitor must not add or remove participants.
    const int32_t count = source.list->GetCount();
    for (int32_t index = 0; index < count; ++index) {
        IRnxUser* user = source.list->GetUserAt(index);
        // Also filters out a null entry, which the lines below rely on.
        if (!userListsIsListable(user, source.inBreakoutSession))
            continue;
        // The core decides whether two ids belong to the same user; the ids are not simply
        // compared.
        if (source.status->IsSameUser(user->GetUserID(), source.myId) != 0)
            continue;
        visit(*user);
    }
}

// Tells two outcomes apart: no value means the participant data could not be reached, while an
// empty list means nobody passed. The keep test sees only listable users other than me.
template <class Keep>
KXUserIDArray userListsOtherIds(const KXConfHelper& helper, Keep&& keep)
{
    const UserListsSource source = userListsSource(helper);
    if (!userListsComplete(source))
        return std::nullopt;
    std::vector<int> ids;
    userListsForEachOther(source, [&](IRnxUser& user) {
        if (keep(user))
            ids.push_back(int(user.GetUserID()));
    });
    return ids;
}

// Removes each occurrence of the id and does nothing when it is absent, so callers need not look
// first.
void userListsRemove(std::vector<int>& ids, int userId)
{
    std::erase(ids, userId);
}

// My own video is being sent.
bool userListsAmISending(const UserListsSource& source)
{
    return source.me && userListsHasVideo(*source.me);
}

// The facts every video list starts from.
struct UserListsFrame {
    int otherCount = 0;
    bool spotlightSelf = false;
    bool showingVideo = false;
    bool sendingShare = false;
};

// Gathers the facts with which both video lists decide whether a strip is needed at all and
// whether a single other user already fills the big view.
UserListsFrame userListsFrame(const KXConfHelper& helper)
{
    UserListsFrame frame;
    frame.otherCount = helper.getVideoUserListCountWithoutMyself();
    frame.spotlightSelf = helper.amISpotlightSelf();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    frame.showingVideo = main && main->isWindowShowingVideo();
    frame.sendingShare = helper.isSendingSharing();
    return frame;
}

// Returns 0 when there is no registry or video manager; userListsEarlyAnswer reads 0 as no active
// video and puts its default in place.
int userListsRegistryActiveVideoID()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
    return video ? int(video->activeVideoID()) : 0;
}

// Without a registry this is false whatever the helper would say, so the lists carry on with their
// other rules.
bool userListsRegistryIsInSilentMode(const KXConfHelper& helper)
{
    return KXConfUIMgr::sharedUIMgr() && helper.isInSilentMode();
}

// Steps shared by both video lists before their own rules: the waiting room
// and the view-only client. Answers when one of them decides.
std::optional<KXUserIDArray> userListsEarlyAnswer(const KXConfHelper& helper)
{
    // The result has two levels. An empty outer optional means undecided, so the caller goes on;
    // this value is a decision whose inner list is missing, and the caller returns it as it is.
    if (userListsRegistryIsInSilentMode(helper))
        return KXUserIDArray(std::nullopt);
    if (!helper.isViewOnly())
        return std::nullopt;
    std::vector<int> ids;
    // A view-only client sees one video at most, and only while a share is being received.
    // Otherwise ids stays empty, and orderVideoUsers turns that into a missing list, which still
    // counts as a decision.
    if (helper.isReceivingSharing()) {
        const int active = userListsRegistryActiveVideoID();
        ids.push_back(active != 0 ? active : kUserListsViewOnlyDefaultActiveId);
    }
    return helper.orderVideoUsers(ids, 0);
}

// The record getUsersArray would hold for the user, built alone; null when
// the lists leave the user out.
ns::Ref<KXUserListVideoUserInfo> userListsListedRecord(const KXConfHelper& helper, int userId)
{
    // My own record is answered before the listing tests, because getUsersArray adds me without
    // applying them.
    if (userId == helper.getMyUserID())
        return helper.getMyUserInfo();
    const UserListsSource source = userListsSource(helper);
    if (!userListsComplete(source))
        return nullptr;
    // Looks the user up directly and then applies the same tests as the list walk, so the answer
    // agrees with the lists without building one.
    IRnxUser* user = source.api->GetUserById(uint32_t(userId));
    if (!userListsIsListable(user, source.inBreakoutSession) ||
        source.status->IsSameUser(uint32_t(userId), source.myId) != 0)
        return nullptr;
    return helper.getUserInfoByID(userId);
}

// The first record of getUsersArray whose id matches, without building the
// records before it: the others in the core's order, then mine.
template <class Match>
ns::Ref<KXUserListVideoUserInfo> userListsFirstRecord(const KXConfHelper& helper, Match&& match)
{
    // If the list of others is missing, the search falls through to my own record, just as
    // getUsersArray would then hold only me.
    if (const KXUserIDArray others = helper.generateVideoListWithoutMyself()) {
        for (int id : *others) {
            if (!match(id))
                continue;
            // A user may be gone by the time the record is built; the search then moves on to the
            // next match instead of answering null.
            if (auto info = helper.getUserInfoByID(id))
                return info;
        }
    }
    const int myId = helper.getMyUserID();
    return match(myId) ? helper.getMyUserInfo() : nullptr;
}

} // namespace

// --- Records ---------------------------------------------------------------------------------

ns::Ref<KXUserListVideoUserInfo> KXConfHelper::getUserInfoByID(int userId) const
{
    IRnxUser* user = getUserByID(userId);
    // The id may be out of date, for instance when the user left after an id list was built.
    // Callers have to expect null and skip it.
    if (!user)
        return nullptr;
    // A new record is filled on each call with the state of this moment; changes in the core
    // afterwards do not show up in it.
    auto info = ns::make<KXUserListVideoUserInfo>();
    info->setUserID(userId);
    info->setAttendeeID(user->GetAttendeeID());
    if (std::string jid = user->GetJID().c_str(); !jid.empty())
        info->setJID(jid);
    info->setUserName(user->GetScreenName().c_str());
    const std::string avatarPath = user->GetAvatarPath().c_str();
    if (!avatarPath.empty())
        info->setAvatar(KXAvatarImageHelper::getAvatarByPath(avatarPath, user->IsAvatarDownloaded() != 0));
    info->setIsHost(user->IsHost() != 0);
    info->setIsCoHost(user->IsCoHost() != 0);
    info->setCanRecord(user->CanRecord() != 0);
    info->setIsRecording(user->IsRecording() != 0);
    info->setIsPureCallInUser(user->IsPureCallInUser() != 0);
    info->setIsH323User(user->IsH323User() != 0);
    info->setIsRaiseHand(user->IsHandRaised() != 0);
    info->setIsInBOMeeting(user->IsInBreakoutMeeting() != 0);
    // The core's flag is the negative form, so it is inverted here: 0 from the core means a true
    // user.
    info->setIsTrueUser(user->IsNotTrueUser() == 0);
    // Without a video status the record keeps the defaults it was made with; the audio status
    // below is handled the same way.
    if (const RnxUserVideoStatus* video = user->GetVideoStatus()) {
        info->videoStatus()->setIsSource(video->hasSource != 0);
        info->videoStatus()->setIsSending(video->isSending != 0);
    }
    if (const RnxUserAudioStatus* audio = user->GetAudioStatus()) {
        // Only the low byte of the core's flags counts.
        info->audioStatus()->setIsMuted((audio->isMuted & 0xFF) != 0);
        // For example, 0x100 masks to 0 and reads as not talking, while 0x101 masks to 1 and reads
        // as talking.
        info->audioStatus()->setIsTalking((audio->isTalking & 0xFF) != 0);
        info->audioStatus()->setType(audio->audioType);
    }
    return info;
}

ns::Ref<KXUserListVideoUserInfo> KXConfHelper::getMyUserInfo() const
{
    return getUserInfoByID(getMyUserID());
}

std::vector<ns::Ref<KXUserListVideoUserInfo>> KXConfHelper::getUsersArray() const
{
    std::vector<ns::Ref<KXUserListVideoUserInfo>> users = getChatUserListInfo().value_or(
        std::vector<ns::Ref<KXUserListVideoUserInfo>>{});
    if (auto me = getMyUserInfo())
        users.push_back(std::move(me));
    return users;
}

// Turns the ids of the other users into records. Users that can no longer be found are skipped, so
// the result can be shorter than the id list. A missing id list stays missing rather than becoming
// empty.
KXUserInfoArray KXConfHelper::getChatUserListInfo() const
{
    const KXUserIDArray ids = generateVideoListWithoutMyself();
    if (!ids)
        return std::nullopt;
    std::vector<ns::Ref<KXUserListVideoUserInfo>> users;
    users.reserve(ids->size());
    for (int id : *ids) {
        if (auto info = getUserInfoByID(id))
            users.push_back(std::move(info));
    }
    return users;
}

// --- Id lists and counts ------------------------------------------------------------------------

KXUserIDArray KXConfHelper::generateVideoListWithoutMyself() const
{
    return userListsOtherIds(*this, [](IRnxUser&) { return true; });
}

KXUserIDArray KXConfHelper::generateVideoListWithoutPureCallInAndMyself() const
{
    return userListsOtherIds(*this, [](IRnxUser& user) { return user.IsPureCallInUser() == 0; });
}

// The strictest of the three id lists: it leaves out H.323 devices as well as users who only
// called in.
KXUserIDArray KXConfHelper::getUserIDListWithoutMyself() const
{
    return userListsOtherIds(*this,
                             [](IRnxUser& user) { return user.IsH323User() == 0 && user.IsPureCallInUser() == 0; });
}

int KXConfHelper::getNoVideoUserCount() const
{
    const UserListsSource source = userListsSource(*this);
    if (!source.api || !source.list || !source.status)
        return 0;
    int count = 0;
    const int32_t total = source.list->GetCount();
    for (int32_t index = 0; index < total; ++index) {
        IRnxUser* user = source.list->GetUserAt(index);
        if (userListsIsListable(user, source.inBreakoutSession) && !userListsHasVideo(*user))
            ++count;
    }
    return count;
}

// The test getNoVideoUserCount applies to each entry, offered for a single user. Null gives false,
// and the first half of the condition protects the dereference in the second.
bool KXConfHelper::isListedWithoutVideo(IRnxUser* user) const
{
    return userListsIsListable(user, userListsSource(*this).inBreakoutSession) && !userListsHasVideo(*user);
}

KXUserInfoArray KXConfHelper::getCanRemoteControlUserList() const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    IRnxUserList* list = api ? api->GetRemoteControlUserList() : nullptr;
    if (!list)
        return std::nullopt;
    // Only the breakout flag is taken from the source, so the rest of it may be incomplete without
    // harm.
    const bool inBreakoutSession = userListsSource(*this).inBreakoutSession;
    std::vector<ns::Ref<KXUserListVideoUserInfo>> users;
    const int32_t total = list->GetCount();
    for (int32_t index = 0; index < total; ++index) {
        IRnxUser* user = list->GetUserAt(index);
        if (!user || !userListsPassesRoomTests(*user, inBreakoutSession))
            continue;
        if (auto info = getUserInfoByID(int(user->GetUserID())))
            users.push_back(std::move(info));
    }
    return users;
}

// Builds the complete ordered list with no active user and counts it. Ids the core no longer knows
// are dropped during ordering and so are not counted; a missing list counts as 0.
long long KXConfHelper::getCountOfVideoUserList() const
{
    const KXUserIDArray ids = getVideoUserList(0);
    return ids ? (long long)ids->size() : 0;
}

// --- Video lists --------------------------------------------------------------------------------

KXUserIDArray KXConfHelper::getVideoUserList(int activeId) const
{
    const UserListsFrame frame = userListsFrame(*this);
    if (auto answer = userListsEarlyAnswer(*this))
        return *answer;
    const int myId = getMyUserID();
    // With me as 7 and the other user as 9, the strip holds only 7. Spotlighting myself, sending a
    // share or a window without video leads to the complete list instead.
    if (frame.otherCount == 1 && !frame.spotlightSelf && frame.showingVideo && !frame.sendingShare) {
        // The single other user fills the big view.
        return orderVideoUsers(std::vector<int>{myId}, activeId);
    }
    if (frame.otherCount <= 0 && frame.showingVideo && !frame.sendingShare)
        return std::nullopt;
    std::vector<int> ids{myId};
    if (const KXUserIDArray others = generateVideoListWithoutMyself())
        ids.insert(ids.end(), others->begin(), others->end());
    return orderVideoUsers(ids, activeId);
}

KXUserIDArray KXConfHelper::getVideoUserListWithActiveId(int activeId, bool shouldShowNoVideoUser,
                                                         bool showSelf) const
{
    const UserListsFrame frame = userListsFrame(*this);
    if (auto answer = userListsEarlyAnswer(*this))
        return *answer;
    const UserListsSource source = userListsSource(*this);
    IRnxVideoAPI* video = getVideoApi();
    const bool meActive = video && isSameUser(int(video->GetActiveUserForMainWindow()), getMyUserID());

    if (frame.otherCount == 1 && !frame.spotlightSelf && frame.showingVideo && !frame.sendingShare) {
        if (!meActive)
            return orderVideoUsers(std::vector<int>{getMyUserID()}, activeId);
        // I am on the big view: the strip shows the other user.
        if (!source.list)
            return std::nullopt;
        std::vector<int> ids;
        const int32_t total = source.list->GetCount();
        for (int32_t index = 0; index < total; ++index) {
            IRnxUser* user = source.list->GetUserAt(index);
            if (!userListsIsListable(user, source.inBreakoutSession) || isMyUserID(int(user->GetUserID())))
                continue;
            if (!shouldShowNoVideoUser && !userListsHasVideo(*user))
                continue;
            ids.push_back(int(user->GetUserID()));
        }
        // If the other user was filtered out for lack of video, ids is empty and the result is a
        // missing list.
        return orderVideoUsers(ids, activeId);
    }
    if (frame.otherCount <= 0 && frame.showingVideo && !frame.sendingShare)
        return std::nullopt;
    if (!userListsComplete(source))
        return std::nullopt;
    std::vector<int> ids;
    if (showSelf)
        ids.push_back(int(source.myId));
    userListsForEachOther(source, [&](IRnxUser& user) {
        if (shouldShowNoVideoUser || userListsHasVideo(user))
            ids.push_back(int(user.GetUserID()));
    });
    if (!shouldShowNoVideoUser && !userListsAmISending(source) && ids.size() >= 2)
        userListsRemove(ids, int(source.myId));
    return orderVideoUsers(ids, activeId);
}

KXUserIDArray KXConfHelper::getWallViewUserListWithPureCallInUser(bool withPureCallInUser) const
{
    std::vector<int> ids{getMyUserID()};
    const KXUserIDArray others =
        withPureCallInUser ? generateVideoListWithoutMyself() : generateVideoListWithoutPureCallInAndMyself();
    if (others)
        ids.insert(ids.end(), others->begin(), others->end());
    return ids;
}

KXUserIDArray KXConfHelper::getWallViewUserListShowPureCallInUser(bool showPureCallInUser, bool showNoVideoUser,
                                                                  bool showSelf) const
{
    const UserListsSource source = userListsSource(*this);
    if (!userListsComplete(source))
        return std::nullopt;
    const int myId = int(source.myId);
    std::vector<int> ids;
    userListsForEachOther(source, [&](IRnxUser& user) {
        if (!showNoVideoUser && !userListsHasVideo(user))
            return;
        if (!showPureCallInUser && user.IsPureCallInUser() != 0)
            return;
        ids.push_back(int(user.GetUserID()));
        // I come second in the gallery.
        if (ids.size() == 1 && showSelf)
            ids.push_back(myId);
    });
    // With 9 and 7 collected and my video off, 9 alone remains. The size test makes sure that
    // removing me does not empty the list.
    if (!showNoVideoUser && !userListsAmISending(source) && ids.size() >= 2)
        userListsRemove(ids, myId);
    // A view-only client may get an empty list. Anyone else with nobody to show gets a list
    // holding just me, even when showSelf is false.
    if (!ids.empty() || isViewOnly())
        return ids;
    return std::vector<int>{myId};
}

// Keeps the first entry in place, then lists users up to the tail grade, then those above it, and
// last the active user if it is to be moved. Within each group the given order is kept. An empty
// input comes back as a missing list, which several callers rely on.
KXUserIDArray KXConfHelper::orderVideoUsers(const KXUserIDArray& list, int activeId) const
{
    if (!list || list->empty())
        return std::nullopt;
    IRnxConfMgrAPI* api = getConfAppAPI();
    // A single id is returned without being looked up, so this case works without the video
    // interface, and the id is not checked against the core.
    if (list->size() == 1 || !api)
        return list;
    if (!getVideoApi())
        return std::nullopt;

    // Decided once from the length of the input, before unknown users are dropped, so losing some
    // on the way does not change the rule halfway.
    const bool moveActive = shouldMoveActiveVideoUserLast(list->size(), activeId);

    // Take 7, 9, 12, 15, 20 with 12 active and to be moved, and 9 at grade 6. Then ordered gets 7,
    // 15, 20, tail gets 9, and 12 is held back, which gives 7, 15, 20, 9, 12.
    std::vector<int> ordered;
    std::vector<int> tail;
    ordered.reserve(list->size());
    // The first entry skips the lookup, the grade test and the active test; the loop therefore
    // starts at index 1.
    ordered.push_back(list->front());
    std::optional<int> heldBack;
    for (size_t index = 1; index < list->size(); ++index) {
        const int id = (*list)[index];
        IRnxUser* user = api->GetUserById(uint32_t(id));
        if (!user)
            continue;
        // Tested before the grade, so the active user ends up behind the tail group whatever its
        // own grade is.
        if (moveActive && isSameUser(id, activeId)) {
            heldBack = id;
            continue;
        }
        (user->GetUserGrade() <= kUserListsTailGrade ? ordered : tail).push_back(id);
    }
    ordered.insert(ordered.end(), tail.begin(), tail.end());
    if (heldBack)
        ordered.push_back(*heldBack);
    return ordered;
}

// The move needs an active user the core knows, who is not me, in a list of at least five; a list
// of four keeps its order.
bool KXConfHelper::shouldMoveActiveVideoUserLast(size_t count, int activeId) const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    IRnxUser* active = api ? api->GetUserById(uint32_t(activeId)) : nullptr;
    if (!active || count < kUserListsMoveActiveMinCount || isSameUser(activeId, getMyUserID()))
        return false;
    // When users without video are hidden, the active user must have a source and be sending to
    // qualify. When they are shown, the video state does not matter.
    if (!isShowNoVideoUser()) {
        const RnxUserVideoStatus* video = active->GetVideoStatus();
        if (!video || video->hasSource == 0 || video->isSending == 0)
            return false;
    }
    // While a share runs in either direction, the move is made only in dual mode; without a share
    // it is made in any mode.
    if (isSendingSharing() || isReceivingSharing()) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        return registry && registry->isDualMode();
    }
    return true;
}

// Brings the preferred user to the front while a share is being received. With 7, 9, 12 and 12
// preferred the result is 12, 7, 9. In other cases the list comes back unchanged.
KXUserIDArray KXConfHelper::sortUserListArray(const KXUserIDArray& list, int preferredId) const
{
    if (preferredId == 0 || !list || list->empty() || !isReceivingSharing())
        return list;
    const auto found =
        std::find_if(list->begin(), list->end(), [&](int id) { return isSameUser(id, preferredId); });
    // A preferred user who is not in the list is not added, so the length stays the same.
    if (found == list->end())
        return list;
    std::vector<int> sorted{preferredId};
    sorted.reserve(list->size());
    for (auto it = list->begin(); it != list->end(); ++it) {
        // Skips by position, not by id, so exactly the entry that was found is left out and the
        // rest keep their order.
        if (it != found)
            sorted.push_back(*it);
    }
    return sorted;
}

// --- Queries answered from the lists --------------------------------------------------------------

ns::Ref<KXUserListVideoUserInfo> KXConfHelper::getSpotlightVideoUser() const
{
    // Asked on every speaker change and gallery switch, as the pinned user
    // is: the core names whom it spotlights.
    IRnxVideoAPI* video = getVideoApi();
    if (!video || video->IsLeadMode() == 0)
        return nullptr;
    const int spotlighted = int(video->GetSpotlightedUser());
    // 0 means the core names nobody. A spotlighted user whom the lists leave out also gives null,
    // because the record goes through the listing tests.
    return spotlighted != 0 ? userListsListedRecord(*this, spotlighted) : nullptr;
}

ns::Ref<KXUserListVideoUserInfo> KXConfHelper::getLockedUser() const
{
    // Asked on every speaker change and gallery switch: nobody pinned costs
    // one call, and the core names whom it pinned.
    IRnxVideoAPI* video = getVideoApi();
    if (!video || video->IsAnyUserPinned() == 0)
        return nullptr;
    // The selected user is tried first, which avoids walking the participants. If that user is
    // locked, the answer is final, even when it is null because the lists leave the user out.
    if (const int selected = int(getSelectedUser()); selected != 0 && isUserLocked(selected))
        return userListsListedRecord(*this, selected);
    return userListsFirstRecord(*this, [this](int id) { return isUserLocked(id); });
}

bool KXConfHelper::isEnablePushToTalk() const
{
    return KLHotkeyCombo::getHotkeyState(kKLHotkeyPushToTalk, false);
}
