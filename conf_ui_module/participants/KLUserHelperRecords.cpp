// KLUserHelper: look-ups, questions about one user, and the counts and
// lists of the participant records, each read from the core at the call.
#include "participants/KLUserHelper.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KXAvatarImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUser.h"

#include "core/IKeloQAAttendee.h"
#include "core/IKeloQAComponent.h"
#include "core/IKeloRaiseHandInWebinar.h"
#include "core/IRnxBOMgrAPI.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxShareAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"
#include "ns/Image.h"
#include "ns/URLRequest.h"

#include <algorithm>

namespace {

// Masks tested against GetCapabilities: bit 1 is the value 2 and bit 2 is 4. The bit 25 mask only
// matters for co-hosts, in getEnableVotePanelistCount.
constexpr uint32_t kRecordsRemoteControllable = 1u << 1;
constexpr uint32_t kRecordsAutoReboot = 1u << 2;
constexpr uint32_t kRecordsNoVote = 1u << 25;

// Outside breakout sessions (breakout API slot 8 zero) users in breakout
// rooms are left out of the breakout-aware counts and lists.
bool recordsSkipsBreakoutUsers()
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    // A missing breakout API counts as being outside a session, so users in breakout rooms are
    // then skipped.
    return !breakout || breakout->IsInBOMeeting() == 0;
}

// Calls visit(user) for each non-null user of the list, from index 0 to its
// count (read at each step), skipping breakout users when asked to.
template <class Visit>
void recordsForEach(IRnxUserList& list, bool breakoutAware, Visit&& visit)
{
    // Decided once, before the walk, so one walk applies the same rule to each user. The breakout
    // API is not asked at all when the caller passes false.
    const bool skipBreakout = breakoutAware && recordsSkipsBreakoutUsers();
    // Reading the count again at each step keeps the index inside the list if it shrinks while a
    // visitor runs.
    for (int32_t index = 0; index < list.GetCount(); ++index) {
        IRnxUser* user = list.GetUserAt(index);
        if (!user || (skipBreakout && user->IsInBreakoutMeeting() != 0))
            continue;
        // A visitor has no way to stop the walk, so callers that want the first match must
        // remember that they have found it.
        visit(*user);
    }
}

bool recordsIsWaitingUser(IRnxUser& user)
{
    // View-only users are left out even when their silent-mode state is set, so they neither
    // appear in the waiting array nor supply the first waiting id.
    return user.IsViewOnlyUser() == 0 && user.GetSilentModeState() != 0;
}

} // namespace

IRnxUserList* KLUserHelper::getRnxUserList()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    return api ? api->GetUserList() : nullptr;
}

IRnxUser* KLUserHelper::getLoginUserByEmail(const std::string& email)
{
    IRnxUserList* list = getRnxUserList();
    return list ? list->GetUserByEmail(email.c_str()) : nullptr;
}

IRnxUser* KLUserHelper::getRnxUserByUserName(const std::string& name)
{
    IRnxUserList* list = getRnxUserList();
    if (!list)
        return nullptr;
    IRnxUser* found = nullptr;
    recordsForEach(*list, false, [&](IRnxUser& user) {
        // The comparison is exact, including case. With the names Ann, Bob, Ann, a search for Ann
        // keeps the user at index 0, because found is already set when index 2 is visited.
        if (!found && std::string(user.GetScreenName()) == name)
            found = &user;
    });
    return found;
}

ns::Ref<ns::Image> KLUserHelper::getAvatarByRnxUser(IRnxUser* user)
{
    if (!user)
        return {};
    const std::string path = user->GetAvatarPath();
    if (path.empty())
        return {};
    return KXAvatarImageHelper::getAvatarByPath(path, user->IsAvatarDownloaded() != 0);
}

std::optional<std::string> KLUserHelper::getLinkedInURLByUserID(int userId)
{
    IRnxUser* user = getRnxUserById(userId);
    if (!user)
        return std::nullopt;
    const std::string address = user->GetLinkedInURL();
    // The parse is only a validity check; the caller gets the address as the core wrote it.
    if (address.empty() || !ns::parseURL(address))
        return std::nullopt;
    return address;
}

