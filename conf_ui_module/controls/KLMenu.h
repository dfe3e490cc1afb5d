#pragma once
// KLMenu: the meeting's own dark pop-up menu, a window controller that owns
// its panel (KLMenuWindow), stacks its items (KLMenuItem) as the panel's
// content in the order they were added, and places the panel beside an
// anchor point or below an anchor rectangle, kept on one screen. The arrow
// keys move the focus between the items the keyboard can reach (no
// wrap-around); Escape asks the owner (menuDelegate) to close the menu.
//
// The menu never closes itself: its owner closes it (closeAllMenu) on an
// item's action, on requestCloseMenu or by its own rules, then drops it.
// Owned by whoever shows it; the delegate is held weakly. Main thread only.

#include "ns/Delegate.h"
#include "ns/Geometry.h"
#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {
class Event;
class Screen;
class View;
} // namespace ns

class KLMenu;
class KLMenuItem;
class KLMenuWindow;

// The owner of a menu; every method is optional.
class KLMenuDelegate {
public:
    virtual ~KLMenuDelegate() = default;
    // The user pressed Escape: the owner closes the menu.
    virtual void requestCloseMenu(KLMenu* /*menu*/) {}
};

class KLMenu : public ns::Object {
public:
    // The title a shareable menu's panel carries.
    static constexpr const char* kShareableWindowTitle = "KeloMeetingPopupMenu";

    KLMenu();
    ~KLMenu() override;

    // --- Lifecycle -----------------------------------------------------------
    // Makes the panel and its background.
    void init();
    // init, with the panel titled (what accessibility reads for it).
    void initWithTitle(const std::string& title);
    // Replaces the panel's content view with a fresh background that
    // resizes with the panel.
    void initBlurView();
    // Level, look and background again, as after loading the window.
    void windowDidLoad();
    // Cleans up and removes every item, forgets the delegate and closes
    // the panel.
    void closeAllMenu();

    // --- Properties ------------------------------------------------------------
    KLMenuWindow* window() const { return window_.get(); }
    // YES when the last placement put the menu above its anchor point.
    bool isArrowUp() const { return isArrowUp_; }
    KLMenuDelegate* menuDelegate() const { return delegate_.get(); }
    void setMenuDelegate(KLMenuDelegate* delegate) { delegate_.set(delegate); }
    bool shareable() const { return shareable_; }
    // Turning it on titles the panel kShareableWindowTitle; turning it off
    // leaves the title.
    void setShareable(bool shareable);

    // --- Items -----------------------------------------------------------------
    // Appends the item (null is ignored) and lays the items out.
    void addItem(const ns::Ref<KLMenuItem>& item);
    // Appends the items in order (nulls are ignored) and lays them out once,
    // so a long list costs in proportion to its length.
    void addItems(const std::vector<ns::Ref<KLMenuItem>>& items);
    // The content view's subviews, in order.
    std::vector<ns::Ref<ns::View>> itemArray() const;
    bool hasImage() const;

    // --- Showing ---------------------------------------------------------------
    // Places the menu at a screen point and shows it.
    void popUpMenuAtLocation(ns::Point location);
    // Places the menu below a screen rectangle and shows it (a null screen:
    // the first one).
    void popUpMenuWithFrame(ns::Rect frame, const ns::Ref<ns::Screen>& screen);
    // Shows the panel and makes it key.
    void showWindow(ns::Object* sender);
    bool isShowing() const;
    bool isMouseOnMenu() const;

    // --- Layout ----------------------------------------------------------------
    void relayout();
    void prepareShowAtPosition(ns::Point position);
    void prepareShowWithFrame(ns::Rect frame, ns::Ref<ns::Screen> screen);
    // 4 + the heights of the items + 4.
    float getWindowHeight() const;
    // The widest item's width; 0 without items.
    float getWindowWidth() const;
    // The first screen holding the point, else the main screen (null when
    // there are no screens).
    static ns::Ref<ns::Screen> getScreenAtPoint(ns::Point point);

    // --- Keyboard ---------------------------------------------------------------
    // Escape: asks the delegate to close the menu.
    void escapeKeyClicked();
    // Up and down arrows move the panel's first responder to the previous or
    // next item the keyboard can reach.
    void makeNextResponderWithEvent(ns::Event* event);
    // The first reachable item after (before) index i; null when none.
    KLMenuItem* getNextAvailableResponderFromIndex(int index) const;
    KLMenuItem* getPreviousAvailableResponderFromIndex(int index) const;
    // Losing key status does not close the menu.
    void windowDidResignKey() {}

private:
    ns::View* content() const;
    // Stacks the items from `inset` below the top of the content view.
    void layoutItems(double inset, bool relayoutParts);
    void placePanel(double x, double y);

    ns::Ref<KLMenuWindow> window_;
    ns::WeakDelegate<KLMenuDelegate> delegate_;
    bool isArrowUp_ = true;
    bool shareable_ = false;
};
