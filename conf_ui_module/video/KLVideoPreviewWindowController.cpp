/*
 * Builds the preview window in code and passes its button clicks and camera changes on to the core
 * and the preview view. init creates the window and its constraints once. After that showWindow
 * and close may alternate, and both go through startViewPreview, which switches the preview and
 * keeps cameraID_ in step with it. onCameraSelectedChanged compares that id with the current
 * default camera to tell whether a restart is needed. The handlers and the observer capture a
 * plain this, so cleanUp has to detach them before the object goes away, and the destructor runs
 * it again for that reason.
 */
#include "video/KLVideoPreviewWindowController.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUILoader.h"
#include "video/KLVideoPreviewView.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLBlockView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxVideoAPI.h"
#include "ns/BezierPath.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"

namespace {

constexpr const char* kPreviewTitle = "LN_Video_Priview_Window_Title_95786";
constexpr const char* kPreviewAlwaysShow = "LN_Video_Priview_Without_Preview_95786";
constexpr const char* kPreviewJoinWithVideo = "LN_Video_Preview_Join_With_Video_95786";
constexpr const char* kPreviewJoinWithoutVideo = "LN_Video_Preview_Join_Without_Video_95786";
constexpr uint32_t kPreviewBoxColor = 0x232333;
constexpr double kPreviewMargin = 16;
constexpr double kPreviewButtonFontSize = 14;
constexpr double kPreviewButtonSideMargin = 16;
constexpr double kPreviewButtonTopBottomMargin = 8;
// 16:9 as the layout keeps it, in single precision.
constexpr double kPreviewAspect = double(16.0f / 9.0f);

// The two looks of the join buttons: the main action and the plain one.
void previewStyleButton(KLButton& button, int colorStyle)
{
    // Style 0 is the filled main button and any other value gives the plain one. Only the plain
    // style sets a border, so a button switched from it to style 0 would keep that border.
    if (colorStyle == 0) {
        button.setBackgroundColor(NSColorFromHex(0x0E71EB));
        button.setTitleColor(NSColorFromHex(0xFFFFFF));
        return;
    }
    button.setBackgroundColor(NSColorFromHex(0xFFFFFF));
    button.setTitleColor(NSColorFromHex(kPreviewBoxColor));
    button.setBorder(NSColorFromHex(0xBABACC), 1);
}

// Each caller adds its views to the parent first, because a constraint between two views can only
// be activated once they share an ancestor.
void previewActivate(std::initializer_list<ns::Ref<ns::LayoutConstraint>> constraints)
{
    ns::LayoutConstraint::activateConstraints(std::vector<ns::Ref<ns::LayoutConstraint>>(constraints));
}

} // namespace

KLVideoPreviewWindowController::~KLVideoPreviewWindowController()
{
    cleanUp();
}

// --- Lifecycle ---------------------------------------------------------------------------

void KLVideoPreviewWindowController::init()
{
    loadWindow();
    windowDidLoad();
}

void KLVideoPreviewWindowController::loadWindow()
{
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kContentWidth, kContentHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                       ns::WindowStyleMask::NonactivatingPanel);
    window_->setClassName("KLVideoPreviewWindow");
}

