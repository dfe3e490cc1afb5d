#pragma once
// KXDropBoxDeepLink: a deep-link request as the app sink receives it from
// the core: the link's account, sign-in type, session and contact, and the
// chat event that says what to do with it (0 open the conversation, 1 sign
// in, 2 switch accounts). A value object holding its own copies, so the
// core may free its record once the event returns; the UI manager keeps
// one while it waits for a sign-in.

#include "ns/Object.h"

#include <cstdint>
#include <string>

struct DataLunchRequest_s;

class KXDropBoxDeepLink : public ns::Object {
public:
    // Copies the core's record (its non-empty texts, as UTF-8) and the chat event.
    void initWithDeepLinkInfo(const DataLunchRequest_s& info, int32_t chatEvent);
    // Empties every field.
    void cleanUp();

    int32_t chatEvent() const { return chatEvent_; }
    int32_t snsType() const { return snsType_; }
    const std::string& email() const { return email_; }
    const std::string& targetEmail() const { return targetEmail_; }
    const std::string& sessionId() const { return sessionId_; }
    const std::string& uid() const { return uid_; }

private:
    int32_t chatEvent_ = 0;
    int32_t snsType_ = 0;
    std::string email_;
    std::string targetEmail_;
    std::string sessionId_;
    std::string uid_;
};
