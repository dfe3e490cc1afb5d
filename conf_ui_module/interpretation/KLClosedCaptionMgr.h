#pragma once
// KLClosedCaptionMgr: closed captions and live transcription of one
// meeting, owned by the registry (its closedCaptionMgr). It answers the
// toolbar's and menus' caption questions from the core at the moment they
// are asked (NO without the core's objects), decides what the caption
// button opens, switches live transcription for the host and owns the
// caption windows: the typist's caption window, the option popup under the
// caption button (dropped when closed) and the floating subtitle window,
// besides the transcript panel. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class View;
class Window;
}

class KLClosedCaptionMgr : public ns::Object {
public:
    // Meeting commands that switch live transcription on and off, and the
    // user command that makes a user the caption typist.
    static constexpr int32_t kLiveTranscriptOnCommand = 144;
    static constexpr int32_t kLiveTranscriptOffCommand = 145;
    static constexpr int32_t kAssignCCEditorCommand = 34;
    static constexpr int32_t kWithdrawCCEditorCommand = 35;

    // --- The typist of another user (KLClosedCaptionMgrEditor.cpp) ----------------------
    // Takes the right to type captions from the user when he has it (user
    // command 35), else gives it (34); nothing without the core or the user.
    void onChangeCCEditor(uint32_t userId);
    // Asks before the typist changes from the current one to the user;
    // nothing without the user or my own user.
    void onShowChangeCCEditorAlertWithId(uint32_t userId);
    // The popup's distance from the caption button.
    static constexpr double kCCOptionWindowGap = 5;

    // --- Queries (NO without the core's objects) ---------------------------------------

    // The meeting context reports closed captioning / live transcription as
    // available (1).
    bool hasClosedCaption() const;
    bool hasLiveTranscription() const;
    // Live transcription is switched on (status object 1).
    bool isLiveTranscriptionEnabled() const;
    // A caption has arrived in this meeting: the caption button is due.
    bool isNeedShowCCButton() const { return hasMessageReceived_; }
    bool hasMessageReceived() const { return hasMessageReceived_; }
    // I hold the caption typist right and am the current typist.
    bool isCCEditor() const;
    // I may open the typing window: I hold the right, or nobody does and I
    // am the host.
    bool canOpenCCSendWindow() const;
    // The subtitle window is meant to be shown.
    bool isLTWindowShouldShow() const { return isLTWindowShouldShow_; }
    // The caption window, the option popup and the subtitle window are
    // visible.
    bool getCCWindowVisible() const;
    bool getCCOptionWindowVisible() const;
    bool getCCLiveTranscriptWindowVisible() const;

    // --- The caption button and windows -----------------------------------------------

    // The caption button at that screen frame was clicked: opens or closes
    // the option popup or the caption window and answers YES, or answers NO
    // for the toolbar to open its live-transcript menu.
    bool onCCButtonClicked(ns::Rect buttonFrame);
    // Shows the option popup next to the button, as a child of the meeting
    // window.
    void showCCOptionWindow(ns::Rect buttonFrame);
    // Closes and drops the popup when it is visible; the toolbar's caption
    // button follows.
    void closeCCOptionWindow();
    ns::Window* ccOptionWindow() const { return ccOptionWindow_.get(); }
    // The typing window when I may type, else the subtitle window.
    void openCCWindow();
    void closeCCWindow();
    ns::Window* ccWindow() const { return ccWindow_.get(); }
    // Shows / closes the subtitle window and keeps the wish to show it; the
    // toolbar's caption button follows.
    void openCCLiveTranscriptWindow();
    void closeCCLiveTranscriptWindow();
    ns::Window* liveTranscriptWindow() const { return liveTranscriptWindow_.get(); }
    // The host makes himself the caption typist.
    void grabCCEditorRole();
    // The host switches live transcription on (status 0) or off (status 1);
    // nothing in any other status or for others.
    void onLiveTranscriptButtonClicked();

    // A caption with its id (none when the core gave no id).
    virtual void ccMessageReceivedWithString(const std::string& text, const std::optional<std::string>& messageId);
    virtual void ccRealtimeMessageReceived(const std::string& text);
    virtual void messageReceived(const std::string& text, int value);

    virtual void onCCLiveTranscriptStatusChanged() {}
    virtual void ccEditorDidChangedWithUserId(uint32_t) {}
    virtual void updateUIWithFontSize(int) {}
    // The meeting window moved or resized: the caption viewer follows it
    // (nothing while the caption windows are not built).
    virtual void updateCCRecvWndPosition() {}
    // The meeting window was shown or hidden: the caption viewer is placed
    // again beside the window of the moment (re-parenting comes with the
    // caption windows).
    virtual void try2UpdateCCRecvWndPosAndParentWnd() { updateCCRecvWndPosition(); }

    // --- Lifecycle the registry calls ----------------------------------------------

    // Loads the captions sent before this client joined.
    virtual void loadHistoryMsg() {}
    // Silent mode and leaving close the popup, the caption window and the
    // subtitle window.
    virtual void closeAllWindow();
    // Closes the transcript panel window.
    virtual void cleanUp();

    // --- The live transcript, docked in the side panel or in its own panel
    // --- window (KLClosedCaptionMgrSidePanel.cpp) ---------------------------------
    // The transcript's content view, made on first ask.
    ns::View* transcriptContentView();
    // Moves the transcript into view with its bounds, then closes the panel
    // window.
    virtual void dockContentToView(ns::View* view);
    // The transcript panel window is visible.
    virtual bool getPanelVisible() const;
    // Takes the transcript back into its panel window and shows it.
    virtual void dockBacktoPanel();
    // Closes the panel window.
    virtual void closePanel();
    ns::Window* panelWindow();

private:
    // A caption arrived: the caption button shows, and a host who does not
    // type follows the captions in the subtitle window.
    void updateToolbarForFirstMsgReceived();
    void try2OpenCCSendWnd();

    bool hasMessageReceived_ = false;
    bool isLTWindowShouldShow_ = false;
    ns::Ref<ns::Window> ccWindow_;
    ns::Ref<ns::Window> ccOptionWindow_;
    ns::Ref<ns::Window> liveTranscriptWindow_;
    ns::Ref<ns::View> transcriptView_;
    ns::Ref<ns::Window> panelWindow_;
};
