/*
 * Builds the camera pad's buttons and turns their actions, and forwarded key events, into far-end
 * camera calls for the participant in userID_. The tag ties the parts together: it picks the
 * button in buttons_, its image name and its direction code. A button reports through its action
 * handler to onButtonAction, while receiveEvent and onLensKey drive the same button objects from
 * the keyboard. Visible lens buttons make the pad wider, so they have to be shown or hidden before
 * showControllerWithParentView places it.
 */
#include "video/KLCameraControllerView.h"

#include "frame/helpers/KLConfHelper.h"
#include "video/KLContinuousControlButton.h"
#include "video/KXConfVideoActiveFrameView.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxVideoAPI.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Perform.h"
#include "ns/Window.h"

#include <cmath>

namespace {

constexpr double kCamPadHeight = 108;
constexpr double kCamPadWidthWithLens = 200;
constexpr double kCamPadWidthWithoutLens = 110;
constexpr double kCamPadButton = 23;
constexpr double kCamPadLensWidth = 26;
constexpr double kCamPadLensHeight = 36;
constexpr const char* kCamPadLensStop = "lensStop";
constexpr const char* kCamPadBackground = "camera_remote_controller_bk";
constexpr const char* kCamPadCenter = "camera_remote_controller_center";

constexpr uint16_t kCamKeyEquals = 24;
constexpr uint16_t kCamKeyMinus = 27;
constexpr uint16_t kCamKeyLeft = 123;
constexpr uint16_t kCamKeyRight = 124;
constexpr uint16_t kCamKeyDown = 125;
constexpr uint16_t kCamKeyUp = 126;

// Background images of the buttons, by tag; pressed and hovered images
// replace "_normal".
constexpr const char* kCamPadImages[6] = {
    "camera_remote_controller_zoomin_normal", "camera_remote_controller_zoomout_normal",
    "camera_remote_controller_up_normal",     "camera_remote_controller_down_normal",
    "camera_remote_controller_left_normal",   "camera_remote_controller_right_normal",
};

ns::Ref<ns::Image> camPadImage(std::string name, const char* state)
{
    const auto at = name.rfind("_normal");
    // "_normal" has 7 characters, hence the count in replace: a name ending in "_up_normal" with
    // the state "_press" ends in "_up_press". A name without the suffix is looked up unchanged.
    if (at != std::string::npos)
        name.replace(at, 7, state);
    return KXBundleHelper::getImageByName(name);
}

} // namespace

KLCameraControllerView::KLCameraControllerView(ns::Rect frame) : ns::View(frame) {}

KLCameraControllerView::~KLCameraControllerView()
{
    // The pending lens stop captures a plain this, so it must not outlive the view.
    ns::cancelPerforms(this);
}

void KLCameraControllerView::init()
{
    // The image is loaded first because getInitControllerSize takes the pad's size from it.
    bkImage_ = KXBundleHelper::getImageByName(kCamPadBackground);
    setFrameSize(getInitControllerSize());
    setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxYMargin);
    // Each tag is also an index, so a new tag needs its entry at the same position in
    // kCamPadImages and kDirectionCodes, and a larger buttons_.
    for (int tag = LensIn; tag <= Right; ++tag) {
        const bool lens = tag == LensIn || tag == LensOut;
        auto button = ns::make<KLContinuousControlButton>(
            ns::Rect(0, 0, lens ? kCamPadLensWidth : kCamPadButton, lens ? kCamPadLensHeight : kCamPadButton));
        button->setTag(tag);
        button->setTitle("");
        button->setBordered(false);
        button->setImage(camPadImage(kCamPadImages[tag], "_normal"));
        button->setPressImage(camPadImage(kCamPadImages[tag], "_press"));
        button->setHoverImage(camPadImage(kCamPadImages[tag], "_hover"));
        button->setImagePosition(ns::CellImagePosition::ImageOnly);
        button->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
        // The handler is stored in the button itself: capturing the Ref there would make the
        // button own itself and never be freed.
        KLContinuousControlButton* raw = button.get();
        button->setActionHandler([this, raw](ns::Object*) { onButtonAction(*raw); });
        addSubview(button);
        buttons_[size_t(tag)] = std::move(button);
    }
    directionBkImage_ = ns::make<ns::ImageView>(ns::Rect(0, 0, kCamPadButton, kCamPadButton));
    directionBkImage_->setImage(KXBundleHelper::resBundleImageForResource(kCamPadCenter, "png"));
    addSubview(directionBkImage_);
    relayoutUI();
}

void KLCameraControllerView::cleanup()
{
    ns::cancelPerforms(this);
    for (auto& button : buttons_) {
        // Moving the Ref out first leaves the slot null, so buttonWithTag no longer finds a button
        // that is being torn down, and a second cleanup skips it.
        if (auto b = std::move(button)) {
            b->cleanUp();
            b->removeFromSuperview();
        }
    }
    if (auto image = std::move(directionBkImage_)) {
        image->setImage(nullptr);
        image->removeFromSuperview();
    }
    bkImage_ = nullptr;
    userID_ = 0;
    removeFromSuperview();
}

