/*
 * Paints the second window's dark background and runs the two buttons floating at its top right.
 * onConfReady makes the buttons once; after that relayoutUI brings image, tip, visibility and
 * frame in line with the state held by the shared KLAuxUIMgr, the host window and KXConfHelper.
 * Clicks go the other way: a button's handler calls the view, which asks KLAuxUIMgr to switch.
 * Since the buttons are looked up by tag, an update before onConfReady finds none and does
 * nothing.
 */
#include "frame/second_window/KLAuxWindowMainView.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/Window.h"

#include <cmath>
#include <string>

namespace {

constexpr double kAuxMainViewButtonWidth = 30;
constexpr double kAuxMainViewButtonHeight = 27;
constexpr double kAuxMainViewMargin = 10;
constexpr double kAuxMainViewFullScreenMargin = 15;
constexpr double kAuxMainViewButtonGap = 5;

constexpr const char* kAuxMainViewEnterFullscreenImage = "icon_topbar_enter_fullscreen_normal";
constexpr const char* kAuxMainViewExitFullscreenImage = "icon_topbar_exit_fullscreen_normal";
constexpr const char* kAuxMainViewGalleryImage = "icon_topbar_gallery_view_normal";
constexpr const char* kAuxMainViewSpeakerImage = "icon_topbar_speaker_view_normal";

// A coordinate as the buttons are placed: truncated to a whole number.
double kAuxMainViewWhole(double value)
{
    // Truncation goes towards zero, so 839.6 becomes 839; the ceil then leaves the whole number as
    // it is.
    return std::ceil(std::trunc(value));
}

// "%@" of a localised format filled with the text.
std::string kAuxMainViewFormat(std::string format, const std::string& text)
{
    // Only the first placeholder is filled, and a format without one comes back unchanged.
    const size_t at = format.find("%@");
    if (at != std::string::npos)
        format.replace(at, 2, text);
    return format;
}

} // namespace

KLAuxWindowMainView::KLAuxWindowMainView(ns::Rect frame) : KXConfView(frame)
{
}

void KLAuxWindowMainView::drawRect(ns::Rect)
{
    // 28, 30, 32 of 255.
    ns::Color::calibratedRGB(0.10980392156862745, 0.11764705882352941, 0.12549019607843137, 1)->setFill();
    // Fills the whole bounds, whatever part was asked to be redrawn.
    ns::BezierPath::fillRect(bounds());
}

void KLAuxWindowMainView::applyButtonStyle(KLButton& button)
{
    button.setNormalBackgroundColor(NSColorFromHexWithAlpha(0x232333, 0.7));
    button.setHoverBackgroundColor(ns::Color::deviceRGB(0.4, 0.4, 0.4, 1));
    button.setPressBackgoundColor(
        ns::Color::deviceRGB(0.26666666666666666, 0.26666666666666666, 0.26666666666666666, 1));
    button.setCornerRadius(4);
    button.setButtonStyle(1);
}

KLButton* KLAuxWindowMainView::buttonWithTag(int64_t tag)
{
    // Null if no view has the tag or the view found is not a KLButton, so callers test the result.
    return dynamic_cast<KLButton*>(viewWithTag(tag));
}

// --- Lifecycle ---------------------------------------------------------------------------

void KLAuxWindowMainView::onConfReady()
{
    addFullscreenButton();
    addGalleryViewButton();
}

void KLAuxWindowMainView::relayoutUI()
{
    updateButtonFullscreen();
    updateButtonGalleryView();
}

// --- Geometry ----------------------------------------------------------------------------

ns::Rect KLAuxWindowMainView::getFullscreenButtonRect() const
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    const double margin = aux && aux->isFullScreen() ? kAuxMainViewFullScreenMargin : kAuxMainViewMargin;
    const ns::Rect area = bounds();
    // With bounds 880 wide from 0 the button sits at x = 880 - 30 - 10 = 840, y = 10; in full
    // screen at a width of 1920 it sits at x = 1920 - 30 - 15 = 1875, y = 15.
    const double x = kAuxMainViewWhole(area.origin.x + area.size.width - kAuxMainViewButtonWidth - margin);
    return ns::Rect(x, kAuxMainViewWhole(margin), kAuxMainViewButtonWidth, kAuxMainViewButtonHeight);
}

ns::Rect KLAuxWindowMainView::getGalleryViewButtonRect() const
{
    ns::Rect rect = getFullscreenButtonRect();
    // Moves left by one button and the gap: from x = 840 to 840 - (30 + 5) = 805. The full-screen
    // margin carries over, as does the size.
    rect.origin.x -= rect.size.width + kAuxMainViewButtonGap;
    return rect;
}

// --- Actions -----------------------------------------------------------------------------

