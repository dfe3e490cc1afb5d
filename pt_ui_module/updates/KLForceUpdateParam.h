#pragma once
// KLForceUpdateParam: what a forced update asks for: whether it came from a
// join or from the web, the meeting it blocks and the minimum version. A
// value object.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLForceUpdateParam : public ns::Object {
public:
    bool isJoin() const { return isJoin_; }
    void setIsJoin(bool value) { isJoin_ = value; }
    bool isForceUpdateByWeb() const { return isForceUpdateByWeb_; }
    void setIsForceUpdateByWeb(bool value) { isForceUpdateByWeb_ = value; }
    int64_t meetingNo() const { return meetingNo_; }
    void setMeetingNo(int64_t value) { meetingNo_ = value; }
    const std::string& minClientVersion() const { return minClientVersion_; }
    void setMinClientVersion(std::string value) { minClientVersion_ = std::move(value); }
    const std::string& webClientLink() const { return webClientLink_; }
    void setWebClientLink(std::string value) { webClientLink_ = std::move(value); }
    const std::string& meetPassword() const { return meetPassword_; }
    void setMeetPassword(std::string value) { meetPassword_ = std::move(value); }

private:
    bool isJoin_ = false;
    bool isForceUpdateByWeb_ = false;
    int64_t meetingNo_ = 0;
    std::string minClientVersion_;
    std::string webClientLink_;
    std::string meetPassword_;
};
