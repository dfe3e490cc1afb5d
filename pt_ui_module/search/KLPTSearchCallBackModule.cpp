#include "search/KLPTSearchCallBackModule.h"

#include "frame/PTModuleTrace.h"
#include "search/KLSearchModule.h"

namespace {

std::string fileCall(const char* name, const std::string& requestId, const std::string& fileId)
{
    return std::string("KLPTSearchCallBackModule.") + name + "(" + requestId + ", " + fileId;
}

} // namespace

KLPTSearchCallBackModule* KLPTSearchCallBackModule::shareInstance()
{
    KLSearchModule* search = KLSearchModule::shareInstance();
    return search ? search->searchCallBackModule() : nullptr;
}

void KLPTSearchCallBackModule::cleanUp()
{
    pttrace::record("KLPTSearchCallBackModule.cleanUp");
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
    for (const std::string& id : messageIds)
        ids += (ids.empty() ? "" : " ") + id;
    pttrace::record("KLPTSearchCallBackModule.onMessageContextBackWithRequestID(" + requestId + ", [" + ids + "], " +
                    sessionId + ")");
}

void KLPTSearchCallBackModule::onLocalMessageContextBackWithRequestID(const std::string& requestId,
                                                                      const std::vector<std::string>& messageIds)
{
    std::string ids;
    for (const std::string& id : messageIds)
        ids += (ids.empty() ? "" : " ") + id;
    pttrace::record("KLPTSearchCallBackModule.onLocalMessageContextBackWithRequestID(" + requestId + ", [" + ids +
                    "])");
}
