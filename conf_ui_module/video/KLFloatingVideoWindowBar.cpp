/*
 * Builds a strip of five image buttons and turns clicks into requests to the window that holds it.
 * initWithFrame must run before the bar is of use, because it loads the images, registers the
 * named actions and makes the buttons those actions serve. A click on a mode button goes through
 * askWindow, which performs an operation on the window by name and then marks the button, while
 * the swap button goes straight to the main window's manager. Each state change ends in relayout,
 * which places buttons by the current frame, the orientation flag and which of them are hidden.
 */
#include "video/KLFloatingVideoWindowBar.h"

#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KLFloatingControlButton.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Gradient.h"
#include "ns/Image.h"
#include "ns/Value.h"
#include "ns/Window.h"

namespace {

// Distance between button origins in the row. A button is 24 wide, so 26 leaves a gap of 2.
constexpr double kWindowBarStepVertical = 26;
// In the column the step equals the button size, so the buttons touch.
constexpr double kWindowBarStepHorizontal = 24;
constexpr double kWindowBarFirstX = 6;
constexpr double kWindowBarRadius = 4;

// These names tie a button to its handler: initWithFrame registers each one and gives the same
// constant to makeButton, so both uses must stay equal.
constexpr const char kWindowBarMinimizeAction[] = "onMinimizeButtonClicked:";
constexpr const char kWindowBarSmallAction[] = "onSingleSmallButtonClicked:";
constexpr const char kWindowBarLargeAction[] = "onSingleLargeButtonClicked:";
constexpr const char kWindowBarListAction[] = "onUserListButtonClicked:";
constexpr const char kWindowBarSwapAction[] = "onShowVideoWhenSharingButtonClicked:";

// Keys for the localized string lookup, not the final texts, so changing one here also needs the
// matching entry in the string tables.
constexpr const char kWindowBarTipMinimal[] = "Hide thumbnail video";
constexpr const char kWindowBarTipSmall[] = "Show small active speaker video";
constexpr const char kWindowBarTipLarge[] = "Show large active speaker video";
constexpr const char kWindowBarTipList[] = "Show thumbnail video";
constexpr const char kWindowBarTipSwitchToVideo[] = "Switch to video";
constexpr const char kWindowBarTipSwap[] = "Swap shared screen with video";
constexpr const char kWindowBarTipSmallSharing[] = "Show small sharing view";
constexpr const char kWindowBarTipLargeSharing[] = "Show large sharing view";

std::string windowBarText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Gives a borrowed pointer, or null when the action came with something other than an object. The
// handlers here ignore their sender, so null is acceptable.
ns::Object* windowBarSender(const ns::Value& argument)
{
    return argument.isObject() ? argument.objectValue().get() : nullptr;
}

} // namespace

KLFloatingVideoWindowBar::~KLFloatingVideoWindowBar() = default;

