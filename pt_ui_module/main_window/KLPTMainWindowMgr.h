#pragma once
// KLPTMainWindowMgr: the window controller of the main window, the window
// the module shows after sign-in. The UI manager owns the one instance
// (its ptMainWindowMgr, reached by everybody else through sharedMgr), shows
// it at sign-in with showWindow and releases it at sign-out.
//
// It owns the main tabs manager, the incoming-call windows, the main
// window's toasts and the schedule manager. It restores the window's form
// and frame when the window loads and saves them when it closes (the
// user-defaults keys below), switches the view manager that fills the
// window, passes the window's form switches on to that manager, turns call
// invitations into incoming-call windows (and a declined call into a system
// notification), and hands some window events on to the cloud-phone
// helper, the global notify bar and the Chat tab. Main thread only.

#include "frame/KLWindowMgr.h"
#include "main_window/KLMasterWindow.h"

#include "ns/MenuItem.h"
#include "ns/Window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class Event;
class Notification;
}
class KLIMScreenShotMgr;
class KLMainTabsMgr;
class KLMasterViewMgr;
class KLScheduleMgr;
class KLToastCoordinator;
class KLViewMgr;
class KXCMDWindowManager;
class KXCMDWindowModel;

// User-defaults keys of the main window, spelled as stored.
inline constexpr const char* kKLUserDefaultMainWindowCompressed = "kKLUserDefaultMainWindowCompressed";
inline constexpr const char* kKLUserDedaultWindowOriginFrame = "kKLUserDedaultWindowOriginFrame";
inline constexpr const char* kIM_LastOpenedSession = "kIM_LastOpenedSession";
inline constexpr const char* kVoicePrompt = "VoicePrompt";

// Notifications it observes and their keys.
inline constexpr const char* kIM_IndicationCallActionNotification = "kIM_IndicationCallActionNotification";
inline constexpr const char* kIndicationMeetingNumberKey = "meetingNumber";
// The host action (KLHostActions) that opens the dial-in country chooser.
inline constexpr const char* kHostActionEditCountries = "edit-countries";
// The host action that edits the personal meeting as the meeting list does.
inline constexpr const char* kHostActionEditPMI = "edit-pmi";

