#pragma once
// KXPTUtilHelper: the module's shared utility helper (sharedHelper). It has
// no state: every method reads or writes a common-library store, calls one
// core operation, posts a notification or computes from its arguments, so a
// setting written through it is visible to the next read at once. A missing
// store or core interface is never an error: reads answer their defaults and
// writes are skipped. Main thread only.

#include "ns/Object.h"

#include <string>

class ICVPTAppAPI;
class IRnxConfMgrAPI;

class KXPTUtilHelper : public ns::Object {
public:
    static KXPTUtilHelper* sharedHelper();

    KXPTUtilHelper();
    ~KXPTUtilHelper() override;

    // Does nothing; kept for symmetry with the other helpers.
    void cleanUp() {}

    // --- Core access ----------------------------------------------------------------

    // The core app interface held by the app-sink object; null when absent.
    static ICVPTAppAPI* getDARavApi();
    static ICVPTAppAPI* getptAppAPI() { return getDARavApi(); }
    // The core meeting interface held by the app-sink object; null when absent.
    static IRnxConfMgrAPI* getConfApi();

    // --- Product, edition and launch flags ----------------------------------------------

    // The client was started to join a meeting from the web.
    bool isPTJoinByWeb();
    // The client was started by a web chat request ("ShouldAutoLogin" = "1").
    bool isStartChatByWeb();
    // The launch URL the host application was given asks for a direct share.
    bool isLuanchByDirectShare();

    // --- Meeting, direct-share, recording and account queries ---------------------------
};
