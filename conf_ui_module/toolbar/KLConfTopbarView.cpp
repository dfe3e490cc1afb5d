/*
 * Builds a bar of four buttons, decides from the meeting's state which of them show, and packs the
 * visible ones against the right edge. updateUI is the way in: it runs updateUINow at once or
 * leaves it to the relayout batch. That pass takes the bar's full frame from the layout manager,
 * refreshes each button, fits the widths and finally shrinks the bar to what is visible. The
 * buttons are not kept in fields but looked up by tag, so the tags must stay unique among the
 * subviews. The managers are fetched anew at each use and may be null.
 */
#include "toolbar/KLConfTopbarView.h"

#include "controls/KLComImageButton.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/layout/KXRelayoutBatch.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "qa_poll/KLQAUIMgr.h"
#include "toolbar/KLQuickStartHelper.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/Image.h"

#include <algorithm>
#include <string>

namespace {

constexpr double kTopbarButtonWidth = 30;
constexpr double kTopbarButtonHeight = 27;
// The button width plus the gap, 30 + 2; it only spaces the buttons until the first relayout.
constexpr double kTopbarButtonStep = 32;
constexpr double kTopbarTextButtonWidth = 125;
constexpr double kTopbarButtonGap = 2;
constexpr double kTopbarSideMargin = 10;
// Wider buttons get a little air around their text.
constexpr double kTopbarWideButton = 50;
constexpr double kTopbarWideExtra = 5;
// From this many participants the long labels are capped to the bar.
constexpr int kTopbarCapUserCount = 3;

constexpr const char* kTopbarShowMyselfImage = "icon_topbar_showMyself_normal";
constexpr const char* kTopbarGalleryImage = "icon_topbar_gallery_view_normal";
constexpr const char* kTopbarSpeakerImage = "icon_topbar_speaker_view_normal";
constexpr const char* kTopbarEnterFullscreenImage = "icon_topbar_enter_fullscreen_normal";
constexpr const char* kTopbarExitFullscreenImage = "icon_topbar_exit_fullscreen_normal";
constexpr const char* kTopbarSwapImage = "ic_switchtovideowhensharing_normal";
constexpr const char* kTopbarShowSelfViewKey = "LN_Show_Self_View_40266";

KLMainUIMgr* topbarMainUIMgr()
{
    return KXConfUIMgr::sharedMainUIMgr();
}

KXConfHelper* topbarHelper()
{
    return KXConfHelper::sharedConfHelper();
}

bool topbarWallView()
{
    KLMainUIMgr* main = topbarMainUIMgr();
    return main && main->isWallViewMode();
}

bool topbarFullScreen()
{
    KLMainUIMgr* main = topbarMainUIMgr();
    return main && main->isFullScreen();
}

bool topbarViewOnly()
{
    KXConfHelper* helper = topbarHelper();
    return helper && helper->isViewOnly();
}

// The quick-start content takes the place of the view buttons.
bool topbarQuickStartMayShow()
{
    KLMainUIMgr* main = topbarMainUIMgr();
    KLQuickStartHelper* qs = main ? main->quickStartHelper() : nullptr;
    return qs && qs->isAble2ShowContentQS();
}

// "%@" of a localised format filled with the text.
std::string topbarFormat(std::string format, const std::string& text)
{
    // Only the first placeholder is filled; a format without one comes back unchanged and the text
    // is dropped.
    const size_t at = format.find("%@");
    if (at != std::string::npos)
        format.replace(at, 2, text);
    return format;
}

// The width the button's cell asks for with its present image and title, so it must be read after
// those are set. A button without a cell keeps its current width.
double topbarCellWidth(KLButton& button)
{
    return button.cell() ? button.cell()->cellSize().width : button.frame().size.width;
}

// Image with its title when the layout says the text fits, the image alone otherwise.
void topbarSetTextShown(KLButton& button, bool text, const std::string& title)
{
    // The frame set here is provisional and also puts the button at the origin.
    // resetControlSizeToFit must follow to fit the width and relayout to give the button its
    // place.
    if (text) {
        button.setImagePosition(ns::CellImagePosition::ImageLeft);
        button.setTitle(title);
        button.setFrame(ns::Rect(0, 0, kTopbarTextButtonWidth, kTopbarButtonHeight));
    } else {
        button.setImagePosition(ns::CellImagePosition::ImageOnly);
        button.setTitle("");
        button.setFrame(ns::Rect(0, 0, kTopbarButtonWidth, kTopbarButtonHeight));
    }
}

} // namespace

