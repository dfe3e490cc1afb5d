/*
 * Creates the root view of the second window and manages two buttons on its left side: one that
 * unpins the user chosen for this screen and one that opens the keypad for an H.323 room system.
 * Both are made on first need, found again by tag and afterwards only hidden or shown. Their
 * places depend on each other and on the thumbnail strip: both sit below the strip when it is
 * embedded here, and the keypad button stands to the right of a visible unpin button. The unpin
 * button must therefore be placed before the keypad button's frame is updated. Work on users and
 * the keypad window is handed to the shared managers.
 */
#include "frame/second_window/KLAuxWindowMainViewController.h"

#include "Audio/KLDialInPadMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLAuxWindowMainView.h"
#include "participants/KLUserHelper.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxUser.h"
#include "ns/Cell.h"
#include "ns/Color.h"

#include <cstdlib>
#include <string>

namespace {

// The base content size of the second window.
constexpr double kAuxMainControllerViewWidth = 880;
constexpr double kAuxMainControllerViewHeight = 495;

constexpr double kAuxMainControllerMargin = 10;
constexpr double kAuxMainControllerButtonHeight = 27;
constexpr double kAuxMainControllerUnlockWidth = 170;
constexpr double kAuxMainControllerKeypadWidth = 150;
constexpr double kAuxMainControllerKeypadMinWidth = 30;
constexpr double kAuxMainControllerKeypadTitleMargin = 5;
// Flexible right and bottom margins; flexible right margin.
constexpr unsigned kAuxMainControllerUnlockMask = 36;
constexpr unsigned kAuxMainControllerKeypadMask = 4;

constexpr const char* kAuxMainControllerUnpinTitle = "LN_Unpin_Video_30742";
constexpr const char* kAuxMainControllerShowKeypadTitle = "LN_H323_Show_Keypad_57206";
constexpr const char* kAuxMainControllerHideKeypadTitle = "LN_H323_Hide_Keypad_57206";
// The keypad button's pressed background, as red, green, blue and alpha.
constexpr const char* kAuxMainControllerKeypadPressedColor = "39394DE5";

// A colour from eight hex digits RRGGBBAA; null when the text is not that.
ns::Ref<ns::Color> kAuxMainControllerColorWithRGBString(const std::string& text)
{
    // Checking length and digits first means strtoul cannot fail or overflow, as eight hex digits
    // fit in 32 bits.
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return nullptr;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 16);
    // Takes one byte and scales it to 0 to 1. "39394DE5" gives red and green 57/255, about 0.22,
    // blue 77/255, about 0.30, and alpha 229/255, about 0.90.
    auto part = [&](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; };
    return ns::Color::rgb(part(24), part(16), part(8), part(0));
}

KLDialInPadMgr* kAuxMainControllerDialPad()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->dialInPadMgr() : nullptr;
}

bool kAuxMainControllerKeypadShowing()
{
    KLDialInPadMgr* pad = kAuxMainControllerDialPad();
    return pad && pad->isVisible();
}

bool kAuxMainControllerVisible(const ns::View* view)
{
    // A button not yet made counts as not visible, so callers can pass a lookup result without
    // testing it.
    return view && !view->isHidden();
}

} // namespace

// --- Lifecycle -----------------------------------------------------------------------------------

void KLAuxWindowMainViewController::initUI()
{
    createView();
}

void KLAuxWindowMainViewController::createView()
{
    // A later call keeps the existing root view along with everything already put into it.
    if (view())
        return;
    auto root = ns::make<KLAuxWindowMainView>(
        ns::Rect(0, 0, kAuxMainControllerViewWidth, kAuxMainControllerViewHeight));
    root->initWithController(this);
    setView(root);
}

KLAuxWindowMainView* KLAuxWindowMainViewController::mainView() const
{
    // Null until createView has run; the methods that forward to the root view then do nothing.
    return dynamic_cast<KLAuxWindowMainView*>(view());
}

void KLAuxWindowMainViewController::relayoutUI()
{
    if (KLAuxWindowMainView* root = mainView())
        root->relayoutUI();
}

void KLAuxWindowMainViewController::onConfReady()
{
    if (KLAuxWindowMainView* root = mainView())
        root->onConfReady();
}

void KLAuxWindowMainViewController::cleanUp()
{
    // The root view is reached through view(), so it is cleaned up before the base class cleans up
    // the controller.
    if (KLAuxWindowMainView* root = mainView())
        root->cleanUp();
    KXViewController::cleanUp();
}