void KLAuxWindowMainView::onSwitchFullscreen(ns::Object*)
{
    if (KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr())
        aux->toggleFullScreen();
}

void KLAuxWindowMainView::onSwitchGalleyView()
{
    // Keeps the view alive through the mode switch, since it is used again afterwards.
    auto protect = ns::protect(this);
    if (KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr())
        aux->switchWallViewMode();
    // Must follow the switch, so that the button offers the way back from the mode now in force.
    updateButtonGalleryView();
}

// --- Buttons -------------------------------------------------------------------------------

void KLAuxWindowMainView::addFullscreenButton()
{
    // Makes a repeated onConfReady harmless: an existing button is kept and no second one is laid
    // over it.
    if (buttonWithTag(kFullscreenButtonTag))
        return;
    auto button = ns::make<KLButton>(getFullscreenButtonRect());
    applyButtonStyle(*button);
    button->setTag(kFullscreenButtonTag);
    button->setImage(KXBundleHelper::getImageByName(kAuxMainViewEnterFullscreenImage));
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    button->setToolTip(KXBundleHelper::localizedString("Enter Full Screen"));
    // The view owns the button and the button its handler; a strong reference back to the view
    // would close the circle and keep them all alive.
    button->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onSwitchFullscreen(sender);
    });
    addSubview(button);
}

void KLAuxWindowMainView::addGalleryViewButton()
{
    if (buttonWithTag(kGalleryViewButtonTag))
        return;
    auto button = ns::make<KLButton>(getGalleryViewButtonRect());
    applyButtonStyle(*button);
    button->setTag(kGalleryViewButtonTag);
    button->setImage(KXBundleHelper::getImageByName(kAuxMainViewGalleryImage));
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    button->setToolTip(KXBundleHelper::localizedString("Gallery View"));
    button->setActionHandler([weak = ns::weakRef(this)](ns::Object*) {
        if (auto self = weak.lock())
            self->onSwitchGalleyView();
    });
    // Stays hidden until updateButtonGalleryView finds that a share is being sent and the gallery
    // is available.
    button->setHidden(true);
    addSubview(button);
}

void KLAuxWindowMainView::updateButtonFullscreen()
{
    KLButton* button = buttonWithTag(kFullscreenButtonTag);
    if (!button)
        return;
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    ns::Window* host = window();
    // An empty image name stands for "no button": if the window can neither enter full screen nor
    // zoom, it stays empty and the button is hidden below.
    std::string image;
    std::string tip;
    if (aux && aux->enableEnterFullScreen()) {
        if (aux->isFullScreen()) {
            image = kAuxMainViewExitFullscreenImage;
            const std::string number = KXConfHelper::sharedConfHelper()->getFormattedMeetingNumber();
            // Without a meeting number the tip stays empty, but the exit image is set, so the
            // button itself still shows.
            if (!number.empty()) {
                tip = kAuxMainViewFormat(
                    KXBundleHelper::localizedString("Exit Full Screen. Meeting ID:%@", "Exit Fullscree. Meeting id:%@"),
                    number);
            }
        } else {
            image = kAuxMainViewEnterFullscreenImage;
            tip = KXBundleHelper::localizedString("Enter Full Screen", "Enter Fullscreen");
        }
    } else if (host && host->isZoomable()) {
        const bool maximised = host->isZoomed();
        image = maximised ? kAuxMainViewExitFullscreenImage : kAuxMainViewEnterFullscreenImage;
        tip = KXBundleHelper::localizedString(maximised ? "Exit Maximize" : "Enter Maximize");
    }
    button->setImage(image.empty() ? nullptr : KXBundleHelper::getImageByName(image));
    button->setToolTip(tip);
    button->setHidden(image.empty());
    // Placed again on every update, because both the view's width and the full-screen margin may
    // have changed.
    button->setFrame(getFullscreenButtonRect());
}

void KLAuxWindowMainView::updateButtonGalleryView()
{
    KLButton* button = buttonWithTag(kGalleryViewButtonTag);
    if (!button)
        return;
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    const bool gallery = aux && aux->isInWallVideo4SendingSharing();
    // The image and tip name the view a click leads to, not the current one: in the gallery the
    // button offers the speaker view.
    button->setImage(KXBundleHelper::getImageByName(gallery ? kAuxMainViewSpeakerImage : kAuxMainViewGalleryImage));
    button->setToolTip(KXBundleHelper::localizedString(gallery ? "Speaker View" : "Gallery View"));
    button->setFrame(getGalleryViewButtonRect());
    // Without a KLAuxUIMgr the button is hidden, whatever the sharing state.
    const bool shown = KXConfHelper::sharedConfHelper()->isSendingSharing() && aux &&
                       aux->shouldEnterWallVideoInSendingSharing();
    button->setHidden(!shown);
}