// Defined here rather than in the header, which only forward-declares the image, gradient and
// button types that the members refer to.
void KLFloatingVideoWindowBar::initWithFrame()
{
    // Runs from a near-black grey to full black; drawRect does nothing until this exists.
    gradient_ = ns::Gradient::create(ns::Color::calibratedRGB(0.1, 0.1, 0.1, 1), ns::Color::calibratedRGB(0, 0, 0, 1));
    minimalNormalImage_ = KXConfImageHelper::getConfImage("floating_minimal_view_normal");
    minimalSelectedImage_ = KXConfImageHelper::getConfImage("floating_minimal_view_selected");
    smallNormalImage_ = KXConfImageHelper::getConfImage("floating_small_active_speaker_normal");
    smallSelectedImage_ = KXConfImageHelper::getConfImage("floating_small_active_speaker_selected");
    largeNormalImage_ = KXConfImageHelper::getConfImage("floating_big_active_speaker_normal");
    largeSelectedImage_ = KXConfImageHelper::getConfImage("floating_big_active_speaker_selected");
    listNormalImage_ = KXConfImageHelper::getConfImage("floating_thumbnail_normal");
    listSelectedImage_ = KXConfImageHelper::getConfImage("floating_thumbnail_selected");

    // The buttons made below carry only a target and an action name, so each name needs a handler
    // registered on the bar.
    registerAction(kWindowBarMinimizeAction, [this](const ns::Value& v) { onMinimizeButtonClicked(windowBarSender(v)); });
    registerAction(kWindowBarSmallAction, [this](const ns::Value& v) { onSingleSmallButtonClicked(windowBarSender(v)); });
    registerAction(kWindowBarLargeAction, [this](const ns::Value& v) { onSingleLargeButtonClicked(windowBarSender(v)); });
    registerAction(kWindowBarListAction, [this](const ns::Value& v) { onUserListButtonClicked(windowBarSender(v)); });
    registerAction(kWindowBarSwapAction,
                   [this](const ns::Value& v) { onShowVideoWhenSharingButtonClicked(windowBarSender(v)); });

    // The x values are those of the full row: 6, then steps of 26 to 32, 58, 84 and 110. They hold
    // until the first relayout, which computes positions afresh.
    minimalButton_ = makeButton(kMinimalButtonTag, 6, minimalNormalImage_, kWindowBarMinimizeAction, kWindowBarTipMinimal);
    smallButton_ = makeButton(kSmallButtonTag, 32, smallNormalImage_, kWindowBarSmallAction, kWindowBarTipSmall);
    listButton_ = makeButton(kListButtonTag, 58, listNormalImage_, kWindowBarListAction, kWindowBarTipList);
    largeButton_ = makeButton(kLargeButtonTag, 84, largeNormalImage_, kWindowBarLargeAction, kWindowBarTipLarge);
    showVideoWhenSharingButton_ =
        makeButton(kShowVideoWhenSharingButtonTag, 110, KXConfImageHelper::getConfImage("floating_sharingShowVideoWhenSharing"),
                   kWindowBarSwapAction, kWindowBarTipSwitchToVideo);
    // It keeps its distance to the right edge.
    showVideoWhenSharingButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    // Hidden until updateButtons finds a share that can be swapped; relayout skips it while
    // hidden.
    showVideoWhenSharingButton_->setHidden(true);
}

ns::Ref<KLFloatingControlButton> KLFloatingVideoWindowBar::makeButton(int tag, double x, const ns::Ref<ns::Image>& image,
                                                                      const std::string& action,
                                                                      const std::string& toolTip)
{
    // Centres the button in the bar's height at creation: a bar 30 high gives (30 - 24) * 0.5 = 3.
    // The frame should therefore have its size before initWithFrame is called.
    const double y = (frame().size.height - kButtonSize) * 0.5;
    auto button = ns::make<KLFloatingControlButton>(ns::Rect(x, y, kButtonSize, kButtonSize));
    button->setTag(tag);
    // Starts in the normal look; selectButton later changes the images of the mode buttons.
    setButtonImages(button.get(), image);
    button->setTarget(this);
    button->setAction(action);
    button->setToolTip(windowBarText(toolTip.c_str()));
    addSubview(button);
    return button;
}

// One image serves the plain, pressed and hovered states, so a mode button's look tells only
// whether it is selected. A null button is ignored, which lets selectButton run before the buttons
// are made.
void KLFloatingVideoWindowBar::setButtonImages(KLFloatingControlButton* button, const ns::Ref<ns::Image>& image)
{
    if (!button)
        return;
    button->setImage(image);
    button->setPressImage(image);
    button->setHoverImage(image);
}

// --- Layout and state -----------------------------------------------------------------------------

void KLFloatingVideoWindowBar::setIsVerticalLayout(bool vertical)
{
    // An unchanged orientation does no work, so a change of the bar's size alone has to be
    // followed by a direct call to relayout.
    if (vertical == isVerticalLayout_)
        return;
    isVerticalLayout_ = vertical;
    relayout();
}

