#pragma once
// KLPTSearchCallBackModule: where the messaging core's answers about files
// and message contexts reach the search feature, which completes the
// callbacks it registered for that file or request. The search module owns
// it (its searchCallBackModule, made on first read and released at its
// clean-up); shareInstance is that one, null without a search module.
// Main thread only.
//
// Least form: no search view registers a callback yet (the file lists and
// the search results join with the search feature); each answer is only
// traced ("KLPTSearchCallBackModule.name(arguments)").

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>
#include <vector>

class KLPTSearchCallBackModule : public ns::Object {
public:
    // The search module's; null without one.
    static KLPTSearchCallBackModule* shareInstance();
    // Drops the callbacks still waiting.
    // Least form: none is registered yet, so there is nothing to drop.
    void cleanUp();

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
};
