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

int KLUserHelper::getAllUserCount(int& host, int& coHost, int& waiting, int& tempTalk)
{
    host = 0;
    coHost = 0;
    waiting = 0;
    tempTalk = 0;
    int total = 0;
    userHelperForEachCounted([&](IRnxUser& user) {
        const bool viewOnly = user.IsViewOnlyUser() != 0;
        const bool mayTalk = viewOnly && user.IsAllowedToTalk() != 0;
        if (viewOnly && !mayTalk)
            return;
        ++total;
        if (user.GetSilentModeState() != 0)
            ++waiting;
        else if (user.IsHost() != 0)
            ++host;
        else if (user.IsCoHost() != 0)
            ++coHost;
        else if (mayTalk)
            ++tempTalk;
    });
    return total;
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
