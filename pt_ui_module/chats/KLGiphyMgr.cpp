#include "chats/KLGiphyMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"

KLGiphyMgr* KLChatEmojiWindowController::giphyMgr()
{
    if (!giphyMgr_)
        giphyMgr_ = ns::make<KLGiphyMgr>();
    return giphyMgr_.get();
}

bool KLGiphyMgr::downloadForMessage(const KLPTGiphyData* data)
{
    KLChatEmojiWindowController* picker = data ? KLCustomEmojiMgr::sharedInstance()->emojiWindowController() : nullptr;
    KLGiphyMgr* giphy = picker ? picker->giphyMgr() : nullptr;
    return giphy && giphy->downloadGiphy(data->giphyID, data->guid, data->msgSessionID);
}

bool KLGiphyMgr::downloadGiphy(const std::string& giphyId, const std::string& messageGuid, const std::string& sessionId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (giphyId.empty() || messageGuid.empty() || !messenger)
        return false;
    const std::optional<ns::Dict> info = messenger->getGiphyInfo(giphyId);
    if (!info)
        return false;
    const ns::Value& big = ns::valueFor(*info, "_bigUrl");
    const ns::Value& small = ns::valueFor(*info, "_url");
    const bool isBig = big.isString() && !big.stringValue().empty();
    const std::string url = isBig ? big.stringValue() : small.isString() ? small.stringValue() : std::string();
    if (url.empty())
        return false;
    const ns::Dict request{{"_giphy_id", ns::Value(giphyId)}, {"_url", ns::Value(url)}, {"_session_id", ns::Value(sessionId)}};
    std::string requestId;
    return messenger->downloadGIFFromGiphyByUrl(&request, &requestId, isBig);
}

void KLGiphyMgr::initDefaultHotEmojis() {}

bool KLGiphyMgr::loadGiphyDataByString(const std::string& /*text*/, unsigned /*count*/)
{
    return false;
}

void KLGiphyMgr::sendGiphyInSession(const std::string& sessionId, const std::string& giphyId)
{
    if (sessionId.empty() || giphyId.empty())
        return;
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLChatsSessionViewCtrl* session = chats ? chats->getSessionCtrlByID(sessionId) : nullptr;
    if (KLChatsInputContainerViewCtrl* composer = session ? session->inputViewCtrl() : nullptr)
        composer->sendGiphyMessageGiphyID(giphyId);
}

void KLGiphyMgr::cleanUp()
{
    gridView_ = nullptr;
}
