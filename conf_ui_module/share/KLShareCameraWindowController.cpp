/*
 * Runs the window that shows a shared camera: it picks the camera, has the core draw it into the
 * render view, and keeps the switch button, the picture size and the window's place up to date. A
 * start takes a record from the core's camera list and, once the core accepts it, remembers its id
 * in curCameraId_, from which the next switch counts. The button and a vanished camera take the
 * same path: stop, then start with the next camera. init has to run first, because the render view
 * and the button are looked up by tag in the window's content; without a window those lookups give
 * null.
 */
#include "share/KLShareCameraWindowController.h"

#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"

#include "core/IRnxAudioAPI.h"
#include "core/IRnxVideoAPI.h"

#include "ca/Layer.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/Screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace share_camera_window {

constexpr double kButtonInset = 10;
constexpr double kButtonHeight = 27;
constexpr double kButtonInitialWidth = 150;
constexpr double kButtonMinimumWidth = 30;
// Added once to the title's natural width, so it is the room for both sides together.
constexpr double kButtonTitlePadding = 10;
constexpr uint32_t kButtonTitleColour = 0xDEDEDE;
constexpr const char* kNormalBackground = "bg_switch_normal";
constexpr const char* kPressedBackground = "bg_switch_hilighted";
constexpr const char* kWindowTitle = "LN_Share_Camera_21795";
// The smallest size keeps the 16:9 shape of the default 960 x 540.
constexpr double kMinimumWidth = 320;
constexpr double kMinimumHeight = 180;

// The camera list as the core gives it; a null entry stays null (it ends
// every walk).
std::vector<std::optional<KLShareCameraRecord>> cameraList(IRnxVideoAPI& video)
{
    std::vector<std::optional<KLShareCameraRecord>> cameras;
    const RnxAudioDeviceList* list = video.GetCameraList();
    // A missing list, a missing entry array and a count of zero or less all read as no cameras.
    if (!list || !list->entries || list->count <= 0)
        return cameras;
    for (int32_t i = 0; i < list->count; ++i) {
        const RnxAudioDeviceInfo* entry = list->entries[i];
        if (!entry) {
            // The gap keeps its place in the list, so callers must test each record before reading
            // it.
            cameras.push_back(std::nullopt);
            continue;
        }
        cameras.push_back(KLShareCameraRecord{entry->deviceId ? entry->deviceId : "", entry->isSelected != 0});
    }
    return cameras;
}

// Gives a plain pointer, null without the registry; callers that end a share through it take a
// reference first, since that call may release the manager.
KLShareMgr* shareMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->shareMgr() : nullptr;
}

// The Switch Camera button: its background pictures stretched under the
// title.
class KLShareCameraSwitchButton : public KLButton {
public:
    using KLButton::KLButton;
    std::string className() const override { return "KLShareCameraSwitchButton"; }

protected:
    void drawBackground() override
    {
        // A disabled button keeps the normal picture even while highlighted. Without a picture
        // nothing is drawn behind the title.
        const bool pressed = isEnabled() && isHighlighted();
        if (auto picture = KXConfImageHelper::getConfImage(pressed ? kPressedBackground : kNormalBackground))
            picture->drawInRect(bounds(), ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                                ns::ImageInterpolation::Default);
    }
};

} // namespace share_camera_window

// --- Render view ------------------------------------------------------------------------------------------

KLShareCameraView::KLShareCameraView(ns::Rect frame) : ns::View(frame) {}

void KLShareCameraView::setFrame(ns::Rect frame)
{
    // The view takes its new frame first, then the controller hears the size with a zero origin,
    // as the picture fills the view wherever it lies. Once the controller is gone the weak
    // reference yields nothing and only the view changes.
    ns::View::setFrame(frame);
    if (auto controller = controller_.lock())
        controller->viewSizeChangedWithRect(ns::Rect(0, 0, frame.size.width, frame.size.height));
}

// --- Lifecycle --------------------------------------------------------------------------------------------

KLShareCameraWindowController::~KLShareCameraWindowController()
{
    // The window may be held elsewhere too, so it must not keep a delegate that is being
    // destroyed.
    if (window_)
        window_->setDelegate(nullptr);
}