KLConfTopbarView::KLConfTopbarView(ns::Rect frame) : ns::View(frame)
{
    setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
}

// Adds a set of four buttons at each call, so it is to be called once per view. The constructor
// alone makes a bar without buttons.
void KLConfTopbarView::initWithFrame(ns::Rect frame)
{
    setFrame(frame);
    setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    addTopbarButtons();
}

void KLConfTopbarView::addTopbarButtons()
{
    struct Row {
        int64_t tag;
        const char* image;
        const char* title;
        const char* toolTip;
        void (KLConfTopbarView::*action)(ns::Object*);
    };
    // Images and tool tips here are starting values that the update methods replace. The order
    // sets only the first positions; relayout has its own.
    const Row rows[] = {
        {kShowSelfViewButtonTag, kTopbarShowMyselfImage, kTopbarShowSelfViewKey, kTopbarShowSelfViewKey,
         &KLConfTopbarView::onSwitchShowMyselfView},
        {kGalleryButtonTag, kTopbarGalleryImage, "", "Gallery View", &KLConfTopbarView::onSwitchWallView},
        {kFullscreenButtonTag, kTopbarEnterFullscreenImage, "", "Enter Full Screen",
         &KLConfTopbarView::onSwitchFullscreen},
        {kSwapButtonTag, kTopbarEnterFullscreenImage, "", "VideoSharingSwitch",
         &KLConfTopbarView::onSwitchShowVideoWhenSharing},
    };
    double x = 0;
    for (const Row& row : rows) {
        auto button = ns::make<KLComImageButton>(ns::Rect(x, 0, kTopbarButtonWidth, kTopbarButtonHeight));
        x += kTopbarButtonStep;
        button->setTag(row.tag);
        button->setTitleColor(ns::Color::deviceRGB(222.0 / 255, 222.0 / 255, 222.0 / 255, 1));
        button->setPressTitleColor(ns::Color::white());
        button->setBackgroundColor(NSColorFromHexWithAlpha(0x232333, 0.7));
        button->setHoverBackgroundColor(ns::Color::deviceRGB(0.4, 0.4, 0.4, 1));
        button->setPressBackgoundColor(ns::Color::deviceRGB(68.0 / 255, 68.0 / 255, 68.0 / 255, 1));
        button->setCornerRadius(4);
        button->setButtonStyle(1);
        button->setImagePosition(ns::CellImagePosition::ImageOnly);
        button->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
        button->setImage(KXConfImageHelper::getConfImage(row.image));
        button->setTitle(*row.title ? KXBundleHelper::localizedString(row.title) : std::string());
        button->setToolTip(KXBundleHelper::localizedString(row.toolTip));
        // The view owns the button and the button owns this handler, so a strong reference to the
        // view would be a cycle that keeps both alive. The locked reference holds the view for the
        // length of the action. The action pointer is copied because the table ends with this
        // method.
        button->setActionHandler([weak = ns::weakRef(this), action = row.action](ns::Object* sender) {
            if (auto self = weak.lock())
                ((*self).*action)(sender);
        });
        addSubview(button);
    }
}

KLButton* KLConfTopbarView::buttonWithTag(int64_t tag)
{
    // Null when no subview has the tag or when the one found is not a KLButton; callers skip the
    // button then.
    return dynamic_cast<KLButton*>(viewWithTag(tag));
}

void KLConfTopbarView::showTopbar()
{
    if (isHidden())
        setHidden(false);
}

void KLConfTopbarView::hideTopbar()
{
    if (!isHidden())
        setHidden(true);
}

void KLConfTopbarView::updateUI()
{
    // A true result means the block has run, a false one that the batch keeps it for later. The
    // block clears the flag itself, since a kept run comes long after this assignment. The batch
    // is handed a protected reference to the view because the block captures only the bare
    // pointer.
    updateKept_ = !KXRelayoutBatch::runOrKeep(ns::protect(this), [this] {
        updateKept_ = false;
        updateUINow();
    });
}

void KLConfTopbarView::updateIfKept()
{
    // Brings a postponed update forward, for callers that need the final geometry now; without one
    // it does nothing.
    if (updateKept_)
        KXRelayoutBatch::runNowIfKept(this);
}