class KLPTMainWindowMgr : public KLWindowMgr,
                          public ns::WindowDelegate,
                          public KLMasterWindowDelegate,
                          public ns::MenuItemValidation {
public:
    static constexpr const char* kNibName = "KLMasterWindow";
    static constexpr const char* kSelectNextTabAction = "onSelectNextTab:";
    static constexpr double kCompressedWidth = KLMasterWindow::kCompressedWidth;
    // A saved frame smaller than this in either direction is not restored.
    static constexpr double kMinimumRestoredSize = 649;

    // --- Lifecycle -------------------------------------------------------------------
    // Constructors only set fields; init does the work (showWindow runs it
    // first when the creator did not).
    KLPTMainWindowMgr();
    ~KLPTMainWindowMgr() override;
    // Registers the compressed default, makes the main tabs manager and the
    // incoming-call manager, starts the global notify bar and observes the
    // call invitations. Runs once.
    void init();
    bool isInitialized() const { return initialized_; }
    // The UI manager's main-window manager; null without one.
    static KLPTMainWindowMgr* sharedMgr();

    // --- Window ----------------------------------------------------------------------
    std::string nibName() const override { return kNibName; }
    // The main window; loads it.
    KLMasterWindow* masterWindow();
    // The host's way in to the dial-in country chooser: shown over the
    // main window as the schedule form's "Edit" link shows it.
    bool openEditCountriesForHost(const std::vector<std::string>& arguments, std::string& error);
    // The host's way in to the personal meeting ID page: the meeting list's
    // Edit of the personal meeting.
    bool openEditPMIForHost(const std::vector<std::string>& arguments, std::string& error);
    void showWindow(ns::Object* sender = nullptr) override;
    // Restores the form and frame, shows the window and the main tabs.
    void windowDidLoad() override;
    // Saves the frame unless the window is compressed, hidden, in full
    // screen or in a live resize.
    void saveLaseFrame();

    // --- Owned managers ----------------------------------------------------------------
    KLMainTabsMgr* mainTabsMgr() const { return mainTabsMgr_.get(); }
    KXCMDWindowManager* invitationCallMgr() const { return invitationCallMgr_.get(); }
    // Made on first use for the main window.
    KLToastCoordinator* toastCoordinator();
    KLScheduleMgr* scheduleMgr();
    // Nothing ever sets it.
    KLViewMgr* screenShareMgr() const { return nullptr; }
    // The UI manager's screenshot manager, handed out here; null without one.
    KLIMScreenShotMgr* screenshotMgr() const;
    KLMasterViewMgr* currentMgr() const { return currentMgr_; }

    // --- Content -----------------------------------------------------------------------
    // Replaces the view manager that fills the window (the old one
    // disappears, the new one appears into the container and header).
    void switchToMgr(KLMasterViewMgr* mgr);
    // Shows the schedule form (new meeting / that meeting) as the alert view.
    void scheduleNewMeeting();
    void editMeetingWithID(int64_t meetingNumber);
    // Next tab (menu action).
    void onSelectNextTab(ns::Object* sender);
    bool validateMenuItem(ns::MenuItem* item) override;
    // Keys of the main window: digits reach the keypad of an active call
    // while the Phone tab is shown.
    void keyDown(ns::Event& event);
    void forceUpdateUIImage();

    // --- Invitations -----------------------------------------------------------------------
    void imCmdInvitationNotification(const ns::Notification& notification);
    void onIMAcceptNotification(const ns::Notification& notification);
    void onIMDeclineNotification(const ns::Notification& notification);
    void onHostCancelInComingCall(const ns::Notification& notification);
    // The attention request of the latest invitation; 0 when none waits.
    int64_t lastAttentionRequest() const { return lastAttentionRequest_; }

    // --- Window delegate ---------------------------------------------------------------------
    void windowWillClose(ns::Window* window) override;
    void windowDidMiniaturize(ns::Window* window) override;
    void windowDidDeminiaturize(ns::Window* window) override;
    void windowDidBecomeKey(ns::Window* window) override;
    void windowDidResize(ns::Window* window) override;
    void windowDidChangeOcclusionState(ns::Window* window) override;

    // --- Master window delegate: passed on to the current view manager ----------------------
    void windowWillCompress(ns::Object* sender) override;
    void windowDidCompress(ns::Object* sender) override;
    void windowWillDecompress(ns::Object* sender) override;
    void windowDidDecompress(ns::Object* sender) override;

    // The nib that builds the main window for its owner; registered once.
    static void registerMasterWindowNib();

    // The saved frame text (read as the platform reads a rectangle string)
    // when it is at least the minimum size and lies inside the visible
    // area; nullopt otherwise.
    static std::optional<ns::Rect> restorableFrame(const std::string& savedFrame, const ns::Rect& visible);

private:
    enum class CallEndKind { Accepted, Declined, CancelledByCaller };
    void addObserveres();
    void onCallHandledElsewhere(const ns::Notification& notification, CallEndKind kind);
    void deliverDeclinedCallNotification(const KXCMDWindowModel& model);
    static bool coreWantsCompressedWindow();
    void restoreForm(KLMasterWindow& window);
    void restoreFrame(KLMasterWindow& window, const std::string& savedFrame);

    bool initialized_ = false;
    ns::Ref<KLMainTabsMgr> mainTabsMgr_;
    ns::Ref<KXCMDWindowManager> invitationCallMgr_;
    ns::Ref<KLToastCoordinator> toastCoordinator_;
    ns::Ref<KLScheduleMgr> scheduleMgr_;
    KLMasterViewMgr* currentMgr_ = nullptr;
    ns::Ref<ns::Responder> keyResponder_;
    int64_t lastAttentionRequest_ = 0;
};