IKeloQAAttendee* KLUserHelper::getMyWebinarUser()
{
    // My JID is my own user's (slot 68): the Q&A component's slot 1 answers
    // its version here.
    IRnxUser* me = getMySelf();
    if (!me)
        return nullptr;
    // If my JID is empty, getWebinarUserByJid answers null without searching.
    return getWebinarUserByJid(std::string(me->GetJID()));
}

std::optional<std::vector<ns::Ref<KLUser>>> KLUserHelper::getFilterBuddyListByKey(const std::string& key)
{
    IKeloQAComponent* qa = KLConfHelper::getQAComponent();
    if (!qa)
        return std::nullopt;
    IKeloQAAttendee** found = nullptr;
    // The component hands back an array through found, and this function has to release it. A null
    // array gives an empty vector, which differs from the nullopt for a missing component.
    const int32_t count = qa->GetAttendeesByKey(Rnx::CStringT<char>(key), &found);
    std::vector<ns::Ref<KLUser>> entries;
    if (found) {
        // A null record, or one without a JID, still adds an entry with id 0, so the result has as
        // many entries as the count says.
        for (int32_t index = 0; index < count; ++index)
            entries.push_back(KLUser::initWithBuddy(found[index]));
        // Frees the array of pointers, not the attendee records. It must come after the loop,
        // which still reads the array; the entries hold their own copies of id and JID.
        delete[] found;
    }
    return entries;
}

bool KLUserHelper::userVideoCanMuteByHostWithId(int userId)
{
    IRnxUser* user = getRnxUserById(userId);
    return user && user->CanHostStopVideo() != 0;
}

bool KLUserHelper::userVideoCanUnmuteByHostWithId(int userId)
{
    IRnxUser* user = getRnxUserById(userId);
    return user && user->CanHostAskStartVideo() != 0;
}

bool KLUserHelper::isPureComputerAudioSharingByUserID(int userId)
{
    IRnxUser* user = getRnxUserById(userId);
    return user && user->IsPureComputerAudioSharing() != 0;
}

bool KLUserHelper::isUserSupportDoRemoteControlByUserId(int userId)
{
    IRnxUser* user = getRnxUserById(userId);
    if (!user)
        return false;
    if (user->IsExcludedFromLists() != 0 || user->GetSilentModeState() != 0 || user->IsViewOnlyUser() != 0 ||
        user->IsPureCallInUser() != 0)
        return false;
    // Only the one bit matters: capabilities 3 pass, since 3 & 2 is 2, while 5 fails, since 5 & 2
    // is 0.
    return (user->GetCapabilities() & kRecordsRemoteControllable) != 0;
}

bool KLUserHelper::needShowUserAsGuest(int userId)
{
    IRnxUser* user = getRnxUserById(userId);
    // The meeting's guest setting is checked as well as the user's own flag, so a guest is not
    // marked while the feature is off or its mark is hidden.
    return user && isGuestFeatureEnable() && user->IsGuest() != 0;
}

bool KLUserHelper::isUserSendingShareByUserId(int userId)
{
    return KLConfHelper::getShareSourceById(userId) != nullptr;
}

uint32_t KLUserHelper::getMyAttendeeId()
{
    IRnxUser* me = getMySelf();
    return me ? me->GetAttendeeID() : 0;
}

bool KLUserHelper::amIBOModerator()
{
    // The breakout manager answers this one question for the whole module.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    return breakout && breakout->isBOModerator();
}

bool KLUserHelper::amIOriginalHost()
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsOriginalHost() != 0;
}

bool KLUserHelper::amIMasterConfHost()
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    // This asks the conference status object, whereas amIHost reads the flag on my own user, so
    // the two answers are not interchangeable.
    return status && status->IsUserHost(0) != 0;
}

