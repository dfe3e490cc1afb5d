#include "av/CaptureDevice.h"

#include <map>

namespace av {

namespace {

std::map<std::string, AuthorizationStatus>& statuses()
{
    static auto* table = new std::map<std::string, AuthorizationStatus>();
    return *table;
}

} // namespace

AuthorizationStatus CaptureDevice::authorizationStatusForMediaType(const std::string& mediaType)
{
    auto it = statuses().find(mediaType);
    return it == statuses().end() ? AuthorizationStatus::NotDetermined : it->second;
}

void CaptureDevice::setAuthorizationStatus(const std::string& mediaType, AuthorizationStatus status)
{
    statuses()[mediaType] = status;
}

void CaptureDevice::resetForTesting()
{
    statuses().clear();
}

} // namespace av