void KLConfTopbarView::updateUINow()
{
    // Keeps the view alive to the end of the pass, whatever the managers called on the way
    // release.
    auto protect = ns::protect(this);
    ++updateCount_;
    resetViewSize();
    updateButtonShowSelfView();
    updateButtonWallView();
    updateButtonFullscreen();
    updateButtonShowVideoWhenSharing();
    // The last pass left the bar shrunk to its visible buttons, and the widths below are capped
    // against the bar, so it must have its full frame again first. Fitting then has to precede
    // relayout, which places the buttons by their fitted widths.
    resetViewSize();
    resetControlSizeToFit();
    relayout();
}

// --- Geometry ----------------------------------------------------------------------------

void KLConfTopbarView::resetViewSize()
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // Without a layout manager the frame is the zero rectangle.
    ns::Rect frame = layout ? layout->getTopbarViewResizingRect(window()) : ns::Rect();
    KXConfHelper* helper = topbarHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLQAUIMgr* qa = registry ? registry->qaMgr() : nullptr;
    const bool attendee = helper && helper->isWebinar() && qa && qa->isWebinarAttendee();
    // In these modes the bar spans its superview less 10 at each side: in a superview 1000 wide it
    // gets x = 10 and a width of 980. Its y and height stay those of the layout manager. The mask
    // changes along with it, so that a resize stretches the bar here but moves it with the right
    // edge in the other case.
    if (attendee || topbarWallView() || topbarFullScreen()) {
        const double width = superview() ? superview()->bounds().size.width : 0;
        frame = ns::Rect(kTopbarSideMargin, frame.origin.y, width - 2 * kTopbarSideMargin, frame.size.height);
        setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    } else {
        setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    }
    setFrame(frame);
}

// Gives each button the width its cell asks for, within the limits of the table, and leaves origin
// and height alone. Hidden buttons are fitted too. It measures against the bar's current bounds,
// so the result depends on whether resetViewSize ran before.
void KLConfTopbarView::resetControlSizeToFit()
{
    const double barWidth = bounds().size.width;
    KXConfHelper* helper = topbarHelper();
    const bool capped = helper && helper->getUserCount() >= kTopbarCapUserCount;
    struct Fit {
        int64_t tag;
        bool alwaysCapped;
        bool widened;
    };
    const Fit fits[] = {
        {kShowSelfViewButtonTag, false, true},
        {kGalleryButtonTag, false, true},
        {kFullscreenButtonTag, true, true},
        {kSwapButtonTag, true, false},
    };
    for (const Fit& fit : fits) {
        KLButton* button = buttonWithTag(fit.tag);
        if (!button)
            continue;
        double cw = topbarCellWidth(*button);
        // The two kinds of cap start at different widths. In a bar of 200 an always capped cell of
        // 190 keeps 190 and one of 210 drops to 180, while the other kind already drops from 190
        // to 180, and only from three participants on.
        if (fit.alwaysCapped) {
            if (cw > barWidth)
                cw = barWidth - 2 * kTopbarSideMargin;
        } else if (capped && cw > barWidth - 2 * kTopbarSideMargin) {
            cw = barWidth - 2 * kTopbarSideMargin;
        }
        // The minimum is applied after the cap, so a very narrow bar still gives a button 30. The
        // extra comes last: a cell of 24 becomes 30, one of 48 stays 48 and one of 60 becomes 65,
        // or stays 60 for the swap button, which is not widened.
        double w = std::max(kTopbarButtonWidth, cw);
        if (fit.widened && w > kTopbarWideButton)
            w += kTopbarWideExtra;
        ns::Rect frame = button->frame();
        frame.size.width = w;
        button->setFrame(frame);
    }
}

// Packs the visible buttons from the right edge leftwards, centred in height, then cuts the unused
// room off the bar's left side. In a bar of 300 with two buttons of 30, they land at x = 270 and
// 238 and c ends at 236, so the bar moves right by 236 and is 64 wide. Repeating it with the same
// widths ends at c = 0 and changes nothing.
void KLConfTopbarView::relayout()
{
    // Single precision, as the bar has always placed its buttons.
    const ns::Rect b = bounds();
    float c = static_cast<float>(b.size.width);
    // From right to left: full screen stands outermost and the swap button furthest left. A hidden
    // button takes neither width nor gap.
    for (int64_t tag : {kFullscreenButtonTag, kGalleryButtonTag, kShowSelfViewButtonTag, kSwapButtonTag}) {
        KLButton* button = buttonWithTag(tag);
        if (!button || button->isHidden())
            continue;
        const float w = static_cast<float>(button->frame().size.width);
        const float h = static_cast<float>(button->frame().size.height);
        c -= w;
        button->setFrame(ns::Rect(c, (static_cast<float>(b.size.height) - h) / 2, w, h));
        c -= static_cast<float>(kTopbarButtonGap);
    }
    ns::Rect frame = this->frame();
    // The right edge stays where it was. With no visible button c is still the full width and the
    // bar shrinks to nothing; when the buttons need more than the bar has, c is negative and the
    // bar grows to the left.
    frame.origin.x += c;
    frame.size.width -= c;
    // The buttons keep their distance to the right edge by their flexible left margins.
    setFrame(frame);
}

