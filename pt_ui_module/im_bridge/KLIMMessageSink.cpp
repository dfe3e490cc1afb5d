#include "im_bridge/KLIMMessageSink.h"

#include "im_bridge/KLIMMsgSinkWrapper.h"

KLIMMessageSink::~KLIMMessageSink()
{
    // Withdrawn before it goes: the core must not call a deleted sink.
    KLIMMsgSinkWrapper::bindSinkToCore(nullptr);
    wrapper_ = nullptr;
}

void KLIMMessageSink::OnDataReady()
{
    if (wrapper_)
        wrapper_->onDataReady();
}

void KLIMMessageSink::OnBeginConnect()
{
    if (wrapper_)
        wrapper_->onBeginConnect();
}

void KLIMMessageSink::OnConnectReturn(int32_t error)
{
    if (wrapper_)
        wrapper_->onConnectRetrurn(error);
}
