#include "contacts/KLSubscribeRequestAdapter.h"

#include "adapters/KXAppAdapterBase.h"

#include "core/IKeloSubscribeRequest.h"

void KLSubscribeRequestAdapter::initWithKeloSubscribeRequest(IKeloSubscribeRequest* request)
{
    if (!request)
        return;
    index = request->GetIndex();
    requestID = KXAppAdapterBase::fromCoreString(request->GetRequestJid());
    requestMsg = KXAppAdapterBase::fromCoreString(request->GetRequestMessage());
    requestStatus = request->GetRequestStatus();
    requestType = request->GetRequestType();
    timeStamp = ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(request->GetTimeStamp()));
}
