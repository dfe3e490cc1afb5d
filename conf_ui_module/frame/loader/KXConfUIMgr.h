#pragma once
// KXConfUIMgr: the registry of one meeting's user interface, from the core's
// request for it until it is destroyed; every part of the module reaches the
// meeting's managers through its class accessors. So far it keeps the flags
// other parts read (system asleep, dual-monitor mode), the display style
// helper, and the main UI manager and feature managers that the core's
// callbacks reach; creating the managers in their order and leaving the
// meeting are not built yet (the slots stay empty until something sets them).
//
// One instance at a time, created by initUIMgr and released by uninitUIMgr.
// Main thread only.

#include "ns/Object.h"

class KLAudioMgr;
class KLAuxUIMgr;
class KLBreakoutSessionMgr;
class KLCameraControlHelper;
class KLClosedCaptionMgr;
class KLGliderMgr;
class KLMainUIMgr;
class KLMeetingDisplayStyleHelper;
class KLNotificationCenter;
class KLRecordMgr;
class KLShareMgr;
class KLSilentModeHelper;
class KXConfChatMgr;
class KXConfVideoMgr;

class KXConfUIMgr : public ns::Object {
public:
    // --- Instance ------------------------------------------------------------

    static void initUIMgr();
    static void uninitUIMgr();
    // The registry, or null.
    static KXConfUIMgr* sharedUIMgr();
    // The registry's main UI manager, or null.
    static KLMainUIMgr* sharedMainUIMgr();
    // The registry's second-monitor UI manager, or null.
    static KLAuxUIMgr* sharedAuxUIMgr();
    // Puts a registry of the test's in place of the current one.
    static void setSharedUIMgrForTesting(ns::Ref<KXConfUIMgr> registry);

    // --- Building ----------------------------------------------------------------

    // Builds the meeting's user interface: so far the display style helper.
    void initUI();
    bool isUIInitialized() const { return uiInitialized_; }

    // --- Managers ------------------------------------------------------------------

    KLMainUIMgr* mainUIMgr() const { return mainUIMgr_.get(); }
    void setMainUIMgr(ns::Ref<KLMainUIMgr> mgr) { mainUIMgr_ = std::move(mgr); }
    KLMeetingDisplayStyleHelper* displayStyleHelper() const { return displayStyleHelper_.get(); }

#define KX_CONF_UI_MGR_MANAGER(Type, name, setter)            \
    Type* name() const { return name##_.get(); }               \
    void setter(ns::Ref<Type> mgr) { name##_ = std::move(mgr); }
    KX_CONF_UI_MGR_MANAGER(KXConfChatMgr, chatMgr, setChatMgr)
    KX_CONF_UI_MGR_MANAGER(KLClosedCaptionMgr, closedCaptionMgr, setClosedCaptionMgr)
    KX_CONF_UI_MGR_MANAGER(KLGliderMgr, gliderMgr, setGliderMgr)
    KX_CONF_UI_MGR_MANAGER(KLShareMgr, shareMgr, setShareMgr)
    KX_CONF_UI_MGR_MANAGER(KLAudioMgr, audioMgr, setAudioMgr)
    KX_CONF_UI_MGR_MANAGER(KLRecordMgr, recordMgr, setRecordMgr)
    KX_CONF_UI_MGR_MANAGER(KLSilentModeHelper, silentModeHelper, setSilentModeHelper)
    KX_CONF_UI_MGR_MANAGER(KLBreakoutSessionMgr, BOMgr, setBOMgr)
    KX_CONF_UI_MGR_MANAGER(KLCameraControlHelper, cameraRemoteController, setCameraRemoteController)
    KX_CONF_UI_MGR_MANAGER(KLNotificationCenter, notificationCenter, setNotificationCenter)
    KX_CONF_UI_MGR_MANAGER(KLAuxUIMgr, auxUIMgr, setAuxUIMgr)
    KX_CONF_UI_MGR_MANAGER(KXConfVideoMgr, videoMgr, setVideoMgr)
#undef KX_CONF_UI_MGR_MANAGER

    // --- Leaving ---------------------------------------------------------------------

    // The core asked this client to leave (1: removed); the leave paths are
    // not built yet.
    virtual void onLeaveConference(int reason);

    // --- Flags -------------------------------------------------------------------------

    // Set by the event hub around system sleep; NO after creation.
    bool isSystemSleep() const { return isSystemSleep_; }
    void setIsSystemSleep(bool asleep) { isSystemSleep_ = asleep; }
    // The display style helper's style mask is 1 (a second monitor in use).
    bool isDualMode() const;
    // The meeting style can show participants' videos: so far the normal
    // style's answer, YES unless the meeting has no video (the display
    // strategies that may also disable them are not built yet).
    virtual bool isAble2ShowVideosInMeeting() const;

private:
    ns::Ref<KLMainUIMgr> mainUIMgr_;
    ns::Ref<KLMeetingDisplayStyleHelper> displayStyleHelper_;
    ns::Ref<KXConfChatMgr> chatMgr_;
    ns::Ref<KLClosedCaptionMgr> closedCaptionMgr_;
    ns::Ref<KLGliderMgr> gliderMgr_;
    ns::Ref<KLShareMgr> shareMgr_;
    ns::Ref<KLAudioMgr> audioMgr_;
    ns::Ref<KLRecordMgr> recordMgr_;
    ns::Ref<KLSilentModeHelper> silentModeHelper_;
    ns::Ref<KLBreakoutSessionMgr> BOMgr_;
    ns::Ref<KLCameraControlHelper> cameraRemoteController_;
    ns::Ref<KLNotificationCenter> notificationCenter_;
    ns::Ref<KLAuxUIMgr> auxUIMgr_;
    ns::Ref<KXConfVideoMgr> videoMgr_;
    bool isSystemSleep_ = false;
    bool uiInitialized_ = false;
};
