/*
 * Turns a message context search into a waiting block and completes that block when the answer
 * comes in. Both public request methods go through addContextCallBack, which gets a request id
 * from the messenger and stores the block in callbacks_ under that id and a module key. The two
 * context answer methods hand their results to callbacks_ with the same pair, so a request and its
 * answer must agree on the key, server or local. The file answers write a trace line and leave
 * callbacks_ alone.
 */
#include "search/KLPTSearchCallBackModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLCallbackImpl.h"
#include "frame/PTModuleTrace.h"
#include "search/KLSearchModule.h"

#include "ns/Error.h"

namespace {

std::string fileCall(const char* name, const std::string& requestId, const std::string& fileId)
{
    // The bracket is left open on purpose, so each caller adds its remaining arguments and the
    // closing one: "r1" and "f1" give "(r1, f1", and a result of 0 completes it as "(r1, f1, 0)".
    return std::string("KLPTSearchCallBackModule.") + name + "(" + requestId + ", " + fileId;
}

ns::Value contextIds(const std::vector<std::string>& messageIds)
{
    ns::Array ids;
    ids.reserve(messageIds.size());
    for (const std::string& id : messageIds)
        ids.emplace_back(id);
    return ns::Value(std::move(ids));
}

} // namespace

KLPTSearchCallBackModule* KLPTSearchCallBackModule::shareInstance()
{
    // Looked up afresh on each call and not cached, so callers have to test for null every time.
    KLSearchModule* search = KLSearchModule::shareInstance();
    return search ? search->searchCallBackModule() : nullptr;
}

KLPTSearchCallBackModule::KLPTSearchCallBackModule() : callbacks_(ns::make<KLCallbackImpl>()) {}

KLPTSearchCallBackModule::~KLPTSearchCallBackModule()
{
    // Works on callbacks_ directly, so destruction drops the waiting blocks without writing the
    // trace line that cleanUp writes.
    callbacks_->cleanUp();
}

void KLPTSearchCallBackModule::cleanUp()
{
    pttrace::record("KLPTSearchCallBackModule.cleanUp");
    callbacks_->cleanUp();
}

bool KLPTSearchCallBackModule::addCallBackMessageContextSessionID(const std::string& sessionId,
                                                                  std::string* requestId, int64_t timeStamp,
                                                                  int64_t maxNumber, double timeout, ContextBlock block)
{
    return addContextCallBack(false, sessionId, requestId, timeStamp, maxNumber, timeout, std::move(block));
}

bool KLPTSearchCallBackModule::addCallBackLocalMessageContextSessionID(const std::string& sessionId,
                                                                       std::string* requestId, int64_t timeStamp,
                                                                       int64_t maxNumber, double timeout,
                                                                       ContextBlock block)
{
    return addContextCallBack(true, sessionId, requestId, timeStamp, maxNumber, timeout, std::move(block));
}

bool KLPTSearchCallBackModule::addContextCallBack(bool local, const std::string& sessionId, std::string* requestId,
                                                  int64_t timeStamp, int64_t maxNumber, double timeout,
                                                  ContextBlock block)
{
    // Built before the request because it serves two cases: a refusal, reported at once, and a
    // time-out, reported later by callbacks_.
    const ns::Error timeoutError{kErrorDomain, kContextTimeoutCode, kContextTimeoutText};
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // A local string takes the id, so requestId may be null and the caller never receives an id
    // from a refused request.
    std::string request;
    // Without a messenger the && stops here and the request counts as refused.
    const bool accepted =
        messenger && (local ? messenger->searchLocalMessageContextWith(sessionId, &request, timeStamp, maxNumber)
                            : messenger->searchMessageContextWith(sessionId, &request, timeStamp, maxNumber));
    if (requestId)
        *requestId = accepted ? request : std::string();
    // An accepted request with an empty id is treated as a failure too, since no answer could be
    // matched to it.
    if (!accepted || request.empty()) {
        // The block runs before this method returns, so a caller must have its own state ready
        // before it asks.
        if (block)
            block({}, {}, &timeoutError);
        return false;
    }
    // Without a block the request has still been sent and true is returned, but nothing waits for
    // the answer and pendingCount does not grow.
    if (block)
        callbacks_->addCallBackByModuleKey(local ? kLocalMessageContextKey : kMessageContextKey, request,
                                           float(timeout), timeoutError,
                                           [block](const std::string& key, const ns::Value& param,
                                                   const ns::Error* error) { block(key, param, error); });
    return true;
}