void KLVideoPreviewWindowController::windowDidLoad()
{
    // Without a content view nothing is built and the view members stay null, which is why the
    // other methods test them before use.
    ns::Window* window = window_.get();
    ns::View* content = window ? window->contentView() : nullptr;
    if (!content)
        return;
    window->setDelegate(this);
    window->setBackgroundColor(klBackgroundColor());
    // Tab order follows the views as they are added. The explicit recalculation at the end covers
    // the complete set.
    window->setAutorecalculatesKeyViewLoop(true);
    window->setTitle(KXBundleHelper::localizedString(kPreviewTitle));
    window->setLevel(KLUtil::getFloatingWindowLevel());
    // The window is shown again after a close, so closing must not release it; window_ holds the
    // reference.
    window->setReleasedWhenClosed(false);
    window->setCollectionBehavior(window->collectionBehavior() | ns::WindowCollectionBehavior::FullScreenAuxiliary);
    // Replaces the standard close action: a click only opens the leave question, and the window
    // stays up until close() is called.
    if (ns::Button* close = window->standardWindowButton(ns::WindowButton::Close))
        close->setActionHandler([this](ns::Object*) { onCloseButtonClick(); });

    previewContainer_ = ns::make<KLBackgroundView>();
    // Views placed by constraints switch the autoresizing mask off, since the constraints made
    // from the mask would conflict with the ones below.
    previewContainer_->setTranslatesAutoresizingMaskIntoConstraints(false);
    previewContainer_->setBackgroundColor(NSColorFromHex(kPreviewBoxColor));
    content->addSubview(previewContainer_);
    KLBackgroundView& box = *previewContainer_;
    // The height is not set anywhere; it follows from the width and the aspect: 608 / (16 / 9) =
    // 342. Across, 16 + 608 + 16 gives the content width of 640, so kPreviewWidth, kPreviewMargin
    // and kContentWidth must change together.
    previewActivate({
        box.widthAnchor().constraintEqualToAnchor(box.heightAnchor(), kPreviewAspect),
        box.leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kPreviewMargin),
        box.widthAnchor().constraintEqualToConstant(kPreviewWidth),
        content->trailingAnchor().constraintEqualToAnchor(box.trailingAnchor(), kPreviewMargin),
        box.topAnchor().constraintEqualToAnchor(content->topAnchor(), kPreviewMargin),
    });

    alwaysShowPreviewButton_ = ns::Button::checkboxWithTitle(KXBundleHelper::localizedString(kPreviewAlwaysShow),
                                                             [this](ns::Object*) { onAlwaysShowPreviewClick(); });
    alwaysShowPreviewButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Only a starting value: showWindow calls updateButtons, which sets the state from the core
    // each time.
    alwaysShowPreviewButton_->setState(ns::ControlStateValue::On);
    content->addSubview(alwaysShowPreviewButton_);
    ns::Button& check = *alwaysShowPreviewButton_;
    previewActivate({
        check.leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kPreviewMargin),
        content->trailingAnchor().constraintGreaterThanOrEqualToAnchor(check.trailingAnchor(), kPreviewMargin),
        check.topAnchor().constraintEqualToAnchor(box.bottomAnchor(), 10),
    });

    // Needs previewContainer_ to exist and to be in the content view already, because the buttons
    // are constrained to its bottom edge.
    buildButtons(*content);

    // The preview fills the box and follows its size.
    videoPreview_ = ns::make<KLVideoPreviewView>(box.bounds());
    videoPreview_->init();
    videoPreview_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    box.addSubview(videoPreview_);

    // Paints the window's colour over the box's corners, so the preview
    // looks rounded.
    cornerView_ = ns::make<KLBlockView>();
    cornerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The drawer holds a plain pointer because the view owns the drawer; a counted reference here
    // would make the view keep itself alive.
    cornerView_->setDrawer([view = cornerView_.get()](ns::Rect) {
        const ns::Rect rect = view->bounds();
        auto path = ns::BezierPath::withRoundedRect(rect, kCornerRadius, kCornerRadius);
        path->appendPath(*ns::BezierPath::withRect(rect));
        // With the even-odd rule a point inside both shapes counts twice and stays unpainted,
        // while a point in a corner lies only in the plain rectangle and is filled. The middle
        // therefore stays open and the video shows through.
        path->setWindingRule(ns::WindingRule::EvenOdd);
        klBackgroundColor()->setFill();
        path->fill();
    });
    // Added after the preview so that it lies above it; the other way round the video would cover
    // the painted corners.
    box.addSubview(cornerView_);
    KLBlockView& corners = *cornerView_;
    previewActivate({
        corners.leadingAnchor().constraintEqualToAnchor(box.leadingAnchor()),
        box.trailingAnchor().constraintEqualToAnchor(corners.trailingAnchor()),
        corners.topAnchor().constraintEqualToAnchor(box.topAnchor()),
        box.bottomAnchor().constraintEqualToAnchor(corners.bottomAnchor()),
    });

    auto& center = ns::NotificationCenter::defaultCenter();
    // The handler captures this, so the observer must be removed before the object is freed;
    // cleanUp does that.
    center.addObserver(this, kNotiSelectedCameraChanged, nullptr,
                       [this](const ns::Notification&) { onCameraSelectedChanged(); });
    window->recalculateKeyViewLoop();
}

