#pragma once
// The main-window module as the status menu reaches it: (type, subtype)
// events and value queries handed to that module's data object on the
// common UI bridge (klPTData).
//
// The two modules number their pairs independently: a pair means what its
// receiver says. (5, 7) starts a meeting with video in the main-window
// module, while the meeting module's own data object takes (5, 7) as "apply
// the global-shortcut setting again". So what goes to the main window is a
// KLPTBridgePair, which only these functions send, and only to klPTData:
// never to the meeting module's object, and nothing when the main-window
// module has not published one.

#include "ns/Value.h"

struct KLPTBridgePair {
    int type;
    int subType;
};

namespace klptbridge {

// Events.
inline constexpr KLPTBridgePair kShowLoginWindow{3, 4};
inline constexpr KLPTBridgePair kLogout{3, 5};
inline constexpr KLPTBridgePair kTerminate{4, 0};
inline constexpr KLPTBridgePair kStartVideoMeeting{5, 7};
inline constexpr KLPTBridgePair kStartNoVideoMeeting{5, 8};
inline constexpr KLPTBridgePair kJoinMeeting{5, 9};
inline constexpr KLPTBridgePair kScheduleMeeting{6, 0};
inline constexpr KLPTBridgePair kDirectShare{7, 0};

// Queries.
// A number: the web service can be reached (taken as signed in).
inline constexpr KLPTBridgePair kWebServiceAccessible{3, 3};
// A number: the main window's call status, 0 when no call.
inline constexpr KLPTBridgePair kCallStatus{5, 13};
// A number of KLDirectShareBits.
inline constexpr KLPTBridgePair kDirectShareStatus{7, 13};

// The direct-share state word.
enum KLDirectShareBits : int64_t {
    kDirectShareAvailable = 1,   // direct share to a room system is enabled
    kDirectShareSwitchable = 2,  // one may be started or stopped now
    kDirectSharePresenting = 4,  // one is being presented now
};

// Sends the event to the main-window module; nothing when it has no data object.
void send(KLPTBridgePair pair, const ns::Value& param = ns::Value());
// Its answer; nil when it has no data object or no value for the pair.
ns::Value query(KLPTBridgePair pair);

// The query's answer when it is a number, else 0.
int64_t queryNumber(KLPTBridgePair pair);
// The direct-share word says a direct share is being presented and may be
// stopped (bits 1 and 2).
bool isPresentingDirectShare(int64_t word);

} // namespace klptbridge
