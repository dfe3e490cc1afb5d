/*
 * Hosts the wizard view in a floating window and runs its life from start to clean-up. The window
 * is made once and reused, while each start drops the old view and makes a new one. Closing a
 * visible window leads to windowWillClose, which stops the view's tests, whereas cleanUp also
 * removes the view. The toolbar's original-sound button is refreshed around these steps, because a
 * running wizard takes that switch away.
 */
#include "Audio/KLAudioWizardWindowController.h"

#include "Audio/KLAudioWizardView.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Color.h"

namespace {

constexpr double kWizardWidgetsInset = 10;
// Moves to the active space and stays beside full-screen windows.
constexpr uint64_t kWizardCollectionBehavior = 258;

} // namespace

// --- The window ---------------------------------------------------------------------------------------

KLAudioWizardWindow::KLAudioWizardWindow(ns::Rect contentRect)
    : KLWidgetsWindow(contentRect, ns::WindowStyleMask::Closable, kWizardWidgetsInset)
{
    widges()->miniaturizeButton()->setHidden(true);
    widges()->maximizeButton()->setHidden(true);
    ns::Button* close = widges()->closeButton();
    close->setToolTip(KXBundleHelper::localizedString("Close"));
    // The button's window rather than this one: no reference to the window exists while it is made.
    close->setActionHandler([close](ns::Object*) {
        if (auto* panel = dynamic_cast<KLAudioWizardWindow*>(close->window()))
            panel->closeByWidget();
    });
}

void KLAudioWizardWindow::closeByWidget()
{
    // The qualified call runs the base window's version directly and bypasses any override in
    // KLWidgetsWindow.
    KLWidgetsWindow::KLInvisibleWindow::performClose();
}

// --- The controller ------------------------------------------------------------------------------------

KLAudioWizardWindowController::~KLAudioWizardWindowController()
{
    // Something else may still hold the window, which must not call back into a destroyed
    // delegate.
    if (window_)
        window_->setDelegate(nullptr);
}

void KLAudioWizardWindowController::init()
{
    if (window_)
        return;
    window_ = ns::make<KLAudioWizardWindow>(ns::Rect(0, 0, kWindowWidth, kWindowHeight));
    window_->setDelegate(this);
    windowDidLoad();
}

void KLAudioWizardWindowController::windowDidLoad()
{
    window_->setLevel(KLUtil::getFloatingWindowLevel());
    window_->setBackgroundColor(ns::Color::clear());
    window_->setOpaque(false);
    window_->setMovableByWindowBackground(true);
    window_->setDisplaysWhenScreenProfileChanges(true);
    window_->setHidesOnDeactivate(false);
    window_->setHasShadow(true);
    // window_ has to stay usable after a close, because init returns early on the next start and
    // reuses it.
    window_->setReleasedWhenClosed(false);
    window_->setAutorecalculatesKeyViewLoop(true);
    window_->setCollectionBehavior(kWizardCollectionBehavior);
}

// The order matters: the window must exist before it is placed, and the old view must be gone
// before a new one is made. The view starts before the button refresh, so that the button shows
// the switch as taken away.
void KLAudioWizardWindowController::startAudioWizard()
{
    auto protect = ns::protect(this);
    init();
    if (audioWizardView_)
        cleanUp();
    relayoutUI();
    createView();
    audioWizardView_->startAudioWizard();
    updateOriginalButton();
    window_->makeKeyAndOrderFront();
    // The view is tested again in case one of the calls above led to cleanUp.
    if (audioWizardView_ && audioWizardView_->acceptsFirstResponder())
        window_->makeFirstResponder(audioWizardView_.get());
}

void KLAudioWizardWindowController::relayoutUI()
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (!layout)
        return;
    // Without a layout manager the window keeps its last position.
    window_->setFrameOrigin(layout->calcAudioWizardWindowPoint(window_.get(), KXConfUIMgr::sharedMainWindow(), nullptr));
}

void KLAudioWizardWindowController::createView()
{
    const ns::Size size = window_->frame().size;
    audioWizardView_ = ns::make<KLAudioWizardView>(ns::Rect(0, 0, size.width, size.height));
    // Makes the controls, without which the page methods return early, so it must come before the
    // view's startAudioWizard.
    audioWizardView_->initWithFrame();
    // Behind the drawn close button.
    window_->contentView()->addSubview(audioWizardView_, ns::WindowOrderingMode::Below, nullptr);
}

// Stops the tests only by way of windowWillClose, so with the window not visible just the button
// is refreshed.
void KLAudioWizardWindowController::closeAudioWizard()
{
    auto protect = ns::protect(this);
    updateOriginalButton();
    if (isWindowVisible())
        window_->close();
}

void KLAudioWizardWindowController::windowWillClose(ns::Window*)
{
    auto protect = ns::protect(this);
    // The local reference holds the view during the call. The member keeps it after the close,
    // until the next start or cleanUp removes it.
    if (auto view = audioWizardView_)
        view->closeAudioWizard();
    updateOriginalButton();
}

void KLAudioWizardWindowController::cleanUp()
{
    auto protect = ns::protect(this);
    // Moving the view out empties the member first, so the close below, which runs
    // windowWillClose, finds no view and does not stop it a second time.
    if (auto view = std::move(audioWizardView_)) {
        // A wizard still open gives the original-sound switch back first:
        // the next start would otherwise read it as not changeable.
        if (isWindowVisible())
            view->closeAudioWizard();
        view->cleanUp();
        view->removeFromSuperview();
    }
    if (isWindowVisible())
        window_->close();
}

void KLAudioWizardWindowController::updateOriginalButton()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    // Holds the container during the update. If any link of the chain is missing, nothing happens.
    if (auto buttons = ns::protect(toolbar ? toolbar->buttonContainer() : nullptr))
        buttons->updateOriginalSoundButton(true);
}
