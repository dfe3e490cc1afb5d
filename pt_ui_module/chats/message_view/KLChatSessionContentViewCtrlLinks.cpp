// The message list's link previews: which links of a plain text message
// show a preview card, and the conversation's records that decide it.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLLinkPreviewMgr.h"
#include "im_bridge/KLMessageAdapter.h"

#include "KCommonUI/KLUtil.h"

#include "ns/UserDefaults.h"

#include <string>
#include <vector>

namespace {

// A message shows no previews beyond this many links.
constexpr size_t kMaxPreviewedLinks = 4;

// The picture places the row already holds for the link: the crawler's
// record knows only the pictures it fetched itself, and a place asked for
// again would be downloaded again at every change of the message.
void keepPicturePlaces(ns::Dict& link, const ns::Array& shown)
{
    const std::string url = ns::valueFor(link, "url").toString();
    for (const ns::Value& entry : shown) {
        if (!entry.isDict() || ns::valueFor(entry.dictValue(), "url").toString() != url)
            continue;
        for (const char* key : {"imagePath", "faviconPath"}) {
            const ns::Value& place = ns::valueFor(entry.dictValue(), key);
            if (ns::valueFor(link, key).toString().empty() && place.isString() && !place.stringValue().empty())
                link[key] = place;
        }
        return;
    }
}

} // namespace

void KLChatSessionContentViewCtrl::checkForLinkPreview(KLChatMsgItemInfo* item)
{
    if (!item || isSearchView())
        return;
    if (!ns::UserDefaults::standardUserDefaults()->boolForKey(kKXSettingShowLinkPreview))
        return;
    const ns::Ref<KLMessageAdapter> message = item->messageInfo();
    if (!message || message->isE2EMessage || message->m_msgType != KLMessageAdapter::kTypeText)
        return;
    const std::vector<std::string> urls = KLUtil::parseHTTPURLs(message->m_msgBody);
    if (urls.empty() || urls.size() > kMaxPreviewedLinks) {
        item->setLinks({});
        return;
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    KLLinkPreviewMgr* registry = KLLinkPreviewMgr::sharedInstance();
    ns::Array kept;
    for (const std::string& url : urls) {
        std::optional<ns::Dict> info = messenger->fuzzyGetLinkMetaInfoWithURL(url);
        if (!info)
            continue;
        const std::string address = ns::valueFor(*info, "url").toString();
        if (!registry->isNeedShowLinkPreview(address, sessionId_, message->m_msgID))
            continue;
        keepPicturePlaces(*info, item->links());
        kept.push_back(ns::Value(std::move(*info)));
    }
    if (!kept.empty())
        item->setLinks(std::move(kept));
}

void KLChatSessionContentViewCtrl::clearLinkPreviewRecord()
{
    steps_.record("clearLinkPreviewRecord");
    if (KLLinkPreviewMgr* registry = KLLinkPreviewMgr::existingInstance())
        registry->removeAllLink2MSGItemsWithSessionID(sessionId_);
}
