/*
 * Builds and runs the window that asks how to leave a breakout room. init creates the window, text
 * and buttons once; updateUI then adapts them to the local user's role, and showWindow centres and
 * raises the window. Button clicks reach the controller through weak references and go on to the
 * breakout manager or the conference loader, after which the window closes. Whoever controls the
 * rooms first picks from a menu. The two sizing methods use the window, text and buttons without
 * null checks, so they may run only after init.
 */
#include "breakout/KLLeaveBOWindowController.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Cell.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr double kLeaveBOWindowWidth = 440;
constexpr double kLeaveBOMinTextHeight = 50;
constexpr double kLeaveBOMinButtonWidth = 80;
constexpr double kLeaveBOTextInset = 20;
// The text sits 25 points above the band and leaves 80 for logo and title.
constexpr double kLeaveBOTextGap = 25;
constexpr double kLeaveBOTopRoom = 80;
constexpr const char* kLeaveBOHostImage = "broadcast_leave_downarrow";
constexpr const char* kLeaveBOImage = "broadcast_leave_meeting";

KLBreakoutSessionMgr* leaveBOManager()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->BOMgr() : nullptr;
}

// The participant who controls the rooms gets the leave menu.
bool leaveBOControlsRooms()
{
    // Without a registry or manager the user counts as an ordinary participant and gets no menu.
    KLBreakoutSessionMgr* breakout = leaveBOManager();
    return breakout && breakout->isBOModerator();
}

} // namespace

KLLeaveBOWindowController::~KLLeaveBOWindowController() = default;

void KLLeaveBOWindowController::init()
{
    // A second call keeps the existing window and its buttons.
    if (window_)
        return;
    // With the minimum text height this is 50 + 50 + 25 + 80 = 205 points.
    const double height = kBottomBandHeight + kLeaveBOMinTextHeight + kLeaveBOTextGap + kLeaveBOTopRoom;
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kLeaveBOWindowWidth, height),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window_->setClassName("KLLeaveBOWindow");
    // window_ keeps owning the window after it closes, so the next showing can reuse it.
    window_->setReleasedWhenClosed(false);
    window_->setTitle(KXBundleHelper::localizedString(kTitle));
    window_->setLevel(ns::WindowLevel::Floating);
    ns::View* content = window_->contentView();

    contentTextField_ = ns::TextField::wrappingLabelWithString(KXBundleHelper::localizedString(kMessage));
    // The text starts at 50 + 25 = 75 points from the bottom and is 440 - 2 * 20 = 400 points
    // wide.
    contentTextField_->setFrame(ns::Rect(kLeaveBOTextInset, kBottomBandHeight + kLeaveBOTextGap,
                                         kLeaveBOWindowWidth - 2 * kLeaveBOTextInset, kLeaveBOMinTextHeight));
    content->addSubview(contentTextField_);

    buttonContainer_ = ns::make<ns::View>(ns::Rect(0, 0, kLeaveBOWindowWidth, kBottomBandHeight));
    buttonContainer_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    content->addSubview(buttonContainer_);
    // The window holds the controller only weakly through the buttons.
    auto weak = weakSelf();
    // Turns a member function into a click handler. The weak reference is locked for the length of
    // the call, so the controller stays alive during the click, and a click after its release does
    // nothing.
    auto call = [weak](void (KLLeaveBOWindowController::*step)()) {
        return [weak, step](ns::Object*) {
            if (auto self = std::static_pointer_cast<KLLeaveBOWindowController>(weak.lock()))
                ((*self).*step)();
        };
    };
    okButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Return to Main Session"),
                                            call(&KLLeaveBOWindowController::onOKButtonClicked));
    okButton_->setKeyEquivalent("\r");
    cancelButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Cancel"),
                                                call(&KLLeaveBOWindowController::onCancelButtonClicked));
    leaveMeetingButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Leave Meeting"),
                                                      call(&KLLeaveBOWindowController::onLeaveMeetingButtonClicked));
    for (const auto& button : {okButton_, cancelButton_, leaveMeetingButton_})
        buttonContainer_->addSubview(button);
    // Sizing comes last because it measures the text and all three buttons, which must exist by
    // then.
    resetContentSizeToFit();
    resetButtonSizeToFit();
    window_->orderOut();
}