bool KLUserHelper::isGuestFeatureEnable()
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsGuestFeatureOn() != 0 && context->IsGuestMarkHidden() == 0;
}

bool KLUserHelper::isLinkedInSwitchOn()
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsLinkedInSwitchOn() != 0;
}

bool KLUserHelper::isSendingShareUserSupportAutoReboot()
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    // The sender comes from the share API, while isSendingShareUserSupportAutoShare takes its
    // sharer from the sharing view. This check also reads the user's bit directly, without leaving
    // out view-only users or me.
    const uint32_t sender = share ? share->GetShareSenderId() : 0;
    if (sender == 0)
        return false;
    IRnxUser* user = getRnxUserById(int(sender));
    return user && (user->GetCapabilities() & kRecordsAutoReboot) != 0;
}

uint32_t KLUserHelper::getPureComputerAudioSharingUserID()
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    return share ? share->GetPureComputerAudioSharingUserID() : 0;
}

int KLUserHelper::getWebinarAttendeeRaiseHandUserCount()
{
    IKeloRaiseHandInWebinar* webinar = KLConfHelper::getWebinarHandApi();
    // A negative count from the core becomes 0, so -1 does not reach the caller.
    return webinar ? std::max(0, int(webinar->GetRaisedHandCount())) : 0;
}

int KLUserHelper::getEnableVotePanelistCount()
{
    IRnxUserList* list = getRnxUserList();
    int voters = 0;
    if (list) {
        recordsForEach(*list, false, [&](IRnxUser& user) {
            // Waiting users, view-only users and the host drop out before the capability bit is
            // looked at.
            if (user.GetSilentModeState() != 0 || user.IsViewOnlyUser() != 0 || user.IsHost() != 0)
                return;
            // The no-vote bit excludes co-hosts only. With a host, a plain panelist, a co-host
            // with bit 25 and a co-host without it, the count is 2: the panelist and the second
            // co-host.
            if (user.IsCoHost() == 0 || (user.GetCapabilities() & kRecordsNoVote) == 0)
                ++voters;
        });
    }
    return voters;
}

std::optional<std::vector<ns::Ref<KLUser>>> KLUserHelper::getWaitingUsersArray()
{
    IRnxUserList* list = getRnxUserList();
    if (!list)
        return std::nullopt;
    std::vector<ns::Ref<KLUser>> waiting;
    // Passing false keeps waiting users in the result even if the core also marks them as being in
    // a breakout room.
    recordsForEach(*list, false, [&](IRnxUser& user) {
        if (recordsIsWaitingUser(user))
            waiting.push_back(KLUser::initWithRnxUser(&user));
    });
    return waiting;
}

int KLUserHelper::getWaitingUserCount()
{
    const auto waiting = getWaitingUsersArray();
    // No list and a list without waiting users both give 0 here; callers that must tell them apart
    // need the array itself.
    return waiting ? int(waiting->size()) : 0;
}

uint32_t KLUserHelper::getFirstWaitingUserId()
{
    IRnxUserList* list = getRnxUserList();
    if (!list)
        return kNoWaitingUserId;
    uint32_t first = kNoWaitingUserId;
    // A separate flag marks the first match, so the choice does not depend on which id that user
    // has.
    bool found = false;
    recordsForEach(*list, false, [&](IRnxUser& user) {
        if (!found && recordsIsWaitingUser(user)) {
            found = true;
            first = user.GetUserID();
        }
    });
    return first;
}

std::optional<std::vector<int>> KLUserHelper::getCanRemoteControlUserIdArray()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // Membership of this separate core list decides; unlike isUserSupportDoRemoteControlByUserId,
    // no capability bit or waiting state is tested here.
    IRnxUserList* list = api ? api->GetRemoteControlUserList() : nullptr;
    if (!list)
        return std::nullopt;
    std::vector<int> ids;
    // Passing true leaves out users in breakout rooms unless this client is in a breakout session
    // itself.
    recordsForEach(*list, true, [&](IRnxUser& user) { ids.push_back(int(user.GetUserID())); });
    return ids;
}
