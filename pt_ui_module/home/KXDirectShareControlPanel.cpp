/*
 * Lays out and drives a floating status bar whose parts hide while the mouse rests elsewhere. init
 * builds the views and claims the shared option menu's two delegate roles; updateUIWithAutoCenter
 * later refits them to the current room name and sound state, and does nothing before init.
 * Visibility runs on a self-renewing delayed call: scheduleSample queues timerDetectMouseMovement,
 * which compares the mouse with a module-wide last position, counts unchanged samples and queues
 * its successor while the window is visible. Showing the bar, hover entry and menu close cancel
 * pending calls first, so that a restart leaves no older one behind.
 */
#include "home/KXDirectShareControlPanel.h"

#include "home/KLDirectShareBgView.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/ImageView.h"
#include "ns/MutableString.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kSamplePerform[] = "timerDetectMouseMovement";
constexpr char kSharingText[] = "You are sharing your screen...";
constexpr char kSharingToRoomFormat[] = "Sharing screen to \"%@\"";
constexpr int kBridgeTypeMeetingControls = 5;
constexpr int kBridgeAskControlsNeverHide = 9;
// Right edge of the sound icon, whose frame starts at 8 and is 20 wide. The text field begins here
// when the icon is shown.
constexpr double kIconRightEdge = 28;
constexpr double kInfoLeftOffset = 8.0;
constexpr double kDropDownWidth = 20;
constexpr double kStopShareWidth = 135;
constexpr uint64_t kTexturedBackgroundMask = 256;
constexpr uint64_t kCanJoinAllSpaces = 1;

// The last mouse position seen by any bar of the module; it starts on no
// screen, so the first sample always counts as a movement.
constexpr ns::Point kNoMousePosition{-123456, -654321};
ns::Point g_directShareLastMouse = kNoMousePosition;

ns::Rect directShareScreenFrame(const ns::Window& window)
{
    // A window without a screen of its own is laid out on the main one; the fixed size keeps the
    // arithmetic meaningful when there is no screen at all.
    ns::Ref<ns::Screen> screen = window.screen();
    if (!screen)
        screen = ns::Screen::mainScreen();
    return screen ? screen->frame() : ns::Rect(0, 0, 1440, 900);
}

// The meeting module forbids hiding controls ("YES").
bool directShareControlsMustStay()
{
    KLUIInterfaceBridge* bridge = KLUIInterfaceBridge::sharedBridge();
    auto meeting = bridge ? bridge->klpMTData() : nullptr;
    if (!meeting)
        return false;
    auto answer = ns::make<ns::MutableString>();
    meeting->eventChangedWithType(kBridgeTypeMeetingControls, kBridgeAskControlsNeverHide, ns::Value(answer));
    // The reply is judged by its length: "YES" has three characters and counts, while "NO" with
    // two, or a string left empty, does not.
    return answer->string().size() >= 3;
}

} // namespace

// The size here, 345 by 28, is provisional; init measures the views and sets the real width.
KXDirectShareControlPanel::KXDirectShareControlPanel()
    : ns::Window(ns::Rect(0, 0, 210 + kStopShareWidth, kHeight), kTexturedBackgroundMask)
{
    setClassName("KXDirectShareControlPanel");
}

KXDirectShareControlPanel::~KXDirectShareControlPanel()
{
    ns::cancelPerforms(this);
    releaseMenuRoles();
    if (trackView_)
        trackView_->setHoverHandler(nullptr);
    if (audioSettingButton_)
        audioSettingButton_->setActionHandler(nullptr);
    if (stopButton_)
        stopButton_->setActionHandler(nullptr);
}

// Holds a reference to itself to the end, since closing the window may drop the last one held
// elsewhere.
void KXDirectShareControlPanel::cleanUp()
{
    auto protect = ns::protect(this);
    ns::cancelPerforms(this);
    releaseMenuRoles();
    if (trackView_)
        trackView_->setHoverHandler(nullptr);
    orderOut();
    close();
}

// Clears each role only while this panel still holds it, so that a newer holder of the shared menu
// keeps its own.
void KXDirectShareControlPanel::releaseMenuRoles()
{
    KLShareScreenPreferenceMenu* menu = KLShareScreenPreferenceMenu::existingMenu();
    if (!menu)
        return;
    if (menu->shareScreendelegate() == this)
        menu->setShareScreendelegate(nullptr);
    if (menu->delegate() == this)
        menu->setDelegate(nullptr);
    // Tracking ends after the roles are cleared; the other way round, the close event could reach
    // menuDidClose and queue a new sample on a panel that is going away.
    menu->cancelTracking();
}

