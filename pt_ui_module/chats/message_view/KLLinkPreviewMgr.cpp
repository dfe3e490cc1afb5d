/*
 * Holds one shared registry that maps a conversation id to that conversation's link records and
 * forwards each question or removal to them. Records are made on lookup and stay until the
 * registry is cleaned up. A mutex guards the shared reference only, not the map inside, which is
 * why calls on the registry belong on one thread.
 */
#include "chats/message_view/KLLinkPreviewMgr.h"

#include "chats/message_view/KLLinkPreviewSessionMgr.h"

#include <mutex>

namespace {

ns::Ref<KLLinkPreviewMgr>& sharedLinkPreviewMgrRef()
{
    static ns::Ref<KLLinkPreviewMgr> shared;
    return shared;
}

std::mutex& sharedLinkPreviewMgrLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

KLLinkPreviewMgr* KLLinkPreviewMgr::sharedInstance()
{
    const std::lock_guard<std::mutex> guard(sharedLinkPreviewMgrLock());
    auto& shared = sharedLinkPreviewMgrRef();
    if (!shared)
        shared = ns::make<KLLinkPreviewMgr>();
    // The caller gets a plain pointer without ownership; fetch it again after releaseInstance
    // rather than keeping it.
    return shared.get();
}

KLLinkPreviewMgr* KLLinkPreviewMgr::existingInstance()
{
    const std::lock_guard<std::mutex> guard(sharedLinkPreviewMgrLock());
    return sharedLinkPreviewMgrRef().get();
}

void KLLinkPreviewMgr::releaseInstance()
{
    // The reference is moved out under the lock, but cleanUp runs after the lock is let go. The
    // mutex is not recursive, so cleanup code that asked for the registry would otherwise block
    // itself.
    ns::Ref<KLLinkPreviewMgr> released;
    {
        const std::lock_guard<std::mutex> guard(sharedLinkPreviewMgrLock());
        released = std::move(sharedLinkPreviewMgrRef());
        sharedLinkPreviewMgrRef().reset();
    }
    if (released)
        released->cleanUp();
}

KLLinkPreviewSessionMgr* KLLinkPreviewMgr::linkPreviewSessionMgr(const std::string& sessionId)
{
    if (sessionId.empty())
        return nullptr;
    // A reference into the map: the lookup inserts an empty entry for a new id, and the assignment
    // below fills that same entry.
    ns::Ref<KLLinkPreviewSessionMgr>& records = session2LinkMgrDict_[sessionId];
    if (!records) {
        records = ns::make<KLLinkPreviewSessionMgr>();
        records->initWithSessionID(sessionId);
    }
    return records.get();
}

bool KLLinkPreviewMgr::isNeedShowLinkPreview(const std::string& link, const std::string& sessionId,
                                             const std::string& msgGuid)
{
    KLLinkPreviewSessionMgr* records = linkPreviewSessionMgr(sessionId);
    return records ? records->isNeedShowLinkPreview(link, msgGuid) : true;
}

void KLLinkPreviewMgr::removeUnusedLink2MSGItems(ns::Date date, const std::string& sessionId)
{
    // This lookup makes missing records, so even a removal for an unknown conversation adds an
    // empty entry that sessionCount counts. The two removals below do the same.
    if (KLLinkPreviewSessionMgr* records = linkPreviewSessionMgr(sessionId))
        records->removeUnusedLink2MSGItems(date);
}

void KLLinkPreviewMgr::removeLink2MsgItemBy(const std::string& msgGuid, const std::string& sessionId)
{
    if (KLLinkPreviewSessionMgr* records = linkPreviewSessionMgr(sessionId))
        records->removeLink2MsgItemBy(msgGuid);
}

void KLLinkPreviewMgr::removeAllLink2MSGItemsWithSessionID(const std::string& sessionId)
{
    if (KLLinkPreviewSessionMgr* records = linkPreviewSessionMgr(sessionId))
        records->removeAllLink2MSGItems();
}

void KLLinkPreviewMgr::cleanUp()
{
    // Records are emptied before the map drops them, so one still referenced elsewhere holds no
    // old data.
    for (auto& [sessionId, records] : session2LinkMgrDict_)
        if (records)
            records->cleanUp();
    session2LinkMgrDict_.clear();
}
