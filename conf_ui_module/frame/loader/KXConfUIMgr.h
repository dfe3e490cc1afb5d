#pragma once
// KXConfUIMgr: the registry of one meeting's user interface, from the core's
// request for it until it is destroyed; every part of the module reaches the
// meeting's managers through its class accessors. So far it keeps the flags
// other parts read (system asleep, dual-monitor mode), the display style
// helper and the main UI manager slot; the feature managers are not built
// yet.
//
// One instance at a time, created by initUIMgr and released by uninitUIMgr.
// Main thread only.

#include "ns/Object.h"

class KLMainUIMgr;
class KLMeetingDisplayStyleHelper;

class KXConfUIMgr : public ns::Object {
public:
    // --- Instance ------------------------------------------------------------

    static void initUIMgr();
    static void uninitUIMgr();
    // The registry, or null.
    static KXConfUIMgr* sharedUIMgr();
    // The registry's main UI manager, or null.
    static KLMainUIMgr* sharedMainUIMgr();

    // --- Building ----------------------------------------------------------------

    // Builds the meeting's user interface: so far the display style helper.
    void initUI();
    bool isUIInitialized() const { return uiInitialized_; }

    // --- Managers ------------------------------------------------------------------

    KLMainUIMgr* mainUIMgr() const { return mainUIMgr_.get(); }
    void setMainUIMgr(ns::Ref<KLMainUIMgr> mgr) { mainUIMgr_ = std::move(mgr); }
    KLMeetingDisplayStyleHelper* displayStyleHelper() const { return displayStyleHelper_.get(); }

    // --- Flags -------------------------------------------------------------------------

    // Set by the event hub around system sleep; NO after creation.
    bool isSystemSleep() const { return isSystemSleep_; }
    void setIsSystemSleep(bool asleep) { isSystemSleep_ = asleep; }
    // The display style helper's style mask is 1 (a second monitor in use).
    bool isDualMode() const;

private:
    ns::Ref<KLMainUIMgr> mainUIMgr_;
    ns::Ref<KLMeetingDisplayStyleHelper> displayStyleHelper_;
    bool isSystemSleep_ = false;
    bool uiInitialized_ = false;
};
