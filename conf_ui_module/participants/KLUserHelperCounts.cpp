// KLUserHelper: counts over the core's user list, read at the moment of use.
#include "participants/KLUserHelper.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"

#include "core/IKeloQAAttendee.h"
#include "core/IKeloQAComponent.h"
#include "core/IKeloRaiseHandInWebinar.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"
#include "frame/helpers/KXConfHelper.h"

#include <algorithm>
#include <optional>

namespace {

// Calls visit(user) for each counted user; false without a user list.
template <class Visit>
bool userHelperForEachCounted(Visit&& visit)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUserList* list = api ? api->GetUserList() : nullptr;
    if (!list)
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    const bool inBreakoutSession = breakout && breakout->isBOSession();
    const int32_t count = list->GetCount();
    for (int32_t index = 0; index < count; ++index) {
        IRnxUser* user = list->GetUserAt(index);
        if (!user || user->IsExcludedFromLists() != 0)
            continue;
        if (!inBreakoutSession && user->IsInBreakoutMeeting() != 0)
            continue;
        visit(*user);
    }
    return true;
}

} // namespace

int KLUserHelper::getAllUserCount(int& sendingVideo, int& noVideo)
{
    sendingVideo = 0;
    noVideo = 0;
    int total = 0;
    userHelperForEachCounted([&](IRnxUser& user) {
        ++total;
        const RnxUserVideoStatus* video = user.GetVideoStatus();
        if (video && video->isSending != 0)
            ++sendingVideo;
        else
            ++noVideo;
    });
    return total;
}

namespace {

// What one walk of the list gives the counts of a refresh.
struct UserHelperWalkCounts {
    int total = 0;
    int host = 0;
    int coHost = 0;
    int waiting = 0;
    int tempTalk = 0;
    int panelistHands = 0;
};

bool gUserHelperPassActive = false;
std::optional<UserHelperWalkCounts> gUserHelperPassCounts;
uint64_t gUserHelperCountWalks = 0;

// The counts kept from the last walk, with what they were counted from: the
// list, its change number (list slot 900) and the breakout session. The
// list pointer is only compared, never read.
struct UserHelperKeptCounts {
    const IRnxUserList* list = nullptr;
    uint64_t change = 0;
    bool inBreakoutSession = false;
    UserHelperWalkCounts counts;
};
std::optional<UserHelperKeptCounts> gUserHelperKept;

UserHelperWalkCounts userHelperWalk(IRnxUserList& list, bool inBreakoutSession)
{
    UserHelperWalkCounts counts;
    ++gUserHelperCountWalks;
    for (int32_t index = 0; index < list.GetCount(); ++index) {
        IRnxUser* user = list.GetUserAt(index);
        if (!user)
            continue;
        const bool viewOnly = user->IsViewOnlyUser() != 0;
        // Hands count every listed panelist, breakout rooms or not.
        if (!viewOnly && user->IsHandRaised() != 0)
            ++counts.panelistHands;
        if (user->IsExcludedFromLists() != 0 || (!inBreakoutSession && user->IsInBreakoutMeeting() != 0))
            continue;
        const bool mayTalk = viewOnly && user->IsAllowedToTalk() != 0;
        if (viewOnly && !mayTalk)
            continue;
        ++counts.total;
        if (user->GetSilentModeState() != 0)
            ++counts.waiting;
        else if (user->IsHost() != 0)
            ++counts.host;
        else if (user->IsCoHost() != 0)
            ++counts.coHost;
        else if (mayTalk)
            ++counts.tempTalk;
    }
    return counts;
}

// The counts of the list as it is now. While the core numbers the list's
// changes, a walk happens only after a change (or a breakout session
// starting or ending); a refresh of an unchanged meeting costs no walk
// whatever its size. Without that number: the pass's walk when a pass
// lives (made once), else a walk of its own.
UserHelperWalkCounts userHelperCounts()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUserList* list = api ? api->GetUserList() : nullptr;
    if (!list)
        return {};
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    const bool inBreakoutSession = breakout && breakout->isBOSession();
    if (const uint64_t change = list->GetChangeCount(); change != 0) {
        const bool kept = gUserHelperKept && gUserHelperKept->list == list && gUserHelperKept->change == change &&
                          gUserHelperKept->inBreakoutSession == inBreakoutSession;
        if (!kept)
            gUserHelperKept = UserHelperKeptCounts{list, change, inBreakoutSession,
                                                   userHelperWalk(*list, inBreakoutSession)};
        return gUserHelperKept->counts;
    }
    gUserHelperKept.reset();
    if (!gUserHelperPassActive)
        return userHelperWalk(*list, inBreakoutSession);
    if (!gUserHelperPassCounts)
        gUserHelperPassCounts = userHelperWalk(*list, inBreakoutSession);
    return *gUserHelperPassCounts;
}

} // namespace

