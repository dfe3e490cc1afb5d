#include "phone/KLCallMgr.h"

#include "chats/KLChatsMgr.h"
#include "contacts/KLContactsMgr.h"
#include "frame/KLPTUIMgr.h"

namespace {

void callMgrTellsChats(int32_t result)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr)
        chats->onSipCallRegisterResult(result);
    if (KLContactsMgr* contacts = ui ? ui->contactsMgr() : nullptr)
        contacts->noticeSipRegisterResult(result);
}

} // namespace

void KLCallMgr::onRegister(int32_t success, int32_t /*respCode*/)
{
    callMgrTellsChats(success != 0 ? 1 : 0);
}

void KLCallMgr::onSipUserStatusChange(int32_t status)
{
    callMgrTellsChats(status == kSipUserStatusAvailable ? 1 : 0);
}