// --- Buttons -------------------------------------------------------------------------------

void KLConfTopbarView::updateButtonShowSelfView()
{
    KLButton* button = buttonWithTag(kShowSelfViewButtonTag);
    if (!button)
        return;
    KXConfHelper* helper = topbarHelper();
    // Without a helper the self view counts as shown, so the button stays hidden.
    const bool selfViewHidden = helper && !helper->isShowMySelfVideo();
    // The button makes sense only in the wall view, while the user's own video is hidden there and
    // the user is more than a viewer.
    if (!topbarWallView() || !selfViewHidden || topbarViewOnly()) {
        button->setHidden(true);
        return;
    }
    const std::string text = KXBundleHelper::localizedString(kTopbarShowSelfViewKey);
    button->setImage(KXConfImageHelper::getConfImage(kTopbarShowMyselfImage));
    button->setToolTip(text);
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // Asks the same question as the gallery button does in the wall view, so that both show their
    // text or neither does.
    topbarSetTextShown(*button, layout && layout->shouldShowTextForSwitchToActiveSpeakerButton(window()), text);
    button->setHidden(topbarQuickStartMayShow());
}

void KLConfTopbarView::updateButtonWallView()
{
    KLButton* button = buttonWithTag(kGalleryButtonTag);
    if (!button)
        return;
    KXConfHelper* helper = topbarHelper();
    if (topbarViewOnly() || (helper && helper->isInVideoCompanionMode())) {
        button->setHidden(true);
        return;
    }
    KLMainUIMgr* main = topbarMainUIMgr();
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    const bool wall = topbarWallView();
    // The button names the view a click leads to, not the present one: in the wall view it offers
    // the speaker view.
    const char* key = wall ? "Speaker View" : "Gallery View";
    const std::string text = KXBundleHelper::localizedString(key, key);
    // In the wall view the button shows without asking whether the mode may be entered; otherwise
    // the main manager has to allow it.
    const bool allowed = wall || (main && main->isAble2EnterWallViewMode());
    const bool withText = layout && (wall ? layout->shouldShowTextForSwitchToActiveSpeakerButton(window())
                                          : layout->shouldShowTextForSwitchToGalleryButton(window()));
    button->setImage(KXConfImageHelper::getConfImage(wall ? kTopbarSpeakerImage : kTopbarGalleryImage));
    button->setToolTip(text);
    topbarSetTextShown(*button, withText, text);
    button->setHidden(!allowed || topbarQuickStartMayShow());
}

void KLConfTopbarView::updateButtonFullscreen()
{
    KLButton* button = buttonWithTag(kFullscreenButtonTag);
    if (!button)
        return;
    KLMainUIMgr* main = topbarMainUIMgr();
    KXConfHelper* helper = topbarHelper();
    // The tool tip and the accessibility label, apart from the title. In full screen it carries
    // the meeting number, as in "Exit Full Screen. Meeting ID:123 456"; without a number it stays
    // empty and clears both.
    std::string label;
    if (topbarFullScreen()) {
        button->setImage(KXConfImageHelper::getConfImage(kTopbarExitFullscreenImage));
        const std::string number = helper ? helper->getFormattedMeetingNumber() : std::string();
        if (!number.empty()) {
            // The old English fallback read "Exit Fullscree. Meeting id:%@".
            label = topbarFormat(
                KXBundleHelper::localizedString("Exit Full Screen. Meeting ID:%@", "Exit Full Screen. Meeting ID:%@"),
                number);
        }
        // Unlike topbarSetTextShown this leaves the frame alone, so the title needs
        // resetControlSizeToFit and relayout afterwards to get its room.
        button->setImagePosition(ns::CellImagePosition::ImageLeft);
        button->setTitle(KXBundleHelper::localizedString("Exit Full Screen"));
        // In full screen the button gives way to a share received in the main window; without a
        // helper it shows.
        button->setHidden(helper && helper->isReceivingSharing2MainWnd());
    } else {
        button->setImage(KXConfImageHelper::getConfImage(kTopbarEnterFullscreenImage));
        label = KXBundleHelper::localizedString("Enter Full Screen", "Enter Fullscreen");
        button->setImagePosition(ns::CellImagePosition::ImageOnly);
        button->setTitle("");
        button->setHidden(!(main && main->isAble2EnterFullscreen()));
    }
    button->setToolTip(label);
    button->setAccessibilityLabel(label);
}