// Kept apart from the constructor because weak_from_this has an owner to refer to only once a
// shared pointer manages the object.
void KXDirectShareControlPanel::init()
{
    ns::Weak<ns::Object> weak = weak_from_this();
    // The panel owns the buttons and the buttons own their handlers, so a strong capture would
    // form a cycle that keeps the panel alive.
    auto self = [weak] { return std::static_pointer_cast<KXDirectShareControlPanel>(weak.lock()); };

    backView_ = ns::make<KLDirectShareBgView>(ns::Rect(0, 0, 210, kHeight));
    backView_->setBackgroundColor(ns::Color::deviceRGB(0.30, 0.79, 0.00, 1.0));
    backView_->setBorderColor(ns::Color::deviceRGB(0.28, 0.73, 0.00, 1.0));
    backView_->setCornerType(4);
    backView_->setIdentifier("backView");

    audioStatusImageView_ = ns::make<ns::ImageView>(ns::Rect(8, 4, 20, 20));
    audioStatusImageView_->setImage(KXBundleHelper::getImageByName("fit_status_audio"));
    audioStatusImageView_->setIdentifier("audioStatusImageView");
    backView_->addSubview(audioStatusImageView_);
    double x = kIconRightEdge;

    infoView_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kSharingText));
    infoView_->setFrame(ns::Rect(x, 0, 210, kHeight));
    infoView_->setTextColor(ns::Color::black());
    infoView_->setFont(ns::Font::systemFont(12));
    infoView_->setIdentifier("infoView");
    // Fitting measures the text; the full height and a little room are then put back. A fitted
    // width of 170 gives a field of 178 starting at 28, so the drop-down begins at 206 and the
    // background ends at 226.
    infoView_->sizeToFit();
    infoView_->setFrame(ns::Rect(x, 0, infoView_->frame().size.width + kInfoLeftOffset, kHeight));
    backView_->addSubview(infoView_);
    x += infoView_->frame().size.width;

    audioSettingButton_ = ns::make<KLButton>(ns::Rect(x, 2, kDropDownWidth, 24));
    audioSettingButton_->setHoverBackgroundColor(ns::Color::white(0.0, 0.1));
    audioSettingButton_->setBordered(true);
    audioSettingButton_->setCornerRadius(6);
    audioSettingButton_->setImage(KXBundleHelper::getImageByName("NewUI_Drop_Down_Screen_Share"));
    audioSettingButton_->setIdentifier("audioSettingButton");
    audioSettingButton_->setAccessibilityLabel(KXBundleHelper::localizedString("Share Screen Options"));
    audioSettingButton_->setActionHandler([self](ns::Object* sender) {
        if (auto panel = self())
            panel->onAudioSetting(sender);
    });
    backView_->addSubview(audioSettingButton_);
    x += kDropDownWidth;
    backView_->setFrame(ns::Rect(0, 0, x, kHeight));

    stopButton_ = ns::make<KLButton>(ns::Rect(x, 0, kStopShareWidth, kHeight));
    stopButton_->setFont(ns::Font::systemFont(12));
    stopButton_->setTitle(KXBundleHelper::localizedString("Stop Share"));
    stopButton_->setTitleColor(ns::Color::white());
    stopButton_->setNormalBackgroundColor(ns::Color::deviceRGB(0.98, 0.24, 0.24, 1.0));
    stopButton_->setPressBackgoundColor(ns::Color::deviceRGB(0.85, 0.20, 0.20, 1.0));
    stopButton_->setBorder(ns::Color::deviceRGB(0.93, 0.18, 0.20, 1.0), 1);
    stopButton_->setCornerRadius(3);
    stopButton_->setIdentifier("stopButton");
    stopButton_->sizeToFit();
    // Takes the fitted width, at least 1, but restores the bar's full height and the position next
    // to the background.
    stopButton_->setFrame(ns::Rect(x, 0, std::max(stopButton_->frame().size.width, 1.0), kHeight));
    stopButton_->setActionHandler([self](ns::Object*) {
        if (auto panel = self())
            panel->onStopButtonClicked();
    });

    const double width = x + stopButton_->frame().size.width;
    setFrame(ns::Rect(0, 0, width, kHeight), false);
    setOpaque(false);
    setAlphaValue(0.99);
    setBackgroundColor(ns::Color::clear());
    setLevel(kWindowLevel);
    // Closing does not free the window; its lifetime is left to the reference counts.
    setReleasedWhenClosed(false);
    setCollectionBehavior(kCanJoinAllSpaces);
    // Another application is normally active while the screen is shared, and the bar has to stay
    // up then.
    setHidesOnDeactivate(false);

    trackView_ = ns::make<KLTrackingBaseView>(ns::Rect(0, 0, width, kHeight));
    // Follows the window's width by itself, so updateUIWithAutoCenter need not resize it.
    trackView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    trackView_->setIdentifier("trackView");
    trackView_->setHoverHandler([self](bool hovered) {
        if (auto panel = self()) {
            if (hovered)
                panel->mouseEnteredView();
            else
                panel->mouseExitedView();
        }
    });
    // Added first, so it lies beneath the visible views and spans both of them.
    contentView()->addSubview(trackView_);
    contentView()->addSubview(backView_);
    contentView()->addSubview(stopButton_);

    KLShareScreenPreferenceMenu* menu = KLShareScreenPreferenceMenu::sharedMenu();
    // Each role is a single slot on the shared menu: the panel initialised last receives the
    // sound-change and menu-close calls.
    menu->setShareScreendelegate(this);
    menu->setDelegate(this);
    orderOut();
}

