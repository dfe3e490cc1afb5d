/*
 * Answers the slots of one contact request from its own fields. Each slot method goes through
 * answer(), which records the call before handing the field back, so the recorder sees the calls
 * in the order they are made.
 */
#include "simcore/SimSubscribeRequest.h"

#include "simcore/SimCore.h"

namespace simcore {

SimSubscribeRequest::SimSubscribeRequest(SimCore& core, uint32_t requestIndex, std::string requestJid)
    : index(requestIndex), jid(std::move(requestJid)), core_(core)
{
}

// Returns the very field it was given, not a copy, so the text slots hand out references that last
// as long as the request and show later changes to the field.
template <class T>
const T& SimSubscribeRequest::answer(int slot, const char* slotName, const T& value)
{
    core_.recorder().recordNamed(kInterface, 0, slot, slotName, {});
    return value;
}

uint32_t SimSubscribeRequest::GetIndex() { return answer(0, "GetIndex", index); }
const Rnx::CStringT<char>& SimSubscribeRequest::GetRequestJid() { return answer(1, "GetRequestJid", jid); }
const Rnx::CStringT<char>& SimSubscribeRequest::GetRequestMessage() { return answer(2, "GetRequestMessage", message); }
int32_t SimSubscribeRequest::GetRequestStatus() { return answer(3, "GetRequestStatus", status); }
int32_t SimSubscribeRequest::GetRequestType() { return answer(4, "GetRequestType", type); }
int64_t SimSubscribeRequest::GetTimeStamp() { return answer(5, "GetTimeStamp", timeStamp); }
bool SimSubscribeRequest::IsRead() { return answer(6, "IsRead", read_); }

} // namespace simcore