void KLAuxWindowMainViewController::windowDidResize(ns::Size)
{
    // The size is not needed, since the root view places its buttons from its own bounds.
    relayoutUI();
}

KLButton* KLAuxWindowMainViewController::buttonWithTag(int64_t tag) const
{
    ns::View* root = view();
    return root ? dynamic_cast<KLButton*>(root->viewWithTag(tag)) : nullptr;
}

double KLAuxWindowMainViewController::embeddedStripHeight() const
{
    KXConfVideoThumbnailViewBarController* strip = KXConfUIMgr::sharedThumbnailController();
    // A strip that is absent or shown elsewhere takes no room here, so the buttons keep their
    // plain top margin.
    if (!strip || !strip->isEmbed2AuxWnd())
        return 0;
    ns::View* list = strip->getUserListView();
    return list ? list->frame().size.height : 0;
}

// --- Unpin button -----------------------------------------------------------------------------------

void KLAuxWindowMainViewController::showUnlockButton()
{
    ns::View* root = view();
    if (!root)
        return;
    if (KLButton* existing = buttonWithTag(kUnlockButtonTag)) {
        existing->setHidden(false);
    } else {
        // This frame is provisional; try2UpdateUnlockButton below sets the real width and moves
        // the button below the strip.
        auto button = ns::make<KLButton>(ns::Rect(kAuxMainControllerMargin, kAuxMainControllerMargin,
                                                  kAuxMainControllerUnlockWidth, kAuxMainControllerButtonHeight));
        KLAuxWindowMainView::applyButtonStyle(*button);
        button->setTitle(KXBundleHelper::localizedString(kAuxMainControllerUnpinTitle));
        button->setTitleColor(ns::Color::white(1));
        button->setImagePosition(ns::CellImagePosition::NoImage);
        button->setButtonType(ns::ButtonType::MomentaryLight);
        button->setBezelStyle(ns::BezelStyle::TexturedRounded);
        button->setFocusRingType(ns::FocusRingType::None);
        button->setTag(kUnlockButtonTag);
        button->setAutoresizingMask(kAuxMainControllerUnlockMask);
        button->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onUnlock(sender);
        });
        root->addSubview(button);
    }
    // Must come after the button is unhidden or added, because the update skips a hidden button.
    try2UpdateUnlockButton();
}

void KLAuxWindowMainViewController::hideUnlockButton()
{
    if (KLButton* button = buttonWithTag(kUnlockButtonTag))
        button->setHidden(true);
}

void KLAuxWindowMainViewController::try2UpdateUnlockButton()
{
    KLButton* button = buttonWithTag(kUnlockButtonTag);
    if (!kAuxMainControllerVisible(button))
        return;
    // Fits the width to the title as its cell measures it; 170 is used only if the button has no
    // cell.
    const double width = button->cell() ? button->cell()->cellSize().width : kAuxMainControllerUnlockWidth;
    // The view is flipped, so adding the strip's height moves the button down: a strip 90 high
    // puts it at y = 10 + 90 = 100.
    button->setFrame(ns::Rect(kAuxMainControllerMargin, kAuxMainControllerMargin + embeddedStripHeight(), width,
                              kAuxMainControllerButtonHeight));
}

void KLAuxWindowMainViewController::onUnlock(ns::Object*)
{
    unLockUser();
}

void KLAuxWindowMainViewController::unLockUser()
{
    const uint32_t userId = KXConfHelper::sharedConfHelper()->getSelectedUserFor2ndScreen();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The main window's active video controller carries out the unpinning, even though the button
    // is in the second window; without that controller the click has no effect.
    if (auto active = ns::protect(main ? main->activeVideoController() : nullptr))
        active->onUnlockVideoFor2ndScreenByUserId(userId);
}

// --- Keypad button -------------------------------------------------------------------------------------

IRnxUser* KLAuxWindowMainViewController::displayedRoomSystem() const
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    KXConfVideoActiveFrameViewController* active = aux ? aux->activeVideoController() : nullptr;
    if (!active)
        return nullptr;
    // The result is null unless the displayed user is known, is an H.323 user and is not in silent
    // mode. It is looked up anew each time, so callers need not keep the pointer.
    IRnxUser* user = KLUserHelper::getRnxUserById(static_cast<int>(active->getDisplayingUserID()));
    if (!user || user->IsH323User() == 0 || user->GetSilentModeState() != 0)
        return nullptr;
    return user;
}

