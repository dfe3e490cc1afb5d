#pragma once
// KLSidePanelMgr: the meeting window's side panel, created and owned by the
// main UI manager (which calls cleanUp before releasing it). It adds and
// removes the panel's sections (participants, chat, captions; captions never
// share the panel with the other two), answers the panel's widths, keeps the
// three pop-out flags that decide whether a panel docks or opens its own
// window (participants and chat in the meeting core, captions here), and
// remembers which sections were docked, and how, while the window is in full
// screen or I send a share, to dock them again afterwards. The saved states
// last for this meeting only. Main thread only.

#include "ns/Object.h"

class KLSidePanelViewController;

namespace ns {
class View;
}

class KLSidePanelMgr : public ns::Object {
public:
    // Saved states of the participants and chat sections.
    static constexpr int kStatusNotDocked = 0;
    static constexpr int kStatusExpanded = 1;
    static constexpr int kStatusCollapsed = 2;

    // --- Lifecycle -------------------------------------------------------------------

    // Creates the panel's view controller.
    void init();
    // Cleans up and releases the view controller, removes and releases the
    // dragging view.
    void cleanUp();

    // --- The panel and its dragging outline ----------------------------------------------

    // The panel view (the view controller is made first when missing).
    ns::View* getSidePanelView();
    // Adds the panel to the meeting window's content view at its right edge,
    // full height, getSidePanelWidth wide.
    void showSidePanelView();
    void hideSidePanelView();
    // The outline of a width drag, made on first call with the panel's frame.
    ns::View* getDraggingView();
    virtual void hideDraggingView();

    // --- Widths, in points -------------------------------------------------------------

    // 370 when the meeting enables feedback in the participants list, else 320.
    static float getDefaultSidePanelWidth();
    static float getMinSidePanelWidth() { return 300; }
    static float getMaxSidePanelWidth() { return 500; }
    // The panel's current width, or the default while it has none.
    float getSidePanelWidth();

    // --- Sections -------------------------------------------------------------------------

    void addParticipantView();
    void removeParticipantView();
    void addChatView();
    void removeChatView();
    void addCloseCaptionView();
    void removeCloseCaptionView();
    bool isParticipantViewInSidePanel() const;
    bool isParticipantViewCollapsed() const;
    bool isChatViewInSidePanel() const;
    bool isChatViewCollapsed() const;
    bool isCloseCaptionViewInSidePanel() const;
    int getSessionViewsCount() const;
    bool hasSessionViewInSidePanel() const { return getSessionViewsCount() >= 1; }
    // The participants section's title (it shows the count).
    virtual void updateParticipantTitle();
    void relayoutUI();
    // The window's content changed: the panel stays pinned to its right edge.
    virtual void relayoutSplitView();

    // --- Pop-out flags (NO and no change without the meeting core) ---------------------------

    bool isPopupParticipantWindowEnabled() const;
    void setPopupParticipantWindowEnalbe(bool enable);
    bool isPopupChatWindowEnabled() const;
    void setPopupChatWindowEnable(bool enable);
    bool isPopupCloseCaptionWindowEnabled() const { return isPopupCloseCaptionWindow_; }
    void setPopupCloseCaptionWindowEnalbe(bool enable) { isPopupCloseCaptionWindow_ = enable; }

    // --- Saving and restoring the docked sections ----------------------------------------------

    void savePanelStatus();
    void restorePanelStatus();
    void restorePlistPanel();
    void restoreChatPanel();
    // Closes every docked section through the main UI manager.
    void closeSessionPanel();

    // --- Events of the meeting window and my share ----------------------------------------------

    virtual void windowWillEnterFullScreen();
    virtual void windowDidEnterFullScreen();
    virtual void windowWillExitFullScreen() {}
    virtual void windowDidExitFullScreen();
    virtual void sendingShareDidStarted();
    virtual void sendingShareDidStopped();

    // --- Accessors -----------------------------------------------------------------------------------

    KLSidePanelViewController* sidePanelViewController() const { return sidePanelViewController_.get(); }
    void setSidePanelViewController(ns::Ref<KLSidePanelViewController> controller)
    {
        sidePanelViewController_ = std::move(controller);
    }
    int plistViewStatus() const { return plistViewStatus_; }
    void setPlistViewStatus(int status) { plistViewStatus_ = status; }
    int chatViewStatus() const { return chatViewStatus_; }
    void setChatViewStatus(int status) { chatViewStatus_ = status; }
    int closeCaptionViewStatus() const { return closeCaptionViewStatus_; }
    void setCloseCaptionViewStatus(int status) { closeCaptionViewStatus_ = status; }
    bool isOpenedWhenEnterFullScreen() const { return isOpenedWhenEnterFullScreen_; }
    void setIsOpenedWhenEnterFullScreen(bool opened) { isOpenedWhenEnterFullScreen_ = opened; }

private:
    // The view controller, made when missing.
    KLSidePanelViewController* controller();

    ns::Ref<KLSidePanelViewController> sidePanelViewController_;
    ns::Ref<ns::View> draggingView_;
    int plistViewStatus_ = kStatusNotDocked;
    int chatViewStatus_ = kStatusNotDocked;
    int closeCaptionViewStatus_ = kStatusNotDocked;
    bool isOpenedWhenEnterFullScreen_ = false;
    bool isPopupCloseCaptionWindow_ = false;
};
