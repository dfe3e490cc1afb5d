/*
 * Builds the quick-start panel's view and connects it with the rest of the meeting UI.
 * initWithParentView creates the view hidden, showQuickStart refreshes and places it before
 * revealing it, and hideQuickStart merely hides it again, so one view serves repeated showings.
 * Events are forwarded to the view and do nothing before it exists. The button actions look up the
 * audio, share or toolbar manager at the moment of the call and do nothing when it is missing.
 */
#include "toolbar/KLQuickStartMgr.h"

#include "Audio/KLAudioMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "share/KLShareMgr.h"
#include "toolbar/KLQuickStartView.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"

#include "ns/View.h"

#include <utility>

namespace {

// The identifier a user's tools (and the scenarios) find the panel by.
constexpr const char* kQuickStartViewID = "quickStartView";
constexpr int32_t kQuickStartAudioVoip = 0;
constexpr int32_t kQuickStartAudioTelephone = 1;

ns::Rect quickStartRect(ns::Window* window)
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    return layout ? layout->getQuickStartViewResizingRect(window) : ns::Rect();
}

bool quickStartMyAudioTypeIs(int32_t type)
{
    IRnxUser* me = KLUserHelper::getMySelf();
    // Type 0 is a real value here, so a missing user or audio status has to answer false and must
    // not pass for type 0.
    const RnxUserAudioStatus* audio = me ? me->GetAudioStatus() : nullptr;
    return audio && audio->audioType == type;
}

} // namespace

KLQuickStartMgr::~KLQuickStartMgr() = default;

// --- Lifecycle -----------------------------------------------------------------------------------------

void KLQuickStartMgr::initWithParentView(ns::View* parent)
{
    // An existing view is kept: a second call neither builds another panel nor moves the first to
    // a new parent.
    if (view())
        return;
    // Without a layout manager this frame is empty; relayoutUI() computes it again at each
    // showing.
    auto view = ns::make<KLQuickStartView>(quickStartRect(parent ? parent->window() : nullptr));
    view->setIdentifier(kQuickStartViewID);
    view->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    // Despite its name this call takes the manager, not a frame; the frame was given to the
    // constructor above.
    view->initWithFrame(this);
    setView(view);
    if (parent)
        parent->addSubview(view);
    // The hidden state and the flag have to agree: with the flag left true, showQuickStart() would
    // return early and the panel would stay hidden.
    view->setHidden(true);
    isShowingQuickStart_ = false;
}

void KLQuickStartMgr::cleanUp()
{
    if (auto view = ns::refOf(quickStartView()))
        view->cleanUp();
    isShowingQuickStart_ = false;
    if (auto view = ns::refOf(this->view()))
        view->removeFromSuperview();
    // The base class's cleanUp comes last, because the steps before it still reach the panel
    // through view().
    KXViewController::cleanUp();
}

KLQuickStartView* KLQuickStartMgr::quickStartView() const
{
    // Null both without a view and for a view of another type, so callers need a single test.
    return dynamic_cast<KLQuickStartView*>(view());
}

// --- Showing -----------------------------------------------------------------------------------------------

void KLQuickStartMgr::showQuickStart()
{
    if (isShowingQuickStart_)
        return;
    // Set before the calls below, so a nested showQuickStart() returns at once.
    isShowingQuickStart_ = true;
    auto protect = ns::protect(this);
    // Content and frame are brought up to date while the view is still hidden, so an outdated
    // panel is not revealed.
    updateUI();
    relayoutUI();
    if (ns::View* view = this->view())
        view->setHidden(false);
    // Unpinning, steering a far-end camera and counting who sends no video
    // mean nothing over quick start.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    auto toolbar = ns::protect(main ? main->toolbarController() : nullptr);
    // The panel is already visible at this point; without a toolbar only the hiding of its buttons
    // is skipped.
    if (!toolbar)
        return;
    toolbar->hideUnlockButton();
    if (auto buttons = ns::protect(toolbar->buttonContainer())) {
        buttons->hideCameraButton();
        buttons->hideNoVideoUserCountButton();
    }
}

void KLQuickStartMgr::hideQuickStart()
{
    if (!isShowingQuickStart_)
        return;
    // Only the panel is handled here: the toolbar buttons that showQuickStart() hid are not
    // brought back by this method.
    isShowingQuickStart_ = false;
    if (ns::View* view = this->view())
        view->setHidden(true);
}

// --- Forwarded events ------------------------------------------------------------------------------------

void KLQuickStartMgr::updateUI()
{
    if (auto view = ns::refOf(quickStartView()))
        view->updateUI();
}

void KLQuickStartMgr::relayoutUI()
{
    auto view = ns::refOf(quickStartView());
    if (!view)
        return;
    // Computed from the window that holds the view now, which can differ from the parent's window
    // at setup.
    view->setFrame(quickStartRect(getCurrentWindow()));
    view->relayoutUI();
}

void KLQuickStartMgr::activeSpeakerChanged()
{
    if (auto view = ns::refOf(quickStartView()))
        view->activeSpeakerChanged();
}

void KLQuickStartMgr::switch2ShowCopyURLTip()
{
    if (auto view = ns::refOf(quickStartView()))
        view->switch2ShowCopyURLTip(false);
}

bool KLQuickStartMgr::isCopyURLTipShown() const
{
    KLQuickStartView* view = quickStartView();
    return view && view->isShowCopyURLTip();
}

// --- The buttons' actions --------------------------------------------------------------------------------

void KLQuickStartMgr::onOpenAudioOption()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto audio = ns::protect(registry ? registry->audioMgr() : nullptr))
        audio->showAudioInfoWindow();
}

void KLQuickStartMgr::onScreenShare()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto share = ns::protect(registry ? registry->shareMgr() : nullptr))
        share->showSelectShareWindow();
}

void KLQuickStartMgr::onInvite()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->onShowInvite();
}

// --- Queries ----------------------------------------------------------------------------------------------

bool KLQuickStartMgr::isVoipConnected() const
{
    return quickStartMyAudioTypeIs(kQuickStartAudioVoip);
}

bool KLQuickStartMgr::isTeleConnected() const
{
    return quickStartMyAudioTypeIs(kQuickStartAudioTelephone);
}

IRnxConfMgrAPI* KLQuickStartMgr::getConfApi()
{
    return KLConfHelper::getConfApi();
}

IRnxAudioAPI* KLQuickStartMgr::getAudioApi()
{
    return getConfApi() ? KLConfHelper::getAudioApi() : nullptr;
}

ns::Window* KLQuickStartMgr::getCurrentWindow() const
{
    ns::View* view = this->view();
    // Null while there is no view or the view sits in no window; relayoutUI() hands that null on
    // to the layout manager.
    return view ? view->window() : nullptr;
}
