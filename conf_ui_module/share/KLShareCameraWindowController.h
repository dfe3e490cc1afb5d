#pragma once
// KLShareCameraWindowController: the window of a shared camera (a document
// camera, say), owned by the share manager (its shareCameraMgr) from the
// first camera share to its clean-up. The core draws the camera's picture
// in the window's render view and the outgoing share captures the window.
// It remembers which camera is shared (curCameraId, kept between shares so
// the next camera share starts with the same one while it exists) and
// offers Switch Camera while the computer has two cameras or more. Closing
// the window ends the share. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <optional>
#include <string>

class KLButton;
class KLShareCameraWindowController;

// The window's render view: tells its controller every new size.
class KLShareCameraView : public ns::View {
public:
    explicit KLShareCameraView(ns::Rect frame);
    std::string className() const override { return "KLShareCameraView"; }
    void setFrame(ns::Rect frame) override;
    void setController(KLShareCameraWindowController* controller) { controller_ = ns::weakRef(controller); }

private:
    ns::Weak<KLShareCameraWindowController> controller_;
};

// The shared camera's window: a plain titled window the share captures.
class KLShareCameraWindow : public ns::Window {
public:
    using ns::Window::Window;
    std::string className() const override { return "KLShareCameraWindow"; }
};

// One camera of the core's list, copied.
struct KLShareCameraRecord {
    std::string deviceId;
    // My own video uses it.
    bool selected = false;
};

class KLShareCameraWindowController : public ns::Object, public ns::WindowDelegate {
public:
    static constexpr int64_t kRenderViewTag = 0;
    static constexpr int64_t kSwitchCameraButtonTag = 2;
    static constexpr int32_t kRenderType = 2;
    static constexpr int32_t kAspectMode = 2;
    static constexpr double kDefaultWidth = 960;
    static constexpr double kDefaultHeight = 540;
    static constexpr const char* kSwitchCameraTitle = "Switch Camera";

    ~KLShareCameraWindowController() override;

    // --- Lifecycle ---------------------------------------------------------------------------
    // Makes the window and its render view (right after make).
    void init();
    // Forgets the shared camera and closes the window without ending a share.
    virtual void cleanUp();

    // --- The camera ----------------------------------------------------------------------------
    // Starts drawing the current camera (YES) or the next one (NO); YES when
    // the core started it.
    bool startShareCamera(bool current);
    // Stops drawing and releases the view's rendering; NO without the video
    // interface or the render view.
    virtual bool stopShareCamera();
    std::optional<KLShareCameraRecord> getCurrentShareCamera() const;
    std::optional<KLShareCameraRecord> getNextShareCamera() const;
    bool isCurrentCameraExist() const;
    const std::string& curCameraId() const { return curCameraId_; }
    void setCurCameraId(std::string cameraId) { curCameraId_ = std::move(cameraId); }
    // The cameras changed (0: the share ends; 2: nothing; others: the button
    // follows and a vanished shared camera gives way to the next).
    virtual void cameraChangedWithResult(int result);

    // --- The window ----------------------------------------------------------------------------
    ns::Window* window() const { return window_.get(); }
    KLShareCameraView* getRenderView() const;
    KLButton* switchCameraButton() const;
    void updateSwitchCameraButton();
    void showSwitchCameraButton();
    void hideSwitchCameraButton();
    void onSwitchCameraButtonClicked(ns::Object* sender);
    // The render view's new size reaches the core.
    void viewSizeChangedWithRect(ns::Rect rect);
    // Two thirds of the shared screen (960 x 540 without one), placed as the
    // meeting places its windows.
    void adjustWindowFrame();

    void windowWillClose(ns::Window* window) override;

private:
    void initSubviews();
    void addCameraButton();

    ns::Ref<ns::Window> window_;
    std::string curCameraId_;
};