void KLShareCameraWindowController::init()
{
    window_ = ns::make<KLShareCameraWindow>(ns::Rect(0, 0, kDefaultWidth, kDefaultHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                       ns::WindowStyleMask::Miniaturizable | ns::WindowStyleMask::Resizable);
    window_->setTitle(KXBundleHelper::localizedString(share_camera_window::kWindowTitle));
    // window_ owns the window; a release by the window itself on closing would drop that reference
    // a second time.
    window_->setReleasedWhenClosed(false);
    window_->setMinSize({share_camera_window::kMinimumWidth, share_camera_window::kMinimumHeight});
    window_->setDelegate(this);
    // Needs window_ in place, as the render view goes into its content view.
    initSubviews();
}

void KLShareCameraWindowController::initSubviews()
{
    ns::View* content = window_ ? window_->contentView() : nullptr;
    if (!content)
        return;
    auto render = ns::make<KLShareCameraView>(content->bounds());
    render->setTag(kRenderViewTag);
    render->setIdentifier("cameraRenderView");
    render->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    render->setWantsLayer(true);
    if (ca::Layer* layer = render->layer())
        layer->setBackgroundColor(ns::Color::black());
    // Set after the view is built, so sizes are reported from here on only.
    render->setController(this);
    content->addSubview(render);
}

void KLShareCameraWindowController::cleanUp()
{
    if (!window_)
        return;
    // Taken off before close, because windowWillClose would otherwise stop the share. window_
    // itself stays set afterwards.
    window_->setDelegate(nullptr);
    curCameraId_.clear();
    window_->close();
}

// --- The camera --------------------------------------------------------------------------------------------

KLShareCameraView* KLShareCameraWindowController::getRenderView() const
{
    ns::View* content = window_ ? window_->contentView() : nullptr;
    if (!content)
        return nullptr;
    // The first child with the tag decides: if it is not a KLShareCameraView the cast gives null
    // and later children are not tried.
    for (const auto& child : content->subviews())
        if (child->tag() == kRenderViewTag)
            return dynamic_cast<KLShareCameraView*>(child.get());
    return nullptr;
}

bool KLShareCameraWindowController::startShareCamera(bool current)
{
    // Keeps the controller alive to the end of the call, even if something called from here drops
    // its last outside reference.
    auto protect = ns::protect(this);
    // Done before the checks, so the button matches the number of cameras even when the start
    // fails.
    updateSwitchCameraButton();
    const auto camera = current ? getCurrentShareCamera() : getNextShareCamera();
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    KLShareCameraView* render = getRenderView();
    if (!camera || !video || !render)
        return false;
    const int started = video->StartCameraRender(render, camera->deviceId.c_str(), kRenderType);
    // Only an accepted start moves the remembered camera. After a refusal the earlier id stays,
    // and the next switch counts from that one again.
    if (started == 1 && !camera->deviceId.empty())
        curCameraId_ = camera->deviceId;
    return started == 1;
}

bool KLShareCameraWindowController::stopShareCamera()
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    KLShareCameraView* render = getRenderView();
    if (!video || !render)
        return false;
    // Drawing stops before the view's rendering is destroyed. curCameraId_ is left alone, so a
    // following start can still find the same or the next camera.
    video->StopRender(render);
    video->DestroyRender(render);
    return true;
}

std::optional<KLShareCameraRecord> KLShareCameraWindowController::getCurrentShareCamera() const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video)
        return std::nullopt;
    // With nothing shared yet, the choice falls to the rule for the next camera.
    if (curCameraId_.empty())
        return getNextShareCamera();
    for (const auto& camera : share_camera_window::cameraList(*video)) {
        if (!camera)
            return std::nullopt;
        if (camera->deviceId == curCameraId_)
            return camera;
    }
    // The remembered camera is no longer listed. With several cameras and no gap in the list,
    // getNextShareCamera does not find it either and gives the last one.
    return getNextShareCamera();
}

std::optional<KLShareCameraRecord> KLShareCameraWindowController::getNextShareCamera() const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video)
        return std::nullopt;
    const auto cameras = share_camera_window::cameraList(*video);
    if (cameras.empty())
        return std::nullopt;
    // A single camera is its own successor, even if it is the one shared already or the one my
    // video uses.
    if (cameras.size() == 1)
        return cameras.front();
    for (size_t i = 0; i < cameras.size(); ++i) {
        if (!cameras[i])
            return std::nullopt;
        if (!curCameraId_.empty()) {
            // Wraps at the end: with three cameras and the shared one at index 2, (2 + 1) % 3
            // gives index 0. The record returned may itself be a gap, which the caller sees as no
            // camera.
            if (cameras[i]->deviceId == curCameraId_)
                return cameras[(i + 1) % cameras.size()];
        } else if (!cameras[i]->selected) {
            // A camera my own video does not use.
            return cameras[i];
        }
    }
    // Reached when the remembered camera is not in the list, or when none is remembered and my
    // video uses every camera listed.
    return cameras.back();
}

bool KLShareCameraWindowController::isCurrentCameraExist() const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video)
        return false;
    // A gap met before the match counts as not found. With no camera remembered the answer is also
    // false, unless a listed camera has an empty id.
    for (const auto& camera : share_camera_window::cameraList(*video)) {
        if (!camera)
            return false;
        if (camera->deviceId == curCameraId_)
            return true;
    }
    return false;
}

void KLShareCameraWindowController::cameraChangedWithResult(int result)
{
    auto protect = ns::protect(this);
    if (result == 2)
        return;
    if (result == 0) {
        // The manager is held during the call, since ending the share may lead to its release.
        if (auto share = ns::protect(share_camera_window::shareMgr()))
            share->stopShareCamera();
        return;
    }
    updateSwitchCameraButton();
    // The button handler doubles as the replacement step: it stops the old drawing and starts the
    // next camera. The sender is not used there, so null will do.
    if (!isCurrentCameraExist())
        onSwitchCameraButtonClicked(nullptr);
}

