#pragma once
// KLClosedCaptionMgr: closed captions of one meeting, owned by the registry.
// So far it is the entry the core's caption callbacks reach; the caption
// windows are not built yet, so its operations do nothing.

#include "ns/Object.h"

#include <optional>
#include <string>

namespace ns {
class View;
class Window;
}

class KLClosedCaptionMgr : public ns::Object {
public:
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
    // Silent mode closes every caption window (they come with captions).
    virtual void closeAllWindow() {}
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
    ns::Ref<ns::View> transcriptView_;
    ns::Ref<ns::Window> panelWindow_;
};
