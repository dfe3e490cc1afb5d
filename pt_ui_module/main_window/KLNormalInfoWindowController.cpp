/*
 * Shows one reusable information window: the first show builds it, and later ones replace its
 * text, lay it out again and bring it to the front. Both public show methods go through show,
 * whose result tells the auto-closing one whether there is a close to schedule. That delayed close
 * and the OK button both end in onClose and cleanup, which hide the window but keep it for the
 * next message.
 */
#include "main_window/KLNormalInfoWindowController.h"

#include "frame/PTModuleTrace.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Cell.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <limits>

namespace {
constexpr const char* kOnClose = "onClose:";
// Height added to that of the text to get the height of the window's frame.
constexpr double kWindowChrome = 100;
constexpr double kTextTopGap = 20;
constexpr double kButtonBottom = 10;
} // namespace

KLNormalInfoWindowController::KLNormalInfoWindowController()
{
    pttrace::record("new KLNormalInfoWindowController");
}

KLNormalInfoWindowController::~KLNormalInfoWindowController()
{
    // Pending closes go first, so that none is left for an object that no longer exists.
    ns::cancelPerforms(this);
    if (window_)
        window_->orderOut();
    pttrace::record("delete KLNormalInfoWindowController");
}

void KLNormalInfoWindowController::loadWindow()
{
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kMinWidth, kWindowChrome + kMinTextHeight),
                                   ns::WindowStyleMask::Titled);
    window_->setClassName("KLNormalInfoWindow");
    // window_ holds the reference, so closing must not release the window as well.
    window_->setReleasedWhenClosed(false);
    ns::View* content = window_->contentView();
    const ns::Rect c = content->bounds();
    infoText_ = ns::TextField::wrappingLabelWithString("");
    infoText_->setFrame(ns::Rect(20, c.size.height - kMinTextHeight - kTextTopGap, c.size.width - 40, kMinTextHeight));
    content->addSubview(infoText_);
    okButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("OK"));
    okButton_->setFrame(ns::Rect(c.size.width - 100, kButtonBottom, 80, 28));
    okButton_->setKeyEquivalent("\r");
    // The button belongs to this object, so a strong capture would make a cycle that keeps both
    // alive. shared_from_this needs an owner, so this method cannot run from the constructor.
    ns::Weak<KLNormalInfoWindowController> weak =
        std::static_pointer_cast<KLNormalInfoWindowController>(shared_from_this());
    okButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onClose(sender);
    });
    content->addSubview(okButton_);
    if (KXPTUtilHelper* helper = KXPTUtilHelper::sharedHelper())
        window_->setLevel(helper->getPopUpWindowLevel());
}

void KLNormalInfoWindowController::adjustWindowRect()
{
    if (!window_ || !infoText_)
        return;
    const double fieldWidth = infoText_->frame().size.width;
    double textHeight = 0;
    // Measures the wrapped text at the field's present width with practically unlimited height. A
    // text 120 high gives h = 120 and a window 220 high; one of 30 is raised to 50 and gives 150.
    if (ns::Cell* cell = infoText_->cell())
        textHeight = cell->cellSizeForBounds(ns::Rect(0, 0, fieldWidth, std::numeric_limits<float>::max())).height;
    const double h = std::max(kMinTextHeight, textHeight);

    ns::Rect frame = window_->frame();
    frame.size.height = static_cast<float>(kWindowChrome + h);
    frame.size.width = std::max(frame.size.width, kMinWidth);
    ns::Rect screen;
    if (auto main = ns::Screen::mainScreen())
        screen = main->frame();
    frame.origin = {(screen.size.width - frame.size.width) / 2, (screen.size.height - frame.size.height) / 2};
    window_->setFrame(frame, true);

    // Read after setFrame, because the text is placed from the top of the resized content.
    const double contentHeight = window_->contentView()->bounds().size.height;
    ns::Rect text = infoText_->frame();
    text.size.height = h;
    text.origin.y = contentHeight - h - kTextTopGap;
    infoText_->setFrame(text);
    ns::Rect button = okButton_->frame();
    button.origin.y = kButtonBottom;
    okButton_->setFrame(button);
}

bool KLNormalInfoWindowController::show(const std::string& text)
{
    // An empty text returns before the cancel below, so a message already showing keeps its
    // scheduled close.
    if (text.empty())
        return false;
    // A close scheduled for an earlier message must not cut this one short.
    ns::cancelPerforms(this, kOnClose);
    if (!window_)
        loadWindow();
    text_ = text;
    infoText_->setStringValue(text);
    adjustWindowRect();
    window_->makeKeyAndOrderFront();
    return true;
}

void KLNormalInfoWindowController::showInfoDialogWithString(const std::string& text)
{
    show(text);
}

void KLNormalInfoWindowController::showInfoDialogWithAutoCloseWithString(const std::string& text)
{
    if (!show(text))
        return;
    const double delay = KLProductBuildMgr::isBuildForSorrel() ? kAutoCloseDelaySorrel : kAutoCloseDelay;
    ns::Weak<KLNormalInfoWindowController> weak =
        std::static_pointer_cast<KLNormalInfoWindowController>(shared_from_this());
    // Scheduled under kOnClose, the name show cancels by, so the next message can drop it.
    ns::perform(this, kOnClose, delay, [weak] {
        if (auto self = weak.lock())
            self->onClose(nullptr);
    });
}

void KLNormalInfoWindowController::onClose(ns::Object*)
{
    cleanup();
}

void KLNormalInfoWindowController::cleanup()
{
    pttrace::record("KLNormalInfoWindowController.cleanup");
    ns::cancelPerforms(this);
    if (window_)
        window_->orderOut();
}