// --- Showing -----------------------------------------------------------------------------------

bool KXDirectShareControlPanel::viewsShown() const
{
    return backView_ && stopButton_ && !backView_->isHidden() && !stopButton_->isHidden();
}

// Text, icon and drop-down need no handling of their own, being children of the background. The
// tracking view is left alone so that hover can bring the bar back.
void KXDirectShareControlPanel::setViewsShown(bool shown)
{
    if (backView_)
        backView_->setHidden(!shown);
    if (stopButton_)
        stopButton_->setHidden(!shown);
    setHasShadow(shown);
}

void KXDirectShareControlPanel::showWindow(bool show)
{
    auto protect = ns::protect(this);
    if (!show) {
        // Closing the menu can call menuDidClose, which queues a sample, so the delayed calls are
        // cancelled after it.
        KLShareScreenPreferenceMenu::sharedMenu()->cancelTracking();
        ns::cancelPerforms(this);
        orderOut();
        return;
    }
    // Laid out before it is ordered front, so the bar appears already in its place.
    updateUIWithAutoCenter(true);
    makeKeyAndOrderFront();
    setViewsShown(true);
    // A sample may be pending from an earlier showing or from a hover event; it is dropped before
    // the new chain starts.
    ns::cancelPerforms(this);
    scheduleSample();
}

// Queues a single sample; the repetition comes from timerDetectMouseMovement calling back here.
// The weak pointer lets the call pass over a bar destroyed in the meantime.
void KXDirectShareControlPanel::scheduleSample()
{
    ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kSamplePerform, kSampleInterval, [weak] {
        if (auto panel = std::static_pointer_cast<KXDirectShareControlPanel>(weak.lock()))
            panel->timerDetectMouseMovement();
    });
}

void KXDirectShareControlPanel::updateControlPanelStatus()
{
    // An ordered-out bar needs no sampling; showWindow starts it again.
    if (!isVisible())
        return;
    ns::cancelPerforms(this);
    if (directShareControlsMustStay())
        mouseEnteredView();
    scheduleSample();
}

// Serves hover events, the sampler on movement and updateControlPanelStatus. After a hover event
// sampling stays stopped, and mouseExitedView resumes it.
void KXDirectShareControlPanel::mouseEnteredView()
{
    requestShowViews();
}

void KXDirectShareControlPanel::mouseExitedView()
{
    scheduleSample();
}

// Leaves no sample pending, so a caller that wants the bar to hide again later must schedule one
// afterwards.
void KXDirectShareControlPanel::requestShowViews()
{
    ns::cancelPerforms(this);
    staySameLocationCount_ = 0;
    setViewsShown(true);
}

// Hides nothing at once: it restarts the wait for the next sample and keeps the count reached so
// far.
void KXDirectShareControlPanel::requestAutoHideViews()
{
    ns::cancelPerforms(this);
    scheduleSample();
}

void KXDirectShareControlPanel::timerDetectMouseMovement()
{
    auto protect = ns::protect(this);
    const ns::Point mouse = ns::Event::mouseLocation();
    if (mouse.x == g_directShareLastMouse.x && mouse.y == g_directShareLastMouse.y) {
        ++staySameLocationCount_;
        // With one sample a second, a mouse last seen moving at sample 0 reaches a count of 5 at
        // sample 5, and hiding is tried then. The equality makes that one attempt per count.
        if (staySameLocationCount_ == kStillSamplesBeforeHiding)
            autoHideViews();
    } else {
        mouseEnteredView();
    }
    // Must follow mouseEnteredView, which cancels pending calls and would drop the new sample. For
    // a bar no longer visible the chain ends here.
    if (isVisible())
        scheduleSample();
    g_directShareLastMouse = mouse;
}

bool KXDirectShareControlPanel::shouldAutoHideViews()
{
    const ns::Point mouse = ns::Event::mouseLocation();
    const ns::Rect box = frame();
    // The left and bottom edges count as inside, the right and top ones do not: a bar at x 500
    // with width 400 contains 500 but not 900.
    const bool inside = mouse.x >= box.origin.x && mouse.x < box.origin.x + box.size.width &&
                        mouse.y >= box.origin.y && mouse.y < box.origin.y + box.size.height;
    if (inside)
        return false;
    // The option menu pops up from the bar's drop-down button, so the bar stays while it is open.
    return !KLShareScreenPreferenceMenu::sharedMenu()->isOpen();
}

