#pragma once
// KLLinkPreviewMgr: the module's one link-preview registry. It keeps one
// KLLinkPreviewSessionMgr per conversation, made on the first question
// about it, and answers which message of a conversation shows the preview
// of a link, so that a link posted again and again shows its card once an
// hour (KLLinkPreviewSessionMgr). Message lists ask it for each link of a
// plain text message and empty their conversation's records when they are
// emptied or cleaned up. Made on first use (guarded for a concurrent first
// use), released at module shutdown (releaseInstance cleans up first);
// questions come on the main thread only.

#include "ns/Date.h"
#include "ns/Object.h"

#include <string>
#include <unordered_map>

class KLLinkPreviewSessionMgr;

// The user default of the chat settings' link-preview option (NO when
// nothing is stored): message lists show link previews only with it on.
inline constexpr char kKXSettingShowLinkPreview[] = "kKXSettingShowLinkPreview";

class KLLinkPreviewMgr : public ns::Object {
public:
    static KLLinkPreviewMgr* sharedInstance();
    // The registry when one was made; nil after releaseInstance (a list
    // emptied at shutdown has nothing to clear and must not make one anew).
    static KLLinkPreviewMgr* existingInstance();
    // Cleans the registry up and lets it go; the next sharedInstance makes a new one.
    static void releaseInstance();

    // The conversation's records: nil for an empty id, else the kept ones
    // or new ones, kept from now on.
    KLLinkPreviewSessionMgr* linkPreviewSessionMgr(const std::string& sessionId);
    // The conversation's answer (KLLinkPreviewSessionMgr); YES without records (an empty id).
    bool isNeedShowLinkPreview(const std::string& link, const std::string& sessionId, const std::string& msgGuid);
    void removeUnusedLink2MSGItems(ns::Date date, const std::string& sessionId);
    void removeLink2MsgItemBy(const std::string& msgGuid, const std::string& sessionId);
    void removeAllLink2MSGItemsWithSessionID(const std::string& sessionId);
    // Cleans every conversation's records up and drops them.
    void cleanUp();

    size_t sessionCount() const { return session2LinkMgrDict_.size(); }

private:
    std::unordered_map<std::string, ns::Ref<KLLinkPreviewSessionMgr>> session2LinkMgrDict_;
};