// --- Showing -----------------------------------------------------------------------------

void KLCameraControllerView::showControllerWithParentView(ns::View* parent, uint32_t userId)
{
    if (!parent)
        return;
    auto protect = ns::protect(this);
    if (superview() != parent) {
        parent->addSubview(protect);
        // Keeps its distance to the parent's right and bottom edges.
        setAutoresizingMask(ns::AutoresizingMask::MinXMargin |
                            (parent->isFlipped() ? ns::AutoresizingMask::MinYMargin : ns::AutoresizingMask::MaxYMargin));
    }
    userID_ = userId;
    // The width of this rect follows the lens buttons' current visibility. relayoutUI places the
    // buttons by the pad's bounds, so it has to run after setFrame.
    const ns::Rect rect = getControlRectFromParentRect(parent);
    if (rect != frame())
        setFrame(rect);
    if (isHidden()) {
        setHidden(false);
        setNeedsDisplay(true);
    }
    relayoutUI();
}

void KLCameraControllerView::hideController()
{
    setHidden(true);
}

// Changes only the two buttons. The pad's width and the button positions follow at the next
// showControllerWithParentView.
void KLCameraControllerView::showLensButtons()
{
    for (int tag : {LensIn, LensOut})
        if (auto* button = buttonWithTag(tag))
            button->setHidden(false);
}

void KLCameraControllerView::hideLensButtons()
{
    for (int tag : {LensIn, LensOut})
        if (auto* button = buttonWithTag(tag))
            button->setHidden(true);
}

bool KLCameraControllerView::isLensButtonsShowing() const
{
    for (int tag : {LensIn, LensOut})
        if (auto* button = buttonWithTag(tag); button && !button->isHidden())
            return true;
    return false;
}

void KLCameraControllerView::stopAllButtonActions()
{
    auto protect = ns::protect(this);
    // Each Ref is copied, which keeps the button alive through stopAction even if its slot is
    // emptied meanwhile.
    for (auto button : buttons_)
        if (button)
            button->stopAction();
}

bool KLCameraControllerView::isMouseInControllerView() const
{
    if (isHidden() || !superview() || !window())
        return false;
    // frame() is in the superview's coordinates, so the conversion starts there: to the window
    // (null), then to the screen, where mouseLocation is measured.
    const ns::Rect inWindow = superview()->convertRectToView(frame(), nullptr);
    return ns::pointInRect(ns::Event::mouseLocation(), window()->convertRectToScreen(inWindow));
}

void KLCameraControllerView::receiveEvent(ns::Event& event)
{
    const bool down = event.type() == ns::EventType::KeyDown;
    if (!down && event.type() != ns::EventType::KeyUp)
        return;
    const bool command = (event.modifierFlags() & ns::EventModifier::Command) != 0;
    const uint16_t key = event.keyCode();
    // Only the two lens keys need Command; the arrows steer with or without it.
    if (command && (key == kCamKeyEquals || key == kCamKeyMinus)) {
        if (auto* lens = buttonWithTag(key == kCamKeyEquals ? LensIn : LensOut))
            onLensKey(*lens);
        return;
    }
    int tag = -1;
    switch (key) {
    case kCamKeyUp: tag = Up; break;
    case kCamKeyDown: tag = Down; break;
    case kCamKeyLeft: tag = Left; break;
    case kCamKeyRight: tag = Right; break;
    default: return;
    }
    auto button = ns::protect(buttonWithTag(tag));
    if (!button)
        return;
    if (!down)
        button->onActionStop();
    else if (event.isARepeat())
        button->onActionContinue();
    else
        button->onActionStart();
}

// Steers the lens without waiting for a key-up. Each call starts the movement and replaces the
// pending stop for that tag with one kLensKeyHold (0.2 s) later: calls at 0, 0.1 and 0.2 s give a
// single stop, at 0.4 s.
void KLCameraControllerView::onLensKey(KLContinuousControlButton& button)
{
    // Key repeats keep the lens moving; it stops shortly after the last one.
    auto keep = ns::protect(&button);
    button.onActionStart();
    const int64_t tag = button.tag();
    ns::cancelPerforms(this, kCamPadLensStop, ns::Value(tag));
    ns::perform(
        this, kCamPadLensStop, kLensKeyHold,
        [this, tag] {
            if (auto lens = ns::protect(buttonWithTag(int(tag))))
                lens->onActionStop();
        },
        ns::Value(tag));
}

// --- Geometry --------------------------------------------------------------------------------