void KLVideoPreviewWindowController::buildButtons(ns::View& content)
{
    KLBackgroundView& box = *previewContainer_;
    okButton_ = ns::make<KLButton>();
    previewStyleButton(*okButton_, 0);
    okButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    okButton_->setCornerRadius(kCornerRadius);
    okButton_->setTitle(KXBundleHelper::localizedString(kPreviewJoinWithVideo));
    okButton_->setFont(ns::Font::systemFont(kPreviewButtonFontSize));
    okButton_->setTitleMargins(kPreviewButtonSideMargin, kPreviewButtonSideMargin, kPreviewButtonTopBottomMargin,
                               kPreviewButtonTopBottomMargin);
    // Return presses this button, so joining with video is the keyboard default.
    okButton_->setKeyEquivalent("\r");
    okButton_->setActionHandler([this](ns::Object*) { onOKButtonClick(); });
    content.addSubview(okButton_);

    cancelButton_ = ns::make<KLButton>();
    previewStyleButton(*cancelButton_, 1);
    cancelButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    cancelButton_->setTitle(KXBundleHelper::localizedString(kPreviewJoinWithoutVideo));
    cancelButton_->setFont(ns::Font::systemFont(kPreviewButtonFontSize));
    cancelButton_->setTitleMargins(kPreviewButtonSideMargin, kPreviewButtonSideMargin, kPreviewButtonTopBottomMargin,
                                   kPreviewButtonTopBottomMargin);
    cancelButton_->setActionHandler([this](ns::Object*) { onCancelButtonClick(); });
    content.addSubview(cancelButton_);

    KLButton& ok = *okButton_;
    KLButton& cancel = *cancelButton_;
    auto roomAbove = ok.topAnchor().constraintGreaterThanOrEqualToAnchor(box.bottomAnchor(), 70);
    // Below the required priority of 1000, so this gap gives way if the button needs more height.
    // The box ends at 16 + 342 = 358, so the button starts at 428 or lower, and with its bottom at
    // 478 - 16 = 462 it has 34 points before the gap must shrink.
    roomAbove->setPriority(900);
    // The pair is pinned to the right edge and grows to the left with longer translated titles;
    // the inequality on the leading side keeps the left margin free.
    previewActivate({
        content.trailingAnchor().constraintEqualToAnchor(ok.trailingAnchor(), kPreviewMargin),
        cancel.leadingAnchor().constraintGreaterThanOrEqualToAnchor(content.leadingAnchor(), kPreviewMargin),
        ok.leadingAnchor().constraintEqualToAnchor(cancel.trailingAnchor(), kPreviewMargin),
        cancel.centerYAnchor().constraintEqualToAnchor(ok.centerYAnchor()),
        roomAbove,
        content.bottomAnchor().constraintEqualToAnchor(ok.bottomAnchor(), kPreviewMargin),
    });
}

// Can run more than once: a second pass finds the views already released and skips them. window_
// itself is kept, so window() still answers after this.
void KLVideoPreviewWindowController::cleanUp()
{
    // Comes first, while videoPreview_ is still there, so that a running preview is stopped
    // through the normal path.
    close();
    if (window_) {
        window_->setDelegate(nullptr);
        if (ns::Button* closeButton = window_->standardWindowButton(ns::WindowButton::Close))
            closeButton->setActionHandler({});
    }
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // Takes the view out of the member before tearing it down, so a call that comes back in
    // meanwhile finds no preview to start or stop.
    if (auto preview = std::move(videoPreview_)) {
        preview->cleanUp();
        preview->removeFromSuperview();
    }
    if (auto corners = std::move(cornerView_)) {
        // Drops the drawer along with its plain pointer to the view, in case something else still
        // holds the view.
        corners->setDrawer({});
        corners->removeFromSuperview();
    }
    previewContainer_.reset();
    // The buttons are not removed from the content view, which can keep them alive after the
    // members are reset. Their handlers capture this and so are cleared first.
    for (ns::Button* button : {static_cast<ns::Button*>(alwaysShowPreviewButton_.get()),
                               static_cast<ns::Button*>(okButton_.get()), static_cast<ns::Button*>(cancelButton_.get())})
        if (button)
            button->setActionHandler({});
    alwaysShowPreviewButton_.reset();
    okButton_.reset();
    cancelButton_.reset();
    cameraID_.clear();
}

// --- Showing -------------------------------------------------------------------------------

void KLVideoPreviewWindowController::showWindow()
{
    auto protect = ns::protect(this);
    // Read again at each showing, since the stored choice may have changed since the last one.
    updateButtons();
    if (window_)
        window_->makeKeyAndOrderFront();
    startViewPreview(true);
}

