#include "im_bridge/KLIMMsgSinkWrapper.h"

#include "adapters/KXAppAdapterBase.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLIMMessageSink.h"
#include "login/KLLoginMgr.h"
#include "phone/KLSIPCallHelper.h"

#include "core/ICVPTAppAPI.h"
#include "core/IKeloMessenger.h"

#include "ns/NotificationCenter.h"
#include "ns/Perform.h"

KLIMMsgSinkWrapper::KLIMMsgSinkWrapper() = default;

KLIMMsgSinkWrapper::~KLIMMsgSinkWrapper()
{
    uninitUISink();
}

void KLIMMsgSinkWrapper::init()
{
    initUISink();
    connectType_ = kConnectNone;
}

void KLIMMsgSinkWrapper::initUISink()
{
    if (!imSink_)
        imSink_ = std::make_unique<KLIMMessageSink>(this);
}

void KLIMMsgSinkWrapper::uninitUISink()
{
    imSink_.reset();
}

void KLIMMsgSinkWrapper::cleanup()
{
    uninitUISink();
    ns::cancelPerforms(this);
}

void KLIMMsgSinkWrapper::bindSinkToCore(KLIMMessageSink* sink)
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    if (IKeloMessenger* messenger = app ? app->GetMessenger() : nullptr)
        messenger->RegisterUISink(sink);
}

void KLIMMsgSinkWrapper::registerUISink()
{
    if (imSink_)
        bindSinkToCore(imSink_.get());
}

void KLIMMsgSinkWrapper::unregisterUISink()
{
    if (imSink_)
        bindSinkToCore(nullptr);
}

void KLIMMsgSinkWrapper::onBeginConnect()
{
    connectType_ = kConnecting;
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_ChatBeginConnecting);
}

void KLIMMsgSinkWrapper::onConnectRetrurn(int32_t error)
{
    if (error != 0 && connectType_ == kConnectNone)
        return;
    const uint64_t previous = connectType_;
    connectType_ = error == 0 ? kConnected : kConnectFailed;
    if ((error == 0 && previous == kConnected) || (error != 0 && previous == kConnectFailed))
        return;
    auto protect = ns::protect(this);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLLoginMgr* login = ui ? ui->loginMgr() : nullptr)
        login->onConnectRetrurn(error);
    if (KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr)
        chats->onConnectReturn(error);
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->didConnectChange(error);
    KXLoader* loader = KXLoader::sharedInstance();
    if (KLSIPCallHelper* sip = error == 0 && loader ? loader->sipCallHelper() : nullptr)
        sip->onIMXmppConnect();
}
