#pragma once
// KXConfUILoader: the root object of the meeting module. The module entry
// creates it once the meeting core's interface is bound, and the core's
// request for the meeting user interface goes through it to the registry
// (KXConfUIMgr). So far it builds the user interface and answers the core
// accessors and the leave confirmation, and is the entry the core's joining
// callbacks reach; the windows before the meeting and the leave paths are
// not built yet, so those operations do nothing.
//
// One instance per process at a time, created by initUILoader and released
// by uninitUILoader. Main thread only.

#include "ns/Object.h"

class IRnxConfContext;
class IRnxConfMgrAPI;
class KXLeaveConfConfirmWindowController;

class KXConfUILoader : public ns::Object {
public:
    // Creates the instance when none exists.
    static void initUILoader();
    // The instance, or null before initUILoader and after uninitUILoader.
    static KXConfUILoader* sharedInstance();
    static void uninitUILoader();
    // Puts a loader of the test's in place of the current one.
    static void setSharedInstanceForTesting(ns::Ref<KXConfUILoader> loader);

    // Called right after make: the leave confirmation starts accepting leave
    // actions.
    void init();

    // The core asked for the meeting user interface: the registry is made
    // (once) and builds it.
    void createUI();

    // Always the process-wide confirmation; never stored.
    KXLeaveConfConfirmWindowController* leaveConfirmController() const;
    // The core's interface (null when the module object is gone or unbound)
    // and its conference context (slot 101).
    IRnxConfMgrAPI* getConfAPI() const;
    IRnxConfContext* getConfContext() const;

    // --- What the core asks while joining ------------------------------------------

    virtual void showMeetingUI(bool show);
    virtual void showVerifyInfoWindow();
    virtual void onVerifyResult(int result);
    virtual void onRequestRealNameAuthSMS(int value);
};
