#pragma once
// KLWindowMgr: base of the module's window managers. It holds one window,
// loaded lazily the first time it is asked for: from the nib the subclass
// names, otherwise built in code by the subclass (manualLoadWindow), and
// finished by windowDidLoad once per load. Asking whether it is loaded
// never loads it, and close never does either.

#include "ns/Object.h"

#include <string>

namespace ns {
class Window;
}
class KLBaseViewController;

class KLWindowMgr : public ns::Object {
public:
    KLWindowMgr();
    ~KLWindowMgr() override;

    // The window, loaded first when none is set; may still be null after.
    virtual ns::Window* window();
    void setWindow(ns::Ref<ns::Window> window);
    bool isWindowLoaded() const { return static_cast<bool>(window_); }

    // The nib that holds the window; none in the base.
    virtual std::string nibName() const { return {}; }

    // A view controller the subclass shows as a pop-up in its window.
    KLBaseViewController* popupViewController() const { return popupViewController_.get(); }
    void setPopupViewController(ns::Ref<KLBaseViewController> controller);

    // The nib first, else manualLoadWindow; then windowDidLoad when a window
    // is set.
    void loadWindow();
    // False when there is no nib name; otherwise instantiates the nib with
    // the manager as owner and answers true, connected or not.
    bool tryLoadWindowFromNib();
    virtual void manualLoadWindow() {}
    void checkWindowLoad();
    virtual void windowDidLoad() {}

    // Key and front, loading the window when needed; the sender is passed
    // on (no window: nothing happens).
    virtual void showWindow(ns::Object* sender = nullptr);
    // Orders the loaded window out; never loads it.
    virtual void close();

private:
    ns::Ref<ns::Window> window_;
    ns::Ref<KLBaseViewController> popupViewController_;
};
