#pragma once
// KLSidePanelMgr: the meeting window's side panel, owned by the main UI
// manager. So far it is the entry the roster changes reach; the panel and
// its sections are not built yet, so its operations change nothing the user
// sees.

#include "ns/Object.h"

namespace ns {
class View;
}

class KLSidePanelMgr : public ns::Object {
public:
    // The participants section's title (it shows the count).
    virtual void updateParticipantTitle() {}
    // My share started or stopped; the content beside the panel changed.
    virtual void sendingShareDidStarted() {}
    virtual void sendingShareDidStopped() {}
    virtual void relayoutSplitView() {}
    // The divider's drag view.
    virtual void hideDraggingView() {}
    // The meeting window enters and leaves full screen.
    virtual void windowWillEnterFullScreen() {}
    virtual void windowDidEnterFullScreen() {}
    virtual void windowDidExitFullScreen() {}

    // --- Docking, as the main UI manager asks it (least form in
    // --- KLSidePanelMgrDocking.cpp: sections are stacked without titles and
    // --- never collapse) -------------------------------------------------------------
    // The panel view, made on first ask.
    ns::View* getSidePanelView();
    // Attaches the panel at the right edge of the meeting window's content
    // view, at its present width; hideSidePanelView detaches it.
    void showSidePanelView();
    void hideSidePanelView();
    // The outline that follows a drag of the panel's edge: made on first ask
    // with the panel's frame then, and kept.
    ns::View* getDraggingView();
    static float getDefaultSidePanelWidth();
    static float getMinSidePanelWidth() { return 300; }
    static float getMaxSidePanelWidth() { return 500; }
    // The panel view's width when above 0, else the default.
    float getSidePanelWidth();
    bool isOpenedWhenEnterFullScreen() const { return isOpenedWhenEnterFullScreen_; }
    void setIsOpenedWhenEnterFullScreen(bool opened) { isOpenedWhenEnterFullScreen_ = opened; }
    // Pop-out flags: participants and chat are kept by the meeting core.
    bool isPopupParticipantWindowEnabled() const;
    void setPopupParticipantWindowEnalbe(bool enable);
    bool isPopupChatWindowEnabled() const;
    void setPopupChatWindowEnable(bool enable);
    bool isPopupCloseCaptionWindowEnabled() const { return isPopupCloseCaptionWindow_; }
    void setPopupCloseCaptionWindowEnalbe(bool enable) { isPopupCloseCaptionWindow_ = enable; }
    // Sections: captions never share the panel with the other two.
    void addParticipantView();
    void removeParticipantView();
    void addChatView();
    void removeChatView();
    void addCloseCaptionView();
    void removeCloseCaptionView();
    bool isParticipantViewInSidePanel();
    bool isParticipantViewCollapsed() const { return false; }
    bool isChatViewInSidePanel();
    bool isChatViewCollapsed() const { return false; }
    bool isCloseCaptionViewInSidePanel();
    int getSessionViewsCount();
    // Lays the sections out in the panel.
    void relayoutUI();
    void cleanUp();

private:
    void removeDockedSection(ns::View* section);
    ns::Ref<ns::View> sidePanelView_;
    ns::Ref<ns::View> draggingView_;
    bool isOpenedWhenEnterFullScreen_ = false;
    bool isPopupCloseCaptionWindow_ = false;
};
