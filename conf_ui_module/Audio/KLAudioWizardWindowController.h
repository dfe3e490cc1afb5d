#pragma once
// KLAudioWizardWindowController: the audio test wizard's floating window.
// Owned by the meeting's audio manager, which makes it on the first start
// and cleans it up when the meeting ends. The window lives as long as the
// controller; every start builds a new KLAudioWizardView in it. Whatever
// closes the window (its drawn close button, Escape, the audio manager)
// goes through windowWillClose, which stops every test and gives the
// original-sound switch back. Main thread only.

#include "frame/loader/KLWidgetsWindow.h"
#include "ns/Object.h"
#include "ns/Window.h"

class KLAudioWizardView;

// The wizard's panel: clear and shadowed around its rounded view, kept out
// of screen sharing, with a drawn close button as its only title-bar
// widget; Escape and the close command click that button.
class KLAudioWizardWindow : public KLWidgetsWindow {
public:
    explicit KLAudioWizardWindow(ns::Rect contentRect);
    std::string className() const override { return "KLAudioWizardWindow"; }

private:
    // The close button's own action: the ordinary close, telling the delegate.
    void closeByWidget();
};

class KLAudioWizardWindowController : public ns::Object, public ns::WindowDelegate {
public:
    // The window's size; the view is laid out for this width.
    static constexpr double kWindowWidth = 461;
    static constexpr double kWindowHeight = 290;

    ~KLAudioWizardWindowController() override;
    // Makes the window (once, right after make).
    void init();

    // Places the window over the meeting, builds a new view and starts at
    // the speaker test; the window becomes key.
    void startAudioWizard();
    // Refreshes the toolbar's original-sound button and closes a shown window.
    void closeAudioWizard();
    // Stops the view's tests, lets the view go and closes a shown window.
    void cleanUp();
    void windowWillClose(ns::Window* window) override;

    KLAudioWizardWindow* window() const { return window_.get(); }
    KLAudioWizardView* audioWizardView() const { return audioWizardView_.get(); }
    bool isWindowVisible() const { return window_ && window_->isVisible(); }

private:
    void windowDidLoad();
    void relayoutUI();
    void createView();
    void updateOriginalButton();

    ns::Ref<KLAudioWizardWindow> window_;
    ns::Ref<KLAudioWizardView> audioWizardView_;
};