KLUserHelper::CountsPass::CountsPass() : outer_(!gUserHelperPassActive)
{
    gUserHelperPassActive = true;
}

KLUserHelper::CountsPass::~CountsPass()
{
    if (!outer_)
        return;
    gUserHelperPassActive = false;
    gUserHelperPassCounts.reset();
}

uint64_t KLUserHelper::countWalksForBench()
{
    return gUserHelperCountWalks;
}

int KLUserHelper::getAllUserCount(int& host, int& coHost, int& waiting, int& tempTalk)
{
    const UserHelperWalkCounts counts = userHelperCounts();
    host = counts.host;
    coHost = counts.coHost;
    waiting = counts.waiting;
    tempTalk = counts.tempTalk;
    return counts.total;
}

int KLUserHelper::getPanelistRaiseHandUserCount()
{
    return userHelperCounts().panelistHands;
}

namespace {

// Calls visit(user) for every user of the core's list (not only the counted
// ones); false without a user list.
template <class Visit>
bool userHelperForEachListed(Visit&& visit)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUserList* list = api ? api->GetUserList() : nullptr;
    if (!list)
        return false;
    const int32_t count = list->GetCount();
    for (int32_t index = 0; index < count; ++index) {
        if (IRnxUser* user = list->GetUserAt(index))
            visit(*user);
    }
    return true;
}

bool userHelperIsPanelistHand(IRnxUser& user)
{
    return user.IsViewOnlyUser() == 0 && user.IsHandRaised() != 0;
}

} // namespace

int KLUserHelper::getRaiseHandUserCount()
{
    int hands = 0;
    userHelperForEachListed([&](IRnxUser& user) {
        if (userHelperIsPanelistHand(user))
            ++hands;
    });
    // Webinar attendees are not in the user list: the core counts theirs.
    IKeloRaiseHandInWebinar* webinar = KLConfHelper::getWebinarHandApi();
    return hands + (webinar ? std::max(0, int(webinar->GetRaisedHandCount())) : 0);
}

std::string KLUserHelper::getTheOnlyRaiseHandUserName()
{
    // The first panelist with a hand up decides; only when he has no name
    // do the attendees get their turn.
    bool found = false;
    std::string name;
    userHelperForEachListed([&](IRnxUser& user) {
        if (found || !userHelperIsPanelistHand(user))
            return;
        found = true;
        name = getUserNameByRnxUser(&user);
    });
    if (!name.empty())
        return name;
    IKeloQAComponent* qa = KLConfHelper::getQAComponent();
    if (!qa)
        return {};
    const int32_t count = qa->GetAttendeeCount();
    for (int32_t index = 0; index < count; ++index) {
        IKeloQAAttendee* attendee = qa->GetAttendeeAt(index);
        if (!attendee || attendee->IsHandRaised() == 0)
            continue;
        std::string attendeeName = attendee->GetName().c_str();
        if (!attendeeName.empty())
            return attendeeName;
    }
    return {};
}

IKeloQAAttendee* KLUserHelper::getWebinarUserByUserId(int userId)
{
    IKeloQAComponent* qa = KLConfHelper::getQAComponent();
    if (!qa)
        return nullptr;
    const Rnx::CStringT<char> jid = qa->GetJIDByUserId(uint32_t(userId));
    return jid.empty() ? nullptr : qa->GetAttendeeByJID(jid);
}

IKeloQAAttendee* KLUserHelper::getWebinarUserByJid(const std::string& jid)
{
    IKeloQAComponent* qa = KLConfHelper::getQAComponent();
    if (!qa || jid.empty())
        return nullptr;
    return qa->GetAttendeeByJID(Rnx::CStringT<char>(jid));
}

IRnxUser* KLUserHelper::getClosedCaptionEditorUser()
{
    IRnxUser* typist = nullptr;
    userHelperForEachCounted([&](IRnxUser& user) {
        if (!typist && user.IsClosedCaptionTypist() != 0)
            typist = &user;
    });
    return typist;
}

int KLUserHelper::getPureTelephoneUserCount()
{
    int phones = 0;
    userHelperForEachCounted([&](IRnxUser& user) {
        if (user.IsPureCallInUser() != 0)
            ++phones;
    });
    return phones;
}

std::vector<int> KLUserHelper::supportingUsers(uint32_t capability)
{
    std::vector<int> ids;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const int me = getMyUserId();
    userHelperForEachCounted([&](IRnxUser& user) {
        const int id = int(user.GetUserID());
        if (user.IsViewOnlyUser() != 0 || helper->isSameUser(id, me))
            return;
        if ((user.GetCapabilities() & capability) != 0)
            ids.push_back(id);
    });
    return ids;
}
