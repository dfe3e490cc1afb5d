#pragma once
// KLSubscribeRequestAdapter: the user-interface copy of one contact request
// the core holds: its place in the core's list, the other user's JID, the
// message, its status and direction and when it was made. A plain value
// object made with ns::make and filled once by initWithKeloSubscribeRequest;
// it keeps nothing of the core's request.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class IKeloSubscribeRequest;

class KLSubscribeRequestAdapter : public ns::Object {
public:
    // requestStatus values.
    static constexpr int32_t kPending = 0, kAccepted = 1, kDeclined = 2;
    // requestType values.
    static constexpr int32_t kReceived = 0, kSent = 1;

    // Copies the request; a null request gives an empty model.
    void initWithKeloSubscribeRequest(IKeloSubscribeRequest* request);

    // The messenger's read flag of the request at index (YES without one).
    bool isRead() const;
    // The line shown for the request: "name:text", the text by direction
    // and status; the name is the other user's screen name, or the e-mail
    // address for a sent, unaccepted request to someone not yet a contact;
    // the text alone for an empty name.
    std::string lastMessage() const;
    // The key of the text of a direction and status; null for none.
    static const char* lastMessageKey(int32_t type, int32_t status);

    int64_t index = 0;
    std::string requestID;
    std::string requestMsg;
    int32_t requestStatus = kPending;
    int32_t requestType = kReceived;
    // None for an empty model.
    std::optional<ns::Date> timeStamp;
};