void KLFloatingVideoWindowBar::relayout()
{
    // The first button made stands for all of them: before initWithFrame there is nothing to
    // place, and the orientation flag is simply kept for later.
    if (!minimalButton_)
        return;
    const ns::Size size = frame().size;
    const double s = kButtonSize;
    // A hidden list button leaves no hole. In the row the large button then moves from 84 to 58,
    // and in the column from 72 to 48.
    const bool withList = listButton_ && !listButton_->isHidden();
    if (isVerticalLayout_) {
        const double y = (size.height - s) * 0.5;
        double x = kWindowBarFirstX;
        minimalButton_->setFrame(ns::Rect(x, y, s, s));
        x += kWindowBarStepVertical;
        smallButton_->setFrame(ns::Rect(x, y, s, s));
        if (withList) {
            x += kWindowBarStepVertical;
            listButton_->setFrame(ns::Rect(x, y, s, s));
        }
        // The step is taken from the last button placed, whether that was the small one or the
        // list one.
        x += kWindowBarStepVertical;
        largeButton_->setFrame(ns::Rect(x, y, s, s));
        // The 30 is the button's 24 plus a margin of 6, matching the first button's distance from
        // the left. A bar 200 wide puts it at 170, ending at 194.
        if (!showVideoWhenSharingButton_->isHidden())
            showVideoWhenSharingButton_->setFrame(ns::Rect(size.width - 30, y, s, s));
    } else {
        const double x = (size.width - s) * 0.5;
        // The column starts at the very top, without the margin of 6 that the row has.
        double y = 0;
        minimalButton_->setFrame(ns::Rect(x, y, s, s));
        y += kWindowBarStepHorizontal;
        smallButton_->setFrame(ns::Rect(x, y, s, s));
        if (withList) {
            y += kWindowBarStepHorizontal;
            listButton_->setFrame(ns::Rect(x, y, s, s));
        }
        y += kWindowBarStepHorizontal;
        largeButton_->setFrame(ns::Rect(x, y, s, s));
        // The bottom: the bar is flipped.
        if (!showVideoWhenSharingButton_->isHidden())
            showVideoWhenSharingButton_->setFrame(ns::Rect(x, size.height - s, s, s));
    }
    setNeedsDisplay(true);
}

void KLFloatingVideoWindowBar::selectButton(int code)
{
    // Keeps the bar alive through the calls below, which reach other objects by way of
    // updateButtons.
    auto protect = ns::protect(this);
    // All four go back to normal first, so at most one button is left selected whichever was
    // selected before.
    setButtonImages(minimalButton_.get(), minimalNormalImage_);
    setButtonImages(smallButton_.get(), smallNormalImage_);
    setButtonImages(largeButton_.get(), largeNormalImage_);
    setButtonImages(listButton_.get(), listNormalImage_);
    switch (code) {
    case kMinimalButtonTag:
        setButtonImages(minimalButton_.get(), minimalSelectedImage_);
        break;
    case kSmallButtonTag:
        setButtonImages(smallButton_.get(), smallSelectedImage_);
        break;
    case kLargeButtonTag:
        setButtonImages(largeButton_.get(), largeSelectedImage_);
        break;
    case kListButtonTag:
        setButtonImages(listButton_.get(), listSelectedImage_);
        break;
    default:
        break;
    }
    // Brings the swap button, positions and tool tips up to date along with the selection, so
    // callers need no second call.
    updateButtons();
}

void KLFloatingVideoWindowBar::updateButtons()
{
    auto protect = ns::protect(this);
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Swapping needs a share in the main window and somebody sending video. It is ruled out in
    // split view, where share and video are side by side, in dual mode, and when the attendee has
    // to follow the layout of the sharing view.
    const bool canSwap = helper.isReceivingSharing2MainWnd() && !(main && main->isShowSharingWithSplitView()) &&
                         !helper.isNoOneSendingVideo() && !(registry && registry->isDualMode()) &&
                         !(main && main->shouldAttendeeFollowSharingViewSwitchLayout());
    auto swap = showVideoWhenSharingButton_;
    if (swap)
        swap->setHidden(!canSwap);
    // Has to come after the hidden state is set, because relayout places the swap button only when
    // it is visible.
    relayout();
    if (!smallButton_ || !largeButton_)
        return;
    // While the main window shows the video in place of the share, the small and large modes are
    // worded as sharing views. When no swap is possible they are worded as speaker videos,
    // whatever the main window shows.
    const bool sharingShown = canSwap && main && main->isWindowShowingVideo();
    // Images and tip are set only for a visible button, and replace the ones it got in
    // initWithFrame.
    if (canSwap && swap) {
        ns::Ref<ns::Image> image = KXConfImageHelper::getConfImage("ic_switchtovideowhensharing_normal");
        swap->setImage(image);
        swap->setPressImage(KXConfImageHelper::getConfImage("ic_switchtovideowhensharing_press"));
        swap->setHoverImage(image);
        swap->setToolTip(windowBarText(kWindowBarTipSwap));
    }
    smallButton_->setToolTip(windowBarText(sharingShown ? kWindowBarTipSmallSharing : kWindowBarTipSmall));
    largeButton_->setToolTip(windowBarText(sharingShown ? kWindowBarTipLargeSharing : kWindowBarTipLarge));
}