void KLConfTopbarView::updateButtonShowVideoWhenSharing()
{
    KLButton* button = buttonWithTag(kSwapButtonTag);
    if (!button)
        return;
    KLMainUIMgr* main = topbarMainUIMgr();
    KXConfHelper* helper = topbarHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // The null checks stand first because the rest of the chain dereferences both pointers. The
    // view-only test below relies on that as well: shown can be true only when helper and main
    // exist.
    bool shown = helper && main && !helper->isInSilentMode() && !helper->isInVideoCompanionMode() &&
                 !helper->isNoOneSendingVideo() && helper->isReceivingSharing() &&
                 !(registry && registry->isDualMode()) && !main->isFullScreen() && !main->isShowSharingWithSplitView();
    if (shown && helper->isViewOnly() && main->shouldAttendeeFollowSharingViewSwitchLayout())
        shown = false;
    // Tool tip and image are set even while the button is hidden, so they are ready when it
    // appears.
    button->setHidden(!shown);
    button->setToolTip(KXBundleHelper::localizedString("Swap shared screen with video", "Swap shared screen with video"));
    button->setImage(KXConfImageHelper::getConfImage(kTopbarSwapImage));
}

// --- Actions -------------------------------------------------------------------------------

void KLConfTopbarView::onSwitchShowMyselfView(ns::Object*)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // The video manager is held through the toggle, in case the change of views releases it.
    if (auto video = ns::protect(registry ? registry->videoMgr() : nullptr))
        video->toggleShowOrNotMyVideo();
}

void KLConfTopbarView::onSwitchWallView(ns::Object*)
{
    auto protect = ns::protect(this);
    auto main = ns::protect(topbarMainUIMgr());
    if (main && main->isAble2EnterWallViewMode())
        main->toggleWallViewMode();
    updateUI();
    // The mode is read after the toggle, so the log names the view the user has arrived at, or the
    // unchanged one when the toggle was not allowed.
    if (KXConfHelper* helper = topbarHelper())
        helper->logClientAction("Draw Button", topbarWallView() ? "Go to Wall View" : "Go to Speaker View", "");
}

void KLConfTopbarView::onSwitchFullscreen(ns::Object* sender)
{
    auto protect = ns::protect(this);
    // The button is about to change its size and place under the pointer, so the hover look is
    // taken off by hand.
    if (auto* button = dynamic_cast<KLComImageButton*>(sender))
        button->setHovered(false);
    // Read before the toggle, because the preference stores what the user asked for, the opposite
    // of the state at the click: from a normal window it becomes true. Reading it afterwards would
    // depend on how quickly the window changes.
    const bool wasFullScreen = topbarFullScreen();
    if (auto main = ns::protect(topbarMainUIMgr()))
        main->toggleFullScreen();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (KLUserMeetingPreferences* prefs = registry ? registry->userMeetingPreferences() : nullptr)
        prefs->setMeetingMainWindowFullscreenStatusByUser(!wasFullScreen);
    // Only this button is refreshed here, but its title comes or goes with the mode, so the widths
    // and places of the whole row are worked out again.
    updateButtonFullscreen();
    resetControlSizeToFit();
    relayout();
}

void KLConfTopbarView::onSwitchShowVideoWhenSharing(ns::Object*)
{
    if (auto main = ns::protect(topbarMainUIMgr()))
        main->toggleShowVideoWhenSharing();
}

void KLConfTopbarView::cleanup()
{
    auto protect = ns::protect(this);
    for (int64_t tag : {kShowSelfViewButtonTag, kGalleryButtonTag, kFullscreenButtonTag, kSwapButtonTag}) {
        // Held by a reference of its own, since removal from the superview drops the one that kept
        // the button alive. Once the buttons are gone the lookups by tag return null, so a later
        // update skips them and a second clean-up does nothing.
        auto button = ns::protect(buttonWithTag(tag));
        if (!button)
            continue;
        button->cleanup();
        if (button->superview())
            button->removeFromSuperview();
    }
}
