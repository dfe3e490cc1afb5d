#pragma once
// KXConfirmWindowController: the meeting's small OK / Cancel confirmation
// window, base of the mute-all and rename dialogs. It builds a window with
// the product's logo, a content text and the two buttons, floating over the
// meeting; showing it raises it to the pop-up level, fits the text and the
// buttons and puts it in front. OK does nothing here (each dialog confirms
// its own way); Cancel closes. Created once by the alert manager and kept
// for the meeting; cleanUp clears the buttons' actions and closes, and is
// harmless twice. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <string>

namespace ns {
class Button;
class ImageView;
class TextField;
class Window;
}

class KXConfirmWindowController : public ns::Object {
public:
    ~KXConfirmWindowController() override;

    // --- Lifecycle ------------------------------------------------------------------
    // Called right after make: builds the window (ordered out), then
    // windowDidLoad. Nothing when it is built already.
    void init();
    // The logo, the floating level and the titles "OK" and "Cancel";
    // subclasses add theirs after calling it.
    virtual void windowDidLoad();
    // Pop-up level, text and buttons fitted, shown in front.
    virtual void showWindow();
    virtual void close();
    // Clears the buttons' actions and closes.
    virtual void cleanUp();

    // --- Sizing ---------------------------------------------------------------------
    // The content text takes the height its text wraps to.
    virtual void resetContentSizeToFit();
    // Each button fits its title (at least 80 wide), right-aligned.
    virtual void resetButtonSizeToFit();

    // --- Actions --------------------------------------------------------------------
    virtual void onOKButtonClicked() {}
    virtual void onCancelButtonClicked() { close(); }

    ns::Window* window() const { return window_.get(); }
    ns::ImageView* logoImageView() const { return logoImageView_.get(); }
    ns::TextField* contentTextField() const { return contentTextField_.get(); }
    ns::Button* okButton() const { return okButton_.get(); }
    ns::Button* cancelButton() const { return cancelButton_.get(); }

protected:
    // The window's content size and its class name in dumps.
    virtual ns::Size contentSize() const { return ns::Size(420, 170); }
    virtual std::string windowClassName() const { return "KXConfirmWindow"; }

    static constexpr double kInset = 20;
    static constexpr double kLogoSize = 48;
    static constexpr double kButtonBand = 50;

private:
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::ImageView> logoImageView_;
    ns::Ref<ns::TextField> contentTextField_;
    ns::Ref<ns::Button> okButton_;
    ns::Ref<ns::Button> cancelButton_;
};