void KLLeaveBOWindowController::updateUI()
{
    if (!window_)
        return;
    window_->setLevel(ns::WindowLevel::Floating);
    if (leaveBOControlsRooms()) {
        leaveMeetingButton_->setImagePosition(ns::CellImagePosition::ImageRight);
        leaveMeetingButton_->setImage(KXConfImageHelper::getConfImage(kLeaveBOHostImage));
    } else {
        KLBreakoutSessionMgr* breakout = leaveBOManager();
        if (breakout && !breakout->canLeaveBOandReturnToMain()) {
            // No way back: only leaving or staying, and Return stays.
            contentTextField_->setStringValue(KXBundleHelper::localizedString(kNoReturnMessage));
            cancelButton_->setTitle(KXBundleHelper::localizedString("Cancel"));
            // resetButtonSizeToFit leaves no room for a hidden OK button, so Cancel moves to the
            // right margin.
            okButton_->setHidden(true);
            okButton_->setKeyEquivalent("");
            cancelButton_->setKeyEquivalent("\r");
        }
        leaveMeetingButton_->setImagePosition(ns::CellImagePosition::ImageLeft);
        leaveMeetingButton_->setImage(KXConfImageHelper::getConfImage(kLeaveBOImage));
    }
    leaveMeetingButton_->setNeedsDisplay(true);
    // The sizes follow the new text, titles and images, since each of them changes what is
    // measured.
    resetContentSizeToFit();
    resetButtonSizeToFit();
}

void KLLeaveBOWindowController::showWindow()
{
    // The local reference keeps the window alive until the last step, even if the member is
    // changed meanwhile.
    auto window = window_;
    if (!window)
        return;
    // Centred on the meeting window, or on the main screen without one.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    ns::Rect reference = main ? main->getWindowRect() : ns::Rect();
    // Catches both a missing main window manager, which leaves an empty rectangle, and a meeting
    // window without width.
    if (reference.size.width <= 0) {
        if (auto screen = ns::Screen::mainScreen())
            reference = screen->frame();
    }
    const ns::Size size = window->frame().size;
    // Half of the spare room goes on each side: a reference at x 100 with width 1000 puts a 440
    // wide window at 100 + 280 = 380.
    window->setFrame(ns::Rect(reference.origin.x + (reference.size.width - size.width) / 2,
                              reference.origin.y + (reference.size.height - size.height) / 2, size.width, size.height),
                     true);
    // Replaces the floating level that init and updateUI set.
    window->setLevel(ns::WindowLevel::PopUpMenu);
    resetContentSizeToFit();
    resetButtonSizeToFit();
    window->makeKeyAndOrderFront();
}

void KLLeaveBOWindowController::close()
{
    if (auto window = window_)
        window->close();
}

void KLLeaveBOWindowController::cleanUp()
{
    // The handlers go first, so closing or a late click cannot start an action any more. The null
    // check lets this run on a controller whose init was never called.
    for (const auto& button : {okButton_, cancelButton_, leaveMeetingButton_}) {
        if (button)
            button->setActionHandler({});
    }
    close();
}

// --- The buttons ---------------------------------------------------------------------------

void KLLeaveBOWindowController::onOKButtonClicked()
{
    // Closing may drop the last outside reference to the controller, so it holds itself until the
    // method ends.
    auto protect = ns::protect(this);
    if (auto breakout = ns::protect(leaveBOManager()))
        breakout->leaveBO();
    close();
}

void KLLeaveBOWindowController::onCancelButtonClicked()
{
    close();
}

void KLLeaveBOWindowController::onLeaveMeetingButtonClicked()
{
    auto protect = ns::protect(this);
    // A participant leaves at once and the window closes even without a loader. The rooms'
    // controller keeps the window until onMenuAction closes it.
    if (!leaveBOControlsRooms()) {
        if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
            loader->leaveConfWithoutConfirm();
        close();
        return;
    }
    ns::Ref<ns::Menu> menu = getLeaveMenu();
    // The menu's point is in the coordinates of the button's parent. The button sits at (50 - 25)
    // / 2 = 12.5, so the menu goes to y 5.5.
    ns::View* band = leaveMeetingButton_->superview();
    isLeaveMenuShowing_ = true;
    // At the window's left edge, 7 points below the button.
    menu->popUpMenuPositioningItem(nullptr, ns::Point(0, leaveMeetingButton_->frame().origin.y - 7), band);
    // A chosen item may already have closed the window by now; the protection at the top keeps
    // this write valid.
    isLeaveMenuShowing_ = false;
}

ns::Ref<ns::Menu> KLLeaveBOWindowController::getLeaveMenu()
{
    auto menu = ns::make<ns::Menu>();
    auto weak = weakSelf();
    // Captures the weak reference by reference, since it runs only inside this method. The
    // handlers outlive the method and therefore copy both the reference and the tag.
    auto item = [&weak](const char* title, int64_t tag) {
        auto entry = ns::make<ns::MenuItem>(KXBundleHelper::localizedString(title));
        entry->setTag(tag);
        entry->setActionHandler([weak, tag](ns::Object*) {
            if (auto self = std::static_pointer_cast<KLLeaveBOWindowController>(weak.lock()))
                self->onMenuAction(tag);
        });
        return entry;
    };
    menu->addItem(item("Keep Meeting Running for Others", kKeepMeetingRunningTag));
    menu->addItem(ns::MenuItem::separatorItem());
    menu->addItem(item("End Meeting for All", kEndMeetingForAllTag));
    return menu;
}

