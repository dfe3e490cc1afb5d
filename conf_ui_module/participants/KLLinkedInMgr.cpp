#include "participants/KLLinkedInMgr.h"

void KLLinkedInMgr::showLinkedInWithID(int32_t userId, ns::View*)
{
    // Least form: no panel shows yet; the request is only remembered.
    shownUserId_ = userId;
}