ns::Size KLCameraControllerView::getInitControllerSize() const
{
    if (bkImage_ && bkImage_->size().width > 0 && bkImage_->size().height > 0)
        return bkImage_->size();
    return ns::Size(kCamPadWidthWithLens, kCamPadHeight);
}

void KLCameraControllerView::drawRect(ns::Rect)
{
    if (bkImage_)
        bkImage_->drawInRect(bounds(), ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                             ns::ImageInterpolation::None);
}

// Places the pad 20 from the right and bottom edges, or centres it along an axis with less than 40
// to spare. With lens buttons in an 800 x 600 parent, x = 800 - 200 - 20 = 580 and y = 20, or 600
// - 108 - 20 = 472 when flipped. In a parent 220 wide, x = trunc(20 / 2) = 10; a parent narrower
// than the pad gives a negative x, so the pad overhangs both sides.
ns::Rect KLCameraControllerView::getControlRectFromParentRect(ns::View* parent) const
{
    if (!parent)
        return {};
    const ns::Size size = parent->bounds().size;
    const double w = isLensButtonsShowing() ? kCamPadWidthWithLens : kCamPadWidthWithoutLens;
    const double x = size.width < w + 40 ? std::trunc((size.width - w) / 2) : size.width - w - 20;
    double y = size.height < kCamPadHeight + 40 ? std::trunc((size.height - kCamPadHeight) / 2) : 20;
    // The extra height is added before the flip, so a positive value moves the pad up in either
    // orientation.
    if (auto* frame = dynamic_cast<KXConfVideoActiveFrameView*>(parent))
        y += frame->extraHeightBottomForController().toInt32();
    // y is the distance from the bottom edge; a flipped parent counts from the top.
    if (parent->isFlipped())
        y = size.height - kCamPadHeight - y;
    return ns::Rect(x, y, w, kCamPadHeight);
}

void KLCameraControllerView::relayoutUI()
{
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    if (isLensButtonsShowing()) {
        // The lens buttons meet at mid-height: for h = 108, c is 54, lens-in covers 54 to 90 and
        // lens-out 18 to 54.
        const double c = std::trunc(h / 2);
        if (auto* in = buttonWithTag(LensIn))
            in->setFrameOrigin(ns::Point(40, c));
        if (auto* out = buttonWithTag(LensOut))
            out->setFrameOrigin(ns::Point(40, c - kCamPadLensHeight));
    }
    // The direction buttons form a cross of 23-point cells around the centre mark, with y growing
    // upward. For a 200 x 108 pad r = 157 and m = 42: Right is at (157, 42), Left at (111, 42),
    // the mark at (134, 42), Up at (134, 65) and Down at (134, 19).
    const double r = std::trunc(w - 20 - kCamPadButton);
    const double m = std::trunc((h - kCamPadButton) / 2);
    const std::pair<int, ns::Point> places[] = {
        {Right, ns::Point(r, m)},
        {Left, ns::Point(r - 2 * kCamPadButton, m)},
        {Up, ns::Point(r - kCamPadButton, std::trunc((h + kCamPadButton) / 2))},
        {Down, ns::Point(r - kCamPadButton, std::trunc((h - kCamPadButton) / 2 - kCamPadButton))},
    };
    for (const auto& [tag, origin] : places)
        if (auto* button = buttonWithTag(tag))
            button->setFrameOrigin(origin);
    if (directionBkImage_)
        directionBkImage_->setFrameOrigin(ns::Point(r - kCamPadButton, m));
}

KLContinuousControlButton* KLCameraControllerView::buttonWithTag(int tag) const
{
    // The range check guards the array index; an emptied slot gives null as well, so callers test
    // the result.
    return tag >= LensIn && tag <= Right ? buttons_[size_t(tag)].get() : nullptr;
}

int32_t KLCameraControllerView::getTypeFromSender(const KLContinuousControlButton& sender)
{
    switch (sender.actionType()) {
    case KLContinuousControlButton::Continue: return kActionContinue;
    case KLContinuousControlButton::Stop: return kActionStop;
    default: return kActionStart;
    }
}

// Sends a movement to the core. userID_ is read at each send, so a hold has to end before the pad
// moves to another participant for its stop to reach the right camera. The tag indexes the
// direction code: Up, tag 2, sends 48.
void KLCameraControllerView::onButtonAction(KLContinuousControlButton& sender)
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    const int64_t tag = sender.tag();
    if (!video || tag < LensIn || tag > Right)
        return;
    video->ControlFarEndCamera(getTypeFromSender(sender), userID_, kDirectionCodes[size_t(tag)]);
}

void KLCameraControllerView::mouseDown(ns::Event& event)
{
    if (ns::View* parent = superview())
        parent->mouseDown(event);
}

void KLCameraControllerView::mouseUp(ns::Event& event)
{
    if (ns::View* parent = superview())
        parent->mouseUp(event);
}
