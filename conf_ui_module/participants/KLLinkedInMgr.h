#pragma once
// KLLinkedInMgr: the participants panel's LinkedIn profile panel. It owns
// the one panel (made on first use, hidden and reused), places it beside the
// row that asked so that it fits on the screen, attaches it to the row's
// window and closes it when the user clicks elsewhere, switches
// application, window or desktop space; it watches for those only while the
// panel shows. A profile (or a page) that is not LinkedIn's opens nothing in
// the panel: an http(s) address is offered to the default browser once the
// user has seen it and agreed. Made by the panel on first use; the panel
// runs cleanUp before releasing it. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class EventMonitor;
class Screen;
class View;
}

class KLGuardedOpener;
class KLLinkedInPanel;

class KLLinkedInMgr : public ns::Object {
public:
    // How far the panel stands off the row.
    static constexpr double kGap = 10;
    // The local monitor's events: left mouse down, right mouse down and up.
    static constexpr uint64_t kMonitorMask = 27;

    KLLinkedInMgr() = default;
    ~KLLinkedInMgr() override;

    // Shows that user's profile beside the anchor view (centred on the
    // screen without one); nothing without a profile address.
    void showLinkedInWithID(int32_t userId, ns::View* anchor);
    // Stops watching, detaches the panel from its parent and closes it.
    void closeLinkedIn();
    // closeLinkedIn, then lets the panel go.
    void cleanUp();

    // --- Placement, in screen coordinates (y upwards) ---
    // The first of the four places beside the base rectangle that fits in
    // the screen's visible frame, else the first moved inside it.
    static ns::Rect getAvailableFrameWithSize(ns::Size size, ns::Rect baseRect, ns::Screen* screen);
    // The rectangle of that size with the point as its corner: 1 top left,
    // 2 top right, 4 bottom right, anything else bottom left.
    static ns::Rect makeRectWithSize(ns::Size size, ns::Point point, int corner);
    // True when the visible frame holds the rectangle; else moves it inside
    // (keeping its size) and answers false.
    static bool isAvailableFrame(ns::Rect& rect, ns::Screen* screen);

    // --- State ---
    // The panel, made on first ask.
    KLLinkedInPanel* linkedInPanel();
    KLLinkedInPanel* existingPanel() const { return linkedInPanel_.get(); }
    // Whose profile shows; 0 when none.
    int32_t shownUserId() const { return shownUserId_; }
    // Whether the panel is being watched (only while it shows).
    bool isWatching() const { return localMouseEventMonitor_ != nullptr; }
    // The gate that offers refused addresses to the browser.
    KLGuardedOpener* browserOpener();

private:
    void addObserver();
    void removeObserver();
    void offerInBrowser(const std::string& url);

    ns::Ref<KLLinkedInPanel> linkedInPanel_;
    ns::Ref<ns::EventMonitor> localMouseEventMonitor_;
    ns::Ref<ns::Object> appLostFocusObserver_;
    ns::Ref<ns::Object> windowGetFocusObserver_;
    ns::Ref<ns::Object> windowLostFocusObserver_;
    ns::Ref<ns::Object> spaceChangedObserver_;
    ns::Ref<KLGuardedOpener> opener_;
    int32_t shownUserId_ = 0;
};
