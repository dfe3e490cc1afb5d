#pragma once
// KLFitBarMgr: the share bars attached to the meeting windows, made by the
// registry as it builds each window's UI (viewing bars 2 and 3 and the
// sending-sound bar 1 for the meeting window, a viewing bar 2 for the
// second window) and kept until cleanUp. Look-ups find a bar by the window
// its status window attaches to.

#include "ns/Object.h"

#include <vector>

namespace ns {
class Event;
class Window;
}

class KLFitBar;

class KLFitBarMgr : public ns::Object {
public:
    ~KLFitBarMgr() override;

    // NO when no bar could be made (no window).
    bool addViewingFitBar(ns::Window* window, int type);
    bool addSharingFitBar(ns::Window* window);
    // Every bar, viewing ones first, each list in the order added.
    std::vector<KLFitBar*> registrations() const;
    std::vector<KLFitBar*> fitBarArray() const { return registrations(); }
    // The first viewing bar of that type whose status window attaches to
    // that window; null when none.
    KLFitBar* getViewingFitBar(ns::Window* window, int type) const;
    // The viewing bar of a received share (type 2).
    KLFitBar* getFitBar(ns::Window* window) const { return getViewingFitBar(window, 2); }
    KLFitBar* getSharingFitBar(ns::Window* window) const;

    // Only the received-share bars (type 2) show the recording indicator.
    void showRecordingIndicator();
    void hideRecordingIndicator();
    // Passed to the status window of every viewing bar.
    void receiveEvent(ns::Event& event);
    void updateUI();
    void updateWindowFrame();

    // Shows (hides) every viewing bar's status window that may show, then
    // the sending bar's.
    virtual void try2ShowAllStatusWnd();
    void try2HideAllStatusWnd();
    // Cleans up every bar and forgets them.
    void cleanUp();

private:
    std::vector<ns::Ref<KLFitBar>> viewing_;
    std::vector<ns::Ref<KLFitBar>> sharing_;
};
