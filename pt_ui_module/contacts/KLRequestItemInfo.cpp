/*
 * Builds the two kinds of row the requests pane lists, tells which requests can still be answered,
 * and compares two rows field by field so that the pane can keep a list that has not changed.
 */
#include "contacts/KLRequestItemInfo.h"

#include "contacts/KLSubscribeRequestAdapter.h"

ns::Ref<KLRequestItemInfo> KLRequestItemInfo::fromRequest(const KLSubscribeRequestAdapter& request)
{
    auto item = ns::make<KLRequestItemInfo>();
    item->infoType = kRequestRow;
    item->requestId = request.requestID;
    // A request without a time gets a default date here; the pane skips such requests before it
    // calls this.
    item->date = request.timeStamp.value_or(ns::Date());
    item->requestMsg = request.requestMsg;
    item->requestType = request.requestType;
    item->requestStatus = request.requestStatus;
    item->index = request.index;
    return item;
}

ns::Ref<KLRequestItemInfo> KLRequestItemInfo::dateRow(ns::Date date)
{
    auto item = ns::make<KLRequestItemInfo>();
    item->infoType = kDateRow;
    item->date = date;
    return item;
}

bool KLRequestItemInfo::isPendingReceived() const
{
    return requestType == KLSubscribeRequestAdapter::kReceived && requestStatus == KLSubscribeRequestAdapter::kPending;
}

bool KLRequestItemInfo::showsSameAs(const KLRequestItemInfo& other) const
{
    // The index counts too, so a request that only moved in the messenger's list makes the rows
    // differ.
    return infoType == other.infoType && requestId == other.requestId && date == other.date &&
           requestMsg == other.requestMsg && requestType == other.requestType &&
           requestStatus == other.requestStatus && index == other.index;
}