// --- Switch Camera ----------------------------------------------------------------------------------------

KLButton* KLShareCameraWindowController::switchCameraButton() const
{
    ns::View* content = window_ ? window_->contentView() : nullptr;
    if (!content)
        return nullptr;
    for (const auto& child : content->subviews())
        if (child->tag() == kSwitchCameraButtonTag)
            return dynamic_cast<KLButton*>(child.get());
    return nullptr;
}

void KLShareCameraWindowController::updateSwitchCameraButton()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
    // The count comes from the video manager, not from the camera list used for picking. Without
    // that manager the button is hidden.
    if (!video || video->getCameraCount() < 2) {
        hideSwitchCameraButton();
        return;
    }
    showSwitchCameraButton();
}

void KLShareCameraWindowController::showSwitchCameraButton()
{
    // The button is made once and then only hidden or shown, so repeated updates add no second
    // one.
    if (KLButton* button = switchCameraButton()) {
        button->setHidden(false);
        return;
    }
    addCameraButton();
}

void KLShareCameraWindowController::hideSwitchCameraButton()
{
    if (KLButton* button = switchCameraButton())
        button->setHidden(true);
}

void KLShareCameraWindowController::addCameraButton()
{
    namespace cam = share_camera_window;
    ns::View* content = window_ ? window_->contentView() : nullptr;
    // Places the button at the top left, with y counted from the bottom: a content height of 540
    // gives 540 - 27 - 10 = 503.
    const double y =
        content ? static_cast<double>(static_cast<float>(content->bounds().size.height - cam::kButtonHeight - cam::kButtonInset))
                : -(cam::kButtonHeight + cam::kButtonInset);
    auto button = ns::make<cam::KLShareCameraSwitchButton>(
        ns::Rect(cam::kButtonInset, y, cam::kButtonInitialWidth, cam::kButtonHeight));
    button->setTag(kSwitchCameraButtonTag);
    button->setTitle(KXBundleHelper::localizedString(kSwitchCameraTitle));
    button->setTitleColor(ns::Color::fromHex(cam::kButtonTitleColour));
    button->setPressTitleColor(ns::Color::white());
    button->setImagePosition(ns::CellImagePosition::NoImage);
    // The free space below and to the right gives way on resizing, which holds the button in its
    // corner.
    button->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin | ns::AutoresizingMask::MinYMargin);
    // The handler holds the controller weakly; a strong reference would close a ring from
    // controller to window to button and back.
    button->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onSwitchCameraButtonClicked(sender);
    });
    // Measured after the title is set, since the width follows the localized text. A natural width
    // of 120 gives 130; without a cell it is 0 and the minimum of 30 applies.
    const double natural = button->cell() ? button->cell()->cellSize().width : 0;
    ns::Rect frame = button->frame();
    frame.size.width = std::max(cam::kButtonMinimumWidth, natural + cam::kButtonTitlePadding);
    button->setFrame(frame);
    if (content)
        content->addSubview(button);
}

void KLShareCameraWindowController::onSwitchCameraButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    // The old drawing must end first, because both cameras use the same render view. The start
    // then counts on from curCameraId_, which the stop has kept.
    stopShareCamera();
    startShareCamera(false);
}

// --- Size and place ----------------------------------------------------------------------------------------

void KLShareCameraWindowController::viewSizeChangedWithRect(ns::Rect rect)
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    KLShareCameraView* render = getRenderView();
    if (!video || !render)
        return;
    video->SetRenderAspectMode(render, kAspectMode);
    // The height goes before the width: a view of 960 x 540 is passed as 540, 960. Fractions are
    // cut off.
    video->ResizeRender(render, kRenderType, static_cast<int32_t>(rect.size.height),
                        static_cast<int32_t>(rect.size.width), 0);
}

void KLShareCameraWindowController::adjustWindowFrame()
{
    if (!window_)
        return;
    KLShareMgr* share = share_camera_window::shareMgr();
    const auto screen = share ? share->getSharedScreen() : nullptr;
    const ns::Rect shared = screen ? screen->frame() : ns::Rect();
    ns::Size size(kDefaultWidth, kDefaultHeight);
    // A shared screen of 1920 x 1080 gives a window of 1280 x 720. An empty screen frame leaves
    // the default size.
    if (shared.size.width > 0 && shared.size.height > 0)
        size = ns::Size(shared.size.width * 2 / 3, shared.size.height * 2 / 3);
    ns::Rect frame = window_->frame();
    frame.size = size;
    // The size is applied before the place is worked out, so the helper is handed a window that
    // already has its new size; only the origin of its answer is used.
    window_->setFrame(frame, true);
    frame.origin = KXConfHelper::sharedConfHelper()->calcWindowInitialRect(window_.get()).origin;
    window_->setFrame(frame, true);
}

void KLShareCameraWindowController::windowWillClose(ns::Window*)
{
    // Reached when the window closes while the controller is still its delegate, not from cleanUp,
    // which takes the delegate off first.
    if (auto share = ns::protect(share_camera_window::shareMgr()))
        share->stopShare();
}
