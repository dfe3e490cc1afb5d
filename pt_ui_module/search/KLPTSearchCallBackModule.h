#pragma once
// KLPTSearchCallBackModule: where the messaging core's answers about files
// and message contexts reach the search feature, which completes the
// callbacks it registered for that file or request. The search module owns
// it (its searchCallBackModule, made on first read and released at its
// clean-up); shareInstance is that one, null without a search module.
// Main thread only.
//
// The message pane registers its context requests here, under a module key
// and the core's request id, each with its own time-out; the core's answer
// completes the first registration of its id with {"requestID", "array"
// (message ids), "sessionID" (server answers only)}. Every answer is also
// traced ("KLPTSearchCallBackModule.name(arguments)").
//
// Least form: the file answers are only traced (the file lists register
// nothing yet).

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ns {
struct Error;
}
class KLCallbackImpl;

class KLPTSearchCallBackModule : public ns::Object {
public:
    static constexpr const char* kMessageContextKey = "messageContextKey";
    static constexpr const char* kLocalMessageContextKey = "localMessageContextKey";
    static constexpr const char* kErrorDomain = "KLSearchCallBackDomian";
    static constexpr int64_t kContextTimeoutCode = 1;
    static constexpr const char* kContextTimeoutText = "message context timeout";
    // (request id, the answer or nil, the error or null).
    using ContextBlock = std::function<void(const std::string& requestId, const ns::Value& answer,
                                            const ns::Error* error)>;

    KLPTSearchCallBackModule();
    ~KLPTSearchCallBackModule() override;
    // The search module's; null without one.
    static KLPTSearchCallBackModule* shareInstance();
    // Drops the callbacks still waiting, uncalled.
    void cleanUp();

    // --- Context requests ---------------------------------------------------------------------
    // Asks the messenger for at most maxNumber messages around the time
    // stamp (ms) of the session, from the server or the local store. When
    // the core accepts, the block waits under the request id (written to
    // requestId) for the answer or the time-out error and YES is returned;
    // otherwise the block hears the time-out error at once, with no request
    // id, and NO is returned.
    bool addCallBackMessageContextSessionID(const std::string& sessionId, std::string* requestId, int64_t timeStamp,
                                            int64_t maxNumber, double timeout, ContextBlock block);
    bool addCallBackLocalMessageContextSessionID(const std::string& sessionId, std::string* requestId,
                                                 int64_t timeStamp, int64_t maxNumber, double timeout,
                                                 ContextBlock block);
    // Drops every block waiting under the module key.
    void removeModuleCallbackByKey(const std::string& moduleKey);
    size_t pendingCount(const std::string& moduleKey) const;

    void onFileAttachInfoUpdate(const std::string& requestId, const std::string& fileId, uint32_t result);
    void onFilePreviewDownloaded(const std::string& requestId, const std::string& fileId, uint32_t result);
    void onFileDownloaded(const std::string& requestId, const std::string& fileId, uint32_t result);
    void onFileDownloadTimeOut(const std::string& requestId, const std::string& fileId);
    // info: {"requestID", "fileID", "ratio", "completeSize", "bitPerSecond"}.
    void onFileDownloadProgress(const ns::Dict& info, const std::string& requestId, const std::string& fileId);
    // The messages around a search hit, from the server or the local store.
    void onMessageContextBackWithRequestID(const std::string& requestId, const std::vector<std::string>& messageIds,
                                           const std::string& sessionId);
    void onLocalMessageContextBackWithRequestID(const std::string& requestId,
                                                const std::vector<std::string>& messageIds);

private:
    bool addContextCallBack(bool local, const std::string& sessionId, std::string* requestId, int64_t timeStamp,
                            int64_t maxNumber, double timeout, ContextBlock block);

    ns::Ref<KLCallbackImpl> callbacks_;
};