// The hidden flag is set before relayout, which reads it to decide whether the large button closes
// up.
void KLFloatingVideoWindowBar::setListbuttonHidden(bool hidden)
{
    if (listButton_)
        listButton_->setHidden(hidden);
    relayout();
}

// --- Actions ----------------------------------------------------------------------------------------

void KLFloatingVideoWindowBar::askWindow(const char* operation, int code)
{
    // The window's operation may change or drop its views, so the bar holds itself until the
    // selection is done.
    auto protect = ns::protect(this);
    // A window that does not answer the operation is passed over; the button is still shown
    // selected.
    if (auto w = ns::protect(window()); w && w->respondsTo(operation))
        w->perform(operation);
    selectButton(code);
}

void KLFloatingVideoWindowBar::onMinimizeButtonClicked(ns::Object*)
{
    askWindow(kFloatingToggleMinimize, kMinimalButtonTag);
}

void KLFloatingVideoWindowBar::onSingleSmallButtonClicked(ns::Object*)
{
    askWindow(kFloatingToggleSingleSmall, kSmallButtonTag);
}

void KLFloatingVideoWindowBar::onSingleLargeButtonClicked(ns::Object*)
{
    askWindow(kFloatingToggleSingleLarge, kLargeButtonTag);
}

void KLFloatingVideoWindowBar::onUserListButtonClicked(ns::Object*)
{
    askWindow(kFloatingToggleUserList, kListButtonTag);
}

void KLFloatingVideoWindowBar::onShowVideoWhenSharingButtonClicked(ns::Object*)
{
    // No window operation and no selection here: this button changes what the main window shows,
    // not the mode of the floating one.
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->toggleShowVideoWhenSharing();
}

// --- Events and drawing -------------------------------------------------------------------------------

void KLFloatingVideoWindowBar::mouseDown(ns::Event& event)
{
    // The window is held during the call, since its handling of the press could otherwise release
    // it. Without a window the press is dropped.
    if (auto w = ns::protect(window()))
        w->mouseDown(event);
}

void KLFloatingVideoWindowBar::mouseUp(ns::Event& event)
{
    if (auto w = ns::protect(window()))
        w->mouseUp(event);
}

void KLFloatingVideoWindowBar::mouseDragged(ns::Event& event)
{
    auto protect = ns::protect(this);
    // The inherited handling runs first, and the window is looked up only afterwards, so a bar
    // removed in between forwards nothing.
    ns::View::mouseDragged(event);
    if (auto w = ns::protect(window()))
        w->mouseDragged(event);
}

void KLFloatingVideoWindowBar::drawRect(ns::Rect)
{
    if (!gradient_)
        return;
    // Uses the whole bounds rather than the dirty rectangle, as the gradient and the corners
    // depend on the full size.
    const ns::Rect b = bounds();
    // The rectangle appended next covers the two corners on the content side: in a row 26 high it
    // spans y 22 to 26 and squares the bottom ones.
    auto path = ns::BezierPath::withRoundedRect(b, kWindowBarRadius, kWindowBarRadius);
    // Square on the side that meets the window's content.
    if (isVerticalLayout_)
        path->appendRect(ns::Rect(0, b.size.height - kWindowBarRadius, b.size.width, kWindowBarRadius));
    else
        path->appendRect(ns::Rect(b.size.width - kWindowBarRadius, 0, kWindowBarRadius, b.size.height));
    // The angle turns the gradient so that it runs across the bar's short side in both layouts.
    gradient_->drawInBezierPath(*path, isVerticalLayout_ ? 90 : 0);
}
