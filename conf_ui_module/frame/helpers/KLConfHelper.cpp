/*
 * Reaches the meeting core by a chain of null-tested steps: module object, core interface, then
 * the sub-interface asked for. The plain accessors share one template that takes the getter as a
 * compile-time argument, so their null test stands in a single place. The meeting item and the
 * share queries go one step further and test the accessor's result themselves.
 */
#include "frame/helpers/KLConfHelper.h"

#include "frame/entry/CCVConfUI.h"

#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxShareAPI.h"

namespace {

// One getter of the core interface, or null when the interface is missing.
template <auto Getter, class... Arguments>
auto fetchFromConfApi(Arguments... arguments)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // Both branches must share a type, and nullptr converts only to a pointer type, so a getter
    // that returns a number would not compile here. That is why getShareStatus cannot use this
    // template directly and tests for null itself.
    return api ? (api->*Getter)(arguments...) : nullptr;
}

} // namespace

IRnxConfMgrAPI* KLConfHelper::getConfApi()
{
    CCVConfUI* confUI = GetConfUI();
    // A module object without a bound interface passes its null on, so callers need to test only
    // this one result.
    return confUI ? confUI->GetConfMgrAPI() : nullptr;
}

IRnxConfContext* KLConfHelper::getConfContext()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetConfContext>();
}

IRnxConfStatus* KLConfHelper::getConfStatusObject()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetConfStatusObj>();
}

IRnxAudioAPI* KLConfHelper::getAudioApi()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetAudioAPI>();
}

IRnxVideoAPI* KLConfHelper::getVideoApi()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetVideoAPI>();
}

IRnxShareAPI* KLConfHelper::getShareApi()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetShareAPI>();
}

IRnxAnnotationAPI* KLConfHelper::getAnnotationAPI()
{
    // The zero travels through the template's argument pack into the getter call; the other
    // accessors leave the pack empty.
    return fetchFromConfApi<&IRnxConfMgrAPI::GetAnnotationAPI>(int32_t(0));
}

IRnxRecordAPI* KLConfHelper::getRecordApi()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetRecordAPI>();
}

IKeloQAComponent* KLConfHelper::getQAComponent()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetQAComponent>();
}

IKeloRaiseHandInWebinar* KLConfHelper::getWebinarHandApi()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetRaiseHandInWebinar>();
}

IKeloChatInWebinar* KLConfHelper::getWebinarChatComponent()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetChatInWebinar>();
}

IRnxChatComponent* KLConfHelper::getChatAPIObj()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetChatComponent>();
}

IRnxAttentionTrackMgrAPI* KLConfHelper::getAttentionTrackApi()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetAttentionTrackMgr>();
}

IRnxFeedbackMgrAPI* KLConfHelper::getFeedbackApi()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetFeedbackMgr>();
}

IRnxPollAPI* KLConfHelper::getPollApi()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetPollAPI>();
}

IRnxBOMgrAPI* KLConfHelper::getBOMgrApi()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetBOMgr>();
}

IRnxInterpretationMgr* KLConfHelper::getInterpretationObj()
{
    return fetchFromConfApi<&IRnxConfMgrAPI::GetInterpretationMgr>();
}

ICVMeetingItem* KLConfHelper::getMeetingItem()
{
    IRnxConfContext* context = getConfContext();
    // The context is a second link that can be missing even while the core interface is present,
    // hence its own test.
    return context ? context->GetMeetingItem() : nullptr;
}

int KLConfHelper::getShareStatus()
{
    IRnxShareAPI* share = getShareApi();
    // A missing share interface and a real status of 0 look the same to the caller.
    return share ? share->GetShareStatus() : 0;
}

IRnxShareSource* KLConfHelper::getShareSourceById(int userId)
{
    IRnxShareAPI* share = getShareApi();
    // The core takes unsigned ids, so a negative one wraps: -1 is looked up as 4294967295.
    return share ? share->GetShareSourceById(uint32_t(userId)) : nullptr;
}