void KLAuxWindowMainViewController::updateH323Keypad()
{
    // Returns before either branch, so in a webinar the keypad button is neither shown nor hidden
    // from here.
    if (KXConfHelper::sharedConfHelper()->isWebinar())
        return;
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    const bool galleryWhileSending = aux && aux->isInWallVideo4SendingSharing();
    // The gallery shown while sending a share rules the button out, even if the active video
    // controller still reports a room system.
    if (!galleryWhileSending && displayedRoomSystem()) {
        showKeypadButton();
        return;
    }
    hideKeypadButton();
}

void KLAuxWindowMainViewController::showKeypadButton()
{
    ns::View* root = view();
    if (!root)
        return;
    KLButton* button = buttonWithTag(kKeypadButtonTag);
    if (!button) {
        auto made = ns::make<KLButton>(
            ns::Rect(0, 0, kAuxMainControllerKeypadWidth, kAuxMainControllerButtonHeight));
        KLAuxWindowMainView::applyButtonStyle(*made);
        // Has to follow applyButtonStyle, which sets a pressed colour of its own.
        made->setPressBackgoundColor(kAuxMainControllerColorWithRGBString(kAuxMainControllerKeypadPressedColor));
        made->setTitleColor(ns::Color::white(1));
        made->setImagePosition(ns::CellImagePosition::NoImage);
        made->setAutoresizingMask(kAuxMainControllerKeypadMask);
        made->setHidden(true);
        made->setTag(kKeypadButtonTag);
        made->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onKeypadButtonClicked(sender);
        });
        made->setTitleMargins(kAuxMainControllerKeypadTitleMargin, kAuxMainControllerKeypadTitleMargin);
        root->addSubview(made);
        button = made.get();
        // Comes after addSubview because resetKeypadTitle finds the button by its tag in the view.
        // The title then matches the keypad window's state at this moment.
        resetKeypadTitle(kAuxMainControllerKeypadShowing());
    }
    // Unhidden first, since updateKeypadButtonFrame leaves a hidden button where it is.
    button->setHidden(false);
    updateKeypadButtonFrame();
}

void KLAuxWindowMainViewController::hideKeypadButton()
{
    KLButton* button = buttonWithTag(kKeypadButtonTag);
    if (kAuxMainControllerVisible(button))
        button->setHidden(true);
}

void KLAuxWindowMainViewController::updateKeypadButtonFrame()
{
    KLButton* button = buttonWithTag(kKeypadButtonTag);
    if (!kAuxMainControllerVisible(button))
        return;
    KLButton* unlock = buttonWithTag(kUnlockButtonTag);
    // With the unpin button visible at x = 10 and 170 wide, the keypad button starts at 10 + 170 +
    // 10 = 190; without it, at the margin of 10.
    const double x = kAuxMainControllerVisible(unlock) ? unlock->frame().origin.x + unlock->frame().size.width +
                                                              kAuxMainControllerMargin
                                                        : kAuxMainControllerMargin;
    // Only the origin moves; the width is the one resetKeypadTitle fitted to the title.
    button->setFrameOrigin(ns::Point(x, kAuxMainControllerMargin + embeddedStripHeight()));
}

void KLAuxWindowMainViewController::resetKeypadTitle(bool shown)
{
    KLButton* button = buttonWithTag(kKeypadButtonTag);
    if (!button)
        return;
    button->setTitle(
        KXBundleHelper::localizedString(shown ? kAuxMainControllerHideKeypadTitle : kAuxMainControllerShowKeypadTitle));
    // The two titles differ in length, so the width is fitted again at each change, with 30 as the
    // minimum.
    button->widthToFitWithMinWidth(kAuxMainControllerKeypadMinWidth, 0);
}

void KLAuxWindowMainViewController::onKeypadButtonClicked(ns::Object*)
{
    // The reference keeps the keypad manager alive while its window is closed or opened.
    auto pad = ns::protect(kAuxMainControllerDialPad());
    if (!pad)
        return;
    if (pad->isVisible()) {
        pad->closeDialInPadWindow();
        return;
    }
    // The name is set before the window opens. If no room system is displayed any more, the keypad
    // still opens and its name is not reset.
    if (IRnxUser* user = displayedRoomSystem())
        pad->resetDialNameWithId(user->GetUserID());
    pad->showDialInPadWindow();
}