void KXDirectShareControlPanel::autoHideViews()
{
    // The local tests come first, so the meeting module is asked only when pointer and menu
    // already allow hiding.
    if (!shouldAutoHideViews() || directShareControlsMustStay())
        return;
    setViewsShown(false);
}

void KXDirectShareControlPanel::resetMouseSamplingForTesting()
{
    g_directShareLastMouse = kNoMousePosition;
}

// --- Layout ------------------------------------------------------------------------------------

void KXDirectShareControlPanel::updateUIWithAutoCenter(bool autoCenter)
{
    if (!backView_)
        return;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    const std::string room = util ? util->getDirectSharingRoomName().value_or("") : std::string();
    const std::string title = room.empty()
                                  ? KXBundleHelper::localizedString(kSharingText)
                                  : ns::str::formatv(KXBundleHelper::localizedString(kSharingToRoomFormat), room);
    infoView_->setStringValue(title);
    setTitle(title);

    bool soundOn = false;
    // Sound counts as on only when the call returns true and has also set soundOn.
    const bool soundToRoom = util && util->isPresentToRoomAudioOn(soundOn) && soundOn;
    // With sound the icon takes the space up to 28 and the text is inset by 8 in a field starting
    // there. Without it the field starts at 0 and the inset is 28 / 2 + 8 = 22.
    double x = 0;
    audioStatusImageView_->setHidden(!soundToRoom);
    if (soundToRoom)
        x = kIconRightEdge;
    // The title is drawn this far into its field.
    infoLeftOffset_ = soundToRoom ? kInfoLeftOffset : kIconRightEdge / 2 + kInfoLeftOffset;
    infoView_->sizeToFit();
    // The cap covers text and inset together: a fitted width of 590 with an inset of 22 makes 612
    // and is cut to 600.
    const double width = std::min(infoView_->frame().size.width + infoLeftOffset_, kMaxInfoWidth);
    infoView_->setFrame(ns::Rect(x, 0, width, kHeight));
    x += width;
    audioSettingButton_->setFrameOrigin(ns::Point(x, audioSettingButton_->frame().origin.y));
    x += audioSettingButton_->frame().size.width;
    backView_->setFrame(ns::Rect(0, 0, x, kHeight));
    stopButton_->setFrameOrigin(ns::Point(x, 0));

    const double panelWidth = std::ceil(x + stopButton_->frame().size.width + kRightMargin);
    const ns::Rect area = directShareScreenFrame(*this);
    const ns::Rect current = frame();
    // Centring adds the screen's origin because a second screen need not start at 0: a panel of
    // 320 on a 1440 screen at 0 lands at 560. Otherwise the right edge stays put: from 560 with
    // width 320, a new width of 300 moves the left edge to 580.
    double panelX = autoCenter ? (area.size.width - panelWidth) / 2 + area.origin.x
                               : current.origin.x + current.size.width - panelWidth;
    panelX = std::ceil(panelX);
    setFrame(ns::Rect(panelX, KLDirectShareBgView::barOriginY(area, kHeight), panelWidth, kHeight), true);
}

// --- Actions -----------------------------------------------------------------------------------

void KXDirectShareControlPanel::onStopButtonClicked()
{
    // Cancelling the share may lead the manager to let go of this bar before the call returns; the
    // reference keeps the following lines valid.
    auto protect = ns::protect(this);
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        util->cancelDirectShare();
    ns::cancelPerforms(this);
    orderOut();
}

void KXDirectShareControlPanel::onAudioSetting(ns::Object* sender)
{
    auto protect = ns::protect(this);
    auto* view = dynamic_cast<ns::View*>(sender);
    if (!view)
        return;
    const ns::Rect bounds = view->bounds();
    // The point is in the button's own coordinates, 2 beyond its far edge: a height of 24 gives y
    // = 26.
    KLShareScreenPreferenceMenu::sharedMenu()->popupAtPosition(
        ns::Point(0, bounds.origin.y + bounds.size.height + 2), view, 1);
}

void KXDirectShareControlPanel::shareComputerSoundDidChanged()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (!util || !util->isInPresentSharing())
        return;
    // Keeps the right edge in place, so Stop Share does not shift as the sound icon comes or goes.
    // The two requests then run in this order because the first cancels sampling and the second
    // restarts it.
    updateUIWithAutoCenter(false);
    requestShowViews();
    requestAutoHideViews();
}

// Hover entry may have stopped the sampling before the menu opened, so closing the menu starts it
// again.
void KXDirectShareControlPanel::menuDidClose(ns::Menu*)
{
    requestAutoHideViews();
}
