#pragma once
// KLVideoPreviewWindowController: the window that previews my camera before
// I join a meeting whose settings ask for it, with "join with video" and
// "join without video" and a check box deciding whether it shows before
// later meetings (the choice is kept by the core). The loader creates it on
// first use, keeps it across showings and calls cleanUp at its tear-down;
// freeing it cleans up too.
//
// Showing it reads the choice and starts the preview; either join button
// stores the choice, tells the core to go on joining with or without video
// and closes it (which stops the preview). The title bar's close button
// only asks whether to leave the meeting. Camera changes restart or stop
// the preview while it runs. Main thread only.

#include "ns/Object.h"
#include "ns/Window.h"

#include <string>

namespace ns {
class Button;
}

class KLBackgroundView;
class KLBlockView;
class KLButton;
class KLVideoPreviewView;

class KLVideoPreviewWindowController : public ns::Object, public ns::WindowDelegate {
public:
    static constexpr double kContentWidth = 640;
    static constexpr double kContentHeight = 478;
    static constexpr double kPreviewWidth = 608;
    static constexpr double kCornerRadius = 8;
    static constexpr const char* kNotiSelectedCameraChanged = "Selected_Camera_Changed";

    ~KLVideoPreviewWindowController() override;

    // --- Lifecycle -----------------------------------------------------------------------

    // Called right after make: builds the (hidden) window and its views.
    void init();
    // Closes and detaches the window, stops observing, releases the views.
    void cleanUp();

    // --- Showing -------------------------------------------------------------------------

    // Reads the choice, shows the window and starts the preview.
    void showWindow();
    // Stops a running preview and closes the window (it is kept).
    void close();
    // The check box from the core's choice: on unless the core says not to
    // show the preview; disabled when the choice is imposed.
    void updateButtons();

    // --- Actions -------------------------------------------------------------------------

    void onOKButtonClick();
    void onCancelButtonClick();
    // The title bar's close button: asks whether to leave the meeting.
    void onCloseButtonClick();
    void onAlwaysShowPreviewClick() {}
    // Stores the check box's choice, then the core goes on joining.
    void joinMeetingWithVideo(bool withVideo);

    // --- Camera --------------------------------------------------------------------------

    void startViewPreview(bool on);
    // The camera video will use; empty when there is none.
    std::string getDefaultCameraID() const;
    // While the preview runs: it stops without a camera and restarts on
    // another one.
    void onCameraSelectedChanged();
    // The camera devices changed (the event hub).
    virtual void cameraChangedWithResult(int) { onCameraSelectedChanged(); }

    // --- ns::WindowDelegate --------------------------------------------------------------

    void windowWillClose(ns::Window*) override;

    // --- Accessors -----------------------------------------------------------------------

    ns::Window* window() const { return window_.get(); }
    KLBackgroundView* previewContainer() const { return previewContainer_.get(); }
    KLBlockView* cornerView() const { return cornerView_.get(); }
    KLVideoPreviewView* videoPreview() const { return videoPreview_.get(); }
    ns::Button* alwaysShowPreviewButton() const { return alwaysShowPreviewButton_.get(); }
    KLButton* okButton() const { return okButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    // Empty while no preview runs.
    const std::string& cameraID() const { return cameraID_; }

private:
    void loadWindow();
    void windowDidLoad();
    void buildButtons(ns::View& content);

    ns::Ref<ns::Window> window_;
    ns::Ref<KLBackgroundView> previewContainer_;
    ns::Ref<KLBlockView> cornerView_;
    ns::Ref<KLVideoPreviewView> videoPreview_;
    ns::Ref<ns::Button> alwaysShowPreviewButton_;
    ns::Ref<KLButton> okButton_;
    ns::Ref<KLButton> cancelButton_;
    std::string cameraID_;
};
