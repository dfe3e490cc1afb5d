/*
 * Keeps a set of user ids whose size is the answer. While kept_ is false, count() fills the set by
 * walking the user list; after that userChanged() adds or removes single ids until invalidate()
 * drops everything. A walk that cannot start leaves kept_ false, so userChanged() goes on ignoring
 * events until a later count succeeds.
 */
#include "toolbar/KLNoVideoUserCounter.h"

#include "frame/helpers/KXConfHelper.h"
#include "participants/KLUserHelper.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"

int KLNoVideoUserCounter::count()
{
    if (!kept_)
        countAll();
    return int(noVideoUsers_.size());
}

bool KLNoVideoUserCounter::userChanged(uint32_t userId, bool left)
{
    if (!kept_)
        return false;
    const bool counted =
        !left && KXConfHelper::sharedConfHelper()->isListedWithoutVideo(KLUserHelper::getRnxUserById(int(userId)));
    const bool wasCounted = noVideoUsers_.count(userId) != 0;
    // The new state is compared with the set, so a repeated event changes nothing: a user already
    // in the set who still has no video gives false.
    if (counted == wasCounted)
        return false;
    if (counted)
        noVideoUsers_.insert(userId);
    else
        noVideoUsers_.erase(userId);
    return true;
}

void KLNoVideoUserCounter::invalidate()
{
    kept_ = false;
    noVideoUsers_.clear();
}

void KLNoVideoUserCounter::countAll()
{
    noVideoUsers_.clear();
    ++fullCounts_;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    IRnxConfMgrAPI* api = helper->getConfAppAPI();
    IRnxUserList* list = api ? api->GetUserList() : nullptr;
    // Without the list or the status object there is nothing to keep (the
    // helper counts 0 then): the next read tries again.
    if (!list || !api->GetConfStatusObj())
        return;
    const int32_t total = list->GetCount();
    for (int32_t index = 0; index < total; ++index) {
        IRnxUser* user = list->GetUserAt(index);
        if (helper->isListedWithoutVideo(user))
            noVideoUsers_.insert(user->GetUserID());
    }
    kept_ = true;
}