void KLPTSearchCallBackModule::removeModuleCallbackByKey(const std::string& moduleKey)
{
    callbacks_->removeModuleCallbackByKey(moduleKey);
}

size_t KLPTSearchCallBackModule::pendingCount(const std::string& moduleKey) const
{
    return callbacks_->callbackCount(moduleKey);
}

void KLPTSearchCallBackModule::onFileAttachInfoUpdate(const std::string& requestId, const std::string& fileId,
                                                      uint32_t result)
{
    pttrace::record(fileCall("onFileAttachInfoUpdate", requestId, fileId) + ", " + std::to_string(result) + ")");
}

void KLPTSearchCallBackModule::onFilePreviewDownloaded(const std::string& requestId, const std::string& fileId,
                                                       uint32_t result)
{
    pttrace::record(fileCall("onFilePreviewDownloaded", requestId, fileId) + ", " + std::to_string(result) + ")");
}

void KLPTSearchCallBackModule::onFileDownloaded(const std::string& requestId, const std::string& fileId,
                                                uint32_t result)
{
    pttrace::record(fileCall("onFileDownloaded", requestId, fileId) + ", " + std::to_string(result) + ")");
}

void KLPTSearchCallBackModule::onFileDownloadTimeOut(const std::string& requestId, const std::string& fileId)
{
    pttrace::record(fileCall("onFileDownloadTimeOut", requestId, fileId) + ")");
}

void KLPTSearchCallBackModule::onFileDownloadProgress(const ns::Dict& info, const std::string& requestId,
                                                      const std::string& fileId)
{
    // A missing entry is traced as "-" to tell it from a real 0: info with only a ratio of 50 ends
    // in "50, -, -)".
    const auto number = [&](const char* key) {
        const auto it = info.find(key);
        return it == info.end() ? std::string("-") : std::to_string(it->second.toInt64());
    };
    pttrace::record(fileCall("onFileDownloadProgress", requestId, fileId) + ", " + number("ratio") + ", " +
                    number("completeSize") + ", " + number("bitPerSecond") + ")");
}

void KLPTSearchCallBackModule::onMessageContextBackWithRequestID(const std::string& requestId,
                                                                 const std::vector<std::string>& messageIds,
                                                                 const std::string& sessionId)
{
    std::string ids;
    // Joins the ids with single spaces for the trace, so "a" and "b" become "a b" and an empty
    // list shows as "[]".
    for (const std::string& id : messageIds)
        ids += (ids.empty() ? "" : " ") + id;
    pttrace::record("KLPTSearchCallBackModule.onMessageContextBackWithRequestID(" + requestId + ", [" + ids + "], " +
                    sessionId + ")");
    // The check comes after the trace, so an answer without a request id is still recorded even
    // though no block can be completed with it.
    if (requestId.empty())
        return;
    const ns::Dict answer{{"requestID", ns::Value(requestId)},
                          {"array", contextIds(messageIds)},
                          {"sessionID", ns::Value(sessionId)}};
    // The null error tells the block that this is an answer and not a time-out.
    callbacks_->callBackByModuleKey(kMessageContextKey, requestId, ns::Value(answer), nullptr);
}

void KLPTSearchCallBackModule::onLocalMessageContextBackWithRequestID(const std::string& requestId,
                                                                      const std::vector<std::string>& messageIds)
{
    std::string ids;
    for (const std::string& id : messageIds)
        ids += (ids.empty() ? "" : " ") + id;
    pttrace::record("KLPTSearchCallBackModule.onLocalMessageContextBackWithRequestID(" + requestId + ", [" + ids +
                    "])");
    if (requestId.empty())
        return;
    // The local answer carries no session id, so a block that serves both kinds must not rely on
    // "sessionID" being there.
    const ns::Dict answer{{"requestID", ns::Value(requestId)}, {"array", contextIds(messageIds)}};
    callbacks_->callBackByModuleKey(kLocalMessageContextKey, requestId, ns::Value(answer), nullptr);
}
