#pragma once
// KXCMDWindowModel: what an incoming-call window shows of one invitation:
// the caller, the receiver, the meeting number and the invitation itself.
// Built from the invitation adapter the app sink posts; the values are
// copied out, since the core's record lives only during its callback
// (so the model keeps no reference to it).

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>

class KXCMDWindowModel : public ns::Object {
public:
    // A model of the invitation adapter held by the value; null when it
    // holds none.
    static ns::Ref<KXCMDWindowModel> modelWithInvitation(const ns::Value& invitation);

    std::string friendId;
    std::string receiveJID;
    std::string photoUrl;
    std::string title;
    std::string desc;
    std::string fullDesc;
    int64_t meetingNumber = 0;
    bool isSingleButton = false;

    // Clears every value.
    void cleanUp();
};