void KLLeaveBOWindowController::onMenuAction(int64_t tag)
{
    // The loader call may tear down the meeting windows, so the controller is held for the close
    // that follows.
    auto protect = ns::protect(this);
    auto loader = ns::protect(KXConfUILoader::sharedInstance());
    if (loader && tag == kKeepMeetingRunningTag)
        loader->leaveConfWithoutConfirm();
    else if (loader && tag == kEndMeetingForAllTag)
        loader->endConfWithoutConfirm();
    close();
}

// --- Sizes ---------------------------------------------------------------------------------------

void KLLeaveBOWindowController::resetContentSizeToFit()
{
    ns::Rect text = contentTextField_->frame();
    // The width is fixed and the height practically unlimited, so the result is the height the
    // wrapped text needs.
    const ns::Size needed =
        contentTextField_->cell()->cellSizeForBounds(ns::Rect(0, 0, text.size.width, 1e6));
    const double h = std::max(kLeaveBOMinTextHeight, needed.height);
    ns::Rect frame = window_->frame();
    const double contentHeight = kBottomBandHeight + h + kLeaveBOTextGap + kLeaveBOTopRoom;
    // The content rectangle leaves out the title bar, so content is compared with content and only
    // the difference is added to the frame.
    const ns::Rect content = window_->contentRectForFrameRect(frame);
    // The top edge stays; the window grows or shrinks downwards.
    const double grow = contentHeight - content.size.height;
    // The y axis points up, so lowering the origin by the growth keeps the top in place. Text
    // needing 70 points wants 225 instead of 205: the origin drops by 20 and the height gains 20.
    // A negative growth does the reverse.
    frame.origin.y -= grow;
    frame.size.height += grow;
    window_->setFrame(frame, true);
    text.size.height = h;
    text.origin.y = kBottomBandHeight + kLeaveBOTextGap;
    contentTextField_->setFrame(text);
    // Measured without a width limit to learn whether the text fits on one line; text that has to
    // wrap is not centred.
    const ns::Size line = contentTextField_->cell()->cellSizeForBounds(ns::Rect(0, 0, 1e6, 1e6));
    contentTextField_->setAlignment(line.width > text.size.width ? ns::TextAlignment::Natural
                                                                  : ns::TextAlignment::Center);
}

double KLLeaveBOWindowController::getLeaveButtonWidth() const
{
    const std::string title = leaveMeetingButton_->title();
    if (title.empty())
        return 100;
    // Adds 12 points to the cell's width, and the image's width plus 5 if there is one: a cell of
    // 90 with an image of 10 gives 90 + 12 + 15 = 117.
    double width = leaveMeetingButton_->cell()->cellSizeForBounds(ns::Rect(0, 0, 1e6, 1e6)).width + 12;
    if (auto image = leaveMeetingButton_->image())
        width += image->size().width + 5;
    return width;
}

void KLLeaveBOWindowController::resetButtonSizeToFit()
{
    const double contentWidth = window_->contentView()->frame().size.width;
    // Layout runs from right to left, starting 10 points inside the edge; right holds the left end
    // of the space already used.
    double right = contentWidth - 10;
    // Gives at least 80 points. A button wider than the whole content is cut to half the content
    // less 20, which is 200 at a width of 440.
    auto fitWidth = [contentWidth](ns::Button* button) {
        button->sizeToFit();
        double w = std::max(kLeaveBOMinButtonWidth, button->frame().size.width);
        if (w > contentWidth)
            w = contentWidth / 2 - 20;
        return w;
    };
    // Read from OK even when it is hidden, so Cancel stays on the same line in both cases.
    const double y = okButton_->frame().origin.y;
    const double okWidth = fitWidth(okButton_.get());
    if (!okButton_->isHidden()) {
        right -= okWidth;
        okButton_->setFrame(ns::Rect(right, y, okWidth, okButton_->frame().size.height));
        // Cancel's right edge overlaps OK's left edge by 5 points.
        right += 5;
    }
    const double cancelWidth = fitWidth(cancelButton_.get());
    // At a width of 440 with OK 180 wide, OK starts at 250, right becomes 255, and an 80 wide
    // Cancel starts at 175. With OK hidden, Cancel starts at 350.
    right -= cancelWidth;
    cancelButton_->setFrame(ns::Rect(right, y, cancelWidth, cancelButton_->frame().size.height));
    leaveMeetingButton_->sizeToFit();
    // Only the button's position and size from here count: the fixed height and own width replace
    // what sizeToFit chose.
    leaveMeetingButton_->setFrame(
        ns::Rect(10, (kBottomBandHeight - kLeaveButtonHeight) / 2, getLeaveButtonWidth(), kLeaveButtonHeight));
}