void KLVideoPreviewWindowController::close()
{
    // Keeps the object alive to the end of the method, even if stopping the preview or closing the
    // window drops the last outside reference.
    auto protect = ns::protect(this);
    // Stopped before the window closes, so cameraID_ is already empty when windowWillClose runs.
    if (videoPreview_ && videoPreview_->isPreviewing())
        startViewPreview(false);
    if (window_ && window_->isVisible())
        window_->close();
}

void KLVideoPreviewWindowController::updateButtons()
{
    if (!alwaysShowPreviewButton_)
        return;
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    uint8_t locked = 0;
    // The core stores the opposite of what the check box shows: a nonzero "off" clears the box.
    // Without a video API, off is false and locked stays 0, which leaves the box checked and
    // enabled.
    const bool off = video && static_cast<IRnxVideoSecondaryAPI*>(video)->IsPreviewBeforeJoinOff(&locked) != 0;
    alwaysShowPreviewButton_->setState(off ? ns::ControlStateValue::Off : ns::ControlStateValue::On);
    alwaysShowPreviewButton_->setEnabled(locked == 0);
}

// --- Actions ---------------------------------------------------------------------------------

void KLVideoPreviewWindowController::onOKButtonClick()
{
    // Going on with the join may lead to this controller being released; the reference keeps it
    // valid for the close() that follows.
    auto protect = ns::protect(this);
    joinMeetingWithVideo(true);
    close();
}

void KLVideoPreviewWindowController::onCancelButtonClick()
{
    auto protect = ns::protect(this);
    joinMeetingWithVideo(false);
    close();
}

void KLVideoPreviewWindowController::onCloseButtonClick()
{
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->showLeaveConfConfirmWindow();
}

void KLVideoPreviewWindowController::joinMeetingWithVideo(bool withVideo)
{
    const bool showAgain = alwaysShowPreviewButton_ && alwaysShowPreviewButton_->state() == ns::ControlStateValue::On;
    // Inverted again on the way back: a checked box stores 0, an unchecked one 1. It is stored
    // before the join continues, and both join buttons do it.
    if (IRnxVideoAPI* video = KLConfHelper::getVideoApi())
        static_cast<IRnxVideoSecondaryAPI*>(video)->SetPreviewBeforeJoinOff(showAgain ? 0 : 1);
    if (IRnxConfMgrAPI* conf = KLConfHelper::getConfApi())
        conf->ContinueJoinWithVideo(withVideo ? 1 : 0);
}

// --- Camera ----------------------------------------------------------------------------------

void KLVideoPreviewWindowController::startViewPreview(bool on)
{
    auto protect = ns::protect(this);
    if (videoPreview_)
        videoPreview_->showPreview(on);
    // Remembers the default camera at the moment of starting, for onCameraSelectedChanged to
    // compare with. Stopping clears it.
    cameraID_ = on ? getDefaultCameraID() : std::string();
}

std::string KLVideoPreviewWindowController::getDefaultCameraID() const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video)
        return {};
    Rnx::CStringT<char> camera;
    video->GetDefaultCameraId(camera);
    // Copied into the returned string, because the local buffer ends with this method.
    return camera.c_str();
}

void KLVideoPreviewWindowController::onCameraSelectedChanged()
{
    // A change while the window is hidden needs no action, because the next showWindow starts the
    // preview and reads the default camera anew.
    if (!window_ || !window_->isVisible() || !videoPreview_ || !videoPreview_->isPreviewing())
        return;
    auto protect = ns::protect(this);
    const std::string camera = getDefaultCameraID();
    if (camera.empty()) {
        startViewPreview(false);
        return;
    }
    // A notification can arrive although the default camera is the same, for example when another
    // device is plugged in; restarting then would only interrupt the picture.
    if (camera == cameraID_)
        return;
    // Off and then on, so the preview starts afresh and cameraID_ takes the new id.
    startViewPreview(false);
    startViewPreview(true);
}

// --- ns::WindowDelegate ----------------------------------------------------------------------

void KLVideoPreviewWindowController::windowWillClose(ns::Window*)
{
    // Covers a window closed by some other way than close(), so the preview does not go on running
    // behind a closed window.
    if (videoPreview_ && videoPreview_->isPreviewing())
        startViewPreview(false);
}
